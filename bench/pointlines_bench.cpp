// The single-point line writers, the open-slot test of the export file set
// and the record-time check, each once per record of a conversion.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rawexport/qmfile.h"
#include "testdata/configwriter.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

namespace {

// The three benchmarks call CQmFile directly, without loading a data file: BenchFile fills the
// configuration, the kind and the beam count itself, and each benchmark makes its own object. One
// formats the same record again and again, one repeats an open request that has already been made
// once, and one checks a clock that moves on by a second per iteration. Records, times and the
// first open are prepared before the timed loops.
class BenchFile : public CQmFile {
public:
    explicit BenchFile(int kind)
    {
        m_conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kind));
        m_kind = kind;
        m_beams = 3;
    }
};

std::vector<std::uint8_t> PointRecord()
{
    return testdata::RecordBuilder::Sized(0x01, 3, 1)
        .Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9))
        .U16(12, 512)
        .U16(14, 123)
        .U16(16, 15000)
        .I16(18, 1234)
        .U16(26, 10123)
        .I16(28, 1525)
        .I16(30, 100)
        .I16(32, -200)
        .I16(34, 50)
        .Build();
}

void BM_VelocityLine(benchmark::State& state)
{
    BenchFile file(0);
    const auto record = PointRecord();
    const fw::SYSTEMTIME time = testdata::MakeTime(2021, 3, 5, 14, 7, 9);
    std::string line;
    // Clearing a string keeps its capacity, so lines of up to 256 characters cost no allocation
    // inside the loop.
    line.reserve(256);
    std::size_t bytes = 0;
    for (auto _ : state) {
        line.clear();
        file.FormatVelocityLine(line, time, record);
        bytes += line.size();
        benchmark::DoNotOptimize(line.data());
    }
    // The rate is in characters of formatted text, not in bytes of the record.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_VelocityLine);

void BM_OpenExportFilesWhenOpen(benchmark::State& state)
{
    testdata::TempDir dir;
    BenchFile file(2);
    std::string error;
    const std::string base = (dir / "bench").string();
    const std::int32_t bits = kExportVelocity | kExportAmplitude | kExportSensors | kExportProfile;
    // This untimed call does the first opening; the loop then repeats it with identical arguments
    // and so times the repeat alone.
    file.OpenExportFiles(0x21, bits, 3, base, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.OpenExportFiles(0x21, bits, 3, base, error));
    file.CloseExportFiles(true);
}
BENCHMARK(BM_OpenExportFilesWhenOpen);

void BM_CheckRecordTime(benchmark::State& state)
{
    BenchFile file(2);
    // Day numbers 44000 and 46000 are 18 June 2020 and 9 December 2025. The clock starts at day
    // 44260, so it stays inside for about 150 million one-second steps.
    const fw::OleDateTime from(44000.0);
    const fw::OleDateTime to(46000.0);
    fw::SYSTEMTIME time = testdata::MakeTime(2021, 3, 5, 0, 0, 0);
    int result = 0;
    for (auto _ : state) {
        time = testdata::AddSeconds(time, 1);
        benchmark::DoNotOptimize(file.CheckRecordTime(time, from, to, result));
    }
}
BENCHMARK(BM_CheckRecordTime);

} // namespace
