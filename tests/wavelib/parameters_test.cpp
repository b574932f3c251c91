// Wave parameters, spectral peaks, cut-offs and the plausibility checks.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace tmx;

namespace {

// Feeds hand-made values into the global gState, runs individual checks and computations on them
// and compares the numbers or error bits they leave there with hand-worked results. No burst is
// processed: a test fills just the fields that its function needs and calls that function
// directly. The fixture resets the state and lays out a common frequency grid before each test, so
// nothing carries over between tests. Within one test the state does persist, which is why
// errorCode is cleared wherever an earlier flag would blur the next expectation.
constexpr double kPi = 3.141592653589793;

class Parameters : public ::testing::Test {
protected:
    // Bin i of the directional grid lies at 0.02 + 0.01 i Hz, so bin 8 is 0.10 Hz and bin 47 is
    // 0.49 Hz; the expected periods and cut-offs below rest on this mapping. The energy grid has
    // the same start and step but runs on to 0.99 Hz.
    void SetUp() override
    {
        ResetAllState();
        // A directional grid 0.02 .. 0.49 Hz and the PUV pressure basis.
        gState.nDir = 48;
        gState.nEnergy = 98;
        gState.frequencyStep = 0.01;
        gState.startFrequency = 0.02;
        gState.endFrequency = 0.49;
        for (int i = 0; i < 48; ++i)
            gState.freqDir[i] = static_cast<float>(0.02 + 0.01 * i);
        for (int i = 0; i < 98; ++i)
            gState.freqEnergy[i] = static_cast<float>(0.02 + 0.01 * i);
        gState.effectiveMethod = WaveMethodPUV;
        gState.spectrumTypeUsed = 0;
        for (int i = 0; i < kMaxDirFreq; ++i)
            gState.directionValid[i] = 1;
    }
};

TEST_F(Parameters, TiltAboveTenDegrees)
{
    // Pitch and roll count together: 8 and 7 degrees combine to more than ten although neither
    // reaches it, while 7 and 7 give about 9.89. The negative roll shows that the sign does not
    // matter.
    const struct {
        float pitch, roll;
        bool high;
    } cases[] = {{8.0f, 7.0f, true}, {7.0f, 7.0f, false}, {0.0f, -10.5f, true}, {0.0f, 0.0f, false}};
    for (const auto& c : cases) {
        gState.errorCode = 0;
        gState.pitch = c.pitch;
        gState.roll = c.roll;
        CheckTilt();
        EXPECT_EQ((gState.errorCode & WaveErrTilt) != 0, c.high) << c.pitch << " " << c.roll;
    }
    // acos(cos 8 cos 7) = 10.615 degrees.
    EXPECT_NEAR(std::acos(std::cos(8.0 * kPi / 180.0) * std::cos(7.0 * kPi / 180.0)) * 180.0 / kPi, 10.615, 1e-3);
}

TEST_F(Parameters, LowPressureAndDepthRange)
{
    gState.meanPressure = 0.8f;
    CheckLowPressure();
    EXPECT_NE(gState.errorCode & WaveErrLowPressure, 0);

    // The same 61.5 m is too far at 600 kHz but acceptable at 500 kHz for family 3, and family 16
    // reverses that last result, so both frequency and family choose the limit. A mean distance of
    // zero must raise no flag.
    const struct {
        float frequency;
        int family;
        float meanDistance;
        bool close;
    } cases[] = {{400000.0f, 3, 109.3f, true},  {400000.0f, 3, 100.0f, false}, {600000.0f, 3, 61.5f, true},
                 {1000000.0f, 3, 43.4f, true},  {500000.0f, 3, 61.5f, false},  {500000.0f, 16, 61.5f, true},
                 {750000.0f, 3, 0.0f, false}};
    for (const auto& c : cases) {
        gState.errorCode = 0;
        gState.acousticFrequency = c.frequency;
        gState.familyCode = c.family;
        gState.Hmax = 0.8f;
        gState.meanTrackDistance = c.meanDistance;
        CheckDepthRange();
        EXPECT_EQ((gState.errorCode & WaveErrDepthRange) != 0, c.close) << c.frequency << " " << c.meanDistance;
    }
}

TEST_F(Parameters, SpectrumShapeChecks)
{
    // Rising towards high frequencies: never decreasing.
    for (int i = 0; i < 48; ++i)
        gState.energyFromPressure[i] = static_cast<float>(0.01 * i);
    CheckSpectrumDecreasing();
    EXPECT_NE(gState.errorCode & WaveErrNotDecreasing, 0);

    // A flat spectrum has a straight cumulative sum: white noise.
    gState.errorCode = 0;
    for (int i = 0; i < 48; ++i)
        gState.energyFromPressure[i] = 0.3f;
    CheckWhiteNoiseSpectrum();
    EXPECT_NE(gState.errorCode & WaveErrWhiteNoise, 0);
    // Equal values do not count as a decrease, so the flat spectrum raises this second flag as
    // well.
    CheckSpectrumDecreasing();
    EXPECT_NE(gState.errorCode & WaveErrNotDecreasing, 0);

    // A peaked spectrum is neither.
    gState.errorCode = 0;
    for (int i = 0; i < 48; ++i)
        gState.energyFromPressure[i] = static_cast<float>(std::exp(-std::pow((i - 8) / 3.0, 2)));
    // The bell centred on bin 8 (0.10 Hz) has fallen to about 0.00001 ten bins later, so it drops
    // clearly and its cumulative sum bends like a step.
    CheckWhiteNoiseSpectrum();
    CheckSpectrumDecreasing();
    EXPECT_EQ(gState.errorCode, 0);

    // Fewer than three frequencies leave nothing to test against the line.
    gState.nDir = 2;
    // Too short a spectrum is reported as white noise rather than passed. The flag must come from
    // this call, because errorCode was just found to be 0.
    CheckWhiteNoiseSpectrum();
    EXPECT_NE(gState.errorCode & WaveErrWhiteNoise, 0);
}

TEST_F(Parameters, LowSignalOnTheDetrendedSeries)
{
    float quiet[512], moving[512];
    for (int i = 0; i < 512; ++i) {
        quiet[i] = static_cast<float>(0.0005 * std::sin(0.3 * i));
        moving[i] = static_cast<float>(0.05 * std::sin(0.3 * i));
    }
    // The moving series goes first: it must leave errorCode at 0, so the bit seen afterwards can
    // only come from the quiet one. Their amplitudes are 0.05 and 0.0005, and both swing about
    // zero as a detrended series does.
    CheckLowSignal(moving, 512);
    EXPECT_EQ(gState.errorCode, 0);
    CheckLowSignal(quiet, 512);
    EXPECT_NE(gState.errorCode & WaveErrLowSignal, 0);
}

TEST_F(Parameters, RangeCheckRejectsWithTheDirections)
{
    // The two NaN cases matter because every ordered comparison with NaN is false, so a plain
    // "greater than the limit" test would let them through.
    const struct {
        const char* name;
        float hm0, tp;
    } cases[] = {{"Hm0 21 m", 21.0f, 10.0f},
                 {"Tp not a number", 1.0f, std::numeric_limits<float>::quiet_NaN()},
                 {"Hm0 not a number", std::numeric_limits<float>::quiet_NaN(), 10.0f},
                 {"Tp 50 s", 1.0f, 50.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gState.errorCode = 0;
        gState.Hm0 = c.hm0;
        gState.Tm02 = 7.0f;
        gState.Tp = c.tp;
        // Rejection overwrites the directional results with -9, so they are filled again for each
        // case; otherwise a later case could pass on values left by an earlier one.
        gState.DirTp = 45.0f;
        gState.Mdir = 50.0f;
        gState.SprTp = 25.0f;
        gState.UI = 0.9f;
        CheckWaveParameterRanges();
        EXPECT_NE(gState.errorCode & WaveErrOutOfRange, 0);
        EXPECT_EQ(gState.Mdir, -9.0f);
        EXPECT_EQ(gState.SprTp, -9.0f);
        EXPECT_EQ(gState.UI, -9.0f);
        EXPECT_EQ(gState.DirTp, -9.0f);
    }
    gState.errorCode = 0;
    gState.Hm0 = 1.0f;
    gState.Tp = 10.0f;
    gState.Tm02 = 7.0f;
    gState.DirTp = 45.0f;
    gState.Mdir = 50.0f;
    gState.SprTp = 25.0f;
    gState.UI = 0.9f;
    CheckWaveParameterRanges();
    EXPECT_EQ(gState.errorCode, 0);
    EXPECT_EQ(gState.Mdir, 50.0f);
}

TEST_F(Parameters, MomentsAndMeanDirection)
{
    // A spectrum of two bins, all of it going east: a1 = sin 90, b1 = 0.
    gState.energyFromPressure[8] = 2.0f;
    gState.energyFromPressure[9] = 2.0f;
    for (int i = 0; i < 48; ++i) {
        gState.fourierA1[i] = 0.8f;
        gState.fourierB1[i] = 0.0f;
    }
    ComputeWaveParameters();
    const double m0 = 4.0 * 0.01;
    // With m0 = 0.04 the height is 4 * 0.2 = 0.8. The second moment is 0.02 * (0.0100 + 0.0121) =
    // 0.000442, which makes Tm02 about 9.51 s.
    EXPECT_NEAR(gState.Hm0, 4.0 * std::sqrt(m0), 1e-5);
    EXPECT_NEAR(gState.Tm02, std::sqrt(m0 / (2.0 * 0.01 * (0.1 * 0.1 + 0.11 * 0.11))), 1e-4);
    // Waves exactly towards a cardinal direction keep it.
    EXPECT_NEAR(gState.Mdir, 90.0, 1e-4);
    // The index is 1 although the coefficients have length 0.8: it reflects how well the bins
    // agree in direction, not how long their vectors are.
    EXPECT_NEAR(gState.UI, 1.0, 1e-5);
    // The other convention turns the direction by half a circle, from 90 to 270 degrees.
    gState.directionConvention = 1;
    ComputeWaveParameters();
    EXPECT_NEAR(gState.Mdir, 270.0, 1e-4);

    // A frequency without a direction estimate stays out of the sums.
    gState.directionConvention = 0;
    // Bin 9 still holds half of the energy, so adding its missing-value markers to the sums would
    // pull the direction away from 90 degrees.
    gState.fourierA1[9] = kMissing;
    gState.fourierB1[9] = kMissing;
    gState.directionValid[9] = 0;
    ComputeWaveParameters();
    EXPECT_NEAR(gState.Mdir, 90.0, 1e-4);
    EXPECT_NEAR(gState.UI, 1.0, 1e-5);
}

TEST_F(Parameters, MomentsStartAtTheFirstBin)
{
    // All the energy in the lowest bin: a sum that skipped it would give
    // no wave at all.
    gState.energyFromPressure[0] = 3.0f;
    ComputeWaveParameters();
    EXPECT_NEAR(gState.Hm0, 4.0 * std::sqrt(3.0 * 0.01), 1e-5);
    // With a single bin the moment ratio reduces to that bin's frequency, 0.02 Hz, hence 50 s.
    EXPECT_NEAR(gState.Tm02, 1.0 / 0.02, 1e-3);
}

TEST_F(Parameters, PeakByParabolaAndAtTheEdges)
{
    for (int i = 0; i < 48; ++i) {
        const double f = gState.freqDir[i];
        // The samples at 0.09, 0.10 and 0.11 Hz are 0.9804, 0.9984 and 0.9964. A parabola through
        // them peaks 0.4 of a step above bin 8, at 0.104 Hz. Far from the peak the values turn
        // negative, which does not affect the maximum.
        gState.selectedSpectrum[i] = static_cast<float>(1.0 - 100.0 * (f - 0.104) * (f - 0.104));
        gState.selectedFreq[i] = gState.freqDir[i];
        gState.direction[i] = static_cast<float>(40.0 + i);
        gState.spread[i] = 20.0f;
        gState.fourierA1[i] = static_cast<float>(0.9 * std::sin((40.0 + i) * kPi / 180.0));
        gState.fourierB1[i] = static_cast<float>(0.9 * std::cos((40.0 + i) * kPi / 180.0));
    }
    FindSpectralPeak();
    EXPECT_NEAR(gState.Tp, 1.0 / 0.104, 1e-3);
    // Interpolated 0.4 of the way from bin 8 (48 degrees) to bin 9.
    EXPECT_NEAR(gState.DirTp, 48.4, 1e-3);
    // Between bins the spread follows from the coefficient length 0.9, about 25.6 degrees, and not
    // from the stored spread of 20.
    EXPECT_NEAR(gState.SprTp, std::sqrt(2.0 * (1.0 - 0.9)) * 180.0 / kPi, 0.1);

    // The largest value at the first frequency.
    for (int i = 0; i < 48; ++i)
        gState.selectedSpectrum[i] = static_cast<float>(1.0 / (i + 1));
    // Bin 0 has no left neighbour to fit a parabola with, so the peak takes its frequency,
    // direction and stored spread unchanged.
    FindSpectralPeak();
    EXPECT_NEAR(gState.Tp, 50.0, 1e-3);
    EXPECT_EQ(gState.DirTp, 40.0f);
    EXPECT_EQ(gState.SprTp, 20.0f);

    // An empty spectrum has no peak.
    std::memset(gState.selectedSpectrum, 0, sizeof gState.selectedSpectrum);
    FindSpectralPeak();
    EXPECT_EQ(gState.Tp, -9.0f);
    EXPECT_EQ(gState.SprTp, -9.0f);
    EXPECT_NE(gState.errorCode & WaveErrOutOfRange, 0);
}

TEST_F(Parameters, HighFrequencyTailsAtTenMetres)
{
    gState.meanPressure = 10.0f;
    gState.familyCode = 3;
    for (int i = 0; i < 48; ++i) {
        // The largest wave number is 0.048, well under pi / 10 = 0.314, so the depth-based
        // frequency limit alone decides the pressure cut-off.
        gState.waveNumber[i] = static_cast<float>(0.001 * (i + 1)); // growing, short of pi / P
        gState.pressureTransfer[i] = 1.0f;
        gState.surfaceTransferSquared[i] = 1.0f;
        gState.energyFromPressure[i] = 1.0f;
        gState.energyFromVelocity[i] = 1.0f;
    }
    FindHighFrequencyCutoff();
    // fLimit = sqrt(1.56 / 20) = 0.2793 Hz: the last frequency below it is
    // 0.27 Hz, index 25.
    EXPECT_NEAR(std::sqrt(1.56 / 20.0), 0.2793, 1e-4);
    // The tail is anchored to this bin's value and falls with the power -4.5: bin 26 at 0.28 Hz
    // becomes about 0.85 and bin 47 about 0.07.
    EXPECT_EQ(gState.energyFromPressure[25], 1.0f);
    for (int i = 26; i < 48; ++i)
        EXPECT_NEAR(gState.energyFromPressure[i], std::pow(gState.freqDir[i] / 0.27, -4.5), 1e-5) << i;
    // No velocity cut-off inside the grid: only the last frequency is the tail
    // start itself.
    EXPECT_EQ(gState.energyFromVelocity[47], 1.0f);

    // A dry instrument has no pressure cut-off at all.
    for (int i = 0; i < 48; ++i)
        gState.energyFromPressure[i] = 1.0f;
    // The spectrum was refilled because the previous call had overwritten its upper bins; with
    // zero pressure all of them must now stay at 1.
    gState.meanPressure = 0.0f;
    FindHighFrequencyCutoff();
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(gState.energyFromPressure[i], 1.0f);
}

TEST_F(Parameters, AliasCutoffOfTheThreeBeamArray)
{
    // Cells 8.01 m along 25-degree beams at azimuths 0, 120 and 240: 5.863 m
    // apart.
    gState.effectiveMethod = WaveMethodMLM;
    gState.arrayPointCount = 3;
    for (int ch = 0; ch < 3; ++ch) {
        const double az = 2.0 * kPi * ch / 3.0;
        gState.channelX[ch] = static_cast<float>(3.385 * std::cos(az));
        gState.channelY[ch] = static_cast<float>(3.385 * std::sin(az));
    }
    // Three points on a circle, 120 degrees apart, are separated by the radius times the square
    // root of 3.
    const double spacing = 3.385 * std::sqrt(3.0);
    for (int i = 0; i < 48; ++i) {
        const double omega = 2.0 * kPi * gState.freqDir[i];
        // Deep-water dispersion, k = omega squared / g. Half a wavelength, pi / k, shrinks to
        // 5.863 m near 0.365 Hz, so the first bin past the limit is 0.37 Hz, index 35.
        gState.waveNumber[i] = static_cast<float>(omega * omega / 9.81);
    }
    // The call with 1 is examined for the cut-off itself, the later calls with 0 for the aliasing
    // flag, with a peak at 0.45 Hz lying above the cut-off.
    FindAliasCutoff(1);
    int expected = 48;
    for (int i = 0; i < 48; ++i) {
        if (spacing > kPi / gState.waveNumber[i]) {
            expected = i;
            break;
        }
    }
    EXPECT_EQ(gState.aliasCutoffIndex, expected);
    EXPECT_FLOAT_EQ(gState.aliasCutoffFrequency, gState.freqDir[expected]);
    EXPECT_NEAR(gState.aliasCutoffFrequency, 0.37, 0.015);

    // The peak beyond it.
    gState.usableBandCount = 48;
    gState.Tp = 1.0f / 0.45f;
    FindAliasCutoff(0);
    EXPECT_NE(gState.errorCode & WaveErrAliasing, 0);
    gState.errorCode = 0;
    // None of these may raise the flag: a peak at 0.2 Hz is below the cut-off, -9 and 0 are no
    // usable periods, and 0.9 Hz lies beyond the grid's last frequency of 0.49 Hz.
    for (float tp : {1.0f / 0.2f, -9.0f, 0.0f, 1.0f / 0.9f}) {
        gState.Tp = tp;
        FindAliasCutoff(0);
        EXPECT_EQ(gState.errorCode, 0) << tp;
    }
}

} // namespace
