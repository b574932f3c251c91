// Range and stage record lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linefile.h"
#include "testdata/waverecords.h"

using rx2test::Cut;
using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;
using testdata::RecordBuilder;

namespace {

constexpr int kRangeKind = 4;
const fw::SYSTEMTIME kTime = MakeTime(2021, 3, 5, 14, 7, 9);

// The fixture sets two beams and two cells to match the record of RangeProfile. A test that
// changes m_beams or m_cells has to put them back before it checks another condition.
class RangeLines : public rx2test::LineTest {
protected:
    RangeLines() : file(kRangeKind)
    {
        file.m_beams = 2;
        file.m_cells = 2;
    }
    LineFile file;
};

std::vector<std::uint8_t> RangeProfile()
{
    RecordBuilder r = RecordBuilder::Sized(0x40, 2, 2);
    r.Time(kTime).U16(10, 0x0081).I16(12, -150).U16(14, 123).U16(16, 14800).U8(19, 0x31).U16(20, 17).U16(22, 18);
    // Values are stored beam by beam but printed cell by cell: 1234 and -100 are the first cell of
    // the two beams, so the line shows 1.234 and -0.100, then 10 and 20, before it comes to 2.345.
    const std::int16_t distance[4] = {1234, 2345, -100, 0};
    const std::uint8_t amplitude[4] = {10, 11, 20, 21};
    for (std::size_t i = 0; i < 4; ++i) {
        r.I16(28 + 2 * i, distance[i]);
        r.U8(36 + i, amplitude[i]);
    }
    return r.Build();
}

TEST_F(RangeLines, RangeProfileHasTwoSeparatorsBeforeItsFirstDistance)
{
    EXPECT_EQ(file.FormatRangeProfileLine(kTime, Span(RangeProfile())),
              "03 05 2021 14 07 09 10000001 00110001  12.3 1480.0  -1.50    17    18 "
              "    1.234   -0.100    10    20    2.345    0.000    11    21\n");
}

std::vector<std::uint8_t> RangeBeams(std::uint16_t announced = 2)
{
    // Two beams of three samples fill bytes 32 to 37, and two more bytes close the 40-byte record.
    RecordBuilder r(0x41, 2 * 3 + 34);
    r.Time(kTime).U16(10, announced).U16(12, 4567).U8(14, 1).U8(15, 2).U8(16, 3).U8(17, 4);
    const std::uint8_t samples[6] = {10, 11, 12, 20, 21, 22};
    for (std::size_t i = 0; i < 6; ++i)
        r.U8(32 + i, samples[i]);
    return r.Build();
}

TEST_F(RangeLines, OneLinePerRangeBeam)
{
    const auto record = RangeBeams();
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(record), 3, 0),
              "03 05 2021 14 07 09   4.567     1     2     3     4    10    11    12\n");
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(record), 3, 1),
              "03 05 2021 14 07 09   4.567     1     2     3     4    20    21    22\n");
}

TEST_F(RangeLines, RangeRecordsThatDoNotFitAreRefused)
{
    const auto record = RangeBeams();
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(record), 3, 2), "") << "a beam the record does not announce";
    // Beam 1 with four samples would need bytes 36 to 39, past the last sample at byte 37.
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(record), 4, 1), "") << "more samples than the record holds";
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(RangeBeams(0)), 3, 0), "") << "no range beams";
    EXPECT_EQ(file.FormatRangeBeamLine(kTime, Span(Cut(record, 30)), 0, 0), "");
    file.m_cells = 3;
    EXPECT_EQ(file.FormatRangeProfileLine(kTime, Span(RangeProfile())), "");
    // The cell count is restored first, so that the next refusal can come from the beam count
    // alone.
    file.m_cells = 2;
    file.m_beams = 5;
    EXPECT_EQ(file.FormatRangeProfileLine(kTime, Span(RangeProfile())), "");
    file.m_beams = 2;
    // The last amplitude is at byte 39, so a record cut to 40 bytes still has all its values and
    // is refused all the same.
    EXPECT_EQ(file.FormatRangeProfileLine(kTime, Span(Cut(RangeProfile(), 40))), "");
}

// A stage record of `size` bytes with the words of the stage line.
std::vector<std::uint8_t> Stage(int size)
{
    RecordBuilder r(0x42, size);
    // The clock has to be written first, because the words at 4, 6 and 8 then replace its bytes.
    r.Time(kTime);
    r.U16(4, 1234).I16(6, -15).I16(8, 25).U16(10, 10123).I16(12, -500).U16(14, 99).U16(16, 14800).I16(18, 750)
        .U16(20, 7).I16(22, 1).I16(24, -2).I16(26, 3).I16(28, -4).I16(30, 5);
    // The bound keeps the last two bytes free of cells: 38 bytes take four cells, 100 to 103, and
    // 34 bytes take none.
    for (std::size_t c = 0; 32 + c + 2 < static_cast<std::size_t>(size); ++c)
        r.U8(32 + c, static_cast<std::uint8_t>(100 + c));
    return r.Build();
}

TEST_F(RangeLines, StageLineAndItsShortSensorForm)
{
    EXPECT_EQ(file.FormatStageLine(Span(Stage(38))),
              "  1.234  -1.5   2.5  10.123  -0.500    99   0.750     7 1480.0     1    -2     3    -4     5   100   101"
              "   102   103\n");
    // 17 words carry no cells: the sensor line prints words 28 and 30 and
    // three zeros.
    EXPECT_EQ(file.FormatStageSensorLine(kTime, Span(Stage(34))),
              "03 05 2021 14 07 09   1.234  -1.5   2.5  10.123  -0.500    99   0.750     7 1480.0    -4     5     0     "
              "0     0\n");
    EXPECT_EQ(file.FormatStageLine(Span(Stage(34))), "");
}

TEST_F(RangeLines, StageLineInsideAWaveBurst)
{
    testdata::WaveHeaderValues header; // AST window offset 2.50 m
    // The burst header has to be decoded first, because the stage line takes its window offset
    // from m_waveData.
    ASSERT_TRUE(file.m_waveData.Decode(nullptr, Span(testdata::WaveBurstHeader(header)), true));
    RecordBuilder r(0x42, 38);
    r.U8(6, 50).U8(7, 60).U8(8, 70).U16(10, 10123).U16(12, 8000).U16(14, 99).U16(18, 9000).I16(22, 100)
        .I16(24, -200).I16(26, 300);
    for (std::size_t c = 0; c < 4; ++c)
        r.U8(32 + c, static_cast<std::uint8_t>(100 + c));
    // The offset of 2.50 m is added to three distances: 10123 becomes 12.623, 8000 becomes 10.500
    // and 9000 becomes 11.500. The words at 22 to 26 are printed without it, 100 as 0.100.
    EXPECT_EQ(file.FormatStageLineNumbered(Span(r.Build()), 3, 11),
              "    3    11  12.623  10.500  11.500    99     0    0.100   -0.200    0.300    50    60    70   100   101"
              "   102   103\n");
}

TEST_F(RangeLines, StageRecordsCutShortAreRefused)
{
    EXPECT_EQ(file.FormatStageSensorLine(kTime, Span(Cut(Stage(34), 32))), "");
    EXPECT_EQ(file.FormatStageLineNumbered(Span(Cut(Stage(38), 34)), 1, 1), "");
}

} // namespace
