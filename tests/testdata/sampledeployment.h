// testdata::MakeSampleDeployment: a realistic deployment of the
// wave-and-current profiler (".wpr", kind 3) to show the program on and to
// test it end to end.
//
// Three days, starting 2024-03-11 00:00:00: every 10 minutes a profile of
// 20 cells (east/north/up velocities) with an M2 tidal current, 0.6 m/s at
// the top cell and less towards the bottom (a 1/7 power law), and the tide
// in the pressure; every hour a wave burst of 1024 samples at 2 Hz from the
// synthetic sea, its significant height rising from 0.5 m to 4 m at 36 hours
// and falling again. The file is damaged the way field files are: three
// profiles with a wrong checksum, stray bytes without a sync byte between
// records, and one burst that lacks its last samples.
//
//     testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
//     sample.Write(dir / "sample.wpr");
//     // sample.bursts[i].truth.hm0Dir: the sea's realised height of burst i
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "testdata/filewriter.h"
#include "testdata/sea/seagen.h"

namespace testdata {

struct SampleBurst {
    fw::SYSTEMTIME time{};
    double hours = 0.0;         // since the start
    double targetHs = 0.0;      // the storm's significant height at this hour, m
    int samplesAnnounced = 0;
    int samplesWritten = 0;     // fewer than announced for the cut burst
    sea::Truth truth;           // statistics of the realised sea
};

struct SampleDeployment {
    FileWriter writer;
    Damage damage;
    fw::SYSTEMTIME firstTime{};
    fw::SYSTEMTIME lastTime{};
    int profiles = 0;
    std::vector<SampleBurst> bursts;
    std::vector<std::size_t> badChecksumRecords; // record indices in `writer`
    std::size_t strayRuns = 0;                   // runs of stray bytes inserted

    std::vector<std::uint8_t> Image() const { return writer.Image(damage); }
    void Write(const std::filesystem::path& path) const { writer.Write(path, damage); }
};

// The deployment's fixed story.
struct SampleStory {
    static constexpr int kDays = 3;
    static constexpr int kProfileSeconds = 600;
    static constexpr int kBurstSeconds = 3600;
    static constexpr int kCells = 20;
    static constexpr double kCellSizeM = 1.0;  // along the beam
    static constexpr double kBlankingCm = 50.0; // along the beam
    static constexpr int kBurstSamples = 1024;
    static constexpr double kM2Hours = 12.4206012;
    static constexpr double kTopCurrent = 0.6;    // m/s, east at the top cell at flood
    static constexpr double kTideAmplitude = 1.2; // m
    static constexpr double kMeanDepth = 10.0;    // dbar at the instrument
    static constexpr double kStormPeakHours = 36.0;
    static constexpr double kCalmHs = 0.5;
    static constexpr double kStormHs = 4.0;

    // Tide above the mean at `hours` after the start, m.
    static double Tide(double hours);
    // East and north velocity of a cell (0 nearest the instrument), m/s.
    static double East(int cell, double hours);
    static double North(int cell, double hours);
    // Significant height the sea is given at `hours`.
    static double Hs(double hours);
    // Peak period that goes with it, s.
    static double Tp(double hours);
};

// What may differ from the fixed story.
struct SampleOptions {
    // Profile velocities in counts of 0.1 mm/s (user configuration word 58
    // bit 4) instead of 1 mm/s; the wave samples keep their 1 mm/s.
    bool fineVelocity = false;
};

// Builds the whole deployment (a few seconds: 72 bursts from the sea).
SampleDeployment MakeSampleDeployment(const SampleOptions& options = {});

} // namespace testdata
