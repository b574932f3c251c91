// Wave-by-wave analysis of the surface track: the series is split at its
// crossings of the mean level into single waves, whose heights and periods
// give the statistical wave heights and periods of the burst.
#include "wavestate.h"

namespace tmx {

namespace {

constexpr int kMaxSegments = kMaxTrack / 2;

// Period limits in seconds (the periods are converted with the AST rate
// before they are compared).
constexpr float kMaxH3 = 20.0f;
constexpr float kMaxH10 = 25.0f;
constexpr float kMaxHmax = 35.0f;
constexpr float kMaxTz = 35.0f;
constexpr float kMinTz = 0.5f;
constexpr float kMaxT3 = 25.0f;
constexpr float kMaxT10 = 30.0f;
constexpr float kMaxTmax = 35.0f;
// A wave higher than the water depth divided by this factor breaks.
constexpr float kBreakingFactor = 1.3f;

// Mean of the first count heights and of their periods (single precision
// sums, as the rest of the statistics).
void MeanOfLargest(const float* heights, const float* periods, int count, float* height, float* period)
{
    float hs = 0.0f;
    float ps = 0.0f;
    for (int k = 0; k < count; ++k) {
        hs += heights[k];
        ps += periods[k];
    }
    *height = hs / static_cast<float>(count);
    *period = ps / static_cast<float>(count);
}

} // namespace

void ZeroCrossingAnalysis(float* x)
{
    WaveProcessingState& s = gState;
    const int n = s.trackCount < 0 ? 0 : (s.trackCount > kMaxTrack ? kMaxTrack : s.trackCount);
    // A rate that cannot turn samples into seconds leaves every period missing.
    const float rate = s.trackRate > 0.0f ? s.trackRate : 0.0f;
    if (n < 1) {
        s.zeroCrossings = 0;
        s.Tz = s.H3 = s.T3 = s.H10 = s.T10 = s.Hmax = s.Tmax = kMissing;
        return;
    }

    // 1. Alternating segments above and below the mean. A value equal to the
    // mean stays in the segment it is in.
    const double m = SeriesMean(x, n);
    bool above = static_cast<double>(x[0]) > m;
    int crests = 0;
    int troughs = 0;
    if (above) {
        s.wbwCrest[0] = x[0];
        s.wbwCrestStart[0] = 0;
        crests = 1;
    } else {
        s.wbwTrough[0] = x[0];
        s.wbwTroughStart[0] = 0;
        troughs = 1;
    }
    const bool crestFirst = above;
    for (int i = 1; i < n; ++i) {
        const float v = x[i];
        const double vd = v;
        if (!above && vd > m) {
            if (crests >= kMaxSegments) {
                s.H10 = s.Hmax = kMissing;
                return;
            }
            s.wbwCrest[crests] = v;
            s.wbwCrestStart[crests] = i;
            ++crests;
            above = true;
        } else if (above && vd < m) {
            if (troughs >= kMaxSegments) {
                s.H10 = s.Hmax = kMissing;
                return;
            }
            s.wbwTrough[troughs] = v;
            s.wbwTroughStart[troughs] = i;
            ++troughs;
            above = false;
        } else if (above) {
            if (v > s.wbwCrest[crests - 1])
                s.wbwCrest[crests - 1] = v;
        } else if (v < s.wbwTrough[troughs - 1]) {
            s.wbwTrough[troughs - 1] = v;
        }
    }

    // 2. Crossings of the leading kind: up-crossings when the series starts
    // above the mean, down-crossings otherwise. The waves are the complete
    // ones between the first and the last crossing; the piece before the
    // first crossing is not a whole wave and is left out.
    const int leading = crestFirst ? crests : troughs;
    const int z = leading > 1 ? leading - 1 : 0;
    const int* start = crestFirst ? s.wbwCrestStart : s.wbwTroughStart;
    int waves = 0;
    for (int j = 1; j + 1 <= z; ++j) {
        // Segment j of the leading kind and the segment of the other kind
        // that follows it form wave j.
        s.wbwPeriod[waves] = static_cast<float>(start[j + 1] - start[j]);
        s.wbwHeight[waves] = s.wbwCrest[j] - s.wbwTrough[j];
        ++waves;
    }

    if (z > 1 && rate > 0.0f) {
        s.Hmean = static_cast<float>(SeriesMean(s.wbwHeight, waves));
        s.Tz = static_cast<float>(SeriesMean(s.wbwPeriod, waves) / static_cast<double>(rate));
    } else {
        if (z > 1)
            s.Hmean = static_cast<float>(SeriesMean(s.wbwHeight, waves));
        s.Tz = kMissing;
    }
    SortHeightsWithPeriods(s.wbwHeight, s.wbwPeriod, waves);
    s.zeroCrossings = z;

    // 3. The highest third and tenth, counted from the crossings.
    const int third = z / 3;
    const int tenth = z / 10;
    if (third == 0) {
        s.H3 = s.T3 = kMissing;
    } else {
        float period = 0.0f;
        MeanOfLargest(s.wbwHeight, s.wbwPeriod, third, &s.H3, &period);
        s.T3 = rate > 0.0f ? period / rate : kMissing;
    }
    if (tenth == 0) {
        s.H10 = s.T10 = s.Hmax = s.Tmax = kMissing;
    } else {
        float period = 0.0f;
        MeanOfLargest(s.wbwHeight, s.wbwPeriod, tenth, &s.H10, &period);
        s.T10 = rate > 0.0f ? period / rate : kMissing;
        s.Hmax = s.wbwHeight[0];
        s.Tmax = rate > 0.0f ? s.wbwPeriod[0] / rate : kMissing;
    }
}

void SortHeightsWithPeriods(float* heights, float* periods, int n)
{
    // Selection sort, highest first; among equal heights the first one met
    // wins, so the order of equal waves is kept.
    for (int j = 0; j + 1 < n; ++j) {
        int best = j;
        for (int k = j + 1; k < n; ++k) {
            if (heights[k] > heights[best])
                best = k;
        }
        if (best != j) {
            const float h = heights[j];
            heights[j] = heights[best];
            heights[best] = h;
            const float p = periods[j];
            periods[j] = periods[best];
            periods[best] = p;
        }
    }
}

void CheckWaveByWaveParameters()
{
    WaveProcessingState& s = gState;
    if (s.effectiveMethod != WaveMethodSUV && s.effectiveMethod != WaveMethodMLMST)
        return;

    if (s.H3 > kMaxH3)
        s.H3 = kMissing;
    if (s.H10 > kMaxH10)
        s.H10 = kMissing;
    if (s.Hmax > kMaxHmax)
        s.Hmax = kMissing;
    if (s.Tz > kMaxTz || s.Tz < kMinTz)
        s.Tz = kMissing;
    if (s.T3 > kMaxT3)
        s.T3 = kMissing;
    if (s.T10 > kMaxT10)
        s.T10 = kMissing;
    if (s.Tmax > kMaxTmax)
        s.Tmax = kMissing;

    if (s.H3 * kBreakingFactor > s.waterDepth)
        s.H3 = kMissing;

    const float values[] = {s.H3, s.H10, s.Hmax, s.Tz, s.T3, s.T10, s.Tmax};
    bool rejected = s.H10 * kBreakingFactor > s.waterDepth;
    for (float v : values)
        rejected = rejected || v == kMissing || !(v == v);
    if (rejected) {
        s.errorCode |= WaveErrWaveByWave;
        s.H3 = s.H10 = s.Hmax = s.Tz = s.T3 = s.T10 = s.Tmax = kMissing;
        s.trackValid = 0;
    }
}

} // namespace tmx
