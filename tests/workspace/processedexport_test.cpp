#include "format/nmea.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/le.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "rawexport/exportselection.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/processedrecords.h"

#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
    ASSERT_TRUE(f.Export(0x10000 | 0x8 | 0x2));
    const auto lines = Lines(f.Out("_p.nmea"));
    ASSERT_FALSE(lines.empty());
    const std::string& info = lines[0];
    ASSERT_EQ(info.rfind("$PKZVI,", 0), 0u) << info;
    const std::size_t star = info.find('*');
    ASSERT_NE(star, std::string::npos);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", ComputeNmeaChecksum(info.substr(0, star)));
    EXPECT_EQ(info.substr(star + 1), hex);
    // Kind, serial without blanks, 3 beams, 5 cells.
    EXPECT_NE(info.find(",3,5,"), std::string::npos) << info;
    EXPECT_EQ(info.substr(0, star).find(' '), std::string::npos);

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
    const double h = doc.m_sensorData[0].heading;
    EXPECT_TRUE(std::abs(h) < 1e-9 || std::abs(h - 360.0) < 1e-9) << h;
    EXPECT_DOUBLE_EQ(doc.m_sensorData[0].pitch, 1.5);
    EXPECT_EQ(doc.m_sensorData[0].analogInput1, 4); // half-sum rounded down
    EXPECT_EQ(doc.m_sensorData[0].errorCode, 7);    // codes stay the current record's
    const fw::SYSTEMTIME& m = doc.m_profileData[0].time;
    EXPECT_EQ(m.wMinute, 1);
    EXPECT_EQ(m.wSecond, 0);
    EXPECT_EQ(m.wMilliseconds, 0); // half of 120001 ms, truncated
    EXPECT_EQ(doc.m_sensorData[0].time.wMinute, 1);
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
        ASSERT_FALSE(f.prompt.entries.empty());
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
        ASSERT_FALSE(f.prompt.entries.empty());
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
