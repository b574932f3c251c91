// The whole-file part of the test data writer checks itself against the
// format layer: valid records, configuration structures that tell the kind.
#include "testdata/datafilewriter.h"

#include <gtest/gtest.h>

#include "format/qmconf.h"
#include "format/qmrecord.h"

namespace {

class DataFileWriterTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DataFileWriterTest, EveryRecordIsValidAndTheConfigurationTellsTheKind)
{
    const testdata::DataFileSpec spec = testdata::DataFileSpecFor(GetParam());
    const testdata::DataFile file = testdata::MakeDataFile(spec);
    ASSERT_GT(file.dataRecords, 0u);
    EXPECT_EQ(file.dataStart, 784u);

    CQmConf conf;
    conf.EnableChecksumVerification();
    const fw::Bytes bytes(file.bytes);
    ASSERT_TRUE(conf.SetHardwareConfig(bytes.subspan(0, 48)));
    ASSERT_TRUE(conf.SetHeadConfig(bytes.subspan(48, 224)));
    ASSERT_TRUE(conf.SetUserConfig(bytes.subspan(272, 512)));
    EXPECT_EQ(conf.DetectInstrumentKind(), spec.kind);
    // Made the program's way: the head is there before the defaults of the
    // kind, so applying them again changes nothing they read from it; the
    // head tells its pressure sensor, compass and tilt sensor.
    CQmConf again = conf;
    again.SetDefaults(spec.kind);
    EXPECT_EQ(again.GetCoordinateSystem(), conf.GetCoordinateSystem());
    EXPECT_EQ(conf.HasCompass(), 1);
    EXPECT_NE(conf.GetDeploymentTime(), 0.0);

    for (std::size_t i = 0; i < file.writer.RecordCount(); ++i) {
        const std::size_t at = file.writer.RecordOffset(i);
        EXPECT_TRUE(QmRecord::IsValid(file.bytes.data() + at, file.bytes.size() - at)) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllExtensions, DataFileWriterTest, ::testing::ValuesIn(testdata::DataFileExtensions()),
                         [](const auto& info) { return info.param.substr(1); });

TEST(DataFileWriter, DamageKeepsTheExpectedTimesInStep)
{
    auto spec = testdata::DataFileSpecFor(".prf");
    const auto clean = testdata::MakeDataFile(spec);
    EXPECT_EQ(clean.firstTime, spec.start);
    EXPECT_EQ(clean.lastTime, testdata::AddSeconds(spec.start, (spec.steps - 1) * spec.stepSeconds));

    const auto none = testdata::MakeDataFile(spec, {testdata::DataDamage::NoTimeStampedRecord});
    EXPECT_EQ(none.timeStampedRecords, 0u);
    EXPECT_EQ(none.firstTime, fw::SYSTEMTIME{});

    const auto dump = testdata::MakeDataFile(spec, {testdata::DataDamage::ConfigAtOffset10});
    EXPECT_EQ(dump.bytes[10], 0xA5);
    EXPECT_EQ(dump.bytes[11], 0x05);
    EXPECT_EQ(dump.dataStart, 794u);

    const auto cut = testdata::MakeDataFile(spec, {testdata::DataDamage::CutTail});
    EXPECT_EQ(cut.bytes.size() + 5, clean.bytes.size());
}

} // namespace
