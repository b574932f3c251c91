// Physics of the whole chain: synthetic bursts of a known sea (linear wave
// theory) fed through the exports as the program feeds them, compared with
// the statistics of the record that was actually realised.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tmx;

namespace {

constexpr double kPi = 3.141592653589793;

// Spread of a cos-2s distribution: sqrt(2 / (s + 1)) radians.
double SpreadOf(double s)
{
    // For s = 10 this is sqrt(2 / 11) = 0.426 rad, or 24.4 degrees. It is the value of the ideal
    // distribution, not of the realised record, so the spread tolerances have to cover the scatter
    // of a finite burst as well.
    return std::sqrt(2.0 / (s + 1.0)) * 180.0 / kPi;
}

// Reads the results out of the library's global state, so it has to run after sea::Process and
// before the next ResetAllState. The returned copy stays valid when a later burst overwrites that
// state.
WavePar Params()
{
    WavePar p{};
    QMGetWavePar(&p);
    return p;
}

// One row of the parameterised test. setUp runs on top of Puv() and one default wave system, so a
// row states just what differs from that base.
struct Scenario {
    std::string name;
    std::function<void(sea::Instrument&, sea::SeaOptions&)> setUp;
    // This is the basis the library ends up with, which can differ from the one requested:
    // WaveBasisOptimized is reported as 1 in one row below and as 0 in another.
    int spectrumType;       // basis reported
    // Multiplied by the true height before use: 0.03 on a sea of 1.5 m allows 0.045 m.
    double hm0Tolerance;    // relative
    double mdirTolerance;   // degrees
    double dirTpTolerance;  // degrees
    double sprTpTolerance;  // degrees around the spreading's own value
    // The default lets the rows below leave the field out, so they expect a burst without any
    // error flag.
    int errorCode = 0;
};

// Base instrument for the tests in this file: single-point method on the pressure basis with
// coordinate code 0. The cases that switch to an array method also set coordCode to 2.
sea::Instrument Puv()
{
    sea::Instrument ins;
    ins.method = WaveMethodPUV;
    ins.spectrumBasis = WaveBasisPressure;
    ins.coordCode = 0;
    return ins;
}

// These four settings change together. The surface track has two values per sample, so its
// spectrum gets an end frequency about twice that of the directional spectrum, 1.99 against 0.99.
void Fast(sea::Instrument& ins)
{
    ins.rateCode = 2;
    ins.sampleCount = 2048;
    ins.endFrequency = 0.99f;
    ins.endFrequencyAst = 1.99f;
}

class Physics : public ::testing::TestWithParam<Scenario> {
protected:
    // The library keeps its state in globals that outlive a test. Without the reset, the result of
    // a case could depend on which case ran before it.
    void SetUp() override { ResetAllState(); }
};

TEST_P(Physics, RecoversTheSea)
{
    const Scenario& sc = GetParam();
    sea::Instrument ins = Puv();
    sea::SeaOptions opt;
    // The system has to be in the list before setUp runs, because many rows call systems.front(),
    // which is undefined on an empty vector.
    opt.systems.push_back(sea::WaveSystem{});
    sc.setUp(ins, opt);
    const sea::Burst burst = sea::MakeBurst(ins, opt);
    const sea::RunResult run = sea::Process(burst);
    // Stops here on failure: an unprocessed burst reports -9 for its values, and the comparisons
    // below would merely repeat the same failure.
    ASSERT_TRUE(run.processed);
    const WavePar p = Params();

    EXPECT_EQ(p.errorCode, sc.errorCode);
    EXPECT_EQ(p.spectrumType, sc.spectrumType);
    // The two spectra run to different end frequencies, so they need not hold the same energy. A
    // height from the surface track is therefore compared with its own truth, and one from
    // pressure or velocity with the directional one.
    const double hm0 = sc.spectrumType == WaveBasisAst ? burst.truth.hm0Energy : burst.truth.hm0Dir;
    EXPECT_NEAR(p.Hm0, hm0, sc.hm0Tolerance * hm0);
    // The peak within one frequency step.
    EXPECT_NEAR(1.0 / p.Tp, burst.truth.peakFrequency, ins.frequencyStep * 1.01);
    // The truth is a going-to direction. With the coming-from convention the library reports the
    // opposite bearing, so a sea towards 60 degrees is expected at 240.
    const double offset = ins.directionConvention ? 180.0 : 0.0;
    const double truthDir = sea::WrapDegrees(burst.truth.meanDirection + ins.directionalOffset + offset);
    // Bearings are compared through their wrapped difference, so that 359 against 1 counts as 2
    // degrees and not 358. PuvTowardsNorth needs this.
    EXPECT_NEAR(sea::AngleDifference(p.Mdir, truthDir), 0.0, sc.mdirTolerance);
    EXPECT_NEAR(sea::AngleDifference(p.DirTp, truthDir), 0.0, sc.dirTpTolerance);
    // The expected spread comes from the first system alone, which holds as long as each scenario
    // has a single system.
    EXPECT_NEAR(p.SprTp, SpreadOf(opt.systems.front().spreadS), sc.sprTpTolerance);
    EXPECT_GT(p.UI, 0.8f);
    EXPECT_LE(p.UI, 1.0f);
    EXPECT_NEAR(p.meanPressure, ins.depth, 0.01);
}

// The numbers after each lambda are, in order, the reported basis and the tolerances of Hm0, Mdir,
// DirTp and SprTp. Rows with an array method allow wider direction and spread errors than the
// plain PUV rows, 5, 7 and 8 degrees against 2, 3 and 4.
const Scenario kScenarios[] = {
    {"PuvEastNorthUp", [](sea::Instrument&, sea::SeaOptions&) {}, 0, 0.03, 2.0, 3.0, 4.0},
    {"PuvComingFrom", [](sea::Instrument& i, sea::SeaOptions&) { i.directionConvention = 1; }, 0, 0.03, 2.0, 3.0,
     4.0},
    {"PuvFromBeamsTurnedAndTilted",
     [](sea::Instrument& i, sea::SeaOptions&) {
         i.coordCode = 2;
         // Heading and tilt do not enter the expected direction, so the library has to rotate them
         // out. The directional offset of 10 degrees does enter it, and has to show up in the
         // result.
         i.heading = 123.0;
         i.pitch = 2.0;
         i.roll = -3.0;
         i.directionalOffset = 10.0f;
     },
     0, 0.03, 3.0, 4.0, 4.0},
    {"PuvShallow",
     [](sea::Instrument& i, sea::SeaOptions& o) {
         i.depth = 4.0;
         o.systems.front().hs = 0.8;
         o.systems.front().tp = 12.0;
     },
     0, 0.04, 3.0, 4.0, 5.0},
    {"PuvDeep",
     [](sea::Instrument& i, sea::SeaOptions& o) {
         i.depth = 30.0;
         // By linear theory a 14 s wave over 30 m has kh of about 0.88, so about 0.71 of its
         // pressure amplitude reaches the bed. A 10 s wave would keep about 0.48 and need a larger
         // correction.
         o.systems.front().tp = 14.0;
     },
     0, 0.05, 3.0, 4.0, 5.0},
    {"PuvTowardsNorth", [](sea::Instrument&, sea::SeaOptions& o) { o.systems.front().directionTo = 0.0; }, 0, 0.03,
     2.0, 3.0, 4.0},
    {"PuvTowardsEast", [](sea::Instrument&, sea::SeaOptions& o) { o.systems.front().directionTo = 90.0; }, 0, 0.03,
     2.0, 3.0, 4.0},
    {"PuvTowardsSouth", [](sea::Instrument&, sea::SeaOptions& o) { o.systems.front().directionTo = 180.0; }, 0, 0.03,
     2.0, 3.0, 4.0},
    {"PuvTowardsWest", [](sea::Instrument&, sea::SeaOptions& o) { o.systems.front().directionTo = 270.0; }, 0, 0.03,
     2.0, 3.0, 4.0},
    {"Mlm",
     [](sea::Instrument& i, sea::SeaOptions&) {
         i.method = WaveMethodMLM;
         i.coordCode = 2;
         i.heading = 37.0;
     },
     0, 0.05, 5.0, 7.0, 8.0},
    {"MlmTowardsWest",
     [](sea::Instrument& i, sea::SeaOptions& o) {
         i.method = WaveMethodMLM;
         i.coordCode = 2;
         o.systems.front().directionTo = 270.0;
     },
     0, 0.05, 5.0, 7.0, 8.0},
    {"MlmVelocityBasisDeep",
     [](sea::Instrument& i, sea::SeaOptions& o) {
         i.method = WaveMethodMLM;
         // The optimized basis lets the library choose. At 25 m with the cells raised it has to
         // report velocity (1); the next row, at 15 m with the default cell position, has to end
         // on pressure (0).
         i.spectrumBasis = WaveBasisOptimized;
         i.coordCode = 2;
         i.depth = 25.0;
         i.cellPositionRaw = 900; // cells near the surface
         o.systems.front().tp = 12.0;
     },
     1, 0.07, 5.0, 7.0, 8.0},
    {"MlmOptimizedShallowTakesPressure",
     [](sea::Instrument& i, sea::SeaOptions&) {
         i.method = WaveMethodMLM;
         i.spectrumBasis = WaveBasisOptimized;
         i.coordCode = 2;
         i.depth = 15.0;
     },
     0, 0.05, 5.0, 7.0, 8.0},
    {"Suv",
     [](sea::Instrument& i, sea::SeaOptions&) {
         Fast(i);
         i.method = WaveMethodSUV;
         i.spectrumBasis = WaveBasisAst;
         i.beamsIncluded = 15;
     },
     3, 0.03, 3.0, 4.0, 4.0},
    {"SuvWithoutTheAstBeamBit",
     [](sea::Instrument& i, sea::SeaOptions&) {
         Fast(i);
         i.method = WaveMethodSUV;
         i.spectrumBasis = WaveBasisAst;
         // 7 lacks the bit of value 8 that 15 has. The row expects the same basis and tolerances
         // as Suv, so the surface track has to be used whether or not that bit is set.
         i.beamsIncluded = 7;
     },
     3, 0.03, 3.0, 4.0, 4.0},
    {"MlmWithSurfaceTrack",
     [](sea::Instrument& i, sea::SeaOptions&) {
         Fast(i);
         i.method = WaveMethodMLMST;
         i.spectrumBasis = WaveBasisAst;
         i.beamsIncluded = 15;
         i.coordCode = 2;
         i.heading = 200.0;
     },
     3, 0.03, 5.0, 7.0, 8.0},
    {"SuvFamily2",
     [](sea::Instrument& i, sea::SeaOptions&) {
         Fast(i);
         i.familyCode = 2;
         i.method = WaveMethodSUV;
         i.spectrumBasis = WaveBasisAst;
         i.beamsIncluded = 15;
     },
     3, 0.03, 3.0, 4.0, 4.0},
};

// The scenario name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Sea, Physics, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) { return param.param.name; });

class PhysicsCases : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
};

TEST_F(PhysicsCases, TwoSystemsKeepTheirDirections)
{
    for (int method : {WaveMethodPUV, WaveMethodMLM}) {
        SCOPED_TRACE(method);
        // SetUp runs once per test, not once per loop pass, so the loop clears the state left by
        // the previous method itself.
        ResetAllState();
        sea::Instrument ins = Puv();
        ins.method = method;
        ins.coordCode = method == WaveMethodPUV ? 0 : 2;
        sea::SeaOptions opt;
        // The peaks lie at 1 / 14 = 0.071 Hz and 1 / 5 = 0.2 Hz, well apart, so each bin checked
        // below is ruled by one system. Bins start at 0.02 Hz in steps of 0.01, hence 0.02 + 5 x
        // 0.01 = 0.07.
        opt.systems.push_back(sea::WaveSystem{1.2, 14.0, 200.0, 10.0, 3.3});
        opt.systems.push_back(sea::WaveSystem{1.0, 5.0, 60.0, 10.0, 3.3});
        const sea::Burst burst = sea::MakeBurst(ins, opt);
        ASSERT_TRUE(sea::Process(burst).processed);
        const double tolerance = method == WaveMethodPUV ? 5.0 : 8.0;
        // 0.07 Hz (index 5) and 0.2 Hz (index 18).
        EXPECT_NEAR(sea::AngleDifference(gState.direction[5], 200.0), 0.0, tolerance);
        EXPECT_NEAR(sea::AngleDifference(gState.direction[18], 60.0), 0.0, tolerance);
    }
}

TEST_F(PhysicsCases, CurrentAlongTheWavesInBothConventions)
{
    for (double speed : {0.4, -0.4}) {
        WavePar results[2];
        for (int convention = 0; convention < 2; ++convention) {
            ResetAllState();
            sea::Instrument ins = Puv();
            ins.directionConvention = convention;
            sea::SeaOptions opt;
            opt.systems.push_back(sea::WaveSystem{});
            // Waves towards 60 degrees; the current with them or against them.
            opt.currentEast = speed * std::sin(60.0 * kPi / 180.0);
            // Bearings run clockwise from north, so the sine gives the east part and the cosine
            // the north part: 0.4 m/s towards 60 degrees is 0.346 east and 0.2 north. A negative
            // speed turns both.
            opt.currentNorth = speed * std::cos(60.0 * kPi / 180.0);
            const sea::Burst burst = sea::MakeBurst(ins, opt);
            ASSERT_TRUE(sea::Process(burst).processed);
            results[convention] = Params();
            EXPECT_NEAR(results[convention].Hm0, burst.truth.hm0Dir, 0.05 * burst.truth.hm0Dir) << speed;
            EXPECT_NEAR(gState.meanCurrentSpeed, std::fabs(speed), 0.001);
            // The state holds the current direction in radians, the truth is in degrees.
            EXPECT_NEAR(sea::AngleDifference(gState.meanCurrentDirection * 180.0 / kPi, burst.truth.currentDirection),
                        0.0, 0.5);
            EXPECT_EQ(results[convention].errorCode, 0);
        }
        // The convention may turn directions by 180 degrees but must not touch height or period,
        // even with a current that shifts the waves. Both runs use the same sea, so the values
        // have to agree to float precision.
        EXPECT_FLOAT_EQ(results[0].Hm0, results[1].Hm0) << speed;
        EXPECT_FLOAT_EQ(results[0].Tp, results[1].Tp);
        EXPECT_NEAR(sea::AngleDifference(results[0].Mdir + 180.0f, results[1].Mdir), 0.0, 1e-3);
    }
}

TEST_F(PhysicsCases, DegradedBurstStillRecoversTheSea)
{
    sea::Instrument ins = Puv();
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    sea::Burst burst = sea::MakeBurst(ins, opt);
    // 2 % of the samples missing, spread over the burst, and three pressure
    // spikes. A missing sample repeats the one before it; the step this makes
    // is broadband noise that the pressure transfer amplifies towards the
    // cut-off, about 2 % of Hm0 per 1 % of samples missing.
    for (std::size_t k = 7; k < burst.samples.size(); k += 50)
        burst.samples[k].valid = 0;
    // The missing samples sit at 7, 57, 107 and so on, so none of the spikes at 100, 500 and 900
    // falls on one. Each spike is a valid sample that despiking has to find.
    for (std::size_t k : {100u, 500u, 900u})
        burst.samples[k].pressure += 8.0f;
    ASSERT_TRUE(sea::Process(burst).processed);
    const WavePar p = Params();
    EXPECT_EQ(p.errorCode, 0);
    EXPECT_NEAR(p.Hm0, burst.truth.hm0Dir, 0.06 * burst.truth.hm0Dir);
    EXPECT_NEAR(sea::AngleDifference(p.Mdir, burst.truth.meanDirection), 0.0, 3.0);
}

TEST_F(PhysicsCases, ElevenPercentMissingIsNotProcessed)
{
    sea::Instrument ins = Puv();
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    sea::Burst burst = sea::MakeBurst(ins, opt);
    for (std::size_t k = 0; k < burst.samples.size(); k += 9)
        burst.samples[k].valid = 0;
    // The getter still works after a refused burst: it gives the error flag and -9 for the height.
    // Indices 0, 9, ..., 1017 of a 1024-sample burst make the 114 bad samples, 11.1 %.
    EXPECT_FALSE(sea::Process(burst).processed);
    const WavePar p = Params();
    EXPECT_EQ(p.errorCode, WaveErrNotProcessed);
    EXPECT_EQ(p.Hm0, -9.0f);
    EXPECT_EQ(p.badDetects, 114);
}

TEST_F(PhysicsCases, VelocityNoiseIsSubtracted)
{
    sea::Instrument ins = Puv();
    ins.method = WaveMethodMLM;
    ins.spectrumBasis = WaveBasisVelocity;
    ins.coordCode = 2;
    ins.pingCount = 1;
    // Noise level 562.5 / (sqrt(1) x 200) / 100 m/s; white noise of that
    // density has the variance density x fs / 2.
    const double density = std::pow(562.5 / 200.0 / 100.0, 2);
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    // The density is 0.028125 squared = 7.91e-4. Times 1 Hz / 2 this is a variance of 3.96e-4, so
    // the noise added has a standard deviation of about 0.02 m/s.
    opt.velocityNoise = std::sqrt(density * 1.0 / 2.0);
    const sea::Burst burst = sea::MakeBurst(ins, opt);
    ASSERT_TRUE(sea::Process(burst).processed);
    const WavePar p = Params();
    EXPECT_EQ(p.spectrumType, 1);
    EXPECT_NEAR(p.Hm0, burst.truth.hm0Dir, 0.05 * burst.truth.hm0Dir);
}

TEST_F(PhysicsCases, RejectedSurfaceTrackFallsBackToTheBeams)
{
    for (int method : {WaveMethodMLMST, WaveMethodSUV}) {
        SCOPED_TRACE(method);
        ResetAllState();
        sea::Instrument ins = Puv();
        Fast(ins);
        ins.method = method;
        ins.spectrumBasis = WaveBasisOptimized;
        ins.beamsIncluded = 15;
        ins.coordCode = method == WaveMethodSUV ? 0 : 2;
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{});
        sea::Burst burst = sea::MakeBurst(ins, opt);
        // No detection in the first two AST values.
        burst.samples[0].astDistance = 0.0f;
        // velocity[3] carries the second surface-track distance of a sample. Both values have to
        // be zero to reject the track, since a single leading zero is filled from the value after
        // it.
        burst.samples[0].velocity[3] = 0.0f;
        const sea::RunResult run = sea::Process(burst);
        ASSERT_TRUE(run.processed);
        EXPECT_FALSE(run.astValid);
        const WavePar p = Params();
        EXPECT_EQ(p.errorCode, WaveErrNoSurfaceTrack);
        EXPECT_EQ(p.spectrumType, 0);
        // Losing the track does not lose the burst. Each method falls back to its counterpart
        // without a track, SUV to PUV and MLMST to MLM, and the height then comes from pressure.
        EXPECT_EQ(gState.effectiveMethod, method == WaveMethodSUV ? WaveMethodPUV : WaveMethodMLM);
        EXPECT_NEAR(p.Hm0, burst.truth.hm0Dir, 0.05 * burst.truth.hm0Dir);
        // Without a track there are no single waves to count. H10 and Hmax become fixed multiples
        // of Hm0, so 1.5 m gives 1.905 m and 2.505 m, while H3 and Tz stay at -9.
        EXPECT_FLOAT_EQ(p.H10, 1.27f * p.Hm0);
        EXPECT_FLOAT_EQ(p.Hmax, 1.67f * p.Hm0);
        EXPECT_EQ(p.H3, -9.0f);
        EXPECT_EQ(p.Tz, -9.0f);
        EXPECT_NEAR(sea::AngleDifference(p.Mdir, burst.truth.meanDirection), 0.0, 5.0);
    }
}

TEST_F(PhysicsCases, SurfaceTrackWaveByWave)
{
    sea::Instrument ins = Puv();
    Fast(ins);
    ins.method = WaveMethodSUV;
    ins.spectrumBasis = WaveBasisAst;
    ins.beamsIncluded = 15;
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    const sea::Burst burst = sea::MakeBurst(ins, opt);
    ASSERT_TRUE(sea::Process(burst).processed);
    const WavePar p = Params();
    EXPECT_EQ(p.errorCode, 0);
    // H3 is counted from single waves and Hm0 comes from the spectrum. They agree for a narrow
    // spectrum and drift apart as it widens, so the ratio gets a band instead of a fixed value.
    EXPECT_GT(p.H3 / p.Hm0, 0.85f);
    EXPECT_LT(p.H3 / p.Hm0, 1.05f);
    EXPECT_NEAR(p.Tz, burst.truth.trackTz, 0.07 * burst.truth.trackTz);
    EXPECT_NEAR(p.meanAstDistance, ins.depth, 0.02);
}

TEST_F(PhysicsCases, HighTiltAndLowPressureAreFlagged)
{
    sea::Instrument ins = Puv();
    ins.coordCode = 2;
    // The two angles combine to a tilt of about 10.6 degrees. The burst is still processed, and
    // the tilt flag has to be the whole error code.
    ins.pitch = 8.0;
    ins.roll = 7.0;
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    ASSERT_TRUE(sea::Process(sea::MakeBurst(ins, opt)).processed);
    EXPECT_EQ(Params().errorCode, WaveErrTilt);

    ResetAllState();
    sea::Instrument dry = Puv();
    dry.depth = 0.8;
    sea::SeaOptions small;
    small.systems.push_back(sea::WaveSystem{0.1, 10.0, 60.0, 10.0, 3.3});
    ASSERT_TRUE(sea::Process(sea::MakeBurst(dry, small)).processed);
    const WavePar p = Params();
    // Tested as a bit, because other flags may be set along with it in water this shallow. The
    // not-processed flag must stay clear.
    EXPECT_NE(p.errorCode & WaveErrLowPressure, 0);
    EXPECT_EQ(p.errorCode & WaveErrNotProcessed, 0);
}

TEST_F(PhysicsCases, ResultsDoNotDependOnTheBurstBefore)
{
    // An MLM burst, then a PUV burst: the PUV results equal those of a fresh
    // library (no cut-off, channel or spectrum left over).
    sea::Instrument puv = Puv();
    sea::Instrument mlm = Puv();
    mlm.method = WaveMethodMLM;
    mlm.coordCode = 2;
    sea::Instrument suv = Puv();
    Fast(suv);
    suv.method = WaveMethodSUV;
    suv.spectrumBasis = WaveBasisAst;
    suv.beamsIncluded = 7;
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    for (const sea::Instrument* second : {&puv, &suv}) {
        ResetAllState();
        ASSERT_TRUE(sea::Process(sea::MakeBurst(*second, opt)).processed);
        const WavePar fresh = Params();
        ResetAllState();
        // The burst in between differs in seed, direction and method, so anything it leaves behind
        // would change the second result.
        sea::SeaOptions other = opt;
        other.seed = 99;
        other.systems.front().directionTo = 250.0;
        ASSERT_TRUE(sea::Process(sea::MakeBurst(mlm, other)).processed);
        ASSERT_TRUE(sea::Process(sea::MakeBurst(*second, opt)).processed);
        const WavePar after = Params();
        // Compared exactly, not within a tolerance: the same input has to take the same path to
        // the last bit, whatever ran before.
        EXPECT_EQ(after.Hm0, fresh.Hm0);
        EXPECT_EQ(after.Mdir, fresh.Mdir);
        EXPECT_EQ(after.SprTp, fresh.SprTp);
        EXPECT_EQ(after.aliasCutoffFrequency, fresh.aliasCutoffFrequency);
        EXPECT_EQ(after.errorCode, fresh.errorCode);
    }
}

} // namespace
