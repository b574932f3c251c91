/*
 * Describes the wave charts as constant tables and builds chart axes from them. Each table row
 * gives one quantity's titles, scales and curves; AddQuantity looks a row up and turns it into an
 * axis, asking Applies which curves and which right-hand scale suit the instrument.
 * QuantityOfSubsets goes the opposite way and recovers the quantity from the curves an axis holds.
 * The tables are never changed, so the functions share no mutable state. SetLineDefaults stands
 * apart and only writes chart settings.
 */
#include "views/wavequantities.h"

#include "charts/chartapi.h"
#include "charts/peaxis.h"
#include "charts/pegraph.h"
#include "charts/pesubset.h"

#include <algorithm>

namespace wavegraph {
namespace {

constexpr When kAll = When::Always;
constexpr When kN = When::FourthBeam;
constexpr When kNotN = When::NoFourthBeam;
constexpr When kNewest = When::NewestFamily;

// --- wave header values, one point per burst slot
constexpr SubsetRow kPressureTemperature[] = {
    {111, "Excursive Pressure", kColourA},
    {104, "Temperature", kColourB, true},
};
constexpr ScaleRow kTemperatureScale{1, 0, -5, 30};
// Pitch and Roll are marked for the right-hand axis, whose -40 to 40 range keeps small tilts
// readable beside a heading of 0 to 360.
constexpr SubsetRow kAttitude[] = {
    {101, "Heading", kColourA},
    {102, "Pitch", kColourB, true},
    {103, "Roll", kColourC, true},
};
constexpr ScaleRow kTiltScale{1, 0, -40, 40};
constexpr SubsetRow kBattery[] = {
    {100, "Battery", kColourA},
};
// After the colour come the right-hand mark, the line style, the flagged mark and the two flag
// values, as AddQuantity reads them. Blanking is thus on the left in style 0 with flags (0, 1),
// while rows that stop earlier are not flagged.
constexpr SubsetRow kCellPosition[] = {
    {106, "Blanking", kColourA, false, 0, true, false, true},
    {108, "Cell Position", kColourB},
    {116, "AST Window Start", kColourD},
    {107, "Cell Size", kColourC, true},
    {117, "AST Window Size", kColourF, true},
};
constexpr ScaleRow kSizeScale{1, 0, 0, 50};
constexpr SubsetRow kPressureRange[] = {
    {109, "Min Pressure", kColourA},
    {110, "Max Pressure", kColourB},
};
constexpr SubsetRow kNoise[] = {
    {112, "Beam1", kColourA},
    {113, "Beam2", kColourB},
    {114, "Beam3", kColourC},
    {115, "Beam4", kColourD},
};

// A null right-hand scale means the quantity has a left axis only. The condition in each row
// governs that right-hand scale, not the row itself; the curves carry their own conditions.
constexpr QuantityRow kHeader[] = {
    {7, "Excursive Pressure (m)", "Temperature (degC)", {1, 0, 0, 100}, &kTemperatureScale, kAll, kPressureTemperature},
    {8, "Heading (deg)", "Tilt (deg)", {1, 0, 0, 360}, &kTiltScale, kAll, kAttitude},
    {10, "Battery (V)", nullptr, {1, 0, 0, 256}, nullptr, kAll, kBattery},
    {35, "Distance (m)", "Size (m)", {1, 0, 0, 50}, &kSizeScale, kAll, kCellPosition},
    {36, "Pressure (m)", nullptr, {1, 0, 0, 100}, nullptr, kAll, kPressureRange},
    {37, "Noise level (counts)", nullptr, {1, 0, 0, 250}, nullptr, kAll, kNoise},
};

// --- wave parameters and status flags, one point per burst slot
constexpr SubsetRow kMissingBad[] = {
    {201, "Missing", kColourA, false, 1},
    {202, "Bad", kColourC, false, 1},
};
// Every status line is drawn in style 2 and flagged (1, 0).
constexpr SubsetRow StatusRow(int id, const char* label, std::uint32_t colour)
{
    return {id, label, colour, false, 2, true, true, false};
}
// AddQuantity adds the lines in the order of these rows. Their quantity, 39, is the one row in the
// tables that switches status lines on.
constexpr SubsetRow kStatus[] = {
    StatusRow(203, "No Pressure", kColourB),
    StatusRow(204, "Low Pressure", kColourA),
    StatusRow(205, "Low Amp", kColourC),
    StatusRow(206, "White noise", kColourE),
    StatusRow(207, "Unr. estimate", kColourD),
    StatusRow(208, "Never processed", kColourF),
    StatusRow(209, "AST out of bounds", kColourG),
    StatusRow(210, "Direction ambiguity", kColourH),
    StatusRow(211, "Low pressure peak", kColourI),
    StatusRow(212, "Close to clip", kColourJ),
    StatusRow(213, "AST high loss", kColourK),
    StatusRow(214, "High Tilt", kColourL),
};
constexpr SubsetRow kHeights[] = {
    {215, "Hm0", kColourB},
    {216, "H10", kColourA},
    {217, "Hmax", kColourC},
    {239, "Hmean", kColourD, false, 0, true, false, true},
    {218, "H3", kColourE, false, 0, true, false, true},
};
constexpr SubsetRow kWaveByWavePeriods[] = {
    {219, "T3", kColourB},
    {220, "T10", kColourA},
    {221, "Tmax", kColourC},
};
constexpr SubsetRow kSpectralPeriods[] = {
    {222, "Tp", kColourB},
    {223, "Tm02", kColourA},
    {238, "Tz", kColourC},
};
constexpr SubsetRow kDirections[] = {
    {225, "DirTp", kColourB},
    {226, "SprTp", kColourA},
    {227, "MeanDir", kColourC},
};
constexpr ScaleRow kIndexScale{1, 0, 0, 1};
constexpr SubsetRow kTide[] = {
    {229, "Pressure", kColourB},
    {224, "AST", kColourA},
    {241, "ICE", kColourC, false, 0, true, false, true},
    {240, "CellPos", kColourD, false, 0, true, false, true},
};

constexpr QuantityRow kParameters[] = {
    {38, "Percent", nullptr, {1, 1, 0, 20}, nullptr, kAll, kMissingBad},
    {39, "Status", nullptr, {1, 3, 0, 13}, nullptr, kAll, kStatus, true},
    {40, "Height (m)", nullptr, {1, 0, 0, 256}, nullptr, kAll, kHeights},
    {41, "Period (s)", nullptr, {1, 0, 0, 256}, nullptr, kAll, kWaveByWavePeriods},
    {42, "Period (s)", nullptr, {1, 0, 0, 256}, nullptr, kAll, kSpectralPeriods},
    {43, "Direction (deg)", "Index", {1, 0, 0, 256}, &kIndexScale, kAll, kDirections},
    {44, "Tide (m)", nullptr, {1, 0, 0, 256}, nullptr, kAll, kTide},
};

// --- samples of the current burst
constexpr SubsetRow kVelocities[] = {
    {8, "Vel Beam1", kColourA},
    {9, "Vel Beam2", kColourB},
    {10, "Vel Beam3", kColourC},
    {11, "Vel Beam4", kColourD, false, 0, false, false, false, kN},
};
// The conditions of Beam4 and Quality exclude each other, so exactly one of the two is drawn and
// both can use the same colour.
constexpr SubsetRow kSnr[] = {
    {12, "SNR Beam1", kColourA},
    {13, "SNR Beam2", kColourB},
    {14, "SNR Beam3", kColourC},
    {15, "SNR Beam4", kColourD, false, 0, false, false, false, kN},
    {38, "Quality", kColourD, false, 0, false, false, false, kNotN},
};
constexpr ScaleRow kQualityScale{1, 0, 0, 1024};
// Quality has the same id as in the signal-to-noise rows but sits on the right-hand axis here,
// since its scale runs to 1024 against 250 on the left. That side is what lets QuantityOfSubsets
// tell the two apart.
constexpr SubsetRow kAmplitudes[] = {
    {17, "Amp Beam1", kColourA},
    {18, "Amp Beam2", kColourB},
    {19, "Amp Beam3", kColourC},
    {20, "Amp Beam4", kColourD, false, 0, false, false, false, kN},
    {38, "Quality", kColourD, true, 0, false, false, false, kNotN},
};
constexpr SubsetRow kCorrelations[] = {
    {22, "Corr Beam1", kColourA},
    {23, "Corr Beam2", kColourB},
    {24, "Corr Beam3", kColourC},
    {25, "Corr Beam4", kColourD, false, 0, false, false, false, kN},
};
constexpr SubsetRow kAnalogIn[] = {
    {33, "AnalogIn1", kColourA},
};
// The last three curves exist for the newest family only. The right-hand scale of quantity 35 has
// the same condition, so other instruments get three curves on a plain left axis.
constexpr SubsetRow kSurface[] = {
    {27, "Pressure", kColourA},
    {39, "AST", kColourB},
    {237, "AST Corr", kColourC},
    {45, "Leading Edge", kColourD, false, 0, true, false, true, kNewest},
    {38, "AST Quality", kColourF, true, 0, true, false, true, kNewest},
    {33, "LE Quality", kColourF, true, 0, true, false, true, kNewest},
};

// Quantity 35 is also in kHeader with other titles and curves, so a quantity number has a meaning
// only together with its table.
constexpr QuantityRow kSamples[] = {
    {3, "Velocity (m/s)", nullptr, {1, 0, -2, 2}, nullptr, kAll, kVelocities},
    {4, "Signal strength (dB)", nullptr, {1, 0, 0, 250}, nullptr, kAll, kSnr},
    {5, "Signal strength (counts)", "Quality", {1, 0, 0, 250}, &kQualityScale, kAll, kAmplitudes},
    {6, "Correlation (%)", nullptr, {1, 0, 0, 100}, nullptr, kAll, kCorrelations},
    {9, "AnalogIn (counts)", nullptr, {1, 0, 0, 100}, nullptr, kAll, kAnalogIn},
    {35, "Surface Position (m)", "Quality", {1, 0, 0, 50}, &kQualityScale, kNewest, kSurface},
};

// --- spectra of the current burst
constexpr SubsetRow kEnergy[] = {
    {232, "Velocity", kColourC, false, 0, true, false, true},
    {233, "Pressure", kColourA},
    {234, "AST", kColourB},
};
constexpr SubsetRow kSpectrumDirections[] = {
    {235, "Mean direction", kColourA},
    {236, "Directional spread", kColourB},
};

constexpr QuantityRow kSpectra[] = {
    {49, "Energy density", nullptr, {1, 0, 0, 2}, nullptr, kAll, kEnergy},
    {50, "Direction (deg)", nullptr, {1, 0, 0, 360}, nullptr, kAll, kSpectrumDirections},
};

} // namespace

// The fourth beam counts only for the newest family: an instrument of another family with beams =
// 4 is treated as having none, and gets the Quality curves in place of Beam4.
bool Applies(When when, const Instrument& instrument)
{
    const bool fourth = instrument.newestFamily && instrument.beams >= 4;
    switch (when) {
    case When::Always: return true;
    case When::FourthBeam: return fourth;
    case When::NoFourthBeam: return !fourth;
    case When::NewestFamily: return instrument.newestFamily;
    }
    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // warn when a new condition is not handled.
    return false;
}

// The spans refer to constants that last as long as the program, so callers may keep them and
// pointers to their rows.
std::span<const QuantityRow> HeaderQuantities() { return kHeader; }
std::span<const QuantityRow> ParameterQuantities() { return kParameters; }
std::span<const QuantityRow> SampleQuantities() { return kSamples; }
std::span<const QuantityRow> SpectrumQuantities() { return kSpectra; }

// Gives null when the quantity is not in the table. Numbers are unique within each table here, but
// 35 occurs in two of them, so the caller has to pass the right one.
const QuantityRow* FindQuantity(std::span<const QuantityRow> table, int quantity)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const QuantityRow& r) { return r.quantity == quantity; });
    return it != table.end() ? &*it : nullptr;
}

CPEAxis* AddQuantity(CPEGraph& graph, std::span<const QuantityRow> table, int quantity, const Instrument& instrument)
{
    const QuantityRow* row = FindQuantity(table, quantity);
    // An unknown quantity is refused before AddAxis, so the graph is left as it was.
    if (row == nullptr)
        return nullptr;
    CPEAxis* axis = graph.AddAxis(quantity, -1);
    if (axis == nullptr)
        return nullptr;
    // Both the scale and its condition are needed. When either fails, the right-hand title is
    // emptied and SetScale2 is not called.
    const bool right = row->rightScale != nullptr && Applies(row->rightWhen, instrument);
    axis->SetTitle(row->title, right && row->rightTitle != nullptr ? row->rightTitle : "");
    axis->SetScale(row->scale.modeA, row->scale.modeB, row->scale.minimum, row->scale.maximum);
    if (right)
        axis->SetScale2(row->rightScale->modeA, row->rightScale->modeB, row->rightScale->minimum,
                        row->rightScale->maximum);
    if (row->statusLines)
        axis->EnableStatusLines(true);
    for (const SubsetRow& s : row->subsets) {
        if (!Applies(s.when, instrument))
            continue;
        CPESubset* subset = axis->AddSubset(s.id, s.right);
        // A curve that cannot be made is passed over and the remaining ones are still tried.
        if (subset == nullptr)
            continue;
        const auto colour = static_cast<std::int32_t>(s.colour);
        subset->Set(s.label, colour, colour, s.style);
        // Rows that are not flagged skip the call, so their subsets keep the flags they were
        // created with.
        if (s.flagged)
            subset->SetFlags(s.flagA, s.flagB);
    }
    return axis;
}

// Finds the first row that contains all of the axis's curves, each with the same id and on the
// same side. The axis may hold fewer curves than the row, as it does when AddQuantity leaves some
// out for the instrument. In the sample table, id 38 alone gives quantity 4 on the left and 5 on
// the right; id 27 together with 38 on the right gives 35.
int QuantityOfSubsets(std::span<const QuantityRow> table, const CPEAxis& axis)
{
    // An axis without curves would match the first row of whatever table is passed, so it is
    // answered with -1 first.
    if (axis.GetSubsetCount() == 0)
        return -1;
    for (const QuantityRow& row : table) {
        bool all = true;
        for (int i = 0; i < axis.GetSubsetCount() && all; ++i) {
            const CPESubset* s = axis.GetSubset(i);
            all = std::any_of(row.subsets.begin(), row.subsets.end(), [&](const SubsetRow& r) {
                return r.id == s->GetId() && r.right == s->IsSecondary();
            });
        }
        if (all)
            return row.quantity;
    }
    return -1;
}

// Settings shared by the line charts. They match those of CProfileGraph::InitDefaults except that
// 2617 is 1 here and 0 there, and 2619 is set only here.
void SetLineDefaults(pe::ChartApi& c, const LineDefaults& d)
{
    c.setText(2105, d.title);
    c.setInt(3149, 0);
    c.setInt(3111, 1);
    c.setInt(3282, 3);
    c.setInt(3652, 1);
    c.setInt(2622, 1);
    c.setInt(2617, 1);
    // This setting and 3016 below are written only when asked for. A false member leaves the
    // chart's present value alone and does not reset it, which matters when a chart is set up a
    // second time.
    if (d.cursorPoint)
        c.setInt(2618, 0);
    c.setInt(2619, 0);
    c.setInt(2621, 1);
    c.setInt(2620, 3);
    c.setInt(1851, 1);
    c.setInt(3210, 1);
    if (d.dateAxis)
        c.setInt(3016, 1);
    c.setInt(2943, 1);
    c.setInt(2703, 1);
    c.setInt(2340, 1);
    // As a 32-bit pattern -1 is 0xFFFFFFFF, the same value the profile graph writes through a
    // cast.
    c.setInt(2692, -1);
    c.setInt(2693, static_cast<std::int32_t>(0xFFC0C0C0u));
    c.setInt(2694, 1);
    c.setInt(2435, 2);
}

} // namespace wavegraph
