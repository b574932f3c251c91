// Radix-2 transform of the channel series and the packed spectrum layout.
#include "wavestate.h"

#include <cmath>
#include <utility>

namespace tmx {

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// In-place iterative radix-2 transform of n complex points, interleaved
// (re, im) from data[0]; sign +1 gives sum x exp(+2 pi i k j / n). Twiddles
// advance by the trigonometric recurrence in double precision, the data stay
// single precision.
void ComplexFft(float* data, int n, int sign)
{
    if (n < 2 || !IsPowerOfTwo(n))
        return;
    const int n2 = 2 * n;
    // Bit-reversal permutation.
    int j = 0;
    for (int i = 0; i < n2; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int m = n;
        while (m >= 2 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // Butterflies of span 2, 4, ..., n (in complex points).
    int mmax = 2;
    while (n2 > mmax) {
        const int istep = 2 * mmax;
        const double theta = sign * (2.0 * kPi / mmax);
        const double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 0; m < mmax; m += 2) {
            for (int i = m; i < n2; i += istep) {
                const int k = i + mmax;
                const float tempr = static_cast<float>(wr * data[k] - wi * data[k + 1]);
                const float tempi = static_cast<float>(wr * data[k + 1] + wi * data[k]);
                data[k] = data[i] - tempr;
                data[k + 1] = data[i + 1] - tempi;
                data[i] += tempr;
                data[i + 1] += tempi;
            }
            const double wt = wr;
            wr = wt * wpr - wi * wpi + wr;
            wi = wi * wpr + wt * wpi + wi;
        }
        mmax = istep;
    }
}

// Forward transform of a real series of n values (a power of two, at most
// kMaxTrack), written back in the packed layout scaled by 2/n:
// [Re X0, Re X(n/2), Re X1 .. Re X(n/2-2) | 0, Im X0, Im X1 .. Im X(n/2-2)].
void RealFftSpectrum(float* x, int n)
{
    if (n < 4 || n > kMaxTrack || !IsPowerOfTwo(n))
        return;
    float* const work = gState.fftWork;
    for (int i = 0; i < n; ++i) {
        work[2 * i] = x[i];
        work[2 * i + 1] = 0.0f;
    }
    ComplexFft(work, n, +1);
    const float scale = 2.0f / static_cast<float>(n);
    const int half = n / 2;
    // The +1 transform of real data is the conjugate of the forward one:
    // negating the imaginary parts gives the forward transform.
    x[0] = work[0] * scale;
    x[1] = work[2 * half] * scale;
    x[half] = 0.0f;
    x[half + 1] = -work[1] * scale;
    for (int m = 2; m < half; ++m) {
        x[m] = work[2 * (m - 1)] * scale;
        x[half + m] = -work[2 * (m - 1) + 1] * scale;
    }
}

} // namespace tmx
