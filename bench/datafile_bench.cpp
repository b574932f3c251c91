// Opening a data file reads only its head and its tail, so a 2 GiB file opens
// as fast as a 2 MiB one; and a full forward scan of the mapped bytes keeps
// up with a plain sequential read of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "format/memmapfile.h"
#include "format/qmdatabuffer.h"
#include "format/qmfile.h"
#include "testdata/datafilewriter.h"

namespace {

// Files made once per run in the temporary folder, removed at exit.
class BenchFiles {
public:
    static BenchFiles& Get()
    {
        static BenchFiles files;
        return files;
    }
    ~BenchFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A profiler file of about `bytes` bytes: its records at the head and the
    // tail, a hole in between (sparse on disk).
    std::string SparseFile(std::uint64_t bytes)
    {
        const auto path = dir_ / ("sparse-" + std::to_string(bytes) + ".wpr");
        if (!std::filesystem::exists(path)) {
            auto spec = testdata::DataFileSpecFor(".wpr");
            spec.steps = 400;
            const auto head = testdata::MakeDataFile(spec).bytes;
            spec.start = testdata::AddSeconds(spec.start, 86400 * 30);
            const auto tailFile = testdata::MakeDataFile(spec);
            const std::vector<std::uint8_t> tail(tailFile.bytes.begin() + static_cast<std::ptrdiff_t>(tailFile.dataStart),
                                                 tailFile.bytes.end());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
            out.seekp(static_cast<std::streamoff>(bytes - tail.size()));
            out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
        }
        return path.string();
    }

    // A file of `bytes` bytes packed with records (profiles, wave bursts),
    // written in full.
    std::string DenseFile(std::uint64_t bytes)
    {
        const auto path = dir_ / ("dense-" + std::to_string(bytes) + ".wpr");
        if (!std::filesystem::exists(path)) {
            auto spec = testdata::DataFileSpecFor(".wpr");
            spec.steps = 4000;
            const auto file = testdata::MakeDataFile(spec);
            const std::vector<std::uint8_t> period(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.dataStart),
                                                   file.bytes.end());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.dataStart));
            std::uint64_t written = file.dataStart;
            while (written + period.size() <= bytes) {
                out.write(reinterpret_cast<const char*>(period.data()), static_cast<std::streamsize>(period.size()));
                written += period.size();
            }
        }
        return path.string();
    }

private:
    BenchFiles() : dir_(std::filesystem::temp_directory_path() / ("kalvo-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir_);
    }
    std::filesystem::path dir_;
};

// Opening: kind, configuration, first and last record time.
void BM_OpenDataFile(benchmark::State& state)
{
    const std::string path = BenchFiles::Get().SparseFile(static_cast<std::uint64_t>(state.range(0)) << 20);
    for (auto _ : state) {
        CQmFileBase file;
        const bool ok = file.OpenDataFile(path);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(file.GetLastTime());
        if (!ok)
            state.SkipWithError("could not open the file");
    }
}
BENCHMARK(BM_OpenDataFile)->Arg(2)->Arg(2048)->ArgName("MiB")->Unit(benchmark::kMicrosecond);

struct Mapped {
    explicit Mapped(const std::string& path)
    {
        if (map.Open(path) == 1)
            base = map.Lock();
    }
    CMemMapFile map;
    const std::uint8_t* base = nullptr;
};

constexpr std::uint64_t kScanBytes = 1ULL << 30;

// Every record of the file, any known id, forward.
void BM_ScanForward(benchmark::State& state)
{
    Mapped m(BenchFiles::Get().DenseFile(kScanBytes));
    if (m.base == nullptr) {
        state.SkipWithError("could not map the file");
        return;
    }
    for (auto _ : state) {
        CQmDataBuffer buf(m.base, m.map.GetViewSize());
        std::uint64_t records = 0;
        for (auto* r = buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId); r != nullptr; r = buf.FindNextRecord())
            ++records;
        benchmark::DoNotOptimize(records);
        state.counters["records"] = static_cast<double>(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.map.GetViewSize()));
}
BENCHMARK(BM_ScanForward)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: every byte of the same mapping read once, in order.
void BM_SequentialRead(benchmark::State& state)
{
    Mapped m(BenchFiles::Get().DenseFile(kScanBytes));
    if (m.base == nullptr) {
        state.SkipWithError("could not map the file");
        return;
    }
    const std::size_t words = static_cast<std::size_t>(m.map.GetViewSize() / 8);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < words; ++i) {
            std::uint64_t w;
            std::memcpy(&w, m.base + 8 * i, 8);
            sum += w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.map.GetViewSize()));
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
