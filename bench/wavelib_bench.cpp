// One 2048-sample burst of each wave-processing method, processed end to end
// through the library's exports: loading, pre-processing, processing and the
// getters the program calls.
#include "bench/waveburst.h"
#include "wavelib/tidemathix64.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kG = 9.81;

// Everything the library is given for one burst, built before timing starts.
struct BenchBurst {
    WaveInstrumentConfig config{};
    WaveProcPar par{};
    WaveHeader header{};
    std::vector<WaveSample> samples;
};

// Approximates the wave number of omega^2 = g * k * tanh(k * h) by repeated substitution, starting
// from the deep-water value omega^2 / g. omega must be above zero, otherwise the division becomes
// 0 / 0.
double WaveNumber(double omega, double h)
{
    double k = omega * omega / kG;
    for (int i = 0; i < 50; ++i)
        k = omega * omega / (kG * std::tanh(k * h));
    return k;
}

// A sea of a few dozen components going towards 60 degrees at 2 Hz in 10 m of
// water, seen by a three-beam instrument at heading 0: pressure, the beam or
// east/north/up velocities at the wave cells, and the surface track.
BenchBurst MakeBurst(int method, int basis, int beams, int coordCode)
{
    BenchBurst b;
    const int n = 2048;
    // The instrument looks up from 10 m below the surface in 10.5 m of water, which matches the
    // mounting height of 0.5 m set below.
    const double fs = 2.0, depth = 10.0, h = 10.5;
    b.config.pingCount = 1000000;
    b.config.rateCode = 2;
    b.config.samplesPerBurst = n;
    b.config.acousticFrequency = 600000.0f;
    b.config.beamAngle = 25.0f;
    b.config.familyCode = 3;
    b.config.coordCode = coordCode;
    const int16_t geometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    // Copies nine entries; the rest of the array stays zero from the initialisation of the config.
    std::memcpy(b.config.beamGeometry, geometry, sizeof geometry);
    b.config.cellWord = 100;
    b.par.method = method;
    b.par.startFrequency = 0.02f;
    b.par.endFrequency = 0.99f;
    b.par.startFrequencyAst = 0.02f;
    // The track gets two values per sample, so its rate is 4 Hz and its band can reach almost 2
    // Hz, while the other channels at 2 Hz end below 1 Hz.
    b.par.endFrequencyAst = 1.99f;
    b.par.frequencyStep = 0.01f;
    b.par.mountingHeight = 0.5f;
    b.par.smoothingBins = 64;
    b.par.smoothingBinsAst = 64;
    b.par.spectrumBasis = basis;
    b.par.beamsIncluded = beams;
    b.par.directionCount = 90;
    b.par.directionConvention = 1;
    b.header.sampleCount = static_cast<uint16_t>(n);
    b.header.cellPositionRaw = 350;
    b.header.cellSizeRaw = 3213;

    // Beam directions of the geometry above (rows of its inverse) and the
    // cells 8.01 m along them.
    const double beam[3][3] = {{0.4226, 0.0, 0.9063}, {-0.2113, 0.3660, 0.9063}, {-0.2113, -0.3660, 0.9063}};
    const double cell = 8.010117;
    struct Comp {
        double a, f, k, dir, phase;
    };
    std::vector<Comp> comps;
    unsigned seed = 12345;
    // Linear congruential generator with a fixed seed, so the sea is the same in each run. The
    // shift leaves 24 bits, and dividing by 2^24 gives values from 0 up to but not including 1.
    auto rnd = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / 16777216.0;
    };
    // 56 components from 0.0078 to 0.115 Hz. Component j makes exactly j cycles in the 2048
    // samples.
    for (int j = 8; j < 120; j += 2) {
        const double f = j * fs / n;
        // Spectrum shape with its peak at 0.1 Hz, where s = exp(-1.25) = 0.287 and the amplitude
        // below becomes 0.05 * sqrt(0.287) = 0.027 m.
        const double s = std::pow(f / 0.1, -5.0) * std::exp(-1.25 * std::pow(0.1 / f, 4.0));
        // Spreads the directions over 45 to 75 degrees.
        const double dir = (60.0 + 30.0 * (rnd() - 0.5)) * kPi / 180.0;
        comps.push_back({0.05 * std::sqrt(s), f, WaveNumber(2.0 * kPi * f, h), dir, 2.0 * kPi * rnd()});
    }
    b.samples.resize(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        WaveSample& smp = b.samples[static_cast<std::size_t>(t)];
        smp.valid = 1;
        double p = depth, eta = 0.0, eta2 = 0.0, vel[4] = {0, 0, 0, 0};
        for (const Comp& c : comps) {
            const double w = 2.0 * kPi * c.f;
            const double ph = -w * t / fs + c.phase;
            eta += c.a * std::cos(ph);
            // The surface half a sample, 0.25 s, later: the second track value of this sample.
            eta2 += c.a * std::cos(ph - w / (2.0 * fs));
            // Pressure as metres of water: the still depth plus the wave part, weakened from the
            // surface down to the instrument 0.5 m above the bed.
            p += c.a * std::cosh(c.k * (h - depth)) / std::cosh(c.k * h) * std::cos(ph);
            // Height of the cells above the bed: 10.5 - (10 - 7.26) = 7.76 m.
            const double zc = h - (depth - cell * 0.9063);
            const double uh = c.a * w * std::cosh(c.k * zc) / std::sinh(c.k * h);
            const double wv = c.a * w * std::sinh(c.k * zc) / std::sinh(c.k * h);
            // Directions count clockwise from north, so east takes the sine: 60 degrees gives
            // 0.866 east and 0.5 north.
            const double ke = std::sin(c.dir), kn = std::cos(c.dir);
            // Code 0 stores east, north and up velocities, all taken at the instrument's axis;
            // other codes store velocities along the beams.
            if (coordCode == 0) {
                vel[0] += uh * ke * std::cos(ph);
                vel[1] += uh * kn * std::cos(ph);
                vel[2] += wv * std::sin(ph);
            } else {
                for (int i = 0; i < 3; ++i) {
                    const double x = cell * beam[i][0], y = cell * beam[i][1];
                    // The beams meet the wave at different places, so the phase shifts by the
                    // cell's horizontal offset along the wave direction. Beam 0 has its cell 8.01
                    // * 0.4226 = 3.39 m to the east.
                    const double phi = ph + c.k * (x * ke + y * kn);
                    vel[i] += uh * (beam[i][0] * ke + beam[i][1] * kn) * std::cos(phi) +
                              beam[i][2] * wv * std::sin(phi);
                }
            }
        }
        smp.pressure = static_cast<float>(p);
        smp.astDistance = static_cast<float>(depth + eta);
        for (int i = 0; i < 3; ++i)
            smp.velocity[i] = static_cast<float>(vel[i]);
        // The fourth velocity slot carries the later track value, not a velocity.
        smp.velocity[3] = static_cast<float>(depth + eta2);
        smp.amplitude[0] = smp.amplitude[1] = smp.amplitude[2] = 100;
    }
    return b;
}

void ProcessBurst(benchmark::State& state, int method, int basis, int beams, int coordCode)
{
    const BenchBurst burst = MakeBurst(method, basis, beams, coordCode);
    auto pre = std::make_unique<WavePreProcessData>();
    auto spectrum = std::make_unique<WaveSpectrum>();
    // A writable copy, since the loader takes pointers to non-const samples. The same copy is fed
    // again in each iteration.
    std::vector<WaveSample> samples = burst.samples;
    WaveInstrumentConfig config = burst.config;
    QMSetInstrumentConfig(&config);
    WaveProcPar par = burst.par;
    QMSetProcPar(&par);
    for (auto _ : state) {
        const bool processed = FeedAndProcessBurst(burst.header, samples, *pre);
        WavePar result{};
        QMGetWavePar(&result);
        QMGetWaveSpectrum(spectrum.get());
        benchmark::DoNotOptimize(result);
        // Checks both the return value and the error bit. Other error bits do not stop the
        // benchmark.
        if (!processed || (result.errorCode & WaveErrNotProcessed) != 0) {
            state.SkipWithError("burst not processed");
            break;
        }
    }
}

void BM_WaveBurstPuv(benchmark::State& state)
{
    // Beam mask 7 selects the three beams; 15, used with the track basis below, adds a fourth bit.
    ProcessBurst(state, WaveMethodPUV, WaveBasisPressure, 7, 2);
}
void BM_WaveBurstSuv(benchmark::State& state)
{
    ProcessBurst(state, WaveMethodSUV, WaveBasisAst, 15, 0);
}
// Maximum likelihood on three beams, refined by the iterated method (three
// rounds, as every MLM burst is).
void BM_WaveBurstIteratedMlm(benchmark::State& state)
{
    ProcessBurst(state, WaveMethodMLM, WaveBasisPressure, 7, 2);
}
// The same with the surface track as a fourth array channel.
void BM_WaveBurstIteratedMlmWithTrack(benchmark::State& state)
{
    ProcessBurst(state, WaveMethodMLMST, WaveBasisAst, 15, 2);
}

BENCHMARK(BM_WaveBurstPuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveBurstSuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveBurstIteratedMlm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveBurstIteratedMlmWithTrack)->Unit(benchmark::kMillisecond);

} // namespace
