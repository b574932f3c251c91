/*
 * Finds the target that handles a command and keeps the QActions in step with the update rules.
 * Route builds the ordered list of targets, and both Execute and QueryState walk it until one of
 * them answers. A triggered action comes back through QueryState into Execute, and the timer, a
 * menu about to show or a finished command pushes new states out through ApplyState. All of this
 * shares actions_, which maps an id to its actions; the first in each list is the primary one and
 * alone carries the keys.
 */
#include "framework/commandrouter.h"

#include "framework/commandtable.h"
#include "framework/icontheme.h"
#include "framework/view.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWhatsThis>

#include <algorithm>

namespace fw {

namespace {

constexpr const char* kIdProperty = "fwCommandId";
// Marks an action that has already left the menus, so that repeated updates of a removed command
// do not search the menus again.
constexpr const char* kRemovedProperty = "fwRemoved";

// What the framework itself handles at the end of every route.
class FrameworkTarget final : public CommandTarget {
public:
    FrameworkTarget()
    {
        OnCommand(cmd::kContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });
    }
};

// The first place wins: a pane view offered before the active view and identical to it is asked
// once, at the earlier position. Null targets are dropped here, so callers need not test for them.
void AppendUnique(std::vector<CommandTarget*>& route, CommandTarget* t)
{
    if (t && std::find(route.begin(), route.end(), t) == route.end())
        route.push_back(t);
}

} // namespace

CommandTarget* RoutedFrame::DocumentTarget(View& view) const { return view.GetDocumentTarget(); }

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent), framework_(std::make_unique<FrameworkTarget>()), radioGroup_(new QActionGroup(this)),
      idleTimer_(new QTimer(this))
{
    // Radio marks need an exclusive group to be drawn as such; the update
    // rules decide which one is set.
    radioGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    connect(idleTimer_, &QTimer::timeout, this, &CommandRouter::UpdateAll);
}

CommandRouter::~CommandRouter() = default;

void CommandRouter::AddFrameworkTarget(CommandTarget* target)
{
    if (target && std::find(extra_.begin(), extra_.end(), target) == extra_.end())
        extra_.push_back(target);
}

std::vector<CommandTarget*> CommandRouter::Route(int id) const
{
    std::vector<CommandTarget*> route;
    // Asked anew on every call, so a change of the active window counts at once. Without a source
    // or a frame the route starts at the main frame.
    RoutedFrame* frame = activeFrame_ ? activeFrame_() : nullptr;
    if (frame) {
        for (CommandTarget* t : frame->PreRouteTargets(id))
            AppendUnique(route, t);
        if (View* view = frame->GetActiveView()) {
            AppendUnique(route, view);
            AppendUnique(route, frame->DocumentTarget(*view));
        }
        AppendUnique(route, frame);
    }
    AppendUnique(route, mainFrame_);
    AppendUnique(route, application_);
    for (CommandTarget* t : extra_)
        AppendUnique(route, t);
    AppendUnique(route, framework_.get());
    return route;
}

bool CommandRouter::Execute(int id)
{
    // A handler may end the window that owns the router (Exit).
    QPointer<CommandRouter> self(this);
    bool handled = false;
    // The route is complete before the first handler runs, and the loop leaves at the first
    // success, so it touches no target after a handler that may have closed its own window.
    for (CommandTarget* t : Route(id)) {
        if (t->ExecuteCommand(id)) {
            handled = true;
            break;
        }
    }
    if (!self)
        return handled;
    if (handled)
        emit CommandExecuted(id);
    UpdateAll();
    return handled;
}

CommandState CommandRouter::QueryState(int id) const
{
    CommandState state;
    state.id = id;
    const std::vector<CommandTarget*> route = Route(id);
    for (CommandTarget* t : route)
        if (t->UpdateCommand(state))
            return state;
    // Reached only when no target had an update rule; a handler anywhere on the route is then
    // enough to enable the command.
    state.enabled = std::any_of(route.begin(), route.end(), [id](CommandTarget* t) { return t->HasCommandHandler(id); });
    return state;
}

QAction* CommandRouter::Action(int id)
{
    auto it = actions_.find(id);
    if (it != actions_.end() && !it->second.empty())
        return it->second.front();
    return MakeAction(id, nullptr);
}

QAction* CommandRouter::AddAction(int id, const QString& text)
{
    // Without this call a menu's own wording could become the first action of the id, and toolbars
    // would then show that text, since Action returns the front of the list.
    Action(id); // the primary one carries the keys
    return MakeAction(id, &text);
}

std::vector<QAction*> CommandRouter::ActionsOf(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? std::vector<QAction*>{} : it->second;
}

QAction* CommandRouter::MakeAction(int id, const QString* text)
{
    const CommandInfo* info = FindCommand(id);
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("cmd_%1").arg(id));
    action->setProperty(kIdProperty, id);
    // Must be read before the push_back below; the index operator also creates the empty list for
    // a new id.
    const bool primary = actions_[id].empty();
    if (info) {
        action->setText(text ? *text : QString::fromUtf8(info->text));
        const QString prompt = QString::fromUtf8(info->prompt);
        action->setStatusTip(prompt);
        action->setWhatsThis(prompt);
        // A button without an image shows its name, never the key.
        action->setToolTip(QString::fromStdString(ToolTipText(id)));
        action->setIconText(action->toolTip());
        action->setCheckable(info->checkable);
        action->setIcon(CommandIcon(id));
    } else {
        action->setText(text ? *text : QString::number(id));
    }
    // Only one action per id gets the keys: Qt treats a key shared by two enabled actions as
    // ambiguous and triggers neither.
    if (primary) {
        QList<QKeySequence> keys;
        for (const Accelerator& a : AllAccelerators())
            if (a.id == id)
                keys.append(QKeySequence(QString::fromLatin1(a.key)));
        action->setShortcuts(keys);
    }
    // The action's state may be older than the update rule's answer now (a
    // key pressed between two updates): a command that is disabled now does
    // not run.
    connect(action, &QAction::triggered, this, [this, id] {
        if (QueryState(id).enabled)
            Execute(id);
        else
            UpdateAll();
    });
    actions_[id].push_back(action);
    return action;
}

void CommandRouter::ApplyState(QAction* action, const CommandState& state)
{
    if (state.removed) {
        if (!action->property(kRemovedProperty).toBool()) {
            action->setProperty(kRemovedProperty, true);
            RemoveFromMenus(action);
        }
        action->setEnabled(false);
        return;
    }
    action->setEnabled(state.enabled);
    if (state.radio && action->actionGroup() != radioGroup_)
        radioGroup_->addAction(action);
    const CommandInfo* info = FindCommand(state.id);
    // A rule can make an action checkable that the table does not list as such; it stays so while
    // the rule reports a check or radio mark.
    const bool checkable = (info && info->checkable) || state.checked || state.radio;
    if (action->isCheckable() != checkable)
        action->setCheckable(checkable);
    // Qt toggles a checkable action on a click before the command runs. The update after Execute
    // sets the mark back to what the rules say.
    if (checkable && action->isChecked() != state.checked)
        action->setChecked(state.checked);
    if (state.text && action->text() != QString::fromStdString(*state.text)) {
        action->setText(QString::fromStdString(*state.text));
        // A button's tooltip says what its menu item says.
        action->setToolTip(QString::fromStdString(ToolTipFromMenuText(*state.text)));
        action->setIconText(action->toolTip());
    }
}

void CommandRouter::UpdateAction(int id)
{
    auto it = actions_.find(id);
    if (it == actions_.end())
        return;
    const CommandState state = QueryState(id);
    // Copy: a removal may not change the list, but a rule could make actions.
    const std::vector<QAction*> list = it->second;
    for (QAction* a : list)
        ApplyState(a, state);
}

void CommandRouter::UpdateAll()
{
    // The ids are collected first, so commands that a rule adds during the pass wait for the next
    // update.
    std::vector<int> ids;
    ids.reserve(actions_.size());
    for (const auto& [id, list] : actions_)
        ids.push_back(id);
    for (int id : ids)
        UpdateAction(id);
}

void CommandRouter::UpdateMenu(QMenu* menu)
{
    if (!menu)
        return;
    // Collected before any update, because a removed command changes the menu's list. Each id is
    // taken once, since UpdateAction reaches all its actions; entries without an id, such as
    // separators and anchors, are skipped.
    std::vector<int> ids;
    for (QAction* a : menu->actions())
        if (int id = CommandIdOf(a); id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    for (int id : ids)
        UpdateAction(id);
}

void CommandRouter::WatchMenu(QMenu* menu)
{
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CommandRouter::SetIdleUpdateInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        idleTimer_->stop();
        return;
    }
    idleTimer_->start(milliseconds);
}

int CommandIdOf(const QAction* action)
{
    if (!action)
        return 0;
    bool ok = false;
    // An action without the property yields an invalid variant, so ok turns false and the result
    // is 0.
    const int id = action->property(kIdProperty).toInt(&ok);
    return ok ? id : 0;
}

void RemoveFromMenus(QAction* action)
{
    if (!action)
        return;
    for (QObject* o : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu)
            continue;
        const QList<QAction*> list = menu->actions();
        const auto i = list.indexOf(action);
        if (i < 0)
            continue;
        // Both neighbours are read before the removal shifts the list. From A, separator, X,
        // separator, B the removal of X leaves A, separator, B; from X, separator, B it leaves
        // just B. An invisible anchor counts as a real entry here, not as a separator.
        QAction* above = i > 0 ? list[i - 1] : nullptr;
        QAction* below = i + 1 < list.size() ? list[i + 1] : nullptr;
        const bool sepAbove = !above || above->isSeparator();
        const bool sepBelow = !below || below->isSeparator();
        menu->removeAction(action);
        if (sepAbove && sepBelow) {
            if (above)
                menu->removeAction(above);
            else if (below)
                menu->removeAction(below);
        }
    }
}

} // namespace fw
