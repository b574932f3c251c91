// The charts of a data window as a user meets them: the sample deployment
// opened through "Open Data File", then the contour's read-out over a
// quantity switch, "Zoom Out" taking the panes back with the contour, a
// time axis zoomed to hours, the constant series of the sample (pitch,
// roll, a direction profile) inside their frames, and the colour legend
// beside its labels. Pictures go to the build's screenshots/.
#include "queuedcalls.h"
#include "samplewindow.h"
#include "screenshots.h"

#include "app/dialogs/opensegmentdlg.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "charts/chart.h"
#include "charts/chartapi.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "framework/usermessage.h"
#include "platform/dateformat.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/contourdata.h"
#include "views/legendwnd.h"
#include "views/pecontourview.h"
#include "views/profileview.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// Series codes of the graph data (direction, east velocity).
constexpr int kDirectionCode = 1;
constexpr int kEastCode = 2;

std::string S(const QString& s) { return s.toStdString(); }

pe::Chart* RealChart(CPEGraph* graph)
{
    return graph != nullptr ? dynamic_cast<pe::Chart*>(graph->GetChart()) : nullptr;
}

double One(pe::ChartApi& chart, int id)
{
    const std::vector<double> v = chart.getDoubles(id);
    return v.empty() ? 0.0 : v[0];
}

// Counts the paints of the widget it watches.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The sample's raw data window, laid out with its contour drawn.
struct SampleWindow : SampleRawWindow {
    SampleWindow()
    {
        if (!Found())
            return;
        if (contour->ImageWindow() == nullptr) {
            ADD_FAILURE() << "no contour image";
            return;
        }
        contour->ImageWindow()->installEventFilter(&imagePaints);
        // The window laid out and its contour drawn over the data.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Ready() && GridLaidOut() && contour->Grid().GetVisibleRows() > 1; },
                                    60000));
        EXPECT_TRUE(QTest::qWaitFor([this] { return imagePaints.paints > 0; }, 60000));
        EXPECT_TRUE(testwait::PostedEventsRun());
    }

    bool Ready() const
    {
        return Found() && contour->GetGraph() != nullptr &&
               frame->TimeSeriesView() != nullptr && frame->TimeSeriesView()->GetGraph() != nullptr &&
               frame->ProfileView() != nullptr && frame->ProfileView()->GetGraph() != nullptr;
    }
    // The contour's grid rectangle, set once the chart is laid out.
    bool GridLaidOut()
    {
        const std::vector<std::int32_t> grid = contour->GetGraph()->GetChart()->getInts(3049);
        return grid.size() == 4u && grid[2] > grid[0] && grid[3] > grid[1];
    }
    // A command of the quantity buttons: the image is painted anew and what
    // its paint queues (the read-out, the chart's redraw) has run.
    void Command(int id)
    {
        const int before = imagePaints.paints;
        Main().Router().Execute(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return imagePaints.paints > before; }, 60000)) << id;
        EXPECT_TRUE(testwait::PostedEventsRun());
    }
    // "Select Profile": the frame's selection mode changes.
    void ToggleSelectProfile()
    {
        const int before = frame->GetSelectionMode();
        Main().Router().Execute(fw::cmd::kSelectProfile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetSelectionMode() != before; }, 60000));
    }
    // A point of the contour's grid (fractions across and down), in the
    // main window's coordinates.
    QPoint GridPoint(double fx, double fy)
    {
        auto* chartWindow = dynamic_cast<QWidget*>(contour->GetGraph()->GetChart());
        const std::vector<std::int32_t> grid = contour->GetGraph()->GetChart()->getInts(3049);
        EXPECT_EQ(grid.size(), 4u);
        const QPoint p(grid[0] + static_cast<int>((grid[2] - grid[0]) * fx),
                       grid[1] + static_cast<int>((grid[3] - grid[1]) * fy));
        return chartWindow->mapTo(&Main(), p);
    }
    // A rubber band drawn on the contour between two grid points.
    void ZoomContour(double fx0, double fy0, double fx1, double fy1)
    {
        QWindow* w = Main().windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, GridPoint(fx0, fy0));
        QTest::mouseMove(w, GridPoint((fx0 + fx1) / 2, (fy0 + fy1) / 2));
        QTest::mouseMove(w, GridPoint(fx1, fy1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, GridPoint(fx1, fy1));
        // The zoom taken and the pick the release queues run (it picks
        // nothing after a zoom).
        EXPECT_TRUE(QTest::qWaitFor([this] { return contour->IsZoomed(); }, 60000));
        MessagesHandled();
    }
    // The messages and calls posted so far have run, and those they posted
    // in turn (the ranges relayed to the panes, the time point told the
    // profile, the charts' redraws).
    void MessagesHandled() { EXPECT_TRUE(testwait::PostedEventsRun()); }
    std::string Readout()
    {
        std::string shown;
        contour->GetGraph()->GetChart()->get2DText(2954, 0, 0, shown);
        return shown;
    }
    // The value the graph data hold where the mouse last stood on the
    // contour, for a series code.
    double ValueUnderMouse(int code)
    {
        double x = 0.0;
        double y = 0.0;
        EXPECT_TRUE(contour->GetGraph()->PixelToGraph(x, y));
        const int point = contour->GetGraph()->IndexFromX(x);
        const int cell = contour->Grid().RowFromY(y);
        const double* times = nullptr;
        const float* values = nullptr;
        EXPECT_GT(doc->GetGraphData().GetSeries(code, cell, &times, &values), point);
        return values != nullptr ? static_cast<double>(values[point]) : 0.0;
    }

    PaintCounter imagePaints;
};

// The number after "Value:" in a read-out.
double ReadoutValue(const std::string& text)
{
    const std::size_t at = text.find("Value:");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + 6));
}

} // namespace

TEST(ChartRoads, TheReadoutShowsTheValueOfTheQuantityDrawn)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    w.ToggleSelectProfile();
    w.Command(quantitycommand::kDirection);
    QTest::mouseMove(w.Main().windowHandle(), w.GridPoint(0.37, 0.45));
    (void)QTest::qWaitFor([&] { return w.Readout().find("Value:") != std::string::npos; }, 60000);
    const double direction = ReadoutValue(w.Readout());
    EXPECT_NEAR(direction, w.ValueUnderMouse(kDirectionCode), 0.0005);

    // The mouse stays where it is; the quantity changes under it.
    w.Command(quantitycommand::kEast);
    const double east = ReadoutValue(w.Readout());
    EXPECT_NEAR(east, w.ValueUnderMouse(kEastCode), 0.0005) << w.Readout();
    EXPECT_LT(std::abs(east), 2.0);
    w.Command(quantitycommand::kDirection);
    EXPECT_NEAR(ReadoutValue(w.Readout()), direction, 0.0005) << w.Readout();

    // With the selection mode off there is no read-out, and none is left
    // standing over another quantity.
    w.ToggleSelectProfile();
    w.Command(quantitycommand::kSpeed);
    EXPECT_EQ(w.Readout(), "");
}

TEST(ChartRoads, ZoomOutTakesTheTimeSeriesAndProfileBackWithTheContour)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    // A profile to see its depth range.
    fw::PostUserMessage(w.contour, fw::msg::kMovePlayback, 0, 200);
    w.MessagesHandled();
    pe::ChartApi& ts = *w.frame->TimeSeriesView()->GetGraph()->GetChart();
    pe::ChartApi& profile = *w.frame->ProfileView()->GetGraph()->GetChart();
    const CContourData& grid = w.contour->Grid();
    const double fullFrom = grid.GetXStart();
    const double fullTo = grid.GetXEnd();

    w.ZoomContour(0.3, 0.2, 0.6, 0.7);
    ASSERT_TRUE(w.contour->IsZoomed());
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    ASSERT_TRUE(w.contour->GetGraph()->GetViewRange(x0, x1, y0, y1));
    EXPECT_NEAR(One(ts, 3620), x0, 1e-6);
    EXPECT_NEAR(One(ts, 3625), x1, 1e-6);
    EXPECT_NEAR(One(profile, 3055), std::min(y0, y1), 1e-6);
    EXPECT_NEAR(One(profile, 3060), std::max(y0, y1), 1e-6);
    SaveScreenshot(w.Main().grab().toImage(), "chartroads_zoomed");

    QAction* zoomOut = w.Main().Router().Action(fw::cmd::kZoomOut);
    ASSERT_NE(zoomOut, nullptr);
    w.Main().Router().UpdateAll();
    EXPECT_TRUE(zoomOut->isEnabled());
    dynamic_cast<QWidget*>(w.contour->GetGraph()->GetChart())->setFocus();
    zoomOut->trigger();
    (void)QTest::qWaitFor([&] { return w.contour->GetGraph()->GetChart()->getInt(3283) == 0; }, 60000);
    w.MessagesHandled();
    EXPECT_EQ(w.contour->GetGraph()->GetChart()->getInt(3283), 0);
    EXPECT_NEAR(One(ts, 3620), fullFrom, 1e-6);
    EXPECT_NEAR(One(ts, 3625), fullTo, 1e-6);
    EXPECT_NEAR(One(profile, 3055), grid.GetYMinimum(), 1e-6);
    EXPECT_NEAR(One(profile, 3060), grid.GetYMaximum(), 1e-6);
    SaveScreenshot(w.Main().grab().toImage(), "chartroads_zoomed_out");
}

TEST(ChartRoads, ATimeAxisZoomedToHoursShowsTheDate)
{
    fw::ScopedDateFormat pinned("%d.%m.%Y", "%H:%M:%S");
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    // About three hours of the three days, over midnight of the first day.
    w.ZoomContour(0.31, 0.2, 0.356, 0.8);
    const std::vector<CPEView*> views = {w.contour, w.frame->TimeSeriesView()};
    // Both axes redrawn over the hours, their labels made.
    (void)QTest::qWaitFor(
        [&] {
            for (CPEView* view : views) {
                pe::Chart* chart = RealChart(view->GetGraph());
                if (chart == nullptr)
                    return false;
                QCPAxis* x = chart->axisRects().back()->axis(QCPAxis::atBottom);
                const QVector<QString> labels = x->tickVectorLabels();
                if (x->range().size() >= 0.5 || labels.size() < 2 || !labels.front().contains('\n') ||
                    std::none_of(labels.begin(), labels.end(),
                                 [](const QString& l) { return l.startsWith(QStringLiteral("00:00")); }))
                    return false;
            }
            return true;
        },
        60000);
    for (CPEView* view : views) {
        pe::Chart* chart = RealChart(view->GetGraph());
        ASSERT_NE(chart, nullptr);
        QCPAxis* x = chart->axisRects().back()->axis(QCPAxis::atBottom);
        ASSERT_LT(x->range().size(), 0.5);
        const QVector<QString> labels = x->tickVectorLabels();
        ASSERT_GE(labels.size(), 2);
        // The first label names its day; so does the one after midnight.
        EXPECT_TRUE(labels.front().contains('\n')) << S(labels.front());
        EXPECT_TRUE(labels.front().contains(QStringLiteral(".03.2024"))) << S(labels.front());
        const auto midnight = std::find_if(labels.begin(), labels.end(),
                                           [](const QString& l) { return l.startsWith(QStringLiteral("00:00")); });
        ASSERT_NE(midnight, labels.end());
        EXPECT_TRUE(midnight->contains(QStringLiteral("12.03.2024"))) << S(*midnight);
        EXPECT_FALSE(labels[1].contains('\n') && labels[1] != *midnight) << S(labels[1]);
    }
    SaveScreenshot(w.frame->grab().toImage(), "chartroads_time_axis_hours");
}

TEST(ChartRoads, ConstantSeriesStandInsideTheirFrames)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    // The attitude axis: heading 0, pitch 0.3 and roll -0.2 the whole time.
    pe::Chart* ts = RealChart(w.frame->TimeSeriesView()->GetGraph());
    ASSERT_NE(ts, nullptr);
    // Each value lies some pixels inside the frame, not on it.
    const auto inside = [](const QCPAxis* axis, double v) {
        const double px = axis->coordToPixel(v);
        const QRect r = axis->axisRect()->rect();
        return px > r.top() + 3 && px < r.bottom() - 3;
    };
    // The time series laid out over the data.
    (void)QTest::qWaitFor(
        [&] {
            if (ts->axisRects().size() != 2)
                return false;
            QCPAxisRect* a = ts->axisRects()[1];
            return inside(a->axis(QCPAxis::atLeft), 0.0) && inside(a->axis(QCPAxis::atRight), 0.3) &&
                   inside(a->axis(QCPAxis::atRight), -0.2);
        },
        60000);
    ASSERT_EQ(ts->axisRects().size(), 2u);
    QCPAxisRect* attitude = ts->axisRects()[1];
    const QCPAxis* heading = attitude->axis(QCPAxis::atLeft);
    const QCPAxis* tilt = attitude->axis(QCPAxis::atRight);
    EXPECT_TRUE(inside(heading, 0.0));
    EXPECT_TRUE(inside(tilt, 0.3)) << tilt->range().lower << " " << tilt->range().upper;
    EXPECT_TRUE(inside(tilt, -0.2)) << tilt->range().lower << " " << tilt->range().upper;
    SaveScreenshot(w.frame->TimeSeriesView()->grab().toImage(), "chartroads_constant_attitude");

    // A direction profile: the same direction in every cell, give or take
    // the file's rounding.
    w.Command(quantitycommand::kDirection);
    fw::PostUserMessage(w.contour, fw::msg::kMovePlayback, 0, 120);
    w.MessagesHandled();
    pe::Chart* profile = RealChart(w.frame->ProfileView()->GetGraph());
    ASSERT_NE(profile, nullptr);
    const QCPAxis* value = profile->axisRects().front()->axis(QCPAxis::atBottom);
    // The profile drawn.
    (void)QTest::qWaitFor(
        [&] {
            const std::vector<float> v = profile->getFloats(2135);
            if (v.empty())
                return false;
            const auto [l, h] = std::minmax_element(v.begin(), v.end());
            const QRect box = profile->axisRects().front()->rect();
            return value->coordToPixel(*l) > box.left() + 3 && value->coordToPixel(*h) < box.right() - 3;
        },
        60000);
    const std::vector<float> values = profile->getFloats(2135);
    ASSERT_FALSE(values.empty());
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const QRect r = profile->axisRects().front()->rect();
    EXPECT_GT(value->coordToPixel(*lo), r.left() + 3);
    EXPECT_LT(value->coordToPixel(*hi), r.right() - 3);
    SaveScreenshot(w.frame->ProfileView()->grab().toImage(), "chartroads_constant_profile");
}

TEST(ChartRoads, TheColourLegendStandsBesideWholeLabels)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    for (int command : {quantitycommand::kSpeed, quantitycommand::kDirection, quantitycommand::kEast}) {
        SCOPED_TRACE(command);
        w.Command(command);
        pe::Chart* chart = RealChart(w.contour->GetGraph());
        ASSERT_NE(chart, nullptr);
        QCPAxis* colour = chart->axisRects().front()->axis(QCPAxis::atRight);
        int widest = 0;
        int labelsEnd = 0;
        QRect legend;
        const auto measure = [&] {
            const QFontMetrics metrics(colour->tickLabelFont());
            widest = 0;
            for (const QString& label : colour->tickVectorLabels())
                widest = std::max(widest, metrics.horizontalAdvance(label));
            // Where the labels end: beyond the grid, the ticks and their
            // padding.
            labelsEnd = colour->axisRect()->rect().right() + colour->offset() + colour->tickLengthOut() +
                        colour->tickLabelPadding() + widest;
            legend = w.contour->LegendWindow()->geometry();
        };
        // The legend placed beside the labels of the quantity drawn.
        (void)QTest::qWaitFor(
            [&] {
                measure();
                return colour->visible() && widest > 0 && labelsEnd < legend.left() &&
                       legend.right() <= chart->width() - 1;
            },
            60000);
        measure();
        ASSERT_TRUE(colour->visible());
        ASSERT_GT(widest, 0);
        EXPECT_LT(labelsEnd, legend.left());
        EXPECT_LE(legend.right(), chart->width() - 1);
    }
    SaveScreenshot(w.contour->grab().toImage(), "chartroads_contour_legend");
}
