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
    void Write(fw::Bytes b) override { bytes.insert(bytes.end(), b.begin(), b.end()); }
    Bytes bytes;
};

// The document after opening a raw file: its companions, its configuration
// and its times, as the application fills them.
struct OpenedDocument {
    explicit OpenedDocument(const fs::path& raw, const testdata::ProcessingFile& file)
    {
        app.progressPane = &progress;
        doc = std::make_unique<COmbrelGUIDoc>(app);
        EXPECT_TRUE(doc->SetDataFile(raw.string()));
        EXPECT_TRUE(doc->m_rawFileInfo.ReadHeader(file.bytes));
        const CSystemTime first(file.profileTimes.front());
        CSystemTime last(file.profileTimes.back());
        for (const fw::SYSTEMTIME& t : file.burstTimes)
            if (CSystemTime(t) > last)
                last = CSystemTime(t);
        doc->m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;
        doc->SetCurrentQualityEngine(engine);
    }
    AppState app;
    fw::RecordingProgressPane progress;
    CountingEngine engine;
    std::unique_ptr<COmbrelGUIDoc> doc;
};

TEST(WorkspaceProcessing, StartWritesTheProcessedFileThatPairsAsTheCompanion)
{
    testdata::TempDir dir;
    testdata::ProcessingFileSpec spec;
    spec.burstAfter = {1};
    const auto file = testdata::MakeProcessingFile(spec);
    file.Write(dir / "x.wpr");
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);

    OpenedDocument opened(dir / "x.wpr", file);
    COmbrelGUIDoc& doc = *opened.doc;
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
    const CSystemTime start(testdata::MakeTime(2024, 3, 15, 12, 0, 0));
    const CSystemTime end(testdata::MakeTime(2024, 3, 15, 12, 10, 0));
    struct Case {
        CSystemTime time;
        CSystemTime start;
        CSystemTime end;
        bool in;
    };
    const CSystemTime empty;
    const CSystemTime early(testdata::MakeTime(2024, 3, 15, 11, 59, 59, 999));
    const CSystemTime first(testdata::MakeTime(2024, 3, 15, 12, 0, 0, 250));
    const CSystemTime last(testdata::MakeTime(2024, 3, 15, 12, 10, 0, 700)); // the milliseconds do not count
    const CSystemTime late(testdata::MakeTime(2024, 3, 15, 12, 10, 1));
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
    followed.insert(followed.end(), {0xA5, 0x20, 0x00});
    MemoryOutput out;
    EXPECT_TRUE(doc.CopyRecord(followed, out));
    EXPECT_EQ(out.bytes, rec);
    // A size word beyond the bytes given: nothing.
    MemoryOutput none;
    EXPECT_FALSE(doc.CopyRecord(fw::Bytes(rec.data(), rec.size() - 2), none));
    EXPECT_FALSE(doc.CopyRecord(fw::Bytes(rec.data(), 3), none));
    EXPECT_TRUE(none.bytes.empty());
}

TEST(WorkspaceProcessing, ProfileRecordAndItsQualityRecord)
{
    testdata::TempDir dir;
    const auto file = testdata::MakeProcessingFile({});
    file.Write(dir / "x.wpr");
    OpenedDocument opened(dir / "x.wpr", file);
    COmbrelGUIDoc& doc = *opened.doc;
    doc.PrepareProcessing();

    const Bytes& profile = file.profiles[2];
    CQmDataBuffer scanner(profile.data(), profile.size());
    ASSERT_NE(scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
    MemoryOutput out;
    ASSERT_TRUE(doc.ProcessProfileRecord(scanner, out));
    EXPECT_EQ(opened.engine.qualityCalls, 1);
    ASSERT_EQ(out.bytes.size(), profile.size() + 162);
    EXPECT_TRUE(std::equal(profile.begin(), profile.end(), out.bytes.begin()));
    EXPECT_EQ(out.bytes[profile.size() + 1], 0x6A);
    // Velocities passed through, in the profile's counts.
    const testdata::CurrentValues v = testdata::PatternValues(3, 5, 2);
    for (std::size_t k = 0; k < 15; ++k)
        EXPECT_EQ(fw::I16(out.bytes, profile.size() + 14 + 2 * k), v.velocity[k]) << k;

    // Too short for 3 x 5 values: skipped, nothing written.
    testdata::CurrentValues shortValues = testdata::PatternValues(3, 5, 1);
    const Bytes shortRecord = testdata::ProcessingProfile(0x20, shortValues, {}, -4);
    CQmDataBuffer shortScanner(shortRecord.data(), shortRecord.size());
    ASSERT_NE(shortScanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
    MemoryOutput none;
    EXPECT_FALSE(doc.ProcessProfileRecord(shortScanner, none));
    EXPECT_TRUE(none.bytes.empty());
}

TEST(WorkspaceProcessing, OnlyAProcessedFileCannotBeProcessedAgain)
{
    testdata::TempDir dir;
    const auto file = testdata::MakeProcessingFile({});
    file.Write(dir / "x.wpb");
    const Bytes before = testdata::ReadFile(dir / "x.wpb");
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    AppState app;
    COmbrelGUIDoc doc(app);
    ASSERT_TRUE(doc.SetDataFile((dir / "x.wpb").string()));
    ASSERT_FALSE(doc.HasRawDataFile());
    ASSERT_TRUE(doc.m_processedFileInfo.ReadHeader(file.bytes));
    EXPECT_FALSE(doc.RunProcessing());
    EXPECT_EQ(testdata::ReadFile(dir / "x.wpb"), before);
    // The processed file's configuration now stands for the raw one.
    EXPECT_EQ(doc.m_rawFileInfo.m_conf.GetNumberOfCells(), 5);
}

} // namespace
