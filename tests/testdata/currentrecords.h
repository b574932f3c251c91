// testdata current records: velocity, profile, burst-ping, noise, auxiliary
// and quality records built from the values a test expects to decode.
//
//     testdata::CurrentValues v = testdata::PatternValues(3, 5);
//     auto bytes = testdata::ProfileRecord(0x20, v);   // decodes to v
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace testdata {

struct CurrentValues {
    fw::SYSTEMTIME time{2022, 6, 0, 14, 9, 30, 15, 0};
    int beams = 3;
    int cells = 1;
    // Beam-major: the value of beam b, cell c at b x cells + c.
    std::vector<std::int16_t> velocity;
    std::vector<std::uint8_t> amplitude;
    std::vector<std::uint8_t> correlation;
    // Pressure in 0.001 dbar: bits 16-23 go to byte 24 (byte 4 of 0x10),
    // the low word to bytes 26-27 (6-7 of 0x10).
    std::uint32_t pressure = 0;
    std::uint16_t status = 0;
    std::uint8_t counter = 0;        // 8-bit counter of 0x10 and 0x51
    std::uint16_t analog1 = 0;       // 0x10
    std::uint16_t analog2 = 0;       // 0x10: high byte at 5, low byte at 2
    std::int32_t ping = 0;           // 0x2B ping number; 0x81 ensemble number
    std::uint8_t hrFlags = 0;        // 0x2A byte 25 (bit 1: 0.1 mm/s velocities)
    std::int16_t cellSizeMm = 0;     // 0x2A bytes 48-49
    std::int16_t blankingMm = 0;     // 0x2A bytes 50-51
    // Second head of 0x2A: beams (byte 34) and its values.
    std::uint8_t secondBeams = 0;
    std::array<std::int16_t, 3> secondVelocity{};
    std::array<std::uint8_t, 3> secondAmplitude{};
    std::array<std::uint8_t, 3> secondCorrelation{};
    // Newest-family per-beam values of 0x20.
    std::array<std::int16_t, 4> familyWords1{}; // bytes 38-45
    std::array<std::int16_t, 4> familyWords2{}; // bytes 30-37
    std::array<std::uint8_t, 4> familyBytes{};  // bytes 46-49
    std::uint8_t familyByte = 0;                // byte 50
    std::uint16_t familyWord = 0;               // bytes 51-52
    // 0x29: per-beam words at 30-37, words at 38 and 40.
    std::array<std::uint16_t, 4> beamAuxWords{};
    std::uint16_t auxWord38 = 0;
    std::uint16_t auxWord40 = 0;
    // 0x6A: SNR words (0.01 dB, 65535 = missing), beam-major like the
    // velocities; per-cell flags and quality bytes.
    std::vector<std::uint16_t> snrWords;
    std::vector<std::uint8_t> flagsA;
    std::vector<std::uint8_t> quality;
};

// Values of `beams` x `cells` that differ in every beam and cell.
CurrentValues PatternValues(int beams, int cells, int seed = 0);

// 0x01, 0x70, 0x80 (velocities at 30) and 0x81 (at 40, ensemble number at
// 32): one cell of `beams` beams.
std::vector<std::uint8_t> SingleCellRecord(std::uint8_t id, const CurrentValues& v);
// 0x10: 24-byte velocimeter sample of 1 to 3 beams.
std::vector<std::uint8_t> VelocimeterSample(const CurrentValues& v);
// 0x12 and 0x50 (noise at 12-15) and 0x41 (noise at 14-17).
std::vector<std::uint8_t> NoiseRecord(std::uint8_t id, const std::array<std::uint8_t, 4>& noise,
                                      const fw::SYSTEMTIME& time = {2022, 6, 0, 14, 9, 30, 15, 0});
// 0x51: laboratory velocimeter sample (1-8 cells, 1-4 beams).
std::vector<std::uint8_t> LabVelocimeterSample(const CurrentValues& v);
// 0x20, 0x24 (data at 118), 0x21, 0x28 (at 30) and 0x40 (at 28).
std::vector<std::uint8_t> ProfileRecord(std::uint8_t id, const CurrentValues& v);
// 0x29: amplitudes at 118.
std::vector<std::uint8_t> AmplitudeProfile(const CurrentValues& v);
// 0x2A: high-resolution profile with the second head's values.
std::vector<std::uint8_t> HrProfile(const CurrentValues& v);
// 0x2B: one burst ping.
std::vector<std::uint8_t> BurstPing(const CurrentValues& v);
// 0x42: auxiliary words at 4, 10, 12, 14, 18 and 20 (a record of 2 cells).
std::vector<std::uint8_t> AuxiliaryRecord(std::uint16_t w4, std::uint16_t w10, std::int16_t w12, std::uint16_t w14,
                                          std::int16_t w18, std::uint16_t w20);
// 0x6A: quality record of the processing run; the data it skips are filled
// with 0xEE.
std::vector<std::uint8_t> QualityRecord(const CurrentValues& v);
// 0x07: probe check with `beams` sample blocks of `stride` bytes each.
std::vector<std::uint8_t> ProbeCheck(const std::vector<std::vector<std::uint8_t>>& blocks);

} // namespace testdata
