// The test data writer's configuration structures: every extension and
// kind gives three valid records whose serials tell the kind.
#include "testdata/configwriter.h"

#include <gtest/gtest.h>

#include "format/firmwareoptions.h"
#include "format/qmrecord.h"
#include "platform/le.h"

namespace {

// The parameter is a file extension with its dot, such as ".prf".
class ConfigWriterTest : public ::testing::TestWithParam<std::string> {};

// Writes a block from a spec, checks the raw records, then reads them into a fresh CQmConf, so
// that nothing remembered by the writing object can satisfy the checks.
TEST_P(ConfigWriterTest, ThreeValidRecordsOfTheKind)
{
    const testdata::ConfigSpec spec = testdata::ConfigSpecFor(GetParam());
    CQmConf conf = testdata::MakeConfig(spec);
    EXPECT_EQ(conf.GetKind(), spec.kind);
    const std::vector<std::uint8_t> block = testdata::ConfigBlock(conf);
    // 48 + 224 + 512 bytes. This must be an ASSERT, as the slices below would reach past a shorter
    // block.
    ASSERT_EQ(block.size(), 784u);
    const fw::Bytes all(block);
    const fw::Bytes hw = all.first(48), head = all.subspan(48, 224), user = all.subspan(272, 512);
    EXPECT_TRUE(QmRecord::IsValid(hw));
    EXPECT_TRUE(QmRecord::IsValid(head));
    EXPECT_TRUE(QmRecord::IsValid(user));
    // The second byte tells the three structures apart, so a swapped order would show here.
    EXPECT_EQ(hw[1], 0x05);
    EXPECT_EQ(head[1], 0x04);
    EXPECT_EQ(user[1], 0x00);

    // Read back as a data file's reader does: verified, kind detected.
    CQmConf read;
    // ASSERT, since the getters below mean nothing if a structure was refused.
    ASSERT_TRUE(read.SetHardwareConfig(hw));
    ASSERT_TRUE(read.SetHeadConfig(head));
    ASSERT_TRUE(read.SetUserConfig(user));
    EXPECT_EQ(read.GetKind(), spec.kind);
    EXPECT_EQ(read.GetNumberOfBeams(), spec.beams);
    EXPECT_EQ(read.GetNumberOfCells(), spec.cells);
    EXPECT_EQ(read.GetHeadBeams(), spec.beams);
    EXPECT_EQ(read.GetHeadFrequency(), spec.headFrequencyKHz);
    EXPECT_EQ(read.GetCoordinateSystem(), 0) << "the head has a compass";
    EXPECT_DOUBLE_EQ(read.GetFirmwareVersion(), 3.41);
    EXPECT_EQ(read.GetSyncDataOutDelay(), 255);
    EXPECT_EQ(read.GetSerialNumber(), spec.hardwareSerial);
    EXPECT_EQ(read.GetHeadSerial(), spec.headSerial);
    // Compared as raw bytes at offset 48 of the user structure, so an error shared by writer and
    // reader cannot hide.
    const std::uint8_t start[6] = {0x07, 0x09, 0x05, 0x14, 0x21, 0x03};
    EXPECT_TRUE(std::equal(start, start + 6, user.begin() + 48));
}

// Test names may not contain a dot, so the extension loses its first character.
INSTANTIATE_TEST_SUITE_P(AllExtensions, ConfigWriterTest, ::testing::ValuesIn(testdata::ConfigExtensions()),
                         [](const auto& param) { return param.param.substr(1); });

// Kinds run from 0 to 6; 7 is the first value past the end. Unknown kinds and extensions throw
// instead of falling back to a default.
TEST(ConfigWriter, EveryKindHasASpec)
{
    for (int kind = 0; kind <= 6; ++kind) {
        const testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kind);
        EXPECT_EQ(testdata::MakeConfig(spec).GetKind(), kind);
    }
    EXPECT_THROW(testdata::ConfigSpecForKind(7), std::invalid_argument);
    EXPECT_THROW(testdata::ConfigSpecFor(".dat"), std::invalid_argument);
}

// The variants are not all marked in the same place: two use the firmware option, the third a
// value in the analogIn2CalA1 field.
TEST(ConfigWriter, FirmwareVariants)
{
    testdata::ConfigSpec hr = testdata::ConfigSpecFor(".prf");
    hr.firmwareOption = FirmwareOption::kHr;
    EXPECT_TRUE(testdata::MakeConfig(hr).IsHrFirmware());
    EXPECT_EQ(testdata::MakeConfig(hr).GetFirmwareDescription(), "3.41 HR");

    testdata::ConfigSpec ast = testdata::ConfigSpecFor(".wpr");
    ast.firmwareOption = FirmwareOption::kAst;
    EXPECT_TRUE(testdata::MakeConfig(ast).HasAst());

    testdata::ConfigSpec plus = testdata::ConfigSpecFor(".qtr");
    plus.analogIn2CalA1 = FirmwareOption::kPlus;
    EXPECT_TRUE(testdata::MakeConfig(plus).IsPlusVariant());
}

// Wave selects kind 3 instead of 2; AST is reported either way.
TEST(ConfigWriter, NewestFamily)
{
    for (bool wave : {false, true}) {
        const testdata::ConfigSpec spec = testdata::NewestFamilyConfigSpec(wave);
        CQmConf conf = testdata::MakeConfig(spec);
        EXPECT_TRUE(conf.IsVl3rxFamily());
        EXPECT_TRUE(conf.HasAst());
        EXPECT_EQ(conf.GetKind(), wave ? 3 : 2);
        const auto block = testdata::ConfigBlock(conf);
        EXPECT_TRUE(QmRecord::IsValid(fw::Bytes(block).first(48)));
    }
}

// The kind is told from the serials, so a hardware serial of another instrument would give a file
// that contradicts its spec. MakeConfig() throws rather than write it.
TEST(ConfigWriter, MismatchedSerialsAreRefused)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecFor(".svt");
    spec.hardwareSerial = "PNX 0001";
    EXPECT_THROW(testdata::MakeConfig(spec), std::logic_error);
}

} // namespace
