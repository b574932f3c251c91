// Deployment model: loading from the configuration structures, storing back,
// and the VL3RX family's configuration header.
#include "format/config.h"

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/le.h"
#include "platform/prompt.h"
#include "testdata/configwriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Fixture with a fixed clock and a recording prompt, put in force by scope objects declared after
// them. The clock says 2024 while the test structures carry a 2021 start, so a date read from the
// file can be told from one taken from the clock.
class ConfigLoadTest : public ::testing::Test {
protected:
    ConfigLoadTest() : clockScope_(clock_), promptScope_(prompt_) { CConfig::ResetLastConfigMessage(); }
    ~ConfigLoadTest() override { ResetProgramBeamAngle(); }

    // Changes user bytes of `conf` and stores the structure with a fresh checksum.
    template <typename Edit>
    static void EditUser(CQmConf& conf, Edit edit)
    {
        // The edit works on a copy, which goes back through SetUserConfig. The checksum has to be
        // set after the edit, since it covers the changed bytes. A failed ASSERT in this void
        // helper leaves only the helper, so the calling test would go on with the old structure.
        std::array<std::uint8_t, CQmConf::kUserSize> user{};
        std::copy(conf.GetUserBytes().begin(), conf.GetUserBytes().end(), user.begin());
        edit(std::span<std::uint8_t>(user));
        testdata::SetStructureChecksum(user);
        ASSERT_TRUE(conf.SetUserConfig(user));
    }

    fw::FixedClock clock_{fw::SYSTEMTIME{2024, 5, 0, 17, 10, 30, 0, 0}};
    fw::RecordingPrompt prompt_;

private:
    fw::ScopedClock clockScope_;
    fw::ScopedPrompt promptScope_;
};

TEST_F(ConfigLoadTest, EveryKindLoadsFromItsStructures)
{
    for (int kind = 0; kind <= 6; ++kind) {
        CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kind));
        CConfig c;
        c.LoadFromFileHeader(conf, 1);
        SCOPED_TRACE(kind);
        EXPECT_EQ(c.m_kind, kind);
        EXPECT_EQ(c.m_settingsFromFile, 1);
        EXPECT_EQ(c.m_countsGiven, 1);
        EXPECT_EQ(c.m_frequency, conf.GetHeadFrequency() * 1000.0);
        EXPECT_EQ(c.m_system1, conf.GetUser4());
        // The velocimeter's ping-interval count is held to 200.
        EXPECT_EQ(c.m_system4, kind == kPellanVelocimeter ? std::min(conf.GetUser10(), 200) : conf.GetUser10());
        EXPECT_EQ(c.m_measurementInterval, conf.GetMeasurementInterval());
        EXPECT_EQ(c.m_deploymentName, "NONAME");
        EXPECT_DOUBLE_EQ(c.m_deploymentStart, fw::OleDateTime(2021, 3, 5, 14, 7, 9).GetValue());
        EXPECT_TRUE(std::isfinite(c.m_transmitLength));
        EXPECT_TRUE(std::isfinite(c.m_pingDistance));
    }
}

TEST_F(ConfigLoadTest, CountsGivenAfterLoadIsTheCallersValue)
{
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kTavoProfiler));
    CConfig c;
    c.LoadFromFileHeader(conf, 0);
    // The second argument of the load ends up in m_countsGiven, while m_settingsFromFile becomes 1
    // with either value.
    EXPECT_EQ(c.m_countsGiven, 0);
    EXPECT_EQ(c.m_settingsFromFile, 1);
}

TEST_F(ConfigLoadTest, CurrentMeterCellSizeIsFixedAndFourHertzFollowsSystem5)
{
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kSorvantaCurrentMeter));
    conf.SetCellSize(9999);
    conf.SetUser12(128);
    CConfig c;
    c.LoadFromFileHeader(conf, 1);
    EXPECT_EQ(c.m_cellSize, 0.75);
    EXPECT_EQ(c.m_fourHzSampling, 1);
    EXPECT_EQ(c.m_samplingValue, 128.0);
    conf.SetUser12(512);
    // The same object is loaded again on purpose: the load has to clear the flag as well as set
    // it, so 128 gives 1 and then 512 gives 0.
    c.LoadFromFileHeader(conf, 1);
    EXPECT_EQ(c.m_fourHzSampling, 0);
}

TEST_F(ConfigLoadTest, VelocimeterSamplePeriod)
{
    struct Case {
        int period;
        double rate;
        int code;
    };
    for (const Case& tc : {Case{8, 64.0, 6}, Case{512, 1.0, 0}, Case{64, 8.0, 3}}) {
        CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kPellanVelocimeter));
        // On this kind the average interval word holds the sample period. The rate is 512 / period
        // and the code is its power of two: 512 / 8 = 64 = 2^6, 512 / 64 = 8 = 2^3.
        conf.SetAverageInterval(tc.period);
        CConfig c;
        c.LoadFromFileHeader(conf, 1);
        EXPECT_EQ(c.m_samplingRate, tc.rate) << tc.period;
        EXPECT_EQ(c.m_samplingRateCode, tc.code) << tc.period;
    }
}

TEST_F(ConfigLoadTest, VelocimetersWithoutAverageIntervalLoad)
{
    for (int kind : {kPellanVelocimeter, kQuintaroVelocimeter}) {
        CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kind));
        // A period of 0 would turn 512 / period into a division by zero. The first kind gives rate
        // 0.0 instead, with code 6, the code of period 8.
        conf.SetAverageInterval(0);
        conf.SetUser8(0);
        conf.SetUser448(0); // lag 0
        CConfig c;
        c.LoadFromFileHeader(conf, 1);
        EXPECT_EQ(c.m_kind, kind);
        EXPECT_FALSE(std::isnan(c.m_samplingRate));
        if (kind == kPellanVelocimeter) {
            EXPECT_EQ(c.m_samplingRate, 0.0);
            EXPECT_EQ(c.m_samplingRateCode, 6);
        } else {
            // The check brings the rate into 1..25.
            EXPECT_EQ(c.m_samplingRateCode, 1);
            EXPECT_EQ(c.m_averageInterval, 50000);
        }
    }
}

TEST_F(ConfigLoadTest, PingAndBeamCountsOfAnyWordSaturateTheLoad)
{
    // Both counts are words of the user structure: their product with 100
    // leaves the int range, the load saturates instead.
    struct Case {
        int pings;
        std::int16_t load;
    };
    for (int kind : {kSorvantaProfiler, kTavoProfiler, kYwtInstrument}) {
        // 32767 * 65535 * 100 is about 2.1e11, a hundred times the int limit. The word 0x8000 is
        // read as signed, -32768, so that load runs into the lower end.
        for (const Case& tc : {Case{32767, 32767}, Case{0x8000, -32768}}) {
            SCOPED_TRACE(::testing::Message() << kind << " " << tc.pings);
            CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kind));
            conf.SetNumberOfPings(tc.pings);
            conf.SetNumberOfBeams(0xFFFF);
            CConfig c;
            c.LoadFromFileHeader(conf, 1);
            EXPECT_EQ(c.m_pings, static_cast<std::int16_t>(tc.pings));
            EXPECT_EQ(c.MeasurementLoad(c.m_pings, conf.GetNumberOfBeams(), 0), tc.load);
        }
    }
}

TEST_F(ConfigLoadTest, HeadBeamsLimitTheBeamsExceptOnProfilers)
{
    struct Case {
        int kind;
        int expected;
    };
    // Four beams are stored for a head of two. The smaller number wins on the first two kinds and
    // the other two keep 4, so the long range profiler counts among the limited kinds in spite of
    // its name.
    for (const Case& tc : {Case{kSorvantaCurrentMeter, 2}, Case{kLongRangeProfiler, 2}, Case{kSorvantaProfiler, 4},
                           Case{kTavoProfiler, 4}}) {
        CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(tc.kind));
        conf.SetNumberOfBeams(4);
        conf.SetHeadBeams(2);
        CConfig c;
        c.LoadFromFileHeader(conf, 1);
        EXPECT_EQ(c.m_beams, tc.expected) << tc.kind;
        EXPECT_EQ(c.m_headBeams, 2);
    }
}

TEST_F(ConfigLoadTest, HighResolutionProfilerKeepsItsCells)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kSorvantaProfiler);
    spec.firmwareOption = FirmwareOption::kHr;
    CQmConf conf = testdata::MakeConfig(spec);
    conf.SetNumberOfCells(77);
    conf.SetLag1(300);
    conf.SetUser12(512);
    CConfig c;
    c.LoadFromFileHeader(conf, 1);
    EXPECT_EQ(c.m_isHr, 1);
    // SetDefaults would plan cells and lag itself. After a load the stored 77 and 300 stand, and
    // the pulse distance is derived from the lag instead of the lag from the distance.
    EXPECT_EQ(c.m_cells, 77);
    EXPECT_EQ(c.m_lag1, 300);
    EXPECT_DOUBLE_EQ(c.m_pulseDistance, c.TicksToDistance(300));
}

TEST_F(ConfigLoadTest, SeasonDatesOfTheLongRangeProfiler)
{
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kLongRangeProfiler));
    // A byte packs two decimal digits, so 0x15 is the 15th and not 21. The month sits in the
    // higher byte of each pair.
    EditUser(conf, [](std::span<std::uint8_t> user) {
        user[427] = 0x06; // June
        user[426] = 0x15; // 15th
        user[431] = 0x13; // month 13: no date
        user[430] = 0x01;
    });
    CConfig c;
    const double before = c.m_season2Start;
    c.LoadFromFileHeader(conf, 1);
    // The two bytes of a season carry a month and a day, so the year is the clock's 2024. The
    // impossible month 13 leaves the second season at the value the constructor gave it.
    EXPECT_DOUBLE_EQ(c.m_season1Start, fw::OleDateTime(2024, 6, 15, 0, 0, 0).GetValue());
    EXPECT_DOUBLE_EQ(c.m_season2Start, before);
}

TEST_F(ConfigLoadTest, StoreWithDistanceMeasurementsWritesFourBeams)
{
    CConfig c;
    c.SetDefaults(3, kSorvantaProfiler, 1000000);
    c.m_distanceEnabled = 1;
    CQmConf conf;
    c.StoreToFileHeader(conf);
    EXPECT_EQ(conf.GetNumberOfBeams(), 4);
    EXPECT_EQ(conf.HasDistanceMeasurement(), 1);
    EXPECT_EQ(conf.GetUser486Block()[0], c.m_distanceBlock[0]);
}

TEST_F(ConfigLoadTest, StoreThenLoadKeepsTheProfilerSettings)
{
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kSorvantaProfiler));
    CConfig planned;
    planned.SetDefaults(3, kSorvantaProfiler, 1000000);
    planned.m_deploymentName = "RUN01";
    planned.m_comments = "harbour";
    planned.StoreToFileHeader(conf);

    CConfig loaded;
    loaded.LoadFromFileHeader(conf, 1);
    EXPECT_EQ(loaded.m_kind, kSorvantaProfiler);
    EXPECT_EQ(loaded.m_measurementInterval, planned.m_measurementInterval);
    EXPECT_EQ(loaded.m_averageInterval, planned.m_averageInterval);
    EXPECT_EQ(loaded.m_cells, planned.m_cells);
    // The cell size is stored as a count and comes back rounded, so a small difference is allowed;
    // the integer settings around it have to match exactly.
    EXPECT_NEAR(loaded.m_cellSize, planned.m_cellSize, 0.01);
    EXPECT_EQ(loaded.m_pings, planned.m_pings);
    EXPECT_EQ(loaded.m_beams, planned.m_beams);
    EXPECT_EQ(loaded.m_system1, planned.m_system1);
    EXPECT_EQ(loaded.m_system2, planned.m_system2);
    EXPECT_EQ(loaded.m_system3, planned.m_system3);
    EXPECT_EQ(loaded.m_system4, planned.m_system4);
    EXPECT_EQ(loaded.m_powerLevel, planned.m_powerLevel);
    EXPECT_EQ(loaded.m_coordinateSystem, planned.m_coordinateSystem);
    EXPECT_EQ(loaded.m_compassUpdateRate, planned.m_compassUpdateRate);
    EXPECT_EQ(loaded.m_waveCounts, planned.m_waveCounts);
    EXPECT_EQ(loaded.m_zCellCounts[0], planned.m_zCellCounts[0]);
    EXPECT_NEAR(loaded.m_salinity, planned.m_salinity, 0.05);
    EXPECT_EQ(loaded.m_deploymentName, "RUN01");
    EXPECT_EQ(loaded.m_comments, "harbour");
    EXPECT_EQ(loaded.m_deploymentDuration, 30.0);
}

// ---- the VL3RX header --------------------------------------------------

struct Header {
    int frequencyKHz = 1000;
    const char* serial = "VLH-00012345";
    // Sixteen different values in row order, so an element that lands in the wrong place shows up.
    std::array<std::int16_t, 16> matrix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int coordinates = 1;
    int meas = 600;
    int avg = 120;
    int beams = 4;
    int cells = 20;
    int blankingMm = 500;
    int cellMm = 1000;

    // Builds the 66-byte little-endian header from the fields, whose defaults make one that loads.
    // The checksum is computed on each call, so a test can change a field and have the header
    // judged by that value and not by a stale checksum.
    std::array<std::uint8_t, 66> Bytes() const
    {
        std::array<std::uint8_t, 66> b{};
        b[0] = 0xA5;
        b[1] = 0xB0;
        fw::StoreLE<std::uint16_t>(b, 2, 33);
        fw::StoreLE<std::uint16_t>(b, 4, static_cast<std::uint16_t>(frequencyKHz));
        // At most 12 characters go into bytes 6 to 17, without a terminator when all 12 are used;
        // more would run into the matrix at 18. A shorter serial leaves zeros behind it.
        std::memcpy(b.data() + 6, serial, std::min<std::size_t>(std::strlen(serial), 12));
        for (std::size_t i = 0; i < 16; ++i)
            fw::StoreLE<std::int16_t>(b, 18 + 2 * i, matrix[i]);
        fw::StoreLE<std::uint16_t>(b, 50, static_cast<std::uint16_t>(coordinates));
        fw::StoreLE<std::uint16_t>(b, 52, static_cast<std::uint16_t>(meas));
        fw::StoreLE<std::uint16_t>(b, 54, static_cast<std::uint16_t>(avg));
        fw::StoreLE<std::uint16_t>(b, 56, static_cast<std::uint16_t>(beams));
        fw::StoreLE<std::uint16_t>(b, 58, static_cast<std::uint16_t>(cells));
        fw::StoreLE<std::uint16_t>(b, 60, static_cast<std::uint16_t>(blankingMm));
        fw::StoreLE<std::uint16_t>(b, 62, static_cast<std::uint16_t>(cellMm));
        // Comes last because it covers the 32 words before it, bytes 0 to 63; a later store there
        // would make the header invalid.
        fw::StoreLE<std::uint16_t>(b, 64, ComputeChecksum(b.data(), 32));
        return b;
    }
};

TEST_F(ConfigLoadTest, NewFamilyHeaderBuildsAProfilerConfiguration)
{
    const auto bytes = Header{}.Bytes();
    CQmConf conf;
    CConfig c;
    ASSERT_EQ(c.LoadFromNewFamilyHeader(bytes.data(), conf), 1);
    EXPECT_EQ(c.m_kind, kSorvantaProfiler);
    EXPECT_EQ(c.m_frequency, 1000000.0);
    EXPECT_EQ(c.m_beams, 4);
    EXPECT_EQ(c.m_measurementInterval, 600);
    EXPECT_EQ(c.m_cells, 20);
    EXPECT_EQ(c.m_coordinateSystem, 1);
    // The header gives vertical millimetres: 500 mm is 50 cm, then converted to a length along the
    // beam. The cell size goes the same way, and * 0.01 takes it from cm to m.
    EXPECT_DOUBLE_EQ(c.m_blanking, VerticalToBeam(50.0));
    EXPECT_DOUBLE_EQ(c.m_cellSize, VerticalToBeam(100.0) * 0.01);
    EXPECT_EQ(c.m_settingsFromFile, 1);
    EXPECT_EQ(c.m_countsGiven, 0);
    // The counts are computed from the distances, which is why m_countsGiven is 0. The transmit
    // length used is one cell, in cm.
    EXPECT_EQ(c.m_system1, c.TransmitCountFromCm(c.m_cellSize * 100.0));

    // The structures verify and tell a VL3RX profiler.
    EXPECT_TRUE(conf.IsVl3rxFamily());
    EXPECT_EQ(conf.GetKind(), kSorvantaProfiler);
    EXPECT_EQ(conf.GetHeadFrequency(), 1000);
    EXPECT_EQ(conf.GetHeadBeams(), 4);
    EXPECT_EQ(conf.GetHeadSerial(), "VLH-0001234"); // 11 characters kept
    EXPECT_EQ(conf.GetNumberOfCells(), 20);
    std::array<std::uint8_t, 48> hw{};
    std::array<std::uint8_t, 224> head{};
    std::array<std::uint8_t, 512> user{};
    ASSERT_TRUE(conf.GetStructures(hw, head, user));
    // Feeding the bytes to an empty CQmConf puts them through the acceptance checks of its
    // setters, which reading conf again would not do.
    CQmConf again;
    EXPECT_TRUE(again.SetHardwareConfig(hw));
    EXPECT_TRUE(again.SetHeadConfig(head));
    EXPECT_TRUE(again.SetUserConfig(user));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(fw::I16(head, 30 + 2 * i), static_cast<std::int16_t>(i + 1));

    // Loading the structures sets the family flag and skips the checks.
    CConfig loaded;
    loaded.LoadFromFileHeader(conf, 0);
    EXPECT_EQ(loaded.m_newestFamily, 1);
    EXPECT_EQ(loaded.m_cells, 20);
}

TEST_F(ConfigLoadTest, NewFamilyHeaderCases)
{
    struct Case {
        const char* what;
        Header header;
        int result;
        int beams;
    };
    Header twoBeams;
    twoBeams.beams = 2;
    Header threeBeams;
    threeBeams.beams = 3;
    Header sixBeams;
    sixBeams.beams = 6;
    Header manyCells;
    manyCells.cells = 129;
    Header allCells;
    allCells.cells = 65535;
    allCells.beams = 65535;
    Header noIntervals;
    noIntervals.avg = 0;
    noIntervals.meas = 0;
    Header noFrequency;
    noFrequency.frequencyKHz = 0;
    noFrequency.cellMm = 0;
    // Two beams are taken as 3, and zero intervals, frequency and cell size are accepted although
    // they could end up as divisors. Six beams and 129 cells are refused; the beams value of a
    // refused row is not compared.
    const Case cases[] = {
        {"2 beams", twoBeams, 1, 3},     {"3 beams", threeBeams, 1, 3}, {"6 beams", sixBeams, 0, 0},
        {"129 cells", manyCells, 0, 0},  {"65535", allCells, 0, 0},     {"avg 0", noIntervals, 1, 4},
        {"0 kHz", noFrequency, 1, 4},
    };
    for (const Case& tc : cases) {
        const auto bytes = tc.header.Bytes();
        CQmConf conf;
        CConfig c;
        // A copy from before the call shows that a refused header leaves kind and cells as they
        // were; conf stays without a hardware structure too.
        const CConfig before = c;
        EXPECT_EQ(c.LoadFromNewFamilyHeader(bytes.data(), conf), tc.result) << tc.what;
        if (tc.result == 1) {
            EXPECT_EQ(c.m_beams, tc.beams) << tc.what;
            EXPECT_EQ(conf.GetHeadBeams(), tc.beams) << tc.what;
        } else {
            EXPECT_EQ(c.m_kind, before.m_kind) << tc.what;
            EXPECT_EQ(c.m_cells, before.m_cells) << tc.what;
            EXPECT_FALSE(conf.HasHardwareConfig()) << tc.what;
        }
    }
}

TEST_F(ConfigLoadTest, ThreeBeamHeaderPacksTheMatrix)
{
    Header h;
    h.beams = 3;
    CQmConf conf;
    CConfig c;
    ASSERT_EQ(c.LoadFromNewFamilyHeader(h.Bytes().data(), conf), 1);
    const auto head = conf.GetHeadConfig();
    // The 4 x 4 matrix is repacked as 3 x 3 from the first three values of the first three rows,
    // so 4, 8, 12 and the last row drop out. Copying nine values straight would give 1 to 9.
    const std::int16_t expected[9] = {1, 2, 3, 5, 6, 7, 9, 10, 11};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(fw::I16(head, 30 + 2 * i), expected[i]) << i;
}

TEST_F(ConfigLoadTest, DamagedHeadersAreRefused)
{
    const auto good = Header{}.Bytes();
    // A stride of 37 tries 15 of the 528 bits, from byte 0 to byte 64, which belongs to the
    // checksum itself. As 37 % 8 is 5, the flips pass through all eight bit positions.
    for (std::size_t bit = 0; bit < 66 * 8; bit += 37) {
        auto bytes = good;
        bytes[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        CQmConf conf;
        CConfig c;
        EXPECT_EQ(c.LoadFromNewFamilyHeader(bytes.data(), conf), 0) << bit;
        EXPECT_EQ(c.m_kind, kSorvantaCurrentMeter);
        EXPECT_FALSE(conf.HasHardwareConfig());
    }
    CQmConf conf;
    CConfig c;
    // A null pointer is refused with the same 0 as a damaged header.
    EXPECT_EQ(c.LoadFromNewFamilyHeader(nullptr, conf), 0);
}

} // namespace
