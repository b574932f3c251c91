// The synthetic-sea generator itself: realised statistics, periodicity,
// linear-theory transfers and phases, sampling delays, stratified spreading,
// the current, and records the library accepts.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Complex amplitude of bin j of a series: x_n = Re(A exp(2 pi i j n / N)).
template <typename Get>
std::complex<double> BinAmplitude(int n, int j, Get get)
{
    // Turning back by bin j's rotation makes that bin a constant that adds up, while a constant
    // offset turns full circles and sums to zero.
    std::complex<double> sum;
    for (int t = 0; t < n; ++t)
        sum += get(t) * std::polar(1.0, -2.0 * kPi * j * t / n);
    // A real cosine shares its amplitude between bins j and n - j, so the sum is n/2 times A. With
    // n = 1024 and A = 0.5 that is 256, and 256 * 2 / 1024 = 0.5. Holds for 0 < j < n/2.
    return sum * (2.0 / n);
}

// Deep-to-shallow dispersion without current, by fixed-point iteration.
double WaveNumber(double omega, double h)
{
    // Deep-water value, where tanh is 1. omega must not be zero, or the first pass divides 0 by 0.
    double k = omega * omega / 9.81;
    // The iterates alternate around the root and the error shrinks by about 2kh / sinh(2kh) a
    // pass, which is close to 1 in shallow water, so many passes are needed there.
    for (int i = 0; i < 200; ++i)
        k = omega * omega / (9.81 * std::tanh(k * h));
    return k;
}

// One wave of amplitude 0.5, so a transfer can be read from a single bin. The instrument is taken
// by value and the caller's copy stays unchanged.
sea::Burst SingleComponent(sea::Instrument in, int bin, double towards, bool delays)
{
    in.sampleDelays = delays;
    sea::SeaOptions opt;
    opt.components.push_back(sea::Component{bin, 0.5, towards, 0.3});
    return sea::MakeBurst(in, opt);
}

TEST(SeaGenerator, RealisedHeightIsTheTarget)
{
    for (int method : {WaveMethodPUV, WaveMethodSUV}) {
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{2.0, 9.0, 100.0, 10.0, 3.3});
        const sea::Burst b = sea::MakeBurst(sea::ReferenceInstrument(method), opt);
        // Hm0 is 4 * sqrt(m0), so a target of 2.0 needs m0 = (2.0 / 4)^2 = 0.25.
        EXPECT_NEAR(b.truth.m0, 0.25, 1e-9);
        EXPECT_NEAR(b.truth.hm0, 2.0, 0.002);
        EXPECT_NEAR(b.truth.hm0Dir, 2.0, 0.02); // the grid holds almost all of it
        EXPECT_NEAR(b.truth.peakFrequency, 1.0 / 9.0, 0.002);
        // cos-2s with s = 10: r1 = s / (s + 1) from the stratified directions.
        EXPECT_NEAR(b.truth.r1, 10.0 / 11.0, 0.01);
        EXPECT_NEAR(sea::AngleDifference(b.truth.meanDirection, 100.0), 0.0, 0.5);
    }
}

TEST(SeaGenerator, SameSeedSameBurst)
{
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    opt.seed = 99;
    const sea::Burst a = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodMLM), opt);
    const sea::Burst b = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodMLM), opt);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    // memcmp compares whole records, so fields not used by the method, and any padding, must
    // repeat too.
    for (size_t i = 0; i < a.samples.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&a.samples[i], &b.samples[i], sizeof a.samples[i]));
    opt.seed = 100;
    const sea::Burst c = sea::MakeBurst(sea::ReferenceInstrument(WaveMethodMLM), opt);
    EXPECT_NE(0, std::memcmp(&a.samples[10], &c.samples[10], sizeof a.samples[10]));
}

TEST(SeaGenerator, PeriodicBurstWithoutLeakage)
{
    const sea::Burst b = SingleComponent(sea::ReferenceInstrument(WaveMethodPUV), 37, 45.0, false);
    const int n = static_cast<int>(b.samples.size());
    auto eta = [&](int t) { return b.surface[static_cast<size_t>(t)]; };
    EXPECT_NEAR(std::abs(BinAmplitude(n, 37, eta)), 0.5, 1e-9);
    // The wave completes exactly 37 cycles in the burst. Leakage would show most in the neighbours
    // 36 and 38.
    for (int j : {1, 36, 38, 100, 511})
        EXPECT_LT(std::abs(BinAmplitude(n, j, eta)), 1e-9) << j;
}

TEST(SeaGenerator, LinearTheoryTransfersAndPhases)
{
    // East/north/up velocities at the depth of the cells; no sampling delays.
    const sea::Instrument in = sea::ReferenceInstrument(WaveMethodPUV);
    const int bin = 100; // 0.0977 Hz at 1 Hz and 1024 samples
    const double towards = 30.0;
    const sea::Burst b = SingleComponent(in, bin, towards, false);
    const int n = in.sampleCount;
    // At 1 Hz the sample index is also the time in seconds, so 2 pi * 100 / 1024 = 0.6136 rad/s
    // needs no rate factor.
    const double omega = 2.0 * kPi * bin / n;
    const double h = in.depth + in.mountingHeight;
    const double k = WaveNumber(omega, h);
    // cellDistance runs along a beam tilted 25 degrees, so the cosine gives its vertical part: 10
    // along the beam is 9.06 upwards. Subtracting it gives the cell's depth, and d is its height
    // above the bottom.
    const double cellDepth = in.depth - b.truth.cellDistance * std::cos(25.0 * kPi / 180.0);
    const double d = h - cellDepth;

    const auto eta = BinAmplitude(n, bin, [&](int t) { return b.surface[static_cast<size_t>(t)]; });
    const auto p = BinAmplitude(n, bin, [&](int t) { return static_cast<double>(b.samples[static_cast<size_t>(t)].pressure); });
    const auto u = BinAmplitude(n, bin, [&](int t) { return static_cast<double>(b.samples[static_cast<size_t>(t)].velocity[0]); });
    const auto v = BinAmplitude(n, bin, [&](int t) { return static_cast<double>(b.samples[static_cast<size_t>(t)].velocity[1]); });
    const auto w = BinAmplitude(n, bin, [&](int t) { return static_cast<double>(b.samples[static_cast<size_t>(t)].velocity[2]); });

    // Pressure is taken at the instrument, h - in.depth above the bottom, but the velocities at
    // the cell, d above it.
    const double kp = std::cosh(k * (h - in.depth)) / std::cosh(k * h);
    const double kh = omega * std::cosh(k * d) / std::sinh(k * h);
    const double kv = omega * std::sinh(k * d) / std::sinh(k * h);
    // Directions run clockwise from north, so east takes the sine and north the cosine: 0.5 and
    // 0.866 for 30 degrees.
    const double e = std::sin(towards * kPi / 180.0), nn = std::cos(towards * kPi / 180.0);
    // Float samples; the cell depth uses the nominal 25 degrees, the
    // generator the rounded beam matrix (about 1 mm of depth apart).
    const double tol = 5e-4;
    EXPECT_NEAR(std::abs(p / eta), kp, tol);
    EXPECT_NEAR(std::arg(p / eta), 0.0, 1e-3);
    EXPECT_NEAR(std::abs(u / eta), kh * e, tol);
    EXPECT_NEAR(std::arg(u / eta), 0.0, 1e-3);
    EXPECT_NEAR(std::abs(v / eta), kh * nn, tol);
    // The vertical velocity leads the elevation by a quarter period.
    EXPECT_NEAR(std::abs(w / eta), kv, tol);
    EXPECT_NEAR(std::arg(w / eta), kPi / 2.0, 1e-3);
}

TEST(SeaGenerator, SamplingDelaysOfTheStoreSlots)
{
    // PUV at 1 Hz: north velocity in slot 1 (0.0625 s), up in slot 2
    // (0.125 s), pressure after them (0.42 s at rate code 1).
    const sea::Instrument in = sea::ReferenceInstrument(WaveMethodPUV);
    const int bin = 100;
    const sea::Burst plain = SingleComponent(in, bin, 30.0, false);
    const sea::Burst delayed = SingleComponent(in, bin, 30.0, true);
    const int n = in.sampleCount;
    const double omega = 2.0 * kPi * bin / n;
    // Both bursts hold the same wave, so the ratio of their amplitudes leaves only the delay. A
    // lag of d seconds multiplies the amplitude by exp(-i omega d), hence the negative shifts
    // expected below.
    auto phaseShift = [&](auto get) {
        const auto a = BinAmplitude(n, bin, [&](int t) { return get(plain, t); });
        const auto b = BinAmplitude(n, bin, [&](int t) { return get(delayed, t); });
        return std::arg(b / a);
    };
    auto sample = [](const sea::Burst& b, int t) -> const WaveSample& { return b.samples[static_cast<size_t>(t)]; };
    EXPECT_NEAR(phaseShift([&](const sea::Burst& b, int t) { return double(sample(b, t).velocity[0]); }), 0.0, 1e-3);
    // 0.6136 * 0.0625 = 0.0383 rad. Even the pressure's 0.258 rad is far below pi, so std::arg
    // does not wrap.
    EXPECT_NEAR(phaseShift([&](const sea::Burst& b, int t) { return double(sample(b, t).velocity[1]); }),
                -omega * 0.0625, 1e-3);
    EXPECT_NEAR(phaseShift([&](const sea::Burst& b, int t) { return double(sample(b, t).velocity[2]); }),
                -omega * 0.125, 1e-3);
    EXPECT_NEAR(phaseShift([&](const sea::Burst& b, int t) { return double(sample(b, t).pressure); }),
                -omega * 0.42, 1e-3);
}

TEST(SeaGenerator, CurrentAndBeams)
{
    sea::Instrument in = sea::ReferenceInstrument(WaveMethodMLM);
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{});
    opt.currentEast = 0.4;
    opt.currentNorth = -0.1;
    const sea::Burst b = sea::MakeBurst(in, opt);
    EXPECT_EQ(b.truth.blockedComponents, 0);
    EXPECT_NEAR(b.truth.currentSpeed, std::hypot(0.4, 0.1), 1e-12);
    // With east as its first argument, atan2 gives a bearing clockwise from north, here about 104
    // degrees.
    EXPECT_NEAR(b.truth.currentDirection, std::atan2(0.4, -0.1) * 180.0 / kPi, 1e-9);
    // Beam 1 points towards the heading (north at heading 0), tilted 25
    // degrees from the vertical: its burst mean is the current along it.
    double mean = 0.0;
    for (const WaveSample& s : b.samples)
        mean += s.velocity[0];
    mean /= static_cast<double>(b.samples.size());
    // The east current is square to this beam, no vertical current is set and the waves average
    // out, leaving -0.1 * 0.4226 = -0.0423.
    const double beamNorth = std::sin(25.0 * kPi / 180.0);
    EXPECT_NEAR(mean, -0.1 * beamNorth, 2e-3);
}

TEST(SeaGenerator, RecordsPassThePreProcessing)
{
    for (int method : {WaveMethodPUV, WaveMethodSUV, WaveMethodMLM, WaveMethodMLMST}) {
        // The QM calls take no handle, so their state is shared between runs and is cleared before
        // each method.
        tmx::ResetAllState();
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{});
        const sea::Burst b = sea::MakeBurst(sea::ReferenceInstrument(method), opt);
        for (const WaveSample& s : b.samples)
            for (int c = 0; c < 3; ++c)
                ASSERT_GE(+s.amplitude[c], 18);
        const sea::RunResult r = sea::Process(b, method == WaveMethodSUV);
        EXPECT_TRUE(r.preProcessed) << method;
        EXPECT_TRUE(r.processed) << method;
        if (method == WaveMethodSUV || method == WaveMethodMLMST) {
            EXPECT_TRUE(r.astValid) << method;
        }
        // Reads the outcome of the QMProcess call made inside sea::Process, so it must come after
        // it.
        WavePar p{};
        QMGetWavePar(&p);
        EXPECT_EQ(+p.errorCode, 0) << method;
    }
}

TEST(SeaGenerator, RefusesWhatItCannotModel)
{
    // Each case starts from a fresh reference instrument, so an earlier change cannot cause a
    // later throw.
    sea::Instrument in = sea::ReferenceInstrument(WaveMethodPUV);
    in.sampleCount = 300;
    EXPECT_THROW(sea::MakeBurst(in, {}), std::invalid_argument);
    in = sea::ReferenceInstrument(WaveMethodMLM);
    in.coordCode = 0;
    EXPECT_THROW(sea::MakeBurst(in, {}), std::invalid_argument);
    in = sea::ReferenceInstrument(WaveMethodPUV);
    // With all nine entries zero the beam matrix is singular and has no inverse.
    for (int i = 0; i < 9; ++i)
        in.beamGeometry[i] = 0;
    EXPECT_THROW(sea::MakeBurst(in, {}), std::invalid_argument);
}

} // namespace
