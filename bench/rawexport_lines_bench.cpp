// The profile lines of the raw export over a synthetic 100 MB profiler file
// (3 beams, 20 cells): per record the sensor line, the per-beam velocity and
// amplitude lines and the profile block, built into one reused buffer. Beside
// it the yardstick: a plain std::to_chars loop over the same numbers (the
// same loads, the same speed and direction arithmetic), with one blank after
// each number and no padding. The writers should reach at least half the
// yardstick's speed.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rawexport/qmfile.h"
#include "testdata/recordbuilder.h"

namespace {

constexpr unsigned kBeams = 3;
constexpr unsigned kCells = 20;
constexpr std::size_t kFileBytes = 100u << 20;
constexpr std::size_t kData = 30; // cell data of id 0x21

// 1024 different profiles tiled to 100 MB.
struct ProfilerFile {
    // Records lie back to back with no header or gaps, so record i starts at i * recordSize.
    std::vector<std::uint8_t> bytes;
    std::size_t recordSize = 0;
    std::size_t records = 0;
};

// Built on the first call and then shared. Both benchmarks call it before their timed loops, so
// building the data is not measured.
const ProfilerFile& File()
{
    static const ProfilerFile file = [] {
        std::vector<std::vector<std::uint8_t>> distinct;
        // State of a xorshift generator. The fixed seed repeats the same data from run to run; it
        // must not be zero, because a zero state would stay zero.
        std::uint32_t x = 2463534242u;
        auto next = [&x] {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x;
        };
        for (int k = 0; k < 1024; ++k) {
            testdata::RecordBuilder r = testdata::RecordBuilder::Sized(0x21, kBeams, kCells);
            // Profile k gets minute k of the day: k = 1023 gives 17:03 and, from 7161 % 60, second
            // 21.
            r.Time(testdata::MakeTime(2021, 3, 5, k / 60 % 24, k % 60, (k * 7) % 60))
                .U16(10, static_cast<std::uint16_t>(next() & 0xFF))
                .U16(12, static_cast<std::uint16_t>(next()))
                .U16(14, static_cast<std::uint16_t>(100 + next() % 50))
                .U16(16, static_cast<std::uint16_t>(14000 + next() % 2000))
                .I16(18, static_cast<std::int16_t>(next() % 3600))
                .I16(20, static_cast<std::int16_t>(static_cast<int>(next() % 200) - 100))
                .I16(22, static_cast<std::int16_t>(static_cast<int>(next() % 200) - 100))
                .U8(25, static_cast<std::uint8_t>(next()))
                .U16(26, static_cast<std::uint16_t>(next()))
                .I16(28, static_cast<std::int16_t>(next() % 3000));
            for (std::size_t i = 0; i < kBeams * kCells; ++i) {
                // Values are stored beam after beam. Beam 1, cell 2 (both from 0) is i = 22: its
                // velocity is at byte 30 + 44 = 74, its amplitude at 150 + 22 = 172. Velocities
                // run from -2000 to 2000, which the 0.001 scale turns into -2.000 to 2.000.
                r.I16(kData + 2 * i, static_cast<std::int16_t>(static_cast<int>(next() % 4001) - 2000));
                r.U8(kData + 2 * kBeams * kCells + i, static_cast<std::uint8_t>(next()));
            }
            distinct.push_back(r.Build());
        }
        ProfilerFile f;
        // One size stands for all records, since they share the id and the beam and cell counts.
        f.recordSize = distinct.front().size();
        // The division rounds down, so the data ends on a whole record at or just below the 100
        // MB.
        f.records = kFileBytes / f.recordSize;
        f.bytes.reserve(f.records * f.recordSize);
        for (std::size_t i = 0; i < f.records; ++i)
            f.bytes.insert(f.bytes.end(), distinct[i % distinct.size()].begin(), distinct[i % distinct.size()].end());
        return f;
    }();
    return file;
}

// Fills the inherited layout members directly, so the line writers can run without a file being
// opened. Beams and cells must match the synthetic records, since the writers get only the raw
// bytes.
class BenchFile : public CQmFile {
public:
    BenchFile()
    {
        m_beams = kBeams;
        m_cells = kCells;
        m_config.m_coordinateSystem = 0;
        m_config.m_cellSize = 1.0;
        m_config.m_blanking = 50;
    }
};

void BM_ProfileLines(benchmark::State& state)
{
    const ProfilerFile& f = File();
    BenchFile writer;
    std::string out;
    // Reserved before timing, so that building the text need not grow the buffer as long as a
    // record's text stays within 64 KB.
    out.reserve(1 << 16);
    std::size_t text = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.records; ++i) {
            const fw::Bytes record(f.bytes.data() + i * f.recordSize, f.recordSize);
            out.clear();
            writer.FormatProfileSensorLine(out, BcdClockToSystemTime(BcdClockView(record.subspan(4, 6)), 0), record,
                                           0, 0);
            out += '\n';
            // The cell values go out twice per record, first as lines per beam and then in the
            // profile block. The yardstick repeats them in the same way; a change here needs the
            // same change there.
            for (int b = 0; b < static_cast<int>(kBeams); ++b) {
                writer.AppendProfileBeamLine(out, record, CQmFile::ProfileColumns::kVelocity, b, 0, 0);
                writer.AppendProfileBeamLine(out, record, CQmFile::ProfileColumns::kAmplitude, b, 0, 0);
            }
            writer.FormatProfileBlock(out, record, 0, 0);
            // Sums over all iterations; the division by the iteration count below brings it back
            // to one pass.
            text += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    // The rate counts raw record bytes read, not text written, so it compares directly with the
    // yardstick even though the two produce different amounts of text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.records * f.recordSize));
    state.counters["text_MB"] = static_cast<double>(text) / static_cast<double>(state.iterations()) / 1e6;
}

// The yardstick: the same numbers through std::to_chars.
class PlainLine {
public:
    // Must run before each record, since Put only appends. A record makes 356 numbers of at most
    // ten characters with their blank, far below the 32 KB of the buffer.
    void Clear() { size_ = 0; }
    std::size_t Size() const { return size_; }
    const char* Data() const { return buffer_; }
    void Put(int v)
    {
        // The last byte is kept for the blank, so the blank always fits.
        size_ = static_cast<std::size_t>(std::to_chars(buffer_ + size_, Last(), v).ptr - buffer_);
        buffer_[size_++] = ' ';
    }
    // Fixed notation with a set number of decimals: 1.5 at precision 3 becomes "1.500 ".
    void Put(double v, int precision)
    {
        size_ = static_cast<std::size_t>(
            std::to_chars(buffer_ + size_, Last(), v, std::chars_format::fixed, precision).ptr - buffer_);
        buffer_[size_++] = ' ';
    }

private:
    char* Last() { return buffer_ + sizeof buffer_ - 1; }
    char buffer_[1 << 15];
    std::size_t size_ = 0;
};

// Low byte first: bytes 0x34 0x12 give 0x1234. Built from single bytes, so the offset needs no
// alignment.
inline std::uint16_t U16(const std::uint8_t* r, std::size_t o) { return static_cast<std::uint16_t>(r[o] | (r[o + 1] << 8)); }
inline std::int16_t I16(const std::uint8_t* r, std::size_t o) { return static_cast<std::int16_t>(U16(r, o)); }

// Puts 17 numbers, loaded from the record again on each call, including the clock conversion.
void PutSensorNumbers(PlainLine& line, const std::uint8_t* r)
{
    const fw::SYSTEMTIME t = BcdClockToSystemTime(BcdClockView(r + 4, 6), 0);
    line.Put(t.wMonth);
    line.Put(t.wDay);
    line.Put(t.wYear);
    line.Put(t.wHour);
    line.Put(t.wMinute);
    line.Put(t.wSecond);
    line.Put(U16(r, 10) & 0xFF);
    line.Put(r[25]);
    line.Put(U16(r, 14) * 0.1, 1);
    line.Put(U16(r, 16) * 0.1, 1);
    line.Put(I16(r, 18) * 0.1, 1);
    line.Put(I16(r, 20) * 0.1, 1);
    line.Put(I16(r, 22) * 0.1, 1);
    // A 24-bit value split over the record: byte 24 is the high part, the word at 26 the low part.
    // High byte 1 with word 0 gives 65536 * 0.001 = 65.536.
    line.Put((r[24] * 65536.0 + U16(r, 26)) * 0.001, 3);
    line.Put(I16(r, 28) * 0.01, 2);
    line.Put(U16(r, 12));
    line.Put(0);
}

void BM_PlainToChars(benchmark::State& state)
{
    const ProfilerFile& f = File();
    PlainLine line;
    std::size_t text = 0;
    // 30 + 2 * 60 = 150, the first byte after the two-byte velocities.
    constexpr std::size_t kAmplitudes = kData + 2 * kBeams * kCells;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.records; ++i) {
            const std::uint8_t* r = f.bytes.data() + i * f.recordSize;
            line.Clear();
            PutSensorNumbers(line, r);
            for (std::size_t b = 0; b < kBeams; ++b) {
                for (std::size_t c = 0; c < kCells; ++c)
                    line.Put(I16(r, kData + 2 * (c + b * kCells)) * 0.001, 3);
                for (std::size_t c = 0; c < kCells; ++c)
                    line.Put(static_cast<double>(r[kAmplitudes + c + b * kCells]), 1);
            }
            // The second set of sensor numbers, ahead of the cell table that stands in for the
            // profile block.
            PutSensorNumbers(line, r);
            line.Put(static_cast<int>(kBeams));
            line.Put(static_cast<int>(kCells));
            for (std::size_t c = 0; c < kCells; ++c) {
                line.Put(static_cast<int>(c + 1));
                // A linear cell position: 1.36 for the first cell and 18.65 for the twentieth.
                line.Put(static_cast<double>(c + 1) * 0.91 + 0.45, 2);
                double v[kBeams];
                for (std::size_t b = 0; b < kBeams; ++b) {
                    v[b] = I16(r, kData + 2 * (c + b * kCells)) * 0.001;
                    line.Put(v[b], 3);
                }
                for (std::size_t b = 0; b < kBeams; ++b)
                    line.Put(static_cast<double>(r[kAmplitudes + c + b * kCells]), 1);
                // With v[0] as the first argument the angle runs from the v[1] axis towards v[0]:
                // (1, 0) gives 90 and (-1, 0) gives -90, which the next step lifts to 270, keeping
                // the range at 0 to 360.
                double direction = std::atan2(v[0], v[1]) * 57.29577951308232;
                if (direction < 0.0)
                    direction += 360.0;
                // Speed and direction use the first two components; the third is only printed.
                line.Put(std::sqrt(v[0] * v[0] + v[1] * v[1]), 3);
                line.Put(direction, 2);
            }
            text += line.Size();
            benchmark::DoNotOptimize(line.Data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.records * f.recordSize));
    state.counters["text_MB"] = static_cast<double>(text) / static_cast<double>(state.iterations()) / 1e6;
}

// A fixed count of two passes for both benchmarks, instead of a count that the library picks from
// the measured time.
BENCHMARK(BM_PlainToChars)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProfileLines)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
