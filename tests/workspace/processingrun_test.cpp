/*
 * Drives ProcessingRun from a raw file in a temporary folder to the processed file beside it, then
 * reads the result back with the record scanner. Workspace owns what the run's context refers to,
 * and Attach puts it in the state of an opened file, so Attach comes before the run. The wave
 * library is replaced by fixed functions that share g_lib, and the quality engine is wrapped so
 * that its input can be inspected. Failure tests plant an earlier processed file and check that
 * it, the raw file and the folder stay as they were. Further tests compare the prepared set-up
 * structures byte by byte.
 */
#include "workspace/processingrun.h"

#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/outofmemory.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "records/wavelibrarycalls.h"
#include "testdata/byteimage.h"
#include "testdata/configwriter.h"
#include "testdata/datafilewriter.h"
#include "testdata/filemodes.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"
#include "workspace/processedrecords.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------ wave library stand-in

// Records the method handed over and returns one fixed result per burst.
struct WaveLibraryState {
    // Stays -1 until the run hands over its settings, so a call that was left out is told from a
    // real method.
    std::int32_t method = -1;
    int processed = 0;
    // Chooses which 0x62 records the results lead to; 0b001 gives a single one.
    std::uint8_t spectrumKind = 0b001;
};
// The library is a table of plain function pointers, which cannot carry an object, so the state is
// reached through this pointer. The fixture sets it before each test and clears it afterwards; a
// call outside that time would dereference null.
WaveLibraryState* g_lib = nullptr;

std::int32_t LibSetInstrumentConfig(const WaveInstrumentConfig*) { return 0; }
std::int32_t LibSetProcPar(WaveProcPar* p)
{
    // The method is the first 32-bit field of the settings, read by its position.
    std::memcpy(&g_lib->method, p, sizeof g_lib->method);
    return 0;
}
std::int32_t LibSetWaveHeader(WaveHeader*) { return 1; }
std::int32_t LibSetWaveSample(WaveSample*) { return 0; }
std::int32_t LibSetWaveSampleSUV(WaveSampleSUV*) { return 0; }
// Fills the first 4096 floats, the 2 x 2048 pressure-side values of a full burst, with 12.000 to
// 12.099 repeating every 100. It serves two entries of the table below.
std::int32_t LibPreProcess(std::int32_t, WavePreProcessData* d)
{
    for (int i = 0; i < 4096; ++i) {
        const float v = 12.0f + 0.001f * static_cast<float>(i % 100);
        std::memcpy(reinterpret_cast<std::uint8_t*>(d) + 4 * i, &v, 4);
    }
    return 0;
}
std::uint8_t LibProcess()
{
    // One call per burst that gets as far as processing, so the tests can tell a burst that was
    // left out from one with empty results.
    ++g_lib->processed;
    return 1;
}
std::int32_t LibGetWavePar(WavePar* p)
{
    // Starts from zeros, so that the fields not named here have a known value instead of whatever
    // the caller's struct held.
    WavePar w{};
    w.Hm0 = 1.5f;
    w.Tp = 8.5f;
    w.meanPressure = 10.25f;
    *p = w;
    return 0;
}
std::int32_t LibGetMeanBurstCurrent(MeanBurstCurrent*) { return 0; }
std::int32_t LibGetWaveSpectrum(WaveSpectrum* s)
{
    // The coefficients are left as the caller passed them; the kind alone decides which records
    // are written.
    s->spectrumKind = g_lib->spectrumKind;
    return 0;
}
std::int32_t LibGetFullWaveDirSpectrum(FullDirSpectrum*) { return 0; }
std::int32_t LibGetBandEst(WaveBandEst*) { return 0; }
std::int32_t LibGetScaledEnergySpecAllType(ScaledEnergySpectra* s)
{
    s->scalePressure = 1000;
    return 0;
}
std::int32_t LibSetSpectraUsed(const WaveSpectraUsed*) { return 0; }
std::int32_t LibSetFourierCoefficientSpectra(WaveSpectrum*) { return 0; }
std::int32_t LibGetFullDirSpectraWithEnergy(FullDirSpectrum*) { return 0; }

// Filled by position, so the order must be that of the members of WaveLibraryCalls. Several
// functions share a signature, for instance the getter and the setter that take a WaveSpectrum,
// and a swap of those would still compile.
const WaveLibraryCalls kLibrary = {
    LibSetInstrumentConfig, LibSetProcPar,       LibSetWaveHeader,       LibSetWaveSample,
    LibSetWaveSampleSUV,    LibPreProcess,       LibPreProcess,          LibProcess,
    LibGetWavePar,          LibGetMeanBurstCurrent, LibGetWaveSpectrum,  LibGetFullWaveDirSpectrum,
    LibGetBandEst,          LibGetScaledEnergySpecAllType, LibSetSpectraUsed,
    LibSetFourierCoefficientSpectra, LibGetFullDirSpectraWithEnergy,
};

// ------------------------------------------------------------ quality spy

// Sees every call and passes it on to our engine.
struct SpyEngine final : CurrentQualityEngine {
    std::int32_t QMSetCurrentDataInfo(const CurrentDataInfo* info) override
    {
        // Copied before the call is passed on, so the test sees what the run handed over, whatever
        // the engine does with it.
        ++infoCalls;
        lastInfo = *info;
        return real.QMSetCurrentDataInfo(info);
    }
    std::int32_t QMCurrentQuality(const CurrentQualityParams* params, const CurrentQualitySample* sample,
                                  CurrentQualityArea1* a1, CurrentQualityArea2* a2) override
    {
        // The whole block is kept as bytes, one entry per quality check; the number of entries is
        // the number of profiles checked.
        samples.push_back(testdata::RawBytes(*sample));
        return real.QMCurrentQuality(params, sample, a1, a2);
    }
    int infoCalls = 0;
    CurrentDataInfo lastInfo{};
    std::vector<Bytes> samples;
    // The real checks stand behind the spy, so quality records in the output carry genuine flags.
    CurrentQualityChecks real;
};

// ------------------------------------------------------------ the document's members

struct Workspace {
    AppState app;
    std::string rawPath;
    std::string processedPath;
    bool rawFileFlag = true;
    bool processedFileFlag = false;
    CFileInfo rawInfo;
    CFileInfo processedInfo;
    CProfProcParam profParam;
    CWaveProcParam waveParam;
    std::array<std::uint8_t, CQmConf::kHardwareSize> hardwareCopy{};
    std::array<std::uint8_t, CQmConf::kHeadSize> headCopy{};
    std::array<std::uint8_t, CQmConf::kUserSize> userCopy{};
    // These objects must be declared before the context: members are initialised in declaration
    // order, and the context's initialiser dereferences the three pointers.
    std::unique_ptr<CProfileData> profile = std::make_unique<CProfileData>();
    std::unique_ptr<CSensorData> sensor = std::make_unique<CSensorData>();
    std::unique_ptr<CWaveDataEx> wave = std::make_unique<CWaveDataEx>();
    struct Quality {
        CurrentDataInfo info{};
        CurrentQualityParams params{};
        CurrentQualityArea1 area1{};
        CurrentQualityArea2 area2{};
    };
    std::unique_ptr<Quality> quality = std::make_unique<Quality>();
    std::uint16_t noiseLevel = 0;
    CSystemTime firstInWindow;
    CSystemTime lastInWindow;
    SpyEngine engine;
    fw::RecordingProgressPane progress;
    // Bound to the members above, so a change made to the workspace after construction reaches the
    // run, and the run's flags and times appear in the workspace. For the same reason a Workspace
    // has to stay where it was built.
    ProcessingContext context{app,           rawPath,   processedPath, rawFileFlag, processedFileFlag,
                              rawInfo,       processedInfo, profParam, waveParam,   hardwareCopy,
                              headCopy,      userCopy,  *profile,      *sensor,     *wave,
                              quality->info, quality->params, quality->area1, quality->area2, noiseLevel,
                              firstInWindow, lastInWindow, engine};

    // Installs the recording pane; a test that wants another pane replaces the pointer after
    // construction.
    Workspace() { app.progressPane = &progress; }

    // Attaches a raw file as opening it would: the configuration and the
    // file's first and last time; the window is the whole file.
    void Attach(const fs::path& raw, const testdata::ProcessingFile& file)
    {
        rawPath = raw.string();
        // Same folder and stem with another extension: run.wpr gives run.wpb.
        processedPath = (raw.parent_path() / (raw.stem().string() + ".wpb")).string();
        // The header is read from the bytes in memory and not from the disk, so a workspace can be
        // attached to a raw file that does not exist. ASSERT returns from Attach on failure and
        // leaves the times unset.
        ASSERT_TRUE(rawInfo.ReadHeader(file.bytes));
        rawInfo.m_path = rawPath;
        const CSystemTime first(file.profileTimes.front());
        CSystemTime last(file.profileTimes.back());
        // A burst may come after the last profile. Without this the file's end would be the last
        // profile and such a burst would fall outside the window.
        for (const fw::SYSTEMTIME& t : file.burstTimes)
            if (CSystemTime(t) > last)
                last = CSystemTime(t);
        rawInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = first;
        app.fileLastTime = last;
        app.windowStart = first;
        app.windowEnd = last;
    }
};

// One record of a processed file as the scanner finds it.
struct Found {
    // Offsets count from the start of the file, not from the first record, so they can index the
    // file's bytes directly.
    std::uint8_t id;
    std::size_t offset;
    std::size_t size;
};

// The records after the configuration structures, walked with the scanner;
// every byte must belong to a record that it accepts.
std::vector<Found> Walk(const Bytes& file, std::size_t start = 784)
{
    // The default start, 784, is where the configuration ends: the user block begins at 272 and is
    // 512 bytes long.
    std::vector<Found> out;
    EXPECT_GE(file.size(), start);
    CQmDataBuffer scanner(file.data() + start, file.size() - start);
    std::size_t covered = 0;
    for (const std::uint8_t* p = scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId); p != nullptr;
         p = scanner.FindNextRecord()) {
        const auto offset = static_cast<std::size_t>(scanner.GetLastRecordPosition());
        // The size is read with no more bytes than are left in the file, counted from the record's
        // own position.
        const auto size = static_cast<std::size_t>(QmRecord::GetSize(fw::Bytes(p, file.size() - start - offset)));
        // The scanner skips bytes it does not recognise, so finding the expected records is not
        // enough. Each one must start exactly where the last ended.
        EXPECT_EQ(offset, covered) << "bytes the scanner passed over";
        covered = offset + size;
        out.push_back({p[1], start + offset, size});
    }
    // Catches leftovers after the last record, which the comparison in the loop cannot see.
    EXPECT_EQ(covered, file.size() - start);
    return out;
}

std::vector<std::uint8_t> Ids(const std::vector<Found>& records)
{
    std::vector<std::uint8_t> ids;
    for (const Found& f : records)
        ids.push_back(f.id);
    return ids;
}

// The set of file names shows both a missing processed file and a temporary file left behind.
std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The raw file's bytes and time, to compare after every run.
struct RawSnapshot {
    // Must be taken after the raw file is written and before the run starts. The time is kept as
    // well because rewriting the same bytes would pass a comparison of contents.
    explicit RawSnapshot(const fs::path& p) : path(p), bytes(testdata::ReadFile(p)), time(fs::last_write_time(p)) {}
    void ExpectUnchanged() const
    {
        EXPECT_EQ(testdata::ReadFile(path), bytes) << "raw file bytes";
        EXPECT_EQ(fs::last_write_time(path), time) << "raw file time";
    }
    fs::path path;
    Bytes bytes;
    fs::file_time_type time;
};

class ProcessingRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib.spectrumKind = 0b001;
        g_lib = &lib;
        // The prompt is global, so messages from the run are recorded here and no dialog is
        // needed.
        fw::SetUserPrompt(&prompt);
    }
    void TearDown() override
    {
        // Both pointers aim at members of this fixture and have to be cleared before it is
        // destroyed.
        fw::SetUserPrompt(nullptr);
        g_lib = nullptr;
        // The mark is global as well; left set, it could make the next test report a memory
        // shortage.
        fw::ClearOutOfMemoryMark();
    }

    WaveLibraryState lib;
    ScopedWaveLibrary library{kLibrary};
    fw::RecordingPrompt prompt;
    testdata::TempDir dir;
};

testdata::ProcessingFileSpec FourProfilesOneBurst()
{
    testdata::ProcessingFileSpec spec; // 3 beams, 5 cells, 4 profiles of 0x20
    // Indices count from 0, so 3 puts the burst after the fourth and last profile.
    spec.burstAfter = {3};
    return spec;
}

// ------------------------------------------------------------ the run

TEST_F(ProcessingRunTest, ProfilesWithQualityRecordsThenTheBurstsResults)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "run.wpr");
    const RawSnapshot raw(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);
    ProcessingRun run(ws.context);

    ASSERT_TRUE(run.RunProcessing());
    EXPECT_TRUE(prompt.entries.empty());
    EXPECT_TRUE(ws.processedFileFlag);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"run.wpr", "run.wpb"}));
    raw.ExpectUnchanged();

    const Bytes out = testdata::ReadFile(dir / "run.wpb");
    // The configuration: the raw file's up to the processing settings.
    ASSERT_GE(out.size(), 784u);
    // 616 = 272 + 344: the hardware and head blocks and the user block up to its byte 344, where
    // the words written by this run begin.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 616, file.bytes.begin()));
    // The workspace's copy of the user block must equal the one in the file, settings of this run
    // included.
    EXPECT_TRUE(std::equal(ws.userCopy.begin(), ws.userCopy.end(), out.begin() + 272));
    const auto records = Walk(out);
    // The burst has no later header to close it, so its results come at the end of the file, after
    // the fourth pair.
    EXPECT_EQ(Ids(records), (std::vector<std::uint8_t>{0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x60, 0x61,
                                                       0x61, 0x62, 0x67, 0x63}));
    // Each profile unchanged, its quality record after it with its time.
    for (std::size_t i = 0; i < 4; ++i) {
        const Found& p = records[2 * i];
        const Found& q = records[2 * i + 1];
        EXPECT_EQ(Bytes(out.begin() + static_cast<long>(p.offset), out.begin() + static_cast<long>(p.offset + p.size)),
                  file.profiles[i]);
        // 3 beams x 5 cells: 14 + 105 + 40 bytes, a pad byte and the checksum.
        EXPECT_EQ(q.size, 162u);
        EXPECT_TRUE(std::equal(out.begin() + static_cast<long>(q.offset + 4), out.begin() + static_cast<long>(q.offset + 10),
                               file.profiles[i].begin() + 4));
    }
    // The engine is told about the instrument once per run and asked once per profile, four times
    // here.
    EXPECT_EQ(ws.engine.infoCalls, 1);
    EXPECT_EQ(ws.engine.samples.size(), 4u);
    EXPECT_EQ(lib.processed, 1);
    EXPECT_EQ(run.Counts().profiles, 4);
    EXPECT_EQ(run.Counts().bursts, 1);
    EXPECT_EQ(CSystemTime(file.profileTimes.front()), ws.firstInWindow);
}

// The newest family's text configuration record follows the three
// structures in the raw file; the processed file carries it whole, byte for
// byte, with the profiles right after it.
TEST_F(ProcessingRunTest, TheTextConfigurationRecordIsCopiedWhole)
{
    testdata::ProcessingFileSpec spec; // 3 beams, 5 cells, 4 profiles of 0x20
    spec.configure = [](CQmConf& conf) {
        // The family decides whether a text record is looked for, so the configuration is replaced
        // as a whole; beams and cells are then set back to 3 and 5 to match the profiles.
        testdata::ConfigSpec newest = testdata::NewestFamilyConfigSpec(true);
        newest.beams = 3;
        newest.cells = 5;
        conf = testdata::MakeConfig(newest);
    };
    auto file = testdata::MakeProcessingFile(spec);
    ASSERT_TRUE(file.conf.IsVl3rxFamily());
    const Bytes text = testdata::TextConfigRecord("[Deployment]\nName=Harbour mouth\nCells=05\n\n");
    // Records count their size in 16-bit words, so a text record of odd length could not be
    // framed.
    ASSERT_EQ(text.size() % 2, 0u);
    // Right after the three structures and before the first profile, the place the header reader
    // expects it.
    file.bytes.insert(file.bytes.begin() + 784, text.begin(), text.end());
    file.Write(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);
    // Shows that reading the header picked up the record; without this a failure further down
    // could have either cause.
    ASSERT_EQ(ws.rawInfo.m_textRecord, text);
    ProcessingRun run(ws.context);

    ASSERT_TRUE(run.RunProcessing()) << (prompt.entries.empty() ? "" : prompt.entries[0].text);
    const Bytes out = testdata::ReadFile(dir / "run.wpb");
    // The two extra bytes are the sync byte and id of the first profile, which are read below.
    ASSERT_GE(out.size(), 784u + text.size() + 2);
    EXPECT_EQ(Bytes(out.begin() + 784, out.begin() + 784 + static_cast<long>(text.size())), text);
    // The first profile right after the record.
    EXPECT_EQ(out[784 + text.size()], QmRecord::kSync);
    EXPECT_EQ(out[784 + text.size() + 1], 0x20);
    EXPECT_EQ(run.Counts().profiles, 4);
}

TEST_F(ProcessingRunTest, QualityRecordsDecodeAfterTheirProfiles)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);
    ws.profParam.m_lowSnrCheck = 1;
    // At 0.43 per count, 60 / 0.43 = 139.5, so an amplitude less than 140 counts above the noise
    // fails.
    ws.profParam.m_lowSnrThreshold = 60.0; // rejects every cell whose amplitude is below noise + 140
    ProcessingRun run(ws.context);
    ASSERT_TRUE(run.RunProcessing());

    const Bytes out = testdata::ReadFile(dir / "run.wpb");
    const auto records = Walk(out);
    // The decoder needs the layout of the profiles first: beams, cells and the velocity scale come
    // from the set-up, not from the record.
    ws.profile->Init(ProcessingRun::BuildCurrentSetup(ws.rawInfo.m_conf, ws.rawInfo.m_config));
    const testdata::CurrentValues v = testdata::PatternValues(3, 5, 0);
    ASSERT_TRUE(ws.profile->Decode(nullptr, fw::Bytes(out.data() + records[0].offset, records[0].size), true));
    // The second decode adds to the same object: the quality record carries flags for the cells
    // that the profile before it filled.
    ASSERT_TRUE(ws.profile->Decode(nullptr, fw::Bytes(out.data() + records[1].offset, records[1].size), true));
    // The level the run itself used, so the expected flags below rest on the same number.
    const int noise = ws.noiseLevel;
    for (int c = 0; c < 5; ++c) {
        bool low = false;
        for (int b = 0; b < 3; ++b) {
            // The pattern runs beam after beam: beam 2, cell 3 of 5 is entry 13.
            const std::size_t k = static_cast<std::size_t>(b * 5 + c);
            EXPECT_NEAR(ws.profile->cells[static_cast<std::size_t>(c)].velocity[b], v.velocity[k] * 0.001, 1e-9);
            // One weak beam is enough to mark the cell. An amplitude below the noise counts as
            // zero and not as a negative ratio.
            low = low || std::max(0, v.amplitude[k] - noise) * 0.43 < 60.0;
        }
        EXPECT_EQ(ws.profile->cellQuality[static_cast<std::size_t>(c)], low ? 1 : 0) << c;
    }
}

TEST_F(ProcessingRunTest, WindowWithoutTheFirstAndLastProfile)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);
    const CSystemTime p2(file.profileTimes[1]);
    const CSystemTime p3(file.profileTimes[2]);
    // The window is kept in two places, the file's span and the application's start and end, and
    // both have to be moved together.
    ws.rawInfo.m_mainData.SetSpan(p2, p3);
    ws.app.windowStart = p2;
    ws.app.windowEnd = p3;
    ProcessingRun run(ws.context);
    ASSERT_TRUE(run.RunProcessing());

    const Bytes out = testdata::ReadFile(dir / "run.wpb");
    const auto records = Walk(out);
    // The burst header lies after the window: no results.
    EXPECT_EQ(Ids(records), (std::vector<std::uint8_t>{0x20, 0x6A, 0x20, 0x6A}));
    EXPECT_EQ(Bytes(out.begin() + static_cast<long>(records[0].offset),
                    out.begin() + static_cast<long>(records[0].offset + records[0].size)),
              file.profiles[1]);
    // Both limits belong to the window, since the second and third profile lie exactly on them and
    // are written.
    EXPECT_EQ(ws.firstInWindow, p2);
    EXPECT_EQ(ws.lastInWindow, p3);
    EXPECT_EQ(lib.processed, 0);
}

TEST_F(ProcessingRunTest, BurstsAndTheirSamples)
{
    // P is what one profile leaves in the output, G what one burst with results leaves for a
    // spectrum kind of 0b001.
    const std::vector<std::uint8_t> P{0x20, 0x6A};
    const std::vector<std::uint8_t> G{0x60, 0x61, 0x61, 0x62, 0x67, 0x63};
    const auto seq = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> ids;
        for (const auto& part : parts)
            ids.insert(ids.end(), part.begin(), part.end());
        return ids;
    };
    struct Case {
        const char* name;
        std::vector<int> burstAfter;
        bool withSamples;
        std::vector<std::uint8_t> ids;
    };
    const Case cases[] = {
        // A header whose samples never came gives no results.
        {"header without samples", {1}, false, seq({P, P, P, P})},
        // P1 B1 P2 P3 B2 P4: burst 1's results where header 2 was met,
        // burst 2's at the end of the file.
        {"two bursts", {0, 2}, true, seq({P, P, P, G, P, G})},
    };
    int index = 0;
    for (const Case& c : cases) {
        testdata::ProcessingFileSpec spec;
        spec.burstAfter = c.burstAfter;
        if (!c.withSamples)
            spec.burst = [](int) {
                // The header is kept and its samples are dropped; the file is otherwise well
                // formed, so the scanner still accepts each record.
                testdata::WaveBurst b = testdata::PatternBurst(8, false);
                b.samples.clear();
                return b;
            };
        const auto file = testdata::MakeProcessingFile(spec);
        // Both cases share the fixture's folder, so each gets a file name of its own.
        const fs::path path = dir / ("b" + std::to_string(index++) + ".wpr");
        file.Write(path);
        Workspace ws;
        ws.Attach(path, file);
        ProcessingRun run(ws.context);
        ASSERT_TRUE(run.RunProcessing()) << c.name;
        EXPECT_EQ(Ids(Walk(testdata::ReadFile(ws.processedPath))), c.ids) << c.name;
    }
}

TEST_F(ProcessingRunTest, ShortProfileRecordsAreSkippedAndCounted)
{
    testdata::ProcessingFileSpec spec;
    const auto file = testdata::MakeProcessingFile(spec);
    // A profile two bytes too short for 3 x 5 cells between the second and third.
    testdata::CurrentValues v = testdata::PatternValues(3, 5, 9);
    // Ten seconds after the second profile, so the record lies inside the window and is counted as
    // too short rather than as outside.
    v.time = testdata::AddSeconds(file.profileTimes[1], 10);
    const Bytes shortRecord = testdata::ProcessingProfile(0x20, v, {}, -4);
    Bytes bytes = file.bytes;
    // Past the configuration and two whole profiles, which are all the same size.
    const std::size_t at = 784 + 2 * file.profiles[0].size();
    bytes.insert(bytes.begin() + static_cast<long>(at), shortRecord.begin(), shortRecord.end());
    // The copy keeps the profile times of the undamaged file, from which Attach sets the window.
    testdata::ProcessingFile damaged = file;
    damaged.bytes = bytes;
    damaged.Write(dir / "short.wpr");

    Workspace ws;
    ws.Attach(dir / "short.wpr", damaged);
    ProcessingRun run(ws.context);
    ASSERT_TRUE(run.RunProcessing());
    EXPECT_EQ(run.Counts().skippedProfiles, 1);
    EXPECT_EQ(run.Counts().profiles, 4);
    // No quality record without its profile: the short one leaves no trace in the output.
    EXPECT_EQ(Ids(Walk(testdata::ReadFile(ws.processedPath))),
              (std::vector<std::uint8_t>{0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A}));
    // Told once, after the file is in place.
    ASSERT_EQ(prompt.entries.size(), 1u);
    EXPECT_EQ(prompt.entries[0].text, ws.rawPath + "\rThe processed data file was written. 1 profile record was "
                                                   "skipped: it is too short for 3 beams x 5 cells.");
    EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Warning);
    EXPECT_TRUE(ws.processedFileFlag);
}

TEST_F(ProcessingRunTest, TheTimeIsReadFromTheRecordsOwnBytes)
{
    // A checksum-valid 10-byte 0x2A record, 2037-01-01 21:00:00: too short
    // for the milliseconds word its kind carries at byte 10, so it has no
    // time; the bytes after it belong to the next profile.
    const Bytes tenBytes{0xA5, 0x2A, 0x05, 0x00, 0x00, 0x00, 0x01, 0x21, 0x37, 0x01};
    // The scanner must accept the record, or it would be passed over as noise and the question of
    // its time would not come up. Size word 5 is 10 bytes.
    ASSERT_EQ(CQmDataBuffer::AcceptedSize(tenBytes.data(), tenBytes.size(), 0x2A), 10u);
    const auto file = testdata::MakeProcessingFile({});
    testdata::ProcessingFile damaged = file;
    const std::size_t at = 784 + file.profiles[0].size();
    damaged.bytes.insert(damaged.bytes.begin() + static_cast<long>(at), tenBytes.begin(), tenBytes.end());
    damaged.Write(dir / "ten.wpr");

    Workspace ws;
    ws.Attach(dir / "ten.wpr", damaged);
    // A window that would hold the record's clock.
    ws.app.windowEnd = CSystemTime(testdata::MakeTime(2038, 1, 1, 0, 0, 0));
    // The span is widened along with the window, up to 2038, so the record's clock of 2037 would
    // fit. That leaves its length as the reason for passing it over.
    ws.rawInfo.m_mainData.SetSpan(ws.app.windowStart, ws.app.windowEnd);
    ProcessingRun run(ws.context);
    ASSERT_TRUE(run.RunProcessing());
    // Passed over as a record without a time, not met as a profile.
    EXPECT_EQ(run.Counts().skippedProfiles, 0);
    EXPECT_EQ(run.Counts().profiles, 4);
    EXPECT_TRUE(prompt.entries.empty());
    // Had the clock been used, the last time in the window would be in 2037.
    EXPECT_EQ(ws.lastInWindow, CSystemTime(file.profileTimes.back()));
}

// An earlier processed file that a failed run must leave as it was.
Bytes EarlierProcessedFile(const fs::path& path)
{
    // Five bytes that do not make a record, so a file that was replaced or partly overwritten
    // cannot be mistaken for this one.
    const Bytes bytes{0xA5, 0x00, 0x11, 0x22, 0x33};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return bytes;
}

TEST_F(ProcessingRunTest, RunThatWritesNothingOfWhatItMetFails)
{
    const std::vector<std::uint8_t> G{0x60, 0x61, 0x61, 0x62, 0x67, 0x63};
    const std::vector<std::uint8_t> P4{0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A};
    // The count and the 8 cells come from the configuration's claim, not from the profiles, which
    // hold 5 cells.
    const std::string skipped = " 4 profile records were skipped: they are too short for 3 beams x 8 cells.";
    struct Case {
        const char* name;
        bool profilesTooShort; // the configuration claims 8 cells
        bool burst;            // one burst after the last profile
        bool burstComplete;    // else 5 of its 8 samples: no results
        bool result;
        std::string message;   // after the raw path
        fw::PromptKind kind;
        std::vector<std::uint8_t> ids; // of the processed file afterwards; empty: the earlier file kept
    };
    // The run succeeds when at least one profile or one group of results is written. Skipped
    // profiles turn a success into a warning, while a run without any output is an error and keeps
    // the earlier file. A burst without results is mentioned just in that error.
    const Case cases[] = {
        {"profiles, no burst", false, false, true, true, "", fw::PromptKind::Information, P4},
        {"profiles, a burst without results", false, true, false, true, "", fw::PromptKind::Information, P4},
        {"every profile too short, a burst with results", true, true, true, true,
         "\rThe processed data file was written." + skipped, fw::PromptKind::Warning, G},
        {"every profile too short, no burst", true, false, true, false,
         "\rNothing was processed." + skipped + " The processed data file was not changed.", fw::PromptKind::Error, {}},
        {"every profile too short, a burst without results", true, true, false, false,
         "\rNothing was processed." + skipped + " No wave burst gave results. The processed data file was not changed.",
         fw::PromptKind::Error, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdata::ProcessingFileSpec spec;
        // After the last profile, so that its results could be the sole output when the profiles
        // are too short.
        if (c.burst)
            spec.burstAfter = {3};
        if (!c.burstComplete)
            spec.burst = [](int) {
                testdata::WaveBurst b = testdata::PatternBurst(8, false);
                // The header announces 8 samples and 5 arrive, so the burst stays incomplete up to
                // the end of the file.
                b.samples.resize(5);
                return b;
            };
        const auto file = testdata::MakeProcessingFile(spec);
        const std::string name = "m" + std::to_string(index++);
        file.Write(dir / (name + ".wpr"));
        const Bytes earlier = EarlierProcessedFile(dir / (name + ".wpb"));
        Workspace ws;
        ws.Attach(dir / (name + ".wpr"), file);
        // Changed after Attach, so the records in the file keep 5 cells and each is shorter than 3
        // beams x 8 cells need.
        if (c.profilesTooShort)
            ws.rawInfo.m_config.m_cells = 8;
        // The prompt lives as long as the fixture, so messages of the previous case have to go
        // first.
        prompt.entries.clear();
        ProcessingRun run(ws.context);
        EXPECT_EQ(run.RunProcessing(), c.result);
        EXPECT_EQ(ws.processedFileFlag, c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(prompt.entries.empty());
        } else {
            ASSERT_EQ(prompt.entries.size(), 1u);
            EXPECT_EQ(prompt.entries[0].text, ws.rawPath + c.message);
            EXPECT_EQ(prompt.entries[0].kind, c.kind);
        }
        if (c.ids.empty())
            EXPECT_EQ(testdata::ReadFile(ws.processedPath), earlier);
        else
            EXPECT_EQ(Ids(Walk(testdata::ReadFile(ws.processedPath))), c.ids);
        EXPECT_EQ(Names(dir.Path()).count(name + ".wpb"), 1u);
        // The raw and the processed file of each case so far: two after the first case, ten after
        // the fifth.
        EXPECT_EQ(Names(dir.Path()).size(), 2u * static_cast<std::size_t>(index)) << "a temporary file left behind";
    }
}

// A window that holds none of the file's profiles and bursts would leave a
// processed file of the configuration alone: the earlier file stays.
TEST_F(ProcessingRunTest, AWindowThatHoldsNothingKeepsTheEarlierFile)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "late.wpr");
    const Bytes earlier = EarlierProcessedFile(dir / "late.wpb");
    Workspace ws;
    ws.Attach(dir / "late.wpr", file);
    // Years after the file's own times, so each record with a clock falls outside.
    ws.app.windowStart = CSystemTime(testdata::MakeTime(2037, 1, 1, 0, 0, 0));
    ws.app.windowEnd = CSystemTime(testdata::MakeTime(2038, 1, 1, 0, 0, 0));
    ws.rawInfo.m_mainData.SetSpan(ws.app.windowStart, ws.app.windowEnd);
    prompt.entries.clear();
    ProcessingRun run(ws.context);
    EXPECT_FALSE(run.RunProcessing());
    EXPECT_FALSE(ws.processedFileFlag);
    ASSERT_EQ(prompt.entries.size(), 1u);
    EXPECT_EQ(prompt.entries[0].text, ws.rawPath + "\rNothing was processed. No profile and no wave burst lies inside "
                                                   "the time window. The processed data file was not changed.");
    EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Error);
    EXPECT_EQ(testdata::ReadFile(ws.processedPath), earlier);
    // Shows that the records were read and rejected for their time, not that the file appeared
    // empty.
    EXPECT_GT(run.Counts().outsideWindow, 0);
}

TEST_F(ProcessingRunTest, TooManyBeamsOrCellsRefuseBeforeAnythingIsCreated)
{
    // 129 is the first count beyond the 128 cells that the sample arrays hold; 200 is well past
    // it.
    for (int cells : {129, 200}) {
        testdata::ProcessingFileSpec spec;
        spec.cells = 5;
        spec.profiles = 1;
        const auto file = testdata::MakeProcessingFile(spec);
        file.Write(dir / "big.wpr");
        Workspace ws;
        ws.Attach(dir / "big.wpr", file);
        // The claim alone is raised; the file's profiles keep their 5 cells. The check therefore
        // rests on the configuration and comes before a record is read.
        ws.rawInfo.m_config.m_cells = static_cast<std::int16_t>(cells);
        prompt.entries.clear();
        ProcessingRun run(ws.context);
        EXPECT_FALSE(run.RunProcessing());
        ASSERT_EQ(prompt.Texts().size(), 1u);
        EXPECT_EQ(prompt.Texts()[0],
                  ws.rawPath + "\rThe profiles have more beams or cells than processing supports.");
        // Neither a processed file nor a temporary one: the refusal comes before the output is
        // opened.
        EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"big.wpr"}));
    }
    testdata::ProcessingFileSpec spec;
    spec.profiles = 1;
    const auto file = testdata::MakeProcessingFile(spec);
    file.Write(dir / "big.wpr");
    Workspace ws;
    ws.Attach(dir / "big.wpr", file);
    // One beam more than the four the sample arrays hold.
    ws.rawInfo.m_config.m_beams = 5;
    ProcessingRun run(ws.context);
    EXPECT_FALSE(run.RunProcessing());
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"big.wpr"}));
}

// ------------------------------------------------------------ progress

TEST_F(ProcessingRunTest, ProgressIncreasesToOneHundred)
{
    struct Case {
        const char* name;
        bool zeroFileSpan;
        bool lateWindow;
    };
    const Case cases[] = {{"whole file", false, false}, {"zero file span", true, false}, {"late window", false, true}};
    testdata::ProcessingFileSpec spec;
    // Many more profiles than there are percent steps, so several records share a percentage and
    // repeated values have to be held back.
    spec.profiles = 400;
    spec.stepSeconds = 60;
    const auto file = testdata::MakeProcessingFile(spec);
    file.Write(dir / "long.wpr");
    for (const Case& c : cases) {
        Workspace ws;
        ws.Attach(dir / "long.wpr", file);
        // A file whose first and last time are equal has no duration to divide by; progress must
        // still run from 0 to 100.
        if (c.zeroFileSpan)
            ws.app.fileLastTime = ws.app.fileFirstTime;
        if (c.lateWindow) {
            // Three quarters of the profiles are passed over before the window opens.
            ws.app.windowStart = CSystemTime(file.profileTimes[300]);
            ws.rawInfo.m_mainData.SetSpan(ws.app.windowStart, ws.app.windowEnd);
        }
        ProcessingRun run(ws.context);
        ASSERT_TRUE(run.RunProcessing()) << c.name;
        const auto& values = ws.progress.values;
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), 0) << c.name;
        EXPECT_EQ(values.back(), 100) << c.name;
        // The values are whole numbers that strictly increase from 0 to 100, so there can be at
        // most 101 of them.
        EXPECT_LE(values.size(), 101u) << c.name;
        for (std::size_t i = 1; i < values.size(); ++i)
            EXPECT_GT(values[i], values[i - 1]) << c.name;
        EXPECT_LE(*std::max_element(values.begin(), values.end()), 100);
        // A late window may jump ahead in one go, so a number of steps is not expected of it. The
        // zero span still has to show more than 50.
        if (!c.lateWindow)
            EXPECT_GT(values.size(), 50u) << c.name;
    }
}

// ------------------------------------------------------------ failures

TEST_F(ProcessingRunTest, ReadOnlyFolderKeepsTheEarlierFile)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "run.wpr");
    const Bytes earlier = EarlierProcessedFile(dir / "run.wpb");
    const RawSnapshot raw(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);

    // Without write permission on the folder a new file cannot be created in it, though files
    // already there can still be read.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    bool result = true;
    {
        testdata::ScopedFileModesApply modes;
        // Some accounts, such as root, are not held back by the folder's mode. The probe finds
        // that out by trying; the test is then skipped because the refusal could not happen.
        std::FILE* probe = std::fopen((dir / "probe").c_str(), "wb");
        if (probe != nullptr) {
            std::fclose(probe);
            std::remove((dir / "probe").c_str());
            // The mode is given back before the skip leaves the test, so the temporary folder can
            // be removed.
            fs::permissions(dir.Path(), fs::perms::owner_all);
            GTEST_SKIP() << "the folder's mode does not bind this process";
        }
        ProcessingRun run(ws.context);
        result = run.RunProcessing();
    }
    // Needed before the checks as well as for the clean-up: the folder is used normally again from
    // here on.
    fs::permissions(dir.Path(), fs::perms::owner_all);

    EXPECT_FALSE(result);
    EXPECT_FALSE(ws.processedFileFlag);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{ws.processedPath + "\rAccess denied."}));
    EXPECT_EQ(testdata::ReadFile(dir / "run.wpb"), earlier);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"run.wpr", "run.wpb"}));
    raw.ExpectUnchanged();
}

TEST_F(ProcessingRunTest, WriteFailingMidRunKeepsTheEarlierFile)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 200; // about 65 kB of output
    const auto file = testdata::MakeProcessingFile(spec);
    file.Write(dir / "run.wpr");
    const Bytes earlier = EarlierProcessedFile(dir / "run.wpb");
    const RawSnapshot raw(dir / "run.wpr");
    Workspace ws;
    ws.Attach(dir / "run.wpr", file);

    // Files may grow to 20 kB: the run fails part way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the run can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Far below the 65 kB of output and above the 784 bytes of configuration, so the run fails
    // after some records have been written. The soft limit alone is lowered, which allows it to be
    // raised again.
    limited.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    ProcessingRun run(ws.context);
    const bool result = run.RunProcessing();
    // The limit holds for the whole process, so it is lifted before anything else is written, by
    // this test or the next.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result);
    EXPECT_FALSE(ws.processedFileFlag);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{ws.processedPath + "\rDisk full."}));
    // The new output grows beside the old file and replaces it at the end, so a failure halfway
    // leaves the old one whole.
    EXPECT_EQ(testdata::ReadFile(dir / "run.wpb"), earlier);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"run.wpr", "run.wpb"}));
    raw.ExpectUnchanged();
}

// Takes the folder's write permission when the run reports 100 %, just
// before the processed file is committed.
struct FolderLockingPane final : fw::ProgressPane {
    explicit FolderLockingPane(fs::path folder) : dir(std::move(folder)) {}
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}
    void SetProgress(std::int32_t percentage) override
    {
        // 100 is the last value the run reports, when its records have been handed over and the
        // commit is still to come. Earlier the lock would stop the output file from being created.
        if (percentage == 100)
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    fs::path dir;
};

TEST_F(ProcessingRunTest, CommitFailingAtTheEndKeepsTheEarlierFile)
{
    // A small output stays in the write buffer until the commit: every
    // write succeeds and the file system refuses only at the commit.
    struct Case {
        const char* name;
        bool sizeLimit;    // files may grow just beyond the configuration block
        bool folderLocked; // the folder turns read-only before the commit
        std::string cause;
    };
    const Case cases[] = {
        {"disk full at the commit", true, false, "\rDisk full."},
        {"file not renamed at the commit", false, true, "\rAccess denied."},
    };
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, because one of them changes the folder's permissions.
        testdata::TempDir d;
        file.Write(d / "run.wpr");
        const Bytes earlier = EarlierProcessedFile(d / "run.wpb");
        const RawSnapshot raw(d / "run.wpr");
        Workspace ws;
        ws.Attach(d / "run.wpr", file);
        FolderLockingPane locking(d.Path());
        if (c.folderLocked)
            ws.app.progressPane = &locking;
        prompt.entries.clear();

        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // 884 bytes. The four quality records alone take 4 x 162 = 648 on top of the 784, so the
        // output cannot fit once it is flushed.
        limited.rlim_cur = 784 + 100;
        if (c.sizeLimit)
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool result = true;
        ProcessingRun run(ws.context);
        {
            testdata::ScopedFileModesApply modes;
            result = run.RunProcessing();
        }
        // Limit, signal handler and permissions are put back in both cases; restoring what a case
        // did not change has no effect.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        fs::permissions(d.Path(), fs::perms::owner_all);

        // Everything was handed to the file before it failed.
        EXPECT_EQ(run.Counts().profiles, 4);
        // Full counts with a failed result place the failure at the commit. A write that failed
        // earlier would have ended the run with fewer.
        EXPECT_EQ(run.Counts().bursts, 1);
        EXPECT_FALSE(result);
        EXPECT_FALSE(ws.processedFileFlag);
        EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{ws.processedPath + c.cause}));
        EXPECT_EQ(testdata::ReadFile(d / "run.wpb"), earlier);
        EXPECT_EQ(Names(d.Path()), (std::set<std::string>{"run.wpr", "run.wpb"}));
        raw.ExpectUnchanged();
    }
}

TEST_F(ProcessingRunTest, ProcessedPathNamingTheRawFileIsRefused)
{
    struct Case {
        const char* name;
        void (*make)(const fs::path& raw, const fs::path& link);
    };
    // Four names for one file. The texts of the paths differ in three of them, so comparing
    // strings would not be enough; the files themselves must be compared.
    const Case cases[] = {
        {"same path", nullptr},
        {"symbolic link", [](const fs::path& raw, const fs::path& link) { fs::create_symlink(raw, link); }},
        {"hard link", [](const fs::path& raw, const fs::path& link) { fs::create_hard_link(raw, link); }},
        {"through a folder link",
         [](const fs::path& raw, const fs::path& link) { fs::create_directory_symlink(raw.parent_path(), link); }},
    };
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    for (const Case& c : cases) {
        testdata::TempDir d;
        file.Write(d / "run.wpr");
        const RawSnapshot raw(d / "run.wpr");
        Workspace ws;
        ws.Attach(d / "run.wpr", file);
        if (c.make == nullptr) {
            // The first case needs no link: the processed path is simply the raw one.
            ws.processedPath = ws.rawPath;
        } else if (std::string(c.name) == "through a folder link") {
            c.make(d / "run.wpr", d / "alias");
            ws.processedPath = (d / "alias" / "run.wpr").string();
        } else {
            // The link takes the name that Attach already chose for the processed file, so the
            // path stays as it is.
            c.make(d / "run.wpr", d / "run.wpb");
        }
        // Listed after the link is made, so the link itself counts as part of the state to keep.
        const auto before = Names(d.Path());
        prompt.entries.clear();
        ProcessingRun run(ws.context);
        EXPECT_FALSE(run.RunProcessing()) << c.name;
        EXPECT_EQ(prompt.Texts(),
                  (std::vector<std::string>{ws.processedPath + "\rThe processed data file would replace the raw data file."}))
            << c.name;
        EXPECT_EQ(Names(d.Path()), before) << c.name;
        EXPECT_FALSE(ws.processedFileFlag);
        raw.ExpectUnchanged();
    }
}

TEST_F(ProcessingRunTest, MissingRawFileTouchesNothing)
{
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    const Bytes earlier = EarlierProcessedFile(dir / "gone.wpb");
    Workspace ws;
    // The file is not written to disk. Attach works from its bytes, which leaves the run to
    // discover that it is missing.
    ws.Attach(dir / "gone.wpr", file);
    ProcessingRun run(ws.context);
    EXPECT_FALSE(run.RunProcessing());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{ws.rawPath + "\rFile not found."}));
    EXPECT_EQ(testdata::ReadFile(dir / "gone.wpb"), earlier);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"gone.wpb"}));

    // No processed path: false without a word.
    prompt.entries.clear();
    ws.processedPath.clear();
    // The context refers to the workspace's string, so the cleared path reaches a run built from
    // the same context.
    EXPECT_FALSE(ProcessingRun(ws.context).RunProcessing());
    EXPECT_TRUE(prompt.entries.empty());
}

TEST(OutOfMemoryReport, SpeaksOnlyWhenTheMarkIsSet)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    fw::ClearOutOfMemoryMark();
    EXPECT_FALSE(fw::ReportOutOfMemory());
    EXPECT_TRUE(prompt.entries.empty());
    // An error number other than a lack of memory must leave the mark alone, so the report stays
    // silent.
    fw::MarkOutOfMemoryIf(ENOENT);
    EXPECT_FALSE(fw::ReportOutOfMemory());
    fw::MarkOutOfMemoryIf(ENOMEM);
    EXPECT_TRUE(fw::ReportOutOfMemory());
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"Not enough memory.\nConsider installing the 64-bit version of Kalvo."}));
    EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Error);
    // Reporting uses the mark up; a second report would say nothing until memory runs out again.
    EXPECT_FALSE(fw::IsOutOfMemoryMarkSet());
}

} // namespace

namespace {

// ------------------------------------------------------------ preparation

// A profiler whose set-up values all differ from the defaults.
testdata::ProcessingFileSpec PreparationSpec()
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 1;
    // Set through the configuration so that each value ends up in the file's header bytes and is
    // read back from there by Attach.
    spec.configure = [](CQmConf& conf) {
        conf.SetCoordinateSystem(2);
        conf.SetAverageInterval(60);
        conf.SetVelocityScaling(1);
        conf.SetAnalogInputSettings(2, 1);
        conf.SetSoundSpeedUserSpecified(1);
        conf.SetSoundSpeedSetting(1510.0);
        conf.SetSalinity(35.0);
    };
    return spec;
}

// The head's beam matrix of the fixture (head bytes 30 to 61).
const std::int16_t kMatrix[16] = {6461, -3232, -3232, 0, -5596, 5596, 1506, 1506, 1506, 0, 0, 0, 0, 0, 0, 0};

class Preparation : public ProcessingRunTest {
protected:
    void SetUp() override
    {
        // The base comes first: it installs the library state and the prompt that preparation may
        // use.
        ProcessingRunTest::SetUp();
        file = testdata::MakeProcessingFile(PreparationSpec());
        file.Write(dir / "prep.wpr");
        ws.Attach(dir / "prep.wpr", file);
        // The deployment model's distances: 62 cm blanking, 1 m cells along the beam.
        ws.rawInfo.m_config.m_blanking = 62.0;
        ws.rawInfo.m_config.m_cellSize = 1.0;
    }
    testdata::ProcessingFile file;
    Workspace ws;
};

TEST_F(Preparation, CurrentSetupBytes)
{
    testdata::ByteImage expected;
    expected.I32(3).I32(3).I32(5);           // kind, beams, cells
    expected.B(0).B(0).B(0).B(0);            // head "Z", HR firmware, newest family, 0
    expected.I32(2).I32(60);                 // BEAM coordinates, average interval
    // 0.62 m x cos 25 = 0.56 m, to the 0.05 grid: 11 x 0.05; cells 0.91 m.
    expected.D(11 * 0.05).D(0.91).D(0.0001);
    // The two modes differ, 2 and 1, so swapped inputs would be noticed.
    expected.I32(2).I32(1);                  // analog input modes
    for (int i = 0; i < 4; ++i)
        expected.U16(33);                    // noise of kind 3 at 600 kHz
    for (std::int16_t m : kMatrix)
        expected.I16(m);
    const CurrentSetup setup = ProcessingRun::BuildCurrentSetup(ws.rawInfo.m_conf, ws.rawInfo.m_config);
    // Comparing raw bytes checks the order and width of the fields as well as their values.
    EXPECT_EQ(testdata::RawBytes(setup), expected.Bytes());

    // Preparation must leave the same set-up in the profile as the builder returns.
    ProcessingRun(ws.context).PrepareProcessing();
    EXPECT_EQ(testdata::RawBytes(ws.profile->setup), expected.Bytes());
}

TEST_F(Preparation, SensorSetupBytes)
{
    // Instrument kind, the two analog modes, the flag for a sound speed given by the user, then
    // that speed and the salinity.
    const auto expected = testdata::ByteImage().I32(3).I32(2).I32(1).I32(1).D(1510.0).D(35.0).Bytes();
    EXPECT_EQ(testdata::RawBytes(ProcessingRun::BuildSensorSetup(ws.rawInfo.m_conf)), expected);
    ProcessingRun(ws.context).PrepareProcessing();
    EXPECT_EQ(testdata::RawBytes(ws.sensor->setup), expected);
}

TEST_F(Preparation, WaveSetupBytes)
{
    struct Case {
        const char* name;
        bool suv;
        std::int32_t coordCode;
    };
    // Both cases work on one workspace, so the flag is written each time and not just when it is
    // wanted.
    for (const Case& c : {Case{"beam velocities", false, 2}, Case{"SUV collection", true, 0}}) {
        ws.rawInfo.m_conf.SetSuvDataCollection(c.suv ? 1 : 0);
        testdata::ByteImage expected;
        expected.I32(3).I32(1).I32(1024).I32(0);     // kind, 1 Hz, samples per burst
        expected.D(600000.0).D(25.0);                 // Hz, beam angle
        for (int i = 0; i < 32; ++i)
            expected.B(0);                            // not filled
        // 750 / (600000 x 0.0625) = 0.02 m per count; x 100 is 2 cm, and 83 counts give 166 cm.
        expected.D(83 * 100.0 * (750.0 / (600000.0 * 0.0625))); // user word 440 = 83: 166 cm
        expected.I32(2).I32(1).I32(20).I32(c.coordCode);
        expected.U16(83).B(0).B(c.suv ? 1 : 0);
        for (std::int16_t m : kMatrix)
            expected.I16(m);
        // SUV collection shows in three places: the coordinate code becomes 0, the flag byte 1,
        // and 0x10 is set in the mode bits.
        expected.U16(c.suv ? 0x10 : 0).U16(0);        // wave mode bits
        expected.D(62.0).D(1.0).I32(3).I32(0).D(0.25);
        EXPECT_EQ(testdata::RawBytes(ProcessingRun::BuildWaveSetup(ws.rawInfo.m_conf, ws.rawInfo.m_config)),
                  expected.Bytes())
            << c.name;
    }
}

TEST_F(Preparation, CurrentDataInformationBytes)
{
    testdata::ByteImage expected;
    expected.I32(5).I32(3).F(600000.0f).I32(3).I32(2);
    for (std::int16_t m : kMatrix)
        expected.I16(m);
    // Here the blanking is in metres, 62 cm becoming 0.62, and stays along the beam, unlike the
    // 0.55 m of the current set-up, which is turned to the vertical and rounded.
    expected.F(25.0f).F(0.62f).F(1.0f);
    ASSERT_EQ(expected.Bytes().size(), 64u);
    ProcessingRun(ws.context).PrepareProcessing();
    EXPECT_EQ(testdata::RawBytes(ws.quality->info), expected.Bytes());
    // The engine must receive the very bytes that are kept in the workspace.
    EXPECT_EQ(testdata::RawBytes(ws.engine.lastInfo), expected.Bytes());
}

TEST_F(Preparation, TheEngineHearsOncePerPreparation)
{
    ProcessingRun run(ws.context);
    run.PrepareProcessing();
    EXPECT_EQ(ws.engine.infoCalls, 1);
    run.PrepareProcessing();
    // A second preparation tells the engine again, since the settings may have changed in between.
    EXPECT_EQ(ws.engine.infoCalls, 2);
    EXPECT_TRUE(ws.engine.samples.empty());
    CurrentQualityParams params;
    ws.profParam.GetQualityParams(params);
    EXPECT_EQ(testdata::RawBytes(ws.quality->params), testdata::RawBytes(params));
}

TEST_F(Preparation, SurfaceTrackMethodNeedsSurfaceTracking)
{
    struct Case {
        std::int32_t method;
        std::int32_t hasAst;
        std::int32_t handed;
    };
    // Method 4 falls back to 3 when the instrument has no surface tracking; the other methods pass
    // through even without it.
    const Case cases[] = {{4, 0, 3}, {4, 1, 4}, {3, 0, 3}, {1, 0, 1}};
    for (const Case& c : cases) {
        ws.waveParam.m_method = c.method;
        ws.rawInfo.m_config.m_hasAst = c.hasAst;
        ProcessingRun(ws.context).PrepareProcessing();
        EXPECT_EQ(lib.method, c.handed) << c.method << " ast " << c.hasAst;
        // The fallback applies to the library's copy, so the user's choice takes effect again on
        // an instrument that has surface tracking.
        EXPECT_EQ(ws.waveParam.m_method, c.method) << "the settings keep their method";
    }
}

TEST_F(Preparation, OnlyAProcessedFileLendsItsConfiguration)
{
    // With no raw file open, preparation takes the configuration from the processed file.
    ws.rawFileFlag = false;
    ws.processedInfo.m_conf = ws.rawInfo.m_conf;
    ws.processedInfo.m_conf.SetNumberOfCells(7);
    ws.processedInfo.m_config = ws.rawInfo.m_config;
    ws.processedInfo.m_config.m_cells = 7;
    // A third value, different from the 7 of the processed file and the 5 of the fixture, so a 7
    // below can have come from the processed file alone.
    ws.rawInfo.m_conf.SetNumberOfCells(1);
    ProcessingRun(ws.context).PrepareProcessing();
    EXPECT_EQ(ws.rawInfo.m_conf.GetNumberOfCells(), 7);
    EXPECT_EQ(ws.quality->info.cells, 7);
}

TEST_F(Preparation, DefaultSettingsGiveTheUserWords)
{
    // A copy, so that the words written can be compared with the untouched user block further
    // down.
    CQmConf conf = ws.rawInfo.m_conf;
    ProcessingRun(ws.context).ApplyProcessingSettings(conf);
    struct Word {
        std::size_t offset;
        std::uint16_t value;
    };
    // Frequencies are in thousandths of a hertz: 0.02 Hz is 20. The upper limits stand twice, 490
    // at 388 and 424, 990 at 392 and 422. Words 384 to 394 are the ones that
    // FrequencyWords::FromUserConfig reads back.
    const Word words[] = {
        {384, 4},   {386, 20}, {388, 490}, {424, 490}, {390, 20},  {392, 990}, {422, 990},
        {394, 10},  {398, 0},  {354, 0},   {410, 0},   {356, 0},   {404, 2},   {400, 64},
        {402, 64},  {406, 15}, {350, 700}, {344, 30},  {352, 50},  {346, 90},  {348, 90},
        {358, 0x00F2}, {360, 5}, {362, 50},
    };
    for (const Word& w : words)
        EXPECT_EQ(fw::U16(conf.GetUserBytes(), w.offset), w.value) << "user word " << w.offset;
    // The same noise level that the current set-up gives for this kind of instrument.
    EXPECT_EQ(ws.noiseLevel, 33);
    // Bytes before the processing settings are the raw file's.
    EXPECT_TRUE(std::equal(conf.GetUserBytes().begin(), conf.GetUserBytes().begin() + 344,
                           ws.rawInfo.m_conf.GetUserBytes().begin()));
}

// ------------------------------------------------------------ the sample block

TEST_F(Preparation, SampleBlockFromEachProfileKind)
{
    struct Case {
        std::uint8_t id;
        std::uint16_t heading;
        float expectedHeading;
        float expectedPitch;
        bool correlations;
    };
    // The id decides how the heading word is read. 35999 has its top bit set and would be negative
    // if signed; 0xFF9C is -100 when signed, so -10.0 degrees. Pitch is signed in each kind, -25
    // giving -0.25 or -2.5 by the unit.
    const Case cases[] = {
        {0x2B, 35999, 359.99f, -0.25f, true},  // unsigned, 0.01 degree
        {0x2A, 35999, 3599.9f, -2.5f, true},   // unsigned, 0.1 degree
        {0x20, 0xFF9C, -10.0f, -2.5f, false},  // signed, 0.1 degree
        {0x21, 0xFF9C, -10.0f, -2.5f, false},
        {0x01, 100, 10.0f, -2.5f, false},
        {0x81, 100, 10.0f, -2.5f, false},
    };
    ws.profParam.m_pressureOffset = 0.5;
    ProcessingRun run(ws.context);
    run.PrepareProcessing();
    // Set after preparation, and above 255, so that a byte-wide copy can be told from a wider one.
    ws.noiseLevel = 0x0121; // its low byte goes to the block
    for (const Case& c : cases) {
        // The two kinds 0x01 and 0x81 are tested with a single cell.
        const int cells = c.id == 0x01 || c.id == 0x81 ? 1 : 5;
        testdata::CurrentValues v = testdata::PatternValues(3, cells, 4);
        testdata::ProfileSensorWords s;
        s.errorCode = -7;
        s.analogInput1 = 4321;
        s.heading = c.heading;
        s.pitch = -25;
        // The pressure is split: a high byte of 1 is worth 65536, and 0x2345 = 9029 is added. That
        // makes 74565 / 1000 = 74.565, and 75.065 with the offset of 0.5.
        s.pressureHigh = 0x01;
        s.pressureLow = 0x2345;
        s.status = 0x03;
        const Bytes rec = testdata::ProcessingProfile(c.id, v, s);
        auto block = std::make_unique<CurrentQualitySample>();
        // Filled with a value other than zero, so the zeros checked at the end prove that the
        // block was cleared.
        std::memset(block.get(), 0x5A, sizeof *block);
        run.FillSampleBlock(rec, 3, cells, *block);
        CurrentQualitySample b;
        // Copied into a local struct first, so that the fields can be read from there.
        std::memcpy(&b, block.get(), sizeof b);
        EXPECT_EQ(+b.errorCode, -7) << int(c.id);
        EXPECT_EQ(+b.analogInput1, 4321.0f) << int(c.id);
        EXPECT_FLOAT_EQ(b.heading, c.expectedHeading) << int(c.id);
        EXPECT_FLOAT_EQ(b.pitch, c.expectedPitch) << int(c.id);
        EXPECT_FLOAT_EQ(b.battery, 12.3f);
        EXPECT_FLOAT_EQ(b.soundSpeed, 1501.2f);
        EXPECT_FLOAT_EQ(b.temperature, 12.34f);
        // (byte 24 x 65536 + word 26) / 1000 + the pressure offset.
        EXPECT_FLOAT_EQ(b.pressure, static_cast<float>((65536 + 0x2345) / 1000.0 + 0.5));
        EXPECT_EQ(+b.orientation, 1);
        // A beam that the instrument does not have gets no noise level.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(+b.noise[j], j < 3 ? 0x21 : 0) << "beam " << j;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < cells; ++i) {
                const std::size_t k = static_cast<std::size_t>(j * cells + i);
                EXPECT_EQ(+b.velocity[j][i], v.velocity[k]);
                EXPECT_EQ(+b.amplitude[j][i], v.amplitude[k]);
                // Kinds without correlations must give 0 and not bytes taken from some other part
                // of the record.
                EXPECT_EQ(+b.correlation[j][i], c.correlations ? v.correlation[k] : 0);
            }
        // The rest of the block is cleared.
        EXPECT_EQ(+b.velocity[3][0], 0);
        // The first cell beyond the profile's own: leftovers of a longer profile must not remain
        // there.
        EXPECT_EQ(+b.amplitude[0][static_cast<std::size_t>(cells)], 0);
    }
}

} // namespace

namespace {

TEST_F(ProcessingRunTest, HostileSettingsMeetTheBounds)
{
    struct Case {
        const char* name;
        double start;
        double end;
        double step;
        std::vector<std::uint8_t> group;
    };
    // Settings become 16-bit words before they are used. 65.0 Hz in steps of 0.001 would be 65001
    // frequencies against room for 200, so no spectrum is written. In the last case 65535 / 64536
    // + 1 = 2 frequencies, which is allowed.
    const Case cases[] = {
        {"step 0", 0.02, 0.49, 0.0, {0x60, 0x61, 0x61, 0x67}},
        {"too many frequencies", 0.0, 65.0, 0.001, {0x60, 0x61, 0x61, 0x67}},
        {"end before start", 0.49, 0.02, 0.01, {0x60, 0x61, 0x61, 0x67}},
        {"not a number", std::nan(""), 1e300, -1.0, {0x60, 0x61, 0x61, 0x62, 0x67, 0x63}}, // words 0, 0xFFFF, 0xFC18: 2
    };
    const auto file = testdata::MakeProcessingFile(FourProfilesOneBurst());
    file.Write(dir / "run.wpr");
    for (const Case& c : cases) {
        Workspace ws;
        ws.Attach(dir / "run.wpr", file);
        ws.waveParam.m_startFrequency = c.start;
        ws.waveParam.m_endFrequency = c.end;
        ws.waveParam.m_frequencyStep = c.step;
        // Extreme settings for the quality checks at the same time; they may change flags but not
        // the number or order of the records.
        ws.profParam.m_lowSnrThreshold = 1e300;
        ws.profParam.m_beamMask = -1;
        ws.profParam.m_correlationThreshold = 100000;
        ProcessingRun run(ws.context);
        ASSERT_TRUE(run.RunProcessing()) << c.name;
        std::vector<std::uint8_t> expected{0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A, 0x20, 0x6A};
        // The profiles and their quality records do not depend on the frequency range, so the
        // pairs are the same in each case.
        expected.insert(expected.end(), c.group.begin(), c.group.end());
        EXPECT_EQ(Ids(Walk(testdata::ReadFile(ws.processedPath))), expected) << c.name;
    }
}

} // namespace
