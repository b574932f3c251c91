// Reading the raw profile data set of a synthetic 100 MB profiler file into
// a continuous document, beside a plain scan of the same file (every record
// walked by the record scanner, nothing decoded) and the decoding and
// transforming of the same records alone. The two ratios and the store's
// bytes per value are reported as counters:
//   vs_decode  = read / (decode + transform)   goal <= 1.5
//   vs_scan    = read / plain scan             goal <= 10
//   bytes_per_value                            goal <= 4.25
#include "documents/conttsdoc.h"
#include "seriesbenchfile.h"

#include "format/memmapfile.h"
#include "format/qmconf.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "records/profiledata.h"
#include "testdata/currentrecords.h"
#include "testdata/datafilewriter.h"
#include "testdata/times.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace seriesbench;

// The profile records decoded and transformed, walked by their sizes.
std::size_t DecodeAndTransform(const std::string& path, std::size_t dataStart, CProfileData& profile)
{
    CMemMapFile map;
    map.Open(path);
    const fw::Bytes data(map.Lock(), map.GetViewSize());
    std::size_t decoded = 0;
    double heading = 0.0;
    for (std::size_t pos = dataStart; pos + 4 <= data.size();) {
        const fw::Bytes rest = data.subspan(pos);
        const int size = QmRecord::GetSize(rest);
        if (size <= 0)
            break;
        if (profile.Decode(nullptr, rest.first(static_cast<std::size_t>(size)), false)) {
            profile.Transform(heading, 2.0, -1.0, false);
            heading = heading >= 359.0 ? 0.0 : heading + 1.0;
            ++decoded;
        }
        pos += static_cast<std::size_t>(size);
    }
    benchmark::DoNotOptimize(profile.profile[0].speed);
    map.Unlock();
    map.Close();
    return decoded;
}

// The profile record with the set-up and transforms the document gives it.
void SetUpAsTheDocument(const SeriesBenchFile& file, CProfileData& profile)
{
    auto doc = std::make_unique<CContTSDoc>();
    CSystemTime start;
    CSystemTime end;
    doc->ReadData(file.Path(), file.First(), file.Last(), start, end, {});
    profile = doc->GetProfile();
    profile.EnableAllCells();
}

double Seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ContTSReadData(benchmark::State& state)
{
    const SeriesBenchFile& file = File();
    auto doc = std::make_unique<CContTSDoc>();
    for (auto _ : state) {
        CSystemTime start;
        CSystemTime end;
        doc->ReadData(file.Path(), file.First(), file.Last(), start, end, {});
        benchmark::DoNotOptimize(doc->GetPointCount());
    }
    const CGraphData& store = doc->GetGraphData();
    const double values = static_cast<double>(store.GetCapacity()) *
                          (CGraphData::kPerCellSeries * store.GetCellCount() + CGraphData::kPerTimeSeries);
    state.counters["points"] = doc->GetPointCount();
    state.counters["bytes_per_value"] = values > 0 ? static_cast<double>(store.GetAllocatedBytes()) / values : 0.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file.Path())));
}

void BM_ContTSPlainScan(benchmark::State& state)
{
    const SeriesBenchFile& file = File();
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = PlainScan(file.Path()));
    state.counters["records"] = static_cast<double>(n);
}

void BM_ContTSDecodeAndTransform(benchmark::State& state)
{
    const SeriesBenchFile& file = File();
    auto profile = std::make_unique<CProfileData>();
    SetUpAsTheDocument(file, *profile);
    std::size_t n = 0;
    for (auto _ : state)
        n = DecodeAndTransform(file.Path(), file.DataStart(), *profile);
    state.counters["records"] = static_cast<double>(n);
}

// The three in one run, each timed per iteration, with the two ratios: for
// the first read of a new document (its store's pages are fresh) and for a
// second read into the same store.
void BM_ContTSReadRatios(benchmark::State& state)
{
    const SeriesBenchFile& file = File();
    auto profile = std::make_unique<CProfileData>();
    SetUpAsTheDocument(file, *profile);
    double first = 0.0;
    double again = 0.0;
    double scan = 0.0;
    double decode = 0.0;
    double bytesPerValue = 0.0;
    int points = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CContTSDoc>();
        CSystemTime start;
        CSystemTime end;
        auto at = std::chrono::steady_clock::now();
        doc->ReadData(file.Path(), file.First(), file.Last(), start, end, {});
        first += Seconds(at);
        at = std::chrono::steady_clock::now();
        doc->ReadData(file.Path(), file.First(), file.Last(), start, end, {});
        again += Seconds(at);
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainScan(file.Path()));
        scan += Seconds(at);
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeAndTransform(file.Path(), file.DataStart(), *profile));
        decode += Seconds(at);
        const CGraphData& store = doc->GetGraphData();
        const double values = static_cast<double>(store.GetCapacity()) *
                              (CGraphData::kPerCellSeries * store.GetCellCount() + CGraphData::kPerTimeSeries);
        bytesPerValue = values > 0 ? static_cast<double>(store.GetAllocatedBytes()) / values : 0.0;
        points = doc->GetPointCount();
    }
    state.counters["vs_decode"] = decode > 0 ? first / decode : 0.0;
    state.counters["vs_scan"] = scan > 0 ? first / scan : 0.0;
    state.counters["reread_vs_decode"] = decode > 0 ? again / decode : 0.0;
    state.counters["reread_vs_scan"] = scan > 0 ? again / scan : 0.0;
    state.counters["bytes_per_value"] = bytesPerValue;
    state.counters["points"] = points;
}

BENCHMARK(BM_ContTSReadData)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ContTSPlainScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContTSDecodeAndTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContTSReadRatios)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
