/*
 * Adds toolbars to a window and keeps a set of hidden command ids for each. A change to such a set
 * is followed by Refill, which hands the bar and its set to FillToolBar, and by the Changed
 * signal. SaveState and RestoreState go through the bars added so far, so the bars must be added
 * before their state is restored.
 */
#include "framework/toolbarset.h"

#include "framework/commandbars.h"
#include "framework/commandtable.h"
#include "platform/settings.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>
#include <QToolBar>

#include <algorithm>

namespace fw {

namespace {

// QMainWindow::restoreState refuses a layout saved under a different number, so changing this
// discards the arrangements people have stored.
constexpr int kLayoutVersion = 1;

std::string HiddenKey(int toolbarId) { return std::to_string(toolbarId) + "-Hidden"; }

// Command 0 never counts as a button, even if the bar's list contains it.
bool IsButtonOf(int toolbarId, int commandId)
{
    const auto buttons = ToolBarButtons(toolbarId);
    return commandId != 0 && std::find(buttons.begin(), buttons.end(), commandId) != buttons.end();
}

} // namespace

ToolBarSet::ToolBarSet(QMainWindow& window, CommandRouter& router)
    : QObject(&window), window_(window), router_(router)
{
}

QToolBar* ToolBarSet::AddToolBar(int toolbarId, const QString& title, Qt::ToolBarArea area)
{
    // A second call for the same id returns the bar already made and ignores the title and area.
    if (QToolBar* existing = GetToolBar(toolbarId))
        return existing;
    auto* bar = new QToolBar(title, &window_);
    // QMainWindow saves and restores bars by object name, so this name must stay the same from one
    // run to the next.
    bar->setObjectName(QStringLiteral("toolbar_%1").arg(toolbarId));
    bar->setIconSize(QSize(16, 16));
    window_.addToolBar(area, bar);
    // The entry must be in place before Refill, which takes the bar's pointer from it.
    bars_[toolbarId].bar = bar;
    order_.push_back(toolbarId);
    Refill(toolbarId);
    // Names beside the icons are laid out anew for the bar's style and side.
    connect(bar, &QToolBar::toolButtonStyleChanged, this, [this, toolbarId] { Refill(toolbarId); });
    connect(bar, &QToolBar::orientationChanged, this, [this, toolbarId] { Refill(toolbarId); });
    return bar;
}

QToolBar* ToolBarSet::GetToolBar(int toolbarId) const
{
    auto it = bars_.find(toolbarId);
    return it == bars_.end() ? nullptr : it->second.bar;
}

// The order in which the bars were added, which the map, sorted by id, does not keep.
std::vector<int> ToolBarSet::GetToolBarIds() const { return order_; }

void ToolBarSet::SetButtonHidden(int toolbarId, int commandId, bool hidden)
{
    auto it = bars_.find(toolbarId);
    if (it == bars_.end() || !IsButtonOf(toolbarId, commandId))
        return;
    // insert and erase tell whether the set really changed, so a repeated request neither refills
    // the bar nor emits Changed.
    const bool changed = hidden ? it->second.hidden.insert(commandId).second : it->second.hidden.erase(commandId) > 0;
    if (changed) {
        Refill(toolbarId);
        emit Changed();
    }
}

bool ToolBarSet::IsButtonHidden(int toolbarId, int commandId) const
{
    auto it = bars_.find(toolbarId);
    return it != bars_.end() && it->second.hidden.count(commandId) > 0;
}

void ToolBarSet::ResetToolBar(int toolbarId)
{
    auto it = bars_.find(toolbarId);
    if (it == bars_.end())
        return;
    it->second.hidden.clear();
    it->second.bar->setVisible(true);
    Refill(toolbarId);
    // Runs after the set is cleared and the bar refilled, so what the rule hides stays hidden.
    // Each button it hides through SetButtonHidden emits its own Changed before the one below.
    if (resetRule_)
        resetRule_(toolbarId);
    emit Changed();
}

void ToolBarSet::Refill(int toolbarId)
{
    // Call this just for ids that were added: for another id, operator[] would create an entry
    // whose bar pointer is null.
    Bar& b = bars_[toolbarId];
    FillToolBar(*b.bar, router_, toolbarId, b.hidden);
}

void ToolBarSet::SaveState(Settings& settings, const std::string& section) const
{
    const QByteArray layout = window_.saveState(kLayoutVersion);
    settings.WriteBinary(section, "Layout",
                         std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(layout.constData()),
                                                   reinterpret_cast<const std::uint8_t*>(layout.constData()) + layout.size()));
    for (int id : order_) {
        QStringList ids;
        for (int c : bars_.at(id).hidden)
            ids << QString::number(c);
        // A bar with nothing hidden is written too, so that restoring brings its buttons back
        // instead of counting the bar as never saved.
        settings.WriteString(section, HiddenKey(id), ids.join(QLatin1Char(',')).toStdString());
    }
}

bool ToolBarSet::RestoreState(Settings& settings, const std::string& section)
{
    bool any = false;
    for (int id : order_) {
        // A saved list consists of digits and commas, so getting this default back means no usable
        // text was stored.
        const std::string stored = settings.GetString(section, HiddenKey(id), "\x01");
        if (stored == "\x01")
            continue; // never saved
        // Gathered apart from the bar's own set, so one bad token, as in "33134,x", leaves that
        // bar unchanged instead of half restored.
        std::set<int> hidden;
        bool ok = true;
        for (const QString& token : QString::fromStdString(stored).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool isNumber = false;
            const int c = token.trimmed().toInt(&isNumber);
            if (!isNumber || !IsButtonOf(id, c)) {
                ok = false;
                break;
            }
            hidden.insert(c);
        }
        if (!ok)
            continue; // a damaged list: this bar as built
        bars_[id].hidden = std::move(hidden);
        Refill(id);
        any = true;
    }
    // The arrangement is judged apart from the hidden lists: either can be restored when the other
    // is damaged. A bar whose orientation changes here is refilled through the connection made in
    // AddToolBar.
    std::vector<std::uint8_t> layout;
    if (settings.GetBinary(section, "Layout", layout) &&
        window_.restoreState(QByteArray(reinterpret_cast<const char*>(layout.data()), static_cast<qsizetype>(layout.size())),
                             kLayoutVersion))
        any = true;
    if (any)
        emit Changed();
    return any;
}

} // namespace fw
