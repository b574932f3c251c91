// CConfig: construction, the count and distance conversions, the code
// tables, the planning helpers and the pings and load rules.
//
// Integer arithmetic: pings, beams, loads and intervals are 16-bit counts.
// Where a rule divides one such count (or an integer constant) by another,
// the division is an integer division, as the instruments' planning does it
// (the default current meter plans one ping because 50 / 60 is 0). These
// places are marked "integer division" below; every division involving a
// distance is a division of doubles.
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

using fw::RoundHalfAway;
using fw::SafeDiv;
using fw::SafeIntDiv;

namespace {

constexpr double kSin25 = 0.42261826174069944; // sin(25 degrees)

// Per-count distances in metres.
constexpr double kClockDistance = 750.0 / 32768.0;

std::int16_t Int16(double x) { return fw::ToInt16(x); }

} // namespace

CConfig::CConfig() { Init(); }

void CConfig::Init()
{
    m_hasAst = 0;
    m_isHr = 0;
    m_stageOption = 0;
    m_immEnabled = 0;
    m_immDeviceId = 0;
    m_immLowPower = 0;
    m_immAscii = 0;
    m_sonde = 0;
    m_rawMagnetometer = 0;
    m_newestFamily = 0;
    m_distanceEnabled = 0;
    m_powerOutput = 0;
    InitWaveProcessing();
    // Every kind's own fields get their defaults; the object ends as a
    // current meter at 2 MHz.
    for (int kind = 0; kind <= 6; ++kind)
        SetDefaults(3, kind, 2000000);
    // The loop ends on kind 6, so kind 0 has to be set once more, last.
    SetDefaults(3, 0, 2000000);
}

CConfig::Band CConfig::GetBand() const
{
    // Each limit is exclusive: 400 kHz is band A, 600 kHz B, 1 MHz C and 2 MHz D. The result
    // indexes four-entry tables and is compared with <=, so the enumerators must stay 0 to 3 in
    // rising frequency.
    if (m_frequency < 410000)
        return kBandA;
    if (m_frequency < 610000)
        return kBandB;
    if (m_frequency < 1010000)
        return kBandC;
    return kBandD;
}

bool CConfig::IsLowKind5() const { return m_kind == kLongRangeProfiler && m_frequency < 210000; }

// ---------------------------------------------------------------------------
// Count and distance conversions

namespace {

bool IsVelocimeter(int kind) { return kind == kPellanVelocimeter || kind == kQuintaroVelocimeter; }

} // namespace

// Transmit distance per count (m).
static double TransmitPerCount(int kind, double f)
{
    // The default shrinks as the frequency rises: 12000 / 2000000 is 0.006 m per count at 2 MHz.
    // The other kinds do not depend on the frequency.
    switch (kind) {
    case kPellanVelocimeter: return 0.002;
    case kLongRangeProfiler: return 750.0 / 32768.0;
    case kQuintaroVelocimeter: return 0.0003;
    default: return SafeDiv(750.0 * 16.0, f);
    }
}

// Receive distance per count (m).
static double ReceivePerCount(int kind, double f)
{
    // At 2 MHz the default gives 191250 / 8000000 = 0.02390625 m. A new kind needs a case here
    // only if its count does not scale with the frequency.
    switch (kind) {
    case kPellanVelocimeter: return 750.0 / 480000.0;
    case kQuintaroVelocimeter: return 0.00075;
    case kLongRangeProfiler: return f < 210000 ? 0.2220625 : 0.09075;
    default: return SafeDiv(750.0 * 255.0, 4.0 * f);
    }
}

static double ClockPerCount(int kind) { return kind == kQuintaroVelocimeter ? 0.00075 : kClockDistance; }

// The HR count is twice as long below 1.01 MHz; the tick constants 324000 and 162000 in the cell
// size methods carry the same ratio.
static double HrPerCount(double f) { return f < 1010000 ? 0.0135 : 0.00675; }

// Velocimeters cut to hundredths of a centimetre, HR rounds to hundredths, and the rest cut to
// whole centimetres: 33 counts at 2 MHz are 19.8 cm and give 19.
double CConfig::TransmitCmFromCount(int n) const
{
    const double x = 100.0 * n * TransmitPerCount(m_kind, m_frequency);
    if (IsVelocimeter(m_kind))
        return std::floor(100.0 * x) / 100.0;
    if (m_kind != kLongRangeProfiler && m_isHr)
        return RoundHalfAway(100.0 * x) / 100.0;
    return std::floor(x);
}

// The second count spans transmit and blanking together, so the transmit distance, already
// rounded, is taken off. With n1 = 33 (19 cm) and n2 = 20 (45.78 cm) at 2 MHz, 26.78 is cut to 26.
double CConfig::BlankingCmFromCounts(int n1, int n2) const
{
    if (IsVelocimeter(m_kind)) {
        const double y = 100.0 * n2 * ClockPerCount(m_kind) - TransmitCmFromCount(n1);
        return std::floor(100.0 * y) / 100.0;
    }
    if (m_isHr)
        return RoundHalfAway(100.0 * (100.0 * n2 * HrPerCount(m_frequency) - TransmitCmFromCount(n1))) / 100.0;
    return std::floor(100.0 * n2 * ClockPerCount(m_kind) - TransmitCmFromCount(n1));
}

double CConfig::ReceiveCmFromCount(int n) const
{
    // The first 100 turns metres into centimetres and the second keeps two decimals through the
    // floor.
    if (IsVelocimeter(m_kind))
        return std::floor(100.0 * 100.0 * n * ReceivePerCount(m_kind, m_frequency)) / 100.0;
    if (m_kind != kLongRangeProfiler && m_isHr)
        return RoundHalfAway(100.0 * 100.0 * n * HrPerCount(m_frequency)) / 100.0;
    return std::floor(100.0 * n * ReceivePerCount(m_kind, m_frequency));
}

double CConfig::PingCmFromCount(int n) const
{
    const double x = 100.0 * n * ClockPerCount(m_kind);
    if (IsVelocimeter(m_kind))
        return std::floor(100.0 * x) / 100.0;
    // HR pings are rounded to whole centimetres, unlike the HR transmit and receive distances,
    // which keep hundredths.
    if (m_isHr)
        return RoundHalfAway(x);
    return std::floor(x);
}

double CConfig::SamplingFromCount(int n) const
{
    // The count is an integer: floor and round leave it as it is.
    return static_cast<double>(n);
}

std::int16_t CConfig::TransmitCountFromCm(double cm) const
{
    const double q = SafeDiv(cm / 100.0, TransmitPerCount(m_kind, m_frequency));
    // Rounding up keeps the distance from falling short of the one asked for; HR and band A take
    // the nearest count instead. 19 cm at 2 MHz is 31.67 counts, so 32, which TransmitCmFromCount
    // turns back into 19.
    const bool nearest = !IsVelocimeter(m_kind) && m_kind != kLongRangeProfiler && (m_isHr || GetBand() == kBandA);
    return Int16(nearest ? RoundHalfAway(q) : std::ceil(q));
}

std::int16_t CConfig::BlankingCountFromCm(double blankingCm, double transmitCm) const
{
    // The count covers blanking plus transmit, matching BlankingCmFromCounts: 26 cm and 19 cm make
    // 0.45 m, 19.66 clock counts, so 20.
    const double s = (blankingCm + transmitCm) / 100.0;
    if (m_kind == kQuintaroVelocimeter)
        return Int16(std::ceil(s / 0.00075));
    if (m_isHr)
        return Int16(RoundHalfAway(s / HrPerCount(m_frequency)));
    const double q = s / ClockPerCount(m_kind);
    return Int16(GetBand() == kBandA ? RoundHalfAway(q) : std::ceil(q));
}

std::int16_t CConfig::ReceiveCountFromCm(double cm) const
{
    if (m_isHr)
        return Int16(RoundHalfAway(cm / 100.0 / HrPerCount(m_frequency)));
    const double q = SafeDiv(cm / 100.0, ReceivePerCount(m_kind, m_frequency));
    // One kind takes only the counts that fit, the others round up: 100 cm at 2 MHz is 41.83
    // counts, giving 41 or 42.
    return Int16(m_kind == kYwtInstrument ? std::floor(q) : std::ceil(q));
}

std::int16_t CConfig::PingCountFromCm(double cm) const
{
    const double q = cm / 100.0 / ClockPerCount(m_kind);
    // 1000 cm is 436.9 clock counts and becomes 437, which PingCmFromCount cuts back to 1000.
    return Int16(m_isHr ? RoundHalfAway(q) : std::ceil(q));
}

// A cell size is kept in 1/256 of a receive count, finer than the other distances. In HR the
// divisor 6.144e9 is 256 x 2.4e7, which makes this the inverse of CellSizeToCount, rounded to a
// tenth of a millimetre.
double CConfig::CellSizeFromCount(std::uint16_t n) const
{
    if (m_isHr) {
        const double ticks = m_frequency < 1010000 ? 324000.0 : 162000.0;
        return RoundHalfAway(10000.0 * n * ticks / 6.144e9) / 10000.0;
    }
    const double x = 100.0 * (n / 256.0) * ReceivePerCount(m_kind, m_frequency);
    if (m_kind == kYwtInstrument)
        return std::floor(x) / 100.0;
    return RoundHalfAway(x) / 100.0;
}

std::uint16_t CConfig::CellSizeToCount(double m) const
{
    if (m_isHr) {
        const double ticks = m_frequency < 1010000 ? 324000.0 : 162000.0;
        // At 2 MHz a cell of 0.02 m is 758.5 and becomes 759; CellSizeFromCount returns 0.0200 for
        // it.
        return fw::ToUInt16(RoundHalfAway(256.0 * m * 2.4e7 / ticks));
    }
    return fw::ToUInt16(RoundHalfAway(SafeDiv(256.0 * m, ReceivePerCount(m_kind, m_frequency))));
}

double CConfig::TicksToDistance(std::uint16_t n) const
{
    // One tick is 162000 / 2.4e7 = 0.00675 m, doubled below 1.01 MHz, so 100 ticks are 0.675 m or
    // 1.35 m.
    const double d = n * 750.0 * 216.0 / 2.4e7;
    return m_frequency < 1010000 ? 2.0 * d : d;
}

std::uint16_t CConfig::DistanceToTicks(double m) const
{
    // The doubling of TicksToDistance is folded into the divisor, 324000 being 2 x 162000; change
    // the two methods together.
    return fw::ToUInt16(m * 2.4e7 / (m_frequency < 1010000 ? 324000.0 : 162000.0));
}

std::uint16_t CConfig::HrLagForVelocityRange(double v) const
{
    const double g = m_frequency < 1010000 ? 1000000.0 : 2000000.0;
    // g cancels out, leaving 1500 / 36 = 41.67 at either frequency; a velocity range of 0.5 then
    // gives about 98.6 before conversion.
    const double q = 1500.0 / (2.0 * g) * (g / 18.0);
    // A zero velocity range gives no lag.
    return fw::ToUInt16(SafeDiv(q, kSin25 * 2.0 * v));
}

double CConfig::ProfileRangeFromCells(int cells, double cellSize) const
{
    return cells * (m_isHr ? BeamToVerticalMm(cellSize) : BeamToVertical(cellSize));
}

double CConfig::PulseDistanceForCells(int cells, double cellSize, double blankingCm, double transmitCm) const
{
    // Blanking plus transmit counts as at least 14 or 7 cm. At 2 MHz, 3 cm and 2 cm are raised to
    // 7, and 20 cells of 0.02 m make 0.47 m.
    const double minimum = m_frequency < 1010000 ? 14.0 : 7.0;
    const double p = std::max(blankingCm + transmitCm, minimum) / 100.0 + cells * cellSize;
    return RoundHalfAway(p * 1000.0) / 1000.0;
}

int CConfig::CellsForPulseDistance(double pulse, double cellSize, double blankingCm, double transmitCm) const
{
    double cells;
    // HR takes off the same minimum as PulseDistanceForCells and counts whole cells: 0.48 m less
    // 0.07 m over 0.02 m is 20.5, so 20. Otherwise blanking and transmit play no part and the
    // nearest count of vertical cells is taken.
    if (m_isHr) {
        const double minimum = m_frequency < 1010000 ? 14.0 : 7.0;
        cells = std::floor(SafeDiv(pulse - std::max(blankingCm + transmitCm, minimum) / 100.0, cellSize));
    } else {
        cells = RoundHalfAway(SafeDiv(pulse, BeamToVertical(cellSize)));
    }
    // The callers get at least one cell, even when the pulse is shorter than the blanking.
    return std::max(fw::ToInt32(cells), 1);
}

// ---------------------------------------------------------------------------
// Code tables

int CConfig::RangeCodeFromLag(int lag) const
{
    if (m_kind == kQuintaroVelocimeter) {
        if (lag < 26)
            return 0;
        if (lag <= 40)
            return 1;
        if (lag <= 70)
            return 2;
        if (lag >= 141 && lag <= 300)
            return 4;
        if (lag >= 301 && lag <= 500)
            return 5;
        // Lags 71 to 140 and those above 500 both end here, so a change to the limits above moves
        // them into code 3.
        return 3;
    }
    struct Step {
        int upTo;
        int code;
    };
    // The steps must stay in rising order, as the first limit that holds the lag wins: 100 passes
    // 50 and stops at 130, code 4. A lag above 2000 also gives 4.
    static constexpr Step steps[] = {{12, 0}, {20, 1}, {30, 2}, {50, 3}, {130, 4}, {300, 5}, {2000, 6}};
    for (const Step& s : steps)
        if (lag <= s.upTo)
            return s.code;
    return 4;
}

namespace {

// Value of `code` in a table of seven codes (0..6); other codes take `other`.
template <typename T>
T ByCode(int code, const T (&table)[7], T other)
{
    return code >= 0 && code < 7 ? table[code] : other;
}

} // namespace

// In the second table each lag is the upper limit of its step in RangeCodeFromLag, so a code
// survives the trip to a lag and back. In the first table codes 0 to 5 survive, while 6 shares lag
// 140 with code 3 and comes back as 3.
std::uint16_t CConfig::Lag1ForRangeCode(int code) const
{
    if (m_kind == kQuintaroVelocimeter) {
        static constexpr std::uint16_t t[7] = {25, 40, 70, 140, 300, 500, 140};
        return ByCode<std::uint16_t>(code, t, 140);
    }
    static constexpr std::uint16_t t[7] = {12, 20, 30, 50, 130, 300, 2000};
    return ByCode<std::uint16_t>(code, t, 130);
}

std::uint16_t CConfig::Lag2ForRangeCode(int code) const
{
    if (m_kind == kQuintaroVelocimeter) {
        static constexpr std::uint16_t t[7] = {70, 140, 160, 300, 600, 1000, 140};
        return ByCode<std::uint16_t>(code, t, 140);
    }
    // Codes 4 to 6 and unknown codes give 0 here, where the first table has a lag for each of
    // them.
    static constexpr std::uint16_t t[7] = {24, 40, 60, 130, 0, 0, 0};
    return ByCode<std::uint16_t>(code, t, 0);
}

std::uint16_t CConfig::Lag3ForRangeCode(int code) const
{
    static constexpr std::uint16_t t[7] = {35, 55, 55, 155, 325, 550, 150};
    return ByCode<std::uint16_t>(code, t, 150);
}

std::uint16_t CConfig::Lag4ForRangeCode(int code) const
{
    static constexpr std::uint16_t t[7] = {60, 150, 140, 320, 625, 1050, 320};
    return ByCode<std::uint16_t>(code, t, 320);
}

double CConfig::NominalVelocityRange(int code) const
{
    if (m_kind == kQuintaroVelocimeter) {
        static constexpr double t[7] = {4, 2.5, 1, 0.3, 0.1, 0.03, 0.3};
        return ByCode<double>(code, t, 0.3);
    }
    static constexpr double t[7] = {7, 4, 2, 1, 0.3, 0.1, 0.01};
    return ByCode<double>(code, t, 0.3);
}

double CConfig::NominalVelocityRangeAlt(int code)
{
    // The values are divisors in AnalogOutputScale, so none may be 0.
    static constexpr double t[7] = {7, 2.5, 1, 0.3, 0.3, 0.3, 0.3};
    return ByCode<double>(code, t, 0.3);
}

double CConfig::AnalogOutputFullScale(int rangeCode) const
{
    // The reduced full scale is a tenth of the normal one, for codes 3 to 5 of this kind and 4 to
    // 6 of the others.
    if (m_kind == kQuintaroVelocimeter)
        return rangeCode >= 3 && rangeCode <= 5 ? 838860.8 : 8388608.0;
    return rangeCode >= 4 && rangeCode <= 6 ? 3355443.2 : 33554432.0;
}

std::uint16_t CConfig::AnalogOutputScale(int code, int rangeCode) const
{
    // The first code picks the output range, the second the full scale: 838860.8 / 300 gives 2796.
    // The quotient can pass 16 bits, as 33554432 / 300 does, and is then held at 65535.
    const double v = RoundHalfAway(AnalogOutputFullScale(rangeCode) / (NominalVelocityRangeAlt(code) * 1000.0));
    return fw::ToUInt16(std::min(v, 65535.0));
}

int CConfig::AnalogOutputRangeCode(int scale, int rangeCode) const
{
    // Undoes AnalogOutputScale: 838860.8 / 2796 rounds to 300, code 3. The limits are inclusive,
    // so the nominal ranges 300, 1000 and 2500 fall into their own codes.
    const double c = RoundHalfAway(SafeDiv(AnalogOutputFullScale(rangeCode), scale));
    if (c <= 300)
        return 3;
    if (c <= 1000)
        return 2;
    if (c <= 2500)
        return 1;
    return 0;
}

int CConfig::CodeToCount(int code)
{
    static constexpr int t[7] = {1, 2, 4, 8, 16, 32, 64};
    return ByCode<int>(code, t, 1);
}

std::uint16_t CConfig::SamplePeriodFromRateCode(int code)
{
    static constexpr std::uint16_t t[7] = {512, 256, 128, 64, 32, 16, 8};
    return ByCode<std::uint16_t>(code, t, 512);
}

int CConfig::RateCodeFromSamplePeriod(int period)
{
    // A period between two table values takes the longer one: 100 stops at 128, code 2, as
    // SamplePeriodFromRateCode has it. Anything up to 8, 0 included, gives 6, and anything over
    // 256 gives 0.
    static constexpr int limits[] = {8, 16, 32, 64, 128, 256};
    for (int i = 0; i < 6; ++i)
        if (period <= limits[i])
            return 6 - i;
    return 0;
}

int CConfig::BurstCodeFromSamples(int samples)
{
    if (samples == 2)
        return 1;
    struct Step {
        int from, to, code;
    };
    // Sample counts go up to the next power of two: 10 gives code 4, which CodeToCount turns into
    // 16. Counts below 2 or above 64 fall to code 0, a single sample.
    static constexpr Step steps[] = {{3, 4, 2}, {5, 8, 3}, {9, 16, 4}, {17, 32, 5}, {33, 64, 6}};
    for (const Step& s : steps)
        if (samples >= s.from && samples <= s.to)
            return s.code;
    return 0;
}

double CConfig::WaveSamplingRate(int mode) const
{
    // This kind has one rate in band A, so the mode is not looked at.
    if (m_kind == kTavoProfiler && GetBand() == kBandA)
        return 0.75;
    if (mode == 1)
        return 2.0;
    if (mode == 2)
        return 0.75;
    return 1.0;
}

std::uint16_t CConfig::MaxAverageInterval(int meas) const
{
    int cap = 60;
    if (m_kind == kTavoProfiler && GetBand() == kBandA)
        cap = 90;
    else if (IsLowKind5())
        cap = 100;
    // The interval never exceeds the measurement interval, even where the cap would allow more.
    return fw::ToUInt16(std::min(meas, cap));
}

double CConfig::GetMinCellSize() const
{
    // The newest family uses the stored rate; the fixed figures below are half of what
    // WaveSamplingRate gives for the same mode outside its band A case.
    if (m_newestFamily)
        return m_waveSamplingRate * 0.5;
    if (m_waveSamplingMode == 1)
        return 1.0;
    if (m_waveSamplingMode == 2)
        return 0.375;
    return 0.5;
}

// ---------------------------------------------------------------------------
// Planning helpers

std::uint16_t CConfig::CompassUpdateRate(int choice, int meas) const
{
    if (choice == 1)
        return fw::ToUInt16(std::min(meas, 2));
    if (choice >= 2)
        return fw::ToUInt16(meas);
    // Choice 0 depends on the kind: three kinds take 1, the others the whole measurement interval.
    if (m_kind == kSorvantaCurrentMeter || m_kind == kSorvantaProfiler || m_kind == kLongRangeProfiler)
        return fw::ToUInt16(std::min(meas, 1));
    return fw::ToUInt16(meas);
}

double CConfig::DefaultSalinity(int application, int water) const
{
    // The water codes are read per kind: 0 gives zero salinity for the first two kinds, 1 or 3 for
    // the velocimeters. The profiler ignores the water and takes zero for HR or application 1.
    switch (m_kind) {
    case kSorvantaCurrentMeter:
    case kLongRangeProfiler: return water == 0 ? 0 : 35;
    case kPellanVelocimeter:
    case kQuintaroVelocimeter: return water == 1 || water == 3 ? 0 : 35;
    case kSorvantaProfiler: return m_isHr || application == 1 ? 0 : 35;
    default: return 35;
    }
}

double CConfig::DefaultBlanking() const
{
    static constexpr double profilerVertical[4] = {1.0, 0.5, 0.4, 0.2};
    // The tables hold vertical metres; the result is centimetres along the beam, hence the
    // conversion and the factor 100. The 35.0 of the default case is already in centimetres.
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler: return VerticalToBeam(profilerVertical[GetBand()]) * 100.0;
    case kYwtInstrument: {
        const double v = m_frequency < 610000 ? 2.0 : m_frequency < 1010000 ? 1.0 : 0.5;
        return VerticalToBeam(v) * 100.0;
    }
    case kLongRangeProfiler: return VerticalToBeam(IsLowKind5() ? 2.0 : 1.0) * 100.0;
    default: return 35.0;
    }
}

double CConfig::DefaultCellSize() const
{
    static constexpr double profilerVertical[4] = {2.5, 2.0, 1.0, 0.5};
    // The result stays in metres, unlike that of DefaultBlanking.
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler: return VerticalToBeamFine(profilerVertical[GetBand()]);
    case kYwtInstrument: return VerticalToBeam(m_frequency < 610000 ? 2.0 : 1.0);
    case kLongRangeProfiler: return VerticalToBeam(IsLowKind5() ? 5.0 : 2.0);
    default: return 1.0;
    }
}

double CConfig::DefaultZCellSize(double verticalCellSize) const
{
    // The size scales with the frequency relative to 2 MHz: 1 m at 1 MHz gives 0.5, while 0.5 m at
    // 400 kHz gives 0.1 and is raised to 0.4.
    return std::clamp(verticalCellSize * m_frequency / 2000000.0, 0.4, 2.0);
}

double CConfig::PingDistance(double cellCm, double blankCm, int cells, double cellM, int beams) const
{
    // Everything here is in centimetres, so the cells given in metres are multiplied by 100.
    const double span = cells * cellM * 100.0 + cellCm + blankCm;
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler:
    case kYwtInstrument: {
        static constexpr double extra[4] = {160, 80, 40, 20};
        static constexpr double floorValue[4] = {8000, 6000, 3100, 1000};
        const Band band = GetBand();
        const double g = ReceivePerCount(m_kind, m_frequency) * 1500.0 + span + 350.0 + extra[band];
        const double a = SafeDiv((cellCm + 5.0) * 15.0, beams);
        // The largest of three demands wins. At 2 MHz, 20 cells of 0.5 m with 50 and 20 cm give a
        // span of 1070 and g = 1475.9; with 3 beams a is 275 and the floor 1000, so the result is
        // 1475.9.
        return std::max(a, std::max(floorValue[band], g));
    }
    case kLongRangeProfiler: return IsLowKind5() ? 37000.0 : std::max(12000.0, span + 1000.0);
    default: return 1000.0;
    }
}

double CConfig::HrPingDistance(double a, double b) const
{
    return (std::max(a, b) + (m_frequency < 1010000 ? 10.0 : 5.0)) * 100.0;
}

int CConfig::PowerLevelForRange(int application, int water, int rangeCode) const
{
    const double range = m_cells * m_cellSize + m_blanking / 100.0; // m along the beam
    const double f = m_frequency / 1e6;
    // Cells longer than 1 m shorten the range that is compared, shorter ones lengthen it. The test
    // keeps the logarithm and the division away from zero.
    const double l = (m_cellSize > 0 && f > 0) ? std::log10(m_cellSize) * 10.0 / f : 0.0;
    struct Limits {
        double l3, l2, l1;
    };
    // The limits must rise from l3 to l1, since the first one above m decides; a distance equal to
    // a limit belongs to the next level down.
    auto level = [](double m, Limits lim) { return m < lim.l3 ? 3 : m < lim.l2 ? 2 : m < lim.l1 ? 1 : 0; };
    auto ywtLimits = [this]() {
        const Band band = GetBand();
        if (band <= kBandB)
            return Limits{20, 25, 30};
        if (band == kBandC)
            return Limits{10, 13, 15};
        return Limits{4, 5.5, 7};
    };
    // The application moves the range: at 1 MHz, 10 cells of 1 m with 50 cm blanking make 10.5,
    // application 0 adds 2, and 12.5 falls under 13 of the band C limits, level 2.
    auto profilerM = [&]() {
        double m = range;
        if (application == 0)
            m += SafeDiv(2.0, f);
        else if (application == 3)
            m += SafeDiv(4.0, f);
        return m - l;
    };
    switch (m_kind) {
    case kPellanVelocimeter:
        return rangeCode == 5 || rangeCode == 6 || water == 2 || water == 3 ? 2 : 0;
    case kSorvantaProfiler: {
        if (application == 2)
            return 0;
        const double m = profilerM();
        return level(m, GetBand() == kBandA ? Limits{25, 30, 40} : ywtLimits());
    }
    case kTavoProfiler: return range - l < 15 ? 1 : 0;
    case kYwtInstrument: return level(range - l, ywtLimits());
    case kLongRangeProfiler: {
        if (application == 2)
            return 0;
        return level(profilerM(), IsLowKind5() ? Limits{50, 80, 100} : Limits{30, 40, 50});
    }
    case kQuintaroVelocimeter: return rangeCode == 5 ? 3 : 0;
    default:
        if (application == 0)
            return 0;
        // The range plays no part for the remaining kinds; only the application and the water
        // decide.
        if (water == 0)
            return 3;
        return water == 1 || water == 2 ? 2 : 0;
    }
}

int CConfig::StagePowerLevel(double rangeM)
{
    // These limits are inclusive, unlike the ones in PowerLevelForRange: exactly 5 m is still
    // level 3.
    if (rangeM <= 5)
        return 3;
    if (rangeM <= 8)
        return 2;
    if (rangeM <= 10)
        return 1;
    return 0;
}

std::int16_t CConfig::Kind1DefaultPingCount(int rangeCode)
{
    if (rangeCode >= 0 && rangeCode <= 5)
        return 44;
    return rangeCode == 6 ? 200 : 110;
}

int CConfig::Kind1LoadBase(int rangeCode)
{
    if (rangeCode >= 0 && rangeCode <= 2)
        return 16;
    if (rangeCode == 5)
        return 36;
    if (rangeCode == 6)
        return 140;
    return 26;
}

std::int16_t CConfig::Kind1Load(int pingCount, int rangeCode)
{
    // A ping-interval count of 0 gives no load.
    return Int16(RoundHalfAway(SafeDiv(Kind1LoadBase(rangeCode) * 100.0, pingCount)));
}

// ---------------------------------------------------------------------------
// Pings and load

std::int16_t CConfig::MeasurementLoad(int pings, int beams, int fourHz) const
{
    // In double: both counts come from the file, their product overflows an int.
    const double f = static_cast<double>(pings) * beams * 100 / 3.0;
    const Band band = GetBand();
    double load;
    // Each divisor is set so that 100 marks the beam pings PingsFromAverageInterval uses as its
    // cap: 23 pings on 3 beams are 69, f is 2300, and 2300 / 23 is 100. With fourHz, 18 beam pings
    // give 100. A cap and its divisor have to change together.
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler:
        switch (band) {
        case kBandA: load = m_kind == kTavoProfiler ? f * 0.5 : f / 3.0; break;
        case kBandB: load = f * 0.25; break;
        case kBandC: load = f * 0.125; break;
        default: load = f / 23.0; break;
        }
        break;
    case kYwtInstrument: {
        const double base = static_cast<double>(pings) * beams * 50.0;
        load = m_frequency < 610000 ? base * 0.25 : m_frequency < 1010000 ? base * 0.125 : base / 24.0;
        break;
    }
    // The beams do not enter the load of this kind; 2 pings fill it at the low frequency, 6
    // otherwise.
    case kLongRangeProfiler: load = IsLowKind5() ? pings * 50.0 : pings * 100.0 / 6.0; break;
    default: load = fourHz ? f / 6.0 : f / 23.0; break;
    }
    return Int16(RoundHalfAway(load));
}

std::int16_t CConfig::HrMeasurementLoad(int pings, int beams) const
{
    const double divisor = m_frequency < 1010000 ? 20.0 : 41.0;
    // The load is rounded up, so it is not understated: at 2 MHz with a sampling value of 512, 3
    // beams and 10 pings give 1000 / 41 = 24.4, so 25.
    return Int16(std::ceil(SafeDiv(512.0, m_samplingValue) * beams / 3.0 * 100.0 * pings / divisor));
}

std::int16_t CConfig::PingsFromAverageInterval(int avg, double cellCm, double pingCm, int beams, int fourHz) const
{
    const Band band = GetBand();
    // Averages over 90 make q 0, and the cell size then no longer adds pings.
    const int q = SafeIntDiv(90, avg); // integer division
    int r;
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler: {
        static constexpr double sizes[4] = {375, 250, 150, 75};
        const double s = SafeDiv(sizes[band], cellCm);
        // Smaller cells need more pings, by the square of the ratio: in band D with 50 cm cells s
        // is 1.5, and with q = 1 that makes 2 + 1 = 3, well below 69 / 3 = 23.
        const int o = fw::ToInt32(s * s * q) + 1;
        static constexpr int caps[4] = {0, 12, 24, 69};
        // The 0 in caps is never used, as the band A cap depends on the kind.
        const int cap = band == kBandA ? (m_kind == kTavoProfiler ? 6 : 9) : caps[band];
        r = std::min(o, SafeIntDiv(cap, beams)); // integer division
        break;
    }
    case kYwtInstrument: {
        const int cap = m_frequency < 610000 ? 8 : m_frequency < 1010000 ? 16 : 48;
        r = std::min(SafeIntDiv(50, avg) + 1, SafeIntDiv(cap, beams)); // integer divisions
        break;
    }
    case kLongRangeProfiler: {
        const bool low = IsLowKind5();
        const double s = SafeDiv(low ? 750.0 : 300.0, cellCm);
        const int t = fw::ToInt32(s * s * q);
        r = std::min(t + 1, low ? 2 : 6);
        // The pings must also fit into 74000 cm, here without the beams: at the 37000 PingDistance
        // gives the low frequency, exactly 2 fit. This kind returns early because its minimum is
        // 2, not 1.
        r = std::min(r, fw::ToInt32(std::floor(SafeDiv(74000.0, pingCm))));
        return Int16(std::max(r, 2));
    }
    default:
        r = std::min(SafeIntDiv(50, avg) + 1, SafeIntDiv(fourHz ? 18 : 69, beams)); // integer divisions
        break;
    }
    const double x = m_kind == kTavoProfiler && band == kBandA ? 74951.0 : 74000.0;
    // The beams ping in turn, so their distances add up: 3 beams at 1000 cm allow 74000 / 3000, 24
    // pings.
    r = std::min(r, fw::ToInt32(std::floor(SafeDiv(x, beams * pingCm))));
    return Int16(std::max(r, 1));
}

std::int16_t CConfig::PingsFromLoad(int load, double cellCm, double pingCm, int beams, int fourHz) const
{
    const Band band = GetBand();
    // Three beams give 1, two also 1, one gives 3; more than three give 0, and the minimum at the
    // end then sets the ping count.
    const int r = SafeIntDiv(3, beams); // integer division
    double value;
    switch (m_kind) {
    case kSorvantaProfiler:
    case kTavoProfiler: {
        const double b = SafeDiv(25000.0, cellCm + pingCm);
        static constexpr int factors[4] = {0, 4, 8, 23};
        int factor = factors[band];
        if (band == kBandA)
            factor = m_kind == kTavoProfiler ? 2 : 3;
        // The division by 100 truncates before r multiplies: load 50 in band D is 1150 / 100 = 11,
        // and one beam gives 33, not 34. Reordering the terms would change planned pings.
        value = std::min(b, static_cast<double>(load * factor / 100 * r)); // integer arithmetic
        break;
    }
    case kYwtInstrument: {
        const int factor = band <= kBandB ? 4 : band == kBandC ? 8 : 24;
        value = SafeIntDiv(load * factor / 100 * 2, beams); // integer arithmetic
        break;
    }
    case kLongRangeProfiler: {
        const double b = SafeDiv(75000.0, cellCm + pingCm);
        value = std::min(b, static_cast<double>(load * (IsLowKind5() ? 2 : 6) / 100)); // integer arithmetic
        // The distance limit is applied before the minimum of 2, so 2 is returned even where fewer
        // would fit.
        value = std::min(value, std::floor(SafeDiv(74000.0, pingCm)));
        return Int16(RoundHalfAway(std::max(value, 2.0)));
    }
    default:
        value = load * (fourHz ? 6 : 23) / 100 * r; // integer arithmetic
        break;
    }
    // The distance limit holds for all the kinds that get here, and one ping is planned even if
    // none fits or the load is 0.
    value = std::min(value, std::floor(SafeDiv(74000.0, beams * pingCm)));
    return Int16(RoundHalfAway(std::max(value, 1.0)));
}

std::int16_t CConfig::HrPings(int load, double pingCm, double samplingValue, int beams, int cells,
                              int lagFactor) const
{
    // h is what the distance allows and l what the load allows; the smaller one is scaled by the
    // sampling value and then loses the share taken by the cells. At 2 MHz, load 50, 3 beams, 1000
    // cm, 512 and 20 cells with lag factor 1 give h = 25, l = 20, and 20 - 0.36 is cut to 19.
    const double h = SafeDiv(SafeIntDiv(75000, beams), pingCm); // 75000 / beams: integer division
    const int l = SafeIntDiv(load * (m_frequency < 1010000 ? 20 : 41) / 100 * 3, beams); // integer arithmetic
    const double p = std::min(h, static_cast<double>(l)) * samplingValue / 512.0
        - SafeDiv(SafeDiv(cells * 18.0 * lagFactor * 512.0, samplingValue), pingCm);
    // The minimum comes before the floor, so a cell share larger than the budget still leaves one
    // ping.
    return Int16(std::floor(std::max(p, 1.0)));
}

std::int16_t CConfig::DiagnosticPings(int waveMode, double pingCm, int beams) const
{
    // Modes 0 and 2 get twice the pings of the other modes for both profiler kinds; the remaining
    // kinds have 4 in every mode.
    const bool first = waveMode == 0 || waveMode == 2;
    double value;
    if (m_kind == kSorvantaProfiler) {
        const Band band = GetBand();
        if (band <= kBandB)
            value = first ? 4 : 2;
        else if (band == kBandC)
            value = first ? 8 : 4;
        else
            value = first ? 24 : 12;
    } else if (m_kind == kTavoProfiler) {
        value = m_hasAst ? (first ? 4 : 2) : (first ? 6 : 3);
    } else {
        value = 4;
    }
    // Without AST the pings must fit the distance, which is halved for mode 1: 12 pings on 3 beams
    // at 1475 cm are cut to 37000 / 4425, so 8. With AST the table value stands as it is.
    if (!m_hasAst)
        value = std::min(value, std::floor(SafeDiv(waveMode == 1 ? 37000.0 : 74000.0, beams * pingCm)));
    return Int16(RoundHalfAway(std::max(value, 1.0)));
}
