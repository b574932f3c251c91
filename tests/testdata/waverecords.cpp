/*
 * Builds binary wave records from raw words, placing each word at a fixed byte offset through
 * RecordBuilder. Bursts come from PatternBurst, which fills the samples with arithmetic patterns,
 * or from SeaPuvBurst, which computes them from linear wave theory. BurstRecords turns either into
 * a header record followed by one record per sample. The remaining functions build result records;
 * those with a count argument can announce a count that differs from the values they hold.
 */
#include "testdata/waverecords.h"

#include "testdata/recordbuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testdata {

namespace {

// Writes the words that records 0x30 and 0x36 share. Bytes 2, 3, 8 and 9 are left alone, because
// the two forms use them differently and each caller fills in its own.
void PutSampleWords(RecordBuilder& r, const WaveSampleValues& v)
{
    r.U16(4, v.pressure).U16(6, v.ast1);
    for (std::size_t b = 0; b < 4; ++b) {
        r.I16(10 + 2 * b, v.velocity[b]);
        r.U8(18 + b, v.amplitude[b]);
    }
}

// A negative n means "not given" and takes the fallback. Zero is a real count, so a test can
// announce an empty record while values are present.
unsigned Count(int n, std::size_t fallback)
{
    if (n < 0)
        return static_cast<unsigned>(fallback);
    return static_cast<unsigned>(n);
}

} // namespace

std::vector<std::uint8_t> WaveBurstHeader(const WaveHeaderValues& v)
{
    RecordBuilder r(0x31, 60);
    r.Time(v.time)
        .U16(10, v.samples)
        .U16(12, v.cellPosition)
        .U16(14, v.battery)
        .U16(16, v.soundSpeed)
        .U16(18, v.heading)
        .I16(20, v.pitch)
        .I16(22, v.roll)
        .U16(24, v.minPressure)
        .U16(26, v.maxPressure)
        .I16(28, v.temperature)
        .U16(30, v.cellSize)
        .U16(44, v.astClipped)
        .U16(46, v.astSize)
        .U16(54, v.astOffset)
        .U8(56, v.flags);
    // Four noise bytes fill 32 to 35, and the four beam words follow directly at 36, 38, 40 and
    // 42.
    for (std::size_t i = 0; i < 4; ++i) {
        r.U8(32 + i, v.noise[i]);
        r.U16(36 + 2 * i, v.beamWords[i]);
    }
    return r.Build();
}

std::vector<std::uint8_t> WaveSampleRecord(const WaveSampleValues& v)
{
    RecordBuilder r(0x30, 24);
    PutSampleWords(r, v);
    r.U16(8, v.analog);
    return r.Build();
}

std::vector<std::uint8_t> SuvWaveSampleRecord(const WaveSampleValues& v)
{
    RecordBuilder r(0x36, 24);
    PutSampleWords(r, v);
    // Pitch and roll are two signed bytes at 8 and 9, where the 0x30 form holds the single analog
    // word.
    r.I16(2, v.heading).I8(8, v.pitch).I8(9, v.roll);
    return r.Build();
}

// Each field is a function of i + seed, so equal arguments give an equal burst and another seed
// shifts the pattern.
WaveBurst PatternBurst(int samples, bool suv, int seed)
{
    WaveBurst burst;
    burst.suv = suv;
    burst.header.samples = static_cast<std::uint16_t>(samples);
    // Only the samples carried are limited. With 3000 samples asked for, the header still
    // announces 3000 while 2048 are carried; a negative number carries none.
    const int n = std::clamp(samples, 0, 2048);
    for (int i = 0; i < n; ++i) {
        const int k = i + seed;
        WaveSampleValues s;
        s.pressure = static_cast<std::uint16_t>(10000 + (k * 37) % 2000);
        s.ast1 = static_cast<std::uint16_t>(9000 + (k * 53) % 3000);
        s.analog = static_cast<std::uint16_t>(k * 11);
        s.heading = static_cast<std::int16_t>((k * 7) % 3600);
        s.pitch = static_cast<std::int8_t>(k % 50 - 25);
        s.roll = static_cast<std::int8_t>(25 - k % 50);
        for (std::size_t b = 0; b < 4; ++b) {
            // For k of 0 or more this stays within -2000 to 2000, and the step of 311 per beam
            // sets the beams apart: k = 1 gives -1903, -1592 and -1281.
            s.velocity[b] = static_cast<std::int16_t>((k * 97 + static_cast<int>(b) * 311) % 4001 - 2000);
            s.amplitude[b] = static_cast<std::uint8_t>(60 + (k * 13 + static_cast<int>(b) * 29) % 150);
        }
        // The fourth velocity word is also the second AST distance: keep it
        // a plausible distance.
        s.velocity[3] = static_cast<std::int16_t>(9000 + (k * 41) % 3000);
        burst.samples.push_back(s);
    }
    return burst;
}

std::vector<std::vector<std::uint8_t>> BurstRecords(const WaveBurst& burst)
{
    std::vector<std::vector<std::uint8_t>> records;
    records.push_back(WaveBurstHeader(burst.header));
    for (const WaveSampleValues& s : burst.samples)
        records.push_back(burst.suv ? SuvWaveSampleRecord(s) : WaveSampleRecord(s));
    return records;
}

std::vector<std::uint8_t> WaveParameterRecord(const WaveParameterValues& v)
{
    RecordBuilder r(0x60, 80);
    r.Time(v.time).U8(10, v.spectrumType).U8(11, v.method);
    // The eleven words fill offsets 12 to 32, ending right before meanPressure at 34.
    for (std::size_t i = 0; i < v.words.size(); ++i)
        r.U16(12 + 2 * i, v.words[i]);
    r.I32(34, v.meanPressure)
        .U16(38, v.noDetects)
        .U16(40, v.badDetects)
        .U16(42, v.currentSpeed)
        .U16(44, v.currentDirection)
        .U32(46, v.errorCode)
        .U32(50, v.meanAst)
        .U32(54, v.meanAstIce)
        .U16(58, v.aliasCutoff)
        .U16(60, v.T3)
        .U16(62, v.T10)
        .U16(64, v.Tmax)
        .U16(66, v.Hmean)
        .U16(68, v.zeroCrossings);
    return r.Build();
}

std::vector<std::uint8_t> WaveBandRecord(const WaveBandValues& v)
{
    RecordBuilder r(0x61, 48);
    r.Time(v.time).U8(10, v.spectrumType).U8(11, v.method);
    // The eight words fill offsets 12 to 26, ending right before status at 28.
    for (std::size_t i = 0; i < v.words.size(); ++i)
        r.U16(12 + 2 * i, v.words[i]);
    r.I32(28, v.status);
    return r.Build();
}

std::vector<std::uint8_t> EnergySpectrumRecord(const fw::SYSTEMTIME& time, std::uint8_t basis,
                                               std::uint16_t startWord, std::uint16_t endWord,
                                               std::uint16_t stepWord, std::uint32_t scale,
                                               const std::vector<std::uint16_t>& values, int n)
{
    // The record is sized by the values held, while the word at 12 takes n. Three values with n =
    // 5 give a record with room for three bins that announces five.
    RecordBuilder r = RecordBuilder::Sized(0x62, 0, static_cast<unsigned>(values.size()));
    r.Time(time)
        .U8(10, basis)
        .U16(12, static_cast<std::uint16_t>(Count(n, values.size())))
        .U16(14, startWord)
        .U16(16, endWord)
        .U16(18, stepWord)
        .U32(38, scale);
    for (std::size_t i = 0; i < values.size(); ++i)
        r.U16(42 + 2 * i, values[i]);
    return r.Build();
}

std::vector<std::uint8_t> FourierRecord(const fw::SYSTEMTIME& time, std::uint8_t method, std::uint16_t startWord,
                                        std::uint16_t endWord, std::uint16_t stepWord,
                                        const std::array<std::vector<std::int16_t>, 4>& coefficients, int n)
{
    const std::size_t held = coefficients[0].size();
    // The offsets below are computed from one common length, so arrays of different lengths are
    // refused before anything is written.
    for (const auto& a : coefficients)
        if (a.size() != held)
            throw std::invalid_argument("Fourier record: the four arrays must be of one length");
    RecordBuilder r = RecordBuilder::Sized(0x63, 0, static_cast<unsigned>(held));
    r.Time(time)
        .U8(11, method)
        .U16(12, static_cast<std::uint16_t>(Count(n, held)))
        .U16(14, startWord)
        .U16(16, endWord)
        .U16(18, stepWord);
    // The arrays lie one after another. With 10 values each, the second array starts at 30 + 2 *
    // 10 = 50.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < held; ++i)
            r.I16(30 + 2 * (a * held + i), coefficients[a][i]);
    return r.Build();
}

std::vector<std::uint8_t> SeriesRecord(std::uint8_t id, const fw::SYSTEMTIME& time, std::uint16_t n,
                                       std::uint16_t levelWord, const std::vector<std::uint16_t>& values,
                                       int sizeCount)
{
    // The size follows sizeCount, or n when that is negative, and not the number of values. A test
    // can thus make size, announced count and content disagree.
    RecordBuilder r = RecordBuilder::Sized(id, 0, Count(sizeCount, n));
    r.Time(time).U16(10, n).U16(22, levelWord);
    for (std::size_t i = 0; i < values.size(); ++i)
        r.U16(24 + 2 * i, values[i]);
    return r.Build();
}

std::vector<std::uint8_t> SpectrumResultRecord(const fw::SYSTEMTIME& time, const std::vector<std::uint8_t>& parameters,
                                               const std::vector<std::uint8_t>& spectrum, int size)
{
    RecordBuilder r(0x35, size);
    r.Time(time);
    // Copies as many bytes as the declared size leaves room for: a size of 120 takes 14 bytes at
    // offset 106, a size of 100 takes none there.
    const auto fit = [&](std::size_t offset, const std::vector<std::uint8_t>& bytes) {
        const std::size_t room = static_cast<std::size_t>(size) > offset ? static_cast<std::size_t>(size) - offset : 0;
        const std::size_t n = std::min(room, bytes.size());
        if (n > 0)
            r.Put(offset, fw::Bytes(bytes.data(), n));
    };
    // The order matters: parameter bytes beyond the 96th reach offset 106 and are overwritten by
    // the spectrum.
    fit(10, parameters);
    fit(106, spectrum);
    return r.Build();
}

WaveBurst SeaPuvBurst(double amplitude, int bin, double towardsDegrees)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr int n = 1024;
    const double omega = 2.0 * kPi * bin / n;
    const double depth = 10.0;             // sensor under the surface, m
    const double water = depth + 0.5;      // plus the mounting height
    const double cellHeight = 0.5 + 8.01;  // wave cell above the bottom
    // The deep-water wave number is the first guess. The loop then repeats the dispersion relation
    // omega² = g k tanh(k h) for a fixed 100 rounds without testing for convergence. The bin must
    // be above 0, since k = 0 would make the quotient 0/0.
    double k = omega * omega / 9.81;
    for (int it = 0; it < 100; ++it)
        k = omega * omega / (9.81 * std::tanh(k * water));
    // The gains give pressure and velocity amplitude per metre of surface amplitude. Heights count
    // from the bottom, so water - depth is the sensor's 0.5 m.
    const double pressureGain = std::cosh(k * (water - depth)) / std::cosh(k * water);
    const double horizontalGain = omega * std::cosh(k * cellHeight) / std::sinh(k * water);
    const double verticalGain = omega * std::sinh(k * cellHeight) / std::sinh(k * water);
    const double bearing = towardsDegrees * kPi / 180.0;

    WaveBurst burst;
    burst.header.samples = n;
    burst.header.cellPosition = 350;
    burst.header.cellSize = 3213;
    // Zeros replace the default heading, pitch and roll, because the velocities below are computed
    // directly as east, north and up.
    burst.header.heading = 0;
    burst.header.pitch = 0;
    burst.header.roll = 0;
    burst.header.astOffset = 0;
    for (int i = 0; i < n; ++i) {
        const double phase = omega * i;
        const double eta = amplitude * std::cos(phase);
        const double u = amplitude * horizontalGain * std::cos(phase);
        const double w = amplitude * verticalGain * std::sin(phase);
        WaveSampleValues s;
        // The word counts thousandths, so a still surface gives 10000. Rounding comes before the
        // narrowing, which would otherwise cut the fraction off.
        s.pressure = static_cast<std::uint16_t>(std::lround((depth + eta * pressureGain / 1.0) * 1000.0));
        s.ast1 = 10000;
        // The bearing counts clockwise from north: 0 degrees puts the whole horizontal velocity
        // into the second component, 90 degrees into the first.
        s.velocity = {static_cast<std::int16_t>(std::lround(u * std::sin(bearing) * 1000.0)),
                      static_cast<std::int16_t>(std::lround(u * std::cos(bearing) * 1000.0)),
                      static_cast<std::int16_t>(std::lround(w * 1000.0)), 0};
        s.amplitude = {120, 120, 120, 120};
        burst.samples.push_back(s);
    }
    return burst;
}

} // namespace testdata
