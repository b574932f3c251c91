// The main processing sequence of one burst: method and basis, channel
// preparation, the surface-track step, two passes over the directional grid
// (the second with the current's Doppler shift), cut-offs, parameters and the
// plausibility checks.
#include "wavestate.h"
#include "wavenumeric.h"

#include <cmath>
#include <cstring>

namespace tmx {

namespace {

const double kTransferFloor = std::exp(-8.0);

void ClearPassArrays()
{
    WaveProcessingState& s = gState;
    std::memset(s.waveNumber, 0, sizeof s.waveNumber);
    std::memset(s.pressureTransfer, 0, sizeof s.pressureTransfer);
    std::memset(s.surfaceTransferSquared, 0, sizeof s.surfaceTransferSquared);
    ClearDirectionalSpectra();
}

void SetMissingWaveByWave()
{
    WaveProcessingState& s = gState;
    s.H3 = s.H10 = s.Hmax = s.Tz = s.T3 = s.T10 = s.Tmax = kMissing;
}

// Energy of the pressure channel at frequency i, through the pressure transfer.
float PressureEnergy(int i, double autoSpectrum)
{
    const double k = gState.pressureTransfer[i];
    return k > 0.0 ? ToFloatOr(autoSpectrum / (k * k), 0.0f) : 0.0f;
}

void ComputeMeanCurrent()
{
    WaveProcessingState& s = gState;
    const double e = s.meanVelocity[0], n = s.meanVelocity[1];
    s.meanCurrentSpeed = static_cast<float>(std::sqrt(e * e + n * n));
    // Any offset, however many turns: a modulo, not one turn of wrapping.
    const double dir = WrapRadians(kPi / 2.0 - std::atan2(n, e) + s.directionalOffset * kPi / 180.0);
    s.meanCurrentDirection = ToFloatOr(dir, 0.0f);
}

// Surface-track step; returns whether the AST series is still in use.
bool SurfaceTrackStep()
{
    WaveProcessingState& s = gState;
    if (!s.trackValid) {
        s.errorCode |= WaveErrNoSurfaceTrack;
        SetMissingWaveByWave();
        return false;
    }
    const int n = s.trackCount;
    for (int k = 0; k < n; ++k)
        s.trackSeries[k] *= s.trackVerticalCosine;

    // Wave by wave on a copy; the transform on another copy, so the series
    // itself stays as it is.
    std::memcpy(s.seriesCopy, s.trackSeries, sizeof(float) * static_cast<std::size_t>(n));
    ZeroCrossingAnalysis(s.seriesCopy);
    std::memcpy(s.seriesCopy, s.trackSeries, sizeof(float) * static_cast<std::size_t>(n));
    RealFftSpectrum(s.seriesCopy, n);
    std::memcpy(s.trackSpectrumRe, s.seriesCopy, sizeof(float) * static_cast<std::size_t>(n / 2));
    std::memcpy(s.trackSpectrumIm, s.seriesCopy + n / 2, sizeof(float) * static_cast<std::size_t>(n / 2));

    // The surface-track array slot takes the bins it shares with the other
    // channels.
    if (s.trackSlotAdded && s.arrayPointCount >= 1) {
        const int slot = s.arrayPointCount - 1;
        const int half = s.sampleCount / 2;
        std::memcpy(s.spectrumRe[slot], s.trackSpectrumRe, sizeof(float) * static_cast<std::size_t>(half));
        std::memcpy(s.spectrumIm[slot], s.trackSpectrumIm, sizeof(float) * static_cast<std::size_t>(half));
    }

    ComputeTrackAutoSpectrum();
    std::memcpy(s.selectedSpectrum, s.energyFromTrack, sizeof(float) * static_cast<std::size_t>(s.nEnergy));
    std::memcpy(s.selectedFreq, s.freqEnergy, sizeof s.selectedFreq);

    FindTrackSpectralPeak();
    CheckWaveByWaveParameters();
    CheckDepthRange();
    return s.trackValid != 0;
}

void ChooseSpectrumType()
{
    WaveProcessingState& s = gState;
    if (s.effectiveMethod == WaveMethodSUV || s.effectiveMethod == WaveMethodMLMST) {
        s.spectrumTypeUsed = WaveBasisAst;
        return;
    }
    switch (s.spectrumBasis) {
    case WaveBasisVelocity:
        s.spectrumTypeUsed = 1;
        break;
    case WaveBasisOptimized:
        s.spectrumTypeUsed = (s.familyCode == 16 || s.meanPressure > 20.0f) ? 1 : 0;
        break;
    default:
        // The pressure basis, and the AST basis without a usable AST series
        // (whose parameters are reported as missing).
        s.spectrumTypeUsed = 0;
        break;
    }
    if (s.effectiveMethod == WaveMethodPUV)
        s.spectrumTypeUsed = 0;
}

void EstimateFrequency(int i)
{
    WaveProcessingState& s = gState;
    BuildArrayModelMatrix(i);
    ComputeCrossSpectra(i);
    if (s.effectiveMethod == WaveMethodMLM || s.effectiveMethod == WaveMethodMLMST) {
        const int n = s.arrayPointCount;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                s.crossSpectraD[r][c] = s.crossSpectra[r][c];
        }
        if (EstimateMlmDistribution()) {
            IterateMlmDistribution();
            ProjectDirectionalDistribution();
            ComputeEnergyFromBeams(i);
            ComputeMlmFourierCoefficients(i);
        } else {
            // No channel carries signal at this frequency.
            const int pc = s.channelCount - 1;
            s.energyFromVelocity[i] = 0.0f;
            s.energyFromPressure[i] = PressureEnergy(i, s.crossSpectra[pc][pc]);
            MarkFrequencyWithoutDirection(i);
        }
    } else {
        ComputeEnergyFromVelocity(i);
        ComputePuvFourierCoefficients(i);
    }
    ComputeEnergyRatio(i);
}

void RunPass()
{
    WaveProcessingState& s = gState;
    ClearPassArrays();
    ComputeWaveNumbers();
    for (int i = 0; i < s.usableBandCount && i < kMaxDirFreq; ++i)
        EstimateFrequency(i);
    ComputeMeanCurrent();
    ComputeWaveParameters();

    // The current along the mean wave direction (the direction the waves
    // travel to, whatever convention the results are reported in).
    double w = s.Mdir * kPi / 180.0;
    if (s.directionConvention)
        w -= kPi;
    if (w < 0.0)
        w += 2.0 * kPi;
    const double c = std::cos(s.meanCurrentDirection - w) * s.meanCurrentSpeed;
    const float along = std::isfinite(c) ? static_cast<float>(c) : 0.0f;
    for (int i = 0; i < s.usableBandCount && i < kMaxDirFreq; ++i)
        s.currentAlongWave[i] = along;
    ComputeWaveNumbers();
    for (int i = 0; i < s.usableBandCount && i < kMaxDirFreq; ++i)
        s.currentAlongWave[i] = along;

    // Doppler correction of the pressure spectrum: the transfer of the new
    // wave numbers replaces that of this pass.
    double h = std::fabs(static_cast<double>(s.waterDepth));
    if (!(h >= 0.01))
        h = 0.01;
    const double p = std::fabs(static_cast<double>(s.meanPressure));
    for (int i = 0; i < s.usableBandCount && i < kMaxDirFreq; ++i) {
        const double k = s.waveNumber[i];
        double kk = std::exp(k * (std::fabs(h - p) - h)) * (1.0 + std::exp(-2.0 * k * std::fabs(h - p))) /
                    (1.0 + std::exp(-2.0 * k * h));
        if (!(kk >= kTransferFloor))
            kk = kTransferFloor;
        if (kk > 1.0)
            kk = 1.0; // as the transfer itself: the sensor lies within the water
        const double pt = s.pressureTransfer[i];
        s.energyFromPressure[i] = ToFloatOr(pt * pt * s.energyFromPressure[i] / (kk * kk), 0.0f);
    }
}

} // namespace

void ComputeEnergyFromBeams(int i)
{
    WaveProcessingState& s = gState;
    const int n = s.velocityChannelCount;
    const double noise = s.velocityNoise / 100.0;
    const double s2 = noise * noise;
    double e = 0.0;
    if (n > 0) {
        for (int c = 0; c < n && c < kMaxChannels; ++c) {
            const double model = s.crossSpectraD[c][c];
            if (model > 0.0) {
                const double v = (s.crossSpectra[c][c] - s2) / model;
                if (v > 0.0)
                    e += v;
            }
        }
        e /= n;
    }
    s.energyFromVelocity[i] = e < 0.0 ? 1e-5f : static_cast<float>(e);
    const int pc = s.channelCount - 1;
    s.energyFromPressure[i] = PressureEnergy(i, s.crossSpectra[pc][pc]);
}

void ComputeEnergyFromVelocity(int i)
{
    WaveProcessingState& s = gState;
    const double h = s.horizontalTransfer[0];
    const double noise = s.velocityNoise / 100.0;
    const double s2 = noise * noise;
    const double e = (s.crossSpectra[0][0] - s2) / (h * h) + (s.crossSpectra[1][1] - s2) / (h * h);
    s.energyFromVelocity[i] = (e < 0.0 || !std::isfinite(e)) ? 1e-5f : static_cast<float>(e);
    s.energyFromPressure[i] = PressureEnergy(i, s.pressureAutoSpectrum[i]);
}

void ComputeEnergyRatio(int i)
{
    WaveProcessingState& s = gState;
    const int pc = s.channelCount - 1;
    const int tc = s.channelCount - 2;
    const double h = s.horizontalTransfer[0];
    const double horizontal = (s.crossSpectra[0][0] + s.crossSpectra[1][1]) / (h * h);
    double ratio = 0.0;
    switch (s.effectiveMethod) {
    case WaveMethodMLMST:
        ratio = tc >= 0 ? s.energyFromVelocity[i] / s.crossSpectra[tc][tc] : 0.0;
        break;
    case WaveMethodSUV:
        ratio = tc >= 0 ? horizontal / s.crossSpectra[tc][tc] : 0.0;
        break;
    case WaveMethodPUV: {
        const double k = s.pressureTransfer[i];
        ratio = horizontal / (s.crossSpectra[pc][pc] / (k * k));
        break;
    }
    default:
        return;
    }
    // A silent reference channel leaves the ratio at 0.
    s.energyRatio[i] = (ratio >= 0.0 && std::isfinite(ratio)) ? std::sqrt(ratio) : 0.0;
}

void RunWaveProcessing()
{
    WaveProcessingState& s = gState;

    // 1. Heading plus offset turns channel-frame directions into compass ones.
    s.headingCorrected = static_cast<float>(WrapDegrees(static_cast<double>(s.heading) + s.directionalOffset));

    // 2. Method by basis.
    s.effectiveMethod = s.method;
    if (s.method == WaveMethodPUV) {
        s.spectrumBasis = WaveBasisPressure;
    } else if (s.method == WaveMethodMLMST &&
               (s.spectrumBasis == WaveBasisPressure || s.spectrumBasis == WaveBasisVelocity)) {
        s.effectiveMethod = WaveMethodMLM;
        s.beamsIncluded = s.familyCode == 16 ? 15 : 7;
    } else if (s.method == WaveMethodSUV &&
               (s.spectrumBasis == WaveBasisPressure || s.spectrumBasis == WaveBasisVelocity)) {
        s.effectiveMethod = WaveMethodPUV;
        s.spectrumBasis = WaveBasisPressure;
    }

    // 3. Channels and the pressure auto-spectrum.
    if (s.familyCode == 16)
        TransformAndFftChannelsAlt();
    else
        TransformAndFftChannels();
    ComputePressureAutoSpectrum();

    // 4. The directional grid is in use unless the AST takes over.
    std::memcpy(s.selectedFreq, s.freqDir, sizeof s.freqDir);

    // 5.-6. Surface track, or the fallback to the method without it.
    if (s.effectiveMethod == WaveMethodSUV || s.effectiveMethod == WaveMethodMLMST) {
        if (!SurfaceTrackStep()) {
            if (s.effectiveMethod == WaveMethodMLMST) {
                s.effectiveMethod = WaveMethodMLM;
                if (s.trackSlotAdded && s.arrayPointCount > 0)
                    s.arrayPointCount -= 1;
            } else {
                s.effectiveMethod = WaveMethodPUV;
            }
        }
    }

    // 7.-8.
    ChooseSpectrumType();
    ApplySamplingDelays();

    // 9.-10. Two passes: without current, then with the current along the
    // first pass's mean direction.
    s.usableBandCount = s.nDir;
    std::memset(s.currentAlongWave, 0, sizeof s.currentAlongWave);
    RunPass();
    RunPass();

    // 11.-12.
    FindHighFrequencyCutoff();
    ComputeWaveParameters();
    FindSpectralPeak();
    const bool trackInUse =
        (s.effectiveMethod == WaveMethodSUV || s.effectiveMethod == WaveMethodMLMST) && s.trackValid == 1;
    if (trackInUse)
        FindTrackSpectralPeak();

    // 13.
    CheckLowPressure();
    CheckWhiteNoiseSpectrum();
    CheckTilt();

    // 14. No directional coefficients beyond the array's aliasing limit.
    if (s.effectiveMethod == WaveMethodSUV || s.effectiveMethod == WaveMethodMLM ||
        s.effectiveMethod == WaveMethodMLMST) {
        FindAliasCutoff(0);
        FindAliasCutoff(1);
        for (int i = s.aliasCutoffIndex; i < s.usableBandCount && i < kMaxDirFreq; ++i) {
            if (i < 0)
                continue;
            s.fourierA1[i] = s.fourierB1[i] = s.fourierA2[i] = s.fourierB2[i] = kMissing;
        }
    }

    // 15. Spectral checks and the Rayleigh estimates where no wave-by-wave
    // result exists.
    bool rayleigh = false;
    if (s.effectiveMethod == WaveMethodMLM || (s.errorCode & WaveErrWaveByWave) || s.trackValid == 0 ||
        s.spectrumBasis == WaveBasisPressure || s.spectrumBasis == WaveBasisVelocity) {
        CheckSpectrumDecreasing();
        CheckLowSignal(s.pressureSeries, s.sampleCount);
        ComputeWaveParameters();
        s.Hmax = 1.67f * s.Hm0;
        s.H10 = 1.27f * s.Hm0;
        rayleigh = true;
    }

    // The range and not-a-number checks judge the final values.
    CheckWaveParameterRanges();
    if (rayleigh && s.Hm0 == kMissing) {
        s.Hmax = kMissing;
        s.H10 = kMissing;
    }
}

} // namespace tmx
