// Band estimates: height, periods and directions of one frequency band of the
// spectrum in use.
#include "wavestate.h"
#include "wavenumeric.h"

#include <cmath>

using namespace tmx;

namespace {

int ClampCount(int n, int max)
{
    return n < 0 ? 0 : (n > max ? max : n);
}

// Fourier coefficients of a frequency that has a directional estimate.
bool HasDirection(int i)
{
    const WaveProcessingState& s = gState;
    const float a = s.fourierA1[i];
    const float b = s.fourierB1[i];
    return std::isfinite(a) && std::isfinite(b) && a != kMissing && b != kMissing;
}

float CompassDegrees(float a, float b, bool comingFrom)
{
    const float pi = static_cast<float>(kPi);
    float t = pi / 2.0f - std::atan2(b, a);
    if (t < 0.0f)
        t += 2.0f * pi;
    float d = t * 180.0f / pi;
    if (d < 0.0f)
        d += 360.0f;
    d = std::fmod(d, 360.0f);
    if (comingFrom) {
        d -= 180.0f;
        if (d < 0.0f)
            d += 360.0f;
    }
    return d;
}

// sqrt(2 (1 - r)) in degrees with r limited to 1, so that rounding can never
// make it not a number.
float SpreadDegrees(float r)
{
    if (!(r < 1.0f))
        r = 1.0f;
    if (r < 0.0f)
        r = 0.0f;
    return std::sqrt(2.0f * (1.0f - r)) * 180.0f / static_cast<float>(kPi);
}

} // namespace

extern "C" int32_t QMGetBandEst(WaveBandEst* band)
{
    if (band == nullptr)
        return 0;
    const WaveProcessingState& s = gState;
    WaveBandEst& r = *band;
    r.Hm0 = r.Tm02 = r.Tp = r.DirTp = r.Mdir = r.SprTp = r.meanSpread = kMissing;
    r.status = 0;
    r.spectrumType = 0;
    if (!s.processed) {
        r.status = WaveErrNotProcessed;
        return 1;
    }
    r.spectrumType = s.spectrumTypeUsed;

    // The spectrum in use and its grid: the energy grid for the AST spectrum,
    // the directional grid otherwise. Directional terms exist only on the
    // directional grid, and for the array methods only below the aliasing
    // limit.
    const float* S = s.selectedSpectrum;
    const float* f = s.selectedFreq;
    const int n = s.spectrumTypeUsed == WaveBasisAst ? ClampCount(s.nEnergy, kMaxEnergyFreq)
                                                      : ClampCount(s.nDir, kMaxDirFreq);
    const int nDir = ClampCount(s.nDir, kMaxDirFreq);
    const bool singlePoint = s.effectiveMethod == WaveMethodPUV;
    const int cutoff = ClampCount(s.aliasCutoffIndex, kMaxDirFreq);
    const int dirLimit = singlePoint ? nDir : (cutoff < nDir ? cutoff : nDir);
    const float df = static_cast<float>(s.frequencyStep);
    const bool comingFrom = s.directionConvention != 0;
    if (n < 1)
        return 0;

    // Band i = b .. e - 1.
    int b = 0;
    for (int i = 0; i <= n - 2; ++i) {
        if (f[i] >= r.fLow) {
            b = i;
            break;
        }
    }
    int e = n;
    for (int i = 1; i <= n - 1; ++i) {
        if (static_cast<double>(f[i]) + s.frequencyStep / 3.0 > static_cast<double>(r.fHigh)) {
            e = i;
            break;
        }
    }

    // Moments and sums in double; a value that does not fit a float stays -9.
    double m0 = 0.0;
    double m2 = 0.0;
    for (int i = b; i < e; ++i) {
        m0 += static_cast<double>(S[i]) * df;
        m2 += static_cast<double>(S[i]) * f[i] * f[i] * df;
    }
    if (m0 >= 0.0)
        r.Hm0 = ToFloatOr(4.0 * std::sqrt(m0), kMissing);
    // A band without energy has no mean period.
    if (m0 > 0.0 && m2 > 0.0)
        r.Tm02 = ToFloatOr(std::sqrt(m0 / m2), kMissing);

    // Mean direction and spread of the band from the energy-weighted
    // (unnormalised) first-harmonic coefficients.
    const int u = e < dirLimit ? e : dirLimit;
    double sa = 0.0;
    double sb = 0.0;
    double ss = 0.0;
    for (int i = b; i < u; ++i) {
        if (!HasDirection(i))
            continue;
        sa += static_cast<double>(S[i]) * s.fourierA1[i] * df;
        sb += static_cast<double>(S[i]) * s.fourierB1[i] * df;
        ss += static_cast<double>(S[i]) * df;
    }
    if (ss > 0.0 && std::isfinite(sa) && std::isfinite(sb) && std::isfinite(ss)) {
        const auto a = static_cast<float>(sa / ss);
        const auto bb = static_cast<float>(sb / ss);
        const float pi = static_cast<float>(kPi);
        float d = (pi / 2.0f - std::atan2(bb, a)) * 180.0f / pi;
        if (d < 0.0f)
            d += 360.0f;
        if (d > 360.0f)
            d -= 360.0f;
        if (d < 0.0f)
            d += 360.0f;
        d = std::fmod(d, 360.0f);
        if (comingFrom) {
            d -= 180.0f;
            if (d < 0.0f)
                d += 360.0f;
        }
        r.Mdir = d;
        r.meanSpread = SpreadDegrees(std::sqrt(a * a + bb * bb));
    }

    // Peak of the band (its upper neighbour included), refined by the vertex
    // of the parabola through the peak and its neighbours.
    const int last = e < n - 1 ? e : n - 1;
    int p = b;
    float largest = 0.0f;
    for (int i = b; i <= last; ++i) {
        if (S[i] > largest) {
            largest = S[i];
            p = i;
        }
    }
    double fv = f[p];
    if (b < p && p < e && p + 1 < n) {
        const double vertex = ParabolaVertex(f, S, p);
        if (std::isfinite(vertex) && vertex > 0.0)
            fv = vertex;
    }
    r.Tp = largest > 0.0f && fv > 0.0 ? ToFloatOr(1.0 / fv, kMissing) : 0.0f;

    // Direction and spread at the peak frequency, interpolated between the
    // peak and the neighbour on the side of the vertex.
    if (p < dirLimit && HasDirection(p)) {
        const float fi = static_cast<float>(fv);
        const float dx = fi - s.freqDir[p];
        const int q = fi > s.freqDir[p] ? p + 1 : p - 1;
        float a = s.fourierA1[p];
        float bb = s.fourierB1[p];
        if (q >= 0 && q < dirLimit && HasDirection(q)) {
            const float dF = std::fabs(s.freqDir[p] - s.freqDir[q]);
            if (dF > 0.0f) {
                float t = std::fabs(dx) / dF;
                if (t > 1.0f)
                    t = 1.0f;
                a = (s.fourierA1[q] - s.fourierA1[p]) * t + s.fourierA1[p];
                bb = (s.fourierB1[q] - s.fourierB1[p]) * t + s.fourierB1[p];
            }
        }
        r.DirTp = 0.0f;
        if (a != 0.0f || bb != 0.0f) {
            r.DirTp = CompassDegrees(a, bb, comingFrom);
            r.SprTp = SpreadDegrees(std::sqrt(a * a + bb * bb + 1e-20f));
        }
    }

    // A band that starts at or beyond the aliasing limit has no directions.
    if (!singlePoint && b >= cutoff)
        r.DirTp = r.Mdir = r.SprTp = r.meanSpread = kMissing;
    if (!(ss > 0.0))
        r.DirTp = r.Mdir = r.SprTp = r.meanSpread = kMissing;
    // A result that cannot be finite is missing.
    const auto finite = [](float v) { return std::isfinite(v) ? v : kMissing; };
    r.Hm0 = finite(r.Hm0);
    r.Tm02 = finite(r.Tm02);
    r.Tp = finite(r.Tp);
    r.DirTp = finite(r.DirTp);
    r.Mdir = finite(r.Mdir);
    r.SprTp = finite(r.SprTp);
    return 0;
}
