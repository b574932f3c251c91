// Result getters and the re-derivation of directions and directional spectra
// on a processing state set up by hand.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>

using namespace tmx;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Going-to compass bearing of a pair of first-harmonic coefficients.
double Compass(double a1, double b1)
{
    double d = 90.0 - std::atan2(b1, a1) / kDeg;
    return std::fmod(d + 720.0, 360.0);
}

class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        WaveProcessingState& s = gState;
        s.processed = 1;
        s.method = s.effectiveMethod = WaveMethodMLM;
        s.spectrumBasis = WaveBasisPressure;
        s.spectrumTypeUsed = WaveBasisPressure;
        s.nDir = 48;
        s.nEnergy = 98;
        s.directionCount = 90;
        s.frequencyStep = 0.01;
        s.aliasCutoffIndex = 30;
        for (int i = 0; i < kMaxDirFreq; ++i) {
            s.freqDir[i] = static_cast<float>(0.02 + 0.01 * i);
            s.energyFromPressure[i] = 0.1f + 0.01f * static_cast<float>(i);
            s.energyFromVelocity[i] = 0.2f + 0.01f * static_cast<float>(i);
            s.direction[i] = 45.0f;
            s.spread[i] = 25.0f;
            s.fourierA1[i] = 0.5f;
            s.fourierB1[i] = 0.4f;
            s.fourierA2[i] = 0.3f;
            s.fourierB2[i] = 0.2f;
            s.energyRatio[i] = 1.1;
        }
        for (int i = 0; i < kMaxEnergyFreq; ++i) {
            s.energyFromTrack[i] = 0.05f * static_cast<float>(i % 7);
            s.selectedSpectrum[i] = s.energyFromPressure[i % kMaxDirFreq];
        }
    }

    std::unique_ptr<WaveSpectrum> Spectrum()
    {
        auto r = std::make_unique<WaveSpectrum>();
        std::memset(r.get(), 0x5A, sizeof *r);
        EXPECT_EQ(QMGetWaveSpectrum(r.get()), 0);
        return r;
    }
};

TEST_F(Results, WaveSpectrumSignsAndAliasingLimit)
{
    const auto r = Spectrum();
    EXPECT_EQ(+r->nDir, 48);
    EXPECT_EQ(+r->nEnergy, 98);
    EXPECT_EQ(+r->spectrumKind, 11);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(+r->pressureEnergy[i], gState.energyFromPressure[i]);
        EXPECT_EQ(+r->velocityEnergy[i], gState.energyFromVelocity[i]);
        if (i < 30) {
            EXPECT_EQ(+r->minusB1[i], -0.4f);
            EXPECT_EQ(+r->minusA1[i], -0.5f);
            EXPECT_EQ(+r->minusA2[i], -0.3f);
            EXPECT_EQ(+r->b2[i], 0.2f);
            EXPECT_EQ(+r->direction[i], 45.0f);
            EXPECT_EQ(+r->spread[i], 25.0f);
            EXPECT_FLOAT_EQ(r->energyRatio[i], 1.1f);
        } else {
            for (float v : {r->minusB1[i], r->minusA1[i], r->minusA2[i], r->b2[i], r->direction[i], r->spread[i],
                            r->energyRatio[i]})
                EXPECT_EQ(v, -9.0f) << i;
        }
    }
    for (int i = 48; i < 200; ++i)
        EXPECT_EQ(+r->direction[i], 0.0f);
    for (int i = 0; i < 98; ++i)
        EXPECT_EQ(+r->astEnergy[i], gState.energyFromTrack[i]);
    for (int i = 98; i < 400; ++i)
        EXPECT_EQ(+r->astEnergy[i], 0.0f);
}

TEST_F(Results, SinglePointMethodKeepsDirectionsAboveTheLimit)
{
    gState.method = gState.effectiveMethod = WaveMethodPUV;
    const auto r = Spectrum();
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(+r->minusA1[i], -0.5f);
        EXPECT_EQ(+r->direction[i], 45.0f);
        EXPECT_EQ(+r->energyRatio[i], i < 30 ? 1.1f : -9.0f);
    }
}

TEST_F(Results, AstBasisWithoutSurfaceTrack)
{
    gState.spectrumBasis = WaveBasisAst;
    gState.trackValid = 0;
    const auto r = Spectrum();
    EXPECT_EQ(+r->spectrumKind, 11);
    for (int i = 0; i < 98; ++i)
        EXPECT_EQ(+r->astEnergy[i], -9.0f);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(+r->pressureEnergy[i], gState.energyFromPressure[i]);
        EXPECT_EQ(+r->direction[i], -9.0f);
        EXPECT_EQ(+r->minusB1[i], -9.0f);
        EXPECT_EQ(+r->energyRatio[i], -9.0f);
    }

    gState.trackValid = 1;
    EXPECT_EQ(Spectrum()->spectrumKind, 15);
}

TEST_F(Results, NotProcessedBurstHasNoDirections)
{
    // Whatever an earlier burst left behind, a burst that was not processed
    // shows no directional result.
    gState.processed = 0;
    gState.trackValid = 1;
    gState.aliasCutoffIndex = 48;
    const auto r = Spectrum();
    EXPECT_EQ(+r->spectrumKind, 11);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(+r->direction[i], -9.0f);
        EXPECT_EQ(+r->minusA1[i], -9.0f);
    }
}

TEST_F(Results, ScaledSpectraRecoverTheValues)
{
    ScaledEnergySpectra all{};
    QMGetScaledEnergySpecAllType(&all);
    auto check = [](const float* s, int n, int32_t scale, const void* packed) {
        uint16_t v[400];
        std::memcpy(v, packed, sizeof v[0] * static_cast<size_t>(n));
        float largest = 0.0f;
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, s[i]);
        EXPECT_EQ(scale, static_cast<int32_t>(largest * 10000.0f));
        for (int i = 0; i < n; ++i) {
            EXPECT_LE(v[i], 65534);
            EXPECT_NEAR(v[i] * static_cast<double>(largest) / 65535.0, s[i], largest / 65535.0 * 1.01) << i;
        }
    };
    check(gState.energyFromPressure, 48, all.scalePressure, all.pressureScaled);
    check(gState.energyFromVelocity, 48, all.scaleVelocity, all.velocityScaled);
    check(gState.energyFromTrack, 98, all.scaleAst, all.astScaled);
    EXPECT_EQ(+all.pressureScaled[48], 0);
    EXPECT_EQ(+all.astScaled[98], 0);

    ScaledEnergySpectrum one{};
    QMGetScaledEnergySpec(&one);
    const float largest = gState.selectedSpectrum[47];
    EXPECT_EQ(+one.scale, static_cast<int32_t>(largest * 10000.0f));
    EXPECT_GE(+one.scaled[47], 65534);
    for (int i = 0; i < 48; ++i)
        EXPECT_NEAR(one.scaled[i] * static_cast<double>(largest) / 65535.0, gState.selectedSpectrum[i], largest / 65535.0);
}

TEST_F(Results, ScaledSpectraWithoutPositiveValues)
{
    // An AST-free burst: the track spectrum is all zero.
    std::memset(gState.energyFromTrack, 0, sizeof gState.energyFromTrack);
    std::memset(gState.selectedSpectrum, 0, sizeof gState.selectedSpectrum);
    gState.energyFromVelocity[3] = std::numeric_limits<float>::quiet_NaN();
    gState.energyFromVelocity[4] = -1.0f;
    ScaledEnergySpectra all{};
    QMGetScaledEnergySpecAllType(&all);
    EXPECT_EQ(+all.scaleAst, 0);
    for (int i = 0; i < 98; ++i)
        EXPECT_EQ(+all.astScaled[i], 65534);
    EXPECT_EQ(+all.velocityScaled[3], 65534); // not a number
    EXPECT_EQ(+all.velocityScaled[4], 0);     // negative

    ScaledEnergySpectrum one{};
    QMGetScaledEnergySpec(&one);
    EXPECT_EQ(+one.scale, 0);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(+one.scaled[i], 0);
}

TEST_F(Results, MeanBurstCurrentByKind)
{
    gState.meanVelocity[0] = 0.1f;
    gState.meanVelocity[1] = -0.2f;
    gState.meanVelocity[2] = 0.01f;
    gState.meanCurrentSpeed = 0.3f;
    gState.meanCurrentDirection = static_cast<float>(120.0 * kDeg);
    MeanBurstCurrent c{};
    c.kind = 0;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 0.1f);
    EXPECT_EQ(+c.value[1], -0.2f);
    EXPECT_EQ(+c.value[2], 0.01f);
    c.kind = 1;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 0.3f);
    EXPECT_NEAR(c.value[1], 120.0, 1e-4);
    EXPECT_EQ(+c.value[2], 0.0f);
    gState.processed = 0;
    c.kind = 1;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], -9.0f);
    EXPECT_EQ(+c.value[1], -9.0f);
    c = MeanBurstCurrent{7, {5.0f, 6.0f, 7.0f}};
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 5.0f);
    EXPECT_EQ(+c.value[2], 7.0f);
}

TEST_F(Results, SpectraUsedTakesTheCountOfItsKindWithinTheArray)
{
    auto used = std::make_unique<WaveSpectraUsed>();
    for (int i = 0; i < 400; ++i)
        used->values[i] = 1000.0f + static_cast<float>(i);
    used->kind = 0;
    used->nDir = 10;
    used->nEnergy = 300;
    QMSetSpectraUsed(used.get());
    EXPECT_EQ(gState.selectedSpectrum[9], 1009.0f);
    EXPECT_NE(gState.selectedSpectrum[10], 1010.0f);

    used->kind = 2;
    QMSetSpectraUsed(used.get());
    EXPECT_EQ(gState.selectedSpectrum[299], 1299.0f);
    EXPECT_NE(gState.selectedSpectrum[300], 1300.0f);

    // Counts beyond the arrays, and negative ones, are clamped.
    used->nEnergy = 100000;
    QMSetSpectraUsed(used.get());
    EXPECT_EQ(gState.selectedSpectrum[399], 1399.0f);
    used->kind = 1;
    used->nDir = -5;
    QMSetSpectraUsed(used.get());
    EXPECT_EQ(gState.selectedSpectrum[0], 1000.0f);
}

TEST_F(Results, FourierCoefficientsRoundTrip)
{
    gState.method = gState.effectiveMethod = WaveMethodPUV;
    gState.aliasCutoffIndex = 48;
    // Directions as the main sequence derives them from the coefficients.
    for (int i = 0; i < 48; ++i) {
        const double a = std::cos((10.0 + 7.0 * i) * kDeg) * 0.6, b = std::sin((10.0 + 7.0 * i) * kDeg) * 0.6;
        gState.fourierA1[i] = static_cast<float>(a);
        gState.fourierB1[i] = static_cast<float>(b);
        gState.direction[i] = static_cast<float>(Compass(a, b));
        gState.spread[i] = static_cast<float>(std::sqrt(2.0 * (1.0 - std::hypot(a, b))) / kDeg);
    }
    const auto r = Spectrum();
    r->minusB1[5] = -9.0f; // a stored missing pair
    r->minusA1[5] = -9.0f;
    ResetAllState();
    gState.nDir = 48;
    gState.directionCount = 90;
    QMSetFourierCoefficientSpectra(r.get());
    for (int i = 0; i < 48; ++i) {
        if (i == 5) {
            for (float v : {gState.fourierA1[i], gState.fourierB1[i], gState.fourierA2[i], gState.fourierB2[i],
                            gState.direction[i], gState.spread[i], r->direction[i], r->spread[i]})
                EXPECT_EQ(v, -9.0f);
            continue;
        }
        const double expected = std::fmod(10.0 + 7.0 * i + 3600.0, 360.0);
        const double d = Compass(std::cos(expected * kDeg), std::sin(expected * kDeg));
        EXPECT_NEAR(gState.direction[i], d, 1e-3) << i;
        EXPECT_EQ(+r->direction[i], gState.direction[i]);
        EXPECT_NEAR(r->spread[i], std::sqrt(2.0 * 0.4) / kDeg, 1e-2);
        EXPECT_EQ(gState.fourierA1[i], -r->minusA1[i]);
        EXPECT_EQ(gState.fourierB2[i], +r->b2[i]);
        EXPECT_EQ(gState.fourierA2[i], -r->minusA2[i]);
    }

    // Oversized and negative counts stay within the arrays.
    r->nDir = 5000;
    QMSetFourierCoefficientSpectra(r.get());
    r->nDir = -1;
    QMSetFourierCoefficientSpectra(r.get());
}

TEST_F(Results, DirectionalSpectrumFollowsTheMainSequenceFormula)
{
    auto r = std::make_unique<WaveSpectrum>();
    for (double towards : {0.0, 37.0, 90.0, 180.0, 250.0, 300.0}) {
        const double math = (90.0 - towards) * kDeg;
        for (int i = 0; i < 48; ++i) {
            r->minusA1[i] = static_cast<float>(-0.7 * std::cos(math));
            r->minusB1[i] = static_cast<float>(-0.7 * std::sin(math));
        }
        r->minusA1[3] = -9.0f;
        gState.directionConvention = 0;
        QMGetDirectionalSpectrum(r.get());
        EXPECT_NEAR(std::fmod(r->direction[0] + 360.0, 360.0), towards, 1e-3);
        EXPECT_NEAR(r->spread[0], std::sqrt(2.0 * 0.3) / kDeg, 1e-3);
        EXPECT_EQ(+r->direction[3], -9.0f);
        gState.directionConvention = 1;
        QMGetDirectionalSpectrum(r.get());
        EXPECT_NEAR(r->direction[10], std::fmod(towards + 180.0, 360.0), 1e-3);
    }
}

class FullDirectional : public Results {
protected:
    void SetCoefficients(int i, std::complex<double> c1, std::complex<double> c2)
    {
        gState.fourierA1[i] = static_cast<float>(c1.real());
        gState.fourierB1[i] = static_cast<float>(c1.imag());
        gState.fourierA2[i] = static_cast<float>(c2.real());
        gState.fourierB2[i] = static_cast<float>(c2.imag());
    }

    // First circular moment of row i over the compass columns, in the
    // convention of the coefficients (math angle).
    std::complex<double> FirstMoment(const FullDirSpectrum& d, int i, int bins = 90)
    {
        std::complex<double> m;
        double sum = 0.0;
        for (int j = 0; j < bins; ++j) {
            const double theta = 3.141592653589793 / 2.0 - 2.0 * 3.141592653589793 * j / bins;
            m += static_cast<double>(d.value[i][j]) * std::polar(1.0, theta);
            sum += d.value[i][j];
        }
        return m / sum;
    }
};

TEST_F(FullDirectional, UniformDistribution)
{
    for (int i = 0; i < 48; ++i)
        SetCoefficients(i, 0.0, 0.0);
    auto d = std::make_unique<FullDirSpectrum>();
    QMGetFullWaveDirSpectrum(d.get());
    for (int i = 0; i < 48; ++i)
        for (int j = 0; j < 90; ++j)
            EXPECT_NEAR(d->value[i][j], 1.0 / 90.0, 1e-6);

    gState.aliasCutoffIndex = 48;
    auto e = std::make_unique<FullDirSpectrum>();
    QMGetFullDirSpectraWithEnergy(e.get());
    EXPECT_NEAR(e->value[7][11], gState.selectedSpectrum[7] / 90.0, 1e-6);
}

TEST_F(FullDirectional, UnimodalDistributionKeepsItsMoments)
{
    // cos-2s spreading (s = 10) towards 70 degrees: a1 = s / (s + 1),
    // a2 = s (s - 1) / ((s + 1) (s + 2)).
    const double math = (90.0 - 70.0) * kDeg;
    const double r1 = 10.0 / 11.0, r2 = 90.0 / 132.0;
    for (int i = 0; i < 48; ++i)
        SetCoefficients(i, std::polar(r1, math), std::polar(r2, 2.0 * math));
    auto d = std::make_unique<FullDirSpectrum>();
    QMGetFullWaveDirSpectrum(d.get());
    // The maximum-entropy form may split a narrow peak into two lobes, but
    // they lie symmetric about the mean direction (70 = 48 + 22 = 92 - 22).
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(d->value[5][12 - k], d->value[5][23 + k], 1e-4) << k;
    const std::complex<double> m = FirstMoment(*d, 5);
    EXPECT_NEAR(Compass(m.real(), m.imag()), 70.0, 0.5);
    EXPECT_NEAR(std::abs(m), r1, 0.02);
    double sum = 0.0;
    for (int j = 0; j < 90; ++j)
        sum += d->value[5][j];
    EXPECT_NEAR(sum, 1.0, 0.02);

    // Coming-from convention: the same sea appears turned by 180 degrees.
    gState.directionConvention = 1;
    QMGetFullWaveDirSpectrum(d.get());
    const std::complex<double> from = FirstMoment(*d, 5);
    EXPECT_NEAR(Compass(from.real(), from.imag()), 250.0, 0.5);
}

TEST_F(FullDirectional, MissingAndDegenerateRows)
{
    for (int i = 0; i < 48; ++i)
        SetCoefficients(i, std::polar(0.5, 0.3), std::polar(0.2, 0.6));
    SetCoefficients(4, {-9.0, -9.0}, {-9.0, -9.0});
    SetCoefficients(6, {1.0, 0.0}, {1.0, 0.0}); // a single direction: |c1| = 1
    gState.aliasCutoffIndex = 30;
    auto d = std::make_unique<FullDirSpectrum>();
    std::memset(d.get(), 0, sizeof *d);
    QMGetFullWaveDirSpectrum(d.get());
    for (int j = 0; j < 90; ++j) {
        EXPECT_EQ(+d->value[4][j], -9.0f);
        EXPECT_EQ(+d->value[6][j], -9.0f);
        EXPECT_GE(+d->value[5][j], 0.0f);
        EXPECT_TRUE(std::isfinite(+d->value[5][j]));
    }
    QMGetFullDirSpectraWithEnergy(d.get());
    for (int j = 0; j < 90; ++j) {
        EXPECT_EQ(+d->value[4][j], -9.0f);
        EXPECT_EQ(+d->value[6][j], -9.0f);
        EXPECT_TRUE(std::isfinite(+d->value[5][j]));
        EXPECT_EQ(+d->value[29][j] == -9.0f, false);
        EXPECT_EQ(+d->value[30][j], -9.0f); // at the aliasing limit and beyond
        EXPECT_EQ(+d->value[47][j], -9.0f);
    }
}

TEST_F(FullDirectional, FewerDirectionBins)
{
    gState.directionCount = 36;
    for (int i = 0; i < 48; ++i)
        SetCoefficients(i, 0.0, 0.0);
    auto d = std::make_unique<FullDirSpectrum>();
    std::memset(d.get(), 0, sizeof *d);
    QMGetFullWaveDirSpectrum(d.get());
    EXPECT_NEAR(d->value[0][35], 1.0 / 36.0, 1e-6);
    EXPECT_EQ(+d->value[0][36], 0.0f); // rows keep their stride of 90
    EXPECT_EQ(+d->value[48][0], 0.0f);
}

TEST_F(FullDirectional, StoredCoefficientsCarryTheirOwnLimit)
{
    // Re-derivation in a library that processed no burst: the stored record
    // holds -9 from its own limit on.
    auto r = Spectrum(); // limit 30
    ResetAllState();
    gState.nDir = 48;
    gState.directionCount = 90;
    auto used = std::make_unique<WaveSpectraUsed>();
    used->kind = 0;
    used->nDir = 48;
    for (int i = 0; i < 48; ++i)
        used->values[i] = 2.0f;
    QMSetSpectraUsed(used.get());
    QMSetFourierCoefficientSpectra(r.get());
    auto d = std::make_unique<FullDirSpectrum>();
    QMGetFullWaveDirSpectrum(d.get());
    QMGetFullDirSpectraWithEnergy(d.get());
    for (int i = 0; i < 48; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 90; ++j)
            sum += d->value[i][j];
        if (i < 30)
            EXPECT_NEAR(sum, 2.0, 0.05) << i;
        else
            EXPECT_EQ(+d->value[i][0], -9.0f) << i;
    }
}

} // namespace
