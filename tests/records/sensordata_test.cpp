/*
 * Builds binary instrument records byte by byte, runs them through CSensorData::Decode and
 * compares the decoded fields, burst averages and text lines with values worked out by hand. The
 * decoding tests call Init first, because the setup decides how some words of a record are read.
 * With averagingMode on, Decode adds up burst pings until ping 1 of the next burst, or a call of
 * FinishAverage, turns the sums into means. The text tests share a fixture that decodes one record
 * before each test and formats it in several ways.
 */
#include "records/sensordata.h"

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/dateformat.h"
#include "platform/stringtable.h"
#include "testdata/recordbuilder.h"
#include "testdata/sensorrecords.h"
#include "testdata/sentencecheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using testdata::RecordBuilder;
using testdata::SensorWords;

// Hands over the vector's pointer and length. A temporary record may go straight into Decode,
// since the temporary lives until the end of the full expression that contains the call.
fw::Bytes B(const std::vector<std::uint8_t>& v)
{
    return fw::Bytes(v.data(), v.size());
}

// soundMode matters where a record brings no sound speed of its own: 1 takes the fixed 1500.0, 0
// computes the speed from salinity, temperature and pressure.
SensorSetup MakeSetup(int kind = 2, int mode1 = 0, int mode2 = 0, int soundMode = 0)
{
    SensorSetup s;
    s.instrumentKind = kind;
    s.analogMode1 = mode1;
    s.analogMode2 = mode2;
    s.soundSpeedMode = soundMode;
    s.fixedSoundSpeed = 1500.0;
    s.salinity = 35.0;
    return s;
}

using testdata::HasGoodSentenceChecksum;

// A 2B burst ping: heading in 0.01 degree (unsigned), pitch and roll signed.
std::vector<std::uint8_t> BurstPing(std::int32_t ping, std::uint16_t heading, std::int16_t pitch, std::int16_t roll,
                                    std::uint16_t battery = 120)
{
    // Raw words and what they decode to: battery 120 is 12.0, sound speed 15000 is 1500.0,
    // pressure 5000 is 5.0 and temperature 1000 is 10.0. Bit 0 of byte 25 gives downLooking 1.
    return RecordBuilder::Sized(0x2B, 4, 2)
        .Time(testdata::MakeTime(2022, 6, 14, 9, 30, 15, 250))
        .U16(12, 0x0042)
        .U16(14, battery)
        .U16(16, 15000)
        .U16(18, heading)
        .I16(20, pitch)
        .I16(22, roll)
        .U8(25, 0x01)
        .U16(26, 5000)
        .I16(28, 1000)
        .I32(30, ping)
        .Build();
}

// largestEnsembleCount is 0 after construction and 1 after Init, so a caller can tell the two
// states apart.
TEST(SensorDataTest, ResetAndInitDefaults)
{
    CSensorData s;
    EXPECT_EQ(s.setup.fixedSoundSpeed, 1500.0);
    EXPECT_EQ(s.setup.salinity, 35.0);
    EXPECT_EQ(s.largestEnsembleCount, 0);
    EXPECT_EQ(s.decoded, 0);
    s.Init(MakeSetup(3, 1, 2, 1));
    EXPECT_EQ(s.setup.instrumentKind, 3);
    EXPECT_EQ(s.setup.analogMode2, 2);
    EXPECT_EQ(s.largestEnsembleCount, 1);
}

// The same record is decoded under three setups, because word16 has two meanings: a sound speed in
// tenths, or the value of analog input 2 when analogMode2 is on.
TEST(SensorDataTest, SinglePointSoundSpeedOrSecondAnalogInput)
{
    SensorWords w;
    w.analog1 = 1234;
    w.word16 = 15123;
    const auto rec = testdata::SensorRecord(0x01, w);

    CSensorData s;
    // With both inputs off, 15123 reads as 1512.3 and the analog1 word 1234 is dropped, leaving
    // analogInput1 at 0.
    s.Init(MakeSetup(0, 0, 0));
    ASSERT_TRUE(s.Decode(nullptr, B(rec)));
    EXPECT_DOUBLE_EQ(s.soundSpeed, 1512.3);
    EXPECT_EQ(s.analogInput1, 0);
    EXPECT_EQ(s.analogInput2, 0);
    EXPECT_DOUBLE_EQ(s.battery, 12.3);
    EXPECT_DOUBLE_EQ(s.heading, 123.4);
    EXPECT_DOUBLE_EQ(s.pitch, -1.5);
    EXPECT_DOUBLE_EQ(s.roll, 2.0);
    EXPECT_DOUBLE_EQ(s.pressure, 10.123);
    EXPECT_DOUBLE_EQ(s.temperature, 15.25);
    // Without a caller time, the record's own time goes to both time and recordTime.
    EXPECT_EQ(s.time, w.time);
    EXPECT_EQ(s.recordTime, w.time);

    // Analog input 2 in use: the word is its value; the sound speed is the
    // fixed one or computed.
    s.Init(MakeSetup(0, 1, 1, 1));
    ASSERT_TRUE(s.Decode(nullptr, B(rec)));
    EXPECT_EQ(s.analogInput1, 1234);
    EXPECT_EQ(s.analogInput2, 15123);
    EXPECT_DOUBLE_EQ(s.soundSpeed, 1500.0);
    // Sound speed mode 0 computes the speed from the setup's salinity and the temperature and
    // pressure of this same record.
    s.Init(MakeSetup(0, 1, 1, 0));
    ASSERT_TRUE(s.Decode(nullptr, B(rec)));
    EXPECT_DOUBLE_EQ(s.soundSpeed, SoundSpeed(35.0, 15.25, 10.123));
}

// The status byte is widened as a signed value, so 0x81 becomes 0xFF81. Bit 0 is unaffected by the
// widening and still gives downLooking.
TEST(SensorDataTest, StatusBytesAreSignExtended)
{
    SensorWords w;
    w.status = 0x81;
    CSensorData s;
    s.Init(MakeSetup());
    for (std::uint8_t id : {0x01, 0x70, 0x20, 0x21, 0x24, 0x28, 0x29}) {
        // The id is streamed as an int, since a uint8_t would print as a character.
        ASSERT_TRUE(s.Decode(nullptr, B(testdata::SensorRecord(id, w, 5)))) << int(id);
        EXPECT_EQ(s.status, 0xFF81) << int(id);
        EXPECT_EQ(s.downLooking, 1) << int(id);
    }
    // The range record's status byte at 19 keeps its 8 bits.
    const auto range = RecordBuilder::Sized(0x40, 3, 5).U8(19, 0x81).Build();
    ASSERT_TRUE(s.Decode(nullptr, B(range)));
    EXPECT_EQ(s.status, 0x81);
    EXPECT_EQ(s.downLooking, 1);
}

// One table row per record layout: the bytes, the setup they are read under, and a check of the
// resulting fields. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in Case.
TEST(SensorDataTest, DecodingByRecordKind)
{
    const fw::SYSTEMTIME caller = testdata::MakeTime(2024, 2, 29, 23, 59, 58, 500);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        SensorSetup setup;
        bool withCallerTime;
        void (*check)(const CSensorData&);
    };
    const std::vector<Case> cases{
        {"0x81", RecordBuilder::Sized(0x81, 3, 1).U16(12, 11).U16(16, 22).U16(30, 14990).U16(34, 1).U16(36, 2).U16(38, 3).Build(),
         MakeSetup(), false,
         [](const CSensorData& s) {
             EXPECT_EQ(s.analogInput1, 11);
             EXPECT_EQ(s.analogInput2, 22);
             // This layout has separate words for sound speed and the analog inputs, so both
             // inputs are filled even though the setup has them off.
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1499.0);
             EXPECT_EQ(s.auxWords2[2], 3);
         }},
        {"0x02 velocimeter", RecordBuilder(0x02, 14).I16(4, -150).U16(6, 14800).U16(8, 12345).U16(10, 77).Build(),
         MakeSetup(6), true,
         [](const CSensorData& s) {
             EXPECT_DOUBLE_EQ(s.temperature, -1.5);
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1480.0);
             // The auxiliary value counts in ten-thousandths: 12345 gives 1.2345.
             EXPECT_DOUBLE_EQ(s.auxValue1, 1.2345);
             EXPECT_EQ(s.auxWord1, 77);
             EXPECT_EQ(s.errorCode, 0);
             EXPECT_EQ(s.status, 0);
         }},
        {"0x02", RecordBuilder(0x02, 26).U16(4, 130).I16(6, 900).I16(8, -20).I16(10, 30).U8(12, 0x80).U16(14, 2000).I16(16, 500).U16(22, 9).Build(),
         MakeSetup(0, 0, 0, 1), true,
         [](const CSensorData& s) {
             EXPECT_DOUBLE_EQ(s.battery, 13.0);
             EXPECT_DOUBLE_EQ(s.heading, 90.0);
             EXPECT_EQ(s.status, 0xFF80);
             // Byte 12 is read twice: signed for the status, giving 0xFF80, and unsigned as the
             // high part of the pressure. 128 * 65536 + 2000 is 8390608 thousandths, or 8390.608.
             EXPECT_DOUBLE_EQ(s.pressure, (0x80 * 65536.0 + 2000) * 0.001);
             EXPECT_DOUBLE_EQ(s.temperature, 5.0);
             // No sound speed word is read for this layout, so mode 1 supplies the fixed value.
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1500.0);
             EXPECT_EQ(s.auxWords2[2], 9);
         }},
        {"0x11", RecordBuilder(0x11, 28).U16(10, 111).U16(12, 15010).I16(14, 450).U8(22, 0xF0).U8(23, 0x02).U16(24, 4321).Build(),
         MakeSetup(1, 1, 0), false,
         [](const CSensorData& s) {
             // The error byte is widened with its sign here as well: 0xF0 becomes 0xFFF0.
             EXPECT_EQ(s.errorCode, 0xFFF0);
             EXPECT_EQ(s.status, 0x0002);
             // Bit 0 of 0x02 is clear, hence not down-looking.
             EXPECT_EQ(s.downLooking, 0);
             EXPECT_DOUBLE_EQ(s.battery, 11.1);
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1501.0);
             EXPECT_DOUBLE_EQ(s.heading, 45.0);
             EXPECT_EQ(s.analogInput1, 4321);
             EXPECT_EQ(s.analogInput2, 0);
         }},
        {"0x50", RecordBuilder(0x50, 26).U16(4, 5000).U16(6, 8).I16(20, 2000).U16(22, 14950).Build(), MakeSetup(), true,
         [](const CSensorData& s) {
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1495.0);
             EXPECT_DOUBLE_EQ(s.temperature, 20.0);
             EXPECT_DOUBLE_EQ(s.auxValue1, 0.5);
             EXPECT_EQ(s.auxWord1, 8);
         }},
        {"0x20", RecordBuilder::Sized(0x20, 3, 2).U16(110, 5).U16(112, 6).U16(114, 7).I16(116, -250).Build(), MakeSetup(), false,
         [](const CSensorData& s) {
             EXPECT_EQ(s.auxWords5[0], 5);
             EXPECT_EQ(s.auxWords5[2], 7);
             EXPECT_DOUBLE_EQ(s.auxValue2, -2.5);
         }},
        {"0x2A", RecordBuilder::Sized(0x2A, 3, 2).Time(testdata::MakeTime(2022, 1, 2, 3, 4, 5, 678)).U16(12, 9).U16(18, 35000).U16(30, 31).U16(32, 32).Build(),
         MakeSetup(2, 3, 1), false,
         [](const CSensorData& s) {
             EXPECT_EQ(s.errorCode, 9);
             // Read as a signed word, 35000 would be -30536 and the heading -3053.6.
             EXPECT_DOUBLE_EQ(s.heading, 3500.0); // unsigned, as stored
             // Analog mode 3 counts as in use, just like mode 1.
             EXPECT_EQ(s.analogInput1, 31);
             EXPECT_EQ(s.analogInput2, 32);
             EXPECT_EQ(s.recordTime.wMilliseconds, 678);
         }},
        {"0x40", RecordBuilder::Sized(0x40, 3, 2).U16(10, 3).I16(12, 1234).U16(14, 99).U16(16, 14321).U16(20, 1).U16(22, 2).Build(),
         MakeSetup(2, 1, 0), false,
         [](const CSensorData& s) {
             EXPECT_EQ(s.errorCode, 3);
             EXPECT_DOUBLE_EQ(s.temperature, 12.34);
             EXPECT_DOUBLE_EQ(s.battery, 9.9);
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1432.1);
             EXPECT_EQ(s.analogInput1, 1);
             EXPECT_EQ(s.analogInput2, 0);
         }},
        {"0x42", RecordBuilder(0x42, 24).I16(6, -30).I16(8, 40).U16(16, 14000).Build(), MakeSetup(2), false,
         [](const CSensorData& s) {
             // The heading stays at 0 while pitch and roll are filled from the same record.
             EXPECT_DOUBLE_EQ(s.heading, 0.0);
             EXPECT_DOUBLE_EQ(s.pitch, -3.0);
             EXPECT_DOUBLE_EQ(s.roll, 4.0);
             EXPECT_DOUBLE_EQ(s.soundSpeed, 1400.0);
         }},
        {"0x42 kind 3", RecordBuilder(0x42, 24).I16(6, -30).I16(8, 40).U16(16, 14000).Build(), MakeSetup(3), false,
         [](const CSensorData& s) {
             // The bytes are those of the row before, but under kind 3 none of these fields is
             // taken. Decode still succeeds and sets decoded.
             EXPECT_DOUBLE_EQ(s.pitch, 0.0);
             EXPECT_DOUBLE_EQ(s.soundSpeed, 0.0);
             EXPECT_EQ(s.decoded, 1);
         }},
        {"unknown id", RecordBuilder(0x39, 20).Build(), MakeSetup(), false,
         [](const CSensorData& s) {
             // An unknown id with a matching checksum is accepted rather than refused; the
             // measured values keep their zeros.
             EXPECT_EQ(s.decoded, 1);
             EXPECT_EQ(s.battery, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row, so a zero expected in a field can't be hidden by values from an
        // earlier row.
        CSensorData s;
        s.Init(c.setup);
        ASSERT_TRUE(s.Decode(c.withCallerTime ? &caller : nullptr, B(c.record)));
        EXPECT_EQ(s.decoded, 1);
        if (c.withCallerTime)
            EXPECT_EQ(s.time, caller);
        c.check(s);
    }
}

// Angles in this layout count in hundredths, not tenths: 12345 is 123.45. With averaging off, one
// Decode call delivers the finished values.
TEST(SensorDataTest, BurstPingWithoutAveraging)
{
    CSensorData s;
    s.Init(MakeSetup(3));
    ASSERT_TRUE(s.Decode(nullptr, B(BurstPing(7, 12345, -250, 300))));
    EXPECT_DOUBLE_EQ(s.heading, 123.45);
    EXPECT_DOUBLE_EQ(s.pitch, -2.5);
    EXPECT_DOUBLE_EQ(s.roll, 3.0);
    EXPECT_EQ(s.pingNumber, 7);
    EXPECT_EQ(s.errorCode, 0x42);
    EXPECT_EQ(s.recordTime.wMilliseconds, 250);
    EXPECT_DOUBLE_EQ(s.temperature, 10.0);
    EXPECT_DOUBLE_EQ(s.pressure, 5.0);
    EXPECT_EQ(s.downLooking, 1);
}

// Mean heading of two pings, printed as the sensor line prints it.
std::string AveragedHeading(std::uint16_t a, std::uint16_t b)
{
    CSensorData s;
    s.Init(MakeSetup(3));
    // With this flag set, the two pings are summed. They are numbered 1 and 2 because a second
    // ping 1 would close the burst instead of joining it.
    s.averagingMode = true;
    EXPECT_TRUE(s.Decode(nullptr, B(BurstPing(1, a, 0, 0))));
    EXPECT_TRUE(s.Decode(nullptr, B(BurstPing(2, b, 0, 0))));
    s.FinishAverage();
    char text[32];
    // One decimal hides rounding noise from the trigonometry, yet a mean just below 360 would
    // still print as 360.0 and fail where 0.0 is expected.
    std::snprintf(text, sizeof text, "%.1f", s.heading);
    return text;
}

TEST(SensorDataTest, CircularMeansOfHeadings)
{
    // The headings 350 and 20 lie 30 degrees apart across north, so their mean is 5. A plain
    // arithmetic mean would give 185.
    EXPECT_EQ(AveragedHeading(35000, 2000), "5.0");
    EXPECT_EQ(AveragedHeading(35000, 1000), "0.0");
    EXPECT_EQ(AveragedHeading(9000, 27000), "0.0"); // opposite: no direction
    EXPECT_EQ(AveragedHeading(18000, 18000), "180.0");
    // Results must lie on the 0 to 360 scale; an arctangent alone would give -90 here.
    EXPECT_EQ(AveragedHeading(27000, 27000), "270.0");
}

TEST(SensorDataTest, AveragingSumsABurstAndTheFirstPingOfTheNextClosesIt)
{
    CSensorData s;
    s.Init(MakeSetup(3));
    s.averagingMode = true;
    // Three pings chosen for easy means: batteries 10.0, 12.0 and 14.0 give 12.0, headings 10, 30
    // and 20 give 20, and pitches 1, 3 and 2 give 2.
    ASSERT_TRUE(s.Decode(nullptr, B(BurstPing(1, 1000, 100, -100, 100))));
    ASSERT_TRUE(s.Decode(nullptr, B(BurstPing(2, 3000, 300, -300, 120))));
    ASSERT_TRUE(s.Decode(nullptr, B(BurstPing(3, 2000, 200, -200, 140))));
    EXPECT_EQ(s.ensembleCount, 3);
    EXPECT_EQ(s.recordTime.wMilliseconds, 250);

    // Ping 1 of the next burst: the average is finished, the ping is not summed.
    const auto next = BurstPing(1, 9000, 0, 0, 200);
    ASSERT_TRUE(s.Decode(nullptr, B(next)));
    // A count of 0 after a successful Decode tells the caller that the average is ready and that
    // this ping still has to be fed again.
    EXPECT_EQ(s.ensembleCount, 0);
    EXPECT_EQ(s.largestEnsembleCount, 3);
    EXPECT_NEAR(s.battery, 12.0, 1e-9);
    EXPECT_NEAR(s.heading, 20.0, 1e-9);
    EXPECT_NEAR(s.pitch, 2.0, 1e-9);
    EXPECT_NEAR(s.roll, -2.0, 1e-9);
    EXPECT_NEAR(s.soundSpeed, 1500.0, 1e-9);
    EXPECT_NEAR(s.temperature, 10.0, 1e-9);

    // Fed again, it starts the next burst on clean sums.
    ASSERT_TRUE(s.Decode(nullptr, B(next)));
    // With nothing summed yet, ping 1 opens a burst instead of closing one.
    EXPECT_EQ(s.ensembleCount, 1);
    // No later ping 1 arrives to close this burst, so the caller must finish it. The means equal
    // the single ping, which shows that nothing of the first burst leaked in.
    s.FinishAverage();
    EXPECT_NEAR(s.heading, 90.0, 1e-9);
    EXPECT_NEAR(s.battery, 20.0, 1e-9);
    // The largest count is a running maximum, so a burst of one ping leaves it at 3.
    EXPECT_EQ(s.largestEnsembleCount, 3);
    s.FinishAverage(); // nothing summed: nothing changes
    EXPECT_NEAR(s.battery, 20.0, 1e-9);
}

// Assignment copies the setup and the decoded values, while the target keeps its own ping number,
// averaging flag, count and sums. A copy taken in the middle of a burst therefore doesn't carry
// the half-built average along.
TEST(SensorDataTest, AssignmentKeepsTheAveragingState)
{
    CSensorData a;
    a.Init(MakeSetup(3, 1, 1));
    a.averagingMode = true;
    ASSERT_TRUE(a.Decode(nullptr, B(BurstPing(1, 1000, 0, 0))));
    ASSERT_TRUE(a.Decode(nullptr, B(BurstPing(2, 1000, 0, 0))));
    a.rollWrap = 1;

    CSensorData b;
    // A marker that differs from the source's ping number 2, so an unwanted copy would show.
    b.pingNumber = 77;
    b = a;
    EXPECT_EQ(b.setup.analogMode1, 1);
    EXPECT_EQ(b.recordTime, a.recordTime);
    EXPECT_EQ(b.battery, a.battery);
    EXPECT_EQ(b.rollWrap, 1);
    EXPECT_EQ(b.decoded, 1);
    EXPECT_EQ(b.pingNumber, 77);
    EXPECT_FALSE(b.averagingMode);
    EXPECT_EQ(b.ensembleCount, 0);
    EXPECT_EQ(b.angleSums[1], 0.0);
}

TEST(SensorDataTest, DamagedAndShortRecordsAreRefused)
{
    CSensorData s;
    s.Init(MakeSetup());
    const auto good = testdata::SensorRecord(0x20, SensorWords{}, 2);
    ASSERT_TRUE(s.Decode(nullptr, B(good)));
    // Remembered so that the refusals below can also be checked for leaving the earlier decoded
    // value in place.
    const double battery = s.battery;

    auto bad = good;
    // One flipped bit without a new checksum is enough for a refusal.
    bad[14] ^= 0x10;
    EXPECT_FALSE(s.Decode(nullptr, B(bad)));
    EXPECT_EQ(s.battery, battery);

    // Checksums that match on records too short for their words.
    const std::vector<std::vector<std::uint8_t>> shortOnes{
        RecordBuilder(0x01, 28).Build(), RecordBuilder(0x81, 40).Build(), RecordBuilder(0x02, 24).Build(),
        RecordBuilder(0x11, 26).Build(), RecordBuilder(0x50, 24).Build(), RecordBuilder(0x20, 116).Build(),
        RecordBuilder(0x21, 30).Build(), RecordBuilder(0x2A, 34).Build(), RecordBuilder(0x2B, 34).Build(),
        RecordBuilder(0x40, 24).Build(), RecordBuilder(0x42, 18).Build()};
    for (const auto& rec : shortOnes) {
        EXPECT_FALSE(s.Decode(nullptr, B(rec))) << int(rec[1]);
        EXPECT_EQ(s.battery, battery);
    }
    // The velocimeter's own sensor record is shorter.
    s.Init(MakeSetup(6));
    // For kind 6 the 0x02 record needs only 14 bytes; under the other setup even 24 were too few.
    EXPECT_TRUE(s.Decode(nullptr, B(RecordBuilder(0x02, 14).Build())));
    EXPECT_FALSE(s.Decode(nullptr, B(RecordBuilder(0x02, 12).Build())));

    // Tries each proper prefix of a good record, from the empty one up to one byte short.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(s.Decode(nullptr, B(cut))) << n;
    }
}

// Decodes a record with both analog inputs in use and the fixed sound speed, so that the formatted
// lines hold known text in each column.
class SensorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Init(MakeSetup(2, 1, 1, 1));
        SensorWords w;
        w.error = 0x05;
        w.status = 0x84;
        // Half and full scale of a 16-bit word. The default analog inputs turn them into 50.0 and
        // 100.0.
        w.analog1 = 32768;
        w.word16 = 65535;
        ASSERT_TRUE(s.Decode(nullptr, B(testdata::SensorRecord(0x21, w, 2))));
        // Set after Decode, which overwrites the time. The value 45 shows the zero padding to
        // .045.
        s.time.wMilliseconds = 45;
    }
    fw::ScopedDateFormat format{"%m/%d/%Y", "%H:%M:%S"};
    CSensorData s;
    CAnalogInput input1;
    CAnalogInput input2;
};

TEST_F(SensorTextTest, AsciiLineInBothForms)
{
    // With false the analog inputs appear as raw counts, with true as scaled values. Error 0x05
    // and status 0x84 print as eight binary digits, although the status itself is held as 0xFF84.
    EXPECT_EQ(s.FormatAsciiLine(input1, input2, false, -1, 0),
              "03 05 2021 14 07 09 00000101 10000100  12.3 1500.0 123.4  -1.5   2.0   10.123  15.25 32768 65535\n");
    // The index 0 is printed as 1, and with a last argument of 10 the seconds gain their
    // milliseconds.
    EXPECT_EQ(s.FormatAsciiLine(input1, input2, true, 0, 10),
              "03 05 2021 14 07 09.045     1    10 00000101 10000100  12.3 1500.0 123.4  -1.5   2.0   10.123  15.25"
              "  50.0 100.0\n");
    // A last argument of 0 drops the milliseconds even though the index is valid: a blank follows
    // the seconds directly.
    EXPECT_EQ(s.FormatAsciiLine(input1, input2, true, 5, 0).substr(0, 20), "03 05 2021 14 07 09 ");
}

TEST_F(SensorTextTest, CsvFieldsInTheUsersDateForm)
{
    EXPECT_EQ(s.FormatCsvFields(";", input1, input2),
              "03/05/2021 14:07:09; 12.3;123.4; -1.5;  2.0; 10.123; 15.25; 50.0;100.0;\n");
    {
        // The time pattern decides the precision too: without %S in it, the separator comes right
        // after the minutes.
        fw::ScopedDateFormat day{"%Y-%m-%d", "%H.%M"};
        EXPECT_EQ(s.FormatCsvFields(",", input1, input2).substr(0, 17), "2021-03-05 14.07,");
    }
}

TEST_F(SensorTextTest, SeparatorFromTheStringTable)
{
    constexpr int kSeparatorId = 59871;
    // The overload taking an id must look the text up and then give the same line as the overload
    // taking the separator itself.
    fw::RegisterStrings({{kSeparatorId, "\t"}});
    EXPECT_EQ(s.FormatCsvFields(kSeparatorId, input1, input2), s.FormatCsvFields("\t", input1, input2));
}

TEST_F(SensorTextTest, SensorSentenceWithItsChecksum)
{
    const std::string sentence = s.FormatNmea(input1, input2);
    // The text is compared only up to the last asterisk; the checksum behind it is verified by
    // calculation below.
    EXPECT_EQ(sentence.substr(0, sentence.rfind('*')),
              "$PKZVS,03/05/2021 14:07:09,00000101,10000100,12.3,1500.0,123.4,-1.5,2.0,10.123,15.25, 50.0,100.0");
    EXPECT_TRUE(HasGoodSentenceChecksum(sentence)) << sentence;
}

TEST_F(SensorTextTest, NumbersIgnoreTheUsersNumericLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale here";
    const std::string line = s.FormatAsciiLine(input1, input2, true, -1, 0);
    // Restored before the check, so that the process-wide setting doesn't reach later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(line.find(" 12.3 "), std::string::npos) << line;
}

} // namespace
