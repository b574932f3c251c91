// CConfig: the validity checks of a deployment, the display values, and the
// configuration header of the VL3RX family.
//
// Validate brings the settings into their allowed ranges. Only the interval
// notices (2154, 2314 and "changed to its minimum allowed value") are shown
// to the user; every other problem is recorded as text in the program-wide
// last configuration message, which nothing in the program shows.
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "platform/prompt.h"
#include "platform/strformat.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

using fw::RoundHalfAway;
using fw::SafeDiv;

namespace {

// Sine and cosine of 25 degrees. The sine turns the vertical velocity range of an HR profiler into
// the horizontal one, and the cosine enters its longest permitted profile range.
constexpr double kSin25 = 0.42261826174069944;
constexpr double kCos25 = 0.90630778703664994;

// A function-local static, built on first use. All CConfig objects share this one string, so a
// text stays until a check of the same or another object replaces or clears it.
std::string& LastMessage()
{
    static std::string message;
    return message;
}

std::string Text(int id) { return fw::LoadString(id); }

// The string-table text of `id` with its placeholders filled.
std::string Fmt(int id, ...)
{
    // Variadic arguments are not converted to what the format expects. A limit for a %lf
    // placeholder must be a double, which is why callers write 5.0 and not 5.
    const std::string format = fw::LoadString(id);
    std::va_list args;
    va_start(args, id);
    std::string out = fw::FormatV(format.c_str(), args);
    va_end(args);
    return out;
}

// Both limits count as inside: with 0.2 to 3.0, a value of exactly 3.0 passes. NaN also passes, as
// both comparisons are false for it.
bool Outside(double v, double lo, double hi) { return v < lo || v > hi; }

// Rounds up to a multiple of `step` (no change for a step of 0).
std::uint32_t RoundUpToMultiple(std::uint32_t value, std::uint32_t step)
{
    if (step == 0)
        return value;
    // The sum is formed in 64 bits so that values near the 32-bit limit cannot wrap before the
    // division. Example: 125 with a step of 60 gives 184 / 60 = 3, then 180.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(value) + step - 1) / step * step);
}

// What the checks found: the verdict and the texts recorded.
class Findings {
public:
    // Each text replaces the one before, so after several warnings the last is the one that can be
    // read back. The verdict moves only from 0 to 1 and cannot weaken a stop.
    void Warning(const std::string& text)
    {
        LastMessage() = text;
        if (verdict == 0)
            verdict = 1;
    }
    // Shown to the user as well.
    void Notice(const std::string& text)
    {
        Warning(text);
        fw::Notify(text);
    }
    // A stop ends the checks; its text always begins with "Invalid
    // configuration!\r\r".
    int Stop(const std::string& text)
    {
        // Some callers already put text 2104 in front and some do not. Testing for it keeps the
        // prefix from appearing twice.
        const std::string prefix = Text(2104);
        LastMessage() = text.starts_with(prefix) ? text : prefix + text;
        verdict = -1;
        return verdict;
    }
    // 0 means nothing found, 1 at least one warning or notice, -1 a stop.
    int verdict = 0;
};

// Recommended and valid values of a profile's vertical blanking, cell size
// and range (m), per frequency band.
struct ProfileLimits {
    // The limit tables below fill this struct by position, so adding or reordering a member shifts
    // the meaning of every row.
    double blankMin, cellMin, rangeWarn;                 // warnings below (above, for the range)
    double blankLo, blankHi, cellLo, cellHi, rangeStop;  // stops outside
};

// The three tests are independent and may all fail, but only the last text recorded remains: a
// short blanking together with a long range leaves the range message.
void WarnProfileRange(Findings& f, const ProfileLimits& l, double vb, double vc, double pr)
{
    if (vb < l.blankMin)
        f.Warning(Fmt(2109, l.blankMin) + Text(2110));
    if (vc < l.cellMin)
        f.Warning(Fmt(2130, l.cellMin) + Text(2110));
    if (pr > l.rangeWarn)
        f.Warning(Fmt(2111, l.rangeWarn) + Text(2110));
}

// True when a value is outside its valid range (the stop is recorded).
bool StopsProfileRange(Findings& f, const ProfileLimits& l, double vb, double vc, double pr)
{
    // Blanking, cell size and range are tried in that order and the first failure gives the stop
    // text, so correcting one value may bring up the next message.
    if (Outside(vb, l.blankLo, l.blankHi))
        f.Stop(Fmt(2112, l.blankLo, l.blankHi));
    else if (Outside(vc, l.cellLo, l.cellHi))
        f.Stop(Fmt(2113, l.cellLo, l.cellHi));
    else if (pr > l.rangeStop)
        f.Stop(Fmt(2114, l.rangeStop) + Text(2115));
    else
        return false;
    return true;
}

const char* const kMinimumIntervalNotice = "Please note that the measurement interval will be\r"
                                           "changed to its minimum allowed value.";
const char* const kZCellSizeText = "Invalid Z-cell size.\r\rValid range is %.1lf - %.1lf m.\r";
const char* const kZCellBlankingText = "Invalid Z-cell blanking distance.\r\rValid range is %.2lf - %.1lf m.\r";
const char* const kExtendedRangeText = "Extended range not possible,\rpulse distance is too short.";

} // namespace

// Returns a reference to the shared string, not a copy: the next check changes what the caller
// sees.
const std::string& CConfig::GetLastConfigMessage() { return LastMessage(); }

void CConfig::ResetLastConfigMessage() { LastMessage().clear(); }

// Applies the limits common to all kinds, then hands over to the check for the kind and returns
// its verdict of 0, 1 or -1. The checks also change settings, so a caller must read the intervals
// and counts again afterwards.
int CConfig::Validate()
{
    RegisterMessages();
    m_measurementLoad = std::min<std::int16_t>(m_measurementLoad, 100);
    if (m_batteryCapacity <= 0.0001)
        m_batteryCapacity = 1;
    if (m_salinity < 0)
        m_salinity = 0;
    switch (m_kind) {
    case kPellanVelocimeter: return ValidateKind1();
    case kSorvantaProfiler:
    case kTavoProfiler: return ValidateProfiler();
    case kYwtInstrument: return ValidateKind4();
    case kLongRangeProfiler: return ValidateKind5();
    case kQuintaroVelocimeter: return ValidateKind6();
    default: return ValidateKind0();
    }
}

// May raise the measurement load to what the sampling rate and range need, then tests whether a
// burst fits its interval. The load has to be settled first, since a shortfall can already end the
// check.
int CConfig::ValidateKind1()
{
    Findings f;
    // R: the ping-interval count the receive window needs (16-bit count).
    // A sampling rate of 0 gives none.
    int r = fw::ToInt32(std::ceil(SafeDiv(m_system3 * 32768.0, m_samplingRate * 10.0 * 3.0)));
    // A second lag halves the count. With m_system3 = 10 and a rate of 8, 327680 / 240 = 1365.3
    // rounds up to 1366, and a second lag makes it 683.
    if (m_lag2 != 0)
        r /= 2; // integer division
    // The interval is in seconds, so 32400 is nine hours.
    m_measurementInterval = std::min<std::uint16_t>(m_measurementInterval, 32400);
    LastMessage().clear();

    const std::int16_t needed = Kind1Load(r, m_velocityRangeCode);
    if (m_measurementLoad < needed) {
        // Too low a load is refused only for settings that come neither from a file nor with given
        // counts. Otherwise it is raised to the needed value and a warning recorded.
        if (!m_settingsFromFile && !m_countsGiven)
            return f.Stop(Text(2104) + Text(2105));
        f.Warning(Text(2106));
        m_measurementLoad = needed;
    }
    m_system4 = std::min<std::int16_t>(m_system4, 200);
    if (m_burstMode) {
        // With the IMU on, rate codes 4 and 6 are timed at 15.55 and 61.7 samples per second in
        // place of m_samplingRate, which changes how long the burst lasts.
        double rate = m_samplingRate;
        if (m_imuMode && m_samplingRateCode == 4)
            rate = 15.55;
        else if (m_imuMode && m_samplingRateCode == 6)
            rate = 61.7;
        // The burst is rounded up to whole seconds and needs 5 s more: 1024 samples at 61.7 per
        // second take 17 s, so the interval must be at least 22 s.
        if (std::ceil(SafeDiv(m_samplesPerBurst, rate)) + 5 > m_measurementInterval)
            return f.Stop(Text(2107));
    }
    if (m_analogInput1Mode == 1 && m_analogInput2Mode == 1)
        return f.Stop(Text(2108));
    return f.verdict;
}

// Checks the HR and standard forms of kSorvantaProfiler as well as kTavoProfiler. Intervals are
// corrected first, since later tests compare against them; with given counts it then stops early,
// and otherwise goes on to the range limits and to the wave or HR rules.
int CConfig::ValidateProfiler()
{
    Findings f;
    const bool hr = m_kind == kSorvantaProfiler && m_isHr;
    const bool kind3 = m_kind == kTavoProfiler;
    const Band band = GetBand();

    // A profile with a Z-cell is kept at two cells or more.
    if (m_zCellEnabled)
        m_cells = std::max<std::int16_t>(m_cells, 2);
    m_averageInterval = std::min(m_averageInterval, m_measurementInterval);

    if (m_immEnabled) {
        // IMM transfer needs 60 s beyond the averaging. A file with an interval of 600 and an
        // average of 580 ends with an interval of 640 and a notice. For settings not from a file
        // the average is first reset to what MaxAverageInterval allows, and the need is then
        // worked out again.
        int need = std::max<int>(m_measurementInterval, m_averageInterval + 60);
        if (!m_settingsFromFile) {
            m_averageInterval = MaxAverageInterval(need);
            need = std::max(m_averageInterval + 60, need);
        }
        if (m_measurementInterval < need) {
            m_measurementInterval = fw::ToUInt16(need);
            f.Notice(Text(2154));
        }
    }
    m_compassUpdateRate = std::min(m_compassUpdateRate, m_measurementInterval);

    if (m_waveEnabled) {
        // Remembered after the IMM correction, so the wave notice below reports only a change made
        // by the wave rules.
        const std::uint16_t before = m_measurementInterval;
        // Zero samples stands for continuous wave sampling: both intervals become the averaging
        // time plus 10 s.
        if (m_waveSamples == 0) {
            m_measurementInterval = fw::ToUInt16(m_averageInterval + 10);
            m_waveInterval = m_averageInterval + 10;
        } else {
            m_measurementInterval = std::max<std::uint16_t>(m_measurementInterval, 60);
            m_waveSamples = std::min(m_waveSamples, 65535);
            // Burst length in seconds. With 1024 samples at 2 per second it is 512; an average of
            // 60 and a margin of 10 then need 582 s.
            const int burst = fw::ToInt32(m_waveSamples / WaveSamplingRate(m_waveSamplingMode));
            const int needed = m_averageInterval + burst + (m_onboardProcessing ? 110 : 10);
            const int interval = std::max({m_waveInterval, needed, int{m_measurementInterval}});
            // The wave interval must be a whole number of measurement intervals: a need of 582 s
            // with an interval of 300 s becomes 600 s.
            m_waveInterval = fw::ToInt32(RoundUpToMultiple(static_cast<std::uint32_t>(interval), m_measurementInterval));
        }
        if (m_measurementInterval != before)
            f.Notice(kMinimumIntervalNotice);
    } else {
        m_onboardProcessing = 0;
    }

    // SUV collection forces ENU coordinates and switches analog inputs out of modes 2 and 3.
    if (m_suvCollection) {
        m_coordinateSystem = kCoordEnu;
        if (m_analogInput1Mode == 2 || m_analogInput1Mode == 3)
            m_analogInput1Mode = 0;
        if (m_analogInput2Mode == 2 || m_analogInput2Mode == 3)
            m_analogInput2Mode = 0;
    }

    double vb, vc;
    if (!hr) {
        // m_blanking is in centimetres. The vertical value is rounded to 0.05 m, so a conversion
        // result such as 0.4999 counts as 0.5 and does not trip a limit. The HR branch rounds to
        // 0.005 m.
        vb = RoundHalfAway(BeamToVertical(m_blanking / 100.0) * 20.0) / 20.0;
        vc = BeamToVertical(m_cellSize);
    } else {
        // Only orientation 2 derives the extended range from the request, with a threshold of 0.25
        // in band D and 0.5 in the others. Other orientations keep the flag they have.
        if (m_orientation == 2)
            m_extendedRange = m_requestedVelocityRange > (band == kBandD ? 0.25 : 0.5) ? 1 : 0;
        if (m_extendedRange)
            m_samplingRateCode = std::min(m_samplingRateCode, 4);
        // The third lag may not exceed three times the cell size in counts. The product is formed
        // as int, so it is compared before being narrowed to 16 bits.
        m_t3Lag2 = fw::ToInt16(std::min<int>(m_t3Lag2, 3 * CellSizeToCount(m_cellSize)));
        vb = RoundHalfAway(BeamToVerticalMm(m_blanking / 100.0) * 200.0) / 200.0;
        vc = BeamToVerticalMm(m_cellSize);
    }
    // Cells times vertical cell size, without the blanking: 20 cells of 1 m give 20 m.
    const double pr = m_cells * vc;

    auto finish = [&]() {
        // Modes from 2 up are wave modes, and the two inputs may not both use one.
        if (m_analogInput1Mode >= 2 && m_analogInput2Mode >= 2)
            return f.Stop(Text(2122) + Text(2120));
        // Continuous averaging holds only when the average fills the whole interval, so with given
        // counts any gap turns it off.
        if (m_countsGiven && m_measurementInterval != m_averageInterval)
            m_continuousAveraging = 0;
        return f.verdict;
    };

    // Given counts skip the range, wave and HR limits below. The shared message is not cleared on
    // this path, so an earlier text may still be there.
    if (m_countsGiven)
        return finish();
    LastMessage().clear();
    if (m_immEnabled && m_immLowPower)
        f.Warning(Text(2155));

    // Rows are indexed by band and columns follow ProfileLimits. The first row warns below 1 m
    // blanking and beyond 70 m range, and stops outside 1 to 40 m blanking or beyond 100 m range.
    static constexpr ProfileLimits kLimits[4] = {
        {1.0, 1.0, 70, 1.0, 40, 1.0, 8, 100},
        {0.5, 1.0, 40, 0.3, 40, 0.5, 8, 70},
        {0.4, 0.5, 25, 0.2, 15, 0.25, 4, 40},
        {0.1, 0.1, 10, 0.05, 8, 0.1, 2, 20},
    };
    if (!hr) {
        // Works on a copy, because kTavoProfiler gets a longer range in band A: a warning above
        // 100 m and a stop above 120 m.
        ProfileLimits limits = kLimits[band];
        if (band == kBandA && kind3) {
            limits.rangeWarn = 100;
            limits.rangeStop = 120;
        }
        WarnProfileRange(f, limits, vb, vc, pr);
        if (m_cells > 96)
            return f.Stop(Fmt(2131, 96));
        if (StopsProfileRange(f, limits, vb, vc, pr))
            return f.verdict;
        // The Z-cell size is already in metres, while its blanking is in centimetres and is
        // divided first.
        if (m_zCellEnabled && Outside(m_zCellSize, 0.4, 1.5))
            return f.Stop(fw::Format(kZCellSizeText, 0.4, 1.5));
        if (m_zCellEnabled && Outside(m_zCellBlanking / 100.0, 0.1, 2.5))
            return f.Stop(fw::Format(kZCellBlankingText, 0.1, 2.5));

        if (!m_waveEnabled)
            return finish();
        // The limits on wave cell size and position for kTavoProfiler hold only for a fixed cell,
        // mode 0.
        const bool fixedCell = m_waveCellMode == 0;
        if (kind3 && m_averageInterval < 55)
            f.Warning(Fmt(m_hasAst ? 2320 : 2319, 55));
        // These depths warn before the stop limits further down are reached: in the last two bands
        // 38 m warns but is accepted, while 41 m stops.
        static constexpr double depthWarn[4] = {100, 55, 35, 35};
        if (kind3 && m_depth > depthWarn[band])
            f.Warning(Fmt(2321, depthWarn[band]));
        // 70 to 110 is the advised span and leads only to a warning. The stop for a threshold
        // below 50 comes later.
        if (m_hasAst && fixedCell && m_astFindFirstPeak && Outside(m_astThreshold, 70, 110))
            f.Warning(Text(2322) + Fmt(2311, 70, 110));
        const double positionWarn = m_frequency < 610000 ? 45 : 25;
        if (!m_hasAst && kind3 && fixedCell && m_waveCellPosition / 100.0 > positionWarn)
            f.Warning(Fmt(2309, positionWarn) + Text(2308));
        if (m_waveSamples == 0)
            f.Warning(Text(2327));
        static constexpr double depthLo[4] = {20, 5, 2, 2}, depthHi[4] = {120, 70, 40, 40};
        if (kind3 && Outside(m_depth, depthLo[band], depthHi[band]))
            return f.Stop(Fmt(2315, depthLo[band], depthHi[band]));
        if (kind3 && fixedCell) {
            static constexpr double sizeLo[4] = {1.0, 1.0, 0.5, 0.5}, sizeHi[4] = {4.4, 8, 4, 4};
            if (Outside(m_waveCellSize, sizeLo[band], sizeHi[band]))
                return f.Stop(Fmt(2116, sizeLo[band], sizeHi[band]));
            if (!m_hasAst) {
                const bool low = band <= kBandB;
                // The cell must start clear of the instrument by its own size plus a margin: a 2 m
                // cell in the two lower bands needs a position from 2.5 to 70 m.
                const double lo = m_waveCellSize + (low ? 0.5 : 0.3), hi = low ? 70 : 40;
                if (Outside(m_waveCellPosition / 100.0, lo, hi))
                    return f.Stop(Fmt(2117, lo, hi));
            } else {
                static constexpr double top[4] = {100.5, 60, 40, 40};
                // The window start must leave room for a whole cell at both ends. In band B a 2 m
                // cell allows 2.1 to 58 m.
                const double startLo = m_waveCellSize + 0.1, startHi = top[band] - m_waveCellSize;
                if (Outside(m_astWindowStart, startLo, startHi))
                    return f.Stop(Fmt(2317, startLo, startHi));
                double sizeMin, sizeMax;
                // The later the window starts, the shorter it may be, with 47 m as the ceiling. In
                // band B a start of 50 m allows 2 x (60 - 50) = 20 m, while a start of 30 m would
                // give 60 and is held at 47.
                if (band == kBandA) {
                    sizeMin = 4;
                    sizeMax = std::min(120 - m_astWindowStart, 47.0);
                } else if (band == kBandB) {
                    sizeMin = 2;
                    sizeMax = std::min(2 * (60 - m_astWindowStart), 47.0);
                } else {
                    sizeMin = 1;
                    sizeMax = std::min(2 * (42 - m_astWindowStart), 47.0);
                }
                if (Outside(m_astWindowSize, sizeMin, sizeMax))
                    return f.Stop(Fmt(2316, sizeMin, sizeMax));
                if (m_astFindFirstPeak && m_astThreshold < 50)
                    return f.Stop(Fmt(2318, 50));
            }
        }
        if (!kind3) {
            static constexpr double lo[4] = {2.0, 2.0, 1.0, 0.5}, hi[4] = {4.4, 8, 4, 2};
            // The wave cell may not be smaller than the profile cell: a vertical cell of 3 m
            // raises a lower limit of 2 m to 3 m.
            const double sizeMin = std::max(lo[band], vc);
            if (Outside(m_waveCellSize, sizeMin, hi[band]))
                return f.Stop(Fmt(2116, sizeMin, hi[band]));
        }
        if (m_measurementInterval < m_averageInterval + 2)
            return f.Stop(Text(2104) + Text(2121));
        return finish();
    }

    // High-resolution profiler.
    const bool belowD = m_frequency < 1010000;
    // Only the blanking warning is shared with the table; the HR limits that stop follow below.
    if (vb < kLimits[band].blankMin)
        f.Warning(Fmt(2109, kLimits[band].blankMin) + Text(2110));
    // A range of 0 is "no value" (a zero lag), not a range below the request.
    if (m_horizontalVelocityRange > 0 && m_requestedVelocityRange > m_horizontalVelocityRange)
        f.Warning(Text(2332));
    if (m_cells > 128)
        return f.Stop(Fmt(2147, 128));
    if (belowD ? Outside(vb, 0.2, 3.0) : Outside(vb, 0.03, 1.5))
        return f.Stop(belowD ? Fmt(2112, 0.2, 3.0) : Fmt(2112, 0.03, 1.5));
    // Limits are tested in metres but printed in millimetres, so both sets of numbers must change
    // together. A zero m_system3 is reported as an invalid cell size too.
    if ((belowD ? Outside(vc, 0.02, 0.3) : Outside(vc, 0.007, 0.15)) || m_system3 == 0)
        return f.Stop(belowD ? Fmt(2146, 20, 300) : Fmt(2146, 7, 150));
    // cos 25 deg x 750 / G' x 488
    const double rangeMax = kCos25 * 750.0 / (belowD ? 55555.556 : 111111.111) * 488.0;
    // The limit comes to about 5.97 m below 1010 kHz and 2.99 m at higher frequencies.
    if (pr > rangeMax)
        return f.Stop(Fmt(2114, rangeMax) + Text(2115));
    // The burst, rounded to whole seconds, must end at least 2 s before the next interval: 1024
    // samples at 8 per second take 128 s and need an interval of 130 s.
    if (m_burstMode
        && RoundHalfAway(static_cast<double>(m_samplesPerBurst) / CodeToCount(m_samplingRateCode))
            > m_measurementInterval - 2)
        return f.Stop(Text(2107));
    const double minimum = belowD ? 15 : 12;
    // The product is computed in double, so large ping counts and intervals cannot overflow. Burst
    // mode only changes which advice is given.
    if (static_cast<double>(m_system3) * m_pings * m_averageInterval < minimum)
        return f.Stop(Text(m_burstMode ? 2153 : 2145));
    // With a cell count of 512, 100 pings and an average of 60 s this is 2.5 x 100 x 60 = 15000,
    // well below the warning level.
    if (std::trunc((CellSizeToCount(m_cellSize) + 128) / 256.0 * m_pings * m_averageInterval) > 32766)
        f.Warning(Text(2148));
    if (m_lag2 != 0 && static_cast<double>(m_t3Lag2) * m_pings * m_averageInterval > 32767)
        f.Warning(Text(2149));
    if (m_extendedRange && m_lag2Blanking < 5)
        return f.Stop(kExtendedRangeText);
    return finish();
}

// Given counts skip only the profile limits. The time budget at the end is tested in either case,
// with the averaging intervals already cut to their maximum.
int CConfig::ValidateKind4()
{
    Findings f;
    m_averageInterval = std::min(m_averageInterval, m_measurementInterval);
    m_stageAverageInterval = std::min<std::uint16_t>(m_stageAverageInterval, 120);
    const double vb = BeamToVertical(m_blanking / 100.0);
    const double vc = BeamToVertical(m_cellSize);
    const double pr = m_cells * vc;
    if (!m_countsGiven) {
        LastMessage().clear();
        // Picks the row of limits by frequency, splitting at 610 kHz and 1010 kHz.
        const int b = m_frequency < 610000 ? 0 : m_frequency < 1010000 ? 1 : 2;
        static constexpr ProfileLimits kLimits[3] = {
            {0.5, 1.0, 40, 0.3, 40, 0.5, 8, 70},
            {0.4, 0.2, 25, 0.2, 15, 0.2, 8, 40},
            {0.1, 0.1, 10, 0.05, 8, 0.1, 4, 20},
        };
        WarnProfileRange(f, kLimits[b], vb, vc, pr);
        if (StopsProfileRange(f, kLimits[b], vb, vc, pr))
            return f.verdict;
    }
    // Adds up the parts that must fit one after another: an average of 60 s, a stage average of 60
    // s with 5 s extra and 20 diagnostic samples with 2 s extra need an interval of 147 s.
    int need = m_averageInterval;
    if (m_waveEnabled)
        need += 5 + m_stageAverageInterval;
    if (m_diagEnabled)
        need += m_diagSamples + 2;
    if (m_measurementInterval < need)
        return f.Stop(Text(2104) + Text(2123));
    return f.verdict;
}

// Brings the diagnostics and seasonal intervals into order before the range limits and the test
// that the diagnostic samples fit.
int CConfig::ValidateKind5()
{
    Findings f;
    m_averageInterval = std::min(m_averageInterval, m_measurementInterval);
    m_compassUpdateRate = std::min(m_compassUpdateRate, m_measurementInterval);
    if (m_diagEnabled) {
        // Takes the largest of the three needs and rounds it up to whole measurement intervals.
        // With an interval of 600 s and a requested 700 s the result is 1200 s.
        const std::uint32_t need = std::max<std::uint32_t>(
            {m_diagInterval, std::uint32_t{m_averageInterval} + m_diagSamples + 5, m_measurementInterval});
        m_diagInterval = RoundUpToMultiple(need, m_measurementInterval);
    }
    if (m_seasonalEnabled) {
        // Three seconds is the smallest value that still leaves 1 s of averaging after the 2 s gap
        // taken off below.
        m_measurementInterval = std::max<std::uint16_t>(m_measurementInterval, 3);
        m_season1Interval = std::max<std::uint16_t>(m_season1Interval, 3);
        m_season2Interval = std::max<std::uint16_t>(m_season2Interval, 3);
        // One average serves both seasons and the normal interval, so the shortest of them sets
        // its upper limit.
        m_averageInterval = fw::ToUInt16(std::min({int{m_averageInterval}, m_measurementInterval - 2,
                                                   m_season1Interval - 2, m_season2Interval - 2}));
        // The whole part of an OLE date is the day, so this is midnight today.
        const double today = std::floor(fw::OleDateTime::GetCurrentTime().GetValue());
        // A start in the past moves to today, and the second season cannot begin before the first.
        // The first start must be corrected before the second is compared with it.
        m_season1Start = std::max(m_season1Start, today);
        m_season2Start = std::max({m_season2Start, today, m_season1Start});
    }
    const double vb = BeamToVertical(m_blanking / 100.0);
    const double vc = BeamToVertical(m_cellSize);
    const double pr = m_cells * vc;
    if (!m_countsGiven) {
        LastMessage().clear();
        static constexpr ProfileLimits kLimits[2] = {
            {2, 2, 200, 1, 80, 2, 20, 350},
            {1, 1, 100, 1, 30, 1, 10, 200},
        };
        const ProfileLimits& limits = kLimits[IsLowKind5() ? 0 : 1];
        WarnProfileRange(f, limits, vb, vc, pr);
        if (StopsProfileRange(f, limits, vb, vc, pr))
            return f.verdict;
    }
    if (m_analogInput1Mode >= 2 && m_analogInput2Mode >= 2)
        return f.Stop(Text(2122) + Text(2120));
    if (m_diagEnabled && m_settingsFromFile) {
        // Time left in an interval after averaging and a 5 s margin, at least 0: 600 - 60 - 5 =
        // 535 samples at most.
        const int g = std::max(m_measurementInterval - m_averageInterval - 5, 0);
        if (m_diagSamples > g)
            return f.Stop(Fmt(2128, int{m_measurementInterval}, int{m_averageInterval}, g));
        if (m_diagInterval < m_diagSamples) {
            // At most one sample per second of the interval.
            const int maxSamples = static_cast<int>(std::min<std::uint32_t>(m_diagInterval, static_cast<std::uint32_t>(g)));
            return f.Stop(Fmt(2335, static_cast<int>(m_diagInterval), maxSamples));
        }
    }
    if (m_countsGiven && m_measurementInterval != m_averageInterval)
        m_continuousAveraging = 0;
    return f.verdict;
}

// Corrects the settings without reporting: nothing here gives a warning or a stop, so the verdict
// is 0.
int CConfig::ValidateKind6()
{
    // Also protects the division below, since a rate code of 0 becomes 1.
    m_samplingRateCode = std::clamp(m_samplingRateCode, 1, 25);
    m_samplingRate = m_samplingRateCode;
    m_averageInterval = fw::ToUInt16(50000 / m_samplingRateCode); // integer division
    // With bit 10 of word 20 clear, the input sync setting is forced to 1.
    if (!m_user20Bit10)
        m_inputSync = 1;
    LastMessage().clear();
    return 0;
}

// Checks the current meter and any kind without a check of its own. Corrections for diagnostics,
// IMM, serial CT and sonde follow one another, each working on the intervals the previous one
// left.
int CConfig::ValidateKind0()
{
    Findings f;
    m_averageInterval = std::min(m_averageInterval, m_measurementInterval);
    if (m_diagEnabled) {
        const std::uint32_t need = std::max<std::uint32_t>(
            {m_diagInterval, std::uint32_t{m_averageInterval} + m_diagSamples + 5, m_measurementInterval});
        m_diagInterval = RoundUpToMultiple(need, m_measurementInterval);
    }
    if (m_immEnabled) {
        // The diagnostic samples also take up time, so they are added to the 60 s that the IMM
        // transfer needs.
        const int s = m_diagEnabled ? m_diagSamples : 0;
        int need = std::max<int>(m_measurementInterval, m_averageInterval + 60 + s);
        if (!m_settingsFromFile) {
            m_averageInterval = MaxAverageInterval(need);
            need = std::max(m_averageInterval + 60 + s, need);
        }
        if (m_measurementInterval < need) {
            m_measurementInterval = fw::ToUInt16(need);
            f.Notice(Text(2154));
        }
    }
    if (m_serialCt) {
        // Serial CT needs an average of at least 15 s and 2 s more in the interval. An average and
        // interval of 10 s end as 15 and 17, with a notice for each step.
        if (m_averageInterval < 15) {
            m_averageInterval = 15;
            m_measurementInterval = std::max<std::uint16_t>(m_measurementInterval, 15);
            f.Notice(Text(2314));
        }
        if (m_measurementInterval < m_averageInterval + 2) {
            m_measurementInterval = fw::ToUInt16(m_averageInterval + 2);
            f.Notice(Text(2314));
        }
    }
    m_compassUpdateRate = std::min(m_compassUpdateRate, m_measurementInterval);
    if (m_sonde) {
        // Averages below 59 s become exactly 58, shorter ones being raised; longer ones stay. With
        // the 2 s gap the interval is then at least 60 s.
        if (m_averageInterval < 59)
            m_averageInterval = 58;
        m_measurementInterval = std::max<std::uint16_t>(m_measurementInterval, fw::ToUInt16(m_averageInterval + 2));
        // Has to come after the general limit on the compass rate, which this replaces.
        m_compassUpdateRate = 1;
    }
    if (m_countsGiven) {
        if (m_measurementInterval != m_averageInterval)
            m_continuousAveraging = 0;
        return f.verdict;
    }
    LastMessage().clear();
    if (m_immEnabled && m_immLowPower)
        f.Warning(Text(2155));
    // This kind tests the blanking as entered, converted to metres but not to a vertical distance.
    if (Outside(m_blanking / 100.0, 0.35, 5))
        return f.Stop(Fmt(2112, 0.35, 5.0));
    // Computed in double to avoid integer overflow. With 3 beams and a ping distance of 1000, 23
    // pings give exactly 69000 and are accepted, while 24 are not.
    if (static_cast<double>(m_pings) * m_pingDistance * m_beams > 69000)
        return f.Stop(Text(2104) + Text(2126));
    // The pulse must fit the ping distance shared among the beams, so fewer beams require a longer
    // distance.
    if (m_pingDistance < SafeDiv(m_transmitLength, m_beams * 0.066))
        return f.Stop(Text(2104) + Text(2127));
    if (m_diagEnabled && m_settingsFromFile) {
        const int g = std::max(m_measurementInterval - m_averageInterval - 5, 0);
        if (m_diagSamples > g)
            return f.Stop(Fmt(2128, int{m_measurementInterval}, int{m_averageInterval}, g));
        if (m_diagInterval < m_diagSamples) {
            const int maxSamples = static_cast<int>(std::min<std::uint32_t>(m_diagInterval, static_cast<std::uint32_t>(g)));
            return f.Stop(Fmt(2335, static_cast<int>(m_diagInterval), maxSamples));
        }
    }
    return f.verdict;
}

// Works out the figures to be shown from the lags and cell settings and changes no setting that
// goes to a file. Kinds that none of the branches covers keep their velocity ranges, which are
// only rounded.
void CConfig::ComputeDisplayValues()
{
    const bool hr = m_kind == kSorvantaProfiler && m_isHr;
    m_displayedLoad = hr ? HrMeasurementLoad(m_pings, m_beams) : m_measurementLoad;
    // The lags come from the file: a lag of 0 gives a range of 0, "no value",
    // which every text showing the range prints as "N/A".
    if (m_kind == kPellanVelocimeter) {
        // The constants reduce to 1500 / (50 x lag): a lag of 100 gives 0.3 vertically and 1.05
        // horizontally.
        m_verticalVelocityRange = SafeDiv(1500.0, m_lag1 * 2.4e7 / 480000.0);
        m_horizontalVelocityRange = 3.5 * m_verticalVelocityRange;
    } else if (m_kind == kQuintaroVelocimeter) {
        // Here the divisor is 40 x lag, so a lag of 100 gives 0.375 vertically.
        m_verticalVelocityRange = SafeDiv(1500.0, m_lag1 * 4e7 / 1000000.0);
        m_horizontalVelocityRange = 3.5 * m_verticalVelocityRange;
    } else if (hr) {
        const double g = m_frequency < 1010000 ? 1000000.0 : 2000000.0;
        const double d = m_extendedRange ? m_lag2 : m_lag1;
        // g stands above and below the line, so the result is 20.83 / lag for either frequency. A
        // lag of 100 gives 0.208, and dividing by sin 25 degrees gives 0.493.
        m_verticalVelocityRange = SafeDiv((g / 18.0) * 750.0 * 0.5, d * g);
        m_horizontalVelocityRange = m_verticalVelocityRange / kSin25;
    }
    // Rounded to two decimals only now, so that the horizontal range is derived from the full
    // vertical value.
    m_verticalVelocityRange = RoundHalfAway(m_verticalVelocityRange * 100.0) / 100.0;
    m_horizontalVelocityRange = RoundHalfAway(m_horizontalVelocityRange * 100.0) / 100.0;
    // For kYwtInstrument the vertical blanking, converted from centimetres, is added, so its range
    // counts from the instrument. The velocimeters and the current meter keep the earlier value.
    if (m_kind == kSorvantaProfiler || m_kind == kTavoProfiler || m_kind == kLongRangeProfiler)
        m_profileRange = ProfileRangeFromCells(m_cells, m_cellSize);
    else if (m_kind == kYwtInstrument)
        m_profileRange = ProfileRangeFromCells(m_cells, m_cellSize) + BeamToVertical(m_blanking) * 0.01;
}

// Turns a header of the new family into the same configuration the older profiler files carry:
// first the hardware and head parts of `conf`, then this model, then the model stored into `conf`.
// It returns 1 when the header was used and 0 when it was not, and until the header is accepted
// neither object is changed.
int CConfig::LoadFromNewFamilyHeader(const std::uint8_t* header, CQmConf& conf)
{
    if (header == nullptr)
        return 0;
    const fw::Bytes h(header, kNewFamilyHeaderSize);
    // The checksum covers the first 32 words, bytes 0 to 63, and is stored right after them at
    // byte 64.
    if (h[0] != 0xA5 || h[1] != 0xB0 || fw::U16(h, 2) != 33
        || ComputeChecksum(header, 32) != fw::U16(h, 64))
        return 0;
    const int frequencyKHz = fw::U16(h, 4);
    const int coordinateSystem = fw::U16(h, 50);
    const int meas = fw::U16(h, 52);
    const int avg = fw::U16(h, 54);
    const int headerBeams = fw::U16(h, 56);
    const int cells = fw::U16(h, 58);
    const int blankingMm = fw::U16(h, 60);
    const int cellMm = fw::U16(h, 62);
    // More beams or cells than a profile record carries: not a header we use.
    if (headerBeams > kMaxHeaderBeams || cells > kMaxHeaderCells)
        return 0;

    conf.SetKindToProfiler();
    const std::uint8_t serial[8] = {'V', 'L', '3', 'R', 'X', 0, 0, 0};
    conf.BuildHardwareConfig(serial);
    // The configuration is built for at least 3 beams, even when the header names fewer.
    const int beams = std::max(headerBeams, 3);
    // Up to 12 characters from bytes 6 to 17, ending at the first zero byte.
    std::string headSerial;
    for (int i = 6; i < 18 && h[static_cast<std::size_t>(i)] != 0; ++i)
        headSerial.push_back(static_cast<char>(h[static_cast<std::size_t>(i)]));
    conf.BuildHeadConfig(headSerial, frequencyKHz, beams);

    std::array<std::uint8_t, 224> head{};
    // The head block is patched in a local copy, so its bytes must fit in 224.
    std::copy(conf.GetHeadBytes().begin(), conf.GetHeadBytes().end(), head.begin());
    const fw::MutableBytes headBytes(head.data(), head.size());
    constexpr std::size_t kMatrixOffset = 30;
    // Three-beam headers keep each matrix row in four words, while the head block wants three
    // packed ones. The first element of the second row moves from byte 26 to byte 36. Other beam
    // counts are copied word for word.
    if (headerBeams == 3) {
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t col = 0; col < 3; ++col)
                fw::StoreLE<std::uint16_t>(headBytes, kMatrixOffset + 2 * (3 * row + col), fw::U16(h, 18 + 8 * row + 2 * col));
    } else {
        for (std::size_t i = 0; i < 16; ++i)
            fw::StoreLE<std::uint16_t>(headBytes, kMatrixOffset + 2 * i, fw::U16(h, 18 + 2 * i));
    }
    // Must follow the matrix copy, since it covers the 222 bytes before it, matrix included.
    fw::StoreLE<std::uint16_t>(headBytes, 222, ComputeChecksum(head.data(), 111));
    conf.SetHeadConfig(head);

    // Defaults go in first so that the header values below replace them.
    SetDefaults(beams, kSorvantaProfiler, frequencyKHz * 1000.0);
    m_measurementInterval = fw::ToUInt16(meas);
    m_averageInterval = fw::ToUInt16(avg);
    m_pingsFromInterval = 1;
    // Millimetres times 0.1 are centimetres, the unit of m_blanking. The cell size needs a further
    // 0.01 to become metres. Both are vertical in the header and lie along the beam in the model.
    m_blanking = VerticalToBeam(blankingMm * 0.1);
    m_cellSize = VerticalToBeam(cellMm * 0.1) * 0.01;
    m_cells = fw::ToInt16(cells);
    m_compassUpdateRate = fw::ToUInt16(meas);
    m_coordinateSystem = coordinateSystem;
    m_settingsFromFile = 1;
    // Unlike a load from an ordinary file header, the counts are left to be derived, as this
    // header does not carry them.
    m_countsGiven = 0;
    // Has to run before storing, so that the derived counts reach `conf`. Its verdict does not
    // affect the return value.
    UpdateDerived();
    StoreToFileHeader(conf);
    return 1;
}
