// Lines of the single-point current meter (0x01, 0x70, 0x80, 0x81) and of
// the sensor record 0x02: the common column rules and the four variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exposedqmfile.h"
#include "format/oceanhelpers.h"
#include "platform/fastformat.h"
#include "records/analoginput.h"
#include "testdata/testdata.h"

namespace {

using rx1test::ExposedQmFile;
using testdata::MakeTime;
using testdata::RecordBuilder;

// Builds raw current meter records, hands them to the line formatters of one file object and
// checks the text that comes back. PointRecord supplies known words; a test overwrites those it is
// about, sets options on the file, then compares the whole line, its fixed-width tail or, through
// Columns, single columns by index. Options, beam count and the 4 Hz counter live in the file
// object between calls, so they must be set before formatting. One test also sends a line through
// the export file to disk.
const fw::SYSTEMTIME kTime = MakeTime(2021, 3, 5, 14, 7, 9);

// A 3-beam single-point record with the sensor values of the worked example.
RecordBuilder PointRecord(std::uint8_t id, int beams = 3)
{
    RecordBuilder r = RecordBuilder::Sized(id, static_cast<unsigned>(beams), 1);
    // Offsets are bytes from the record start and the integers are scaled: 15000 prints as 1500.0,
    // -15 as -1.5. Word 10 is left alone, so the error columns read zero.
    r.Time(kTime)
        .U16(12, 512)    // analog input 1
        .U16(14, 123)    // battery 12.3 V
        .U16(16, 15000)  // sound speed 1500.0 m/s
        .I16(18, 1234)   // heading
        .I16(20, -15)    // pitch
        .I16(22, 20)     // roll
        .U8(24, 0)       // pressure high byte
        .U8(25, 0x31)    // status
        .U16(26, 10123)  // pressure 10.123 dbar
        .I16(28, 1525);  // 15.25 deg C
    // 0x81 has five extra words at bytes 30 to 38, which push its velocities to 40.
    const std::size_t v = id == 0x81 ? 40 : 30;
    const std::int16_t vel[3] = {100, -200, 50};
    const std::uint8_t amp[3] = {120, 110, 100};
    // Amplitudes follow the last velocity directly, so their place depends on the beam count:
    // bytes 36 to 38 behind three velocities at 30, but 34 and 35 behind two.
    const int used = beams < 3 ? beams : 3;
    for (int i = 0; i < used; ++i) {
        r.I16(v + 2 * static_cast<std::size_t>(i), vel[i]);
        r.U8(v + 2 * static_cast<std::size_t>(used) + static_cast<std::size_t>(i), amp[i]);
    }
    return r;
}

std::vector<std::string> Columns(const std::string& line)
{
    // Runs of blanks count as one gap, so padding vanishes. Indices in the plain layout: 6 error,
    // 7 status, 8 to 13 velocities and amplitudes, 15 sound speed, 20 temperature, 21 and 22
    // analog inputs, 23 speed, 24 direction.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\n')
            ++i;
        // After the final newline start equals the line's size; without this test an empty column
        // would be added.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

class VelocityLines : public ::testing::Test {
protected:
    ExposedQmFile file{0};
    // Must match the beams of the record; tests that build other counts change it too.
    void SetUp() override { file.m_beams = 3; }
};

TEST_F(VelocityLines, PlainLineOfTheWorkedExample)
{
    const auto rec = PointRecord(0x01).Build();
    // Speed is sqrt(0.1 * 0.1 + 0.2 * 0.2) = 0.224. Direction runs clockwise from north with
    // velocity 1 as east and velocity 2 as north, so 0.1 and -0.2 give 153.43.
    EXPECT_EQ(file.FormatVelocityLine(kTime, rec),
              "03 05 2021 14 07 09 00000000 00110001    0.100   -0.200    0.050   120   110   100  12.3 1500.0 "
              "123.4  -1.5   2.0  10.123  15.25   512     0    0.224   153.43\n");
    // The diagnostics file gets the same line for 0x80.
    const auto dia = PointRecord(0x80).Build();
    EXPECT_EQ(file.FormatVelocityLine(kTime, dia), file.FormatVelocityLine(kTime, rec));
}

TEST_F(VelocityLines, AppendingFormAddsToTheBuffer)
{
    std::string out = "x";
    file.FormatVelocityLine(out, kTime, PointRecord(0x01).Build());
    EXPECT_EQ(out.substr(0, 3), "x03");
    EXPECT_EQ(out.back(), '\n');
}

TEST_F(VelocityLines, SpeedAndDirectionOfTheFirstTwoVelocities)
{
    struct Case {
        int beams;
        std::int16_t v1;
        std::int16_t v2;
        const char* velocities;
        const char* tail;
    };
    // A missing second velocity counts as 0, so with one beam the direction is east (90) or west
    // (270) by the sign of the first.
    const Case cases[] = {
        {1, 250, 0, "   0.250    0.000    0.000    77     0     0", "   0.250    90.00\n"},
        {1, -250, 0, "  -0.250    0.000    0.000    77     0     0", "   0.250   270.00\n"},
        // Due north is 0, never 360.
        {2, 0, 250, "   0.000    0.250    0.000    77   110     0", "   0.250     0.00\n"},
    };
    for (const Case& c : cases) {
        file.m_beams = c.beams;
        RecordBuilder r = PointRecord(0x01, c.beams);
        r.I16(30, c.v1).U8(30 + 2 * static_cast<std::size_t>(c.beams), 77);
        // With one beam byte 32 is the amplitude, and writing v2 there would wipe the 77.
        if (c.beams > 1)
            r.I16(32, c.v2);
        const std::string line = file.FormatVelocityLine(kTime, r.Build());
        EXPECT_NE(line.find(c.velocities), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 18), c.tail) << line;
    }
}

TEST_F(VelocityLines, TwoBeamsTakeAmplitudesAfterTheirVelocities)
{
    // Bytes 34 and 35 are amplitudes here. Read as a three-beam record they would pass for a third
    // velocity, which must print 0 instead.
    file.m_beams = 2;
    RecordBuilder r = PointRecord(0x01, 2);
    const std::string line = file.FormatVelocityLine(kTime, r.Build());
    EXPECT_NE(line.find("   0.100   -0.200    0.000   120   110     0"), std::string::npos) << line;
}

TEST_F(VelocityLines, BeamCoordinatesPrintNoSpeedOrDirection)
{
    // Beam velocities are not east and north components, so no speed or direction can be taken
    // from them.
    file.GetConfig().m_coordinateSystem = 2;
    const std::string line = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    EXPECT_EQ(line.substr(line.size() - 18), "   0.000     0.00\n");
    // XYZ is treated as ENU.
    file.GetConfig().m_coordinateSystem = 1;
    const std::string xyz = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    EXPECT_EQ(xyz.substr(xyz.size() - 18), "   0.224   153.43\n");
}

TEST_F(VelocityLines, ZeroVelocitiesGiveDirectionZero)
{
    RecordBuilder r = PointRecord(0x01);
    // The third velocity stays 50 and must not count towards the speed.
    r.I16(30, 0).I16(32, 0);
    const std::string line = file.FormatVelocityLine(kTime, r.Build());
    EXPECT_EQ(line.substr(line.size() - 18), "   0.000     0.00\n");
}

TEST_F(VelocityLines, AnalogInputsWithUserSoundSpeed)
{
    // This bit of user word 70 turns on the second analog input. Word 16 then carries that input,
    // and the sound speed has to come from the configuration or a calculation.
    file.SetUserWord(70, 0x0002);
    ASSERT_TRUE(file.GetConf().HasAnalogInput());
    file.GetConfig().m_soundSpeedUserSpecified = 1;
    file.GetConfig().m_soundSpeed = 1480.0;
    RecordBuilder r = PointRecord(0x01);
    r.U16(16, 700);
    const auto cols = Columns(file.FormatVelocityLine(kTime, r.Build()));
    ASSERT_EQ(cols.size(), 25u);
    EXPECT_EQ(cols[15], "1480.0"); // sound speed
    EXPECT_EQ(cols[21], "512");    // analog input 1
    EXPECT_EQ(cols[22], "700");    // analog input 2: the record's word 16
}

TEST_F(VelocityLines, AnalogInputsWithComputedSoundSpeed)
{
    file.SetUserWord(70, 0x0002);
    file.GetConfig().m_soundSpeedUserSpecified = 0;
    file.GetConfig().m_salinity = 35.0;
    const auto cols = Columns(file.FormatVelocityLine(kTime, PointRecord(0x01).Build()));
    // A sound speed with four digits before the point fills the width of 6, so no leading blank
    // spoils the comparison.
    EXPECT_EQ(cols[15], fw::FastFormat("%6.1f", SoundSpeed(35.0, 15.25, 10.123)).substr(0));
}

TEST_F(VelocityLines, ScaledAnalogInputsNeedTheOptionAndBothObjects)
{
    CAnalogInput first;
    CAnalogInput second;
    file.m_analogScaling = 1;
    file.m_analogInput1 = &first;
    const auto counts = Columns(file.FormatVelocityLine(kTime, PointRecord(0x01).Build()));
    EXPECT_EQ(counts[21], "512"); // the second object is missing: counts
    file.m_analogInput2 = &second;
    // With these settings a count of 0 scales to 1.0, which tells a scaled column from the raw 0.
    second.Set(CAnalogInput::kNoConversion, 0.0, 5.0, 0.0, 10.0, 1.0);
    const std::string line = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    const auto scaled = Columns(line);
    ASSERT_EQ(scaled.size(), 25u);
    EXPECT_EQ(scaled[21], Columns(fw::FastFormat("%5.1lf", first.Scale(512, 15.25, file.GetConfig().m_salinity)))[0]);
    EXPECT_EQ(scaled[22], Columns(fw::FastFormat("%5.1lf", second.Scale(0, 15.25, file.GetConfig().m_salinity)))[0]);
    EXPECT_EQ(scaled[22], "1.0");
    // Without the option the counts are printed.
    file.m_analogScaling = 0;
    EXPECT_EQ(Columns(file.FormatVelocityLine(kTime, PointRecord(0x01).Build()))[22], "0");
}

TEST_F(VelocityLines, FourHertzMillisecondsWithinOneSecond)
{
    // The records carry whole seconds; the formatter adds 250 ms for a further record in the same
    // second. Formatting a line advances the counter, so the order of calls matters.
    file.Set4HzSampling(true);
    file.ResetMillisecondState();
    // The fifth record of second 9 starts over at .000 instead of running into the next second.
    const char* expected[] = {"09.000", "09.250", "09.500", "09.750", "09.000", "10.000", "10.250"};
    int i = 0;
    for (const char* want : expected) {
        const fw::SYSTEMTIME t = MakeTime(2021, 3, 5, 14, 7, i < 5 ? 9 : 10);
        RecordBuilder r = PointRecord(0x01);
        r.Time(t);
        const std::string line = file.FormatVelocityLine(t, r.Build());
        EXPECT_EQ(line.substr(17, 6), want) << "record " << i << ": " << line;
        ++i;
    }
}

TEST_F(VelocityLines, FourHertzStateIsSharedWithDiagnosticsAndRestartsPerConversion)
{
    file.Set4HzSampling(true);
    const std::string a = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    // Same second as the line before, so it gets .250 although another method formats it.
    const std::string b = file.FormatDiagnosticsLine(kTime, PointRecord(0x81).Build(), 1, 1);
    EXPECT_EQ(a.substr(17, 6), "09.000");
    EXPECT_EQ(b.substr(17, 6), "09.250");
    // A new conversion starts at 0 again, whatever the last one left.
    file.SetConversionOptions(kExportVelocity, ConversionOptions{});
    // Second 0 is the hard case: a cleared state that passed for an earlier record at second 0
    // would give 00.250.
    const fw::SYSTEMTIME zero = MakeTime(2021, 3, 5, 14, 7, 0);
    RecordBuilder r = PointRecord(0x01);
    r.Time(zero);
    EXPECT_EQ(file.FormatVelocityLine(zero, r.Build()).substr(17, 6), "00.000");
}

TEST_F(VelocityLines, SerialCtWithoutConductivityData)
{
    // Conductivity and salinity replace the second analog input, which makes 26 columns. Word 10
    // lacks bit 0x0100, so conductivity counts as 0, and salinity is still computed from it.
    file.GetConfig().m_serialCt = 1;
    const std::string line = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    const auto cols = Columns(line);
    ASSERT_EQ(cols.size(), 26u) << line;
    EXPECT_EQ(cols[7], "00000110001"); // last 11 of error high byte and status
    EXPECT_EQ(cols[20], "15.250");     // temperature "%7.3f"
    EXPECT_EQ(cols[21], "512");
    EXPECT_EQ(cols[22], "0.0000");
    const std::string salinity = fw::FastFormat("%8.3f", SalinityFromConductivity(0.0, 15.25, 10.123));
    EXPECT_NE(line.find(salinity + "    0.224   153.43\n"), std::string::npos) << line;
}

TEST_F(VelocityLines, SerialCtWithConductivityData)
{
    file.GetConfig().m_serialCt = 1;
    file.GetConfig().m_salinity = 30.0;
    RecordBuilder r = PointRecord(0x01);
    // Bit 0x0100 marks conductivity data and changes how other words are read: 25000 is 15.000
    // degrees, not 250.00, and word 16 is a conductivity, 45000 printing as 4.5000.
    r.U16(10, 0x0100).U16(28, 25000).U16(16, 45000);
    const std::string line = file.FormatVelocityLine(kTime, r.Build());
    const auto cols = Columns(line);
    ASSERT_EQ(cols.size(), 26u) << line;
    EXPECT_EQ(cols[7], "00100110001");
    // Word 16 holds no sound speed now, so it is calculated from the configured salinity 30, not
    // from the salinity in column 23.
    EXPECT_EQ(cols[15], fw::FastFormat("%.1f", SoundSpeed(30.0, 15.0, 10.123)));
    EXPECT_EQ(cols[20], "15.000");
    EXPECT_EQ(cols[22], "4.5000");
    EXPECT_EQ(cols[23], fw::FastFormat("%.3f", SalinityFromConductivity(45.0, 15.0, 10.123)));
    // Only 0x01 is a CT record: 0x70 keeps the plain layout.
    const auto plain = Columns(file.FormatVelocityLine(kTime, PointRecord(0x70).Build()));
    EXPECT_EQ(plain.size(), 25u);
}

TEST_F(VelocityLines, HeadSubtypeWithRecordedSoundSpeedZeroKeepsFactorOne)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(0);
    spec.headSerial = "ABL12345";
    ExposedQmFile head(spec);
    head.m_beams = 3;
    ASSERT_TRUE(head.GetConf().IsHeadSubtype());
    RecordBuilder r = PointRecord(0x01);
    // Velocities are multiplied by calculated over recorded sound speed. A recorded 0 would make
    // that infinite, so the factor stays 1.
    r.U16(16, 0);
    const std::string line = head.FormatVelocityLine(kTime, r.Build());
    const auto cols = Columns(line);
    // Two columns more than the plain layout: the sound speed in use after the recorded one, and
    // the depth after the pressure.
    ASSERT_EQ(cols.size(), 27u) << line;
    EXPECT_EQ(cols[8], "0.100");
    EXPECT_EQ(cols[15], "0.0");
    EXPECT_EQ(cols[16], fw::FastFormat("%.1f", SoundSpeed(head.GetConf().GetSalinity(), 15.25, 10.123)));
    EXPECT_EQ(cols[21], fw::FastFormat("%.3f", DepthFromPressure(10.123, 0.0)));
    EXPECT_EQ(cols[25], "0.224");
}

TEST_F(VelocityLines, HeadSubtypeScalesVelocitiesBySoundSpeedRatio)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(0);
    spec.headSerial = "ABL12345";
    ExposedQmFile head(spec);
    head.m_beams = 3;
    const double used = SoundSpeed(head.GetConf().GetSalinity(), 15.25, 10.123);
    // 1500.0 is the recorded value in word 16. Both components scale alike, so their ratio and the
    // direction do not change.
    const double factor = used / 1500.0;
    const auto cols = Columns(head.FormatVelocityLine(kTime, PointRecord(0x01).Build()));
    ASSERT_EQ(cols.size(), 27u);
    EXPECT_EQ(cols[8], fw::FastFormat("%.3f", 0.1 * factor));
    EXPECT_EQ(cols[25], fw::FastFormat("%.3f", std::sqrt(0.05) * factor));
    EXPECT_EQ(cols[26], "153.43"); // direction unchanged
    // A user sound speed leaves the velocities as recorded.
    head.GetConfig().m_soundSpeedUserSpecified = 1;
    head.GetConfig().m_soundSpeed = 1450.0;
    const auto fixed = Columns(head.FormatVelocityLine(kTime, PointRecord(0x01).Build()));
    EXPECT_EQ(fixed[8], "0.100");
    EXPECT_EQ(fixed[16], "1450.0");
}

TEST_F(VelocityLines, SondeColumnsOfVelocityRecord)
{
    file.SetUserWord(68, static_cast<std::uint16_t>(file.GetUserWord(68) | 0x1000));
    ASSERT_TRUE(file.GetConf().GetUser68Bit12());
    RecordBuilder r = PointRecord(0x70);
    // In a 0x70 record the sonde values are floats six bytes apart, behind the amplitudes that end
    // at byte 38.
    r.F32(42, 12.5F).F32(48, 8.25F).F32(54, 3.5F).F32(60, 42.1234F);
    const std::string line = file.FormatVelocityLine(kTime, r.Build());
    EXPECT_EQ(line.substr(line.size() - 47), "   0.224   153.43  12.50  8.25    3.5  42.1234\n");
    // The status column then holds the error high byte too.
    EXPECT_EQ(Columns(line)[7], "0000000000110001");
}

TEST_F(VelocityLines, SondeColumnsPastTheRecordPrintMissing)
{
    file.SetUserWord(68, static_cast<std::uint16_t>(file.GetUserWord(68) | 0x1000));
    // A 0x01 record is 42 bytes: the sonde values would lie past it.
    const std::string line = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    EXPECT_EQ(line.substr(line.size() - 30), "  -9.00 -9.00   -9.0  -9.0000\n");
}

TEST_F(VelocityLines, DiagnosticsLine)
{
    RecordBuilder r = PointRecord(0x81);
    // In this layout word 16 is analog input 2 and the sound speed sits in word 30. Words 34 to 38
    // close the line unscaled; the 4 in word 32 has no column.
    r.U16(30, 14990).U16(16, 321).U16(32, 4).I16(34, -120).I16(36, 35).I16(38, 4000);
    // The last two arguments are printed right after the time and shift the later columns by two.
    const std::string line = file.FormatDiagnosticsLine(kTime, r.Build(), 3, 5);
    EXPECT_EQ(line,
              "03 05 2021 14 07 09     3     5 00000000 00110001    0.100   -0.200    0.050   120   110   100  12.3 "
              "1499.0 123.4  -1.5   2.0  10.123  15.25   512   321    0.224   153.43  -120    35  4000\n");
}

TEST_F(VelocityLines, DiagnosticsLineWithSondeBitPrintsMissingColumns)
{
    file.SetUserWord(68, static_cast<std::uint16_t>(file.GetUserWord(68) | 0x1000));
    RecordBuilder r = PointRecord(0x81);
    // Bytes from 42 on are velocities in a 0x81 record, so the sonde offsets of 0x70 do not apply
    // and the values count as missing.
    r.I16(34, 1).I16(36, 2).I16(38, 3);
    const std::string line = file.FormatDiagnosticsLine(kTime, r.Build(), 1, 1);
    EXPECT_EQ(line.substr(line.size() - 48), "     1     2     3  -9.00 -9.00   -9.0  -9.0000\n");
    const auto cols = Columns(line);
    // 25 plain columns, 2 numbers, 3 extra words and 4 sonde values.
    EXPECT_EQ(cols.size(), 34u);
}

TEST_F(VelocityLines, DiagnosticsCtDependsOnTheOptionAlone)
{
    // The velocity line needs id 0x01 as well; here 25 + 2 + 3 columns gain one.
    file.GetConfig().m_serialCt = 1;
    const auto cols = Columns(file.FormatDiagnosticsLine(kTime, PointRecord(0x81).Build(), 1, 1));
    EXPECT_EQ(cols.size(), 31u);
    EXPECT_EQ(cols[24], "0.0000");
}

TEST_F(VelocityLines, RecordTooShortForItsLayoutGivesNoLine)
{
    // Three beams need 39 bytes in a 0x01 record and 49 in a 0x81 record, before anything that
    // follows the amplitudes.
    RecordBuilder r(0x01, 32);
    EXPECT_EQ(file.FormatVelocityLine(kTime, r.Build()), "");
    RecordBuilder d(0x81, 44);
    EXPECT_EQ(file.FormatDiagnosticsLine(kTime, d.Build(), 1, 1), "");
    EXPECT_EQ(file.FormatSensorRecordLine(RecordBuilder(0x02, 16).Build()), "");
}

TEST_F(VelocityLines, SeparatorGoesBetweenEveryColumn)
{
    file.m_columnSeparator = ";";
    const std::string line = file.FormatVelocityLine(kTime, PointRecord(0x01).Build());
    EXPECT_EQ(line.substr(0, 20), "03;05;2021;14;07;09;");
    EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 24);
}

TEST_F(VelocityLines, SensorRecordLine)
{
    RecordBuilder r(0x02, 32);
    // Byte 12 is signed, so 0xFE prints as -2. Words 4 to 10 are tenths, word 16 hundredths.
    r.U16(4, 131).I16(6, 2705).I16(8, -33).I16(10, 7).U8(12, 0xFE).U16(14, 1234).I16(16, -150).I16(18, 11)
        .I16(20, -22).I16(22, 33);
    EXPECT_EQ(file.FormatSensorRecordLine(r.Build()),
              " 13.1 270.5  -3.3   0.7    -2 16647.378  -1.50    11   -22    33\n");
}

TEST_F(VelocityLines, DistanceRecordLine)
{
    RecordBuilder r(0x02, 16);
    // The id is 0x02 as for the sensor record, so the caller has to choose the layout.
    r.I16(4, 1834).U16(6, 14872).U16(8, 1234).I16(10, -3);
    EXPECT_EQ(file.FormatDistanceRecordLine(r.Build()), " 18.34 1487.2    0.1234    -3\n");
}

TEST_F(VelocityLines, LinesReachTheDiskWithCarriageReturns)
{
    testdata::TempDir dir;
    const std::string base = (dir / "site").string();
    std::string error;
    ASSERT_TRUE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    file.m_dataFile.WriteString(file.FormatVelocityLine(kTime, PointRecord(0x01).Build()));
    // Closing first puts buffered text on disk. The formatter ends lines with a bare newline; the
    // carriage return is added on the way to the file.
    ASSERT_TRUE(file.CloseExportFiles(true));
    const auto bytes = testdata::ReadFile(dir / "site.dat");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text,
              "03 05 2021 14 07 09 00000000 00110001    0.100   -0.200    0.050   120   110   100  12.3 1500.0 "
              "123.4  -1.5   2.0  10.123  15.25   512     0    0.224   153.43\r\n");
}

} // namespace
