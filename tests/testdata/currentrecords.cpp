/*
 * Turns the values a test expects into the raw bytes of one record, so that the test can decode
 * them and compare. PatternValues makes predictable input, to which a test adds the fields special
 * to a record. Each record function then opens a RecordBuilder for the id, writes fields at fixed
 * byte offsets and returns what Build gives. Array sizes are checked before elements are read, and
 * records that hold a whole profile share its layout through PutProfile.
 */
#include "testdata/currentrecords.h"

#include "testdata/recordbuilder.h"

#include <stdexcept>

namespace testdata {

namespace {

std::size_t Count(const CurrentValues& v)
{
    return static_cast<std::size_t>(v.beams) * static_cast<std::size_t>(v.cells);
}

// All three arrays must match, even for a record that leaves some out: ProfileRecord writes no
// correlations and AmplitudeProfile only amplitudes, yet both throw on a missing array. The
// builders index without a bounds check, so this must run before the first element is read.
void CheckArrays(const CurrentValues& v)
{
    const std::size_t n = Count(v);
    if (v.velocity.size() != n || v.amplitude.size() != n || v.correlation.size() != n)
        throw std::invalid_argument("current values: arrays must hold beams x cells values");
}

// Splits a 24-bit pressure and drops bits above 23: 0x012345, or 74.565 dbar, puts 0x01 at hi and
// 0x2345 at lo.
void PutPressure(RecordBuilder& r, std::uint32_t pressure, std::size_t hi, std::size_t lo)
{
    r.U8(hi, static_cast<std::uint8_t>(pressure >> 16));
    r.U16(lo, static_cast<std::uint16_t>(pressure & 0xFFFF));
}

// Velocities, then amplitudes, then (when asked) correlations, beam-major.
void PutProfile(RecordBuilder& r, std::size_t offset, const CurrentValues& v, bool correlations)
{
    CheckArrays(v);
    const std::size_t n = Count(v);
    // With 3 beams of 5 cells n is 15: velocities take 30 bytes from offset, amplitudes start at
    // offset + 30 and correlations at offset + 45.
    for (std::size_t i = 0; i < n; ++i) {
        r.I16(offset + 2 * i, v.velocity[i]);
        r.U8(offset + 2 * n + i, v.amplitude[i]);
        if (correlations)
            r.U8(offset + 3 * n + i, v.correlation[i]);
    }
}

unsigned U(int x)
{
    if (x < 0)
        throw std::invalid_argument("current values: negative count");
    return static_cast<unsigned>(x);
}

} // namespace

CurrentValues PatternValues(int beams, int cells, int seed)
{
    CurrentValues v;
    v.beams = beams;
    v.cells = cells;
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < cells; ++c) {
            // Steps of 1000 per beam and 7 per cell keep k distinct for up to seven beams, as 1000
            // is no multiple of 7. Beam 1, cell 2, seed 0 gives k = 1014, hence velocity -491,
            // amplitude 51 and correlation 61. With k not negative, velocities stay within -2000
            // to 2000, amplitudes 40 to 239 and correlations 0 to 100.
            const int k = b * 1000 + c * 7 + seed;
            v.velocity.push_back(static_cast<std::int16_t>((k * 37) % 4001 - 2000));
            v.amplitude.push_back(static_cast<std::uint8_t>(40 + (k * 13 + b * 29) % 200));
            v.correlation.push_back(static_cast<std::uint8_t>((k * 11 + b * 17) % 101));
        }
    }
    v.pressure = 0x012345u + static_cast<std::uint32_t>(seed);
    v.status = static_cast<std::uint16_t>(0x1234 + seed);
    return v;
}

std::vector<std::uint8_t> SingleCellRecord(std::uint8_t id, const CurrentValues& v)
{
    CheckArrays(v);
    const bool longHeader = id == 0x81;
    const std::size_t base = longHeader ? 40 : 30;
    RecordBuilder r = RecordBuilder::Sized(id, U(v.beams), 1);
    r.Time(v.time).U16(10, v.status);
    PutPressure(r, v.pressure, 24, 26);
    if (longHeader)
        r.U16(32, static_cast<std::uint16_t>(v.ping));
    const auto beams = static_cast<std::size_t>(v.beams);
    // The record holds one cell, so only cell 0 of each beam is taken: with 5 cells per beam, beam
    // 2 reads index 10.
    for (std::size_t b = 0; b < beams; ++b) {
        r.I16(base + 2 * b, v.velocity[b * static_cast<std::size_t>(v.cells)]);
        r.U8(base + 2 * beams + b, v.amplitude[b * static_cast<std::size_t>(v.cells)]);
    }
    return r.Build();
}

std::vector<std::uint8_t> VelocimeterSample(const CurrentValues& v)
{
    CheckArrays(v);
    // Three beams end at byte 21; a fourth would need 16 bytes from offset 10 and run past the
    // fixed 24.
    if (v.beams < 1 || v.beams > 3 || v.cells != 1)
        throw std::invalid_argument("0x10: one cell of 1 to 3 beams");
    RecordBuilder r(0x10, 24);
    r.U8(2, static_cast<std::uint8_t>(v.analog2 & 0xFF));
    r.U8(3, v.counter);
    r.U8(4, static_cast<std::uint8_t>(v.pressure >> 16));
    r.U8(5, static_cast<std::uint8_t>(v.analog2 >> 8));
    r.U16(6, static_cast<std::uint16_t>(v.pressure & 0xFFFF));
    r.U16(8, v.analog1);
    const auto beams = static_cast<std::size_t>(v.beams);
    for (std::size_t b = 0; b < beams; ++b) {
        r.I16(10 + 2 * b, v.velocity[b]);
        r.U8(10 + 2 * beams + b, v.amplitude[b]);
        r.U8(10 + 3 * beams + b, v.correlation[b]);
    }
    return r.Build();
}

std::vector<std::uint8_t> NoiseRecord(std::uint8_t id, const std::array<std::uint8_t, 4>& noise,
                                      const fw::SYSTEMTIME& time)
{
    RecordBuilder r = id == 0x41 ? RecordBuilder::Sized(0x41, 4, 1) : RecordBuilder::Sized(id, 0, 0);
    r.Time(time);
    const std::size_t first = id == 0x41 ? 14 : 12;
    for (std::size_t b = 0; b < 4; ++b)
        r.U8(first + b, noise[b]);
    return r.Build();
}

// No clock is written: the profile starts at byte 4, straight after the counter. Four beams of one
// cell put velocities at 4-11, amplitudes at 12-15 and correlations at 16-19.
std::vector<std::uint8_t> LabVelocimeterSample(const CurrentValues& v)
{
    RecordBuilder r = RecordBuilder::Sized(0x51, U(v.beams), U(v.cells));
    r.U8(3, v.counter);
    PutProfile(r, 4, v, true);
    return r.Build();
}

std::vector<std::uint8_t> ProfileRecord(std::uint8_t id, const CurrentValues& v)
{
    RecordBuilder r = RecordBuilder::Sized(id, U(v.beams), U(v.cells));
    r.Time(v.time).U16(10, v.status);
    PutPressure(r, v.pressure, 24, 26);
    // Bytes 30 to 52 are free for these values because the 0x20 profile starts at 118; in a record
    // with data at 30 they would lie under the velocities.
    if (id == 0x20) {
        for (std::size_t b = 0; b < 4; ++b) {
            r.I16(38 + 2 * b, v.familyWords1[b]);
            r.I16(30 + 2 * b, v.familyWords2[b]);
            r.U8(46 + b, v.familyBytes[b]);
        }
        r.U8(50, v.familyByte).U16(51, v.familyWord);
    }
    const std::size_t offset = id == 0x20 || id == 0x24 ? 118 : id == 0x40 ? 28 : 30;
    PutProfile(r, offset, v, false);
    return r.Build();
}

std::vector<std::uint8_t> AmplitudeProfile(const CurrentValues& v)
{
    CheckArrays(v);
    RecordBuilder r = RecordBuilder::Sized(0x29, U(v.beams), U(v.cells));
    r.Time(v.time);
    PutPressure(r, v.pressure, 24, 26);
    for (std::size_t b = 0; b < 4; ++b)
        r.U16(30 + 2 * b, v.beamAuxWords[b]);
    r.U16(38, v.auxWord38).U16(40, v.auxWord40);
    for (std::size_t i = 0; i < Count(v); ++i)
        r.U8(118 + i, v.amplitude[i]);
    return r.Build();
}

std::vector<std::uint8_t> HrProfile(const CurrentValues& v)
{
    RecordBuilder r = RecordBuilder::Sized(0x2A, U(v.beams), U(v.cells));
    r.Time(v.time);
    PutPressure(r, v.pressure, 24, 26);
    r.U8(25, v.hrFlags);
    r.U8(34, v.secondBeams).U8(35, static_cast<std::uint8_t>(v.cells));
    for (std::size_t b = 0; b < 3; ++b) {
        r.I16(36 + 2 * b, v.secondVelocity[b]);
        r.U8(42 + b, v.secondAmplitude[b]);
        r.U8(45 + b, v.secondCorrelation[b]);
    }
    r.I16(48, v.cellSizeMm).I16(50, v.blankingMm);
    PutProfile(r, 54, v, true);
    return r.Build();
}

std::vector<std::uint8_t> BurstPing(const CurrentValues& v)
{
    RecordBuilder r = RecordBuilder::Sized(0x2B, U(v.beams), U(v.cells));
    r.Time(v.time);
    PutPressure(r, v.pressure, 24, 26);
    r.I32(30, v.ping);
    // The cell count is split over two separate bytes: 300 cells give 0x2C at 35 and 0x01 at 52.
    r.U8(35, static_cast<std::uint8_t>(v.cells & 0xFF)).U8(52, static_cast<std::uint8_t>(v.cells >> 8));
    PutProfile(r, 54, v, true);
    return r.Build();
}

std::vector<std::uint8_t> AuxiliaryRecord(std::uint16_t w4, std::uint16_t w10, std::int16_t w12, std::uint16_t w14,
                                          std::int16_t w18, std::uint16_t w20)
{
    RecordBuilder r = RecordBuilder::Sized(0x42, 0, 2);
    r.U16(4, w4).U16(10, w10).I16(12, w12).U16(14, w14).I16(18, w18).U16(20, w20);
    return r.Build();
}

std::vector<std::uint8_t> QualityRecord(const CurrentValues& v)
{
    const std::size_t n = static_cast<std::size_t>(v.cells);
    const std::size_t bn = Count(v);
    // CheckArrays does not fit here: this record needs no amplitudes or correlations, and flags
    // and quality hold one value per cell, not per beam and cell.
    if (v.velocity.size() != bn || v.snrWords.size() != bn || v.flagsA.size() != n || v.quality.size() != n)
        throw std::invalid_argument("0x6A: velocities and SNR per beam and cell, flags and quality per cell");
    RecordBuilder r = RecordBuilder::Sized(0x6A, U(v.beams), U(v.cells));
    r.Time(v.time);
    r.U8(13, static_cast<std::uint8_t>(v.cells));
    for (std::size_t i = 0; i < bn; ++i) {
        r.I16(14 + 2 * i, v.velocity[i]);
        r.U16(14 + 2 * bn + 2 * i, v.snrWords[i]);
    }
    const std::size_t skipped = 14 + 4 * bn;
    // For 3 beams of 20 cells bn is 60: velocities begin at 14, SNR words at 134, the filler at
    // 254, flags at 554 and quality bytes at 574.
    const std::size_t flags = 14 + 7 * bn + 6 * n;
    for (std::size_t o = skipped; o < flags; ++o)
        r.U8(o, 0xEE);
    for (std::size_t c = 0; c < n; ++c) {
        r.U8(flags + c, v.flagsA[c]);
        r.U8(flags + n + c, v.quality[c]);
    }
    return r.Build();
}

std::vector<std::uint8_t> ProbeCheck(const std::vector<std::vector<std::uint8_t>>& blocks)
{
    // The first block sets the stride, and a later block of another length throws. An empty list
    // gives a stride of 0 and a record without samples.
    const std::size_t stride = blocks.empty() ? 0 : blocks.front().size();
    RecordBuilder r = RecordBuilder::Sized(0x07, static_cast<unsigned>(blocks.size()), static_cast<unsigned>(stride));
    r.U16(4, static_cast<std::uint16_t>(stride));
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].size() != stride)
            throw std::invalid_argument("0x07: blocks of equal length");
        for (std::size_t i = 0; i < stride; ++i)
            r.U8(8 + b * stride + i, blocks[b][i]);
    }
    return r.Build();
}

} // namespace testdata
