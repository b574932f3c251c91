/*
 * Turns binary profile and wave records into text sentences and compares them with expected lines.
 * Profile records go through FormatNmeaSentences, which also needs the two configurations and the
 * NmeaFileValues and returns several lines: information, sensors, then one line for each cell.
 * Wave records need only their bytes. Expected texts are mostly compared without the checksum
 * tail, which HasGoodSentenceChecksum verifies separately, so a field change does not require a
 * new checksum by hand.
 */
#include "records/nmeasentences.h"

#include "format/config.h"
#include "format/nmea.h"
#include "format/oceanhelpers.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "testdata/configwriter.h"
#include "testdata/recordbuilder.h"
#include "testdata/sensorrecords.h"
#include "testdata/sentencecheck.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdata::RecordBuilder;

fw::Bytes B(const std::vector<std::uint8_t>& v)
{
    return fw::Bytes(v.data(), v.size());
}

using testdata::HasGoodSentenceChecksum;

// Splits after each line feed and keeps it, so that a piece is a whole sentence for the checksum
// test. The text is expected to end with a line feed; empty text gives an empty list, which lets
// the tests count sentences.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

// Body of a sentence without its tail.
std::string Body(const std::string& sentence)
{
    // Searches from the end, because the tail starts at the last asterisk. Text without one comes
    // back whole.
    return sentence.substr(0, sentence.rfind('*'));
}

// The checksum is the exclusive or of the bytes after the leading '$', printed as two hex digits:
// for "$AB" it is 0x41 ^ 0x42 = 0x03. With nothing to combine it is 00, with or without the '$'.
TEST(NmeaChecksumTest, TailTable)
{
    const struct {
        const char* body;
        const char* sentence;
    } cases[] = {
        {"$", "$*00\n"},
        {"", "*00\n"},
        {"$A", "$A*41\n"},
        {"$AB", "$AB*03\n"},
        {"$PKZVI,2,SMQ1234,3,20,0.45,0.91,0", "$PKZVI,2,SMQ1234,3,20,0.45,0.91,0*03\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppendNmeaChecksum(c.body), c.sentence) << c.body;
        std::string s = c.body;
        EXPECT_EQ(AppendNmeaChecksumTo(s), c.sentence);
    }
    // Bytes above 0x7F must count as unsigned: 0xFF ^ 0x0F is 0xF0, with no sign bits spread into
    // the result.
    EXPECT_EQ(ComputeNmeaChecksum("$\xFF\x0F"), 0xF0);
    EXPECT_TRUE(HasGoodSentenceChecksum(AppendNmeaChecksum("$PKZVS,1,2,3")));
}

// Common setup for the profile tests: a three-beam instrument with 20 configured cells, while the
// file values describe records of one cell. Tests change single members before formatting.
class ProfileSentenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The beam angle is state of the whole program, so it is reset before each test and again
        // in TearDown; otherwise a result could depend on which test ran earlier.
        ResetProgramBeamAngle();
        testdata::ConfigSpec spec = testdata::ConfigSpecFor(".prf");
        // The space is deliberate: the sentences print the serial number without it, as SMQ1234.
        spec.headSerial = "SMQ 1234";
        conf = testdata::MakeConfig(spec);
        config.m_kind = 2;
        config.m_beams = 3;
        config.m_cells = 20;
        config.m_blanking = 50.0; // cm along the beam
        config.m_cellSize = 1.0;  // m along the beam
        config.m_coordinateSystem = 0;
        file.kind = 2;
        file.beams = 3;
        // Must match the cell count of the record under test, because it decides where the
        // amplitudes start and how many current sentences are written.
        file.cells = 1;
        // Raw velocities are multiplied by this, so 100 prints as 0.10 m/s.
        file.velocityScale = 0.001;
        file.verticalBlanking = 0.45;
        file.verticalCellSize = 0.91;
    }
    void TearDown() override { ResetProgramBeamAngle(); }

    std::vector<std::uint8_t> Profile(std::uint8_t id, const testdata::SensorWords& w, unsigned cells = 1)
    {
        return testdata::SensorRecord(id, w, cells);
    }

    CQmConf conf;
    CConfig config;
    NmeaFileValues file;
};

TEST_F(ProfileSentenceTest, InformationSentenceOfTheFile)
{
    file.cells = 20;
    EXPECT_EQ(FormatInfoSentence(conf, config, file), "$PKZVI,2,SMQ1234,3,20,0.45,0.91,0*03\n");
    // The last field follows the configuration, but the kind follows the file: config.m_kind stays
    // 2 while the sentence prints 3.
    config.m_coordinateSystem = 2;
    file.kind = 3;
    const std::string s = FormatInfoSentence(conf, config, file);
    EXPECT_EQ(Body(s), "$PKZVI,3,SMQ1234,3,20,0.45,0.91,2");
    EXPECT_TRUE(HasGoodSentenceChecksum(s));
}

TEST_F(ProfileSentenceTest, SentencesOfAProfileRecord)
{
    testdata::SensorWords w;
    w.status = 0x84;
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 1);
    const auto base = Profile(0x21, w);
    std::vector<std::uint8_t> rec = base;
    // One cell: velocities 0.10, -0.20, 0.05 m/s and amplitudes 120, 110, 100.
    RecordBuilder cell = RecordBuilder::Sized(0x21, 3, 1);
    // Keeps the first 30 bytes of the sensor record, with its clock and sensor words, and writes
    // the cell behind them: three 16-bit velocities at 30 to 35, then three amplitude bytes from
    // 36. Build comes last so that the checksum covers the new bytes.
    cell.Put(0, fw::Bytes(base.data(), 30))
        .I16(30, 100)
        .I16(32, -200)
        .I16(34, 50)
        .U8(36, 120)
        .U8(37, 110)
        .U8(38, 100);
    rec = cell.Build();

    const std::vector<std::string> lines = Lines(FormatNmeaSentences(B(rec), conf, config, file));
    ASSERT_EQ(lines.size(), 3u);
    // The cell count is 20 from the configuration, although file.cells is 1 here; the number of
    // current sentences below follows file.cells instead.
    EXPECT_EQ(lines[0], "$PKZVI,2,SMQ1234,3,20,0.45,0.91,0*03\n");
    // Status 0x84 has its top bit set and is widened with its sign to FFFFFF84, while a status
    // such as 0x05 prints as two digits. The date is month, day, year.
    EXPECT_EQ(Body(lines[1]), "$PKZVS,030521,140709,00,FFFFFF84,12.3,1500.0,123.4,-1.5,2.0,10.123,15.25,0,0");
    // Speed is the length of the first two components, sqrt(0.1² + 0.2²) = 0.22. Direction runs
    // clockwise from north with the first component as east: atan2(0.10, -0.20) is 153.4 degrees.
    EXPECT_EQ(Body(lines[2]), "$PKZVC,030521,140709,1,0.10,-0.20,0.05,0.22,153.4,C,120,110,100,,,");
    for (const std::string& l : lines)
        EXPECT_TRUE(HasGoodSentenceChecksum(l)) << l;
}

TEST_F(ProfileSentenceTest, SensorSentenceFields)
{
    testdata::SensorWords w;
    w.error = 0x8001; // a 16-bit code with its top bit set widens too
    w.status = 0x05;
    w.heading = 12345;
    w.pitch = -250;
    w.roll = 120;
    // Burst pings print their attitude in hundredths.
    const auto ping = Lines(FormatNmeaSentences(B(Profile(0x2B, w, 2)), conf, config, file));
    ASSERT_GE(ping.size(), 2u);
    EXPECT_NE(ping[1].find(",FFFF8001,05,12.3,1500.0,123.5,-2.5,1.2,"), std::string::npos) << ping[1];
    const auto profile = Lines(FormatNmeaSentences(B(Profile(0x21, w)), conf, config, file));
    EXPECT_NE(profile[1].find(",1234.5,-25.0,12.0,"), std::string::npos) << profile[1];
}

TEST_F(ProfileSentenceTest, AnalogInputInUseTakesTheModelsSoundSpeed)
{
    // With an analog input in use the sentence no longer shows the record's own sound speed. It
    // shows the user's value if one is specified, and otherwise one computed from the configured
    // salinity and the record's temperature and pressure.
    conf.SetAnalogInputSettings(1, 1); // word 0x0021
    ASSERT_TRUE(conf.HasAnalogInput());
    testdata::SensorWords w;
    w.analog1 = 111;
    w.word16 = 222;
    config.m_soundSpeedUserSpecified = 1;
    config.m_soundSpeed = 1490.0;
    auto lines = Lines(FormatNmeaSentences(B(Profile(0x21, w)), conf, config, file));
    EXPECT_NE(lines[1].find(",1490.0,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(",111,222*"), std::string::npos) << lines[1];
    config.m_soundSpeedUserSpecified = 0;
    config.m_salinity = 35.0;
    lines = Lines(FormatNmeaSentences(B(Profile(0x21, w)), conf, config, file));
    char speed[32];
    // The expected text comes from the same SoundSpeed function, so this checks the choice of
    // inputs and their order, not the formula itself.
    std::snprintf(speed, sizeof speed, ",%.1f,", SoundSpeed(35.0, 15.25, 10.123));
    EXPECT_NE(lines[1].find(speed), std::string::npos) << lines[1];
}

// The number of fields depends on the beam count. One beam leaves speed and direction empty
// because they need two components; four beams add a fourth velocity; five beams print the same
// shape as four.
TEST_F(ProfileSentenceTest, CurrentSentenceShapesByBeams)
{
    file.cells = 2;
    const struct {
        int beams;
        const char* firstCell;
    } cases[] = {
        {1, "$PKZVC,030521,140709,1,0.10,,,,,C,120,,,,,"},
        {2, "$PKZVC,030521,140709,1,0.10,-0.20,,0.22,153.4,C,120,110,,,,"},
        {3, "$PKZVC,030521,140709,1,0.10,-0.20,0.05,0.22,153.4,C,120,110,100,,,"},
        {4, "$PKZVC,030521,140709,1,0.10,-0.20,0.05,-0.01,0.22,153.4,C,120,110,100,90,,,,"},
        {5, "$PKZVC,030521,140709,1,0.10,-0.20,0.05,-0.01,0.22,153.4,C,120,110,100,90,,,,"},
    };
    for (const auto& c : cases) {
        file.beams = c.beams;
        const std::int16_t v[4] = {100, -200, 50, -10};
        const std::uint8_t a[4] = {120, 110, 100, 90};
        RecordBuilder r = RecordBuilder::Sized(0x21, static_cast<unsigned>(std::min(c.beams, 5)), 2);
        r.Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9));
        // Values are stored beam by beam, with both cells of a beam side by side, and the
        // amplitudes follow all velocities. For three beams n is 6: beam 1 has its first velocity
        // at 30 + 2*2 = 34, the amplitudes start at 42, and beam 1 has its first one at 44.
        const int n = c.beams * 2;
        for (int b = 0; b < std::min(c.beams, 4); ++b) {
            r.I16(30 + 2 * static_cast<std::size_t>(b * 2), v[b]);
            r.U8(30 + 2 * static_cast<std::size_t>(n) + static_cast<std::size_t>(b * 2), a[b]);
        }
        const auto lines = Lines(FormatNmeaSentences(B(r.Build()), conf, config, file));
        ASSERT_EQ(lines.size(), 4u) << c.beams;
        EXPECT_EQ(Body(lines[2]), c.firstCell) << c.beams;
        // The prefix is 23 characters long and ends after the cell number, which counts from 1.
        EXPECT_EQ(lines[3].substr(0, 23), "$PKZVC,030521,140709,2,") << c.beams;
        EXPECT_TRUE(HasGoodSentenceChecksum(lines[2]));
    }
    // No beams: no current sentence.
    file.beams = 0;
    EXPECT_EQ(Lines(FormatNmeaSentences(B(Profile(0x21, {}, 2)), conf, config, file)).size(), 2u);
}

TEST_F(ProfileSentenceTest, BeamCoordinatesHaveNoSpeedOrDirection)
{
    // In this coordinate system the velocities run along the beams and are not horizontal
    // components, so speed and direction print as zero although the velocities are not.
    config.m_coordinateSystem = 2;
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 1);
    r.Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9)).I16(30, 100).I16(32, -200);
    const auto lines = Lines(FormatNmeaSentences(B(r.Build()), conf, config, file));
    EXPECT_EQ(Body(lines[2]), "$PKZVC,030521,140709,1,0.10,-0.20,0.00,0.00,0.0,C,0,0,0,,,");
}

TEST_F(ProfileSentenceTest, DueNorthIsDirectionZero)
{
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 1);
    // With an east part of 0 and a north part of 0.20 the direction must print as 0.0, not 360.0.
    r.Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9)).I16(30, 0).I16(32, 200);
    const auto lines = Lines(FormatNmeaSentences(B(r.Build()), conf, config, file));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Body(lines[2]), "$PKZVC,030521,140709,1,0.00,0.20,0.00,0.20,0.0,C,0,0,0,,,");
}

TEST_F(ProfileSentenceTest, AmplitudeRecordsShowNoVelocities)
{
    RecordBuilder r = RecordBuilder::Sized(0x29, 3, 1);
    // For id 0x29 with one cell of three beams the amplitudes start at byte 118. The velocity
    // fields are still printed, as zeros, so the sentence keeps its three-beam shape.
    r.Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9)).U8(118, 77).U8(119, 66).U8(120, 55);
    const auto lines = Lines(FormatNmeaSentences(B(r.Build()), conf, config, file));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Body(lines[2]), "$PKZVC,030521,140709,1,0.00,0.00,0.00,0.00,0.0,C,77,66,55,,,");
}

TEST_F(ProfileSentenceTest, ClockThatIsNoDatePrintsMinusOne)
{
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 1);
    // An invalid date spoils the time as well: 14:07:09 would be valid by itself, but both groups
    // print -1 for each part, as -01-01-01.
    r.ClockAt(4, BcdClock{0x07, 0x09, 0x00, 0x14, 0x21, 0x13}); // day 0, month 13
    const auto lines = Lines(FormatNmeaSentences(B(r.Build()), conf, config, file));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 26), "$PKZVS,-01-01-01,-01-01-01");
    EXPECT_EQ(lines[2].substr(0, 26), "$PKZVC,-01-01-01,-01-01-01");
}

TEST_F(ProfileSentenceTest, RecordsTooShortGiveNoText)
{
    // The arrays of 20 cells do not fit a record of one cell: only the
    // information and sensor sentences.
    file.cells = 20;
    EXPECT_EQ(Lines(FormatNmeaSentences(B(Profile(0x21, {}, 1)), conf, config, file)).size(), 2u);
    // Here even the information sentence is withheld, unlike the case above, where the sensor part
    // is present and only the cells do not fit.
    EXPECT_EQ(FormatNmeaSentences(B(RecordBuilder(0x21, 30).Build()), conf, config, file), "");
    const auto good = Profile(0x21, {}, 1);
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(FormatNmeaSentences(B(cut), conf, config, file), "") << n;
    }
}

const fw::SYSTEMTIME kBurst = testdata::MakeTime(2023, 4, 17, 11, 0, 0);

TEST(WaveSentenceTest, WaveParameters)
{
    testdata::WaveParameterValues v;
    const std::string s = FormatWaveSentence(B(testdata::WaveParameterRecord(v)));
    EXPECT_EQ(Body(s), "$PKZVW,041723,110000,1,4,1.23,1.10,1.50,2.10,6.12,8.45,5.90,275.50,31.20,260.00,0.61,12.35,"
                       "3,2,0.25,90.00,0080");
    EXPECT_TRUE(HasGoodSentenceChecksum(s));

    // Missing values have a marker for each width, 0xFFFF for the 16-bit words and 0x80000000 for
    // the 32-bit pressure. Both print as -9.00, so the later fields keep their positions.
    v.words[0] = 0xFFFF;
    v.meanPressure = static_cast<std::int32_t>(0x80000000u);
    // The code is padded to at least four hex digits, as in 0080 above, but a longer one is not
    // cut.
    v.errorCode = 0x12345;
    const std::string missing = FormatWaveSentence(B(testdata::WaveParameterRecord(v)));
    EXPECT_EQ(Body(missing), "$PKZVW,041723,110000,1,4,-9.00,1.10,1.50,2.10,6.12,8.45,5.90,275.50,31.20,260.00,0.61,"
                             "-9.00,3,2,0.25,90.00,12345");
    EXPECT_TRUE(HasGoodSentenceChecksum(missing));
}

TEST(WaveSentenceTest, Band)
{
    testdata::WaveBandValues v;
    v.words[2] = 0xFFFF;
    // Printed in hex with four digits, so 32 becomes 0020.
    v.status = 32;
    const std::string s = FormatBandSentence(B(testdata::WaveBandRecord(v)));
    // Spread (26) before the mean direction (24).
    EXPECT_EQ(Body(s), "$PKZVB,041723,110000,2,4,0.05,0.33,-9.00,5.50,7.80,90.00,25.00,95.00,0020");
    EXPECT_TRUE(HasGoodSentenceChecksum(s));
}

TEST(WaveSentenceTest, EnergySpectrumWithAMissingBin)
{
    // The 20 and 10 print as 0.02 and 0.01, and the 40 is not printed. The missing bin keeps its
    // place as -9.0000000 and still counts towards the 3, so a bin's frequency can be found from
    // its position.
    const std::string s =
        FormatSpectrumSentence(B(testdata::EnergySpectrumRecord(kBurst, 3, 20, 40, 10, 65535, {0, 10000, 0xFFFF})));
    EXPECT_EQ(Body(s), "$PKZVE,041723,110000,3,0.02,0.01,3,0.0000000,1.0000000,-9.0000000");
    EXPECT_TRUE(HasGoodSentenceChecksum(s));
}

TEST(WaveSentenceTest, FourierCoefficients)
{
    // Coefficients are divided by 32767: 16384 gives 0.5000 and 1 rounds to 0.0000. The value
    // -32768 lies outside the symmetric range and marks a missing one, printed as -9.0000.
    const std::array<std::vector<std::int16_t>, 4> c{std::vector<std::int16_t>{32767, -32768},
                                                     std::vector<std::int16_t>{0, 16384},
                                                     std::vector<std::int16_t>{-32767, 1},
                                                     std::vector<std::int16_t>{-32768, -32768}};
    auto rec = testdata::FourierRecord(kBurst, 4, 20, 30, 10, c);
    const auto lines = Lines(FormatFourierSentences(B(rec)));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Body(lines[0]), "$PKZVF,A1,041723,110000,4,0.02,0.01,2,1.0000,-9.0000");
    // Only the A1 sentence shows the 4 given to the record; the other three print 0 in that field.
    EXPECT_EQ(Body(lines[1]), "$PKZVF,B1,041723,110000,0,0.02,0.01,2,0.0000,0.5000");
    EXPECT_EQ(Body(lines[2]), "$PKZVF,A2,041723,110000,0,0.02,0.01,2,-1.0000,0.0000");
    EXPECT_EQ(Body(lines[3]), "$PKZVF,B2,041723,110000,0,0.02,0.01,2,-9.0000,-9.0000");
    for (const auto& l : lines)
        EXPECT_TRUE(HasGoodSentenceChecksum(l)) << l;
}

TEST(WaveSentenceTest, RecordsThatDoNotHoldTheirLayoutGiveNoText)
{
    const std::array<std::vector<std::int16_t>, 4> c3{std::vector<std::int16_t>(3, 1), std::vector<std::int16_t>(3, 1),
                                                      std::vector<std::int16_t>(3, 1), std::vector<std::int16_t>(3, 1)};
    // The last argument is one more than the number of values supplied, 3 against 2 here and 4
    // against 3 below. No partial sentence is written for such records.
    EXPECT_EQ(FormatSpectrumSentence(B(testdata::EnergySpectrumRecord(kBurst, 0, 0, 0, 0, 1, {1, 2}, 3))), "");
    EXPECT_EQ(FormatFourierSentences(B(testdata::FourierRecord(kBurst, 4, 0, 0, 0, c3, 4))), "");
    // The right ids with sizes too small for their layouts.
    EXPECT_EQ(FormatWaveSentence(B(RecordBuilder(0x60, 48).Build())), "");
    EXPECT_EQ(FormatBandSentence(B(RecordBuilder(0x61, 30).Build())), "");
    // A record of another kind.
    EXPECT_EQ(FormatWaveSentence(B(testdata::WaveBandRecord({}))), "");
    const auto good = testdata::WaveParameterRecord({});
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(FormatWaveSentence(B(cut)), "") << n;
    }
}

} // namespace
