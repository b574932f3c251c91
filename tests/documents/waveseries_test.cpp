/*
 * Tests how values for plotting are taken from a wave burst: single series values by type number,
 * the colour step of the directional plot, and raw and directional spectra. Some bursts are filled
 * in by hand, so each expected number can be worked out from the fields. One is a synthetic sea
 * burst that is set up, decoded record by record and processed by the linked wave library before
 * its spectra are read. Throughout, a value that cannot be given becomes kNoWaveValue, while a
 * spectrum that cannot be given returns a count of 0.
 */
#include "documents/waveseries.h"

#include "records/waveprocparam.h"
#include "records/wavelibrarycalls.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The fields are chosen so that each type in the table below gives a number of its own, or is
// missing for a single reason.
std::unique_ptr<CWaveDataEx> BurstWithTwoSamples()
{
    auto rec = std::make_unique<CWaveDataEx>();
    // Sets the limit for sample indices: 0 and 1 exist, 2 is already past the end.
    rec->sampleCount = 2;
    rec->noiseAmplitude[0] = 30;
    rec->noiseAmplitude[1] = 20;
    rec->samples[0].amplitude[0] = 10;   // below the noise: a negative ratio
    rec->samples[0].amplitude[1] = 120;
    // The distance beside it is a plausible 7.5, so only the quality of 0 can make this sample's
    // value missing.
    rec->samples[0].astQuality = 0;
    rec->samples[0].astDistance1 = 7.5;
    rec->samples[1].astQuality = 3;
    rec->samples[1].astDistance1 = 7.25;
    rec->samples[1].analogInput = 1000;
    rec->batteryVoltage = 12.5;
    rec->cellPositionFromBlanking = 150.0;
    rec->minimumPressure = 9.0;
    rec->maximumPressure = 11.5;
    rec->wavePar.Hm0 = 1.25f;
    rec->wavePar.Tp = -9.0f;
    rec->wavePar.noDetects = 3;
    // 0x05 has bits 0 and 2 set. Flags count from 1, and a set flag gives its own number as its
    // value: type 203 gives 1, type 205 gives 3, and type 204 between them is missing.
    rec->wavePar.errorCode = 0x05; // flags 1 and 3
    rec->wavePar.spectrumType = 3;
    rec->spectrum.astEnergy[5] = 0.75f;
    rec->spectrum.velocityEnergy[5] = 0.5f;
    return rec;
}

struct SeriesCase {
    // A sample number for the types that read samples, a frequency bin for those that read a
    // spectrum; the types with one value per burst are asked with 0.
    int index;
    int type;
    int samplesPerBurst;
    float expected;
};

TEST(WaveSeriesValue, TableOfTypes)
{
    const auto rec = BurstWithTwoSamples();
    // The first row is (10 - 30) * 0.43 = -8.6, so the subtraction has to be signed. Type 111 is
    // 11.5 - 9.0 = 2.5, the span of the pressures. Type 201 is 3 * 100 / 2048, a percentage of
    // twice the 1024 samples per burst.
    const SeriesCase cases[] = {
        {0, 12, 1024, (10 - 30) * 0.43f},  // signed difference
        {0, 13, 1024, (120 - 20) * 0.43f},
        {0, 39, 1024, kNoWaveValue},       // quality 0
        {1, 39, 1024, 7.25f},
        {1, 33, 1024, 2000.0f},            // analog scale 2
        {2, 27, 1024, kNoWaveValue},       // past the burst's samples
        {-1, 8, 1024, kNoWaveValue},
        {0, 100, 1024, 12.5f},
        {0, 106, 1024, 1.5f},
        {0, 111, 1024, 2.5f},
        {0, 200, 1024, 17.0f},
        {0, 201, 1024, 3.0f * 100.0f / 2048.0f},
        {0, 201, 0, kNoWaveValue},         // no samples: nothing to divide by
        {0, 203, 1024, 1.0f},
        {0, 204, 1024, kNoWaveValue},
        {0, 205, 1024, 3.0f},
        {0, 214, 1024, kNoWaveValue},
        {0, 215, 1024, 1.25f},
        {0, 222, 1024, kNoWaveValue},      // the library's -9
        {5, 230, 1024, 0.75f},             // spectrum type 3: the AST spectrum
        {5, 232, 1024, 0.5f},
        {400, 234, 1024, kNoWaveValue},    // past the AST bins
        {200, 232, 1024, kNoWaveValue},
        {0, 240, 1024, kNoWaveValue},
        {0, 7, 1024, kNoWaveValue},
        {0, 5000, 1024, kNoWaveValue},
    };
    for (const SeriesCase& c : cases) {
        WaveSeriesContext ctx;
        ctx.analogScale1 = 2.0;
        ctx.samplesPerBurst = c.samplesPerBurst;
        // Does not come from the record: type 200 hands this number back as 17.
        ctx.burstsRead = 17;
        EXPECT_FLOAT_EQ(WaveSeriesValue(*rec, ctx, c.index, c.type), c.expected)
            << "type " << c.type << " index " << c.index;
    }
}

TEST(WaveSeriesValue, OtherSpectrumTypeGivesNoValue)
{
    auto rec = BurstWithTwoSamples();
    // The only change from the burst in the table, where type 3 gave values for bin 5.
    rec->wavePar.spectrumType = 2;
    EXPECT_EQ(WaveSeriesValue(*rec, {}, 5, 231), kNoWaveValue);
}

TEST(DirectionalColourStep, RoundsUpAtTheFirstDecimal)
{
    // The steps follow from largest / points, rounded up to one significant digit: 0.57 / 37 is
    // 0.0154 and becomes 0.02, while 74 / 37 is exactly 2 and stays. A largest value of zero or
    // less, or no bins, gives the fixed step 0.25.
    struct Case {
        double largest;
        int points;
        int bins;
        double step;
    } const cases[] = {
        {0.57, 37, 48, 0.02},
        {0.0, 37, 48, 0.25},
        {-1.0, 37, 48, 0.25},
        {0.57, 37, 0, 0.25},
        {74.0, 37, 48, 2.0},
        {0.37, 1, 48, 0.4},
    };
    // The tolerance scales with the step, so 0.02 is checked as strictly as 2.0.
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionalColourStep(c.largest, c.points, c.bins), c.step, c.step * 1e-9) << c.largest;
    // The smallest values still give a finite positive step.
    const double tiny = DirectionalColourStep(1e-300, 1, 48);
    EXPECT_TRUE(std::isfinite(tiny) && tiny > 0.0);
}

// ---------------------------------------------------------------- spectra

WaveBurstSettings PuvSettings()
{
    WaveBurstSettings s;
    s.familyCode = 3;
    s.samplingRateCode = 1;
    // The test of the sea burst divides by this number to find the expected peak frequency, so the
    // two must agree.
    s.samplesPerBurst = 1024;
    s.acousticFrequency = 600000.0;
    s.beamAngle = 25.0;
    s.blankingDistance = 50.0;
    s.pingCount = 1000000;
    s.velocityCoordCode = 0;
    s.cellWord = 100;
    s.hasAst = 1;
    // Nine values are given and the other seven are zero; the copy takes all sixteen, 32 bytes.
    const std::int16_t geometry[16] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    std::memcpy(s.beamGeometry, geometry, sizeof geometry);
    return s;
}

// The order matters: Init describes the burst, SetupProcessing sets the method, and only then are
// the records decoded. ProcessBurst is left to the caller, who checks its result.
std::unique_ptr<CWaveDataEx> ProcessedSeaBurst()
{
    auto wave = std::make_unique<CWaveDataEx>();
    wave->Init(PuvSettings());
    CWaveProcParam settings;
    settings.m_method = WaveMethodPUV;
    settings.m_spectrumBasis = WaveBasisPressure;
    settings.m_beamBits = 7;
    WaveProcPar par;
    settings.GetProcPar(par);
    wave->SetupProcessing(par);
    for (const auto& r : testdata::BurstRecords(testdata::SeaPuvBurst(0.5, 102, 60.0)))
        wave->DecodeProcessed(fw::Bytes(r.data(), r.size()));
    return wave;
}

TEST(WaveSpectra, SeaBurstThroughTheLinkedLibrary)
{
    // Makes sure the real library is in use, as the calls can be exchanged and this test depends
    // on true results.
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    auto wave = ProcessedSeaBurst();
    ASSERT_TRUE(wave->ProcessBurst(true));
    std::vector<float> x, v;
    const int f = FillRawSpectrum(*wave, {}, WaveMethodPUV, {233, 234}, x, v);
    ASSERT_GT(f, 0);
    EXPECT_EQ(f, wave->dirAxisCount);
    // The requested types lie one after the other in v, each with f values, so the first f belong
    // to type 233.
    ASSERT_EQ(v.size(), 2u * static_cast<std::size_t>(f));
    // The peak of the pressure spectrum lies at the sea's frequency.
    int peak = 0;
    for (int i = 1; i < f; ++i)
        if (v[static_cast<std::size_t>(i)] > v[static_cast<std::size_t>(peak)])
            peak = i;
    // The sea makes 102 cycles in 1024 samples, which puts the peak at 0.0996. The tolerance is a
    // little over eleven steps of 1/1024.
    EXPECT_NEAR(x[static_cast<std::size_t>(peak)], 102.0 / 1024.0, 0.011);

    const int fAst = FillRawSpectrum(*wave, {}, WaveMethodMLMST, {233}, x, v);
    EXPECT_EQ(fAst, wave->astAxisCount);
    // This method plots along the AST axis. The pressure spectrum has values only for the
    // directional bins, so the rest of that axis must be marked missing and not read from the
    // array.
    for (int i = wave->dirAxisCount; i < fAst; ++i)
        EXPECT_EQ(v[static_cast<std::size_t>(i)], kNoWaveValue) << i;

    double scale = 0.0;
    std::vector<float> y;
    const int fd = FillRawDirectionalSpectrum(*wave, WaveMethodPUV, 37, 233, scale, x, y, v);
    ASSERT_EQ(fd, wave->dirAxisCount);
    ASSERT_EQ(v.size(), 37u * static_cast<std::size_t>(fd));
    EXPECT_GT(scale, 0.0);
    // Rows run by direction with fd frequencies in each, so index 36 * fd is the start of the last
    // of 37 rows, at 360 degrees.
    EXPECT_EQ(y[36u * static_cast<std::size_t>(fd)], 360.0f);
    // Bins at or above the alias cut-off hold 1e-7, neither zero nor the missing value, so all of
    // them are positive.
    for (float value : v)
        EXPECT_GT(value, 0.0f);
}

TEST(WaveSpectra, ErrorBitsAndMissingResults)
{
    auto wave = std::make_unique<CWaveDataEx>();
    std::vector<float> x, y, v;
    double scale = 0.0;
    // No results (an incomplete burst is never processed): nothing to read.
    EXPECT_EQ(FillRawSpectrum(*wave, {}, WaveMethodMLMST, {234}, x, v), 0);
    EXPECT_EQ(FillRawDirectionalSpectrum(*wave, WaveMethodMLMST, 37, 234, scale, x, y, v), 0);

    wave->hasResults = 1;
    // The two counts differ so that the number returned tells which axis was used.
    wave->dirAxisCount = 4;
    wave->astAxisCount = 8;
    for (int i = 0; i < 8; ++i) {
        wave->astAxis[i] = 0.02f * static_cast<float>(i + 1);
        wave->spectrum.astEnergy[i] = 1.0f;
    }
    wave->wavePar.errorCode = 0x40; // AST out of bounds
    // With the AST error the plain spectrum keeps its axis of 8 and marks each value missing,
    // whereas the directional one below returns nothing.
    ASSERT_EQ(FillRawSpectrum(*wave, {}, WaveMethodMLMST, {234}, x, v), 8);
    for (float value : v)
        EXPECT_EQ(value, kNoWaveValue);
    EXPECT_EQ(FillRawDirectionalSpectrum(*wave, WaveMethodMLMST, 37, 234, scale, x, y, v), 0);

    // Bits 0x10 and 0x20 stop the directional spectrum. Bit 0x40 concerns the AST alone, so the
    // pressure spectrum of the PUV method is still given.
    struct Case {
        std::int32_t code;
        int method;
        int type;
        bool any;
    } const cases[] = {
        {0x10, WaveMethodPUV, 233, false},
        {0x20, WaveMethodPUV, 233, false},
        {0x00, WaveMethodPUV, 234, false}, // no AST spectrum without the surface track
        {0x00, WaveMethodSUV, 234, true},
        {0x40, WaveMethodPUV, 233, true},
    };
    for (const Case& c : cases) {
        wave->wavePar.errorCode = c.code;
        EXPECT_EQ(FillRawDirectionalSpectrum(*wave, c.method, 37, c.type, scale, x, y, v) > 0, c.any) << c.code;
    }
    // Damaged counts stay inside the arrays.
    wave->wavePar.errorCode = 0;
    wave->dirAxisCount = 1 << 30;
    wave->astAxisCount = -5;
    // A count too large is cut to the array's size, and the negative one in the next call gives an
    // empty spectrum.
    EXPECT_EQ(FillRawDirectionalSpectrum(*wave, WaveMethodPUV, 1, 233, scale, x, y, v), CWaveDataEx::kMaxDirectionalBins);
    EXPECT_EQ(FillRawSpectrum(*wave, {}, WaveMethodMLMST, {233}, x, v), 0);
}

TEST(WaveSpectra, DirectionalSpectrumBelowTheAliasCutOff)
{
    auto wave = std::make_unique<CWaveDataEx>();
    wave->hasResults = 1;
    wave->dirAxisCount = 4;
    for (int i = 0; i < 4; ++i) {
        wave->dirAxis[i] = 0.1f * static_cast<float>(i + 1);
        // The energy of 2.0 times the directional share of 0.5 gives the 1.0 expected below the
        // cut-off.
        wave->spectrum.pressureEnergy[i] = 2.0f;
        for (int c = 0; c < 90; ++c)
            wave->fullDirSpectrum.value[i][c] = 0.5f;
    }
    // A bin is valid only if strictly below the cut-off, and the cut-off applies only when
    // positive. NaN needs care, because any comparison with it is false and a bare "frequency <
    // cutoff" would drop the whole band.
    struct Case {
        float cutoff;
        int valued; // bins with the spectrum's value, the rest 1e-7
    } const cases[] = {
        {0.25f, 2},  // 0.1 and 0.2 lie below
        {0.1f, 0},   // at the cut-off: none
        {-9.0f, 4},  // missing: nothing aliases, the whole band is valid
        {0.0f, 4},
        {std::nanf(""), 4},
    };
    std::vector<float> x, y, v;
    double scale = 0.0;
    for (const Case& c : cases) {
        wave->wavePar.aliasCutoffFrequency = c.cutoff;
        ASSERT_EQ(FillRawDirectionalSpectrum(*wave, WaveMethodPUV, 37, 233, scale, x, y, v), 4);
        // Each direction row is checked, since the cut-off depends on frequency alone.
        for (int j = 0; j < 37; ++j)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(v[static_cast<std::size_t>(j * 4 + i)], i < c.valued ? 1.0f : 1e-7f) << c.cutoff << " " << i;
    }
}

TEST(WaveSpectra, DirectionPointsSpanTheRequestedDirections)
{
    struct Case {
        int directions;
        int points;
        // Point 0 reads the first column and the last point the last one. With 90 directions, 37
        // points lie about 2.5 columns apart, so point 1 reads column 2; with 36 it reads column
        // 1. Counts of 0 and 500 are held to 1 and 90.
        std::vector<int> columns; // of the points 0, 1, last
    } const cases[] = {
        {90, 37, {0, 2, 89}},
        {36, 37, {0, 1, 35}},
        {0, 37, {0, 0, 0}},      // a damaged count: one direction
        {500, 37, {0, 2, 89}},   // no more than a row holds
    };
    for (const Case& c : cases) {
        auto wave = std::make_unique<CWaveDataEx>();
        wave->hasResults = 1;
        wave->dirAxisCount = 1;
        wave->dirAxis[0] = 0.1f;
        // Lies above the single frequency of 0.1, so the bin is valid and its columns are read.
        wave->wavePar.aliasCutoffFrequency = 1.0f;
        wave->spectrum.pressureEnergy[0] = 1.0f;
        wave->procPar.directionCount = c.directions;
        // Column j holds j + 1 and the energy is 1, so the result less one names the column that
        // was read.
        for (int j = 0; j < 90; ++j)
            wave->fullDirSpectrum.value[0][j] = static_cast<float>(j + 1);
        std::vector<float> x, y, v;
        double scale = 0.0;
        ASSERT_EQ(FillRawDirectionalSpectrum(*wave, WaveMethodPUV, c.points, 233, scale, x, y, v), 1);
        const int last = c.points - 1;
        // With a single frequency a row has one entry, so v[j] is direction point j.
        EXPECT_EQ(v[0], static_cast<float>(c.columns[0] + 1)) << c.directions;
        EXPECT_EQ(v[1], static_cast<float>(c.columns[1] + 1)) << c.directions;
        EXPECT_EQ(v[static_cast<std::size_t>(last)], static_cast<float>(c.columns[2] + 1)) << c.directions;
    }
}

} // namespace
