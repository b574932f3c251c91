// The export file set: names from the base name, opening by structure id and
// selection, the failure rule of the multi-file rows, the range and beam
// caps, closing and resetting.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "exposedqmfile.h"
#include "testdata/testdata.h"

namespace {

using rx1test::ExposedQmFile;
namespace fs = std::filesystem;

// A set makes the comparison independent of the order in which the folder is walked. Folders count
// too: one made in the place of a file would be listed by name. Subfolders are not entered.
std::set<std::string> FilesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Returns the bytes exactly as stored, so a line break written as CR LF shows up as "\r\n" in the
// expected strings.
std::string ReadText(const fs::path& path)
{
    const auto bytes = testdata::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The dot is looked for only after the last separator, and both the slash and the backslash count
// as one. So "/data/a.b/run.v2.wpr" loses just ".wpr", while "/data/a.b/run" has no dot left to
// cut and comes back whole. An empty path gives an empty base.
TEST(ExportBaseName, CutsOnlyTheExtensionOfTheLastComponent)
{
    struct Case {
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        {"/data/run1.prf", "/data/run1"},
        {"/data/site.prf/run1", "/data/site.prf/run1"}, // a dot in a folder is kept
        {"/data/a.b/run", "/data/a.b/run"},
        {"/data/a.b/run.v2.wpr", "/data/a.b/run.v2"},
        {"C:\\exports\\site.x\\deploy.svt", "C:\\exports\\site.x\\deploy"},
        {"C:\\exports\\site.x\\deploy", "C:\\exports\\site.x\\deploy"},
        {"run.prf", "run"},
        {"run", "run"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQmFile::ExportBaseName(c.path), c.base) << c.path;
}

// Each test gets its own folder and base path. The member order matters: `base` is initialised
// from `dir`, so `dir` has to be declared first.
class ExportFiles : public ::testing::Test {
protected:
    testdata::TempDir dir;
    std::string base = (dir / "run").string();
    std::string error;
};

TEST_F(ExportFiles, SlotNamesOfEveryRow)
{
    ExposedQmFile file(2);
    file.SetEnuOption(true);
    struct Row {
        std::uint8_t id;
        std::int32_t bits;
        std::int32_t count;
    };
    // The seventeen lowest bits are all set, so which files a row opens is decided by its id and
    // its count, not by the selection.
    const std::int32_t all = 0x1FFFF;
    const Row rows[] = {
        {0x04, all, 3}, {0x01, all, 3}, {0x02, all, 3}, {0x80, all, 3}, {0x10, all, 3}, {0x12, all, 3},
        {0x2A, all, 3}, {0x31, all, 3}, {0x30, all, 3}, {0x60, all, 3}, {0x61, all, 3}, {0x62, all, 3},
        {0x63, all, 3}, {0x41, all, 2}, {0x42, all, 3}, {0x07, all, 3},
    };
    // All rows go through one object, so the folder ends up with the union of their files. Rows
    // that share a file find its slot already open. The row 0x41 passes a count of 2, which is why
    // only ra1 and ra2 are expected.
    for (const Row& r : rows)
        ASSERT_TRUE(file.OpenExportFiles(r.id, r.bits, r.count, base, error)) << int{r.id} << error;
    EXPECT_TRUE(file.CloseExportFiles(true));
    const std::set<std::string> expected = {
        "run.hdr", "run.dat", "run.sen", "run.dia", "run._ENU.dat", "run.vhd", "run.adv", "run.v1", "run.v2", "run.v3",
        "run.hr2", "run.a1", "run.a2", "run.a3", "run.c1", "run.c2", "run.c3", "run.csv", "run.nmea", "run.whd",
        "run.lev", "run.wad", "run.wap", "run.wbd", "run.was", "run.wcf", "run.ra1", "run.ra2", "run.stg", "run.pck",
    };
    // The ENU name takes its suffix straight after the base, with no dot between them, so that one
    // entry is replaced before the comparison.
    std::set<std::string> want;
    for (const auto& name : expected)
        want.insert(name == "run._ENU.dat" ? "run_ENU.dat" : name);
    EXPECT_EQ(FilesIn(dir.Path()), want);
}

// The selection is the same for the four ids, so the difference comes from the id alone. For 0x20
// and 0x21 the call still returns true: having nothing to open is not a failure.
TEST_F(ExportFiles, CorrelationFilesOnlyForHighResolutionAndNewestProfiles)
{
    struct Case {
        std::uint8_t id;
        bool correlation;
    };
    for (const Case c : {Case{0x20, false}, Case{0x21, false}, Case{0x2A, true}, Case{0x2B, true}}) {
        // A fresh folder for each case keeps the files of one id from being counted for the next.
        testdata::TempDir d;
        ExposedQmFile file(2);
        ASSERT_TRUE(file.OpenExportFiles(c.id, kExportCorrelation, 3, (d / "p").string(), error));
        file.CloseExportFiles(true);
        const auto files = FilesIn(d.Path());
        if (c.correlation)
            EXPECT_EQ(files, (std::set<std::string>{"p.c1", "p.c2", "p.c3"})) << int{c.id};
        else
            EXPECT_TRUE(files.empty()) << int{c.id};
    }
}

// The file count is the given count held between 0 and 4: 2 gives two files, 9 and 65535 give
// four, and 0 and -3 give none while the call still succeeds.
TEST_F(ExportFiles, RangeFilesFollowTheRangeBeamCountCappedAtFour)
{
    struct Case {
        std::int32_t count;
        std::set<std::string> files;
    };
    const Case cases[] = {
        {2, {"r.ra1", "r.ra2"}},
        {0, {}},
        {-3, {}},
        {9, {"r.ra1", "r.ra2", "r.ra3", "r.ra4"}},
        {65535, {"r.ra1", "r.ra2", "r.ra3", "r.ra4"}},
    };
    for (const Case& c : cases) {
        testdata::TempDir d;
        ExposedQmFile file(4);
        ASSERT_TRUE(file.OpenExportFiles(0x41, kExportRange, c.count, (d / "r").string(), error));
        file.CloseExportFiles(true);
        EXPECT_EQ(FilesIn(d.Path()), c.files) << c.count;
    }
}

// The cap applies to each per-beam group by itself: a count of 5 gives four velocity and four
// amplitude files, eight in all.
TEST_F(ExportFiles, PerBeamCountIsCappedAtFour)
{
    ExposedQmFile file(2);
    ASSERT_TRUE(file.OpenExportFiles(0x21, kExportVelocity | kExportAmplitude, 5, base, error));
    file.CloseExportFiles(true);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"run.v1", "run.v2", "run.v3", "run.v4", "run.a1", "run.a2",
                                                           "run.a3", "run.a4"}));
}

TEST_F(ExportFiles, NativeFileOfVelocimeterHeaderIsCreatedEmpty)
{
    ExposedQmFile file(1);
    ASSERT_TRUE(file.OpenExportFiles(0x12, kExportNative, 3, base, error));
    file.CloseExportFiles(true);
    EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"run.adv"});
    EXPECT_EQ(fs::file_size(dir / "run.adv"), 0u);
}

// One object and one base serve all cases because no file may appear in any of them. The ids 0x06
// and 0x27 come with every selection bit set, so there it is the id that matches no row. In the
// other cases the id is known elsewhere in these tests but the selected bits do not belong to it.
TEST_F(ExportFiles, SelectionThatFitsNoRecordCreatesNoFile)
{
    ExposedQmFile file(0);
    struct Case {
        std::uint8_t id;
        std::int32_t bits;
    };
    const Case cases[] = {
        {0x01, kExportSensors | kExportWave}, {0x80, kExportVelocity}, {0x20, kExportWave | kExportRange},
        {0x30, kExportVelocity},              {0x41, kExportVelocity}, {0x06, 0x1FFFF},
        {0x22 + 0x05, 0x1FFFF}, // 0x27 is no profile id
        {0x04, kExportVelocity},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(file.OpenExportFiles(c.id, c.bits, 3, base, error)) << int{c.id};
    file.CloseExportFiles(true);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// The second call finds the data file open and adds only the ENU file, so the option takes effect
// at the next opening and not when it is set.
TEST_F(ExportFiles, EnuFileOnlyWithTheEnuOption)
{
    ExposedQmFile file(1);
    ASSERT_TRUE(file.OpenExportFiles(0x10, kExportVelocity, 3, base, error));
    EXPECT_TRUE(file.m_dataFile.IsOpen());
    EXPECT_FALSE(file.m_enuFile.IsOpen());
    file.SetEnuOption(true);
    ASSERT_TRUE(file.OpenExportFiles(0x10, kExportVelocity, 3, base, error));
    EXPECT_TRUE(file.m_enuFile.IsOpen());
    file.CloseExportFiles(true);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"run.dat", "run_ENU.dat"}));
}

// Opening again would truncate the file and lose "first". The id 0x70 shares the data file with
// 0x01, so its call must leave the open slot alone too. Both lines then stand in one file, each
// "\n" stored as "\r\n".
TEST_F(ExportFiles, SecondCallOpensNothingAndKeepsTheContent)
{
    ExposedQmFile file(0);
    ASSERT_TRUE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    file.m_dataFile.WriteString("first\n");
    ASSERT_TRUE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    ASSERT_TRUE(file.OpenExportFiles(0x70, kExportVelocity, 3, base, error));
    file.m_dataFile.WriteString("second\n");
    file.CloseExportFiles(true);
    EXPECT_EQ(ReadText(dir / "run.dat"), "first\r\nsecond\r\n");
}

// The old file holds 11 bytes and nothing is written after opening, so a size of 0 can only come
// from truncation at opening.
TEST_F(ExportFiles, ExistingFileIsTruncated)
{
    {
        std::FILE* f = std::fopen((dir / "run.sen").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("old content", f);
        std::fclose(f);
    }
    ExposedQmFile file(0);
    ASSERT_TRUE(file.OpenExportFiles(0x02, kExportSensors, 3, base, error));
    file.CloseExportFiles(true);
    EXPECT_EQ(fs::file_size(dir / "run.sen"), 0u);
}

TEST_F(ExportFiles, SingleFileRowFailsWithTheFileName)
{
    // A folder of the same name makes the opening fail whatever rights the test runs with, which a
    // write-protected file would not do for a superuser. The error text is the full file name, a
    // carriage return and the message.
    fs::create_directory(dir / "run.dat"); // a folder where the file should go
    ExposedQmFile file(0);
    EXPECT_FALSE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    EXPECT_EQ(error, base + ".dat\rUnable to open file.");
}

// Two files are blocked, run.v2 and run.csv. The later failure replaces the earlier text, so the
// error names the csv file. The amplitude, sensor and csv files are still tried after the velocity
// loop has ended at its second beam.
TEST_F(ExportFiles, ProfileRowTriesEveryFileAndNamesTheLastFailure)
{
    fs::create_directory(dir / "run.v2");
    fs::create_directory(dir / "run.csv");
    ExposedQmFile file(2);
    EXPECT_FALSE(file.OpenExportFiles(0x21, kExportVelocity | kExportAmplitude | kExportSensors | kExportCsv, 3,
                                      base, error));
    EXPECT_EQ(error, base + ".csv\rUnable to open file.");
    // A failed beam ends its own beam loop; the rest of the row is tried.
    EXPECT_TRUE(file.m_velocityFiles[0].IsOpen());
    EXPECT_FALSE(file.m_velocityFiles[1].IsOpen());
    EXPECT_FALSE(file.m_velocityFiles[2].IsOpen());
    EXPECT_TRUE(file.m_amplitudeFiles[2].IsOpen());
    EXPECT_TRUE(file.m_sensorFile.IsOpen());
    file.CloseExportFiles(true);
}

// The native file opens after the data file has failed. That later success neither clears the
// error text nor turns the result into true.
TEST_F(ExportFiles, VelocimeterRowTriesTheNativeFileAfterAFailure)
{
    fs::create_directory(dir / "run.dat");
    ExposedQmFile file(1);
    EXPECT_FALSE(file.OpenExportFiles(0x10, kExportVelocity | kExportNative, 3, base, error));
    EXPECT_EQ(error, base + ".dat\rUnable to open file.");
    EXPECT_TRUE(file.m_nativeFile.IsOpen());
    file.CloseExportFiles(true);
}

// Unlike the profile and velocimeter rows, this one returns at the first failure, so the level
// file is never reached although its bit is set.
TEST_F(ExportFiles, WaveHeaderRowStopsAtItsFirstFailure)
{
    fs::create_directory(dir / "run.whd");
    ExposedQmFile file(3);
    EXPECT_FALSE(file.OpenExportFiles(0x31, kExportWave | kExportPressureLevel, 3, base, error));
    EXPECT_EQ(error, base + ".whd\rUnable to open file.");
    EXPECT_FALSE(file.m_levelFile.IsOpen());
}

// The id 0x21 leaves an empty csv file, while 0x2B gets a title line at once. Both objects use the
// same path, and the inner scope ends the first object before the second one opens the file.
TEST_F(ExportFiles, CsvTitleLineAtOpeningForNewestFamilyOnly)
{
    {
        ExposedQmFile file(2);
        ASSERT_TRUE(file.OpenExportFiles(0x21, kExportCsv, 3, base, error));
        file.CloseExportFiles(true);
        EXPECT_EQ(fs::file_size(dir / "run.csv"), 0u);
    }
    ExposedQmFile file(2);
    // The separator has to be set before opening, because the title line is written during that
    // call.
    file.m_csvSeparator = ",";
    ASSERT_TRUE(file.OpenExportFiles(0x2B, kExportCsv, 3, base, error));
    const std::string title = file.m_currentData.FormatCsvHeader(",");
    // An empty title would let the final comparison pass on an empty file, so it is ruled out
    // first.
    ASSERT_FALSE(title.empty());
    // A second call writes no second title.
    ASSERT_TRUE(file.OpenExportFiles(0x2B, kExportCsv, 3, base, error));
    file.CloseExportFiles(true);
    std::string expected;
    // Builds the text as it is stored: a title "a;b\n" would be expected as "a;b\r\n".
    for (char ch : title) {
        if (ch == '\n')
            expected += '\r';
        expected += ch;
    }
    EXPECT_EQ(ReadText(dir / "run.csv"), expected);
}

// The argument says whether the header file is closed as well. With false it stays open for later
// use while the other slots close; the second call, with true, closes it.
TEST_F(ExportFiles, CloseKeepsTheHeaderFileWhenAsked)
{
    ExposedQmFile file(0);
    ASSERT_TRUE(file.OpenExportFiles(0x04, kExportHeader, 3, base, error));
    ASSERT_TRUE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    EXPECT_TRUE(file.CloseExportFiles(false));
    EXPECT_TRUE(file.m_headerFile.IsOpen());
    EXPECT_FALSE(file.m_dataFile.IsOpen());
    EXPECT_TRUE(file.CloseExportFiles(true));
    EXPECT_FALSE(file.m_headerFile.IsOpen());
}

TEST_F(ExportFiles, LinesThatCannotReachTheDiskMakeClosingFail)
{
    // This Linux device refuses every write for lack of space, so the test is skipped where it
    // does not exist.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ExposedQmFile file(0);
    ASSERT_TRUE(file.OpenExportFiles(0x02, kExportSensors, 3, base, error));
    // The slot is opened directly, past OpenExportFiles, to put the device in the place of the
    // data file. The sensor slot keeps an ordinary file, which shows that the failure of one slot
    // does not stop the closing of the rest.
    ASSERT_TRUE(file.m_dataFile.Open("/dev/full", fw::File::modeCreate | fw::File::modeWrite));
    file.m_dataFile.WriteString("a line the disk has no room for\n");
    EXPECT_FALSE(file.CloseExportFiles(true));
    // Every slot is closed all the same.
    EXPECT_FALSE(file.m_dataFile.IsOpen());
    EXPECT_FALSE(file.m_sensorFile.IsOpen());
}

// The flag is set by hand because writing straight to the slot is not what the test relies on to
// raise it. Resetting clears the flag and closes the slot, and the line must be on disk
// afterwards.
TEST_F(ExportFiles, ResetClearsTheWrittenFlags)
{
    ExposedQmFile file(0);
    file.m_dataWritten = 1;
    ASSERT_TRUE(file.OpenExportFiles(0x01, kExportVelocity, 3, base, error));
    file.m_dataFile.WriteString("kept\n");
    file.ResetExportFiles();
    EXPECT_EQ(file.m_dataWritten, 0);
    EXPECT_FALSE(file.m_dataFile.IsOpen());
    // What a slot held is not lost.
    EXPECT_EQ(ReadText(dir / "run.dat"), "kept\r\n");
}

} // namespace
