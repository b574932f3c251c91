/*
 * Turns a time range, a vertical geometry and a view of both into a pixel-sized grid of values
 * that can be read back as coloured cells. The setters fix the full extent first and then the
 * visible part, which SetXRange and SetYView can narrow later. FitToRect derives the image size
 * from the visible counts and allocates a zeroed grid, so it must run again after either count
 * changes. Once the grid is filled through Grid(), GetCell goes through GetValue and LevelOf to
 * give a rectangle and a level. FitToRect refuses to work before a colour range is set, so
 * AutoRange, which reads the fitted grid, needs an earlier range to exist.
 */
#include "views/contourdata.h"

#include "documents/graphdata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// A count from a double, bounded to 0..INT32_MAX (a damaged range never
// makes a negative or wrapped count).
std::int32_t BoundedCount(double n) noexcept
{
    // Written as a negated test so that NaN also gives 0.
    if (!(n > 0.0))
        return 0;
    // Converting a double beyond the integer's range is undefined, so the limit is tested before
    // the cast.
    if (n >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(n);
}

double RoundHalfAwayFromZero(double x) noexcept
{
    return std::round(x);
}

} // namespace

// First and last times are column centres, so the edges lie half a step outside them. The end is
// then pulled back to a whole number of columns: times 0 s to 100 s with a 30 s step give 4
// columns centred on 0, 30, 60 and 90 s, and the end becomes 105 s instead of 115 s.
void CContourData::SetTimeRange(double firstTime, double lastTime, int stepSeconds)
{
    // A step below one second would make snapping and column counts divide
    // by zero.
    step_ = std::max(stepSeconds, 1);
    stepDays_ = step_ / kSecondsPerDay;
    const double half = stepDays_ / 2.0;
    xStart_ = firstTime - half;
    xEnd_ = lastTime + half;
    SetXRange(xStart_, xEnd_);
    // Keeps the full count; later SetXRange calls change only columns_.
    columnCount_ = columns_;
    xEnd_ = columns_ * stepDays_ + xStart_;
    lastColumnTime_ = xEnd_ - half;
}

void CContourData::SetXRange(double xLow, double xHigh)
{
    xLow_ = xLow;
    xHigh_ = xHigh;
    const double half = stepDays_ / 2.0;
    firstColumnTime_ = xLow + half;
    lastColumnTime_ = xHigh - half;
    // Day fractions are inexact, so an interval of 60 s may come out slightly short; without
    // rounding to whole seconds the floor below would lose a column.
    const double seconds = std::round((lastColumnTime_ - firstColumnTime_) * kSecondsPerDay);
    if (!std::isfinite(seconds) || seconds < 0.0) {
        columns_ = 0;
        return;
    }
    // Integer division of the whole seconds by the step.
    columns_ = BoundedCount(1.0 + std::floor(seconds / step_));
}

void CContourData::SetGeometry(double blanking, double cellSize, double mountingDepth, int rows, bool secondHead,
                               bool downLooking, bool depthAxis)
{
    rowStep_ = cellSize;
    blanking_ = blanking;
    mountingDepth_ = mountingDepth;
    secondHead_ = secondHead ? 1 : 0;
    downLooking_ = downLooking ? 1 : 0;
    depthAxis_ = depthAxis ? 1 : 0;
    rows_ = std::max(rows, 0);
    const CellGeometry g{blanking, cellSize, mountingDepth, secondHead, downLooking, depthAxis};
    g.Bounds(rows_, yMinimum_, yMaximum_);
    SetYView(yMinimum_, yMaximum_);
}

void CContourData::SetFrequencyGeometry(double first, double last, double step)
{
    rowStep_ = step;
    blanking_ = 0.0;
    mountingDepth_ = 0.0;
    secondHead_ = downLooking_ = depthAxis_ = 0;
    rows_ = step > 0.0 ? BoundedCount(RoundHalfAwayFromZero((last - first) / step)) : 0;
    yMinimum_ = first - step / 2.0;
    yMaximum_ = rows_ * step + yMinimum_;
    SetYView(yMinimum_, yMaximum_);
}

// Counts the visible rows and finds the first and last. The half steps move from the view's edges
// to row centres: with the minimum at 0 and a step of 1, a view of 2 to 5 gives 3 rows, 2 to 4,
// where the bare upper edge would give row 5.
void CContourData::SetYView(double yLow, double yHigh)
{
    yLow_ = yLow;
    yHigh_ = yHigh;
    visibleRows_ = rowStep_ > 0.0 ? BoundedCount(RoundHalfAwayFromZero((yHigh - yLow) / rowStep_)) : 0;
    firstVisibleRow_ = RowFromY(yLow + rowStep_ / 2.0);
    lastVisibleRow_ = RowFromY(yHigh - rowStep_ / 2.0);
}

void CContourData::SetColourRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    colourMinimum_ = minimum;
    colourMaximum_ = maximum;
    levels_ = kLevels;
    levelStep_ = (maximum - minimum) / kLevels;
}

void CContourData::GetColourRange(double& minimum, double& maximum) const noexcept
{
    minimum = colourMinimum_;
    maximum = colourMaximum_;
}

// Snaps to column edges counted from xStart_, not from the visible start, so zooming does not
// shift the edges. The step is at least one second, so no zero test is needed here, unlike in
// FloorY.
double CContourData::FloorX(double x) const noexcept
{
    return std::floor((x - xStart_) / stepDays_) * stepDays_ + xStart_;
}

double CContourData::CeilX(double x) const noexcept
{
    return std::ceil((x - xStart_) / stepDays_) * stepDays_ + xStart_;
}

double CContourData::FloorY(double y) const noexcept
{
    if (!(rowStep_ > 0.0))
        return y;
    return std::floor((y - yMinimum_) / rowStep_) * rowStep_ + yMinimum_;
}

double CContourData::CeilY(double y) const noexcept
{
    if (!(rowStep_ > 0.0))
        return y;
    return std::ceil((y - yMinimum_) / rowStep_) * rowStep_ + yMinimum_;
}

bool CContourData::FitToRect(const ContourRect& rect)
{
    rect_ = rect;
    if (rect.IsEmpty() || levels_ == -1 || columns_ == 0 || visibleRows_ == 0)
        return false;
    const int w = rect.Width();
    const int h = rect.Height();
    // With 1000 columns in 400 pixels, each image column is one pixel wide and stands for 2.5
    // columns; with 100 columns, each is 4 pixels wide and the column step stays 1.
    pixelsPerColumn_ = w < columns_ ? 1.0 : static_cast<double>(w) / columns_;
    imageColumns_ = std::min(w, static_cast<int>(columns_));
    pixelsPerRow_ = h < visibleRows_ ? 1.0 : static_cast<double>(h) / visibleRows_;
    imageRows_ = std::min(h, static_cast<int>(visibleRows_));
    if (!Allocate())
        return false;
    columnStep_ = std::max(static_cast<double>(columns_) / imageColumns_, 1.0);
    imageRowStep_ = std::max(static_cast<double>(visibleRows_) / imageRows_, 1.0);
    return true;
}

bool CContourData::Allocate()
{
    // Releasing the old grid first avoids holding two at once.
    Free();
    try {
        const std::size_t c = static_cast<std::size_t>(imageColumns_) + kSpare;
        const std::size_t r = static_cast<std::size_t>(imageRows_) + kSpare;
        grid_.assign(c * r, 0.0f);
        times_.assign(c, 0.0);
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    return true;
}

void CContourData::Free() noexcept
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(grid_);
    std::vector<double>().swap(times_);
}

int CContourData::RowFromY(double y) const noexcept
{
    if (!(rowStep_ > 0.0) || rows_ <= 0)
        return 0;
    const double r = std::trunc((y - yMinimum_) / rowStep_);
    if (!(r > 0.0))
        return 0;
    return r >= rows_ - 1 ? rows_ - 1 : static_cast<int>(r);
}

double CContourData::GetCellPosition(int row) const noexcept
{
    const CellGeometry g{blanking_, rowStep_, mountingDepth_, secondHead_ != 0, downLooking_ != 0, depthAxis_ != 0};
    return g.Position(row);
}

float CContourData::GetValue(int column, int row) const noexcept
{
    if (column < 0 || row < 0 || column >= imageColumns_ || row >= imageRows_)
        return kMissing;
    // The stride is the image row count without the spare rows. With 5 rows, column 2 occupies
    // indices 10 to 14, and its top row is index 14 when up-looking, 10 when down-looking.
    const std::size_t r = static_cast<std::size_t>(imageRows_);
    const std::size_t c = static_cast<std::size_t>(column);
    // Image row 0 is the top of the window: the farthest cell of an
    // up-looking instrument, the first of a down-looking one.
    const std::size_t i = downLooking_ != 0 ? c * r + static_cast<std::size_t>(row) : r * (c + 1) - row - 1;
    // Image sizes outlive Free, so an index can pass the tests above while the grid is empty.
    return i < grid_.size() ? grid_[i] : kMissing;
}

int CContourData::LevelOf(double value) const noexcept
{
    if (value == static_cast<double>(kMissing) || std::isnan(value))
        return kMissingLevel;
    // An empty range puts every value in the lowest level.
    if (!(levelStep_ > 0.0))
        return 0;
    // For a range of 0 to 128 the step is 2: a value of 5 takes level 2, and 128 itself would
    // reach 64, the missing level, so it is held at 63.
    const double level = std::trunc((value - colourMinimum_) / levelStep_);
    if (!(level > 0.0))
        return 0;
    return level >= kLevels - 1 ? kLevels - 1 : static_cast<int>(level);
}

void CContourData::GetCell(int column, int row, ContourRect& rect, int& level) const noexcept
{
    level = LevelOf(GetValue(column, row));
    // Each right edge uses the same formula as the next cell's left edge, so cells meet without
    // gaps or overlap: at 2.5 pixels per column the edges are 0, 2, 5, 7 and 10.
    rect.left = static_cast<int>(column * pixelsPerColumn_);
    rect.right = static_cast<int>((column + 1) * pixelsPerColumn_);
    rect.top = static_cast<int>(row * pixelsPerRow_);
    rect.bottom = static_cast<int>((row + 1) * pixelsPerRow_);
}

bool CContourData::AutoRange(double& minimum, double& maximum) const
{
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    for (int c = 0; c < imageColumns_; ++c) {
        for (int r = 0; r < imageRows_; ++r) {
            const double v = GetValue(c, r);
            if (!(v > static_cast<double>(kMissing)) || !std::isfinite(v))
                continue;
            if (!any) {
                // Starting from the first value found keeps the initial zeros out of the range.
                lo = hi = v;
                any = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    if (!any) {
        GetColourRange(minimum, maximum);
        return false;
    }
    minimum = RoundDownSignificant(lo);
    maximum = RoundUpSignificant(hi);
    return true;
}

namespace {

// 10^i for the smallest whole i >= 0 with |x| * 10^i >= 1 (x not zero).
double SignificantScale(double x) noexcept
{
    // The scale stays 1 once |x| is at least 1, so such values round to whole numbers; 0.034 gives
    // 100.
    double d = 1.0;
    // Floats reach down to about 1e-45; past that the value rounds to zero.
    for (int i = 0; i < 50 && std::fabs(x) * d < 1.0; ++i)
        d *= 10.0;
    return d;
}

} // namespace

// Rounds towards minus infinity: 0.034 becomes 0.03, -0.034 becomes -0.04 and 12.7 becomes 12.
double CContourData::RoundDownSignificant(double x) noexcept
{
    if (x == 0.0)
        return 0.0;
    const double d = SignificantScale(x);
    return std::floor(x * d) / d;
}

double CContourData::RoundUpSignificant(double x) noexcept
{
    if (x == 0.0)
        return 0.0;
    const double d = SignificantScale(x);
    return std::ceil(x * d) / d;
}
