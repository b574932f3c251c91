// The contour view on the call-recording chart: the read-out under the
// mouse, picking cells and time points, the playback marker, zoom snapped
// to whole cells, the colour range kept per quantity and the right-click
// export.
#include "views/pecontourview.h"

#include "charts/fakechart.h"
#include "charts/peexportdlg.h"
#include "docfixture.h"
#include "framework/prompter.h"
#include "framework/usermessage.h"
#include "platform/dateformat.h"
#include "platform/strformat.h"
#include "views/pecontourgraph.h"
#include "views/profileview.h"

#include "queuedcalls.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Drives a contour view over a document with a fake chart in place of the real one and MessageSink
// in place of the frame. ContourFixture installs the chart factory, reads the document, lets the
// view create its graph and gives the fake chart a linear mapping between pixels and graph units.
// A test then places the mouse, sends chart notifications and reads back markers, chart properties
// and the messages that reached the sink. Picks and messages are posted, so Drain has to run
// before their results are checked. The fixture throws away the messages of its own set-up.
struct Message {
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
    std::vector<double> values;
};

// Stands for the child frame: records the messages posted to it.
class MessageSink : public QObject {
public:
    bool event(QEvent* e) override
    {
        // From gives null for an event that is not a user message; those go on to QObject, so
        // ordinary Qt events keep working.
        if (const auto* m = fw::UserMessageEvent::From(e)) {
            messages.push_back({m->Message(), m->WParam(), m->LParam(), m->Values()});
            return true;
        }
        return QObject::event(e);
    }
    // Counts everything since the list was last cleared, so a test that wants only the messages of
    // one step clears it before that step.
    int Count(int message) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [message](const Message& m) { return m.message == message; }));
    }
    std::vector<Message> messages;
};

// The grid rectangle of the fake chart: 400 x 300 pixels from (50, 20).
constexpr int kGridLeft = 50;
constexpr int kGridTop = 20;
constexpr int kGridWidth = 400;
constexpr int kGridHeight = 300;
constexpr int kPoints = 40;

// Runs the posted messages, and those they post in turn.
void Drain() { EXPECT_TRUE(testwait::PostedEventsRun()); }

// Charts created during the lifetime of this object are fakes. The destructor takes the factory
// away again, so that later tests in the same process do not inherit it.
struct FakeChartFactory {
    FakeChartFactory()
    {
        CPEGraph::SetChartFactory(
            [](const QRect&, QWidget*, int id) -> std::unique_ptr<pe::ChartApi> { return std::make_unique<pe::FakeChart>(id); });
    }
    ~FakeChartFactory() { CPEGraph::SetChartFactory(nullptr); }
};

// A contour view over 40 one-minute profiles of 20 cells, its image fitted
// to the fake chart's grid.
struct ContourFixture {
    ContourFixture()
    {
        RegisterViewClasses();
        EXPECT_TRUE(f.Read(kPoints, 100));
        // The sink has to be in place before the first update, which may already post to the
        // frame.
        view.frameObject = &sink;
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.OnUpdate(nullptr, 1);
        graph = view.GetContourGraph();
        // The cast holds because the factory above made the chart; the tests need the fake's own
        // methods, such as setComputed and sendNotification.
        chart = dynamic_cast<pe::FakeChart*>(graph->GetChart());
        chart->setComputed(3049, {kGridLeft, kGridTop, kGridLeft + kGridWidth, kGridTop + kGridHeight});
        // Pixels to graph units over the whole range (up-looking: the
        // farthest cell at the top).
        chart->setMapping([this](int, int& px, int& py, double& x, double& y, int direction) {
            // The grid is asked on each call, so the mapping follows the range the view has at
            // that moment.
            const CContourData& g = view.Grid();
            const double xs = g.GetXStart();
            const double xe = g.GetXEnd();
            const double y0 = g.GetYMinimum();
            const double y1 = g.GetYMaximum();
            // Direction 0 turns pixels into graph units, any other direction the reverse. Pixel
            // rows count downwards while y grows upwards, so y is measured from y1: pixel row 20
            // is the top of the range and 320 the bottom.
            if (direction == 0) {
                x = xs + (px - kGridLeft) * (xe - xs) / kGridWidth;
                y = y1 - (py - kGridTop) * (y1 - y0) / kGridHeight;
            } else {
                // With 40 columns on 400 pixels a column is 10 pixels wide: the centre of point 4
                // is 4.5 columns in, at pixel 50 + 45 = 95. Rounding keeps a result such as
                // 94.9999 from becoming 94.
                px = static_cast<int>(std::lround(kGridLeft + (x - xs) / (xe - xs) * kGridWidth));
                py = static_cast<int>(std::lround(kGridTop + (y1 - y) / (y1 - y0) * kGridHeight));
            }
            return true;
        });
        view.PlaceOverlays(false);
        EXPECT_TRUE(view.RebuildContour(QRect(0, 0, kGridWidth, kGridHeight)));
        // Drain comes before the clear; the other way round, messages still queued from the set-up
        // would arrive during the test and be counted there.
        Drain();
        sink.messages.clear();
    }

    // The mouse over the centre of profile `point`, cell `cell`.
    void MouseAt(int point, int cell)
    {
        const CContourData& g = view.Grid();
        // Half a step is added to reach the centre of the cell. On an edge, the rounding to whole
        // pixels could decide which neighbour is hit.
        const double x = g.GetXStart() + (point + 0.5) * g.GetStepDays();
        const double y = g.GetYMinimum() + (cell + 0.5) * g.GetRowStep();
        int px = 0;
        int py = 0;
        double gx = x;
        double gy = y;
        // Direction 1 fills px and py from gx and gy. The resulting pixel is what the view later
        // reads from the chart as the mouse position.
        chart->convert(0, px, py, gx, gy, 1);
        chart->setComputed(2637, {px, py});
    }
    // The three numbers of hot tell what lies under the mouse. In the tests below a first number
    // of 10 means a time marker and 9 a cell marker, the second is the marker's index, and all
    // zeros mean no marker.
    void Click(int point, int cell, std::vector<std::int32_t> hot = {0, 0, 0})
    {
        MouseAt(point, cell);
        // Position and hot spot must be set before the press, because the handlers read them from
        // the chart while the notifications run.
        chart->setComputed(2610, std::move(hot));
        chart->sendNotification(pe::note::kLeftPress);
        chart->sendNotification(pe::note::kLeftRelease);
        Drain();
    }
    // Keeps the order of the list, which matters where a marker is addressed by its index.
    std::vector<std::string> Labels(CAnnotations& lines) const
    {
        std::vector<std::string> out;
        for (const auto& a : lines.GetList())
            out.push_back(a.GetText());
        return out;
    }
    // The time the chart itself holds for the point. Time markers are expected exactly there, not
    // at a cell edge or at the clicked pixel.
    double PointTime(int point)
    {
        double t = 0.0;
        chart->get2D(3013, 0, point, t);
        return t;
    }

    // Members are built in this order and destroyed in reverse: the factory is there before the
    // view exists and goes after it, and the document and the sink outlive the view that points to
    // them.
    FakeChartFactory factory;
    viewtest::DocFixture f;
    MessageSink sink;
    CPEContourView view{&f.doc};
    CPEContourGraph* graph = nullptr;
    pe::FakeChart* chart = nullptr;
};

TEST(ContourMouse, ReadoutOfTheCellUnderTheCursor)
{
    // Fixes the date and time format, so that the expected text does not depend on the settings of
    // the machine.
    fw::ScopedDateFormat pinned("%d.%m.%Y", "%H:%M:%S");
    ContourFixture fx;
    fx.view.SetMouseMode(1);
    const double* times = nullptr;
    const float* values = nullptr;
    struct Case {
        int point;
        int cell;
    };
    // The first and the last cell of the grid are among the cases, where an index that is off by
    // one would leave the data.
    for (const Case c : {Case{4, 3}, Case{0, 0}, Case{39, 19}, Case{17, 11}}) {
        // GetSeries returns the number of points; it must exceed c.point before values[c.point]
        // may be read below.
        ASSERT_GT(fx.f.doc.GetGraphData().GetSeries(0, c.cell, &times, &values), c.point);
        fx.MouseAt(c.point, c.cell);
        fx.chart->sendNotification(pe::note::kMouseMove);
        // Profiles are one minute apart from 12:00, so the point number is also the minute: point
        // 17 reads 12:17:00.
        const std::string expected = fw::Format("Time: 05.03.2021 12:%02d:00, Dist: %7.2f, Value: %7.3f", c.point,
                                                fx.view.Grid().GetCellPosition(c.cell),
                                                static_cast<double>(values[c.point]));
        std::string shown;
        ASSERT_TRUE(fx.chart->get2DText(2954, 0, 0, shown));
        EXPECT_EQ(shown, expected) << c.point << " " << c.cell;
        // The length is handed to the chart separately from the text and has to agree with it.
        double length = 0.0;
        fx.chart->getElem(2959, 0, length);
        EXPECT_EQ(length, static_cast<double>(expected.size()));
        // Mouse mode 1 marks the cursor as a cross (4); the read-out is the
        // only one: the chart shows no prompt of its own.
        EXPECT_EQ(fx.chart->getInt(2617), 4);
        EXPECT_EQ(fx.chart->getInt(2622), 0);
    }
}

TEST(ContourMouse, NoReadoutInMouseModeZeroOrOutsideTheGrid)
{
    ContourFixture fx;
    fx.view.SetMouseMode(0);
    fx.MouseAt(4, 3);
    fx.chart->sendNotification(pe::note::kMouseMove);
    std::string shown;
    fx.chart->get2DText(2954, 0, 0, shown);
    EXPECT_EQ(shown.find("Time:"), std::string::npos);

    fx.view.SetMouseMode(2);
    // Set to 1 first, so that the 0 read afterwards proves that the mouse move changed it.
    fx.chart->setInt(2617, 1);
    // Pixel column 30 is left of the grid, which starts at 50, while the row is inside: one
    // coordinate outside is enough.
    fx.chart->setComputed(2637, {kGridLeft - 20, kGridTop + 10});
    fx.chart->sendNotification(pe::note::kMouseMove);
    EXPECT_EQ(fx.chart->getInt(2617), 0);
    EXPECT_EQ(fx.chart->getInt(2622), 0);
}

TEST(ContourMouse, ShiftClickPicksACell)
{
    ContourFixture fx;
    fx.view.SetMouseMode(2);
    // Qt learns the state of the modifier keys from key events, so the Shift key is pressed in a
    // real, exposed window.
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    QTest::keyPress(window.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    Drain();
    ASSERT_TRUE(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    fx.Click(7, 3);
    // Without the release, Shift would still count as held in the tests that follow in this
    // process.
    QTest::keyRelease(window.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    Drain();

    ASSERT_EQ(fx.graph->YLines().GetCount(), 1);
    const CPEAnnotation* a = fx.graph->YLines().GetAt(0);
    // Labels count from 1, so cell index 3 is 4. Mouse mode 2 alone would have picked a time
    // point; Shift turns the click into a cell pick.
    EXPECT_EQ(a->GetText(), "|RC4");
    EXPECT_DOUBLE_EQ(a->GetPosition(), fx.view.Grid().GetCellPosition(3));
    EXPECT_EQ(fx.graph->XLines().GetCount(), 0);
    ASSERT_EQ(fx.sink.Count(CPEContourView::kMessageCell), 1);
    EXPECT_EQ(fx.sink.messages.back().wParam, fx.graph->GetQuantity());
    EXPECT_EQ(fx.chart->getText(3054), "C999");
    EXPECT_EQ(fx.chart->getInt(2617), 0);
}

TEST(ContourMouse, ClicksByMouseMode)
{
    struct Case {
        int mode;
        const char* yLine;
        const char* xLine;
        int message;
        int playback;
    };
    // A null label means that no such marker may appear, and message 0 that nothing may be posted.
    // The playback position counts from 0, so the point labelled TP5 is position 4.
    const Case cases[] = {
        {0, nullptr, nullptr, 0, 0},
        {1, "|RC4", nullptr, CPEContourView::kMessageCell, 0},
        {2, nullptr, "|TP5", CPEContourView::kMessageTimePoint, 4},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each mode, so that markers and the playback position of one case
        // cannot reach the next.
        ContourFixture fx;
        fx.view.SetMouseMode(c.mode);
        fx.Click(4, 3);
        EXPECT_EQ(fx.graph->YLines().GetCount(), c.yLine ? 1 : 0) << c.mode;
        EXPECT_EQ(fx.graph->XLines().GetCount(), c.xLine ? 1 : 0) << c.mode;
        if (c.yLine)
            EXPECT_EQ(fx.graph->YLines().GetAt(0)->GetText(), c.yLine);
        if (c.xLine) {
            EXPECT_EQ(fx.graph->XLines().GetAt(0)->GetText(), c.xLine);
            EXPECT_DOUBLE_EQ(fx.graph->XLines().GetAt(0)->GetPosition(), fx.PointTime(4));
            EXPECT_EQ(fx.graph->XLines().GetAt(0)->GetPointIndex(), 4);
        }
        EXPECT_EQ(fx.sink.messages.size(), c.message != 0 ? 1u : 0u) << c.mode;
        if (c.message != 0)
            EXPECT_EQ(fx.sink.messages.back().message, c.message);
        EXPECT_EQ(fx.f.doc.GetPlaybackPosition(), c.playback) << c.mode;
    }
}

TEST(ContourMouse, ClickOnAMarkerRemovesIt)
{
    ContourFixture fx;
    fx.view.SetMouseMode(2);
    fx.Click(4, 3);
    fx.Click(9, 3);
    fx.view.SetMouseMode(1);
    fx.Click(9, 5);
    ASSERT_EQ(fx.graph->XLines().GetCount(), 2);
    ASSERT_EQ(fx.graph->YLines().GetCount(), 1);
    fx.sink.messages.clear();

    // The mouse is over point 9, yet the marker of point 4 goes: the hot spot decides, not the
    // position. Mouse mode 1 is still set, so a time marker can be removed in the cell mode too.
    fx.Click(9, 8, {10, 0, 0}); // on the first time marker
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), std::vector<std::string>{"|TP10"});
    fx.Click(9, 8, {9, 0, 0}); // on the cell marker
    EXPECT_EQ(fx.graph->YLines().GetCount(), 0);
    // A removal tells the frame as a pick does, with the message of the marker's kind.
    ASSERT_EQ(fx.sink.messages.size(), 2u);
    EXPECT_EQ(fx.sink.messages[0].message, CPEContourView::kMessageTimePoint);
    EXPECT_EQ(fx.sink.messages[1].message, CPEContourView::kMessageCell);
}

TEST(ContourMouse, FirstClickAfterAZoomPicksNothing)
{
    ContourFixture fx;
    fx.view.SetMouseMode(2);
    const CContourData& g = fx.view.Grid();
    fx.chart->userZoom({g.GetXStart() + 3.3 * g.GetStepDays(), g.GetXStart() + 20.6 * g.GetStepDays(),
                        {{g.GetYMinimum() + 1.2 * g.GetRowStep(), g.GetYMinimum() + 9.5 * g.GetRowStep()}}});
    fx.chart->sendNotification(pe::note::kZoomed);
    EXPECT_TRUE(fx.view.IsZoomHold());
    // Point 6 lies inside the zoomed range of 3.3 to 20.6, so only the hold can be the reason that
    // no marker appears. This click uses the hold up, and the next one picks again.
    fx.Click(6, 3);
    EXPECT_EQ(fx.graph->XLines().GetCount(), 0);
    EXPECT_FALSE(fx.view.IsZoomHold());
    fx.Click(6, 3);
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), std::vector<std::string>{"|TP7"});
}

TEST(ContourMouse, PlaybackMovesItsMarker)
{
    ContourFixture fx;
    fx.view.SetMouseMode(2);
    fx.Click(4, 3);
    fx.sink.messages.clear();
    // The last argument is the point, counted from 0. The first playback step adds a marker of its
    // own beside the clicked one; later steps move it.
    fw::PostUserMessage(&fx.view, CPEContourView::kMessagePlayback, 0, 10);
    Drain();
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), (std::vector<std::string>{"|TP5", "|TP11"}));
    fw::PostUserMessage(&fx.view, CPEContourView::kMessagePlayback, 0, 12);
    Drain();
    // The playback marker moved; the marker it started from stays.
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), (std::vector<std::string>{"|TP5", "|TP13"}));
    EXPECT_DOUBLE_EQ(fx.graph->XLines().GetAt(1)->GetPosition(), fx.PointTime(12));
    // Index 1 in the list of time markers, behind the clicked one at 0.
    EXPECT_EQ(fx.view.GetPlaybackMarker(), 1);
    EXPECT_EQ(fx.sink.Count(CPEContourView::kMessageTimePoint), 2);

    // A point the chart does not hold changes nothing.
    fw::PostUserMessage(&fx.view, CPEContourView::kMessagePlayback, 0, kPoints + 5);
    // Points run from 0 to 39, so both 45 and -3 are outside.
    fw::PostUserMessage(&fx.view, CPEContourView::kMessagePlayback, 0, -3);
    Drain();
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), (std::vector<std::string>{"|TP5", "|TP13"}));

    // The user removes the playback marker: the next step adds a new one
    // and leaves the first marker alone.
    fx.Click(9, 8, {10, 1, 0});
    EXPECT_EQ(fx.view.GetPlaybackMarker(), -1);
    fw::PostUserMessage(&fx.view, CPEContourView::kMessagePlayback, 0, 20);
    Drain();
    EXPECT_EQ(fx.Labels(fx.graph->XLines()), (std::vector<std::string>{"|TP5", "|TP21"}));
}

TEST(ContourMouse, ZoomSnapsOutwardToWholeCells)
{
    ContourFixture fx;
    const CContourData& g = fx.view.Grid();
    const double step = g.GetStepDays();
    const double row = g.GetRowStep();
    // Plain numbers taken before the zoom, because the view's grid covers only the zoomed window
    // after the rebuild below.
    const double x0 = g.GetXStart();
    const double y0 = g.GetYMinimum();
    // Outward means the lower ends go down and the upper ends up: columns 3.3 to 20.6 become 3 to
    // 21 and rows 1.2 to 9.5 become 1 to 10, so nothing selected is cut off.
    fx.chart->userZoom({x0 + 3.3 * step, x0 + 20.6 * step, {{y0 + 1.2 * row, y0 + 9.5 * row}}});
    // Empties the call list, so that the Reinit and RebuildImage found below come from the
    // notification.
    fx.chart->clearCalls();
    fx.chart->sendNotification(pe::note::kZoomed);
    double v = 0.0;
    fx.chart->getElem(3248, 0, v);
    EXPECT_NEAR(v, x0 + 3 * step, 1e-9);
    fx.chart->getElem(3249, 0, v);
    EXPECT_NEAR(v, x0 + 21 * step, 1e-9);
    fx.chart->getElem(3284, 0, v);
    EXPECT_NEAR(v, y0 + 1 * row, 1e-9);
    fx.chart->getElem(3285, 0, v);
    EXPECT_NEAR(v, y0 + 10 * row, 1e-9);
    EXPECT_FALSE(fx.chart->callsOf(pe::Entry::Reinit).empty());
    EXPECT_FALSE(fx.chart->callsOf(pe::Entry::RebuildImage).empty());
    Drain();
    // The frame gets the snapped window.
    ASSERT_EQ(fx.sink.Count(CPEContourView::kMessageRange), 1);
    const Message& m = fx.sink.messages.back();
    EXPECT_EQ(m.wParam, 2);
    // The order is start and end in time, then lower and upper end in y.
    ASSERT_EQ(m.values.size(), 4u);
    EXPECT_NEAR(m.values[0], x0 + 3 * step, 1e-9);
    EXPECT_NEAR(m.values[1], x0 + 21 * step, 1e-9);
    EXPECT_NEAR(m.values[2], y0 + row, 1e-9);
    EXPECT_NEAR(m.values[3], y0 + 10 * row, 1e-9);
    // The image shows the 18 whole columns of the window.
    EXPECT_TRUE(fx.view.RebuildContour(QRect(0, 0, kGridWidth, kGridHeight)));
    EXPECT_EQ(fx.view.Grid().GetColumns(), 18);
    EXPECT_EQ(fx.view.Grid().GetVisibleRows(), 9);
}

TEST(ContourMouse, AxisDragSnapsOnlyADragZoom)
{
    ContourFixture fx;
    const CContourData& g = fx.view.Grid();
    const double step = g.GetStepDays();
    const double x0 = g.GetXStart();
    // The y range is the full one, so only the time axis has something to snap. The same window is
    // notified twice, and only the second time counts as a drag.
    fx.chart->userZoom({x0 + 3.3 * step, x0 + 20.6 * step, {{g.GetYMinimum(), g.GetYMaximum()}}});
    fx.chart->sendNotification(pe::note::kXAxisDragZoom); // 2106 is not 8: not a drag
    double v = 0.0;
    fx.chart->getElem(3248, 0, v);
    EXPECT_NEAR(v, x0 + 3.3 * step, 1e-9);
    fx.chart->setInt(2106, 8);
    fx.chart->sendNotification(pe::note::kXAxisDragZoom);
    fx.chart->getElem(3248, 0, v);
    EXPECT_NEAR(v, x0 + 3 * step, 1e-9);
    fx.chart->getElem(3249, 0, v);
    EXPECT_NEAR(v, x0 + 21 * step, 1e-9);
}

TEST(ContourMouse, ColourRangeKeptPerQuantity)
{
    ContourFixture fx;
    // The range chosen in the scaling dialog for speed.
    ASSERT_TRUE(fx.view.SetColourRange(*fx.graph, 0.1, 0.7));
    fx.view.OnQuantityCommand(33004); // east velocity: its default range
    EXPECT_EQ(fx.graph->Y2Range().minimum, -2.0);
    EXPECT_EQ(fx.graph->Y2Range().maximum, 2.0);
    // Index 0 is speed: its range stays stored while another quantity is shown.
    EXPECT_TRUE(fx.graph->HasColourRange(0));
    Drain();
    EXPECT_EQ(fx.sink.Count(CPEContourView::kMessageTimePoint), 1);
    fx.view.OnQuantityCommand(33002); // speed again: the range it had
    EXPECT_DOUBLE_EQ(fx.graph->Y2Range().minimum, 0.1);
    EXPECT_DOUBLE_EQ(fx.graph->Y2Range().maximum, 0.7);
    double lo = 0.0;
    double hi = 0.0;
    // The image has its own copy of the range, which must agree with the colour axis or picture
    // and scale would differ.
    fx.view.Grid().GetColourRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.1);
    EXPECT_DOUBLE_EQ(hi, 0.7);
    // The command of the quantity shown is checked.
    fw::CommandState state;
    state.id = 33002;
    ASSERT_TRUE(fx.view.UpdateCommand(state));
    EXPECT_TRUE(state.checked);
    // Reset before the second query; otherwise the tick left from the first one could be mistaken
    // for an answer.
    state = {};
    state.id = 33004;
    fx.view.UpdateCommand(state);
    EXPECT_FALSE(state.checked);
}

TEST(ContourMouse, TextExportHoldsTheFullGridUntilTheMouseMoves)
{
    ContourFixture fx;
    fx.view.SetMouseMode(1);
    // Any message box during the export fails the test with its text.
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    prompter.RunDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<CPEExportDlg&>(d);
        // The dialog starts with an image to the clipboard.
        EXPECT_EQ(dialog.m_format, CPEExportDlg::kBmp);
        EXPECT_EQ(dialog.m_destination, CPEExportDlg::kClipboard);
        dialog.m_format = CPEExportDlg::kTextData;
        // The export dialog is answered here as if the user had changed the format and confirmed.
        return static_cast<int>(QDialog::Accepted);
    });
    fw::ScopedPrompter scoped(prompter);
    fx.chart->sendNotification(pe::note::kRightPress);
    fx.chart->setMenuChosen(6);
    fx.chart->sendNotification(pe::note::kMenuItemChosen);
    EXPECT_TRUE(fx.view.IsFullGrid());
    Drain();
    // Every cell is a column of the text, every profile a line.
    const std::string& text = fx.chart->clipboardText();
    EXPECT_NE(text.find("Cell 1\t"), std::string::npos);
    EXPECT_NE(text.find("Cell 20"), std::string::npos);
    // One line for the headings and one for each of the 40 profiles.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kPoints + 1);
    // For the text the chart holds a series per cell. The first mouse move puts back the two
    // series of normal display.
    EXPECT_EQ(fx.chart->getInt(2115), viewtest::kCells);

    fx.MouseAt(3, 3);
    fx.chart->sendNotification(pe::note::kMouseMove);
    EXPECT_FALSE(fx.view.IsFullGrid());
    EXPECT_EQ(fx.chart->getInt(2115), 2);
}

TEST(ContourMouse, TextExportToAFile)
{
    ContourFixture fx;
    const auto path = fx.f.dir / "grid.dat";
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    prompter.RunDialog([&path](QDialog& d) {
        auto& dialog = dynamic_cast<CPEExportDlg&>(d);
        dialog.m_format = CPEExportDlg::kTextData;
        dialog.m_destination = CPEExportDlg::kFile;
        dialog.m_path = path.string();
        return static_cast<int>(QDialog::Accepted);
    });
    fw::ScopedPrompter scoped(prompter);
    fx.chart->sendNotification(pe::note::kRightPress);
    fx.chart->setMenuChosen(6);
    fx.chart->sendNotification(pe::note::kMenuItemChosen);
    Drain();
    // Read in binary mode, so that the bytes are examined as they were written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    EXPECT_NE(text.find("Cell 20"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kPoints + 1);
}

TEST(ContourMouse, CancelledExportDoesNothing)
{
    ContourFixture fx;
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    fw::ScopedPrompter scoped(prompter);
    fx.chart->sendNotification(pe::note::kRightPress);
    fx.chart->setMenuChosen(6);
    fx.chart->sendNotification(pe::note::kMenuItemChosen);
    Drain();
    // The full grid is loaded only for a confirmed text export, so after a cancel the chart is
    // still the normal one.
    EXPECT_FALSE(fx.view.IsFullGrid());
    EXPECT_TRUE(fx.chart->clipboardText().empty());
}

TEST(ContourMouse, CustomisationFromTheMenu)
{
    ContourFixture fx;
    fx.chart->sendNotification(pe::note::kRightPress);
    // Forgets the calls made for the right press, so the one Customize call must stem from the
    // menu item.
    fx.chart->clearCalls();
    fx.chart->setMenuChosen(5);
    fx.chart->sendNotification(pe::note::kMenuItemChosen);
    EXPECT_EQ(fx.chart->callsOf(pe::Entry::Customize).size(), 1u);
    EXPECT_EQ(fx.chart->getInt(2170), 1);
}

} // namespace
