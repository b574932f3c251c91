// Menus and toolbars made from the command table (framework/commandtable.h)
// with the router's actions (framework/commandrouter.h).
#pragma once

#include <QString>

#include <set>

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace fw {

class CommandRouter;

// Object names of the places that the program fills at run time.
inline constexpr const char* kRecentFilesAnchor = "fw_recent_files";
inline constexpr const char* kWindowListAnchor = "fw_window_list";

// Replaces the contents of `bar` with the popups of menu `menuId`. Each
// popup is updated by the router before it shows. The recent-file and the
// window-list places get an invisible anchor action (object names above)
// before which the program inserts its entries.
void BuildMenuBar(QMenuBar& bar, CommandRouter& router, int menuId);

// The first popup of menu `menuId` as a menu of its own (context menus);
// owned by `parent`. Null for an unknown id.
QMenu* BuildPopupMenu(QWidget* parent, CommandRouter& router, int menuId);

// Replaces the buttons of `bar` with those of toolbar `toolbarId`, leaving
// out the commands in `hidden`; separators are kept only between buttons.
void FillToolBar(QToolBar& bar, CommandRouter& router, int toolbarId, const std::set<int>& hidden = {});

// The popup of `menu` whose title (mnemonics removed) is `title`, or null;
// searches submenus too.
QMenu* FindPopup(QWidget* menuOrBar, const QString& title);

} // namespace fw
