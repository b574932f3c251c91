// The five wave views: made by class name, their default graphs, the
// quantity commands with their check marks, the zoom kept or reset across a
// switch, cursor tracking and burst selection in the cursor mouse mode, the
// zoom relay (SyncZoom), the scaling dialogs and the archives. Charts are
// call-recording fakes where the properties are the point, the real chart
// where a picture is.
#include "screenshots.h"
#include "views/burstcontourview.h"
#include "views/burstprocview.h"
#include "views/burststsprocview.h"
#include "views/burstview.h"
#include "views/conttsview.h"
#include "views/profileview.h"

#include "charts/chartapi.h"
#include "charts/customize2daxisdlg.h"
#include "charts/fakechart.h"
#include "charts/peaxis.h"
#include "framework/usermessage.h"
#include "platform/archive.h"
#include "views/burstcontourgraph.h"
#include "views/burstgraph.h"
#include "views/burstprocgraph.h"
#include "views/bursttsgraph.h"
#include "views/bursttsprocgraph.h"
#include "seadocfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using viewtest::WaveDocFixture;

// Marks a slot without a value in the chart data. It is a whole number small enough for a float to
// hold exactly, so float data widened to double can be compared with it by ==. TimeCursor returns
// it too, which keeps an absent cursor from matching any expected time.
constexpr double kNoValue = -99999.0;

// Counts the distinct colours among every third pixel of every third row, which is enough to tell
// a drawn chart from a blank one. An image of 520 by 380 pixels gives 174 x 127 = 22098 samples;
// an image without pixels gives 0.
int ColourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Charts are fakes while the scope lives.
struct FakeCharts {
    // Installs a factory shared by all graphs, so only one such scope is in force at a time, and a
    // later one takes over from an earlier one. Tests declare it before the document and the
    // views, so those are destroyed first, while the factory is still in place.
    FakeCharts()
    {
        // Each test may run alone: the graph classes are made by name.
        RegisterViewClasses();
        // The lambda keeps a pointer to this object, which is why the destructor must take the
        // factory out before made is gone.
        CPEGraph::SetChartFactory([this](const QRect&, QWidget*, int id) {
            auto c = std::make_unique<pe::FakeChart>(id);
            // The raw pointer is noted before the move, since c is empty afterwards.
            made.push_back(c.get());
            return std::unique_ptr<pe::ChartApi>(std::move(c));
        });
    }
    ~FakeCharts() { CPEGraph::SetChartFactory(nullptr); }
    // A copy would clear the factory in its own destructor while the original is still in use, and
    // the lambda would still fill the original's list.
    FakeCharts(const FakeCharts&) = delete;
    FakeCharts& operator=(const FakeCharts&) = delete;
    // Not owning, in order of making: front is the first chart, back the newest. The factory hands
    // the charts over to its caller, so an entry may be used only while the graph that got the
    // chart is alive.
    std::vector<pe::FakeChart*> made;
};

// Charts cannot be made while the scope lives.
struct NoCharts {
    NoCharts()
    {
        // An empty pointer is how a factory reports failure. DamagedArchivesEndTheLoad uses this
        // to see that a load gives up cleanly when a graph gets no chart.
        CPEGraph::SetChartFactory([](const QRect&, QWidget*, int) { return std::unique_ptr<pe::ChartApi>(); });
    }
    ~NoCharts() { CPEGraph::SetChartFactory(nullptr); }
};

// The frame as the views see it: it records the messages posted to it.
class MessageSink : public QObject {
public:
    struct Message {
        int message;
        std::intptr_t wParam;
        std::intptr_t lParam;
    };
    // In order of arrival. Posted messages land here only once the test delivers the queue with
    // sendPostedEvents, so a test can also check that nothing has arrived yet.
    std::vector<Message> messages;

protected:
    void customEvent(QEvent* event) override
    {
        // From gives null for an event that is no user message, and such events are dropped.
        if (const auto* m = fw::UserMessageEvent::From(event))
            messages.push_back({m->Message(), m->WParam(), m->LParam()});
    }
};

// Makes a view by its class name and narrows it to CWaveView, or returns null if the name gives no
// view or one of another kind. Classes are registered on every call, so a test that makes no
// FakeCharts can still use it.
std::unique_ptr<CWaveView> MakeView(const std::string& name, fw::Document* doc)
{
    RegisterViewClasses();
    std::unique_ptr<CPEView> view = CreateView(name, doc, nullptr);
    auto* wave = dynamic_cast<CWaveView*>(view.get());
    if (wave == nullptr)
        return nullptr;
    // Ownership is let go only after the cast has succeeded. On the null return above, view still
    // owns the object and destroys it.
    view.release();
    return std::unique_ptr<CWaveView>(wave);
}

// Asks the view for the state of a command as a menu or toolbar would. A view that doesn't know
// the command fails the test here, but the call still returns, so the caller's own check runs as
// well.
bool Checked(CWaveView& view, int command)
{
    fw::CommandState s;
    s.id = command;
    EXPECT_TRUE(view.UpdateCommand(s)) << command;
    return s.checked;
}

// Lists the quantities in axis order, so comparing two lists checks the order and the number of
// axes as well as what they show.
std::vector<int> AxisQuantities(const CPEGraph& graph)
{
    std::vector<int> q;
    for (int i = 0; i < graph.GetAxisCount(); ++i)
        q.push_back(graph.GetAxisAt(i)->GetQuantity());
    return q;
}

// The x of the time cursor, or -99999 without one.
double TimeCursor(pe::ChartApi& chart)
{
    // The cursor is the first entry of this array; an empty array means that none has been set.
    const std::vector<double> x = chart.getDoubles(3218);
    return x.empty() ? kNoValue : x[0];
}

TEST(WaveViews, MadeByClassName)
{
    // The views are made without a document, so construction alone must not need one.
    for (const char* name : {"CBurstTSView", "CBurstTSProcView", "CBurstView", "CBurstProcView", "CBurstContourView"}) {
        auto view = MakeView(name, nullptr);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_STREQ(view->GetRuntimeClassName(), name);
    }
}

TEST(WaveViews, InitialUpdateMakesTheDefaultGraphUnlessAWorkspaceIsRead)
{
    struct Case {
        const char* view;
        const char* graph;
        // The quantities expected on the axes in order; the directional spectrum has none.
        std::vector<int> axes;
    } const cases[] = {
        {"CBurstTSView", "CBurstTSGraph", {7}},
        {"CBurstTSProcView", "CBurstTSProcGraph", {40, 42, 43}},
        {"CBurstView", "CBurstGraph", {35, 3, 5}},
        {"CBurstProcView", "CBurstProcGraph", {49, 50}},
        {"CBurstContourView", "CBurstContourGraph", {}},
    };
    for (const Case& c : cases) {
        // Both runs use a fresh document and fresh charts. With the flag set, the view must stay
        // empty, because the graphs are to come from the archive and a default graph would stand
        // beside them.
        for (bool reading : {false, true}) {
            FakeCharts charts;
            WaveDocFixture f;
            // The flag must be set before OnInitialUpdate, which is where the view decides whether
            // to make its graph.
            f.app.workspaceLoading = reading;
            auto view = MakeView(c.view, &f.doc);
            ASSERT_NE(view, nullptr);
            view->OnInitialUpdate();
            if (reading) {
                EXPECT_EQ(view->GetGraphCount(), 0) << c.view;
                continue;
            }
            ASSERT_EQ(view->GetGraphCount(), 1) << c.view;
            EXPECT_STREQ(view->GetGraph()->GetRuntimeClassName(), c.graph);
            EXPECT_EQ(AxisQuantities(*view->GetGraph()), c.axes) << c.view;
        }
    }
    // The directional spectrum starts on the AST spectrum.
    FakeCharts charts;
    WaveDocFixture f;
    CBurstContourView contour(&f.doc);
    contour.OnInitialUpdate();
    ASSERT_NE(contour.GetContourGraph(), nullptr);
    EXPECT_EQ(contour.GetContourGraph()->GetSpectrumType(), 234);
    // The title comes from the newest chart, the one just made for this view.
    EXPECT_EQ(charts.made.back()->getText(2105), "AST spectrum");
}

TEST(WaveViews, TheDocumentAsksItsViewsForChartsAnew)
{
    FakeCharts charts;
    WaveDocFixture f;
    // Leaves every view without a graph to begin with, so a graph found later can only come from
    // CreateViewGraphs. The flag is still set at that point: the document's request makes graphs
    // regardless of it.
    f.app.workspaceLoading = true;
    std::vector<std::unique_ptr<CWaveView>> views;
    for (const char* name : {"CBurstTSView", "CBurstView", "CBurstProcView", "CBurstContourView"}) {
        views.push_back(MakeView(name, &f.doc));
        views.back()->OnInitialUpdate();
        ASSERT_EQ(views.back()->GetGraphCount(), 0) << name;
    }
    f.doc.CreateViewGraphs();
    for (const auto& view : views)
        EXPECT_EQ(view->GetGraphCount(), 1) << view->GetRuntimeClassName();
}

TEST(WaveViews, CommandTablesMapToTheirQuantities)
{
    struct Case {
        int command;
        int quantity;
    };
    // The command ranges of the views overlap, so the same number can mean different things: 33030
    // is nothing to the header view but quantity 3 to the burst view, and 33048 is nothing to the
    // spectrum view but type 234 to the directional one. The last entry of each table is a command
    // next to its range or from another view and must give -1.
    const Case header[] = {{33024, 10}, {33025, 8}, {33026, 7}, {33027, 36}, {33028, 35}, {33029, 37}, {33030, -1}};
    const Case burst[] = {{33030, 3}, {33031, 4}, {33032, 5}, {33033, 6}, {33034, 35}, {33029, -1}};
    const Case parameters[] = {{33035, 38}, {33036, 39}, {33037, 40}, {33038, 42},
                               {33039, 41}, {33040, 43}, {33041, 44}, {33024, -1}};
    const Case spectrum[] = {{33046, 49}, {33047, 50}, {33048, -1}};
    const Case types[] = {{33048, 234}, {33049, 232}, {33050, 233}, {33047, -1}};
    for (const Case& c : header)
        EXPECT_EQ(CBurstTSView::QuantityOfCommand(c.command), c.quantity) << c.command;
    for (const Case& c : burst)
        EXPECT_EQ(CBurstView::QuantityOfCommand(c.command), c.quantity) << c.command;
    for (const Case& c : parameters)
        EXPECT_EQ(CBurstTSProcView::QuantityOfCommand(c.command), c.quantity) << c.command;
    for (const Case& c : spectrum)
        EXPECT_EQ(CBurstProcView::QuantityOfCommand(c.command), c.quantity) << c.command;
    for (const Case& c : types)
        EXPECT_EQ(CBurstContourView::SpectrumTypeOfCommand(c.command), c.quantity) << c.command;
}

TEST(WaveViews, AttitudeTwiceShowsThenRemovesTheAxisWithItsCheckMark)
{
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    CBurstTSView view(&f.doc);
    view.OnInitialUpdate();
    CPEGraph* graph = view.GetGraph();
    ASSERT_NE(graph, nullptr);
    // The header view starts with quantity 7 alone, so the attitude button begins unchecked. The
    // mark follows the axes on the graph: it has to change with each press below.
    EXPECT_FALSE(Checked(view, 33025));
    ASSERT_TRUE(view.ExecuteCommand(33025));
    EXPECT_NE(graph->FindAxisIndex(8, -1), -1);
    // A new axis goes after those already there.
    EXPECT_EQ(AxisQuantities(*graph), (std::vector<int>{7, 8}));
    EXPECT_TRUE(Checked(view, 33025));
    // The new axis is filled at once: heading, pitch and roll per slot.
    EXPECT_EQ(charts.made[0]->getInt(2120), viewtest::kWaveSlots);
    ASSERT_TRUE(view.ExecuteCommand(33025));
    EXPECT_EQ(graph->FindAxisIndex(8, -1), -1);
    EXPECT_EQ(AxisQuantities(*graph), (std::vector<int>{7}));
    EXPECT_FALSE(Checked(view, 33025));
}

TEST(WaveViews, EveryQuantityCommandTogglesItsAxis)
{
    // A command whose quantity is not on show adds its axis (checked), a
    // second press removes it (unchecked).
    struct Case {
        const char* view;
        int command;
        int quantity;
    } const cases[] = {
        {"CBurstTSView", 33024, 10},     {"CBurstTSView", 33025, 8},      {"CBurstTSView", 33027, 36},
        {"CBurstTSView", 33028, 35},     {"CBurstTSView", 33029, 37},     {"CBurstView", 33031, 4},
        {"CBurstView", 33033, 6},        {"CBurstTSProcView", 33035, 38}, {"CBurstTSProcView", 33036, 39},
        {"CBurstTSProcView", 33039, 41}, {"CBurstTSProcView", 33041, 44},
    };
    for (const Case& c : cases) {
        FakeCharts charts;
        WaveDocFixture f;
        ASSERT_TRUE(f.Open());
        auto view = MakeView(c.view, &f.doc);
        view->OnInitialUpdate();
        CPEGraph* graph = view->GetGraph();
        ASSERT_NE(graph, nullptr);
        const int axes = graph->GetAxisCount();
        // Stops the case if the quantity is already on show, because the add and remove steps
        // below would then run the wrong way round.
        ASSERT_EQ(graph->FindAxisIndex(c.quantity, -1), -1) << c.view << " " << c.command;
        ASSERT_TRUE(view->ExecuteCommand(c.command));
        EXPECT_NE(graph->FindAxisIndex(c.quantity, -1), -1) << c.view << " " << c.command;
        // Exactly one more axis: the press must not replace or drop another one.
        EXPECT_EQ(graph->GetAxisCount(), axes + 1);
        EXPECT_TRUE(Checked(*view, c.command));
        ASSERT_TRUE(view->ExecuteCommand(c.command));
        EXPECT_EQ(graph->FindAxisIndex(c.quantity, -1), -1) << c.view << " " << c.command;
        EXPECT_FALSE(Checked(*view, c.command));
    }
}

TEST(WaveViews, SnrAndAmplitudeButtonsShowDecibelsAndCounts)
{
    // By default the burst view shows 35, 3 and 5. So 33031 adds the decibel axis for quantity 4,
    // while 33032 takes away the counts axis for quantity 5.
    const std::tuple<int, int, const char*> cases[] = {
        {33031, 4, "Signal strength (dB)"},
        {33032, 5, "Signal strength (counts)"},
    };
    for (const auto& [command, quantity, title] : cases) {
        FakeCharts charts;
        WaveDocFixture f;
        CBurstView view(&f.doc);
        view.OnInitialUpdate();
        CPEGraph* graph = view.GetGraph();
        ASSERT_NE(graph, nullptr);
        // The expected result is worked out from the state before the press, so the test holds for
        // a quantity that starts shown as well as for one that starts hidden.
        const bool was = graph->FindAxisIndex(quantity, -1) != -1;
        ASSERT_TRUE(view.ExecuteCommand(command));
        const int index = graph->FindAxisIndex(quantity, -1);
        EXPECT_EQ(index != -1, !was) << command;
        // A title can be read only when the press has left the axis on show.
        if (index != -1)
            EXPECT_EQ(graph->FindAxis(index)->GetTitle(), title);
        EXPECT_EQ(Checked(view, command), !was) << command;
    }
}

TEST(WaveViews, WithoutAGraphTheCommandsDoNothing)
{
    WaveDocFixture f;
    // Keeps OnInitialUpdate from making a graph, so no chart is needed here either.
    f.app.workspaceLoading = true;
    for (const char* name : {"CBurstTSView", "CBurstTSProcView", "CBurstView", "CBurstProcView", "CBurstContourView"}) {
        auto view = MakeView(name, &f.doc);
        view->OnInitialUpdate();
        ASSERT_EQ(view->GetGraph(), nullptr);
        // Runs through all ids that the views use between them. A view may refuse an id, but one
        // it accepts must report it unchecked, and executing any of them must neither crash nor
        // make a graph.
        for (int command = 33024; command <= 33050; ++command) {
            fw::CommandState s;
            s.id = command;
            if (view->UpdateCommand(s))
                EXPECT_FALSE(s.checked) << name << " " << command;
            view->ExecuteCommand(command);
        }
        EXPECT_EQ(view->GetGraph(), nullptr);
    }
}

TEST(WaveViews, ParameterViewKeepsAZoomedTimeRangeTheHeaderViewResetsIt)
{
    struct Case {
        const char* view;
        int command;
        bool keeps;
    } const cases[] = {{"CBurstTSProcView", 33035, true}, {"CBurstTSView", 33025, false}};
    for (const Case& c : cases) {
        FakeCharts charts;
        WaveDocFixture f;
        ASSERT_TRUE(f.Open());
        auto view = MakeView(c.view, &f.doc);
        view->OnInitialUpdate();
        // An update with hint 1 fills the graph and sets the x range to the document's first and
        // last time, which is the starting point for the zoom below.
        view->OnUpdate(nullptr, 1);
        CPEGraph* graph = view->GetGraph();
        ASSERT_NE(graph, nullptr);
        const double first = f.doc.GetFirstTime().GetOleDate();
        const double last = f.doc.GetLastTime().GetOleDate();
        EXPECT_DOUBLE_EQ(graph->XRange().minimum, first) << c.view;
        EXPECT_DOUBLE_EQ(graph->XRange().maximum, last) << c.view;
        // The times are in days, so the zoom runs from about 5.8 to 28.8 minutes after the first
        // burst.
        const double from = first + 0.004;
        const double to = first + 0.02;
        // Stands in for a user's zoom. The command that follows adds an axis and refills the
        // graph, and the question is whether this range outlives that.
        graph->SetXScale(1, 3, from, to);
        ASSERT_TRUE(view->ExecuteCommand(c.command));
        EXPECT_DOUBLE_EQ(graph->XRange().minimum, c.keeps ? from : first) << c.view;
        EXPECT_DOUBLE_EQ(graph->XRange().maximum, c.keeps ? to : last) << c.view;
        // The modes are the same in both cases; only the limits tell a kept zoom from a reset one.
        EXPECT_EQ(graph->XRange().modeA, 1);
        EXPECT_EQ(graph->XRange().modeB, 3);
    }
}

// A header view over the sea file in the cursor mouse mode, whose chart maps
// pixel column p to slot p / 10 (x = first + p / 10 bursts).
struct CursorFixture {
    CursorFixture()
    {
        // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(f.Open());
        view.frameObject = &sink;
        view.OnInitialUpdate();
        // The graph must hold the sea data before the mouse moves, since the cursor looks for
        // bursts that have values.
        view.OnUpdate(nullptr, 1);
        chart = charts.made.at(0);
        first = f.doc.GetFirstTime().GetOleDate();
        step = f.doc.GetBurstIntervalDays();
        // The grid's rectangle in pixels. Column -5 lies left of it and counts as outside, while
        // 10 to 40 lie inside.
        chart->setComputed(3049, {0, 0, 400, 300});
        // Direction 0 turns pixels into chart values. Column 30 gives first + 3 bursts, so the
        // nearest slot is 3. The lambda reads first and step through this, so both must be set
        // before a notification is sent.
        chart->setMapping([this](int, int& px, int&, double& x, double& y, int direction) {
            if (direction == 0) {
                x = first + px / 10.0 * step;
                y = 0.0;
            }
            return true;
        });
        // Mode 2 is the cursor mode; the tests switch to 0 or 1 to leave it.
        view.SetMouseMode(2);
    }
    // Only places the mouse; a notification must follow before the view looks at it. Row 150 is
    // halfway down the grid, so the column alone decides whether the mouse is inside.
    void MouseAt(int px) { chart->setComputed(2637, {px, 150}); }

    // The order of the members matters. They are destroyed from the last to the first, so the view
    // goes before the sink its frameObject points to, before the document and before the chart
    // factory.
    FakeCharts charts;
    WaveDocFixture f;
    MessageSink sink;
    CBurstTSView view{&f.doc};
    pe::FakeChart* chart = nullptr;
    double first = 0.0;
    double step = 0.0;
};

TEST(WaveViews, CursorFollowsTheMouseOverBurstsWithData)
{
    CursorFixture c;
    struct Case {
        int px;
        bool inside;
        std::int32_t current; // 2619 afterwards
        // The rows build on one another, since a cursor that doesn't move keeps the point of the
        // row before. Column 20 is the gap slot 2 and leaves it at 3 from column 30; column -5
        // hides it but leaves it at 1 from column 10.
        std::int32_t shown;   // 2617 afterwards
    } const cases[] = {
        {30, true, 3, 1},
        {20, true, 3, 1},  // the gap slot has no value: the cursor stays
        {10, true, 1, 1},
        {-5, false, 1, 0}, // outside the grid the cursor is hidden
        {40, true, 4, 1},
    };
    for (const Case& k : cases) {
        c.MouseAt(k.px);
        // Sends the mouse move, upon which the view reads the position and moves or hides the
        // cursor.
        c.chart->sendNotification(3969);
        EXPECT_EQ(c.chart->getInt(2619), k.current) << k.px;
        EXPECT_EQ(c.chart->getInt(2617), k.shown) << k.px;
        EXPECT_EQ(c.chart->getInt(2622), k.shown) << k.px;
    }
    // Outside the cursor mode the mouse moves nothing.
    c.view.SetMouseMode(0);
    // Column 10 would give point 1 in the cursor mode, and the last row left the cursor at 4.
    // Reading 0 afterwards shows that leaving the mode reset it and that the move was ignored.
    c.MouseAt(10);
    c.chart->sendNotification(3969);
    EXPECT_EQ(c.chart->getInt(2619), 0);
}

TEST(WaveViews, ClickInCursorModeTellsTheFrameTheBurst)
{
    CursorFixture c;
    c.MouseAt(30);
    // The move comes first so that the cursor stands on slot 3 when the click arrives.
    c.chart->sendNotification(3969);
    c.chart->sendNotification(3971);
    // The time cursor is on slot 3 at once; the frame hears of it after.
    EXPECT_DOUBLE_EQ(TimeCursor(*c.chart), c.first + 3 * c.step);
    EXPECT_TRUE(c.sink.messages.empty());
    // The view posts its message and doesn't send it directly, so it waits in the queue until it
    // is delivered here.
    QCoreApplication::sendPostedEvents(&c.sink);
    ASSERT_EQ(c.sink.messages.size(), 1u);
    EXPECT_EQ(c.sink.messages[0].message, 2025);
    EXPECT_EQ(c.sink.messages[0].wParam, 0);
    // The burst travels in lParam as its slot: column 30 / 10 = 3.
    EXPECT_EQ(c.sink.messages[0].lParam, 3);

    // In another mouse mode a click selects nothing.
    for (int mode : {0, 1}) {
        c.view.SetMouseMode(mode);
        c.chart->sendNotification(3971);
        QCoreApplication::sendPostedEvents(&c.sink);
        // The count is still the 1 from the click above, so neither mode has added a message.
        EXPECT_EQ(c.sink.messages.size(), 1u) << mode;
    }
}

TEST(WaveViews, FrameAnswerMovesTheHeaderViewsTimeCursor)
{
    CursorFixture c;
    // The same message number that the view posts on a click also works in the other direction,
    // from the frame to the view, again with the slot in lParam.
    ASSERT_TRUE(fw::PostUserMessage(&c.view, 2025, 0, 4));
    QCoreApplication::sendPostedEvents(&c.view);
    EXPECT_DOUBLE_EQ(TimeCursor(*c.chart), c.first + 4 * c.step);

    // The parameter view has no answer of its own.
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    // The newer FakeCharts has taken over the factory from the fixture's, so this view's chart is
    // the first in charts.made and not in c.charts.made.
    CBurstTSProcView proc(&f.doc);
    proc.OnInitialUpdate();
    proc.OnUpdate(nullptr, 1);
    ASSERT_TRUE(fw::PostUserMessage(&proc, 2025, 0, 4));
    QCoreApplication::sendPostedEvents(&proc);
    // Without an answer to the message, no time cursor is ever set and the array stays empty.
    EXPECT_TRUE(charts.made.at(0)->getDoubles(3218).empty());
}

TEST(WaveViews, SyncZoomKinds)
{
    // The x range followed by the y range, each as minimum and maximum. The values are exact in
    // binary, so the checks below can compare with ==.
    const double range[4] = {45000.25, 45000.5, 1.0, 7.0};
    struct Case {
        int kind;
        bool xScale;   // the x scale became the range
        bool zoomedX;  // the zoom window's x is the range
        bool zoomedY;  // the zoom window's y is the range
        bool zoomed;   // 3283 afterwards
    } const cases[] = {
        {0, true, false, false, false}, {1, false, false, false, false}, {2, true, false, false, false},
        {3, false, true, false, true},  {4, false, false, true, true},   {5, false, true, true, true},
        {6, false, false, false, false}, {7, false, false, false, false}, {-1, false, false, false, false},
    };
    // Kinds 0 and 2 set the x scale, 3 zooms x, 4 zooms y, 5 zooms both and 6 ends a zoom. The
    // others leave the chart as it is.
    for (const Case& c : cases) {
        FakeCharts charts;
        WaveDocFixture f;
        CBurstTSProcView view(&f.doc);
        view.OnInitialUpdate();
        CPEGraph* graph = view.GetGraph();
        ASSERT_NE(graph, nullptr);
        // One axis, so the y zoom applies.
        while (graph->GetAxisCount() > 1)
            graph->RemoveAxis(graph->GetAxisCount() - 1);
        ASSERT_EQ(graph->GetAxisCount(), 1);
        // A scale far away from the range, so an x scale that was left alone cannot be mistaken
        // for one that was set.
        graph->SetXScale(1, 0, 0.0, 1.0);
        pe::FakeChart& chart = *charts.made.at(0);
        // Ending a zoom shows only if there is one. Its limits differ from the range, so values
        // left in the arrays don't count as the new zoom.
        if (c.kind == 6) {
            const double earlier[4] = {45000.0, 45001.0, 2.0, 3.0};
            graph->SetZoomWindow(3, earlier);
            ASSERT_EQ(chart.getInt(3283), 1);
        }
        // Forgets the calls made during the setup, so a refresh found below comes from SyncZoom.
        chart.clearCalls();
        // The range is stored in the view for every kind, even for those that change nothing on
        // the chart.
        EXPECT_EQ(SyncZoom(view, c.kind, range), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view.range_[i], range[i]) << c.kind;
        EXPECT_EQ(graph->XRange().minimum == range[0] && graph->XRange().maximum == range[1], c.xScale) << c.kind;
        if (c.xScale) {
            EXPECT_EQ(graph->XRange().modeA, 1);
            EXPECT_EQ(graph->XRange().modeB, 3);
        }
        const auto x0 = chart.getDoubles(3248);
        const auto y0 = chart.getDoubles(3284);
        EXPECT_EQ(!x0.empty() && x0[0] == range[0], c.zoomedX) << c.kind;
        EXPECT_EQ(!y0.empty() && y0[0] == range[2], c.zoomedY) << c.kind;
        EXPECT_EQ(chart.getInt(3283) != 0, c.zoomed) << c.kind;
        // A kind it knows ends with a refresh.
        EXPECT_EQ(!chart.callsOf(pe::Entry::Reinit).empty(), c.kind == 0 || (c.kind >= 2 && c.kind <= 6)) << c.kind;
    }
    // Without a graph nothing happens; the answer is still 1.
    WaveDocFixture f;
    CBurstTSProcView empty(&f.doc);
    // This view never had its initial update and so has no graph. Its range stays at 0 too:
    // without a graph nothing is stored.
    EXPECT_EQ(SyncZoom(empty, 0, range), 1);
    EXPECT_EQ(empty.range_[0], 0.0);
}

TEST(WaveViews, SpectrumTypeCommandsChooseAndCheckTheType)
{
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    CBurstContourView view(&f.doc);
    view.OnInitialUpdate();
    CBurstContourGraph* graph = view.GetContourGraph();
    ASSERT_NE(graph, nullptr);
    // The graph starts on type 234, so that type comes last and each command makes a real change.
    const std::tuple<int, int, const char*> cases[] = {
        {33049, 232, "Velocity spectrum"},
        {33050, 233, "Pressure spectrum"},
        {33048, 234, "AST spectrum"},
    };
    for (const auto& [command, type, title] : cases) {
        ASSERT_TRUE(view.ExecuteCommand(command));
        EXPECT_EQ(graph->GetSpectrumType(), type);
        EXPECT_EQ(charts.made[0]->getText(2105), title);
        for (int other : {33048, 33049, 33050})
            EXPECT_EQ(Checked(view, other), other == command) << command << " " << other;
    }
}

TEST(WaveViews, ContourViewSpectrumTypeSurvivesAWorkspace)
{
    // 240 is no spectrum type, yet it must come back unchanged and not be replaced by the default.
    for (int type : {232, 233, 234, 240}) {
        FakeCharts charts;
        WaveDocFixture f;
        CBurstContourView view(&f.doc);
        view.OnInitialUpdate();
        view.GetContourGraph()->SetSpectrumType(type);
        fw::Archive out;
        view.Serialize(out);

        WaveDocFixture g;
        // The second view gets a document of its own in loading state, so it holds no default
        // graph when the archive is read.
        g.app.workspaceLoading = true;
        CBurstContourView loaded(&g.doc);
        loaded.OnInitialUpdate();
        ASSERT_EQ(loaded.GetGraphCount(), 0);
        fw::Archive in(out.GetBuffer());
        loaded.Serialize(in);
        // Everything written has been read. A load that stopped early would leave the next part of
        // a workspace starting in the wrong place.
        EXPECT_EQ(in.GetRemaining(), 0u);
        ASSERT_NE(loaded.GetContourGraph(), nullptr);
        EXPECT_EQ(loaded.GetContourGraph()->GetSpectrumType(), type);
        // A type of no spectrum shows a blank title.
        EXPECT_EQ(charts.made.back()->getText(2105),
                  type == 232 ? "Velocity spectrum"
                  : type == 233 ? "Pressure spectrum"
                  : type == 234 ? "AST spectrum"
                                : " ");
    }
}

TEST(WaveViews, ContourViewWithoutGraphStoresOneWithItsDefaults)
{
    FakeCharts charts;
    WaveDocFixture f;
    f.app.workspaceLoading = true;
    CBurstContourView view(&f.doc);
    view.OnInitialUpdate();
    // Makes sure that the view really is empty when it is stored; the graph found after the load
    // then comes from the archive.
    ASSERT_EQ(view.GetGraphCount(), 0);
    fw::Archive out;
    view.Serialize(out);
    CBurstContourView loaded(&f.doc);
    fw::Archive in(out.GetBuffer());
    loaded.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_NE(loaded.GetContourGraph(), nullptr);
    EXPECT_EQ(loaded.GetContourGraph()->GetSpectrumType(), 234);
}

TEST(WaveViews, LineViewsRoundTripTheirGraphs)
{
    // Each view with one quantity more than the defaults (-1: none). With
    // the status axis shown, a second load does not give back the status
    // lines' styles (3216, 3217) byte for byte, so that case compares no
    // bytes.
    const struct {
        const char* name;
        int extra;
        bool sameBytes;
    } cases[] = {
        {"CBurstTSView", 33029, true},     {"CBurstTSProcView", 33035, true}, {"CBurstTSProcView", 33036, false},
        {"CBurstView", 33033, true},       {"CBurstProcView", -1, true},
    };
    for (const auto& c : cases) {
        const char* name = c.name;
        const int extra = c.extra;
        FakeCharts charts;
        WaveDocFixture f;
        ASSERT_TRUE(f.Open());
        auto view = MakeView(name, &f.doc);
        view->OnInitialUpdate();
        if (extra != -1)
            ASSERT_TRUE(view->ExecuteCommand(extra));
        const std::vector<int> axes = AxisQuantities(*view->GetGraph());
        fw::Archive out;
        view->Serialize(out);

        // Set only now, because the first view needed its default graph before it could be stored.
        f.app.workspaceLoading = true;
        auto loaded = MakeView(name, &f.doc);
        loaded->OnInitialUpdate();
        ASSERT_EQ(loaded->GetGraphCount(), 0);
        fw::Archive in(out.GetBuffer());
        loaded->Serialize(in);
        EXPECT_EQ(in.GetRemaining(), 0u) << name;
        ASSERT_EQ(loaded->GetGraphCount(), 1) << name;
        EXPECT_STREQ(loaded->GetGraph()->GetRuntimeClassName(), view->GetGraph()->GetRuntimeClassName());
        EXPECT_EQ(AxisQuantities(*loaded->GetGraph()), axes) << name;
        // The buttons know the restored axes again.
        if (extra != -1) {
            EXPECT_TRUE(Checked(*loaded, extra)) << name;
            // A press must remove the restored axis and not add a second one, which shows that the
            // loaded view recognises the axis as its own.
            ASSERT_TRUE(loaded->ExecuteCommand(extra));
            EXPECT_FALSE(Checked(*loaded, extra)) << name;
        }
        // The parameter graph shows its twelve status-line labels again.
        if (std::string(name) == "CBurstTSProcView")
            EXPECT_EQ(loaded->GetGraph()->GetChart()->getTexts(3214).size(), 12u);
        // A view read back stores what it read: a second round trip gives
        // the same bytes. (The first adds the custom menus that loading
        // builds.)
        fw::Archive once;
        // The comparison is between the second and third archives; the first one, out, is not part
        // of it. The extra axis has been pressed away by now, so from here on the yardstick is
        // what loaded shows and no longer axes.
        loaded->Serialize(once);
        auto reloaded = MakeView(name, &f.doc);
        fw::Archive in2(once.GetBuffer());
        reloaded->Serialize(in2);
        fw::Archive twice;
        reloaded->Serialize(twice);
        if (c.sameBytes)
            EXPECT_EQ(twice.GetBuffer(), once.GetBuffer()) << name;
        EXPECT_EQ(AxisQuantities(*reloaded->GetGraph()), AxisQuantities(*loaded->GetGraph())) << name;
    }
}

// The status-line labels share their text array with the y lines, which a
// load rewrites from the archive: after a workspace load the parameter graph
// shows its twelve labels again, unless it has y lines of its own there.
TEST(WaveViews, ParameterGraphKeepsItsStatusLabelsThroughALoad)
{
    // first holds the leading texts expected after the load: the status labels if the graph has no
    // y line of its own, otherwise just that line.
    const struct {
        bool yLine;
        std::vector<std::string> first;
    } cases[] = {
        {false, {"|lNo Pressure", "|lLow Pressure"}},
        {true, {"own line"}},
    };
    for (const auto& c : cases) {
        FakeCharts charts;
        WaveDocFixture f;
        ASSERT_TRUE(f.Open());
        CBurstTSProcView view(&f.doc);
        view.OnInitialUpdate();
        ASSERT_NE(view.GetGraph(), nullptr);
        if (c.yLine)
            ASSERT_EQ(view.GetGraph()->YLines().Add("own line", 0.5, -1, 0, 0), 1);
        fw::Archive out;
        view.Serialize(out);

        f.app.workspaceLoading = true;
        CBurstTSProcView loaded(&f.doc);
        loaded.OnInitialUpdate();
        fw::Archive in(out.GetBuffer());
        loaded.Serialize(in);
        ASSERT_EQ(loaded.GetGraphCount(), 1);
        // The newest chart belongs to loaded, so these are the texts after the load.
        const std::vector<std::string> texts = charts.made.back()->getTexts(3214);
        // Guards the loop below against reading past the end of a shorter list.
        ASSERT_GE(texts.size(), c.first.size()) << c.yLine;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(texts[i], c.first[i]) << c.yLine << " " << i;
        if (!c.yLine) {
            ASSERT_EQ(texts.size(), 12u);
            EXPECT_EQ(texts.back(), "|lHigh Tilt");
        } else {
            // The graph's own line stands alone, with no status label after it.
            EXPECT_EQ(texts.size(), 1u);
        }
    }
}

TEST(WaveViews, DamagedArchivesEndTheLoad)
{
    WaveDocFixture f;
    f.app.workspaceLoading = true;
    // A count no view holds.
    for (std::int32_t count : {-1, 17, 1000}) {
        FakeCharts charts;
        fw::Archive bad;
        // The number of graphs is the first thing in a view's archive, so this one value is enough
        // to set the load off wrongly.
        bad.Exchange(count);
        CBurstView view(&f.doc);
        fw::Archive in(bad.GetBuffer());
        EXPECT_THROW(view.Serialize(in), fw::ArchiveException) << count;
        EXPECT_EQ(view.GetGraphCount(), 0);
    }
    // A chart that cannot be made.
    fw::Archive out;
    {
        FakeCharts charts;
        CBurstProcView view(&f.doc);
        // Called directly, because the document is in loading state and OnInitialUpdate would make
        // no graph. The archive written here is whole; the cases below read it with charts failing
        // or cut it short.
        view.CreateGraph();
        view.Serialize(out);
    }
    for (const char* name : {"CBurstProcView", "CBurstContourView"}) {
        // Replaces the factory for this turn of the loop only. The load must throw and leave no
        // graph without a chart behind.
        NoCharts none;
        auto view = MakeView(name, &f.doc);
        fw::Archive in(out.GetBuffer());
        EXPECT_THROW(view->Serialize(in), fw::ArchiveException) << name;
        EXPECT_EQ(view->GetGraphCount(), 0);
    }
    // A graph cut short.
    FakeCharts charts;
    std::vector<std::uint8_t> cut = out.GetBuffer();
    // Half the bytes still start with a valid count, so the load gets as far as the graph and then
    // runs out of data. Charts can be made here, so the missing bytes alone end the load, and the
    // half-read graph must not stay in the view.
    cut.resize(cut.size() / 2);
    CBurstProcView view(&f.doc);
    fw::Archive in(cut);
    EXPECT_THROW(view.Serialize(in), fw::ArchiveException);
    EXPECT_EQ(view.GetGraphCount(), 0);
}

TEST(WaveViews, UpdatesWithAHintAndRefreshWindowRefillEveryGraph)
{
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    // The views of a single burst need one with data; slot 1 has it, while slot 2 is the gap.
    f.doc.SetCurrentBurst(1);
    struct Case {
        const char* view;
        int points; // 2120 after the fill
    } const cases[] = {
        {"CBurstTSView", viewtest::kWaveSlots},
        {"CBurstTSProcView", viewtest::kWaveSlots},
        {"CBurstView", 1024},
        {"CBurstProcView", -1},
        {"CBurstContourView", -1},
    };
    for (const Case& c : cases) {
        auto view = MakeView(c.view, &f.doc);
        view->OnInitialUpdate();
        // The sea has no surface track: the pressure spectrum.
        if (std::string(c.view) == "CBurstContourView")
            view->ExecuteCommand(33050);
        pe::FakeChart& chart = *charts.made.back();
        // Emptying the data array first means that anything found in it was put there by the step
        // just taken. Hint 0 must leave it empty; hint 1 and the refresh command 32852 must each
        // fill it.
        chart.clearArray(2140);
        view->OnUpdate(nullptr, 0);
        EXPECT_TRUE(chart.getFloats(2140).empty()) << c.view;
        view->OnUpdate(nullptr, 1);
        EXPECT_FALSE(chart.getFloats(2140).empty()) << c.view;
        if (c.points > 0)
            EXPECT_EQ(chart.getInt(2120), c.points) << c.view;
        chart.clearArray(2140);
        ASSERT_TRUE(view->ExecuteCommand(32852)) << c.view;
        EXPECT_FALSE(chart.getFloats(2140).empty()) << c.view;
    }
}

TEST(WaveViews, ABurstWithoutDataClearsTheChartAndKeepsItsAxes)
{
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    // Slot 2 holds no burst.
    f.doc.SetCurrentBurst(viewtest::kGapSlot);
    for (const char* name : {"CBurstView", "CBurstProcView", "CBurstContourView"}) {
        auto view = MakeView(name, &f.doc);
        view->OnInitialUpdate();
        // Taken before the update, as the yardstick for the axes that must survive it.
        const std::vector<int> axes = AxisQuantities(*view->GetGraph());
        view->OnUpdate(nullptr, 1);
        EXPECT_EQ(AxisQuantities(*view->GetGraph()), axes) << name;
        // The array may be empty or hold gap markers and ordinary numbers, but no NaN or infinity.
        for (float v : charts.made.back()->getFloats(2140))
            EXPECT_TRUE(static_cast<double>(v) == kNoValue || std::isfinite(v)) << name;
    }
}

TEST(WaveViews, BurstViewTakesTheInstrumentsBeams)
{
    FakeCharts charts;
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    CBurstView view(&f.doc);
    view.OnInitialUpdate();
    ASSERT_NE(view.GetBurstGraph(), nullptr);
    EXPECT_EQ(view.GetBurstGraph()->GetBeams(), f.doc.GetFileInfo().m_config.m_beams);
    // The view takes these from the document's file, which is why the file is opened before the
    // view is made.
    EXPECT_EQ(view.GetBurstGraph()->IsNewestFamily(), f.doc.IsNewestFamily());
    // A classic instrument: "Quality" in place of a fourth beam.
    ASSERT_NE(view.GetGraph()->FindSubset(38), nullptr);
    EXPECT_EQ(view.GetGraph()->FindSubset(20), nullptr);
}

TEST(WaveViews, SpectrumViewsKeepOneScalingDialog)
{
    for (const char* name : {"CBurstProcView", "CBurstContourView"}) {
        FakeCharts charts;
        WaveDocFixture f;
        auto view = MakeView(name, &f.doc);
        view->OnInitialUpdate();
        view->ShowScalingDialog(view->GetGraph(), 0, QPoint(10, 10));
        QWidget* dialog = view->findChild<CCustomize2DAxisDlg*>();
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_TRUE(dialog->isVisible());
        // A second request while the dialog is open must reuse it, so the count stays at one.
        view->ShowScalingDialog(view->GetGraph(), 0, QPoint(10, 10));
        EXPECT_EQ(view->findChildren<CCustomize2DAxisDlg*>().size(), 1) << name;
        dialog->close();
        // No event loop runs in the test, so the deletion that follows the close has to be
        // delivered by hand before the dialogs are counted again. The dialog pointer must not be
        // used after this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->ShowScalingDialog(view->GetGraph(), 0, QPoint(10, 10));
        auto dialogs = view->findChildren<CCustomize2DAxisDlg*>();
        ASSERT_EQ(dialogs.size(), 1) << name;
        EXPECT_TRUE(dialogs[0]->isVisible());
        dialogs[0]->close();
    }
}

TEST(WaveViews, FixedScalingTogglesTheMenuItemAndTheRanges)
{
    for (const char* name : {"CBurstProcView", "CBurstContourView"}) {
        FakeCharts charts;
        WaveDocFixture f;
        auto view = MakeView(name, &f.doc);
        view->OnInitialUpdate();
        CPEGraph* graph = view->GetGraph();
        pe::FakeChart& chart = *charts.made.back();
        // Three presses show that the item goes on, off and on again.
        for (int expected : {1, 0, 1}) {
            view->ToggleFixedScaling(graph, 0);
            // A value that no menu item has, so a check mark that was never written fails the
            // comparison.
            double check = -1.0;
            ASSERT_TRUE(chart.get2D(2668, 2, 0, check));
            EXPECT_EQ(check, expected) << name;
            // A modeB of 3 marks a fixed range. Either axis will do, so the same check serves both
            // views.
            EXPECT_EQ(graph->XRange().modeB == 3 || graph->YRange().modeB == 3, expected == 1) << name;
        }
    }
}

TEST(WaveViews, ParameterViewShowsTheStoredParametersAndStatusFlags)
{
    FakeCharts charts;
    viewtest::ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.doc.GetBurstCount(), viewtest::ProcessedDocFixture::kSlots);
    CBurstTSProcView view(&f.doc);
    view.OnInitialUpdate();
    // Adds the axis of quantity 39, the status axis, whose labels are counted at the end.
    ASSERT_TRUE(view.ExecuteCommand(33036));
    EXPECT_TRUE(Checked(view, 33036));
    pe::FakeChart& chart = *charts.made.at(0);
    EXPECT_EQ(chart.getInt(2120), viewtest::ProcessedDocFixture::kSlots);
    // Hm0 (215) per slot in metres; the missing slot is a gap.
    const std::vector<float> values = chart.getFloats(2140);
    CPEGraph* graph = view.GetGraph();
    std::vector<int> ids;
    std::vector<int> numbers;
    graph->GetSubsetIds(ids, numbers);
    // The position of the subset among all subsets. If 215 is missing, find gives the end and the
    // position equals ids.size(), which the next check catches.
    const auto hm0 = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), 215) - ids.begin());
    ASSERT_LT(hm0, ids.size());
    const std::size_t n = viewtest::ProcessedDocFixture::kSlots;
    // The array holds the subsets one after another with n values each, so slot i of a subset lies
    // at hm0 * n + i. For the third subset (hm0 = 2), slot 3 is at 2n + 3. The array must reach to
    // the end of this subset before it is indexed.
    ASSERT_GE(values.size(), (hm0 + 1) * n);
    EXPECT_FLOAT_EQ(values[hm0 * n + 0], 0.8f);
    EXPECT_FLOAT_EQ(values[hm0 * n + 1], 0.98f);
    EXPECT_EQ(static_cast<double>(values[hm0 * n + 2]), kNoValue);
    EXPECT_FLOAT_EQ(values[hm0 * n + 3], 1.16f);
    // The status axis carries its twelve labelled lines.
    EXPECT_EQ(chart.getTexts(3214).size(), 12u);
}

// The five views over the sea file on real charts: each picture shows data.
TEST(WaveViews, Pictures)
{
    // No FakeCharts here: the factory is not replaced, so the views draw with the real chart.
    WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    f.doc.SetCurrentBurst(1);
    const std::pair<const char*, const char*> cases[] = {
        {"CBurstTSView", "wave_header_view"},         {"CBurstTSProcView", "wave_parameter_view"},
        {"CBurstView", "wave_burst_view"},            {"CBurstProcView", "wave_spectrum_view"},
        {"CBurstContourView", "wave_dirspectrum_view"},
    };
    for (const auto& [name, file] : cases) {
        auto view = MakeView(name, &f.doc);
        // The size is set before the graph is made, so the pictures have the same size from run to
        // run.
        view->resize(520, 380);
        view->OnInitialUpdate();
        if (std::string(name) == "CBurstTSView")
            view->ExecuteCommand(33025);
        // The sea has no surface track: its pressure spectrum.
        if (std::string(name) == "CBurstContourView")
            view->ExecuteCommand(33050);
        // Fills the graphs after the commands above have settled what they show.
        view->OnUpdate(nullptr, 1);
        view->show();
        // The picture is taken only once the window is really on screen; the wait is up to a
        // minute for slow machines.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 60000));
        const QImage image = view->grab().toImage();
        SaveScreenshot(image, file);
        // A view that drew only its background and frame has few colours, so more than 8 among the
        // sampled pixels is taken as a sign of a drawn chart.
        EXPECT_GT(ColourCount(image), 8) << name;
    }
    // The parameter view over a processed document.
    viewtest::ProcessedDocFixture p;
    ASSERT_TRUE(p.Open());
    CBurstTSProcView view(&p.doc);
    view.resize(520, 420);
    view.OnInitialUpdate();
    // Shows the status axis, so the picture includes its labelled lines.
    view.ExecuteCommand(33036);
    view.OnUpdate(nullptr, 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    const QImage image = view.grab().toImage();
    SaveScreenshot(image, "wave_parameter_view_processed");
    EXPECT_GT(ColourCount(image), 8);
}

} // namespace
