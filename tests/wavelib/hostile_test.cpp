// Values a third-party caller may pass that no data file holds: a heading
// that is not a number, offsets and samples beyond float sums, frequencies
// and geometry outside their physical ranges, offsets of many turns. Every
// output is finite, or -9 (or the burst is not processed).
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace tmx;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

sea::SeaOptions Swell()
{
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, 60.0, 10.0, 3.3});
    opt.currentEast = 0.2;
    opt.currentNorth = 0.1;
    // The seed is fixed, so bursts made from these options differ only in what a test changes.
    // Compare depends on this.
    opt.seed = 5;
    return opt;
}

// Every float the getters give, by name; `meanSpread` may be NaN.
std::vector<std::pair<std::string, float>> Outputs()
{
    std::vector<std::pair<std::string, float>> out;
    WavePar p{};
    QMGetWavePar(&p);
    const float par[] = {p.Tm02, p.Tp,  p.DirTp, p.SprTp, p.Mdir, p.UI, p.Hm0, p.H3,
                         p.T3,   p.H10, p.T10,   p.Hmax,  p.Tmax, p.Tz, p.meanPressure,
                         p.meanAstDistance, p.meanAstDistanceIce, p.aliasCutoffFrequency, p.Hmean};
    for (float v : par)
        out.emplace_back("WavePar", v);
    WaveBandEst b{};
    // The limits of the band are inputs in the same record as the results and must be set before
    // the call. Up to 10 Hz takes in the whole grid, which ends at about 4 Hz at most.
    b.fLow = 0.0f;
    b.fHigh = 10.0f;
    QMGetBandEst(&b);
    for (float v : {b.Hm0, b.Tm02, b.Tp, b.DirTp, b.Mdir, b.SprTp})
        out.emplace_back("WaveBandEst", v);
    for (int32_t kind : {0, 1}) {
        MeanBurstCurrent c{};
        // The kind is likewise an input, chosen before the call.
        c.kind = kind;
        QMGetMeanBurstCurrent(&c);
        for (float v : c.value)
            out.emplace_back("MeanBurstCurrent", v);
    }
    auto spectrum = std::make_unique<WaveSpectrum>();
    QMGetWaveSpectrum(spectrum.get());
    const auto* bytes = reinterpret_cast<const unsigned char*>(spectrum.get());
    // From pressureEnergy to the end the record is read as a run of floats. It is packed, so they
    // may lie at odd addresses, and memcpy is used to read them; the bound keeps the last read
    // inside the record.
    for (std::size_t at = offsetof(WaveSpectrum, pressureEnergy); at + 4 <= sizeof(WaveSpectrum); at += 4) {
        float v;
        std::memcpy(&v, bytes + at, sizeof v);
        out.emplace_back("WaveSpectrum", v);
    }
    auto full = std::make_unique<FullDirSpectrum>();
    QMGetFullWaveDirSpectrum(full.get());
    for (const auto& row : full->value)
        for (float v : row)
            out.emplace_back("FullDirSpectrum", v);
    return out;
}

void ExpectAllFinite(const std::string& name)
{
    int bad = 0;
    for (const auto& [what, v] : Outputs()) {
        // The counter moves only for values that are not finite, as && stops before it otherwise.
        // At most three are reported, which is enough to fail the test without listing thousands
        // of bins.
        if (!std::isfinite(v) && ++bad <= 3)
            ADD_FAILURE() << name << ": " << what << " = " << v;
    }
}

struct HostileCase {
    const char* name;
    int method;
    // Applied to a complete burst after it has been made and before it is processed; it may alter
    // parameters, header or samples.
    std::function<void(sea::Burst&)> change;
    bool processed;
};

const HostileCase kCases[] = {
    {"headingNaN", WaveMethodMLM, [](sea::Burst& b) { b.header.heading = kNaN; }, false},
    {"headingInfinite", WaveMethodMLM, [](sea::Burst& b) { b.header.heading = kInf; }, false},
    {"headingInfinitePuv", WaveMethodPUV, [](sea::Burst& b) { b.header.heading = -kInf; }, false},
    {"pitchNaN", WaveMethodPUV, [](sea::Burst& b) { b.header.pitch = kNaN; }, false},
    {"pressureSumBeyondFloat", WaveMethodPUV,
     [](sea::Burst& b) {
         // Both numbers are valid floats, but their sum of 4e38 is above the largest float, about
         // 3.4e38, and becomes infinite. Samples like that count as missing, here the whole burst.
         b.procPar.pressureOffset = 3e38f;
         for (auto& s : b.samples)
             s.pressure = 1e38f;
     },
     false},
    // The spike is no measurement: a missing sample, repeated from the one
    // before it.
    {"pressureSpike", WaveMethodPUV, [](sea::Burst& b) { b.samples[300].pressure = 1.9e19f; }, true},
    {"astFrequenciesTiny", WaveMethodSUV,
     [](sea::Burst& b) { b.procPar.startFrequencyAst = b.procPar.endFrequencyAst = 1.4e-45f; }, true},
    {"deepWaterNegativeMounting", WaveMethodPUV,
     [](sea::Burst& b) {
         // Moves the mean from about 10 to about 10001 and keeps the waves on top of it. The
         // mounting height of -7531 is held to 0, as the parameter test below shows.
         for (auto& s : b.samples)
             s.pressure += 10001.0f - 10.0f;
         b.procPar.mountingHeight = -7531.0f;
     },
     true},
    {"deepWaterNegativeMountingMlm", WaveMethodMLM,
     [](sea::Burst& b) {
         for (auto& s : b.samples)
             s.pressure += 10001.0f - 10.0f;
         b.procPar.mountingHeight = -7531.0f;
     },
     true},
    {"pressureDeeperThanAnySea", WaveMethodPUV,
     [](sea::Burst& b) {
         // Finite, and its sum with the offset is finite too, so the burst has to be turned down
         // for its depth and not for overflow.
         for (auto& s : b.samples)
             s.pressure = 1e9f;
     },
     false},
    {"northVelocitiesBeyondFloatSums", WaveMethodPUV,
     [](sea::Burst& b) { b.samples[10].velocity[1] = b.samples[11].velocity[1] = 3e38f; }, true},
    {"directionalOffsetManyTurns", WaveMethodMLM, [](sea::Burst& b) { b.procPar.directionalOffset = 1000.0f; },
     true},
};

class HostileBurst : public testing::TestWithParam<HostileCase> {
protected:
    // The state is global and outlives a test, so without the reset a case could show results of
    // the one before it.
    void SetUp() override { ResetAllState(); }
};

TEST_P(HostileBurst, GivesFiniteOrMissingResults)
{
    const HostileCase& c = GetParam();
    sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(c.method), Swell());
    c.change(burst);
    const sea::RunResult run = sea::Process(burst);
    EXPECT_EQ(run.processed, c.processed);
    WavePar p{};
    QMGetWavePar(&p);
    if (!c.processed) {
        // Compares the whole code: an unprocessed burst carries this flag and no other.
        EXPECT_EQ(p.errorCode, WaveErrNotProcessed);
        EXPECT_EQ(p.Hm0, kMissing);
        EXPECT_EQ(p.meanPressure, kMissing);
    }
    // Runs for both outcomes. The missing value -9 is finite, so a rejected burst passes as long
    // as no NaN or infinity leaks into a getter.
    ExpectAllFinite(c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileBurst, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The results of a hostile burst against those of the same burst without
// the hostile value.
struct Comparison {
    WavePar clean{};
    WavePar hostile{};
    float cleanCurrent[3]{};
    float hostileCurrent[3]{};
};

Comparison Compare(int method, const std::function<void(sea::Burst&)>& change)
{
    Comparison out;
    // One complete run from a fresh state. The results are copied out before returning, because
    // the next run resets the state they come from.
    const auto run = [method](const std::function<void(sea::Burst&)>& f, WavePar& p, float current[3]) {
        ResetAllState();
        sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), Swell());
        // The clean run passes nullptr, which makes an empty std::function; calling that would
        // throw.
        if (f)
            f(burst);
        EXPECT_TRUE(sea::Process(burst).processed);
        QMGetWavePar(&p);
        MeanBurstCurrent c{};
        c.kind = 1;
        QMGetMeanBurstCurrent(&c);
        // The size is taken from c.value, because current is a pointer here in spite of its
        // brackets, and sizeof would give the size of a pointer.
        std::memcpy(current, c.value, sizeof c.value);
    };
    run(nullptr, out.clean, out.cleanCurrent);
    run(change, out.hostile, out.hostileCurrent);
    return out;
}

TEST(HostileBurst, ASpikeBeyondAnyPressureLeavesTheWaveHeight)
{
    // The square of 1.9e19 is 3.6e38, just above the largest float, so a variance summed in single
    // precision would be infinite although the sample itself is finite.
    const Comparison c = Compare(WaveMethodPUV, [](sea::Burst& b) { b.samples[300].pressure = 1.9e19f; });
    EXPECT_NEAR(c.hostile.Hm0, c.clean.Hm0, 0.02 * c.clean.Hm0);
    EXPECT_NEAR(c.hostile.meanPressure, c.clean.meanPressure, 0.01);
}

TEST(HostileBurst, TwoHugeVelocitiesLeaveTheMeanCurrent)
{
    const Comparison c =
        Compare(WaveMethodPUV, [](sea::Burst& b) { b.samples[10].velocity[1] = b.samples[11].velocity[1] = 3e38f; });
    EXPECT_NEAR(c.hostileCurrent[0], c.cleanCurrent[0], 0.01);
    // The second value is a direction in degrees, so its margin is wider than that of the first.
    EXPECT_NEAR(c.hostileCurrent[1], c.cleanCurrent[1], 1.0);
}

// An offset of whole turns gives the directions of the offset without them.
TEST(HostileBurst, DirectionalOffsetsWrapByAModulo)
{
    struct Offset {
        float turns;
        float within;
    };
    // 1000 - 2 x 360 = 280, -1000 + 3 x 360 = 80, and 3600 is ten whole turns. Taking off a single
    // turn would leave 640 in the first case.
    for (const Offset o : {Offset{1000.0f, 280.0f}, Offset{-1000.0f, 80.0f}, Offset{3600.0f, 0.0f}}) {
        const auto offset = [](float v) { return [v](sea::Burst& b) { b.procPar.directionalOffset = v; }; };
        const Comparison plain = Compare(WaveMethodMLM, offset(o.within));
        const Comparison turned = Compare(WaveMethodMLM, offset(o.turns));
        EXPECT_GE(turned.hostileCurrent[1], 0.0f) << o.turns;
        EXPECT_LT(turned.hostileCurrent[1], 360.0f) << o.turns;
        EXPECT_NEAR(turned.hostileCurrent[1], plain.hostileCurrent[1], 1e-3) << o.turns;
        EXPECT_NEAR(turned.hostile.Mdir, plain.hostile.Mdir, 1e-2) << o.turns;
        EXPECT_NEAR(turned.hostile.DirTp, plain.hostile.DirTp, 1e-2) << o.turns;
    }
}

// The parameters a caller passes are held to their physical ranges and
// written back.
TEST(HostileParameters, FrequenciesAndMountingHeldToTheirRanges)
{
    ResetAllState();
    // The instrument is set before the parameters because its sampling rate decides the highest
    // frequency they may ask for, 1.99 Hz for the surface track here.
    WaveInstrumentConfig config = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodSUV), Swell()).config;
    QMSetInstrumentConfig(&config);
    struct Case {
        float startAst, endAst, step, mounting;
        float startAstBack, endAstBack, stepBack, mountingBack;
    };
    // Inputs first, then what must be written back. A tiny start becomes 0.02 and a tiny end the
    // limit of the rate; a step of 1e-30, which would ask for an endless grid, becomes 0.01.
    // Mounting heights end at 0 and 12000, and NaN becomes 0.
    const Case cases[] = {
        {1.4e-45f, 1.4e-45f, 0.01f, 0.5f, 0.02f, 1.99f, 0.01f, 0.5f},
        {0.0005f, 0.9f, 1e-30f, -7531.0f, 0.02f, 0.9f, 0.01f, 0.0f},
        {0.05f, 0.9f, 0.01f, 3e38f, 0.05f, 0.9f, 0.01f, 12000.0f},
        {0.05f, 0.9f, 0.01f, kNaN, 0.05f, 0.9f, 0.01f, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, since QMSetProcPar writes the corrected values into the
        // one it is given.
        WaveProcPar par = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodSUV), Swell()).procPar;
        par.startFrequencyAst = c.startAst;
        par.endFrequencyAst = c.endAst;
        par.frequencyStep = c.step;
        par.mountingHeight = c.mounting;
        QMSetProcPar(&par);
        EXPECT_FLOAT_EQ(par.startFrequencyAst, c.startAstBack) << c.startAst;
        EXPECT_FLOAT_EQ(par.endFrequencyAst, c.endAstBack) << c.endAst;
        EXPECT_FLOAT_EQ(par.frequencyStep, c.stepBack) << c.step;
        EXPECT_FLOAT_EQ(par.mountingHeight, c.mountingBack) << c.mounting;
    }
}

// Sums of a burst in double: a single-precision sum overflows long before
// the values do.
TEST(HostileSeries, MeansAndDeviationsOfHugeValuesAreFinite)
{
    // 2048 x 3e38 is about 6e41, far beyond a float but small for a double. The sum is also exact,
    // as 2048 is a power of two, so the mean equals the values and the deviation is exactly zero.
    std::vector<float> big(2048, 3e38f);
    EXPECT_FLOAT_EQ(static_cast<float>(SeriesMean(big.data(), 2048)), 3e38f);
    EXPECT_EQ(SeriesStdDev(big.data(), 2048), 0.0);
    std::vector<float> spike(2048, 10.0f);
    spike[300] = 1.9e19f;
    const double sd = SeriesStdDev(spike.data(), 2048);
    EXPECT_TRUE(std::isfinite(sd));
    // One outlier A among n nearly equal values gives a deviation of about A / sqrt(n), here
    // 1.9e19 / 45.25 = 4.2e17.
    EXPECT_NEAR(sd, 1.9e19 / std::sqrt(2048.0), 1e17);
    DespikeSeries(spike.data(), 2048);
    // Both neighbours are 10, so the repaired value must be 10 whether it is repeated or
    // interpolated.
    EXPECT_FLOAT_EQ(spike[300], 10.0f);
}

} // namespace
