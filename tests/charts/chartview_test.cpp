// The chart view base and the chart dialogs, offscreen: layout, the routing
// of chart notifications, the view's commands, the scaling dialogs, the
// depth-cell and the export dialog. Each window leaves a picture in the
// build's screenshots/ folder.
#include "charts/chart.h"
#include "charts/customize2daxisdlg.h"
#include "charts/customizeaxisdlg.h"
#include "charts/depthcelldlg.h"
#include "charts/fakechart.h"
#include "charts/peexportdlg.h"
#include "charts/peview.h"
#include "platform/archive.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The folder is created first because QImage::save doesn't create one. An empty grab or a failed
// save fails the calling test, so a picture can't go missing unnoticed.
void Save(QWidget& w, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// Controls carry their numeric id as object name, and findChild searches nested children too. The
// default type suits checks such as isEnabled that work on any control. It reports with EXPECT
// because gtest's ASSERT macros can't be used in a function that returns a value.
template <typename T = QWidget>
T* Child(QWidget& parent, int id)
{
    T* w = parent.findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Charts are fakes while the scope lives.
struct FakeCharts {
    // The factory is static to CPEGraph and captures this, so the object must outlive each graph
    // creation in its scope. Tests declare it before the view, which also means that the view and
    // its graphs are destroyed first.
    FakeCharts()
    {
        CPEGraph::SetChartFactory([this](const QRect&, QWidget*, int id) {
            auto c = std::make_unique<pe::FakeChart>(id);
            // The graph receives ownership through the returned pointer; made keeps only a plain
            // pointer in order of creation, so made[0] is the chart of the first graph and is
            // valid only while that graph lives.
            made.push_back(c.get());
            return std::unique_ptr<pe::ChartApi>(std::move(c));
        });
    }
    // Takes out the lambda that refers to this object, so later tests get real charts again.
    ~FakeCharts() { CPEGraph::SetChartFactory(nullptr); }
    std::vector<pe::FakeChart*> made;
};

// A view that records which handler ran, and may act as a contour view.
class RecordingView : public CPEView {
public:
    std::vector<std::string> ran;
    // Decides the answer of SetColourRange: false makes the view behave like a plain one, true
    // like one that accepts a colour range.
    bool contour = false;
    std::vector<std::pair<double, double>> colourRanges;

// Records the code before calling the base handler, so the order in ran is the order of arrival
// and the normal behaviour still takes place. Were the base call dropped, tests that rely on the
// zoom or menu handling would no longer exercise it.
#define RECORD(code)                                                                                               \
    void OnChartNotify##code(CPEGraph* g) override                                                                 \
    {                                                                                                              \
        ran.push_back(#code);                                                                                      \
        CPEView::OnChartNotify##code(g);                                                                           \
    }
    RECORD(3953) RECORD(3954) RECORD(3955) RECORD(3956) RECORD(3957) RECORD(3966) RECORD(3967) RECORD(3968)
    RECORD(3969) RECORD(3970) RECORD(3971) RECORD(3972) RECORD(3973) RECORD(3974) RECORD(3975) RECORD(3976)
    RECORD(3977) RECORD(3978) RECORD(3979) RECORD(3980) RECORD(3981) RECORD(3982)
#undef RECORD
    void OnChartNotify3961(CPEGraph* g, int id) override
    {
        // This handler also gets an id, which is kept in the record: the first graph gives
        // "3961:3000".
        ran.push_back("3961:" + std::to_string(id));
        CPEView::OnChartNotify3961(g, id);
    }
    bool SetColourRange(CPEGraph&, double lo, double hi) override
    {
        // Refusing leaves colourRanges empty, so a range in that list was both offered and
        // accepted.
        if (!contour)
            return false;
        colourRanges.emplace_back(lo, hi);
        return true;
    }
};


// Runs with real charts, since no FakeCharts is in scope; this is what lets the charts be cast to
// widgets and drawn.
TEST(ChartView, TwoGraphsInAGridAndTheirPicture)
{
    RegisterChartClasses();
    CPEView view;
    view.resize(400, 600);
    CPEGraph* top = view.AddGraph("CPEGraph");
    CPEGraph* bottom = view.AddGraph("CPEGraph");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->GetId(), 3000);
    EXPECT_EQ(bottom->GetId(), 3001);
    // An unknown class name gives null and adds nothing: the count below stays at 2. Names are
    // matched by case, as the CreateView call with "CPEview" shows.
    EXPECT_EQ(view.AddGraph("NoSuchGraph"), nullptr);
    EXPECT_NE(CreateView("CPEView", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateView("CPEview", nullptr, nullptr), nullptr);
    EXPECT_EQ(view.GetGraphCount(), 2);
    // Both graphs start in the first row, so the second is moved before the grid of two rows and
    // one column is set.
    bottom->SetRow(1);
    view.SetGrid(2, 1);

    const char* titles[2] = {"Speed (m/s)", "Pressure (dbar)"};
    for (int k = 0; k < 2; ++k) {
        CPEGraph* g = view.GetGraphAt(k);
        g->InitDefaults();
        pe::ChartApi& c = *g->GetChart();
        c.setInt(3016, 1);
        // Five points, which must match the five times in x and the five values sent for 2140 in
        // each graph.
        c.setInt(2120, 5);
        const std::vector<double> x = {46082.0, 46082.1, 46082.2, 46082.3, 46082.4};
        c.setArray(3013, std::span<const double>(x));
        CPEAxis* a = g->AddAxis(k, -1);
        a->SetTitle(titles[k], nullptr);
        // The colours are ARGB with full alpha, which doesn't fit a signed 32-bit literal, hence
        // the cast.
        a->AddSubset(k)->Set(k == 0 ? "Speed" : "Pressure", static_cast<std::int32_t>(k == 0 ? 0xFFFF0000u : 0xFF0000FFu), -1, 0);
        g->ApplyAxes();
        const std::vector<float> y = k == 0 ? std::vector<float>{0.2f, 0.5f, 0.3f, 0.6f, 0.4f}
                                            : std::vector<float>{10.0f, 10.5f, 11.0f, 10.7f, 10.2f};
        c.setArray(2140, std::span<const float>(y));
        g->XLines().Add("|bMarker", 46082.2, 2, 0, 16);
        g->Refresh();
    }
    view.show();
    auto* chartTop = dynamic_cast<QWidget*>(top->GetChart());
    auto* chartBottom = dynamic_cast<QWidget*>(bottom->GetChart());
    ASSERT_NE(chartTop, nullptr);
    // The view laid out: the graphs share its height.
    (void)QTest::qWaitFor(
        [&] {
            // Two rows share the 600 pixels, so each chart gets 300 and the second starts at y =
            // 300. The result of the wait is dropped on purpose: the two checks after it report
            // the actual geometry if the time runs out.
            return chartTop->geometry() == QRect(0, 0, 400, 300) && chartBottom->geometry() == QRect(0, 300, 400, 300);
        },
        60000);
    EXPECT_EQ(chartTop->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(chartBottom->geometry(), QRect(0, 300, 400, 300));
    Save(view, "chartview_two_graphs");
}

// 301 / 3 is 100 in whole pixels, so the columns start at 0, 100 and 200 and are each 100 wide;
// the one pixel left over goes to no column. The single row takes the full height of 201. Layout
// may run several times while the graphs are set up, so only the last Move of each chart counts.
TEST(ChartView, LayoutFollowsTheGridInIntegerSteps)
{
    FakeCharts charts;
    RegisterChartClasses();
    CPEView view;
    view.resize(301, 201);
    for (int i = 0; i < 3; ++i)
        view.AddGraph("CPEGraph");
    view.GetGraphAt(1)->SetColumn(1);
    view.GetGraphAt(2)->SetColumn(2);
    view.SetGrid(1, 3);
    EXPECT_EQ(charts.made[0]->callsOf(pe::Entry::Move).back().value, "0,0,100,201");
    EXPECT_EQ(charts.made[1]->callsOf(pe::Entry::Move).back().value, "100,0,100,201");
    EXPECT_EQ(charts.made[2]->callsOf(pe::Entry::Move).back().value, "200,0,100,201");
}

TEST(ChartView, NotificationsReachTheirHandlers)
{
    FakeCharts charts;
    RegisterChartClasses();
    RecordingView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    ASSERT_NE(g, nullptr);
    std::vector<std::string> want;
    for (int code = 3953; code <= 3982; ++code) {
        // Seven codes in the range have no handler and are left out of the expected list, which
        // leaves 23 entries.
        if ((code >= 3958 && code <= 3960) || (code >= 3962 && code <= 3965))
            continue;
        want.push_back(code == 3961 ? "3961:3000" : std::to_string(code));
    }
    // The range sent is wider than the handled one on both sides. Comparing whole lists then
    // proves three things at once: the order, that no handler ran twice, and that codes such as
    // 3950 or 3985 ran none.
    for (int code = 3950; code <= 3985; ++code)
        charts.made[0]->sendNotification(code);
    EXPECT_EQ(view.ran, want);

    // A chart that is none of the view's graphs reaches no handler.
    view.ran.clear();
    pe::FakeChart foreign(3999);
    // 3966 has a handler, as the loop above showed, so an empty record means that the chart was
    // turned away and not the code.
    view.OnChartCommand(3966, &foreign);
    EXPECT_TRUE(view.ran.empty());
}

// A view that reloads on "Refresh Window" (update hint 1).
class HintView : public CPEView {
public:
    // Each update hint in order of arrival; the base class still handles the update afterwards.
    std::vector<std::intptr_t> hints;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override
    {
        hints.push_back(hint);
        CPEView::OnUpdate(sender, hint);
    }
};

TEST(ChartView, CustomMenuItemsAndTheHotSpot)
{
    FakeCharts charts;
    RegisterChartClasses();
    HintView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    g->AddAxis(5, -1)->AddSubset(5);
    g->ApplyAxes();
    pe::FakeChart& c = *charts.made[0];
    // Before the first right press no item runs.
    c.setMenuChosen(0);
    c.sendNotification(3980);
    EXPECT_TRUE(view.hints.empty());
    // The right press arms the menu. From here on 3980 runs the item that setMenuChosen names.
    c.sendNotification(3956);
    struct Item {
        int item;
        pe::Entry entry; // the chart entry the item ends in
    };
    for (const Item& k : {Item{5, pe::Entry::Customize}, Item{6, pe::Entry::ExportDialog}, Item{7, pe::Entry::Print}}) {
        // Clearing before each item makes the count of 1 belong to that item alone.
        c.clearCalls();
        c.setMenuChosen(k.item);
        c.sendNotification(3980);
        EXPECT_EQ(c.callsOf(k.entry).size(), 1u) << k.item;
    }
    c.setMenuChosen(0);
    c.sendNotification(3980);
    // One hint in the whole test so far: item 0 sent it, while items 5, 6 and 7 and the early
    // attempt sent none.
    EXPECT_EQ(view.hints, std::vector<std::intptr_t>{1});
    for (int separator : {1, 4}) {
        c.clearCalls();
        // The handler may read from the chart to learn which item was chosen. With reads left out
        // of the record, an empty list means that a separator changed nothing and opened nothing.
        c.recordGets(false);
        c.setMenuChosen(separator);
        c.sendNotification(3980);
        EXPECT_TRUE(c.calls().empty());
        c.recordGets(true);
    }

    // A hit on data point 7 in a cursor mode makes it the current point.
    struct Hit {
        std::vector<std::int32_t> hot;
        int mode;
        int current;
    };
    // The third number of a hit is the point. The first two cases are accepted and give 7 and 6.
    // The third has the same hit in mode 1 and the fourth a first number of 9 in mode 4; both
    // leave the current point at 0.
    for (const Hit& h : {Hit{{5, 0, 7}, 4, 7}, Hit{{3, 1, 6}, 4, 6}, Hit{{5, 0, 7}, 1, 0}, Hit{{9, 0, 7}, 4, 0}}) {
        // Starting from 0 clears what the previous case left, so an ignored hit can be told from
        // an accepted one.
        c.setInt(2619, 0);
        c.setInt(2617, h.mode);
        c.setComputed(2610, h.hot);
        c.sendNotification(3954);
        EXPECT_EQ(c.getInt(2619), h.current);
        EXPECT_EQ(c.getInt(2617), h.mode);
    }
}

TEST(ChartView, LoadingAGraphThatCannotBeMadeOrReadKeepsNone)
{
    RegisterChartClasses();
    // The bytes of a stored graph.
    std::vector<std::uint8_t> bytes;
    {
        // The fakes live only in this block. Their destructor resets the factory before the next
        // block installs its own.
        FakeCharts charts;
        CPEView view;
        CPEGraph* g = view.AddGraph("CPEGraph");
        g->AddAxis(5, -1)->AddSubset(5);
        g->ApplyAxes();
        // An archive made without bytes is written to; one made from bytes is read.
        fw::Archive ar;
        g->Serialize(ar);
        bytes = ar.GetBuffer();
    }
    {
        // A factory that gives no chart. LoadGraph must throw and must not leave a half-made graph
        // in the view.
        CPEGraph::SetChartFactory([](const QRect&, QWidget*, int) { return std::unique_ptr<pe::ChartApi>(); });
        CPEView view;
        fw::Archive in(bytes);
        EXPECT_THROW(view.LoadGraph(in, "CPEGraph"), fw::ArchiveException);
        EXPECT_EQ(view.GetGraphCount(), 0);
        CPEGraph::SetChartFactory(nullptr);
    }
    {
        FakeCharts charts;
        CPEView view;
        // Only the first 50 bytes of the stored graph, so reading runs out partway through.
        fw::Archive cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 50));
        EXPECT_THROW(view.LoadGraph(cut, "CPEGraph"), fw::ArchiveException);
        EXPECT_EQ(view.GetGraphCount(), 0);
        // The same view is used after the failed load, which shows that the failure left it able
        // to take a graph. FindGraph then leads from the chart back to that graph.
        fw::Archive whole(bytes);
        CPEGraph* g = view.LoadGraph(whole, "CPEGraph");
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetAxisCount(), 1);
        EXPECT_EQ(view.GetGraphCount(), 1);
        EXPECT_EQ(view.FindGraph(g->GetChart()), g);
    }
}

TEST(ChartView, ZoomOutIsEnabledOnlyWhileZoomed)
{
    FakeCharts charts;
    RegisterChartClasses();
    CPEView empty;
    fw::CommandState s;
    s.id = 32950;
    // Returns true because the view knows the command, even though it reports it as disabled.
    // Whether a command is handled and whether it is enabled are separate answers.
    ASSERT_TRUE(empty.UpdateCommand(s));
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(empty.ExecuteCommand(32950)); // a view without graphs does nothing

    CPEView view;
    view.AddGraph("CPEGraph");
    pe::FakeChart& c = *charts.made[0];
    // The view learns of a zoom from this notification; without it the command would stay
    // disabled.
    c.sendNotification(3966);
    // The state is reset before each query, so an enabled flag can't carry over from the one
    // before.
    s = {};
    s.id = 32950;
    view.UpdateCommand(s);
    EXPECT_TRUE(s.enabled);
    c.setInt(3283, 1);
    c.clearCalls();
    EXPECT_TRUE(view.ExecuteCommand(32950));
    EXPECT_EQ(c.callsOf(pe::Entry::UndoZoom).size(), 1u);
    s = {};
    s.id = 32950;
    view.UpdateCommand(s);
    // Undoing the zoom must also clear what the view remembers about it, or the command would stay
    // enabled with nothing to undo.
    EXPECT_FALSE(s.enabled);
    // Print and Export reach the current graph; the base view has no Print
    // Preview, so the command is not its own (and shows disabled).
    c.clearCalls();
    view.ExecuteCommand(57607);
    view.ExecuteCommand(57608);
    view.ExecuteCommand(32840);
    EXPECT_FALSE(view.ExecuteCommand(57609));
    EXPECT_FALSE(view.HasCommandHandler(57609));
    // The three commands above split into two that end in Print and one that ends in the export
    // dialog.
    EXPECT_EQ(c.callsOf(pe::Entry::Print).size(), 2u);
    EXPECT_EQ(c.callsOf(pe::Entry::ExportDialog).size(), 1u);
}

TEST(ChartView, MouseModes)
{
    struct Case {
        // mouse and prompt are the values expected in 2617 and 2622 for a mode. -1 marks a mode
        // the view doesn't know, for which neither is written.
        int mode, mouse, prompt;
    };
    for (const Case& k : {Case{0, 0, 0}, Case{1, 4, 1}, Case{2, 1, 1}, Case{7, -1, -1}}) {
        FakeCharts charts;
        RegisterChartClasses();
        CPEView view;
        view.AddGraph("CPEGraph");
        pe::FakeChart& c = *charts.made[0];
        // Values other than 0, so that the two resets to 0 are real changes.
        c.setInt(2618, 3);
        c.setInt(2619, 9);
        c.recordGets(false);
        // Drops the setup calls above; the list compared below then starts with the first call of
        // SetMouseMode.
        c.clearCalls();
        view.SetMouseMode(k.mode);
        std::vector<std::string> got;
        for (const auto& call : c.calls())
            got.push_back(pe::ToString(call));
        std::vector<std::string> want;
        if (k.mouse >= 0) {
            // The order matters as well as the set: both properties come before the partial
            // reinit, then the image is rebuilt and the chart invalidated. Mode 1 gives "SetInt
            // 2617 = 4" and "SetInt 2622 = 1" first.
            want = {"SetInt 2617 = " + std::to_string(k.mouse), "SetInt 2622 = " + std::to_string(k.prompt),
                    "ReinitPartial 0 = ", "RebuildImage 0 = ", "Invalidate 0 = "};
        }
        want.push_back("SetInt 2618 = 0");
        want.push_back("SetInt 2619 = 0");
        EXPECT_EQ(got, want) << k.mode;
        // Mode 7 is remembered too, although it only caused the two resets.
        EXPECT_EQ(view.GetMouseMode(), k.mode);
    }
}

TEST(ChartView, FixedScalingTogglesOnlyOnAnAxis)
{
    FakeCharts charts;
    RegisterChartClasses();
    RecordingView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    g->AddAxis(5, -1)->AddSubset(5);
    g->ApplyAxes();
    pe::FakeChart& c = *charts.made[0];
    c.setComputed(3051, {0, 0, 400, 300}, 0);
    // Replaces the real mouse position. (5, 5) lies inside the 400 by 300 rectangle given for axis
    // 0, so a right press there hits that axis.
    CPEGraph::SetCursorSource([] { return QPoint(5, 5); });
    const std::vector<double> shown = {7.5};
    // The range on show, from which the axis takes its maximum once it is fixed.
    c.setArray(3060, std::span<const double>(shown));

    // Menu axis 1 (no axis: the graph has one): nothing changes.
    c.setComputed(3051, {}, 0);
    c.sendNotification(3956);
    // The menu axis equals the number of axes when the press hit none, here 1 with one axis at
    // index 0.
    EXPECT_EQ(view.GetMenuAxis(), 1);
    c.setMenuChosen(2);
    c.sendNotification(3980);
    // Starts at a value that is neither checked nor unchecked, so the 0 below must have been read
    // from the chart.
    double check = -1;
    c.get2D(2668, 2, 0, check);
    EXPECT_EQ(check, 0.0);
    EXPECT_TRUE(g->GetAxisAt(0)->IsNotFixed());

    // On the axis: checked and fixed, then released.
    c.setComputed(3051, {0, 0, 400, 300}, 0);
    c.sendNotification(3956);
    EXPECT_EQ(view.GetMenuAxis(), 0);
    // Item 2 is still chosen, so each 3980 toggles the same item: this one fixes the axis at the
    // 7.5 on show, the next releases it.
    c.sendNotification(3980);
    c.get2D(2668, 2, 0, check);
    EXPECT_EQ(check, 1.0);
    EXPECT_FALSE(g->GetAxisAt(0)->IsNotFixed());
    EXPECT_EQ(g->GetAxisAt(0)->GetMaximum(), 7.5);
    c.sendNotification(3980);
    c.get2D(2668, 2, 0, check);
    EXPECT_EQ(check, 0.0);
    EXPECT_TRUE(g->GetAxisAt(0)->IsNotFixed());
    // The cursor source is static and would otherwise stay in place for the tests that follow.
    CPEGraph::SetCursorSource(nullptr);
}

TEST(ChartView, OneScalingDialogAtATime)
{
    FakeCharts charts;
    RegisterChartClasses();
    // Held by pointer so that the test can destroy the view while a dialog is still open.
    auto view = std::make_unique<CPEView>();
    CPEGraph* g = view->AddGraph("CPEGraph");
    CPEAxis* a = g->AddAxis(5, -1);
    a->SetTitle("Speed (m/s)", "Direction (deg)");
    a->AddSubset(5);
    g->ApplyAxes();
    view->ShowScalingDialog(g, 0, QPoint(10, 10));
    QDialog* first = view->GetScalingDialog();
    ASSERT_NE(first, nullptr);
    // A second request while the dialog is open keeps the first one. Both the pointer and the
    // number of child dialogs are checked, since a second dialog could exist without being the
    // current one.
    view->ShowScalingDialog(g, 0, QPoint(10, 10));
    EXPECT_EQ(view->GetScalingDialog(), first);
    EXPECT_EQ(view->findChildren<CCustomizeAxisDlg*>().size(), 1);
    Save(*first, "scaling_time_axis");
    QTest::mouseClick(Child<QPushButton>(*first, 2), Qt::LeftButton);
    // The view forgets the dialog as soon as it closes, before the object is deleted, so a new one
    // can be opened at once.
    EXPECT_EQ(view->GetScalingDialog(), nullptr);
    // The closed dialog is deleted on a later turn of the event loop.
    (void)QTest::qWaitFor([&] { return view->findChildren<CCustomizeAxisDlg*>().empty(); }, 60000);
    EXPECT_TRUE(view->findChildren<CCustomizeAxisDlg*>().empty());
    // A dialog still open when its view goes is closed with it.
    view->ShowScalingDialog(g, 0, QPoint());
    view.reset();
}

// The dialog is modeless: while it is open the axis it was opened on may go
// (its quantity's button toggled off, the cells picked anew on the contour)
// and another axis take its place. Apply then leaves every axis as it is.
TEST(ScalingDialog, AnAxisThatWentWhileTheDialogWasOpenIsLeftAlone)
{
    FakeCharts charts;
    RegisterChartClasses();
    CPEView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    g->AddAxis(5, -1)->AddSubset(5);
    g->AddAxis(6, -1)->AddSubset(6);
    g->ApplyAxes();
    view.ShowScalingDialog(g, 1, QPoint());
    QDialog& d = *view.GetScalingDialog();

    // Removing axis 1 and adding another gives the graph two axes again. The dialog therefore
    // can't rely on the number of axes to notice that its own is gone.
    g->RemoveAxis(1);
    CPEAxis* added = g->AddAxis(7, -1);
    ASSERT_NE(added, nullptr);
    added->AddSubset(7);
    g->ApplyAxes();
    CPEAxis* first = g->FindAxis(0);
    ASSERT_NE(first, nullptr);
    // Taken just before the dialog is used, so a later difference can only come from Apply.
    const int modes[2] = {first->GetModeB(), added->GetModeB()};

    Child<QRadioButton>(d, 1011)->click();
    // -3 and 4 are entered as a valid range, so Apply isn't held back by a bad field; the only
    // reason to write nothing is the axis that went.
    Child<QLineEdit>(d, 1013)->setText(QStringLiteral("-3"));
    Child<QLineEdit>(d, 1015)->setText(QStringLiteral("4"));
    QTest::mouseClick(Child<QPushButton>(d, 1035), Qt::LeftButton);
    EXPECT_EQ(first->GetModeB(), modes[0]);
    EXPECT_EQ(added->GetModeB(), modes[1]);
    EXPECT_NE(added->GetMaximum(), 4.0);
    EXPECT_NE(first->GetMaximum(), 4.0);
}

TEST(ScalingDialog, AnAxisWithoutSecondaryTitle)
{
    FakeCharts charts;
    RegisterChartClasses();
    CPEView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    CPEAxis* a = g->AddAxis(5, -1);
    // The empty second title is what turns the right half of the dialog off: its group shows "N/A"
    // and its nine controls are disabled.
    a->SetTitle("Speed (m/s)", "");
    a->SetScale(1, 3, 0.0, 2.0);
    a->SetScale2(0, 0, 1.0, 9.0);
    g->ApplyAxes();
    view.ShowScalingDialog(g, 0, QPoint());
    QDialog& d = *view.GetScalingDialog();
    EXPECT_EQ(Child<QGroupBox>(d, 1108)->title(), "Speed (m/s)");
    EXPECT_EQ(Child<QGroupBox>(d, 1109)->title(), "N/A");
    for (int id : {1027, 1028, 1029, 1030, 1037, 1031, 1032, 1033, 1034})
        EXPECT_FALSE(Child(d, id)->isEnabled()) << id;
    EXPECT_TRUE(Child<QRadioButton>(d, 1011)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(d, 1001)->isChecked());
    // The number is shown without trailing zeros: 2.0 becomes "2".
    EXPECT_EQ(Child<QLineEdit>(d, 1015)->text(), "2");

    Child<QLineEdit>(d, 1015)->setText("3.5");
    QTest::mouseClick(Child<QPushButton>(d, 1035), Qt::LeftButton);
    EXPECT_EQ(a->GetMaximum(), 3.5);
    // The right scale goes to the axis unchanged.
    EXPECT_EQ(a->GetMinimum2(), 1.0);
    EXPECT_EQ(a->GetMaximum2(), 9.0);

    // A field that does not read: its message, and nothing applied.
    fw::RecordingPrompt prompt;
    // Messages go to the recorder while this scope lives, so the error doesn't open a box that
    // would wait for a click.
    fw::ScopedPrompt scope(prompt);
    // The left maximum is valid and the right field is not. Since the axis stays at 3.5, the
    // fields are read before any value is applied. It also shows that a disabled field is still
    // read.
    Child<QLineEdit>(d, 1015)->setText("4");
    Child<QLineEdit>(d, 1033)->setText("abc");
    QTest::mouseClick(Child<QPushButton>(d, 1035), Qt::LeftButton);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Enter a number."});
    EXPECT_EQ(a->GetMaximum(), 3.5);
    d.close();
}

TEST(ScalingDialog, AContourViewTakesTheColourRangeAndAutoBecomesMinMax)
{
    // Runs once without and once with a zoom, because Apply treats the two differently at the end.
    for (bool zoomed : {false, true}) {
        FakeCharts charts;
        RegisterChartClasses();
        RecordingView view;
        view.contour = true;
        CPEGraph* g = view.AddGraph("CPEGraph");
        pe::FakeChart& c = *charts.made[0];
        // No axis is added here, so the group titles come from the chart's own texts: 3005 for the
        // left group and 2105 for the right.
        c.setText(3005, "Range (m)");
        c.setText(2105, "Speed (m/s)");
        // The second range holds the colours, from -1 to 1. Only its maximum is edited below, so
        // the view must be given the pair -1 and 0.75.
        g->SetYScale2(0, 3, -1.0, 1.0);
        if (zoomed)
            c.sendNotification(3966);
        // Forgets the 3966 sent to set up the zoom; what is recorded from here on comes from the
        // dialog.
        view.ran.clear();
        view.ShowScalingDialog(g, 0, QPoint());
        QDialog& d = *view.GetScalingDialog();
        EXPECT_EQ(Child<QGroupBox>(d, 1108)->title(), "Range (m)");
        EXPECT_EQ(Child<QGroupBox>(d, 1109)->title(), "Speed (m/s)");
        EXPECT_TRUE(Child<QRadioButton>(d, 1005)->isChecked());
        if (!zoomed)
            Save(d, "scaling_contour");
        Child<QLineEdit>(d, 1034)->setText("0.75");
        QTest::mouseClick(Child<QPushButton>(d, 1035), Qt::LeftButton);
        // The left scale was on automatic when the dialog opened. After Apply both the dialog's
        // button and the graph's mode, now 3, stand at a fixed minimum and maximum.
        EXPECT_TRUE(Child<QRadioButton>(d, 1011)->isChecked());
        EXPECT_EQ(g->YRange().modeB, 3);
        EXPECT_EQ(view.colourRanges, (std::vector<std::pair<double, double>>{{-1.0, 0.75}}));
        // Only a zoomed graph gets the 3966 handler run again by Apply; an unzoomed one gets no
        // notification.
        EXPECT_EQ(view.ran, zoomed ? std::vector<std::string>{"3966"} : std::vector<std::string>{});
        d.close();
    }
}

TEST(ScalingDialog, ThePlainXDialogSetsTheZRange)
{
    FakeCharts charts;
    RegisterChartClasses();
    CPEView view;
    CPEGraph* g = view.AddGraph("CPEGraph");
    charts.made[0]->setText(3000, "Frequency (Hz)");
    // Mode 3 shows as button 1030 and makes the limits editable. The range from 0 to 5 is there to
    // be changed: 1034 sets its maximum to 8.
    g->SetZScale(3, 0.0, 5.0);
    auto* d = new CCustomize2DAxisDlg(&view);
    d->SetTargets(&view, g, nullptr);
    d->Create();
    EXPECT_EQ(Child<QGroupBox>(*d, 1110)->title(), "Frequency (Hz)");
    for (int id : {1037, 1031, 1032})
        EXPECT_FALSE(Child(*d, id)->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(*d, 1030)->isChecked());
    Child<QLineEdit>(*d, 1034)->setText("8");
    // The same dialog also sets the X range: this field becomes its maximum.
    Child<QLineEdit>(*d, 1026)->setText("0.5");
    Save(*d, "scaling_plain_x");
    QTest::mouseClick(Child<QPushButton>(*d, 1), Qt::LeftButton);
    // Only the graph is read after the click, because the button also ends the dialog.
    EXPECT_EQ(g->ZRange().maximum, 8.0);
    EXPECT_EQ(g->XRange().maximum, 0.5);
}

TEST(DepthCellDialog, DistanceOfACell)
{
    struct Case {
        int secondHead;
        double reference;
        const char* distance;
        int low, high;
    };
    // With a blanking of 0.7 and cells of 0.5, cell 4 lies at 0.7 + 4 * 0.5 = 2.7. A reference of
    // 10 gives the distance from there, 10 - 2.7 = 7.3. For the second head the 20 cells are
    // numbered 0 to 19 and not 1 to 20, while cell 4 keeps the distance 2.7.
    for (const Case& k : {Case{0, 0.0, "2.7", 1, 20}, Case{0, 10.0, "7.3", 1, 20}, Case{1, 0.0, "2.7", 0, 19}}) {
        CDepthCellDlg d;
        d.m_cellCount = 20;
        d.m_cellSize = 0.5;
        d.m_blanking = 0.7;
        d.m_reference = k.reference;
        d.m_secondHead = k.secondHead;
        d.m_cell = 4;
        // The members are the dialog's input and are copied to the controls here, so they must be
        // set before this call.
        d.OnInitDialog();
        EXPECT_EQ(d.DistanceEdit()->text(), k.distance);
        EXPECT_EQ(d.CellSpin()->minimum(), k.low);
        EXPECT_EQ(d.CellSpin()->maximum(), k.high);
        if (k.reference == 0.0 && !k.secondHead) {
            // An arrow click moves the cell and the distance follows.
            d.show();
            d.CellSpin()->stepUp();
            EXPECT_EQ(d.CellSpin()->value(), 5);
            // One cell further: 0.7 + 5 * 0.5 = 3.2.
            EXPECT_EQ(d.DistanceEdit()->text(), "3.2");
            Save(d, "depth_cell");
        }
    }
}

TEST(DepthCellDialog, ACellPast128KeepsTheDialogOpen)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    CDepthCellDlg d;
    // With 200 cells the spin box itself accepts 150, so the limit of 128 has to be enforced when
    // the dialog is accepted.
    d.m_cellCount = 200;
    d.m_secondHead = 1;
    d.OnInitDialog();
    d.CellSpin()->setValue(150);
    d.accept();
    // Rejected is also the result of a dialog that hasn't finished, so this shows that accept()
    // returned without closing it.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(prompt.Texts().empty());
    EXPECT_EQ(prompt.Texts().back(), "Enter an integer between 0 and 128.");
    // The limit is inclusive: 128 passes, and only then is the cell written to m_cell.
    d.CellSpin()->setValue(128);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_cell, 128);
}

TEST(ExportDialog, UpdateControls)
{
    struct Case {
        // The choice the dialog is opened with. Destination 0 is the clipboard, 1 a file and 2 the
        // printer; the next line holds what the dialog must turn the choice into when the format
        // doesn't allow it.
        int format, destination, unit;
        int wantDestination, wantUnit;
        std::vector<int> enabled, disabled, shown, hidden;
        const char* unit0;
        const char* ok;
    };
    const Case cases[] = {
        // Text data to a file: Browse on, Printer off, no size controls.
        {5, 1, 1, 1, 1, {1136, 1150}, {1154, 1144, 1145}, {1136, 1153}, {1174, 1172, 1167, 1168, 1169, 1176, 1160}, "Pixels", "&Export"},
        // Text data to the printer goes to the clipboard.
        {5, 2, 1, 0, 1, {1150}, {1136, 1154}, {}, {1174}, "Pixels", "&Export"},
        // A bitmap cannot go to a file: the clipboard.
        {2, 1, 1, 0, 1, {1148}, {1136, 1150, 1162, 1163, 1165, 1144, 1145}, {1172, 1167}, {1160}, "Pixels", "&Export"},
        // EMF with unit 0: unit 1, and the unit-0 choice hidden.
        {0, 0, 0, 0, 1, {1141}, {1136, 1150}, {1167, 1169}, {1172}, "No Specific Size", "&Export"},
        // WMF to the printer: a full page.
        {1, 2, 1, 2, 1, {1154}, {1136, 1150}, {1172}, {1170, 1171, 1169}, "Full Page", "&Print..."},
        // A bitmap to the printer, unit 0: sizes hidden.
        {2, 2, 0, 2, 0, {}, {1136}, {1172}, {1176, 1178, 1180, 1167, 1168, 1170, 1171, 1169}, "Full Page", "&Print..."},
    };
    for (const Case& k : cases) {
        CPEExportDlg d;
        d.m_format = k.format;
        d.m_destination = k.destination;
        d.m_unit = k.unit;
        d.OnInitDialog();
        // A child counts as visible only when its window is shown, so the checks of shown and
        // hidden controls need this.
        d.show();
        // Names the case in each failure message, such as "5/2/1" for text data to the printer
        // with unit 1.
        const std::string at = std::to_string(k.format) + "/" + std::to_string(k.destination) + "/" + std::to_string(k.unit);
        // The corrections must reach the members and not just the buttons, since these hold the
        // dialog's choice: 5/2/1 becomes destination 0 with the unit still 1.
        EXPECT_EQ(d.m_destination, k.wantDestination) << at;
        EXPECT_EQ(d.m_unit, k.wantUnit) << at;
        for (int id : k.enabled)
            EXPECT_TRUE(Child(d, id)->isEnabled()) << at << " " << id;
        for (int id : k.disabled)
            EXPECT_FALSE(Child(d, id)->isEnabled()) << at << " " << id;
        for (int id : k.shown)
            EXPECT_TRUE(Child(d, id)->isVisible()) << at << " " << id;
        for (int id : k.hidden)
            EXPECT_FALSE(Child(d, id)->isVisible()) << at << " " << id;
        // The size controls are never editable here.
        for (int id : {1172, 1162, 1163, 1165, 1167, 1168, 1170, 1171, 1169})
            EXPECT_FALSE(Child(d, id)->isEnabled()) << at << " " << id;
        EXPECT_EQ(Child<QRadioButton>(d, 1172)->text(), k.unit0) << at;
        EXPECT_EQ(Child<QPushButton>(d, 1)->text(), k.ok) << at;
        if (k.format == 5 && k.destination == 1)
            Save(d, "export_text_to_file");
        if (k.format == 2 && k.destination == 1)
            Save(d, "export_bitmap");
    }
}

TEST(ExportDialog, DpiListAndSwitchingFormats)
{
    CPEExportDlg d;
    d.m_format = 5;
    d.m_destination = 1;
    d.m_unit = 1;
    d.m_path = "/tmp/out.dat";
    d.OnInitDialog();
    d.show();
    EXPECT_EQ(d.DpiTexts(), (QStringList{"Off", "100", "200", "300", "400", "500", "600"}));
    EXPECT_EQ(Child<QComboBox>(d, 1169)->currentText(), "300");
    // Switching to "&BMP" moves the destination to "&ClipBoard".
    QTest::mouseClick(Child<QRadioButton>(d, 1158), Qt::LeftButton);
    EXPECT_EQ(d.m_format, 2);
    // Format 5 could go to a file, format 2 can't, so the destination falls from 1 to 0 during the
    // click, by the same rule as when the dialog opens.
    EXPECT_EQ(d.m_destination, 0);
    EXPECT_TRUE(Child<QRadioButton>(d, 1148)->isChecked());
    // The path typed for the file is kept although the destination no longer uses it.
    EXPECT_EQ(Child<QLineEdit>(d, 1153)->text(), "/tmp/out.dat");
}

} // namespace
