// The recent-file list: up to four paths, newest first, kept in the
// settings section "Recent File List" as File1..File4. Adding a path that is
// on the list already moves it to the top; entries that are empty or
// repeated in stored settings are dropped when read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QMenu;

namespace fw {

class Settings;
class CommandRouter;

class RecentFileList {
public:
    static constexpr int kDefaultSize = 4;
    static constexpr const char* kSection = "Recent File List";

    explicit RecentFileList(int size = kDefaultSize);

    // Reads the list from, or writes it to, the settings in force
    // (platform/settings.h) unless others are given.
    void Load();
    void Load(Settings& settings);
    void Save() const;
    void Save(Settings& settings) const;

    // Puts `path` (made absolute) at the top; the oldest entry falls off.
    void Add(const std::string& path);
    void Remove(int index);
    const std::vector<std::string>& GetEntries() const noexcept { return entries_; }
    int GetSize() const noexcept { return size_; }

    // The menu text of entry `index`: "&1 " and the path shortened to
    // kMaxDisplayLength characters ("&" doubled).
    std::string GetMenuText(int index) const;

    // How long a path the menu shows whole.
    static constexpr std::size_t kMaxDisplayLength = 30;
    // `path` when it is at most `maxLength` characters long; else its root,
    // "...", and as many of its last folders as fit, always with the file
    // name ("/.../station4/run.qwf"); a file name too long for that alone
    // is shown alone.
    static std::string AbbreviatePath(const std::string& path, std::size_t maxLength = kMaxDisplayLength);

    // Puts the entries into `menu` before its recent-file anchor (see
    // framework/commandbars.h) as the actions of the commands 57616..; with
    // no entry, one disabled "Recent File" item stands there.
    void FillMenu(QMenu& menu, CommandRouter& router) const;

private:
    int size_;
    std::vector<std::string> entries_;
};

} // namespace fw
