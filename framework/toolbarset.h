// The toolbars of a main window, made from the command table, with the
// buttons that are hidden (by the person through the customisation dialog,
// or by the program), and their state saved with the bars.
//
// State under the section given ("CommandBars"): "Layout", the window's
// arrangement of the bars (QMainWindow::saveState), and "<toolbar id>-Hidden",
// the hidden command ids ("33134,32925"). A damaged or foreign value leaves
// the bars as built.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace fw {

class CommandRouter;
class Settings;

class ToolBarSet : public QObject {
    Q_OBJECT

public:
    ToolBarSet(QMainWindow& window, CommandRouter& router);

    // Adds toolbar `toolbarId` of the command table to the window (object
    // name "toolbar_<id>").
    QToolBar* AddToolBar(int toolbarId, const QString& title, Qt::ToolBarArea area = Qt::TopToolBarArea);
    QToolBar* GetToolBar(int toolbarId) const;
    std::vector<int> GetToolBarIds() const;

    void SetButtonHidden(int toolbarId, int commandId, bool hidden);
    bool IsButtonHidden(int toolbarId, int commandId) const;
    // Every button shown again, then the reset rule runs (the program hides
    // its own buttons again there).
    void ResetToolBar(int toolbarId);
    void SetResetRule(std::function<void(int toolbarId)> rule) { resetRule_ = std::move(rule); }

    // The bars' context menu (a right click on a bar): every toolbar by
    // title, checked while it shows (choosing one shows or hides it), a
    // separator, then "Customize..." which runs `customize`. The menu is
    // the caller's to show; it deletes itself once closed.
    QMenu* CreateContextMenu(QWidget* parent, std::function<void()> customize);
    // True when `widget` is one of the window's bars (its toolbars, its menu
    // bar) or lies on one.
    bool IsOnBar(const QWidget* widget) const;

    void SaveState(Settings& settings, const std::string& section = "CommandBars") const;
    // False when nothing usable was stored (the bars stay as built).
    bool RestoreState(Settings& settings, const std::string& section = "CommandBars");

signals:
    void Changed();

private:
    struct Bar {
        QToolBar* bar = nullptr;
        std::set<int> hidden;
    };
    void Refill(int toolbarId);

    QMainWindow& window_;
    CommandRouter& router_;
    std::map<int, Bar> bars_;
    std::vector<int> order_;
    std::function<void(int)> resetRule_;
};

} // namespace fw
