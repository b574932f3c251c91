/*
 * Keeps recently used paths in memory, newest first, moves them to and from the settings and shows
 * them in a menu. Add and Remove change just the list in memory: Save must follow for the change
 * to last, and FillMenu for the menu to show it. An entry's index also decides its settings key,
 * its menu number and its command id, so these shift together when the order changes.
 */
#include "framework/recentfiles.h"

#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "platform/settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace fw {

namespace {

std::string KeyOf(int index) { return "File" + std::to_string(index + 1); }

// The ids of the recent-file commands bound the list.
constexpr int kMaxSize = cmd::kRecentFileLast - cmd::kRecentFile1 + 1;

} // namespace

// At least one entry is kept, and no more than there are command ids for.
RecentFileList::RecentFileList(int size) : size_(std::clamp(size, 1, kMaxSize)) {}

void RecentFileList::Load() { Load(GetSettings()); }

void RecentFileList::Load(Settings& settings)
{
    entries_.clear();
    for (int i = 0; i < size_; ++i) {
        std::string path = settings.GetString(kSection, KeyOf(i), "");
        // Skipping closes gaps: with File1 "/a", File2 empty and File3 "/b", the path "/b" becomes
        // entry 1.
        if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end())
            continue;
        entries_.push_back(std::move(path));
    }
}

void RecentFileList::Save() const { Save(GetSettings()); }

void RecentFileList::Save(Settings& settings) const
{
    // Slots past the end of the list are overwritten with empty strings; otherwise a removed path
    // would come back at the next Load.
    for (int i = 0; i < size_; ++i)
        settings.WriteString(kSection, KeyOf(i), i < static_cast<int>(entries_.size()) ? entries_[i] : std::string());
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // Made absolute before the comparison, so a relative and a full spelling of one path match.
    // `full` is a copy, so `path` may refer to an entry of this list that is erased below.
    const std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    entries_.erase(std::remove(entries_.begin(), entries_.end(), full), entries_.end());
    entries_.insert(entries_.begin(), full);
    if (static_cast<int>(entries_.size()) > size_)
        entries_.resize(static_cast<std::size_t>(size_));
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(entries_.size()))
        entries_.erase(entries_.begin() + index);
}

std::string RecentFileList::GetMenuText(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return {};
    std::string text = "&" + std::to_string(index + 1) + " ";
    // The path is shortened first and "&" doubled afterwards, so the doubling does not use up
    // display length. Entry 1 "/R&D.qwf" becomes "&2 /R&&D.qwf"; a single "&" would mark a
    // shortcut letter.
    for (char c : AbbreviatePath(entries_[static_cast<std::size_t>(index)])) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

std::string RecentFileList::AbbreviatePath(const std::string& path, std::size_t maxLength)
{
    // Lengths count the bytes of the string, so non-ASCII letters use up more than one each.
    if (path.size() <= maxLength)
        return path;
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    const std::string name = path.substr(slash + 1);
    // The root: "/" of an absolute path, else the first folder.
    const std::size_t rootEnd = path.front() == '/' ? 1 : path.find('/') + 1;
    const std::string root = path.substr(0, rootEnd);
    static constexpr const char* kEllipsis = ".../";
    const std::size_t fixed = root.size() + std::char_traits<char>::length(kEllipsis);
    if (fixed + name.size() > maxLength)
        return name;
    // The tail after "root/...": the file name and the last folders that fit.
    std::size_t tail = slash + 1;
    // Takes in one more folder per pass; `tail - 2` starts the search before the slash that ends
    // that folder. With a limit of 30, "/home/data/project/station4/run.qwf" grows to
    // "/.../project/station4/run.qwf", 29 characters; "data" would make it 34.
    while (tail > rootEnd + 1) {
        const std::size_t before = path.rfind('/', tail - 2);
        if (before == std::string::npos || before < rootEnd || fixed + (path.size() - before - 1) > maxLength)
            break;
        tail = before + 1;
    }
    return root + kEllipsis + path.substr(tail);
}

void RecentFileList::FillMenu(QMenu& menu, CommandRouter& router) const
{
    QAction* anchor = menu.findChild<QAction*>(QString::fromLatin1(kRecentFilesAnchor));
    if (!anchor)
        return;
    // The whole id range is taken out, not just the current entries, so a list that has shrunk
    // leaves no old items behind.
    for (int i = 0; i < kMaxSize; ++i)
        menu.removeAction(router.Action(cmd::kRecentFile1 + i));
    if (entries_.empty()) {
        QAction* a = router.Action(cmd::kRecentFile1);
        a->setText(QStringLiteral("Recent File"));
        a->setEnabled(false);
        menu.insertAction(anchor, a);
        return;
    }
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        QAction* a = router.Action(cmd::kRecentFile1 + i);
        a->setText(QString::fromStdString(GetMenuText(i)));
        // Needed because the first action may still be disabled from its use as the placeholder
        // above.
        a->setEnabled(true);
        menu.insertAction(anchor, a);
    }
}

} // namespace fw
