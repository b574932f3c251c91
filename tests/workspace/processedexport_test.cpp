#include "format/nmea.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/le.h"
#include "platform/outofmemory.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "rawexport/exportselection.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/processedrecords.h"
#include "workspace/recordwalk.h"

#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAllCurrentFiles = 0x8000001 | 0x2 | 0x4 | 0x800 | 0x8 | 0x1000 | 0x2000 | 0x10000;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Every line feed of an export file follows a carriage return.
bool AllLinesEndInCrLf(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    return text.empty() || text.back() == '\n';
}

int OpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

fw::OleDateTime Ole(const fw::SYSTEMTIME& t)
{
    return fw::OleDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// A raw file made by the test data writer, processed by the processing run
// into its ".wpb"; the document as the application leaves it after opening
// the raw file.
struct ProcessedFixture {
    explicit ProcessedFixture(const testdata::ProcessingFileSpec& spec, int measurementInterval = 600)
        : file(testdata::MakeProcessingFile(spec))
    {
        file.Write(dir / "deploy.wpr");
        fs::create_directory(dir / "out");
        app.progressPane = &progress;
        doc = std::make_unique<COmbrelGUIDoc>(app);
        EXPECT_TRUE(doc->SetDataFile((dir / "deploy.wpr").string()));
        EXPECT_TRUE(doc->m_rawFileInfo.ReadHeader(file.bytes));
        const CSystemTime first(file.profileTimes.front());
        // The file's span and the window take the bursts in too.
        CSystemTime last(file.profileTimes.back());
        for (const fw::SYSTEMTIME& t : file.burstTimes)
            if (CSystemTime(t) > last)
                last = CSystemTime(t);
        doc->m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;
        fw::ScopedPrompt quiet(prompt);
        EXPECT_TRUE(doc->RunProcessing());
        EXPECT_TRUE(prompt.entries.empty());
        doc->m_processedFileInfo.m_mainData.SetTimeRange(first, last);
        doc->m_rawFileInfo.m_config.m_measurementInterval = static_cast<std::uint16_t>(measurementInterval);
        progress.values.clear();
    }

    bool Export(std::uint32_t bits, int interpolation = 0, int rawPings = 0)
    {
        return Export(Ole(file.profileTimes.front()), Ole(file.profileTimes.back()), bits, interpolation, rawPings);
    }
    bool Export(const fw::OleDateTime& from, const fw::OleDateTime& to, std::uint32_t bits, int interpolation = 0,
                int rawPings = 0)
    {
        fw::ScopedPrompt scoped(prompt);
        return doc->Export(from, to, (dir / "out").string(), 0, interpolation, rawPings, 0, ";", bits, false, true);
    }
    std::string Out(const char* ending) const { return ReadText(dir / "out" / (std::string("deploy") + ending)); }
    bool Exists(const char* ending) const { return fs::exists(dir / "out" / (std::string("deploy") + ending)); }

    testdata::TempDir dir;
    testdata::ProcessingFile file;
    AppState app;
    fw::RecordingProgressPane progress;
    fw::RecordingPrompt prompt;
    std::unique_ptr<COmbrelGUIDoc> doc;
};

TEST(ProcessedCurrentExport, ThreeBeamsOneLinePerProfile)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 4;
    ProcessedFixture f(spec);
    ASSERT_TRUE(f.Export(kAllCurrentFiles)) << (f.prompt.entries.empty() ? "" : f.prompt.entries[0].text);
    EXPECT_TRUE(f.prompt.entries.empty());
    EXPECT_EQ(f.doc->m_measurementCount, 4);
    for (const char* ending : {"_p.v1", "_p.v2", "_p.v3", "_p.a1", "_p.a3", "_p.c1", "_p.c3", "_p.sen"}) {
        SCOPED_TRACE(ending);
        ASSERT_TRUE(f.Exists(ending));
        const std::string text = f.Out(ending);
        EXPECT_TRUE(AllLinesEndInCrLf(text));
        EXPECT_EQ(Lines(text).size(), 4u);
    }
    for (const char* ending : {"_p.v4", "_p.a4", "_p.c4"})
        EXPECT_FALSE(f.Exists(ending)) << ending;
    // The CSV: its title line, then a line per profile.
    EXPECT_EQ(Lines(f.Out("_p.csv")).size(), 5u);
    EXPECT_TRUE(AllLinesEndInCrLf(f.Out("_p.csv")));
    // The profile file: a sensor line with beams and cells, then a row per cell.
    const auto dat = Lines(f.Out("_p.dat"));
    ASSERT_EQ(dat.size(), 4u * (1 + 5));
    EXPECT_EQ(dat[0].substr(dat[0].size() - 6), " 3   5");
    // Sensor lines start with the profile's time.
    EXPECT_EQ(Lines(f.Out("_p.sen"))[1].substr(0, 19), "04 17 2023 10 10 00");
    // The header: its title line first.
    const std::string header = f.Out(".whr");
    EXPECT_EQ(header.rfind("[" + (f.dir / "out" / "deploy").string() + ".wpr]\r\n", 0), 0u);
    EXPECT_NE(header.find("Current Data QC settings"), std::string::npos);
    EXPECT_EQ(f.progress.values.back(), 100);
}

TEST(ProcessedCurrentExport, InfoSentenceChecksumAndCountersWithoutRawPings)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 2;
    ProcessedFixture f(spec);
    // A worked case: a blanking of 50 cm along the beam is 0.5 m x cos 25
    // degrees = 0.453 m vertical ("0.45"; without the cm factor "45.32"), a
    // cell of 2 m is 1.81 m vertical; the head serial "WPH 2031" loses its
    // blank; XYZ coordinates (1).
    CConfig& model = f.doc->m_rawFileInfo.m_config;
    model.m_blanking = 50.0;
    model.m_cellSize = 2.0;
    model.m_coordinateSystem = 1;
    ASSERT_EQ(f.doc->m_rawFileInfo.m_conf.GetHeadSerial(), "WPH 2031");
    ASSERT_TRUE(f.Export(0x10000 | 0x8 | 0x2));
    const auto lines = Lines(f.Out("_p.nmea"));
    ASSERT_FALSE(lines.empty());
    // Kind 3, 3 beams, 5 cells; the checksum is the XOR of the characters
    // between "$" and "*" (0x30).
    EXPECT_EQ(lines[0], "$PKZVI,3,WPH2031,3,5,0.45,1.81,1*30");
    const std::string& info = lines[0];
    const std::size_t star = info.find('*');
    ASSERT_NE(star, std::string::npos);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", ComputeNmeaChecksum(info.substr(0, star)));
    EXPECT_EQ(info.substr(star + 1), hex);

    // No counters of its own and no raw pings: the counters are -1, so the
    // lines carry no sample columns (the last profile is still decoded).
    const CSensorData& sensor = f.doc->m_sensorData[0];
    const std::string expected =
        sensor.FormatAsciiLine(f.doc->m_analogInput1, f.doc->m_analogInput2, false, -1, -1);
    const auto sen = Lines(f.Out("_p.sen"));
    ASSERT_EQ(sen.size(), 2u);
    EXPECT_EQ(sen[1] + "\n", expected);
    EXPECT_EQ(Lines(f.Out("_p.v1"))[1] + "\n", f.doc->m_profileData[0].FormatVelocityLine(0, -1, -1));
}

// Burst pings number their bursts and pings themselves: without the raw
// pings option the export prints the record's counters, not the -1 of
// records without them. Pings 1, 2, 1, 2, 3: the third starts burst 2.
TEST(ProcessedCurrentExport, BurstPingsCarryTheirOwnCounters)
{
    const std::uint16_t pings[] = {1, 2, 1, 2, 3};
    testdata::ProcessingFileSpec spec;
    spec.profiles = 5;
    spec.profileId = 0x2B;
    spec.sensorWords = [&pings](int i, testdata::ProfileSensorWords& s) {
        s.analogInput1 = pings[i]; // with bytes 32-33 zero, the ping number
        s.milliseconds = static_cast<std::uint16_t>(200 * i);
    };
    ProcessedFixture f(spec);
    ASSERT_TRUE(f.Export(0x8 | 0x2, 0, 0)) << (f.prompt.entries.empty() ? "" : f.prompt.entries[0].text);
    EXPECT_EQ(f.doc->m_measurementCount, 5);
    // Time with milliseconds, then burst and ping.
    const char* const expected[] = {
        "04 17 2023 10 00 00.000     1     1 ", "04 17 2023 10 10 00.200     1     2 ",
        "04 17 2023 10 20 00.400     2     1 ", "04 17 2023 10 30 00.600     2     2 ",
        "04 17 2023 10 40 00.800     2     3 ",
    };
    const auto sen = Lines(f.Out("_p.sen"));
    ASSERT_EQ(sen.size(), 5u);
    for (std::size_t i = 0; i < sen.size(); ++i)
        EXPECT_EQ(sen[i].substr(0, std::strlen(expected[i])), expected[i]) << i;
    // The velocity lines carry the same two counters.
    const auto v1 = Lines(f.Out("_p.v1"));
    ASSERT_EQ(v1.size(), 5u);
    EXPECT_EQ(v1[4] + "\n", f.doc->m_profileData[0].FormatVelocityLine(0, 1, 3));
    EXPECT_NE(v1[4] + "\n", f.doc->m_profileData[0].FormatVelocityLine(0, -1, -1));
}

TEST(ProcessedCurrentExport, InterpolationFillsOneMissingProfile)
{
    struct Case {
        int gapSeconds;
        int middles;
        const char* middleTime; // of the middle record, as the sensor line starts
    };
    const Case cases[] = {
        {60, 0, nullptr},
        {120, 1, "04 17 2023 10 01 00"},
        {170, 1, "04 17 2023 10 01 25"},
        {180, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapSeconds);
        testdata::ProcessingFileSpec spec;
        spec.profiles = 2;
        spec.stepSeconds = c.gapSeconds;
        ProcessedFixture f(spec, 60);
        ASSERT_TRUE(f.Export(0x8, 1));
        EXPECT_EQ(f.doc->m_measurementCount, 2 + c.middles);
        const auto sen = Lines(f.Out("_p.sen"));
        ASSERT_EQ(sen.size(), 2u + static_cast<std::size_t>(c.middles));
        if (c.middles == 1)
            EXPECT_EQ(sen[1].substr(0, 19), c.middleTime);
        // Without interpolation, never a middle record.
        ASSERT_TRUE(f.Export(0x8, 0));
        EXPECT_EQ(Lines(f.Out("_p.sen")).size(), 2u);
    }
}

TEST(ProcessedCurrentExport, NoInterpolationAcrossTwoExports)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 2;
    spec.stepSeconds = 120;
    ProcessedFixture f(spec, 60);
    const auto& t = f.file.profileTimes;
    // The first profile alone, then the second alone.
    ASSERT_TRUE(f.Export(Ole(testdata::AddSeconds(t[0], -1)), Ole(testdata::AddSeconds(t[0], 1)), 0x8, 1));
    EXPECT_EQ(Lines(f.Out("_p.sen")).size(), 1u);
    ASSERT_TRUE(f.Export(Ole(testdata::AddSeconds(t[1], -1)), Ole(testdata::AddSeconds(t[1], 1)), 0x8, 1));
    EXPECT_EQ(Lines(f.Out("_p.sen")).size(), 1u);
    EXPECT_EQ(f.doc->m_measurementCount, 1);
}

TEST(ProcessedCurrentExport, EmptySpanKeepsTheCsvTitle)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 2;
    ProcessedFixture f(spec);
    const fw::SYSTEMTIME later = testdata::AddSeconds(f.file.profileTimes.back(), 3600);
    ASSERT_TRUE(f.Export(Ole(later), Ole(testdata::AddSeconds(later, 60)), 0x2000 | 0x2));
    EXPECT_EQ(Lines(f.Out("_p.csv")).size(), 1u);
    EXPECT_TRUE(f.Out("_p.v1").empty());
    EXPECT_EQ(f.doc->m_measurementCount, 0);
}

TEST(ProcessedCurrentExport, InterpolatedHeadingAndTime)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    doc.m_sensorData[1].heading = 350.0;
    doc.m_sensorData[0].heading = 10.0;
    doc.m_sensorData[1].pitch = 1.0;
    doc.m_sensorData[0].pitch = 2.0;
    doc.m_sensorData[1].analogInput1 = 3;
    doc.m_sensorData[0].analogInput1 = 6;
    doc.m_sensorData[0].errorCode = 7;
    doc.m_profileData[1].time = testdata::MakeTime(2023, 4, 17, 10, 0, 0);
    doc.m_profileData[0].time = testdata::MakeTime(2023, 4, 17, 10, 2, 0, 1);
    doc.InterpolateProfile();
    EXPECT_DOUBLE_EQ(doc.m_sensorData[0].pitch, 1.5);
    EXPECT_EQ(doc.m_sensorData[0].analogInput1, 4); // half-sum rounded down
    EXPECT_EQ(doc.m_sensorData[0].errorCode, 7);    // codes stay the current record's
    const fw::SYSTEMTIME& m = doc.m_profileData[0].time;
    EXPECT_EQ(m.wMinute, 1);
    EXPECT_EQ(m.wSecond, 0);
    EXPECT_EQ(m.wMilliseconds, 0); // half of 120001 ms, truncated
    EXPECT_EQ(doc.m_sensorData[0].time.wMinute, 1);
}

// The heading and a cell's direction are angles: the middle record takes
// their circular mean, never the plain mean of the two numbers (which would
// turn 350 and 10 degrees, both near north, into 180, south).
TEST(ProcessedCurrentExport, InterpolatedDirectionsAreCircularMeans)
{
    struct Case {
        double previous;
        double current;
        double middle; // 0 also accepted as 360
    };
    const Case cases[] = {
        {10.0, 30.0, 20.0},   // both rules agree
        {350.0, 10.0, 0.0},   // circular: north; a plain mean would give 180
        {300.0, 340.0, 320.0},
        {170.0, 190.0, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " and " << c.current);
        AppState app;
        COmbrelGUIDoc doc(app);
        doc.m_sensorData[1].heading = c.previous;
        doc.m_sensorData[0].heading = c.current;
        doc.m_profileData[1].profile[0].direction = c.previous;
        doc.m_profileData[0].profile[0].direction = c.current;
        ASSERT_GE(doc.m_profileData[0].CellCount(), 1);
        doc.InterpolateProfile();
        for (const double got : {doc.m_sensorData[0].heading, doc.m_profileData[0].profile[0].direction}) {
            const double off = std::remainder(got - c.middle, 360.0);
            EXPECT_NEAR(off, 0.0, 1e-9) << got;
            EXPECT_TRUE(got >= 0.0 && got <= 360.0) << got;
        }
    }
}

// Re-stamps a record's BCD clock with `t` and recomputes its checksum.
void Restamp(std::uint8_t* rec, const fw::SYSTEMTIME& t)
{
    auto bcd = [](int v) { return static_cast<std::uint8_t>(((v / 10) % 10) << 4 | (v % 10)); };
    rec[4] = bcd(t.wMinute);
    rec[5] = bcd(t.wSecond);
    rec[6] = bcd(t.wDay);
    rec[7] = bcd(t.wHour);
    rec[8] = bcd(t.wYear % 100);
    rec[9] = bcd(t.wMonth);
    const int words = fw::U16(fw::Bytes(rec, 4), 2);
    const std::uint16_t sum = ComputeChecksum(rec, words - 1);
    rec[2 * words - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    rec[2 * words - 1] = static_cast<std::uint8_t>(sum >> 8);
}

// Offsets of the records of `id` in a processed file.
std::vector<std::size_t> RecordOffsets(const Bytes& bytes, std::uint8_t id)
{
    std::vector<std::size_t> out;
    CQmDataBuffer scanner(bytes.data(), bytes.size());
    scanner.m_wantedId = id;
    while (scanner.FindNextRecord() != nullptr)
        out.push_back(static_cast<std::size_t>(scanner.GetLastRecordPosition()));
    return out;
}

TEST(ProcessedCurrentExport, ProfileWithAQualityRecordOfAnotherTimeIsDropped)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 3;
    ProcessedFixture f(spec);
    const fs::path wpb = f.dir / "deploy.wpb";
    Bytes bytes = testdata::ReadFile(wpb);
    const auto quality = RecordOffsets(bytes, 0x6A);
    ASSERT_EQ(quality.size(), 3u);
    Restamp(bytes.data() + quality[1], testdata::AddSeconds(f.file.profileTimes[1], 1));
    testdata::FileWriter writer;
    writer.AddBytes(bytes);
    writer.Write(wpb);
    ASSERT_TRUE(f.Export(0x8));
    const auto sen = Lines(f.Out("_p.sen"));
    ASSERT_EQ(sen.size(), 2u);
    EXPECT_EQ(sen[0].substr(0, 19), "04 17 2023 10 00 00");
    EXPECT_EQ(sen[1].substr(0, 19), "04 17 2023 10 20 00");
}

TEST(ProcessedCurrentExport, FailuresCloseEveryFileAndSayWhy)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 2;
    // A file that cannot be created after others were opened.
    {
        ProcessedFixture f(spec);
        fs::create_directory(f.dir / "out" / "deploy_p.v2");
        const int before = OpenDescriptors();
        EXPECT_FALSE(f.Export(kAllCurrentFiles));
        EXPECT_EQ(OpenDescriptors(), before);
        ASSERT_EQ(f.prompt.entries.size(), 1u);
        EXPECT_NE(f.prompt.entries.back().text.find("deploy_p.v2"), std::string::npos);
        EXPECT_FALSE(f.progress.visible);
    }
    // A processed file that cannot be mapped: the header still written.
    {
        ProcessedFixture f(spec);
        { std::ofstream(f.dir / "deploy.wpb", std::ios::trunc); }
        const int before = OpenDescriptors();
        EXPECT_FALSE(f.Export(kAllCurrentFiles));
        EXPECT_EQ(OpenDescriptors(), before);
        ASSERT_EQ(f.prompt.entries.size(), 1u);
        EXPECT_NE(f.prompt.entries.back().text.find("deploy.wpb"), std::string::npos);
        EXPECT_NE(f.Out(".whr").find("Current Data QC settings"), std::string::npos);
        EXPECT_EQ(Lines(f.Out("_p.csv")).size(), 1u);
    }
    // Cut short: the profiles before the cut are exported.
    {
        ProcessedFixture f(spec);
        Bytes bytes = testdata::ReadFile(f.dir / "deploy.wpb");
        bytes.resize(bytes.size() - 7);
        testdata::FileWriter writer;
        writer.AddBytes(bytes);
        writer.Write(f.dir / "deploy.wpb");
        EXPECT_TRUE(f.Export(0x8));
        EXPECT_EQ(Lines(f.Out("_p.sen")).size(), 1u);
    }
}

constexpr std::uint32_t kAllWaveFiles = 0x8000001 | 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x1000000
    | 0x2000000 | 0x4000000;

// A file the disk has no room for: each processed export fails once, says
// so once (the file and "Disk full."), and leaves the processed data file as
// it was. The limits fail at a walk's first flush of a large file (the other
// files then fail again when flushed at the end), and only at the end.
TEST(ProcessedExports, FullDiskGivesOneMessage)
{
    struct Case {
        const char* name;
        std::uint32_t bits;
        std::uint64_t limit;
    };
    const Case cases[] = {
        {"current files, during the walk", kAllCurrentFiles, 1000},
        {"current files, at the end", kAllCurrentFiles, 70000},
        {"wave files, at the start texts", kAllWaveFiles, 1},
        {"wave files, during the walk", kAllWaveFiles, 5000},
        {"wave files, at the end", kAllWaveFiles, 60000},
    };
    testdata::ProcessingFileSpec spec;
    spec.cells = 20;
    spec.profiles = 150;
    spec.burstAfter = {10, 100};
    spec.burstSamples = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessedFixture f(spec);
        const Bytes processed = testdata::ReadFile(f.dir / "deploy.wpb");
        bool result = true;
        {
            testdata::ScopedFileSizeLimit full(c.limit);
            result = f.Export(c.bits);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(f.prompt.entries.size(), 1u);
        if (f.prompt.entries.empty())
            continue;
        const std::string& text = f.prompt.entries[0].text;
        EXPECT_EQ(text.rfind((f.dir / "out" / "deploy").string(), 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("\rDisk full.")) << text;
        EXPECT_EQ(testdata::ReadFile(f.dir / "deploy.wpb"), processed);
        EXPECT_FALSE(f.progress.visible);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// While it lives, the process may map little more than it has mapped now.
class ScopedAddressSpaceLimit {
public:
    explicit ScopedAddressSpaceLimit(std::uint64_t headroom)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_AS, &saved_), 0);
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom);
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    ~ScopedAddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};

// A processed data file that cannot be mapped for lack of memory: the
// out-of-memory report alone, in both exports.
TEST(ProcessedExports, UnmappableForLackOfMemoryGivesOneMessage)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
    testdata::ProcessingFileSpec spec;
    spec.profiles = 2;
    for (const std::uint32_t bits : {kAllCurrentFiles, kAllWaveFiles}) {
        SCOPED_TRACE(bits);
        ProcessedFixture f(spec);
        // Larger than the address space left: mapping it fails with ENOMEM.
        fs::resize_file(f.dir / "deploy.wpb", std::uint64_t{1} << 30);
        fw::ClearOutOfMemoryMark();
        bool result = true;
        {
            ScopedAddressSpaceLimit limit(std::uint64_t{256} << 20);
            result = f.Export(bits);
        }
        EXPECT_FALSE(result);
        ASSERT_EQ(f.prompt.entries.size(), 1u) << f.prompt.entries.back().text;
        EXPECT_EQ(f.prompt.entries[0].text, fw::kOutOfMemoryText);
        EXPECT_FALSE(fw::IsOutOfMemoryMarkSet());
        // The header is still written.
        EXPECT_NE(f.Out(".whr").find("Current Data QC settings"), std::string::npos);
    }
}

// One progress rule for the processing run and both exports: the byte
// position against the share of the file the window covers, also when the
// window is wider than the file (twice its span here: the walk ends near
// 50, then the final 100).
TEST(ProcessedWalks, OneProgressRuleForAWindowWiderThanTheFile)
{
    testdata::ProcessingFileSpec spec;
    spec.profiles = 40;
    spec.burstAfter = {10, 30};
    spec.burstSamples = 1024;
    ProcessedFixture f(spec);
    const CSystemTime first = f.app.fileFirstTime;
    CSystemTime wideEnd = f.app.fileLastTime;
    wideEnd.AddMilliseconds(f.app.fileLastTime.DiffMilliseconds(first));
    const fw::OleDateTime from = Ole(first.GetSystemTime());
    const fw::OleDateTime to = Ole(wideEnd.GetSystemTime());
    struct Walk {
        const char* name;
        std::function<bool()> run;
    };
    const Walk walks[] = {
        {"processing run",
         [&] {
             f.app.windowEnd = wideEnd;
             fw::ScopedPrompt scoped(f.prompt);
             return f.doc->RunProcessing();
         }},
        {"current export", [&] { return f.Export(from, to, 0x2); }},
        {"wave export", [&] { return f.Export(from, to, 0x100000); }},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        f.progress.values.clear();
        ASSERT_TRUE(w.run());
        const auto& values = f.progress.values;
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(values.back(), 100);
        const std::int32_t walked = *std::max_element(values.begin(), values.end() - 1);
        EXPECT_GE(walked, 25);
        EXPECT_LE(walked, 50);
    }
}

TEST(ProcessedWalks, ExpectedLength)
{
    const CSystemTime first(testdata::MakeTime(2023, 4, 17, 10, 0, 0));
    const CSystemTime last(testdata::MakeTime(2023, 4, 17, 12, 0, 0));
    const CSystemTime middle(testdata::MakeTime(2023, 4, 17, 11, 0, 0));
    const CSystemTime later(testdata::MakeTime(2023, 4, 17, 14, 0, 0));
    const CSystemTime unset;
    struct Case {
        const char* name;
        CSystemTime start, end, fileFirst, fileLast;
        double expected;
    };
    const Case cases[] = {
        {"the file's span", first, last, first, last, 1000.0},
        {"half of it", first, middle, first, last, 500.0},
        {"twice it", first, later, first, last, 2000.0},
        {"an unset window", unset, last, first, last, 1000.0},
        {"an unset file time", first, last, first, unset, 1000.0},
        {"a file without a span", first, last, first, first, 1000.0},
        {"an empty window", middle, middle, first, last, 1000.0},
        {"a window ending before it starts", last, first, first, last, 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(walk::ExpectedLength(1000, c.start, c.end, c.fileFirst, c.fileLast), c.expected, 1e-6) << c.name;
    EXPECT_EQ(walk::Percent(499, 1000.0), 49);
    EXPECT_EQ(walk::Percent(5000, 1000.0), 100);
    EXPECT_EQ(walk::Percent(10, 0.5), 0);
}

// The "View file" list of the processed export names exactly the files the
// processed exports write: every file of an export of every kind (four
// beams, current and wave files) has its entry, and every entry is written.
TEST(ProcessedExports, ViewFileListNamesEveryWrittenFile)
{
    testdata::ProcessingFileSpec spec;
    spec.beams = 4;
    spec.profiles = 4;
    spec.profileId = 0x2A; // with correlations
    spec.burstAfter = {1};
    spec.burstSamples = 1024;
    ProcessedFixture f(spec);
    ASSERT_TRUE(f.Export(Ole(f.file.profileTimes.front()), Ole(f.file.burstTimes.back()),
                         kAllCurrentFiles | kAllWaveFiles))
        << (f.prompt.entries.empty() ? "" : f.prompt.entries[0].text);
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(f.dir / "out"))
        written.insert(e.path().filename().string());
    std::set<std::string> listed;
    for (const ViewFileEntry& entry : kProcessedViewFiles)
        listed.insert(std::string("deploy") + entry.ending);
    EXPECT_EQ(written, listed);
}

// One burst's result group as the processing run writes it: 0x60, two
// 0x61, the energy spectrum 0x62 (pressure basis) unless left out, 0x63.
Bytes ResultGroup(const fw::SYSTEMTIME& t, bool withSpectrum)
{
    const BcdClock clock = SystemTimeToBcdClock(t);
    processed::FrequencyWords words;
    words.start = 20;
    words.end = 490;
    words.step = 10;
    words.method = 4;
    WavePar par{};
    par.spectrumType = 1;
    std::vector<processed::Record> records;
    records.push_back(processed::WaveParameterRecord(par, MeanBurstCurrent{}, 4, clock));
    records.push_back(processed::BandRecord(WaveBandEst{}, 4, clock));
    records.push_back(processed::BandRecord(WaveBandEst{}, 4, clock));
    if (withSpectrum) {
        ScaledEnergySpectra spectra{};
        spectra.scalePressure = 1;
        records.push_back(processed::EnergySpectrumRecord(spectra, 1, 0, words, clock));
    }
    WaveSpectrum spectrum{};
    records.push_back(processed::FourierCoefficientRecord(spectrum, words, clock));
    Bytes out;
    for (const auto& r : records) {
        EXPECT_FALSE(r.empty());
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST(ProcessedWaveReading, AdjacentGroupsAndAGroupWithoutSpectrum)
{
    // Three groups one after the other, an hour apart; the third without
    // its energy spectrum. One before the window is passed over.
    const fw::SYSTEMTIME t0 = testdata::MakeTime(2023, 4, 17, 11, 0, 0);
    Bytes buffer = ResultGroup(testdata::AddSeconds(t0, -3600), true);
    for (int g = 0; g < 3; ++g) {
        const Bytes group = ResultGroup(testdata::AddSeconds(t0, 3600 * g), g != 2);
        buffer.insert(buffer.end(), group.begin(), group.end());
    }
    AppState app;
    COmbrelGUIDoc doc(app);
    CQmDataBuffer scanner(buffer.data(), buffer.size());
    const CSystemTime start(testdata::AddSeconds(t0, -1));
    const CSystemTime end(testdata::AddSeconds(t0, 3 * 3600));
    using R = COmbrelGUIDoc::WaveBurstRead;
    EXPECT_EQ(doc.ReadNextWaveBurst(scanner, start, end), R::Burst);
    EXPECT_EQ(CSystemTime(doc.m_waveData.burstTime).DiffSeconds(CSystemTime(t0)), 0);
    EXPECT_EQ(doc.m_waveData.spectrum.spectrumKind, 1);
    EXPECT_TRUE(doc.PrepareDirectionalSpectra());
    EXPECT_EQ(doc.ReadNextWaveBurst(scanner, start, end), R::Burst);
    EXPECT_EQ(CSystemTime(doc.m_waveData.burstTime).DiffSeconds(CSystemTime(t0)), 3600);
    EXPECT_EQ(doc.ReadNextWaveBurst(scanner, start, end), R::NoSpectrum);
    EXPECT_EQ(CSystemTime(doc.m_waveData.burstTime).DiffSeconds(CSystemTime(t0)), 7200);
    EXPECT_EQ(doc.ReadNextWaveBurst(scanner, start, end), R::None);
}

} // namespace
