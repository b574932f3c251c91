/*
 * Checks how a data file is opened and what is learned from it: the instrument kind, the
 * configuration structures at its start, the start of the data and the first and last record
 * times. The tests write generated, damaged or hand-made files to a temporary directory, open them
 * through CQmFileBase and compare the results with what the generator reports. Messages and
 * questions go to a recording prompt, so their texts and their absence can be checked too. Further
 * tests cover record sizes, the mapping of time to file offset and the truncated copy.
 */
#include "format/qmfile.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/systemtime.h"
#include "platform/prompt.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

namespace {

using testdata::DataDamage;

// Expected times take the same route through CSystemTime as dates elsewhere in the program, which
// lets the tests compare doubles for exact equality.
double OleDate(const fw::SYSTEMTIME& t) { return CSystemTime(t).GetOleDate(); }

// Gives each test its own directory and prompt. The beam angle is state of the whole program, so
// it is reset before and after each test; otherwise a file opened in one test could influence the
// next.
class QmFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramBeamAngle(); }
    void TearDown() override { ResetProgramBeamAngle(); }

    // Creates the directories in the name first, so that names such as "sub/run.prf" work, and
    // returns the path as the string that OpenDataFile takes.
    std::string Write(const std::string& name, const testdata::DataFile& file)
    {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        file.Write(path);
        return path.string();
    }
    // Writes bytes as they are, for files the generator cannot make. It creates no directories, so
    // the name must be a plain file name.
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = dir / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    // Has to be declared after the prompt it refers to: members are built in this order and
    // destroyed in reverse, so the prompt outlives its use.
    fw::ScopedPrompt scoped{prompt};
};

class QmFileKinds : public QmFileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(QmFileKinds, OpensEveryKindWithItsTimesAndCounts)
{
    const auto spec = testdata::DataFileSpecFor(GetParam());
    const auto file = testdata::MakeDataFile(spec);
    const std::string path = Write("run" + GetParam(), file);

    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(path)) << testing::PrintToString(prompt.Texts());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
    EXPECT_EQ(qm.GetKind(), spec.kind);
    EXPECT_TRUE(qm.IsHardwareFound() && qm.IsHeadFound() && qm.IsUserFound());
    EXPECT_FALSE(qm.HasRawDumpNote());
    EXPECT_TRUE(qm.GetConfigurationNote().empty());
    // 784 is the sum of the three structures in front of the data: 48 bytes of hardware, 224 of
    // head and 512 of user configuration.
    EXPECT_EQ(qm.GetDataStart(), 784);
    EXPECT_EQ(qm.GetPosition(), 784u);
    EXPECT_EQ(qm.GetFileLength(), file.bytes.size());
    // Some kinds of file have no records with a time stamp; for those both times stay 0.0.
    EXPECT_EQ(qm.GetFirstTime(), file.timeStampedRecords ? OleDate(file.firstTime) : 0.0);
    EXPECT_EQ(qm.GetLastTime(), file.timeStampedRecords ? OleDate(file.lastTime) : 0.0);
    EXPECT_EQ(qm.GetCells(), spec.cells);
    EXPECT_EQ(qm.GetVelocityScale(), 0.001);
    qm.Close();
}

// The parameter is the extension with its dot. The name generator drops the dot, because
// GoogleTest allows only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(AllExtensions, QmFileKinds, ::testing::ValuesIn(testdata::DataFileExtensions()),
                         [](const auto& info) { return info.param.substr(1); });

TEST_F(QmFileTest, MissingEmptyAndUnknownFilesAreRefusedWithTheirMessages)
{
    CQmFileBase qm;
    const std::string missing = (dir / "nothing.svt").string();
    EXPECT_FALSE(qm.OpenDataFile(missing));
    const std::string empty = WriteBytes("empty.prf", {});
    EXPECT_FALSE(qm.OpenDataFile(empty));
    // The content is a valid profiler file; only the extension .dat makes it unknown. The same
    // object is used for the three attempts, so a refusal must leave it fit for another call.
    const std::string unknown = Write("run.dat", testdata::MakeDataFile(testdata::DataFileSpecFor(".prf")));
    EXPECT_FALSE(qm.OpenDataFile(unknown));
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{missing + "\rFile not found.", empty + "\rInvalid file type.",
                                                         unknown + "\rInvalid file type."}));
    EXPECT_FALSE(qm.IsOpen());
}

TEST_F(QmFileTest, KindComesFromTheExtensionAlone)
{
    // Only the last extension of the file name counts, in upper or lower case. Extensions of
    // directories are passed over, and a name without a dot, such as "svt", gives -1.
    EXPECT_EQ(CQmFileBase::KindFromFileName("/data/site.svt/run.prf"), kSorvantaProfiler);
    EXPECT_EQ(CQmFileBase::KindFromFileName("/x.wpr/file.dat"), -1);
    EXPECT_EQ(CQmFileBase::KindFromFileName("/d/RUN.WPR"), kTavoProfiler);
    EXPECT_EQ(CQmFileBase::KindFromFileName("/d/run.Sld"), kYwtInstrument);
    EXPECT_EQ(CQmFileBase::KindFromFileName("/d/run.svt.bak"), -1);
    EXPECT_EQ(CQmFileBase::KindFromFileName("/d/svt"), -1);

    const std::string path = Write("site.svt/run.prf", testdata::MakeDataFile(testdata::DataFileSpecFor(".prf")));
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(path));
    EXPECT_EQ(qm.GetKind(), kSorvantaProfiler);
    EXPECT_TRUE(prompt.entries.empty());
}

TEST_F(QmFileTest, ConfigurationOfARecorderDumpAtOffsetTen)
{
    const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr"), {DataDamage::ConfigAtOffset10});
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("dump.wpr", file)));
    EXPECT_TRUE(qm.HasRawDumpNote());
    EXPECT_TRUE(qm.IsHardwareFound() && qm.IsHeadFound() && qm.IsUserFound());
    // The data start stays at 48 + 224 + 512 = 784, as in a regular file, although the
    // configuration was found at offset 10.
    EXPECT_EQ(qm.GetDataStart(), 784);
    EXPECT_EQ(qm.GetFirstTime(), OleDate(file.firstTime));
    EXPECT_EQ(qm.GetLastTime(), OleDate(file.lastTime));
    EXPECT_TRUE(qm.GetConfigurationNote().empty()); // all three found: nothing to note
}

TEST_F(QmFileTest, MissingConfigurationIsNotedAndOpeningGoesOn)
{
    auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr"));
    // Spoil the head structure's checksum.
    file.bytes[48 + 222] ^= 0x01;
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("nohead.wpr", file)));
    EXPECT_TRUE(qm.IsHardwareFound());
    EXPECT_FALSE(qm.IsHeadFound());
    // Only the structures that were found are counted, so the head's 224 bytes are absent from the
    // sum: 560 instead of 784. The search for the first time still gets past the spoiled head.
    EXPECT_EQ(qm.GetDataStart(), 48 + 512);
    EXPECT_EQ(qm.GetConfigurationNote(), "nohead.wpr\rInvalid or missing head configuration.");
    EXPECT_EQ(qm.GetFirstTime(), OleDate(file.firstTime));
}

TEST_F(QmFileTest, ProcessedFileTakesItsKindFromTheSerial)
{
    auto spec = testdata::DataFileSpecFor(".wpb");
    // For the extension .wpb the name does not settle the kind; the serials given here must lead
    // to the profiler without a warning.
    spec.hardwareSerial = "RSN00001"; // a profiler's data, processed
    spec.headSerial = "RSN00001";
    spec.kind = kSorvantaProfiler;
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("run.wpb", testdata::MakeDataFile(spec))));
    EXPECT_EQ(qm.GetKind(), kSorvantaProfiler);
    EXPECT_TRUE(prompt.entries.empty());
}

TEST_F(QmFileTest, KindMismatchWarnsAndOpens)
{
    const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr"));
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("sub/run.prf", file)));
    // The extension wins over the contents, with a warning that names only the file, not its
    // directory.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"run.prf\r\rInvalid file type."});
    EXPECT_EQ(qm.GetKind(), kSorvantaProfiler);
    EXPECT_TRUE(qm.IsOpen());
}

TEST_F(QmFileTest, FileWithoutTimeStampedRecordsKeepsZeroTimes)
{
    for (const std::string ext : {".prf", ".pnx", ".svt"}) {
        const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(ext), {DataDamage::NoTimeStampedRecord});
        CQmFileBase qm;
        ASSERT_TRUE(qm.OpenDataFile(Write("none" + ext, file))) << ext;
        EXPECT_EQ(qm.GetFirstTime(), 0.0) << ext;
        EXPECT_EQ(qm.GetLastTime(), 0.0) << ext;
        // With both file times at zero there is no span to be proportional to, so the result is
        // offset 0.
        EXPECT_EQ(qm.TimeToOffset(0.0, 1.0), 0u);
    }
}

TEST_F(QmFileTest, DamagedFilesOpenWithTheTimesOfTheirIntactRecords)
{
    for (const std::string& ext : testdata::DataFileExtensions()) {
        for (DataDamage damage : {DataDamage::BadChecksums, DataDamage::CutTail, DataDamage::StrayA5}) {
            const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(ext), {damage});
            // Lives for one pass only, so it is gone before the next kind of damage is written
            // under the same file name.
            CQmFileBase qm;
            ASSERT_TRUE(qm.OpenDataFile(Write("damaged" + ext, file))) << ext << static_cast<int>(damage);
            EXPECT_EQ(qm.GetFirstTime(), file.timeStampedRecords ? OleDate(file.firstTime) : 0.0)
                << ext << static_cast<int>(damage);
            EXPECT_EQ(qm.GetLastTime(), file.timeStampedRecords ? OleDate(file.lastTime) : 0.0)
                << ext << static_cast<int>(damage);
        }
    }
    EXPECT_TRUE(prompt.entries.empty()) << testing::PrintToString(prompt.Texts());
}

TEST_F(QmFileTest, HostileTailsAndCountsStayInBounds)
{
    auto spec = testdata::DataFileSpecFor(".wpr");
    // Zero beams in the head configuration is a count that no size calculation may divide by or
    // rely on.
    spec.configure = [](CQmConf& conf) { conf.SetHeadBeams(0); };
    auto file = testdata::MakeDataFile(spec);
    // A5 00 in the last 100 bytes, A5 0F as the very last bytes.
    file.bytes[file.bytes.size() - 60] = 0xA5;
    file.bytes[file.bytes.size() - 59] = 0x00;
    file.bytes.push_back(0xA5);
    file.bytes.push_back(0x0F);
    CQmFileBase qm;
    EXPECT_TRUE(qm.OpenDataFile(Write("hostile.wpr", file)));

    // Only the configuration and a stray A5 0F with a valid-looking clock
    // that runs past the end.
    auto bytes = testdata::ConfigurationBytes(testdata::DataFileSpecFor(".prf"));
    // The size word 0x0040 claims 128 bytes, but only these ten exist. The clock would read as 5
    // March 2021, 14:07:09, yet a record that is not complete must not supply the first time.
    for (std::uint8_t b : {0xA5, 0x0F, 0x40, 0x00, 0x07, 0x09, 0x05, 0x14, 0x21, 0x03})
        bytes.push_back(b);
    CQmFileBase qm2;
    ASSERT_TRUE(qm2.OpenDataFile(WriteBytes("clock.prf", bytes)));
    EXPECT_EQ(qm2.GetFirstTime(), 0.0);
}

TEST_F(QmFileTest, ShortHeadSerialOfTheYwtInstrumentIsRefused)
{
    auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".ywt"));
    file.bytes[48 + 222] ^= 0x01; // no head configuration: no head serial
    CQmFileBase qm;
    const std::string path = Write("nohead.ywt", file);
    EXPECT_FALSE(qm.OpenDataFile(path));
    ASSERT_FALSE(prompt.Texts().empty());
    // Only the last message is compared, since the missing head may have raised others before it;
    // the assertion above keeps back() from being called on an empty list.
    EXPECT_EQ(prompt.Texts().back(), path + "\rInvalid file type.");
}

TEST_F(QmFileTest, TimeToOffsetIsProportionalAndBounded)
{
    const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".prf"));
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("run.prf", file)));
    const double first = qm.GetFirstTime(), last = qm.GetLastTime();
    const std::uint64_t length = file.bytes.size();
    // The second time is measured from the first against the time range of the file. The full
    // range gives the file length and half of it half the length; 100 days too many are held at
    // the length, and a reversed pair gives 0.
    EXPECT_EQ(qm.TimeToOffset(first, last), length);
    EXPECT_EQ(qm.TimeToOffset(first, first + (last - first) / 2), length / 2);
    EXPECT_EQ(qm.TimeToOffset(first, last + 100.0), length);
    EXPECT_EQ(qm.TimeToOffset(last, first), 0u);
}

TEST_F(QmFileTest, ResultRecordSizesFollowTheBins)
{
    CQmFileBase qm;
    qm.SetResultBins(3);
    int size = 0;
    // The size bytes count 16-bit words, low byte first: 25 words are the 50 bytes that fit three
    // bins, and one word more is refused.
    const std::uint8_t ok[4] = {0xA5, 0x62, 25, 0};
    EXPECT_TRUE(qm.IsValidRecordSize(ok, size));
    EXPECT_EQ(size, 50);
    const std::uint8_t bad[4] = {0xA5, 0x62, 26, 0};
    EXPECT_FALSE(qm.IsValidRecordSize(bad, size));
}

TEST_F(QmFileTest, RecordSizesWithoutAUserConfiguration)
{
    // A fresh object has no user configuration: sizes set the counts.
    struct Case {
        std::uint8_t id;
        int words;
        bool valid;
        int beams, cells; // after the call
    };
    // The rows depend on their order, because an accepted size can change the counts and a refused
    // one leaves them alone. Worked for the first: 3 beams of 3 bytes in 5 cells are 45 bytes,
    // with 120 of header and one pad byte 166, or 83 words. The 44-byte row raises the beams to 4
    // and keeps the 10 cells of the row before.
    const Case cases[] = {
        {0x20, (3 * 3 * 5 + 120 + 1) / 2, true, 3, 5},  // 166 bytes: 3 beams, 5 cells
        {0x21, (3 * 3 * 10 + 32) / 2, true, 3, 10},
        {0x29, 60000, false, 3, 10},                   // 120000 bytes: far too many cells
        {0x01, 10, false, 3, 10},                      // 20 bytes: no beams
        {0x01, (3 * 4 + 32) / 2, true, 4, 10},          // 44 bytes: 4 beams
        {0x40, (3 * 2 * 7 + 30) / 2, true, 2, 7},
        {0x40, 14, false, 2, 7},                       // 28 bytes: no cells
        {0x00, 256, true, 2, 7},
        {0x00, 255, false, 2, 7},
        {0x71, 25, true, 2, 7},
        {0x71, 26, false, 2, 7},
        {0x42, (2048 + 34) / 2, true, 2, 7},
        {0x42, (2050 + 34) / 2, false, 2, 7},
        {0x03, 3074, false, 2, 7},
        {0xFD, 24, false, 2, 7},
        {0x0F, 9, true, 2, 7},
    };
    // One object serves the whole table, so the counts carry over from row to row.
    CQmFileBase qm;
    for (const Case& c : cases) {
        // The word count is split low byte first: 60000 is 0xEA60 and becomes 0x60, 0xEA.
        const std::uint8_t header[4] = {0xA5, c.id, static_cast<std::uint8_t>(c.words),
                                        static_cast<std::uint8_t>(c.words >> 8)};
        int size = 0;
        EXPECT_EQ(qm.IsValidRecordSize(header, size), c.valid) << std::hex << int(c.id) << std::dec << " " << c.words;
        EXPECT_EQ(qm.GetBeams(), c.beams) << std::hex << int(c.id);
        EXPECT_EQ(qm.GetCells(), c.cells) << std::hex << int(c.id);
    }
}

TEST_F(QmFileTest, SizesAgainstTheUserConfiguration)
{
    const auto spec = testdata::DataFileSpecFor(".prf");
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("run.prf", testdata::MakeDataFile(spec))));
    // With a user configuration loaded, the size must match its cell count; the count is no longer
    // taken from the record as it is in a fresh object.
    const int expected = GetRecordSize(0x21, 3, static_cast<unsigned>(spec.cells));
    int size = 0;
    // The high size byte is fixed at 0, so half the size, and three words more for the wrong one
    // below, must stay under 256.
    const std::uint8_t good[4] = {0xA5, 0x21, static_cast<std::uint8_t>(expected / 2), 0};
    EXPECT_TRUE(qm.IsValidRecordSize(good, size));
    const std::uint8_t other[4] = {0xA5, 0x21, static_cast<std::uint8_t>(expected / 2 + 3), 0};
    EXPECT_FALSE(qm.IsValidRecordSize(other, size));
    EXPECT_EQ(qm.GetCells(), spec.cells); // unchanged by the odd one
}

TEST_F(QmFileTest, TruncatedCopyOnYesAndNoneOnNo)
{
    const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".prf"));
    const std::string path = Write("run.prf", file);
    {
        CQmFileBase qm;
        ASSERT_TRUE(qm.OpenDataFile(path));
        qm.OfferTruncatedCopy(); // no discrepancy: nothing asked
        EXPECT_TRUE(prompt.entries.empty());
        // The position is where the copy ends: a Yes keeps the first 1000 bytes and drops the
        // rest.
        qm.SetFirstDiscrepancyPosition(1000);
        prompt.answer = false;
        qm.OfferTruncatedCopy();
        ASSERT_EQ(prompt.entries.size(), 1u);
        EXPECT_TRUE(prompt.entries[0].question);
        EXPECT_EQ(prompt.entries[0].text, "Time discrepancy found.\r\rPress Yes to create a truncated file.");
        EXPECT_FALSE(std::filesystem::exists(dir / "run_trunc.prf"));
    }
    {
        CQmFileBase qm;
        ASSERT_TRUE(qm.OpenDataFile(path));
        qm.SetFirstDiscrepancyPosition(1000);
        prompt.answer = true;
        qm.OfferTruncatedCopy();
        // After the copy has been made the source file is no longer open, so the object must open
        // a file again before further use.
        EXPECT_FALSE(qm.IsOpen());
        ASSERT_TRUE(std::filesystem::exists(dir / "run_trunc.prf"));
        const auto copy = testdata::ReadFile(dir / "run_trunc.prf");
        EXPECT_EQ(copy, std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.begin() + 1000));
    }
    {
        // The copy's name is taken by a directory: the copy fails.
        std::filesystem::remove(dir / "run_trunc.prf");
        std::filesystem::create_directory(dir / "run_trunc.prf");
        // The prompt is shared by the three blocks, so older entries are cleared before counting;
        // its answer is still Yes from the block above. The two entries expected are the question
        // and the failure message.
        prompt.entries.clear();
        CQmFileBase qm;
        ASSERT_TRUE(qm.OpenDataFile(path));
        qm.SetFirstDiscrepancyPosition(1000);
        qm.OfferTruncatedCopy();
        ASSERT_EQ(prompt.entries.size(), 2u);
        EXPECT_EQ(prompt.entries[1].text, (dir / "run_trunc.prf").string() + "\r\rFailed to copy file!");
    }
    EXPECT_EQ(testdata::ReadFile(path), file.bytes); // the original is untouched
}

TEST_F(QmFileTest, HighResolutionAndScalingOptions)
{
    auto spec = testdata::DataFileSpecFor(".prf");
    // The hook changes the configuration that the generator writes, so both options reach the
    // reader through the file itself.
    spec.configure = [](CQmConf& conf) {
        conf.Set(QmConfField::kFirmwareOptionWord, FirmwareOption::kHr);
        conf.SetFlag(QmConfField::kVelocityScaling, 1);
    };
    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile(Write("hr.prf", testdata::MakeDataFile(spec))));
    EXPECT_EQ(qm.GetConfig().m_isHr, 1);
    // The scaling flag makes the velocity unit ten times finer than the 0.001 that files have
    // without it.
    EXPECT_EQ(qm.GetVelocityScale(), 0.0001);
}

} // namespace

namespace {

// A single 0xB0 record stands where the hardware, head and user structures would be, and opening
// must fill in all three from it. This is a plain test without the fixture, so it sets up its own
// directory and prompt.
TEST(QmFileNewestFamily, HeaderInPlaceOfTheStructures)
{
    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped{prompt};
    testdata::FileWriter writer;
    writer.Add(testdata::RecordBuilder(0xB0, 66)
                   .U16(4, 1000)
                   .Text(6, "VL3RX-1000", 12)
                   .U16(52, 600)
                   .U16(54, 60)
                   .U16(56, 4)
                   .U16(58, 20)
                   .U16(60, 500)
                   .U16(62, 1000));
    // The 600 milliseconds must not show up in the times read back. The five records are 10
    // seconds apart, so the last one falls on second 5 + 40 = 45.
    const auto first = testdata::MakeTime(2022, 1, 2, 3, 4, 5, 600);
    for (int i = 0; i < 5; ++i)
        writer.Add(testdata::RecordBuilder::Sized(0x2B, 4, 20).Time(testdata::AddSeconds(first, 10 * i)));
    writer.Write(dir / "vl.prf");

    CQmFileBase qm;
    ASSERT_TRUE(qm.OpenDataFile((dir / "vl.prf").string(), 0, "unused"));
    EXPECT_TRUE(qm.GetConf().IsVl3rxFamily());
    EXPECT_EQ(qm.GetKind(), kSorvantaProfiler);
    EXPECT_TRUE(qm.IsHardwareFound() && qm.IsHeadFound() && qm.IsUserFound());
    // Whole seconds: the first and last time come from the clock alone.
    EXPECT_EQ(qm.GetFirstTime(), CSystemTime(testdata::MakeTime(2022, 1, 2, 3, 4, 5)).GetOleDate());
    EXPECT_EQ(qm.GetLastTime(), CSystemTime(testdata::MakeTime(2022, 1, 2, 3, 4, 45)).GetOleDate());
    EXPECT_EQ(qm.GetCells(), 20);
    EXPECT_TRUE(prompt.entries.empty()) << testing::PrintToString(prompt.Texts());
}

} // namespace
