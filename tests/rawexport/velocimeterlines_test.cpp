// Velocimeter record lines: velocity samples, system and header records,
// inertial lines, the laboratory velocimeter's header text and samples, and
// probe checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "linefile.h"

using rx2test::Cut;
using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;
using testdata::RecordBuilder;

namespace {

constexpr int kPellanKind = 1;
constexpr int kQuintaroKind = 6;

// GoogleTest builds a new fixture for each test, so beam counts, selections and the inertial wrap
// count set on file do not carry over.
class VelocimeterLines : public rx2test::LineTest {
protected:
    VelocimeterLines() : file(kPellanKind) {}
    LineFile file;
};

// A velocity sample of `beams` beams: velocities (1000, -2000, 500) counts,
// amplitudes (45, 40, 100), correlations (90, 80, 70), pressure 75.659 dbar,
// analog inputs 512 and 0x1234, laid out by the beam count.
std::vector<std::uint8_t> VelocitySample(int beams)
{
    RecordBuilder r(0x10, 24);
    // Two values are split over separate bytes. The pressure has its high part in byte 4 and its
    // low word at 6: 1 * 65536 + 10123 = 75659, printed as 75.659. The second analog input has its
    // low byte at 2 and its high byte at 5: 0x1234 = 4660.
    r.U8(2, 0x34).U8(3, 41).U8(4, 1).U8(5, 0x12).U16(6, 10123).U16(8, 512);
    const std::int16_t velocity[3] = {1000, -2000, 500};
    const std::uint8_t amplitude[3] = {45, 40, 100};
    const std::uint8_t correlation[3] = {90, 80, 70};
    const auto b = static_cast<std::size_t>(beams);
    // The blocks follow each other without gaps, so their offsets move with the beam count:
    // amplitudes start at 10 + 2b and correlations at 10 + 3b. That is 16 and 19 for three beams,
    // but 12 and 13 for one.
    for (std::size_t j = 0; j < b; ++j) {
        r.I16(10 + 2 * j, velocity[j]);
        r.U8(10 + 2 * b + j, amplitude[j]);
        r.U8(10 + 3 * b + j, correlation[j]);
    }
    return r.Build();
}

TEST_F(VelocimeterLines, VelocityLineByBeamCount)
{
    struct Case {
        int beams;
        int valid;
        bool newline;
        const char* line;
    };
    // An amplitude equal to the noise gives SNR 0.0, one below it a negative
    // SNR; absent beams print 0 and the SNR of amplitude 0.
    const Case cases[] = {
        {3, 1, true,
         "    3    42   1.0000  -2.0000   0.5000    45    40   100    0.0   -2.1   23.6    90    80    70  75.659   512  "
         "4660  0\n"},
        {2, 1, true,
         "    3    42   1.0000  -2.0000   0.0000    45    40     0    0.0   -2.1  -19.4    90    80     0  75.659   512  "
         "4660  0\n"},
        {1, 0, false,
         "    3    42   1.0000   0.0000   0.0000    45     0     0    0.0  -19.4  -19.4    90     0     0  75.659   512  "
         "4660  1 "},
    };
    for (const Case& c : cases) {
        // Must match the count the sample was laid out with, because the formatter finds the
        // amplitudes and correlations by it.
        file.m_beams = c.beams;
        EXPECT_EQ(file.FormatPellanVelocityLine(Span(VelocitySample(c.beams)), 3, 41, c.valid, 15.0, c.newline), c.line)
            << c.beams;
    }
}

TEST_F(VelocimeterLines, SystemLineWithAndWithoutTheInertialAttitude)
{
    // The scales can be read off the expected line: 14800 is 1480.0, 1234 is 123.4 and -15 is -1.5
    // in tenths, while 1525 is 15.25 in hundredths. The two bytes 0x81 and 0x31 are printed as
    // binary digits.
    RecordBuilder r(0x11, 28);
    r.Time(MakeTime(2021, 3, 5, 14, 7, 9))
        .U16(10, 123)
        .U16(12, 14800)
        .I16(14, 1234)
        .I16(16, -15)
        .I16(18, 20)
        .I16(20, 1525)
        .U8(22, 0x81)
        .U8(23, 0x31)
        .U16(24, 700);
    const auto record = r.Build();
    const fw::SYSTEMTIME time = MakeTime(2021, 3, 5, 14, 7, 9);
    EXPECT_EQ(file.FormatSystemDataLine(time, Span(record), 1),
              "03 05 2021 14 07 09 10000001 00110001  12.3 1480.0 123.4  -1.5   2.0  15.25   700  0\n");
    // With this mode and data type the three attitude columns (123.4, -1.5, 2.0) drop out of the
    // line and the rest stay in order. The last argument changes to 0 as well, which turns the
    // final column to 1.
    file.m_config.m_imuMode = 1;
    file.m_config.m_imuDataType = 3;
    EXPECT_EQ(file.FormatSystemDataLine(time, Span(record), 0),
              "03 05 2021 14 07 09 10000001 00110001  12.3 1480.0  15.25   700  1\n");
}

TEST_F(VelocimeterLines, HeaderLineStaysOpenUntilTheDistancesCloseIt)
{
    RecordBuilder r(0x12, 42);
    r.Time(MakeTime(2021, 3, 5, 14, 7, 9)).U16(10, 512);
    // Seven bytes from offset 12: three amplitudes, a fourth that is not printed, then three
    // correlations. The 0 in the middle would show up if the fourth were printed by mistake.
    const std::uint8_t noise[7] = {40, 41, 42, 0, 10, 11, 12};
    for (std::size_t i = 0; i < 7; ++i)
        r.U8(12 + i, noise[i]);
    // The fourth beam value, 9.0, must not appear. 2.25 is exact in binary and prints as 2.2,
    // while 100.05F is stored slightly above 100.05 and prints as 100.1.
    file.m_startBeamValues = {1.5F, 2.25F, 3.0F, 9.0F};
    file.m_boundaryDistanceStart = 456.7F;
    file.m_distanceMinusOffsetStart = 400.2F;
    file.m_endBeamValues = {4.0F, 5.0F, 6.0F, 9.0F};
    file.m_boundaryDistanceEnd = 123.4F;
    file.m_distanceMinusOffsetEnd = 100.05F;
    std::string out;
    // The header part ends in a blank without a newline; the distance columns are appended to the
    // same string and end the line.
    EXPECT_TRUE(file.FormatVelocityHeaderLine(out, MakeTime(2021, 3, 5, 14, 7, 9), Span(r.Build()), 7));
    EXPECT_EQ(out, "03 05 2021 14 07 09     7   512    40    41    42    10    11    12 ");
    file.FormatBurstDistanceColumns(out);
    EXPECT_EQ(out, "03 05 2021 14 07 09     7   512    40    41    42    10    11    12 "
                   "     1.5     2.2     3.0   456.7   400.2     4.0     5.0     6.0   123.4   100.1\n");
}

// An inertial record of descriptor 0xD2 or 0xD3 (50 bytes) with nine values
// and the unit's timer.
std::vector<std::uint8_t> Inertial(std::uint8_t descriptor, std::uint8_t counter, const std::array<float, 9>& values,
                                   std::uint32_t timer = 125000)
{
    // The nine floats fill bytes 6 to 41 and the timer follows at 42. The default timer of 125000
    // prints as 2.000, which makes 62500 ticks a second.
    RecordBuilder r(0x71, 50);
    r.U8(4, counter).U8(5, descriptor);
    for (std::size_t i = 0; i < 9; ++i)
        r.F32(6 + 4 * i, values[i]);
    r.U32(42, timer);
    return r.Build();
}

TEST_F(VelocimeterLines, InertialLineScalesAccelerationsAndAngles)
{
    // Descriptor 0xD2 has the accelerations first, in g: 0.1 * 9.80665 = 0.9807. The next three
    // are converted from radians to degrees, 0.01 giving 0.5730, and the last three are printed as
    // they are.
    const auto record = Inertial(0xD2, 254, {0.1F, -0.2F, 1.0F, 0.01F, 0.02F, -0.03F, 0.25F, -0.5F, 0.75F});
    EXPECT_EQ(file.FormatInertialLine(Span(record), true),
              "  255      2.000   0.9807  -1.9613   9.8066   0.5730   1.1459  -1.7189   0.2500  -0.5000   0.7500\n");
}

TEST_F(VelocimeterLines, InertialCounterWrapsEvery256)
{
    const std::array<float, 9> values{};
    std::vector<std::string> counters;
    // The printed number is the counter plus 1 plus 256 for each wrap. A counter lower than the
    // one before it means a wrap, so 0 after 255 gives 256 + 0 + 1 = 257.
    for (std::uint8_t counter : {254, 255, 0, 1})
        counters.push_back(file.FormatInertialLine(Span(Inertial(0xD2, counter, values)), true).substr(0, 5));
    EXPECT_EQ(counters, (std::vector<std::string>{"  255", "  256", "  257", "  258"}));

    // After 256 wraps the wrap count starts again at 0.
    file.ResetInertialEnsemble();
    // Each round wraps once, on the step from 200 down to 5; the rise back to 200 does not count.
    // The reset above clears the wrap left by the first loop, so exactly 256 are counted here.
    // Without the return to 0, counter 6 would print as 65543 instead of 7.
    for (int wrap = 0; wrap < 256; ++wrap) {
        file.FormatInertialLine(Span(Inertial(0xD2, 200, values)), true);
        file.FormatInertialLine(Span(Inertial(0xD2, 5, values)), true);
    }
    EXPECT_EQ(file.FormatInertialLine(Span(Inertial(0xD2, 6, values)), true).substr(0, 5), "    7");
}

TEST_F(VelocimeterLines, InertialTimerOfTheCv5UnitFollowsTheRateCode)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kPellanKind);
    // This option bit is what makes IsImuModelCv5() true; the ASSERT stops the test if the
    // configuration does not give that model.
    spec.hardwareOptionBits = 0x4000;
    LineFile cv5(spec);
    ASSERT_TRUE(cv5.m_conf.IsImuModelCv5());
    cv5.m_config.m_samplingRateCode = 2; // 0.25 s
    const auto record = Inertial(0xD3, 0, {0.01F, 0.02F, -0.03F, 0.1F, -0.2F, 1.0F, 0.25F, -0.5F, 0.75F});
    // These two calls only set up the counter: going from 255 to 2 is one wrap, so counter 3
    // prints as 256 + 3 + 1 = 260. The time comes from that number and not from the record, (260 -
    // 1) * 0.25 = 64.750. Descriptor 0xD3 has the angles before the accelerations, which get five
    // decimals.
    cv5.FormatInertialLine(Span(Inertial(0xD3, 255, {})), true);
    cv5.FormatInertialLine(Span(Inertial(0xD3, 2, {})), true);
    EXPECT_EQ(cv5.FormatInertialLine(Span(Inertial(0xD3, 3, {0.01F, 0.02F, -0.03F, 0.1F, -0.2F, 1.0F, 0.25F, -0.5F,
                                                              0.75F})),
                                     false),
              "  260     64.750   0.5730   1.1459  -1.7189   0.98067  -1.96133   9.80665   0.2500  -0.5000   0.7500 ");
    // A code the table does not hold keeps the unit's own timer.
    cv5.m_config.m_samplingRateCode = 9;
    // Counter 0 after 3 is a second wrap, hence 512 + 0 + 1 = 513, and the 2.000 is again the
    // record's own 125000 ticks.
    EXPECT_EQ(cv5.FormatInertialLine(Span(record), true).substr(0, 16), "  513      2.000");
}

TEST_F(VelocimeterLines, InertialRecordsOfOtherDescriptorsOrCutShort)
{
    // An unknown descriptor adds no values, only the end of the line or the separating blank, so a
    // line already begun by the caller stays well formed.
    EXPECT_EQ(file.FormatInertialLine(Span(Inertial(0x55, 9, {})), true), "\n");
    EXPECT_EQ(file.FormatInertialLine(Span(Inertial(0x55, 9, {})), false), " ");
    // 0xCC needs 86 bytes: in a 50-byte record it is refused.
    std::string out;
    // The overload with an output string reports a refusal by its result and leaves the string
    // untouched.
    EXPECT_FALSE(file.FormatInertialLine(out, Span(Inertial(0xCC, 9, {})), true));
    EXPECT_TRUE(out.empty());
}

TEST_F(VelocimeterLines, AttitudeLine)
{
    // Rounding comes last: 359.96 prints as 360.0 and is not brought back to 0.0, and -1.25, exact
    // in binary, prints as -1.2.
    EXPECT_EQ(file.FormatAttitudeLine(359.96, -1.25, 0.04), "360.0  -1.2   0.0\n");
}

TEST_F(VelocimeterLines, LaboratoryHeaderText)
{
    RecordBuilder r(0x50, 42);
    // The distance is in units of 0.0001 m, so 12345 is 1.2345 m. The amplitudes lie at 12 to 15
    // and the correlations at 16 to 19, each in beam order.
    r.U16(4, 12345).I16(6, -12).U16(8, 3).U16(10, 7).I16(20, 1525).U16(22, 14800);
    for (std::size_t i = 0; i < 4; ++i) {
        r.U8(12 + i, static_cast<std::uint8_t>(40 + i));
        r.U8(16 + i, static_cast<std::uint8_t>(90 + i));
    }
    EXPECT_EQ(file.FormatQuintaroHeaderText(Span(r.Build())),
              "Distance                              1.2345 m\n"
              "Quality                               -12 counts\n"
              "Lag1 & Lag2 used                      3 7 counts\n"
              "Noise amplitude (beam1-4)             40 41 42 43 counts\n"
              "Noise correlation (beam1-4)           90 91 92 93 %\n"
              "Temperature                           15.25 degrees C\n"
              "Soundspeed                            1480.0 m/s\n");
}

TEST_F(VelocimeterLines, LaboratorySampleTakesItsLayoutFromTheRecord)
{
    LineFile lab(kQuintaroKind);
    lab.m_beams = 3; // the record's layout byte says 2
    lab.m_includeVelocityTime = 1;
    // The time column is the sample index times this interval, 8 * 0.125 = 1.000, while the sample
    // number prints as 8 + 1 = 9.
    lab.m_sampleInterval = 0.125;
    lab.SetNoiseAmplitudes({10, 0, 45, 45});
    // Two beams and one cell: velocities at 4 and 6, amplitudes at 8 and 9, correlations at 10 and
    // 11. The SNR is logarithmic here, 20 * log10(100 / 10) = 20.0 for the first beam.
    RecordBuilder r = RecordBuilder::Sized(0x51, 2, 1);
    r.I16(4, 1234).I16(6, -50).U8(8, 100).U8(9, 0).U8(10, 80).U8(11, 70);
    const auto record = r.Build();
    ASSERT_EQ(record.size(), 14U);
    // A noise below 1 counts as 1; an amplitude of 0 prints the SNR -inf.
    EXPECT_EQ(lab.FormatQuintaroVelocityLine(Span(record), 8),
              "    1.000        9 00000001   1.2340  -0.0500   100     0   20.0   -inf    80    70\n");
    lab.m_includeVelocityTime = 0;
    EXPECT_EQ(lab.FormatQuintaroVelocityLine(Span(record), 8).substr(0, 18), "       9 00000001 ");

    // A layout byte announcing more cells than the record holds.
    auto damaged = record;
    // Only the layout byte changes and the record stays at 14 bytes, so the announced size no
    // longer fits and the result is empty.
    damaged[2] = 0x05;
    EXPECT_EQ(lab.FormatQuintaroVelocityLine(Span(damaged), 8), "");
}

// A probe check of 30 samples per beam for `beams` beams from `start`.
std::vector<std::uint8_t> ProbeCheck(int beams, std::size_t start, std::uint16_t samples = 30)
{
    const auto b = static_cast<std::size_t>(beams);
    // The record always has room for 30 samples per beam plus two closing bytes, 100 bytes for
    // three beams from 8. The samples argument changes only the count word, which lets a test
    // announce more than is there.
    RecordBuilder r(0x07, static_cast<int>(start + 30 * b + 2));
    r.U16(4, samples);
    for (std::size_t j = 0; j < b; ++j)
        for (std::size_t i = 0; i < 30; ++i)
            r.U8(start + i + 30 * j, static_cast<std::uint8_t>(i + 10 * j));
    return r.Build();
}

TEST_F(VelocimeterLines, ProbeCheckLeavesOutTheDeadZone)
{
    file.m_distanceSoundSpeed = 1500.0;
    const auto record = ProbeCheck(3, 8);
    const std::string lines = file.FormatProbeCheckLines(Span(record));
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), "   26     3.05    25    35    45\n");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);
    EXPECT_NE(lines.find("   30    18.61    29    39    49\n"), std::string::npos) << lines;

    // This selection bit lists the dead zone too, so all 30 samples appear; the first has no
    // usable distance and prints -99999.00.
    file.m_selection = 0x8000;
    const std::string all = file.FormatProbeCheckLines(Span(record));
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 30);
    EXPECT_EQ(all.substr(0, all.find('\n') + 1), "    1 -99999.00     0    10    20\n");
}

TEST_F(VelocimeterLines, LaboratoryProbeCheckHasFourBeamsFrom14)
{
    // The samples of this kind start at byte 14 and not 8, and a fourth column appears. Reading
    // from 8 would not give the expected 0, 10, 20, 30.
    LineFile lab(kQuintaroKind);
    lab.m_selection = 0x8000;
    const std::string lines = lab.FormatProbeCheckLines(Span(ProbeCheck(4, 14)));
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), "    1 -99999.00     0    10    20    30\n");
}

TEST_F(VelocimeterLines, RecordsThatDoNotFitAreRefused)
{
    // More probe samples than the record holds.
    EXPECT_EQ(file.FormatProbeCheckLines(Span(ProbeCheck(3, 8, 31))), "");
    // For three beams this count asks for 196605 sample bytes from a record of 100.
    EXPECT_EQ(file.FormatProbeCheckLines(Span(ProbeCheck(3, 8, 0xFFFF))), "");
    // Records cut inside their fixed fields.
    EXPECT_EQ(file.FormatPellanVelocityLine(Span(Cut(VelocitySample(3), 20)), 0, 0, 1, 0.0, true), "");
    // Each cut falls inside a field the formatter needs: 24 bytes lose the word at 24, 16 bytes
    // part of the noise values from 12 to 18.
    EXPECT_EQ(file.FormatSystemDataLine(MakeTime(2021, 1, 1), Span(Cut(RecordBuilder(0x11, 28).Build(), 24)), 1), "");
    EXPECT_EQ(file.FormatVelocityHeaderLine(MakeTime(2021, 1, 1), Span(Cut(RecordBuilder(0x12, 42).Build(), 16)), 1),
              "");
    EXPECT_EQ(file.FormatQuintaroHeaderText(Span(Cut(RecordBuilder(0x50, 42).Build(), 20))), "");
    // 44 bytes end in the middle of the timer at 42 to 45; all nine values are still there, yet
    // the record is refused.
    EXPECT_EQ(file.FormatInertialLine(Span(Cut(Inertial(0xD2, 1, {}), 44)), true), "");
}

} // namespace
