// Transforms, band-averaged spectra, wave numbers, transfer functions, the
// small linear algebra and the channel set of one burst.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

using namespace tmx;

namespace {

// Checks numerical routines against answers worked out independently: direct sums, closed
// formulas, bisection and matrix products. Apart from the transform, the band window and the
// linear solver, which take arguments, the routines read their inputs from the shared gState and
// leave their results there. A test therefore resets that state, fills in the fields its routine
// needs, calls it and compares. Spectra pass through RealFftSpectrum into the spectrumRe and
// spectrumIm stores, from which the auto- and cross-spectra are averaged. Channel tests instead
// start from raw series and let the channel preparation fill the geometry and means.
constexpr double kPi2 = 2.0 * 3.141592653589793;

class Spectra : public ::testing::Test {
protected:
    // gState outlives a test, so without this reset the frequencies, channel counts or spectra of
    // one test would leak into the next.
    void SetUp() override { ResetAllState(); }
};

// The reference is a plain O(n^2) sum in double precision, so it shares no algorithm or rounding
// with the float transform it judges.
TEST_F(Spectra, PackedTransformMatchesADirectTransform)
{
    for (int n = 8; n <= 4096; n *= 2) {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.37 * i) + 0.5 * std::cos(1.3 * i * i / n) + 0.2);
        // A real series of n values has n/2 + 1 distinct bins, the mean and the Nyquist bin
        // included.
        std::vector<std::complex<double>> ref(static_cast<std::size_t>(n / 2 + 1));
        for (int k = 0; k <= n / 2; ++k) {
            std::complex<double> sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += static_cast<double>(x[static_cast<std::size_t>(i)]) * std::polar(1.0, -kPi2 * k * i / n);
            // The 2/n scale makes a cosine of amplitude a show magnitude a in its bin. The mean
            // and Nyquist bins get the same factor, so the store holds twice the mean at index 0.
            ref[static_cast<std::size_t>(k)] = sum * (2.0 / n);
        }
        // The transform works in place and destroys the series, which is why the reference is
        // summed first.
        RealFftSpectrum(x.data(), n);
        const int half = n / 2;
        // Float rounding grows with length, so the tolerance does too: 1e-4 at n = 8 and about
        // 2.3e-3 at n = 4096.
        const double tol = 1e-4 * std::sqrt(static_cast<double>(n) / 8.0);
        // The result is two blocks of n/2 floats, real parts first and imaginary parts second.
        // Slot 0 of the real block is the mean and slot 1 the Nyquist bin; the same two slots of
        // the imaginary block are zero, apart from rounding, for real input. With n = 8, slots 2
        // and 3 then carry bins 1 and 2.
        EXPECT_NEAR(x[0], ref[0].real(), tol) << n;
        EXPECT_NEAR(x[1], ref[static_cast<std::size_t>(half)].real(), tol) << n;
        EXPECT_EQ(x[static_cast<std::size_t>(half)], 0.0f);
        EXPECT_NEAR(x[static_cast<std::size_t>(half + 1)], ref[0].imag(), tol) << n;
        // Store index m holds bin m - 1.
        for (int m = 2; m < half; ++m) {
            // ASSERT stops at the first bad bin, where EXPECT could print thousands of failures
            // for the long transforms.
            ASSERT_NEAR(x[static_cast<std::size_t>(m)], ref[static_cast<std::size_t>(m - 1)].real(), tol) << n << " " << m;
            ASSERT_NEAR(x[static_cast<std::size_t>(half + m)], ref[static_cast<std::size_t>(m - 1)].imag(), tol)
                << n << " " << m;
        }
    }
}

TEST_F(Spectra, BandRuleWindows)
{
    // 2048 samples at 1 Hz, 0.1 Hz, 64 bins: lower window 190..205, upper
    // 206..221.
    const BandWindow w = ComputeBandWindow(0.1, 1.0, 2048, 64);
    // 0.1 Hz is bin 0.1 x 2048 = 204.8, which is store position 205.8, so the lower window ends at
    // 205 and starts 16 slots back at 190.
    EXPECT_EQ(w.g, 190);
    // A quarter of the smoothing bins goes into each window: 64 / 4 = 16.
    EXPECT_EQ(w.b, 16);
    // The weight is linear between the window centres. They lie at bins 196.5 and 212.5, so (204.8
    // - 196.5) / 16 = 0.51875.
    EXPECT_NEAR(w.w, 0.51875, 1e-9);
    // Fewer than 8 smoothing bins: one bin per window.
    EXPECT_EQ(ComputeBandWindow(0.1, 1.0, 2048, 7).b, 1);
    // A negative count must not give an empty or reversed window, so it falls back to one bin as
    // well.
    EXPECT_EQ(ComputeBandWindow(0.1, 1.0, 2048, -3).b, 1);
}

// Puts a series into the pressure slot of a one-channel store.
void StorePressure(const std::vector<float>& series, float fs)
{
    const int n = static_cast<int>(series.size());
    // The transform overwrites its argument; the copy keeps the caller's series intact.
    std::vector<float> x = series;
    RealFftSpectrum(x.data(), n);
    gState.sampleCount = n;
    gState.samplingRate = fs;
    gState.channelCount = 1;
    // The packed halves go over unchanged, so the store keeps the slot layout of the transform,
    // with bin m - 1 at index m.
    std::memcpy(gState.spectrumRe[0], x.data(), sizeof(float) * static_cast<std::size_t>(n / 2));
    std::memcpy(gState.spectrumIm[0], x.data() + n / 2, sizeof(float) * static_cast<std::size_t>(n / 2));
}

TEST_F(Spectra, BandRuleIntegratesASinusoidToItsVariance)
{
    const int n = 2048;
    const float fs = 2.0f;
    // The line sits exactly on bin 100, so no energy leaks into other bins and the expected
    // variance a^2 / 2 = 0.245 needs no window correction.
    const double f0 = 100.0 * fs / n, a = 0.7;
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(a * std::cos(kPi2 * f0 * i / fs + 0.3));
    StorePressure(x, fs);
    // A grid of a quarter bin around the line.
    const double df = fs / n / 4.0;
    // 200 quarter-bin steps reach about 25 bins to either side of the line. With 16 bins per
    // window the averaging spreads the line over some 32 bins, so the grid catches all of its
    // energy.
    gState.nDir = 200;
    for (int i = 0; i < 200; ++i)
        gState.freqDir[i] = static_cast<float>(f0 - 100 * df + i * df);
    // The pressure spectrum takes its smoothing from this field, while the cross-spectra test sets
    // smoothingBins.
    gState.smoothingBinsAst = 64;
    ComputePressureAutoSpectrum();
    double variance = 0.0;
    for (int i = 0; i < 200; ++i)
        variance += gState.pressureAutoSpectrum[i] * df;
    EXPECT_NEAR(variance, a * a / 2.0, 0.01 * a * a / 2.0);
    // Never below store index 2: a frequency near zero reads no mean.
    gState.freqDir[0] = 1e-6f;
    // At 1e-6 Hz the position is about 0.001 bin, so a 16-bin lower window would start at a
    // negative index unless it were held back.
    gState.nDir = 1;
    ComputePressureAutoSpectrum();
    EXPECT_TRUE(std::isfinite(gState.pressureAutoSpectrum[0]));
}

TEST_F(Spectra, WhiteNoiseIsFlatAtTwiceItsVarianceOverTheRate)
{
    const int n = 2048;
    const float fs = 1.0f;
    std::vector<float> x(static_cast<std::size_t>(n));
    // The fixed seed makes the noise the same on every run, so the 5 % tolerance cannot fail by
    // chance. Unsigned overflow in the generator is well defined and is part of how it works.
    unsigned seed = 7;
    double var = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 12; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // The shift keeps the upper 24 bits, and dividing by 2^24 gives a value in [0, 1).
            // Twelve of these have mean 6 and variance 1, so each sample is close to Gaussian with
            // a standard deviation of 0.1.
            sum += (seed >> 8) / 16777216.0;
        }
        x[static_cast<std::size_t>(i)] = static_cast<float>(0.1 * (sum - 6.0));
        var += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    }
    // The spectrum is judged against the variance of this very series, not the nominal 0.01, which
    // removes the sampling error of the variance itself.
    var /= n;
    StorePressure(x, fs);
    gState.nDir = 40;
    for (int i = 0; i < 40; ++i)
        gState.freqDir[i] = static_cast<float>(0.05 + 0.01 * i);
    gState.smoothingBinsAst = 512; // 128 bins per window
    ComputePressureAutoSpectrum();
    double mean = 0.0;
    for (int i = 0; i < 40; ++i)
        mean += gState.pressureAutoSpectrum[i];
    mean /= 40;
    // A one-sided spectrum spreads the variance over 0 to fs/2, hence the level var / (fs/2), here
    // about 0.02.
    EXPECT_NEAR(mean, 2.0 * var / fs, 0.05 * 2.0 * var / fs);
}

TEST_F(Spectra, CrossSpectraOfAPhaseShiftedPair)
{
    // Channel 1 lags channel 0 by phi: co-spectrum cos(phi) A, quad-spectrum
    // sign as Im(conj(Z1) Z0).
    const int n = 1024;
    const float fs = 1.0f;
    // A whole number of cycles, 100 in 1024 samples, keeps each channel in one bin, so phi is the
    // exact phase difference there.
    const double f0 = 100.0 / n, phi = 0.6;
    gState.sampleCount = n;
    gState.samplingRate = fs;
    gState.channelCount = 2;
    // Four smoothing bins give windows of one bin. At exactly bin 100 the upper window has weight
    // 0, so the line is read undiluted.
    gState.smoothingBins = 4;
    gState.nDir = 1;
    gState.freqDir[0] = static_cast<float>(f0);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(kPi2 * f0 * i - ch * phi));
        RealFftSpectrum(x.data(), n);
        std::memcpy(gState.spectrumRe[ch], x.data(), sizeof(float) * n / 2);
        std::memcpy(gState.spectrumIm[ch], x.data() + n / 2, sizeof(float) * n / 2);
    }
    ComputeCrossSpectra(0);
    // The other entries are compared relative to this one, so the test holds whatever the absolute
    // scaling of the spectra.
    const double auto0 = gState.crossSpectra[0][0];
    EXPECT_NEAR(gState.crossSpectra[1][1], auto0, 1e-3 * auto0);
    // One square array carries both parts: the co-spectrum below the diagonal and the
    // quad-spectrum above it. Swapping the indices therefore changes the quantity, here cos(0.6) =
    // 0.825 against sin(0.6) = 0.565.
    EXPECT_NEAR(gState.crossSpectra[1][0], std::cos(phi) * auto0, 1e-3 * auto0);
    // Z0 = A, Z1 = A e^{-i phi}: Im(conj(Z1) Z0) = sin(phi) |A|^2.
    EXPECT_NEAR(gState.crossSpectra[0][1], std::sin(phi) * auto0, 1e-3 * auto0);
}

// Smallest wave number of (omega - k U)^2 = g k tanh(k h): the first sign
// change on a geometric scan, then bisection.
double WaveNumberByBisection(double f, double u, double h)
{
    const double omega = kPi2 * f;
    // Near k = 0 this is about omega^2 and so positive; the wanted root is where it first turns
    // negative.
    auto g = [&](double k) { return (omega - k * u) * (omega - k * u) - 9.81 * k * std::tanh(k * h); };
    double lo = 1e-6;
    double hi = lo;
    // A current term growing as k^2 can bring in a second, larger root. Stepping up by 1 % from a
    // tiny k brackets the smaller one. If no sign change turns up, the scan ends near k = 1000 and
    // the result is not a root, so callers must ask for bands that have one.
    while (g(hi) > 0.0 && hi < 1000.0) {
        lo = hi;
        hi *= 1.01;
    }
    // The bracket keeps g(lo) > 0 and g(hi) <= 0. 200 halvings go far beyond double precision, so
    // no convergence test is needed.
    for (int i = 0; i < 200; ++i) {
        const double k = 0.5 * (lo + hi);
        if (g(k) > 0.0)
            lo = k;
        else
            hi = k;
    }
    return 0.5 * (lo + hi);
}

TEST_F(Spectra, WaveNumbersWithAndWithoutCurrent)
{
    gState.waterDepth = 10.5f;
    gState.nDir = 98;
    for (int i = 0; i < 98; ++i)
        gState.freqDir[i] = static_cast<float>(0.02 + 0.01 * i);
    for (double u : {-0.5, 0.0, 0.5}) {
        for (int i = 0; i < 98; ++i)
            gState.currentAlongWave[i] = static_cast<float>(u);
        // ComputeWaveNumbers lowers this count when bands are blocked. Without setting it again,
        // the 77 left by the opposing current would carry over to the next speeds.
        gState.usableBandCount = 98;
        ComputeWaveNumbers();
        const int usable = gState.usableBandCount;
        for (int i = 0; i < usable; ++i) {
            const double expected = WaveNumberByBisection(gState.freqDir[i], u, 10.5);
            ASSERT_NEAR(gState.waveNumber[i], expected, 2e-5 * expected + 1e-6) << u << " " << i;
        }
        // Band i lies at 0.02 + 0.01 i Hz. Band 76 at 0.78 Hz is just under the limit of 0.7807 Hz
        // and band 77 at 0.79 Hz is over it, which leaves 77 usable bands, 0 to 76.
        if (u < 0.0) {
            // -8 pi f U / g > 1 from f > 9.81 / (4 pi): 0.78 Hz.
            EXPECT_EQ(usable, 77);
            // The first blocked band holds wave number 0 rather than a plausible-looking value.
            EXPECT_EQ(gState.waveNumber[77], 0.0f);
        } else {
            EXPECT_EQ(usable, 98);
        }
    }
}

TEST_F(Spectra, TransferFunctionsAndTheirFloor)
{
    gState.waterDepth = 40.0f;
    // The pressure level is 0.5 m above the bottom here, deep enough for the pressure response to
    // hit the floor too.
    gState.meanPressure = 39.5f;
    gState.freqDir[0] = 0.5f;
    gState.waveNumber[0] = static_cast<float>(std::pow(kPi2 * 0.5, 2) / 9.81); // deep water
    gState.channelCount = 2;
    // channelZ is a depth below the surface, so the height used in the formulas is 40 - 39 = 1 m
    // here and 38 m for the next channel.
    gState.channelZ[0] = 39.0f; // 1 m above the bottom
    gState.channelZ[1] = 2.0f;
    gState.directionCount = 90;
    BuildArrayModelMatrix(0);
    const double omega = kPi2 * 0.5, k = gState.waveNumber[0], h = 40.0;
    const double floor = std::exp(-8.0);
    // With kh near 40 the true response of channel 0 is around 1e-17, far under this floor.
    // Flooring the bare ratio and then multiplying by omega = pi would give 0.00105 instead, which
    // the next check would reject.
    EXPECT_NEAR(floor, 0.00033546, 1e-8);
    // The floor applies to omega cosh(kd) / sinh(kh), not to the ratio alone.
    EXPECT_NEAR(gState.horizontalTransfer[0], floor, 1e-9);
    // The vertical response has no floor: the tolerance of 1e-12 is far tighter than the 3.4e-4 a
    // floored value would show.
    EXPECT_NEAR(gState.verticalTransfer[0], omega * std::sinh(k * 1.0) / std::sinh(k * h), 1e-12);
    EXPECT_NEAR(gState.horizontalTransfer[1], omega * std::cosh(k * 38.0) / std::sinh(k * h), 1e-5);
    EXPECT_NEAR(gState.verticalTransfer[1], omega * std::sinh(k * 38.0) / std::sinh(k * h), 1e-5);
    EXPECT_NEAR(gState.pressureTransfer[0], floor, 1e-9);
    // This ratio carries no omega and no floor; a floored one would square to about 1.1e-7.
    EXPECT_NEAR(gState.surfaceTransferSquared[0], std::pow(std::sinh(k) / std::sinh(k * h), 2), 1e-12);
}

TEST_F(Spectra, ArrayModelOfOneBeamChannel)
{
    gState.effectiveMethod = WaveMethodMLM;
    gState.waterDepth = 10.5f;
    gState.meanPressure = 10.0f;
    gState.freqDir[0] = 0.1f;
    gState.waveNumber[0] = 0.08f;
    gState.channelCount = 3;
    gState.channelKind[0] = kKindBeam;
    gState.channelKind[1] = kKindTrack;
    gState.channelKind[2] = kKindPressure;
    gState.channelX[0] = 3.0f;
    gState.channelY[0] = -1.0f;
    gState.channelZ[0] = 2.7f;
    gState.channelDirX[0] = 0.42f;
    gState.channelDirY[0] = 0.0f;
    gState.channelDirZ[0] = 0.906f;
    gState.directionCount = 90;
    BuildArrayModelMatrix(0);
    const int d = 10; // 40 degrees in the channel frame
    // 90 directions make steps of 4 degrees, so index 10 is 40 degrees.
    const double theta = kPi2 * d / 90.0;
    // The phase is k times the channel position projected on the wave direction: 0.08 x (3 x 0.766
    // - 0.643) = 0.132 rad.
    const double phi = 0.08 * (3.0 * std::cos(theta) - 1.0 * std::sin(theta));
    // Horizontal and vertical orbital velocities are a quarter period apart, so their projections
    // on the beam become the real and imaginary parts. The y term drops out because channelDirY is
    // 0.
    const double a = gState.horizontalTransfer[0] * (0.42 * std::cos(theta));
    const double c = -static_cast<double>(gState.verticalTransfer[0]) * 0.906f;
    const std::complex<double> expected = std::complex<double>(a, c) * std::polar(1.0, phi);
    EXPECT_NEAR(gState.arrayModelRe[0][d], expected.real(), 1e-6);
    EXPECT_NEAR(gState.arrayModelIm[0][d], expected.imag(), 1e-6);
    EXPECT_NEAR(gState.arrayModelRe[1][d], 1.0, 1e-12); // track at the origin
    EXPECT_NEAR(gState.arrayModelRe[2][d], gState.pressureTransfer[0], 1e-7);
    // The pressure channel sits at the origin, so it has no phase and its response is purely real.
    EXPECT_EQ(gState.arrayModelIm[2][d], 0.0);
}

TEST(SmallAlgebra, GaussJordanInverts)
{
    unsigned seed = 3;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0 - 0.5;
    };
    for (int n : {3, 6}) {
        std::vector<double> a(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n)), inv(a.size());
        for (double& v : a)
            v = rnd();
        // The added 2 keeps the random matrices well away from singular, so 1e-12 is a fair demand
        // on the inverse.
        for (int i = 0; i < n; ++i)
            a[static_cast<std::size_t>(i * n + i)] += 2.0;
        for (double& v : b)
            v = rnd();
        const std::vector<double> a0 = a, b0 = b;
        ASSERT_EQ(SolveGaussJordan(a.data(), n, b.data(), 1, inv.data()), 0);
        for (int i = 0; i < n; ++i) {
            double ax = 0.0;
            for (int j = 0; j < n; ++j) {
                double prod = 0.0;
                for (int k = 0; k < n; ++k)
                    prod += a0[static_cast<std::size_t>(i * n + k)] * inv[static_cast<std::size_t>(k * n + j)];
                EXPECT_NEAR(prod, i == j ? 1.0 : 0.0, 1e-12);
                ax += a0[static_cast<std::size_t>(i * n + j)] * b[static_cast<std::size_t>(j)];
            }
            EXPECT_NEAR(ax, b0[static_cast<std::size_t>(i)], 1e-12);
        }
    }
    // Row 2 is twice row 1, but the rank is still 2, so elimination gets under way before it runs
    // out of pivots. Even then the inverse must stay as it was, which the sevens in out reveal.
    double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    double rhs[3] = {1, 1, 1};
    double out[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(SolveGaussJordan(singular, 3, rhs, 1, out), -1);
    for (double v : out)
        EXPECT_EQ(v, 7.0);
    EXPECT_EQ(rhs[0], 1.0);
}

// Channel preparation for a burst of constant samples.
void PrepareBurst(int method, int beams, int coordCode, double pitch, double roll)
{
    ResetAllState();
    gState.familyCode = 3;
    gState.coordCode = coordCode;
    // Beam-to-instrument matrix by rows, in units of 1/4096, for three beams; 6461 stands for
    // 1.577.
    const int16_t geometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    std::memcpy(gState.beamGeometry, geometry, sizeof geometry);
    gState.sampleCount = 512;
    gState.samplingRate = 1.0f;
    gState.effectiveMethod = method;
    gState.beamsIncluded = beams;
    gState.pitch = static_cast<float>(pitch);
    gState.roll = static_cast<float>(roll);
    gState.cellDistance = 8.0f;
    gState.meanPressure = 10.0f;
    for (int k = 0; k < 512; ++k) {
        gState.pressureSeries[k] = 0.0f;
        for (int c = 0; c < 4; ++c)
            gState.velocitySeries[c][k] = 0.1f * static_cast<float>(c + 1);
    }
    // This comes last because the preparation reads the method, beams, attitude and series set
    // above.
    TransformAndFftChannels();
}

TEST(ChannelSet, LayoutPerMethodAndBeams)
{
    // The beam numbers are bit masks: 3, 7 and 15 select two, three and four slots. The pressure
    // channel comes last and is not an array point, so each row has arrayPoints = channels - 1. A
    // surface track counts as an array point but not as a velocity channel.
    const struct {
        const char* name;
        int method, beams;
        int channels, arrayPoints, velocityChannels;
        int kinds[6];
    } cases[] = {
        {"PUV 7", WaveMethodPUV, 7, 4, 3, 3, {3, 3, 3, 5}},
        {"PUV beams 5", WaveMethodPUV, 5, 4, 3, 3, {3, 3, 3, 5}}, // east, north, up whatever the bits
        {"SUV 7", WaveMethodSUV, 7, 5, 4, 3, {3, 3, 3, 1, 5}},
        {"SUV 15", WaveMethodSUV, 15, 5, 4, 3, {3, 3, 3, 1, 5}},
        {"MLM 7", WaveMethodMLM, 7, 4, 3, 3, {3, 3, 3, 5}},
        {"MLM 15", WaveMethodMLM, 15, 5, 4, 4, {3, 3, 3, 3, 5}},
        {"MLMST 15", WaveMethodMLMST, 15, 5, 4, 3, {3, 3, 3, 1, 5}},
        {"MLM 3", WaveMethodMLM, 3, 3, 2, 2, {3, 3, 5}},
    };
    for (const auto& c : cases) {
        // The trace adds the row's name to failures, which would otherwise all report the same
        // line.
        SCOPED_TRACE(c.name);
        PrepareBurst(c.method, c.beams, 2, 0.0, 0.0);
        EXPECT_EQ(gState.channelCount, c.channels);
        EXPECT_EQ(gState.arrayPointCount, c.arrayPoints);
        EXPECT_EQ(gState.velocityChannelCount, c.velocityChannels);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ(gState.channelKind[ch], c.kinds[ch]) << ch;
    }
}

TEST(ChannelSet, FiveBeamFamilyLayout)
{
    // Four slanted beams, the surface track in slot 4 and the pressure in 5.
    ResetAllState();
    gState.familyCode = 16;
    // No beam matrix is set for this family; the beam directions are checked against this slant
    // angle.
    gState.beamAngle = 25.0f;
    gState.sampleCount = 512;
    gState.samplingRate = 1.0f;
    // Here the distance is vertical, giving a cell depth of 10 - 8 = 2 m. Measured along a 25
    // degree beam it would be 10 - 7.25 = 2.75 m.
    gState.cellDistance = 8.0f;
    gState.meanPressure = 10.0f;
    gState.effectiveMethod = WaveMethodMLMST;
    gState.beamsIncluded = 31;
    TransformAndFftChannelsAlt();
    EXPECT_EQ(gState.channelCount, 6);
    EXPECT_EQ(gState.arrayPointCount, 5);
    EXPECT_EQ(gState.velocityChannelCount, 4);
    const int kinds[6] = {3, 3, 3, 3, 1, 5};
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_EQ(gState.channelKind[ch], kinds[ch]) << ch;
    // Beam 1 leans towards +y (azimuth 90 degrees); the vertical is straight up.
    EXPECT_NEAR(gState.channelDirX[0], 0.0, 1e-6);
    EXPECT_NEAR(gState.channelDirY[0], std::sin(25.0 * kPi2 / 360.0), 1e-6);
    EXPECT_NEAR(gState.channelDirZ[4], 1.0, 1e-6);
    // Cells of this family sit one cell distance below the pressure level.
    EXPECT_NEAR(gState.channelZ[0], 2.0, 1e-6);
    // The velocity series were left at zero by the reset, so the mean must be exactly zero.
    EXPECT_EQ(gState.meanVelocity[0], 0.0f);
}

TEST(ChannelSet, BeamDirectionsAreRowsOfTheInverseBeamMatrix)
{
    // The level case checks the beam matrix and axes alone; the tilted one, with unequal angles of
    // opposite sign, exposes swapped or wrongly signed pitch and roll.
    for (const auto& att : {std::pair{0.0, 0.0}, std::pair{2.0, -3.0}}) {
        PrepareBurst(WaveMethodMLM, 15, 2, att.first, att.second);
        const double p = att.first * kPi2 / 360.0, r = att.second * kPi2 / 360.0;
        // Independent (A P T): A turns instrument X to north.
        const double t[3][3] = {{6461 / 4096.0, -3231 / 4096.0, -3231 / 4096.0},
                                {0.0, 5596 / 4096.0, -5596 / 4096.0},
                                {1506 / 4096.0, 1506 / 4096.0, 1506 / 4096.0}};
        const double pm[3][3] = {{std::cos(p), -std::sin(p) * std::sin(r), -std::cos(r) * std::sin(p)},
                                 {0.0, std::cos(r), -std::sin(r)},
                                 {std::sin(p), std::sin(r) * std::cos(p), std::cos(r) * std::cos(p)}};
        // Maps (x, y, z) to (-y, x, z), so instrument X ends up on the second axis.
        const double am[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
        // The product turns beam velocities into velocities along the model axes, with T applied
        // first, then the tilt, then the axis turn. Its inverse goes the other way, so row i gives
        // what beam i sees of a velocity.
        double apt[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        apt[i][j] += am[i][k] * pm[k][l] * t[l][j];
        // Row i of the inverse times column j of (A P T) is the identity.
        const float* dirs[3] = {gState.channelDirX, gState.channelDirY, gState.channelDirZ};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double dot = 0.0;
                for (int k = 0; k < 3; ++k)
                    dot += dirs[k][i] * apt[k][j];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-5) << i << j;
            }
        }
        // The fourth slot is the instrument's vertical.
        EXPECT_NEAR(gState.channelDirX[3], std::sin(r), 1e-6);
        // This is the third column of the axis turn times the tilt. At pitch 2 and roll -3 degrees
        // the vertical leans to about (-0.052, -0.035).
        EXPECT_NEAR(gState.channelDirY[3], -std::cos(r) * std::sin(p), 1e-6);
        EXPECT_NEAR(gState.channelDirZ[3], std::cos(r) * std::cos(p), 1e-6);
        // Cells along the beams.
        EXPECT_NEAR(gState.channelX[0], 8.0 * gState.channelDirX[0], 1e-5);
        // Depth is the pressure level minus the rise along the beam: when level, 10 - 8 x 0.907 =
        // 2.75 m.
        EXPECT_NEAR(gState.channelZ[0], 10.0 - 8.0 * gState.channelDirZ[0], 1e-5);
    }
}

TEST(ChannelSet, EarthVelocitiesAtHeading90)
{
    // Beam velocities of a current of 0.3 m/s to the east, seen by the
    // instrument at heading 90: rotated back to east, north, up.
    PrepareBurst(WaveMethodPUV, 7, 2, 0.0, 0.0);
    // The channel preparation rewrites the velocity series in place, so a second run needs a fresh
    // burst and not the leftovers of the first.
    ResetAllState();
    gState.familyCode = 3;
    gState.coordCode = 2;
    const int16_t geometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    std::memcpy(gState.beamGeometry, geometry, sizeof geometry);
    gState.sampleCount = 512;
    gState.samplingRate = 1.0f;
    gState.effectiveMethod = WaveMethodPUV;
    gState.beamsIncluded = 7;
    gState.heading = 90.0f;
    // At heading 90 instrument X points east: XYZ = (0.3, 0, 0); beams = T^-1 XYZ.
    double tinv[9];
    double tm[9] = {6461 / 4096.0, -3231 / 4096.0, -3231 / 4096.0, 0.0, 5596 / 4096.0, -5596 / 4096.0,
                    1506 / 4096.0, 1506 / 4096.0, 1506 / 4096.0};
    double rhs[3] = {0.3, 0.0, 0.0};
    // The solver leaves the beam velocities in rhs: about 0.127 for the first beam and -0.063 for
    // the other two. The inverse in tinv is a by-product.
    ASSERT_EQ(SolveGaussJordan(tm, 3, rhs, 1, tinv), 0);
    for (int k = 0; k < 512; ++k) {
        for (int c = 0; c < 3; ++c)
            gState.velocitySeries[c][k] = static_cast<float>(rhs[c]);
    }
    TransformAndFftChannels();
    EXPECT_NEAR(gState.meanVelocity[0], 0.3, 1e-5);
    EXPECT_NEAR(gState.meanVelocity[1], 0.0, 1e-5);
    EXPECT_NEAR(gState.meanVelocity[2], 0.0, 1e-5);
    // Checks the series itself, not just its mean: beam values went in, and the east component,
    // mean included, has taken their place.
    EXPECT_NEAR(gState.velocitySeries[0][100], 0.3, 1e-5);
}

TEST(ChannelSet, SamplingDelays)
{
    // In family 3 the rate codes 0, 1 and 2 have their own pressure delays, while code 5 falls
    // back to twice the beam delay of 0.0625 s. Family 16 gets no shift at all.
    const struct {
        int family, rateCode;
        double pressureTau;
    } cases[] = {{3, 2, 0.17}, {3, 1, 0.42}, {3, 0, 0.587}, {0, 1, 0.32}, {1, 1, 2 * 0.0625}, {3, 5, 2 * 0.0625},
                 {16, 1, 0.0}};
    for (const auto& c : cases) {
        ResetAllState();
        gState.familyCode = c.family;
        gState.rateCode = c.rateCode;
        gState.samplingRate = 1.0f;
        gState.sampleCount = 64;
        gState.channelCount = 4;
        const int kinds[4] = {kKindBeam, kKindBeam, kKindBeam, kKindPressure};
        for (int ch = 0; ch < 4; ++ch) {
            gState.channelKind[ch] = kinds[ch];
            for (int m = 0; m < 32; ++m) {
                // A spectrum of 1 + 0i has phase zero, so the angle found afterwards is exactly
                // what the delay correction added.
                gState.spectrumRe[ch][m] = 1.0f;
                gState.spectrumIm[ch][m] = 0.0f;
            }
        }
        ApplySamplingDelays();
        const int m = 5;
        // At 1 Hz and index 5 of 64 samples this is 0.491 rad per second of delay, so 0.17 s turns
        // the pressure by 0.083 rad, far from the wrap of atan2.
        const double phase = kPi2 * m / 64.0;
        EXPECT_NEAR(std::atan2(gState.spectrumIm[3][m], gState.spectrumRe[3][m]), phase * c.pressureTau, 1e-6)
            << c.family << " " << c.rateCode;
        const double beamTau = c.family == 16 ? 0.0 : 0.0625;
        EXPECT_NEAR(std::atan2(gState.spectrumIm[1][m], gState.spectrumRe[1][m]), phase * beamTau, 1e-6);
    }
}

} // namespace
