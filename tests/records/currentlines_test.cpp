/*
 * Feeds hand-made records into CCurrentData and compares the text it produces with literal
 * strings. The fixture decodes a profile record and then a quality record into one object, and
 * each test starts from that fresh state. Tests then change setup, cells or counts directly on the
 * object and format again without decoding, so the formatters must read those fields at call time.
 * Together the cases cover velocity, amplitude and correlation lines, profile rows, CSV export and
 * the $PKZVC sentences. A cell masked by the quality record prints as -9 in most of them.
 */
#include "records/currentdata.h"

#include "platform/dateformat.h"
#include "platform/stringtable.h"
#include "testdata/currentrecords.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

using testdata::CurrentValues;
using Bytes = std::vector<std::uint8_t>;

CurrentSetup ProfileSetup()
{
    CurrentSetup s;
    // The distance expected for a cell is blanking plus its one-based number times the cell size:
    // 0.4 + 1 * 0.5 = 0.90, then 1.40 and 1.90.
    s.instrumentKind = 2;
    s.beams = 3;
    s.cells = 3;
    s.coordinateSystem = kCoordEnu;
    s.blanking = 0.4;
    s.cellSize = 0.5;
    s.velocityResolution = 0.001;
    return s;
}

bool Decode(CCurrentData& r, const Bytes& bytes)
{
    return r.Decode(nullptr, fw::Bytes(bytes.data(), bytes.size()), false);
}

// Three ENU cells decoded from a profile and its quality record: the second
// cell is masked, the third has no horizontal velocity.
class CurrentLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentValues v;
        v.beams = 3;
        v.cells = 3;
        // The lists run beam by beam, three cells at a time, so cell 1 takes entries 0, 3 and 6:
        // 100, 100 and 6. With a resolution of 0.001 these become 0.100, 0.100 and 0.006.
        v.velocity = {100, -200, 0, /* N */ 100, 300, 0, /* U */ 6, -7, 12};
        v.amplitude = {50, 60, 70, 51, 61, 71, 52, 62, 72};
        v.correlation.assign(9, 0);
        v.snrWords.assign(9, 0);
        v.flagsA.assign(3, 0);
        // One byte per cell. The 1 is what masks the second cell.
        v.quality = {0, 1, 0};
        r = std::make_unique<CCurrentData>();
        r->Init(ProfileSetup());
        ASSERT_TRUE(Decode(*r, testdata::ProfileRecord(0x20, v)));
        ASSERT_TRUE(Decode(*r, testdata::QualityRecord(v)));
        // These two checks stop a test before its body if the fixture is not as assumed: the mask
        // arrived, and the last amplitude landed in the third beam of the third cell.
        ASSERT_EQ(r->cellQuality[1], 1);
        ASSERT_EQ(r->cells[2].amplitude[2], 72);
    }

    std::unique_ptr<CCurrentData> r;
};

TEST_F(CurrentLines, VelocityLineWithoutAndWithCounters)
{
    // The first argument selects the beam and the line holds that beam's value for each cell. A
    // negative second argument leaves the counters out, and so does a zero third argument in the
    // next check. Otherwise the second is printed plus one and the third as given, so 4 and 12
    // print as 5 and 12.
    EXPECT_EQ(r->FormatVelocityLine(0, -1, 10), "   0.100   -9.000    0.000\n");
    EXPECT_EQ(r->FormatVelocityLine(1, 0, 0), "   0.100   -9.000    0.000\n");
    EXPECT_EQ(r->FormatVelocityLine(2, 0, 10), "    1    10    0.006   -9.000    0.012\n");
    EXPECT_EQ(r->FormatVelocityLine(0, 4, 12), "    5    12    0.100   -9.000    0.000\n");

    // 0.1 mm/s resolution: four decimals only beside the counters.
    r->setup.velocityResolution = 0.0001;
    EXPECT_EQ(r->FormatVelocityLine(0, -1, 10), "   0.100   -9.000    0.000\n");
    EXPECT_EQ(r->FormatVelocityLine(0, 0, 10), "    1    10   0.1000  -9.0000   0.0000\n");
}

TEST_F(CurrentLines, AmplitudeAndCorrelationLines)
{
    EXPECT_EQ(r->FormatAmplitudeLine(1, -1, 0), "  51.0   -9.0   71.0\n");
    EXPECT_EQ(r->FormatAmplitudeLine(0, 2, 3), "    3     3   50.0   -9.0   70.0\n");
    r->cells[0].correlation[2] = 97;
    // The masked cell prints -9.0 although its stored correlation is 0, so masking replaces the
    // value whatever it is.
    EXPECT_EQ(r->FormatCorrelationLine(2, -1, 0), "  97.0   -9.0    0.0\n");
    // A beam index outside the arrays gives an empty line.
    EXPECT_EQ(r->FormatAmplitudeLine(4, -1, 0), "\n");
    // The counters are still written for a bad beam index; only the values are dropped.
    EXPECT_EQ(r->FormatVelocityLine(-1, 0, 1), "    1     1 \n");
}

TEST_F(CurrentLines, ProfileRowsWithSpeedAndDirection)
{
    // Speed is the length of the east and north pair, sqrt(0.1² + 0.1²) = 0.141, and the direction
    // is the angle of that pair from north, 45. The third cell has no horizontal velocity and
    // gives 0 for both, which differs from the -9 of a masked cell.
    EXPECT_EQ(r->FormatProfileRow(-1, 0),
              "  1   0.90   0.100   0.100   0.006  50.0  51.0  52.0   0.141   45.00\n"
              "  2   1.40  -9.000  -9.000  -9.000  -9.0  -9.0  -9.0  -9.000   -9.00\n"
              "  3   1.90   0.000   0.000   0.012  70.0  71.0  72.0   0.000    0.00\n");
    // Direction counts clockwise from north, 0 to 360.
    r->cells[0].velocity[0] = -0.1;
    // A row in this layout is 69 characters with its line end, so this cuts out the first cell.
    // East -0.1 and north 0.1 lie at -45 degrees, printed as 315.
    EXPECT_EQ(r->FormatProfileRow(-1, 0).substr(0, 69),
              "  1   0.90  -0.100   0.100   0.006  50.0  51.0  52.0   0.141  315.00\n");
    // Due north is 0, never 360.
    r->cells[0].velocity[0] = 0.0;
    EXPECT_EQ(r->FormatProfileRow(-1, 0).substr(0, 69),
              "  1   0.90   0.000   0.100   0.006  50.0  51.0  52.0   0.100    0.00\n");
}

TEST_F(CurrentLines, ProfileRowsOfAHighResolutionRecord)
{
    // This layout adds three correlation columns after the amplitudes and six integers at the end,
    // and prints velocity and speed with four decimals. In the masked cell the correlations become
    // -9.0 too.
    r->setup.hrFirmware = 1;
    r->setup.velocityResolution = 0.0001;
    r->cells[0].correlation[0] = 90;
    r->cells[0].correlation[1] = 91;
    r->cells[0].correlation[2] = 92;
    const std::string rows = r->FormatProfileRow(0, 5);
    EXPECT_EQ(rows.substr(0, rows.find('\n') + 1),
              "  1   0.90  0.1000  0.1000  0.0060  50.0  51.0  52.0  90.0  91.0  92.0  0.1414   45.00 0 0 0 0 0 0\n");
    EXPECT_NE(rows.find("  2   1.40 -9.0000 -9.0000 -9.0000  -9.0  -9.0  -9.0  -9.0  -9.0  -9.0 -9.0000   -9.00 0 0 0 0 0 0\n"),
              std::string::npos);
}

TEST_F(CurrentLines, SecondHeadRowsStartAtZeroWithoutBlanking)
{
    // Numbering and distance both shift: cell i prints as i at i * 0.5, without the 0.4 of
    // blanking.
    r->setup.secondHead = 1;
    const std::string rows = r->FormatProfileRow(-1, 0);
    EXPECT_EQ(rows.substr(0, 10), "  0   0.00");
    EXPECT_NE(rows.find("\n  1   0.50"), std::string::npos);
    EXPECT_NE(rows.find("\n  2   1.00"), std::string::npos);
    // The second head's cell is never masked; the quality byte of cell 1
    // still is.
    r->cellQuality[0] = 1;
    EXPECT_EQ(r->FormatVelocityLine(0, -1, 0), "   0.100   -9.000    0.000\n");
}

TEST_F(CurrentLines, MaskedBeamCellHasZeroSpeedAndDirection)
{
    // Speed and direction are zero for every cell here, even the first, whose 0.1 and 0.1 give
    // 0.141 in ENU. The zeros also take precedence over the mask's -9, while velocities and
    // amplitudes in the row stay masked.
    r->setup.coordinateSystem = kCoordBeam;
    const std::string rows = r->FormatProfileRow(-1, 0);
    EXPECT_NE(rows.find("  2   1.40  -9.000  -9.000  -9.000  -9.0  -9.0  -9.0   0.000    0.00\n"), std::string::npos);
    EXPECT_EQ(r->FormatCsvLine(";"), "  0.000;   0.00;  0.000;   0.00;  0.000;   0.00\n");
}

TEST_F(CurrentLines, CsvHeaderAndLine)
{
    EXPECT_EQ(r->FormatCsvHeader(";"),
              "DateTime;Battery;Heading;Pitch;Roll;Pressure;Temperature;AnalogIn1;AnalogIn2;"
              "Speed#1(0.90m);Dir#1(0.90m);Speed#2(1.40m);Dir#2(1.40m);Speed#3(1.90m);Dir#3(1.90m)\n");
    EXPECT_EQ(r->FormatCsvLine(";"), "  0.141;  45.00; -9.000;  -9.00;  0.000;   0.00\n");
    // A separator of more than one character is removed whole at the end.
    EXPECT_EQ(r->FormatCsvLine(" | "), "  0.141 |   45.00 |  -9.000 |   -9.00 |   0.000 |    0.00\n");

    r->setup.hrFirmware = 1;
    r->setup.secondHead = 1;
    const std::string hr = r->FormatCsvHeader(",");
    // The columns still count from #1 with the second head, unlike the profile rows, which start
    // at 0; only the distances shift. The high-resolution header gives distances with three
    // decimals.
    EXPECT_NE(hr.find(",Speed#1(0.000m),Dir#1(0.000m),Speed#2(0.500m),"), std::string::npos);
    EXPECT_EQ(hr.substr(hr.size() - 15), ",Dir#3(1.000m)\n");
}

TEST_F(CurrentLines, CsvSeparatorFromTheStringTable)
{
    fw::RegisterStrings({{64901, "\t"}});
    // The integer overload takes a string table id and uses the text registered for it as the
    // separator.
    EXPECT_EQ(r->FormatCsvLine(64901), "  0.141\t  45.00\t -9.000\t  -9.00\t  0.000\t   0.00\n");
    EXPECT_EQ(r->FormatCsvHeader(64901).substr(0, 17), "DateTime\tBattery\t");
}

TEST_F(CurrentLines, TwoCellsGiveNoSeparatorBeforeTheLineEnd)
{
    // The line length follows the cell count of the record, not setup.cells, which is still 3.
    r->cellsInRecord = 2;
    EXPECT_EQ(r->FormatCsvLine(";"), "  0.141;  45.00; -9.000;  -9.00\n");
}

TEST_F(CurrentLines, NumbersIgnoreTheProcessLocale)
{
    // A decimal-comma locale, when the machine has one, must not reach the
    // export lines.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Both texts are built while the other locale is active and compared only after the old one is
    // back.
    const std::string line = r->FormatCsvLine(";");
    const std::string row = r->FormatProfileRow(-1, 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(line, "  0.141;  45.00; -9.000;  -9.00;  0.000;   0.00\n") << (switched ? "de_DE" : "C");
    EXPECT_EQ(row.find(','), std::string::npos);
}

TEST_F(CurrentLines, SentencesOfThreeBeams)
{
    // Sentences carry date and time as text, so the format must be fixed for the literals and
    // their checksums to hold.
    fw::ScopedDateFormat pinned("%m/%d/%Y", "%H:%M:%S");
    // Velocities and amplitudes print unmasked; speed and direction -9.
    EXPECT_EQ(r->FormatNmeaSentences(),
              "$PKZVC,06/14/2022 09:30:15,1,0.10,0.10,0.01,0.14,45.0,C,50,51,52,,,*14\n"
              "$PKZVC,06/14/2022 09:30:15,2,-0.20,0.30,-0.01,-9.00,-9.0,C,60,61,62,,,*21\n"
              "$PKZVC,06/14/2022 09:30:15,3,0.00,0.00,0.01,0.00,0.0,C,70,71,72,,,*20\n");
}

TEST_F(CurrentLines, SentencesOfOneTwoAndFourBeams)
{
    fw::ScopedDateFormat pinned("%m/%d/%Y", "%H:%M:%S");
    r->cellsInRecord = 1;
    // Clears the mask so that speed and direction are computed from the values set below.
    r->cellQuality.fill(0);
    CurrentCell& c = r->cells[0];
    c.velocity[0] = 0.25;
    c.amplitude[0] = 40;
    r->setup.beams = 1;
    // One beam: no speed or direction field.
    EXPECT_EQ(r->FormatNmeaSentences(), "$PKZVC,06/14/2022 09:30:15,1,0.25,,,,,C,40,,,,,*14\n");

    // East -0.3 and north 0.4 give a speed of 0.50 and an angle of -36.9 degrees, printed as
    // 323.1.
    c.velocity[0] = -0.3;
    c.velocity[1] = 0.4;
    c.velocity[2] = 0.01;
    c.velocity[3] = 0.02;
    c.amplitude[1] = 41;
    c.amplitude[2] = 42;
    c.amplitude[3] = 43;
    r->setup.beams = 2;
    // The third velocity field stays empty although velocity[2] is set: the beam count decides
    // which fields are filled.
    EXPECT_EQ(r->FormatNmeaSentences(), "$PKZVC,06/14/2022 09:30:15,1,-0.30,0.40,,0.50,323.1,C,40,41,,,,*14\n");
    // Four beams widen the sentence with a fourth velocity and a fourth amplitude, while speed
    // still comes from the first two.
    r->setup.beams = 4;
    EXPECT_EQ(r->FormatNmeaSentences(),
              "$PKZVC,06/14/2022 09:30:15,1,-0.30,0.40,0.01,0.02,0.50,323.1,C,40,41,42,43,,,,*3A\n");
    // A beam count without a sentence layout gives an empty string rather than a partial sentence.
    r->setup.beams = 5;
    EXPECT_EQ(r->FormatNmeaSentences(), "");
}

} // namespace
