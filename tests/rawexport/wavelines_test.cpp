// Wave burst lines: the header line, the converted newest-family header line,
// the pressure-level title, the four sample layouts with a time or with
// numbers, and the wave cell block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "format/firmwareoptions.h"
#include "linefile.h"
#include "platform/fastformat.h"
#include "testdata/waverecords.h"

using rx2test::Cut;
using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;
using testdata::RecordBuilder;

namespace {

// Checks the text made from wave burst records: header lines, sample lines and a block of cells.
// Two file objects, one with surface tracking and one without, run the same sample records, since
// that option decides which columns appear. Sample lines depend on the burst header, so it has to
// be decoded into the file first; their velocities come as an argument beside the record. Records
// too short for their layout give an empty string.
constexpr int kTavoKind = 3;

class WaveLines : public rx2test::LineTest {
protected:
    WaveLines() : file(kTavoKind), ast(AstSpec()) {}

    // Static, because the constructor calls it while the fixture is still being built.
    static testdata::ConfigSpec AstSpec()
    {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kTavoKind);
        spec.firmwareOption = FirmwareOption::kAst;
        return spec;
    }

    // The burst header's AST window offset (2.50 m) and sample byte scale
    // reach the samples through the wave record, as in a conversion.
    static void DecodeHeader(LineFile& f, std::uint8_t flags = 0)
    {
        testdata::WaveHeaderValues v;
        v.flags = flags;
        ASSERT_TRUE(f.m_waveData.Decode(nullptr, Span(testdata::WaveBurstHeader(v)), true));
    }

    LineFile file; // without surface tracking
    LineFile ast;  // with surface tracking
};

const fw::SYSTEMTIME kHeaderTime = MakeTime(2023, 4, 17, 10, 30, 0);

TEST_F(WaveLines, HeaderLineHas25ColumnsOr26WithTheOption)
{
    ASSERT_FALSE(file.m_conf.HasAst());
    const auto record = testdata::WaveBurstHeader({});
    const std::string cellSize = fw::FastFormat("%6.2f", file.m_config.CellSizeFromCount(256));
    const std::string line = "04 17 2023 10 30 00     2  1024  20.74  12.5 1500.0 123.4  -1.5   2.2   9.000  11.000  15.25 "
        + cellSize + "    21    22    23    24  22.89   9.56   2.50";
    // Bit 0x40 alone leaves the line at 25 columns; 0x8000 appends the last one.
    EXPECT_EQ(file.FormatWaveHeaderLine(kHeaderTime, Span(record), 2, 0x40), line + "\n");
    EXPECT_EQ(file.FormatWaveHeaderLine(kHeaderTime, Span(record), 2, 0x40 | 0x8000), line + "   0.96\n");
}

TEST_F(WaveLines, HeaderFlagsExtendThePressures)
{
    struct Case {
        std::uint8_t flags;
        const char* pressures;
    };
    // A flag adds 65.535 to one pressure, the most a 16-bit word of thousandths can hold: 0x04
    // turns 9.000 into 74.535 and 0x02 turns 11.000 into 76.535.
    const Case cases[] = {{0x00, "   9.000  11.000 "}, {0x04, "  74.535  11.000 "}, {0x02, "   9.000  76.535 "},
                          {0x06, "  74.535  76.535 "}};
    for (const Case& c : cases) {
        testdata::WaveHeaderValues v;
        v.flags = c.flags;
        const std::string line = file.FormatWaveHeaderLine(kHeaderTime, Span(testdata::WaveBurstHeader(v)), 1, 0);
        // The time, counts and sensor values before the pressures take 69 characters.
        EXPECT_EQ(line.substr(69, 17), c.pressures) << int{c.flags} << '\n' << line;
    }
}

TEST_F(WaveLines, SurfaceTrackingConfigurationsTiltTheCellSize)
{
    file.m_config.m_hasAst = 1;
    // The cell size is multiplied by the cosine of 25 degrees, about 0.906; the divisor turns
    // degrees into radians.
    const std::string cellSize = fw::FastFormat("%6.2f", file.m_config.CellSizeFromCount(256) * std::cos(25.0 / 57.29577951308232));
    const std::string line = file.FormatWaveHeaderLine(kHeaderTime, Span(testdata::WaveBurstHeader({})), 2, 0);
    EXPECT_EQ(line.substr(92, 7), " " + cellSize) << line;
}

TEST_F(WaveLines, ConvertedHeaderLineIsTheShortOne)
{
    // The angles have another scale than in the long line: heading 12.3 where that one prints
    // 123.4.
    EXPECT_EQ(file.FormatConvertedWaveHeaderLine(MakeTime(2023, 4, 17, 10, 30, 0, 250),
                                                 Span(testdata::WaveBurstHeader({})), 2),
              "04 17 2023 10 30 00.250     2  1024  12.5 1500.0  12.3  -0.1   0.2  15.25\n");
}

TEST_F(WaveLines, PressureLevelTitle)
{
    // The first number of the title comes from the file, the 1024 at its end from the record.
    file.m_measurementCount = 12;
    EXPECT_EQ(file.FormatPressureBurstTitle(kHeaderTime, Span(testdata::WaveBurstHeader({}))),
              "    12    2023/04/17.10:30 TAVO pressure data     1024\n");
}

testdata::WaveSampleValues Sample()
{
    testdata::WaveSampleValues s;
    s.pressure = 10123;
    s.ast1 = 8000;
    s.analog = 321;
    s.heading = 1234;
    s.pitch = -10;
    s.roll = 25;
    s.velocity = {100, -200, 300, 9000}; // the fourth word is AST distance 2 with surface tracking
    s.amplitude = {50, 60, 70, 80};
    return s;
}

// Already scaled. The fourth differs from the 9000 in the record, so a line that took its
// velocities from there would fail.
const std::array<double, 4> kVelocities{0.1, -0.2, 0.3, 0.4};

TEST_F(WaveLines, SampleMillisecondsKeepThreeDigits)
{
    DecodeHeader(file);
    const auto record = testdata::WaveSampleRecord(Sample());
    struct Case {
        int milliseconds;
        const char* time;
    };
    // 0 keeps the short ".0" of whole seconds; 99 reads ".099", not ".99".
    const Case cases[] = {{0, "04 17 2023 10 30 05.0 "},   {500, "04 17 2023 10 30 05.500 "},
                          {333, "04 17 2023 10 30 05.333 "}, {99, "04 17 2023 10 30 05.099 "},
                          {7, "04 17 2023 10 30 05.007 "}};
    for (const Case& c : cases) {
        const std::string line =
            file.FormatWaveSampleLine(MakeTime(2023, 4, 17, 10, 30, 5, c.milliseconds), Span(record), kVelocities);
        EXPECT_EQ(line.substr(0, std::string(c.time).size()), c.time) << line;
    }
}

TEST_F(WaveLines, SampleLinesOfEachLayout)
{
    // The header supplies the 2.50 added to pressure and distances: 10.123 prints as 12.623, 8.000
    // as 10.500 and 9.000 as 11.500.
    DecodeHeader(file);
    DecodeHeader(ast);
    const auto plain = testdata::WaveSampleRecord(Sample());
    const auto suv = testdata::SuvWaveSampleRecord(Sample());
    const fw::SYSTEMTIME t = MakeTime(2023, 4, 17, 10, 30, 5, 500);
    const std::string timed = "04 17 2023 10 30 05.500";
    // The timed and numbered forms differ in this prefix alone.
    const std::string numbered = "    4    17";

    // Pressure and AST distances carry the window offset of 2.50 m.
    const std::string plainAst = "  12.623  10.500  11.500    80   321    0.100   -0.200    0.300    50    60    70\n";
    // Without surface tracking the second distance drops out, a fourth velocity appears, and the
    // 80 moves from behind the distances to the amplitudes.
    const std::string plainNoAst = "  12.623  10.500   321    0.100   -0.200    0.300    0.400    50    60    70    80\n";
    // Heading, pitch and roll stand in place of the analog input 321.
    const std::string suvAst =
        "  12.623  10.500  11.500    80 123.4  -1.0   2.5    0.100   -0.200    0.300    50    60    70\n";
    const std::string suvNoAst =
        "  12.623  10.500 123.4  -1.0   2.5    0.100   -0.200    0.300    0.400    50    60    70    80\n";

    EXPECT_EQ(ast.FormatWaveSampleLine(t, Span(plain), kVelocities), timed + plainAst);
    EXPECT_EQ(ast.FormatWaveSampleLineNumbered(Span(plain), kVelocities, 4, 17), numbered + plainAst);
    EXPECT_EQ(file.FormatWaveSampleLine(t, Span(plain), kVelocities), timed + plainNoAst);
    EXPECT_EQ(file.FormatWaveSampleLineNumbered(Span(plain), kVelocities, 4, 17), numbered + plainNoAst);
    EXPECT_EQ(ast.FormatSuvWaveSampleLine(t, Span(suv), kVelocities), timed + suvAst);
    EXPECT_EQ(ast.FormatSuvWaveSampleLineNumbered(Span(suv), kVelocities, 4, 17), numbered + suvAst);
    EXPECT_EQ(file.FormatSuvWaveSampleLine(t, Span(suv), kVelocities), timed + suvNoAst);
    EXPECT_EQ(file.FormatSuvWaveSampleLineNumbered(Span(suv), kVelocities, 4, 17), numbered + suvNoAst);
}

TEST_F(WaveLines, SuvAnglesDoubleWithTheHeaderFlag)
{
    // Flag 0x01 doubles pitch and roll, -1.0 to -2.0 and 2.5 to 5.0, but not the heading.
    DecodeHeader(file, 0x01);
    const std::string line = file.FormatSuvWaveSampleLineNumbered(Span(testdata::SuvWaveSampleRecord(Sample())),
                                                                  kVelocities, 1, 1);
    EXPECT_EQ(line.substr(0, 45), "    1     1  12.623  10.500 123.4  -2.0   5.0") << line;
}

TEST_F(WaveLines, CellBlock)
{
    file.m_cells = 2;
    file.m_config.m_cellSize = 1.0;
    file.m_config.m_blanking = 50;
    RecordBuilder r = RecordBuilder::Sized(0x39, 3, 2);
    // 38 fixed bytes, 6 velocities of two bytes, two sets of 6 single bytes and 2 closing bytes.
    ASSERT_EQ(r.Size(), 64);
    // Angles are hundredths here, 12344 for 123.4, where the sample records use tenths. Word 30
    // holds the milliseconds.
    r.F32(4, 1.5F).U16(8, 77).F32(12, 2.25F).U16(16, 88).I16(18, -5).F32(20, 3.125F)
        .ClockAt(24, MakeTime(2023, 4, 17, 10, 30, 5))
        .U16(30, 125)
        .U16(32, 12344)
        .I16(34, -150)
        .I16(36, 220);
    // Stored beam by beam: cell 1 takes entries 0, 2 and 4 (100, -200, 50), cell 2 takes 1, 3 and
    // 5 (150, 0, 60).
    const std::int16_t velocity[6] = {100, 150, -200, 0, 50, 60};
    for (std::size_t i = 0; i < 6; ++i) {
        r.I16(38 + 2 * i, velocity[i]);
        // These print halved, 201 as 100.5, while the bytes from 56 on keep their value.
        r.U8(50 + i, static_cast<std::uint8_t>(200 + i));
        r.U8(56 + i, static_cast<std::uint8_t>(90 + i));
    }
    // Speed and direction are worked out per cell: 0.150 and 0.000 in cell 2 give 0.150 at 90
    // degrees.
    EXPECT_EQ(file.FormatWaveCellBlock(Span(r.Build()), 2, 9),
              "04 17 2023 10 30 05.125     2     9   3.125   1.500    77   2.250    88 123.4  -1.5   2.2    -5 3   2\n"
              "  1   1.360   0.100  -0.200   0.050 100.0 101.0 102.0  90.0  92.0  94.0   0.224  153.43\n"
              "  2   2.270   0.150   0.000   0.060 100.5 101.5 102.5  91.0  93.0  95.0   0.150   90.00\n");
}

TEST_F(WaveLines, RecordsThatDoNotFitAreRefused)
{
    const auto header = testdata::WaveBurstHeader({});
    EXPECT_EQ(file.FormatWaveHeaderLine(kHeaderTime, Span(Cut(header, 56)), 1, 0x8000), "");
    EXPECT_EQ(file.FormatConvertedWaveHeaderLine(kHeaderTime, Span(Cut(header, 28)), 1), "");
    EXPECT_EQ(file.FormatPressureBurstTitle(kHeaderTime, Span(Cut(header, 10))), "");
    const auto sample = testdata::WaveSampleRecord(Sample());
    EXPECT_EQ(file.FormatWaveSampleLine(kHeaderTime, Span(Cut(sample, 22)), kVelocities), "");
    EXPECT_EQ(file.FormatSuvWaveSampleLineNumbered(Span(Cut(testdata::SuvWaveSampleRecord(Sample()), 20)), kVelocities,
                                                   1, 1),
              "");
    // A cell block with more cells or beams than the record holds.
    const auto block = RecordBuilder::Sized(0x39, 3, 2).Build();
    // Three cells of three beams need 38 + 9 * 4 = 74 bytes, but the block has 64.
    file.m_cells = 3;
    EXPECT_EQ(file.FormatWaveCellBlock(Span(block), 1, 1), "");
    file.m_cells = 2;
    // Four beams with two cells need 38 + 8 * 4 = 70 bytes.
    file.m_beams = 4;
    EXPECT_EQ(file.FormatWaveCellBlock(Span(block), 1, 1), "");
    file.m_beams = 3;
    EXPECT_NE(file.FormatWaveCellBlock(Span(block), 1, 1), "");
    // The cell data would still fit into 62 bytes, yet the block is refused: the two closing bytes
    // count as part of the record.
    EXPECT_EQ(file.FormatWaveCellBlock(Span(Cut(block, 62)), 1, 1), "");
}

} // namespace
