/*
 * Follows a command id along an ordered route of targets to the handler that runs it and the
 * update rule that sets its action's state. The order is pre-route targets, active view, its
 * document, the child frame, the main frame and the application. Small targets write their name
 * into one shared string when they run, and the tests compare that name with the expected one.
 * Further cases carry the update state on into menus, tooltips and triggered actions. The router
 * is given pointers to locals of the test, which are declared before it and so outlive it.
 */
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/view.h"

#include <QAction>
#include <QMenu>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

std::string g_ran; // the name of the target whose handler ran last

// A target that handles a set of commands and has update rules from a table.
class NamedTarget : public fw::CommandTarget {
public:
    struct Rule {
        bool enabled;
        bool checked;
    };
    // Handlers and rules are independent: an id may have a rule and no handler, as the
    // application's kProcessingSettings has in the route test. The command is then enabled
    // although this target would not run it.
    NamedTarget(std::string name, std::set<int> handled, std::map<int, Rule> rules = {}) : name_(std::move(name))
    {
        // The handler captures this, so a target must stay at its address for as long as commands
        // can reach it.
        for (int id : handled)
            OnCommand(id, [this] { g_ran = name_; });
        // Each rule is copied into its handler, because the map is a parameter and is gone once
        // the constructor returns.
        for (const auto& [id, r] : rules)
            OnUpdate(id, [r](fw::CommandState& s) {
                s.enabled = r.enabled;
                s.checked = r.checked;
            });
    }
    void AddRange(int first, int last)
    {
        OnCommandRange(first, last, [this](int) { g_ran = name_; });
    }

private:
    std::string name_;
};

// A document with a second base for commands. The view knows it only as a Document, so the router
// depends on GetDocumentTarget to get from there to the command side. kProcessingStart has both a
// handler and a rule that disables it.
class CommandDocument : public fw::Document, public NamedTarget {
public:
    CommandDocument() : NamedTarget("doc", {fw::cmd::kProcessingStart, fw::cmd::kProcessingSettings},
                                    {{fw::cmd::kProcessingStart, {false, false}}})
    {
    }
    const char* GetRuntimeClassName() const override { return "CommandDocument"; }
};

class CommandView : public fw::View {
public:
    explicit CommandView(fw::Document* doc) : fw::View(doc)
    {
        OnCommand(fw::cmd::kRefreshWindow, [] { g_ran = "view"; });
    }
};

// Plays the child window. Its kPlay has a rule but no handler, so the action shows enabled and
// checked while Execute finds nothing to run.
class Frame : public fw::RoutedFrame {
public:
    Frame()
    {
        OnCommand(fw::cmd::kFirst, [] { g_ran = "child"; });
        OnCommandRange(fw::cmd::kQuantityFirst, fw::cmd::kQuantityLast, [](int) { g_ran = "child"; });
        OnUpdate(fw::cmd::kPlay, [](fw::CommandState& s) { s.checked = true; });
    }
    fw::View* GetActiveView() const override { return view; }
    // Targets returned here are asked before the view. The pane is offered for quantity ids only,
    // so all other commands take the usual route even while a pane is set.
    std::vector<fw::CommandTarget*> PreRouteTargets(int id) const override
    {
        if (pane && id >= fw::cmd::kQuantityFirst && id <= fw::cmd::kQuantityLast)
            return {pane};
        return {};
    }
    // Both pointers are borrowed and may be null; the test sets them after construction.
    fw::View* view = nullptr;
    fw::CommandTarget* pane = nullptr;
};

// Decides whether the router sees a frame at all, and whether that frame has a pane to ask first.
enum class Scenario { NoChild, ChildWithView, PreRouteTakes };

struct RouteCase {
    Scenario scenario;
    int id;
    const char* runs; // "" when nothing runs
    // The state shown by the action after an update, which is separate from whether something
    // runs: kPlay with a child is enabled and checked with no handler.
    bool enabled;
    bool checked;
};

class RouterTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouterTest, FindsTheHandlerAndTheUpdateRule)
{
    const RouteCase& c = GetParam();
    NamedTarget app("app", {fw::cmd::kNewWorkspace, fw::cmd::kOpenDataFile},
                    {{fw::cmd::kProcessingSettings, {true, false}}});
    NamedTarget mainFrame("main", {fw::cmd::kPaneProperties, fw::cmd::kFirst});
    NamedTarget pane("pane", {}, {{fw::cmd::kQuantityFirst + 2, {true, true}}});
    // The range ends at offset 33, short of offset 40, which one case uses to show that a command
    // the pane does not handle goes on to the frame.
    pane.AddRange(fw::cmd::kQuantityFirst, fw::cmd::kQuantityFirst + 33);
    CommandDocument doc;
    CommandView view(&doc);
    Frame frame;
    frame.view = &view;
    if (c.scenario == Scenario::PreRouteTakes)
        frame.pane = &pane;

    fw::CommandRouter router;
    router.SetApplication(&app);
    router.SetMainFrame(&mainFrame);
    // The router calls this to learn the active frame. With null, the view, the document and the
    // frame all drop out of the route, leaving the main frame and the application.
    router.SetActiveFrameSource([&]() -> fw::RoutedFrame* {
        return c.scenario == Scenario::NoChild ? nullptr : &frame;
    });

    QAction* action = router.Action(c.id);
    router.UpdateAction(c.id);
    EXPECT_EQ(action->isEnabled(), c.enabled);
    EXPECT_EQ(action->isChecked(), c.checked);

    // Must be emptied first, or a command without a handler would seem to have run the target of
    // an earlier case.
    g_ran.clear();
    // Execute reports whether a handler was found and does not ask the update rule:
    // kProcessingStart with a child is disabled, yet "doc" runs. Triggering the action is what
    // checks the rule.
    EXPECT_EQ(router.Execute(c.id), *c.runs != '\0');
    EXPECT_EQ(g_ran, c.runs);
}

constexpr int kQ = fw::cmd::kQuantityFirst;

// Two cases traced: kFirst is handled by both the frame and the main frame, so it runs "child"
// when there is a frame and "main" when there is none. kQ + 2 goes to the pane, whose rule for
// that very id also checks it, while kQ has no rule and stays unchecked.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouterTest,
    ::testing::Values(
        // Without a child frame only the main frame and the application answer.
        RouteCase{Scenario::NoChild, fw::cmd::kNewWorkspace, "app", true, false},
        RouteCase{Scenario::NoChild, fw::cmd::kPaneProperties, "main", true, false},
        RouteCase{Scenario::NoChild, fw::cmd::kFirst, "main", true, false},
        RouteCase{Scenario::NoChild, fw::cmd::kRefreshWindow, "", false, false},
        RouteCase{Scenario::NoChild, fw::cmd::kProcessingStart, "", false, false},
        RouteCase{Scenario::NoChild, kQ, "", false, false},
        RouteCase{Scenario::NoChild, 12345, "", false, false},
        // The application's update rule decides although nobody handles it.
        RouteCase{Scenario::NoChild, fw::cmd::kProcessingSettings, "", true, false},
        // With a child: view, document, frame, main frame, application.
        RouteCase{Scenario::ChildWithView, fw::cmd::kRefreshWindow, "view", true, false},
        RouteCase{Scenario::ChildWithView, fw::cmd::kProcessingStart, "doc", false, false},
        RouteCase{Scenario::ChildWithView, fw::cmd::kProcessingSettings, "doc", true, false},
        RouteCase{Scenario::ChildWithView, fw::cmd::kFirst, "child", true, false},
        RouteCase{Scenario::ChildWithView, fw::cmd::kPlay, "", true, true},
        RouteCase{Scenario::ChildWithView, kQ, "child", true, false},
        RouteCase{Scenario::ChildWithView, fw::cmd::kNewWorkspace, "app", true, false},
        // The pre-route hook offers the quantity commands to a pane first.
        RouteCase{Scenario::PreRouteTakes, kQ, "pane", true, false},
        RouteCase{Scenario::PreRouteTakes, kQ + 2, "pane", true, true},
        RouteCase{Scenario::PreRouteTakes, kQ + 40, "child", true, false},
        RouteCase{Scenario::PreRouteTakes, fw::cmd::kRefreshWindow, "view", true, false}));

// A menu as tokens: a name is an entry, "-" a separator; X is removed.
QString Layout(const QMenu& menu)
{
    // Texts are joined with single blanks, so an entry whose own text contains blanks looks like
    // several tokens in the result.
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out.join(QLatin1Char(' '));
}

struct RemoveCase {
    const char* before;
    const char* after;
};

class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, ARemovedItemTakesOneAdjacentSeparator)
{
    QMenu menu;
    QAction* x = nullptr;
    for (const QString& t : QString::fromLatin1(GetParam().before).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The else branch adds an entry for each name in its condition and then remembers the
        // action if the name is X.
        if (t == QLatin1String("-"))
            menu.addSeparator();
        else if (QAction* a = menu.addAction(t); t == QLatin1String("X"))
            x = a;
    }
    ASSERT_NE(x, nullptr);
    fw::RemoveFromMenus(x);
    EXPECT_EQ(Layout(menu).toStdString(), GetParam().after);
}

// In "A - X - C" two separators would meet, so one goes with X. In "A - X C" the separator still
// divides A from C and stays. At either end, as in "X - C", it would divide nothing and goes.
INSTANTIATE_TEST_SUITE_P(Separators, RemoveTest,
                         ::testing::Values(RemoveCase{"A - X - C", "A - C"}, RemoveCase{"X - C", "C"},
                                           RemoveCase{"A - X", "A"}, RemoveCase{"A X C", "A C"},
                                           RemoveCase{"A - X C", "A - C"}, RemoveCase{"A X - C", "A - C"},
                                           RemoveCase{"X", ""}));

// An update rule that removes, renames or radio-marks reaches the menu.
TEST(Router, UpdateRulesRemoveRenameAndMarkRadio)
{
    struct App : fw::CommandTarget {
        App()
        {
            OnCommand(fw::cmd::kReleaseNotes, [] {});
            OnUpdate(fw::cmd::kTechnicalSupport, [](fw::CommandState& s) { s.removed = true; });
            // The menu shows this text as it is, while the tooltip is expected without the "&" and
            // the dots: "About Kalvo".
            OnUpdate(fw::cmd::kAbout, [](fw::CommandState& s) { s.text = "&About Kalvo..."; });
            OnUpdate(fw::cmd::kAlignBottom, [](fw::CommandState& s) { s.radio = s.checked = true; });
            // Marked as radio but not checked, so the test can tell the kind of mark from its
            // state.
            OnUpdate(fw::cmd::kAlignTop, [](fw::CommandState& s) { s.radio = true; });
        }
    } app;
    fw::CommandRouter router;
    router.SetApplication(&app);
    QMenu menu;
    // No target handles this command, yet its entry stays: lacking a handler does not remove it
    // from the menu.
    menu.addAction(router.Action(fw::cmd::kHelpContents));
    menu.addSeparator();
    menu.addAction(router.Action(fw::cmd::kTechnicalSupport));
    menu.addSeparator();
    menu.addAction(router.Action(fw::cmd::kReleaseNotes));
    menu.addAction(router.Action(fw::cmd::kAbout));
    menu.addAction(router.Action(fw::cmd::kAlignTop));
    menu.addAction(router.Action(fw::cmd::kAlignBottom));
    router.UpdateMenu(&menu);
    EXPECT_EQ(Layout(menu).toStdString(),
              "&Contents and Index\tF1 - &Release Notes &About Kalvo... Align Top Align Bottom");
    EXPECT_TRUE(router.Action(fw::cmd::kAlignBottom)->isChecked());
    EXPECT_FALSE(router.Action(fw::cmd::kAlignTop)->isChecked());
    // Qt draws a radio mark for a checkable action in an exclusive group, so the radio flag has to
    // put the action into one.
    EXPECT_NE(router.Action(fw::cmd::kAlignBottom)->actionGroup(), nullptr);
    // A button of the renamed command says what the menu says.
    EXPECT_EQ(router.Action(fw::cmd::kAbout)->toolTip().toStdString(), "About Kalvo");
    // Shown again: nothing more goes.
    router.UpdateMenu(&menu);
    // Eight actions went in; the removed command and one separator left, which makes six. A second
    // update must not take the remaining separator.
    EXPECT_EQ(menu.actions().size(), 6);
}

TEST(Router, ShiftF1EntersWhatsThisModeAndPromptsAreWhatsThisTexts)
{
    // No application, frame or view is set here, so context help must be enabled and run by the
    // router itself.
    fw::CommandRouter router;
    QAction* help = router.Action(fw::cmd::kContextHelp);
    EXPECT_EQ(help->shortcut(), QKeySequence(QStringLiteral("Shift+F1")));
    router.UpdateAction(fw::cmd::kContextHelp);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(router.Execute(fw::cmd::kContextHelp));
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // This mode belongs to the whole application and would otherwise still be on in the tests that
    // follow.
    QWhatsThis::leaveWhatsThisMode();

    QAction* start = router.Action(fw::cmd::kProcessingStart);
    EXPECT_EQ(start->whatsThis(), start->statusTip());
    EXPECT_FALSE(start->whatsThis().isEmpty());
    // The object name is "cmd_" followed by the command's number, and CommandIdOf gets the id back
    // from the action.
    EXPECT_EQ(start->objectName(), QStringLiteral("cmd_32862"));
    EXPECT_EQ(fw::CommandIdOf(start), fw::cmd::kProcessingStart);
}

TEST(Router, DocumentTargetIsFoundThroughTheView)
{
    CommandDocument doc;
    CommandView view(&doc);
    EXPECT_EQ(view.GetDocumentTarget(), static_cast<fw::CommandTarget*>(&doc));
    // A view without a document is allowed and gives null for the document step.
    fw::View plain(nullptr);
    EXPECT_EQ(plain.GetDocumentTarget(), nullptr);
}

TEST(Router, AFrameMayPutAnAdapterAtTheDocumentStep)
{
    // A frame whose document offers its commands another way.
    class AdapterFrame : public Frame {
    public:
        fw::CommandTarget* DocumentTarget(fw::View& v) const override
        {
            // Only the one document is replaced; for others the base class decides. As doc starts
            // as null and the view has a document, the first route below still takes the base's
            // answer.
            return v.GetDocument() == doc ? adapter : Frame::DocumentTarget(v);
        }
        fw::Document* doc = nullptr;
        fw::CommandTarget* adapter = nullptr;
    };
    CommandDocument doc;
    CommandView view(&doc);
    NamedTarget adapter("adapter", {fw::cmd::kShowDataGaps}, {{fw::cmd::kShowDataGaps, {true, true}}});
    AdapterFrame frame;
    frame.view = &view;
    fw::CommandRouter router;
    router.SetActiveFrameSource([&]() -> fw::RoutedFrame* { return &frame; });

    // Without the hook taking it, the document itself sits there.
    std::vector<fw::CommandTarget*> route = router.Route(fw::cmd::kShowDataGaps);
    // The size is checked before indexing. With neither a main frame nor an application set, the
    // view, the document step and the frame make up these three.
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route[1], static_cast<fw::CommandTarget*>(&doc));

    frame.doc = &doc;
    frame.adapter = &adapter;
    // The route is asked for again because the earlier vector is a snapshot taken before the
    // adapter was set.
    route = router.Route(fw::cmd::kShowDataGaps);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route[0], static_cast<fw::CommandTarget*>(&view));
    EXPECT_EQ(route[1], &adapter);
    EXPECT_EQ(route[2], static_cast<fw::CommandTarget*>(&frame));
    // The adapter alone has a rule for this command, so a checked state shows that update rules
    // follow the same route as handlers.
    EXPECT_TRUE(router.QueryState(fw::cmd::kShowDataGaps).checked);
    g_ran.clear();
    EXPECT_TRUE(router.Execute(fw::cmd::kShowDataGaps));
    EXPECT_EQ(g_ran, "adapter");
}

} // namespace

namespace {

// A key pressed before the next update: the rule of the moment decides.
TEST(Router, AnActionThatIsDisabledNowDoesNotRun)
{
    struct App : fw::CommandTarget {
        App()
        {
            OnCommand(fw::cmd::kProcessingStart, [this] { ++runs; });
            // The rule reads the flag at each call, so changing allowed takes effect the next time
            // the router asks, not at once on the action.
            OnUpdate(fw::cmd::kProcessingStart, [this](fw::CommandState& s) { s.enabled = allowed; });
        }
        bool allowed = true;
        int runs = 0;
    } app;
    fw::CommandRouter router;
    router.SetApplication(&app);
    QAction* start = router.Action(fw::cmd::kProcessingStart);
    router.UpdateAll();
    ASSERT_TRUE(start->isEnabled());
    start->trigger();
    EXPECT_EQ(app.runs, 1);
    app.allowed = false; // the action still shows enabled
    // Qt ignores trigger() on a disabled action, so the action must still look enabled here for
    // the router's own check to be reached.
    start->trigger();
    EXPECT_EQ(app.runs, 1);
    // The refused trigger also brings the action up to date, without another UpdateAll.
    EXPECT_FALSE(start->isEnabled());
}

} // namespace
