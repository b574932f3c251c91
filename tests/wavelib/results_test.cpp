// Result getters and the re-derivation of directions and directional spectra
// on a processing state set up by hand.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The coefficients give an angle counted anticlockwise from east, a bearing runs clockwise
    // from north. So (1, 0) becomes 90 degrees and (0, 1) becomes 0.
    double d = 90.0 - std::atan2(b1, a1) / kDeg;
    return std::fmod(d + 720.0, 360.0);
}

class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        WaveProcessingState& s = gState;
        // Together with the method and the basis, this flag decides what the getters show. With 0
        // the directional values come out as -9.
        s.processed = 1;
        s.method = s.effectiveMethod = WaveMethodMLM;
        s.spectrumBasis = WaveBasisPressure;
        s.spectrumTypeUsed = WaveBasisPressure;
        s.nDir = 48;
        s.nEnergy = 98;
        s.directionCount = 90;
        s.frequencyStep = 0.01;
        // Bins from 30 on, at 0.32 Hz and above, count as aliased for the array methods.
        s.aliasCutoffIndex = 30;
        // The arrays are filled to their full length and not just to nDir, so a getter that runs
        // past the count would return visible values where zeros are expected.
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
            // The energy array is longer than the directional one, so the index is wrapped to stay
            // inside the source.
            s.selectedSpectrum[i] = s.energyFromPressure[i % kMaxDirFreq];
        }
    }

    std::unique_ptr<WaveSpectrum> Spectrum()
    {
        auto r = std::make_unique<WaveSpectrum>();
        // The record starts full of a non-zero byte. A field the getter leaves out then shows up
        // as rubbish and cannot pass for a zero.
        std::memset(r.get(), 0x5A, sizeof *r);
        EXPECT_EQ(QMGetWaveSpectrum(r.get()), 0);
        return r;
    }
};

TEST_F(Results, WaveSpectrumSignsAndAliasingLimit)
{
    const auto r = Spectrum();
    // The unary plus hands over a copy. EXPECT_EQ takes its arguments by reference, and a
    // reference cannot be bound to a member of a packed record.
    EXPECT_EQ(+r->nDir, 48);
    EXPECT_EQ(+r->nEnergy, 98);
    // 11 is the kind without a usable surface track. With the track basis and a valid track it
    // becomes 15, as AstBasisWithoutSurfaceTrack shows.
    EXPECT_EQ(+r->spectrumKind, 11);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(+r->pressureEnergy[i], gState.energyFromPressure[i]);
        EXPECT_EQ(+r->velocityEnergy[i], gState.energyFromVelocity[i]);
        if (i < 30) {
            // Three of the four coefficients are stored with their sign turned, b2 keeps its own.
            // QMSetFourierCoefficientSpectra has to undo exactly this, so a change here breaks the
            // round trip below.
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
    // Two kinds of empty have to be told apart: -9 marks a bin in range without a value, 0 marks
    // places beyond the count.
    for (int i = 48; i < 200; ++i)
        EXPECT_EQ(+r->direction[i], 0.0f);
    for (int i = 0; i < 98; ++i)
        EXPECT_EQ(+r->astEnergy[i], gState.energyFromTrack[i]);
    for (int i = 98; i < 400; ++i)
        EXPECT_EQ(+r->astEnergy[i], 0.0f);
}

TEST_F(Results, SinglePointMethodKeepsDirectionsAboveTheLimit)
{
    // Aliasing comes from the distance between the beams, which a single-point method does not
    // use. Its directions are kept up to nDir, but the energy ratio still stops at bin 30.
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
    // Asking for the track basis without a valid track keeps the kind at 11 and blanks the track
    // energy and all directional values. The pressure energy does not depend on the track and
    // stays.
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
    // The valid track and the limit of 48 would let each direction through, so the cleared
    // processed flag alone has to hold them back.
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
        // The scaled values are copied to an aligned array first, because inside a packed record
        // they may start at an odd address.
        std::memcpy(v, packed, sizeof v[0] * static_cast<size_t>(n));
        float largest = 0.0f;
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, s[i]);
        // The scale is the largest value times 10000, cut to a whole number. The pressure energies
        // rise to about 0.57, so theirs is about 5700.
        EXPECT_EQ(scale, static_cast<int32_t>(largest * 10000.0f));
        for (int i = 0; i < n; ++i) {
            EXPECT_LE(v[i], 65534);
            // Decoding multiplies by the largest value and divides by 65535. One step is then 0.57
            // / 65535, about 9e-6, and the error may be little more than that.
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
    // The selected spectrum rises with the bin, so the last of the 48 holds the maximum.
    const float largest = gState.selectedSpectrum[47];
    EXPECT_EQ(+one.scale, static_cast<int32_t>(largest * 10000.0f));
    // The single-spectrum export may reach 65535 at the peak, while the codes of the
    // three-spectrum export end at 65534.
    EXPECT_GE(+one.scaled[47], 65534);
    for (int i = 0; i < 48; ++i)
        EXPECT_NEAR(one.scaled[i] * static_cast<double>(largest) / 65535.0, gState.selectedSpectrum[i], largest / 65535.0);
}

TEST_F(Results, ScaledSpectraWithoutPositiveValues)
{
    // An AST-free burst: the track spectrum is all zero.
    std::memset(gState.energyFromTrack, 0, sizeof gState.energyFromTrack);
    std::memset(gState.selectedSpectrum, 0, sizeof gState.selectedSpectrum);
    // These two sit among valid energies, so the spectrum still has a positive maximum and each
    // bad value has to be handled on its own.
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
    // The kind is an input and has to be set before the call: 0 asks for the three velocity
    // components, 1 for speed and direction.
    c.kind = 0;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 0.1f);
    EXPECT_EQ(+c.value[1], -0.2f);
    EXPECT_EQ(+c.value[2], 0.01f);
    c.kind = 1;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 0.3f);
    // The state keeps the direction in radians, the record gives degrees. The third value has no
    // use in this kind and is set to 0.
    EXPECT_NEAR(c.value[1], 120.0, 1e-4);
    EXPECT_EQ(+c.value[2], 0.0f);
    gState.processed = 0;
    c.kind = 1;
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], -9.0f);
    EXPECT_EQ(+c.value[1], -9.0f);
    // A kind the getter does not know leaves the record as the caller filled it.
    c = MeanBurstCurrent{7, {5.0f, 6.0f, 7.0f}};
    QMGetMeanBurstCurrent(&c);
    EXPECT_EQ(+c.value[0], 5.0f);
    EXPECT_EQ(+c.value[2], 7.0f);
}

TEST_F(Results, SpectraUsedTakesTheCountOfItsKindWithinTheArray)
{
    auto used = std::make_unique<WaveSpectraUsed>();
    // Each value names its own index and lies far above the energies of the fixture, so a copied
    // bin cannot be mistaken for an old one.
    for (int i = 0; i < 400; ++i)
        used->values[i] = 1000.0f + static_cast<float>(i);
    used->kind = 0;
    used->nDir = 10;
    // Kinds 0 and 1 take their length from nDir, kind 2 from nEnergy. The large nEnergy shows that
    // kind 0 ignores it: bin 10 has to keep its old value.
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
    // Lifts the limit to the full count, so that the record made below holds a coefficient in each
    // bin.
    gState.aliasCutoffIndex = 48;
    // Directions as the main sequence derives them from the coefficients.
    for (int i = 0; i < 48; ++i) {
        const double a = std::cos((10.0 + 7.0 * i) * kDeg) * 0.6, b = std::sin((10.0 + 7.0 * i) * kDeg) * 0.6;
        gState.fourierA1[i] = static_cast<float>(a);
        gState.fourierB1[i] = static_cast<float>(b);
        gState.direction[i] = static_cast<float>(Compass(a, b));
        // With a first harmonic of length 0.6 the spread is sqrt(2 x 0.4) = 0.894 rad, or 51.2
        // degrees, the same in each bin.
        gState.spread[i] = static_cast<float>(std::sqrt(2.0 * (1.0 - std::hypot(a, b))) / kDeg);
    }
    const auto r = Spectrum();
    r->minusB1[5] = -9.0f; // a stored missing pair
    r->minusA1[5] = -9.0f;
    // After the reset the record is the one source of the coefficients. The bin and direction
    // counts are not taken from it here, so they are put back by hand.
    ResetAllState();
    gState.nDir = 48;
    gState.directionCount = 90;
    // Works both ways: it loads the coefficients into the state and writes the directions and
    // spreads derived from them back into the record.
    QMSetFourierCoefficientSpectra(r.get());
    for (int i = 0; i < 48; ++i) {
        if (i == 5) {
            // Missing first harmonics make the whole bin missing, including the second harmonics
            // and the direction and spread that the record still held.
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
        // Exact comparison, since a change of sign loses no precision.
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
        // The angle counted anticlockwise from east that belongs to the bearing; 250 degrees
        // becomes -160. The coefficients are negated below because the record stores them that
        // way.
        const double math = (90.0 - towards) * kDeg;
        for (int i = 0; i < 48; ++i) {
            r->minusA1[i] = static_cast<float>(-0.7 * std::cos(math));
            r->minusB1[i] = static_cast<float>(-0.7 * std::sin(math));
        }
        // One missing coefficient of the pair is enough to make the direction missing.
        r->minusA1[3] = -9.0f;
        gState.directionConvention = 0;
        QMGetDirectionalSpectrum(r.get());
        EXPECT_NEAR(std::fmod(r->direction[0] + 360.0, 360.0), towards, 1e-3);
        // A length of 0.7 gives sqrt(0.6) = 0.775 rad, or 44.4 degrees.
        EXPECT_NEAR(r->spread[0], std::sqrt(2.0 * 0.3) / kDeg, 1e-3);
        EXPECT_EQ(+r->direction[3], -9.0f);
        gState.directionConvention = 1;
        // The second call reads the unchanged coefficients and overwrites the directions of the
        // first. With the coming-from convention 250 turns into 430 - 360 = 70.
        QMGetDirectionalSpectrum(r.get());
        EXPECT_NEAR(r->direction[10], std::fmod(towards + 180.0, 360.0), 1e-3);
    }
}

class FullDirectional : public Results {
protected:
    // Each harmonic is passed as one complex number, a as the real and b as the imaginary part, so
    // a direction and a strength can be written with std::polar.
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
            // Column j stands for the bearing 360 j / bins. With 90 bins a column is 4 degrees
            // wide: column 15 is 60 degrees, which is 30 degrees anticlockwise from east.
            const double theta = 3.141592653589793 / 2.0 - 2.0 * 3.141592653589793 * j / bins;
            m += static_cast<double>(d.value[i][j]) * std::polar(1.0, theta);
            sum += d.value[i][j];
        }
        // Dividing by the sum makes the result independent of the row's scale. The row must not
        // add up to zero.
        return m / sum;
    }
};

TEST_F(FullDirectional, UniformDistribution)
{
    // Zero harmonics carry no preferred direction, so each of the 90 columns gets the same share,
    // 1 / 90 = 0.0111.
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
    // This export multiplies the shares by the energy of the bin: bin 7 of the selected spectrum
    // holds 0.17, so each column gets about 0.0019.
    EXPECT_NEAR(e->value[7][11], gState.selectedSpectrum[7] / 90.0, 1e-6);
}

TEST_F(FullDirectional, UnimodalDistributionKeepsItsMoments)
{
    // cos-2s spreading (s = 10) towards 70 degrees: a1 = s / (s + 1),
    // a2 = s (s - 1) / ((s + 1) (s + 2)).
    const double math = (90.0 - 70.0) * kDeg;
    // These are 0.909 and 0.682. The second harmonic turns at twice the angle of the first, hence
    // the factor 2 in its phase below.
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
    // The coefficients stay as they are; the convention is applied when the columns are filled.
    // The mean therefore moves from 70 to 250 degrees.
    QMGetFullWaveDirSpectrum(d.get());
    const std::complex<double> from = FirstMoment(*d, 5);
    EXPECT_NEAR(Compass(from.real(), from.imag()), 250.0, 0.5);
}

TEST_F(FullDirectional, MissingAndDegenerateRows)
{
    for (int i = 0; i < 48; ++i)
        SetCoefficients(i, std::polar(0.5, 0.3), std::polar(0.2, 0.6));
    SetCoefficients(4, {-9.0, -9.0}, {-9.0, -9.0});
    // All energy in one direction leaves no width to distribute. Such a row has to come back as
    // -9, not as infinities or NaN.
    SetCoefficients(6, {1.0, 0.0}, {1.0, 0.0}); // a single direction: |c1| = 1
    // Applied by the export with energy: row 29 is the last one with values and row 30 the first
    // with -9.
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
    // The buffer is used again, so the checks below see what this call wrote over the shares of
    // the first.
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
    // With 36 columns of 10 degrees the rest of a row is left alone. The next row still begins 90
    // places on, so a reader must not step by directionCount.
    EXPECT_EQ(+d->value[0][36], 0.0f); // rows keep their stride of 90
    EXPECT_EQ(+d->value[48][0], 0.0f);
}

TEST_F(FullDirectional, StoredCoefficientsCarryTheirOwnLimit)
{
    // Re-derivation in a library that processed no burst: the stored record
    // holds -9 from its own limit on.
    auto r = Spectrum(); // limit 30
    // This also clears the limit of 30 from the state. The export then has to find it in the -9
    // entries of the stored record.
    ResetAllState();
    gState.nDir = 48;
    gState.directionCount = 90;
    auto used = std::make_unique<WaveSpectraUsed>();
    used->kind = 0;
    used->nDir = 48;
    for (int i = 0; i < 48; ++i)
        used->values[i] = 2.0f;
    // Energies and coefficients are both needed before the spectrum with energy is asked for. With
    // 2.0 in each bin, the columns of a valid row add up to about 2.0.
    QMSetSpectraUsed(used.get());
    QMSetFourierCoefficientSpectra(r.get());
    auto d = std::make_unique<FullDirSpectrum>();
    QMGetFullWaveDirSpectrum(d.get());
    // Writes over the shares from the line before, so the sums below are energies and not 1.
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

// ---- through the exports, on synthetic seas

sea::SeaOptions UnimodalSea(uint64_t seed, double towards = 60.0)
{
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, towards, 10.0, 3.3});
    // The seed picks the realisation, so tests with the same seed and options see the same record.
    opt.seed = seed;
    return opt;
}

// Compass bearing of the circular mean of a full directional spectrum (all
// rows, every column that holds a value).
double CircularMean(const FullDirSpectrum& d, int rows, int bins = 90)
{
    std::complex<double> m;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < bins; ++j) {
            const double v = d.value[i][j];
            // A missing cell is skipped, since adding -9 would pull the mean the opposite way with
            // a weight larger than a real energy.
            if (v == -9.0)
                continue;
            m += v * std::polar(1.0, 3.141592653589793 / 2.0 - 2.0 * 3.141592653589793 * j / bins);
        }
    return Compass(m.real(), m.imag());
}

TEST(ResultsPhysics, ReDerivedDirectionalSpectrumPointsAtTheSea)
{
    for (int method : {WaveMethodPUV, WaveMethodMLM, WaveMethodSUV, WaveMethodMLMST}) {
        for (int convention : {0, 1}) {
            ResetAllState();
            sea::Instrument in = sea::ReferenceInstrument(method);
            in.directionConvention = convention;
            const sea::Burst burst = sea::MakeBurst(in, UnimodalSea(21, 235.0));
            const sea::RunResult run = sea::Process(burst);
            ASSERT_TRUE(run.processed);
            WavePar p{};
            QMGetWavePar(&p);
            auto stored = std::make_unique<WaveSpectrum>();
            // The stored record and the parameters have to be taken before the reset below, which
            // clears the results they come from.
            QMGetWaveSpectrum(stored.get());
            const int nDir = stored->nDir;

            // A fresh library, as the program re-deriving a stored burst.
            ResetAllState();
            WaveInstrumentConfig config = burst.config;
            QMSetInstrumentConfig(&config);
            WaveProcPar par = burst.procPar;
            par.directionConvention = static_cast<uint8_t>(convention);
            QMSetProcPar(&par);
            auto used = std::make_unique<WaveSpectraUsed>();
            // The two records number the track basis differently: it is 3 as spectrumType but 2 as
            // the kind of spectrum used. Pressure and velocity keep 0 and 1.
            used->kind = p.spectrumType == WaveBasisAst ? 2u : static_cast<uint32_t>(p.spectrumType);
            used->nDir = stored->nDir;
            used->nEnergy = stored->nEnergy;
            if (used->kind == 2u)
                std::memcpy(used->values, stored->astEnergy, sizeof stored->astEnergy);
            else if (used->kind == 1u)
                std::memcpy(used->values, stored->velocityEnergy, sizeof stored->velocityEnergy);
            else
                std::memcpy(used->values, stored->pressureEnergy, sizeof stored->pressureEnergy);
            QMSetSpectraUsed(used.get());
            auto again = std::make_unique<WaveSpectrum>();
            // The setter writes new directions into the record it gets, so it works on a copy and
            // the stored ones remain for comparison.
            std::memcpy(again.get(), stored.get(), sizeof *again);
            QMSetFourierCoefficientSpectra(again.get());
            for (int i = 0; i < nDir; ++i) {
                const float before = stored->direction[i];
                const float after = again->direction[i];
                if (before == -9.0f)
                    EXPECT_EQ(after, -9.0f) << i;
                else
                    EXPECT_NEAR(sea::AngleDifference(after, before), 0.0, 0.01) << i;
            }
            auto d = std::make_unique<FullDirSpectrum>();
            QMGetFullWaveDirSpectrum(d.get());
            auto e = std::make_unique<FullDirSpectrum>();
            QMGetFullDirSpectraWithEnergy(e.get());
            // The truth is a going-to bearing, here near 235 degrees; the coming-from convention
            // moves it to about 55.
            const double expected = sea::WrapDegrees(burst.truth.meanDirection + (convention ? 180.0 : 0.0));
            EXPECT_NEAR(sea::AngleDifference(CircularMean(*e, nDir), expected), 0.0, 3.0)
                << method << " " << convention;
            // Rows at and beyond the aliasing limit have no distribution.
            if (method != WaveMethodPUV && p.aliasCutoffFrequency > 0.0f) {
                int cut = 0;
                // The first missing coefficient marks the limit that the stored record carries.
                // The full spectrum has to stop at the same row: values in the row before it, -9
                // in this one.
                while (cut < nDir && stored->minusA1[cut] != -9.0f)
                    ++cut;
                ASSERT_LT(cut, nDir);
                EXPECT_EQ(+e->value[cut][0], -9.0f);
                EXPECT_NE(+e->value[cut - 1][0], -9.0f);
            }
        }
    }
}

TEST(ResultsPhysics, SpectrumOfAProcessedBurst)
{
    for (int method : {WaveMethodPUV, WaveMethodMLM, WaveMethodMLMST}) {
        ResetAllState();
        const sea::Burst burst = sea::MakeBurst(sea::ReferenceInstrument(method), UnimodalSea(8));
        ASSERT_TRUE(sea::Process(burst).processed);
        WavePar p{};
        QMGetWavePar(&p);
        auto r = std::make_unique<WaveSpectrum>();
        QMGetWaveSpectrum(r.get());
        const bool track = method == WaveMethodMLMST;
        EXPECT_EQ(+r->spectrumKind, track ? 15 : 11);
        // Energy of the spectrum in use equals the significant height.
        double m0 = 0.0;
        const int n = track ? r->nEnergy : r->nDir;
        // The sum times the step of 0.01 Hz is the variance m0, and the height is 4 sqrt(m0): 1.5
        // m belongs to an m0 of 0.141.
        for (int i = 0; i < n; ++i)
            m0 += (track ? r->astEnergy[i] : r->pressureEnergy[i]) * 0.01;
        EXPECT_NEAR(4.0 * std::sqrt(m0), p.Hm0, 0.01 * p.Hm0);
        // Directions near the peak point at the sea; the array methods stop
        // at their aliasing limit.
        EXPECT_NEAR(sea::AngleDifference(r->direction[8], burst.truth.meanDirection), 0.0, 5.0) << method;
        for (int i = 0; i < r->nDir; ++i) {
            const float f = 0.02f + 0.01f * static_cast<float>(i);
            // The small margin absorbs float rounding, so that a bin lying exactly on the cut-off
            // counts as beyond it. The comparison below works both ways: missing beyond the limit,
            // present before it.
            const bool beyond = method != WaveMethodPUV && f >= p.aliasCutoffFrequency - 1e-4f;
            EXPECT_EQ(r->minusA1[i] == -9.0f, beyond) << method << " " << i;
        }

        ScaledEnergySpectra scaled{};
        QMGetScaledEnergySpecAllType(&scaled);
        float largest = 0.0f;
        for (int i = 0; i < r->nDir; ++i)
            largest = std::max(largest, +r->pressureEnergy[i]);
        EXPECT_EQ(+scaled.scalePressure, static_cast<int32_t>(largest * 10000.0f));
    }
}

TEST(ResultsPhysics, MeanCurrent)
{
    ResetAllState();
    sea::SeaOptions opt = UnimodalSea(4);
    opt.currentEast = 0.3;
    opt.currentNorth = 0.2;
    sea::Instrument in = sea::ReferenceInstrument(WaveMethodPUV);
    // The offset turns the reported bearing but not the components. 0.3 east and 0.2 north are
    // checked as they are, while the direction of about 56.3 degrees is expected at 66.3.
    in.directionalOffset = 10.0f;
    const sea::Burst burst = sea::MakeBurst(in, opt);
    ASSERT_TRUE(sea::Process(burst).processed);
    MeanBurstCurrent c{};
    c.kind = 0;
    QMGetMeanBurstCurrent(&c);
    EXPECT_NEAR(c.value[0], 0.3, 1e-3);
    EXPECT_NEAR(c.value[1], 0.2, 1e-3);
    EXPECT_NEAR(c.value[2], 0.0, 1e-3);
    c.kind = 1;
    QMGetMeanBurstCurrent(&c);
    EXPECT_NEAR(c.value[0], burst.truth.currentSpeed, 1e-3);
    EXPECT_NEAR(sea::AngleDifference(c.value[1], burst.truth.currentDirection + 10.0), 0.0, 0.5);
    EXPECT_EQ(+c.value[2], 0.0f);
}

// Everything the program takes from the library for one burst, as bytes.
struct BurstOutputs {
    bool processed = false;
    // Keeps the raw bytes of each record, with its name at the same position in names, so that one
    // comparison covers fields of any type.
    std::vector<std::vector<unsigned char>> records;
    std::vector<std::string> names;

    template <typename T>
    void Add(const char* name, const T& record)
    {
        // Copies the whole record, padding included. The record must be plain data that was zeroed
        // before the getter ran, or two equal results could differ in bytes that were not written.
        const auto* p = reinterpret_cast<const unsigned char*>(&record);
        records.emplace_back(p, p + sizeof record);
        names.emplace_back(name);
    }
};

BurstOutputs Collect(bool processed)
{
    BurstOutputs out;
    out.processed = processed;
    WavePar par{};
    QMGetWavePar(&par);
    out.Add("WavePar", par);
    // make_unique zeroes the record, as the braces do for those on the stack. Bytes a getter
    // leaves alone are then equal in both runs.
    auto spectrum = std::make_unique<WaveSpectrum>();
    QMGetWaveSpectrum(spectrum.get());
    out.Add("WaveSpectrum", *spectrum);
    WaveBandEst first{};
    // The limits of the band are inputs of QMGetBandEst and have to be set before the call.
    first.fLow = 0.05f;
    first.fHigh = 0.15f;
    QMGetBandEst(&first);
    out.Add("first band", first);
    WaveBandEst second{};
    second.fLow = 0.15f;
    second.fHigh = 0.3f;
    QMGetBandEst(&second);
    out.Add("second band", second);
    ScaledEnergySpectra scaled{};
    QMGetScaledEnergySpecAllType(&scaled);
    out.Add("ScaledEnergySpectra", scaled);
    ScaledEnergySpectrum one{};
    QMGetScaledEnergySpec(&one);
    out.Add("ScaledEnergySpectrum", one);
    MeanBurstCurrent current{};
    current.kind = 1;
    QMGetMeanBurstCurrent(&current);
    out.Add("MeanBurstCurrent", current);
    // The full spectra are collected for processed bursts alone, so the number of records depends
    // on this flag.
    if (processed) {
        auto full = std::make_unique<FullDirSpectrum>();
        QMGetFullWaveDirSpectrum(full.get());
        out.Add("FullWaveDirSpectrum", *full);
        // The buffer can be used again because Add has already copied its bytes.
        QMGetFullDirSpectraWithEnergy(full.get());
        out.Add("FullDirSpectraWithEnergy", *full);
    }
    return out;
}

TEST(ResultsPhysics, BurstsInSequenceGiveTheirResultsAlone)
{
    // Twenty bursts of every method, some not processable (11 % missing),
    // some with a surface track that fails its check, some with a few
    // missing samples, with changing directions and currents.
    const int methods[] = {WaveMethodPUV, WaveMethodMLM, WaveMethodSUV, WaveMethodMLMST};
    std::vector<sea::Burst> bursts;
    for (int k = 0; k < 20; ++k) {
        // The method repeats every 4 bursts and the kind of damage every 5, so 20 bursts pair each
        // method with each kind once.
        const int method = methods[k % 4];
        sea::Instrument in = sea::ReferenceInstrument(method);
        in.directionConvention = k % 3 == 0 ? 1 : 0;
        in.heading = 13.0 * k;
        sea::SeaOptions opt = UnimodalSea(static_cast<uint64_t>(100 + k), 20.0 + 17.0 * k);
        opt.systems[0].hs = 0.8 + 0.1 * (k % 7);
        opt.currentEast = 0.05 * (k % 5);
        sea::Burst b = sea::MakeBurst(in, opt);
        const int n = static_cast<int>(b.samples.size());
        switch (k % 5) {
        case 1: // not processable
            // One sample in nine is about 11 % missing, enough to have the burst refused. The last
            // index, 9 (n / 9 - 1) + 4, stays below n.
            for (int i = 0; i < n / 9; ++i)
                b.samples[static_cast<size_t>(9 * i + 4)].valid = 0;
            break;
        case 3: // surface track lost at the start; a few samples missing
            // Both distances of the first sample are lost, which rejects the track in the methods
            // that use one. The missing samples are about 2.5 % and begin at index 7, clear of the
            // first.
            b.samples[0].astDistance = 0.0f;
            b.samples[0].velocity[3] = 0.0f;
            for (int i = 0; i < n / 40; ++i)
                b.samples[static_cast<size_t>(40 * i + 7)].valid = 0;
            break;
        default:
            break;
        }
        bursts.push_back(std::move(b));
    }

    std::vector<BurstOutputs> alone;
    for (const sea::Burst& b : bursts) {
        // Reference run: each burst starts from a cleared library.
        ResetAllState();
        alone.push_back(Collect(sea::Process(b).processed));
    }
    // The one reset of the second run. From here on each burst meets the state the one before
    // left, including that of refused bursts and other methods.
    ResetAllState();
    int processed = 0;
    for (size_t k = 0; k < bursts.size(); ++k) {
        const BurstOutputs inSequence = Collect(sea::Process(bursts[k]).processed);
        // Checked before the records, because a different outcome also gives a different number of
        // them and the loop below indexes both lists together.
        ASSERT_EQ(inSequence.processed, alone[k].processed) << k;
        processed += inSequence.processed ? 1 : 0;
        ASSERT_EQ(inSequence.records.size(), alone[k].records.size());
        for (size_t r = 0; r < inSequence.records.size(); ++r)
        {
            const auto& a = inSequence.records[r];
            const auto& b = alone[k].records[r];
            size_t first = 0;
            // Finds the first differing byte for the message. Both records come from the same
            // type, so a's size bounds both.
            while (first < a.size() && a[first] == b[first])
                ++first;
            EXPECT_TRUE(a == b) << "burst " << k << ": " << inSequence.names[r] << " differs from byte " << first;
        }
    }
    // Bursts 1, 6, 11 and 16 are refused, one of each method, which leaves 16. The count guards
    // against a run in which nothing was processed and all comparisons held for that reason.
    EXPECT_EQ(processed, 16);
}

} // namespace
