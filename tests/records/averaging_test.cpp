// Averaging of burst pings (0x2B) and quality records (0x6A).
#include "records/currentdata.h"

#include "testdata/currentrecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testdata::CurrentValues;
using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<CCurrentData> Averaging(int beams, int cells, bool on = true)
{
    auto r = std::make_unique<CCurrentData>();
    CurrentSetup s;
    s.beams = beams;
    s.cells = cells;
    r->Init(s);
    r->averagingMode = on;
    return r;
}

// The null time makes the record's own time count. With qualityVelocity set, a 0x2B ping leaves
// velocities and SNR to the 0x6A record that follows it.
bool Decode(CCurrentData& r, const Bytes& bytes, bool qualityVelocity = false)
{
    return r.Decode(nullptr, fw::Bytes(bytes.data(), bytes.size()), qualityVelocity);
}

// A ping whose every velocity is `velocity` counts and amplitude `amplitude`.
Bytes Ping(int ping, int beams, int cells, std::int16_t velocity, std::uint8_t amplitude, std::uint32_t pressure = 0)
{
    CurrentValues v = testdata::PatternValues(beams, cells);
    v.ping = ping;
    v.velocity.assign(v.velocity.size(), velocity);
    v.amplitude.assign(v.amplitude.size(), amplitude);
    v.correlation.assign(v.correlation.size(), 50);
    v.pressure = pressure;
    // The remainder keeps the seconds within 0 to 59 for large ping numbers.
    v.time.wSecond = static_cast<std::uint16_t>(ping % 60);
    return testdata::BurstPing(v);
}

Bytes Quality(int beams, int cells, std::int16_t velocity, const std::vector<std::uint8_t>& quality)
{
    CurrentValues v = testdata::PatternValues(beams, cells);
    v.velocity.assign(v.velocity.size(), velocity);
    v.snrWords.assign(v.velocity.size(), 1000);
    v.flagsA.assign(static_cast<std::size_t>(cells), 0);
    // Rejected and accepted pings set different bits in cell 0, so the flags of an average show
    // which kinds went into it.
    v.flagsA[0] = static_cast<std::uint8_t>(quality[0] == 1 ? 0x10 : 0x01);
    v.quality = quality;
    return testdata::QualityRecord(v);
}

TEST(Averaging, RejectedShareDecidesTheCellQuality)
{
    struct Case {
        int rejected; // of 4 pings, in cell 1
        std::uint8_t quality;
    };
    // 1 x 100 / 4 = 25: still good (3); 2 x 100 / 4 = 50: rejected (1).
    for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 1}, Case{4, 1}}) {
        auto r = Averaging(3, 2);
        for (int ping = 1; ping <= 4; ++ping) {
            // The ping comes first and carries zero velocities; the quality record then brings the
            // real ones, 100 to 400 counts, that is 0.1 to 0.4 m/s.
            ASSERT_TRUE(Decode(*r, Ping(ping, 3, 2, 0, 100), true));
            const std::uint8_t q = ping <= c.rejected ? 1 : 0;
            ASSERT_TRUE(Decode(*r, Quality(3, 2, static_cast<std::int16_t>(100 * ping), {q, 0}), true));
        }
        // Four pings and four quality records give a count of 4: a quality record adds to the sums
        // but does not count as a ping.
        EXPECT_EQ(r->ensembleCount, 4);
        r->FinishAverage(true);
        EXPECT_EQ(r->cellQuality[0], c.quality) << c.rejected;
        EXPECT_EQ(r->cellQuality[1], 3);
        EXPECT_EQ(r->rejectedPings[0], c.rejected);
        // Velocities: the mean of the accepted pings only.
        if (c.rejected < 4) {
            // With one rejected ping the mean is (0.2 + 0.3 + 0.4) / 3 = 0.3; dividing by all four
            // pings would give 0.225. With all four rejected there is no accepted ping to average,
            // so the velocity is not checked.
            double sum = 0;
            for (int ping = c.rejected + 1; ping <= 4; ++ping)
                sum += 0.1 * ping;
            EXPECT_NEAR(r->cells[0].velocity[0], sum / (4 - c.rejected), 1e-12);
        }
        // Cell 1 has no rejected ping, so all four count whatever happens in cell 0: (0.1 + 0.2 +
        // 0.3 + 0.4) / 4 = 0.25.
        EXPECT_NEAR(r->cells[1].velocity[2], 0.25, 1e-12);
        EXPECT_DOUBLE_EQ(r->cells[1].snr[0], 10.0);
        // The flags are combined with OR over the pings: 0x01 from accepted and 0x10 from rejected
        // ones give 0x11 when both occur.
        EXPECT_EQ(r->cellFlagsA[0], c.rejected == 0 ? 0x01 : c.rejected == 4 ? 0x10 : 0x11);
        EXPECT_EQ(r->largestEnsembleCount, 4);
        EXPECT_EQ(r->ensembleCount, 0);
    }
}

TEST(Averaging, AmplitudeAndCorrelationRoundHalfAwayFromZero)
{
    struct Case {
        double sum;
        int count;
        std::uint16_t expected;
    };
    // 25 / 2 = 12.5 becomes 13 and 1249 / 100 = 12.49 becomes 12. The case 1250 / 100 = 12.5 tells
    // this rounding from half-to-even and from truncation, which would both give 12.
    for (const Case& c : {Case{25, 2, 13}, Case{1249, 100, 12}, Case{24, 2, 12}, Case{0, 3, 0}, Case{1250, 100, 13}}) {
        auto r = Averaging(3, 1);
        // The count and sums are set directly, because whole pings could not easily give such
        // sums.
        r->ensembleCount = c.count;
        r->cells[0].amplitudeSum[1] = c.sum;
        r->cells[0].correlationSum[2] = c.sum;
        r->FinishAverage(false);
        EXPECT_EQ(r->cells[0].amplitude[1], c.expected) << c.sum << "/" << c.count;
        EXPECT_EQ(r->cells[0].correlation[2], c.expected) << c.sum << "/" << c.count;
    }
}

TEST(Averaging, NothingToFinishWithoutPings)
{
    auto r = Averaging(3, 1);
    r->cells[0].velocity[0] = 2.0;
    r->pressure = 10.0;
    // With a count of 0 there is nothing to divide by, so values already in the record have to
    // stay.
    r->FinishAverage(false);
    EXPECT_EQ(r->cells[0].velocity[0], 2.0);
    EXPECT_EQ(r->pressure, 10.0);
}

// The first ping of a new burst finishes the previous average and is not
// accumulated; the caller takes the average, then feeds the ping again.
TEST(Averaging, FirstPingOfANewBurstIsFedTwice)
{
    auto r = Averaging(2, 3);
    // Burst 1: velocities 100, 200, 300 counts; pressures 1, 2, 3 dbar.
    for (int ping = 1; ping <= 3; ++ping)
        ASSERT_TRUE(Decode(*r, Ping(ping, 2, 3, static_cast<std::int16_t>(100 * ping), 60, 1000u * ping)));
    EXPECT_EQ(r->ensembleCount, 3);

    // Ping 1 of burst 2 finishes burst 1 ...
    const Bytes first = Ping(1, 2, 3, 1000, 80, 7000);
    // The ping number falls from 3 to 1, which ends the burst. The mean is 0.2 m/s from the first
    // three pings; had this ping's 1000 counts been added, it would be 0.4.
    ASSERT_TRUE(Decode(*r, first));
    // The count back at 0 after a successful decode shows that an average is ready and that the
    // ping still has to be fed again.
    EXPECT_EQ(r->ensembleCount, 0);
    EXPECT_NEAR(r->cells[2].velocity[1], 0.2, 1e-12);
    EXPECT_NEAR(r->pressure, 2.0, 1e-12);
    EXPECT_EQ(r->cells[0].amplitude[0], 60);
    EXPECT_EQ(r->cells[0].meanAmplitude, 60);
    EXPECT_DOUBLE_EQ(r->cells[0].snr[0], 30.0);
    EXPECT_EQ(r->largestEnsembleCount, 3);
    EXPECT_EQ(r->decoded, 1);

    // ... and fed again it starts burst 2.
    ASSERT_TRUE(Decode(*r, first));
    // The open average is gone, so the same bytes are accumulated this time.
    EXPECT_EQ(r->ensembleCount, 1);
    ASSERT_TRUE(Decode(*r, Ping(2, 2, 3, 2000, 90, 9000)));
    r->FinishAverage(false);
    // Burst 2's average is the mean of its own two pings.
    EXPECT_NEAR(r->cells[1].velocity[0], 1.5, 1e-12);
    // (7 + 9) / 2 = 8 dbar, and the amplitude below is (80 + 90) / 2 = 85; nothing of burst 1 is
    // left in the sums.
    EXPECT_NEAR(r->pressure, 8.0, 1e-12);
    EXPECT_EQ(r->cells[1].amplitude[1], 85);
    EXPECT_EQ(r->cells[1].correlation[1], 50);
}

TEST(Averaging, PingsWithoutAveraging)
{
    auto r = Averaging(3, 2, false);
    struct Step {
        int ping;
        int burst;
    };
    // The burst counter goes up when the ping number falls.
    for (const Step& s : {Step{1, 0}, Step{2, 0}, Step{3, 0}, Step{1, 1}, Step{5, 1}, Step{2, 2}}) {
        // From 1 to 5 pings are missing, but the number rises, so it stays the same burst; from 5
        // to 2 it falls and the counter goes to 2.
        ASSERT_TRUE(Decode(*r, Ping(s.ping, 3, 2, 250, 40, 1234)));
        EXPECT_EQ(r->ensembleNumber, s.ping);
        EXPECT_EQ(r->ensembleCounter, s.burst);
    }
    EXPECT_DOUBLE_EQ(r->cells[1].velocity[2], 0.25);
    EXPECT_DOUBLE_EQ(r->cells[1].snr[2], 20.0); // amplitude x 0.5, no noise subtracted
    EXPECT_DOUBLE_EQ(r->pressure, 1.234);
    EXPECT_EQ(r->ensembleCount, 0);

    // With the quality-velocity flag the velocities and SNR are left for 0x6A.
    ASSERT_TRUE(Decode(*r, Ping(3, 3, 2, 999, 90), true));
    // 0.25 is left from the previous ping, not the 0.999 of this one, while the amplitude below is
    // already the new one.
    EXPECT_DOUBLE_EQ(r->cells[1].velocity[2], 0.25);
    EXPECT_DOUBLE_EQ(r->cells[1].snr[2], 20.0);
    EXPECT_EQ(r->cells[1].amplitude[2], 90);
}

TEST(Averaging, ResetAverageClearsTheAccumulators)
{
    auto r = Averaging(3, 2);
    ASSERT_TRUE(Decode(*r, Ping(1, 3, 2, 100, 50, 5000)));
    // Cell 0 is rejected and cell 1 accepted, so that the reset has both kinds of ping to clear.
    ASSERT_TRUE(Decode(*r, Quality(3, 2, 100, {1, 0})));
    r->ResetAverage();
    EXPECT_EQ(r->ensembleCount, 0);
    EXPECT_EQ(r->pressure, 0.0);
    EXPECT_EQ(r->ensembleNumber, 0);
    EXPECT_EQ(r->cells[0].velocity[0], 0.0);
    EXPECT_EQ(r->cells[0].amplitudeSum[0], 0.0);
    EXPECT_EQ(r->rejectedPings[0], 0);
    EXPECT_EQ(r->validPings[1], 0);
    EXPECT_EQ(r->cellFlagsA[0], 0);
}

} // namespace
