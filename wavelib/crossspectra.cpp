// Band-averaged auto- and cross-spectra on the output grids, wave numbers,
// depth transfer functions and the array model.
#include "wavestate.h"
#include "wavenumeric.h"

#include <cmath>

namespace tmx {

BandWindow ComputeBandWindow(double f, double fs, int n, int smoothing)
{
    BandWindow win{};
    const double df = fs / n;
    win.b = smoothing / 4 > 1 ? smoothing / 4 : 1;
    win.g = SaturatingFloor(f / df - win.b + 2.0);
    win.w = (f - (win.g + win.b / 2.0 - 1.5) * df) / (win.b * df);
    return win;
}

namespace {

// Store indices of the two windows, kept inside the stored half-spectrum: the
// lowest usable index is 2 (0 and 1 hold the mean and the Nyquist bin) and
// the highest n/2 - 1.
int StoreIndex(long long index, int half)
{
    if (index < 2)
        return 2 < half ? 2 : half - 1;
    if (index > half - 1)
        return half - 1;
    return static_cast<int>(index);
}

// Band average of the quantity q(index) by the band rule.
template <typename Quantity>
double BandAverage(double f, double fs, int n, int smoothing, Quantity q)
{
    const BandWindow win = ComputeBandWindow(f, fs, n, smoothing);
    const int half = n / 2;
    double lower = 0.0, upper = 0.0;
    for (int k = 0; k < win.b; ++k) {
        lower += q(StoreIndex(static_cast<long long>(win.g) + k, half));
        upper += q(StoreIndex(static_cast<long long>(win.g) + win.b + k, half));
    }
    const double result = ((1.0 - win.w) * lower / win.b + win.w * upper / win.b) / (2.0 * fs / n);
    return result;
}

// Robust ratios of hyperbolic functions for large arguments (b > 0).
double CoshOverSinh(double a, double b)
{
    a = std::fabs(a);
    return std::exp(a - b) * (1.0 + std::exp(-2.0 * a)) / -std::expm1(-2.0 * b);
}

double SinhOverSinh(double a, double b)
{
    const double sign = a < 0.0 ? -1.0 : 1.0;
    a = std::fabs(a);
    return sign * std::exp(a - b) * -std::expm1(-2.0 * a) / -std::expm1(-2.0 * b);
}

double CoshOverCosh(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    return std::exp(a - b) * (1.0 + std::exp(-2.0 * a)) / (1.0 + std::exp(-2.0 * b));
}

// Depth used by the dispersion relation: a dry instrument still needs a
// positive depth to keep the wave numbers finite.
double DispersionDepth()
{
    const double h = std::fabs(static_cast<double>(gState.waterDepth));
    return (h >= 0.01 && std::isfinite(h)) ? h : 0.01;
}

const double kTransferFloor = std::exp(-8.0);

} // namespace

void ComputePressureAutoSpectrum()
{
    WaveProcessingState& s = gState;
    const int ch = s.channelCount - 1;
    if (ch < 0 || ch >= kMaxChannels)
        return;
    const float* re = s.spectrumRe[ch];
    const float* im = s.spectrumIm[ch];
    for (int i = 0; i < s.nDir && i < kMaxDirFreq; ++i) {
        s.pressureAutoSpectrum[i] = static_cast<float>(
            BandAverage(s.freqDir[i], s.samplingRate, s.sampleCount, s.smoothingBinsAst,
                        [re, im](int m) { return static_cast<double>(re[m] * re[m] + im[m] * im[m]); }));
    }
}

void ComputeTrackAutoSpectrum()
{
    WaveProcessingState& s = gState;
    const float* re = s.trackSpectrumRe;
    const float* im = s.trackSpectrumIm;
    if (s.trackCount < 4 || s.trackCount > kMaxTrack || !(s.trackRate > 0.0f))
        return;
    for (int i = 0; i < s.nEnergy && i < kMaxEnergyFreq; ++i) {
        s.energyFromTrack[i] = static_cast<float>(
            BandAverage(s.freqEnergy[i], s.trackRate, s.trackCount, s.smoothingBinsAst,
                        [re, im](int m) { return static_cast<double>(re[m] * re[m] + im[m] * im[m]); }));
    }
}

void ComputeCrossSpectra(int i)
{
    WaveProcessingState& s = gState;
    const int nc = s.channelCount < kMaxChannels ? s.channelCount : kMaxChannels;
    const double f = s.freqDir[i];
    for (int r = 0; r < nc; ++r) {
        const float* rr = s.spectrumRe[r];
        const float* ri = s.spectrumIm[r];
        for (int c = 0; c <= r; ++c) {
            const float* cr = s.spectrumRe[c];
            const float* ci = s.spectrumIm[c];
            s.crossSpectra[r][c] = static_cast<float>(
                BandAverage(f, s.samplingRate, s.sampleCount, s.smoothingBins, [=](int m) {
                    return static_cast<double>(rr[m] * cr[m] + ri[m] * ci[m]);
                }));
            if (r > c) {
                s.crossSpectra[c][r] = static_cast<float>(
                    BandAverage(f, s.samplingRate, s.sampleCount, s.smoothingBins, [=](int m) {
                        return static_cast<double>(rr[m] * ci[m] - ri[m] * cr[m]);
                    }));
            }
        }
    }
}

void ComputeWaveNumbers()
{
    WaveProcessingState& s = gState;
    const double h = DispersionDepth();
    const int n = s.nDir < kMaxDirFreq ? s.nDir : kMaxDirFreq;
    for (int i = 0; i < n; ++i) {
        const double f = s.freqDir[i];
        const double omega = 2.0 * kPi * f;
        const double u = s.currentAlongWave[i];
        const double k0 = omega * omega / kGravity;
        // Waves cannot travel against a current this strong.
        if (-8.0 * kPi * f * u / kGravity > 1.0) {
            s.usableBandCount = i;
            s.waveNumber[i] = 0.0f;
            return;
        }
        const float shallow = static_cast<float>(std::sqrt(k0 / h));
        double k = static_cast<float>(k0) > shallow ? k0 : std::sqrt(k0 / h);
        double kNew = k;
        for (int it = 0; it < 20; ++it) {
            const double kh = k * h;
            const double th = std::tanh(kh);
            const double ch = std::cosh(kh);
            const double sech2 = std::isfinite(ch) ? 1.0 / (ch * ch) : 0.0;
            const double fk = k0 - 2.0 * omega * k * u / kGravity + k * k * u * u / kGravity - k * th;
            const double dfk = 2.0 * k * u * u / kGravity - 2.0 * omega * u / kGravity - th - kh * sech2;
            if (dfk == 0.0 || !std::isfinite(dfk))
                break;
            kNew = k - fk / dfk;
            if (!std::isfinite(kNew) || kNew == 0.0) {
                kNew = k;
                break;
            }
            const bool done = std::fabs((k - kNew) / kNew) < 1e-5;
            k = kNew;
            if (done)
                break;
        }
        s.waveNumber[i] = static_cast<float>(kNew);
    }
}

void PrepareDirectionTables()
{
    WaveProcessingState& s = gState;
    const int nd = s.directionCount < kMaxDirections ? s.directionCount : kMaxDirections;
    if (nd < 1 || s.directionTableCount == nd)
        return;
    for (int dIdx = 0; dIdx < nd; ++dIdx) {
        const double theta = 2.0 * kPi * dIdx / nd;
        s.directionCos[dIdx] = std::cos(theta);
        s.directionSin[dIdx] = std::sin(theta);
        s.direction2Cos[dIdx] = std::cos(2.0 * theta);
        s.direction2Sin[dIdx] = std::sin(2.0 * theta);
    }
    s.directionTableCount = nd;
}

void BuildArrayModelMatrix(int i)
{
    WaveProcessingState& s = gState;
    const double omega = 2.0 * kPi * s.freqDir[i];
    const double k = s.waveNumber[i];
    const double h = DispersionDepth();
    const double kh = k * h;
    const int nc = s.channelCount < kMaxChannels ? s.channelCount : kMaxChannels;

    // Transfer functions of each channel's measuring depth.
    for (int ch = 0; ch < nc; ++ch) {
        // The measuring point lies within the water column: no deeper than
        // the bottom (its height above it at least -h).
        double d = h - std::fabs(static_cast<double>(s.channelZ[ch]));
        if (d < -h)
            d = -h;
        double horizontal = kh > 0.0 ? omega * CoshOverSinh(k * d, kh) : 0.0;
        if (!(horizontal >= kTransferFloor))
            horizontal = kTransferFloor;
        const double vertical = kh > 0.0 ? omega * SinhOverSinh(k * d, kh) : 0.0;
        s.horizontalTransfer[ch] = static_cast<float>(horizontal);
        s.verticalTransfer[ch] = static_cast<float>(vertical);
    }
    const double v0 = omega > 0.0 ? s.verticalTransfer[0] / omega : 0.0;
    s.surfaceTransferSquared[i] = static_cast<float>(v0 * v0);
    // A pressure sensor cannot lie below the bottom: its transfer is at most 1.
    double pressure = CoshOverCosh(k * (h - std::fabs(static_cast<double>(s.meanPressure))), kh);
    if (!(pressure >= kTransferFloor))
        pressure = kTransferFloor;
    if (pressure > 1.0)
        pressure = 1.0;
    s.pressureTransfer[i] = static_cast<float>(pressure);

    // Response of every channel to a unit wave from every direction; only the
    // array estimators read it.
    if (s.effectiveMethod != WaveMethodMLM && s.effectiveMethod != WaveMethodMLMST)
        return;
    // The angles' cosines and sines come from the tables; each channel's phase
    // depends on the wave number, so its cosine and sine are taken here, and
    // only for the channels that use them.
    PrepareDirectionTables();
    const int nd = s.directionCount;
    for (int dIdx = 0; dIdx < nd; ++dIdx) {
        const double ct = s.directionCos[dIdx], st = s.directionSin[dIdx];
        for (int ch = 0; ch < nc; ++ch) {
            double re = 0.0, im = 0.0;
            switch (s.channelKind[ch]) {
            case kKindBeam: {
                const double phi = k * (s.channelX[ch] * ct + s.channelY[ch] * st);
                const double cp = std::cos(phi), sp = std::sin(phi);
                const double a = s.horizontalTransfer[ch] * (s.channelDirX[ch] * ct + s.channelDirY[ch] * st);
                const double c = -static_cast<double>(s.verticalTransfer[ch]) * s.channelDirZ[ch];
                re = a * cp - c * sp;
                im = a * sp + c * cp;
                break;
            }
            case kKindTrack: {
                const double phi = k * (s.channelX[ch] * ct + s.channelY[ch] * st);
                re = std::cos(phi);
                im = std::sin(phi);
                break;
            }
            case kKindPressure:
                re = s.pressureTransfer[i];
                im = 0.0;
                break;
            default:
                break;
            }
            s.arrayModelRe[ch][dIdx] = re;
            s.arrayModelIm[ch][dIdx] = im;
        }
    }
}

} // namespace tmx
