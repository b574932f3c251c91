// Profile record lines: sensor line, per-beam lines, profile block and the
// lag-2 line of the high-resolution profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linefile.h"
#include "platform/fastformat.h"
#include "records/analoginput.h"

using rx2test::Cut;
using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;
using testdata::RecordBuilder;

namespace {

constexpr int kProfilerKind = 2;

// The sensor words of the worked example: error 0, status 0x31, analog input
// 1 of 512 counts, battery 12.3 V, sound speed 1500.0 m/s, heading 123.4,
// pitch -1.5, roll 2.0, pressure 10.123 dbar, temperature 15.25.
RecordBuilder& PutSensorWords(RecordBuilder& r)
{
    // Returns the same builder, so a test can chain further words or overwrite one of these, as
    // the distance test does with the byte at 24. The words end before 30, where some layouts
    // begin their cells.
    return r.Time(MakeTime(2021, 3, 5, 14, 7, 9))
        .U16(10, 0x0000)
        .U16(12, 512)
        .U16(14, 123)
        .U16(16, 15000)
        .I16(18, 1234)
        .I16(20, -15)
        .I16(22, 20)
        .U8(24, 0)
        .U8(25, 0x31)
        .U16(26, 10123)
        .I16(28, 1525);
}

// The error and status are printed as eight binary digits each, so 0x31 reads 00110001. There is
// no newline, because the block and the extension columns continue on this line.
const char* const kSensorLine =
    "03 05 2021 14 07 09 00000000 00110001  12.3 1500.0 123.4  -1.5   2.0  10.123  15.25   512     0";

// A profile of 3 beams and 3 cells whose first cell is the worked example
// (velocities 0.100, -0.200, 0.050; amplitudes 120, 110, 100).
std::vector<std::uint8_t> WorkedProfile(std::uint8_t id, std::size_t data)
{
    // Takes the offset of the cells because it depends on the record id: 30 for 0x21 and 0x28, 118
    // for 0x20 and 0x24. The rest of the record is the same, so the layouts can share one expected
    // text.
    RecordBuilder r = RecordBuilder::Sized(id, 3, 3);
    PutSensorWords(r);
    // Indexed by beam, then cell. A printed block row therefore takes one column of this table,
    // and a beam line takes one row.
    const std::int16_t velocity[3][3] = {{100, 150, -300}, {-200, 0, 400}, {50, 60, 70}};
    const std::uint8_t amplitude[3][3] = {{120, 121, 122}, {110, 111, 112}, {100, 101, 102}};
    for (std::size_t b = 0; b < 3; ++b) {
        for (std::size_t c = 0; c < 3; ++c) {
            // With the cells at 30, beam 2 starts at 30 + 2 x 3 = 36. The nine velocities take 18
            // bytes, so the amplitudes start at 48. That 18 holds for 3 beams of 3 cells only.
            r.I16(data + 2 * (c + 3 * b), velocity[b][c]);
            r.U8(data + 18 + c + 3 * b, amplitude[b][c]);
        }
    }
    return r.Build();
}

// Sets up the cell count and geometry that WorkedProfile fits. The high-resolution fixture below
// builds on it and replaces the cell count and the velocity scale.
class ProfileLines : public rx2test::LineTest {
protected:
    ProfileLines() : file(kProfilerKind)
    {
        file.m_cells = 3;
        file.m_config.m_cellSize = 1.0; // 0.91 m vertical at 25 degrees
        file.m_config.m_blanking = 50;  // cm; 0.45 m vertical
    }
    LineFile file;
};

TEST_F(ProfileLines, TheWorkedConfigurationHasNoAnalogInputs)
{
    // The expected texts below print the record's sound speed and 0 for
    // analog input 2.
    ASSERT_FALSE(file.m_conf.HasAnalogInput());
}

// Speed and direction come from the first two velocities, with the direction clockwise from the
// second one's axis: (0.150, 0) gives 90.00 and (-0.300, 0.400) gives 0.500 at 323.13. The cell
// size is rounded to 0.91 before it is multiplied; unrounded, the third row would print 3.17.
TEST_F(ProfileLines, BlockOfTheWorkedProfile)
{
    // Rows at n x 0.91 + 0.45: 1.36, 2.27, 3.18.
    const std::string expected = std::string(kSensorLine) + " 3   3\n"
        + "  1   1.36   0.100  -0.200   0.050 120.0 110.0 100.0   0.224  153.43\n"
          "  2   2.27   0.150   0.000   0.060 121.0 111.0 101.0   0.150   90.00\n"
          "  3   3.18  -0.300   0.400   0.070 122.0 112.0 102.0   0.500  323.13\n";
    // The sensor line is continued by a 3 and the cell count, then one row per cell follows. These
    // two ids hold their cells at 30.
    for (std::uint8_t id : {0x21, 0x28})
        EXPECT_EQ(file.FormatProfileBlock(Span(WorkedProfile(id, 30)), 0, 0), expected) << int{id};
    EXPECT_EQ(file.FormatProfileBlock(Span(WorkedProfile(0x24, 118)), 0, 0), expected);
}

TEST_F(ProfileLines, SensorLineOfEachLayout)
{
    // The last two arguments, 3 and 4, leave no trace in these layouts. Only the high-resolution
    // lines print them.
    EXPECT_EQ(file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(WorkedProfile(0x21, 30)), 3, 4),
              kSensorLine);
    // Id 0x20 without the extension marker prints the same line.
    EXPECT_EQ(file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(WorkedProfile(0x20, 118)), 3, 4),
              kSensorLine);
}

TEST_F(ProfileLines, AnalogInputsTakeTheSoundSpeedWord)
{
    // With analog inputs the word at 16 is analog input 2, and the sound
    // speed is the configured one or that of the water.
    file.m_conf.SetAnalogInputSettings(1, 1);
    ASSERT_TRUE(file.m_conf.HasAnalogInput());
    const auto record = WorkedProfile(0x21, 30);
    const fw::SYSTEMTIME time = MakeTime(2021, 3, 5, 14, 7, 9);
    // A sound speed set by the user goes before the computed one, even though salinity,
    // temperature and pressure are at hand.
    file.m_config.m_soundSpeedUserSpecified = 1;
    file.m_config.m_soundSpeed = 1490.0;
    EXPECT_EQ(file.FormatProfileSensorLine(time, Span(record), 0, 0),
              "03 05 2021 14 07 09 00000000 00110001  12.3 1490.0 123.4  -1.5   2.0  10.123  15.25   512 15000");
    // The computed value takes its salinity from the configuration but its temperature and
    // pressure from the record. The expected text calls the same SoundSpeed, so what is checked is
    // which inputs reach it and how the result is printed, not the formula.
    file.m_config.m_soundSpeedUserSpecified = 0;
    file.m_config.m_salinity = 35.0;
    EXPECT_EQ(file.FormatProfileSensorLine(time, Span(record), 0, 0),
              "03 05 2021 14 07 09 00000000 00110001  12.3 " + fw::FastFormat("%6.1f", SoundSpeed(35.0, 15.25, 10.123))
                  + " 123.4  -1.5   2.0  10.123  15.25   512 15000");

    // Scaled inputs need both scaling objects.
    CAnalogInput first;
    CAnalogInput second;
    // The two objects get different ranges, so using one of them for both inputs would show in the
    // output.
    first.Set(CAnalogInput::kNoConversion, 0.0, 5.0, 0.0, 100.0, 0.0);
    second.Set(CAnalogInput::kNoConversion, 0.0, 5.0, -50.0, 50.0, 1.0);
    file.m_analogScaling = 1;
    file.m_analogInput1 = &first;
    // With just the first object set, both columns stay raw counts. One is never scaled without
    // the other.
    std::string line = file.FormatProfileSensorLine(time, Span(record), 0, 0);
    // The last 12 characters hold both analog columns, each five wide with a space before it.
    EXPECT_EQ(line.substr(line.size() - 12), "   512 15000") << line;
    file.m_analogInput2 = &second;
    line = file.FormatProfileSensorLine(time, Span(record), 0, 0);
    EXPECT_EQ(line.substr(line.size() - 12),
              " " + fw::FastFormat("%5.1lf %5.1lf", first.Scale(512, 15.25, 35.0), second.Scale(15000, 15.25, 35.0)))
        << line;
}

TEST_F(ProfileLines, ExtensionBlockOfId20)
{
    RecordBuilder r = RecordBuilder::Sized(0x20, 3, 3);
    // The nonzero word at 30 makes the extra columns appear after the usual line. Their scales
    // differ: 321 prints as 321.0, the next four words are in tenths (15 gives 1.5, 999 gives
    // 99.9) and the last is in hundredths (1234 gives 12.34).
    PutSensorWords(r).U16(30, 1).I32(32, 123456).I32(36, -7).I16(40, 321).I16(42, 15).I16(44, -25).I16(46, 100)
        .I16(48, 999).I16(50, 1234);
    EXPECT_EQ(file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(r.Build()), 0, 0),
              std::string(kSensorLine) + "   123456        -7  321.0    1.5   -2.5   10.0   99.9  12.34");
}

TEST_F(ProfileLines, DistanceMeasurementsPrintTheLowWordAndTheHighByte)
{
    file.m_conf.SetDistanceMeasurement(1);
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 3);
    // Replaces the 0 written by PutSensorWords. As a pressure, the two parts would make 2 x 65536
    // + 10123 = 141195 counts. Here they stay apart, and the 2 gets a column of its own after
    // 10.123.
    PutSensorWords(r).U8(24, 2);
    EXPECT_EQ(file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(r.Build()), 0, 0),
              "03 05 2021 14 07 09 00000000 00110001  12.3 1500.0 123.4  -1.5   2.0  10.123     2  15.25   512     0");
}

TEST_F(ProfileLines, FirstCellOffsetRoundsToFiveCentimetres)
{
    // A beam angle of 0 makes the vertical blanking the configured one.
    struct Case {
        double blankingCm;
        const char* firstRow;
    };
    // With a cell of 1.00 m, 13 cm goes up to 0.15 and 12 cm goes down to 0.10. Values that are
    // already multiples of five, 50 and 0, stay as they are.
    const Case cases[] = {{13, "  1   1.15"}, {12, "  1   1.10"}, {50, "  1   1.50"}, {0, "  1   1.00"}};
    SetProgramBeamAngle(0.0);
    for (const Case& c : cases) {
        file.m_config.m_blanking = c.blankingCm;
        const std::string block = file.FormatProfileBlock(Span(WorkedProfile(0x21, 30)), 0, 0);
        // The first cell row starts after the sensor line. Its first ten characters are the cell
        // number and the distance.
        const std::size_t row = block.find('\n') + 1;
        EXPECT_EQ(block.substr(row, 10), c.firstRow) << c.blankingCm;
    }
}

TEST_F(ProfileLines, CellsNumberedFromZeroStartAtTheHead)
{
    // Both the row number and the distance start at zero, and the blanking is left out. The CSV
    // titles differ: they keep counting from 1.
    file.m_conf.SetUser68Bit15(1);
    const std::string block = file.FormatProfileBlock(Span(WorkedProfile(0x21, 30)), 0, 0);
    EXPECT_NE(block.find("\n  0   0.00   0.100"), std::string::npos) << block;
    EXPECT_NE(block.find("\n  1   0.91   0.150"), std::string::npos) << block;
    EXPECT_NE(block.find("\n  2   1.82  -0.300"), std::string::npos) << block;
}

TEST_F(ProfileLines, BeamCoordinatesHaveNoSpeedOrDirection)
{
    // Velocities along the beams are not components of a horizontal flow, so they are printed as
    // they stand while the speed and direction become 0.
    file.m_config.m_coordinateSystem = 2;
    const std::string block = file.FormatProfileBlock(Span(WorkedProfile(0x21, 30)), 0, 0);
    EXPECT_NE(block.find("  1   1.36   0.100  -0.200   0.050 120.0 110.0 100.0   0.000    0.00\n"), std::string::npos)
        << block;
}

TEST_F(ProfileLines, BeamLinesOfTheWorkedProfile)
{
    const auto record = WorkedProfile(0x21, 30);
    struct Case {
        CQmFile::ProfileColumns columns;
        int beam;
        const char* line;
    };
    // Beams are counted from 0 here, so beam 2 is the third row of the velocity table. The line
    // holds the cells of that one beam and nothing else.
    const Case cases[] = {
        {CQmFile::ProfileColumns::kVelocity, 0, "   0.100    0.150   -0.300\n"},
        {CQmFile::ProfileColumns::kVelocity, 2, "   0.050    0.060    0.070\n"},
        {CQmFile::ProfileColumns::kAmplitude, 1, " 110.0  111.0  112.0\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(file.AppendProfileBeamLine(out, Span(record), c.columns, c.beam, 2, 3));
        EXPECT_EQ(out, c.line);
    }
    // No correlations outside the high-resolution profile.
    std::string out;
    // A refused request returns false and leaves the text as it was, so a caller can go on
    // appending to the same string.
    EXPECT_FALSE(file.AppendProfileBeamLine(out, Span(record), CQmFile::ProfileColumns::kCorrelation, 0, 0, 0));
    EXPECT_TRUE(out.empty());
}

TEST_F(ProfileLines, AnyColumnSeparatorStandsBetweenTheColumns)
{
    // Even one that looks like a format.
    file.m_columnSeparator = "%s";
    // The separator has to go into the text as plain characters. Were it made part of a format
    // string, the "%s" would ask for an argument that is not there.
    const auto record = WorkedProfile(0x21, 30);
    std::string out;
    file.AppendProfileBeamLine(out, Span(record), CQmFile::ProfileColumns::kVelocity, 0, 0, 0);
    file.AppendProfileBeamLine(out, Span(record), CQmFile::ProfileColumns::kAmplitude, 0, 0, 0);
    // The separator stands between values and never after the last. Both calls add to the same
    // string, one line each.
    EXPECT_EQ(out, "   0.100%s   0.150%s  -0.300\n 120.0%s 121.0%s 122.0\n");
    const std::string block = file.FormatProfileBlock(Span(record), 0, 0);
    EXPECT_NE(block.find("\n  1%s  1.36%s  0.100%s -0.200%s  0.050%s120.0%s110.0%s100.0%s  0.224%s 153.43\n"),
              std::string::npos)
        << block;
    file.m_columnSeparator = "\t";
    EXPECT_NE(file.FormatProfileBlock(Span(record), 0, 0).find("\n  2\t  2.27\t  0.150\t  0.000"), std::string::npos);
}

TEST_F(ProfileLines, OneCellLinesHoldOneValueAndNoSeparator)
{
    file.m_cells = 1;
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 1);
    // With one cell, the three velocities end at 36 and the amplitudes begin there. One value per
    // line means there is no place for a separator.
    PutSensorWords(r).I16(30, -1234).U8(36, 77);
    std::string out;
    file.AppendProfileBeamLine(out, Span(r.Build()), CQmFile::ProfileColumns::kVelocity, 0, 0, 0);
    file.AppendProfileBeamLine(out, Span(r.Build()), CQmFile::ProfileColumns::kAmplitude, 0, 0, 0);
    EXPECT_EQ(out, "  -1.234\n  77.0\n");
}

TEST_F(ProfileLines, WritesIntoTheOpenFilesOfTheSelection)
{
    testdata::TempDir dir;
    const unsigned flags = fw::File::modeCreate | fw::File::modeWrite;
    // The correlation files are opened as well, to show that a record without correlations leaves
    // them empty even when they are open.
    for (std::size_t b = 0; b < 3; ++b) {
        ASSERT_TRUE(file.m_velocityFiles[b].Open((dir / ("p.v" + std::to_string(b + 1))).string(), flags));
        ASSERT_TRUE(file.m_amplitudeFiles[b].Open((dir / ("p.a" + std::to_string(b + 1))).string(), flags));
        ASSERT_TRUE(file.m_correlationFiles[b].Open((dir / ("p.c" + std::to_string(b + 1))).string(), flags));
    }
    ASSERT_TRUE(file.m_sensorFile.Open((dir / "p.sen").string(), flags));
    const auto record = WorkedProfile(0x21, 30);
    EXPECT_TRUE(file.WriteProfileBeamLines(Span(record), 0x2 | 0x4 | 0x8 | 0x800, 0, 0));
    // The second call selects velocities alone, so p.v1 ends with two lines while p.a3 and p.sen
    // keep one.
    EXPECT_TRUE(file.WriteProfileBeamLines(Span(record), 0x2, 0, 0));
    // The measurement count goes up with each call. The written markers are flags:
    // m_velocityWritten is still 1 after two lines.
    EXPECT_EQ(file.m_measurementCount, 2);
    EXPECT_EQ(file.m_sensorWritten, 1);
    EXPECT_EQ(file.m_velocityWritten, 1);
    EXPECT_EQ(file.m_amplitudeWritten, 1);
    EXPECT_EQ(file.m_correlationWritten, 0);
    // Closing comes before reading back, so that the complete files are compared.
    ASSERT_TRUE(file.CloseExportFiles(false));
    // The formatted lines end in a bare newline, and the files hold a carriage return before it.
    // The format tests and the file tests therefore expect different endings.
    EXPECT_EQ(rx2test::ReadText(dir / "p.v1"), "   0.100    0.150   -0.300\r\n   0.100    0.150   -0.300\r\n");
    EXPECT_EQ(rx2test::ReadText(dir / "p.a3"), " 100.0  101.0  102.0\r\n");
    EXPECT_EQ(rx2test::ReadText(dir / "p.sen"), std::string(kSensorLine) + "\r\n");
    EXPECT_EQ(rx2test::ReadText(dir / "p.c1"), "");
}

TEST_F(ProfileLines, AmplitudeOnlyProfilesWriteNoVelocities)
{
    // 0x29 carries amplitudes where the others carry velocities: no velocity
    // lines, and its block prints 0 for velocity, speed and direction.
    RecordBuilder r = RecordBuilder::Sized(0x29, 3, 3);
    PutSensorWords(r);
    // The values rise beam by beam from 200. The line of beam 1 takes 200, 201, 202, while the
    // first block row takes the first cell of each beam: 200, 203, 206.
    for (std::size_t i = 0; i < 9; ++i)
        r.U8(118 + i, static_cast<std::uint8_t>(200 + i));
    const auto record = r.Build();

    testdata::TempDir dir;
    const unsigned flags = fw::File::modeCreate | fw::File::modeWrite;
    ASSERT_TRUE(file.m_velocityFiles[0].Open((dir / "p.v1").string(), flags));
    ASSERT_TRUE(file.m_amplitudeFiles[0].Open((dir / "p.a1").string(), flags));
    // Asking for velocities that the record does not have is no error. The call succeeds, writes
    // the amplitudes and leaves m_velocityWritten at 0.
    EXPECT_TRUE(file.WriteProfileBeamLines(Span(record), 0x2 | 0x4, 0, 0));
    EXPECT_EQ(file.m_velocityWritten, 0);
    ASSERT_TRUE(file.CloseExportFiles(false));
    EXPECT_EQ(rx2test::ReadText(dir / "p.v1"), "");
    EXPECT_EQ(rx2test::ReadText(dir / "p.a1"), " 200.0  201.0  202.0\r\n");

    const std::string block = file.FormatProfileBlock(Span(record), 0, 0);
    EXPECT_NE(block.find("\n  1   1.36   0.000   0.000   0.000 200.0 203.0 206.0   0.000    0.00\n"), std::string::npos)
        << block;
}

// The high-resolution profile: milliseconds, burst + 1 and sample numbers,
// 0.1 mm velocities, correlations and the lag-2 words.
class HrProfileLines : public ProfileLines {
protected:
    // The base constructor has run by now, so its three cells are replaced by the two that
    // Record() holds. The scaling setting and m_velocityScale have to change together: one picks
    // the number of decimals, the other turns counts into m/s.
    HrProfileLines()
    {
        file.m_conf.SetVelocityScaling(1);
        file.m_velocityScale = 0.0001;
        file.m_cells = 2;
    }

    std::vector<std::uint8_t> Record() const
    {
        // The lag-2 part has three velocity words from 36 and six bytes from 42. The cells follow
        // from 54: six velocities take 12 bytes, so the amplitudes are at 66 and the correlations
        // at 72.
        RecordBuilder r = RecordBuilder::Sized(0x2A, 3, 2);
        r.Time(MakeTime(2021, 3, 5, 14, 7, 9, 250))
            .U16(10, 250)
            .U16(12, 0x0081)
            .U16(14, 123)
            .U16(16, 14800)
            .U16(18, 33000) // read unsigned
            .I16(20, -15)
            .I16(22, 20)
            .U8(24, 0)
            .U8(25, 0x02)
            .U16(26, 10123)
            .I16(28, 1525)
            .U16(30, 300)
            .U16(32, 400)
            .I16(36, 1234)
            .I16(38, -567)
            .I16(40, 89);
        const std::uint8_t lag2[6] = {10, 20, 30, 40, 50, 60};
        for (std::size_t i = 0; i < 6; ++i)
            r.U8(42 + i, lag2[i]);
        // Beam-major cells from 54: velocities, amplitudes, correlations.
        const std::int16_t velocity[6] = {1000, -500, 2000, 0, 30, 40};
        // Two cells per beam, so the pairs are (1000, -500), (2000, 0) and (30, 40), which is
        // 0.1000 and -0.0500 m/s for the first beam.
        for (std::size_t i = 0; i < 6; ++i) {
            r.I16(54 + 2 * i, velocity[i]);
            r.U8(66 + i, static_cast<std::uint8_t>(100 + i));
            r.U8(72 + i, static_cast<std::uint8_t>(90 - i));
        }
        return r.Build();
    }
};

TEST_F(HrProfileLines, SensorLine)
{
    // The burst index 4 prints as 5, but the sample number 7 stays 7. The time passed in has no
    // milliseconds, so the .250 comes from the record. The error word 0x0081 shows as 10000001.
    EXPECT_EQ(file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(Record()), 4, 7),
              "03 05 2021 14 07 09.250     5     7 10000001 00000010  12.3 1480.0 3300.0  -1.5   2.0  10.123  15.25"
              "   300   400");
}

TEST_F(HrProfileLines, BeamLinesCarryBurstAndSample)
{
    const auto record = Record();
    std::string out;
    // Beam 1 is the second beam, with 2000 and 0 counts: 0.2000 and 0.0000. In the next call, beam
    // 2 has the last two correlations, 90 - 4 and 90 - 5.
    file.AppendProfileBeamLine(out, Span(record), CQmFile::ProfileColumns::kVelocity, 1, 4, 7);
    file.AppendProfileBeamLine(out, Span(record), CQmFile::ProfileColumns::kCorrelation, 2, 4, 7);
    EXPECT_EQ(out, "    5     7   0.2000   0.0000\n    5     7   86.0   85.0\n");
}

TEST_F(HrProfileLines, Lag2LineInBothScalings)
{
    const auto record = Record();
    EXPECT_EQ(file.FormatHrLag2Line(MakeTime(2021, 3, 5, 14, 7, 9), Span(record)),
              "03 05 2021 14 07 09.250   0.1234  -0.0567   0.0089    10    20    30    40    50    60\n");
    // The same 1234 counts now print as 1.234 instead of 0.1234. The six byte values are not
    // touched by the scaling.
    file.m_conf.SetVelocityScaling(0);
    file.m_velocityScale = 0.001;
    EXPECT_EQ(file.FormatHrLag2Line(MakeTime(2021, 3, 5, 14, 7, 9), Span(record)),
              "03 05 2021 14 07 09.250    1.234   -0.567    0.089    10    20    30    40    50    60\n");
}

TEST_F(HrProfileLines, BlockRowsKeepMillimetres)
{
    // h = 0.906, l = 45.315 x 0.01; speed and direction from beams 1 and 2.
    const std::string block = file.FormatProfileBlock(Span(Record()), 4, 7);
    const std::size_t rows = block.find('\n') + 1;
    EXPECT_EQ(block.substr(0, rows), file.FormatProfileSensorLine(MakeTime(2021, 3, 5, 14, 7, 9), Span(Record()), 4,
                                                                  7) + " 3   2\n");
    // The distances use finer steps than the ordinary block: 2 x 0.906 + 0.453 = 2.265. Velocities
    // of (-0.0500, 0) point to 270.00. The six closing columns are 0 although the lag-2 bytes of
    // the record are 10 to 60.
    EXPECT_EQ(block.substr(rows),
              "  1   1.359  0.1000  0.2000  0.0030 100.0 102.0 104.0  90.0  88.0  86.0  0.2236   26.57 0 0 0 0 0 0\n"
              "  2   2.265 -0.0500  0.0000  0.0040 101.0 103.0 105.0  89.0  87.0  85.0  0.0500  270.00 0 0 0 0 0 0\n");
}

TEST_F(ProfileLines, RecordsThatDoNotHoldTheCellsAreRefused)
{
    const auto record = WorkedProfile(0x21, 30);
    struct Case {
        const char* what;
        int beams;
        int cells;
        std::size_t size;
    };
    // Each case breaks one condition of a record that is otherwise accepted. Five beams of one
    // cell would need fewer values than the record holds, so it is the beam count itself that is
    // refused.
    const Case cases[] = {
        {"more cells than the record", 3, 4, record.size()},
        {"more beams than the record", 4, 3, record.size()},
        {"five beams", 5, 1, record.size()},
        {"no beams", 0, 3, record.size()},
        {"no cells", 3, 0, record.size()},
        {"cut before its checksum", 3, 3, record.size() - 2},
        {"cut in its header", 3, 3, 20},
    };
    for (const Case& c : cases) {
        // Both counts are set again in each round, because the same file object is used for all
        // the cases.
        file.m_beams = c.beams;
        file.m_cells = c.cells;
        const auto cut = Cut(record, c.size);
        // One string goes through all four calls and must still be empty afterwards: a refused
        // record leaves no partial line behind.
        std::string out;
        EXPECT_FALSE(file.FormatProfileBlock(out, Span(cut), 0, 0)) << c.what;
        EXPECT_FALSE(file.FormatProfileSensorLine(out, MakeTime(2021, 3, 5), Span(cut), 0, 0)) << c.what;
        EXPECT_FALSE(file.FormatProfileCsvLine(out, MakeTime(2021, 3, 5), Span(cut), 0, 0)) << c.what;
        EXPECT_FALSE(file.AppendProfileBeamLine(out, Span(cut), CQmFile::ProfileColumns::kAmplitude, 0, 0, 0))
            << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        // The check comes before the count, so a refused record is not counted as a measurement.
        EXPECT_FALSE(file.WriteProfileBeamLines(Span(cut), 0x2 | 0x4 | 0x8, 0, 0)) << c.what;
        EXPECT_EQ(file.m_measurementCount, 0) << c.what;
    }
    // A high-resolution record cut inside its lag-2 words.
    EXPECT_EQ(file.FormatHrLag2Line(MakeTime(2021, 3, 5), Span(Cut(RecordBuilder::Sized(0x2A, 3, 1).Build(), 46))), "");
}

} // namespace
