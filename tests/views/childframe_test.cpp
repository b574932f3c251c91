// The child frame offscreen: its panes and toolbars by document class, the
// routing of the quantity commands, playback, the selection modes, the
// clearing of markers, the relays of 2024-2027, the workspace archive of
// its views, and a picture of a whole continuous frame.
#include "screenshots.h"
#include "views/childframe.h"

#include "charts/chartapi.h"
#include "charts/peaxis.h"
#include "docfixture.h"
#include "documents/htmlpagedoc.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/prompter.h"
#include "framework/toolbarset.h"
#include "framework/usermessage.h"
#include "platform/archive.h"
#include "views/pecontourgraph.h"
#include "views/conttsview.h"
#include "views/pecontourview.h"
#include "views/profilegraph.h"
#include "views/profileview.h"
#include "workspace/ombrelguidoc.h"

#include "queuedcalls.h"

#include <QAction>
#include <QListWidget>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A state with just the id set, for asking a frame's UpdateCommand directly instead of going
// through the router.
fw::CommandState StateOf(int id)
{
    fw::CommandState state;
    state.id = id;
    return state;
}

// Null when the frame has no time-series view or has one of another class, so callers assert the
// result before using it.
CContTSView* TimeSeries(CChildFrame& frame) { return dynamic_cast<CContTSView*>(frame.TimeSeriesView()); }

// Runs for each FrameFixture, and some tests make two of them, so the registrations have to bear
// being repeated.
void RegisterClasses()
{
    RegisterChartClasses();
    RegisterViewClasses();
    RegisterTimeSeriesClasses();
}

// Records the user messages a frame receives, in the order they arrive.
class MessageSpy : public QObject {
public:
    // Sees an event before the watched frame does. Events that are not user messages give a null
    // pointer from UserMessageEvent::From and leave no entry.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (const fw::UserMessageEvent* m = fw::UserMessageEvent::From(e))
            messages.push_back(m->Message());
        // False passes the event on, so the frame still handles the message and the test observes
        // its normal behaviour.
        return false;
    }
    std::vector<int> messages;
};

// An area with frames made as the program makes them, the router asking
// the active one.
struct FrameFixture {
    FrameFixture()
    {
        RegisterClasses();
        area.resize(1280, 800);
        // The area is asked at each call, so a test changes the routed frame with
        // setActiveSubWindow. currentSubWindow also answers while the application itself is not
        // active, as can happen offscreen. Without a current child frame the result is null.
        router.SetActiveFrameSource([this]() -> fw::RoutedFrame* {
            return dynamic_cast<CChildFrame*>(area.currentSubWindow());
        });
        // Frames the document opens by itself, through OpenFrame or while it reads an archive,
        // also go through AddFrame and end up in this area.
        f.doc.SetFrameOpener([this](CMyDocument& doc) -> DocumentFrame* { return AddFrame(doc); });
    }
    // subWindowList returns a copy of the list, so deleting a window does not disturb the loop.
    ~FrameFixture()
    {
        // The frames (and their views) go before the documents.
        for (QMdiSubWindow* w : area.subWindowList())
            delete w;
    }
    // Creates a frame for the document, hands it to the area and brings it to the state after
    // activation. Returns null when the frame cannot be created; otherwise the area owns the frame
    // and the caller must not delete it.
    CChildFrame* AddFrame(fw::Document& doc)
    {
        CChildFrame* frame = CChildFrame::Create(doc, router);
        if (frame == nullptr)
            return nullptr;
        area.addSubWindow(frame);
        frame->InitialUpdateFrame();
        frame->ActivateFrame(1);
        // Called directly so that the panes, toolbars and settings sheets are set up without
        // waiting for an activation event from the window system.
        frame->OnActivate();
        return frame;
    }

    // The order of these members counts. They are destroyed in reverse, so the area goes first,
    // then the router, and the document fixture last.
    viewtest::DocFixture f;
    fw::CommandRouter router;
    QMdiArea area;
};

// ------------------------------------------------------------------ panes and toolbars

TEST(ChildFrame, PanesAndToolBarsByDocumentClass)
{
    // The document outlives the frames the fixture closes.
    CHtmlPageDoc page;
    FrameFixture fx;
    // What one class of document should show: the visible panes and toolbars by id, and whether
    // the time-series and profile views exist at all.
    struct Case {
        fw::Document* doc;
        std::set<int> panesShown;
        std::set<int> barsShown;
        bool paneViews;
    };
    const Case cases[] = {
        {&fx.f.doc, {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane}, {208, 210}, true},
        {&page, {}, {}, false},
    };
    fx.area.show();
    for (const Case& c : cases) {
        CChildFrame* frame = fx.AddFrame(*c.doc);
        ASSERT_NE(frame, nullptr);
        // Each activation does the same again.
        for (int round = 0; round < 2; ++round) {
            frame->OnActivate();
            std::set<int> shown;
            // A pane that was not created and a pane that is hidden both count as not shown.
            // isHidden reports the dock's own state, whereas isVisible would also depend on
            // whether its parent windows are on the screen.
            for (int pane : {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane, CChildFrame::kSpectrumPane})
                if (QDockWidget* dock = frame->Pane(pane); dock != nullptr && !dock->isHidden())
                    shown.insert(pane);
            EXPECT_EQ(shown, c.panesShown);
            std::set<int> bars;
            for (const fw::ChildToolBar& bar : fw::ChildToolBars()) {
                QToolBar* t = frame->ToolBar(bar.id);
                // Each toolbar of the table must exist in each frame, also for a document that
                // shows none of them; the document class decides just which ones are hidden.
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->windowTitle().toStdString(), bar.title);
                EXPECT_EQ(frame->InnerWindow()->toolBarArea(t),
                          bar.right ? Qt::RightToolBarArea : Qt::LeftToolBarArea);
                if (!t->isHidden())
                    bars.insert(bar.id);
            }
            EXPECT_EQ(bars, c.barsShown);
        }
        EXPECT_EQ(frame->TimeSeriesView() != nullptr, c.paneViews);
        EXPECT_EQ(frame->ProfileView() != nullptr, c.paneViews);
        EXPECT_EQ(frame->PaneView(CChildFrame::kSpectrumPane), nullptr);
    }
}

TEST(ChildFrame, ContinuousPanesHaveTitlesNoCloseButtonAndOneViewEach)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(10, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Pane(CChildFrame::kSpectrumPane), nullptr);
    QDockWidget* top = frame->Pane(CChildFrame::kTimeSeriesPane);
    QDockWidget* right = frame->Pane(CChildFrame::kProfilePane);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(top->windowTitle(), "Timeseries");
    EXPECT_EQ(right->windowTitle(), "Profile");
    EXPECT_EQ(frame->InnerWindow()->dockWidgetArea(top), Qt::TopDockWidgetArea);
    EXPECT_EQ(frame->InnerWindow()->dockWidgetArea(right), Qt::RightDockWidgetArea);
    for (QDockWidget* dock : {top, right})
        EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetClosable));

    // Hiding and showing a pane makes no second view.
    CPEView* ts = frame->TimeSeriesView();
    CProfileView* profile = frame->ProfileView();
    ASSERT_NE(ts, nullptr);
    ASSERT_NE(profile, nullptr);
    // Two rounds of hiding and activating, after which the same view pointers must come back.
    for (int i = 0; i < 2; ++i) {
        top->hide();
        right->hide();
        frame->OnActivate();
    }
    EXPECT_EQ(frame->TimeSeriesView(), ts);
    EXPECT_EQ(frame->ProfileView(), profile);
    // The pointer comparison above would not notice an extra view left inside the dock, so the
    // views below each dock are counted as well.
    EXPECT_EQ(top->findChildren<CPEView*>().size(), 1);
    EXPECT_EQ(right->findChildren<CPEView*>().size(), 1);
    // Their main view is the frame's contour view.
    EXPECT_EQ(profile->mainView, frame->MainView());
    EXPECT_NE(dynamic_cast<CPEContourView*>(frame->MainView()), nullptr);
    ASSERT_NE(TimeSeries(*frame), nullptr);
    // The time-series view holds pointers back to the contour view and to the frame. The routing
    // and the marker relays tested further down run between these same three objects.
    EXPECT_EQ(TimeSeries(*frame)->mainView, frame->MainView());
    EXPECT_EQ(TimeSeries(*frame)->frame, frame);
    EXPECT_EQ(frame->GetMainView(), frame->MainView());
    EXPECT_EQ(fx.f.doc.GetChildFrame(), frame);
}

// A settings sheet that records what the frame asks of it.
class RecordingSheet : public SettingsSheetHandle {
public:
    // Keeps the arguments of the latest call, so a later activation overwrites what an earlier one
    // recorded.
    void Bind(SettingsSheetTarget* target, std::uint32_t pageMask, int page) override
    {
        bound = target;
        mask = pageMask;
        bindPage = page;
    }
    void ShowSheet() override {}
    void HideSheet() override {}
    void ShowPage(int page) override { shownPage = page; }
    // The starting values mean "not called". They differ from what the test expects of a call:
    // page 0 can be told from the initial -1, and a null target shows that nothing was bound.
    SettingsSheetTarget* bound = nullptr;
    std::uint32_t mask = 0;
    int bindPage = -1;
    int shownPage = -1;
};

TEST(ChildFrame, ActivationBindsTheSettingsSheets)
{
    // The sheets are declared before the fixture and so outlive its frames, which reach them
    // through raw pointers in the application object.
    RecordingSheet view;
    RecordingSheet processing;
    FrameFixture fx;
    fx.f.app.viewSheet = &view;
    fx.f.app.processingSheet = &processing;
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // The cast converts to the base class the sheet stores; the pointers are compared as the same
    // type.
    EXPECT_EQ(view.bound, static_cast<SettingsSheetTarget*>(&fx.f.doc));
    EXPECT_EQ(view.mask, 51u);
    EXPECT_EQ(processing.bound, nullptr);
    EXPECT_EQ(processing.shownPage, 0);
    // The frames are closed after this point, and with the pointers cleared their closing has no
    // sheet to reach.
    fx.f.app.viewSheet = nullptr;
    fx.f.app.processingSheet = nullptr;
}

TEST(ChildFrame, ButtonsHiddenAtActivation)
{
    FrameFixture fx;
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // For one toolbar, the command ids whose buttons must be missing after activation. The buttons
    // of the bar that are not listed must be present.
    struct Case {
        int bar;
        std::set<int> hidden;
    };
    const Case cases[] = {
        {208, {32979, 32983, 32985, 32986, 32987, 32988, 32989, 32992}},
        {210, {33013, 33017, 33019, 33020, 33021, 33022, 33023}},
        {212, {33033}},
        {211, {}},
    };
    for (const Case& c : cases) {
        std::set<int> onBar;
        // The ids are collected from the actions really on the toolbar. They are compared below
        // with the bar's own record of hidden buttons, so the record and the widget cannot drift
        // apart unnoticed.
        for (QAction* a : frame->ToolBar(c.bar)->actions())
            if (int id = fw::CommandIdOf(a); id != 0)
                onBar.insert(id);
        for (int id : fw::ToolBarButtons(c.bar)) {
            // An entry of 0 is no command and has no button to look for.
            if (id == 0)
                continue;
            EXPECT_EQ(frame->ToolBars().IsButtonHidden(c.bar, id), c.hidden.count(id) > 0) << id;
            EXPECT_EQ(onBar.count(id) == 0, c.hidden.count(id) > 0) << id;
        }
    }
    // A reset of the bar in the customisation hides them again.
    frame->ToolBars().ResetToolBar(208);
    EXPECT_TRUE(frame->ToolBars().IsButtonHidden(208, 32979));
}

// ------------------------------------------------------------------ routing

TEST(ChildFrame, QuantityCommandsReachThePaneViewsFirst)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(10, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // The router asks the area for its current window, so the frame must be made current before
    // any route is taken.
    fx.area.setActiveSubWindow(frame);
    CPEView* ts = frame->TimeSeriesView();
    ASSERT_NE(ts, nullptr);
    ASSERT_NE(ts->GetGraph(), nullptr);

    // Route returns the targets in the order they are asked. For these commands the time-series
    // view has to come before the main view, which would otherwise get the first chance.
    for (int id : {32968, 32999, 33001, 33050}) {
        const std::vector<fw::CommandTarget*> route = fx.router.Route(id);
        ASSERT_FALSE(route.empty());
        EXPECT_EQ(route.front(), ts) << id;
        // The profile view takes no part.
        EXPECT_EQ(std::count(route.begin(), route.end(), frame->ProfileView()), 0) << id;
    }
    // Other commands start at the main view.
    EXPECT_EQ(fx.router.Route(32917).front(), frame->MainView());
    // "Sensors" reaches the time-series view: its axis goes.
    EXPECT_TRUE(fx.router.QueryState(32999).checked);
    EXPECT_TRUE(fx.router.Execute(32999));
    EXPECT_FALSE(fx.router.QueryState(32999).checked);
    // Two axes are there by default, so taking "Sensors" away leaves one.
    EXPECT_EQ(ts->GetGraph()->GetAxisCount(), 1);

    // Zoom Out goes to the pane that holds the focus.
    fx.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fx.area, 60000));
    frame->ProfileView()->setFocusPolicy(Qt::StrongFocus);
    frame->ProfileView()->setFocus();
    EXPECT_TRUE(testwait::PostedEventsRun());
    // Whether the focus really lands on the view depends on the platform the test runs on, so this
    // expectation applies just when it did. The one after the focus has moved to the main view
    // holds in either case.
    if (QApplication::focusWidget() == frame->ProfileView())
        EXPECT_EQ(fx.router.Route(fw::cmd::kZoomOut).front(), frame->ProfileView());
    frame->MainView()->setFocus();
    EXPECT_TRUE(testwait::PostedEventsRun());
    EXPECT_NE(fx.router.Route(fw::cmd::kZoomOut).front(), frame->ProfileView());

    // The document's commands sit at the document step.
    const fw::CommandState gaps = fx.router.QueryState(fw::cmd::kShowDataGaps);
    EXPECT_TRUE(gaps.enabled);
    EXPECT_FALSE(gaps.checked);
    EXPECT_TRUE(fx.router.Execute(fw::cmd::kShowDataGaps));
    EXPECT_TRUE(fx.router.QueryState(fw::cmd::kShowDataGaps).checked);
}

TEST(ChildFrame, QuantityCommandsOffWithoutThePaneView)
{
    // The document outlives the frames the fixture closes.
    CHtmlPageDoc page;
    FrameFixture fx;
    CChildFrame* frame = fx.AddFrame(page);
    ASSERT_NE(frame, nullptr);
    fx.area.setActiveSubWindow(frame);
    // These commands belong to the time-series view. An HTML page frame has none, so no target
    // enables them.
    for (int id : {32968, 33001, 33030, 33046, 33048})
        EXPECT_FALSE(fx.router.QueryState(id).enabled) << id;
    // No contour view: playback and selection are off.
    for (int id : {32914, 32915, 32917, 32921})
        EXPECT_FALSE(fx.router.QueryState(id).enabled) << id;
    // Nothing happens without a continuous document.
    fx.router.Execute(32917);
    fx.router.Execute(32919);
    EXPECT_EQ(frame->GetPlaybackTimerId(), 0);
}

// ------------------------------------------------------------------ playback

TEST(ChildFrame, PlaybackStepsAndStops)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    const int points = fx.f.doc.GetPointCount();
    // The table and the timer run below use points - 3, so at least three points are needed for it
    // to be a valid position.
    ASSERT_GT(points, 2);
    fx.f.doc.GetViewSettings().m_playbackRate = 0; // runs at the shortest period
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);

    // One command and what must hold after it. The state is 0 when stopped, 1 when playing and 2
    // when paused; timer tells whether the playback timer runs.
    struct Step {
        int command;
        int position;
        int state;
        bool timer;
    };
    // "&Last" does not stop; "P&ause" then "&Play" goes on with a new timer;
    // "&Next" at the last point stops and shows the first point.
    const Step steps[] = {
        {32920, points - 1, 0, false}, // Last
        {32916, points - 2, 0, false}, // Previous
        {32919, points - 1, 0, false}, // Next
        {32917, points - 1, 1, true},  // Play
        {32917, points - 1, 1, true},  // Play again: nothing changes
        {32918, points - 1, 2, false}, // Pause
        {32917, points - 1, 1, true},  // Play
        {32919, 0, 0, false},          // Next at the last point: the end
        {32920, points - 1, 0, false}, // Last
        {32914, 0, 0, false},          // Stop
    };
    // The steps build on each other, so their order is part of the test. With 8 points the first
    // three go to 7, 6 and 7. The loop does not wait for events between the steps, so the position
    // while playing stays where the table puts it.
    for (const Step& s : steps) {
        EXPECT_TRUE(frame->ExecuteCommand(s.command)) << s.command;
        EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), s.position) << s.command;
        EXPECT_EQ(frame->GetPlayState(), s.state) << s.command;
        EXPECT_EQ(frame->GetPlaybackTimerId(), s.timer ? CChildFrame::kPlaybackTimerId : 0) << s.command;
        if (s.timer)
            EXPECT_EQ(frame->PlaybackTimer()->interval(), CChildFrame::kMinPlaybackPeriod);
    }

    // Played by the timer to the end: stopped and back at the first point.
    frame->MovePlayback(points - 3);
    EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), points - 3);
    frame->ExecuteCommand(32917);
    // qWaitFor runs the event loop, which the timer needs, and returns as soon as the state is 0.
    // The 60 seconds are just the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetPlayState() == 0; }, 60000));
    EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), 0);
    EXPECT_EQ(frame->GetPlaybackTimerId(), 0);

    // The document's own rate when it is longer.
    fx.f.doc.GetViewSettings().m_playbackRate = 250;
    frame->ExecuteCommand(32917);
    EXPECT_EQ(frame->PlaybackTimer()->interval(), 250);
    // Pausing stops the timer, so no tick arrives while the fixture is being closed.
    frame->ExecuteCommand(32918);
}

TEST(ChildFrame, PlaybackOfADocumentWithoutPointsDoesNotLoop)
{
    FrameFixture fx;
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // Nothing was read into the document. With no points, "Last" would compute 0 - 1 = -1 as its
    // position, so staying at 0 is what the loop below checks.
    ASSERT_EQ(fx.f.doc.GetPointCount(), 0);
    for (int command : {32915, 32919, 32920, 32916}) {
        frame->ExecuteCommand(command);
        EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), 0);
        EXPECT_EQ(frame->GetPlayState(), 0);
    }
    frame->ExecuteCommand(32917);
    // Play may start the timer here. The first ticks have to find that there is nothing to play
    // and end it, or the wait runs into its limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetPlayState() == 0; }, 60000));
}

TEST(ChildFrame, MovePlaybackMessageMovesThePosition)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // The position travels in the last argument. sendPostedEvents delivers what is queued for this
    // frame at once, without running the rest of the event loop.
    fw::PostUserMessage(frame, fw::msg::kMovePlayback, 0, 3);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), 3);
    // A position beyond the points is the end: the first point again.
    fw::PostUserMessage(frame, fw::msg::kMovePlayback, 0, std::intptr_t{1} << 40);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), 0);
}

// ------------------------------------------------------------------ selection and markers

TEST(ChildFrame, SelectionModes)
{
    FrameFixture fx;
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    auto* contour = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    struct Step {
        int command;
        int mode;
    };
    // Each command toggles its own mode: the same one twice returns to 0. The last step goes from
    // mode 1 straight to 2, so choosing the other mode needs no switching off in between.
    const Step steps[] = {{32921, 2}, {32921, 0}, {32921, 2}, {32922, 1}, {32922, 0}, {32922, 1}, {32921, 2}};
    for (const Step& s : steps) {
        frame->ExecuteCommand(s.command);
        EXPECT_EQ(frame->GetSelectionMode(), s.mode);
        // The frame and the contour view each keep a mode, and the two have to agree after each
        // command.
        EXPECT_EQ(contour->GetMouseMode(), s.mode);
        // Both commands are asked after each step, so that one mode's check mark is seen to go
        // when the other mode is chosen.
        fw::CommandState profile = StateOf(32921);
        fw::CommandState series = StateOf(32922);
        frame->UpdateCommand(profile);
        frame->UpdateCommand(series);
        EXPECT_EQ(profile.checked, s.mode == 2);
        EXPECT_EQ(series.checked, s.mode == 1);
    }
}

TEST(ChildFrame, ClearingMarkersPostsTheRelays)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    auto* contour = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    CPEGraph* graph = contour->GetGraph();
    ASSERT_NE(graph, nullptr);
    // The spy is installed after the frame is set up, so messages posted and delivered during the
    // setup are not recorded.
    MessageSpy spy;
    frame->installEventFilter(&spy);

    // A clearing command, whether it clears the time markers (XLines) or the cell markers
    // (YLines), and the message it must post.
    struct Case {
        int command;
        bool timeMarkers;
        int message;
    };
    const Case cases[] = {{32923, true, 2027}, {32924, false, 2026}};
    for (const Case& c : cases) {
        CAnnotations& lines = c.timeMarkers ? graph->XLines() : graph->YLines();
        fw::CommandState state = StateOf(c.command);
        // The same state object is used for all three queries. UpdateCommand therefore has to set
        // the flag both ways: off without markers, on with two, off again after the clearing.
        frame->UpdateCommand(state);
        EXPECT_FALSE(state.enabled) << c.command;
        // The colour constant is above the largest int32_t, so the cast is needed to pass the same
        // 32 bits as a signed value.
        lines.Add("|TP1", 1.0, 1, 0, static_cast<std::int32_t>(0xFFFF0000u));
        lines.Add("|TP3", 3.0, 3, 0, static_cast<std::int32_t>(0xFF0000FFu));
        frame->UpdateCommand(state);
        EXPECT_TRUE(state.enabled) << c.command;
        spy.messages.clear();
        EXPECT_TRUE(frame->ExecuteCommand(c.command));
        EXPECT_EQ(lines.GetCount(), 0);
        // Posted: it arrives after the handler.
        EXPECT_TRUE(spy.messages.empty());
        QCoreApplication::sendPostedEvents(frame);
        // Comparing the whole list also catches a message posted twice, or one of the other kind
        // posted along with it.
        EXPECT_EQ(spy.messages, std::vector<int>{c.message});
        frame->UpdateCommand(state);
        EXPECT_FALSE(state.enabled);
    }
    frame->removeEventFilter(&spy);
}

// Each handler by its name does what its command, timer tick or message
// does: from the same start (a point in the middle, playing, no selection
// mode, a time and a cell marker) both end in the same state.
TEST(ChildFrame, NamedHandlersDoWhatTheirCommandsDo)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    const int points = fx.f.doc.GetPointCount();
    // The test starts from the middle, and with more than 4 points each step leads somewhere else:
    // 5 points start at 2, and First, Previous, Next and Last go to 0, 1, 3 and 4. With 4 points
    // Next and Last would both end at 3.
    ASSERT_GT(points, 4);
    fx.f.doc.GetViewSettings().m_playbackRate = 60000; // no tick during the test
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    auto* contour = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    CPEGraph* graph = contour->GetGraph();
    ASSERT_NE(graph, nullptr);

    // What the handlers can change, gathered so that two runs can be compared as a whole. The
    // defaulted operator compares all six members.
    struct State {
        int position;
        int playState;
        int timer;
        int mode;
        int timeMarkers;
        int cellMarkers;
        bool operator==(const State&) const = default;
    };
    // Brings the frame to the common starting state from wherever the last case left it. Stopping
    // comes first because it returns to the first point; moving to the middle must follow it, and
    // playing starts from there.
    auto start = [&] {
        frame->OnStop();
        frame->MovePlayback(points / 2);
        frame->OnPlay();
        // OnSelectProfile toggles, so the number of calls depends on the mode: none from 0, one
        // from mode 2, and two from mode 1, which first becomes 2.
        while (frame->GetSelectionMode() != CChildFrame::kModeNone)
            frame->OnSelectProfile();
        // Markers left by the previous case are removed first, so each start has exactly one time
        // marker and one cell marker.
        graph->XLines().RemoveAll();
        graph->YLines().RemoveAll();
        graph->XLines().Add("|TP1", 1.0, 1, 0, static_cast<std::int32_t>(0xFFFF0000u));
        graph->YLines().Add("|C2", 2.0, 1, 0, static_cast<std::int32_t>(0xFF0000FFu));
    };
    auto state = [&] {
        // Posted messages are delivered before reading, so that changes made by a message, and not
        // by the handler itself, are part of the result.
        QCoreApplication::sendPostedEvents(frame);
        return State{fx.f.doc.GetPlaybackPosition(), frame->GetPlayState(), frame->GetPlaybackTimerId(),
                     frame->GetSelectionMode(), graph->XLines().GetCount(), graph->YLines().GetCount()};
    };

    struct Case {
        const char* name;
        void (CChildFrame::*handler)();
        int command;
    };
    const Case cases[] = {
        {"OnFirst", &CChildFrame::OnFirst, 32915},
        {"OnPrevious", &CChildFrame::OnPrevious, 32916},
        {"OnNext", &CChildFrame::OnNext, 32919},
        {"OnLast", &CChildFrame::OnLast, 32920},
        {"OnStop", &CChildFrame::OnStop, 32914},
        {"OnPause", &CChildFrame::OnPause, 32918},
        {"OnSelectProfile", &CChildFrame::OnSelectProfile, 32921},
        {"OnSelectTimeseries", &CChildFrame::OnSelectTimeseries, 32922},
        {"OnClearProfileGraphs", &CChildFrame::OnClearProfileGraphs, 32923},
        {"OnClearTimeseriesGraphs", &CChildFrame::OnClearTimeseriesGraphs, 32924},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const State before = state();
        (frame->*c.handler)();
        const State byName = state();
        // Without this check, a handler and a command that both do nothing would pass as equal.
        EXPECT_FALSE(byName == before);
        // The second run starts from the same state again, so a difference can come just from the
        // way the handler was reached.
        start();
        EXPECT_TRUE(frame->ExecuteCommand(c.command));
        EXPECT_EQ(state(), byName);
    }

    // The timer's tick steps as "&Next" does.
    start();
    frame->OnNext();
    const State next = state();
    start();
    // The tick is called directly; the period of 60000 ms keeps the real timer from adding a step
    // of its own.
    frame->OnTimer();
    EXPECT_EQ(state(), next);

    // Message 2025 moves to its point through OnMovePlayback, whose result
    // is 1.
    start();
    EXPECT_EQ(frame->OnMovePlayback(3), 1);
    const State three = state();
    EXPECT_EQ(three.position, 3);
    start();
    fw::PostUserMessage(frame, fw::msg::kMovePlayback, 0, 3);
    // Calling state() is what delivers the posted message, so the move happens inside this line.
    EXPECT_EQ(state(), three);
    // The last start() left the playback timer running; the pause ends it before the frame is
    // closed.
    frame->OnPause();
}

// "Customize" on the frame opens the sheet over the frame's own bars.
TEST(ChildFrame, OnCustomizeShowsTheFramesOwnBars)
{
    FrameFixture fx;
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> bars;
    // Text the prompter reports through this callback becomes a test failure.
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    fw::ScopedPrompter use(prompter);
    // Two dialogs are scripted, the first for the direct call and the second for command 35001.
    // Both fill the same list, which is cleared first so that the second result does not pile up
    // on the first.
    for (int i = 0; i < 2; ++i)
        prompter.RunDialog([&bars](QDialog& d) {
            auto* dlg = dynamic_cast<fw::CustomizeDialog*>(&d);
            // A failed expectation does not leave the lambda, so the pointer is tested again
            // before it is used, and the dialog is still answered.
            EXPECT_NE(dlg, nullptr);
            bars.clear();
            if (dlg != nullptr)
                for (int row = 0; row < dlg->ToolBarList()->count(); ++row)
                    bars.push_back(dlg->ToolBarList()->item(row)->text().toStdString());
            return static_cast<int>(QDialog::Accepted);
        });
    frame->OnCustomize();
    // A copy, since the second dialog overwrites the list.
    const std::vector<std::string> byName = bars;
    EXPECT_EQ(byName, (std::vector<std::string>{"Current", "Profile", "Wave header", "Wave burst", "Wave parameters",
                                                "Wave spectrum", "Wave spectrum", "Dir spectrum"}));
    EXPECT_TRUE(frame->ExecuteCommand(35001));
    EXPECT_EQ(bars, byName);
    // Nothing left over proves that both dialogs were really opened; otherwise the second
    // comparison could pass on the first dialog's list.
    EXPECT_EQ(prompter.PendingSteps(), 0u);
}

TEST(ChildFrame, ShowRawPingsOnAContinuousFrameEndsWithBothFlagsOff)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    CPEGraph* series = frame->TimeSeriesView()->GetGraph();
    ASSERT_NE(series, nullptr);
    // Two rounds show that the result does not alternate as that of a plain toggle would: both
    // flags end off each time.
    for (int i = 0; i < 2; ++i) {
        // The reload sets the point count again.
        series->GetChart()->setInt(2120, 0);
        fx.f.doc.SetRawPings(true);
        EXPECT_TRUE(frame->ExecuteCommand(fw::cmd::kShowRawPings));
        EXPECT_FALSE(frame->GetRawPingsFlag());
        EXPECT_FALSE(fx.f.doc.GetRawPings());
        fw::CommandState state = StateOf(fw::cmd::kShowRawPings);
        frame->UpdateCommand(state);
        EXPECT_TRUE(state.enabled);
        EXPECT_FALSE(state.checked);
        EXPECT_EQ(series->GetChart()->getInt(2120), fx.f.doc.GetPointCount());
    }

    // An averaged data set has no raw pings: the command is off.
    COmbrelGUIDoc workspace(fx.f.app);
    workspace.m_isAveraged = true;
    fx.f.app.workspace = &workspace;
    fw::CommandState state = StateOf(fw::cmd::kShowRawPings);
    frame->UpdateCommand(state);
    EXPECT_FALSE(state.enabled);
    // The workspace is declared after the fixture and is destroyed before it, so the application
    // must let go of the pointer here.
    fx.f.app.workspace = nullptr;
}

// ------------------------------------------------------------------ relays

TEST(ChildFrame, RelaysReachThePaneViews)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    CPEView* ts = frame->TimeSeriesView();
    CProfileView* profile = frame->ProfileView();
    ASSERT_NE(ts, nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(ts->GetGraph(), nullptr);
    ASSERT_NE(profile->GetGraph(), nullptr);

    // 2024, kind 2: the x range of the time series, the y range of the profile.
    const std::vector<double> range = {44260.5, 44260.6, -3.0, -1.0};
    fw::PostUserMessage(frame, fw::msg::kRelayRange, 2, 0, range);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(ts->GetGraph()->XRange().minimum, 44260.5);
    EXPECT_EQ(ts->GetGraph()->XRange().maximum, 44260.6);
    // The profile view keeps the relayed values itself as well as passing them to its graph, so
    // both places are checked.
    EXPECT_EQ(profile->range_[2], -3.0);
    EXPECT_EQ(profile->GetGraph()->YRange().minimum, -3.0);
    EXPECT_EQ(profile->GetGraph()->YRange().maximum, -1.0);
    // Without its four values, or with values that are no numbers, nothing moves.
    fw::PostUserMessage(frame, fw::msg::kRelayRange, 2, 0, {1.0, 2.0});
    // Both bad messages are queued before one delivery, and the range set earlier has to survive
    // the two of them.
    fw::PostUserMessage(frame, fw::msg::kRelayRange, 2, 0,
                        {std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, 1.0});
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(ts->GetGraph()->XRange().minimum, 44260.5);

    // 2027: the profile follows the contour's time markers.
    auto* contour = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    contour->GetGraph()->XLines().Add("|TP2", 2.0, 2, 0, static_cast<std::int32_t>(0xFFFF0000u));
    contour->GetGraph()->XLines().Add("|TP4", 4.0, 4, 0, static_cast<std::int32_t>(0xFF0000FFu));
    fw::PostUserMessage(frame, fw::msg::kTimePointsChanged);
    QCoreApplication::sendPostedEvents(frame);
    ASSERT_EQ(profile->GetGraph()->GetAxisCount(), 1);
    // One series per time marker, both on a single axis.
    EXPECT_EQ(profile->GetGraph()->GetAxisAt(0)->GetSubsetCount(), 2);
}

TEST(ChildFrame, RangeRelayKinds)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(8, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    CPEView* ts = frame->TimeSeriesView();
    ASSERT_NE(ts, nullptr);
    CPEGraph* graph = ts->GetGraph();
    ASSERT_NE(graph, nullptr);
    const double range[4] = {10.0, 20.0, 0.0, 1.0};
    // A kind of relay and the x range the time series must show afterwards. The values -1 and -2
    // are those set before each relay, so they mean that the kind leaves the range alone.
    struct Case {
        int kind;
        double xMin;
        double xMax;
    };
    const Case cases[] = {{0, 10.0, 20.0}, {2, 10.0, 20.0}, {1, -1.0, -2.0}, {7, -1.0, -2.0}};
    const auto relay = [frame](int kind, const double r[4]) {
        fw::PostUserMessage(frame, fw::msg::kRelayRange, kind, 0, {r[0], r[1], r[2], r[3]});
        QCoreApplication::sendPostedEvents(frame);
    };
    for (const Case& c : cases) {
        // The graph is put back to a range no relay here sends, so a change by one case cannot
        // hide the lack of a change in the next.
        graph->SetXScale(1, 3, -1.0, -2.0);
        relay(c.kind, range);
        EXPECT_EQ(graph->XRange().minimum, c.xMin) << c.kind;
        EXPECT_EQ(graph->XRange().maximum, c.xMax) << c.kind;
    }
    relay(3, range);
    // For kind 3 the check is on the range kept by the view, not on that of the graph.
    EXPECT_EQ(ts->range_[1], 20.0);
    // No expectation follows: the step shows just that this kind is handled without failing.
    relay(6, range);
}

// ------------------------------------------------------------------ placement and archive

TEST(ChildFrame, PlacementRoundTrip)
{
    FrameFixture fx;
    fx.area.show();
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    // The frame is brought to its normal state first, because the geometry set next is meant for
    // an unmaximised window.
    frame->showNormal();
    frame->setGeometry(20, 30, 500, 400);
    fw::WindowPlacement placement;
    ASSERT_TRUE(fx.f.doc.GetFramePlacement(&placement));
    EXPECT_EQ(placement.showCmd, 1u);
    // The frame gets another size in between, so the final comparison can succeed just by the
    // stored placement being applied.
    frame->setGeometry(0, 0, 300, 200);
    ASSERT_TRUE(fx.f.doc.SetFramePlacement(&placement));
    EXPECT_EQ(frame->geometry().size(), QSize(500, 400));
}

TEST(ChildFrame, ArchiveOfTwoFrames)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(10, 100));
    CChildFrame* first = fx.AddFrame(fx.f.doc);
    ASSERT_NE(first, nullptr);
    // OpenFrame reaches the fixture's AddFrame through the opener, so the second frame is made the
    // same way as the first.
    ASSERT_NE(fx.f.doc.OpenFrame(), nullptr);
    ASSERT_EQ(fx.f.doc.GetFrames().size(), 2u);
    for (DocumentFrame* frame : fx.f.doc.GetFrames()) {
        const std::vector<ArchivedView*> views = frame->GetArchivedViews();
        // Each frame archives three views, and none may be null even if its pane is hidden.
        ASSERT_EQ(views.size(), 3u);
        EXPECT_EQ(std::count(views.begin(), views.end(), nullptr), 0);
    }
    fw::Archive out;
    fx.f.doc.Serialize(out);

    {
        // Reads the start of the file by hand to pin its layout: title, 44 placement bytes, number
        // of frames, number of views. Two frames with three views each give 2 and 6.
        fw::Archive peek(out.GetBuffer());
        peek.ReadString();
        std::uint8_t placement[44];
        peek.ReadBytes(fw::MutableBytes(placement, sizeof placement));
        EXPECT_EQ(peek.ReadInt32(), 2);
        EXPECT_EQ(peek.ReadInt32(), 6);
    }

    // Read back into a document that has its first frame, as the template
    // makes it while a workspace is read: one more frame opens and every
    // view gets its graph from the file.
    FrameFixture back;
    // While this flag is set, new views come up without a graph, as the count of 0 below shows.
    // The graphs must come from the file, or each view would end up with two.
    back.f.app.workspaceLoading = true;
    CChildFrame* made = back.AddFrame(back.f.doc);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isMaximized());
    EXPECT_EQ(dynamic_cast<CPEView*>(made->MainView())->GetGraphCount(), 0);
    fw::Archive in(out.GetBuffer());
    back.f.doc.Serialize(in);
    // Nothing may remain: a reader that takes fewer bytes than were written would misplace
    // whatever follows in a workspace.
    EXPECT_EQ(in.GetRemaining(), 0u);
    back.f.app.workspaceLoading = false;
    const std::vector<DocumentFrame*> frames = back.f.doc.GetFrames();
    // Two and not three: the frame made above takes the first archived place, and one more is
    // opened for the second.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(back.area.subWindowList().size(), 2);
    for (DocumentFrame* df : frames) {
        auto* frame = dynamic_cast<CChildFrame*>(df);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(dynamic_cast<CPEView*>(frame->MainView())->GetGraphCount(), 1);
        EXPECT_EQ(frame->TimeSeriesView()->GetGraphCount(), 1);
        EXPECT_EQ(frame->ProfileView()->GetGraphCount(), 1);
    }
}

TEST(ChildFrame, DamagedArchiveOfFramesIsAnArchiveError)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(4, 100));
    ASSERT_NE(fx.AddFrame(fx.f.doc), nullptr);
    fw::Archive out;
    fx.f.doc.Serialize(out);
    // A reference into the archive, so `out` has to live as long as it is used. The damaged
    // versions below are copies.
    const std::vector<std::uint8_t>& good = out.GetBuffer();

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> hugeCount = good;
    // The frame count follows the title (length byte and text) and the 44
    // placement bytes.
    const std::size_t countAt = 1 + fx.f.doc.GetTitle().size() + 44;
    ASSERT_LT(countAt + 4, hugeCount.size());
    // In little-endian order the four bytes make 0x0FFFFFFF, or 268435455. The number is positive,
    // so a check for negative counts alone would let it pass.
    hugeCount[countAt] = 0xFF;
    hugeCount[countAt + 1] = 0xFF;
    hugeCount[countAt + 2] = 0xFF;
    hugeCount[countAt + 3] = 0x0F;
    const Case cases[] = {
        {"truncated views", std::vector<std::uint8_t>(good.begin(), good.end() - 5)},
        {"frame count beyond the file", hugeCount},
    };
    for (const Case& c : cases) {
        // Each case gets its own document and frame, so what a failed read leaves behind does not
        // affect the next one.
        FrameFixture back;
        back.f.app.workspaceLoading = true;
        ASSERT_NE(back.AddFrame(back.f.doc), nullptr);
        fw::Archive in(c.bytes);
        EXPECT_THROW(back.f.doc.Serialize(in), fw::ArchiveException) << c.what;
    }
}

// ------------------------------------------------------------------ the time-series pane

TEST(ChildFrame, SensorsTwiceRemovesItsAxisAlsoAfterAWorkspaceRoundTrip)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(10, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    fx.area.setActiveSubWindow(frame);
    CContTSView* ts = TimeSeries(*frame);
    ASSERT_NE(ts, nullptr);
    CPEGraph* graph = ts->GetGraph();
    ASSERT_NE(graph, nullptr);
    // The default axes: "Sensors" and "Attitude".
    ASSERT_EQ(graph->GetAxisCount(), 2);
    // A command with what must hold after it: the number of axes and the check marks of "Sensors"
    // and "Attitude".
    struct Step {
        int command;
        int axes;
        bool sensors;
        bool attitude;
    };
    const Step steps[] = {
        {32999, 1, false, true}, // Sensors off
        {33000, 1, false, true}, // Attitude is the last axis: it stays
        {32999, 2, true, true},  // Sensors on again
    };
    for (const Step& s : steps) {
        // Execute returns true also for the second step, where the last axis is kept: the command
        // was handled even though nothing was removed.
        EXPECT_TRUE(fx.router.Execute(s.command));
        EXPECT_EQ(graph->GetAxisCount(), s.axes) << s.command;
        EXPECT_EQ(fx.router.QueryState(32999).checked, s.sensors) << s.command;
        EXPECT_EQ(fx.router.QueryState(33000).checked, s.attitude) << s.command;
    }

    fw::Archive out;
    // The steps ended with both axes on, and that is the state the archive carries.
    fx.f.doc.Serialize(out);
    FrameFixture back;
    back.f.app.workspaceLoading = true;
    CChildFrame* made = back.AddFrame(back.f.doc);
    ASSERT_NE(made, nullptr);
    fw::Archive in(out.GetBuffer());
    back.f.doc.Serialize(in);
    back.f.app.workspaceLoading = false;
    // The second fixture has its own router and area, so its frame must be made current there
    // before its commands are queried.
    back.area.setActiveSubWindow(made);
    ASSERT_NE(TimeSeries(*made), nullptr);
    CPEGraph* read = TimeSeries(*made)->GetGraph();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAxisCount(), 2);
    // The toolbar's checks are back, and a press removes the axis.
    EXPECT_TRUE(back.router.QueryState(32999).checked);
    EXPECT_TRUE(back.router.QueryState(33000).checked);
    // A press has to find the axis that was read from the file. If the check mark were restored
    // without that link, the axis count would stay at 2.
    EXPECT_TRUE(back.router.Execute(32999));
    EXPECT_EQ(read->GetAxisCount(), 1);
    EXPECT_FALSE(back.router.QueryState(32999).checked);
}

TEST(ChildFrame, CellsChangedFollowsTheCellMarkers)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(10, 100));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    fx.area.setActiveSubWindow(frame);
    CContTSView* ts = TimeSeries(*frame);
    ASSERT_NE(ts, nullptr);
    CPEGraph* graph = ts->GetGraph();
    auto* contourView = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contourView, nullptr);
    CPEGraph* contour = contourView->GetGraph();
    ASSERT_NE(contour, nullptr);
    const CGraphData& data = fx.f.doc.GetGraphData();
    // Adds a marker at the position of a cell. Cells count from 0 and labels from 1, so cell 2 is
    // labelled "|b3".
    const auto mark = [&](int cell, std::uint32_t colour) {
        contour->YLines().Add(("|b" + std::to_string(cell + 1)).c_str(), data.GetCellPosition(cell), cell, 0,
                              static_cast<std::int32_t>(colour));
    };
    // Counts the series on the axis of the contour quantity. -1 means that there is no such axis,
    // 0 that it is there but empty; the end of the test relies on the difference.
    const auto speedSeries = [&] {
        const int axis = graph->FindAxisIndex(13, -1);
        return axis >= 0 ? graph->GetAxisAt(axis)->GetSubsetCount() : -1;
    };

    // Without a per-cell axis, 2026 opens the contour quantity's own.
    mark(2, 0xFFFF00FFu);
    fw::PostUserMessage(frame, fw::msg::kCellsChanged, 0);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(speedSeries(), 1);
    // The two default axes and the new one.
    EXPECT_EQ(graph->GetAxisCount(), 3);

    // Alone on its graph, the axis still follows the markers.
    fx.router.Execute(32999);
    fx.router.Execute(33000);
    ASSERT_EQ(graph->GetAxisCount(), 1);
    mark(6, 0xFF00FFFFu);
    fw::PostUserMessage(frame, fw::msg::kCellsChanged, 0);
    QCoreApplication::sendPostedEvents(frame);
    ASSERT_EQ(graph->GetAxisCount(), 1);
    // One series per marker: the one at cell 2 and the one just added at cell 6.
    EXPECT_EQ(speedSeries(), 2);

    // "Cl&ear Timeseries Graphs" takes the markers away, and the series go.
    EXPECT_TRUE(frame->ExecuteCommand(fw::cmd::kClearTimeseriesGraphs));
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(contour->YLines().GetCount(), 0);
    // 0 and not -1: the series are gone, but their axis stays on the graph.
    EXPECT_EQ(speedSeries(), 0);
}

// ------------------------------------------------------------------ picture

TEST(ChildFrame, PictureOfAContinuousFrame)
{
    FrameFixture fx;
    ASSERT_TRUE(fx.f.Read(60, 100));
    fx.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fx.area, 60000));
    CChildFrame* frame = fx.AddFrame(fx.f.doc);
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    frame->OnActivate();
    auto* contour = dynamic_cast<CPEView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    ASSERT_NE(contour->GetGraph(), nullptr);
    // A time marker and two cell markers, as a user would have picked them.
    const CGraphData& data = fx.f.doc.GetGraphData();
    const double* times = nullptr;
    const float* values = nullptr;
    // Returns the number of points and sets both pointers. There must be more than 20, because
    // times[20] is read for the marker.
    ASSERT_GT(data.GetSeries(0, 0, &times, &values), 20);
    contour->GetGraph()->XLines().Add("|TP21", times[20], 20, 0, static_cast<std::int32_t>(0xFFFF0000u));
    contour->GetGraph()->YLines().Add("|b3", data.GetCellPosition(2), 2, 0, static_cast<std::int32_t>(0xFFFF00FFu));
    contour->GetGraph()->YLines().Add("|b7", data.GetCellPosition(6), 6, 0, static_cast<std::int32_t>(0xFF00FFFFu));
    // Markers added directly to the graph tell nobody, so the two messages are posted by hand to
    // make the profile and the time series follow them.
    fw::PostUserMessage(frame, fw::msg::kTimePointsChanged);
    fw::PostUserMessage(frame, fw::msg::kCellsChanged, 0);
    fx.f.doc.UpdateAllViews(nullptr, CContTSDoc::kHintNewSeries);
    // The messages handled and the frame drawn.
    EXPECT_TRUE(testwait::PostedEventsRun());
    QImage image;
    std::set<QRgb> colours;
    // Takes a picture and counts the colours of each seventh pixel in both directions, about one
    // in 49, which is enough to tell a drawn frame from a blank one. It leaves the picture and the
    // colours in the outer variables.
    const auto look = [&] {
        image = fx.area.grab().toImage();
        colours.clear();
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        return colours.size() > 10u;
    };
    (void)QTest::qWaitFor(look, 60000);
    // One more picture after the wait, so that the saved image shows the latest state. If the wait
    // timed out, the expectation below reports it.
    look();
    // Something is drawn: more than a couple of colours across the frame.
    EXPECT_GT(colours.size(), 10u);
    // A failed EXPECT does not end the test, so the picture is saved in that case too and can be
    // looked at.
    SaveScreenshot(image, "child_frame_continuous");
}

} // namespace
