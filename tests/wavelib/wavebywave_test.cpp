// Wave-by-wave analysis of the surface track: crossings, heights, periods,
// the highest third and tenth, and the plausibility check.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace tmx;

namespace {

constexpr double kPi = 3.141592653589793;

// One sine cycle of the given period in samples, sampled half a sample off
// its crossings so that no sample lies on the mean: it starts just after an
// up-crossing, and its crest and trough samples are (height / 2) cos(pi / P).
void AppendCycle(std::vector<float>& x, double height, int period, int from = 0, int to = -1)
{
    if (to < 0)
        to = period;
    for (int n = from; n < to; ++n)
        x.push_back(static_cast<float>(height / 2.0 * std::sin(2.0 * kPi * (n + 0.5) / period)));
}

struct KnownWave {
    double height;
    int period; // samples, a multiple of 4
};

// A surface track made of known single waves between up-crossings, with a
// partial wave before the first crossing and the start of one after the
// last: their sums cancel, so the mean is exactly 0.
std::vector<float> TrackOf(const std::vector<KnownWave>& waves)
{
    std::vector<float> x;
    constexpr int kLead = 16;
    AppendCycle(x, 1.0, kLead, kLead / 4, kLead); // from a crest down and back up
    for (const KnownWave& w : waves)
        AppendCycle(x, w.height, w.period);
    AppendCycle(x, 1.0, kLead, 0, kLead / 4); // rises to the next crest
    return x;
}

// The height a wave of the track shows in its samples.
double SampledHeight(const KnownWave& w)
{
    return w.height * std::cos(kPi / w.period);
}

class WaveByWave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        gState.trackRate = 2.0f;
        gState.waterDepth = 50.0f;
        gState.effectiveMethod = WaveMethodSUV;
        gState.trackValid = 1;
    }

    void Analyse(std::vector<float> x)
    {
        ASSERT_LE(x.size(), static_cast<size_t>(kMaxTrack));
        gState.trackCount = static_cast<int>(x.size());
        ZeroCrossingAnalysis(x.data());
    }
};

TEST_F(WaveByWave, KnownSumOfWavesGivesItsHeightsAndPeriods)
{
    // 30 waves of distinct heights and periods of 8 to 24 samples.
    std::vector<KnownWave> waves;
    const int periods[] = {8, 12, 16, 20, 24};
    for (int k = 0; k < 30; ++k)
        waves.push_back({0.3 + 0.05 * ((k * 7) % 30), periods[(k * 3) % 5]});
    Analyse(TrackOf(waves));

    // Every wave between the first and the last up-crossing, and only these.
    const int crossings = static_cast<int>(waves.size()) + 1;
    EXPECT_EQ(gState.zeroCrossings, crossings);

    const double rate = 2.0;
    std::vector<std::pair<double, double>> hp; // height, period in s
    for (const KnownWave& w : waves)
        hp.emplace_back(SampledHeight(w), w.period / rate);
    double hsum = 0.0, psum = 0.0;
    for (auto& [h, p] : hp) {
        hsum += h;
        psum += p;
    }
    EXPECT_NEAR(gState.Hmean, hsum / hp.size(), 1e-5);
    EXPECT_NEAR(gState.Tz, psum / hp.size(), 1e-5);

    std::stable_sort(hp.begin(), hp.end(), [](auto& a, auto& b) { return a.first > b.first; });
    auto meanOfTop = [&](int count, bool periodsWanted) {
        double s = 0.0;
        for (int k = 0; k < count; ++k)
            s += periodsWanted ? hp[static_cast<size_t>(k)].second : hp[static_cast<size_t>(k)].first;
        return s / count;
    };
    const int third = crossings / 3;
    const int tenth = crossings / 10;
    EXPECT_NEAR(gState.H3, meanOfTop(third, false), 1e-5);
    EXPECT_NEAR(gState.T3, meanOfTop(third, true), 1e-5);
    EXPECT_NEAR(gState.H10, meanOfTop(tenth, false), 1e-5);
    EXPECT_NEAR(gState.T10, meanOfTop(tenth, true), 1e-5);
    EXPECT_NEAR(gState.Hmax, hp[0].first, 1e-5);
    EXPECT_NEAR(gState.Tmax, hp[0].second, 1e-5);
}

TEST_F(WaveByWave, CosineOfEightPeriodsStartingAtACrest)
{
    std::vector<float> x(1024);
    for (int n = 0; n < 1024; ++n)
        x[static_cast<size_t>(n)] = static_cast<float>(std::cos(2.0 * kPi * 8.0 * (n + 0.5) / 1024.0));
    Analyse(x);
    const double height = 2.0 * std::cos(kPi / 128.0); // the samples half a sample off the crests
    EXPECT_EQ(gState.zeroCrossings, 8); // up-crossings
    EXPECT_NEAR(gState.Tz, 128.0 / 2.0, 1e-4);
    EXPECT_NEAR(gState.Hmean, height, 1e-5);
    EXPECT_NEAR(gState.H3, height, 1e-5); // 8 / 3 = 2 waves
    EXPECT_NEAR(gState.T3, 64.0, 1e-4);
    // 8 / 10 = 0: no highest tenth, no highest wave.
    EXPECT_EQ(gState.H10, kMissing);
    EXPECT_EQ(gState.T10, kMissing);
    EXPECT_EQ(gState.Hmax, kMissing);
    EXPECT_EQ(gState.Tmax, kMissing);
}

TEST_F(WaveByWave, StartInATroughUsesDownCrossingsAndNegationUpCrossings)
{
    std::vector<float> x(1024);
    for (int n = 0; n < 1024; ++n)
        x[static_cast<size_t>(n)] = static_cast<float>(std::cos(2.0 * kPi * 8.0 * (n + 0.5) / 1024.0 + kPi));
    Analyse(x);
    EXPECT_EQ(gState.zeroCrossings, 8); // down-crossings
    EXPECT_NEAR(gState.Tz, 64.0, 1e-4);
    EXPECT_NEAR(gState.Hmean, 2.0 * std::cos(kPi / 128.0), 1e-5);

    // The same known track negated starts below its mean: the same waves,
    // counted between down-crossings.
    std::vector<KnownWave> waves;
    for (int k = 0; k < 12; ++k)
        waves.push_back({1.0 + 0.1 * k, 8 + 4 * (k % 3)});
    std::vector<float> up = TrackOf(waves);
    Analyse(up);
    const float hUp = gState.Hmean;
    const int zUp = gState.zeroCrossings;
    for (float& v : up)
        v = -v;
    Analyse(up);
    EXPECT_EQ(gState.zeroCrossings, zUp);
    EXPECT_NEAR(gState.Hmean, hUp, 0.05);
}

TEST_F(WaveByWave, TooFewCrossings)
{
    struct Case {
        int cycles;
        bool tz, third;
    };
    // At most one crossing of the leading kind: no Tz; fewer than 3: no H3.
    const Case cases[] = {{1, false, false}, {2, true, false}, {4, true, true}};
    for (const Case& c : cases) {
        SetUp();
        std::vector<float> x(256);
        for (int n = 0; n < 256; ++n)
            x[static_cast<size_t>(n)] = static_cast<float>(std::cos(2.0 * kPi * c.cycles * (n + 0.5) / 256.0));
        Analyse(x);
        EXPECT_EQ(gState.zeroCrossings, c.cycles);
        EXPECT_EQ(gState.Tz == kMissing, !c.tz) << c.cycles;
        EXPECT_EQ(gState.H3 == kMissing, !c.third) << c.cycles;
        EXPECT_EQ(gState.Hmax, kMissing);
    }
}

TEST_F(WaveByWave, EmptyAndConstantTracks)
{
    std::vector<float> constant(64, 3.0f);
    Analyse(constant);
    EXPECT_EQ(gState.zeroCrossings, 0);
    EXPECT_EQ(gState.Tz, kMissing);
    gState.trackCount = 0;
    ZeroCrossingAnalysis(constant.data());
    EXPECT_EQ(gState.zeroCrossings, 0);
    EXPECT_EQ(gState.Tz, kMissing);
}

TEST_F(WaveByWave, LongestTrackFitsTheWorkingArrays)
{
    // Alternating values give the largest number of segments a 4096-value
    // track can have.
    std::vector<float> x(kMaxTrack);
    for (int n = 0; n < kMaxTrack; ++n)
        x[static_cast<size_t>(n)] = (n % 2) ? -1.0f : 1.0f;
    Analyse(x);
    EXPECT_EQ(gState.zeroCrossings, kMaxTrack / 2 - 1);
    EXPECT_NEAR(gState.Hmax, 2.0, 1e-6);
    EXPECT_NEAR(gState.Tz, 1.0, 1e-6); // 2 samples at 2 Hz
}

TEST(WaveByWaveSort, HighestFirstAndTheFirstOfEqualHeightsWins)
{
    float h[] = {1.0f, 3.0f, 3.0f, 2.0f};
    float p[] = {10.0f, 20.0f, 30.0f, 40.0f};
    SortHeightsWithPeriods(h, p, 4);
    const float hs[] = {3.0f, 3.0f, 2.0f, 1.0f};
    const float ps[] = {20.0f, 30.0f, 40.0f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h[i], hs[i]);
        EXPECT_EQ(p[i], ps[i]);
    }
}

class WaveByWaveCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        WaveProcessingState& s = gState;
        s.effectiveMethod = WaveMethodSUV;
        s.trackValid = 1;
        s.trackRate = 2.0f;
        s.waterDepth = 20.0f;
        s.H3 = 2.0f;
        s.H10 = 2.5f;
        s.Hmax = 3.0f;
        s.Tz = 7.0f;
        s.T3 = 9.0f;
        s.T10 = 9.5f;
        s.Tmax = 10.0f;
    }
};

TEST_F(WaveByWaveCheck, PlausibleSetPasses)
{
    CheckWaveByWaveParameters();
    EXPECT_EQ(gState.errorCode, 0);
    EXPECT_EQ(gState.trackValid, 1);
    EXPECT_EQ(gState.H3, 2.0f);
    EXPECT_EQ(gState.Tmax, 10.0f);
}

TEST_F(WaveByWaveCheck, EachLimitRejectsTheWholeSet)
{
    struct Case {
        const char* name;
        float WaveProcessingState::*member;
        float value;
        bool rejected;
    };
    // Period limits are in seconds: 25 s for T3, 30 s for T10, 35 s for Tmax.
    const Case cases[] = {
        {"H3 20", &WaveProcessingState::H3, 15.3f, false}, // 15.3 x 1.3 < 20
        {"H3 above 20", &WaveProcessingState::H3, 20.5f, true},
        {"H10 above 25", &WaveProcessingState::H10, 25.5f, true},
        {"Hmax 35", &WaveProcessingState::Hmax, 35.0f, false},
        {"Hmax above 35", &WaveProcessingState::Hmax, 35.5f, true},
        {"Tz above 35", &WaveProcessingState::Tz, 35.5f, true},
        {"Tz below 0.5", &WaveProcessingState::Tz, 0.4f, true},
        {"Tz 0.5", &WaveProcessingState::Tz, 0.5f, false},
        {"T3 24.5", &WaveProcessingState::T3, 24.5f, false},
        {"T3 25.5", &WaveProcessingState::T3, 25.5f, true},
        {"T10 29.5", &WaveProcessingState::T10, 29.5f, false},
        {"T10 30.5", &WaveProcessingState::T10, 30.5f, true},
        {"Tmax 34.5", &WaveProcessingState::Tmax, 34.5f, false},
        {"Tmax 35.5", &WaveProcessingState::Tmax, 35.5f, true},
        {"missing Hmax", &WaveProcessingState::Hmax, kMissing, true},
    };
    for (const Case& c : cases) {
        SetUp();
        gState.*c.member = c.value;
        CheckWaveByWaveParameters();
        EXPECT_EQ((gState.errorCode & WaveErrWaveByWave) != 0, c.rejected) << c.name;
        EXPECT_EQ(gState.trackValid == 0, c.rejected) << c.name;
        if (c.rejected) {
            for (float v : {gState.H3, gState.H10, gState.Hmax, gState.Tz, gState.T3, gState.T10, gState.Tmax})
                EXPECT_EQ(v, kMissing) << c.name;
        }
    }
}

TEST_F(WaveByWaveCheck, BreakingWavesAgainstTheDepth)
{
    // H3 of 4 m at a depth of 5 m: 4 x 1.3 = 5.2 > 5.
    gState.waterDepth = 5.0f;
    gState.H3 = 4.0f;
    gState.H10 = 3.0f;
    gState.Hmax = 3.5f;
    CheckWaveByWaveParameters();
    EXPECT_NE(gState.errorCode & WaveErrWaveByWave, 0);
    EXPECT_EQ(gState.trackValid, 0);

    SetUp();
    gState.waterDepth = 5.0f;
    gState.H3 = 3.0f;  // 3.9 < 5
    gState.H10 = 3.9f; // 5.07 > 5
    CheckWaveByWaveParameters();
    EXPECT_NE(gState.errorCode & WaveErrWaveByWave, 0);
}

TEST_F(WaveByWaveCheck, OnlyForTheSurfaceTrackMethods)
{
    for (int method : {WaveMethodPUV, WaveMethodMLM}) {
        SetUp();
        gState.effectiveMethod = method;
        gState.H10 = kMissing;
        CheckWaveByWaveParameters();
        EXPECT_EQ(gState.errorCode, 0);
        EXPECT_EQ(gState.trackValid, 1);
    }
    SetUp();
    gState.effectiveMethod = WaveMethodMLMST;
    gState.H10 = kMissing;
    CheckWaveByWaveParameters();
    EXPECT_NE(gState.errorCode & WaveErrWaveByWave, 0);
}

// ---- through the exports: a surface track made of known waves

struct WaveStats {
    int crossings;
    double hmean, tz, h3, t3, h10, t10, hmax, tmax;
};

// The statistics of a list of waves (sampled heights, periods in samples) as
// the analysis must find them, at an AST rate in Hz.
WaveStats ExpectedStats(const std::vector<KnownWave>& waves, double rate)
{
    std::vector<std::pair<double, double>> hp;
    double hs = 0.0, ps = 0.0;
    for (const KnownWave& w : waves) {
        hp.emplace_back(SampledHeight(w), w.period / rate);
        hs += hp.back().first;
        ps += hp.back().second;
    }
    std::stable_sort(hp.begin(), hp.end(), [](auto& a, auto& b) { return a.first > b.first; });
    WaveStats st{};
    st.crossings = static_cast<int>(waves.size()) + 1;
    st.hmean = hs / waves.size();
    st.tz = ps / waves.size();
    auto top = [&](int count, double& h, double& t) {
        h = t = 0.0;
        for (int k = 0; k < count; ++k) {
            h += hp[static_cast<size_t>(k)].first / count;
            t += hp[static_cast<size_t>(k)].second / count;
        }
    };
    top(st.crossings / 3, st.h3, st.t3);
    top(st.crossings / 10, st.h10, st.t10);
    st.hmax = hp[0].first;
    st.tmax = hp[0].second;
    return st;
}

TEST(WaveByWavePhysics, SurfaceTrackOfKnownWaves)
{
    for (int method : {WaveMethodSUV, WaveMethodMLMST}) {
        ResetAllState();
        // 2 Hz bursts of 2048 samples: an AST series of 4096 values at 4 Hz.
        // Waves of 6 to 10 s, heights from 0.4 to 2.3 m, filling the series.
        std::vector<KnownWave> waves;
        int used = 12 + 4; // the partial waves at both ends
        for (int k = 0; used + 40 <= 4096; ++k) {
            const int period = 24 + 8 * (k % 3);
            waves.push_back({0.4 + 0.03 * ((k * 37) % 64), period});
            used += period;
        }
        if (used < 4096)
            waves.push_back({1.0, 4096 - used});
        ASSERT_EQ((4096 - used) % 4, 0);
        const std::vector<float> track = TrackOf(waves);
        ASSERT_EQ(track.size(), 4096u);

        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{1.0, 8.0, 30.0, 10.0, 3.3});
        opt.surfaceOverride.assign(track.begin(), track.end());
        const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), opt);
        const sea::RunResult run = sea::Process(burst);
        ASSERT_TRUE(run.processed);
        ASSERT_TRUE(run.astValid);
        WavePar p{};
        QMGetWavePar(&p);
        EXPECT_EQ(p.errorCode & (WaveErrWaveByWave | WaveErrNoSurfaceTrack), 0) << method;

        const WaveStats st = ExpectedStats(waves, 4.0);
        EXPECT_EQ(+p.zeroCrossings, st.crossings) << method;
        EXPECT_NEAR(p.Hmean, st.hmean, 1e-3) << method;
        EXPECT_NEAR(p.Tz, st.tz, 1e-3) << method;
        EXPECT_NEAR(p.H3, st.h3, 1e-3) << method;
        EXPECT_NEAR(p.T3, st.t3, 1e-3) << method;
        EXPECT_NEAR(p.H10, st.h10, 1e-3) << method;
        EXPECT_NEAR(p.T10, st.t10, 1e-3) << method;
        EXPECT_NEAR(p.Hmax, st.hmax, 1e-3) << method;
        EXPECT_NEAR(p.Tmax, st.tmax, 1e-3) << method;
    }
}

TEST(WaveByWavePhysics, SyntheticSeaAgainstTheRealisedTrack)
{
    ResetAllState();
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, 60.0, 10.0, 3.3});
    opt.seed = 17;
    const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodSUV), opt);
    ASSERT_TRUE(sea::Process(burst).processed);
    WavePar p{};
    QMGetWavePar(&p);
    EXPECT_EQ(p.errorCode & WaveErrWaveByWave, 0);
    // Crossings of the realised surface: the count may differ by the
    // partial waves at the two ends.
    EXPECT_NEAR(+p.zeroCrossings, burst.truth.trackUpCrossings, 2);
    EXPECT_NEAR(p.Tz, burst.truth.trackTz, 0.05 * burst.truth.trackTz);
    // Linear, narrow-banded sea: H1/3 close to Hm0, Hmax above it.
    EXPECT_GT(p.H3 / burst.truth.trackHm0, 0.85);
    EXPECT_LT(p.H3 / burst.truth.trackHm0, 1.05);
    EXPECT_GT(p.Hmax, p.H10);
    EXPECT_GT(p.H10, p.H3);
    EXPECT_GT(p.H3, p.Hmean);
}

} // namespace
