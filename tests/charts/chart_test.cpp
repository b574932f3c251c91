// The chart widget: what it draws for each chart kind, where, and how it
// answers the mouse, offscreen at 400 x 300 without antialiasing.
#include "chartfixture.h"

#include "charts/oledateticker.h"
#include "platform/dateformat.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

namespace pe::test {
namespace {

// The fixture's series are drawn on two axes stacked one above the other. The test first settles
// where the two rectangles lie and then looks for each colour at the pixel its data point maps to,
// so a layout fault shows up before a drawing fault does.
TEST(ChartSeries, StackedAxesAgainstTime)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    const QImage image = Draw(*chart);
    SaveScreenshot(image, "timeseries_stacked_axes");

    // Two rectangles of equal height, left edges aligned, inside the grid.
    const auto grid = chart->getInts(3049);
    // The arrays from 3049 and 3051 are read by index below, in the order left, top, right,
    // bottom, so the size is asserted before the first access.
    ASSERT_EQ(grid.size(), 4u);
    std::vector<std::vector<std::int32_t>> rects;
    // 3051 answers for the axis that 3006 has selected, so the selection has to come before the
    // read.
    for (int a = 0; a < 2; ++a) {
        ASSERT_EQ(chart->setInt(3006, a), 1);
        rects.push_back(chart->getInts(3051));
    }
    // There are two axes, numbered 0 and 1. Selecting a third is refused with 0, where an accepted
    // selection returns 1.
    EXPECT_EQ(chart->setInt(3006, 2), 0);
    // The loop above moved the selection to axis 1. It goes back to 0 because it is chart state
    // that later calls depend on.
    chart->setInt(3006, 0);
    EXPECT_EQ(rects[0][0], rects[1][0]);
    EXPECT_EQ(rects[0][2], rects[1][2]);
    EXPECT_NEAR(rects[0][3] - rects[0][1], rects[1][3] - rects[1][1], 2);
    // The upper rectangle may end on the very row where the lower one begins, but must not reach
    // past it.
    EXPECT_LT(rects[0][3], rects[1][1] + 1);
    EXPECT_EQ(grid[0], rects[0][0]);
    EXPECT_EQ(grid[1], rects[0][1]);
    EXPECT_EQ(grid[3], rects[1][3]);

    // Each subset in its colour at its points.
    EXPECT_TRUE(Near(image, Pixel(*chart, 0, kDay0 + kHour, 0.4), kRed));
    EXPECT_TRUE(Near(image, Pixel(*chart, 1, kDay0 + 3 * kHour, 11.2), kGreen));
    // Direction on the right scale: its points are dots in blue.
    QCPAxis* right = chart->axisRects()[0]->axis(QCPAxis::atRight);
    QCPAxis* bottom = chart->axisRects()[0]->axis(QCPAxis::atBottom);
    // The pixel is worked out from the right axis itself, because 180 degrees has its place on
    // that scale and not on the left scale of the same rectangle.
    const QPoint dir(static_cast<int>(bottom->coordToPixel(kDay0 + 2 * kHour)),
                     static_cast<int>(right->coordToPixel(180)));
    EXPECT_TRUE(Near(image, dir, kBlue));
    EXPECT_TRUE(right->visible());
    EXPECT_EQ(right->label(), "Direction (deg)");
    EXPECT_EQ(chart->axisRects()[1]->axis(QCPAxis::atLeft)->label(), "Pressure (dbar)");
}

TEST(ChartSeries, MissingValuesAndWideGapsDrawNoLine)
{
    struct Case {
        const char* what;
        std::vector<double> hours;
        std::vector<float> values;
        double gapHours; // 3212, 0 for none
        double fromHour, toHour; // the stretch that must stay empty
    };
    const Case cases[] = {
        {"-99999", {0, 1, 2, 3, 4}, {1, 2, -99999.0f, 2, 1}, 0, 1.1, 2.9},
        {"NaN", {0, 1, 2, 3, 4}, {1, 2, std::numeric_limits<float>::quiet_NaN(), 2, 1}, 0, 1.1, 2.9},
        {"gap wider than 3212", {0, 1, 2, 8, 9}, {1, 2, 1.5f, 2, 1}, 2.5, 2.1, 7.9},
    };
    // In the first two cases hour 2 has no value, so nothing may be drawn between hours 1 and 3.
    // In the third the hourly points are joined, but 2 and 8 lie 6 hours apart, more than the 2.5
    // allowed. The stretch searched stops 0.1 hour short of the points at its ends, which keeps
    // their own pixels out of it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = MakeChart();
        chart->setInt(3016, 1);
        chart->setInt(2115, 1);
        chart->setInt(2120, static_cast<int>(c.hours.size()));
        std::vector<double> x;
        for (double h : c.hours)
            x.push_back(kDay0 + h * kHour);
        Set(*chart, 3013, x);
        Set(*chart, 2140, c.values);
        Set<std::int32_t>(*chart, 2190, {static_cast<std::int32_t>(kRed)});
        // The first two cases leave 3212 unset, so that the value itself has to break the line and
        // not the distance between points.
        if (c.gapHours > 0)
            Set<double>(*chart, 3212, {c.gapHours * kHour});
        const QImage image = Draw(*chart);
        const auto rect = chart->getInts(3049);
        // The column alone is used here, so the y value handed to Pixel does not matter.
        const int from = Pixel(*chart, 0, kDay0 + c.fromHour * kHour, 0).x();
        const int to = Pixel(*chart, 0, kDay0 + c.toHour * kHour, 0).x();
        // With the two columns in the wrong order the loop below would not run at all and the case
        // would pass without looking at a pixel.
        ASSERT_LT(from, to);
        // Every column is searched over the full height of the grid, so a joining line is caught
        // at whatever height it runs.
        for (int px = from; px <= to; ++px)
            EXPECT_EQ(CountInColumn(image, px, rect[1], rect[3], kRed), 0) << "column " << px;
        // The line is there on both sides.
        EXPECT_TRUE(Near(image, Pixel(*chart, 0, kDay0, 1), kRed));
        EXPECT_TRUE(Near(image, Pixel(*chart, 0, x.back(), c.values.back()), kRed));
        if (std::string(c.what) == "gap wider than 3212")
            SaveScreenshot(image, "timeseries_gap");
    }
}

TEST(ChartSeries, FixedAndAutomaticScales)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    // With 3 in 3050 both ends of the scale come from 3055 and 3060. These calls reach the upper
    // axis, while the lower one keeps its automatic scale.
    chart->setInt(3050, 3);
    Set<double>(*chart, 3055, {-1.0});
    Set<double>(*chart, 3060, {2.0});
    Draw(*chart);
    QCPAxis* y0 = chart->axisRects()[0]->axis(QCPAxis::atLeft);
    EXPECT_DOUBLE_EQ(y0->range().lower, -1.0);
    EXPECT_DOUBLE_EQ(y0->range().upper, 2.0);
    // The lower axis fits its data (10 .. 11.2), with 5 % of the span
    // beyond it on each side.
    QCPAxis* y1 = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    // The span is 11.2 - 10.0 = 1.2 and 5 % of it is 0.06, which gives 9.94 to 11.26. The
    // tolerance is there because the values are stored as float, and 11.2 is not exact in that
    // type.
    EXPECT_NEAR(y1->range().lower, 10.0 - 0.06, 1e-6);
    EXPECT_NEAR(y1->range().upper, 11.2 + 0.06, 1e-6);
    // A pinned side takes the margin on the other side only.
    chart->setInt(3006, 1);
    // With 1 in 3050 the lower end alone is pinned. The setting goes to the lower axis because
    // 3006 was moved to 1 just before.
    chart->setInt(3050, 1);
    Set<double>(*chart, 3055, {9.0});
    chart->setInt(3006, 0);
    Draw(*chart);
    // The axis is looked up again after the redraw instead of trusting the pointer taken before
    // it.
    y1 = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    EXPECT_DOUBLE_EQ(y1->range().lower, 9.0);
    // The margin is still 0.06, 5 % of the data's own span of 1.2. Measured from the pinned end at
    // 9.0 the span would be 2.2 and the margin 0.11.
    EXPECT_NEAR(y1->range().upper, 11.2 + 0.06, 1e-6);
}

// A series that keeps one value, or two that each keep theirs on one
// scale, are drawn inside the frame, never on it; a time axis still runs
// from the first point to the last.
TEST(ChartSeries, ConstantSeriesAreDrawnInsideTheFrame)
{
    struct Case {
        const char* name;
        std::vector<float> left;  // one series on the left scale
        std::vector<float> right; // two on the right: 6 points each
    };
    const std::vector<Case> cases = {
        {"all zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one value each", {263.2f, 263.2f, 263.2f, 263.2f, 263.2f, 263.2f},
         {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, -0.2f, -0.2f, -0.2f, -0.2f, -0.2f, -0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = MakeChart();
        chart->setInt(3016, 1);
        chart->setInt(2115, 3);
        chart->setInt(2120, 6);
        std::vector<double> x;
        for (int i = 0; i < 6; ++i)
            x.push_back(kDay0 + i * kHour);
        Set(*chart, 3013, x);
        std::vector<float> y = c.left;
        // The values lie subset after subset: six for the left scale, then six and six for the
        // right, 18 in all for 3 subsets of 6 points.
        y.insert(y.end(), c.right.begin(), c.right.end());
        Set(*chart, 2140, y);
        Set<std::int32_t>(*chart, 2190, {static_cast<std::int32_t>(kGreen), static_cast<std::int32_t>(kRed),
                                         static_cast<std::int32_t>(kBlue)});
        // The last two of the three subsets go to the right scale, which leaves the first on the
        // left.
        chart->setInt(3225, 2);
        chart->setText(3005, "Heading (deg)");
        chart->setText(3255, "Tilt (deg)");
        const QImage image = Draw(*chart);
        if (c.left[0] != 0.0f)
            SaveScreenshot(image, "constant_series");
        QCPAxisRect* rect = chart->axisRects()[0];
        const QRect frame = rect->rect();
        // The time axis runs over 5 hours, so the middle column stands at 2.5 hours, between the
        // third and fourth points. What is found there is the line and not a point's mark.
        const int column = frame.center().x();
        const auto row = [&](const QCPAxis* axis, float v) { return static_cast<int>(axis->coordToPixel(v)); };
        // The first value of each series stands for the whole of it; c.right[6] is where the
        // second series on the right begins. In the second case 0.3 and -0.2 share one scale, and
        // both have to fit inside it.
        for (const auto& [axis, value, colour] :
             {std::tuple{rect->axis(QCPAxis::atLeft), c.left[0], kGreen},
              std::tuple{rect->axis(QCPAxis::atRight), c.right[0], kRed},
              std::tuple{rect->axis(QCPAxis::atRight), c.right[6], kBlue}}) {
            const int r = row(axis, value);
            // Pixel rows grow downwards, so inside the frame means a row greater than the top and
            // smaller than the bottom, here by more than 3 pixels.
            EXPECT_GT(r, frame.top() + 3) << value;
            EXPECT_LT(r, frame.bottom() - 3) << value;
            // All at zero share one row: the last drawn hides the others.
            if (c.left[0] != 0.0f)
                EXPECT_TRUE(Near(image, QPoint(column, r), colour)) << value;
        }
        // The time axis takes no margin: six points an hour apart give exactly 0 to 5 hours.
        EXPECT_DOUBLE_EQ(rect->axis(QCPAxis::atBottom)->range().lower, kDay0);
        EXPECT_DOUBLE_EQ(rect->axis(QCPAxis::atBottom)->range().upper, kDay0 + 5 * kHour);
    }
}

// Below a day the labels give the time of day, and the first one and each
// one that opens a new day name the day on a second line; from a day on
// they are dates.
TEST(ChartTimeAxis, LabelsBelowADayNameTheirDay)
{
    // The labels are compared as text, so the date and time formats are pinned for the test
    // instead of being left to the machine's settings.
    fw::ScopedDateFormat pinned("%d.%m.%Y", "%H:%M:%S");
    struct Case {
        const char* name;
        double first; // OLE days
        double step;  // days
        int count;
        std::vector<std::string> labels;
    };
    const double day0 = kDay0; // 01.03.2026
    // In the third case the ticks stand at 12, 18, 24, 30, 36, 42 and 48 hours. The first, the
    // third and the seventh carry the day: the first because it opens the axis, the others because
    // they fall on midnight.
    const std::vector<Case> cases = {
        {"hours over midnight", day0 + 22 * kHour, kHour, 4,
         {"22:00\n01.03.2026", "23:00", "00:00\n02.03.2026", "01:00"}},
        {"minutes within a day", day0 + 10 * kHour, 10.0 / 1440.0, 3, {"10:00\n01.03.2026", "10:10", "10:20"}},
        {"six hours over two midnights", day0 + 12 * kHour, 0.25, 7,
         {"12:00\n01.03.2026", "18:00", "00:00\n02.03.2026", "06:00", "12:00", "18:00", "00:00\n03.03.2026"}},
        {"days", day0, 1.0, 3, {"01.03.2026", "02.03.2026", "03.03.2026"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<double> ticks;
        // Ticks computed this way can land a hair beside the full minute, as 10/1440 has no exact
        // binary form. The labels must still read 10:10, and a tick at midnight must count to the
        // new day.
        for (int i = 0; i < c.count; ++i)
            ticks.push_back(c.first + i * c.step);
        // The step is passed along with the ticks because it decides the form: below 1.0 the
        // labels are times of day, from 1.0 on they are dates.
        const QVector<QString> labels = OleDateTicker::Labels(ticks, c.step);
        // The loop indexes the expected labels by the position in the actual ones, so the counts
        // have to agree first.
        ASSERT_EQ(labels.size(), static_cast<int>(c.labels.size()));
        for (int i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i].toStdString(), c.labels[static_cast<std::size_t>(i)]) << i;
    }

    // On a chart zoomed to three hours.
    auto chart = MakeChart();
    TimeSeries(*chart);
    // With 3 in 3615 both ends of the time range come from 3620 and 3625. The window runs from
    // 22:00 on 28.02.2026 to 01:00 on 01.03.2026, so midnight lies inside it and must name the new
    // day.
    chart->setInt(3615, 3);
    Set<double>(*chart, 3620, {kDay0 - 2 * kHour});
    Set<double>(*chart, 3625, {kDay0 + kHour});
    const QImage image = Draw(*chart);
    SaveScreenshot(image, "time_axis_hours");
    // The labels are read from the last rectangle, the lowest of the stack, under which the time
    // axis is labelled.
    const QVector<QString> shown = chart->axisRects().back()->axis(QCPAxis::atBottom)->tickVectorLabels();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.front().toStdString(), "22:00\n28.02.2026");
    EXPECT_TRUE(shown.contains(QStringLiteral("00:00\n01.03.2026")));
}

// The right margin text (3072) keeps its width free beyond the right
// axis's labels, or beside the grid without a right axis.
TEST(ChartScales, TheRightMarginTextKeepsRoomAtTheRightEdge)
{
    for (bool secondary : {true, false}) {
        SCOPED_TRACE(secondary);
        // Each call builds a chart of its own, so the margin of one text cannot carry over into
        // the measurement of the next.
        const auto margin = [secondary](const char* text) {
            auto chart = MakeChart();
            TimeSeries(*chart);
            chart->setInt(3225, secondary ? 1 : 0);
            chart->setText(3072, text);
            Draw(*chart);
            return chart->axisRects()[0]->margins().right();
        };
        // The width is measured in the chart's own font, so the expected room follows whatever
        // font the machine supplies.
        const int room = QFontMetrics(MakeChart()->font()).horizontalAdvance(QStringLiteral("    ||"));
        // A width of zero would let both comparisons below pass whatever the chart does.
        ASSERT_GT(room, 0);
        // With a right axis the text needs its full width on top of what the axis labels already
        // take. Without one the plain margin may serve as part of the room, so it is enough that
        // the margin does not shrink and, by the next check, holds the text.
        EXPECT_GE(margin("    ||"), margin("") + (secondary ? room : 0));
        EXPECT_GE(margin("    ||"), room);
    }
}

TEST(ChartSeries, XyCurvesPerSubset)
{
    auto chart = MakeChart();
    chart->setText(2105, "Profile");
    chart->setInt(2115, 2);
    chart->setInt(2120, 5);
    // x = value, y = distance, each subset its own row of both.
    Set<float>(*chart, 2135, {0.1f, 0.3f, 0.2f, 0.4f, 0.35f, -0.2f, -0.1f, -0.3f, 0.0f, 0.05f});
    Set<float>(*chart, 2140, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5});
    Set<std::int32_t>(*chart, 2190, {static_cast<std::int32_t>(kRed), static_cast<std::int32_t>(kBlue)});
    chart->setText(3000, "Velocity (m/s)");
    chart->setText(3005, "Distance (m)");
    chart->setInt(3090, plot::kLineAndPoints);
    chart->setElemText(2125, 0, "Cell 3");
    chart->setElemText(2125, 1, "Cell 7");
    Set<std::int32_t>(*chart, 2624, {1});
    const QImage image = Draw(*chart);
    SaveScreenshot(image, "xy_curves");
    // List B names the subsets in the legend.
    int listed = 0;
    for (int i = 0; i < chart->plot()->plottableCount(); ++i)
        for (QCPLayerable* l : chart->plot()->layer(QStringLiteral("legend"))->children())
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(l))
                listed += item->plottable() == chart->plot()->plottable(i) ? 1 : 0;
    // Both subsets have a name, but 2624 lists subset 1 alone, so one legend entry is expected and
    // not two.
    EXPECT_EQ(listed, 1);
    // The points are in their data order: (0.3, 2) then (0.2, 3).
    EXPECT_TRUE(Near(image, Pixel(*chart, 0, 0.3, 2), kRed));
    EXPECT_TRUE(Near(image, Pixel(*chart, 0, 0.2, 3), kRed));
    // The third point of the second row, x = -0.3 and y = 3. Both rows hold the same y values, so
    // it is the x array that tells the two subsets apart.
    EXPECT_TRUE(Near(image, Pixel(*chart, 0, -0.3, 3), kBlue));
    // Along the segment from (0.3, 2) to (0.2, 3), not along x order.
    EXPECT_TRUE(Near(image, Pixel(*chart, 0, 0.25, 2.5), kRed));
}

// The test counts how often the chart turns its stored arrays into plot data. Refreshes are
// frequent, so a change that touches no array must reuse the earlier result.
TEST(ChartSeries, UnchangedArraysAreNotConvertedAgain)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    // The count after the first drawing is the baseline; how many conversions that drawing took is
    // not assumed.
    const int once = chart->conversions();
    chart->setText(2105, "Another title");
    Draw(*chart);
    EXPECT_EQ(chart->conversions(), once);
    Set<float>(*chart, 2140, std::vector<float>(18, 1.0f));
    Draw(*chart);
    // One new array costs one conversion for the chart as a whole, not one for each of its three
    // subsets.
    EXPECT_EQ(chart->conversions(), once + 1);
}

// The fitted range of a series is kept between refreshes and follows new
// values.
TEST(ChartSeries, AutomaticScaleFollowsNewValues)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    QCPAxis* y1 = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    EXPECT_NEAR(y1->range().lower, 10.0 - 0.06, 1e-6);
    // Nothing changed since the last drawing, so this one may use the kept range, which must be
    // the same as the one fitted at first.
    Draw(*chart);
    y1 = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    EXPECT_NEAR(y1->range().lower, 10.0 - 0.06, 1e-6);
    std::vector<float> y(18, 1.0f);
    // The 18 values are three subsets of six, and the pressure is the third: indexes 12 to 17,
    // which hold 32 to 37.
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = 20.0f + static_cast<float>(i);
    Set<float>(*chart, 2140, y);
    Draw(*chart);
    y1 = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    // The pressure subset now holds 32 .. 37.
    EXPECT_GT(y1->range().lower, 30.0);
    // Fitted with 5 % of the span of 5, the scale would be 31.75 to 37.25. The bounds here are
    // looser, but a range kept from the old values (9.94 to 11.26) fails them, and so does one
    // fitted to all 18 values, which start at 20.
    EXPECT_LE(y1->range().lower, 32.0);
    EXPECT_GE(y1->range().upper, 37.0);
    EXPECT_LT(y1->range().upper, 40.0);
}

TEST(ChartSeries, ArraysShorterThanTheCountsDrawWhatIsThere)
{
    auto chart = MakeChart();
    chart->setInt(3016, 1);
    // A million subsets of a million points make 10^12 values, more than a 32-bit product can
    // hold, while the arrays bring three times and two values. The drawing has to be bounded by
    // the arrays and not by the counts.
    chart->setInt(2115, 1'000'000);
    chart->setInt(2120, 1'000'000);
    Set<double>(*chart, 3013, {kDay0, kDay0 + kHour, kDay0 + 2 * kHour});
    Set<float>(*chart, 2140, {1, 2});
    const QImage image = Draw(*chart);
    // Both values belong to the first subset. The remaining subsets have no data and must not each
    // become an empty plottable.
    EXPECT_EQ(chart->plot()->plottableCount(), 1);
    EXPECT_FALSE(image.isNull());
}

// The read-out is set on every mouse move and shown by the redraw entry
// alone, without a rebuild; it sits above the grid, where windows laid over
// the grid (the contour image) cannot hide it.
TEST(ChartAnnotations, ReadoutShownByRedrawAboveTheGrid)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    const int conversions = chart->conversions();
    // Finds the first visible text that begins like a read-out, or null if there is none. A hidden
    // item counts as none, so the chart may keep one item and show or hide it.
    const auto shown = [&]() -> QCPItemText* {
        for (int i = 0; i < chart->plot()->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(chart->plot()->item(i)); t != nullptr && t->visible() &&
                                                                                t->text().startsWith("Time:"))
                return t;
        return nullptr;
    };
    ASSERT_EQ(shown(), nullptr);
    // The second text must replace the first. Were the old item left standing, the search would
    // find it first and the comparison of the texts would fail.
    for (const char* text : {"Time: 01/02/26 10:00:00, Dist:    1.50", "Time: 01/02/26 11:00:00, Dist:    2.50"}) {
        chart->set2DText(2954, 0, 0, text);
        chart->redraw();
        QCPItemText* t = shown();
        ASSERT_NE(t, nullptr) << text;
        EXPECT_EQ(t->text(), QString(text));
        const QPointF at = t->position->pixelPosition();
        // Rows grow downwards, so a smaller y than the top of the uppermost rectangle means above
        // the grid.
        EXPECT_LT(at.y(), chart->axisRects().front()->rect().top());
    }
    // Neither of the two redraws may have converted an array, which is what keeps the read-out
    // cheap enough for every mouse move.
    EXPECT_EQ(chart->conversions(), conversions);
    const QImage image = chart->plot()->toPixmap(400, 300).toImage();
    SaveScreenshot(image, "readout");
    // An empty text takes the read-out away again, and the redraw entry is enough for that too.
    chart->set2DText(2954, 0, 0, "");
    chart->redraw();
    EXPECT_EQ(shown(), nullptr);
}

TEST(ChartAnnotations, LinesLabelsAndTexts)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    // Status lines on the lower axis, a time marker at 02:00 and a cell line.
    Set<double>(*chart, 3213, {10.5, 11.0});
    chart->setElemText(3214, 0, "|lBad power");
    chart->setElemText(3214, 1, "|RC3");
    Set<std::int32_t>(*chart, 3216, {8, 0});
    Set<std::int32_t>(*chart, 3217, {static_cast<std::int32_t>(0xFFC0C0C0), static_cast<std::int32_t>(0xFF800080)});
    Set<std::int32_t>(*chart, 3003, {1, 1});
    const std::int32_t marker = static_cast<std::int32_t>(0xFFFF8000);
    Set<double>(*chart, 3218, {kDay0 + 2 * kHour, kDay0 + 4 * kHour});
    chart->setElemText(3219, 0, "|TP3");
    chart->setElemText(3219, 1, "|b04:00");
    Set<std::int32_t>(*chart, 3221, {0, 5});
    Set<std::int32_t>(*chart, 3222, {marker, static_cast<std::int32_t>(0xFF000000)});
    chart->setInt(2490, 1);
    chart->setElemText(2630, 0, "|Hm0: 1.20  -  Tp: 8.50  -  DirTp: 270.0|");
    chart->set2DText(2954, 0, 0, "Cell 3  12:00:00");
    const QImage image = Draw(*chart);
    SaveScreenshot(image, "annotations");

    // The x-line in its colour at its pixel column, on both axes.
    const int column = Pixel(*chart, 0, kDay0 + 2 * kHour, 0).x();
    // One time marker has to cross both stacked rectangles, so its column is searched in each of
    // them.
    for (int a = 0; a < 2; ++a) {
        chart->setInt(3006, a);
        const auto r = chart->getInts(3051);
        // More than half of the rectangle's height must show the marker's colour. That leaves room
        // for series and other lines crossing it, but a short stroke would not be enough.
        EXPECT_GT(CountInColumn(image, column, r[1] + 25, r[3] - 2, marker), (r[3] - r[1]) / 2) << "axis " << a;
    }
    chart->setInt(3006, 0);
    // The y-line on the axis 3003 names, in its colour.
    const QPoint y = Pixel(*chart, 1, kDay0 + 0.5 * kHour, 11.0);
    EXPECT_TRUE(Near(image, y, 0xFF800080));
    // The label codes are not drawn.
    bool codeShown = false;
    for (int i = 0; i < chart->plot()->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(chart->plot()->item(i)))
            codeShown = codeShown || t->text().startsWith('|') || t->text().endsWith('|');
    EXPECT_FALSE(codeShown);
    // The four line labels lose the bar and the letter after it, so "|RC3" is drawn as "C3". With
    // the cell text that makes five, and a label drawn twice would raise the count.
    int texts = 0;
    for (int i = 0; i < chart->plot()->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(chart->plot()->item(i)))
            texts += t->text() == "P3" || t->text() == "04:00" || t->text() == "Bad power" || t->text() == "C3" ||
                     t->text() == "Cell 3  12:00:00";
    EXPECT_EQ(texts, 5);
    // The graph annotation sits centred above the axes.
    bool note = false;
    // This annotation is an element of the plot's layout and not an item, so the loops above do
    // not see it. It loses the bar at either end and nothing else: the H after the first bar
    // belongs to the text.
    for (int i = 0; i < chart->plot()->plotLayout()->elementCount(); ++i)
        if (auto* e = qobject_cast<QCPTextElement*>(chart->plot()->plotLayout()->elementAt(i)))
            note = note || e->text() == "Hm0: 1.20  -  Tp: 8.50  -  DirTp: 270.0";
    EXPECT_TRUE(note);
}

TEST(ChartContour, CellsTakeTheColourOfTheirLevel)
{
    auto chart = MakeChart();
    const int F = 12;
    const int D = 37;
    chart->setText(2105, "Directional spectrum");
    chart->setText(3000, "Frequency (Hz)");
    chart->setText(3005, "Direction (deg)");
    chart->setInt(3090, plot::kContour);
    chart->setInt(2120, F);
    chart->setInt(2115, D);
    // Frequency i, direction j at j x F + i, as every series: one row of
    // points (frequencies) per subset (direction).
    std::vector<float> fx, dy, z;
    for (int j = 0; j < D; ++j)
        for (int i = 0; i < F; ++i) {
            fx.push_back(0.05f + 0.025f * static_cast<float>(i));
            dy.push_back(10.0f * static_cast<float>(j));
            // The values run from 0 to 39 x 0.5 = 19.5 in a pattern that jumps between neighbours,
            // so a mix-up of rows and columns gives other colours.
            z.push_back(static_cast<float>(i * j % 40) * 0.5f);
        }
    // Frequency 5 at direction 20 would have been 100 % 40 x 0.5 = 10. It is overwritten with the
    // value that stands for no measurement.
    z[20 * F + 5] = -99999.0f;
    const std::vector<float> f(fx.begin(), fx.begin() + F);
    std::vector<float> d;
    for (int j = 0; j < D; ++j)
        d.push_back(dy[static_cast<std::size_t>(j * F)]);
    std::vector<std::int32_t> colours;
    // Red and green rise and blue falls with every level, so no two of the 37 colours are equal
    // and a pixel tells its level without doubt. None of them is black or white, which the check
    // of the unpainted cell relies on.
    for (int k = 0; k < D; ++k)
        colours.push_back(static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(k * 6) << 16 |
                                                    static_cast<std::uint32_t>(40 + k * 5) << 8 |
                                                    static_cast<std::uint32_t>(250 - k * 6)));
    Set(*chart, 2135, fx);
    Set(*chart, 2140, dy);
    Set(*chart, 2900, z);
    Set(*chart, 2190, colours);
    Set<double>(*chart, 3685, {0.75});
    const QImage image = Draw(*chart);
    SaveScreenshot(image, "directional_contour");

    struct Cell {
        int i, j;
    };
    for (const Cell c : {Cell{3, 7}, Cell{8, 30}, Cell{11, 36}, Cell{0, 0}, Cell{6, 12}}) {
        const double v = static_cast<double>(z[static_cast<std::size_t>(c.j * F + c.i)]);
        // The level is the value divided by the step of 0.75, rounded down and capped at the last
        // of the 37 colours. Cell (6, 12) holds 72 % 40 x 0.5 = 16 and takes level 21. Cell (3, 7)
        // holds 10.5, exactly 14 steps, so a value on a boundary belongs to the level above it.
        const auto level = static_cast<std::size_t>(std::min(std::floor(v / 0.75), 36.0));
        const QPoint p = Pixel(*chart, 0, f[static_cast<std::size_t>(c.i)], d[static_cast<std::size_t>(c.j)]);
        // The colours are compared exactly and not with a tolerance: a cell is one flat colour,
        // and nothing is antialiased. Cells (0, 0) and (11, 36) are opposite corners, so the
        // painting has to reach the ends of both axes.
        EXPECT_EQ(image.pixel(p), static_cast<QRgb>(colours[level])) << c.i << "," << c.j;
    }
    // The cell without a value is not painted: neither black nor a level
    // colour, the plot's background shows.
    const QRgb missing = image.pixel(Pixel(*chart, 0, f[5], d[20]));
    EXPECT_NE(missing, 0xFF000000u);
    for (const std::int32_t c : colours)
        EXPECT_NE(missing, static_cast<QRgb>(c));
    EXPECT_EQ(missing, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// The mouse: zoom, hits, menu, notifications

struct Spy {
    explicit Spy(Chart& chart)
    {
        // The callback holds a pointer to this Spy, so the Spy must stay where it was built for as
        // long as the chart reports to it.
        chart.setNotifier([this](int code) { codes.push_back(code); });
    }
    // Counts since the Spy was attached. The tests attach it after the first drawing, so codes
    // sent before that are not in it.
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    std::vector<int> codes;
};

// Runs once with all three subsets on a single axis and once with the two stacked axes of the
// fixture, as a drag sets different zoom values in the two layouts.
TEST(ChartMouse, DragZoomsAndUndoRestores)
{
    for (int axes : {1, 2}) {
        SCOPED_TRACE(axes);
        auto chart = MakeChart();
        TimeSeries(*chart);
        if (axes == 1) {
            Set<std::int32_t>(*chart, 3001, {3});
        }
        chart->show();
        Draw(*chart);
        Spy spy(*chart);
        const auto r = chart->getInts(3051);
        // The ranges are noted before the drag, since the undo has to bring back exactly these.
        const QCPRange before = chart->axisRects()[0]->axis(QCPAxis::atBottom)->range();
        const QCPRange beforeY = chart->axisRects()[0]->axis(QCPAxis::atLeft)->range();
        QWidget* surface = chart->plot();
        const QPoint a(r[0] + 40, r[1] + 10), b(r[0] + 140, r[3] - 10);
        QTest::mousePress(surface, Qt::LeftButton, {}, a);
        QTest::mouseMove(surface, (a + b) / 2);
        QTest::mouseMove(surface, b);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, b);
        // A whole drag, with its press, two moves and release, is reported once.
        EXPECT_EQ(spy.count(note::kZoomed), 1);
        EXPECT_EQ(chart->getInt(3283), 1);
        const auto x0 = chart->getDoubles(3248), x1 = chart->getDoubles(3249);
        ASSERT_EQ(x0.size(), 1u);
        EXPECT_GT(x0[0], before.lower);
        EXPECT_LT(x1[0], before.upper);
        // 3284 holds a value after a drag on a single axis. With stacked axes it stays empty.
        EXPECT_EQ(chart->getDoubles(3284).size(), axes == 1 ? 1u : 0u);
        // The axis already shows the new range although nothing was drawn by the test in between:
        // the chart applies the zoom itself when the button is released.
        EXPECT_NEAR(chart->axisRects()[0]->axis(QCPAxis::atBottom)->range().lower, x0[0], 1e-9);
        chart->undoZoom();
        EXPECT_EQ(chart->getInt(3283), 0);
        EXPECT_DOUBLE_EQ(chart->axisRects()[0]->axis(QCPAxis::atBottom)->range().lower, before.lower);
        EXPECT_DOUBLE_EQ(chart->axisRects()[0]->axis(QCPAxis::atLeft)->range().upper, beforeY.upper);
        // An undo called from code is not reported as one chosen from the menu, so the owner can
        // tell its own call from the person's choice.
        EXPECT_EQ(spy.count(note::kZoomUndoneFromMenu), 0);
        if (axes == 2) {
            Draw(*chart);
            QImage zoomed;
            QTest::mousePress(surface, Qt::LeftButton, {}, a);
            QTest::mouseMove(surface, b);
            QTest::mouseRelease(surface, Qt::LeftButton, {}, b);
            SaveScreenshot(chart->plot()->toPixmap(400, 300).toImage(), "timeseries_zoomed");
        }
    }
}

TEST(ChartMouse, DraggingAlongAnAxisZoomsThatAxis)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    chart->show();
    Draw(*chart);
    Spy spy(*chart);
    // The selection is changed just for this read and put back at once, so the rest of the test
    // runs with axis 0 selected.
    const auto lower = [&] {
        chart->setInt(3006, 1);
        auto r = chart->getInts(3051);
        chart->setInt(3006, 0);
        return r;
    }();
    QWidget* surface = chart->plot();
    QCPAxis* x = chart->axisRects()[1]->axis(QCPAxis::atBottom);
    QCPAxis* y = chart->axisRects()[1]->axis(QCPAxis::atLeft);
    // Along the x labels below the lowest axis.
    const QPoint a(lower[0] + 50, lower[3] + 6), b(lower[0] + 150, lower[3] + 6);
    // The value under the starting point is taken before the drag, because the zoom changes which
    // value that pixel stands for.
    const double xFrom = x->pixelToCoord(a.x());
    QTest::mousePress(surface, Qt::LeftButton, {}, a);
    QTest::mouseMove(surface, b);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, b);
    EXPECT_EQ(spy.count(note::kXAxisDragZoom), 1);
    // A drag along an axis has a code of its own and must not be reported as a zoom of the plot
    // area as well.
    EXPECT_EQ(spy.count(note::kZoomed), 0);
    EXPECT_EQ(chart->getInt(2106), 8);
    EXPECT_EQ(chart->getInt(3283), 1);
    EXPECT_NEAR(chart->getDoubles(3248)[0], xFrom, 1e-9);
    EXPECT_NEAR(x->range().lower, xFrom, 1e-9);
    // Along the y labels of the lower axis.
    const QCPRange before = chart->axisRects()[0]->axis(QCPAxis::atLeft)->range();
    const QPoint c(lower[0] - 6, lower[1] + 10), d(lower[0] - 6, lower[3] - 10);
    // The drag starts at the top, and values grow upwards, so its first point gives the upper end
    // of the new range.
    const double yTo = y->pixelToCoord(c.y());
    QTest::mousePress(surface, Qt::LeftButton, {}, c);
    QTest::mouseMove(surface, d);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, d);
    EXPECT_EQ(spy.count(note::kYAxisDragZoom), 1);
    EXPECT_NEAR(y->range().upper, yTo, 1e-9);
    // The y zoom belongs to the axis whose labels were dragged. The scale of the upper axis must
    // not move with it.
    EXPECT_EQ(chart->axisRects()[0]->axis(QCPAxis::atLeft)->range(), before);
    // One undo for each of the two drags; after both the chart counts as not zoomed.
    chart->undoZoom();
    chart->undoZoom();
    EXPECT_EQ(chart->getInt(3283), 0);
}

TEST(ChartScales, AGetOfTheRangeIdsReturnsTheRangeShown)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    // Neither end of the range was set here. A get still answers with what the automatic scale has
    // chosen.
    EXPECT_EQ(chart->getDoubles(3620), std::vector<double>{kDay0});
    EXPECT_EQ(chart->getDoubles(3625), std::vector<double>{kDay0 + 5 * kHour});
    chart->setInt(3006, 1);
    ASSERT_EQ(chart->getDoubles(3055).size(), 1u);
    EXPECT_NEAR(chart->getDoubles(3055)[0], 10.0 - 0.06, 1e-6);
    chart->setInt(3006, 0);
    // The owner's zoom window (snapped, say) is what the chart shows.
    chart->setInt(3283, 1);
    Set<double>(*chart, 3248, {kDay0 + kHour});
    Set<double>(*chart, 3249, {kDay0 + 2 * kHour});
    Draw(*chart);
    EXPECT_DOUBLE_EQ(chart->axisRects()[0]->axis(QCPAxis::atBottom)->range().lower, kDay0 + kHour);
    // While zoomed, 3620 still gives the start of the unzoomed range, so the owner can read the
    // full extent and need not undo the zoom first. The window itself is read from 3248 and 3249.
    EXPECT_EQ(chart->getDoubles(3620), std::vector<double>{kDay0});
}

TEST(ChartMouse, ConvertRoundTripsOnEveryAxis)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    for (int a = 0; a < 2; ++a) {
        chart->setInt(3006, a);
        const auto r = chart->getInts(3051);
        for (QPoint p : {QPoint(r[0] + 5, r[1] + 5), QPoint((r[0] + r[2]) / 2, (r[1] + r[3]) / 2),
                         QPoint(r[2] - 3, r[3] - 3)}) {
            // convert takes pixels and values by reference and fills in one pair from the other,
            // so it works on copies and the point stays available for the comparison.
            int px = p.x(), py = p.y();
            double x = 0, y = 0;
            // The last argument gives the direction: 0 turns pixels into values, 1 turns values
            // into pixels.
            ASSERT_TRUE(chart->convert(a, px, py, x, y, 0));
            int qx = 0, qy = 0;
            ASSERT_TRUE(chart->convert(a, qx, qy, x, y, 1));
            // One pixel of difference is allowed, because the way back ends in whole pixels.
            EXPECT_LE(std::abs(qx - p.x()), 1);
            EXPECT_LE(std::abs(qy - p.y()), 1);
        }
    }
    int px = 0, py = 0;
    double x = std::numeric_limits<double>::infinity(), y = 0;
    // An infinite value has no pixel, and there is no third axis. Both are refused with false
    // instead of returning made-up numbers.
    EXPECT_FALSE(chart->convert(0, px, py, x, y, 1));
    EXPECT_FALSE(chart->convert(2, px, py, x, y, 0));
}

TEST(ChartMouse, HotSpotOfPointsAndLines)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Set<double>(*chart, 3213, {10.5});
    Set<std::int32_t>(*chart, 3003, {1});
    Set<double>(*chart, 3218, {kDay0 + 2.5 * kHour});
    chart->show();
    Draw(*chart);
    Spy spy(*chart);
    struct Case {
        const char* what;
        QPoint at;
        std::vector<std::int32_t> hot;
    };
    // The hot spot is a kind, a subset and a point, the last two counted from 0: {5, 2, 4} is the
    // fifth point of the pressure, the third series. The lines are clicked at 1.5 and 2.5 hours,
    // halfway between the hourly points, so that no data point is the nearer hit. The pixels are
    // worked out after the drawing, which gives the axes their final place.
    const Case cases[] = {
        {"speed point 3", Pixel(*chart, 0, kDay0 + 3 * kHour, 0.5), {5, 0, 3}},
        {"pressure point 4", Pixel(*chart, 1, kDay0 + 4 * kHour, 10.8), {5, 2, 4}},
        {"y-line", Pixel(*chart, 1, kDay0 + 1.5 * kHour, 10.5), {9, 0, 0}},
        {"x-line", Pixel(*chart, 0, kDay0 + 2.5 * kHour, 0.3), {10, 0, 0}},
    };
    for (const auto& c : cases) {
        QTest::mousePress(chart->plot(), Qt::LeftButton, {}, c.at);
        QTest::mouseRelease(chart->plot(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(chart->getInts(2610), c.hot) << c.what;
        EXPECT_EQ(chart->getInts(2637), (std::vector<std::int32_t>{c.at.x(), c.at.y()})) << c.what;
    }
    EXPECT_EQ(spy.count(note::kLeftPress), 4);
    EXPECT_EQ(spy.count(note::kLeftRelease), 4);
}

TEST(ChartMouse, RightClickShowsTheMenuAndReportsTheChoice)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    const char* items[] = {"Refresh Window", "|", "Fixed scaling", "Scaling...", "|", "Customization...",
                           "Export Data...", "Print..."};
    for (int i = 0; i < 8; ++i)
        chart->setElemText(2670, i, items[i]);
    // Item 2, counted from 0 with the separators included, is "Fixed scaling"; this gives it its
    // check mark.
    chart->set2D(2668, 2, 0, 1);
    chart->show();
    Draw(*chart);
    Spy spy(*chart);
    const auto r = chart->getInts(3049);
    QTest::mouseClick(chart->plot(), Qt::RightButton, {}, QPoint(r[0] + 50, r[1] + 50));
    EXPECT_EQ(spy.count(note::kRightPress), 1);
    // The click returns while the menu is still open, so the test can look it up among the chart's
    // children and trigger an entry itself.
    QList<QMenu*> menus = chart->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    QStringList texts;
    QAction* scaling = nullptr;
    for (QAction* a : menus[0]->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        if (a->text() == "Scaling...")
            scaling = a;
        if (a->text() == "Fixed scaling")
            EXPECT_TRUE(a->isChecked());
    }
    EXPECT_EQ(texts, QStringList({"Refresh Window", "|", "Fixed scaling", "Scaling...", "|", "Customization...",
                                  "Export Data...", "Print..."}));
    ASSERT_NE(scaling, nullptr);
    scaling->trigger();
    // The choice is reported as the index in the item list, separators included: "Refresh Window"
    // is 0, the bar 1, "Fixed scaling" 2 and "Scaling..." 3.
    EXPECT_EQ(chart->getInt(2675), 3);
    EXPECT_EQ(spy.count(note::kMenuItemChosen), 1);
    menus[0]->close();

    // While zoomed the menu ends with "Undo Zoom", which sends 3967.
    chart->setInt(3283, 1);
    // Built without a parent, the menu has no other owner, so the test holds it and deletes it.
    std::unique_ptr<QMenu> menu(chart->buildMenu(nullptr));
    QAction* undo = menu->actions().back();
    EXPECT_EQ(undo->text(), "Undo Zoom");
    undo->trigger();
    EXPECT_EQ(chart->getInt(3283), 0);
    // Unlike a call of undoZoom, the menu entry is reported, so the owner learns that the person
    // ended the zoom.
    EXPECT_EQ(spy.count(note::kZoomUndoneFromMenu), 1);
}

TEST(ChartMouse, TheCurrentPointIsMarkedInCursorModesOncePressed)
{
    // Returns how many point markers the plot holds and collects the text of all text items in
    // prompt. Any marker it finds must stand on the fourth point of the third series, so one in
    // the wrong place fails here whatever the count.
    const auto marks = [](pe::Chart& chart, QString& prompt) {
        int tracers = 0;
        prompt.clear();
        for (int i = 0; i < chart.plot()->itemCount(); ++i) {
            if (auto* tr = qobject_cast<QCPItemTracer*>(chart.plot()->item(i))) {
                ++tracers;
                EXPECT_NEAR(tr->position->key(), kDay0 + 3 * kHour, 1e-9);
                EXPECT_DOUBLE_EQ(tr->position->value(), 11.2f);
            }
            if (auto* t = qobject_cast<QCPItemText*>(chart.plot()->item(i)))
                prompt += t->text();
        }
        return tracers;
    };
    // Mode 0 has no cursor and mode 1 has one, so the mode is also the number of markers expected
    // after the press.
    for (int mode : {0, 1}) {
        auto chart = MakeChart();
        TimeSeries(*chart);
        chart->setInt(2617, mode);
        chart->setInt(2622, 1);
        // The cursor's subset and point are set to valid numbers, yet no marker may appear from
        // them alone; it takes a press.
        chart->setInt(2618, 0);
        chart->setInt(2619, 0);
        Draw(*chart);
        // Nothing stands over the data before the person picks a point.
        QString prompt;
        EXPECT_EQ(marks(*chart, prompt), 0);
        EXPECT_FALSE(prompt.contains(", ")) << prompt.toStdString();

        // A press on the fourth point of the third series.
        QCPAbstractPlottable* third = nullptr;
        // The series is found by its "subset" property, so the test does not depend on the order
        // in which the chart creates its plottables.
        for (int i = 0; i < chart->plot()->plottableCount(); ++i)
            if (chart->plot()->plottable(i)->property("subset").toInt() == 2)
                third = chart->plot()->plottable(i);
        ASSERT_NE(third, nullptr);
        // The series' own axes give the pixel, which holds whichever rectangle and scale it is
        // drawn on.
        const QPoint at(qRound(third->keyAxis()->coordToPixel(kDay0 + 3 * kHour)),
                        qRound(third->valueAxis()->coordToPixel(11.2f)));
        QTest::mousePress(chart->plot(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(chart->plot(), Qt::LeftButton, {}, at);
        const QImage image = Draw(*chart);
        EXPECT_EQ(marks(*chart, prompt), mode);
        if (mode == 1) {
            // The press has moved the cursor from 0, 0 to subset 2 and point 3, both counted from
            // 0.
            EXPECT_EQ(chart->getInt(2618), 2);
            EXPECT_EQ(chart->getInt(2619), 3);
            EXPECT_TRUE(prompt.contains("11.2")) << prompt.toStdString();
            SaveScreenshot(image, "timeseries_cursor");
        }
        // The mouse leaves: the mark goes.
        QEvent leave(QEvent::Leave);
        // The event goes straight to the chart and is handled before sendEvent returns, so it can
        // live on the stack.
        QApplication::sendEvent(chart.get(), &leave);
        Draw(*chart);
        EXPECT_EQ(marks(*chart, prompt), 0);
    }
}

TEST(ChartMouse, MovesAreReported)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    chart->show();
    Draw(*chart);
    Spy spy(*chart);
    QTest::mouseMove(chart->plot(), QPoint(120, 80));
    // At least one report is asked for, not exactly one: what matters is that the move arrives and
    // that 2637 holds its position.
    EXPECT_GE(spy.count(note::kMouseMove), 1);
    EXPECT_EQ(chart->getInts(2637), (std::vector<std::int32_t>{120, 80}));
}

TEST(ChartState, StoreThenLoadRestoresTheChart)
{
    auto a = MakeChart();
    TimeSeries(*a);
    Draw(*a);
    const auto block = a->storeState();
    auto b = MakeChart();
    ASSERT_TRUE(b->loadState(block));
    // Storing the loaded chart again must give the same bytes, which covers every stored property
    // without naming them.
    EXPECT_EQ(b->storeState(), block);
    // The second chart is never passed to Draw, so loading alone has to bring back both axes and
    // all three series.
    EXPECT_EQ(b->axisRects().size(), 2u);
    EXPECT_EQ(b->plot()->plottableCount(), 3);
    const std::vector<std::uint8_t> garbage(40, 0x33);
    // A block that cannot be read is refused before anything is taken from it: the state stored
    // afterwards is still the one loaded before.
    EXPECT_FALSE(b->loadState(garbage));
    EXPECT_EQ(b->storeState(), block);
}

} // namespace
} // namespace pe::test
