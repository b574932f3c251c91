/*
 * Builds Qt menus and toolbars out of the flat command tables, with the router's actions as their
 * entries. A builder looks up its table by id and walks it with one running position; AddEntries
 * calls itself for a nested popup and hands back the position after that popup's End. Each popup
 * is watched by the router, so its states are fresh when it opens. The command actions belong to
 * the router, so clearing a bar takes them off without deleting them.
 */
#include "framework/commandbars.h"

#include "framework/commandrouter.h"
#include "framework/commandtable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <span>
#include <vector>

namespace fw {

namespace {

QAction* AddAnchor(QMenu* menu, const char* name)
{
    auto* anchor = new QAction(menu);
    anchor->setObjectName(QString::fromLatin1(name));
    // Invisible and without a command id, so CommandIdOf gives 0 and the router's updates pass it
    // by; it only marks a place in the menu.
    anchor->setVisible(false);
    menu->addAction(anchor);
    return anchor;
}

// Adds the entries from `pos` up to the End that closes this level; returns
// the position after it. A table without its End stops at the table's end.
std::size_t AddEntries(QMenu* menu, CommandRouter& router, std::span<const MenuEntry> entries, std::size_t pos)
{
    while (pos < entries.size()) {
        const MenuEntry& e = entries[pos++];
        switch (e.kind) {
        case MenuEntryKind::End:
            return pos;
        case MenuEntryKind::Separator:
            menu->addSeparator();
            break;
        case MenuEntryKind::Command:
            // A text of its own gets a further action, so toolbar buttons and other menus keep the
            // table's wording; updates by id still reach both.
            menu->addAction(e.text ? router.AddAction(e.id, QString::fromUtf8(e.text)) : router.Action(e.id));
            break;
        case MenuEntryKind::Popup: {
            QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
            router.WatchMenu(sub);
            // The nested call consumes the popup's entries and its End: with the Popup at 4, one
            // Command at 5 and the End at 6, it gets 5 and returns 7.
            pos = AddEntries(sub, router, entries, pos);
            break;
        }
        case MenuEntryKind::RecentFiles:
            AddAnchor(menu, kRecentFilesAnchor);
            break;
        case MenuEntryKind::WindowList:
            AddAnchor(menu, kWindowListAnchor);
            break;
        }
    }
    return pos;
}

QString StripMnemonic(QString text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

void BuildMenuBar(QMenuBar& bar, CommandRouter& router, int menuId)
{
    // The bar switches between menus as child windows come and go: the old
    // popups go with their entries.
    for (QAction* a : bar.actions())
        if (QMenu* old = a->menu(); old && old->parent() == &bar)
            old->deleteLater();
    bar.clear();
    const std::span<const MenuEntry> entries = MenuEntries(menuId);
    std::size_t pos = 0;
    while (pos < entries.size()) {
        const MenuEntry& e = entries[pos++];
        if (e.kind != MenuEntryKind::Popup)
            continue; // a menu bar holds popups only
        QMenu* menu = bar.addMenu(QString::fromUtf8(e.text));
        router.WatchMenu(menu);
        pos = AddEntries(menu, router, entries, pos);
    }
}

QMenu* BuildPopupMenu(QWidget* parent, CommandRouter& router, int menuId)
{
    const std::span<const MenuEntry> entries = MenuEntries(menuId);
    if (entries.empty() || entries.front().kind != MenuEntryKind::Popup)
        return nullptr;
    auto* menu = new QMenu(QString::fromUtf8(entries.front().text), parent);
    router.WatchMenu(menu);
    // Entry 0 is the popup itself. The walk stops at its End, so further popups of the same table
    // are left out.
    AddEntries(menu, router, entries, 1);
    return menu;
}

void FillToolBar(QToolBar& bar, CommandRouter& router, int toolbarId, const std::set<int>& hidden)
{
    bar.clear();
    bool separatorPending = false;
    bool anyButton = false;
    for (int id : ToolBarButtons(toolbarId)) {
        if (id == 0) {
            // The separator waits for the next visible button, and only once a button stands
            // before it, so hidden commands leave no leading, doubled or trailing separator.
            separatorPending = anyButton;
            continue;
        }
        if (hidden.count(id))
            continue;
        if (separatorPending)
            bar.addSeparator();
        separatorPending = false;
        bar.addAction(router.Action(id));
        anyButton = true;
    }
    // Names beside the icons on a bar at a side stand in one column: every
    // button as wide as the widest, icon and name at its left.
    std::vector<QWidget*> buttons;
    int widest = 0;
    for (QAction* a : bar.actions())
        if (QWidget* w = a->isSeparator() ? nullptr : bar.widgetForAction(a)) {
            buttons.push_back(w);
            widest = std::max(widest, w->sizeHint().width());
        }
    const bool column = bar.toolButtonStyle() == Qt::ToolButtonTextBesideIcon && bar.orientation() == Qt::Vertical;
    // The 0 takes back a width set while the bar still stood as a column.
    for (QWidget* w : buttons)
        w->setMinimumWidth(column ? widest : 0);
}

QMenu* FindPopup(QWidget* menuOrBar, const QString& title)
{
    if (!menuOrBar)
        return nullptr;
    for (QAction* a : menuOrBar->actions()) {
        QMenu* sub = a->menu();
        if (!sub)
            continue;
        if (StripMnemonic(a->text()) == title)
            return sub;
        // Depth first: a match inside this popup wins over a later sibling with the same title.
        if (QMenu* deeper = FindPopup(sub, title))
            return deeper;
    }
    return nullptr;
}

} // namespace fw
