/*
 * Checks the workspace document's binary format and its open and save behaviour against bytes
 * assembled by hand. The expected order is the marker 110, three paths, two file information
 * records, three settings records and five template part sections, each led by a document count.
 * Fake template parts share one application state with the document, so a test can see the loading
 * flag, the documents read and the discards. The format tests store a document, alter or cut the
 * bytes, and load them into a document again. The open and save tests use real files, with
 * recorded prompts and a scripted save hook.
 */
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/workspacetemplatepart.h"

#include "platform/archive.h"
#include "platform/prompt.h"
#include "platform/stateblock.h"
#include "testdata/testdata.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ByteVec = std::vector<std::uint8_t>;

// Little-endian bytes written by hand, independent of the archive.
struct Bytes {
    ByteVec b;
    Bytes& I32(std::int32_t v)
    {
        // The cast to unsigned comes before the shift, so negative values give their two's
        // complement bytes: 110 becomes 6E 00 00 00 and -5 becomes FB FF FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& F64(double v)
    {
        // The bit pattern is copied out and split low byte first, so the result does not depend on
        // the byte order of the machine running the test.
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) // below 255 characters
    {
        // One length byte, then the characters without a terminator: "/d/x.wpr" gives 08 and eight
        // bytes. The byte 255 is not a length but announces a longer length field.
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const ByteVec& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
};

// The five class names the templates know (the name picks the template).
bool IsKnownDocumentClass(const std::string& name)
{
    // The comparison is exact, so "CContTsDoc" does not pass for "CContTSDoc"; the unknown class
    // name case relies on this.
    for (const char* known : {"CHtmlPageDoc", "CContTSDoc", "CBurstTSDoc", "CContTSProcDoc", "CBurstTSProcDoc"}) {
        if (name == known)
            return true;
    }
    return false;
}

// A template part whose documents are a class name, a title and a chart
// state block each.
class FakePart final : public WorkspaceTemplatePart {
public:
    struct Doc {
        std::string className;
        std::string title;
        ByteVec chart;
        // Tells a skipped foreign block from one of ours with an empty payload, since chart is
        // empty in both cases.
        bool foreignChart = false;
        bool operator==(const Doc&) const = default;
    };

    explicit FakePart(const AppState& app) : app_(app) {}

    // The archive decides whether this saves or loads. Both branches must keep the same field
    // order: the count, then class name, title and state block for each document.
    void Serialize(fw::Archive& ar) override
    {
        if (ar.IsStoring()) {
            // Last opened first, as the templates write them.
            ar.WriteInt32(static_cast<std::int32_t>(docs.size()));
            // Documents A, B, C go out as C, B, A. Loading appends in file order, so loaded must
            // be reversed before it can be saved to the same bytes.
            for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
                ar << it->className << it->title;
                fw::WriteStateBlock(ar, 1, fw::Bytes(it->chart.data(), it->chart.size()));
            }
            return;
        }
        // Noted before the first read, so a load that fails on the count still leaves its entry.
        loadingSeen.push_back(app_.workspaceLoading);
        const std::int32_t count = ReadWorkspaceDocumentCount(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            Doc doc;
            doc.className = ar.ReadString();
            // A document joins loaded only at the end of its pass, so a failure here leaves no
            // half-read entry.
            if (!IsKnownDocumentClass(doc.className))
                throw fw::ArchiveException(fw::ArchiveException::badFormat);
            doc.title = ar.ReadString();
            // An empty result means a foreign block, not a failure. The archive has still moved
            // past it, so the next class name is read from the right place.
            if (auto block = fw::ReadStateBlock(ar))
                doc.chart = block->payload;
            else
                doc.foreignChart = true;
            loaded.push_back(doc);
        }
    }

    // Also drops documents that were read completely before the failure. The count lets tests tell
    // which parts were rolled back.
    void DiscardLoaded() override
    {
        ++discards;
        loaded.clear();
    }

    std::vector<Doc> docs;   // open before a save
    std::vector<Doc> loaded; // made by the last load
    std::vector<bool> loadingSeen;
    int discards = 0;

private:
    // Held by reference, so the application state must outlive the part. The member order in
    // FakeApp provides that, as parts is destroyed before app.
    const AppState& app_;
};

// An application with five fake template parts.
struct FakeApp {
    FakeApp()
    {
        for (std::size_t i = 0; i < kWorkspacePartCount; ++i) {
            // The application gets a plain pointer while parts keeps ownership. Growing the vector
            // moves the owners but not the fakes, so the pointers stay valid.
            parts.emplace_back(std::make_unique<FakePart>(app));
            app.workspaceParts[i] = parts.back().get();
        }
    }
    FakePart& Part(WorkspacePart p) { return *parts[static_cast<std::size_t>(p)]; }
    AppState app;
    std::vector<std::unique_ptr<FakePart>> parts;
};

ByteVec Store(COmbrelGUIDoc& doc)
{
    fw::Archive ar;
    doc.Serialize(ar);
    return ar.GetBuffer();
}

// Exceptions pass through to the caller, unlike with OnOpenDocument, which turns a failed load
// into a false result.
void Load(COmbrelGUIDoc& doc, const ByteVec& bytes)
{
    fw::Archive ar(bytes);
    doc.Serialize(ar);
}

// The default settings records as the workspace file holds them.
ByteVec DefaultSettingsBytes()
{
    Bytes b;
    // Current quality: 96 bytes.
    b.F64(70.0).F64(3.0).F64(5.0).F64(0.9).F64(0.9);
    // The whole record is 40 + 32 + 16 + 8 = 96 bytes, with no padding between the fields.
    b.I32(0).I32(1).I32(0).I32(5).I32(1).I32(1).I32(1).I32(1);
    b.F64(0.0).F64(0.0).I32(0).I32(50);
    // Wave processing: 92 bytes.
    b.I32(4).F64(0.02).F64(0.49).F64(0.02).F64(0.99).F64(0.01).F64(0.5).F64(0.0);
    // The record comes to 4 + 56 + 20 + 8 + 4 = 92 bytes. The closing 1 is the direction
    // convention, which a later test finds by counting back from the view settings.
    b.I32(64).I32(64).I32(2).I32(15).I32(90).F64(0.0).I32(1);
    // View settings: 64 bytes.
    b.I32(0).I32(0).I32(1).I32(0).I32(1).I32(0).F64(1.0).F64(1.0).I32(500).I32(1).F64(-1.0).I32(0).I32(0);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns bytes.
    EXPECT_EQ(b.b.size(), 96u + 92u + 64u);
    return b.b;
}

// Two such records follow each file information path, which makes the 72 in the offset sums of
// later tests.
constexpr std::size_t kDataInfoBytes = 36;

// The size adds up to 4 + 27 + 81 + 73 + 252 + 20 = 457: marker, three 9-byte paths, raw record,
// processed record, settings and five counts.
TEST(WorkspaceFile, DefaultWorkspaceByteForByte)
{
    AppState app; // no template has documents
    COmbrelGUIDoc doc(app);
    doc.m_dataFilePath = "/d/x.wpr";
    doc.m_rawDataPath = "/d/x.wpr";
    doc.m_processedDataPath = "/d/x.wpb";
    doc.m_rawFileInfo.m_path = "/d/x.wpr";

    Bytes expected;
    expected.I32(110).Str("/d/x.wpr").Str("/d/x.wpr").Str("/d/x.wpb");
    expected.Str("/d/x.wpr").Raw(ByteVec(2 * kDataInfoBytes, 0));
    expected.Str("").Raw(ByteVec(2 * kDataInfoBytes, 0));
    expected.Raw(DefaultSettingsBytes());
    // Without template parts a zero count is still written for each of the five, so the file
    // layout stays the same.
    for (int i = 0; i < 5; ++i)
        expected.I32(0);

    const ByteVec stored = Store(doc);
    ASSERT_EQ(stored.size(), 457u);
    EXPECT_EQ(stored, expected.b);
    // Marker 110, length 8, then the path's eight characters. These literal bytes check the Bytes
    // helper as well as the document.
    const ByteVec start = {0x6E, 0x00, 0x00, 0x00, 0x08, 0x2F, 0x64, 0x2F, 0x78, 0x2E, 0x77, 0x70, 0x72};
    EXPECT_EQ(ByteVec(stored.begin(), stored.begin() + 13), start);
    EXPECT_TRUE(doc.IsModified());

    // Loading and storing again gives the same bytes.
    COmbrelGUIDoc again(app);
    Load(again, stored);
    EXPECT_EQ(Store(again), stored);
}

TEST(WorkspaceFile, WrongMarkerStopsAfterItsMessage)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    AppState app;
    COmbrelGUIDoc doc(app);
    // Set beforehand, so the check after the failed load shows that the flag was cleared and not
    // merely never set.
    doc.SetModifiedFlag(true);
    const ByteVec bytes = Bytes().I32(111).Str("/d/x.wpr").Str("/d/x.wpr").Str("/d/x.wpb").b;
    fw::Archive ar(bytes);
    EXPECT_THROW(doc.Serialize(ar), fw::UserException);
    // Of 31 bytes 27 remain: the three valid paths after the marker are left unread, so none can
    // reach the document.
    EXPECT_EQ(ar.GetRemaining(), bytes.size() - 4); // nothing but the marker read
    ASSERT_EQ(prompt.Texts(), std::vector<std::string>{"Invalid or incompatible workspace file!"});
    EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Warning);
    EXPECT_TRUE(doc.GetDataFilePath().empty());
    EXPECT_TRUE(doc.GetRawDataPath().empty());
    EXPECT_TRUE(doc.GetProcessedDataPath().empty());
    EXPECT_FALSE(app.workspaceLoading);
    EXPECT_FALSE(doc.IsModified());

    // Through the document's open: it fails, with that one message only.
    testdata::TempDir dir;
    const std::string path = (dir / "w.qwf").string();
    testdata::FileWriter file;
    file.AddBytes(fw::Bytes(bytes.data(), bytes.size()));
    file.Write(path);
    prompt.entries.clear();
    COmbrelGUIDoc opened(app);
    // The UserException comes after its message was shown, so the open adds no second one. A
    // damaged file's ArchiveException instead leads to a prompt naming the file.
    EXPECT_FALSE(opened.OnOpenDocument(path));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Invalid or incompatible workspace file!"});
    EXPECT_TRUE(opened.GetPathName().empty());
    EXPECT_TRUE(opened.GetDataFilePath().empty());
    EXPECT_FALSE(opened.IsModified());
}

// A workspace with documents in three of the five parts.
struct Golden {
    Golden()
    {
        doc.m_dataFilePath = "/data/run 7/x.wpr";
        doc.m_rawDataPath = "/data/run 7/x.wpr";
        doc.m_processedDataPath = "/data/run 7/x.wpb"; // not written yet
        doc.m_rawFileInfo.m_path = doc.m_rawDataPath;
        doc.m_rawFileInfo.m_mainData.m_structureId = 0x20;
        doc.m_rawFileInfo.m_mainData.m_counters[0] = 17;
        fake.Part(WorkspacePart::StartPage).docs = {{"CHtmlPageDoc", "Quorel Home", {}, false}};
        // Three documents in one part make the reversed order visible, and the empty chart of C
        // covers a payload of length zero.
        fake.Part(WorkspacePart::ContinuousRaw).docs = {{"CContTSDoc", "A", {1, 2, 3}, false},
                                                        {"CContTSDoc", "B", {4}, false},
                                                        {"CContTSDoc", "C", {}, false}};
        fake.Part(WorkspacePart::WaveProcessed).docs = {{"CBurstTSProcDoc", "W", {5, 6}, false}};
        bytes = Store(doc);
        // Offset of the first part's count: 4 + 54 + 90 + 73 + 252 = 473. Each path has 17
        // characters and a length byte, and the second file information has an empty path.
        partsStart = 4 + 3 * 18 + (18 + 72) + (1 + 72) + 96 + 92 + 64;
    }
    FakeApp fake;
    // Bound to fake.app, so fake has to be declared, and thereby constructed, first.
    COmbrelGUIDoc doc{fake.app};
    ByteVec bytes;
    std::size_t partsStart = 0;
};

TEST(WorkspaceFile, RoundTripKeepsPathsSettingsAndDocuments)
{
    Golden golden;
    FakeApp fake;
    COmbrelGUIDoc doc(fake.app);
    // Set before the load, which may overwrite just the fields it reads. Replacing the whole wave
    // record would lose these two.
    doc.m_waveProcParam.m_waveCellMinDepth = 55.0; // not in the file
    doc.m_waveProcParam.m_astDetection = 3;        // not in the file
    Load(doc, golden.bytes);

    EXPECT_EQ(doc.GetDataFilePath(), "/data/run 7/x.wpr");
    EXPECT_EQ(doc.GetRawDataPath(), "/data/run 7/x.wpr");
    EXPECT_EQ(doc.GetProcessedDataPath(), "/data/run 7/x.wpb");
    EXPECT_EQ(doc.m_rawFileInfo.m_path, "/data/run 7/x.wpr");
    EXPECT_EQ(doc.m_rawFileInfo.m_mainData.m_structureId, 0x20);
    EXPECT_EQ(doc.m_rawFileInfo.m_mainData.m_counters[0], 17);
    EXPECT_EQ(doc.m_waveProcParam.m_waveCellMinDepth, 55.0);
    EXPECT_EQ(doc.m_waveProcParam.m_astDetection, 3);
    // The flags are found again when the data file is attached.
    EXPECT_FALSE(doc.HasRawDataFile() || doc.HasProcessedDataFile());
    EXPECT_FALSE(fake.app.workspaceLoading);
    // Serialize alone leaves the flag set; opening the same content through OnOpenDocument ends
    // with it cleared.
    EXPECT_TRUE(doc.IsModified());

    // Every part saw the loading flag set; the documents come back in the
    // order they were written (the template's order reversed).
    for (const auto& part : fake.parts) {
        // A single true means the part was loaded exactly once, while workspaceLoading was set.
        EXPECT_EQ(part->loadingSeen, std::vector<bool>{true});
        EXPECT_EQ(part->discards, 0);
    }
    const auto& cont = fake.Part(WorkspacePart::ContinuousRaw).loaded;
    ASSERT_EQ(cont.size(), 3u);
    EXPECT_EQ(cont[0].title, "C");
    EXPECT_EQ(cont[2].title, "A");
    EXPECT_EQ(cont[2].chart, (ByteVec{1, 2, 3}));
    EXPECT_TRUE(fake.Part(WorkspacePart::WaveRaw).loaded.empty());
    ASSERT_EQ(fake.Part(WorkspacePart::WaveProcessed).loaded.size(), 1u);
    EXPECT_EQ(fake.Part(WorkspacePart::WaveProcessed).loaded[0].className, "CBurstTSProcDoc");

    // Stored again with the documents as loaded: a second save writes them
    // in the first order again.
    for (auto& part : fake.parts)
        part->docs = part->loaded;
    // With docs now C, B, A the part writes A, B, C, which differs from the golden bytes.
    EXPECT_NE(Store(doc), golden.bytes);
    for (auto& part : fake.parts)
        std::reverse(part->docs.begin(), part->docs.end());
    EXPECT_EQ(Store(doc), golden.bytes);
}

TEST(WorkspaceFile, CodePagePathsLoadAsUtf8)
{
    // A path written on Windows in its 8-bit code page: 0xE9 is "e acute".
    AppState app;
    COmbrelGUIDoc doc(app);
    ByteVec bytes = Store(doc);
    const ByteVec stored = {'C', ':', '\\', 'M', 'e', 's', 's', 'u', 'n', 'g', ' ', 0xE9, '.', 'w', 'p', 'r'};
    ByteVec withPath = Bytes().I32(110).Str(std::string(stored.begin(), stored.end())).b;
    // The default document's first path is empty and takes one byte, so skipping 5 bytes drops the
    // old marker and that path.
    withPath.insert(withPath.end(), bytes.begin() + 5, bytes.end());
    Load(doc, withPath);
    EXPECT_EQ(doc.GetDataFilePath(), "C:\\Messung \xC3\xA9.wpr");
    const ByteVec again = Store(doc);
    // The path grows from 16 to 17 bytes because E9 becomes the pair C3 A9. The letter has index
    // 11 in the path, which starts at offset 5, hence offsets 16 and 17.
    EXPECT_EQ(again[4], stored.size() + 1);
    EXPECT_EQ(again[4 + 12], 0xC3);
    EXPECT_EQ(again[4 + 13], 0xA9);
}

TEST(WorkspaceFile, StoredFlagsLoadAsZeroOrOne)
{
    Golden golden;
    // The direction convention is the last int32 of the wave settings.
    const std::size_t convention = golden.partsStart - 64 - 4;
    ByteVec bytes = golden.bytes;
    // Offset 473 - 64 - 4 = 405 holds the low byte of the int32. If the layout moved, the test
    // stops here before it alters some other field.
    ASSERT_EQ(bytes[convention], 1);
    bytes[convention] = 2;
    FakeApp fake;
    COmbrelGUIDoc doc(fake.app);
    Load(doc, bytes);
    EXPECT_EQ(doc.m_waveProcParam.m_directionConvention, 1);
    EXPECT_EQ(Store(doc)[convention], 1);
}

TEST(WorkspaceFile, ForeignChartBlockIsSkippedOursReadBack)
{
    FakeApp fake;
    COmbrelGUIDoc doc(fake.app);
    const ByteVec base = Store(doc); // five empty parts at the end
    // The continuous raw part with one document whose block another
    // charting engine wrote, then one of ours.
    ByteVec bytes(base.begin(), base.end() - 20);
    // Replaces the five 4-byte counts cut off above. The second count belongs to the continuous
    // raw part.
    Bytes parts;
    parts.I32(0);
    // A block is a little-endian length, a four-letter tag and the rest: 10 covers GLOB and six
    // bytes.
    parts.I32(2).Str("CContTSDoc").Str("foreign").Raw({10, 0, 0, 0, 'G', 'L', 'O', 'B', 1, 2, 3, 4, 5, 6});
    // The length 11 covers KLVC, the int32 1 and three payload bytes, of which the load hands back
    // just 7, 7, 7.
    parts.Str("CContTSDoc").Str("ours").Raw({11, 0, 0, 0, 'K', 'L', 'V', 'C', 1, 0, 0, 0, 7, 7, 7});
    parts.I32(0).I32(0).I32(0);
    bytes.insert(bytes.end(), parts.b.begin(), parts.b.end());

    FakeApp loaded;
    COmbrelGUIDoc other(loaded.app);
    Load(other, bytes);
    const auto& docs = loaded.Part(WorkspacePart::ContinuousRaw).loaded;
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(docs[0].foreignChart);
    EXPECT_EQ(docs[0].title, "foreign");
    EXPECT_FALSE(docs[1].foreignChart);
    EXPECT_EQ(docs[1].chart, (ByteVec{7, 7, 7}));
}

TEST(WorkspaceFile, CutAtEveryOffsetFailsCleanly)
{
    Golden golden;
    // The full length is left out, since that file loads. A fresh application and document for
    // each cut keep one failure from affecting the next.
    for (std::size_t cut = 0; cut < golden.bytes.size(); ++cut) {
        FakeApp fake;
        COmbrelGUIDoc doc(fake.app);
        const ByteVec bytes(golden.bytes.begin(), golden.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(Load(doc, bytes), fw::ArchiveException) << cut;
        EXPECT_FALSE(fake.app.workspaceLoading) << cut;
        // From offset 473 on, the first part's load has begun, so it is rolled back once, even if
        // its own documents were complete and a later part failed.
        const int expectedDiscards = cut >= golden.partsStart ? 1 : 0;
        EXPECT_EQ(fake.Part(WorkspacePart::StartPage).discards, expectedDiscards) << cut;
        for (const auto& part : fake.parts)
            EXPECT_TRUE(part->loaded.empty()) << cut;
    }
}

TEST(WorkspaceFile, HostileLengthsAndNamesFailTheLoad)
{
    // This is 4 + 3 + 146 + 252 = 405, the counterpart of partsStart with empty paths of one
    // length byte each.
    const std::size_t settingsEnd = 4 + 3 * 1 + 2 * (1 + 72) + 96 + 92 + 64;
    struct Case {
        const char* what;
        ByteVec bytes;
        fw::ArchiveException::Cause cause;
    };
    // In the first case the byte FF announces a 16-bit length, FFFF there announces a 32-bit one,
    // and F0 FF FF FF is that length, low byte first.
    std::vector<Case> cases;
    // A path whose 32-bit length is 0xFFFFFFF0: refused before anything is
    // allocated for it.
    cases.push_back({"huge path", Bytes().I32(110).Raw({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'}).b,
                     fw::ArchiveException::badFormat});
    // A file information path that claims more than is left.
    cases.push_back({"long file information path", Bytes().I32(110).Str("").Str("").Str("").Raw({200, 'x'}).b,
                     fw::ArchiveException::badFormat});
    {
        AppState app;
        COmbrelGUIDoc doc(app);
        ByteVec base = Store(doc);
        ASSERT_EQ(base.size(), settingsEnd + 20);
        // Cuts off the five zero counts, so each case below supplies its own part sections after
        // valid settings.
        base.resize(settingsEnd);
        cases.push_back({"huge document count", Bytes().Raw(base).I32(0x7FFFFFFF).b, fw::ArchiveException::badFormat});
        cases.push_back({"unknown class name",
                         Bytes().Raw(base).I32(1).Str("CContTsDoc").Str("t").I32(0).I32(0).I32(0).I32(0).b,
                         fw::ArchiveException::badFormat});
        // The document sits in the second part, and its block claims 0xFFFFFFF0 bytes with four
        // left.
        Bytes chart;
        chart.Raw(base).I32(0).I32(1).Str("CContTSDoc").Str("t").Raw({0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4});
        cases.push_back({"huge chart block", chart.b, fw::ArchiveException::badFormat});
    }
    for (const Case& c : cases) {
        FakeApp fake;
        COmbrelGUIDoc doc(fake.app);
        // A try block instead of EXPECT_THROW, since the cause has to be read from the exception.
        try {
            Load(doc, c.bytes);
            ADD_FAILURE() << c.what;
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause) << c.what;
        }
        EXPECT_FALSE(fake.app.workspaceLoading) << c.what;
        for (const auto& part : fake.parts)
            EXPECT_TRUE(part->loaded.empty()) << c.what;
    }

    // A template the application lacks cannot hold documents.
    AppState bare;
    COmbrelGUIDoc doc(bare);
    ByteVec base = Store(doc);
    base.resize(settingsEnd);
    const ByteVec withDocument = Bytes().Raw(base).I32(1).Str("CHtmlPageDoc").Str("t").I32(0).I32(0).I32(0).I32(0).b;
    EXPECT_THROW(Load(doc, withDocument), fw::ArchiveException);
    // A count below zero is taken as no documents, so the load goes through even without template
    // parts.
    const ByteVec negativeCount = Bytes().Raw(base).I32(-5).I32(0).I32(0).I32(0).I32(0).b;
    EXPECT_NO_THROW(Load(doc, negativeCount));
}

TEST(WorkspaceFile, DamagedFileFailsTheOpenWithTheFileNamed)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    Golden golden;
    testdata::TempDir dir;
    const std::string path = (dir / "cut.qwf").string();
    testdata::FileWriter file;
    // Ten bytes into the parts come the count, the class name's length byte and five of its
    // characters, so the failure falls inside the first part.
    file.AddBytes(fw::Bytes(golden.bytes.data(), golden.partsStart + 10));
    file.Write(path);

    FakeApp fake;
    COmbrelGUIDoc doc(fake.app);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(prompt.entries.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so the wording after the
    // file name is left open.
    EXPECT_EQ(prompt.entries[0].text.rfind(path + "\r", 0), 0u) << prompt.entries[0].text;
    EXPECT_FALSE(fake.app.workspaceLoading);
    EXPECT_EQ(fake.Part(WorkspacePart::StartPage).discards, 1);
    // A part that the load never reached is not asked to discard.
    EXPECT_EQ(fake.Part(WorkspacePart::ContinuousRaw).discards, 0);
    // The paths come before the parts in the file, so they had been read when the load failed.
    // Being empty here shows that the document was cleared afterwards.
    EXPECT_TRUE(doc.GetDataFilePath().empty());
    EXPECT_TRUE(doc.GetPathName().empty());

    // A file that is not there.
    prompt.entries.clear();
    const std::string missing = (dir / "none.qwf").string();
    EXPECT_FALSE(doc.OnOpenDocument(missing));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{missing + "\rFile not found."});

    // The whole file opens: path set, not modified.
    testdata::FileWriter whole;
    whole.AddBytes(fw::Bytes(golden.bytes.data(), golden.bytes.size()));
    whole.Write(dir / "whole.qwf");
    COmbrelGUIDoc ok(fake.app);
    EXPECT_TRUE(ok.OnOpenDocument((dir / "whole.qwf").string()));
    EXPECT_EQ(ok.GetPathName(), (dir / "whole.qwf").string());
    EXPECT_FALSE(ok.IsModified());
    EXPECT_EQ(ok.GetProcessedDataPath(), "/data/run 7/x.wpb");
}

// The framework's save as far as these tests need it: a chooser scripted
// with one answer (none: Cancel), then the document's own save.
struct ScriptedSave {
    ScriptedSave()
    {
        // The hook keeps a pointer to this object, which must therefore stay in place until the
        // destructor removes the hook.
        fw::Document::SetSaveHook([this](fw::Document& d, bool saveAs) {
            std::string path = d.GetPathName();
            // A known path is used without asking unless Save As is wanted. Cancel returns before
            // OnSaveDocument, so nothing is written.
            if (saveAs || path.empty()) {
                ++asked;
                if (!answer)
                    return false;
                path = *answer;
            }
            return d.OnSaveDocument(path);
        });
    }
    ~ScriptedSave() { fw::Document::SetSaveHook(nullptr); }
    std::optional<std::string> answer;
    int asked = 0;
};

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The directory iterator gives entries in no set order, so they are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WorkspaceFile, SaveThroughTheFramework)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    ScriptedSave save;
    testdata::TempDir dir;
    Golden golden;
    COmbrelGUIDoc& doc = golden.doc;
    doc.SetModifiedFlag(true);

    // Cancel in the chooser: nothing written, still modified.
    EXPECT_FALSE(doc.OnFileSaveWorkspace());
    EXPECT_EQ(save.asked, 1);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    EXPECT_TRUE(doc.IsModified());

    // Save As: the file holds the workspace; the name becomes the document's.
    const std::string path = (dir / "w.qwf").string();
    save.answer = path;
    EXPECT_TRUE(doc.OnFileSaveWorkspaceAs());
    EXPECT_EQ(save.asked, 2);
    EXPECT_EQ(testdata::ReadFile(path), golden.bytes);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"w.qwf"});

    // Save under the known name asks nothing.
    doc.m_processedDataPath = "/data/run 7/y.wpb";
    EXPECT_TRUE(doc.OnFileSaveWorkspace());
    EXPECT_EQ(save.asked, 2);
    EXPECT_NE(testdata::ReadFile(path), golden.bytes);
    EXPECT_TRUE(prompt.entries.empty());
}

TEST(WorkspaceFile, FailedSaveKeepsTheOldFile)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    ScriptedSave save;
    testdata::TempDir dir;
    const fs::path path = dir / "w.qwf";
    const ByteVec old = {'o', 'l', 'd'};
    testdata::FileWriter file;
    file.AddBytes(fw::Bytes(old.data(), old.size()));
    file.Write(path);

    Golden golden;
    COmbrelGUIDoc& doc = golden.doc;
    doc.SetPathName(path.string());
    doc.SetModifiedFlag(true);

    // The new content cannot be written: the process may write no file
    // larger than 16 bytes (works whatever the user's rights are).
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Copying keeps the hard limit, so the soft limit can be raised back afterwards without
    // special rights.
    struct rlimit small = before;
    small.rlim_cur = 16;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with an error that the save can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Checked only after the limit and the handler are restored, so a failing check cannot leave
    // the process unable to write files.
    const bool saved = doc.OnFileSaveWorkspace();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(testdata::ReadFile(path), old);
    // The full listing would also show a partly written extra file left in the folder.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"w.qwf"});
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(prompt.entries.size(), 1u);
    EXPECT_EQ(prompt.entries[0].text, path.string() + "\rDisk full.");
    EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Error);

    // A read-only folder, where the user's rights apply.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Asked rather than assumed: a privileged user can write despite the mode bits, and then the
    // checks below are skipped.
    const bool folderWritable = ::access(dir.Path().c_str(), W_OK) == 0;
    prompt.entries.clear();
    if (!folderWritable) {
        EXPECT_FALSE(doc.OnFileSaveWorkspace());
        EXPECT_EQ(testdata::ReadFile(path), old);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(prompt.entries.size(), 1u);
        EXPECT_EQ(prompt.entries[0].text, path.string() + "\rAccess denied.");
    }
    // Gives write access back so that the folder's contents can be removed.
    fs::permissions(dir.Path(), fs::perms::owner_all);
}

} // namespace
