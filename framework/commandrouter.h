// Routing of commands and of their update rules, and the actions made from
// the command table.
//
// A command goes to the first target on its route that has a handler:
//   1. the active child frame's pre-route targets (the frame offers some
//      commands to its pane views before anything else),
//   2. the frame's active view,
//   3. that view's document (when the document is a CommandTarget),
//   4. the active child frame,
//   5. the main frame,
//   6. the application,
//   7. the framework's targets (the document manager's recent files) and
//      its own handlers (Shift+F1 enters What's-This mode).
// An update walks the same route and the first update rule found decides.
// With no update rule anywhere a command is enabled when some target on the
// route handles it, else disabled.
//
// One QAction per command id (object name "cmd_<id>"), made from the table
// (framework/commandtable.h) on first use: text, status tip and What's-This
// text (the prompt), tooltip, icon, keys of the accelerator table, check
// mark. A menu whose text for an id differs from the table's gets a further
// action of that id; updates reach every action of the id.
#pragma once

#include "platform/commandtarget.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace fw {

class View;

// The active child frame as the router sees it.
class RoutedFrame : public CommandTarget {
public:
    // The frame's active view, or null.
    virtual View* GetActiveView() const = 0;
    // The pre-route hook: targets offered `id` before the active view, in
    // order; the default offers nothing.
    virtual std::vector<CommandTarget*> PreRouteTargets(int id) const
    {
        (void)id;
        return {};
    }
    // The document step for the active view: its document when that is a
    // command target; a frame puts an adapter here for a document that
    // offers its commands another way.
    virtual CommandTarget* DocumentTarget(View& view) const;
};

class CommandRouter : public QObject {
    Q_OBJECT

public:
    explicit CommandRouter(QObject* parent = nullptr);
    ~CommandRouter() override;

    // The fixed members of the route (not owned; null when there is none).
    void SetApplication(CommandTarget* application) { application_ = application; }
    void SetMainFrame(CommandTarget* mainFrame) { mainFrame_ = mainFrame; }
    // How the router finds the active child frame at the moment of routing.
    void SetActiveFrameSource(std::function<RoutedFrame*()> source) { activeFrame_ = std::move(source); }
    // Further targets after the application (the document manager's
    // recent-file commands), in the order added.
    void AddFrameworkTarget(CommandTarget* target);

    // The targets asked for `id`, in order.
    std::vector<CommandTarget*> Route(int id) const;
    // Runs the first handler on the route, then updates every action; false
    // when no target handles `id`.
    bool Execute(int id);
    // What the update rules say about `id` now.
    CommandState QueryState(int id) const;

    // The command's action, made on first use.
    QAction* Action(int id);
    // A further action of `id` with its own text (a menu's own wording).
    QAction* AddAction(int id, const QString& text);
    std::vector<QAction*> ActionsOf(int id) const;

    // Asks the update rules and sets the actions' states.
    void UpdateAction(int id);
    void UpdateAll();
    void UpdateMenu(QMenu* menu);
    // Updates `menu` each time before it shows.
    void WatchMenu(QMenu* menu);
    // Updates every action on a timer (toolbar buttons have no "about to
    // show"); 0 stops it.
    void SetIdleUpdateInterval(int milliseconds);

signals:
    void CommandExecuted(int id);

private:
    QAction* MakeAction(int id, const QString* text);
    void ApplyState(QAction* action, const CommandState& state);

    CommandTarget* application_ = nullptr;
    CommandTarget* mainFrame_ = nullptr;
    std::function<RoutedFrame*()> activeFrame_;
    std::vector<CommandTarget*> extra_;
    std::unique_ptr<CommandTarget> framework_;
    std::map<int, std::vector<QAction*>> actions_;
    QActionGroup* radioGroup_ = nullptr;
    QTimer* idleTimer_ = nullptr;
};

// The id of an action made by a router, or 0.
int CommandIdOf(const QAction* action);

// Takes `action` out of every menu that holds it (a toolbar keeps its
// button, disabled). When the entries just
// above and just below it were both separators (a missing entry counts as
// one), one separator goes too: the one above when there is an entry above,
// else the one below, so that no two separators follow each other.
void RemoveFromMenus(QAction* action);

} // namespace fw
