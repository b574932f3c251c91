// Burst completion, despiking, detrending and the surface-track quality control.
#include "wavestate.h"

#include <cmath>
#include <cstring>

using namespace tmx;

namespace tmx {

void RepeatPreviousSample(int k)
{
    WaveProcessingState& s = gState;
    const int p = k - 1;
    s.pressureSeries[k] = p >= 0 ? s.pressureSeries[p] : 0.0f;
    for (int c = 0; c < 4; ++c)
        s.velocitySeries[c][k] = p >= 0 ? s.velocitySeries[c][p] : 0.0f;
    s.trackSeries[2 * k] = p >= 0 ? s.trackSeries[2 * p] : 0.0f;
    s.trackSeries[2 * k + 1] = p >= 0 ? s.trackSeries[2 * p + 1] : 0.0f;
    s.sampleRoll[k] = p >= 0 ? s.sampleRoll[p] : 0.0f;
    s.samplePitch[k] = p >= 0 ? s.samplePitch[p] : 0.0f;
}

void FillMissingEndSamples()
{
    WaveProcessingState& s = gState;
    if (s.burstValid)
        return;
    const int n = s.samplesLoaded;
    const int total = s.samplesPerBurst < kMaxSamples ? s.samplesPerBurst : kMaxSamples;
    const int limit = total * 10 / 100;
    if (n < total) {
        if (total - n > limit) {
            s.missingCount += total - n;
        } else {
            // Absent samples at the end repeat the last loaded one.
            for (int i = n; i < total; ++i)
                RepeatPreviousSample(i);
            s.samplesLoaded = total;
            s.missingCount += total - n;
        }
    }
    s.burstValid = s.missingCount <= limit ? 1 : 0;
}

// Sums in double: a single-precision sum of a burst overflows long before its
// values do.
double SeriesMean(const float* x, int n)
{
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    return sum / n;
}

double SeriesStdDev(const float* x, int n)
{
    if (n < 2)
        return 0.0;
    const double mean = SeriesMean(x, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = x[i] - mean;
        sum += d * d;
    }
    return std::sqrt(sum / (n - 1));
}

namespace {

// Least-squares line through (k, x[index(k)]) for k = 0 .. n - 1; subtracts it
// and returns the mean of the subtracted line values.
template <typename Index>
double RemoveLine(float* x, int n, Index index)
{
    if (n <= 0)
        return 0.0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int k = 0; k < n; ++k) {
        const double y = x[index(k)];
        sx += k;
        sy += y;
        sxx += static_cast<double>(k) * k;
        sxy += k * y;
    }
    const double den = n * sxx - sx * sx;
    const double b = den != 0.0 ? (n * sxy - sx * sy) / den : 0.0;
    const double a = (sy - b * sx) / n;
    double lineSum = 0.0;
    for (int k = 0; k < n; ++k) {
        const double line = a + b * k;
        float& v = x[index(k)];
        v = static_cast<float>(v - line);
        lineSum += line;
    }
    return lineSum / n;
}

} // namespace

double FitMeanAndTrend(float* x, int n)
{
    return RemoveLine(x, n, [](int k) { return k; });
}

double FitMeanAndTrendInterleaved(float* x, int n)
{
    // The pairs at 0, 1, 4, 5, 8, 9, ...
    return RemoveLine(x, n, [](int k) { return 2 * k - (k % 2); });
}

void FillGapLinear(float* v, int gap)
{
    const float first = v[0];
    const float last = v[gap + 1];
    for (int k = 1; k <= gap; ++k)
        v[k] = static_cast<float>(first + (static_cast<double>(last) - first) * k / (gap + 1));
}

namespace {

// The run rule over an ascending list of flagged indices. A run at the start
// takes the first value after it, a run at the end the last value before it,
// every other run the straight line across it. With stopOnLeadingPair, a run
// that covers samples 0 and 1 ends the replacement and returns false.
bool ApplyRunRule(int count, const uint16_t* list, float* x, int n, bool stopOnLeadingPair)
{
    if (count > kFlagListSize)
        count = kFlagListSize;
    int r = 0;
    while (r < count) {
        const int start = list[r];
        int end = start;
        while (r + 1 < count && list[r + 1] == end + 1) {
            ++r;
            ++end;
        }
        ++r;
        if (start >= n)
            break;
        if (end >= n)
            end = n - 1;
        if (start == 0) {
            if (stopOnLeadingPair && end >= 1)
                return false;
            if (end + 1 < n) {
                for (int i = start; i <= end; ++i)
                    x[i] = x[end + 1];
            }
        } else if (end == n - 1) {
            for (int i = start; i <= end; ++i)
                x[i] = x[start - 1];
        } else {
            FillGapLinear(x + start - 1, end - start + 1);
        }
    }
    return true;
}

// Single spikes: a value that stands out from both neighbours, on the same
// side, by more than the threshold and lies further than it from their mean
// becomes that mean. Returns the number replaced (at most 1024).
int ReplaceSingleSpikes(float* x, int n, double threshold)
{
    int replaced = 0;
    for (int b = 0; b <= n - 4; ++b) {
        const float p = x[b];
        const float q = x[b + 1];
        const float r = x[b + 2];
        const bool spike = (q - p > threshold && q - r > threshold) || (p - q > threshold && r - q > threshold);
        if (spike && std::fabs((p + r) * 0.5 - q) > threshold) {
            if (replaced >= kFlagListSize)
                break;
            FillGapLinear(x + b, 1);
            ++replaced;
        }
    }
    return replaced;
}

} // namespace

void ReplaceFlaggedSamples(int count, const uint16_t* list, float* x, int n)
{
    ApplyRunRule(count, list, x, n, false);
}

void DespikeSeries(float* x, int n)
{
    WaveProcessingState& s = gState;
    static constexpr float kThresholds[] = {10.0f, 6.0f};
    for (float threshold : kThresholds) {
        int count = 0;
        const double t = SeriesStdDev(x, n) * threshold;
        const double mean = SeriesMean(x, n);
        for (int i = 0; i < n && count < kFlagListSize; ++i) {
            if (std::fabs(x[i] - mean) > t)
                s.flagList[count++] = static_cast<uint16_t>(i);
        }
        ApplyRunRule(count, s.flagList, x, n, false);
    }
}

void SurfaceTrackQc()
{
    WaveProcessingState& s = gState;
    float* const x = s.trackSeries;
    const int n = s.trackCount < kMaxTrack ? s.trackCount : kMaxTrack;
    const int limit = n * 10 / 100;
    auto invalid = [&s]() {
        s.trackValid = 0;
        s.badDetects = s.trackQcCount - s.noDetects;
    };

    // 1. Depth limit.
    s.trackValid = 1;
    s.trackQcCount = 0;
    s.badDetects = 0;
    s.noDetects = 0;
    double depthLimit = s.waterDepth > 5.0f ? s.waterDepth * 1.6 : s.waterDepth * 2.0 - 1.0;
    if (!(depthLimit >= 1.0))
        depthLimit = 1.0;

    // 2. Leading samples without a detection.
    int count = 0;
    int i = 0;
    for (; i < 50 && i < n; ++i) {
        const float v = x[i];
        if (v == 0.0f || std::isnan(v) || v >= depthLimit) {
            s.flagList[count++] = static_cast<uint16_t>(i);
        } else {
            break;
        }
    }
    if (count >= 49)
        s.trackValid = 0;
    // 3. The rest: beyond the depth limit or closer than 1 cm.
    for (int k = i + 1; k < n && count < kFlagListSize; ++k) {
        const double v = x[k];
        if (v > depthLimit || v < 0.01)
            s.flagList[count++] = static_cast<uint16_t>(k);
    }

    // 4. Too many samples without a detection.
    s.noDetects = count;
    s.trackQcCount = count;
    if (count > limit) {
        s.trackValid = 0;
        return;
    }

    // 5. Replace them; a gap that covers the first two samples leaves nothing
    // to start from.
    if (!ApplyRunRule(count, s.flagList, x, n, true))
        s.trackValid = 0;

    // 6. Single spikes of more than 1 m.
    const int c4 = ReplaceSingleSpikes(x, n, 1.0);
    s.badDetects = c4;
    s.trackQcCount += c4;
    if (s.trackQcCount >= limit) {
        invalid();
        return;
    }

    // 7. Statistical passes.
    static constexpr float kThresholds[] = {7.0f, 6.0f, 6.0f, 5.0f, 5.0f, 4.0f, 4.0f};
    for (int pass = 0; pass < 7; ++pass) {
        count = 0;
        if (pass == 0 && s.useTrackMargins == 1) {
            const double below = static_cast<double>(s.meanPressure) - s.trackMarginBelow;
            const double above = static_cast<double>(s.meanPressure) + s.trackMarginAbove;
            for (int k = 0; k < n && count < kFlagListSize; ++k) {
                if (x[k] > above || x[k] < below)
                    s.flagList[count++] = static_cast<uint16_t>(k);
            }
        } else {
            const double stddev = SeriesStdDev(x, n);
            const double mean = SeriesMean(x, n);
            const double t = stddev * kThresholds[pass];
            for (int k = 0; k < n && count < kFlagListSize; ++k) {
                if (std::fabs(x[k] - mean) > t)
                    s.flagList[count++] = static_cast<uint16_t>(k);
            }
        }
        s.trackQcCount += count;
        if (s.trackQcCount >= limit) {
            invalid();
            return;
        }
        ReplaceFlaggedSamples(count, s.flagList, x, n);
    }

    // 8. Means; the series is left without mean and trend.
    if (s.iceMode != 0) {
        s.meanTrackDistanceIce = static_cast<float>(FitMeanAndTrendInterleaved(x, n / 2));
        s.meanTrackDistance = static_cast<float>(FitMeanAndTrendInterleaved(x + 2, n / 2));
    } else {
        s.meanTrackDistance = static_cast<float>(FitMeanAndTrend(x, n));
    }

    // 9. Single spikes of more than four standard deviations.
    const double spikeThreshold = 4.0 * SeriesStdDev(x, n);
    const int c9 = ReplaceSingleSpikes(x, n, spikeThreshold);

    // 10. Back to the distance level.
    for (int k = 0; k < n; ++k)
        x[k] += s.meanTrackDistance;

    // 11. Final counts and the distance against the pressure.
    s.trackQcCount += c9;
    if (s.trackQcCount >= limit) {
        invalid();
        return;
    }
    if (std::fabs(s.meanTrackDistance - s.meanPressure) > 10.0f)
        s.trackValid = 0;
    s.badDetects = s.trackQcCount - s.noDetects;
}

} // namespace tmx

namespace {

bool MethodKnown(int method)
{
    return method >= WaveMethodPUV && method <= WaveMethodMLMST;
}

void PreProcess(WavePreProcessData* rec, bool plainForm)
{
    WaveProcessingState& s = gState;
    const int n = s.sampleCount;

    // 1. Completion; a burst with too many missing samples, or one that the
    // processing could not transform, is not pre-processed.
    FillMissingEndSamples();
    if (!s.burstValid || n < kMinBurstLength || n > kMaxSamples || !IsPowerOfTwo(n) || !MethodKnown(s.method)) {
        rec->done = 0;
        return;
    }

    // 2. Pressure spikes.
    DespikeSeries(s.pressureSeries, n);

    // 3.-4. Mean and trend. The method-1 outputs carry the despiked pressure
    // at its own level, like those of the surface-track methods.
    if (plainForm && s.method == WaveMethodPUV)
        std::memcpy(rec->astOut, s.pressureSeries, sizeof(float) * static_cast<std::size_t>(n));
    s.meanPressure = static_cast<float>(FitMeanAndTrend(s.pressureSeries, n));
    if (plainForm && s.method == WaveMethodPUV) {
        for (int i = 0; i < n; ++i)
            rec->pressureOut[i] = s.meanPressure + s.pressureSeries[i];
    }

    // 5.-6.
    if (s.method == WaveMethodPUV || s.method == WaveMethodMLM)
        s.trackValid = 0;
    s.waterDepth = static_cast<float>(s.meanPressure + s.mountingHeight);

    // 7. The surface track.
    if (s.method == WaveMethodSUV || s.method == WaveMethodMLMST) {
        s.trackValid = 0;
        if (s.familyCode == 16) {
            s.trackRate = static_cast<float>(s.rateCode);
            s.trackCount = n;
        } else {
            s.trackRate = s.rateCode == 0 ? 1.5f : (s.rateCode == 1 ? 2.0f : 4.0f);
            s.trackCount = 2 * n;
        }
        if (rec->useAstMargins == 1) {
            s.useTrackMargins = 1;
            s.trackMarginBelow = std::fabs(rec->astMarginBelow);
            s.trackMarginAbove = std::fabs(rec->astMarginAbove);
        }
        if (rec->keepAstRaw != 1) {
            SurfaceTrackQc();
            rec->astValid = s.trackValid;
        }
        std::memcpy(rec->astOut, s.trackSeries, sizeof(float) * static_cast<std::size_t>(s.trackCount));
        for (int i = 0; i < n; ++i)
            rec->pressureOut[i] = s.meanPressure + s.pressureSeries[i];
    }

    // 8.
    rec->done = 1;
}

} // namespace

extern "C" {

int32_t QMPreProcess(int32_t unused, WavePreProcessData* data)
{
    (void)unused;
    if (data != nullptr)
        PreProcess(data, true);
    return 0;
}

int32_t QMPreProcessSUV(int32_t unused, WavePreProcessData* data)
{
    (void)unused;
    if (data != nullptr)
        PreProcess(data, false);
    return 0;
}

} // extern "C"
