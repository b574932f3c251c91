/*
 * Runs raw data files through the document's processing in temporary folders and checks the bytes
 * written, the engine calls, the prompts and the progress values. Generated files are written to
 * disk, opened through SetDataFile, given their header, time range and window, and then processed
 * either as a whole or one record at a time. RunProcessing works on files in the folder, while
 * CopyRecord and ProcessProfileRecord write to an output held in memory. A document must have its
 * companions, header, times and engine set before a run, so OpenedDocument does this in that
 * order, and the folder cases repeat it by hand where the two files differ.
 */
#include "workspace/ombrelguidoc.h"

#include "format/qmdatabuffer.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"
#include "workspace/appstate.h"
#include "workspace/processingrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Counts the calls and passes them on to our engine.
struct CountingEngine final : CurrentQualityEngine {
    std::int32_t QMSetCurrentDataInfo(const CurrentDataInfo* info) override
    {
        // Counted before forwarding, so a call that the real engine refuses still counts.
        ++infoCalls;
        return real.QMSetCurrentDataInfo(info);
    }
    std::int32_t QMCurrentQuality(const CurrentQualityParams* p, const CurrentQualitySample* s, CurrentQualityArea1* a1,
                                  CurrentQualityArea2* a2) override
    {
        ++qualityCalls;
        return real.QMCurrentQuality(p, s, a1, a2);
    }
    int infoCalls = 0;
    int qualityCalls = 0;
    CurrentQualityChecks real;
};

// Keeps what the run writes in memory.
struct MemoryOutput final : ProcessedOutput {
    // Appends, so records from several calls stand one after the other in the order they were
    // written.
    void Write(fw::Bytes b) override { bytes.insert(bytes.end(), b.begin(), b.end()); }
    Bytes bytes;
};

// The document after opening a raw file: its companions, its configuration
// and its times, as the application fills them.
struct OpenedDocument {
    // A failed step here is reported but does not stop the test, because ASSERT macros cannot be
    // used in a constructor.
    explicit OpenedDocument(const fs::path& raw, const testdata::ProcessingFile& file)
    {
        app.progressPane = &progress;
        doc = std::make_unique<COmbrelGUIDoc>(app);
        EXPECT_TRUE(doc->SetDataFile(raw.string()));
        EXPECT_TRUE(doc->m_rawFileInfo.ReadHeader(file.bytes));
        const CSystemTime first(file.profileTimes.front());
        // A burst may come after the last profile, so the end of the span is the latest of the
        // last profile time and the burst times.
        CSystemTime last(file.profileTimes.back());
        for (const fw::SYSTEMTIME& t : file.burstTimes)
            if (CSystemTime(t) > last)
                last = CSystemTime(t);
        doc->m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        // Window and file span are the same, so the window leaves out no profile and the counts
        // expected later follow from the file alone.
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;
        doc->SetCurrentQualityEngine(engine);
    }
    // Declared before doc and therefore destroyed after it: the state, progress pane and engine
    // handed to the document outlive it.
    AppState app;
    fw::RecordingProgressPane progress;
    CountingEngine engine;
    std::unique_ptr<COmbrelGUIDoc> doc;
};

TEST(WorkspaceProcessing, StartWritesTheProcessedFileThatPairsAsTheCompanion)
{
    testdata::TempDir dir;
    testdata::ProcessingFileSpec spec;
    // One burst among the profiles. It must not add to the quality calls, which stay at one for
    // each of the 4 profiles.
    spec.burstAfter = {1};
    const auto file = testdata::MakeProcessingFile(spec);
    file.Write(dir / "x.wpr");
    fw::RecordingPrompt prompt;
    // Has to be in place before the run, so that a message would land in prompt.entries, which is
    // checked to be empty.
    fw::ScopedPrompt scope(prompt);

    OpenedDocument opened(dir / "x.wpr", file);
    COmbrelGUIDoc& doc = *opened.doc;
    // The processed path is derived from the raw name before the file exists; the flag below stays
    // false until the run has written it.
    EXPECT_EQ(doc.GetProcessedDataPath(), (dir / "x.wpb").string());
    EXPECT_FALSE(doc.HasProcessedDataFile());
    ASSERT_TRUE(doc.RunProcessing());
    EXPECT_TRUE(prompt.entries.empty());
    EXPECT_TRUE(doc.HasProcessedDataFile());
    EXPECT_EQ(opened.engine.infoCalls, 1);
    EXPECT_EQ(opened.engine.qualityCalls, 4);
    EXPECT_EQ(opened.progress.values.back(), 100);
    // The raw file information shows the applied settings.
    EXPECT_EQ(doc.m_rawFileInfo.m_conf.GetUserBytes()[358], 0xF2);
    EXPECT_EQ(doc.m_noiseLevel, 33);

    // Opened again, the folder pairs the two files.
    AppState app;
    // A new document with a new state, so the pairing can only come from what SetDataFile finds in
    // the folder, not from flags the run left behind.
    COmbrelGUIDoc again(app);
    ASSERT_TRUE(again.SetDataFile((dir / "x.wpr").string()));
    EXPECT_TRUE(again.HasRawDataFile());
    EXPECT_TRUE(again.HasProcessedDataFile());
    EXPECT_TRUE(COmbrelGUIDoc::CompareConfigurations((dir / "x.wpr").string(), (dir / "x.wpb").string()));
}

TEST(WorkspaceProcessing, PreparationTellsTheEngineOnceEachTime)
{
    testdata::TempDir dir;
    const auto file = testdata::MakeProcessingFile({});
    file.Write(dir / "x.wpr");
    OpenedDocument opened(dir / "x.wpr", file);
    EXPECT_TRUE(opened.doc->PrepareProcessing());
    // The second call must tell the engine again rather than rely on the first: two preparations
    // give two info calls and no quality call.
    EXPECT_TRUE(opened.doc->PrepareProcessing());
    EXPECT_EQ(opened.engine.infoCalls, 2);
    EXPECT_EQ(opened.engine.qualityCalls, 0);
    EXPECT_EQ(opened.doc->m_currentDataInfo.beams, 3);
    EXPECT_EQ(opened.doc->m_currentDataInfo.cells, 5);
}

TEST(WorkspaceProcessing, TimeWindowDropsTheMillisecondsAndKeepsTheFirstTime)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    // The window's bounds are whole seconds. A time is compared without its milliseconds, and both
    // bounds belong to the window.
    const CSystemTime start(testdata::MakeTime(2024, 3, 15, 12, 0, 0));
    const CSystemTime end(testdata::MakeTime(2024, 3, 15, 12, 10, 0));
    struct Case {
        CSystemTime time;
        CSystemTime start;
        CSystemTime end;
        bool in;
    };
    // A default-constructed time counts as unset. As the time itself or as either bound, it makes
    // the answer false.
    const CSystemTime empty;
    const CSystemTime early(testdata::MakeTime(2024, 3, 15, 11, 59, 59, 999));
    const CSystemTime first(testdata::MakeTime(2024, 3, 15, 12, 0, 0, 250));
    // 12:10:00.700 becomes 12:10:00, which equals the end and is accepted; one second later,
    // 12:10:01 is refused.
    const CSystemTime last(testdata::MakeTime(2024, 3, 15, 12, 10, 0, 700)); // the milliseconds do not count
    const CSystemTime late(testdata::MakeTime(2024, 3, 15, 12, 10, 1));
    // The order matters, since one document walks through all the cases: `first` is accepted
    // before `last`, and `late` comes after both to show that a refused time does not move
    // m_lastInWindowTime.
    const Case cases[] = {
        {empty, start, end, false}, {first, empty, end, false}, {first, start, empty, false},
        {early, start, end, false}, {first, start, end, true},  {last, start, end, true},
        {late, start, end, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.IsInTimeWindow(c.time, c.start, c.end), c.in) << c.time.Format("%H:%M:%S");
    EXPECT_EQ(doc.m_firstInWindowTime, first); // with its milliseconds
    EXPECT_EQ(doc.m_lastInWindowTime, last);
    // A later walk does not reset the first time.
    const CSystemTime middle(testdata::MakeTime(2024, 3, 15, 12, 5, 0));
    // 12:05 is earlier than the 12:10:00.700 accepted before, yet it becomes the last time: the
    // field holds the time accepted most recently, not the greatest one.
    EXPECT_TRUE(doc.IsInTimeWindow(middle, start, end));
    EXPECT_EQ(doc.m_firstInWindowTime, first);
    EXPECT_EQ(doc.m_lastInWindowTime, middle);
}

TEST(WorkspaceProcessing, CopyRecordWritesItsSizeWordsBytes)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    testdata::CurrentValues v = testdata::PatternValues(3, 5);
    const Bytes rec = testdata::ProcessingProfile(0x20, v);
    Bytes followed = rec;
    // These three bytes look like the start of another record. The copy must end where the size
    // word says, not at the end of the buffer.
    followed.insert(followed.end(), {0xA5, 0x20, 0x00});
    MemoryOutput out;
    EXPECT_TRUE(doc.CopyRecord(followed, out));
    EXPECT_EQ(out.bytes, rec);
    // A size word beyond the bytes given: nothing.
    MemoryOutput none;
    // Two bytes fewer is one word less than the size word promises.
    EXPECT_FALSE(doc.CopyRecord(fw::Bytes(rec.data(), rec.size() - 2), none));
    // The size word occupies bytes 2 and 3, so three bytes do not even hold it completely.
    EXPECT_FALSE(doc.CopyRecord(fw::Bytes(rec.data(), 3), none));
    // Both refused calls share this output, so it also shows that the length is checked before
    // anything is written.
    EXPECT_TRUE(none.bytes.empty());
}

TEST(WorkspaceProcessing, ProfileRecordAndItsQualityRecord)
{
    testdata::TempDir dir;
    const auto file = testdata::MakeProcessingFile({});
    file.Write(dir / "x.wpr");
    OpenedDocument opened(dir / "x.wpr", file);
    COmbrelGUIDoc& doc = *opened.doc;
    // Needed before a record is processed by itself: it fills in the beams and cells that the
    // record is measured against. RunProcessing is not called here.
    doc.PrepareProcessing();

    const Bytes& profile = file.profiles[2];
    CQmDataBuffer scanner(profile.data(), profile.size());
    // ProcessProfileRecord works on the record the scanner has found, so the scanner must stand on
    // one first.
    ASSERT_NE(scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
    MemoryOutput out;
    ASSERT_TRUE(doc.ProcessProfileRecord(scanner, out));
    EXPECT_EQ(opened.engine.qualityCalls, 1);
    // The profile is copied unchanged, and its quality record of 162 bytes follows directly.
    ASSERT_EQ(out.bytes.size(), profile.size() + 162);
    EXPECT_TRUE(std::equal(profile.begin(), profile.end(), out.bytes.begin()));
    // Byte 1 of a record is its id, so this is the id of the record after the profile.
    EXPECT_EQ(out.bytes[profile.size() + 1], 0x6A);
    // Velocities passed through, in the profile's counts.
    const testdata::CurrentValues v = testdata::PatternValues(3, 5, 2);
    // 3 beams x 5 cells give 15 values of two bytes, starting at byte 14 of the quality record.
    // The last, k = 14, is at byte 42. The pattern's third argument, 2, matches the index of the
    // profile taken above.
    for (std::size_t k = 0; k < 15; ++k)
        EXPECT_EQ(fw::I16(out.bytes, profile.size() + 14 + 2 * k), v.velocity[k]) << k;

    // Too short for 3 x 5 values: skipped, nothing written.
    testdata::CurrentValues shortValues = testdata::PatternValues(3, 5, 1);
    const Bytes shortRecord = testdata::ProcessingProfile(0x20, shortValues, {}, -4);
    CQmDataBuffer shortScanner(shortRecord.data(), shortRecord.size());
    // The scanner still accepts the shortened record, so the refusal below comes from
    // ProcessProfileRecord and not from the search.
    ASSERT_NE(shortScanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
    MemoryOutput none;
    EXPECT_FALSE(doc.ProcessProfileRecord(shortScanner, none));
    EXPECT_TRUE(none.bytes.empty());
}

TEST(WorkspaceProcessing, OnlyAProcessedFileCannotBeProcessedAgain)
{
    testdata::TempDir dir;
    const auto file = testdata::MakeProcessingFile({});
    // Raw content under the processed name: the name alone decides which role the file gets.
    file.Write(dir / "x.wpb");
    const Bytes before = testdata::ReadFile(dir / "x.wpb");
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    AppState app;
    COmbrelGUIDoc doc(app);
    ASSERT_TRUE(doc.SetDataFile((dir / "x.wpb").string()));
    ASSERT_FALSE(doc.HasRawDataFile());
    // Only the processed information is filled here, so the 5 cells found in the raw information
    // at the end must have been taken over from it.
    ASSERT_TRUE(doc.m_processedFileInfo.ReadHeader(file.bytes));
    EXPECT_FALSE(doc.RunProcessing());
    EXPECT_EQ(testdata::ReadFile(dir / "x.wpb"), before);
    // The processed file's configuration now stands for the raw one.
    EXPECT_EQ(doc.m_rawFileInfo.m_conf.GetNumberOfCells(), 5);
}

// ------------------------------------------------------------ folder cases

// What a run did to the folder's processed file.
enum class Outcome { Kept, Rewritten };

// The ids of the records after the configuration block.
std::vector<std::uint8_t> RecordIds(const Bytes& file)
{
    std::vector<std::uint8_t> ids;
    // Besides giving an empty list for a file without records, this keeps the unsigned subtraction
    // below from wrapping round to a huge length.
    if (file.size() < 784)
        return ids;
    // Starts behind the 784 bytes of configuration, so that blocks inside it are not listed as
    // records.
    CQmDataBuffer scanner(file.data() + 784, file.size() - 784);
    for (const std::uint8_t* p = scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId); p != nullptr;
         p = scanner.FindNextRecord())
        ids.push_back(p[1]);
    return ids;
}

// The processed file a run writes for `file` (made in a folder of its own).
Bytes ProcessedFileOf(const testdata::ProcessingFile& file)
{
    testdata::TempDir scratch;
    file.Write(scratch / "x.wpr");
    OpenedDocument opened(scratch / "x.wpr", file);
    EXPECT_TRUE(opened.doc->RunProcessing());
    // Read into the result while the scratch folder still exists; the folder object is destroyed
    // only after that.
    return testdata::ReadFile(scratch / "x.wpb");
}

TEST(WorkspaceProcessing, FolderCasesNeverReplaceTheProcessedFileWithNothing)
{
    // x.wpr: 4 profiles of 3 beams x 5 cells.
    const testdata::ProcessingFile raw = testdata::MakeProcessingFile({});
    // Processed from 2 of its profiles: the same configuration.
    testdata::ProcessingFileSpec twoProfiles;
    // Two profiles instead of four make the old processed file differ from the new one, so a
    // rewrite shows in the bytes although the configuration is the same.
    twoProfiles.profiles = 2;
    const Bytes alike = ProcessedFileOf(testdata::MakeProcessingFile(twoProfiles));
    // Processed from a deployment of 8 cells: another configuration.
    testdata::ProcessingFileSpec eightCells;
    eightCells.cells = 8;
    const testdata::ProcessingFile raw8 = testdata::MakeProcessingFile(eightCells);
    const Bytes different = ProcessedFileOf(raw8);
    // The 8-cell configuration over profiles of 5 cells: every profile is
    // too short for it.
    testdata::ProcessingFile tooShort = raw;
    // Only the bytes are replaced. The profiles and their times stay those of `raw`, which is why
    // the times of `raw` can be used for this case too.
    tooShort.bytes.assign(raw8.bytes.begin(), raw8.bytes.begin() + 784);
    for (const Bytes& profile : raw.profiles)
        tooShort.bytes.insert(tooShort.bytes.end(), profile.begin(), profile.end());

    const std::string mismatch = "\rThe raw data file's configuration differs from the processed data file's: "
                                 "it was not opened with the workspace and cannot be processed.";
    const std::string alone =
        "\rNo raw data file was found beside the processed data file: there is no raw data to process.";
    // The 4 is the number of profiles in `raw`, and the 8 comes from the configuration put in
    // front of them.
    const std::string nothing = "\rNothing was processed. 4 profile records were skipped: they are too short for "
                                "3 beams x 8 cells. The processed data file was not changed.";
    struct Case {
        const char* name;
        const testdata::ProcessingFile* rawFile; // null: no x.wpr
        const Bytes* processed;                  // the x.wpb before the run
        const char* opened;
        bool result;
        const char* messageFile; // the file the message names, "" for none
        std::string message;
        Outcome outcome;
    };
    // Each profile record (0x20) is followed by its quality record (0x6A). The old file of two
    // profiles has only two such pairs.
    const std::vector<std::uint8_t> fourPairs{0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A};
    // With differing configurations the file opened decides: from the raw file the run replaces
    // the processed one, from the processed file it refuses and names the raw one. A run that
    // would write no profile keeps the old file even when the raw file was opened.
    const Case cases[] = {
        {"alike, raw opened", &raw, &alike, "x.wpr", true, "", "", Outcome::Rewritten},
        {"alike, processed opened", &raw, &alike, "x.wpb", true, "", "", Outcome::Rewritten},
        {"different, raw opened", &raw, &different, "x.wpr", true, "", "", Outcome::Rewritten},
        {"different, processed opened", &raw, &different, "x.wpb", false, "x.wpr", mismatch, Outcome::Kept},
        {"processed alone", nullptr, &alike, "x.wpb", false, "x.wpb", alone, Outcome::Kept},
        {"every profile too short", &tooShort, &different, "x.wpr", false, "x.wpr", nothing, Outcome::Kept},
    };
    // An empty old file would make the comparisons for a kept file prove nothing.
    ASSERT_FALSE(alike.empty());
    ASSERT_FALSE(different.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdata::TempDir dir;
        if (c.rawFile != nullptr)
            c.rawFile->Write(dir / "x.wpr");
        {
            // Written and closed before the document opens the folder, so the companion search
            // sees the complete file.
            std::FILE* f = std::fopen((dir / "x.wpb").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.processed->data(), 1, c.processed->size(), f);
            std::fclose(f);
        }
        const Bytes before = testdata::ReadFile(dir / "x.wpb");
        fw::RecordingPrompt prompt;
        fw::ScopedPrompt scope(prompt);

        // Opened as the application opens it: the companions, then the
        // information of each file found.
        AppState app;
        fw::RecordingProgressPane progress;
        app.progressPane = &progress;
        CountingEngine engine;
        COmbrelGUIDoc doc(app);
        ASSERT_TRUE(doc.SetDataFile((dir / c.opened).string()));
        doc.SetCurrentQualityEngine(engine);
        // Each header is read only if SetDataFile took the file as a companion, because a case may
        // leave the document without one of them.
        if (doc.HasRawDataFile())
            ASSERT_TRUE(doc.m_rawFileInfo.ReadHeader(testdata::ReadFile(doc.GetRawDataPath())));
        if (doc.HasProcessedDataFile())
            ASSERT_TRUE(doc.m_processedFileInfo.ReadHeader(before));
        const CSystemTime first(raw.profileTimes.front());
        const CSystemTime last(raw.profileTimes.back());
        doc.m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;

        // What SetDataFile decided differs between the cases, so a kept file is checked against
        // this value and not against a fixed one.
        const bool flagBefore = doc.HasProcessedDataFile();
        // The result is false exactly in the cases that expect a message, and then the prompt must
        // hold that one text: the path of the named file followed by the message.
        EXPECT_EQ(doc.RunProcessing(), c.result);
        if (c.message.empty())
            EXPECT_TRUE(prompt.entries.empty());
        else
            EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{(dir / c.messageFile).string() + c.message}));
        const Bytes after = testdata::ReadFile(dir / "x.wpb");
        // Kept means the same bytes and the same flag. Rewritten means new bytes with four pairs,
        // and the flag set whatever it was before the run.
        if (c.outcome == Outcome::Kept) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(doc.HasProcessedDataFile(), flagBefore);
        } else {
            EXPECT_NE(after, before);
            EXPECT_EQ(RecordIds(after), fourPairs);
            EXPECT_TRUE(doc.HasProcessedDataFile());
        }
        // The raw file is never written.
        if (c.rawFile != nullptr)
            EXPECT_EQ(testdata::ReadFile(dir / "x.wpr"), c.rawFile->bytes);
    }
}

} // namespace
