// Decoding and transforming the profile records of a synthetic 100 MB
// profiler file beside a plain pass over the same mapped bytes. The ratio of
// the two times is what the decoders cost over reading the file at all.
#include "records/profiledata.h"

#include "format/qmrecord.h"
#include "platform/mmap.h"
#include "testdata/currentrecords.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kFileBytes = 100u << 20;
constexpr int kBeams = 3;
constexpr int kCells = 20;

// The file is written once per run and mapped as the readers map it.
class ProfilerFile {
public:
    ProfilerFile()
    {
        // The process id in the name keeps benchmark processes running at the same time from
        // sharing a file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("kalvo_records_bench_" + std::to_string(::getpid()) + ".prf"))
                    .string();
        std::vector<std::uint8_t> bytes;
        // The extra 4096 bytes leave room for the last record, which may run past the target size.
        bytes.reserve(kFileBytes + 4096);
        int seed = 0;
        std::vector<std::vector<std::uint8_t>> samples;
        for (int i = 0; i < 64; ++i)
            samples.push_back(testdata::ProfileRecord(0x21, testdata::PatternValues(kBeams, kCells, seed++)));
        // The size is tested before a record is added, so the file ends on a whole record, at or
        // slightly above 100 MB.
        for (std::size_t i = 0; bytes.size() < kFileBytes; ++i) {
            const auto& rec = samples[i % samples.size()];
            bytes.insert(bytes.end(), rec.begin(), rec.end());
            ++records_;
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is mapped below.
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        if (!map_.Open(path_))
            std::fprintf(stderr, "records bench: cannot map %s\n", path_.c_str());
    }
    ~ProfilerFile()
    {
        map_.Close();
        // The error_code form of remove keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    fw::Bytes Data() const { return map_.Data(); }
    std::size_t Records() const { return records_; }

private:
    std::string path_;
    fw::MappedFile map_;
    std::size_t records_ = 0;
};

const ProfilerFile& File()
{
    // Written on first use and kept until the program exits, when the destructor removes the file.
    static const ProfilerFile file;
    return file;
}

void BM_PlainPass(benchmark::State& state)
{
    const fw::Bytes data = File().Data();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        // Reads the mapping byte by byte; the sum only gives the loop a result that DoNotOptimize
        // can keep alive.
        for (std::uint8_t b : data)
            sum += b;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

void BM_DecodeAndTransformProfiles(benchmark::State& state)
{
    const fw::Bytes data = File().Data();
    auto profile = std::make_unique<CProfileData>();
    // Setup and transformation are set once, ahead of the timed loop, so only decoding and
    // transforming are measured. Beams and cells must match the file's records.
    CurrentSetup setup;
    setup.beams = kBeams;
    setup.cells = kCells;
    setup.coordinateSystem = kCoordBeam;
    profile->Init(setup);
    TransformSetup t;
    const std::int16_t m[9] = {6752, -3376, -3376, 0, -5848, 5848, 1506, 1506, 1506};
    std::copy(std::begin(m), std::end(m), t.beamMatrix);
    t.blanking = 0.5;
    t.cellSize = 1.0;
    profile->SetTransformation(t);
    profile->EnableAllCells();
    std::size_t decoded = 0;
    for (auto _ : state) {
        // Reset per pass, so the counter reports the records of one pass and not a total.
        decoded = 0;
        double heading = 0.0;
        // The bound leaves at least four bytes for reading the size of the next record.
        for (std::size_t pos = 0; pos + 4 <= data.size();) {
            const fw::Bytes rest = data.subspan(pos);
            const int size = QmRecord::GetSize(rest);
            // A size of zero or less would keep the position from moving forward, so the pass ends
            // there.
            if (size <= 0)
                break;
            if (profile->Decode(nullptr, rest, false)) {
                profile->Transform(heading, 2.0, -1.0, false);
                // Headings step through 0 to 359 and start again, so successive records are turned
                // by different angles.
                heading = heading >= 359.0 ? 0.0 : heading + 1.0;
                ++decoded;
            }
            // Advances after a failed decode too; such a record is skipped and not counted.
            pos += static_cast<std::size_t>(size);
        }
        benchmark::DoNotOptimize(profile->profile[0].speed);
    }
    state.counters["records"] = static_cast<double>(decoded);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndTransformProfiles)->Unit(benchmark::kMillisecond);

} // namespace
