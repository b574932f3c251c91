// Deployment model: defaults, conversions, code tables and timing counts.
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture that puts a fixed clock and a recording prompt in force for one test, so dates taken
// from the current time are predictable and notices can be counted. A new fixture is built for
// each test, so the record starts empty.
class ConfigTest : public ::testing::Test {
protected:
    // The last configuration message is static state of CConfig and would outlive a test, so it is
    // reset before the test body runs. The scopes can use clock_ and prompt_ here because those
    // members are declared first and already built.
    ConfigTest() : clockScope_(clock_), promptScope_(prompt_) { CConfig::ResetLastConfigMessage(); }
    ~ConfigTest() override { ResetProgramBeamAngle(); }

    fw::FixedClock clock_{fw::SYSTEMTIME{2024, 5, 0, 17, 10, 30, 0, 0}};
    fw::RecordingPrompt prompt_;

private:
    // Kept below clock_ and prompt_: members are destroyed in reverse order, so the scopes end
    // while the objects they refer to still exist.
    fw::ScopedClock clockScope_;
    fw::ScopedPrompt promptScope_;
};

TEST_F(ConfigTest, DefaultConstructedIsTheCurrentMeterExample)
{
    const CConfig c;
    EXPECT_EQ(c.m_kind, kSorvantaCurrentMeter);
    EXPECT_EQ(c.m_frequency, 2000000.0);
    EXPECT_EQ(c.m_beams, 3);
    EXPECT_EQ(c.m_measurementInterval, 600);
    EXPECT_EQ(c.m_averageInterval, 60);
    EXPECT_EQ(c.m_compassUpdateRate, 2);
    EXPECT_EQ(c.m_blanking, 35.0);
    EXPECT_EQ(c.m_powerLevel, 2);
    EXPECT_EQ(c.m_salinity, 35.0);
    EXPECT_EQ(c.m_diagEnabled, 1);
    EXPECT_EQ(c.m_transmitLength, 75.0);
    EXPECT_EQ(c.m_receiveLength, 75.0);
    EXPECT_EQ(c.m_pingDistance, 1000.0);
    EXPECT_EQ(c.m_system1, 125);
    EXPECT_EQ(c.m_system2, 49);
    EXPECT_EQ(c.m_system3, 32);
    EXPECT_EQ(c.m_system4, 437);
    EXPECT_EQ(c.m_system5, 512);
    EXPECT_EQ(c.m_pings, 1);
    EXPECT_EQ(c.m_measurementLoad, 4);
    EXPECT_EQ(c.m_batteryCapacity, 50.0);
    EXPECT_EQ(c.m_deploymentDuration, 30.0);
    // The deployment starts now.
    EXPECT_DOUBLE_EQ(c.m_deploymentStart, fw::OleDateTime(2024, 5, 17, 10, 30, 0).GetValue());
    // No notice while the defaults of every kind were built.
    EXPECT_TRUE(prompt_.entries.empty());
    EXPECT_EQ(CConfig::GetLastConfigMessage(), "");
}

TEST_F(ConfigTest, KindFieldsKeepTheirOwnDefaultsAfterConstruction)
{
    const CConfig c;
    EXPECT_EQ(c.m_stageAverageInterval, 60);
    EXPECT_EQ(c.m_stageQualityThreshold, 150);
    EXPECT_EQ(c.m_waveSamples, 1024);
    EXPECT_EQ(c.m_imuDataType, 3);
    EXPECT_EQ(c.m_verticalVelocityRange, 100.0);
    EXPECT_EQ(c.m_endFrequency, 0.49);
}

TEST_F(ConfigTest, SetDefaultsBeams)
{
    struct Case {
        bool newest;
        int beams;
        int expected;
    };
    // The older family raises 1 and 2 beams to 3 and keeps 4; the newest raises 0 to 1 and keeps 1
    // and 2. The flag has to be set before SetDefaults, which reads it.
    for (const Case& tc : {Case{false, 1, 3}, Case{false, 2, 3}, Case{false, 4, 4}, Case{true, 1, 1}, Case{true, 0, 1},
                           Case{true, 2, 2}}) {
        CConfig c;
        c.m_newestFamily = tc.newest ? 1 : 0;
        c.SetDefaults(tc.beams, kSorvantaCurrentMeter, 2000000);
        EXPECT_EQ(c.m_beams, tc.expected) << tc.newest << "/" << tc.beams;
        EXPECT_EQ(c.m_headBeams, tc.expected);
    }
}

// For every kind and band, the distances computed back from the counts lie
// within one count of the distances the counts were computed from.
TEST_F(ConfigTest, EveryKindsCountsGiveItsDistancesBack)
{
    for (int kind = 0; kind <= 6; ++kind) {
        for (double f : {150000.0, 300000.0, 500000.0, 1000000.0, 2000000.0}) {
            CConfig c;
            c.SetDefaults(3, kind, f);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << f);
            // The tolerance is the distance of one count plus 1 cm. Turning a distance into a
            // count rounds it, so the way back can miss by up to a count; the extra centimetre
            // leaves room for rounded distances.
            const double tx = c.TransmitCmFromCount(1) + 1.0;
            const double rx = c.ReceiveCmFromCount(1) + 1.0;
            const double ping = c.PingCmFromCount(1) + 1.0;
            EXPECT_NEAR(c.TransmitCmFromCount(c.m_system1), c.m_transmitLength, tx);
            EXPECT_NEAR(c.ReceiveCmFromCount(c.m_system3), c.m_receiveLength, rx);
            EXPECT_NEAR(c.PingCmFromCount(c.m_system4), c.m_pingDistance, ping);
            EXPECT_NEAR(c.BlankingCmFromCounts(c.m_system1, c.m_system2), c.m_blanking, tx + ping);
            EXPECT_GE(c.m_pings, 1);
            EXPECT_TRUE(prompt_.entries.empty());
        }
    }
}

TEST_F(ConfigTest, CurrentMeterCountsAtTwoMegahertz)
{
    const CConfig c;
    EXPECT_EQ(c.TransmitCountFromCm(75), 125);
    EXPECT_EQ(c.BlankingCountFromCm(35, 75), 49);
    EXPECT_EQ(c.ReceiveCountFromCm(75), 32);
    EXPECT_EQ(c.PingCountFromCm(1000), 437);
    EXPECT_EQ(c.TransmitCmFromCount(125), 75.0);
    EXPECT_EQ(c.PingCmFromCount(437), 1000.0);
}

TEST_F(ConfigTest, TransmitCountRoundsUpExceptInBandAAndHr)
{
    CConfig c;
    c.m_frequency = 1000000; // d = 0.012 m per count
    // 1.3 / 1.2 is 1.08 and goes up to 2, so the transmit length is not shorter than asked.
    EXPECT_EQ(c.TransmitCountFromCm(1.3), 2);
    c.m_frequency = 400000; // band A: to nearest, d = 0.03
    // 4.0 / 3 is 1.33 and goes down to 1, where rounding up would give 2; 4.6 / 3 is 1.53 and goes
    // up.
    EXPECT_EQ(c.TransmitCountFromCm(4.0), 1);
    EXPECT_EQ(c.TransmitCountFromCm(4.6), 2);
}

TEST_F(ConfigTest, CellSizeFromCount)
{
    CConfig c; // kind 0 at 2 MHz: e = 0.02390625 m per count
    // The count is in steps of e / 256: 5120 / 256 = 20, and 20 * 0.02390625 = 0.478125, kept to
    // 0.01 m.
    EXPECT_DOUBLE_EQ(c.CellSizeFromCount(256 * 20), 0.48);  // 0.478125 rounds
    c.m_kind = kYwtInstrument;
    EXPECT_DOUBLE_EQ(c.CellSizeFromCount(256 * 20), 0.47);  // truncated on kind 4
    c.m_kind = kSorvantaProfiler;
    c.m_isHr = 1;
    EXPECT_DOUBLE_EQ(c.CellSizeFromCount(1000), 0.0264);    // 0.026367 to 0.0001 m
    // The high resolution unit is 0.00675 m, so 1000 / 256 * 0.00675 = 0.026367. Rounding that to
    // 0.0264 is not undone on the way back: 0.0264 / 0.00675 * 256 = 1001.2.
    EXPECT_EQ(c.CellSizeToCount(c.CellSizeFromCount(1000)), 1001);
    c.m_isHr = 0;
    EXPECT_EQ(c.CellSizeToCount(0.48), 5140);
}

TEST_F(ConfigTest, ZeroFrequencyAndZeroCountsGiveFiniteValues)
{
    CConfig c;
    c.m_frequency = 0;
    for (int kind = 0; kind <= 6; ++kind) {
        // The kind is assigned without SetDefaults, so the frequency stays 0. The calls whose
        // results are cast to void have only to return: an integer division by zero inside them
        // would be undefined behaviour.
        c.m_kind = kind;
        EXPECT_TRUE(std::isfinite(c.TransmitCmFromCount(100)));
        EXPECT_TRUE(std::isfinite(c.ReceiveCmFromCount(100)));
        EXPECT_TRUE(std::isfinite(c.CellSizeFromCount(1000)));
        EXPECT_EQ(c.TransmitCmFromCount(0), 0.0);
        (void)c.TransmitCountFromCm(75);
        (void)c.ReceiveCountFromCm(75);
        (void)c.CellSizeToCount(1.0);
        (void)c.PingsFromAverageInterval(0, 0, 0, 0, 0);
        (void)c.PingsFromLoad(0, 0, 0, 0, 0);
        (void)c.HrPings(100, 0, 0, 0, 10, 1);
        (void)c.HrMeasurementLoad(1, 3);
    }
    EXPECT_EQ(c.HrLagForVelocityRange(0), 0);
    EXPECT_EQ(CConfig::Kind1Load(0, 3), 0);
}

TEST_F(ConfigTest, TicksAndLags)
{
    CConfig c; // 2 MHz
    // One tick is 750 * 216 / 2.4e7 = 0.00675 m at 2 MHz, so 100 ticks are 0.675 m. At 1 MHz the
    // tick distance doubles, which halves the ticks per metre.
    EXPECT_DOUBLE_EQ(c.TicksToDistance(100), 100 * 750.0 * 216 / 2.4e7);
    EXPECT_EQ(c.DistanceToTicks(1.0), 148); // 2.4e7 / 162000
    EXPECT_EQ(c.HrLagForVelocityRange(0.25), 197);
    c.m_frequency = 1000000;
    EXPECT_DOUBLE_EQ(c.TicksToDistance(100), 2 * 100 * 750.0 * 216 / 2.4e7);
    EXPECT_EQ(c.DistanceToTicks(1.0), 74);
}

TEST_F(ConfigTest, CodeTables)
{
    CConfig c;
    struct LagCase {
        int lag;
        int code;
        int code6;
    };
    // The pairs 300/301 and 500/501 straddle table edges. A lag beyond a table does not get its
    // last code: 501 falls back to 3 on the second kind, 2001 to 4 on the first.
    for (const LagCase& tc : {LagCase{0, 0, 0}, LagCase{12, 0, 0}, LagCase{20, 1, 0}, LagCase{26, 2, 1},
                              LagCase{40, 3, 1}, LagCase{70, 4, 2}, LagCase{100, 4, 3}, LagCase{141, 5, 4},
                              LagCase{300, 5, 4}, LagCase{301, 6, 5}, LagCase{500, 6, 5}, LagCase{501, 6, 3},
                              LagCase{2001, 4, 3}}) {
        c.m_kind = kPellanVelocimeter;
        EXPECT_EQ(c.RangeCodeFromLag(tc.lag), tc.code) << tc.lag;
        c.m_kind = kQuintaroVelocimeter;
        EXPECT_EQ(c.RangeCodeFromLag(tc.lag), tc.code6) << tc.lag;
    }
    c.m_kind = kPellanVelocimeter;
    EXPECT_EQ(c.Lag1ForRangeCode(0), 12);
    EXPECT_EQ(c.Lag1ForRangeCode(4), 130);
    EXPECT_EQ(c.Lag1ForRangeCode(6), 2000);
    EXPECT_EQ(c.Lag2ForRangeCode(3), 130);
    EXPECT_EQ(c.Lag2ForRangeCode(5), 0);
    EXPECT_EQ(c.NominalVelocityRange(0), 7.0);
    EXPECT_EQ(c.NominalVelocityRange(6), 0.01);
    EXPECT_EQ(c.AnalogOutputScale(0, 0), 4793);    // 33554432 / 7000
    EXPECT_EQ(c.AnalogOutputScale(3, 0), 65535);   // 111848 is capped
    EXPECT_EQ(c.AnalogOutputRangeCode(4793, 0), 0);
    EXPECT_EQ(c.AnalogOutputRangeCode(0, 0), 3);
    c.m_kind = kQuintaroVelocimeter;
    EXPECT_EQ(c.Lag1ForRangeCode(5), 500);
    EXPECT_EQ(c.Lag2ForRangeCode(5), 1000);
    EXPECT_EQ(c.Lag3ForRangeCode(3), 155);
    EXPECT_EQ(c.Lag4ForRangeCode(2), 140);
    EXPECT_EQ(c.NominalVelocityRange(5), 0.03);
    for (int code = -1; code <= 7; ++code) {
        // Indexed by code + 1 so that -1 can be tried. Codes 0 to 6 give 2^code; -1 and 7 are out
        // of range and give 1.
        static constexpr int counts[] = {1, 1, 2, 4, 8, 16, 32, 64, 1};
        EXPECT_EQ(CConfig::CodeToCount(code), counts[code + 1]);
    }
    // Period and code are tied by 512 / 2^code: code 6 is 8 and code 3 is 64. A period of 0 has no
    // such code and gets 6.
    EXPECT_EQ(CConfig::RateCodeFromSamplePeriod(8), 6);
    EXPECT_EQ(CConfig::RateCodeFromSamplePeriod(0), 6);
    EXPECT_EQ(CConfig::RateCodeFromSamplePeriod(512), 0);
    EXPECT_EQ(CConfig::SamplePeriodFromRateCode(3), 64);
    EXPECT_EQ(CConfig::BurstCodeFromSamples(1), 0);
    // The inverse of CodeToCount: 64 is 2^6. The next power, 128, would need code 7, which is out
    // of range, so it gives 0.
    EXPECT_EQ(CConfig::BurstCodeFromSamples(64), 6);
    EXPECT_EQ(CConfig::BurstCodeFromSamples(128), 0);
}

TEST_F(ConfigTest, PingsRulesUseIntegerCounts)
{
    CConfig c; // kind 0 at 2 MHz, 3 beams
    // 50 / 60 is 0: one ping.
    EXPECT_EQ(c.PingsFromAverageInterval(60, 0, 1000, 3, 0), 1);
    // 50 / 10 = 5 gives 6 pings and 50 / 60 = 0 gives 1: the integer quotient plus one.
    EXPECT_EQ(c.PingsFromAverageInterval(10, 0, 1000, 3, 0), 6);
    EXPECT_EQ(c.PingsFromAverageInterval(1, 0, 1000, 3, 0), 23);  // 69 / 3
    EXPECT_EQ(c.PingsFromAverageInterval(1, 0, 1000, 3, 1), 6);   // 18 / 3
    // Ping distance times beams is a further limit: 5000 * 3 = 15000, and 74000 / 15000 is 4 in
    // integers. At 1000 this limit would be 24, so the 23 above comes from 69 / 3.
    EXPECT_EQ(c.PingsFromAverageInterval(1, 0, 5000, 3, 0), 4);   // 74000 / 15000
    EXPECT_EQ(c.PingsFromLoad(100, 0, 1000, 3, 0), 23);
    // Kind 0 load at 4 Hz divides by 6 instead of 23.
    EXPECT_EQ(c.MeasurementLoad(1, 3, 1), 17);
    // 100 / 23 = 4.3 gives 4 and 100 / 6 = 16.7 gives 17: the load is rounded to nearest, while
    // the ping counts are cut.
    EXPECT_EQ(c.MeasurementLoad(1, 3, 0), 4);
    c.m_kind = kLongRangeProfiler;
    EXPECT_GE(c.PingsFromAverageInterval(600, 200, 12000, 3, 0), 2);
    EXPECT_GE(c.PingsFromLoad(0, 200, 12000, 3, 0), 2);
}

TEST_F(ConfigTest, Kind3InBandA)
{
    CConfig c;
    c.SetDefaults(3, kTavoProfiler, 300000);
    EXPECT_EQ(c.m_measurementInterval, 900);
    EXPECT_EQ(c.m_cells, 40);
    EXPECT_EQ(c.m_waveSamplingMode, 2);
    EXPECT_EQ(c.m_waveSamplingRate, 2);
    EXPECT_GE(c.m_system4, 5112);
    EXPECT_DOUBLE_EQ(c.m_endFrequency, 0.37);
    EXPECT_DOUBLE_EQ(c.WaveSamplingRate(0), 0.75);
    EXPECT_EQ(c.MaxAverageInterval(895), 90);
}

TEST_F(ConfigTest, AstCapsThePingIntervalCount)
{
    for (const auto& [f, count] : {std::pair{500000.0, 4095}, std::pair{1000000.0, 2047}, std::pair{2000000.0, 2047}}) {
        CConfig c;
        c.m_hasAst = 1;
        c.SetDefaults(3, kTavoProfiler, f);
        EXPECT_EQ(c.m_system4, count) << f;
        // The ping distance is worked out again from the capped count, so the two agree even where
        // the default distance asked for more.
        EXPECT_DOUBLE_EQ(c.m_pingDistance, c.PingCmFromCount(count));
        EXPECT_EQ(c.m_diagPings, f < 610000 ? 2 : c.DiagnosticPings(c.m_waveSamplingMode, c.m_pingDistance, 4));
    }
}

TEST_F(ConfigTest, HighResolutionProfilerPlanning)
{
    CConfig c;
    c.m_isHr = 1;
    c.SetDefaults(3, kSorvantaProfiler, 2000000);
    EXPECT_EQ(c.m_beams, 3);
    EXPECT_EQ(c.m_measurementInterval, 1);
    EXPECT_DOUBLE_EQ(c.m_cellSize, VerticalToBeamFine(0.03));
    EXPECT_LE(c.m_pings, 64);
    EXPECT_LE(c.m_cells, 128);
    EXPECT_GE(c.m_cells, 1);
    EXPECT_EQ(c.m_samplesPerBurst, 512);
    // Orientation 1: half the distance to the surface along the beam.
    EXPECT_DOUBLE_EQ(c.m_pulseDistance, VerticalToBeamFine(1.0));
    EXPECT_EQ(c.m_lag1, c.DistanceToTicks(c.m_pulseDistance));
    EXPECT_EQ(c.m_lag2, 0);
    EXPECT_EQ(c.m_t1Lag2, c.m_system1);
}

TEST_F(ConfigTest, HrCellsAreCutTo128AndThePulseDistanceFollows)
{
    for (int orientation : {1, 2}) {
        CConfig c;
        c.m_isHr = 1;
        c.SetDefaults(3, kSorvantaProfiler, 2000000);
        c.m_distanceToSurface = 40; // 20 m of pulse distance: far more than 128 cells
        c.m_requestedVelocityRange = 0.01;
        c.m_orientation = orientation;
        // The assignments above change plain fields; cells and pulse distance do not follow until
        // this call.
        c.UpdateDerived();
        EXPECT_EQ(c.m_cells, 128) << orientation;
        if (orientation == 1) {
            // Orientation 1 ties the pulse distance to the profile, so once the cells are cut to
            // 128 the distance is computed anew from those 128 cells and becomes shorter.
            EXPECT_DOUBLE_EQ(c.m_pulseDistance,
                             c.PulseDistanceForCells(128, c.m_cellSize, c.m_blanking, c.m_transmitLength));
            EXPECT_DOUBLE_EQ(c.m_derivedPulseDistance[1], BeamToVerticalMm(c.m_pulseDistance));
        } else {
            // Orientation 2 keeps the pulse distance of the velocity range.
            EXPECT_DOUBLE_EQ(c.m_pulseDistance, c.TicksToDistance(c.HrLagForVelocityRange(0.01)));
        }
    }
}

TEST_F(ConfigTest, HrPingsAreHalvedAfterTheCapWithExtendedRange)
{
    CConfig c;
    c.m_isHr = 1;
    c.SetDefaults(3, kSorvantaProfiler, 2000000);
    c.m_extendedRange = 1;
    c.ComputeCounts();
    ASSERT_NE(c.m_lag2, 0);
    const int planned = c.HrPings(c.m_measurementLoad, c.m_pingDistance, c.m_samplingValue, c.m_beams, c.m_cells, 2);
    // The order matters: a plan of 100 is cut to 64 and then halved to 32, where halving first
    // would leave 50. The integer division drops the half of an odd count.
    EXPECT_EQ(c.m_pings, std::min(planned, 64) / 2);
}

TEST_F(ConfigTest, MinCellSizeIsHalfTheWaveSamplingRate)
{
    CConfig c;
    c.m_waveSamplingMode = 1;
    EXPECT_EQ(c.GetMinCellSize(), 1.0);
    c.m_waveSamplingMode = 2;
    EXPECT_EQ(c.GetMinCellSize(), 0.375);
    c.m_waveSamplingMode = 0;
    EXPECT_EQ(c.GetMinCellSize(), 0.5);
    // The newest family takes the rate from m_waveSamplingRate and not from the mode, which is
    // still 0 here: 4 / 2 = 2.
    c.m_newestFamily = 1;
    c.m_waveSamplingRate = 4;
    EXPECT_EQ(c.GetMinCellSize(), 2.0);
    EXPECT_EQ(c.GetHalfWaveSamplingRate(), 2.0);
}

TEST_F(ConfigTest, SeasonsOfTheLongRangeProfilerStartTomorrow)
{
    CConfig c;
    c.SetDefaults(3, kLongRangeProfiler, 190000);
    // The same instant as clock_. OLE dates count days, so + 1 is this time tomorrow, and the
    // second season starts 120 days after the first.
    const double now = fw::OleDateTime(2024, 5, 17, 10, 30, 0).GetValue();
    EXPECT_DOUBLE_EQ(c.m_season1Start, now + 1);
    EXPECT_DOUBLE_EQ(c.m_season2Start, now + 121);
    EXPECT_EQ(c.m_cells, 30); // low kind 5
    EXPECT_EQ(c.m_pingDistance, 37000.0);
    EXPECT_GE(c.m_pings, 2);
}

} // namespace
