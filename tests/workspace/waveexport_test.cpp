/*
 * Exports processed wave bursts to text files and checks their contents, the burst counters, the
 * progress values and the messages. WaveFixture writes a raw file, runs the processing to get the
 * ".wpb" file, and then calls the document's Export with a bit mask that selects the output files.
 * The tests read those files back through small text helpers and compare them with header text
 * formatted from the document's own m_waveData. Since that data and the counters live in the
 * document and change with an export, expected texts are taken after the export, and a test with
 * several cases builds a new fixture for each.
 */
#include "format/qmrecord.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/processedrecords.h"

#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Holds two bits, 0x8000000 and 0x1, unlike the single-bit masks below.
constexpr std::uint32_t kHeader = 0x8000001;
constexpr std::uint32_t kWap = 0x100000;
constexpr std::uint32_t kWas = 0x200000;
constexpr std::uint32_t kWdr = 0x400000;
constexpr std::uint32_t kWds = 0x800000;
constexpr std::uint32_t kWcf = 0x1000000;
constexpr std::uint32_t kWst = 0x2000000;
constexpr std::uint32_t kWft = 0x4000000;
constexpr std::uint32_t kAllWaveFiles = kHeader | kWap | kWas | kWdr | kWds | kWcf | kWst | kWft;
// In the same order as the masks above. Tests walk the whole list, so they also notice a file that
// should not have been written.
constexpr const char* kEndings[] = {".whr", ".wap", ".was", ".wdr", ".wds", ".wcf", ".wst", ".wft"};
constexpr const char* kCombinedTitle = "MM DD YYYY hh mm ss Spec Hm0";

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps CR LF as stored on platforms that would otherwise translate it. A file
    // that can't be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CrLf(const std::string& text)
{
    // Expects bare LF input: "a\nb" becomes "a\r\nb", but a CR already present would be doubled.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    // A closing CR LF adds no empty line: "a\r\nb\r\n" gives two lines, and "a\r\nb" gives two as
    // well. Empty text gives none.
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

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;)
        fields.push_back(f);
    return fields;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

fw::OleDateTime Ole(const fw::SYSTEMTIME& t)
{
    // Milliseconds are dropped, so a start time is rounded down and still includes the moment it
    // was made from.
    return fw::OleDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// One burst's result group written by the processed-record writers: 0x60,
// two 0x61, the energy spectrum 0x62 unless left out, 0x63.
Bytes ResultGroup(const fw::SYSTEMTIME& t, bool withSpectrum)
{
    // One clock goes into all the records, which gives the group a single burst time.
    const BcdClock clock = SystemTimeToBcdClock(t);
    processed::FrequencyWords words;
    words.start = 20;
    words.end = 490;
    words.step = 10;
    words.method = 4;
    WavePar par{};
    // Type 1 means velocity energy, the distinction the directional spectrum test relies on.
    par.spectrumType = 1;
    par.Hm0 = 1.5f;
    std::vector<processed::Record> records;
    records.push_back(processed::WaveParameterRecord(par, MeanBurstCurrent{}, 4, clock));
    records.push_back(processed::BandRecord(WaveBandEst{}, 4, clock));
    records.push_back(processed::BandRecord(WaveBandEst{}, 4, clock));
    // A group without this record is what the export counts as a bad burst.
    if (withSpectrum) {
        ScaledEnergySpectra spectra{};
        spectra.scalePressure = 1;
        records.push_back(processed::EnergySpectrumRecord(spectra, 1, 0, words, clock));
    }
    WaveSpectrum spectrum{};
    records.push_back(processed::FourierCoefficientRecord(spectrum, words, clock));
    Bytes out;
    // Records are joined without padding, in the order they were pushed, so the pushes above fix
    // the layout of the file.
    for (const auto& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// A raw file from the test data writer, processed by the processing run
// into its ".wpb" (optionally with result groups appended); the document as
// the application leaves it after opening the raw file.
struct WaveFixture {
    // Does its steps in a fixed order: write the raw file, open it, set the time ranges, process,
    // append the extra groups, set the processed range. Processing needs the raw file and the
    // window, and appending needs the ".wpb" that processing produced. Failed expectations here
    // are reported but don't stop the constructor.
    explicit WaveFixture(const testdata::ProcessingFileSpec& spec, const Bytes& appended = {})
        : file(testdata::MakeProcessingFile(spec))
    {
        file.Write(dir / "deploy.wpr");
        fs::create_directory(dir / "out");
        app.progressPane = &progress;
        doc = std::make_unique<COmbrelGUIDoc>(app);
        EXPECT_TRUE(doc->SetDataFile((dir / "deploy.wpr").string()));
        EXPECT_TRUE(doc->m_rawFileInfo.ReadHeader(file.bytes));
        first = CSystemTime(file.profileTimes.front());
        last = CSystemTime(file.profileTimes.back());
        // A burst may come later than the last profile, so the end is the later of the two;
        // otherwise the window would cut that burst off.
        for (const fw::SYSTEMTIME& t : file.burstTimes)
            if (CSystemTime(t) > last)
                last = CSystemTime(t);
        doc->m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;
        {
            fw::ScopedPrompt quiet(prompt);
            EXPECT_TRUE(doc->RunProcessing());
        }
        EXPECT_TRUE(prompt.entries.empty());
        // Appended in binary after the processing run, so the groups follow the records it wrote.
        if (!appended.empty()) {
            std::ofstream out(dir / "deploy.wpb", std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char*>(appended.data()), static_cast<std::streamsize>(appended.size()));
        }
        // This range spans the raw file alone; appended groups may lie beyond it.
        doc->m_processedFileInfo.m_mainData.SetTimeRange(first, last);
        // Drops the values reported during processing, so tests see the progress of the export by
        // itself.
        progress.values.clear();
    }

    // The whole file and an hour after it.
    bool Export(std::uint32_t bits, const std::string& folder = {})
    {
        CSystemTime end = last;
        // Adds 3,600,000 ms. The margin takes in bursts at the very end and groups appended up to
        // an hour later.
        end.AddMilliseconds(3600 * 1000);
        return Export(Ole(first.GetSystemTime()), Ole(end.GetSystemTime()), bits, folder);
    }
    bool Export(const fw::OleDateTime& from, const fw::OleDateTime& to, std::uint32_t bits,
                const std::string& folder = {})
    {
        fw::ScopedPrompt scoped(prompt);
        // The third of the four zeros is the raw-pings option, which the combined current and wave
        // test varies. An empty folder argument means the fixture's "out" directory.
        return doc->Export(from, to, folder.empty() ? (dir / "out").string() : folder, 0, 0, 0, 0, ";", bits, false,
                           true);
    }
    std::string Out(const char* ending) const { return ReadText(dir / "out" / (std::string("deploy") + ending)); }
    bool Exists(const char* ending) const { return fs::exists(dir / "out" / (std::string("deploy") + ending)); }

    // What each file holds before any burst, as written (CR LF).
    std::string StartText(const char* ending) const
    {
        // Formats from m_waveData as it stands at the call, so call this after the export. Endings
        // without a branch, such as ".wap", give empty text.
        const CWaveDataEx& w = doc->m_waveData;
        std::string t;
        const std::string e = ending;
        if (e == ".was")
            w.FormatSpectrumHeader(t, "%8.6f", true);
        else if (e == ".wdr")
            w.FormatSpectrumHeader(t, "%7.2f", false);
        else if (e == ".wds")
            w.FormatDirectionHeader(t);
        else if (e == ".wcf")
            w.FormatSpectrumHeader(t, "%7.4f", false);
        else if (e == ".wft")
            w.WriteProcessingHeader(t, false);
        return CrLf(t);
    }

    // The document is declared after app, progress and prompt, so it is destroyed before them, and
    // the directory, declared first, goes last.
    testdata::TempDir dir;
    testdata::ProcessingFile file;
    AppState app;
    fw::RecordingProgressPane progress;
    fw::RecordingPrompt prompt;
    std::unique_ptr<COmbrelGUIDoc> doc;
    CSystemTime first;
    CSystemTime last;
};

testdata::ProcessingFileSpec TwoBursts()
{
    testdata::ProcessingFileSpec spec;
    // One burst after profile 1 and one after profile 3, with profiles counted from 0.
    spec.burstAfter = {1, 3};
    spec.burstSamples = 1024;
    return spec;
}

TEST(ProcessedWaveExport, TwoBurstsInEveryFileAfterItsStartText)
{
    WaveFixture f(TwoBursts());
    ASSERT_TRUE(f.Export(kAllWaveFiles));
    EXPECT_TRUE(f.prompt.entries.empty());
    EXPECT_EQ(f.doc->m_waveBurstCount, 2);
    EXPECT_EQ(f.doc->m_badBurstCount, 0);

    for (const char* ending : kEndings) {
        SCOPED_TRACE(ending);
        const std::string text = f.Out(ending);
        ASSERT_FALSE(text.empty());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It passes trivially where the start text is empty, hence the check above that the
        // file has content.
        EXPECT_EQ(text.rfind(f.StartText(ending), 0), 0u);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r');
    }
    const auto wap = Lines(f.Out(".wap"));
    ASSERT_EQ(wap.size(), 2u);
    // Each burst gives one line of 31 values.
    for (const std::string& line : wap)
        EXPECT_EQ(Fields(line).size(), 31u) << line;

    // The AST series numbers the exported bursts from 1.
    std::vector<std::string> numbers;
    // Repeats of the same number are collapsed, so many sample lines per burst leave one entry
    // each.
    for (const std::string& line : Lines(f.Out(".wst")))
        if (!line.empty() && (numbers.empty() || numbers.back() != Fields(line)[0]))
            numbers.push_back(Fields(line)[0]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"01", "02"}));

    // The title stands once per burst, not once per file.
    EXPECT_EQ(Count(f.Out(".wft"), kCombinedTitle), 2u);
    // Progress starts at 0, ends at 100 and never goes back.
    EXPECT_EQ(f.progress.values.front(), 0);
    EXPECT_EQ(f.progress.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(f.progress.values.begin(), f.progress.values.end()));
}

TEST(ProcessedWaveExport, AdjacentGroupsExportedAndABurstWithoutSpectrumSkipped)
{
    // After the processed file's own bursts: three groups an hour apart with
    // no record between them, the middle one without its energy spectrum.
    testdata::ProcessingFileSpec spec;
    // Built just to learn the profile times; the fixture makes its own file from the same spec,
    // and the groups fit only if both have the same times.
    const auto file = testdata::MakeProcessingFile(spec);
    const fw::SYSTEMTIME t0 = testdata::AddSeconds(file.profileTimes.back(), 600);
    Bytes groups;
    for (int g = 0; g < 3; ++g) {
        // The groups start 600, 1200 and 1800 s after the last profile, inside the extra hour that
        // Export adds. Group 1 lacks the spectrum.
        const Bytes group = ResultGroup(testdata::AddSeconds(t0, 600 * g), g != 1);
        groups.insert(groups.end(), group.begin(), group.end());
    }
    WaveFixture f(spec, groups);
    ASSERT_TRUE(f.Export(kWap | kHeader));
    // Groups 0 and 2 give the two lines; group 1 goes to the bad count and leaves no line.
    EXPECT_EQ(Lines(f.Out(".wap")).size(), 2u);
    EXPECT_EQ(f.doc->m_waveBurstCount, 2);
    EXPECT_EQ(f.doc->m_badBurstCount, 1);
    const std::string header = f.Out(".whr");
    EXPECT_NE(header.find("Number of wave bursts                 2\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("Number of bad bursts                  1\r\n"), std::string::npos) << header;
}

TEST(ProcessedWaveExport, WhatTheBitsSelect)
{
    struct Case {
        std::uint32_t bits;
        std::vector<const char*> written;
        bool processingBlock;
    };
    // The processing block appears in the header when the ".wap" file is chosen with it, not when
    // ".was" is.
    const Case cases[] = {
        {kWst, {".wst"}, false},
        {kHeader | kWap, {".whr", ".wap"}, true},
        {kHeader | kWas, {".whr", ".was"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // A new directory for each case, since files left by an earlier one would count as
        // written.
        WaveFixture f(TwoBursts());
        ASSERT_TRUE(f.Export(c.bits));
        for (const char* ending : kEndings) {
            // Searching for a string_view compares the text; searching for the pointer would
            // compare addresses.
            const bool wanted = std::find(c.written.begin(), c.written.end(), std::string_view(ending)) != c.written.end();
            EXPECT_EQ(f.Exists(ending), wanted) << ending;
        }
        if (f.Exists(".whr"))
            EXPECT_EQ(f.Out(".whr").find("Processing configuration") != std::string::npos, c.processingBlock);
    }
}

TEST(ProcessedWaveExport, OnlyTheAstSeriesGivesOneLinePerSample)
{
    testdata::ProcessingFileSpec spec = TwoBursts();
    WaveFixture f(spec);
    ASSERT_TRUE(f.Export(kWst));
    const auto lines = Lines(f.Out(".wst"));
    // Half of the lines should belong to each burst: with 2n lines, indexes 0 to n-1 must begin
    // with "01" and n to 2n-1 with "02".
    const int astSamples = static_cast<int>(lines.size()) / 2;
    ASSERT_GT(astSamples, 0);
    // Both bursts give the same number of samples, each numbered by burst.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Fields(lines[i])[0], i < static_cast<std::size_t>(astSamples) ? "01" : "02");
}

TEST(ProcessedWaveExport, NoBurstInTheWindowLeavesTheStartTexts)
{
    WaveFixture f(TwoBursts());
    // The window ends before the first burst (60 s after profile 1).
    ASSERT_TRUE(f.Export(Ole(f.file.profileTimes.front()), Ole(f.file.profileTimes[1]), kAllWaveFiles));
    EXPECT_EQ(f.doc->m_waveBurstCount, 0);
    for (const char* ending : kEndings) {
        if (std::string_view(ending) == ".whr")
            continue;
        EXPECT_EQ(f.Out(ending), f.StartText(ending)) << ending;
    }
    // The header is written even so, but with no bursts it has no burst count line.
    EXPECT_EQ(f.Out(".whr").find("Number of wave bursts"), std::string::npos);
}

TEST(ProcessedWaveExport, FolderWithOrWithoutTrailingSeparatorGivesTheSameNames)
{
    // Whether the caller or the export supplies the separator, the file must land in the same
    // place.
    for (const char* tail : {"", "/"}) {
        WaveFixture f(TwoBursts());
        ASSERT_TRUE(f.Export(kWap, (f.dir / "out").string() + tail));
        EXPECT_TRUE(f.Exists(".wap")) << tail;
        EXPECT_EQ(Lines(f.Out(".wap")).size(), 2u);
    }
}

TEST(ProcessedWaveExport, UnmappableProcessedFileWritesTheHeaderAndSaysWhy)
{
    WaveFixture f(TwoBursts());
    // Values no run over two bursts would produce, so the header shows whether a failed export
    // leaves the counters alone.
    f.doc->m_waveBurstCount = 7;
    f.doc->m_badBurstCount = 3;
    // Removed after the fixture is built, because its constructor creates this file.
    fs::remove(f.dir / "deploy.wpb");
    EXPECT_FALSE(f.Export(kAllWaveFiles));
    ASSERT_EQ(f.prompt.entries.size(), 1u);
    EXPECT_NE(f.prompt.entries[0].text.find("deploy.wpb"), std::string::npos);
    for (const char* ending : kEndings) {
        if (std::string_view(ending) == ".whr")
            continue;
        EXPECT_EQ(f.Out(ending), f.StartText(ending)) << ending;
    }
    // The counters as they stood.
    const std::string header = f.Out(".whr");
    EXPECT_NE(header.find("Number of wave bursts                 7\r\n"), std::string::npos) << header;
    // Progress is brought to 100 on this failure too, so the pane isn't left part way.
    EXPECT_EQ(f.progress.values.back(), 100);
}

TEST(ProcessedWaveExport, UncreatableFileStopsWithItsName)
{
    WaveFixture f(TwoBursts());
    EXPECT_FALSE(f.Export(kAllWaveFiles, (f.dir / "missing" / "folder").string()));
    // One message, about the header file, which is first in kEndings: the export stops there and
    // doesn't report the remaining files one by one.
    ASSERT_EQ(f.prompt.entries.size(), 1u);
    EXPECT_NE(f.prompt.entries[0].text.find("deploy.whr"), std::string::npos);
}

TEST(ProcessedWaveExport, ZeroLengthSpanStillExports)
{
    WaveFixture f(TwoBursts());
    // With start and end equal, a percentage taken as a share of the span would divide by zero.
    // The bursts must still come out, and each progress value must stay within 0 to 100.
    f.doc->m_processedFileInfo.m_mainData.SetTimeRange(f.first, f.first);
    ASSERT_TRUE(f.Export(kWap));
    EXPECT_EQ(Lines(f.Out(".wap")).size(), 2u);
    for (std::int32_t p : f.progress.values)
        EXPECT_TRUE(p >= 0 && p <= 100);
}

TEST(ProcessedWaveExport, NoProcessedFileTouchesNothing)
{
    AppState app;
    COmbrelGUIDoc doc(app);
    testdata::TempDir dir;
    // No data file was set, so the call returns false before it creates anything in the folder.
    EXPECT_FALSE(doc.ExportWaveData(fw::OleDateTime(2023, 1, 1, 0, 0, 0), fw::OleDateTime(2024, 1, 1, 0, 0, 0),
                                    dir.Path().string(), 0, kAllWaveFiles));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

} // namespace

namespace {

// The rows of a full directional spectrum file below its direction line.
bool AnyNonZeroValue(const std::vector<std::string>& lines)
{
    // Starts at 1 to pass over the direction line, whose angles would count as non-zero values.
    // Text that isn't a number converts to 0 and doesn't count.
    for (std::size_t i = 1; i < lines.size(); ++i)
        for (const std::string& field : Fields(lines[i]))
            if (std::strtod(field.c_str(), nullptr) != 0.0)
                return true;
    return false;
}

TEST(ProcessedWaveExport, OptimisedBasisWithoutSurfaceTrackingGivesAFullDirectionalSpectrum)
{
    WaveFixture f(TwoBursts());
    ASSERT_FALSE(f.doc->m_processedFileInfo.m_conf.HasAst());
    // Set after processing, so it affects the export and not the stored records.
    f.doc->m_waveProcParam.m_spectrumBasis = WaveBasisOptimized;
    ASSERT_TRUE(f.Export(kWds));
    // The burst stored a spectrum of its own (not the AST one it lacks).
    EXPECT_NE(f.doc->m_waveData.spectrum.spectrumKind, 0);
    EXPECT_TRUE(AnyNonZeroValue(Lines(f.Out(".wds"))));

    // The energy-weighted spectrum is the distribution times the energy of
    // the type the burst was processed with (0 pressure, 1 velocity), not
    // of the spectrum record's presence bits (which would pick the empty
    // AST energy for a pressure-and-velocity burst).
    const CWaveDataEx& w = f.doc->m_waveData;
    const std::int32_t type = w.wavePar.spectrumType;
    ASSERT_TRUE(type == 0 || type == 1) << type;
    // The library's record is packed: its arrays are read by bytes.
    const unsigned char* energyBytes = reinterpret_cast<const unsigned char*>(&w.spectrum) +
                                       (type == 0 ? offsetof(WaveSpectrum, pressureEnergy)
                                                  : offsetof(WaveSpectrum, velocityEnergy));
    const auto energy = [energyBytes](int i) {
        float v = 0.0f;
        // Copying the bytes into a local float avoids reading a float through an address that may
        // not be aligned.
        std::memcpy(&v, energyBytes + sizeof(float) * static_cast<std::size_t>(i), sizeof v);
        return v;
    };
    int compared = 0;
    int nonZero = 0;
    std::string mismatches;
    for (int i = 0; i < w.spectrum.nDir; ++i)
        for (int j = 0; j < 90; ++j) {
            const float dir = w.fullDirSpectrum.value[i][j];
            const float weighted = w.fullDirSpectrumEnergy.value[i][j];
            // Cells with no distribution, or with -9 in the weighted array, aren't products and
            // would fail the comparison.
            if (dir <= 0.0f || weighted == -9.0f)
                continue;
            ++compared;
            const float expected = dir * energy(i);
            // The tolerance is absolute plus relative: for an expected 2.0 it is 0.000201. No more
            // text is added once 200 characters are reached, which keeps a broad failure readable.
            if (std::abs(weighted - expected) > 1e-6f + 1e-4f * std::abs(expected) && mismatches.size() < 200)
                mismatches += std::to_string(i) + "/" + std::to_string(j) + ": " + std::to_string(weighted) +
                              " not " + std::to_string(expected) + "; ";
            nonZero += weighted != 0.0f ? 1 : 0;
        }
    // Without these two checks the test would pass if each cell were skipped or zero.
    EXPECT_GT(compared, 0);
    EXPECT_GT(nonZero, 0);
    EXPECT_TRUE(mismatches.empty()) << mismatches;
}

TEST(ProcessedWaveExport, CurrentAndWaveTogetherLeaveTheWaveHeaderWithTheCurrentCount)
{
    constexpr std::uint32_t kVelocity = 0x2;
    // The raw-pings option shapes the header's velocity lists, also when the
    // wave part writes the header last.
    for (const int rawPings : {0, 1}) {
        SCOPED_TRACE(rawPings);
        WaveFixture f(TwoBursts());
        CSystemTime end = f.last;
        end.AddMilliseconds(3600 * 1000);
        fw::ScopedPrompt scoped(f.prompt);
        // Calls the document directly because the fixture's Export fixes the raw-pings argument at
        // 0; the prompt therefore has to be installed by hand above.
        ASSERT_TRUE(f.doc->Export(Ole(f.first.GetSystemTime()), Ole(end.GetSystemTime()), (f.dir / "out").string(), 0,
                                  0, rawPings, 0, ";", kHeader | kVelocity | kWap, false, true));
        EXPECT_TRUE(f.prompt.entries.empty());
        EXPECT_TRUE(f.Exists("_p.v1"));
        ASSERT_GT(f.doc->m_measurementCount, 0);
        const std::string header = f.Out(".whr");
        // Made anew by the wave part: its text once, with the wave block.
        EXPECT_EQ(Count(header, "Number of measurements"), 1u) << header;
        EXPECT_EQ(header.rfind("[", 0), 0u);
        EXPECT_NE(header.find("Processing configuration"), std::string::npos);
        char line[80];
        // The label is padded to 38 columns: "Number of measurements" has 22 characters, so 16
        // spaces come before the count.
        std::snprintf(line, sizeof line, "%-38s%d\r\n", "Number of measurements", f.doc->m_measurementCount);
        EXPECT_NE(header.find(line), std::string::npos) << header;
        EXPECT_NE(header.find("Number of wave bursts                 2\r\n"), std::string::npos) << header;
        // "Burst counter" belongs in the velocity list just when raw pings are on, which shows
        // that the wave part kept the option.
        EXPECT_EQ(header.find("Burst counter") != std::string::npos, rawPings != 0) << header;
        EXPECT_NE(header.find(".wap]"), std::string::npos);
    }
}

} // namespace
