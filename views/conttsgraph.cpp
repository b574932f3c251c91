/*
 * Builds the stacked axes of a time-series chart from two constant tables, and can work back from
 * an axis's series to the table row they came from. Adding an axis creates titles, scales and
 * coloured series but no data; LoadData then asks the document's store for each series by code and
 * cell and copies the result into the chart's arrays. The family and beam count that LoadData
 * keeps decide whether axes added afterwards get a beam-4 series. Codes, series order and scale
 * sides serve creation, lookup and recognition alike, so a change to a table row affects all
 * three.
 */
#include "views/conttsgraph.h"

#include "charts/chartapi.h"
#include "charts/peaxis.h"
#include "charts/pesubset.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// With the alpha byte at FF the value exceeds the signed 32-bit range, so the cast wraps modulo
// 2^32: 0xFF00FF00 is 4278255360 and becomes -16711936. The bit pattern is unchanged.
constexpr std::int32_t Argb(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::int32_t kGreen = Argb(0xFF00FF00u);
constexpr std::int32_t kRed = Argb(0xFFFF0000u);
constexpr std::int32_t kBlue = Argb(0xFF0000FFu);
constexpr std::int32_t kMagenta = Argb(0xFFFF00FFu);
constexpr std::int32_t kYellow = Argb(0xFFFFFF00u);
constexpr std::int32_t kCyan = Argb(0xFF00FFFFu);

struct Scale {
    int modeA;
    int modeB;
    double minimum;
    double maximum;
};

constexpr Scale kSpeedScale{1, 0, 0.0, 2.0};
constexpr Scale kDirectionScale{1, 0, 0.0, 360.0};
constexpr Scale kVelocityScale{1, 0, -2.0, 2.0};
constexpr Scale kSignalScale{1, 0, 0.0, 250.0};
constexpr Scale kPercentScale{1, 0, 0.0, 100.0};

enum SeriesFlag : unsigned {
    kRight = 1u,   // on the secondary (right) scale
    kBeam4 = 2u,   // only for newest-family data with more than three beams
    kAverage = 4u, // stores the cell but appends no number
};

struct SeriesRow {
    int code;
    const char* label;
    std::int32_t colour;
    unsigned flags = 0;
};

// Whole-axis quantities 0-12.
struct AxisRow {
    int quantity;
    const char* title;
    const char* title2; // null: one title
    Scale scale;
    // Not implied by title2: the analog input row has two titles but sets just the first scale.
    bool hasScale2;
    Scale scale2;
    bool statusLines;
    int plotting;    // the plotting value of every series
    bool listedInB;  // the series' second display flag
    std::array<SeriesRow, 5> series;
    // Entries of `series` in use. The rest are zero-filled, and since code 0 is a real code
    // (Speed) they must not be read as series.
    int count;
};

// Fills scale2 in rows whose hasScale2 is false; AddQuantityAxis does not pass it on.
constexpr Scale kNone{0, 0, 0.0, 100.0};

// The order of the series in a row matters, because QuantityOfAxis compares codes position by
// position. Reordering or renumbering them would leave axes read from an existing workspace
// unrecognised. Quantity 6 has no row on purpose of the lookup, which then returns null.
constexpr AxisRow kAxes[] = {
    {0, "Speed (m/s)", "Direction (deg)", kSpeedScale, true, kDirectionScale, false, 0, true,
     {{{0, "Speed", kGreen}, {1, "Direction", kRed, kRight}}}, 2},
    {1, "Velocity (m/s)", nullptr, kVelocityScale, false, kNone, false, 0, true,
     {{{2, "East", kGreen}, {3, "North", kRed}, {4, "Up", kBlue}}}, 3},
    {2, "Velocity (m/s)", nullptr, kVelocityScale, false, kNone, false, 0, true,
     {{{5, "Vel X", kGreen}, {6, "Vel Y", kRed}, {7, "Vel Z", kBlue}}}, 3},
    {3, "Velocity (m/s)", nullptr, kVelocityScale, false, kNone, false, 0, true,
     {{{8, "Vel Beam1", kGreen}, {9, "Vel Beam2", kRed}, {10, "Vel Beam3", kBlue}, {11, "Vel Beam4", kMagenta, kBeam4}}},
     4},
    {4, "Signal strength (dB)", nullptr, kSignalScale, false, kNone, false, 0, true,
     {{{12, "SNR Beam1", kGreen},
       {13, "SNR Beam2", kRed},
       {14, "SNR Beam3", kBlue},
       {15, "SNR Beam4", kMagenta, kBeam4},
       {16, "SNR Average", kYellow, kAverage}}},
     5},
    {5, "Signal strength (counts)", nullptr, kSignalScale, false, kNone, false, 0, true,
     {{{17, "Amp Beam1", kGreen},
       {18, "Amp Beam2", kRed},
       {19, "Amp Beam3", kBlue},
       {20, "Amp Beam4", kMagenta, kBeam4},
       {21, "Amp Average", kYellow, kAverage}}},
     5},
    {7, "Pressure (m)", "Temperature (degC)", {1, 0, 0.0, 100.0}, true, {1, 0, -5.0, 30.0}, false, 0, true,
     {{{27, "Pressure", kGreen}, {28, "Temperature", kRed, kRight}}}, 2},
    {8, "Heading (deg)", "Tilt (deg)", {1, 0, 0.0, 360.0}, true, {1, 0, -40.0, 40.0}, false, 0, true,
     {{{30, "Heading", kGreen}, {31, "Pitch", kRed, kRight}, {32, "Roll", kBlue, kRight}}}, 3},
    {9, "AnalogIn1 (counts)", "AnalogIn2 (counts)", {1, 0, 0.0, 100.0}, false, kNone, false, 0, true,
     {{{33, "AnalogIn1", kGreen}, {34, "AnalogIn2", kRed}}}, 2},
    // The battery's scale runs to 360 V as the instrument's software has
    // always drawn it.
    {10, "Battery (V)", "Code", {1, 0, 0.0, 360.0}, true, {1, 3, -2.0, 256.0}, false, 0, true,
     {{{35, "Battery", kGreen}, {36, "Status", kRed, kRight}, {37, "Error", kBlue, kRight}}}, 3},
    {11, "Status", nullptr, {1, 3, 0.0, 5.0}, false, kNone, true, 2, false,
     {{{41, "Bad power", kBlue}, {42, "Break", kRed}, {43, "Power up", kCyan}, {44, "RTC Alarm", kGreen}}}, 4},
    {12, "Ensemble counter", nullptr, {1, 0, 0.0, 256.0}, false, kNone, false, 2, true, {{{46, "Counter", kRed}}}, 1},
};

// Per-cell quantities 13-34: one series of `code` per cell marker.
struct CellRow {
    int quantity;
    const char* title;
    Scale scale;
    int code;
    const char* label;
};

// Codes and titles are each unique in this table, as QuantityOfAxis searches it by code when an
// axis has series and by title when it has none. Codes do not run parallel to quantities: 29 has
// code 16, but 30 has code 22.
constexpr CellRow kCellAxes[] = {
    {13, "Speed (m/s)", kSpeedScale, 0, "Speed"},
    {14, "Direction (deg)", kDirectionScale, 1, "Direction"},
    {15, "East velocity (m/s)", kVelocityScale, 2, "Vel East"},
    {16, "North velocity (m/s)", kVelocityScale, 3, "Vel North"},
    {17, "Up velocity (m/s)", kVelocityScale, 4, "Vel Up"},
    {18, "X velocity (m/s)", kVelocityScale, 5, "Vel X"},
    {19, "Y velocity (m/s)", kVelocityScale, 6, "Vel Y"},
    {20, "Z velocity (m/s)", kVelocityScale, 7, "Vel Z"},
    {21, "Beam1 velocity (m/s)", kVelocityScale, 8, "Vel Beam1"},
    {22, "Beam2 velocity (m/s)", kVelocityScale, 9, "Vel Beam2"},
    {23, "Beam3 velocity (m/s)", kVelocityScale, 10, "Vel Beam3"},
    {24, "Beam4 velocity (m/s)", kVelocityScale, 11, "Vel Beam4"},
    {25, "Beam1 signal strength (dB)", kSignalScale, 12, "SNR Beam1"},
    {26, "Beam2 signal strength (dB)", kSignalScale, 13, "SNR Beam2"},
    {27, "Beam3 signal strength (dB)", kSignalScale, 14, "SNR Beam3"},
    {28, "Beam4 signal strength (dB)", kSignalScale, 15, "SNR Beam4"},
    {29, "Average signal strength (dB)", kSignalScale, 16, "SNR Average"},
    {30, "Beam1 correlation (%)", kPercentScale, 22, "Corr Beam1"},
    {31, "Beam2 correlation (%)", kPercentScale, 23, "Corr Beam2"},
    {32, "Beam3 correlation (%)", kPercentScale, 24, "Corr Beam3"},
    {33, "Beam4 correlation (%)", kPercentScale, 25, "Corr Beam4"},
    {34, "Average correlation (%)", kPercentScale, 26, "Corr Average"},
};

// The pointer leads into a constant table and stays valid for the whole run. Null covers quantity
// 6 as well as the per-cell quantities.
const AxisRow* FindAxisRow(int quantity)
{
    for (const auto& row : kAxes)
        if (row.quantity == quantity)
            return &row;
    return nullptr;
}

const CellRow* FindCellRow(int quantity)
{
    for (const auto& row : kCellAxes)
        if (row.quantity == quantity)
            return &row;
    return nullptr;
}

// Cells count from 1 in labels, from 0 with the second head.
int NumberOffset(bool secondHead) { return secondHead ? 0 : 1; }

} // namespace

int ContourToTimeSeriesQuantity(int contourQuantity) noexcept
{
    if (contourQuantity >= 0 && contourQuantity <= 11)
        return contourQuantity + 13;
    // The contour shows SNR as 12-16; they open the SNR series too.
    if (contourQuantity >= 12 && contourQuantity <= 16)
        return contourQuantity + 13;
    // The shift is 8 here, not 13, so two contour quantities can open the same series: 12 and 17
    // both give 25, 16 and 21 both give 29. From 22 on the result is a correlation quantity, 22
    // giving 30.
    if (contourQuantity >= 17 && contourQuantity <= 26)
        return contourQuantity + 8;
    return -1;
}

const char* CContTSGraph::TitleOf(int quantity) noexcept
{
    // The two tables share no quantity, so the order of the two lookups does not affect the
    // result.
    if (const AxisRow* row = FindAxisRow(quantity))
        return row->title;
    if (const CellRow* row = FindCellRow(quantity))
        return row->title;
    return nullptr;
}

void CContTSGraph::InitDefaults()
{
    // The base defaults go first so that the values below override them. Without a chart object
    // the base call is all that happens.
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setText(2105, "Current and sensor data");
    struct IntSetting {
        int id;
        std::int32_t value;
    };
    static constexpr IntSetting kInts[] = {
        {3149, 0}, {3111, 1}, {3282, 3}, {3652, 1}, {2622, 1}, {2617, 1}, {2618, 0},
        {2619, 0}, {2621, 1}, {2620, 3}, {1851, 1}, {3210, 1}, {3016, 1}, {2943, 1},
        {2703, 1}, {2340, 1}, {2692, -1}, {2693, Argb(0xFFC0C0C0u)}, {2694, 1}, {2435, 2},
    };
    for (const auto& s : kInts)
        c.setInt(s.id, s.value);
}

CPEAxis* CContTSGraph::AddQuantityAxis(int quantity, int cell, bool secondHead)
{
    if (quantity < 0 || quantity >= kFirstCellQuantity)
        return nullptr;
    CPEAxis* axis = AddAxis(quantity, cell);
    if (axis == nullptr)
        return nullptr;
    const AxisRow* row = FindAxisRow(quantity);
    if (row == nullptr)
        return axis; // quantity 6: an axis without series
    axis->SetTitle(row->title, row->title2);
    axis->SetScale(row->scale.modeA, row->scale.modeB, row->scale.minimum, row->scale.maximum);
    if (row->hasScale2)
        axis->SetScale2(row->scale2.modeA, row->scale2.modeB, row->scale2.minimum, row->scale2.maximum);
    axis->EnableStatusLines(row->statusLines);
    // Only the speed, velocity and signal axes are of one cell.
    const bool ofCell = quantity <= 5;
    for (int i = 0; i < row->count; ++i) {
        const SeriesRow& s = row->series[static_cast<std::size_t>(i)];
        // Leaving out beam 4 moves the later series up: the signal axis then holds codes 12, 13,
        // 14 and 16. QuantityOfAxis allows for this gap.
        if ((s.flags & kBeam4) != 0 && !WithBeam4())
            continue;
        CPESubset* subset = axis->AddSubset(s.code, (s.flags & kRight) != 0);
        if (subset == nullptr)
            continue;
        subset->Set(s.label, s.colour, s.colour, row->plotting);
        subset->SetFlags(true, row->listedInB);
        // The second argument is the offset from the stored cell to the number shown: cell 2 is
        // labelled 3 with one head and 2 with a second head, while -1 marks the average. Series of
        // the axes from 7 up get no cell at all.
        if (ofCell)
            subset->AppendNumber(cell, (s.flags & kAverage) != 0 ? -1 : NumberOffset(secondHead));
    }
    return axis;
}

// Series added here share one code, so they differ by cell and colour and not by id. Existing
// series are not cleared; a caller that refills an axis has to remove them first.
void CContTSGraph::FillCellSeries(CPEAxis& axis, int quantity, const CAnnotations& cells, bool secondHead) const
{
    const CellRow* row = FindCellRow(quantity);
    if (row == nullptr)
        return;
    for (const CPEAnnotation& marker : cells.GetList()) {
        CPESubset* subset = axis.AddSubset(row->code);
        if (subset == nullptr)
            continue;
        subset->Set(row->label, marker.GetColor(), marker.GetColor(), 0);
        subset->AppendNumber(marker.GetPointIndex(), NumberOffset(secondHead));
    }
}

CPEAxis* CContTSGraph::AddCellQuantityAxis(int quantity, const CAnnotations& cells, bool secondHead)
{
    const CellRow* row = FindCellRow(quantity);
    // The markers are checked before AddAxis, because AddAxis removes an axis that already exists.
    // Checking afterwards could change the stack although there is nothing to show.
    if (row == nullptr || cells.GetCount() == 0)
        return nullptr;
    CPEAxis* axis = AddAxis(quantity, -1);
    if (axis == nullptr)
        return nullptr;
    axis->SetTitle(row->title, nullptr);
    axis->SetScale(row->scale.modeA, row->scale.modeB, row->scale.minimum, row->scale.maximum);
    FillCellSeries(*axis, quantity, cells, secondHead);
    return axis;
}

bool CContTSGraph::RebuildCellQuantityAxis(CPEAxis& axis, const CAnnotations& cells, bool secondHead)
{
    if (!IsCellQuantity(axis.GetQuantity()))
        return false;
    // FillCellSeries appends, so without this step the old series would stay beside the new ones.
    // If no marker is left, the axis ends up empty but still counts as a per-cell axis through its
    // title.
    axis.RemoveSubsets();
    FillCellSeries(axis, axis.GetQuantity(), cells, secondHead);
    return true;
}

void CContTSGraph::AddDefaultAxes()
{
    // The cell is passed for form: quantities 7 and 8 lie above the cell-bound range 0-5, so no
    // series takes a number from it.
    AddQuantityAxis(7, 0, false);
    AddQuantityAxis(8, 0, false);
}

// Tries an exact match with a whole-axis row first and a single shared code second; -1 means that
// neither fits.
int CContTSGraph::QuantityOfAxis(const CPEAxis& axis) const
{
    const int n = axis.GetSubsetCount();
    if (n == 0) {
        // A per-cell axis whose markers were all cleared keeps its title.
        for (const auto& row : kCellAxes)
            if (axis.GetTitle() == row.title)
                return row.quantity;
        // Quantity 6 is created without series or title, so an empty axis that bears no per-cell
        // title is taken for it.
        return kEmptyQuantity;
    }
    // Per-cell axes: every series of one code, all on the left scale.
    const int first = axis.GetSubset(0)->GetId();
    bool oneCode = true;
    bool anyRight = false;
    for (int i = 0; i < n; ++i) {
        oneCode = oneCode && axis.GetSubset(i)->GetId() == first;
        anyRight = anyRight || axis.GetSubset(i)->IsSecondary();
    }
    // Whole-axis quantities: the codes and sides of the table, in order,
    // with or without their beam-4 series.
    for (const auto& row : kAxes) {
        for (bool beam4 : {true, false}) {
            // `k` counts the axis's series and `i` the table's. They part where beam 4 is skipped:
            // in the amplitude row, entry 4 (code 21) is then compared with subset 3.
            int k = 0;
            bool match = true;
            for (int i = 0; i < row.count && match; ++i) {
                const SeriesRow& s = row.series[static_cast<std::size_t>(i)];
                if ((s.flags & kBeam4) != 0 && !beam4)
                    continue;
                const CPESubset* subset = axis.GetSubset(k++);
                match = subset != nullptr && subset->GetId() == s.code &&
                        subset->IsSecondary() == ((s.flags & kRight) != 0);
            }
            // Comparing `k` with `n` rejects an axis that begins like the row but has further
            // series.
            if (match && k == n)
                return row.quantity;
        }
    }
    // An axis with code 12 for three markers fails the signal row at its second series, where 13
    // is expected, and is recognised here as quantity 25.
    if (oneCode && !anyRight)
        for (const auto& row : kCellAxes)
            if (row.code == first)
                return row.quantity;
    return -1;
}

bool CContTSGraph::LoadData(CContTSDoc& document)
{
    // Stored ahead of the early return, so a graph without series also learns them and the next
    // AddQuantityAxis can use them.
    newestFamily_ = document.IsVl3rxData() ? 1 : 0;
    beams_ = document.GetBeamCount();

    std::vector<int> codes;
    std::vector<int> cells;
    const int series = GetSubsetIds(codes, cells);
    if (series == 0 || !chart_)
        return false;

    pe::ChartApi& c = *chart_;
    const CGraphData& data = document.GetGraphData();
    // A negative count would turn into a huge size in the cast below.
    const int points = std::max(data.GetPointCount(), 0);
    const auto p = static_cast<std::size_t>(points);
    c.setInt(2120, points);
    for (int id : {3018, 3129, 3206})
        c.setInt(id, 1);
    // The arrays start empty, so that nothing of a longer earlier load is
    // left behind the new series.
    c.clearArray(3013);
    c.clearArray(2140);
    std::vector<float> gaps;
    for (int k = 0; k < series; ++k) {
        // The series lie one after another in flat arrays, `p` elements each: with 100 points,
        // series 2 starts at element 200. Times are written once per series at the same offset as
        // its values.
        const std::size_t first = static_cast<std::size_t>(k) * p;
        const double* times = nullptr;
        const float* values = nullptr;
        // A series on cell -1 (none was chosen) shows the one cell there is.
        const int cell = std::max(cells[static_cast<std::size_t>(k)], 0);
        const int got = data.GetSeries(codes[static_cast<std::size_t>(k)], cell, &times, &values);
        if (times != nullptr)
            c.setArrayRange(3013, first, std::span<const double>(times, p));
        // The span reads `p` floats, so the store must have delivered exactly that many. A series
        // of another length is replaced by gaps as a whole.
        if (got == points && values != nullptr) {
            c.setArrayRange(2140, first, std::span<const float>(values, p));
        } else {
            // A code the store keeps nothing of (correlation, beam 4) or a
            // cell it does not hold: every point a gap, never the values of
            // another series.
            gaps.assign(p, CGraphData::kMissing);
            c.setArrayRange(2140, first, std::span<const float>(gaps));
        }
    }

    const double from = document.GetFirstTime().GetOleDate();
    const double to = document.GetLastTime().GetOleDate();
    // If either date is not finite, the x range set earlier stays. SyncZoom passes the same modes,
    // 1 and 3.
    if (std::isfinite(from) && std::isfinite(to))
        SetXScale(1, 3, from, to);
    // OLE dates count days, so a width in days is already in x units: a window of 0.01 day gives
    // 0.025.
    const double width = 2.5 * document.GetAveragingWindowDays();
    if (std::isfinite(width))
        c.setArray(3212, std::span<const double>(&width, 1));
    Refresh();
    return true;
}
