/*
 * Shows the directional wave spectrum of a burst as a colour contour, with frequency on the x axis
 * and direction on the y axis. Setup and scaling reach the chart as numbered properties, while the
 * scale modes are also kept in the graph. The spectrum type decides what the fill step asks the
 * document for, and the x scale's mode decides whether that step may reset the frequency range.
 * The last function registers this and related graph classes by name.
 */
#include "views/burstcontourgraph.h"

#include "charts/chartapi.h"
#include "charts/chartmeanings.h"
#include "documents/burststsdoc.h"
#include "format/fileinfo.h"
#include "format/systemtime.h"
#include "views/burstgraph.h"
#include "views/burstprocgraph.h"
#include "views/bursttsprocgraph.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace {

// Reads one double property (an array of one).
double ReadOne(pe::ChartApi& c, int id, double fallback)
{
    const std::vector<double> v = c.getDoubles(id);
    // Covers a property without a value as well as a NaN or infinite one. The emptiness test must
    // come first, since front on an empty vector is undefined.
    return !v.empty() && std::isfinite(v.front()) ? v.front() : fallback;
}

} // namespace

void CBurstContourGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setText(2105, "Wave spectrum");
    c.setText(2110, "");
    struct IntSetting {
        int id;
        std::int32_t value;
    };
    static constexpr IntSetting kFirst[] = {
        {3282, 3}, {3652, 1}, {3154, 1}, {2621, 1}, {2620, 3}, {1851, 1}, {3210, 1},
        {2938, 1}, {2943, 1}, {3108, 1}, {3106, 1}, {2435, 2},
    };
    for (const auto& s : kFirst)
        c.setInt(s.id, s.value);
    c.setText(3000, "Frequency (Hz)");
    c.setText(3005, "Direction (deg)");
    static constexpr IntSetting kSecond[] = {
        {3090, 24}, {3690, 1}, {3082, 1}, {2975, 0}, {3110, 1}, {3100, 3}, {3681, 1}, {3680, 1}, {3630, 1},
        {3279, 0}, {3280, 0}, {3022, 0}, {3254, 0}, {3274, 0}, {3287, 0}, {3288, 0}, {3272, 0}, {3281, 0},
        {3648, 0}, {2936, 0}, {2932, 0}, {3063, 0}, {2985, 100},
    };
    for (const auto& s : kSecond)
        c.setInt(s.id, s.value);
    SetXScale(1, 0, 0.0, 0.5);
}

void CBurstContourGraph::SetSpectrumType(int type)
{
    // Kept even without a chart, because FillDirectionalSpectrum passes it to the document.
    // Setting it here does not reload the data.
    spectrumType_ = type;
    SetZScale(0, 0.0, 1.0);
    const char* title = " ";
    switch (type) {
    case kVelocitySpectrum: title = "Velocity spectrum"; break;
    case kPressureSpectrum: title = "Pressure spectrum"; break;
    case kAstSpectrum: title = "AST spectrum"; break;
    default: break;
    }
    if (chart_) {
        chart_->setText(2105, title);
        chart_->setText(3255, "Spectrum (m2/Hz)");
    }
    // Mode 3 is the pinned mode that FixScaling also sets, so the direction axis starts out fixed
    // to the full circle.
    SetYScale(1, 3, 0.0, 360.0);
}

// Pins what shows: the frequency range into the x scale, the direction
// range into the y scale. The colour range stays as it is, so the scaling
// dialog keeps showing the colour range as the colour range.
void CBurstContourGraph::FixScaling()
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    // The current limit is the fallback, so an unusable chart value changes nothing. The mode is
    // then set both in the scale and in the chart, and the two must agree.
    x_.minimum = ReadOne(c, 3620, x_.minimum);
    x_.maximum = ReadOne(c, 3625, x_.maximum);
    y_.minimum = ReadOne(c, 3055, y_.minimum);
    y_.maximum = ReadOne(c, 3060, y_.maximum);
    x_.modeB = 3;
    y_.modeB = 3;
    c.setInt(3615, 3);
    c.setInt(3050, 3);
}

void CBurstContourGraph::AutoScaling()
{
    // Set before the chart check. The next fill sees mode 0 and takes the frequency range from the
    // data again; the stored limits stay until then.
    x_.modeB = 0;
    y_.modeB = 0;
    if (!chart_)
        return;
    chart_->setInt(3615, 0);
    chart_->setInt(3050, 0);
}

std::uint32_t CBurstContourGraph::RampColour(int k)
{
    // After the clamp, each branch subtracts its own lower bound, so the unsigned differences
    // cannot wrap. For k = 30, blue is 0xFF - 96 = 0x9F, green is 0xFF and red is 0x0F + 96 =
    // 0x6F.
    k = std::clamp(k, 0, 63);
    // The ramp is written as colour words with red in the low byte:
    // (high byte, middle byte, low byte) = (blue, green, red).
    std::uint32_t hi = 0;
    std::uint32_t mid = 0;
    std::uint32_t lo = 0;
    const auto u = static_cast<std::uint32_t>(k);
    if (k < 8) {
        hi = 0x8F + 16 * u;
    } else if (k < 24) {
        hi = 0xFF;
        mid = 0x0F + 16 * (u - 8);
    } else if (k < 40) {
        hi = 0xFF - 16 * (u - 24);
        mid = 0xFF;
        lo = 0x0F + 16 * (u - 24);
    } else if (k < 56) {
        mid = 0xFF - 16 * (u - 40);
        lo = 0xFF;
    } else {
        lo = 0xFF - 16 * (u - 56);
    }
    return pe::FromWindowsColour(0xFF000000u | (hi << 16) | (mid << 8) | lo);
}

std::array<std::uint32_t, CBurstContourGraph::kDirectionPoints> CBurstContourGraph::ContourColours()
{
    // Spreads the directions over the ramp: with 37 points, i = 1 gives 1.73 and step 2, and i =
    // 36 gives 62.27 and step 62.
    std::array<std::uint32_t, kDirectionPoints> colours{};
    for (int i = 0; i < kDirectionPoints; ++i) {
        // nearest(i x 64 / 37), halves away from zero, at most 63
        const int k = std::min(63, static_cast<int>(std::lround(i * 64.0 / kDirectionPoints)));
        colours[static_cast<std::size_t>(i)] = RampColour(k);
    }
    return colours;
}

int CBurstContourGraph::FillDirectionalSpectrum(CBurstTSDoc& document)
{
    if (!chart_)
        return 0;
    pe::ChartApi& c = *chart_;
    // The array goes to the chart as signed integers; the conversion keeps the 32 bits of each
    // colour word.
    std::array<std::int32_t, kDirectionPoints> colours{};
    const auto ramp = ContourColours();
    std::transform(ramp.begin(), ramp.end(), colours.begin(), [](std::uint32_t v) { return static_cast<std::int32_t>(v); });

    double step = 0.0;
    const float* x = nullptr;
    const float* y = nullptr;
    const float* values = nullptr;
    const int f = document.ReadDirectionalSpectrum(kDirectionPoints, spectrumType_, &step, &x, &y, &values);
    if (f <= 0 || x == nullptr || y == nullptr || values == nullptr) {
        // Clearing keeps the spectrum of an earlier fill from staying in place when this one has
        // no data.
        ClearData();
        return 0;
    }
    // One value per frequency and direction: 100 frequencies and 37 directions need 3700 entries
    // in each of the three arrays.
    const std::size_t count = static_cast<std::size_t>(f) * kDirectionPoints;
    c.setInt(2120, f);
    c.setInt(2115, kDirectionPoints);
    c.setArray(2190, std::span<const std::int32_t>(colours));
    c.setArray(2135, std::span<const float>(x, count));
    c.setArray(2140, std::span<const float>(y, count));
    c.setArray(2900, std::span<const float>(values, count));
    // A step outside the sensible band leaves the chart's own colour step.
    if (step > 0.00001 && step < 100.0)
        c.setArray(3685, std::span<const double>(&step, 1));

    int modeA = 1;
    int modeB = 0;
    double minimum = 0.0;
    double maximum = 0.5;
    GetXScale(modeA, modeB, minimum, maximum);
    // A pinned range is left alone. Otherwise the upper end is the smallest of three limits: a
    // maximum of 0.5, a last frequency of 1.0 and a half sampling rate of 0.4 give 0.4.
    if (modeB == 0) {
        const double nyquist = document.GetFileInfo().m_config.GetHalfWaveSamplingRate();
        const double from = RoundTo5Decimals(static_cast<double>(x[0]));
        const double to = RoundTo5Decimals(std::min({maximum, static_cast<double>(x[f - 1]), nyquist}));
        // A frequency that is not a number never reaches the chart.
        if (std::isfinite(from) && std::isfinite(to))
            SetXScale(modeA, 0, from, to);
    }
    SetTimeSubtitle(CSystemTime(document.GetBurst().burstTime).Format());
    Refresh();
    return 1;
}

void RegisterWaveGraphClasses()
{
    // Pairs a class name with a factory that makes a new graph on each call. This has to run
    // before a graph is requested by one of these names.
    RegisterGraphClass("CBurstTSGraph", [] { return std::make_unique<CBurstTSGraph>(); });
    RegisterGraphClass("CBurstTSProcGraph", [] { return std::make_unique<CBurstTSProcGraph>(); });
    RegisterGraphClass("CBurstGraph", [] { return std::make_unique<CBurstGraph>(); });
    RegisterGraphClass("CBurstProcGraph", [] { return std::make_unique<CBurstProcGraph>(); });
    RegisterGraphClass("CBurstContourGraph", [] { return std::make_unique<CBurstContourGraph>(); });
}
