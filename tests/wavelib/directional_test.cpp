// Directional estimation: the pivoted factorisation, the maximum-likelihood
// distribution and its iteration, and the Fourier coefficients, direction and
// spread of both estimators.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

using namespace tmx;

namespace {

constexpr double kPi = 3.141592653589793;
using Complex = std::complex<double>;

// These tests work on the library's one global state, gState: a test fills the inputs it needs,
// calls the routine and reads the results back from the same structure. Nothing is passed between
// them by argument except a frequency index.
class Directional : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the settings, since it would wipe them if it came after. With 90
        // bins over the full circle a bin is 4 degrees wide, which the bin numbers below rely on.
        ResetAllState();
        gState.directionCount = 90;
        gState.mlmTolerance = 1e-5f;
        gState.mlmIterations = 3;
    }
};

TEST_F(Directional, UniformDistributionHasTheLargestSpread)
{
    // A density per radian: 90 bins of 1/(2 pi), each 2 pi/90 wide, add up to 1.
    for (int d = 0; d < 90; ++d)
        gState.mlmDistribution[d] = 1.0 / (2.0 * kPi);
    ComputeMlmFourierCoefficients(0);
    EXPECT_NEAR(gState.fourierA1[0], 0.0, 1e-6);
    EXPECT_NEAR(gState.fourierB1[0], 0.0, 1e-6);
    // With both first coefficients zero the resultant length r1 is 0, and the usual spread sqrt(2
    // (1 - r1)) reaches sqrt(2) radians, or 81.03 degrees.
    EXPECT_NEAR(gState.spread[0], std::sqrt(2.0) * 180.0 / kPi, 1e-3); // 81.03
}

TEST_F(Directional, ConcentratedDistributionAndTheConvention)
{
    // Channel-frame angle theta is compass 90 - theta: bin 20 (80 degrees)
    // is compass 10, bin 85 (340 degrees) compass 110; the heading turns it
    // further, the convention by 180 degrees.
    const struct {
        int bin;
        int convention;
        float heading;
        double expected;
    } cases[] = {{20, 0, 0.0f, 10.0}, {20, 1, 0.0f, 190.0}, {85, 0, 0.0f, 110.0}, {85, 0, 90.0f, 200.0},
                 {85, 1, 90.0f, 20.0}};
    for (const auto& c : cases) {
        // The spike of the previous case has to go, or two directions would be averaged. Traced
        // for the last case: bin 85 is 340 degrees, 90 - 340 wraps to 110, the heading makes it
        // 200, and the convention's 180 gives 380, which wraps to 20.
        std::memset(gState.mlmDistribution, 0, sizeof gState.mlmDistribution);
        gState.mlmDistribution[c.bin] = 1.0;
        gState.directionConvention = static_cast<uint8_t>(c.convention);
        gState.headingCorrected = c.heading;
        ComputeMlmFourierCoefficients(0);
        EXPECT_NEAR(gState.direction[0], c.expected, 1e-3) << c.bin << " " << c.convention;
        // The spread goes with the square root of 1 - r1, so rounding is magnified: an error of
        // 1e-7 in r1 already gives about 0.026 degrees. Hence the wide tolerance around zero.
        EXPECT_NEAR(gState.spread[0], 0.0, 0.05);
    }
}

TEST_F(Directional, PuvCoefficientsFromCoSpectra)
{
    // Surface channel 2 (PUV: the last), east 0, north 1.
    gState.effectiveMethod = WaveMethodPUV;
    gState.channelCount = 3;
    gState.crossSpectra[0][0] = 1.0f;
    gState.crossSpectra[1][1] = 0.0f;
    gState.crossSpectra[2][2] = 1.0f;
    gState.crossSpectra[2][0] = 1.0f;
    // The surface is correlated with the east velocity alone, so the waves lie on compass 90 in
    // the instrument frame; the heading of 30 turns that to 120.
    gState.headingCorrected = 30.0f;
    ComputePuvFourierCoefficients(4);
    EXPECT_NEAR(gState.direction[4], 120.0, 1e-4);
    // The second harmonic is held as an angle from east, after the heading turn: compass 120 is
    // -30 degrees from east, and the cosine of twice that is 0.5. An angle from north would give
    // -0.5.
    EXPECT_NEAR(gState.fourierA2[4], std::cos(2.0 * kPi / 6.0), 1e-6);
    EXPECT_EQ(gState.directionValid[4], 1);

    // No horizontal motion: no direction, and no not-a-number.
    gState.crossSpectra[0][0] = 0.0f;
    // The results go to another frequency index, so the valid values left at index 4 cannot pass
    // for these. The east and north energies are now both zero, and they are what the coefficients
    // are divided by.
    ComputePuvFourierCoefficients(5);
    EXPECT_EQ(gState.direction[5], -9.0f);
    EXPECT_EQ(gState.spread[5], -9.0f);
    EXPECT_EQ(gState.fourierA1[5], -9.0f);
    EXPECT_EQ(gState.directionValid[5], 0);

    // SUV reads the surface track from the channel before the pressure.
    gState.effectiveMethod = WaveMethodSUV;
    // With four channels the surface track is channel 2 and the pressure channel 3. The test
    // leaves row 3 unfilled, so taking the last channel as PUV does would find no correlation with
    // the velocities.
    gState.channelCount = 4;
    gState.crossSpectra[0][0] = 0.5f;
    gState.crossSpectra[1][1] = 0.5f;
    gState.crossSpectra[2][2] = 1.0f;
    gState.crossSpectra[2][0] = 0.0f;
    gState.crossSpectra[2][1] = 0.7f; // north
    gState.headingCorrected = 0.0f;
    ComputePuvFourierCoefficients(6);
    EXPECT_NEAR(gState.direction[6], 0.0, 1e-4);
}

// Packs a Hermitian matrix into crossSpectraD.
void PackHermitian(const std::vector<std::vector<Complex>>& m)
{
    const int n = static_cast<int>(m.size());
    for (int r = 0; r < n; ++r) {
        gState.crossSpectraD[r][r] = m[r][r].real();
        for (int c = 0; c < r; ++c) {
            // One real array holds the complex matrix: real parts on and below the diagonal, the
            // imaginary part of element (r, c) at the mirrored place (c, r). An element m[2][0] =
            // a + ib is stored as a in [2][0] and b in [0][2]. The upper half of m is not read, as
            // it is the conjugate of the lower.
            gState.crossSpectraD[r][c] = m[r][c].real();
            gState.crossSpectraD[c][r] = m[r][c].imag();
        }
    }
}

TEST_F(Directional, PivotedFactorReproducesTheMatrix)
{
    unsigned seed = 11;
    auto rnd = [&seed]() {
        // A linear congruential generator with a fixed seed, so that a failure can be repeated.
        // Unsigned arithmetic wraps by definition; the shift leaves 24 bits, and the division by
        // 2^24 and the subtraction give values from -0.5 up to just below 0.5.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0 - 0.5;
    };
    for (int n = 3; n <= 6; ++n) {
        // B B^H plus a diagonal: Hermitian positive definite.
        std::vector<std::vector<Complex>> b(static_cast<std::size_t>(n), std::vector<Complex>(static_cast<std::size_t>(n)));
        for (auto& row : b)
            for (auto& v : row)
                v = Complex(rnd(), rnd());
        std::vector<std::vector<Complex>> psi(static_cast<std::size_t>(n), std::vector<Complex>(static_cast<std::size_t>(n)));
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // The added diagonal, 0.1 for the first row and 0.2 for the second, keeps the
                // pivots far above the tolerance, so the factorisation runs through all n columns.
                Complex sum = r == c ? Complex(0.1 * (r + 1), 0.0) : Complex();
                for (int k = 0; k < n; ++k)
                    sum += b[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] *
                           std::conj(b[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)]);
                psi[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = sum;
            }
        gState.arrayPointCount = n;
        PackHermitian(psi);
        // The factorisation works in place: crossSpectraD holds the matrix before the call and the
        // factor after it, in the same packing. This is why psi is kept for the comparison.
        FactorCrossSpectralMatrix();
        // Unpacks element (r, c) of the lower triangular factor. Above the diagonal it must answer
        // zero, because those places hold imaginary parts.
        auto l = [](int r, int c) {
            if (r == c)
                return Complex(gState.crossSpectraD[r][r], 0.0);
            if (r < c)
                return Complex();
            return Complex(gState.crossSpectraD[r][c], gState.crossSpectraD[c][r]);
        };
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                Complex sum;
                for (int k = 0; k < n; ++k)
                    sum += l(r, k) * std::conj(l(c, k));
                // The product of the factor and its conjugate transpose gives the matrix with rows
                // and columns reordered. pivotOrder[r] is the original index of the row now at r,
                // so both indices go through it.
                const Complex expected = psi[static_cast<std::size_t>(gState.pivotOrder[r])]
                                            [static_cast<std::size_t>(gState.pivotOrder[c])];
                EXPECT_NEAR(std::abs(sum - expected), 0.0, 1e-10) << n << " " << r << c;
            }
        }
        // Largest pivot first.
        EXPECT_GE(gState.crossSpectraD[0][0], gState.crossSpectraD[1][1]);
    }
}

TEST_F(Directional, PivotAtTheToleranceEndsTheFactor)
{
    gState.arrayPointCount = 2;
    // The tolerance is stored in single precision, so the pivot is the same float widened to
    // double. The double literal 1e-5 is a slightly different number and would miss the exact
    // boundary, where the pivot still counts as zero; one percent more and it is kept.
    const double small = static_cast<double>(1e-5f) * 1.0;
    PackHermitian({{Complex(1.0), Complex()}, {Complex(), Complex(small)}});
    FactorCrossSpectralMatrix();
    EXPECT_EQ(gState.crossSpectraD[0][0], 1.0);
    EXPECT_EQ(gState.crossSpectraD[1][1], 0.0);
    PackHermitian({{Complex(1.0), Complex()}, {Complex(), Complex(small * 1.01)}});
    FactorCrossSpectralMatrix();
    EXPECT_GT(gState.crossSpectraD[1][1], 0.0);
}

// Three beam cells of the reference geometry plus the surface track at the
// centre, 10 m deep, at 0.1 Hz.
void ReferenceArray(bool withTrack)
{
    gState.effectiveMethod = WaveMethodMLMST;
    gState.waterDepth = 10.5f;
    gState.meanPressure = 10.0f;
    gState.freqDir[0] = 0.1f;
    gState.waveNumber[0] = 0.0715f;
    // Unit vectors 25 degrees off the vertical and 120 degrees apart: 0.4226 and 0.9063 are the
    // sine and cosine of 25 degrees, and 0.3660 is 0.4226 times the sine of 60.
    const double dirs[3][3] = {{0.4226, 0.0, 0.9063}, {-0.2113, 0.3660, 0.9063}, {-0.2113, -0.3660, 0.9063}};
    int ch = 0;
    for (; ch < 3; ++ch) {
        gState.channelKind[ch] = kKindBeam;
        gState.channelDirX[ch] = static_cast<float>(dirs[ch][0]);
        gState.channelDirY[ch] = static_cast<float>(dirs[ch][1]);
        gState.channelDirZ[ch] = static_cast<float>(dirs[ch][2]);
        gState.channelX[ch] = static_cast<float>(8.0 * dirs[ch][0]);
        gState.channelY[ch] = static_cast<float>(8.0 * dirs[ch][1]);
        // Depth is counted downwards from the surface, where the track sits at zero. A cell 8 m
        // along a beam that starts 10 m down lies at 10 - 8 x 0.9063 = 2.75 m.
        gState.channelZ[ch] = static_cast<float>(10.0 - 8.0 * dirs[ch][2]);
    }
    if (withTrack) {
        gState.channelKind[ch] = kKindTrack;
        gState.channelX[ch] = gState.channelY[ch] = gState.channelZ[ch] = 0.0f;
        ++ch;
    }
    // The pressure channel comes after the array points and is not one of them: with the track
    // there are 4 points and 5 channels. The model matrix is built last, when the geometry is
    // complete.
    gState.arrayPointCount = ch;
    gState.channelKind[ch] = kKindPressure;
    gState.channelCount = ch + 1;
    BuildArrayModelMatrix(0);
}

// The cross-spectral matrix a distribution implies, with a little
// independent noise on every channel.
void MatrixOf(const std::vector<double>& distribution, double noise)
{
    // The projection takes its distribution from imlmCurrent and leaves the matrix in
    // crossSpectraD. ReferenceArray has to run first, since the projection and the loop below
    // depend on its array.
    std::memcpy(gState.imlmCurrent, distribution.data(), sizeof(double) * distribution.size());
    ProjectDirectionalDistribution();
    // Independent noise does not correlate between channels, so it adds to the diagonal alone. A
    // single wave gives a matrix of rank one; the extra one percent makes it positive definite.
    for (int c = 0; c < gState.arrayPointCount; ++c)
        gState.crossSpectraD[c][c] += noise * gState.crossSpectraD[c][c];
}

double R1(const double* d)
{
    // Length of the mean direction vector: 1 when all weight is in one bin, 0 when it is spread
    // evenly. Dividing by the sum makes it independent of the scale, so distributions with
    // different norms can be compared.
    double s = 0.0, a = 0.0, b = 0.0;
    for (int i = 0; i < 90; ++i) {
        s += d[i];
        a += d[i] * std::cos(2.0 * kPi * i / 90.0);
        b += d[i] * std::sin(2.0 * kPi * i / 90.0);
    }
    return std::hypot(a, b) / s;
}

TEST_F(Directional, MaximumLikelihoodFindsASingleWave)
{
    ReferenceArray(true);
    std::vector<double> truth(90, 0.0);
    truth[10] = 1.0; // 40 degrees in the channel frame
    MatrixOf(truth, 0.01);
    ASSERT_TRUE(EstimateMlmDistribution());
    int peak = 0;
    double total = 0.0;
    for (int d = 0; d < 90; ++d) {
        if (gState.mlmDistribution[d] > gState.mlmDistribution[peak])
            peak = d;
        if (d < 89)
            total += gState.mlmDistribution[d];
    }
    EXPECT_EQ(peak, 10);
    // Normalised before the last bin takes the first bin's value.
    EXPECT_EQ(gState.mlmDistribution[89], gState.mlmDistribution[0]);
    // Approximates the integral over the circle. Because the last bin was replaced after the
    // normalisation, the sum is not exactly 1, which is the reason for the 5 percent margin.
    const double c = (total + gState.mlmDistribution[89]) * 2.0 * kPi / 90.0;
    EXPECT_NEAR(c, 1.0, 0.05);
}

TEST_F(Directional, IterationSharpensWithoutNegativeValues)
{
    ReferenceArray(true);
    std::vector<double> truth(90, 0.0);
    for (int d = 0; d < 90; ++d) {
        const double theta = 2.0 * kPi * d / 90.0 - 2.0 * kPi * 30.0 / 90.0;
        // A bell around bin 30, or 120 degrees. Half of theta passes 90 degrees for the far bins
        // and the cosine turns negative, but the even power keeps the values positive. Its r1 is
        // close to 10/11.
        truth[static_cast<std::size_t>(d)] = std::pow(std::cos(theta / 2.0), 20.0);
    }
    MatrixOf(truth, 0.01);
    ASSERT_TRUE(EstimateMlmDistribution());
    // Taken before the iteration, which overwrites mlmDistribution. The result must become
    // narrower than the first estimate, yet not narrower than the true sea by more than 0.02.
    const double mlmR1 = R1(gState.mlmDistribution);
    IterateMlmDistribution();
    const double imlmR1 = R1(gState.mlmDistribution);
    EXPECT_GT(imlmR1, mlmR1);
    EXPECT_LE(imlmR1, R1(truth.data()) + 0.02);
    for (int d = 0; d < 90; ++d)
        EXPECT_GE(gState.mlmDistribution[d], 0.0);
}

TEST_F(Directional, SilentArrayHasNoEstimate)
{
    ReferenceArray(false);
    // The model matrix stays valid; only the measurements are silent. No pivot can exceed the
    // tolerance, and the estimator has to report this through its return value.
    for (auto& row : gState.crossSpectraD)
        for (double& v : row)
            v = 0.0;
    EXPECT_FALSE(EstimateMlmDistribution());
}

TEST(ComplexHelpers, MagnitudeAndPolar)
{
    EXPECT_FLOAT_EQ(ComplexMagnitude(3.0f, 4.0f), 5.0f);
    float re = 0.0f, im = 0.0f;
    ComplexFromPolar(2.0f, static_cast<float>(kPi / 2.0), &re, &im);
    // The float nearest pi/2 is not pi/2 itself, so its cosine is tiny but not zero.
    EXPECT_NEAR(re, 0.0f, 1e-6);
    EXPECT_NEAR(im, 2.0f, 1e-6);
}

} // namespace
