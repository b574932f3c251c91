// Integrated wave parameters, spectral peaks, the high-frequency and aliasing
// cut-offs and the plausibility checks of a burst.
#include "wavestate.h"
#include "wavenumeric.h"

#include <cmath>
#include <cstring>

namespace tmx {

namespace {

double Deg(double radians)
{
    return radians * 180.0 / kPi;
}

bool UsesArray(int method)
{
    return method == WaveMethodSUV || method == WaveMethodMLM || method == WaveMethodMLMST;
}

// Smallest horizontal distance between consecutive array points, the last and
// the first included; 0 with fewer than two points.
double SmallestArraySpacing()
{
    const WaveProcessingState& s = gState;
    const int n = s.arrayPointCount < kMaxChannels ? s.arrayPointCount : kMaxChannels;
    if (n < 2)
        return 0.0;
    double d = 100000.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double dx = static_cast<double>(s.channelX[j]) - s.channelX[i];
        const double dy = static_cast<double>(s.channelY[j]) - s.channelY[i];
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (dist < d)
            d = dist;
    }
    return d;
}

int DirCount()
{
    const int n = gState.nDir;
    return n < 0 ? 0 : (n > kMaxDirFreq ? kMaxDirFreq : n);
}

int EnergyCount()
{
    const int n = gState.nEnergy;
    return n < 0 ? 0 : (n > kMaxEnergyFreq ? kMaxEnergyFreq : n);
}

} // namespace

double ParabolaVertex(const float* f, const float* s, int p)
{
    const double s1 = (static_cast<double>(s[p]) - s[p - 1]) / (static_cast<double>(f[p]) - f[p - 1]);
    const double s2 = (static_cast<double>(s[p + 1]) - s[p]) / (static_cast<double>(f[p + 1]) - f[p]);
    const double q = (s1 - s2) / (static_cast<double>(f[p - 1]) - f[p + 1]);
    return -(s1 - (static_cast<double>(f[p]) + f[p - 1]) * q) / (2.0 * q);
}

void ComputeWaveParameters()
{
    WaveProcessingState& s = gState;

    // 1. The spectrum in use.
    int n;
    if (s.effectiveMethod != WaveMethodPUV && s.effectiveMethod != WaveMethodMLM && s.trackValid == 1) {
        n = EnergyCount();
    } else {
        n = DirCount();
        std::memcpy(s.selectedFreq, s.freqDir, sizeof s.freqDir);
        if (s.spectrumTypeUsed == 0)
            std::memcpy(s.selectedSpectrum, s.energyFromPressure, sizeof s.energyFromPressure);
        else if (s.spectrumTypeUsed == 1)
            std::memcpy(s.selectedSpectrum, s.energyFromVelocity, sizeof s.energyFromVelocity);
    }
    const float* spec = s.selectedSpectrum;
    const float* f = s.selectedFreq;

    // 2. Moments.
    double m0 = 0.0, m2 = 0.0;
    for (int i = 0; i < n; ++i) {
        m0 += spec[i] * s.frequencyStep;
        m2 += spec[i] * static_cast<double>(f[i]) * f[i] * s.frequencyStep;
    }
    s.Hm0 = static_cast<float>(4.0 * std::sqrt(m0));
    if (m2 > 0.0)
        s.Tm02 = static_cast<float>(std::sqrt(m0 / m2));

    // 3. Energy-weighted mean of the unit direction vectors, up to the
    // aliasing limit of the array.
    int limit = n;
    if (UsesArray(s.effectiveMethod)) {
        FindAliasCutoff(1);
        limit = s.aliasCutoffIndex;
    }
    if (limit > n)
        limit = n;
    if (limit > kMaxDirFreq)
        limit = kMaxDirFreq;
    double sb = 0.0, sa = 0.0, ss = 0.0;
    for (int i = 0; i < limit; ++i) {
        if (!s.directionValid[i])
            continue;
        const double a = s.fourierA1[i], b = s.fourierB1[i];
        const double r = std::sqrt(a * a + b * b + 1e-20);
        sb += b * spec[i] / r;
        sa += a * spec[i] / r;
        ss += spec[i];
    }

    // 4. Waves towards a cardinal direction have one zero component.
    double d = 0.0;
    s.UI = 0.0f;
    if (ss != 0.0 && !(sa == 0.0 && sb == 0.0)) {
        sb /= ss;
        sa /= ss;
        d = Deg(kPi / 2.0 - std::atan2(sb, sa));
        if (d < 0.0)
            d += 360.0;
        if (d > 360.0)
            d -= 360.0;
        s.UI = static_cast<float>(std::sqrt(sb * sb + sa * sa));
    }

    // 5.
    if (d < 0.0)
        d += 360.0;
    float mdir = static_cast<float>(std::fmod(d, 360.0));
    if (s.directionConvention) {
        mdir -= 180.0f;
        if (mdir < 0.0f)
            mdir += 360.0f;
    }
    s.Mdir = mdir;
}

void FindSpectralPeak()
{
    WaveProcessingState& s = gState;
    const int n = DirCount();
    if (n < 1)
        return;
    const float* spec = s.selectedSpectrum;
    const float* f = s.selectedFreq;

    // 1.
    int p = 0;
    for (int i = 1; i < n; ++i) {
        if (spec[i] > spec[p])
            p = i;
    }
    const float peak = spec[p];

    // 2. The peak frequency; direction and spread of the peak bin unless the
    // interpolation below refines them.
    double fv;
    if (p > 0 && p < n - 1) {
        fv = ParabolaVertex(f, spec, p);
        s.Tp = peak > 0.0f ? static_cast<float>(1.0 / fv) : 0.0f;
    } else {
        fv = f[p];
        s.Tp = static_cast<float>(1.0 / fv);
    }
    s.DirTp = s.direction[p];
    s.SprTp = s.spread[p];
    if (!s.directionValid[p]) {
        s.DirTp = kMissing;
        s.SprTp = kMissing;
    }

    // 3. Direction and spread at the vertex, between the peak bin and the
    // neighbour on the vertex's side.
    if (fv < s.endFrequency) {
        const int q = fv > s.freqDir[p] ? p + 1 : p - 1;
        if (q >= 0 && q < n && s.directionValid[p] && s.directionValid[q]) {
            const double dx = fv - s.freqDir[p];
            const double dF = std::fabs(static_cast<double>(s.freqDir[p]) - s.freqDir[q]);
            if (dF > 0.0) {
                const double adx = std::fabs(dx);
                const double a = (static_cast<double>(s.fourierA1[q]) - s.fourierA1[p]) * adx / dF + s.fourierA1[p];
                const double b = (static_cast<double>(s.fourierB1[q]) - s.fourierB1[p]) * adx / dF + s.fourierB1[p];
                double dd = static_cast<double>(s.direction[q]) - s.direction[p];
                if (std::fabs(dd) >= 180.0)
                    dd = dd > 0.0 ? dd - 360.0 : dd + 360.0;
                double dir = adx * dd / dF + s.direction[p];
                if (dir < 0.0)
                    dir += 360.0;
                s.DirTp = static_cast<float>(std::fmod(dir, 360.0));
                double r = std::sqrt(b * b + a * a + 1e-20);
                if (r > 1.0)
                    r = 1.0;
                s.SprTp = static_cast<float>(Deg(std::sqrt(2.0 * (1.0 - r))));
            }
        }
        if (p == 0 && peak == 0.0f) {
            s.errorCode |= WaveErrOutOfRange;
            s.Tp = kMissing;
            s.SprTp = kMissing;
        }
    }
}

void FindTrackSpectralPeak()
{
    WaveProcessingState& s = gState;
    const int n = EnergyCount();
    const float* spec = s.energyFromTrack;
    const float* f = s.freqEnergy;
    if (n < 1) {
        s.Tp = static_cast<float>(1.0 / f[0]);
        return;
    }
    int p = 0;
    for (int i = 1; i < n; ++i) {
        if (spec[i] > spec[p])
            p = i;
    }
    if (p == 0) {
        s.Tp = static_cast<float>(1.0 / f[0]);
    } else if (p == n - 1) {
        s.Tp = static_cast<float>(1.0 / f[n - 1]);
    } else {
        s.Tp = 0.0f;
        if (spec[p] > 0.0f)
            s.Tp = static_cast<float>(1.0 / ParabolaVertex(f, spec, p));
    }
}

void FindHighFrequencyCutoff()
{
    WaveProcessingState& s = gState;
    const int n = DirCount();
    if (n < 1)
        return;
    const float* f = s.freqDir;
    const double p = s.meanPressure;
    const bool havePressure = p > 0.0 && std::isfinite(p);

    // 1. Transfer limit by depth.
    const double tl = p < 25.0 ? 0.1 : (p < 30.0 ? 0.15 : 0.2);

    // 2. Limit from the wave numbers: they stop growing, or the wave is short
    // against the depth.
    int cp = n - 1;
    for (int i = 2; i <= n - 2; ++i) {
        if (f[i] > 0.08f && s.waveNumber[i] > s.waveNumber[i + 1]) {
            cp = i - 2;
            break;
        }
        if (havePressure && f[i] > 0.08f && s.waveNumber[i] > 3.1415 / p) {
            cp = i - 1;
            break;
        }
    }

    // 3. Pressure candidate.
    int pressureCandidate = -1;
    for (int i = 0; i < n && pressureCandidate < 0; ++i) {
        if (s.pressureTransfer[i] < 0.25f)
            pressureCandidate = i;
    }
    for (int i = 0; i < n && pressureCandidate < 0; ++i) {
        if (s.pressureTransfer[i] / (2.0 * kPi * f[i]) < tl)
            pressureCandidate = i;
    }
    if (pressureCandidate < 0)
        pressureCandidate = n - 1;

    // 4. Velocity candidate.
    int iv = n - 1;
    for (int i = 0; i < n; ++i) {
        if (s.surfaceTransferSquared[i] < 0.1f) {
            iv = i;
            break;
        }
    }
    if (s.familyCode != 16 && iv > cp)
        iv = cp;

    // 5. Pressure cut-off at the frequency whose deep-water wavelength is twice
    // the depth. Without a positive mean pressure there is no such frequency
    // and the pressure spectrum keeps its values.
    int ic = -1;
    if (havePressure) {
        const double fLimit = std::sqrt(1.56 / (2.0 * p));
        if (f[0] >= fLimit) {
            ic = pressureCandidate;
        } else {
            ic = 0;
            for (int i = 0; i < n - 1; ++i) {
                if (f[i] < fLimit)
                    ic = i;
            }
        }
        if (ic > cp)
            ic = cp;
    }

    // 6. f^-4.5 tails beyond the cut-offs.
    if (ic >= 0) {
        const double e0 = s.energyFromPressure[ic];
        for (int i = ic; i < n; ++i)
            s.energyFromPressure[i] = static_cast<float>(std::pow(f[i] / static_cast<double>(f[ic]), -4.5) * e0);
    }
    if (iv >= 0) {
        const double e0 = s.energyFromVelocity[iv];
        for (int i = iv; i < n; ++i)
            s.energyFromVelocity[i] = static_cast<float>(std::pow(f[i] / static_cast<double>(f[iv]), -4.5) * e0);
    }

    // 7. Low-frequency roll-off of the velocity spectrum below its minimum.
    int m = 0;
    float smallest = 1e10f;
    for (int i = 0; i < n; ++i) {
        if (f[i] < 0.0801f && s.energyFromVelocity[i] < smallest) {
            smallest = s.energyFromVelocity[i];
            m = i;
        }
    }
    if (m > 0) {
        const double e0 = s.energyFromVelocity[m];
        for (int i = 0; i < m; ++i)
            s.energyFromVelocity[i] = static_cast<float>(std::pow(f[i] / static_cast<double>(f[m]), 10.0) * e0);
    }

    // 8. The lowest frequencies of the spectrum in use come from the pressure.
    for (int i = 0; i < 8 && i < n; ++i) {
        if (f[i] < 0.04001f)
            s.selectedSpectrum[i] = s.energyFromPressure[i];
    }
}

void FindAliasCutoff(int mode)
{
    WaveProcessingState& s = gState;
    const double d = SmallestArraySpacing();
    const int n = DirCount();
    if (mode == 1) {
        s.aliasCutoffIndex = n;
        if (!UsesArray(s.effectiveMethod))
            return;
        for (int i = 0; i < n; ++i) {
            const double k = s.waveNumber[i];
            if (k > 0.0 && d > (2.0 * kPi / k) * 0.5) {
                s.aliasCutoffIndex = i;
                s.aliasCutoffFrequency = s.freqDir[i];
                return;
            }
        }
        return;
    }
    // Mode 0: does the spectral peak lie beyond the aliasing limit?
    if (!(s.Tp > 0.0f) || !std::isfinite(s.Tp))
        return;
    const double index = (1.0 / s.Tp - s.startFrequency) / s.frequencyStep;
    if (!(index >= 0.0) || index >= s.usableBandCount)
        return;
    const int p = SaturatingFloor(index);
    if (p < 0 || p >= s.usableBandCount || p >= kMaxDirFreq)
        return;
    const double k = s.waveNumber[p];
    if (k > 0.0 && d > (2.0 * kPi / k) * 0.5)
        s.errorCode |= WaveErrAliasing;
}

void CheckLowPressure()
{
    if (gState.meanPressure < 1.0f)
        gState.errorCode |= WaveErrLowPressure;
}

void CheckLowSignal(const float* detrendedPressure, int n)
{
    if (n <= 0)
        return;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::fabs(detrendedPressure[i]);
    if (sum / n < 0.001)
        gState.errorCode |= WaveErrLowSignal;
}

void CheckWhiteNoiseSpectrum()
{
    WaveProcessingState& s = gState;
    const int n = DirCount();
    double cum[kMaxDirFreq];
    double c = 0.0;
    for (int i = 0; i < n; ++i) {
        c += s.energyFromPressure[i];
        cum[i] = c;
    }
    // Least-squares line of the cumulative spectrum over i = 2 .. n - 1.
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int count = 0;
    for (int i = 2; i < n; ++i) {
        sx += i;
        sy += cum[i];
        sxx += static_cast<double>(i) * i;
        sxy += i * cum[i];
        ++count;
    }
    double slope = 0.0, intercept = 0.0;
    if (count > 0) {
        const double den = count * sxx - sx * sx;
        slope = den != 0.0 ? (count * sxy - sx * sy) / den : 0.0;
        intercept = (sy - slope * sx) / count;
    }
    for (int i = 2; i < n; ++i) {
        if (!(std::fabs(cum[i] - (intercept + slope * i)) <= 5e-5))
            return;
    }
    s.errorCode |= WaveErrWhiteNoise;
}

void CheckSpectrumDecreasing()
{
    WaveProcessingState& s = gState;
    const int n = DirCount();
    for (int i = 2; i < n; ++i) {
        if (s.energyFromPressure[i - 1] > s.energyFromPressure[i])
            return;
    }
    s.errorCode |= WaveErrNotDecreasing;
}

void CheckTilt()
{
    WaveProcessingState& s = gState;
    const double p = s.pitch * kPi / 180.0, r = s.roll * kPi / 180.0;
    const double tilt = Deg(std::acos(std::cos(p) * std::cos(r)));
    if (std::fabs(tilt) > 10.0)
        s.errorCode |= WaveErrTilt;
}

void CheckDepthRange()
{
    WaveProcessingState& s = gState;
    struct RangeLimit {
        float frequency;
        double range;
        bool family16Only;
    };
    static constexpr RangeLimit kLimits[] = {
        {400000.0f, 110.0, false}, {600000.0f, 62.2, false}, {1000000.0f, 44.0, false},
        {500000.0f, 62.2, true},   {250000.0f, 62.2, true},
    };
    for (const RangeLimit& l : kLimits) {
        if (s.acousticFrequency != l.frequency || (l.family16Only && s.familyCode != 16))
            continue;
        const double m = l.range - (s.Hmax * 0.5 + static_cast<double>(s.meanTrackDistance));
        if (std::fabs(m) < 0.5)
            s.errorCode |= WaveErrDepthRange;
        return;
    }
}

void CheckWaveParameterRanges()
{
    WaveProcessingState& s = gState;
    // 1. Values outside their plausible ranges (a value that is not a number
    // is outside every range).
    if (!(s.Hm0 <= 20.0f))
        s.Hm0 = kMissing;
    if (!(s.Tm02 <= 35.0f && s.Tm02 >= 0.5f))
        s.Tm02 = kMissing;
    if (!(s.Tp < 50.0f && s.Tp >= 0.5f))
        s.Tp = kMissing;
    if (!(s.DirTp >= 0.0f && s.DirTp <= 360.0f))
        s.DirTp = kMissing;
    if (!(s.Mdir >= 0.0f && s.Mdir <= 360.0f))
        s.Mdir = kMissing;
    if (!(s.SprTp >= 0.0f && s.SprTp <= 90.0f))
        s.SprTp = kMissing;
    if (!(s.UI >= 0.0f && s.UI <= 1.0f))
        s.UI = kMissing;
    // 2. One rejected parameter takes the directional ones with it.
    const float* const checked[] = {&s.Hm0, &s.Tm02, &s.Tp, &s.Mdir, &s.SprTp, &s.UI};
    for (const float* v : checked) {
        if (*v == kMissing) {
            s.errorCode |= WaveErrOutOfRange;
            s.Mdir = s.SprTp = s.UI = s.DirTp = kMissing;
            break;
        }
    }
    // 3. Nothing that is not a number leaves the library.
    float* const all[] = {&s.Hm0, &s.Tm02, &s.Tp, &s.Mdir, &s.SprTp, &s.UI, &s.DirTp};
    for (float* v : all) {
        if (std::isnan(*v)) {
            *v = kMissing;
            s.errorCode |= WaveErrOutOfRange;
        }
    }
}

} // namespace tmx
