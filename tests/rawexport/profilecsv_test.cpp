// The CSV file of the profile records: title line, data line, separators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linefile.h"
#include "platform/dateformat.h"

using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;
using testdata::RecordBuilder;

namespace {

// A 3-beam profile of `cells` cells: the sensor words of the worked example
// and cell c with velocities (100, -200, 50) x (c + 1) counts.
std::vector<std::uint8_t> Profile(std::uint8_t id, int cells, std::size_t data)
{
    // The argument `data` is the byte offset of the first velocity. The byte at 24 is the high
    // part of the pressure and the word at 26 its low part.
    RecordBuilder r = RecordBuilder::Sized(id, 3, static_cast<unsigned>(cells));
    r.Time(MakeTime(2021, 3, 5, 14, 7, 9))
        .U16(12, 512)
        .U16(14, 123)
        .U16(16, 15000)
        .I16(18, 1234)
        .I16(20, -15)
        .I16(22, 20)
        .U8(24, 1)
        .U8(25, 0x31)
        .U16(26, 10123)
        .I16(28, 1525);
    const auto n = static_cast<std::size_t>(cells);
    // Velocities are stored beam by beam. With 3 cells from 30, beam 1 is at 30, 32 and 34, beam 2
    // starts at 36 and beam 3 at 42.
    for (std::size_t c = 0; c < n; ++c) {
        const auto k = static_cast<std::int16_t>(c + 1);
        // Scaling the beams alike keeps the direction at 153.43 while the speed grows: 0.224,
        // 0.447, 0.671. The speed uses the first two beams alone.
        r.I16(data + 2 * c, static_cast<std::int16_t>(100 * k));
        r.I16(data + 2 * (c + n), static_cast<std::int16_t>(-200 * k));
        r.I16(data + 2 * (c + 2 * n), static_cast<std::int16_t>(50 * k));
    }
    return r.Build();
}

// Fixes the date and time patterns and a three-cell setup, so the expected lines can be spelled
// out in full. Tests with another number of cells set m_cells to match their record.
class ProfileCsv : public rx2test::LineTest {
protected:
    ProfileCsv() : file(2), dates("%m/%d/%Y", "%H:%M:%S")
    {
        file.m_cells = 3;
        // The cell size is in metres but the blanking in centimetres. Projected on the vertical
        // they give 0.91 and 0.45, so the titles read 1.36, 2.27 and 3.18.
        file.m_config.m_cellSize = 1.0;
        file.m_config.m_blanking = 50;
    }
    LineFile file;
    fw::ScopedDateFormat dates;
};

// The time passed in is in 2000, yet the line shows 2021: the date comes from the record. The
// arguments 5 and 6 appear nowhere in the text, and the second analog input prints 0.
TEST_F(ProfileCsv, TitlesThenTheDataLine)
{
    // Pressure 1 x 65536 + 10123 counts: 75.659 dbar.
    EXPECT_EQ(file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 5, 6),
              "DateTime;Battery;Heading;Pitch;Roll;Pressure;Temperature;AnalogIn1;AnalogIn2;"
              "Speed#1(1.36m);Dir#1(1.36m);Speed#2(2.27m);Dir#2(2.27m);Speed#3(3.18m);Dir#3(3.18m)\n"
              "03/05/2021 14:07:09; 12.3;123.4; -1.5;  2.0; 75.659; 15.25;  512;    0;"
              "  0.224; 153.43;  0.447; 153.43;  0.671; 153.43\n");
    // Once the file has been written, the data line alone.
    file.m_csvWritten = 1;
    EXPECT_EQ(file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 5, 6),
              "03/05/2021 14:07:09; 12.3;123.4; -1.5;  2.0; 75.659; 15.25;  512;    0;"
              "  0.224; 153.43;  0.447; 153.43;  0.671; 153.43\n");
}

TEST_F(ProfileCsv, TitlesOfFiveCellsOfOneMetre)
{
    // With no tilt the distances are n x 1.00 + 0.50, which gives 1.50 to 5.50.
    SetProgramBeamAngle(0.0); // the vertical cell is the configured one
    file.m_cells = 5;
    const std::string text = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 5, 30)), 0, 0);
    const std::string titles = text.substr(0, text.find('\n'));
    EXPECT_EQ(titles, "DateTime;Battery;Heading;Pitch;Roll;Pressure;Temperature;AnalogIn1;AnalogIn2;"
                      "Speed#1(1.50m);Dir#1(1.50m);Speed#2(2.50m);Dir#2(2.50m);Speed#3(3.50m);Dir#3(3.50m);"
                      "Speed#4(4.50m);Dir#4(4.50m);Speed#5(5.50m);Dir#5(5.50m)");
}

TEST_F(ProfileCsv, CellsNumberedFromZeroKeepTheirTitleNumbers)
{
    // The distances now start at 0.00 and leave out the blanking, but the numbers in the titles
    // still start at 1.
    file.m_conf.SetUser68Bit15(1);
    const std::string text = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 0, 0);
    EXPECT_NE(text.find(";Speed#1(0.00m);Dir#1(0.00m);Speed#2(0.91m);Dir#2(0.91m);Speed#3(1.82m);Dir#3(1.82m)\n"),
              std::string::npos)
        << text;
}

TEST_F(ProfileCsv, ExactlyTheTrailingSeparatorGoes)
{
    file.m_csvWritten = 1;
    struct Case {
        const char* separator;
        const char* line;
    };
    // Separators of one, zero and two characters. Cutting a fixed single character from the end
    // would eat the last digit with the empty one and leave a colon with the double one.
    const Case cases[] = {
        {",", "03/05/2021 14:07:09, 12.3,123.4, -1.5,  2.0, 75.659, 15.25,  512,    0,"
              "  0.224, 153.43,  0.447, 153.43,  0.671, 153.43\n"},
        {"", "03/05/2021 14:07:09 12.3123.4 -1.5  2.0 75.659 15.25  512    0  0.224 153.43  0.447 153.43  0.671 153.43\n"},
        {"::", "03/05/2021 14:07:09:: 12.3::123.4:: -1.5::  2.0:: 75.659:: 15.25::  512::    0::"
               "  0.224:: 153.43::  0.447:: 153.43::  0.671:: 153.43\n"},
    };
    for (const Case& c : cases) {
        file.m_csvSeparator = c.separator;
        EXPECT_EQ(file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 0, 0), c.line)
            << '"' << c.separator << '"';
    }
    // Back to an unwritten file, so that the title line is checked for its trailing separator too.
    file.m_csvWritten = 0;
    file.m_csvSeparator = "::";
    const std::string text = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 0, 0);
    const std::string titles = text.substr(0, text.find('\n') + 1);
    // The tail compared is exactly 17 characters long, newline included.
    EXPECT_EQ(titles.substr(titles.size() - 17), "m)::Dir#3(3.18m)\n") << text;
    EXPECT_EQ(text.find(":\n"), std::string::npos) << text;
}

TEST_F(ProfileCsv, BeamCoordinatesAndAmplitudeOnlyProfilesPrintZeros)
{
    file.m_csvWritten = 1;
    file.m_config.m_coordinateSystem = 2;
    // Three speed and direction pairs, compared from the end of the line so that the sensor
    // columns do not matter.
    const std::string zeros = "  0.000;   0.00;  0.000;   0.00;  0.000;   0.00\n";
    std::string line = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 0, 0);
    EXPECT_EQ(line.substr(line.size() - zeros.size()), zeros) << line;

    // 0x29: amplitudes only, whatever the coordinates.
    file.m_config.m_coordinateSystem = 0;
    // The nine 0xFF bytes would read as velocities of -1 count and print a nonzero direction if
    // they were taken for velocities.
    RecordBuilder r = RecordBuilder::Sized(0x29, 3, 3);
    r.Time(MakeTime(2021, 3, 5, 14, 7, 9));
    for (std::size_t i = 0; i < 9; ++i)
        r.U8(118 + i, 0xFF);
    line = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(r.Build()), 0, 0);
    EXPECT_EQ(line.substr(line.size() - zeros.size()), zeros) << line;
}

TEST_F(ProfileCsv, DistanceMeasurementsPrintTheLowWord)
{
    file.m_csvWritten = 1;
    // The record's high pressure byte is 1, which otherwise gives 75.659. Here just the low word,
    // 10123, is printed.
    file.m_conf.SetDistanceMeasurement(1);
    const std::string line = file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(Profile(0x21, 3, 30)), 0, 0);
    EXPECT_NE(line.find(";  2.0; 10.123; 15.25;"), std::string::npos) << line;
}

TEST_F(ProfileCsv, HighResolutionProfilesPrintMillimetresAndTheirOwnWords)
{
    // The titles and speeds gain one decimal: 1.359 m, and 0.2236 from velocities of 0.1 and -0.2.
    file.m_cells = 1;
    file.m_conf.SetVelocityScaling(1);
    file.m_velocityScale = 0.0001;
    RecordBuilder r = RecordBuilder::Sized(0x2A, 3, 1);
    // This layout has its heading at 18, read unsigned (33000 gives 3300.0), its analog inputs at
    // 30 and 32 and its cells from 54. The half second is dropped, not rounded up.
    r.Time(MakeTime(2021, 3, 5, 14, 7, 9, 500))
        .U16(10, 500)
        .U16(14, 123)
        .U16(18, 33000)
        .U8(24, 1)
        .U16(26, 10123)
        .I16(28, 1525)
        .U16(30, 300)
        .U16(32, 400)
        .I16(54, 1000)
        .I16(56, -2000);
    EXPECT_EQ(file.FormatProfileCsvLine(MakeTime(2000, 1, 1), Span(r.Build()), 0, 0),
              "DateTime;Battery;Heading;Pitch;Roll;Pressure;Temperature;AnalogIn1;AnalogIn2;"
              "Speed#1(1.359m);Dir#1(1.359m)\n"
              "03/05/2021 14:07:09; 12.3;3300.0;  0.0;  0.0; 75.659; 15.25;  300;  400; 0.2236; 153.43\n");
}

} // namespace
