// Directional estimation: maximum likelihood (with its iterated refinement)
// on the array channels, and the PUV/SUV co-spectral estimate; the Fourier
// coefficients, mean direction and spread per frequency.
#include "wavestate.h"

#include <cmath>
#include <complex>
#include <utility>

namespace tmx {

namespace {

using Complex = std::complex<double>;

// The Hermitian matrix held in packed form: the real diagonal, for r > c the
// real part at [r][c] and the imaginary part at [c][r].
Complex Packed(const double m[kMaxChannels][kMaxChannels], int r, int c)
{
    if (r == c)
        return {m[r][r], 0.0};
    if (r > c)
        return {m[r][c], m[c][r]};
    // The upper triangle is the conjugate of the lower one, so the element is read from its
    // mirrored place with the imaginary part negated. With m[1][0] = 2 and m[0][1] = 3, (1,0) is 2
    // + 3i and (0,1) is 2 - 3i.
    return {m[c][r], -m[r][c]};
}

// Number of channels in the array matrix, clamped to 0..kMaxChannels so that the fixed-size work
// arrays cannot be overrun.
int ArraySize()
{
    const int n = gState.arrayPointCount;
    return n < 0 ? 0 : (n > kMaxChannels ? kMaxChannels : n);
}

double Deg(double radians)
{
    return radians * 180.0 / kPi;
}

// Rotation into compass reference, then direction and spread of entry i.
void FinishCoefficients(int i, double a1p, double b1p, double a2p, double b2p)
{
    WaveProcessingState& s = gState;
    const double o = s.headingCorrected * kPi / 180.0;
    const double co = std::cos(o), so = std::sin(o), c2 = std::cos(2.0 * o), s2 = std::sin(2.0 * o);
    // Turns the first-order vector by -o, and the second-order pair below by -2o because it
    // describes the doubled angle. The compass direction computed from a1 and b1 therefore grows
    // by the heading.
    const float a1 = static_cast<float>(co * a1p + so * b1p);
    const float b1 = static_cast<float>(co * b1p - so * a1p);
    s.fourierA1[i] = a1;
    s.fourierB1[i] = b1;
    s.fourierA2[i] = static_cast<float>(c2 * a2p + s2 * b2p);
    s.fourierB2[i] = static_cast<float>(c2 * b2p - s2 * a2p);

    // Converts an angle counted counterclockwise from the a1 axis into one counted clockwise from
    // the b1 axis. With a1 = -1 and b1 = 0 this is 90 - 180 = -90, stored as 270. The fmod catches
    // a tiny negative angle that rounds to exactly 360 after the addition.
    double t = Deg(kPi / 2.0 - std::atan2(static_cast<double>(b1), static_cast<double>(a1)));
    if (t < 0.0)
        t += 360.0;
    float dir = static_cast<float>(std::fmod(t, 360.0));
    // The other convention reports the opposite direction: 270 becomes 90, and 90 becomes -90 and
    // then 270.
    if (s.directionConvention) {
        dir -= 180.0f;
        if (dir < 0.0f)
            dir += 360.0f;
    }
    s.direction[i] = dir;

    // The length of the first-order vector measures how concentrated the directions are. Estimated
    // coefficients can give a length above 1, which would make the square root below not a number.
    // A length of 0.5 gives sqrt(1) = 1 radian, a spread of about 57.3 degrees.
    double r1 = std::sqrt(static_cast<double>(a1) * a1 + static_cast<double>(b1) * b1);
    if (r1 > 1.0)
        r1 = 1.0;
    double spr = Deg(std::sqrt(2.0 * (1.0 - r1)));
    if (spr < 0.0)
        spr += 360.0;
    s.spread[i] = static_cast<float>(std::fmod(spr, 360.0));
    s.directionValid[i] = 1;
}

void MarkDirectionMissing(int i)
{
    WaveProcessingState& s = gState;
    s.fourierA1[i] = s.fourierB1[i] = s.fourierA2[i] = s.fourierB2[i] = kMissing;
    s.direction[i] = kMissing;
    s.spread[i] = kMissing;
    s.directionValid[i] = 0;
}

} // namespace

// Cholesky factorisation with diagonal pivoting, done in place: crossSpectraD goes in as a packed
// Hermitian matrix and comes out as the lower factor L in the same packing, so the input is lost.
// Row k of L belongs to channel pivotOrder[k]. For the matrix [4 2; 2 5] the pivot is 5, the order
// becomes {1, 0}, and the diagonal of L is sqrt(5) and sqrt(4 - 4/5) = 1.789.
void FactorCrossSpectralMatrix()
{
    WaveProcessingState& s = gState;
    const int n = ArraySize();
    Complex a[kMaxChannels][kMaxChannels];
    Complex l[kMaxChannels][kMaxChannels] = {};
    double d[kMaxChannels];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            a[r][c] = Packed(s.crossSpectraD, r, c);
        d[r] = a[r][r].real();
        s.pivotOrder[r] = r;
    }
    float dmax = 0.0f;
    for (int k = 0; k < n; ++k) {
        if (k == 0 || static_cast<float>(d[k]) > dmax)
            dmax = static_cast<float>(d[k]);
    }
    // The rank threshold is relative to the largest diagonal element, so the overall scale of the
    // spectra does not affect which channels are kept. If no diagonal element is positive, the
    // first step already stops and L stays zero.
    const double limit = static_cast<double>(s.mlmTolerance) * dmax;

    for (int step = 0; step < n; ++step) {
        int f = step;
        for (int m = step + 1; m < n; ++m) {
            if (d[m] > d[f])
                f = m;
        }
        // Rank-deficient from here: the remaining diagonal stays 0.
        if (limit >= d[f] || !(d[f] == d[f]))
            break;
        // Rows and columns of a are both exchanged to keep it Hermitian. The finished part of L,
        // the remaining diagonal and the order must follow, or later columns would mix values of
        // different channels.
        if (f != step) {
            for (int j = 0; j < n; ++j)
                std::swap(a[step][j], a[f][j]);
            for (int j = 0; j < n; ++j)
                std::swap(a[j][step], a[j][f]);
            for (int j = 0; j < step; ++j)
                std::swap(l[step][j], l[f][j]);
            std::swap(d[step], d[f]);
            std::swap(s.pivotOrder[step], s.pivotOrder[f]);
        }
        const double pivot = std::sqrt(d[step]);
        l[step][step] = pivot;
        for (int e = step + 1; e < n; ++e) {
            // The matrix a is not reduced as the steps proceed; the contributions of the earlier
            // columns are subtracted here instead. Only the diagonal d is kept up to date, because
            // the next pivot search needs it.
            Complex sum = a[e][step];
            for (int j = 0; j < step; ++j)
                sum -= l[e][j] * std::conj(l[step][j]);
            l[e][step] = sum / pivot;
            d[e] -= std::norm(sum) / d[step];
        }
    }

    for (int r = 0; r < n; ++r) {
        s.crossSpectraD[r][r] = l[r][r].real();
        for (int c = 0; c < r; ++c) {
            s.crossSpectraD[r][c] = l[r][c].real();
            s.crossSpectraD[c][r] = l[r][c].imag();
        }
    }
}

// Maximum likelihood estimate: for each direction with model vector m, the value is 1 / (m^H C^-1
// m), obtained as 1 / |y|^2 from L y = m without inverting C. It needs crossSpectraD and the array
// model of the same frequency, and it replaces crossSpectraD by its factor. On a false return
// mlmDistribution may be partly overwritten, so callers must not use it then.
bool EstimateMlmDistribution()
{
    WaveProcessingState& s = gState;
    const int n = ArraySize();
    const int nd = s.directionCount;
    FactorCrossSpectralMatrix();
    for (int k = 0; k < n; ++k) {
        if (s.crossSpectraD[k][k] == 0.0)
            s.pivotOrder[k] = 0;
    }
    // An array without any usable channel (all constant) has no estimate.
    if (n == 0 || !(s.crossSpectraD[0][0] > 0.0))
        return false;

    // The triangular solve L y = model for every direction at once, row by
    // row: each direction's operations are those of a solve of its own, in
    // the same order, so every value is the same; the directions side by side
    // keep the processor busy. Complex values as real and imaginary parts.
    double yRe[kMaxChannels][kMaxDirections];
    double yIm[kMaxChannels][kMaxDirections];
    double power[kMaxDirections];
    for (int dIdx = 0; dIdx < nd; ++dIdx)
        power[dIdx] = 0.0;
    for (int k = 0; k < n; ++k) {
        double* const re = yRe[k];
        double* const im = yIm[k];
        const double lkk = s.crossSpectraD[k][k];
        if (lkk == 0.0) {
            for (int dIdx = 0; dIdx < nd; ++dIdx)
                re[dIdx] = im[dIdx] = 0.0;
            continue;
        }
        // The model is stored in channel order but L in pivot order, so row k must take the
        // response of channel pivotOrder[k].
        const int p = s.pivotOrder[k];
        for (int dIdx = 0; dIdx < nd; ++dIdx) {
            re[dIdx] = s.arrayModelRe[p][dIdx];
            im[dIdx] = s.arrayModelIm[p][dIdx];
        }
        for (int j = 0; j < k; ++j) {
            // v -= (a + ib) y[j]
            const double a = s.crossSpectraD[k][j];
            const double b = s.crossSpectraD[j][k];
            const double* const jr = yRe[j];
            const double* const ji = yIm[j];
#pragma omp simd
            for (int dIdx = 0; dIdx < nd; ++dIdx) {
                const double pr = a * jr[dIdx] - b * ji[dIdx];
                const double pi = a * ji[dIdx] + b * jr[dIdx];
                re[dIdx] -= pr;
                im[dIdx] -= pi;
            }
        }
#pragma omp simd
        for (int dIdx = 0; dIdx < nd; ++dIdx) {
            re[dIdx] /= lkk;
            im[dIdx] /= lkk;
            power[dIdx] += re[dIdx] * re[dIdx] + im[dIdx] * im[dIdx];
        }
    }
    double total = 0.0;
    for (int dIdx = 0; dIdx < nd; ++dIdx) {
        // The negated comparison also rejects a value that is not a number; a zero would give an
        // infinite density.
        if (!(power[dIdx] > 0.0) || !std::isfinite(power[dIdx]))
            return false;
        s.mlmDistribution[dIdx] = 1.0 / power[dIdx];
        total += s.mlmDistribution[dIdx];
    }
    // Approximates the integral over the full circle with a step of 2 pi / nd, so that dividing by
    // it gives a density per radian. A uniform estimate becomes 1 / (2 pi), about 0.159, whatever
    // the number of directions.
    const double c = total * 2.0 * kPi / nd;
    if (!(c > 0.0) || !std::isfinite(c))
        return false;
    const double first = s.mlmDistribution[0] / c;
#pragma omp simd
    for (int dIdx = 0; dIdx < nd - 1; ++dIdx)
        s.mlmDistribution[dIdx] /= c;
    s.mlmDistribution[nd - 1] = first;
    return true;
}

// Computes the cross-spectral matrix the array would measure if the waves were distributed as
// imlmCurrent: the weighted mean of m m^H over the directions, in the packing Packed() reads. It
// overwrites crossSpectraD, so the measured matrix is gone afterwards.
void ProjectDirectionalDistribution()
{
    WaveProcessingState& s = gState;
    const int n = ArraySize();
    const int nd = s.directionCount;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            s.crossSpectraD[r][c] = 0.0;
    }
    double total = 0.0;
    for (int dIdx = 0; dIdx < nd; ++dIdx) {
        const double w = s.imlmCurrent[dIdx];
        total += w;
        for (int r = 0; r < n; ++r) {
            const double rr = s.arrayModelRe[r][dIdx], ri = s.arrayModelIm[r][dIdx];
            for (int c = 0; c <= r; ++c) {
                const double cr = s.arrayModelRe[c][dIdx], ci = s.arrayModelIm[c][dIdx];
                s.crossSpectraD[r][c] += w * (rr * cr + ri * ci);
                if (r > c)
                    s.crossSpectraD[c][r] += w * (cr * ri - ci * rr);
            }
        }
    }
    if (total != 0.0 && std::isfinite(total)) {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                s.crossSpectraD[r][c] /= total;
        }
    }
}

// Refines the estimate that EstimateMlmDistribution left in mlmDistribution, so that call must
// have succeeded first. Each round projects the current distribution to a matrix, estimates again
// from it, and corrects by the difference from the first estimate, which stays fixed as the
// target. With no iterations the distribution is unchanged.
void IterateMlmDistribution()
{
    WaveProcessingState& s = gState;
    const int nd = s.directionCount;
    for (int d = 0; d < nd; ++d)
        s.imlmTarget[d] = s.imlmPrevious[d] = s.imlmCurrent[d] = s.mlmDistribution[d];

    for (int round = 0; round < s.mlmIterations; ++round) {
        ProjectDirectionalDistribution();
        if (!EstimateMlmDistribution())
            break; // keep the last distribution that could be estimated
        float deviation = 0.0f;
        double sum = 0.0;
        for (int d = 0; d < nd; ++d) {
            const double t = s.mlmDistribution[d];
            const float diff = std::fabs(static_cast<float>(s.imlmTarget[d] - t));
            if (diff > deviation)
                deviation = diff;
            // Where the re-estimate falls short of the target the density is raised, and where it
            // exceeds it lowered: target 0.30, re-estimate 0.25 and previous 0.30 give 0.35.
            // Negative results are cut to 0, which is why the sum has to be normalised again
            // below.
            const float next = static_cast<float>(s.imlmTarget[d] - t + s.imlmPrevious[d]);
            s.imlmCurrent[d] = next > 0.0f ? next : 0.0f;
            sum += s.imlmCurrent[d];
        }
        const double c = sum * 2.0 * kPi / nd;
        if (!(c > 0.0) || !std::isfinite(c)) {
            // Nothing positive is left: stay with the previous round.
            for (int d = 0; d < nd; ++d)
                s.imlmCurrent[d] = s.imlmPrevious[d];
            break;
        }
        for (int d = 0; d < nd; ++d)
            s.imlmCurrent[d] /= c;
        // Tested after the update, so the correction of the final round is kept. The deviation is
        // the largest absolute difference from the target in any direction, and its limit is the
        // same mlmTolerance that sets the rank threshold.
        if (s.mlmTolerance >= deviation)
            break;
        for (int d = 0; d < nd; ++d)
            s.imlmPrevious[d] = s.imlmCurrent[d];
    }
    // Needed on every way out of the loop, since mlmDistribution then holds a re-estimate,
    // possibly an incomplete one, and not the refined result.
    for (int d = 0; d < nd; ++d)
        s.mlmDistribution[d] = s.imlmCurrent[d];
}

// Takes the first two circular moments of mlmDistribution. Dividing by the plain sum s0 cancels
// any common scale; a distribution concentrated at 90 degrees gives a1 = 0, b1 = 1, a2 = -1 and b2
// = 0 before the heading is applied.
void ComputeMlmFourierCoefficients(int i)
{
    WaveProcessingState& s = gState;
    const int nd = s.directionCount;
    PrepareDirectionTables();
    double s0 = 0.0;
    float sa1 = 0.0f, sb1 = 0.0f, sa2 = 0.0f, sb2 = 0.0f;
    for (int d = 0; d < nd; ++d) {
        const double v = s.mlmDistribution[d];
        s0 += v;
        sa1 += static_cast<float>(v * s.directionCos[d]);
        sb1 += static_cast<float>(v * s.directionSin[d]);
        sa2 += static_cast<float>(v * s.direction2Cos[d]);
        sb2 += static_cast<float>(v * s.direction2Sin[d]);
    }
    if (!(s0 > 0.0) || !std::isfinite(s0)) {
        MarkDirectionMissing(i);
        return;
    }
    FinishCoefficients(i, sa1 / s0, sb1 / s0, sa2 / s0, sb2 / s0);
}

// Uses the matrix ComputeCrossSpectra left in crossSpectra, which holds a single frequency, so it
// must have run for the same i.
void ComputePuvFourierCoefficients(int i)
{
    WaveProcessingState& s = gState;
    // Channels 0 and 1 are the horizontal pair, so the surface signal must come from channel 2 or
    // above. With four channels SUV takes channel 2 and the other method channel 3.
    const int sc = s.effectiveMethod == WaveMethodSUV ? s.channelCount - 2 : s.channelCount - 1;
    if (sc < 2 || sc >= kMaxChannels) {
        MarkDirectionMissing(i);
        return;
    }
    const double c00 = s.crossSpectra[0][0], c11 = s.crossSpectra[1][1];
    const double css = s.crossSpectra[sc][sc];
    const double horizontal = c00 + c11;
    const double norm = std::sqrt(css * horizontal);
    // Without horizontal motion or without surface signal there is no
    // direction at this frequency.
    if (!(horizontal > 0.0) || !(norm > 0.0) || !std::isfinite(norm)) {
        MarkDirectionMissing(i);
        return;
    }
    // Since sc > 0, the elements [sc][0] and [sc][1] are real parts. The norm cancels a gain on
    // the surface channel or one common to both horizontal channels. With c00 = 3, c11 = 1 and a
    // zero cross term, a2p is 2 / 4 = 0.5 and b2p is 0.
    FinishCoefficients(i, s.crossSpectra[sc][0] / norm, s.crossSpectra[sc][1] / norm, (c00 - c11) / horizontal,
                       2.0 * s.crossSpectra[1][0] / horizontal);
}

// Makes the file-local marking available to other files, for a frequency at which no estimate is
// made.
void MarkFrequencyWithoutDirection(int i)
{
    MarkDirectionMissing(i);
}

// hypot avoids the overflow or underflow that squaring very large or very small parts could cause.
float ComplexMagnitude(float re, float im)
{
    return std::hypot(re, im);
}

// The angle t is in radians. Both results are written without a check, so neither pointer may be
// null.
void ComplexFromPolar(float r, float t, float* re, float* im)
{
    *re = r * std::cos(t);
    *im = r * std::sin(t);
}

} // namespace tmx
