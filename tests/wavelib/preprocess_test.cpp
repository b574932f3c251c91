// Pre-processing: completion, despiking, detrending and the surface-track
// quality control.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tmx;

namespace {

constexpr double kPi = 3.141592653589793;

// Returns n single-precision values of a sine around offset. The period is counted in samples and
// need not be a whole number.
std::vector<float> Sine(int n, double amplitude, double period, double offset = 0.0)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(offset + amplitude * std::sin(2.0 * kPi * i / period));
    return x;
}

class PreProcessing : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }

    // A clean surface track of n values at about 10 m, a metre-high swell.
    void SetTrack(int n, double level = 10.0)
    {
        // A level of 2 m or less gets an amplitude of a quarter of it, so the track stays
        // positive: level 0.25 swings between about 0.19 and 0.31, well above the 1 cm limit.
        const std::vector<float> x = Sine(n, level > 2.0 ? 0.5 : level / 4.0, 23.7, level);
        std::memcpy(gState.trackSeries, x.data(), sizeof(float) * x.size());
        gState.trackCount = n;
        // SurfaceTrackQc takes pressure and depth from the state. Equal pressure and track level
        // pass the distance check, and a depth of 10.5 m puts the upper range limit at 16.8 m. A
        // test that needs other values has to set them after this call.
        gState.meanPressure = static_cast<float>(level);
        gState.waterDepth = static_cast<float>(level + 0.5);
    }
};

TEST_F(PreProcessing, DespikeReplacesSpikesByTheRunRule)
{
    struct Case {
        const char* name;
        int index;
        // Takes the series as it was before the spike. A spike inside becomes the mean of its two
        // neighbours; at either end there is one neighbour, and its value is copied.
        float expected(const std::vector<float>& x) const
        {
            const int n = static_cast<int>(x.size());
            if (index == 0)
                return x[1];
            if (index == n - 1)
                return x[static_cast<std::size_t>(n - 2)];
            return (x[static_cast<std::size_t>(index - 1)] + x[static_cast<std::size_t>(index + 1)]) / 2.0f;
        }
    } cases[] = {{"middle", 400}, {"first", 0}, {"last", 1023}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> x = Sine(1024, 0.3, 37.0, 10.0);
        const std::vector<float> clean = x;
        // Taken before the spike is added. The sine has a deviation of 0.21, so the spike is about
        // 4.2 high; it raises the deviation to about 0.25 and still stands some 17 of them out.
        const double sigma = SeriesStdDev(x.data(), 1024);
        x[static_cast<std::size_t>(c.index)] += static_cast<float>(20.0 * sigma);
        DespikeSeries(x.data(), 1024);
        EXPECT_NEAR(x[static_cast<std::size_t>(c.index)], c.expected(clean), 1e-5);
        // Nothing else moved.
        for (int i = 0; i < 1024; ++i) {
            // Compared exactly: values that are not spikes must pass through without even a
            // rounding change.
            if (i != c.index) {
                ASSERT_EQ(x[static_cast<std::size_t>(i)], clean[static_cast<std::size_t>(i)]) << i;
            }
        }
    }
}

TEST_F(PreProcessing, DespikeFillsARunLinearly)
{
    std::vector<float> x = Sine(512, 0.3, 37.0, 10.0);
    const float before = x[99], after = x[103];
    // Three values near 20 above the rest raise the deviation to about 1.5 and are still some 13
    // of them away. The run is filled from its good neighbours 99 and 103, four steps apart, so
    // the values lie at 1/4, 2/4 and 3/4 of the way.
    for (int i = 100; i <= 102; ++i)
        x[static_cast<std::size_t>(i)] = 30.0f;
    DespikeSeries(x.data(), 512);
    for (int i = 100; i <= 102; ++i)
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], before + (after - before) * (i - 99) / 4.0f, 1e-5);
}

TEST_F(PreProcessing, TrendAndMeanAreRemoved)
{
    std::vector<float> x = Sine(1024, 0.4, 64.0); // whole periods: mean 0
    for (int i = 0; i < 1024; ++i)
        x[static_cast<std::size_t>(i)] += static_cast<float>(12.0 + 0.001 * i);
    // The series is changed in place and its mean before the change is returned. The ramp adds its
    // value at the centre, 0.001 x 511.5, so 12.5115 is expected.
    const double mean = FitMeanAndTrend(x.data(), 1024);
    EXPECT_NEAR(mean, 12.0 + 0.001 * 1023 / 2.0, 1e-4);
    // What is left is the sine less its own least-squares line: no mean, no
    // trend, and a straight line away from the sine.
    const std::vector<float> sine = Sine(1024, 0.4, 64.0);
    double sum = 0.0, moment = 0.0;
    for (int i = 0; i < 1024; ++i) {
        sum += x[static_cast<std::size_t>(i)];
        // Weighting by the distance from the centre index 511.5 keeps a constant from counting as
        // a trend.
        moment += (i - 511.5) * x[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(sum / 1024, 0.0, 1e-5);
    EXPECT_NEAR(moment / 1024, 0.0, 2e-3);
    for (int i = 1; i < 1023; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // The second difference of a straight line is zero. Checking it on the result minus the
        // sine shows that just a line was taken off, without having to know the slope the fit
        // found.
        const double d2 = (x[u + 1] - sine[u + 1]) - 2.0 * (x[u] - sine[u]) + (x[u - 1] - sine[u - 1]);
        ASSERT_NEAR(d2, 0.0, 1e-5) << i;
    }
    // An empty series returns 0 and does not divide by its length.
    EXPECT_EQ(FitMeanAndTrend(x.data(), 0), 0.0);
}

TEST_F(PreProcessing, InterleavedTrendTakesEveryOtherPair)
{
    // Pairs 0,1 / 4,5 / ... carry 5 + 0.01 k; pairs 2,3 / 6,7 / ... 8 - 0.02 k.
    std::vector<float> x(64);
    for (int k = 0; k < 32; ++k) {
        // Maps k = 0, 1, 2, 3, 4 to 0, 1, 4, 5, 8, the places of the first channel. The second
        // channel lies two places further, and the last index used is 61 + 2 = 63.
        const int i = 2 * k - (k % 2);
        x[static_cast<std::size_t>(i)] = static_cast<float>(5.0 + 0.01 * k);
        x[static_cast<std::size_t>(i + 2)] = static_cast<float>(8.0 - 0.02 * k);
    }
    // The count is that of one channel, 32, not the 64 values of the array. The second channel is
    // reached by starting two values in. Each call may change its own channel alone, or the other
    // mean would be wrong.
    const double first = FitMeanAndTrendInterleaved(x.data(), 32);
    const double second = FitMeanAndTrendInterleaved(x.data() + 2, 32);
    EXPECT_NEAR(first, 5.0 + 0.01 * 15.5, 1e-5);
    EXPECT_NEAR(second, 8.0 - 0.02 * 15.5, 1e-5);
    for (float v : x)
        EXPECT_NEAR(v, 0.0f, 1e-5);
}

TEST_F(PreProcessing, StatisticsInSinglePrecision)
{
    const float x[] = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_DOUBLE_EQ(SeriesMean(x, 4), 2.5);
    // The divisor is n - 1: the squared deviations from 2.5 add up to 5, and 5 / 3 gives 1.291. A
    // single value would divide by zero, so it has to return 0.
    EXPECT_NEAR(SeriesStdDev(x, 4), std::sqrt(5.0 / 3.0), 1e-6);
    EXPECT_EQ(SeriesStdDev(x, 1), 0.0);
}

TEST_F(PreProcessing, CleanTrackIsValid)
{
    SetTrack(2048);
    SurfaceTrackQc();
    EXPECT_EQ(gState.trackValid, 1);
    EXPECT_EQ(gState.noDetects, 0);
    EXPECT_EQ(gState.badDetects, 0);
    EXPECT_NEAR(gState.meanTrackDistance, 10.0, 0.01);
}

TEST_F(PreProcessing, LeadingTrackSamples)
{
    const struct {
        const char* name;
        int zeros;
        int leadingDeep; // samples at the depth limit after the zeros
        bool valid;
    } cases[] = {
        {"first two zero", 2, 0, false},
        {"first zero", 1, 0, true},
        // A gap over the first two samples leaves nothing to fill it from.
        {"48 without detection", 0, 48, false},
        {"49 without detection", 0, 49, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAllState();
        SetTrack(2048);
        // Kept before the check runs, because SurfaceTrackQc rewrites the series in place.
        const float second = gState.trackSeries[1];
        // 10.5 m x 1.6 = 16.8 m. A value 0.01 above it counts as no detection, just as a zero
        // does.
        const double limit = gState.waterDepth * 1.6;
        for (int i = 0; i < c.zeros; ++i)
            gState.trackSeries[i] = 0.0f;
        for (int i = 0; i < c.leadingDeep; ++i)
            gState.trackSeries[i] = static_cast<float>(limit + 0.01);
        SurfaceTrackQc();
        EXPECT_EQ(gState.trackValid, c.valid ? 1 : 0);
        if (c.zeros == 1) {
            // Copied, then detrended and put back at its mean level.
            EXPECT_NEAR(gState.trackSeries[0], second, 0.005);
        }
    }
}

TEST_F(PreProcessing, DepthLimitOfTheTrack)
{
    // Limit 1.6 x depth above 5 m, 2 x depth - 1 below, at least 1 m.
    const struct {
        double depth;
        double limit;
    } cases[] = {{4.0, 7.0}, {20.0, 32.0}, {0.5, 1.0}};
    for (const auto& c : cases) {
        for (double offset : {-0.05, 0.05}) {
            ResetAllState();
            // The track runs at half the depth, so apart from the one value set below it stays
            // inside the limits. SetTrack also sets waterDepth to its level plus 0.5, hence the
            // depth under test has to be written after it.
            SetTrack(2048, c.depth * 0.5);
            gState.waterDepth = static_cast<float>(c.depth);
            // The three depths take different branches: 2 x 4 - 1 = 7, 1.6 x 20 = 32, and 2 x 0.5
            // - 1 = 0, which the floor lifts to 1. Five centimetres to either side show where the
            // limit lies.
            gState.trackSeries[1000] = static_cast<float>(c.limit + offset);
            SurfaceTrackQc();
            EXPECT_EQ(gState.noDetects, offset > 0 ? 1 : 0) << c.depth << " " << offset;
        }
    }
}

TEST_F(PreProcessing, RangeFailuresAgainstTheTenPercentLimit)
{
    // 2048 values: the limit is 204.
    const struct {
        int failures;
        bool valid;
        int badDetects;
    } cases[] = {{203, true, 0}, {204, false, 0}, {205, false, 0}};
    for (const auto& c : cases) {
        ResetAllState();
        SetTrack(2048);
        // Nine apart, each failure has good neighbours and is a gap of one, so the total alone
        // decides. The last index is 100 + 9 x 204 = 1936, inside the track.
        for (int k = 0; k < c.failures; ++k)
            gState.trackSeries[100 + 9 * k] = 0.001f; // closer than 1 cm
        SurfaceTrackQc();
        // A tenth of 2048 is 204.8, cut to 204, and reaching that number already rejects the
        // track: 203 passes, 204 does not. Range failures count in noDetects and leave badDetects
        // at 0.
        EXPECT_EQ(gState.trackValid, c.valid ? 1 : 0) << c.failures;
        EXPECT_EQ(gState.noDetects, c.failures);
        EXPECT_EQ(gState.badDetects, c.badDetects);
    }
}

TEST_F(PreProcessing, TrackFarFromThePressureIsInvalid)
{
    for (double distance : {9.5, 10.5}) {
        ResetAllState();
        SetTrack(2048, 15.0);
        // The pressure is set 9.5 or 10.5 m below the track level, to either side of a 10 m limit.
        // The depth of 25 m keeps the range limit at 40 m, so that check cannot reject the track
        // instead.
        gState.meanPressure = static_cast<float>(15.0 - distance);
        gState.waterDepth = 25.0f;
        SurfaceTrackQc();
        EXPECT_EQ(gState.trackValid, distance < 10.0 ? 1 : 0) << distance;
    }
}

TEST_F(PreProcessing, SingleTrackSpikeIsReplaced)
{
    SetTrack(2048);
    const float expected = (gState.trackSeries[499] + gState.trackSeries[501]) / 2.0f;
    // At most 13.5 m, this is inside the range limit of 16.8 m but more than 8 standard deviations
    // out. It is therefore found by the statistical pass and counted in badDetects, not in
    // noDetects.
    gState.trackSeries[500] += 3.0f;
    SurfaceTrackQc();
    EXPECT_EQ(gState.trackValid, 1);
    EXPECT_EQ(gState.badDetects, 1);
    // Looser than in the despiking tests, because the track is also detrended and put back at its
    // mean level.
    EXPECT_NEAR(gState.trackSeries[500], expected, 1e-3);
}

TEST_F(PreProcessing, MarginsReplaceTheFirstStatisticalPass)
{
    // A stretch 1.3 m below the pressure: within 4 sigma of this track, below
    // the lower margin of 1.25 m.
    for (bool margins : {false, true}) {
        ResetAllState();
        SetTrack(2048);
        // With this stretch the deviation is about 0.37 m, so 4 sigma reaches 1.5 m and the 1.3 m
        // dip stays. The margin puts the lower bound at 10 - 1.25 = 8.75 m and 8.7 falls under it.
        for (int i = 770; i < 785; ++i)
            gState.trackSeries[i] = 8.7f;
        gState.useTrackMargins = margins ? 1 : 0;
        gState.trackMarginBelow = 1.25f;
        gState.trackMarginAbove = 2.0f;
        SurfaceTrackQc();
        EXPECT_EQ(gState.trackValid, 1);
        if (margins) {
            // The untouched track stays above 9.5 m. A middle value above 9 m therefore means the
            // stretch was refilled from its ends.
            EXPECT_GT(gState.trackSeries[777], 9.0f);
        } else {
            EXPECT_LT(gState.trackSeries[777], 9.0f);
        }
    }
}

// The pre-processing export, per method.
struct OutputCase {
    const char* name;
    int method;
    bool suvForm;
    bool keepRaw;
    // The three flags say which outputs the export may touch. Where one is false, the marker put
    // in beforehand has to be still there afterwards.
    bool astOutWritten;
    bool pressureOutWritten;
    bool astValidWritten;
};

TEST_F(PreProcessing, OutputsPerMethod)
{
    const OutputCase cases[] = {
        {"PUV", WaveMethodPUV, false, false, true, true, false},
        {"PUV longer form", WaveMethodPUV, true, false, false, false, false},
        {"SUV", WaveMethodSUV, false, false, true, true, true},
        {"MLMST", WaveMethodMLMST, false, false, true, true, true},
        {"SUV raw", WaveMethodSUV, false, true, true, true, false},
        {"MLM", WaveMethodMLM, false, false, false, false, false},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAllState();
        // The order is that of a real burst: instrument, processing parameters, header with the
        // sample count, then the samples one by one. The pre-processing call comes after the last
        // sample.
        WaveInstrumentConfig config{};
        config.rateCode = 1;
        config.acousticFrequency = 600000.0f;
        config.familyCode = 3;
        config.pingCount = 100;
        config.cellWord = 100;
        QMSetInstrumentConfig(&config);
        WaveProcPar par{};
        par.method = c.method;
        par.beamsIncluded = 15;
        par.mountingHeight = 0.5f;
        QMSetProcPar(&par);
        WaveHeader h{};
        h.sampleCount = 512;
        QMSetWaveHeader(&h);
        for (int k = 0; k < 512; ++k) {
            // A slow rise of about 1 m over the burst with a wave on top. The rise separates the
            // detrended outputs from the raw one.
            const double level = 10.0 + 0.002 * k + 0.3 * std::sin(2.0 * kPi * k / 17.3);
            if (c.suvForm) {
                WaveSampleSUV s{};
                s.valid = 1;
                s.pressure = static_cast<float>(level);
                s.astDistance = static_cast<float>(level);
                s.velocity[3] = static_cast<float>(level);
                s.amplitude[0] = s.amplitude[1] = s.amplitude[2] = 100;
                QMSetWaveSampleSUV(&s);
            } else {
                WaveSample s{};
                s.valid = 1;
                s.pressure = static_cast<float>(level);
                s.astDistance = static_cast<float>(level);
                // The second surface-track distance of the sample; this is how 512 samples give
                // the 1024 track values checked below.
                s.velocity[3] = static_cast<float>(level);
                s.amplitude[0] = s.amplitude[1] = s.amplitude[2] = 100;
                QMSetWaveSample(&s);
            }
        }
        auto pre = std::make_unique<WavePreProcessData>();
        for (float& v : pre->astOut)
            v = -1234.0f;
        for (float& v : pre->pressureOut)
            v = -1234.0f;
        // Neither 0 nor 1, so that any verdict written by the export is told apart from none.
        pre->astValid = 77;
        pre->keepAstRaw = c.keepRaw ? 1 : 0;
        if (c.suvForm)
            QMPreProcessSUV(0, pre.get());
        else
            QMPreProcess(0, pre.get());
        // Set for each method, also where the export writes none of the three outputs.
        EXPECT_EQ(pre->done, 1);
        EXPECT_EQ(pre->astOut[0] != -1234.0f, c.astOutWritten);
        EXPECT_EQ(pre->pressureOut[0] != -1234.0f, c.pressureOutWritten);
        EXPECT_EQ(pre->astValid != 77, c.astValidWritten);
        EXPECT_NEAR(gState.meanPressure, 10.0 + 0.002 * 511 / 2.0, 0.01);
        // The pressure sensor sits 0.5 m above the bed, so the mounting height is added to the
        // mean pressure, about 10.511, to get the depth.
        EXPECT_NEAR(gState.waterDepth, gState.meanPressure + 0.5, 1e-5);
        if (c.pressureOutWritten) {
            // The despiked pressure without its trend, at its own mean level.
            for (int k = 0; k < 512; k += 51)
                EXPECT_NEAR(pre->pressureOut[k], gState.meanPressure + 0.3 * std::sin(2.0 * kPi * k / 17.3), 0.02);
        }
        if (c.method == WaveMethodSUV || c.method == WaveMethodMLMST) {
            EXPECT_EQ(gState.trackCount, 1024);
            EXPECT_EQ(gState.trackRate, 2.0f);
            if (c.keepRaw) {
                // Element 2 is the first distance of sample 1. With the raw track asked for it has
                // to be the input value, about 10.109, with the trend still in it.
                EXPECT_FLOAT_EQ(pre->astOut[2], static_cast<float>(10.0 + 0.002 + 0.3 * std::sin(2.0 * kPi / 17.3)));
            } else {
                EXPECT_EQ(pre->astValid, 1);
            }
        }
    }
}

} // namespace
