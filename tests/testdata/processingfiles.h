// testdata processing files: raw wave-and-current profiler files as the
// processing run reads them: the three configuration structures, profiles of
// a chosen kind with their sensor words, and wave bursts (header and
// samples) after chosen profiles.
//
//     testdata::ProcessingFileSpec spec;      // 3 beams, 5 cells, 4 profiles
//     spec.burstAfter = {3};                   // one burst after the last profile
//     testdata::ProcessingFile file = testdata::MakeProcessingFile(spec);
//     file.Write(dir / "run.wpr");
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "format/qmconf.h"
#include "platform/clock.h"
#include "testdata/currentrecords.h"
#include "testdata/waverecords.h"

namespace testdata {

// Sensor words of a profile record, at their record offsets.
struct ProfileSensorWords {
    std::int16_t errorCode = 0;      // 10 (12 for 0x2A, 0x2B)
    std::uint16_t analogInput1 = 0;  // 12 (30 for 0x2A, 0x2B; for 0x2B also the ping number, int32 at 30)
    std::uint16_t battery = 123;     // 14, 0.1 V
    std::uint16_t soundSpeed = 15012; // 16, 0.1 m/s
    std::uint16_t heading = 1234;    // 18
    std::int16_t pitch = -25;        // 20
    std::int16_t roll = 37;          // 22
    std::uint8_t pressureHigh = 0;   // 24, bits 16-23 of the pressure in 0.001 dbar
    std::uint8_t status = 0x01;      // 25, bit 0 the orientation
    std::uint16_t pressureLow = 10500; // 26
    std::int16_t temperature = 1234; // 28, 0.01 degree C
    std::uint16_t milliseconds = 0;  // 10 of 0x2A and 0x2B
};

// A profile record of `id` (0x01, 0x20, 0x21, 0x24, 0x2A, 0x2B, 0x81) for
// v.beams x v.cells at v.time: the sensor words, then the velocities,
// amplitudes and (0x2A, 0x2B) correlations of v from the kind's data
// offset. `extraBytes` lengthens the record beyond its table size; a
// negative value shortens it.
std::vector<std::uint8_t> ProcessingProfile(std::uint8_t id, const CurrentValues& v, const ProfileSensorWords& s = {},
                                            int extraBytes = 0);

struct ProcessingFileSpec {
    int beams = 3;
    int cells = 5;
    int profiles = 4;
    std::uint8_t profileId = 0x20;
    fw::SYSTEMTIME start{2023, 4, 0, 17, 10, 0, 0, 0};
    int stepSeconds = 600;
    // A wave burst follows the profiles of these indexes; its header carries
    // the profile's time plus 60 s.
    std::vector<int> burstAfter;
    int burstSamples = 8;
    // The burst's records; by default a pattern burst of `burstSamples`.
    std::function<WaveBurst(int burstIndex)> burst;
    // Changes to a profile's sensor words (profile index, words).
    std::function<void(int, ProfileSensorWords&)> sensorWords;
    // Changes to the configuration after the kind's defaults.
    std::function<void(CQmConf&)> configure;
};

struct ProcessingFile {
    std::vector<std::uint8_t> bytes;
    CQmConf conf;
    std::vector<fw::SYSTEMTIME> profileTimes;
    std::vector<std::vector<std::uint8_t>> profiles; // as written
    std::vector<fw::SYSTEMTIME> burstTimes;

    void Write(const std::filesystem::path& path) const;
};

ProcessingFile MakeProcessingFile(const ProcessingFileSpec& spec);

} // namespace testdata
