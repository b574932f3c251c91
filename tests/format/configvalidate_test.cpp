// Deployment model: validity checks, notices, the last configuration
// message and the display values.
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/stringtable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Opens the message of a stop, verdict -1. Warnings, verdict 1, are expected without it, so the
// prefix tells the two apart. Lines in these texts break with \r alone, and the comparisons are
// exact.
const std::string kInvalid = "Invalid configuration!\r\r";
const std::string kImmNotice =
    "Please note that the measurement interval will be\rchanged to allow for serial IMM data transfer.";
const std::string kCtNotice =
    "Please note that the average interval will be\rchanged to allow for serial CT measurements.";
const std::string kMinimumNotice =
    "Please note that the measurement interval will be\rchanged to its minimum allowed value.";

// std::round takes halves away from zero whatever the floating-point rounding mode is. For example
// 0.2308 becomes 23.08, then 23, then 0.23.
double RoundHalfAwayTo2(double x) { return std::round(x * 100.0) / 100.0; }

// Gives a test a fixed clock and a prompt that records notices instead of showing them. The last
// configuration message and the program beam angle outlive a CConfig, so the first is cleared
// before a test and the second reset after it; otherwise results would depend on test order.
class ConfigValidateTest : public ::testing::Test {
protected:
    // The scopes take references to clock_ and prompt_, which are declared ahead of them. Members
    // are built in declaration order and destroyed in reverse, so both objects exist for as long
    // as the scopes do. Keep that order when adding members.
    ConfigValidateTest() : clockScope_(clock_), promptScope_(prompt_) { CConfig::ResetLastConfigMessage(); }
    ~ConfigValidateTest() override { ResetProgramBeamAngle(); }

    // A configuration as loaded from a file: counts given.
    static void FromFile(CConfig& c)
    {
        // Validate() treats a loaded configuration differently from one being planned: settings
        // may be adjusted with a notice where planning would stop. Tests that skip this helper
        // exercise the planning path.
        c.m_settingsFromFile = 1;
        c.m_countsGiven = 1;
    }

    // 17 May 2024, 10:30. The third field is the day of the week and is just left at 0. The season
    // test below depends on this date.
    fw::FixedClock clock_{fw::SYSTEMTIME{2024, 5, 0, 17, 10, 30, 0, 0}};
    fw::RecordingPrompt prompt_;

private:
    fw::ScopedClock clockScope_;
    fw::ScopedPrompt promptScope_;
};

// The texts are looked up by number, and other tests take their expectations from the same table.
// Text 2335 is a pattern whose two %d are still unfilled here.
TEST_F(ConfigValidateTest, MessagesAreInTheStringTable)
{
    CConfig::RegisterMessages();
    EXPECT_EQ(fw::LoadString(2104), kInvalid);
    EXPECT_EQ(fw::LoadString(2154), kImmNotice);
    EXPECT_EQ(fw::LoadString(2335),
              "The maximum number of diagnostic samples\rwith a diagnostics interval of %d s is %d.\r\r"
              "Please reduce the number of samples\ror increase the interval.");
}

// The measurement interval must leave 60 s beyond the average interval: 580 + 60 = 640, so 600 is
// too short. The average interval itself is kept.
TEST_F(ConfigValidateTest, ImmOnACurrentMeterFromAFileLengthensTheInterval)
{
    CConfig c;
    FromFile(c);
    c.m_immEnabled = 1;
    c.m_diagEnabled = 0;
    c.m_measurementInterval = 600;
    c.m_averageInterval = 580;
    // Drops whatever was recorded while the configuration was set up, so the exact comparison
    // below covers Validate() alone.
    prompt_.entries.clear();
    EXPECT_EQ(c.Validate(), 1);
    EXPECT_EQ(c.m_measurementInterval, 640);
    EXPECT_EQ(c.m_averageInterval, 580);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kImmNotice});
}

// No FromFile() here, so the planning rule applies. The average of 60 is already under its limit
// and stays, while the measurement interval rises from 100 to 120.
TEST_F(ConfigValidateTest, ImmWhilePlanningShortensTheAverageInterval)
{
    CConfig c;
    c.m_immEnabled = 1;
    c.m_diagEnabled = 0;
    c.m_measurementInterval = 100;
    c.m_averageInterval = 60;
    c.Validate();
    // need = 120; avg := min(120, 60) = 60; need := max(120, 120)
    EXPECT_EQ(c.m_averageInterval, 60);
    EXPECT_EQ(c.m_measurementInterval, 120);
    EXPECT_EQ(prompt_.entries.size(), 1u);
}

// The average interval is raised from 10 to 15 first, then the measurement interval must be at
// least 2 more, 17. A notice is recorded for each of the two changes: 600 gives one, 16 and 12
// give two.
TEST_F(ConfigValidateTest, SerialCtLengthensTheIntervals)
{
    struct Case {
        int meas;
        int expectedMeas;
        std::size_t notices;
    };
    for (const Case& tc : {Case{600, 600, 1}, Case{16, 17, 2}, Case{12, 17, 2}}) {
        CConfig c;
        FromFile(c);
        c.m_serialCt = 1;
        c.m_diagEnabled = 0;
        c.m_measurementInterval = static_cast<std::uint16_t>(tc.meas);
        c.m_averageInterval = 10;
        prompt_.entries.clear();
        c.Validate();
        EXPECT_EQ(c.m_averageInterval, 15) << tc.meas;
        EXPECT_EQ(c.m_measurementInterval, tc.expectedMeas) << tc.meas;
        EXPECT_EQ(prompt_.entries.size(), tc.notices) << tc.meas;
        for (const auto& text : prompt_.Texts())
            EXPECT_EQ(text, kCtNotice);
    }
}

// The rate is held within 1 to 25 without affecting the verdict, and the average interval follows
// as 50000 / rate: 25 gives 2000, 8 gives 6250. Zero and negative rates become 1, which also keeps
// the division defined. The input sync ends up at 1 although it was cleared.
TEST_F(ConfigValidateTest, VelocimeterRateIsClamped)
{
    struct Case {
        int rate;
        int expectedRate;
        int avg;
    };
    for (const Case& tc : {Case{30, 25, 2000}, Case{0, 1, 50000}, Case{-4, 1, 50000}, Case{8, 8, 6250}}) {
        CConfig c;
        c.SetDefaults(3, kQuintaroVelocimeter, 0);
        c.m_user20Bit10 = 0;
        c.m_inputSync = 0;
        c.m_samplingRateCode = tc.rate;
        EXPECT_EQ(c.Validate(), 0);
        EXPECT_EQ(c.m_samplingRateCode, tc.expectedRate);
        EXPECT_EQ(c.m_samplingRate, tc.expectedRate);
        EXPECT_EQ(c.m_averageInterval, tc.avg);
        EXPECT_EQ(c.m_inputSync, 1);
    }
}

// With no wave samples there is no burst to fit in, so both intervals drop to the average interval
// plus 10: 60 + 10 = 70. The user is told about the change once.
TEST_F(ConfigValidateTest, WavesWithoutSamplesRunContinuously)
{
    CConfig c;
    c.SetDefaults(3, kTavoProfiler, 1000000);
    FromFile(c);
    c.m_waveSamples = 0;
    c.m_averageInterval = 60;
    prompt_.entries.clear();
    c.Validate();
    EXPECT_EQ(c.m_measurementInterval, 70);
    EXPECT_EQ(c.m_waveInterval, 70);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kMinimumNotice});
}

// The wave interval has to be a multiple of the measurement interval, so it is rounded up and not
// set to the bare sum. Unlike the interval changes above, this one is made without a notice.
TEST_F(ConfigValidateTest, WaveIntervalCoversTheBurstInWholeIntervals)
{
    CConfig c;
    c.SetDefaults(3, kTavoProfiler, 1000000);
    FromFile(c);
    c.m_measurementInterval = 600;
    c.m_averageInterval = 60;
    c.m_waveSamples = 2048;
    c.m_waveSamplingMode = 1; // 2 Hz: 1024 s
    c.m_waveInterval = 600;
    c.Validate();
    EXPECT_EQ(c.m_waveInterval, 1200); // 60 + 1024 + 10 = 1094, up to 2 x 600
    EXPECT_TRUE(prompt_.entries.empty());
}

TEST_F(ConfigValidateTest, LoadIsCutTo100BeforeTheChecks)
{
    CConfig c;
    c.m_measurementLoad = 150;
    c.Validate();
    EXPECT_EQ(c.m_measurementLoad, 100);
}

// Values that make no sense are replaced rather than refused: a capacity of 0 becomes 1.0 and a
// negative salinity becomes 0.0.
TEST_F(ConfigValidateTest, CommonStartRepairsBatteryAndSalinity)
{
    CConfig c;
    c.m_batteryCapacity = 0;
    c.m_salinity = -3;
    c.Validate();
    EXPECT_EQ(c.m_batteryCapacity, 1.0);
    EXPECT_EQ(c.m_salinity, 0.0);
}

// The needed load is 2600 divided by the needed count, so halving the count raises it: 2600 / 478
// is about 5.4, giving 5.
TEST_F(ConfigValidateTest, Kind1HalvesTheNeededCountWithLag2)
{
    // R = ceil(7 x 32768 / (8 x 30)) = 956, load 2600 / 956 -> 3;
    // halved: 478, load 5.
    for (int lag2 : {0, 40}) {
        CConfig c;
        c.SetDefaults(3, kPellanVelocimeter, 0);
        FromFile(c);
        c.m_system3 = 7;
        c.m_samplingRate = 8;
        c.m_velocityRangeCode = 4;
        c.m_lag2 = static_cast<std::uint16_t>(lag2);
        // A load of 4 lies between the two needs, 3 and 5. Without lag2 it is enough and no
        // message is left; with lag2 it is raised to 5 and text 2106 is kept as the message.
        c.m_measurementLoad = 4;
        c.Validate();
        EXPECT_EQ(c.m_measurementLoad, lag2 ? 5 : 4);
        EXPECT_EQ(CConfig::GetLastConfigMessage(), lag2 ? fw::LoadString(2106) : "");
    }
}

// The needed count in the test above has the sampling rate in its divisor, so a rate of 0 read
// from a file must be handled before that division. Getting through the call is the whole check;
// no result is expected.
TEST_F(ConfigValidateTest, Kind1WithoutSamplingRateDoesNotDivideByZero)
{
    CConfig c;
    c.SetDefaults(3, kPellanVelocimeter, 0);
    FromFile(c);
    c.m_samplingRate = 0;
    c.m_burstMode = 1;
    c.m_samplesPerBurst = 100;
    EXPECT_NO_FATAL_FAILURE(c.Validate());
}

// While planning, a load below the need is a stop and the user has to change it, in contrast to
// the file case above, where the load was raised.
TEST_F(ConfigValidateTest, Kind1PlanningStopsWhenTheLoadIsTooLow)
{
    CConfig c;
    c.SetDefaults(3, kPellanVelocimeter, 0);
    c.m_system3 = 7;
    c.m_samplingRate = 8;
    c.m_lag2 = 0;
    c.m_measurementLoad = 1;
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), kInvalid + fw::LoadString(2105));
}

// Each configuration departs from the constructor's defaults in one setting, so the message can be
// traced to that setting. A later stop replaces the message of the one before.
TEST_F(ConfigValidateTest, StopTextsBeginWithInvalidConfiguration)
{
    CConfig c;
    c.m_pings = 30; // 30 x 1000 cm x 3 beams > 69000
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), "Invalid configuration!\r\rToo many pings per beam.");

    CConfig d;
    d.m_pingDistance = 100; // below 75 / (3 x 0.066) = 378.8
    EXPECT_EQ(d.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), "Invalid configuration!\r\rThe Transmit pulse is too long.");

    CConfig e;
    e.m_blanking = 20;
    EXPECT_EQ(e.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              "Invalid configuration!\r\rInvalid blanking distance.\r\rValid range is 0.35 - 5.0 m.\r");
}

// A warning yields verdict 1 and a message without the invalid prefix. The blanking of 0.36 m is
// under the 0.50 m named in the text but does not stop the configuration.
TEST_F(ConfigValidateTest, ProfilerWarningThenChecksGoOn)
{
    CConfig c;
    c.SetDefaults(3, kSorvantaProfiler, 500000); // band B
    c.m_blanking = 40; // 0.36 m vertical, 0.35 to the 5 cm
    EXPECT_EQ(c.Validate(), 1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              "The blanking distance is less than 0.50 m.\r\r"
              "Please be aware that this setting may give\rerrors in the velocity.");
}

// Limits apply to vertical distance, while the cell size is given along the beam: 1.10338 m is
// about 1.00 m vertical and 5.0 m about 4.53 m. The rows also fix the order of checks: 97 cells
// and 5.0 m cells would both exceed the 40 m range too, yet the count and the cell size are
// reported.
TEST_F(ConfigValidateTest, ProfilerBandChecks)
{
    struct Case {
        double frequency;
        int cells;
        double cellSize; // m along the beam
        int verdict;
        std::string message;
    };
    const Case cases[] = {
        {1000000, 97, 1.10338, -1, kInvalid + "The maximum number of cells is 96."},
        {1000000, 20, 5.0, -1, kInvalid + "Invalid cell size.\r\rValid range is 0.25 - 4.00 m.\r"},
        {1000000, 45, 1.10338, -1,
         kInvalid + "The profile range is greater than 40.0 m.\rPlease reduce the cell size or number of cells."},
        {1000000, 30, 1.10338, 1,
         "The profiling range is greater than 25.00 m.\r\r"
         "Please be aware that this setting may give\rerrors in the velocity."},
        {1000000, 20, 1.10338, 0, ""},
    };
    for (const Case& tc : cases) {
        CConfig c;
        c.SetDefaults(3, kSorvantaProfiler, tc.frequency);
        c.m_cells = static_cast<std::int16_t>(tc.cells);
        c.m_cellSize = tc.cellSize;
        EXPECT_EQ(c.Validate(), tc.verdict) << tc.cells << "/" << tc.cellSize;
        EXPECT_EQ(CConfig::GetLastConfigMessage(), tc.message) << tc.cells << "/" << tc.cellSize;
    }
}

// A stop must still leave a usable cell count, at least 2, in the configuration.
TEST_F(ConfigValidateTest, ZCellLimits)
{
    CConfig c;
    c.SetDefaults(3, kSorvantaProfiler, 1000000);
    c.m_zCellEnabled = 1;
    c.m_zCellSize = 2.0;
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), kInvalid + "Invalid Z-cell size.\r\rValid range is 0.4 - 1.5 m.\r");
    EXPECT_GE(c.m_cells, 2);
}

// The wave interval is worked out before the stop, so it is changed even though the verdict is -1.
// The sum of 1094 lies above 18 x 60 = 1080, hence 19 intervals.
TEST_F(ConfigValidateTest, ProfilerIntervalTooShort)
{
    CConfig c;
    c.SetDefaults(3, kSorvantaProfiler, 1000000);
    c.m_waveEnabled = 1;
    c.m_waveCellSize = 2;
    c.m_measurementInterval = 60;
    c.m_averageInterval = 60;
    c.m_waveSamples = 1024;
    c.m_waveInterval = 0;
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), kInvalid + "The profile interval is too short.");
    EXPECT_EQ(c.m_waveInterval, 1140); // 60 + 1024 + 10, up to 19 x 60
}

TEST_F(ConfigValidateTest, HrCellSizeAboveItsRangeStops)
{
    CConfig c;
    c.m_isHr = 1;
    c.SetDefaults(3, kSorvantaProfiler, 2000000);
    c.m_cellSize = 0.2; // 0.181 m vertical
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), kInvalid + "Invalid cell size.\r\rValid range is 7 - 150 mm.\r");
}

TEST_F(ConfigValidateTest, HrTooManyCellsStops)
{
    CConfig c;
    c.m_isHr = 1;
    c.SetDefaults(3, kSorvantaProfiler, 2000000);
    c.m_cells = 129;
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              kInvalid + "The maximum number of cells is 128.\r\rPlease reduce the pulse distance or increase the cell size.");
}

// The need is the average interval, the stage average plus 5 and the diagnostic samples plus 2.
// The values 196 and 197 test both sides of that limit.
TEST_F(ConfigValidateTest, Kind4NeedsRoomForStageAndDiagnostics)
{
    CConfig c;
    c.SetDefaults(3, kYwtInstrument, 1000000);
    c.m_waveEnabled = 1;
    c.m_diagEnabled = 1;
    c.m_diagSamples = 10;
    c.m_averageInterval = 120;
    c.m_stageAverageInterval = 60;
    c.m_measurementInterval = 196; // needs 120 + 65 + 12 = 197
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              kInvalid + "Measurement interval too short or\raveraging interval(s) too long.");
    c.m_measurementInterval = 197;
    // Only a stop is excluded: a warning or a notice may still make the verdict 1.
    EXPECT_NE(c.Validate(), -1);
}

// Out-of-step settings are repaired first. The diagnostics interval of 50 rises to the measurement
// interval, a season interval of 1 rises to 3, and the average interval shrinks to fit the shorter
// season.
TEST_F(ConfigValidateTest, Kind5DiagnosticsAndSeasons)
{
    CConfig c;
    c.SetDefaults(3, kLongRangeProfiler, 400000);
    FromFile(c);
    c.m_measurementInterval = 600;
    c.m_averageInterval = 60;
    c.m_diagEnabled = 1;
    c.m_diagSamples = 100;
    c.m_diagInterval = 50;
    c.m_seasonalEnabled = 1;
    c.m_season1Interval = 1;
    c.m_season2Interval = 300;
    c.m_season1Start = 1000; // long ago
    c.m_season2Start = 1000;
    EXPECT_NE(c.Validate(), -1);
    EXPECT_EQ(c.m_diagInterval, 600u);
    EXPECT_EQ(c.m_season1Interval, 3);
    EXPECT_EQ(c.m_averageInterval, 1); // season 1 interval - 2
    // Season starts in the past move to midnight of the clock's day, not to its current time of
    // 10:30.
    const double today = fw::OleDateTime(2024, 5, 17, 0, 0, 0).GetValue();
    EXPECT_DOUBLE_EQ(c.m_season1Start, today);
    EXPECT_DOUBLE_EQ(c.m_season2Start, today);

    CConfig d;
    d.SetDefaults(3, kLongRangeProfiler, 400000);
    FromFile(d);
    d.m_measurementInterval = 600;
    d.m_averageInterval = 560;
    d.m_diagEnabled = 1;
    d.m_diagSamples = 100; // at most 600 - 560 - 5 = 35
    EXPECT_EQ(d.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              kInvalid + "The maximum number of diagnostic samples\rwith a measurement interval of 600 s\r"
                         "and an averaging interval of 560 s is 35.\r\rPlease reduce the number of samples\r"
                         "or disable diagnostics.");
}

// Modes 2 and 3 both count as wave mode, so the two inputs conflict although their values differ.
TEST_F(ConfigValidateTest, AnalogInputsBothInWaveModeStop)
{
    CConfig c;
    c.SetDefaults(3, kTavoProfiler, 1000000);
    FromFile(c);
    c.m_analogInput1Mode = 2;
    c.m_analogInput2Mode = 3;
    EXPECT_EQ(c.Validate(), -1);
    EXPECT_EQ(CConfig::GetLastConfigMessage(),
              kInvalid + "The analog inputs can not\rboth be in wave mode.\r\rPlease change the setting.");
}

// The same 30 pings stop an ordinary configuration above. Here UpdateDerived() returns 0 and
// leaves the message as the fixture cleared it.
TEST_F(ConfigValidateTest, NewestFamilySkipsTheChecks)
{
    CConfig c;
    c.m_newestFamily = 1;
    c.m_pings = 30;
    c.m_countsGiven = 1;
    EXPECT_EQ(c.UpdateDerived(), 0);
    EXPECT_EQ(CConfig::GetLastConfigMessage(), "");
}

// The ranges are derived from the lag, so UpdateDerived() has to run after the lag is changed by
// hand.
TEST_F(ConfigValidateTest, VelocityRangesOfTheVelocimeters)
{
    CConfig c;
    c.SetDefaults(3, kPellanVelocimeter, 0);
    c.m_lag1 = 130;
    c.m_countsGiven = 1;
    c.m_settingsFromFile = 1;
    c.UpdateDerived();
    // 1500 / (130 x 50) = 0.2308
    EXPECT_DOUBLE_EQ(c.m_verticalVelocityRange, 0.23);
    EXPECT_DOUBLE_EQ(c.m_horizontalVelocityRange, 0.81);

    CConfig q;
    q.SetDefaults(3, kQuintaroVelocimeter, 0);
    // SetDefaults() has already derived the ranges, so no UpdateDerived() call is needed before
    // this check.
    EXPECT_DOUBLE_EQ(q.m_verticalVelocityRange, RoundHalfAwayTo2(1500.0 / (q.m_lag1 * 40.0)));
    q.m_lag1 = 0; // a zero lag from a file: ranges of 0, "no value"
    q.m_countsGiven = 1;
    q.m_settingsFromFile = 1;
    q.UpdateDerived();
    EXPECT_EQ(q.m_verticalVelocityRange, 0.0);
    EXPECT_EQ(q.m_horizontalVelocityRange, 0.0);
}

} // namespace
