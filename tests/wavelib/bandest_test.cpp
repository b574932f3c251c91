// Band estimates on a processing state set up by hand: band limits, moments,
// peak, directions, the aliasing limit and the not-processed result.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tmx;

namespace {

// Checks QMGetBandEst along two paths. The fixture writes the global gState directly, so the
// expected heights, periods and directions follow from closed formulas. The later tests run a
// synthetic burst through sea::Process and compare the band with QMGetWavePar or with the known
// sea. A call takes fLow and fHigh in a WaveBandEst and gets the results back in the same struct,
// where -9 marks a value that does not exist. As gState outlives a test, ResetAllState has to run
// before a new state is set up.
constexpr double kDeg = 3.141592653589793 / 180.0;

class BandEstimate : public ::testing::Test {
protected:
    // A processed PUV burst with a Gaussian peak at 0.1 Hz on a 48-frequency
    // grid from 0.02 Hz, every frequency travelling towards `towards` degrees
    // with first-harmonic length r1.
    void SetUp() override
    {
        // The reset comes first because some tests change fields that are not assigned below, such
        // as directionConvention.
        ResetAllState();
        WaveProcessingState& s = gState;
        s.processed = 1;
        s.method = s.effectiveMethod = WaveMethodPUV;
        s.spectrumTypeUsed = WaveBasisPressure;
        s.nDir = 48;
        s.nEnergy = 98;
        s.frequencyStep = 0.01;
        s.startFrequency = s.startFrequencyAst = 0.02;
        // A cutoff index equal to nDir puts the whole directional grid below the aliasing limit;
        // tests of the limit lower it.
        s.aliasCutoffIndex = s.nDir;
        // Fills the arrays to their capacity, not just to nEnergy. The grids coincide, so an index
        // means the same frequency in each: f = 0.02 + 0.01 * i, for example i = 8 at 0.10 Hz.
        // freqDir has fewer entries, hence the guard.
        for (int i = 0; i < kMaxEnergyFreq; ++i) {
            s.freqEnergy[i] = static_cast<float>(0.02 + 0.01 * i);
            if (i < kMaxDirFreq)
                s.freqDir[i] = s.freqEnergy[i];
            s.selectedFreq[i] = s.freqEnergy[i];
        }
        for (int i = 0; i < s.nDir; ++i) {
            const double f = s.freqDir[i];
            // The standard deviation is 0.02 Hz, so the maximum of 1 falls on i = 8 and both
            // neighbours are exp(-0.125) = 0.882. Only the nDir entries are written; a test that
            // needs energy above 0.49 Hz adds it itself.
            s.selectedSpectrum[i] = static_cast<float>(std::exp(-(f - 0.1) * (f - 0.1) / (2 * 0.02 * 0.02)));
        }
        SetDirection(60.0, 0.8);
    }

    // Turns a compass direction (clockwise from north) into a mathematical angle before taking the
    // components: 60 degrees becomes 30, so r1 = 0.8 gives A1 = 0.693 and B1 = 0.4. The range is
    // half-open, from .. to - 1, which lets a test turn single frequencies.
    static void SetDirection(double towards, double r1, int from = 0, int to = kMaxDirFreq)
    {
        const double math = (90.0 - towards) * kDeg;
        for (int i = from; i < to; ++i) {
            gState.fourierA1[i] = static_cast<float>(r1 * std::cos(math));
            gState.fourierB1[i] = static_cast<float>(r1 * std::sin(math));
        }
    }

    static WaveBandEst Band(float fLow, float fHigh, int32_t* rc = nullptr)
    {
        WaveBandEst b{};
        b.fLow = fLow;
        b.fHigh = fHigh;
        const int32_t r = QMGetBandEst(&b);
        if (rc != nullptr)
            *rc = r;
        return b;
    }

    // Reference moment, summed as S * f^power * df over the half-open range from .. to - 1 with df
    // = 0.01 Hz. It does not use the band code, so limits and sums are checked independently.
    static double Moment(int from, int to, int power)
    {
        double m = 0.0;
        for (int i = from; i < to; ++i)
            m += gState.selectedSpectrum[i] * std::pow(gState.selectedFreq[i], power) * 0.01;
        return m;
    }
};

TEST_F(BandEstimate, NotProcessedGivesStatus32)
{
    gState.processed = 0;
    // A nonzero type in the state shows that the expected 0 below is not just copied from it.
    gState.spectrumTypeUsed = 3;
    int32_t rc = 0;
    const WaveBandEst b = Band(0.05f, 0.2f, &rc);
    EXPECT_EQ(rc, 1);
    // The unary plus passes a promoted temporary, so the macro does not bind a reference to the
    // struct member.
    EXPECT_EQ(+b.status, 32);
    EXPECT_EQ(+b.spectrumType, 0);
    for (float v : {b.Hm0, b.Tm02, b.Tp, b.DirTp, b.Mdir, b.SprTp, b.meanSpread})
        EXPECT_EQ(v, -9.0f);
}

TEST_F(BandEstimate, WholeGridGivesTheSpectrumMoments)
{
    // Starts at the opposite of the expected code, so the check fails if nothing is written.
    int32_t rc = 1;
    const WaveBandEst b = Band(0.0f, 10.0f, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(+b.status, 0);
    EXPECT_EQ(+b.spectrumType, 0);
    const double m0 = Moment(0, 48, 0);
    const double m2 = Moment(0, 48, 2);
    EXPECT_NEAR(b.Hm0, 4.0 * std::sqrt(m0), 1e-5);
    EXPECT_NEAR(b.Tm02, std::sqrt(m0 / m2), 1e-4);
    EXPECT_NEAR(b.Tp, 10.0, 1e-3); // symmetric peak on a grid point
    EXPECT_NEAR(b.Mdir, 60.0, 1e-3);
    EXPECT_NEAR(b.DirTp, 60.0, 1e-3);
    // Spread from the first harmonic: r1 = 0.8 gives sqrt(0.4) = 0.632 rad, about 36.2 degrees. It
    // is the same at every frequency, so the mean and the peak value agree.
    const double spread = std::sqrt(2.0 * (1.0 - 0.8)) / kDeg;
    EXPECT_NEAR(b.meanSpread, spread, 1e-3);
    EXPECT_NEAR(b.SprTp, spread, 1e-3);
}

TEST_F(BandEstimate, BandLimits)
{
    struct Case {
        float fLow, fHigh;
        int b, e; // band i = b .. e - 1
    };
    // The index follows from (f - 0.02) / 0.01: 0.3 Hz gives b = 28, and 5.0 Hz is cut to the grid
    // end, e = 48. A lower limit between grid points moves up, 0.045 to 0.05 Hz. Limits below the
    // grid still leave the first frequency in the band.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 1},      // only the first frequency
        {0.05f, 0.15f, 3, 13},   // 0.05 .. 0.14 (0.15 - df / 3 lies below 0.15)
        {0.045f, 0.1499f, 3, 13},
        {0.3f, 5.0f, 28, 48},    // to the end of the grid
        {-1.0f, 0.025f, 0, 1},
    };
    for (const Case& c : cases) {
        const WaveBandEst b = Band(c.fLow, c.fHigh);
        EXPECT_NEAR(b.Hm0, 4.0 * std::sqrt(Moment(c.b, c.e, 0)), 1e-5) << c.fLow << " " << c.fHigh;
    }
}

TEST_F(BandEstimate, ComingFromConvention)
{
    gState.directionConvention = 1;
    const WaveBandEst b = Band(0.0f, 10.0f);
    // The convention turns the reported direction by half a circle: 60 + 180 = 240.
    EXPECT_NEAR(b.Mdir, 240.0, 1e-3);
    EXPECT_NEAR(b.DirTp, 240.0, 1e-3);
}

TEST_F(BandEstimate, BandAboveTheAliasingLimitHasNoDirections)
{
    gState.method = gState.effectiveMethod = WaveMethodMLM;
    // Index 30 is 0.32 Hz, so the band from 0.33 Hz starts one step beyond the limit.
    gState.aliasCutoffIndex = 30;
    // Beyond the limit the coefficients are missing, as the main sequence
    // leaves them.
    for (int i = 30; i < 48; ++i)
        gState.fourierA1[i] = gState.fourierB1[i] = gState.fourierA2[i] = gState.fourierB2[i] = -9.0f;
    const WaveBandEst above = Band(0.33f, 0.45f);
    for (float v : {above.DirTp, above.Mdir, above.SprTp, above.meanSpread})
        EXPECT_EQ(v, -9.0f);
    // The Gaussian is tiny here but still representable as a float, about 2e-29 at 0.33 Hz, so
    // these checks need a strictly positive result and not a sizeable one.
    EXPECT_GT(+above.Hm0, 0.0f);
    EXPECT_GT(+above.Tm02, 0.0f); // the band holds energy: its mean period exists
    EXPECT_GT(+above.Tp, 0.0f);

    // A band across the limit takes its directions from below the limit only.
    const WaveBandEst across = Band(0.05f, 0.45f);
    EXPECT_NEAR(across.Mdir, 60.0, 1e-3);
    EXPECT_NEAR(across.DirTp, 60.0, 1e-3);
}

TEST_F(BandEstimate, PeakBeyondTheAliasingLimitHasNoPeakDirection)
{
    gState.method = gState.effectiveMethod = WaveMethodMLM;
    gState.aliasCutoffIndex = 5; // 0.07 Hz, below the peak at 0.1 Hz
    for (int i = 5; i < 48; ++i)
        gState.fourierA1[i] = gState.fourierB1[i] = -9.0f;
    const WaveBandEst b = Band(0.0f, 10.0f);
    EXPECT_NEAR(b.Tp, 10.0, 1e-3);
    EXPECT_EQ(+b.DirTp, -9.0f);
    EXPECT_EQ(+b.SprTp, -9.0f);
    // The mean direction survives because indices 0 to 4, 0.02 to 0.06 Hz, keep their coefficients
    // and hold energy, while the peak at index 8 has none.
    EXPECT_NEAR(b.Mdir, 60.0, 1e-3);
}

TEST_F(BandEstimate, EmptyBandHasNoDirectionsNorMeanPeriod)
{
    for (int i = 0; i < 48; ++i)
        gState.selectedSpectrum[i] = 0.0f;
    const WaveBandEst b = Band(0.0f, 10.0f);
    // No energy is a valid height of 0, and the peak period is then 0 as well. The mean period
    // would be 0 / 0 and the directions have no weight, so those are reported as -9.
    EXPECT_EQ(+b.Hm0, 0.0f);
    EXPECT_EQ(+b.Tp, 0.0f);
    for (float v : {b.Tm02, b.DirTp, b.Mdir, b.SprTp, b.meanSpread})
        EXPECT_EQ(v, -9.0f);
}

TEST_F(BandEstimate, SpreadIsNeverNotANumber)
{
    // First harmonics longer than 1 (possible from noisy cross-spectra).
    SetDirection(200.0, 1.05);
    const WaveBandEst b = Band(0.0f, 10.0f);
    // With r1 = 1.05 the spread formula would take the root of 2 * (1 - 1.05) = -0.1; the result
    // has to be 0 instead. The direction depends on the ratio of the coefficients and is
    // unaffected by their length.
    EXPECT_EQ(+b.meanSpread, 0.0f);
    EXPECT_EQ(+b.SprTp, 0.0f);
    EXPECT_NEAR(b.Mdir, 200.0, 1e-3);
}

TEST_F(BandEstimate, CardinalDirections)
{
    for (double towards : {0.0, 90.0, 180.0, 270.0}) {
        SetDirection(towards, 0.7);
        const WaveBandEst b = Band(0.0f, 10.0f);
        // Folds equivalent angles together before comparing: -90 and 270 both become 270, and 360
        // becomes 0.
        EXPECT_NEAR(std::fmod(b.Mdir + 360.0, 360.0), towards, 1e-3);
        EXPECT_NEAR(std::fmod(b.DirTp + 360.0, 360.0), towards, 1e-3);
    }
}

TEST_F(BandEstimate, PeakDirectionIsInterpolatedTowardsTheVertex)
{
    // An asymmetric peak: the vertex lies between 0.10 and 0.11 Hz; the
    // direction turns from 40 degrees at 0.10 Hz to 80 degrees at 0.11 Hz.
    gState.selectedSpectrum[8] = 1.0f;
    gState.selectedSpectrum[9] = 0.9f;
    // Both harmonics have unit length, so any spread at the peak comes from interpolating between
    // the two directions.
    SetDirection(40.0, 1.0, 8, 9);
    SetDirection(80.0, 1.0, 9, 10);
    const WaveBandEst b = Band(0.0f, 10.0f);
    const double f0 = 0.10, f1 = 0.11;
    const double s0 = gState.selectedSpectrum[7], s1 = 1.0, s2 = 0.9;
    // Parabola through the points at 0.09, 0.10 and 0.11 Hz by divided differences. The slopes are
    // about 11.75 and -10, so q is about -1087.5 and the vertex lies near 0.1004 Hz, a peak period
    // of about 9.96 s.
    const double slope = (s1 - s0) / 0.01;
    const double q = (slope - (s2 - s1) / 0.01) / (0.09 - f1);
    const double vertex = -(slope - (f0 + 0.09) * q) / (2.0 * q);
    ASSERT_GT(vertex, f0);
    ASSERT_LT(vertex, f1);
    EXPECT_NEAR(b.Tp, 1.0 / vertex, 1e-3);
    const double t = (vertex - f0) / 0.01;
    // Interpolates the components and not the angles. With t about 0.04 the direction is near 41.5
    // degrees; the mixed vector is slightly shorter than 1, which gives a spread of about 7.7
    // degrees.
    const double a = (1 - t) * std::cos((90 - 40) * kDeg) + t * std::cos((90 - 80) * kDeg);
    const double bb = (1 - t) * std::sin((90 - 40) * kDeg) + t * std::sin((90 - 80) * kDeg);
    EXPECT_NEAR(b.DirTp, 90.0 - std::atan2(bb, a) / kDeg, 0.05);
    EXPECT_NEAR(b.SprTp, std::sqrt(2.0 * (1.0 - std::hypot(a, bb))) / kDeg, 0.05);
}

TEST_F(BandEstimate, AstSpectrumStaysOnItsGrid)
{
    // The AST spectrum lives on the 98-frequency energy grid; the directional
    // terms exist on the first 48 frequencies only.
    gState.method = gState.effectiveMethod = WaveMethodSUV;
    gState.spectrumTypeUsed = WaveBasisAst;
    for (int i = 48; i < 98; ++i)
        gState.selectedSpectrum[i] = 0.01f;
    for (int i = 48; i < kMaxDirFreq; ++i)
        gState.fourierA1[i] = gState.fourierB1[i] = 0.0f;
    // The upper limit must be cut at index 98, not 48, or the added tail would be missing from the
    // height. The tail has zero coefficients and must leave the direction at 60.
    const WaveBandEst whole = Band(0.0f, 100.0f);
    EXPECT_NEAR(whole.Hm0, 4.0 * std::sqrt(Moment(0, 98, 0)), 1e-5);
    EXPECT_EQ(+whole.spectrumType, 3);
    EXPECT_NEAR(whole.Mdir, 60.0, 1e-3);

    // 0.6 Hz is index 58, above the last directional frequency of 0.49 Hz, so the band has energy
    // but no directional terms.
    const WaveBandEst high = Band(0.6f, 100.0f);
    EXPECT_NEAR(high.Hm0, 4.0 * std::sqrt(Moment(58, 98, 0)), 1e-5);
    for (float v : {high.DirTp, high.Mdir, high.SprTp, high.meanSpread})
        EXPECT_EQ(v, -9.0f);
}

TEST_F(BandEstimate, MissingCoefficientsStayOutOfTheDirectionSums)
{
    // A frequency whose estimate had a zero denominator holds -9.
    gState.fourierA1[12] = gState.fourierB1[12] = -9.0f;
    // Index 12 is 0.14 Hz with weight exp(-2) = 0.135. Summed as if it were real, the pair of -9
    // values would pull the mean direction to about 71 degrees.
    const WaveBandEst b = Band(0.0f, 10.0f);
    EXPECT_NEAR(b.Mdir, 60.0, 1e-3);
    EXPECT_NEAR(b.DirTp, 60.0, 1e-3);
    // At the peak itself: no direction there.
    gState.fourierA1[8] = gState.fourierB1[8] = -9.0f;
    const WaveBandEst atPeak = Band(0.0f, 10.0f);
    EXPECT_NEAR(atPeak.Mdir, 60.0, 1e-3);
    EXPECT_EQ(+atPeak.DirTp, -9.0f);
    EXPECT_EQ(+atPeak.SprTp, -9.0f);
}

// ---- through the exports, on synthetic seas

const int kAllMethods[] = {WaveMethodPUV, WaveMethodMLM, WaveMethodSUV, WaveMethodMLMST};

sea::SeaOptions UnimodalSea(uint64_t seed)
{
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, 60.0, 10.0, 3.3});
    opt.seed = seed;
    return opt;
}

// Counterpart of the fixture's Band, which is a protected member and out of reach for plain TEST
// cases.
WaveBandEst BandOf(float fLow, float fHigh, int32_t* rc = nullptr)
{
    WaveBandEst b{};
    b.fLow = fLow;
    b.fHigh = fHigh;
    const int32_t r = QMGetBandEst(&b);
    if (rc != nullptr)
        *rc = r;
    return b;
}

TEST(BandEstimatePhysics, WholeGridGivesTheWaveParameters)
{
    for (int method : kAllMethods) {
        ResetAllState();
        const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), UnimodalSea(11));
        // Stops here on failure, since the comparisons below mean nothing without a processed
        // state.
        ASSERT_TRUE(sea::Process(burst).processed) << method;
        WavePar p{};
        QMGetWavePar(&p);
        int32_t rc = 1;
        const WaveBandEst b = BandOf(0.0f, 100.0f, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(+b.status, 0);
        EXPECT_EQ(+b.spectrumType, +p.spectrumType) << method;
        EXPECT_NEAR(b.Hm0, p.Hm0, 0.005 * p.Hm0) << method;
        EXPECT_NEAR(b.Tm02, p.Tm02, 0.005 * p.Tm02) << method;
        EXPECT_NEAR(b.Tp, p.Tp, 0.02 * p.Tp) << method;
        // The band's energy-weighted direction is the sea's.
        EXPECT_NEAR(sea::AngleDifference(b.Mdir, burst.truth.meanDirection), 0.0, 4.0) << method;
        EXPECT_NEAR(sea::AngleDifference(b.DirTp, p.DirTp), 0.0, 4.0) << method;
        EXPECT_TRUE(std::isfinite(b.meanSpread));
        EXPECT_GT(b.meanSpread, 5.0f);
        EXPECT_LT(b.meanSpread, 45.0f);
    }
}

TEST(BandEstimatePhysics, TwoBandsOfTwoSystems)
{
    // Swell of 14 s towards 200 degrees and a wind sea of 5 s towards 60.
    for (int method : {WaveMethodPUV, WaveMethodMLM}) {
        ResetAllState();
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{1.0, 14.0, 200.0, 20.0, 3.3});
        opt.systems.push_back(sea::WaveSystem{0.8, 5.0, 60.0, 10.0, 3.3});
        opt.seed = 5;
        const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), opt);
        ASSERT_TRUE(sea::Process(burst).processed);
        // The bands enclose the two peaks, 1/14 = 0.071 Hz and 1/5 = 0.2 Hz, and leave a gap
        // between them to limit the energy one system adds to the other's estimate.
        const WaveBandEst swell = BandOf(0.04f, 0.1f);
        const WaveBandEst wind = BandOf(0.17f, 0.26f);
        EXPECT_NEAR(sea::AngleDifference(swell.Mdir, 200.0), 0.0, 6.0) << method;
        EXPECT_NEAR(sea::AngleDifference(wind.Mdir, 60.0), 0.0, 8.0) << method;
        EXPECT_NEAR(swell.Tp, 14.0, 1.5) << method;
        EXPECT_NEAR(wind.Tp, 5.0, 0.5) << method;
        EXPECT_NEAR(swell.Hm0, 4.0 * std::sqrt(sea::TruthInBand(burst, 0.04, 0.1).m0), 0.1) << method;
    }
}

TEST(BandEstimatePhysics, BandAboveTheAliasingLimitHasNoDirections)
{
    for (int method : {WaveMethodMLM, WaveMethodMLMST}) {
        ResetAllState();
        const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), UnimodalSea(3));
        ASSERT_TRUE(sea::Process(burst).processed);
        WavePar p{};
        QMGetWavePar(&p);
        // The 10 s sea peaks near 0.1 Hz; the limit has to lie above that for the lower band to
        // contain the peak.
        ASSERT_GT(p.aliasCutoffFrequency, 0.1f) << method;
        // These ends equal the last frequencies of the fixture's 48- and 98-frequency grids; the
        // next check makes sure that the band above the limit is not empty.
        const float end = method == WaveMethodMLM ? 0.49f : 0.99f;
        ASSERT_LT(p.aliasCutoffFrequency, end) << method;
        const WaveBandEst above = BandOf(p.aliasCutoffFrequency, end);
        for (float v : {above.DirTp, above.Mdir, above.SprTp, above.meanSpread})
            EXPECT_EQ(v, -9.0f) << method;
        EXPECT_GT(above.Hm0, 0.0f);
        EXPECT_GT(above.Tm02, 0.0f);
        const WaveBandEst below = BandOf(0.05f, p.aliasCutoffFrequency);
        EXPECT_NEAR(sea::AngleDifference(below.Mdir, 60.0), 0.0, 5.0) << method;
    }
}

TEST(BandEstimatePhysics, BurstNotProcessedGivesStatus32)
{
    ResetAllState();
    sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodPUV), UnimodalSea(2));
    // 11 % of the samples missing.
    for (size_t i = 0; i < 113; ++i)
        burst.samples[100 + 8 * i].valid = 0;
    // The marked samples are spaced 8 apart, from index 100 to 996, so the burst is rejected for
    // scattered losses and not for one long gap. The band call must then report the same result as
    // the hand-set unprocessed state.
    EXPECT_FALSE(sea::Process(burst).processed);
    int32_t rc = 0;
    const WaveBandEst b = BandOf(0.05f, 0.2f, &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(+b.status, 32);
    EXPECT_EQ(+b.spectrumType, 0);
    for (float v : {b.Hm0, b.Tm02, b.Tp, b.DirTp, b.Mdir, b.SprTp, b.meanSpread})
        EXPECT_EQ(v, -9.0f);
}

} // namespace
