/*
 * Drives the document's Export from the bit mask to the files, counts, prompts and progress pane
 * it leaves behind. For processed data, DriverDoc stands in for the two heavy parts, so the tests
 * see which parts run, in what order and with which arguments. The raw path goes through the real
 * converter and is compared with a direct CQmFile run. Other tests cover the dialog presets, the
 * options kept between exports and the building of the output base name. Prompts and the pane are
 * recorded, so no user interface is needed.
 */
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "rawexport/exportselection.h"
#include "rawexport/qmfile.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The driver with its two processed parts replaced: each records its call
// and answers as told.
class DriverDoc : public COmbrelGUIDoc {
public:
    using COmbrelGUIDoc::COmbrelGUIDoc;

    // The override keeps the arguments for later comparison and writes no file, so whatever
    // appears in the destination comes from the driver itself.
    bool ExportProcessedData(const fw::OleDateTime&, const fw::OleDateTime&, const std::string& folder,
                             std::int32_t profileInterpolation, std::int32_t rawPings, std::uint32_t bits) override
    {
        calls.push_back("current");
        lastFolder = folder;
        lastInterpolation = profileInterpolation;
        lastRawPings = rawPings;
        lastBits = bits;
        // The pane is shown while a part runs.
        paneVisibleInPart = pane != nullptr && pane->visible;
        return currentResult;
    }
    bool ExportWaveData(const fw::OleDateTime&, const fw::OleDateTime&, const std::string&, std::int32_t rawPings,
                        std::uint32_t) override
    {
        calls.push_back("wave");
        lastWaveRawPings = rawPings;
        // Overwrites what the current part noted, so after both have run this tells about the wave
        // part.
        paneVisibleInPart = pane != nullptr && pane->visible;
        return waveResult;
    }

    std::vector<std::string> calls;
    std::string lastFolder;
    // The -1 start values differ from the 0 and 1 the tests pass, so a part that was never called
    // cannot look like a match.
    std::int32_t lastInterpolation = -1;
    std::int32_t lastRawPings = -1;
    std::int32_t lastWaveRawPings = -1;
    std::uint32_t lastBits = 0;
    bool currentResult = true;
    bool waveResult = true;
    bool paneVisibleInPart = false;
    // Not owned. It must be the same pane the AppState holds, or the visibility noted by the parts
    // says nothing about Export.
    fw::RecordingProgressPane* pane = nullptr;
};

std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps the CR LF pairs that the header test looks for.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExportDriver, ProcessedPartsByTheMasks)
{
    // One export per row: the mask and conditions going in, then the parts called, the files left,
    // the result and whether an error is prompted.
    struct Case {
        std::uint32_t bits;
        bool currentOk;
        bool writableFolder;
        std::vector<std::string> calls;
        std::vector<std::string> files; // in the destination afterwards
        bool result;
        bool message;
    };
    // Bit 0x8000000 makes the header: 0x8000001 writes the ".whr", while 0x1 alone succeeds
    // without calling a part or writing a file.
    const Case cases[] = {
        // The header asked for alone: the ".whr" by itself.
        {0x8000001, true, true, {}, {"deploy.whr"}, true, false},
        {0x8000001, true, false, {}, {}, false, true},
        {0x2, true, true, {"current"}, {}, true, false},
        {0x100000, true, true, {"wave"}, {}, true, false},
        {0x2 | 0x100000, true, true, {"current", "wave"}, {}, true, false},
        // A failing current part skips the wave part.
        {0x2 | 0x100000, false, true, {"current"}, {}, false, false},
        // Bit 0x10000000 alone belongs to the wave part.
        {0x10000000, true, true, {"wave"}, {}, true, false},
        {0x1, true, true, {}, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits << " writable " << c.writableFolder);
        testdata::TempDir dir;
        fs::create_directory(dir / "out");
        // A folder below a plain file can hold no file.
        { std::ofstream(dir / "plain") << "x"; }
        const std::string folder = c.writableFolder ? (dir / "out").string() : (dir / "plain" / "sub").string();

        // Declared before the state and the document that point to it, so it is destroyed after
        // them.
        fw::RecordingProgressPane pane;
        AppState app;
        app.progressPane = &pane;
        DriverDoc doc(app);
        doc.pane = &pane;
        // No such file is created. With both parts replaced, the path only serves to name the
        // output.
        doc.m_processedDataPath = (dir / "deploy.wpb").string();
        doc.currentResult = c.currentOk;
        fw::RecordingPrompt prompt;
        // Set before Export, so that an error lands in the recording prompt, where the checks
        // below can read it.
        fw::ScopedPrompt scoped(prompt);

        // The 1 after the first 0 is the profile interpolation that the current part must receive.
        // The last two arguments, false and true, choose processed data; the raw tests pass them
        // the other way round.
        const bool ok = doc.Export(fw::OleDateTime(2021, 3, 5, 0, 0, 0), fw::OleDateTime(2021, 3, 6, 0, 0, 0), folder,
                                   0, 1, 0, 0, ",", c.bits, false, true);
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(doc.calls, c.calls);
        // In the unwritable rows the export goes elsewhere, so this folder has to stay empty.
        EXPECT_EQ(FilesIn(dir / "out"), c.files);
        EXPECT_EQ(!prompt.entries.empty(), c.message);
        if (c.message) {
            // The message has to name the file that could not be written.
            EXPECT_NE(prompt.entries[0].text.find("deploy.whr"), std::string::npos) << prompt.entries[0].text;
            EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Error);
        }
        // Shown once with its text and hidden on every way out.
        ASSERT_EQ(pane.shown.size(), 1u);
        EXPECT_EQ(pane.shown[0], "Exporting data...  ");
        EXPECT_EQ(pane.hides, 1);
        EXPECT_FALSE(pane.visible);
        // Without a part the flag keeps its initial false, so it is checked only where one ran.
        if (!c.calls.empty())
            EXPECT_TRUE(doc.paneVisibleInPart);
        if (c.calls.size() > 0 && c.calls[0] == "current") {
            EXPECT_EQ(doc.lastBits, c.bits);
            EXPECT_EQ(doc.lastFolder, folder);
            EXPECT_EQ(doc.lastInterpolation, 1);
        }
    }
}

TEST(ExportDriver, RawPingsReachBothProcessedParts)
{
    // Both values are tried, so a part that always received the same constant would fail one
    // round.
    for (const std::int32_t rawPings : {0, 1}) {
        testdata::TempDir dir;
        AppState app;
        DriverDoc doc(app);
        doc.m_processedDataPath = (dir / "deploy.wpb").string();
        ASSERT_TRUE(doc.Export({}, {}, dir.Path().string(), 0, 0, rawPings, 0, ";", 0x2 | 0x100000, false, true));
        EXPECT_EQ(doc.lastRawPings, rawPings);
        EXPECT_EQ(doc.lastWaveRawPings, rawPings);
    }
}

TEST(ExportDriver, HeaderAloneHoldsItsTitleLine)
{
    testdata::TempDir dir;
    AppState app;
    DriverDoc doc(app);
    doc.m_processedDataPath = (dir / "deploy.wpb").string();
    // The folder is passed with a trailing slash, which must not be doubled in the title line.
    ASSERT_TRUE(doc.Export({}, {}, dir.Path().string() + "/", 0, 0, 0, 0, ";", 0x8000001, false, true));
    const std::string text = ReadText(dir / "deploy.whr");
    // One separator between folder and name; text mode writes CR LF.
    EXPECT_EQ(text.rfind("[" + (dir / "deploy").string() + ".wpb]\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Current Data QC settings\r\n"), std::string::npos);
    // Line feeds next to each other would mean an empty line written without its CR.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

// The presets must not depend on the bits left in the document or on the previous command. Both
// members are therefore set to other values in each round, and raw and processed are asked for in
// turn.
TEST(ExportDriver, PresetsOnEveryCommand)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    doc.m_rawDataPath = "/data/run 1/deploy.wpr";
    doc.m_processedDataPath = "/data/run 1/deploy.wpb";
    for (int round = 0; round < 2; ++round) {
        doc.m_rawExportBits = 0x7;
        doc.m_processedExportBits = 0x2;
        const auto raw = doc.PrepareExportDialog(false);
        EXPECT_EQ(raw.bits, 0x2001u);
        EXPECT_EQ(raw.folder, "/data/run 1/");
        EXPECT_EQ(raw.dataPath, "/data/run 1/deploy.wpr");
        const auto processed = doc.PrepareExportDialog(true);
        EXPECT_EQ(processed.bits, 0x8100001u);
        // The raw file is offered for processed data as well; the processed path is used only once
        // the raw path is empty.
        EXPECT_EQ(processed.dataPath, "/data/run 1/deploy.wpr");
    }
    doc.m_rawDataPath.clear();
    EXPECT_EQ(doc.PrepareExportDialog(true).dataPath, "/data/run 1/deploy.wpb");
}

TEST(ExportDriver, SeparatorAndScalingOptionKept)
{
    AppState app;
    DriverDoc doc(app);
    doc.m_processedDataPath = "/nowhere/deploy.wpb";
    // Mask 0x2 runs only the replaced current part, so nothing is written to the folder.
    ASSERT_TRUE(doc.Export({}, {}, "/tmp", 0, 0, 0, 1, "\t", 0x2, false, true));
    EXPECT_EQ(doc.m_separator, "\t");
    EXPECT_EQ(doc.m_analogInputScaling, 1);
    EXPECT_EQ(doc.PrepareExportDialog(true).separator, "\t");
    EXPECT_EQ(doc.PrepareExportDialog(true).analogInputScaling, 1);
    ASSERT_TRUE(doc.Export({}, {}, "/tmp", 0, 0, 0, 0, ",", 0x2, false, true));
    // The raw dialog shows what a processed export stored, so both dialogs share these settings.
    EXPECT_EQ(doc.PrepareExportDialog(false).separator, ",");
    EXPECT_EQ(doc.PrepareExportDialog(false).analogInputScaling, 0);
}

// The base name is the folder, one separator and the file name without its extension. A point in
// the folder's name is no extension, and an empty folder still gets the separator.
TEST(ExportDriver, BaseNameHasOneSeparator)
{
    struct Case {
        const char* folder;
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        {"/out", "/data/deploy.wpr", "/out/deploy"},
        {"/out/", "/data/deploy.wpr", "/out/deploy"},
        {"/out/run.2024", "/data/a b;c.wpb", "/out/run.2024/a b;c"},
        {"", "/data/deploy.wpr", "/deploy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COmbrelGUIDoc::BuildExportBaseName(c.folder, c.path), c.base) << c.folder;
}

TEST(ExportDriver, RawExportThroughTheConverter)
{
    testdata::TempDir dir;
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    spec.steps = 6;
    const auto file = testdata::MakeDataFile(spec);
    testdata::FileWriter writer;
    writer.AddBytes(file.bytes);
    writer.Write(dir / "deploy.wpr");
    fs::create_directory(dir / "out");

    // The converter's own counts for the same file and selection.
    int measurements = 0;
    int checksumErrors = 0;
    {
        fs::create_directory(dir / "ref");
        // Confined to this block, so the reference converter is gone before the document opens the
        // same file.
        CQmFile reference;
        ASSERT_TRUE(reference.OpenDataFile((dir / "deploy.wpr").string()));
        fw::OleDateTime from = InvalidDateTime();
        fw::OleDateTime to = InvalidDateTime();
        ASSERT_TRUE(reference.ConvertToAscii((dir / "ref" / "deploy").string(), 0, from, to, 0x2001, 0, 1, 0, 0, 0, 0,
                                             0, 0, ";", [](std::int32_t) {}));
        measurements = reference.GetMeasurementCount();
        checksumErrors = reference.GetChecksumErrorCount();
    }
    // The document's counts start at 0, so equality below would prove nothing if the reference had
    // found no measurements.
    ASSERT_GT(measurements, 0);

    fw::RecordingProgressPane pane;
    AppState app;
    app.progressPane = &pane;
    COmbrelGUIDoc doc(app);
    ASSERT_TRUE(doc.SetDataFile((dir / "deploy.wpr").string()));
    ASSERT_TRUE(doc.Export(InvalidDateTime(), InvalidDateTime(), (dir / "out").string(), 0, 0, 1, 0, ";", 0x2001,
                           true, false));
    EXPECT_EQ(doc.m_measurementCount, measurements);
    EXPECT_EQ(doc.m_checksumErrorCount, checksumErrors);
    // One separator before the title: the files lie in the folder itself.
    EXPECT_TRUE(fs::exists(dir / "out" / "deploy.hdr"));
    EXPECT_TRUE(fs::exists(dir / "out" / "deploy.csv"));
    // Compares the names of the files only, not their contents. Both runs use the title "deploy",
    // so the listings can match.
    EXPECT_EQ(FilesIn(dir / "out"), FilesIn(dir / "ref"));
    EXPECT_FALSE(pane.values.empty());
    EXPECT_FALSE(pane.visible);
}

TEST(ExportDriver, RawExportOfAMissingFileFails)
{
    testdata::TempDir dir;
    fw::RecordingProgressPane pane;
    AppState app;
    app.progressPane = &pane;
    COmbrelGUIDoc doc(app);
    // Set directly rather than through SetDataFile, so that Export itself meets the missing file.
    doc.m_rawDataPath = (dir / "gone.wpr").string();
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    EXPECT_FALSE(doc.Export(InvalidDateTime(), InvalidDateTime(), dir.Path().string(), 0, 0, 0, 0, ";", 0x2001, true,
                            false));
    EXPECT_FALSE(prompt.entries.empty());
    // The pane has to be hidden on the failing path too.
    EXPECT_EQ(pane.hides, 1);
}

} // namespace
