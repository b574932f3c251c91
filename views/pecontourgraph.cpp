/*
 * Feeds the chart under a contour image with titles, scales and data. SetQuantity sets the titles
 * and brings back the colour range kept for the quantity; SetFrame then writes the two frame
 * series, and SetValueRange rewrites their y values once the image has fitted its colours. The two
 * Fill methods put the whole data set in place of the frame. All arrays go to the chart series
 * after series, each with the same number of points. FrameY reads the y range back from the chart,
 * so the y scale has to be set before the frame is written.
 */
#include "views/pecontourgraph.h"

#include "charts/chartapi.h"
#include "documents/burststsprocdoc.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "platform/outofmemory.h"
#include "platform/progresspane.h"
#include "workspace/appstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <span>

namespace {

struct Entry {
    int quantity;
    ContourQuantity q;
};

constexpr const char* kDistance = "Distance (m)";
constexpr const char* kFrequency = "Frequency (Hz)";

// The row of quantity -1 has to stay last, as ContourQuantityOf falls back on the last row. A
// range of 0 to 0, as for the correlations 22 to 26, means that there is no default range.
constexpr std::array<Entry, 32> kQuantities{{
    {0, {"Speed", " (m/s)", kDistance, 0, 2}},
    {1, {"Direction", " (degrees)", kDistance, 0, 360}},
    {2, {"East velocity", " (m/s)", kDistance, -2, 2}},
    {3, {"North velocity", " (m/s)", kDistance, -2, 2}},
    {4, {"Up velocity", " (m/s)", kDistance, -0.5, 0.5}},
    {5, {"X velocity", " (m/s)", kDistance, -2, 2}},
    {6, {"Y velocity", " (m/s)", kDistance, -2, 2}},
    {7, {"Z velocity", " (m/s)", kDistance, -0.5, 0.5}},
    {8, {"Velocity along Beam 1", " (m/s)", kDistance, -2, 2}},
    {9, {"Velocity along Beam 2", " (m/s)", kDistance, -2, 2}},
    {10, {"Velocity along Beam 3", " (m/s)", kDistance, -2, 2}},
    {11, {"Velocity along Beam 4", " (m/s)", kDistance, -2, 2}},
    {12, {"Signal strength Beam 1", " (dB)", kDistance, 0, 5}},
    {13, {"Signal strength Beam 2", " (dB)", kDistance, 0, 5}},
    {14, {"Signal strength Beam 3", " (dB)", kDistance, 0, 5}},
    {15, {"Signal strength Beam 4", " (dB)", kDistance, 0, 5}},
    {16, {"Average signal strength", " (dB)", kDistance, 0, 5}},
    {17, {"Signal strength Beam 1", " (counts)", kDistance, 0, 200}},
    {18, {"Signal strength Beam 2", " (counts)", kDistance, 0, 200}},
    {19, {"Signal strength Beam 3", " (counts)", kDistance, 0, 200}},
    {20, {"Signal strength Beam 4", " (counts)", kDistance, 0, 200}},
    {21, {"Average signal strength", " (counts)", kDistance, 0, 200}},
    {22, {"Correlation Beam 1", " (%)", kDistance, 0, 0}},
    {23, {"Correlation Beam 2", " (%)", kDistance, 0, 0}},
    {24, {"Correlation Beam 3", " (%)", kDistance, 0, 0}},
    {25, {"Correlation Beam 4", " (%)", kDistance, 0, 0}},
    {26, {"Average correlation", " (%)", kDistance, 0, 0}},
    {230, {"Spectrogram", " (m2/Hz)", kFrequency, 0, 1}},
    {231, {"Frequency diagram", "", kFrequency, 0, 1}},
    {235, {"Dir Spectrum", " (degrees)", kFrequency, 0, 360}},
    {236, {"Dir Spread", " (degrees)", kFrequency, 0, 90}},
    {-1, {" ", " ( )", " ( )", 0, 0}},
}};

// The least span of a fitted value axis, by quantity: some cm/s of a
// velocity (less of a vertical one), a few degrees of a direction, a dB,
// some counts, some per cent. Spans smaller than these are noise of the
// instrument's resolution, not structure worth the whole pane.
struct LeastSpan {
    int quantity;
    double span;
};
// Quantities 230 and 231 have no row here, so LeastSpanOf gives 0 for them.
constexpr LeastSpan kLeastSpans[] = {
    {0, 0.05},  {1, 5.0},  {2, 0.05},  {3, 0.05},  {4, 0.02},  {5, 0.05},  {6, 0.05},  {7, 0.02},
    {8, 0.05},  {9, 0.05}, {10, 0.05}, {11, 0.05}, {12, 1.0},  {13, 1.0},  {14, 1.0},  {15, 1.0},
    {16, 1.0},  {17, 5.0}, {18, 5.0},  {19, 5.0},  {20, 5.0},  {21, 5.0},  {22, 5.0},  {23, 5.0},
    {24, 5.0},  {25, 5.0}, {26, 5.0},  {235, 5.0}, {236, 5.0},
};

// Quantities of the table that have a default colour range.
bool HasRange(const ContourQuantity& q) { return q.minimum != 0.0 || q.maximum != 0.0; }

// Integer settings of the contour set-up, in order.
struct IntSetting {
    int id;
    std::int32_t value;
};
// InitDefaults writes this list before the two groups and the next list after them; 3107 is in
// both with the same value.
constexpr IntSetting kContourInts1[] = {
    {3282, 3}, {3154, 1}, {2621, 1}, {2620, 3}, {1851, 1}, {2617, 0}, {2622, 1}, {3210, 1},
    {2938, 1}, {2943, 1}, {3108, 1}, {3106, 1}, {3107, 2},
};
constexpr IntSetting kContourInts2[] = {
    {3286, 1}, {3107, 2}, {3233, 1}, {3234, 1}, {3081, 2}, {3290, 1},
    {3208, 1}, {3016, 1}, {3018, 1}, {2435, 2}, {2666, 0},
};

} // namespace

const ContourQuantity& ContourQuantityOf(int quantity) noexcept
{
    for (const auto& e : kQuantities)
        if (e.quantity == quantity)
            return e.q;
    return kQuantities.back().q;
}

double LeastSpanOf(int quantity) noexcept
{
    for (const auto& e : kLeastSpans)
        if (e.quantity == quantity)
            return e.span;
    return 0.0;
}

CPEContourGraph::CPEContourGraph()
{
    InitRanges();
}

// Each graph has its own copy of the table's ranges, so a range stored later changes neither the
// table nor another graph. Rows without a range get no entry, which is how HasColourRange tells
// them apart.
void CPEContourGraph::InitRanges()
{
    for (const auto& e : kQuantities) {
        if (e.quantity < 0 || !HasRange(e.q))
            continue;
        defaultMinimum_[e.quantity] = e.q.minimum;
        defaultMaximum_[e.quantity] = e.q.maximum;
    }
}

// Without an entry both ends are 0: quantity 22 gives 0 to 0 until StoreColourRange has been
// called for it.
double CPEContourGraph::GetDefaultMinimum(int quantity) const
{
    const auto it = defaultMinimum_.find(quantity);
    return it == defaultMinimum_.end() ? 0.0 : it->second;
}

double CPEContourGraph::GetDefaultMaximum(int quantity) const
{
    const auto it = defaultMaximum_.find(quantity);
    return it == defaultMaximum_.end() ? 0.0 : it->second;
}

// Replaces the default for good in this graph. Both maps are written together, which lets
// HasColourRange look at the minimum alone. A stored 0 to 0 counts as a kept range, unlike 0 to 0
// in the table.
void CPEContourGraph::StoreColourRange(int quantity, double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    defaultMinimum_[quantity] = minimum;
    defaultMaximum_[quantity] = maximum;
}

bool CPEContourGraph::HasColourRange(int quantity) const
{
    return defaultMinimum_.count(quantity) != 0;
}

// The base set-up runs first and these settings go on top of it; without a chart nothing more is
// done.
void CPEContourGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setText(2105, " ");
    c.setText(2110, "");
    for (const auto& s : kContourInts1)
        c.setInt(s.id, s.value);
    c.setText(3072, "    ||");
    c.setInt(2937, 0);
    c.setInt(2932, 0);
    c.setInt(3100, 3);
    // The two grid-line groups: the first is set up, then the second.
    c.setInt(2977, 0);
    c.setInt(2951, 1);
    c.setInt(2952, 1);
    c.setElem(2959, 0, 100);
    c.setInt(2961, 3);
    c.setInt(2962, 2);
    c.set2D(2969, 0, 0, 0);
    c.setInt(2968, 1);
    // From here the same property numbers address the second group. Without this switch the writes
    // below would overwrite the first group, which the contour view's read-out selects again
    // before it writes its text.
    c.setInt(2977, 1);
    c.setInt(2951, 1);
    c.setInt(2952, 1);
    c.setElem(2959, 0, 20);
    c.setInt(2961, 5);
    c.setInt(2962, 2);
    c.setInt(2968, 1);
    c.set2D(2969, 0, 0, 2);
    c.setInt(2665, 1);
    c.setText(3005, "Distance (m)");
    c.setText(3255, "");
    for (const auto& s : kContourInts2)
        c.setInt(s.id, s.value);
}

// Changes titles and scale only; the data stay those of the old quantity until the caller reloads
// them. The second scale is set even without a chart. Quantity 0 gives the title "Speed (m/s)"
// and, unless another range was stored, 0 to 2.
void CPEContourGraph::SetQuantity(int quantity)
{
    CPEGraph::SetQuantity(quantity);
    const ContourQuantity& q = ContourQuantityOf(quantity);
    if (chart_) {
        chart_->setText(2105, std::string(q.name) + q.unit);
        chart_->setText(3005, q.yLabel);
    }
    SetYScale2(1, 3, GetDefaultMinimum(quantity), GetDefaultMaximum(quantity));
}

// Needs a chart and a positive number of points, which both callers check. The values swing
// between the two ends so that each series touches both: 4 points give hi, lo, hi, lo, then value
// maximum, minimum, maximum, minimum. A single point gives the upper ends only.
std::vector<float> CPEContourGraph::FrameY(int points)
{
    double lo = 0.0;
    double hi = 0.0;
    chart_->getElem(3055, 0, lo);
    chart_->getElem(3060, 0, hi);
    const std::size_t n = static_cast<std::size_t>(points);
    std::vector<float> y(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool even = i % 2 == 0;
        y[i] = static_cast<float>(even ? hi : lo);
        y[n + i] = static_cast<float>(even ? valueMaximum_ : valueMinimum_);
    }
    return y;
}

// The range is remembered even without a chart or points, and the next SetFrame uses it. The x
// values stay as they are. Nothing is redrawn here: the view calls this during the image window's
// paint and queues the refresh itself.
void CPEContourGraph::SetValueRange(double minimum, double maximum)
{
    valueMinimum_ = minimum;
    valueMaximum_ = maximum;
    if (!chart_)
        return;
    const std::int32_t points = chart_->getInt(2120);
    if (points <= 0)
        return;
    const std::vector<float> y = FrameY(points);
    chart_->setArray(2140, std::span<const float>(y));
}

// On false the chart is untouched. When `xValues` is given it must hold `points` values, and
// `step` and `start` are ignored; the values are copied before the call returns.
bool CPEContourGraph::SetFrame(int points, double step, double start, const std::string& yLabel, int flag,
                               const double* xValues)
{
    if (!chart_ || points <= 0)
        return false;
    pe::ChartApi& c = *chart_;
    c.setInt(2115, 2);
    c.setInt(2120, points);
    c.setInt(3018, 1);
    c.setInt(3225, 1);
    const std::int32_t colour = c.getInt(2340);
    c.setElem(2190, 0, colour);
    c.setElem(2190, 1, colour);
    const std::size_t n = static_cast<std::size_t>(points);
    std::vector<double> x(2 * n);
    // Both series share their x values: start 45000 and step 0.25 give 45000, 45000.25, 45000.5
    // and so on, repeated from index n.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = x[n + i] = xValues != nullptr ? xValues[i] : start + static_cast<double>(i) * step;
    const std::vector<float> y = FrameY(points);
    c.setArray(3013, std::span<const double>(x));
    c.setArray(2140, std::span<const float>(y));
    c.setText(3005, yLabel);
    c.setInt(3033, flag);
    // The marker lines are written to the chart again after the new data, before the refresh draws
    // them.
    yLines_.ApplyToChart();
    xLines_.ApplyToChart();
    Refresh();
    return true;
}

// With no profile the chart keeps what it held, whereas FillFromWaveDocument clears it. A document
// reporting no cells is treated as having one, so that the last cell index passed on is not
// negative.
bool CPEContourGraph::FillFromCurrentDocument(CContTSDoc& document, bool zeroBasedCells)
{
    if (!chart_)
        return false;
    const int cells = std::max(document.GetCellCount(), 1);
    const CSystemTime first = document.GetFirstTime();
    const CSystemTime last = document.GetLastTime();
    std::vector<double> times;
    std::vector<float> values;
    const int profiles =
        document.GetGraphData().GetFullGrid(GetQuantity(), cells - 1, first, last, times, values);
    if (profiles <= 0)
        return false;
    // The store may hold fewer cells than the deployment: the missing rows
    // stay missing.
    const std::size_t n = static_cast<std::size_t>(profiles);
    const std::size_t rows = static_cast<std::size_t>(cells);
    // The values lie cell after cell, so growing the array adds whole missing rows at its end:
    // with 10 cells, 100 profiles and 8 cells in the store, 800 values become 1000 and the last
    // 200 are missing.
    values.resize(rows * n, CGraphData::kMissing);
    std::vector<double> x(rows * n);
    // Every cell gets the same times. `times` may hold no more than `profiles` entries, as it is
    // copied whole to the start of each row.
    for (std::size_t r = 0; r < rows; ++r)
        std::copy(times.begin(), times.end(), x.begin() + static_cast<std::ptrdiff_t>(r * n));
    pe::ChartApi& c = *chart_;
    c.setInt(2115, cells);
    c.setInt(2120, profiles);
    for (int i = 0; i < cells; ++i)
        c.setElemText(2125, i, "Cell " + std::to_string(zeroBasedCells ? i : i + 1));
    c.setInt(3018, 1);
    c.setText(3005, document.IsDepthAxis() ? "Depth (m)" : "Distance (m)");
    c.setInt(3033, document.IsDownLooking() ? 1 : 0);
    c.setArray(3013, std::span<const double>(x));
    c.setArray(2140, std::span<const float>(values));
    SetXScale(1, 3, first.GetOleDate(), last.GetOleDate());
    // Follows the spacing of the profiles: an averaging window of 10 minutes gives 25 minutes,
    // about 0.0174 days.
    const double width = 2.5 * document.GetAveragingWindowDays();
    c.setArray(3212, std::span<const double>(&width, 1));
    Refresh();
    return true;
}

// Nothing is written to the chart until the spectrogram has been read, checked and rearranged, so
// a failure leaves an empty chart and not a half-filled one. The y label is not set here; it stays
// as SetQuantity left it.
bool CPEContourGraph::FillFromWaveDocument(CBurstTSProcDoc& document)
{
    if (!chart_)
        return false;
    const int bins = document.GetWaveFrequencyCount();
    const CSystemTime first = document.GetWindowStart();
    const CSystemTime last = document.GetWindowEnd();
    const int bursts = document.CountBurstsBetween(first, last);
    if (bins <= 0 || bursts <= 0) {
        ClearData();
        return false;
    }
    AppState* app = document.GetAppState();
    fw::ProgressPane* pane = app != nullptr ? app->progressPane : nullptr;
    if (pane != nullptr)
        pane->ShowProgress("Reading processed wave data...  ");
    std::vector<double> times;
    std::vector<float> grid;
    // Steps of 1 ask for every burst and every bin, where the image passes the steps of its own
    // grid to thin them.
    const bool read = document.BuildSpectrogram(GetQuantity(), 0, bins - 1, first, last, 1.0, 1.0, times, grid);
    // Hidden before the result is looked at, so that the early returns below do not leave the pane
    // showing.
    if (pane != nullptr)
        pane->HideProgress();
    const auto b = static_cast<std::size_t>(bins);
    const auto n = static_cast<std::size_t>(bursts);
    // One column of `bins` values per burst; the chart takes one row of
    // bursts per bin.
    if (!read || times.size() < n || grid.size() < n * b) {
        ClearData();
        return false;
    }
    std::vector<double> x;
    std::vector<float> values;
    // A long window with many bins needs two large arrays besides the grid. When they do not fit,
    // the user is told and the chart is cleared.
    try {
        x.resize(n * b);
        values.resize(n * b);
    } catch (const std::bad_alloc&) {
        fw::SetOutOfMemoryMark();
        fw::ReportOutOfMemory();
        ClearData();
        return false;
    }
    // Turns columns into rows. With 3 bins and 2 bursts the grid holds g0 g1 g2 for the first
    // burst and g3 g4 g5 for the second; the chart gets g0 g3, g1 g4, g2 g5, with the two burst
    // times repeated for each bin.
    for (std::size_t k = 0; k < b; ++k)
        for (std::size_t c = 0; c < n; ++c) {
            x[k * n + c] = times[c];
            values[k * n + c] = grid[c * b + k];
        }
    pe::ChartApi& chart = *chart_;
    chart.setInt(2115, bins);
    chart.setInt(2120, bursts);
    chart.setInt(3018, 1);
    chart.setArray(3013, std::span<const double>(x));
    chart.setArray(2140, std::span<const float>(values));
    SetXScale(1, 3, first.GetOleDate(), last.GetOleDate());
    const double width = 2.5 * document.GetBurstIntervalDays();
    chart.setArray(3212, std::span<const double>(&width, 1));
    Refresh();
    return true;
}

// The contour view creates its graph and loads it from the archive by this name, so this has to
// run before either, and the string has to match GetRuntimeClassName.
void RegisterViewGraphClasses()
{
    RegisterGraphClass("CPEContourGraph", [] { return std::make_unique<CPEContourGraph>(); });
}
