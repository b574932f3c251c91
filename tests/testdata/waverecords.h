// testdata wave records: the burst header (0x31), the samples (0x30 and the
// SUV form 0x36), whole bursts, and the wave result records of a processed
// file (0x35, 0x60 to 0x63, 0x65 to 0x67), built from the raw words a test
// expects to decode.
//
//     testdata::WaveBurst burst = testdata::PatternBurst(1024, false);
//     for (const auto& rec : testdata::BurstRecords(burst)) ...   // header, samples
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace testdata {

// Raw words of a burst header (0x31), at their record offsets.
struct WaveHeaderValues {
    fw::SYSTEMTIME time{2023, 4, 0, 17, 10, 30, 0, 0};
    std::uint16_t samples = 1024;        // 10
    std::uint16_t cellPosition = 1000;   // 12
    std::uint16_t battery = 125;         // 14, 0.1 V
    std::uint16_t soundSpeed = 15000;    // 16, 0.1 m/s
    std::uint16_t heading = 1234;        // 18, 0.1 degree
    std::int16_t pitch = -15;            // 20
    std::int16_t roll = 22;              // 22
    std::uint16_t minPressure = 9000;    // 24, 0.001 dbar
    std::uint16_t maxPressure = 11000;   // 26
    std::int16_t temperature = 1525;     // 28, 0.01 degree C
    std::uint16_t cellSize = 256;        // 30
    std::array<std::uint8_t, 4> noise{21, 22, 23, 24};           // 32
    std::array<std::uint16_t, 4> beamWords{101, 102, 103, 104};  // 36
    std::uint16_t astClipped = 40;       // 44
    std::uint16_t astSize = 400;         // 46
    std::uint16_t astOffset = 250;       // 54, 0.01 m
    std::uint8_t flags = 0;              // 56
};

// Raw words of one sample (0x30 or 0x36).
struct WaveSampleValues {
    std::uint16_t pressure = 0;          // 4
    std::uint16_t ast1 = 0;              // 6
    std::uint16_t analog = 0;            // 8 (0x30)
    std::int8_t pitch = 0;               // 8 (0x36)
    std::int8_t roll = 0;                // 9 (0x36)
    std::int16_t heading = 0;            // 2 (0x36)
    std::array<std::int16_t, 4> velocity{}; // 10-17; the fourth is also AST distance 2
    std::array<std::uint8_t, 4> amplitude{}; // 18-21
};

std::vector<std::uint8_t> WaveBurstHeader(const WaveHeaderValues& v);
// 0x30.
std::vector<std::uint8_t> WaveSampleRecord(const WaveSampleValues& v);
// 0x36 (no size word).
std::vector<std::uint8_t> SuvWaveSampleRecord(const WaveSampleValues& v);

struct WaveBurst {
    WaveHeaderValues header;
    bool suv = false;
    std::vector<WaveSampleValues> samples;
};

// A burst whose header announces `samples` samples and which carries
// `samples` samples (at most 2048) that differ in every field.
WaveBurst PatternBurst(int samples, bool suv, int seed = 0);
// The header record, then one record per sample.
std::vector<std::vector<std::uint8_t>> BurstRecords(const WaveBurst& burst);

// A long-crested sinusoidal sea on an exact bin of a 1024-sample, 1 Hz PUV
// burst: pressure at 10 dbar under the surface, east/north/up velocities at
// the wave cell by linear wave theory; `amplitude` in m, `bin` of 1024,
// the direction the waves travel towards in degrees.
WaveBurst SeaPuvBurst(double amplitude, int bin, double towardsDegrees);

// ---- result records of a processed file ---------------------------------

// 0x60 (80 bytes): the words at their record offsets.
struct WaveParameterValues {
    fw::SYSTEMTIME time{2023, 4, 0, 17, 11, 0, 0, 0};
    std::uint8_t spectrumType = 1;       // 10
    std::uint8_t method = 4;             // 11
    // Hm0, H3, H10, Hmax, Tm02, Tp, Tz, DirTp, SprTp, Mdir, UI at 12..32.
    std::array<std::uint16_t, 11> words{1234, 1100, 1500, 2100, 612, 845, 590, 27550, 3120, 26000, 40000};
    std::int32_t meanPressure = 12345;   // 34
    std::uint16_t noDetects = 3;         // 38
    std::uint16_t badDetects = 2;        // 40
    std::uint16_t currentSpeed = 250;    // 42
    std::uint16_t currentDirection = 9000; // 44
    std::uint32_t errorCode = 0x80;      // 46
    std::uint32_t meanAst = 11500;       // 50
    std::uint32_t meanAstIce = 0xFFFFFFFF; // 54
    std::uint16_t aliasCutoff = 450;     // 58
    std::uint16_t T3 = 800;              // 60
    std::uint16_t T10 = 900;             // 62
    std::uint16_t Tmax = 1000;           // 64
    std::uint16_t Hmean = 700;           // 66
    std::uint16_t zeroCrossings = 120;   // 68
};
std::vector<std::uint8_t> WaveParameterRecord(const WaveParameterValues& v);

// 0x61 (48 bytes).
struct WaveBandValues {
    fw::SYSTEMTIME time{2023, 4, 0, 17, 11, 0, 0, 0};
    std::uint8_t spectrumType = 2;
    std::uint8_t method = 4;
    // fLow, fHigh, Hm0, Tm02, Tp, DirTp, Mdir, SprTp at 12..26.
    std::array<std::uint16_t, 8> words{50, 330, 980, 550, 780, 9000, 9500, 2500};
    std::int32_t status = 0;             // 28
};
std::vector<std::uint8_t> WaveBandRecord(const WaveBandValues& v);

// 0x62 (2n + 44 bytes): `n` defaults to the number of values; a larger n
// announces more bins than the record holds.
std::vector<std::uint8_t> EnergySpectrumRecord(const fw::SYSTEMTIME& time, std::uint8_t basis,
                                               std::uint16_t startWord, std::uint16_t endWord,
                                               std::uint16_t stepWord, std::uint32_t scale,
                                               const std::vector<std::uint16_t>& values, int n = -1);

// 0x63 (8n + 32 bytes): the arrays A1, B1, A2, B2 of n values each.
std::vector<std::uint8_t> FourierRecord(const fw::SYSTEMTIME& time, std::uint8_t method, std::uint16_t startWord,
                                        std::uint16_t endWord, std::uint16_t stepWord,
                                        const std::array<std::vector<std::int16_t>, 4>& coefficients, int n = -1);

// 0x65, 0x66, 0x67: `n` at 10, the reference level word at 22 and the
// values from 24, in a record sized by the structure-size table for
// `sizeCount` (defaults to n).
std::vector<std::uint8_t> SeriesRecord(std::uint8_t id, const fw::SYSTEMTIME& time, std::uint16_t n,
                                       std::uint16_t levelWord, const std::vector<std::uint16_t>& values,
                                       int sizeCount = -1);

// 0x35: a record of `size` declared bytes with the parameter bytes at 10 and
// the spectrum bytes from 106 (as many as fit).
std::vector<std::uint8_t> SpectrumResultRecord(const fw::SYSTEMTIME& time, const std::vector<std::uint8_t>& parameters,
                                               const std::vector<std::uint8_t>& spectrum, int size);

} // namespace testdata
