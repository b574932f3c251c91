// The contour image model: fitting to the window, levels, the automatic
// colour range and the order of rows.
#include "views/contourdata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the contour image model on its own, without a window or a chart: numbers go in through
// the setters, and the derived sizes, edges, levels and rounded values are compared. Make builds
// the usual object; the tests adjust it where needed or start from an empty one. The grid is
// filled after FitToRect has succeeded, which needs rows, a colour range and a rectangle with an
// area.
constexpr double kDay0 = 46082.0;            // 2026-03-01 00:00
constexpr double kSecond = 1.0 / 86400.0;

// A contour of `columns` columns of 60 s and 10 cells of 1 m with a range.
CContourData Make(int columns, bool downLooking = true)
{
    CContourData d;
    // The end is the time of the last column, not its edge: 20 columns end 19 minutes after kDay0.
    d.SetTimeRange(kDay0, kDay0 + (columns - 1) * 60 * kSecond, 60);
    d.SetGeometry(0.5, 1.0, 0.0, 10, false, downLooking, false);
    d.SetColourRange(0.0, 2.0);
    return d;
}

TEST(ContourData, FitsColumnsToPixels)
{
    struct Case {
        int columns;
        int width;
        int imageColumns;
        double columnStep;
        double pixelsPerColumn;
    };
    // 1000 columns in 400 pixels are thinned to 400, each standing for 2.5 columns; 20 columns
    // keep their number and become 20 pixels wide each.
    const Case cases[] = {
        {1000, 400, 400, 2.5, 1.0},
        {20, 400, 20, 1.0, 20.0},
        {400, 400, 400, 1.0, 1.0},
        {1, 7, 1, 1.0, 7.0},
    };
    for (const auto& c : cases) {
        CContourData d = Make(c.columns);
        EXPECT_EQ(d.GetColumns(), c.columns);
        ASSERT_TRUE(d.FitToRect({0, 0, c.width, 100})) << c.columns;
        EXPECT_EQ(d.GetImageColumns(), c.imageColumns) << c.columns;
        EXPECT_DOUBLE_EQ(d.GetColumnStep(), c.columnStep) << c.columns;
        EXPECT_DOUBLE_EQ(d.GetPixelsPerColumn(), c.pixelsPerColumn) << c.columns;
        EXPECT_EQ(d.GetImageRows(), 10);
        EXPECT_DOUBLE_EQ(d.GetPixelsPerRow(), 10.0);
        // Never more cells than the window has pixels.
        EXPECT_LE(d.GetImageColumns(), c.width);
    }
}

TEST(ContourData, NothingToFit)
{
    CContourData noRange;
    noRange.SetTimeRange(kDay0, kDay0 + 0.01, 60);
    noRange.SetGeometry(0.5, 1.0, 0.0, 10, false, true, false);
    EXPECT_FALSE(noRange.FitToRect({0, 0, 100, 100}));

    CContourData d = Make(20);
    EXPECT_FALSE(d.FitToRect({0, 0, 0, 100}));
    // The right edge lies left of the left one, a width of -5, which is refused like a width of 0.
    EXPECT_FALSE(d.FitToRect({10, 10, 5, 100}));

    CContourData noRows = Make(20);
    noRows.SetGeometry(0.5, 1.0, 0.0, 0, false, true, false);
    EXPECT_FALSE(noRows.FitToRect({0, 0, 100, 100}));
}

TEST(ContourData, StepBelowOneSecondIsOneSecond)
{
    for (int step : {0, -5}) {
        CContourData d;
        d.SetTimeRange(kDay0, kDay0, step);
        EXPECT_EQ(d.GetStep(), 1);
        EXPECT_EQ(d.GetColumns(), 1);
        // The single column is centred on kDay0, so edges lie at -0.5, 0.5, 1.5 s and so on. 3.7 s
        // falls back to 3.5 s, four steps after the start.
        EXPECT_NEAR(d.FloorX(kDay0 + 3.7 * kSecond), d.GetXStart() + 4 * kSecond, 1e-9);
        EXPECT_TRUE(std::isfinite(d.CeilX(kDay0)));
    }
}

TEST(ContourData, TimeRangeAndSnapping)
{
    CContourData d = Make(11);
    // Columns are centred on their times, so the range reaches half a step, 30 s, beyond both
    // ends. Edges then lie at 30, 90 and 150 s, the last two being the neighbours of 100 s.
    EXPECT_NEAR(d.GetXStart(), kDay0 - 30 * kSecond, 1e-9);
    EXPECT_NEAR(d.GetXEnd(), kDay0 + 630 * kSecond, 1e-9);
    EXPECT_EQ(d.GetColumnCount(), 11);
    EXPECT_NEAR(d.FloorX(kDay0 + 100 * kSecond), kDay0 + 90 * kSecond, 1e-9);
    EXPECT_NEAR(d.CeilX(kDay0 + 100 * kSecond), kDay0 + 150 * kSecond, 1e-9);
    // Rows: down-looking, cells of 1 m from -11 to -1.
    EXPECT_DOUBLE_EQ(d.GetYMinimum(), -11.0);
    EXPECT_DOUBLE_EQ(d.GetYMaximum(), -1.0);
    EXPECT_DOUBLE_EQ(d.FloorY(-3.4), -4.0);
    EXPECT_DOUBLE_EQ(d.CeilY(-3.4), -3.0);
    // Row 0 is the lowest, from -11 to -10, so a view from -6 to -2 takes rows 5 to 8. RowFromY
    // holds positions outside at rows 0 and 9.
    d.SetYView(-6.0, -2.0);
    EXPECT_EQ(d.GetVisibleRows(), 4);
    EXPECT_EQ(d.GetFirstVisibleRow(), 5);
    EXPECT_EQ(d.GetLastVisibleRow(), 8);
    EXPECT_EQ(d.RowFromY(-100.0), 0);
    EXPECT_EQ(d.RowFromY(100.0), 9);
}

TEST(ContourData, FrequencyGeometry)
{
    CContourData d;
    d.SetFrequencyGeometry(0.02, 0.5, 0.01);
    // 0.48 Hz at 0.01 Hz a row makes 48 rows. The first is centred on 0.02 and the last on 0.49,
    // hence the outer edges 0.015 and 0.495.
    EXPECT_EQ(d.GetRows(), 48);
    EXPECT_NEAR(d.GetYMinimum(), 0.015, 1e-12);
    EXPECT_NEAR(d.GetYMaximum(), 0.495, 1e-12);
    EXPECT_EQ(d.GetVisibleRows(), 48);
    CContourData zero;
    zero.SetFrequencyGeometry(0.0, 1.0, 0.0);
    EXPECT_EQ(zero.GetRows(), 0);
    EXPECT_EQ(zero.GetVisibleRows(), 0);
}

TEST(ContourData, Levels)
{
    CContourData d = Make(5);
    struct Case {
        double value;
        int level;
    };
    // The range 0 to 2 has 64 levels of 0.03125 each: 1.0 gives 32, and 2.0 would give 64 but is
    // held at 63. Level 64 belongs to missing values and NaN, so -99999 must not end in level 0 as
    // -1 does.
    const Case cases[] = {
        {0.0, 0}, {-1.0, 0}, {2.0, 63}, {5.0, 63}, {1.0, 32}, {0.03125, 1},
        {0.0312, 0}, {-99999.0, 64}, {std::nan(""), 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.LevelOf(c.value), c.level) << c.value;

    // An empty range puts every value in level 0; missing stays black.
    d.SetColourRange(1.0, 1.0);
    EXPECT_EQ(d.LevelOf(0.5), 0);
    EXPECT_EQ(d.LevelOf(1.0), 0);
    EXPECT_EQ(d.LevelOf(7.0), 0);
    EXPECT_EQ(d.LevelOf(-99999.0), 64);
    // A range that is not a number is refused.
    d.SetColourRange(std::nan(""), 3.0);
    double lo = 0, hi = 0;
    d.GetColourRange(lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
}

TEST(ContourData, RowOrderAndCells)
{
    for (bool down : {true, false}) {
        CContourData d = Make(20, down);
        ASSERT_TRUE(d.FitToRect({0, 0, 400, 100}));
        // The grid: column after column, cell c holds c.
        auto& g = d.Grid();
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 10; ++r)
                g[static_cast<std::size_t>(c * 10 + r)] = static_cast<float>(r);
        // Down-looking shows the first cell on top, up-looking the last.
        EXPECT_EQ(d.GetValue(3, 0), down ? 0.0f : 9.0f);
        EXPECT_EQ(d.GetValue(3, 9), down ? 9.0f : 0.0f);
        EXPECT_EQ(d.GetValue(20, 0), CContourData::kMissing);
        EXPECT_EQ(d.GetValue(-1, 0), CContourData::kMissing);
        ContourRect rect;
        int level = -1;
        // At 20 pixels a column, column 2 spans 40 to 60. The level depends on the orientation:
        // 1.0 lies mid-range, 8.0 is held at the top level.
        d.GetCell(2, 1, rect, level);
        EXPECT_EQ(rect.left, 40);
        EXPECT_EQ(rect.right, 60);
        EXPECT_EQ(rect.top, 10);
        EXPECT_EQ(rect.bottom, 20);
        EXPECT_EQ(level, d.LevelOf(down ? 1.0 : 8.0));
    }
}

TEST(ContourData, AutoRange)
{
    struct Case {
        std::vector<float> values;
        bool found;
        double minimum;
        double maximum;
    };
    // The ends are rounded outward; 12.3 goes to 13, not to 20. Missing values are passed over,
    // and if nothing else is there the result is false and the ends come back as 0 and 2.
    const Case cases[] = {
        {{0.0234f, 1.87f, 0.5f}, true, 0.02, 2.0},
        {{-0.37f, 0.0f, 12.3f}, true, -0.4, 13.0},
        {{0.0f, 0.0f}, true, 0.0, 0.0},
        {{-99999.0f, -99999.0f}, false, 0.0, 2.0},
        {{-99999.0f, 0.5f}, true, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        CContourData d = Make(static_cast<int>(c.values.size()));
        // With a single row, index i of the grid is column i.
        d.SetGeometry(0.5, 1.0, 0.0, 1, false, true, false);
        ASSERT_TRUE(d.FitToRect({0, 0, 100, 100}));
        for (std::size_t i = 0; i < c.values.size(); ++i)
            d.Grid()[i] = c.values[i];
        double lo = -7, hi = -7;
        EXPECT_EQ(d.AutoRange(lo, hi), c.found);
        EXPECT_NEAR(lo, c.minimum, 1e-12);
        EXPECT_NEAR(hi, c.maximum, 1e-12);
    }
}

TEST(ContourData, RoundsAtFirstSignificantDigit)
{
    EXPECT_DOUBLE_EQ(CContourData::RoundDownSignificant(0.0234), 0.02);
    EXPECT_DOUBLE_EQ(CContourData::RoundUpSignificant(1.87), 2.0);
    EXPECT_DOUBLE_EQ(CContourData::RoundUpSignificant(0.0234), 0.03);
    EXPECT_DOUBLE_EQ(CContourData::RoundDownSignificant(-0.0234), -0.03);
    EXPECT_DOUBLE_EQ(CContourData::RoundDownSignificant(0.0), 0.0);
    // A tiny value stays finite.
    EXPECT_TRUE(std::isfinite(CContourData::RoundUpSignificant(1e-300)));
}

} // namespace
