// The Quintaro's native binary file: two headers once, then 20 bytes per
// velocity record, every field little-endian and in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "format/instrumentkind.h"
#include "headerfixture.h"
#include "platform/le.h"
#include "testdata/configwriter.h"
#include "testdata/filewriter.h"
#include "testdata/recordbuilder.h"

namespace {

using rx3test::HeaderQmFile;

// The words are held in hundredths of a degree and tenths of a metre per second. Both header tests
// expect the sound speed as a float in m/s, at 34 in header 1 and at 160 in header 2.
std::vector<std::uint8_t> VelocityHeader()
{
    // Temperature 15.25 degrees C, sound speed 1500.0 m/s.
    return testdata::RecordBuilder::Sized(0x50, 4, 1).I16(20, 1525).U16(22, 15000).Build();
}

// Only the first velocity varies, so a test can tell samples apart by their first float. The
// fourth beam (7, 103, 93) is there to be left out: a native sample has room for three beams.
std::vector<std::uint8_t> VelocitySample(std::int16_t v0)
{
    // One cell, four beams: velocities at 4, amplitudes at 12, correlations
    // at 16.
    return testdata::RecordBuilder::Sized(0x51, 4, 1)
        .I16(4, v0)
        .I16(6, -250)
        .I16(8, 1000)
        .I16(10, 7)
        .Put(12, std::vector<std::uint8_t>{100, 101, 102, 103})
        .Put(16, std::vector<std::uint8_t>{90, 91, 92, 93})
        .Build();
}

// Keeps one recorder file set up with known values. The Build tests look at returned bytes alone,
// while the Write test goes through the open native file and reads it back with Close().
class NativeFile : public ::testing::Test {
protected:
    NativeFile() : file_(testdata::ConfigSpecForKind(kQuintaroVelocimeter))
    {
        // Day, month, hour, minute and second all differ, so two swapped header fields cannot pass
        // unnoticed.
        file_.m_firstTime = fw::OleDateTime(2021, 3, 5, 14, 7, 9).GetValue();
        file_.m_velocityScale = 0.001;
        file_.m_config.m_averageInterval = 2000; // 25 Hz
        file_.m_config.m_velocityRangeCode = 1;
        file_.m_config.m_salinity = 35.0;
        file_.m_config.m_inputSync = 0;
        file_.m_config.m_sampleOnSync = 0;
        file_.m_nativeFile.Open((dir_ / "run.adv").string(), fw::File::modeWrite | fw::File::modeCreate);
    }
    std::vector<std::uint8_t> Close()
    {
        // The file has to be closed before it is read back, so that the size and bytes compared
        // are the finished ones.
        file_.m_nativeFile.Close();
        return testdata::ReadFile(dir_ / "run.adv");
    }

    testdata::TempDir dir_;
    HeaderQmFile file_;
};

TEST_F(NativeFile, HeadersOnceThenSamples)
{
    // If this sample were kept, the file would be 20 bytes longer and the float checked at the end
    // would be 0 instead of 0.1.
    file_.WriteNativeSample(fw::Bytes(VelocitySample(1))); // before the headers: dropped
    file_.WriteNativeHeader(fw::Bytes(VelocityHeader()));
    file_.WriteNativeHeader(fw::Bytes(VelocityHeader())); // a second header record
    for (int i = 0; i < 3; ++i)
        file_.WriteNativeSample(fw::Bytes(VelocitySample(static_cast<std::int16_t>(100 * i))));
    const auto bytes = Close();
    // 614 bytes in all. A repeated pair of headers would add another 554.
    ASSERT_EQ(bytes.size(), 300u + 254u + 20u * 3u);
    // The file begins with header 1.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QTR 3.41");
    const fw::Bytes b(bytes);
    // The headers end at 300 + 254 = 554. Skipping one 20-byte sample lands on the one with 100
    // counts, and 100 x 0.001 = 0.1.
    EXPECT_FLOAT_EQ(fw::F32(b, 554 + 20 + 0), 0.1F);
}

TEST_F(NativeFile, HeaderOneFields)
{
    const auto h = file_.BuildNativeHeader1(fw::Bytes(VelocityHeader()));
    const fw::Bytes b(h);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 8), "QTR 3.41");
    EXPECT_EQ(fw::U16(b, 8), 2021);
    EXPECT_EQ(h[10], 5);  // day
    EXPECT_EQ(h[11], 3);  // month
    // The minute stands before the hour, just as the day stands before the month.
    EXPECT_EQ(h[12], 7);  // minute
    EXPECT_EQ(h[13], 14); // hour
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(h[15], 9); // second
    const std::vector<std::uint8_t> fixed{0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(h.begin() + 16, h.begin() + 26), fixed);
    EXPECT_FLOAT_EQ(fw::F32(b, 26), 15.25F);
    // Salinity comes from the configuration, whereas the temperature before it and the sound speed
    // after it come from the header record.
    EXPECT_FLOAT_EQ(fw::F32(b, 30), 35.0F);
    EXPECT_FLOAT_EQ(fw::F32(b, 34), 1500.0F);
    EXPECT_FLOAT_EQ(fw::F32(b, 38), 25.0F);
    EXPECT_EQ(fw::U16(b, 42), 4); // range code 1 -> 4
    EXPECT_EQ(fw::U16(b, 44), 0);
    for (std::size_t i = 46; i < h.size(); ++i)
        ASSERT_EQ(h[i], 0) << i;
}

TEST_F(NativeFile, HeaderOneCodesAndEdges)
{
    // Codes 0 to 5 are stored reversed, as 5 - code. Codes outside that range, here 6 and -1, are
    // stored as 5, the same as code 0.
    const std::pair<int, int> ranges[] = {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}, {6, 5}, {-1, 5}};
    for (const auto& [code, stored] : ranges) {
        file_.m_config.m_velocityRangeCode = code;
        const auto h = file_.BuildNativeHeader1(fw::Bytes(VelocityHeader()));
        EXPECT_EQ(fw::U16(fw::Bytes(h), 42), stored) << code;
    }
    file_.m_config.m_inputSync = 1;
    EXPECT_EQ(fw::U16(fw::Bytes(file_.BuildNativeHeader1({})), 44), 1);
    // m_inputSync is still 1 here, so 2 is the value for both flags set, not for this one alone.
    file_.m_config.m_sampleOnSync = 1;
    EXPECT_EQ(fw::U16(fw::Bytes(file_.BuildNativeHeader1({})), 44), 2);

    // No sample period: a rate of 0. A time that has no calendar fields.
    file_.m_config.m_averageInterval = 0;
    // Far past the last day an OLE date can express. The year becomes 0xFFFF and the one-byte
    // fields 0xFF, but byte 14 stays 0 because it is not part of the time.
    file_.m_firstTime = 1e9;
    const auto h = file_.BuildNativeHeader1({}); // a header record too short for its words
    const fw::Bytes b(h);
    EXPECT_EQ(fw::F32(b, 38), 0.0F);
    EXPECT_EQ(fw::U16(b, 8), 0xFFFF);
    for (const std::size_t i : {10u, 11u, 12u, 13u, 15u})
        EXPECT_EQ(h[i], 0xFF) << i;
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(fw::F32(b, 26), 0.0F);
}

TEST_F(NativeFile, HeaderTwoFields)
{
    const auto h = file_.BuildNativeHeader2(fw::Bytes(VelocityHeader()));
    const fw::Bytes b(h);
    const auto head = file_.m_conf.GetHeadBytes();
    const std::string serial = file_.m_conf.GetHeadSerial();
    // Without four characters the unsigned size() - 4 below would wrap around, so the test stops
    // here.
    ASSERT_GE(serial.size(), 4u);
    EXPECT_EQ(std::string(h.begin() + 10, h.begin() + 14), serial.substr(serial.size() - 4));
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(h[16], head[200]);
    EXPECT_EQ(fw::U16(b, 18), fw::U16(head, 220));
    // Integer arithmetic that drops the fraction: a head word of 3 gives 3750 / 1000 = 3.
    EXPECT_EQ(fw::U16(b, 20), static_cast<std::uint16_t>(fw::U16(head, 198) * 1250u / 1000u));
    // Nine signed head words in units of 1/4096, so 4096 counts become 1.0. They fill bytes 120 to
    // 155.
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(fw::F32(b, 120 + 4 * k), static_cast<float>(fw::I16(head, 30 + 2 * k) / 4096.0)) << k;
    EXPECT_FLOAT_EQ(fw::F32(b, 160), 1500.0F);
    for (std::size_t i : {0u, 5u, 9u, 15u, 17u, 22u, 119u, 156u, 159u, 164u, 253u})
        EXPECT_EQ(h[i], 0) << i;
}

TEST_F(NativeFile, SampleRecord)
{
    const auto s = file_.BuildNativeSample(fw::Bytes(VelocitySample(123)));
    const fw::Bytes b(s);
    EXPECT_FLOAT_EQ(fw::F32(b, 0), 0.123F);
    EXPECT_FLOAT_EQ(fw::F32(b, 4), -0.25F);
    EXPECT_FLOAT_EQ(fw::F32(b, 8), 1.0F);
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 12, s.begin() + 15), (std::vector<std::uint8_t>{100, 101, 102}));
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 15, s.begin() + 18), (std::vector<std::uint8_t>{90, 91, 92}));
    EXPECT_EQ(fw::U16(b, 18), 0);
}

TEST_F(NativeFile, SampleOfFewerBeamsAndOfShortRecords)
{
    // Two beams: the third entries stay zero.
    const auto two = testdata::RecordBuilder::Sized(0x51, 2, 1).I16(4, 500).I16(6, 600).Put(8, std::vector<std::uint8_t>{10, 11, 20, 21}).Build();
    // With two beams the amplitudes start at 8 and the correlations at 10, so the source offsets
    // must follow the beam count. The output offsets stay fixed.
    auto s = file_.BuildNativeSample(fw::Bytes(two));
    EXPECT_FLOAT_EQ(fw::F32(fw::Bytes(s), 4), 0.6F);
    EXPECT_EQ(fw::F32(fw::Bytes(s), 8), 0.0F);
    EXPECT_EQ(s[12], 10);
    EXPECT_EQ(s[13], 11);
    EXPECT_EQ(s[14], 0);
    EXPECT_EQ(s[15], 20);
    EXPECT_EQ(s[17], 0);
    // A record cut short reads nothing beyond its end.
    const auto full = VelocitySample(1);
    // Seven bytes hold the first velocity (4 and 5) but just half of the second (6 and 7), which
    // must then read as 0, not as half a value.
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + 7);
    s = file_.BuildNativeSample(fw::Bytes(cut));
    EXPECT_FLOAT_EQ(fw::F32(fw::Bytes(s), 0), 0.001F);
    EXPECT_EQ(fw::F32(fw::Bytes(s), 4), 0.0F);
    EXPECT_EQ(s[12], 0);
}

} // namespace
