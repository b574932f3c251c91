// The raw conversion end to end on files of the test data writer: the set
// of export files of every instrument kind, their contents against reviewed
// goldens, time segments, damaged files, failures and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "conversionfiles.h"
#include "conversionfixture.h"
#include "format/qmrecord.h"
#include "rawexport/exportselection.h"
#include "testdata/configwriter.h"
#include "testdata/currentrecords.h"

namespace {

using rx4test::Conversion;
using rx4test::ConversionRun;
using rx4test::FixedSpec;
using rx4test::MakeFile;
using rx4test::RecordSpec;

// One file per instrument kind and extension, with the records such a file
// holds, each at its own time.
struct KindCase {
    // Includes the leading dot. It picks the file specification, names the golden file and,
    // without the dot, names the test.
    const char* extension;
    // Written to the file in this order, with times in seconds after the common start time.
    std::vector<RecordSpec> records;
    std::set<std::string> files; // what the raw-export dialog's bits give
};

// Builds the records round by round: ids {0x50, 0x51} with times 2 and step 60 give 0x50 and 0x51
// at 0 s, then both again at 60 s. The records of one round share a time. Going id by id instead
// would make the times jump back within the file.
std::vector<RecordSpec> Repeat(std::initializer_list<std::uint8_t> ids, int times, int step, int offset = 0)
{
    std::vector<RecordSpec> out;
    for (int i = 0; i < times; ++i)
        for (std::uint8_t id : ids)
            out.push_back({id, offset + i * step});
    return out;
}

// Appends the parts in the order given and does not sort by time, so callers must list them in the
// order the instrument would have written them.
std::vector<RecordSpec> Join(std::initializer_list<std::vector<RecordSpec>> parts)
{
    std::vector<RecordSpec> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The table is a function-local static, so it is built on first use. The suite below asks for it
// while the program's static objects are still being set up, when a namespace-scope table might
// not be ready.
const std::vector<KindCase>& KindCases()
{
    // The expected names are complete sets, so an extra export file fails a case just as a missing
    // one does. The record lists include the waves, diagnostics or range records that make the
    // kind's less common files appear.
    static const std::vector<KindCase> cases = {
        {".svt",
         Join({Repeat({0x01}, 3, 60), {{0x80, 150}}}),
         {"run.hdr", "run.dat", "run.dia"}},
        {".pnx",
         Repeat({0x12, 0x10, 0x10, 0x11}, 3, 60),
         {"run.hdr", "run.dat", "run.sen", "run.vhd"}},
        {".qtr",
         Join({Repeat({0x50, 0x51, 0x51}, 2, 60), {{0x02, 200}}}),
         {"run.hdr", "run.dat", "run.sen"}},
        {".prf",
         Join({Repeat({0x21}, 3, 60),
               {{0x31, 150}, {0x30, 150}, {0x30, 150}, {0x30, 150}},
               {{0x60, 170}, {0x61, 170}, {0x62, 170}, {0x63, 170}},
               {{0x21, 180}}}),
         {"run.hdr", "run.v1", "run.v2", "run.v3", "run.a1", "run.a2", "run.a3", "run.sen", "run.dat", "run.csv",
          "run.nmea", "run.whd", "run.wad", "run.wap", "run.wbd", "run.was", "run.wcf"}},
        {".wpr",
         Join({Repeat({0x20}, 2, 60),
               {{0x31, 90}, {0x30, 90}, {0x30, 90}, {0x36, 90}, {0x36, 90}, {0x42, 90}},
               {{0x20, 120}}}),
         {"run.hdr", "run.v1", "run.v2", "run.v3", "run.a1", "run.a2", "run.a3", "run.sen", "run.dat", "run.csv",
          "run.nmea", "run.whd", "run.wad", "run.stg"}},
        {".cpr",
         Join({Repeat({0x24}, 2, 60), {{0x80, 90}}, {{0x24, 120}}}),
         {"run.hdr", "run.v1", "run.v2", "run.v3", "run.a1", "run.a2", "run.a3", "run.sen", "run.dat", "run.csv",
          "run.nmea", "run.dia"}},
        {".ywt",
         Join({Repeat({0x40}, 2, 60), {{0x42, 90}, {0x41, 120}}}),
         {"run.hdr", "run.dat", "run.stg", "run.ra1", "run.ra2"}},
        {".sld",
         Join({Repeat({0x40}, 2, 60), {{0x42, 90}}}),
         {"run.hdr", "run.dat", "run.stg"}},
    };
    return cases;
}

// The export files of a conversion as one text: each file's name, then its
// lines. The data file's folder is replaced by "<folder>".
std::string Snapshot(const ConversionRun& run, const Conversion& c)
{
    std::ostringstream out;
    const std::string folder = run.Dir().Path().string();
    // The names come from an ordered set, so the snapshot has the same order on each run and can
    // be compared as one text.
    for (const std::string& name : c.files) {
        out << "=== " << name << "\n";
        for (std::string line : run.Lines(name)) {
            // The search restarts at the beginning after each replacement, so a line that names
            // the folder several times is cleaned completely. Without this step the goldens would
            // depend on the scratch directory of the run.
            for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder))
                line.replace(at, folder.size(), "<folder>");
            out << line << "\n";
        }
    }
    return out.str();
}

// The extension keeps its dot, so ".prf" gives "conversion.prf.txt". The directory is a macro that
// the build has to define.
std::filesystem::path GoldenPath(const std::string& extension)
{
    return std::filesystem::path(KALVO_RAWEXPORT_GOLDEN_DIR) / ("conversion" + extension + ".txt");
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so
// callers check that it exists first.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Found by the test framework through the argument's namespace; without it a failing case would be
// shown as a dump of raw bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.extension; }

class ConversionKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ConversionKinds, DialogBitsGiveTheFilesOfTheKindWithReviewedContents)
{
    const KindCase& k = GetParam();
    // Dates in the export follow the current format, so it is fixed for the length of the test;
    // otherwise the goldens would match only under one setting.
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    ConversionRun run(k.extension);
    MakeFile(FixedSpec(k.extension), k.records).Write(run.DataPath());

    const Conversion c = run.Convert(kRawExportDialogBits);
    ASSERT_TRUE(c.opened);
    EXPECT_TRUE(c.result) << c.message;
    EXPECT_EQ(c.message, "");
    EXPECT_EQ(c.files, k.files);
    EXPECT_EQ(c.checksumErrors, 0);
    EXPECT_EQ(c.gaps, 0);

    const std::string snapshot = Snapshot(run, c);
    const auto golden = GoldenPath(k.extension);
    // With this variable set, the run writes the current output as the new golden. It then reports
    // a skip and not a pass, since nothing was compared.
    if (std::getenv("KALVO_UPDATE_GOLDENS") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << snapshot;
        GTEST_SKIP() << "golden written: " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(snapshot, ReadText(golden));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ConversionKinds, testing::ValuesIn(KindCases()),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // pointer steps past the dot: ".svt" becomes "svt".
                             return std::string(info.param.extension + 1);
                         });

// ---------------------------------------------------------------------------
// Entry

TEST(Conversion, NoSelectionBitsReturnFalseWithNoFileAndNoMessage)
{
    ConversionRun run(".prf");
    MakeFile(FixedSpec(".prf"), Repeat({0x21}, 3, 60)).Write(run.DataPath());
    // An empty selection is refused quietly: the result is false, but there is no prompt and not
    // even a header file.
    const Conversion c = run.Convert(0);
    EXPECT_FALSE(c.result);
    EXPECT_TRUE(c.files.empty());
    EXPECT_TRUE(c.prompts.empty());
    EXPECT_TRUE(c.progress.empty());
}

TEST(Conversion, HeaderOnlyWritesTheHeaderWithoutReadingRecords)
{
    // The second value has a further bit set beside the lowest one, and the outcome must still be
    // the header alone.
    for (std::int32_t bits : {0x1, 0x8001}) {
        ConversionRun run(".prf");
        MakeFile(FixedSpec(".prf"), Repeat({0x21}, 3, 60)).Write(run.DataPath());
        const Conversion c = run.Convert(bits);
        EXPECT_TRUE(c.result);
        EXPECT_EQ(c.files, std::set<std::string>{"run.hdr"});
        EXPECT_TRUE(c.progress.empty()) << "no record was read";
        // Something the header reports has to come from the records, and with none read it is
        // printed as N/A.
        EXPECT_NE(run.Text("run.hdr").find("N/A"), std::string::npos);
        // The first and last times are the file's.
        EXPECT_EQ(c.from.GetMinute(), 7);
        EXPECT_EQ(c.to.GetMinute(), 9);
    }
}

TEST(Conversion, TavoWithoutUserConfigurationNeedsItOnlyForWaveProcessing)
{
    // The first profile implies another cell count than the configuration:
    // the user configuration counts as not found.
    auto spec = FixedSpec(".wpr");
    auto otherCells = spec;
    otherCells.cells = spec.cells + 2;
    testdata::FileWriter writer;
    // The configuration block is built from the original specification and the records from the
    // one with two more cells, which creates the mismatch.
    writer.AddBytes(testdata::ConfigurationBytes(spec));
    for (int i = 0; i < 3; ++i)
        writer.Add(rx4test::PatternRecord(otherCells, 0x20, testdata::AddSeconds(rx4test::kStart, 60 * i), 0));

    ConversionRun run(".wpr");
    writer.Write(run.DataPath());
    // Velocity and sensor export manage without the user configuration, so the mismatch alone is
    // no failure.
    const Conversion ok = run.Convert(kExportVelocity | kExportSensors);
    EXPECT_TRUE(ok.result) << ok.message;

    // A second run object gives the failing conversion its own folder, so files of the first one
    // cannot be mistaken for its output.
    ConversionRun run2(".wpr");
    writer.Write(run2.DataPath());
    const Conversion c = run2.Convert(kExportVelocity | kExportWaveProcessing);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.message, "run.wpr\rThe configuration is required for TAVO processing.");
    // The failure is shown to the user once, with the same text that the conversion returns as its
    // message.
    ASSERT_EQ(c.prompts.size(), 1u);
    EXPECT_EQ(c.prompts[0], c.message);
}

// ---------------------------------------------------------------------------
// Time segments

TEST(Conversion, ATimeSegmentExportsOnlyItsRecords)
{
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    ConversionRun run(".svt");
    MakeFile(FixedSpec(".svt"), Repeat({0x01}, 10, 60)).Write(run.DataPath());
    // 14:09:09 to 14:12:09: the third to the sixth record.
    const fw::OleDateTime from(2021, 3, 5, 14, 9, 9);
    const fw::OleDateTime to(2021, 3, 5, 14, 12, 9);
    const Conversion c = run.Convert(kExportHeader | kExportVelocity, from, to);
    ASSERT_TRUE(c.result) << c.message;
    EXPECT_EQ(c.measurements, 4);
    const auto lines = run.Lines("run.dat");
    ASSERT_EQ(lines.size(), 4u);
    // The first 19 characters of a line are its date and time, so the first and last lines show
    // which records were taken.
    EXPECT_EQ(lines.front().substr(0, 19), "03 05 2021 14 09 09");
    EXPECT_EQ(lines.back().substr(0, 19), "03 05 2021 14 12 09");
    EXPECT_EQ(c.from, from);
    EXPECT_EQ(c.to, to);
    // The conversion stops at the window's end: its progress stops short
    // of the file's end but never passes 100.
    ASSERT_FALSE(c.progress.empty());
    EXPECT_LE(c.progress.back(), 100);
}

TEST(Conversion, AWindowAfterTheDataConvertsNothing)
{
    ConversionRun run(".svt");
    MakeFile(FixedSpec(".svt"), Repeat({0x01}, 5, 60)).Write(run.DataPath());
    const Conversion c = run.Convert(kExportHeader | kExportVelocity, fw::OleDateTime(2022, 1, 1, 0, 0, 0),
                                     fw::OleDateTime(2022, 1, 2, 0, 0, 0));
    // Finding no record in the window counts as success: the conversion returns true, and run.dat
    // holds no text.
    EXPECT_TRUE(c.result);
    EXPECT_EQ(c.measurements, 0);
    EXPECT_EQ(run.Text("run.dat"), "");
}

// ---------------------------------------------------------------------------
// Damaged files

struct DamageCase {
    // Becomes the last part of the test's name, so it must be unique in the list and free of
    // spaces or punctuation.
    const char* name;
    // Fills in the damage before the file is written. It receives the undamaged writer as well, so
    // a case could place its damage by the position of a record.
    std::function<void(testdata::Damage&, const testdata::FileWriter&)> damage;
    int lines;          // lines of run.dat
    int checksumErrors;
    int gaps;
};

class ConversionDamage : public testing::TestWithParam<DamageCase> {};

// Ten single-point records (record 0 is the configuration block's bytes, so
// records are indexed 0..9 in the writer).
TEST_P(ConversionDamage, CountsAndLinesFollowTheChecksumAndGapRules)
{
    const DamageCase& d = GetParam();
    // The writer keeps the undamaged records; the damage is applied only when the image is written
    // to disk.
    const auto writer = MakeFile(FixedSpec(".svt"), Repeat({0x01}, 10, 60));
    testdata::Damage damage;
    d.damage(damage, writer);
    ConversionRun run(".svt");
    writer.Write(run.DataPath(), damage);

    const Conversion c = run.Convert(kExportHeader | kExportVelocity);
    EXPECT_TRUE(c.result) << c.message;
    EXPECT_EQ(static_cast<int>(run.Lines("run.dat").size()), d.lines);
    // One line is written per accepted record, so the measurement count and the line count must
    // agree whatever the damage was.
    EXPECT_EQ(c.measurements, d.lines);
    EXPECT_EQ(c.checksumErrors, d.checksumErrors);
    EXPECT_EQ(c.gaps, d.gaps);
    EXPECT_TRUE(std::is_sorted(c.progress.begin(), c.progress.end(), std::less_equal<>()));
}

// A record with a bad checksum costs one line and counts as one checksum error and one gap: two of
// them leave 8 lines, 2 errors and 2 gaps. Stray bytes between records cost no line and count as a
// single gap. A last record cut short loses its line but counts as neither an error nor a gap.
INSTANTIATE_TEST_SUITE_P(
    Svt, ConversionDamage,
    testing::Values(
        DamageCase{"clean", [](testdata::Damage&, const testdata::FileWriter&) {}, 10, 0, 0},
        DamageCase{"twoBadChecksums",
                   [](testdata::Damage& d, const testdata::FileWriter&) { d.badChecksum = {2, 5}; }, 8, 2, 2},
        // Ten bytes of garbage between two records: one gap, not ten.
        DamageCase{"garbageRun",
                   [](testdata::Damage& d, const testdata::FileWriter&) {
                       // The bytes go in front of record 4, and none of them is the sync byte
                       // 0xA5, so the reader has to pass over the whole run to find the next
                       // record.
                       d.strayBefore[4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
                   },
                   10, 0, 1},
        // A sync byte with a size word that fits no record: one gap, and the
        // bytes after it do not count a second one.
        DamageCase{"badSizeWord",
                   [](testdata::Damage& d, const testdata::FileWriter&) {
                       d.strayBefore[4] = {0xA5, 0x01, 0x03, 0x00, 0x11, 0x22};
                   },
                   10, 0, 1},
        // The last record's checksum is bad: it is refused and counted.
        DamageCase{"badLastRecord",
                   [](testdata::Damage& d, const testdata::FileWriter&) { d.badChecksum = {9}; }, 9, 1, 1},
        DamageCase{"cutTail", [](testdata::Damage& d, const testdata::FileWriter&) { d.cutTail = 7; }, 9, 0, 0}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Conversion, AnOutOfOrderRecordIsSkippedAndTheTruncatedCopyOffered)
{
    // Record 5 is a minute before record 4.
    std::vector<RecordSpec> records = Repeat({0x01}, 8, 60);
    // The new time is 150 s, behind the 240 s of record 4. Record 6 at 360 s is later than record
    // 4 again, so record 5 is the only one dropped and 7 of 8 remain.
    records[5].seconds = 3 * 60 - 30;
    const auto writer = MakeFile(FixedSpec(".svt"), records);
    ConversionRun run(".svt");
    writer.Write(run.DataPath());

    // Invalid times ask for the whole file. The prompt has to be answered with yes, because the
    // truncated copy is made on that answer.
    const Conversion c = run.Convert(kExportHeader | kExportVelocity, InvalidDateTime(), InvalidDateTime(), {},
                                     /*answerYes=*/true);
    EXPECT_TRUE(c.result);
    EXPECT_EQ(c.measurements, 7);
    ASSERT_EQ(c.prompts.size(), 1u);
    EXPECT_EQ(c.prompts[0], "Time discrepancy found.\r\rPress Yes to create a truncated file.");
    // The copy ends where the out-of-order record starts.
    const auto copy = run.Path("run_trunc.svt");
    ASSERT_TRUE(std::filesystem::exists(copy));
    // The size equals the start of record 5, so the copy holds the configuration and records 0 to
    // 4. The good records after the jump are in the export but not in the copy.
    EXPECT_EQ(std::filesystem::file_size(copy), writer.RecordOffset(5));
}

// ---------------------------------------------------------------------------
// Velocimeter records replaced by the checksum policy

TEST(Conversion, ABadVelocimeterSampleIsTheLastOneAgainWithItsCounterAdvanced)
{
    // Header, samples 1 2 3 and a system record, per burst.
    const std::vector<RecordSpec> records = {
        {0x12, 0}, {0x10, 0, [](auto& r) { r.U8(3, 1); }}, {0x10, 0, [](auto& r) { r.U8(3, 2); }},
        {0x10, 0, [](auto& r) { r.U8(3, 3); }}, {0x11, 0}, {0x11, 60}, {0x12, 120},
    };
    const auto writer = MakeFile(FixedSpec(".pnx"), records);
    testdata::Damage damage;
    // Counting from 0, these are the second velocity sample and the second system record. Each has
    // a good record of its own type before it, which supplies the replacement values.
    damage.badChecksum = {2, 5};
    ConversionRun run(".pnx");
    writer.Write(run.DataPath(), damage);

    const Conversion c = run.Convert(kExportHeader | kExportVelocity | kExportSensors);
    EXPECT_TRUE(c.result) << c.message;
    // Damaged system records are counted apart from damaged samples, so the two bad records give
    // one in each counter.
    EXPECT_EQ(c.checksumErrors, 1);
    EXPECT_EQ(c.sensorChecksumErrors, 1);
    const auto data = run.Lines("run.dat");
    ASSERT_EQ(data.size(), 3u);
    // The replaced sample: the values of the last one, the next sample
    // number, and its checksum column set.
    EXPECT_EQ(data[0].substr(0, 12), "    1     2 ");
    EXPECT_EQ(data[1].substr(0, 12), "    1     3 ");
    // Leaves out the 12 leading characters with the burst and sample numbers and the last 2 with
    // the checksum flag. The columns between them must be identical.
    EXPECT_EQ(data[1].substr(12, data[1].size() - 14), data[0].substr(12, data[0].size() - 14));
    EXPECT_EQ(data[0].substr(data[0].size() - 2), " 0");
    EXPECT_EQ(data[1].substr(data[1].size() - 2), " 1");
    EXPECT_EQ(data[2].substr(0, 12), "    1     4 ");
    const auto sensor = run.Lines("run.sen");
    ASSERT_EQ(sensor.size(), 2u);
    // The replaced system record: the last one's values, one second later.
    EXPECT_EQ(sensor[0].substr(0, 19), "03 05 2021 14 07 09");
    // The damaged record was stamped 14:08:09. Its own time is not used: the line shows the last
    // good time, 14:07:09, plus one second.
    EXPECT_EQ(sensor[1].substr(0, 19), "03 05 2021 14 07 10");
    EXPECT_EQ(sensor[1].substr(19, sensor[1].size() - 21), sensor[0].substr(19, sensor[0].size() - 21));
    EXPECT_EQ(sensor[0].substr(sensor[0].size() - 2), " 0");
    EXPECT_EQ(sensor[1].substr(sensor[1].size() - 2), " 1");
}

// ---------------------------------------------------------------------------
// Range beams

TEST(Conversion, RangeBeamsOfZeroAreSkippedAndMoreThanFourCapped)
{
    // The measurement count includes the 0x40 record at the start, so a skipped range record
    // leaves 1 and an accepted one gives 2.
    struct Case {
        std::uint16_t rangeBeams;
        std::set<std::string> rangeFiles;
        int measurements;
    };
    for (const Case& k : {Case{0, {}, 1}, Case{2, {"run.ra1", "run.ra2"}, 2},
                          Case{9, {"run.ra1", "run.ra2", "run.ra3", "run.ra4"}, 2}}) {
        const std::uint16_t n = k.rangeBeams;
        // Overwrites the range record's beam-count word at offset 10. The count is captured by
        // value, so the edit does not depend on the loop variable.
        const std::vector<RecordSpec> records = {{0x40, 0}, {0x41, 60, [n](auto& r) { r.U16(10, n); }}};
        ConversionRun run(".ywt");
        MakeFile(FixedSpec(".ywt"), records).Write(run.DataPath());
        const Conversion c = run.Convert(kExportVelocity | kExportRange);
        EXPECT_TRUE(c.result) << c.message;
        // Picks out the range files by their extension, because the same conversion also writes
        // the velocity data file.
        std::set<std::string> range;
        for (const auto& f : c.files)
            if (f.find(".ra") != std::string::npos)
                range.insert(f);
        EXPECT_EQ(range, k.rangeFiles) << n;
        EXPECT_EQ(c.measurements, k.measurements) << n;
    }
}

// ---------------------------------------------------------------------------
// Single-point records of a profiler

TEST(Conversion, DiagnosticsRecordsKeepTheLongRangeProfilerKind)
{
    ConversionRun run(".cpr");
    MakeFile(FixedSpec(".cpr"), {{0x24, 0}, {0x80, 30}}).Write(run.DataPath());
    // The file object is used directly because the test has to ask it for its kind after the
    // conversion. The single-point record 0x80 must not have turned it into a single-point
    // instrument.
    CQmFile file;
    ASSERT_TRUE(file.OpenDataFile(run.DataPath().string()));
    file.SetShowMessages(false);
    RawExportRequest request;
    request.baseName = run.DataPath().string();
    request.selection = kExportVelocity | kExportDiagnostics;
    ASSERT_TRUE(file.ConvertToAscii(request));
    EXPECT_EQ(file.GetKind(), 5);
    EXPECT_EQ(run.Lines("run.dia").size(), 1u);
}

// ---------------------------------------------------------------------------
// Failures

TEST(Conversion, AFullDiskFailsTheConversionWithTheFileAndItsError)
{
    // The device is a Linux feature, so the test is skipped where it is absent or cannot be
    // written.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    ConversionRun run(".prf");
    MakeFile(FixedSpec(".prf"), Repeat({0x21}, 3, 60)).Write(run.DataPath());
    // The first beam's velocity file is a device that is always full.
    std::filesystem::create_symlink("/dev/full", run.Path("run.v1"));

    const Conversion c = run.Convert(kExportHeader | kExportVelocity);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.message, run.Path("run.v1").string() + "\rDisk full.");
    ASSERT_EQ(c.prompts.size(), 1u);
    EXPECT_EQ(c.prompts[0], c.message);
    // The other files are kept with what they received.
    EXPECT_EQ(run.Lines("run.v2").size(), 3u);
}

TEST(Conversion, AnExportFileThatCannotBeOpenedNamesItself)
{
    ConversionRun run(".prf");
    MakeFile(FixedSpec(".prf"), Repeat({0x21}, 3, 60)).Write(run.DataPath());
    // A directory under the export file's name makes opening fail, and unlike a permission bit it
    // does so for the root user too.
    std::filesystem::create_directory(run.Path("run.sen")); // not a file
    const Conversion c = run.Convert(kExportHeader | kExportSensors);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.message, run.Path("run.sen").string() + "\rUnable to open file.");
}

TEST(Conversion, AHeaderFileThatCannotBeOpenedEndsTheConversionBeforeAnyRecord)
{
    ConversionRun run(".svt");
    MakeFile(FixedSpec(".svt"), Repeat({0x01}, 3, 60)).Write(run.DataPath());
    std::filesystem::create_directory(run.Path("run.hdr"));
    const Conversion c = run.Convert(kExportHeader | kExportVelocity);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.message, run.Path("run.hdr").string() + "\rUnable to open file.");
    EXPECT_TRUE(c.progress.empty());
    // The one name in the set is the blocking directory itself, so no data file was created before
    // the conversion gave up.
    EXPECT_EQ(c.files, std::set<std::string>{"run.hdr"});
}

// ---------------------------------------------------------------------------
// Progress

TEST(Conversion, ProgressIsStrictlyIncreasingAboveZeroAndEndsAtMostAtHundred)
{
    for (const std::string ext : {".svt", ".prf", ".qtr", ".pnx"}) {
        auto spec = testdata::DataFileSpecFor(ext);
        spec.steps = 40;
        ConversionRun run(ext);
        // Stray sync bytes make the reader search for the next record, which must not cause the
        // progress to repeat or step back.
        run.Write(testdata::MakeDataFile(spec, {.damage = testdata::DataDamage::StrayA5}));
        const Conversion c = run.Convert(kRawExportDialogBits);
        ASSERT_FALSE(c.progress.empty()) << ext;
        EXPECT_GT(c.progress.front(), 0) << ext;
        EXPECT_LE(c.progress.back(), 100) << ext;
        // Whole percentages that rise strictly from above 0 to at most 100 can be reported no more
        // than 100 times, however many records there are.
        EXPECT_LE(c.progress.size(), 100u) << ext;
        for (std::size_t i = 1; i < c.progress.size(); ++i)
            EXPECT_LT(c.progress[i - 1], c.progress[i]) << ext;
    }
}

TEST(Conversion, AFileWithoutTimesStillReportsProgress)
{
    // The laboratory velocimeter's records carry no time: first and last
    // time are equal, and the file's length is the progress denominator.
    auto spec = testdata::DataFileSpecFor(".qtr");
    spec.steps = 20;
    ConversionRun run(".qtr");
    run.Write(testdata::MakeDataFile(spec));
    // The window is a day in January 2021. Because the records have no time to compare with it, it
    // does not hold back the conversion, and the progress reaches 100.
    const Conversion c = run.Convert(kExportVelocity, fw::OleDateTime(2021, 1, 1, 0, 0, 0),
                                     fw::OleDateTime(2021, 1, 2, 0, 0, 0));
    ASSERT_FALSE(c.progress.empty());
    EXPECT_EQ(c.progress.back(), 100);
}

} // namespace

// ---------------------------------------------------------------------------
// Burst pings of the newest family (0x2B)

namespace burstpings {

// A newest-family profiler file of burst pings with these ping numbers,
// one second apart. `letter` goes to the serial's seventh character.
std::vector<std::uint8_t> PingFile(const std::vector<std::int32_t>& pings, char letter)
{
    testdata::DataFileSpec spec = FixedSpec(".prf");
    spec.newestFamily = true;
    spec.hardwareSerial = std::string("R") + letter + "N00001";
    testdata::FileWriter writer;
    writer.AddBytes(testdata::ConfigurationBytes(spec));
    // One set of pattern values serves all the pings; the loop changes only the ping number and
    // the time, so the lines differ in nothing else.
    testdata::CurrentValues v = testdata::PatternValues(spec.beams, spec.cells);
    for (std::size_t i = 0; i < pings.size(); ++i) {
        v.ping = pings[i];
        v.time = testdata::AddSeconds(rx4test::kStart, static_cast<long long>(i));
        const auto rec = testdata::BurstPing(v);
        writer.Add(rec, rec.size() - 2);
    }
    return writer.Image();
}

} // namespace burstpings

TEST(Conversion, BurstPingsWriteOneLineSetPerFinishedAverage)
{
    struct Case {
        char letter;          // 'A': no averaging
        bool rawPings;
        std::size_t lines;
    };
    // An average is finished when the ping number starts over at 1. That happens at the fourth and
    // the seventh ping, giving two averages and leaving the last pings 1 and 2 open.
    const std::vector<std::int32_t> pings{1, 2, 3, 1, 2, 3, 1, 2};
    // Eight pings give 2 lines when averaged. Asking for raw pings, or a serial letter that means
    // no averaging, gives one line for each of the 8.
    for (const Case& k : {Case{'S', false, 2}, Case{'S', true, 8}, Case{'A', false, 8}}) {
        ConversionRun run(".prf");
        run.Write(burstpings::PingFile(pings, k.letter));
        ConversionOptions options;
        options.rawPings = k.rawPings;
        const Conversion c = run.Convert(kExportHeader | kExportVelocity | kExportSensors, InvalidDateTime(),
                                         InvalidDateTime(), options);
        ASSERT_TRUE(c.opened);
        EXPECT_TRUE(c.result) << c.message;
        // The pings of the last, unfinished average are not written.
        EXPECT_EQ(run.Lines("run.v1").size(), k.lines) << k.letter << k.rawPings;
        EXPECT_EQ(run.Lines("run.sen").size(), k.lines) << k.letter << k.rawPings;
        EXPECT_EQ(static_cast<std::size_t>(c.measurements), k.lines);
        EXPECT_EQ(c.checksumErrors, 0);
    }
}

// ---------------------------------------------------------------------------
// Velocimeter with an inertial unit: ENU lines and a cut inertial record

namespace inertial {

// A velocimeter file of 0.1 mm/s velocities in XYZ with an inertial unit
// whose orientation turns the instrument by 45 degrees about one axis.
testdata::FileWriter ImuFile(int samples)
{
    testdata::DataFileSpec spec = FixedSpec(".pnx");
    // The earlier hook is saved and called first, so the fixed settings stay in force and the
    // inertial settings are added to them.
    const auto previous = spec.configure;
    spec.configure = [previous](CQmConf& conf) {
        previous(conf);
        conf.SetImuModeOn(1);
        conf.SetImuDataType(3);
        conf.SetVelocityScaling(1);
        conf.SetCoordinateSystem(1);
    };
    testdata::FileWriter writer;
    writer.AddBytes(testdata::ConfigurationBytes(spec));
    writer.Add(rx4test::PatternRecord(spec, 0x12, rx4test::kStart, 0));
    writer.Add(rx4test::PatternRecord(spec, 0x11, rx4test::kStart, 1));
    // Sine and cosine of 45 degrees are equal, so one constant fills the whole turn. The matrix
    // leaves the third axis alone.
    const float c = 0.70710678F;
    const float m[3][3] = {{c, -c, 0.0F}, {c, c, 0.0F}, {0.0F, 0.0F, 1.0F}};
    // Each velocity sample is followed directly by its inertial record, so the orientation for a
    // sample comes after it in the file.
    for (int i = 0; i < samples; ++i) {
        testdata::RecordBuilder v = rx4test::PatternRecord(spec, 0x10, rx4test::kStart, 2);
        // In units of 0.1 mm/s, 32000 is 3.2 m/s, close to the limit of 32767. The first byte set
        // is the sample counter, which starts at 1.
        v.U8(3, static_cast<std::uint8_t>(i + 1)).I16(10, 32000).I16(12, 32000).I16(14, 32000);
        writer.Add(v);
        testdata::RecordBuilder ins(0x71, 72);
        ins.U8(5, 195);
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t k = 0; k < 3; ++k)
                ins.F32(30 + 12 * r + 4 * k, m[r][k]);
        writer.Add(ins);
    }
    return writer;
}

} // namespace inertial

TEST(Conversion, EnuVelocitiesSaturateInTheirWords)
{
    ConversionRun run(".pnx");
    inertial::ImuFile(2).Write(run.DataPath());
    const Conversion c = run.Convert(kExportHeader | kExportVelocity);
    ASSERT_TRUE(c.result) << c.message;
    ASSERT_TRUE(c.files.count("run_ENU.dat") == 1);
    const auto enu = run.Lines("run_ENU.dat");
    ASSERT_EQ(enu.size(), 2u);
    // 3.2 m/s on two axes turned by 45 degrees is 4.53 m/s on one: beyond
    // the word of 0.1 mm/s, so it shows the word's limit, never a wrapped
    // value.
    EXPECT_NE(enu[0].find("3.2767"), std::string::npos) << enu[0];
    // A wrapped word would be 45255 - 65536 = -20281, printed as about -2.03, and this search
    // would find it.
    EXPECT_EQ(enu[0].find("-2.0"), std::string::npos) << enu[0];
}

TEST(Conversion, AnInertialRecordCutByTheEndOfTheFileTakesItsVelocityLineAlong)
{
    const testdata::FileWriter writer = inertial::ImuFile(3);
    ConversionRun whole(".pnx");
    writer.Write(whole.DataPath());
    // The uncut file is converted first to supply reference lines; comparing with them shows that
    // the cut changed nothing before it.
    ASSERT_TRUE(whole.Convert(kExportVelocity).result);

    testdata::Damage cut;
    // An inertial record is 72 bytes long, so removing 10 leaves the third velocity sample
    // complete and only its inertial record short.
    cut.cutTail = 10; // inside the third inertial record
    ConversionRun run(".pnx");
    writer.Write(run.DataPath(), cut);
    const Conversion c = run.Convert(kExportVelocity);
    ASSERT_TRUE(c.result) << c.message;

    // Both files end with the lines of the last complete inertial record.
    const auto data = run.Lines("run.dat");
    const auto enu = run.Lines("run_ENU.dat");
    const auto wholeData = whole.Lines("run.dat");
    const auto wholeEnu = whole.Lines("run_ENU.dat");
    ASSERT_EQ(wholeData.size(), 3u);
    // The third sample is whole in the file, yet its line is missing from both outputs. The plain
    // velocity file and the ENU file therefore stay the same length, line for line.
    ASSERT_EQ(data.size(), 2u);
    ASSERT_EQ(enu.size(), 2u);
    EXPECT_EQ(data[1], wholeData[1]);
    EXPECT_EQ(enu[1], wholeEnu[1]);
}

// ---------------------------------------------------------------------------
// More rules of the driver

TEST(Conversion, ADamagedWaveSampleIsKeptAndTheBytesAfterItAreOneGap)
{
    // Every kind of wave sample: the middle one of a burst of three is
    // damaged.
    struct Case {
        const char* extension;
        std::uint8_t profile;
        std::uint8_t sample;
        std::size_t lines; // of the wave-data file (a cell block is 21 lines)
    };
    // The third case writes 21 lines for each sample, so its burst of three gives 63.
    for (const Case& k : {Case{".prf", 0x21, 0x30, 3}, Case{".wpr", 0x20, 0x36, 3}, Case{".wpr", 0x20, 0x39, 3 * 21}}) {
        SCOPED_TRACE(testing::Message() << k.extension << " 0x" << std::hex << int{k.sample});
        const std::vector<RecordSpec> records = {
            {k.profile, 0}, {0x31, 30}, {k.sample, 30}, {k.sample, 30}, {k.sample, 30}, {k.profile, 60},
        };
        const auto writer = MakeFile(FixedSpec(k.extension), records);
        testdata::Damage damage;
        // Record 0 is the profile and record 1 the burst's header, so index 3 is the second of the
        // three samples.
        damage.badChecksum = {3};
        ConversionRun clean(k.extension);
        writer.Write(clean.DataPath());
        ConversionRun run(k.extension);
        writer.Write(run.DataPath(), damage);

        const Conversion c = run.Convert(kExportHeader | kExportWave);
        EXPECT_TRUE(c.result) << c.message;
        // The bad checksum is counted, but unlike a bad profile or single-point record the sample
        // is not dropped.
        EXPECT_EQ(c.checksumErrors, 1);
        EXPECT_EQ(c.gaps, 1);
        const Conversion whole = clean.Convert(kExportHeader | kExportWave);
        ASSERT_TRUE(whole.result) << whole.message;
        EXPECT_EQ(whole.checksumErrors, 0);
        EXPECT_EQ(whole.gaps, 0);
        // The damaged file gives the same wave lines as the clean one, so the burst keeps its
        // length and its sample positions.
        EXPECT_EQ(run.Lines("run.wad"), clean.Lines("run.wad"));
        EXPECT_EQ(run.Lines("run.wad").size(), k.lines);
    }
}

namespace probecheck {

// A velocimeter file of firmware `firmware` with one probe check between
// two samples; `probeIndex` receives the probe check's record index.
testdata::FileWriter ProbeFile(const std::string& firmware, std::size_t& probeIndex)
{
    testdata::DataFileSpec spec = FixedSpec(".pnx");
    const auto previous = spec.configure;
    spec.configure = [previous, firmware](CQmConf& conf) {
        previous(conf);
        // The hardware block is edited in a copy, because the configuration takes a changed block
        // only as a whole through SetHardwareConfig.
        std::vector<std::uint8_t> hardware(conf.GetHardwareBytes().begin(), conf.GetHardwareBytes().end());
        // The firmware text is written at offset 42 with no terminator, so only its own characters
        // change; the callers pass four, such as "1.06".
        std::copy(firmware.begin(), firmware.end(), hardware.begin() + 42);
        // The block's checksum covers the edited bytes, so it must be renewed after the copy and
        // before the block is handed over.
        testdata::SetStructureChecksum(hardware);
        // A refused block would leave the old firmware in place and the test would check the wrong
        // rule, so this stops it at once.
        if (!conf.SetHardwareConfig(hardware))
            throw std::logic_error("hardware configuration refused");
    };
    testdata::FileWriter writer;
    writer.AddBytes(testdata::ConfigurationBytes(spec));
    writer.Add(rx4test::PatternRecord(spec, 0x12, rx4test::kStart, 0));
    writer.Add(rx4test::PatternRecord(spec, 0x10, rx4test::kStart, 1));
    std::vector<std::vector<std::uint8_t>> blocks(3, std::vector<std::uint8_t>(30));
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t i = 0; i < blocks[b].size(); ++i)
            blocks[b][i] = static_cast<std::uint8_t>(i + 10 * b);
    const auto probe = testdata::ProbeCheck(blocks);
    // The writer tells the record's index, and the caller uses it to aim the damage without
    // knowing what was written before it.
    probeIndex = writer.Add(probe, probe.size() - 2);
    writer.Add(rx4test::PatternRecord(spec, 0x10, rx4test::kStart, 2));
    writer.Add(rx4test::PatternRecord(spec, 0x11, rx4test::kStart, 3));
    return writer;
}

} // namespace probecheck

TEST(Conversion, ProbeCheckChecksumsAreCheckedFromFirmware106)
{
    struct Case {
        const char* firmware;
        bool taken;
        int checksumErrors;
        int gaps;
    };
    // Versions 1.05 and 1.06 sit on either side of the limit. On 1.05 the bad checksum goes
    // unnoticed and the probe check is exported; from 1.06 on it is refused and counted as one
    // error and one gap.
    for (const Case& k : {Case{"1.05", true, 0, 0}, Case{"1.06", false, 1, 1}, Case{"1.07", false, 1, 1}}) {
        SCOPED_TRACE(k.firmware);
        std::size_t probe = 0;
        const testdata::FileWriter writer = probecheck::ProbeFile(k.firmware, probe);
        ConversionRun clean(".pnx");
        writer.Write(clean.DataPath());
        testdata::Damage damage;
        damage.badChecksum = {probe};
        ConversionRun run(".pnx");
        writer.Write(run.DataPath(), damage);

        const Conversion whole = clean.Convert(kExportHeader | kExportVelocity);
        ASSERT_TRUE(whole.result) << whole.message;
        // The clean file must produce a probe file with content; otherwise the comparison further
        // down could succeed on two empty results.
        ASSERT_EQ(whole.files.count("run.pck"), 1u);
        ASSERT_FALSE(clean.Lines("run.pck").empty());

        const Conversion c = run.Convert(kExportHeader | kExportVelocity);
        EXPECT_TRUE(c.result) << c.message;
        EXPECT_EQ(c.checksumErrors, k.checksumErrors);
        EXPECT_EQ(c.gaps, k.gaps);
        // A refused probe check leaves no run.pck at all, not an empty one.
        EXPECT_EQ(c.files.count("run.pck"), k.taken ? 1u : 0u);
        if (k.taken)
            EXPECT_EQ(run.Lines("run.pck"), clean.Lines("run.pck"));
        // The samples around it are written either way.
        EXPECT_EQ(run.Lines("run.dat"), clean.Lines("run.dat"));
    }
}

TEST(Conversion, LaboratoryVelocimeterTimesFollowFromTheSampleCount)
{
    auto spec = testdata::DataFileSpecFor(".qtr");
    spec.steps = 5;
    ConversionRun run(".qtr");
    run.Write(testdata::MakeDataFile(spec));
    double interval = 0.0;
    {
        // The inner scope closes this file object before the conversion opens the same file.
        CQmFile file;
        ASSERT_TRUE(file.OpenDataFile(run.DataPath().string()));
        // A rate of zero would make the division below meaningless, so the test ends here in that
        // case.
        ASSERT_GT(file.GetConfig().m_samplingRate, 0.0);
        interval = 1.0 / file.GetConfig().m_samplingRate;
    }
    const Conversion c = run.Convert(kExportHeader | kExportVelocity);
    ASSERT_TRUE(c.result) << c.message;
    EXPECT_EQ(c.measurements, 10);
    ASSERT_TRUE(c.from.IsValid());
    ASSERT_TRUE(c.to.IsValid());
    // The date values count days, hence the factor 86400 for seconds. The span is ten full
    // sampling intervals for ten samples, not the nine that lie between the first and the last.
    EXPECT_NEAR((c.to.GetValue() - c.from.GetValue()) * 86400.0, c.measurements * interval, 1e-6);
}

TEST(Conversion, TheSystemStateLogIsWrittenForItsBit)
{
    ConversionRun run(".svt");
    MakeFile(FixedSpec(".svt"), Repeat({0x01}, 3, 60)).Write(run.DataPath());
    const Conversion c = run.Convert(kExportHeader | kExportVelocity | kExportSystemState);
    EXPECT_TRUE(c.result) << c.message;
    // The full set is compared, so the extra bit must add the log and nothing else.
    EXPECT_EQ(c.files, (std::set<std::string>{"run.hdr", "run.dat", "run.ssl"}));
    EXPECT_FALSE(run.Lines("run.ssl").empty());
}

TEST(Conversion, ConvertingTwiceGivesTheSameFiles)
{
    ConversionRun run(".prf");
    MakeFile(FixedSpec(".prf"), Repeat({0x21}, 4, 60)).Write(run.DataPath());
    const Conversion first = run.Convert(kRawExportDialogBits);
    // The texts are read before the second conversion, which writes to the same names. If it
    // appended to the files, the later texts would be longer and the comparison would fail.
    const std::string v1 = run.Text("run.v1");
    const std::string csv = run.Text("run.csv");
    const Conversion second = run.Convert(kRawExportDialogBits);
    EXPECT_EQ(second.files, first.files);
    EXPECT_EQ(run.Text("run.v1"), v1);
    EXPECT_EQ(run.Text("run.csv"), csv);
    EXPECT_EQ(second.measurements, first.measurements);
}
