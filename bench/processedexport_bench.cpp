// The processed current export of a synthetic processed file of about
// 100 MB (three beams, twenty cells: velocity, amplitude, sensor, profile and
// CSV files) beside a plain std::to_chars loop that writes as many numbers,
// of the same magnitudes, into files the same way. The processed file is
// one processed profile and its quality record, made by the processing run
// from a raw file of the test data writer, repeated with advancing clocks.
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/le.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both benchmarks work on one Setup, which Shared() builds on first use: it runs the document's
// processing on a small raw file, then puts a file of repeated, restamped records in place of the
// result. The export benchmark times the document's export of that file. The plain benchmark first
// exports once with the same kBits, counts the numbers in the output folder, and then times the
// writing of that many numbers, so its workload follows from what the export produced.
constexpr std::uint32_t kBits = 0x2 | 0x4 | 0x8 | 0x1000 | 0x2000;
constexpr std::uint64_t kTargetBytes = 100ull * 1024 * 1024;

// Writes a new clock into a complete record in place and renews its checksum, which the changed
// bytes would otherwise no longer match. The record's length must already stand at byte 2.
void Restamp(std::uint8_t* rec, const fw::SYSTEMTIME& t)
{
    // One decimal digit per half byte: 59 becomes 0x59, and the year 2021, cut to 21, becomes
    // 0x21.
    auto bcd = [](int v) { return static_cast<std::uint8_t>(((v / 10) % 10) << 4 | (v % 10)); };
    rec[4] = bcd(t.wMinute);
    rec[5] = bcd(t.wSecond);
    rec[6] = bcd(t.wDay);
    rec[7] = bcd(t.wHour);
    rec[8] = bcd(t.wYear % 100);
    rec[9] = bcd(t.wMonth);
    // The length counts 16-bit words and includes the checksum, which is the last word. With 40
    // words the sum covers the first 39 and goes to bytes 78 and 79, low byte first.
    const int words = fw::U16(fw::Bytes(rec, 4), 2);
    const std::uint16_t sum = ComputeChecksum(rec, words - 1);
    rec[2 * words - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    rec[2 * words - 1] = static_cast<std::uint8_t>(sum >> 8);
}

struct Setup {
    Setup()
    {
        testdata::ProcessingFileSpec spec;
        spec.cells = 20;
        spec.profiles = 2;
        const auto file = testdata::MakeProcessingFile(spec);
        file.Write(dir / "deploy.wpr");
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "plain");
        doc = std::make_unique<COmbrelGUIDoc>(app);
        doc->SetDataFile((dir / "deploy.wpr").string());
        doc->m_rawFileInfo.ReadHeader(file.bytes);
        // The window takes in the raw file from its first to its last profile, and is set before
        // the processing run starts.
        app.fileFirstTime = app.windowStart = CSystemTime(file.profileTimes.front());
        app.fileLastTime = app.windowEnd = CSystemTime(file.profileTimes.back());
        doc->RunProcessing();

        // The first profile and its quality record, repeated.
        const std::vector<std::uint8_t> small = testdata::ReadFile(dir / "deploy.wpb");
        CQmDataBuffer scanner(small.data(), small.size());
        scanner.m_wantedId = 0x20;
        scanner.FindNextRecord();
        const auto profileAt = static_cast<std::size_t>(scanner.GetLastRecordPosition());
        // The scanner goes on from the profile it has just found, so this search yields the
        // quality record that follows it and not an earlier one.
        scanner.m_wantedId = 0x6A;
        scanner.FindNextRecord();
        const auto qualityAt = static_cast<std::size_t>(scanner.GetLastRecordPosition());
        // The length is in words, hence the doubling: a record of 20 words at offset 1000 ends at
        // 1040.
        const std::size_t qualityEnd = qualityAt + 2u * fw::U16(fw::Bytes(small.data() + qualityAt, 4), 2);
        // Everything ahead of the first profile is kept once, unchanged, as the head of the large
        // file.
        std::vector<std::uint8_t> big(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(profileAt));
        const std::vector<std::uint8_t> pair(small.begin() + static_cast<std::ptrdiff_t>(profileAt),
                                             small.begin() + static_cast<std::ptrdiff_t>(qualityEnd));
        const std::size_t profileSize = qualityAt - profileAt;
        // The loop stops at the first size that reaches the target, so it overshoots by less than
        // one pair and the buffer never has to grow.
        big.reserve(kTargetBytes + pair.size());
        fw::SYSTEMTIME t = file.profileTimes.front();
        fw::SYSTEMTIME last = t;
        while (big.size() < kTargetBytes) {
            const std::size_t at = big.size();
            big.insert(big.end(), pair.begin(), pair.end());
            // Both records of a pair get the same time; the next pair is ten minutes later, which
            // makes 144 pairs a day.
            Restamp(big.data() + at, t);
            Restamp(big.data() + at + profileSize, t);
            last = t;
            t = testdata::AddSeconds(t, 600);
            ++profiles;
        }
        testdata::FileWriter writer;
        writer.AddBytes(big);
        // Replaces the processing run's output under the same name.
        writer.Write(dir / "deploy.wpb");
        bytes = big.size();
        // The range is widened to whole days, from midnight of the first to 23:59:59 of the last,
        // so every repeated profile falls within it.
        from = fw::OleDateTime(file.profileTimes.front().wYear, file.profileTimes.front().wMonth,
                               file.profileTimes.front().wDay, 0, 0, 0);
        to = fw::OleDateTime(last.wYear, last.wMonth, last.wDay, 23, 59, 59);
        // The last stamp now lies far beyond the raw file's end, so the document's time range is
        // extended to match.
        doc->m_processedFileInfo.m_mainData.SetTimeRange(app.fileFirstTime, CSystemTime(last));
    }

    // Members are destroyed in reverse order: the document goes before the application state it
    // was constructed with, and the folder goes last.
    testdata::TempDir dir;
    AppState app;
    std::unique_ptr<COmbrelGUIDoc> doc;
    std::uint64_t bytes = 0;
    std::int64_t profiles = 0;
    fw::OleDateTime from;
    fw::OleDateTime to;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

// Numbers and characters the export wrote, counted once.
struct Output {
    std::uint64_t numbers = 0;
    std::uint64_t characters = 0;
};

// A number is an unbroken run of digits, points and minus signs: "-0.123;1500.0" counts as two,
// "12:30" as two, but "2021-03-05" as one. Digits in any heading text count too.
Output CountOutput(const fs::path& folder)
{
    Output out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        char c;
        bool inToken = false;
        while (in.get(c)) {
            ++out.characters;
            const bool part = (c >= '0' && c <= '9') || c == '.' || c == '-';
            if (part && !inToken)
                ++out.numbers;
            inToken = part;
        }
    }
    return out;
}

void BM_ProcessedCurrentExport(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        const bool ok = s.doc->Export(s.from, s.to, (s.dir / "out").string(), 0, 0, 0, 0, ";", kBits, false, true);
        if (!ok)
            state.SkipWithError("export failed");
    }
    // Throughput refers to the size of the processed input, not to the text written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
    state.counters["profiles"] = static_cast<double>(s.profiles);
    state.counters["exported"] = static_cast<double>(s.doc->m_measurementCount);
}
BENCHMARK(BM_ProcessedCurrentExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// As many numbers as the export wrote, alternating a velocity ("%.3f"), an
// amplitude (integer) and a sensor value ("%.1f"), each followed by a blank,
// a line end every 60 numbers, written through five buffered files.
void BM_PlainToCharsSameNumbers(benchmark::State& state)
{
    Setup& s = Shared();
    // Being static, the export and the count run once, outside the timed loop, and do not depend
    // on the other benchmark having run.
    static const Output counted = [&] {
        s.doc->Export(s.from, s.to, (s.dir / "out").string(), 0, 0, 0, 0, ";", kBits, false, true);
        return CountOutput(s.dir / "out");
    }();
    for (auto _ : state) {
        std::FILE* files[5];
        for (int i = 0; i < 5; ++i)
            files[i] = std::fopen((s.dir / "plain" / ("f" + std::to_string(i))).c_str(), "wb");
        // A number takes at most 48 characters, and the blank and line end add three, so 64 is
        // enough.
        char buf[64];
        std::uint64_t n = 0;
        int f = 0;
        for (std::uint64_t i = 0; i < counted.numbers; ++i) {
            char* end = buf;
            switch (i % 3) {
            case 0:
                // Gives values from -0.123 up to at most 0.873, so both signs occur.
                end = std::to_chars(buf, buf + 48, -0.123 + static_cast<double>(i % 997) * 0.001,
                                    std::chars_format::fixed, 3).ptr;
                break;
            case 1:
                end = std::to_chars(buf, buf + 48, static_cast<int>(i % 255)).ptr;
                break;
            default:
                end = std::to_chars(buf, buf + 48, 1500.0 + static_cast<double>(i % 113) * 0.1,
                                    std::chars_format::fixed, 1).ptr;
                break;
            }
            *end++ = ' ';
            if (++n % 60 == 0) {
                *end++ = '\r';
                *end++ = '\n';
                f = (f + 1) % 5;
            }
            std::fwrite(buf, 1, static_cast<std::size_t>(end - buf), files[f]);
        }
        // Closing flushes what is still buffered, so that cost is part of the measured time.
        for (std::FILE* file : files)
            std::fclose(file);
    }
    state.counters["numbers"] = static_cast<double>(counted.numbers);
    // Counts the export's characters, not those written by this loop.
    state.counters["characters"] = static_cast<double>(counted.characters);
}
BENCHMARK(BM_PlainToCharsSameNumbers)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
