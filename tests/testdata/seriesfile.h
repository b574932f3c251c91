// testdata::SeriesFile: a continuous current data file as the data documents
// read it: the three configuration structures of a data file description
// with a chosen measurement interval, then profile records at chosen times,
// each optionally followed by its current-quality record (0x6A) as the
// processed data file holds them.
//
//     testdata::SeriesFile file(testdata::DataFileSpecFor(".wpr"), 60);
//     file.AddProfile(t, testdata::PatternValues(3, 20));
//     file.AddQuality(t, testdata::QualityValues(3, 20, {{4, 1}}));  // cell 4 rejected
//     file.Write(dir / "run.wpb");
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "testdata/currentrecords.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"

namespace testdata {

// Values of a quality record of `beams` x `cells`: pattern velocities, SNR
// words of 20.00 dB, every cell good (quality 0) but the (cell, quality)
// pairs given.
CurrentValues QualityValues(int beams, int cells, const std::vector<std::pair<int, std::uint8_t>>& quality = {},
                            int seed = 0);

class SeriesFile {
public:
    // The configuration of `spec` (its beams and cells) with the measurement
    // interval `intervalSeconds`.
    SeriesFile(DataFileSpec spec, int intervalSeconds);

    const DataFileSpec& Spec() const noexcept { return spec_; }

    // A profile record of the file description's first step id at `time` carrying
    // `values` (their beams and cells are taken as given).
    void AddProfile(const fw::SYSTEMTIME& time, CurrentValues values);
    // A current-quality record at `time`; an all-zero time writes an empty
    // clock.
    void AddQuality(const fw::SYSTEMTIME& time, CurrentValues values);
    // Any other record.
    void AddRecord(const std::vector<std::uint8_t>& record);

    std::vector<std::uint8_t> Image() const { return writer_.Image(); }
    void Write(const std::filesystem::path& path) const { writer_.Write(path); }

private:
    DataFileSpec spec_;
    FileWriter writer_;
};

} // namespace testdata
