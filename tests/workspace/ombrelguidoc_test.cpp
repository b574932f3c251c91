/*
 * Checks how the workspace document recognises data files by name and finds the raw or processed
 * companion of the file opened. RawFileBytes and WriteBytes build files in a temporary folder, and
 * Attach opens one in a fresh document and copies out what was found. Companions are matched by
 * their leading configuration bytes, not by name alone, with an allowance for the head frequency
 * that processing rewrites. The flags tell which files were accepted. A path can be filled in
 * although its file is absent or does not match.
 */
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include "testdata/configwriter.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ByteVec = std::vector<std::uint8_t>;

// The tests change byte 700 and cut at byte 615, so the generated file must stay longer than 700
// bytes.
ByteVec RawFileBytes(int headFrequencyKHz = 600)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    spec.headFrequencyKHz = headFrequencyKHz;
    spec.steps = 3;
    return testdata::MakeDataFile(spec).bytes;
}

void WriteBytes(const fs::path& path, const ByteVec& bytes)
{
    testdata::FileWriter file;
    file.AddBytes(bytes);
    file.Write(path);
}

// Copies of the answers, because the document they come from ends with Attach.
struct Attached {
    bool result = false;
    bool raw = false;
    bool processed = false;
    bool averaged = false;
    std::string rawPath;
    std::string processedPath;
};

Attached Attach(const std::string& path)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    Attached a;
    a.result = doc.SetDataFile(path);
    a.raw = doc.HasRawDataFile();
    a.processed = doc.HasProcessedDataFile();
    a.averaged = doc.IsAveragedDataSet();
    a.rawPath = doc.GetRawDataPath();
    a.processedPath = doc.GetProcessedDataPath();
    // Holds for failed calls too: the document keeps the path as it was given, even an empty one
    // or one that names no file.
    EXPECT_EQ(doc.GetDataFilePath(), path);
    return a;
}

TEST(WorkspaceClassifiers, LookAtTheFileNameOnly)
{
    // These functions get only a string and the paths need not exist, so the verdict rests on the
    // name alone. The last extension decides, without regard to case: "x.wpr.wpb" is processed and
    // not raw.
    struct Case {
        const char* path;
        bool raw;
        bool processed;
        bool averaged;
    };
    const Case cases[] = {
        {"/d/x.wpr", true, false, false},
        {"/d/X.WPR", true, false, false},
        {"/d/x.Cpr", true, false, false},
        {"/d/x.svt", true, false, false},
        {"/d/x.prf", true, false, false},
        {"/d/x.wpb", false, true, false},
        {"/d/x.WPB", false, true, false},
        // Not raw here: the caller reports that nothing was found.
        {"/d/x.pnx", false, false, false},
        {"/d/x.ywt", false, false, false},
        {"/d/x.sld", false, false, false},
        {"/d/x.qtr", false, false, false},
        // A folder's name makes nothing raw or processed.
        {"/d/a.wpr.d/y.txt", false, false, false},
        {"/d/a.wpb/y", false, false, false},
        {"/d/x.wpr.d", false, false, false},
        // Leftovers beside a processed file are no processed file.
        {"/d/x.wpb.bak", false, false, false},
        {"/d/x.wpb.part", false, false, false},
        {"/d/x.wpr.wpb", false, true, false},
        {"/d/x_avgd.wpr", true, false, true},
        {"/d/x_AVGD_1.wpb", false, true, true},
        {"/d/x_avgd", false, false, false},
        {"/d/r_avgd_run/x.wpr", true, false, false},
        {"", false, false, false},
    };
    // The averaged mark may stand in the middle of the name, as in "x_AVGD_1.wpb", but it counts
    // neither in a folder's name nor in a name without an extension.
    for (const Case& c : cases) {
        EXPECT_EQ(IsRawDataFileName(c.path), c.raw) << c.path;
        EXPECT_EQ(IsProcessedDataFileName(c.path), c.processed) << c.path;
        EXPECT_EQ(IsAveragedDataFileName(c.path), c.averaged) << c.path;
    }
}

TEST(WorkspaceDocument, ConstructedEmptyWithTheExportDefaults)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    EXPECT_STREQ(doc.GetRuntimeClassName(), "COmbrelGUIDoc");
    // The document refers to the caller's state instead of keeping a copy, so the state has to
    // outlive it.
    EXPECT_EQ(&doc.GetAppState(), &app);
    EXPECT_TRUE(doc.GetDataFilePath().empty());
    EXPECT_FALSE(doc.HasRawDataFile() || doc.HasProcessedDataFile() || doc.IsAveragedDataSet());
    EXPECT_EQ(doc.m_measurementCount + doc.m_checksumErrorCount + doc.m_waveBurstCount + doc.m_badBurstCount, 0);
    EXPECT_EQ(doc.m_separator, ";");
    EXPECT_EQ(doc.m_includeVelocityTime, 1);
    EXPECT_EQ(doc.m_profileInterpolation + doc.m_analogInputScaling + doc.m_rawPings, 0);
    EXPECT_TRUE(doc.m_exportFolder.empty());
    EXPECT_TRUE(doc.m_firstInWindowTime.IsNull());
    EXPECT_TRUE(doc.m_previousExportTime.IsNull());
    EXPECT_FALSE(doc.m_headerFile.IsOpen());
    EXPECT_EQ(doc.m_profProcParam.m_correlationThreshold, 50);
    EXPECT_EQ(doc.m_waveProcParam.m_method, 4);
    EXPECT_EQ(doc.m_viewSettings.m_playbackRate, 500);
}

// What the folder holds besides the file opened; every fixture folder has
// x.wpr from the test data writer.
enum class Beside { Nothing, SameWpb, WpbDiffersAt100, WpbDiffersAt700, EmptyWpb, WpbFolder, UpperCaseWpb, AvgdWpr };

TEST(WorkspaceDocument, SetDataFileFindsTheCompanions)
{
    // Names are relative to the temporary folder. The flags say what was accepted and the names
    // say which paths were set. In the rows that differ at 100, the unmatched companion keeps its
    // path while its flag is false.
    struct Case {
        const char* what;
        Beside beside;
        const char* open; // name opened
        bool result, raw, processed;
        const char* rawName;       // "" when none
        const char* processedName; // expected processed path's name
    };
    const Case cases[] = {
        {"equal from raw", Beside::SameWpb, "x.wpr", true, true, true, "x.wpr", "x.wpb"},
        {"equal from processed", Beside::SameWpb, "x.wpb", true, true, true, "x.wpr", "x.wpb"},
        {"differ at 100 from raw", Beside::WpbDiffersAt100, "x.wpr", true, true, false, "x.wpr", "x.wpb"},
        {"differ at 100 from processed", Beside::WpbDiffersAt100, "x.wpb", true, false, true, "x.wpr", "x.wpb"},
        {"differ at 700 from raw", Beside::WpbDiffersAt700, "x.wpr", true, true, true, "x.wpr", "x.wpb"},
        {"differ at 700 from processed", Beside::WpbDiffersAt700, "x.wpb", true, true, true, "x.wpr", "x.wpb"},
        {"raw alone", Beside::Nothing, "x.wpr", true, true, false, "x.wpr", "x.wpb"},
        {"zero-length wpb", Beside::EmptyWpb, "x.wpr", true, true, false, "x.wpr", "x.wpb"},
        {"folder named x.wpb", Beside::WpbFolder, "x.wpr", true, true, false, "x.wpr", "x.wpb"},
        {"upper-case companion", Beside::UpperCaseWpb, "x.wpr", true, true, true, "x.wpr", "X.WPB"},
        {"averaged file beside", Beside::AvgdWpr, "x.wpr", true, true, false, "x.wpr", "x.wpb"},
        {"a name that does not exist", Beside::Nothing, "y.wpr", false, false, false, "", ""},
    };
    // Built once and shared by the rows; each row changes its own copy.
    const ByteVec raw = RawFileBytes();
    for (const Case& c : cases) {
        testdata::TempDir dir;
        WriteBytes(dir / "x.wpr", raw);
        ByteVec other = raw;
        switch (c.beside) {
        case Beside::Nothing:
            break;
        case Beside::SameWpb:
            WriteBytes(dir / "x.wpb", other);
            break;
        case Beside::WpbDiffersAt100:
            // Flipping the lowest bit always changes the byte. Offset 100 lies inside the 616
            // bytes that are compared, so the companion must be turned down.
            other[100] ^= 0x01;
            WriteBytes(dir / "x.wpb", other);
            break;
        case Beside::WpbDiffersAt700:
            // Offset 700 lies behind the compared part, so this file still counts as a match.
            other[700] ^= 0x01;
            WriteBytes(dir / "x.wpb", other);
            break;
        case Beside::EmptyWpb:
            // An empty file has no configuration to compare and must not pass as processed data.
            WriteBytes(dir / "x.wpb", {});
            break;
        case Beside::WpbFolder:
            // The folder holds a matching file of the same name, which would be found if the
            // search went into subfolders or took a folder for a file.
            fs::create_directory(dir / "x.wpb");
            WriteBytes(dir / "x.wpb" / "x.wpb", other);
            break;
        case Beside::UpperCaseWpb:
            // The name on disk has to be returned as it is spelled there, not rebuilt in lower
            // case.
            WriteBytes(dir / "X.WPB", other);
            break;
        case Beside::AvgdWpr:
            // Shares the start of the name but is a data set of its own: it must not be taken as a
            // companion, nor mark x.wpr as averaged.
            WriteBytes(dir / "x_avgd.wpr", other);
            break;
        }
        const std::string folder = dir.Path().string() + "/";
        const Attached a = Attach(folder + c.open);
        EXPECT_EQ(a.result, c.result) << c.what;
        EXPECT_EQ(a.raw, c.raw) << c.what;
        EXPECT_EQ(a.processed, c.processed) << c.what;
        EXPECT_FALSE(a.averaged) << c.what;
        // An empty name in the row means the path must be empty, not that it equals the folder.
        EXPECT_EQ(a.rawPath, *c.rawName ? folder + c.rawName : std::string()) << c.what;
        EXPECT_EQ(a.processedPath, *c.processedName ? folder + c.processedName : std::string()) << c.what;
    }
}

TEST(WorkspaceDocument, AveragedDataSetIsMarked)
{
    testdata::TempDir dir;
    WriteBytes(dir / "x_avgd.wpr", RawFileBytes());
    const Attached a = Attach((dir / "x_avgd.wpr").string());
    EXPECT_TRUE(a.result);
    EXPECT_TRUE(a.raw);
    EXPECT_TRUE(a.averaged);
    // No such file exists. The path is built from the raw name, and the averaged mark stays in it.
    EXPECT_EQ(a.processedPath, (dir / "x_avgd.wpb").string());
}

TEST(WorkspaceDocument, ProcessedPathIsBuiltBesideTheRawFile)
{
    // A dotted folder and a name without a point: the path is never cut in
    // the folder's name, and never a bare ".wpb".
    testdata::TempDir dir;
    fs::create_directory(dir / "run.2024");
    WriteBytes(dir / "run.2024" / "x.wpr", RawFileBytes());
    const Attached a = Attach((dir / "run.2024" / "x.wpr").string());
    EXPECT_EQ(a.processedPath, (dir / "run.2024" / "x.wpb").string());

    // Only the opened file's folder is searched; the working folder is not.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is removed.
    fs::current_path(dir / "run.2024");
    const Attached relative = Attach("x.wpr");
    fs::current_path(before);
    EXPECT_TRUE(relative.raw);
    // A relative name stays relative, without a folder put in front.
    EXPECT_EQ(relative.rawPath, "x.wpr");
    EXPECT_EQ(relative.processedPath, "x.wpb");
}

TEST(WorkspaceDocument, EmptyPathFailsWithoutListingAnyFolder)
{
    // The working folder holds a raw file named like an empty base name; an
    // empty path must not find it.
    testdata::TempDir dir;
    // An empty base name followed by the raw extension gives exactly this name, so a search that
    // did not stop at the empty path would succeed here.
    WriteBytes(dir / ".wpr", RawFileBytes());
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    const Attached a = Attach("");
    fs::current_path(before);
    EXPECT_FALSE(a.result);
    EXPECT_TRUE(a.rawPath.empty());
    EXPECT_TRUE(a.processedPath.empty());
}

TEST(WorkspaceDocument, RawFileThatItsProcessedPathWouldOverwriteIsRefused)
{
    testdata::TempDir dir;
    WriteBytes(dir / "x.wpr", RawFileBytes());
    // Both names now lead to one file. Its bytes naturally match, so a comparison alone would
    // accept the pair, and writing the processed file would destroy the raw data.
    fs::create_symlink(dir / "x.wpr", dir / "x.wpb");
    // Refused from either side, with neither flag set.
    for (const char* name : {"x.wpr", "x.wpb"}) {
        const Attached a = Attach((dir / name).string());
        EXPECT_FALSE(a.result) << name;
        EXPECT_FALSE(a.raw) << name;
        EXPECT_FALSE(a.processed) << name;
    }
}

TEST(WorkspaceDocument, OtherDataFileKindAloneFindsNothing)
{
    testdata::TempDir dir;
    WriteBytes(dir / "x.pnx", testdata::MakeDataFile(testdata::DataFileSpecFor(".pnx")).bytes);
    // The file exists and is a data file, but it is neither raw nor processed, so the call has to
    // fail.
    EXPECT_FALSE(Attach((dir / "x.pnx").string()).result);
    // With a processed file of the same name, that one is found.
    WriteBytes(dir / "x.wpb", RawFileBytes());
    // Opening the .pnx leads to the .wpb through the shared base name. The .pnx itself still does
    // not count as raw.
    const Attached a = Attach((dir / "x.pnx").string());
    EXPECT_TRUE(a.result);
    EXPECT_TRUE(a.processed);
    EXPECT_FALSE(a.raw);
}

TEST(WorkspaceDocument, CompareConfigurationsTakesTheRewrittenHeadFrequency)
{
    testdata::TempDir dir;
    const ByteVec raw = RawFileBytes(200);
    // The frequency is stored low byte first. 200 fits in the first byte and the second is 0, so
    // changing one byte is enough to write 190.
    ASSERT_EQ(raw[CFileInfo::kHeadOffset + 6], 200);
    ASSERT_EQ(raw[CFileInfo::kHeadOffset + 7], 0);
    // The processed copy as processing writes it: 190 and a fresh checksum.
    ByteVec processed = raw;
    processed[CFileInfo::kHeadOffset + 6] = 190;
    // The structure is 224 bytes long with its checksum from offset 222, so the checksum must be
    // set after the frequency has been changed.
    testdata::SetStructureChecksum(
        std::span<std::uint8_t>(processed.data() + CFileInfo::kHeadOffset, 224));
    // Makes sure the copies differ in the checksum as well as the frequency; otherwise the
    // comparison would not be tested on both.
    ASSERT_NE(processed[CFileInfo::kHeadOffset + 222], raw[CFileInfo::kHeadOffset + 222]);
    WriteBytes(dir / "x.wpr", raw);
    WriteBytes(dir / "x.wpb", processed);

    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    };
    const std::string r = (dir / "x.wpr").string();
    const std::string p = (dir / "x.wpb").string();
    // One byte short of the 616 that the comparison needs.
    WriteBytes(dir / "short.wpb", ByteVec(raw.begin(), raw.begin() + 615));
    ByteVec otherHead = processed;
    // 180 instead of 190: only the rewritten value is tolerated, not just any other frequency.
    otherHead[CFileInfo::kHeadOffset + 6] = 180;
    WriteBytes(dir / "other.wpb", otherHead);
    // The rewritten pair must match in either order, because the user may open the raw or the
    // processed file first.
    const Case cases[] = {
        {"200 against 190", r, p, true},
        {"190 against 200", p, r, true},
        {"itself", r, r, true},
        {"shorter than 616 bytes", r, (dir / "short.wpb").string(), false},
        {"another frequency", r, (dir / "other.wpb").string(), false},
        {"missing file", r, (dir / "none.wpb").string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COmbrelGUIDoc::CompareConfigurations(c.a, c.b), c.same) << c.what;

    // The same allowance has to work through SetDataFile: opening the processed file also finds
    // its raw file.
    const Attached a = Attach(p);
    EXPECT_TRUE(a.raw);
    EXPECT_TRUE(a.processed);
}

TEST(WorkspaceDocument, RegisteredByItsExactClassName)
{
    AppState app;
    // Documents made by the registry refer to this state, which is therefore declared first and
    // outlives them.
    RegisterWorkspaceDocumentClass(app);
    auto doc = fw::CreateDocumentByClassName("COmbrelGUIDoc");
    ASSERT_NE(doc, nullptr);
    // The registry returns the base type, so the cast proves that the workspace class was really
    // created.
    auto* workspace = dynamic_cast<COmbrelGUIDoc*>(doc.get());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(&workspace->GetAppState(), &app);
    // Another letter case or a trailing space is a different name and yields null.
    EXPECT_EQ(fw::CreateDocumentByClassName("COmbrelGuiDoc"), nullptr);
    EXPECT_EQ(fw::CreateDocumentByClassName("COmbrelGUIDoc "), nullptr);
}

} // namespace
