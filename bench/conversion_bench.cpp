// The raw conversion of a synthetic 200 MB profiler file with the usual
// selection of the raw-export dialog (header, velocity, amplitude,
// correlation, sensors, profile, CSV), beside a plain std::to_chars loop
// that formats the same numbers and writes the same amount of text.
//
// Counters: MB/s of input and of text written, the text the conversion
// wrote, and the growth of the peak resident memory while converting (it
// stays near the read buffers, whatever the file's size).
// KALVO_BENCH_CONVERSION_MB sets another file size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "format/qmrecord.h"
#include "platform/le.h"
#include "rawexport/exportselection.h"
#include "rawexport/qmfile.h"
#include "testdata/currentrecords.h"
#include "testdata/datafilewriter.h"

namespace {

constexpr int kBeams = 3;
constexpr int kCells = 20;
constexpr std::int32_t kUsualSelection = kExportHeader | kExportVelocity | kExportAmplitude | kExportCorrelation
    | kExportSensors | kExportProfile | kExportCsv;

// The variable counts in units of 2^20 bytes. Text that is no number parses as 0 and, like a
// negative value, is raised to 1; unset gives 200 units, 209,715,200 bytes.
std::size_t FileBytes()
{
    if (const char* mb = std::getenv("KALVO_BENCH_CONVERSION_MB"))
        return static_cast<std::size_t>(std::max(1L, std::strtol(mb, nullptr, 10))) << 20;
    return std::size_t{200} << 20;
}

// The peak of the whole process, in kilobytes on Linux. It never falls, so a difference of two
// calls shows only growth beyond everything the process used before.
long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Adds up the folder's files except `skip`, the input file, which lies in the same folder as the
// text counted here.
std::uint64_t FolderBytes(const std::filesystem::path& folder, const std::string& skip)
{
    std::uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != skip)
            total += entry.file_size();
    return total;
}

// The profiler file, written once per run in pieces (never whole in memory):
// the configuration, then profiles one second apart.
class ProfilerFile {
public:
    // The process id in the folder's name keeps benchmark programs running at the same time out of
    // each other's files.
    ProfilerFile()
        : folder_(std::filesystem::temp_directory_path() / ("kalvo_conversion_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder_);
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".prf");
        spec.beams = kBeams;
        spec.cells = kCells;
        std::ofstream out(Path(), std::ios::binary);
        const auto config = testdata::ConfigurationBytes(spec);
        out.write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
        bytes_ = config.size();

        // The 64 records are built once; the loop below copies them in turn and changes only clock
        // and checksum, which keeps writing a large file quick.
        std::vector<std::vector<std::uint8_t>> samples;
        for (int i = 0; i < 64; ++i)
            samples.push_back(testdata::ProfileRecord(0x21, testdata::PatternValues(kBeams, kCells, i)));
        const std::size_t target = FileBytes();
        fw::SYSTEMTIME time{2021, 3, 0, 5, 0, 0, 0, 0};
        std::vector<std::uint8_t> chunk;
        // The size is tested before each record, so the file ends with a whole record and passes
        // the target by less than one.
        for (std::size_t i = 0; bytes_ < target; ++i) {
            std::vector<std::uint8_t> rec = samples[i % samples.size()];
            const BcdClock clock = SystemTimeToBcdClock(testdata::AddSeconds(time, static_cast<long long>(i)));
            std::copy(clock.begin(), clock.end(), rec.begin() + QmRecord::kClockOffset);
            // The checksum comes after the clock because it covers it. It sums all words but the
            // last, where it is stored: a record of 100 bytes has 50 words, 49 are summed and the
            // result goes to offset 98.
            const int words = static_cast<int>(rec.size() / 2);
            fw::StoreLE<std::uint16_t>(fw::MutableBytes(rec), rec.size() - 2, ComputeChecksum(rec.data(), words - 1));
            chunk.insert(chunk.end(), rec.begin(), rec.end());
            // Writing out at about 1 MiB keeps this process's peak memory low; a file held whole
            // would raise the peak and hide the growth measured during the conversion.
            if (chunk.size() > (1u << 20)) {
                out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
                chunk.clear();
            }
            bytes_ += rec.size();
            ++records_;
            Collect(rec);
        }
        // Writes what the last full piece left over. The stream is local and closes with the
        // constructor, so the file is complete before a benchmark opens it.
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    }
    ~ProfilerFile()
    {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string Path() const { return (folder_ / "run.prf").string(); }
    const std::filesystem::path& Folder() const { return folder_; }
    std::size_t Bytes() const { return bytes_; }
    std::size_t Records() const { return records_; }
    // The velocity, amplitude and correlation counts of the 64 distinct
    // records, the numbers the conversion prints most.
    const std::vector<std::int16_t>& Numbers() const { return numbers_; }

private:
    // The caller has already counted the record, so counts 1 to 64 pass and each of the 64 samples
    // is taken once.
    void Collect(const std::vector<std::uint8_t>& rec)
    {
        if (records_ > 64)
            return;
        const fw::Bytes b(rec);
        // Reads 16-bit values from byte 30 up to, but not including, the checksum word: a record
        // of 34 bytes would give just the value at 30.
        for (std::size_t at = 30; at + 2 <= rec.size() - 2; at += 2)
            numbers_.push_back(fw::I16(b, at));
    }

    std::filesystem::path folder_;
    std::size_t bytes_ = 0;
    std::size_t records_ = 0;
    std::vector<std::int16_t> numbers_;
};

// Built at the first call and removed at program exit. The benchmarks call it before their timed
// loops, so writing the file is not measured.
const ProfilerFile& File()
{
    static const ProfilerFile file;
    return file;
}

// Numbers in the text the conversion wrote, counted once.
std::uint64_t g_numbersWritten = 0;
// Set by BM_ConvertProfilerFile and read by BM_PlainToCharsLoop, which derives the width of its
// numbers from it.
std::uint64_t g_textWritten = 0;

// Counts unbroken runs of digits, points and minus signs: "12.5 -3" holds two, while a date such
// as 2021-03-05 counts as one.
std::uint64_t CountNumbers(const std::filesystem::path& folder, const std::string& skip)
{
    std::uint64_t numbers = 0;
    std::vector<char> buffer(1 << 20);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == skip)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Kept across reads of the same file, so a number split between two buffers counts once.
        bool inNumber = false;
        // The last, short read fails but still delivers bytes; gcount() lets them be counted
        // before the loop ends.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            const auto n = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < n; ++i) {
                const char c = buffer[i];
                const bool part = (c >= '0' && c <= '9') || c == '.' || c == '-';
                if (part && !inNumber)
                    ++numbers;
                inNumber = part;
            }
        }
    }
    return numbers;
}

// Each iteration opens the file afresh, so opening is timed along with converting. The text is
// measured and its numbers are counted after the loop, outside the timing.
void BM_ConvertProfilerFile(benchmark::State& state)
{
    const ProfilerFile& file = File();
    long rssGrowth = 0;
    for (auto _ : state) {
        CQmFile qm;
        if (!qm.OpenDataFile(file.Path())) {
            state.SkipWithError("cannot open the profiler file");
            return;
        }
        qm.SetShowMessages(false);
        RawExportRequest request;
        request.baseName = file.Path();
        request.selection = kUsualSelection;
        const long before = PeakRssKb();
        const bool ok = qm.ConvertToAscii(request);
        // Since the peak never falls, later iterations often show no growth; the maximum keeps the
        // largest one seen.
        rssGrowth = std::max(rssGrowth, PeakRssKb() - before);
        if (!ok) {
            state.SkipWithError("the conversion failed");
            return;
        }
    }
    g_textWritten = FolderBytes(file.Folder(), "run.prf");
    // The library may call this function several times while it settles the number of iterations;
    // the slow scan of the text runs only the first time.
    if (g_numbersWritten == 0)
        g_numbersWritten = CountNumbers(file.Folder(), "run.prf");
    const double iterations = static_cast<double>(state.iterations());
    // A rate counter is divided by the elapsed time, so it is given the bytes of all iterations
    // together.
    state.counters["input_MB/s"] = benchmark::Counter(static_cast<double>(file.Bytes()) * iterations / 1e6,
                                                      benchmark::Counter::kIsRate);
    state.counters["text_MB/s"] = benchmark::Counter(static_cast<double>(g_textWritten) * iterations / 1e6,
                                                     benchmark::Counter::kIsRate);
    state.counters["text_MB"] = static_cast<double>(g_textWritten) / 1e6;
    state.counters["numbers"] = static_cast<double>(g_numbersWritten);
    state.counters["rss_growth_MB"] = static_cast<double>(rssGrowth) / 1024.0;
}
// Wall-clock time includes waiting for the disk. Registered first, this benchmark by default also
// runs before the plain loop, which needs its results.
BENCHMARK(BM_ConvertProfilerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same count of numbers formatted by std::to_chars (the precisions the
// lines use, padded to their widths) and written in 1 MB pieces: the floor
// the conversion's text output is measured against.
void BM_PlainToCharsLoop(benchmark::State& state)
{
    const ProfilerFile& file = File();
    // The count sets the length of the loop and divides the text size to give the width, so it
    // must not be zero.
    if (g_numbersWritten == 0) {
        state.SkipWithError("run after BM_ConvertProfilerFile");
        return;
    }
    const std::vector<std::int16_t>& numbers = file.Numbers();
    const std::string out = (file.Folder() / "plain.txt").string();
    std::vector<char> buffer(1 << 20);
    // Each number takes the room a number takes in the conversion's text.
    const std::size_t width =
        std::clamp<std::size_t>(static_cast<std::size_t>(g_textWritten / g_numbersWritten), 2, 32);
    std::uint64_t written = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(out.c_str(), "wb");
        std::size_t used = 0;
        // Reset so that it ends as the bytes of one iteration; the rate below multiplies it by the
        // iterations.
        written = 0;
        for (std::uint64_t i = 0; i < g_numbersWritten; ++i) {
            // One turn adds at most 33 bytes, a number of up to 32 characters with its padding and
            // a line end, so 64 free bytes are enough.
            if (buffer.size() - used < 64) {
                std::fwrite(buffer.data(), 1, used, f);
                written += used;
                used = 0;
            }
            const double value = numbers[i % numbers.size()] * 0.001;
            // The precision cycles through 1, 2 and 3 decimals: a count of 1234, scaled to 1.234,
            // prints as 1.2, 1.23 or 1.234 depending on i.
            const int precision = static_cast<int>(i % 3) + 1;
            std::array<char, 32> digits{};
            const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                         std::chars_format::fixed, precision);
            // std::to_chars writes no terminating zero, so the length comes from the end pointer
            // it returns.
            const auto n = static_cast<std::size_t>(r.ptr - digits.data());
            // Pads on the left: at width 7, "1.23" gets three spaces. A number wider than the
            // width is written whole.
            for (std::size_t pad = n; pad < width; ++pad)
                buffer[used++] = ' ';
            std::copy(digits.data(), r.ptr, buffer.data() + used);
            used += n;
            if (i % 10 == 9)
                buffer[used++] = '\n';
        }
        std::fwrite(buffer.data(), 1, used, f);
        written += used;
        std::fclose(f);
        benchmark::DoNotOptimize(written);
    }
    // Left in the folder, this file would be counted as converted text by a later run of
    // BM_ConvertProfilerFile.
    std::filesystem::remove(out);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["text_MB/s"] =
        benchmark::Counter(static_cast<double>(written) * iterations / 1e6, benchmark::Counter::kIsRate);
    state.counters["numbers"] = static_cast<double>(g_numbersWritten);
}
BENCHMARK(BM_PlainToCharsLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
