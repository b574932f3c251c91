// Run control: the per-burst resets and the processing exports.
#include "wavestate.h"

#include <cmath>
#include <cstring>

using namespace tmx;

namespace tmx {

void ResetBurst()
{
    WaveProcessingState& s = gState;
    s.burstValid = 0;
    s.samplesLoaded = 0;
    s.missingCount = 0;
    s.errorCode = 0;
    // A new burst has no results yet: the getters must not show the last one.
    s.processed = 0;
    // Nor the surface-track results of the last one, which a burst without a
    // surface track would otherwise report as its own.
    s.trackValid = 0;
    s.noDetects = 0;
    s.badDetects = 0;
    s.trackQcCount = 0;
    s.meanTrackDistance = 0.0f;
    s.meanTrackDistanceIce = 0.0f;
    s.zeroCrossings = 0;
}

void ClearDirectionalSpectra()
{
    WaveProcessingState& s = gState;
    std::memset(s.energyFromVelocity, 0, sizeof s.energyFromVelocity);
    std::memset(s.energyFromPressure, 0, sizeof s.energyFromPressure);
    std::memset(s.direction, 0, sizeof s.direction);
    std::memset(s.spread, 0, sizeof s.spread);
    std::memset(s.fourierA1, 0, sizeof s.fourierA1);
    std::memset(s.fourierB1, 0, sizeof s.fourierB1);
    std::memset(s.fourierA2, 0, sizeof s.fourierA2);
    std::memset(s.fourierB2, 0, sizeof s.fourierB2);
    for (int i = 0; i < kMaxDirFreq; ++i)
        s.directionValid[i] = 1;
}

void ResetProcessingState()
{
    WaveProcessingState& s = gState;
    s.Hm0 = s.Tm02 = s.Tp = s.DirTp = s.SprTp = s.Mdir = s.UI = 0.0f;
    s.H3 = s.T3 = s.H10 = s.T10 = s.Hmax = s.Tmax = s.Tz = 0.0f;
    s.zeroCrossings = 0;
    s.Hmean = 0.0f;

    ClearDirectionalSpectra();
    std::memset(s.energyRatio, 0, sizeof s.energyRatio);
    std::memset(s.selectedSpectrum, 0, sizeof s.selectedSpectrum);
    std::memset(s.energyFromTrack, 0, sizeof s.energyFromTrack);

    // Rate 0 means 0.75 Hz only on the 400 kHz instrument.
    s.samplingRate = static_cast<float>(s.rateCode);
    if (s.rateCode == 0 && s.acousticFrequency == 400000.0f)
        s.samplingRate = 0.75f;
    if (s.familyCode == 16) {
        s.velocityNoise = 0.0f;
    } else {
        s.velocityNoise = static_cast<float>(562.5 / (std::sqrt(static_cast<double>(s.pingCount)) *
                                                      static_cast<double>(s.cellSize)));
        // No pings or no cell size would give an infinite noise level.
        if (!std::isfinite(s.velocityNoise))
            s.velocityNoise = 0.0f;
    }
    s.mlmTolerance = 1e-5f;
    s.mlmIterations = 3;
    s.effectiveMethod = s.method;
    s.processed = 0;

    // The alias cut-off belongs to this burst alone: none until found.
    s.aliasCutoffIndex = s.nDir;
    s.aliasCutoffFrequency = kMissing;
}

void ProcessBurst()
{
    ResetProcessingState();
    RunWaveProcessing();
    gState.processed = 1;
}

} // namespace tmx

namespace {

// The header and configuration values the processing computes with, checked
// like the samples: finite and within their physical ranges.
bool BurstGeometryUsable()
{
    const WaveProcessingState& s = gState;
    if (!std::isfinite(s.heading) || !(std::fabs(s.pitch) <= kMaxTilt) || !(std::fabs(s.roll) <= kMaxTilt))
        return false;
    if (!(s.beamAngle >= 0.0f && s.beamAngle < 90.0f))
        return false;
    if (!(s.acousticFrequency > 0.0f) || !std::isfinite(s.acousticFrequency))
        return false;
    if (!(std::fabs(s.cellDistance) <= kMaxWaterDepth))
        return false;
    // The mean pressure of the pre-processing: no water is deeper.
    return std::fabs(s.meanPressure) <= kMaxWaterDepth && std::fabs(s.waterDepth) <= 2.0 * kMaxWaterDepth;
}

// Whether a loaded burst can be processed at all: set-up done, no more samples
// missing than the limit allows, a power-of-two length for the transform, a
// positive sampling rate, a usable geometry and a beam matrix that can be
// inverted.
bool BurstProcessable()
{
    const WaveProcessingState& s = gState;
    if (!s.burstValid)
        return false;
    // Processing parameters must have been set: a method the library knows and
    // grids with at least one frequency and one direction.
    if (s.method < WaveMethodPUV || s.method > WaveMethodMLMST)
        return false;
    if (s.nDir < 1 || s.nDir > kMaxDirFreq || s.nEnergy < 1 || s.nEnergy > kMaxEnergyFreq)
        return false;
    if (s.directionCount < 1 || s.directionCount > kMaxDirections || !(s.frequencyStep > 0.0))
        return false;
    if (s.sampleCount < kMinBurstLength || s.sampleCount > kMaxSamples || !IsPowerOfTwo(s.sampleCount))
        return false;
    double fs = s.rateCode;
    if (s.rateCode == 0 && s.acousticFrequency == 400000.0f)
        fs = 0.75;
    if (!(fs > 0.0))
        return false;
    if (!BurstGeometryUsable())
        return false;
    return BeamGeometryInvertible();
}

void MarkNotProcessed()
{
    WaveProcessingState& s = gState;
    s.spectrumTypeUsed = 0;
    s.processed = 0;
    s.DirTp = s.Hm0 = s.Tm02 = s.Tp = s.SprTp = s.Mdir = s.UI = kMissing;
    s.H3 = s.T3 = s.H10 = s.T10 = s.Hmax = s.Tmax = s.Tz = kMissing;
    s.meanPressure = s.meanTrackDistance = s.meanTrackDistanceIce = kMissing;
    s.errorCode = WaveErrNotProcessed;
    std::memset(s.fourierA1, 0, sizeof s.fourierA1);
    std::memset(s.fourierB1, 0, sizeof s.fourierB1);
    std::memset(s.fourierA2, 0, sizeof s.fourierA2);
    std::memset(s.fourierB2, 0, sizeof s.fourierB2);
    std::memset(s.energyRatio, 0, sizeof s.energyRatio);
    std::memset(s.spread, 0, sizeof s.spread);
    std::memset(s.direction, 0, sizeof s.direction);
    std::memset(s.energyFromPressure, 0, sizeof s.energyFromPressure);
    std::memset(s.energyFromVelocity, 0, sizeof s.energyFromVelocity);
    std::memset(s.energyFromTrack, 0, sizeof s.energyFromTrack);
    std::memset(s.selectedSpectrum, 0, sizeof s.selectedSpectrum);
    for (int i = 0; i < kMaxDirFreq; ++i) {
        for (int j = 0; j < s.directionCount && j < kMaxDirections; ++j)
            s.fullDirSpectrum[i][j] = 0.0f;
    }
    std::memset(s.trackSeries, 0, sizeof s.trackSeries);
}

} // namespace

extern "C" {

uint8_t QMProcess(void)
{
    if (BurstProcessable()) {
        ProcessBurst();
        return 1;
    }
    MarkNotProcessed();
    return 0;
}

int32_t QMProcessReturnInt(void)
{
    return QMProcess() ? 1 : 0;
}

} // extern "C"
