// The result records of the processed data file (".wpb"), built as bytes
// from the values they store: the current-quality record (0x6A) after every
// profile, and the result group of a processed wave burst (0x60, 0x61 twice,
// 0x62 per spectrum basis, 0x67, 0x63). Every record is framed as the
// readers expect it (sync byte 0xA5, structure id, size word from the
// structure-size table, the 6-byte BCD clock at byte 4, the checksum word
// last), so the same record scanner reads processed and raw files.
//
// The functions are pure: values in, bytes out. An empty result means the
// record is not written.
#pragma once

#include "format/qmrecord.h"
#include "platform/le.h"
#include "wavelib/tidemathix64.h"
#include "workspace/currentquality.h"

#include <cstdint>
#include <span>
#include <vector>

class CWaveDataEx;

namespace processed {

using Record = std::vector<std::uint8_t>;

// Largest counts the records are built for: the wave library's frequency
// bins (200, 400 on the surface-track basis) and samples per burst.
inline constexpr int kMaxBins = 200;
inline constexpr int kMaxAstBins = 400;
inline constexpr int kMaxSeriesSamples = 2048;

// A float stored with factor k as 16 bits: 0xFFFF for the missing value -9
// (|v + 9| < 0.0001); otherwise t = v x k (in single precision, as the
// values are the wave library's floats); below 65534 the integer part of t
// kept in 16 bits (a negative t wraps, -0.5 x 1000 gives 0xFE0C, as the
// files of the other platform hold it); 65534 otherwise, NaN included, and
// for every value from 65534 / k on (65.534 m x 1000 included, whose single
// precision product lies just below 65534).
std::uint16_t ScaledWord(double v, double k) noexcept;
// v x k truncated to int32 (saturating), or `missing` for -9 and NaN.
std::int32_t ScaledInt32(double v, double k, std::int32_t missing) noexcept;
// A Fourier coefficient: c x 32767 truncated to int16 (saturating), -32768
// (0x8000) for -9 and NaN.
std::int16_t CoefficientWord(double c) noexcept;
bool IsMissing(double v) noexcept;

// The frequency words of the written user configuration: 386 start, 388 end,
// 390 AST start, 392 AST end, 394 step (all x 1000), and 384 the wave method.
struct FrequencyWords {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint16_t astStart = 0;
    std::uint16_t astEnd = 0;
    std::uint16_t step = 0;
    std::uint8_t method = 0;

    static FrequencyWords FromUserConfig(fw::Bytes user512);
    // n = (end - start) / step + 1 of basis 0 and 1 (basis 3: the AST
    // words), integer division; 0 when the step is 0 or n is below 1.
    int Count(int basis) const noexcept;
};

// Mean current speed and direction of a burst: the kind word not 0 gives
// them as they are; 0 gives components u and v: speed sqrt(u^2 + v^2),
// direction atan2(u, v) in degrees, 0 when both are 0, plus 360 when
// negative.
struct SpeedDirection {
    double speed = 0.0;
    double direction = 0.0;
};
SpeedDirection MeanCurrentSpeedDirection(const MeanBurstCurrent& current) noexcept;

// 0x60 (80 bytes).
Record WaveParameterRecord(const WavePar& par, const MeanBurstCurrent& current, std::uint8_t method,
                           const BcdClock& clock);
// 0x61 (48 bytes), one per band estimate.
Record BandRecord(const WaveBandEst& band, std::uint8_t method, const BcdClock& clock);
// 0x62 of basis 0, 1 or 3 (2n + 44 bytes); empty when the spectrum kind byte
// lacks the basis's bit (1, 2, 4), or n is not 1..200 (400 for basis 3).
Record EnergySpectrumRecord(const ScaledEnergySpectra& spectra, std::uint8_t spectrumKind, int basis,
                            const FrequencyWords& words, const BcdClock& clock);
// 0x67 (6m + 26 bytes): the 2m surface-track distances and m pressures of
// the pre-processing, each minus the reference level as stored (x 100,
// truncated), so that adding the stored level back gives the series; a
// missing (-9) value stays missing (0xFFFF). Empty when m is not 0..2048.
Record AstTimeSeriesRecord(const WavePreProcessData& series, int m, double referenceLevel, const BcdClock& clock);
// 0x63 (8n + 32 bytes), n of basis 0; empty when n is not 1..200.
Record FourierCoefficientRecord(const WaveSpectrum& spectrum, const FrequencyWords& words, const BcdClock& clock);

// 0x6A after the profile record `profile` (its clock, and for ids 0x2A and
// 0x2B its word at byte 10), for b beams and c cells of the current-data
// information; empty when b is not 0..4, c not 0..128, or the profile is
// shorter than 12 bytes.
Record QualityRecord(fw::Bytes profile, int beams, int cells, const CurrentQualityArea1& area1,
                     const CurrentQualityArea2& area2);

// The result group of the burst held by `wave` (its results must be
// present), in file order: 0x60, 0x61 (first band), 0x61 (second band),
// 0x62 of basis 0, 1 and 3 where present, 0x67, 0x63; records that cannot
// be built are left out.
std::vector<Record> WaveResultRecords(const CWaveDataEx& wave, const FrequencyWords& words);

} // namespace processed
