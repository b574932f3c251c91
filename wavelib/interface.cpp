// Set-up and burst loading exports: instrument configuration, processing
// parameters, burst header, sample loading and the wave parameter getter.
#include "wavestate.h"
#include "wavenumeric.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

using namespace tmx;

namespace {

// Rate limits of the two grids: at or above the threshold the end becomes the
// limit. A negative rate code has no limit.
struct RateLimit {
    int rateCode; // rate codes at or above this one (the last row: 2 or more)
    double endAtOrAbove;
    double endBecomes;
    double endAstAtOrAbove;
    double endAstBecomes;
};
constexpr RateLimit kRateLimits[] = {
    {0, 0.375, 0.375, 0.75, 0.75},
    {1, 0.5, 0.49, 1.0, 0.99},
    {2, 1.0, 0.99, 2.0, 1.99},
};

const RateLimit* RateLimitFor(int rateCode)
{
    if (rateCode < 0)
        return nullptr;
    return &kRateLimits[rateCode >= 2 ? 2 : rateCode];
}

int GridCount(double start, double end, double step)
{
    return SaturatingTrunc((end - start) / step) + 1;
}

// The frequencies of a grid from `start` to `end`. A start above the end
// moves down to the end (or to 0.02); a grid of more than `most` frequencies
// ends at the last one it holds.
int FitGrid(double& start, double& end, double step, int most)
{
    int count = GridCount(start, end, step);
    if (count < 1) {
        start = end < 0.02 ? end : 0.02;
        count = GridCount(start, end, step);
    }
    if (count > most) {
        count = most;
        end = start + (most - 1) * step;
    }
    return count;
}

void DeriveConfigValues()
{
    WaveProcessingState& s = gState;
    double cellSizeCm;
    if (s.familyCode == 1)
        cellSizeCm = s.cellWord * 100.0 * 16.0 * 750.0 / 6000000.0;
    else
        cellSizeCm = 750.0 / (static_cast<double>(s.acousticFrequency) * 0.0625) * (s.cellWord * 100.0);
    s.cellSize = static_cast<float>(cellSizeCm);
}

// A measured value within its physical range (which excludes not a number).
bool InRange(double v, double limit)
{
    return std::fabs(v) <= limit;
}

// Shared body of the two sample loaders. Returns false when the sample lies
// beyond the burst (k >= sampleCount).
bool StoreSample(bool valid, float pressure, float astDistance, const float velocity[4], float roll, float pitch)
{
    WaveProcessingState& s = gState;
    const int k = s.samplesLoaded;
    if (k < 0 || k >= s.sampleCount || k >= kMaxSamples)
        return false;
    // A value that is not a number, or lies beyond what any instrument
    // measures, would pass every later test and reach the results: such a
    // sample counts as missing. The offsets are added in double and the sums
    // held to the same range before they are stored.
    const double o = s.astOffset;
    const double p = static_cast<double>(pressure) + s.pressureOffset + o;
    const double track = o + static_cast<double>(astDistance);
    const double track2 = o + static_cast<double>(velocity[3]);
    if (valid) {
        valid = InRange(p, kMaxSampleMagnitude) && InRange(track, kMaxSampleMagnitude) &&
                InRange(track2, kMaxSampleMagnitude) && InRange(roll, kMaxTilt) && InRange(pitch, kMaxTilt);
        for (int c = 0; c < 4 && valid; ++c)
            valid = InRange(velocity[c], kMaxSampleMagnitude);
    }
    if (valid) {
        s.pressureSeries[k] = static_cast<float>(p);
        for (int c = 0; c < 4; ++c)
            s.velocitySeries[c][k] = velocity[c];
        s.trackSeries[2 * k] = static_cast<float>(track);
        s.trackSeries[2 * k + 1] = static_cast<float>(track2);
        s.sampleRoll[k] = roll;
        s.samplePitch[k] = pitch;
    } else {
        // A missing sample repeats the one before it.
        RepeatPreviousSample(k);
        s.missingCount += 1;
    }
    return true;
}

void CountSampleAndCheckAmplitudes(const uint16_t amplitude[4])
{
    WaveProcessingState& s = gState;
    if (s.samplesLoaded < INT32_MAX)
        s.samplesLoaded += 1;
    for (int c = 0; c < 3; ++c) {
        if (static_cast<float>(amplitude[c]) <= 17.0f)
            s.errorCode |= WaveErrLowAmplitude;
    }
}

} // namespace

extern "C" {

int32_t QMSetInstrumentConfig(const WaveInstrumentConfig* config)
{
    if (config == nullptr)
        return 0;
    WaveProcessingState& s = gState;
    s.pingCount = config->pingCount;
    s.rateCode = config->rateCode;
    s.samplesPerBurst = config->samplesPerBurst;
    s.acousticFrequency = config->acousticFrequency;
    s.beamAngle = config->beamAngle;
    s.familyCode = config->familyCode;
    s.coordCode = config->coordCode;
    std::memcpy(s.beamGeometry, config->beamGeometry, sizeof s.beamGeometry);
    s.cellWord = config->cellWord;
    s.iceMode = static_cast<uint16_t>(config->waveModeFlags & 0x20u);
    DeriveConfigValues();
    return 0;
}

int32_t QMSetProcPar(WaveProcPar* par)
{
    if (par == nullptr)
        return 0;
    WaveProcessingState& s = gState;

    // 1. Copy; the direction count keeps at least one direction (below 1: 90).
    s.method = par->method;
    s.startFrequency = par->startFrequency;
    s.endFrequency = par->endFrequency;
    s.startFrequencyAst = par->startFrequencyAst;
    s.endFrequencyAst = par->endFrequencyAst;
    s.frequencyStep = par->frequencyStep;
    s.mountingHeight = par->mountingHeight;
    s.directionalOffset = par->directionalOffset;
    s.smoothingBins = par->smoothingBins;
    s.smoothingBinsAst = par->smoothingBinsAst;
    s.spectrumBasis = par->spectrumBasis;
    s.beamsIncluded = par->beamsIncluded;
    s.directionCount = par->directionCount;
    s.pressureOffset = par->pressureOffset;
    s.directionConvention = par->directionConvention;
    if (s.directionCount > kMaxDirections || s.directionCount < 1)
        s.directionCount = kMaxDirections;
    // Values that are not numbers would slip through every clamp below.
    // The mounting height is a height above the bottom, within the water.
    if (!(s.mountingHeight >= 0.0))
        s.mountingHeight = 0.0;
    if (s.mountingHeight > kMaxWaterDepth)
        s.mountingHeight = kMaxWaterDepth;
    if (!std::isfinite(s.directionalOffset))
        s.directionalOffset = 0.0;
    if (!std::isfinite(s.pressureOffset))
        s.pressureOffset = 0.0;

    // 2.-5. Ends, starts, step and smoothing. A frequency below the lowest
    // one a grid may hold counts as not given.
    if (!(s.endFrequency >= kMinFrequency) || !std::isfinite(s.endFrequency))
        s.endFrequency = 1.0;
    if (!(s.endFrequencyAst >= kMinFrequency) || !std::isfinite(s.endFrequencyAst))
        s.endFrequencyAst = 2.0;
    if (!(s.startFrequency >= kMinFrequency && s.startFrequency < 1.0))
        s.startFrequency = 0.02;
    if (!(s.startFrequencyAst >= kMinFrequency && s.startFrequencyAst < 2.0))
        s.startFrequencyAst = 0.02;
    if (!(s.frequencyStep >= kMinFrequencyStep && s.frequencyStep <= 0.1))
        s.frequencyStep = 0.01;
    if (s.smoothingBins < 1 || s.smoothingBins > 512)
        s.smoothingBins = 32;
    if (s.smoothingBinsAst < 1 || s.smoothingBinsAst > 512)
        s.smoothingBinsAst = 32;

    // 6. A start above the end.
    if (s.startFrequency > s.endFrequency)
        s.endFrequency = s.startFrequency + s.frequencyStep;

    // 7. Limits by the sampling rate.
    if (const RateLimit* limit = RateLimitFor(s.rateCode)) {
        if (s.endFrequency >= limit->endAtOrAbove)
            s.endFrequency = limit->endBecomes;
        if (s.endFrequencyAst >= limit->endAstAtOrAbove)
            s.endFrequencyAst = limit->endAstBecomes;
    }

    // 8. Family 16 has one grid end for both.
    if (s.familyCode == 16)
        s.endFrequencyAst = s.endFrequency;

    // 9. Grid sizes. A start above the clamped end would leave a grid without
    // any frequency: such a start moves down to the end of the grid.
    s.nDir = FitGrid(s.startFrequency, s.endFrequency, s.frequencyStep, kMaxDirFreq);
    s.nEnergy = FitGrid(s.startFrequencyAst, s.endFrequencyAst, s.frequencyStep, kMaxEnergyFreq);

    // 10. The grids.
    for (int i = 0; i < s.nEnergy; ++i)
        s.freqEnergy[i] = static_cast<float>(i * s.frequencyStep + s.startFrequencyAst);
    for (int i = 0; i < s.nDir; ++i)
        s.freqDir[i] = static_cast<float>(i * s.frequencyStep + s.startFrequency);

    // 11. MLMST needs the surface-track beam.
    const int minBeams = s.familyCode == 16 ? 7 : 8;
    if (s.method == WaveMethodMLMST && s.beamsIncluded < minBeams) {
        s.method = WaveMethodMLM;
        s.beamsIncluded = 7;
    }

    // 12. Write back.
    par->method = s.method;
    par->startFrequency = static_cast<float>(s.startFrequency);
    par->endFrequency = static_cast<float>(s.endFrequency);
    par->startFrequencyAst = static_cast<float>(s.startFrequencyAst);
    par->endFrequencyAst = static_cast<float>(s.endFrequencyAst);
    par->frequencyStep = static_cast<float>(s.frequencyStep);
    par->mountingHeight = static_cast<float>(s.mountingHeight);
    par->directionalOffset = static_cast<float>(s.directionalOffset);
    par->smoothingBins = s.smoothingBins;
    par->smoothingBinsAst = s.smoothingBinsAst;
    par->spectrumBasis = s.spectrumBasis;
    par->beamsIncluded = s.beamsIncluded;
    par->directionCount = s.directionCount;
    par->pressureOffset = static_cast<float>(s.pressureOffset);
    par->directionConvention = s.directionConvention;
    return 0;
}

int32_t QMSetWaveHeader(WaveHeader* header)
{
    if (header == nullptr)
        return 1;
    WaveProcessingState& s = gState;

    // 1. Attitude and the kept values.
    s.heading = header->heading;
    s.pitch = header->pitch;
    s.roll = header->roll;
    s.batteryVoltage = header->batteryVoltage;
    s.soundSpeed = header->soundSpeed;
    s.temperature = header->temperature;
    s.headerFlag = header->headerFlag;
    for (int c = 0; c < 3; ++c)
        s.noiseAmplitude[c] = header->noiseAmplitude[c];

    // 2. The AST offset is only meaningful for the 400 kHz family-3 profiler.
    const double f = s.acousticFrequency;
    s.astOffset = (s.familyCode == 3 && s.acousticFrequency == 400000.0f) ? header->astOffset : 0.0f;
    if (!std::isfinite(s.astOffset))
        s.astOffset = 0.0f;

    // 3.-5. Cell size, cell position and the distance to the wave cell.
    const double w = header->cellSizeRaw;
    double cs;
    if (s.familyCode == 1)
        cs = std::floor(w * 100.0 * 750.0 / 480000.0 * 100.0) * 0.01 * 0.01 / 256.0;
    else
        cs = std::floor(w * 100.0 * 750.0 / (f * 4.0 / 255.0)) * 0.01 / 256.0;
    const double a0 = header->cellPositionRaw * 100.0 * 0.02288818359375;
    double d;
    if (s.familyCode == 1)
        d = std::floor((a0 - std::floor(100.0 * static_cast<double>(s.cellSize)) * 0.01) * 100.0) * 0.0001;
    else if (s.familyCode == 3)
        d = std::floor(a0 - 100.0 * cs) * 0.01;
    else
        d = std::floor(a0 - std::floor(static_cast<double>(s.cellSize))) * 0.01;
    s.cellDistance = static_cast<float>(d) + static_cast<float>(cs);

    // 6. Burst length: 513..1023 -> 512, 1025..2047 -> 1024, above 2048 -> 2048.
    int n = header->sampleCount;
    if (n > 2048)
        n = 2048;
    else if (n >= 1025 && n <= 2047)
        n = 1024;
    else if (n >= 513 && n <= 1023)
        n = 512;
    s.sampleCount = n;
    s.samplesPerBurst = n;
    header->sampleCount = static_cast<uint16_t>(n);

    // 7. ResetBurst.
    ResetBurst();
    return 1;
}

int32_t QMSetWaveSample(WaveSample* sample)
{
    if (sample == nullptr)
        return 0;
    float velocity[4];
    std::memcpy(velocity, sample->velocity, sizeof velocity);
    uint16_t amplitude[4];
    std::memcpy(amplitude, sample->amplitude, sizeof amplitude);
    StoreSample(sample->valid != 0, sample->pressure, sample->astDistance, velocity, 0.0f, 0.0f);
    sample->valid = 1;
    CountSampleAndCheckAmplitudes(amplitude);
    return 0;
}

int32_t QMSetWaveSampleSUV(WaveSampleSUV* sample)
{
    if (sample == nullptr)
        return 0;
    float velocity[4];
    std::memcpy(velocity, sample->velocity, sizeof velocity);
    uint16_t amplitude[4];
    std::memcpy(amplitude, sample->amplitude, sizeof amplitude);
    // Samples beyond the burst are ignored altogether by this form.
    if (!StoreSample(sample->valid != 0, sample->pressure, sample->astDistance, velocity, sample->sampleRoll,
                     sample->samplePitch))
        return 0;
    sample->valid = 1;
    CountSampleAndCheckAmplitudes(amplitude);
    return 0;
}

int32_t QMGetWavePar(WavePar* par)
{
    if (par == nullptr)
        return 0;
    const WaveProcessingState& s = gState;

    // The record is byte-packed and the caller's copy need not be aligned:
    // its float fields are written through byte copies at their offsets.
    static constexpr std::size_t floatFields[] = {
        offsetof(WavePar, Tm02), offsetof(WavePar, Tp), offsetof(WavePar, DirTp), offsetof(WavePar, SprTp),
        offsetof(WavePar, Mdir), offsetof(WavePar, UI), offsetof(WavePar, Hm0), offsetof(WavePar, H3),
        offsetof(WavePar, T3), offsetof(WavePar, H10), offsetof(WavePar, T10), offsetof(WavePar, Hmax),
        offsetof(WavePar, Tmax), offsetof(WavePar, Tz), offsetof(WavePar, meanPressure),
        offsetof(WavePar, meanAstDistance), offsetof(WavePar, meanAstDistanceIce),
        offsetof(WavePar, aliasCutoffFrequency), offsetof(WavePar, Hmean)};
    const auto setMissing = [par](std::size_t offset) {
        const float missing = kMissing;
        std::memcpy(reinterpret_cast<unsigned char*>(par) + offset, &missing, sizeof missing);
    };

    // 1. Preset: not processed.
    for (std::size_t offset : floatFields)
        setMissing(offset);
    par->noDetects = 0;
    par->badDetects = 0;
    par->errorCode = WaveErrNotProcessed;
    par->zeroCrossings = -9;

    // 2. The state's values.
    if (s.processed) {
        par->Tm02 = s.Tm02;
        par->Tp = s.Tp;
        par->DirTp = s.DirTp;
        par->SprTp = s.SprTp;
        par->Mdir = s.Mdir;
        par->UI = s.UI;
        par->Hm0 = s.Hm0;
        par->H3 = s.H3;
        par->T3 = s.T3;
        par->H10 = s.H10;
        par->T10 = s.T10;
        par->Hmax = s.Hmax;
        par->Tmax = s.Tmax;
        par->Tz = s.Tz;
        par->meanPressure = s.meanPressure;
        par->noDetects = s.noDetects;
        par->badDetects = s.badDetects;
        par->errorCode = s.errorCode;
        par->meanAstDistance = s.meanTrackDistance;
        par->meanAstDistanceIce = s.meanTrackDistanceIce;
        par->aliasCutoffFrequency = s.aliasCutoffFrequency;
        par->zeroCrossings = s.zeroCrossings;
        par->Hmean = s.Hmean;
    } else {
        par->badDetects = s.missingCount;
    }

    // 3. The AST basis without a usable AST series reports nothing.
    if (s.spectrumBasis == WaveBasisAst && s.trackValid == 0) {
        for (std::size_t offset : floatFields) {
            if (offset != offsetof(WavePar, meanAstDistanceIce))
                setMissing(offset);
        }
        par->noDetects = 0;
        par->badDetects = s.missingCount;
        par->zeroCrossings = s.zeroCrossings;
    }

    // 4. The basis used.
    par->spectrumType = s.spectrumTypeUsed;
    return 0;
}

} // extern "C"
