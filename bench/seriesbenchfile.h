// The synthetic 100 MB profiler file that the reading benchmarks share: a
// deployment at one record a second (configuration, then profile records of
// 64 patterns, each with its own time and checksum), written once per run
// into the temporary folder; and the plain scan that they compare with.
#pragma once

#include "format/memmapfile.h"
#include "format/qmconf.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "format/systemtime.h"
#include "testdata/currentrecords.h"
#include "testdata/datafilewriter.h"
#include "testdata/times.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace seriesbench {

inline constexpr std::size_t kFileBytes = 100u << 20;
inline constexpr int kBeams = 3;
inline constexpr int kCells = 20;
inline constexpr std::uint8_t kProfileId = 0x21;

// A profiler deployment at one record a second: the configuration, then
// profile records of 64 patterns, each with its own time and checksum.
class SeriesBenchFile {
public:
    SeriesBenchFile()
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("kalvo_series_bench_" + std::to_string(::getpid()) + ".prf"))
                    .string();
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".prf");
        spec.cells = kCells;
        spec.beams = kBeams;
        spec.configure = [](CQmConf& conf) { conf.SetMeasurementInterval(1); };
        std::vector<std::uint8_t> bytes = testdata::ConfigurationBytes(spec);
        dataStart_ = bytes.size();
        bytes.reserve(kFileBytes + 4096);
        std::vector<std::vector<std::uint8_t>> samples;
        for (int i = 0; i < 64; ++i)
            samples.push_back(testdata::ProfileRecord(kProfileId, testdata::PatternValues(kBeams, kCells, i)));
        first_ = spec.start;
        fw::SYSTEMTIME t = spec.start;
        for (std::size_t i = 0; bytes.size() < kFileBytes; ++i) {
            std::vector<std::uint8_t> rec = samples[i % samples.size()];
            t = testdata::AddSeconds(spec.start, static_cast<long long>(i));
            const BcdClock clock = SystemTimeToBcdClock(t);
            std::copy(clock.begin(), clock.end(), rec.begin() + 4);
            const std::uint16_t sum = ComputeChecksum(rec.data(), static_cast<int>(rec.size() / 2 - 1));
            rec[rec.size() - 2] = static_cast<std::uint8_t>(sum);
            rec[rec.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
            bytes.insert(bytes.end(), rec.begin(), rec.end());
            ++records_;
        }
        last_ = t;
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~SeriesBenchFile()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::size_t DataStart() const { return dataStart_; }
    std::size_t Records() const { return records_; }
    CSystemTime First() const { return CSystemTime(first_); }
    CSystemTime Last() const { return CSystemTime(last_); }

private:
    std::string path_;
    std::size_t dataStart_ = 0;
    std::size_t records_ = 0;
    fw::SYSTEMTIME first_{};
    fw::SYSTEMTIME last_{};
};

inline const SeriesBenchFile& File()
{
    static const SeriesBenchFile file;
    return file;
}

// Every record of the data kind walked by the scanner; nothing decoded.
inline std::size_t PlainScan(const std::string& path)
{
    CMemMapFile map;
    map.Open(path);
    const std::uint8_t* base = map.Lock();
    CQmDataBuffer scanner(base, map.GetViewSize(), 1, kBeams, kCells);
    std::size_t n = 0;
    for (const std::uint8_t* r = scanner.FindFirstRecord(kProfileId); r != nullptr; r = scanner.FindNextRecord())
        ++n;
    map.Unlock();
    map.Close();
    return n;
}

} // namespace seriesbench
