// Set-up and loading exports: parameter clamps and grids, the burst header,
// sample loading, the not-processed results, the version text and the flat
// argument forms.
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace tmx;

namespace {

WaveInstrumentConfig Config(int rateCode = 1, int family = 3)
{
    // The rate and family are arguments because limits and cell distances depend on them. The
    // remaining fields form one valid instrument, so a test that expects a rejection has to spoil
    // one of them itself.
    WaveInstrumentConfig c{};
    c.pingCount = 1000000;
    c.rateCode = rateCode;
    c.samplesPerBurst = 1024;
    c.acousticFrequency = 600000.0f;
    c.beamAngle = 25.0f;
    c.familyCode = family;
    c.coordCode = 0;
    const int16_t geometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    std::memcpy(c.beamGeometry, geometry, sizeof geometry);
    c.cellWord = 100;
    return c;
}

WaveProcPar Par(int method = WaveMethodPUV)
{
    // A valid set that asks for 0.02 to 0.49 Hz and, for the surface track, 0.02 to 0.99 Hz. Tests
    // alter single fields, so a changed result can be traced to that field.
    WaveProcPar p{};
    p.method = method;
    p.startFrequency = 0.02f;
    p.endFrequency = 0.49f;
    p.startFrequencyAst = 0.02f;
    p.endFrequencyAst = 0.99f;
    p.frequencyStep = 0.01f;
    p.mountingHeight = 0.5f;
    p.smoothingBins = 64;
    p.smoothingBinsAst = 64;
    p.beamsIncluded = 7;
    p.directionCount = 90;
    return p;
}

class WaveInterface : public ::testing::Test {
protected:
    // Configuration, grids, loaded samples and results live in the global state and would
    // otherwise carry over between tests.
    void SetUp() override { ResetAllState(); }
};

WaveSample Sample(float pressure, uint16_t amplitude = 100)
{
    // The velocities stay zero and the surface track distance equals the pressure. Three
    // amplitudes are set; the fourth stays 0, which is harmless since the library does not check
    // it.
    WaveSample s{};
    s.valid = 1;
    s.pressure = pressure;
    s.astDistance = pressure;
    s.amplitude[0] = s.amplitude[1] = s.amplitude[2] = amplitude;
    return s;
}

// Offsets of the unaligned and late fields of the records, as the program's
// own copies of the layouts expect them.
TEST(WaveRecords, SizesAndOffsets)
{
    // The records are packed: sizes such as 57, 33 and 8809 and offsets such as 1 and 8009 cannot
    // occur with naturally aligned floats. A lost packing directive or an inserted field shifts
    // them, and a caller built against the old layout would read the wrong bytes.
    struct Row {
        std::size_t actual;
        std::size_t expected;
    } rows[] = {
        {sizeof(WaveInstrumentConfig), 64},
        {sizeof(WaveProcPar), 57},
        {sizeof(WaveHeader), 43},
        {sizeof(WaveSample), 33},
        {sizeof(WaveSampleSUV), 45},
        {sizeof(WavePreProcessData), 24588},
        {sizeof(WavePar), 96},
        {sizeof(WaveBandEst), 42},
        {sizeof(WaveSpectrum), 8809},
        {sizeof(WaveSpectraUsed), 1612},
        {sizeof(MeanBurstCurrent), 16},
        {sizeof(ScaledEnergySpectra), 1612},
        {sizeof(ScaledEnergySpectrum), 804},
        {sizeof(FullDirSpectrum), 72000},
        {offsetof(WaveHeader, astOffset), 39},
        {offsetof(WaveBandEst, spectrumType), 38},
        {offsetof(WaveSpectrum, nDir), 1},
        {offsetof(WaveSpectrum, energyRatio), 8009},
        {offsetof(WavePreProcessData, done), 24587},
        {offsetof(WaveSampleSUV, amplitude), 37},
        {offsetof(WavePar, Hmean), 92},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, r.expected);
}

struct ProcParCase {
    const char* name;
    int rateCode;
    int family;
    WaveProcPar in;
    // expected
    int method;
    int beams;
    // Kept in double because some defaults are double constants and some expectations are
    // single-precision inputs; both are rounded to float for the comparison.
    double start, end, startAst, endAst, step;
    int nDir, nEnergy;
    int directionCount;
};

WaveProcPar With(WaveProcPar p, float start, float end, float startAst, float endAst, float step)
{
    p.startFrequency = start;
    p.endFrequency = end;
    p.startFrequencyAst = startAst;
    p.endFrequencyAst = endAst;
    p.frequencyStep = step;
    return p;
}

TEST_F(WaveInterface, ProcParClampsAndGrids)
{
    // The same method is requested twice with different beam masks. With 7 it comes back as 3,
    // with 15, which adds the fourth beam, as 4: the library chooses the variant and writes it
    // into the caller's record.
    WaveProcPar mlmst7 = Par(WaveMethodMLMST);
    mlmst7.beamsIncluded = 7;
    WaveProcPar mlmst15 = Par(WaveMethodMLMST);
    mlmst15.beamsIncluded = 15;
    WaveProcPar noDirections = Par();
    noDirections.directionCount = 0;
    WaveProcPar manyDirections = Par();
    manyDirections.directionCount = 360;
    // A grid has floor((end - start) / step) + 1 points, so a quotient just under 47 gives 47
    // points and one just above it 48. At rate 0 the band ends at 0.375: 0.355 / 0.01 is 35.5,
    // which gives 36 points. A start above the end moves the end to one step past the start,
    // leaving 2 points.
    const ProcParCase cases[] = {
        // The double quotient (0.49 - 0.02) / 0.01 is 46.99999999999999.
        {"zeros at 1 Hz", 1, 3, With(Par(), 0, 0, 0, 0, 0), 1, 7, 0.02, 0.49, 0.02, 0.99, 0.01, 47, 98, 90},
        // The same band as single-precision inputs gives 47.000002.
        {"f32 band at 1 Hz", 1, 3, With(Par(), 0.02f, 0.49f, 0.02f, 0.99f, 0.01f), 1, 7, 0.02f, 0.49f, 0.02f, 0.99f,
         0.01f, 48, 98, 90},
        {"start above end", 2, 3, With(Par(), 0.3f, 0.2f, 0.02f, 0.99f, 0.01f), 1, 7, 0.3f, 0.3f + 0.01f, 0.02f,
         0.99f, 0.01f, 2, 98, 90},
        {"3 Hz at 2 Hz rate", 2, 3, With(Par(), 0.02f, 3.0f, 0.02f, 3.0f, 0.01f), 1, 7, 0.02f, 0.99, 0.02f, 1.99,
         0.01f, 98, 198, 90},
        {"3 Hz at rate 0", 0, 3, With(Par(), 0.02f, 3.0f, 0.02f, 3.0f, 0.01f), 1, 7, 0.02f, 0.375, 0.02f, 0.75,
         0.01f, 36, 74, 90},
        {"family 16 ends together", 2, 16, With(Par(), 0.02f, 0.5f, 0.02f, 1.5f, 0.01f), 1, 7, 0.02f, 0.5f, 0.02f,
         0.5f, 0.01f, 49, 49, 90},
        {"MLMST without AST beam", 1, 3, mlmst7, 3, 7, 0.02f, 0.49f, 0.02f, 0.99f, 0.01f, 48, 98, 90},
        {"MLMST with AST beam", 1, 3, mlmst15, 4, 15, 0.02f, 0.49f, 0.02f, 0.99f, 0.01f, 48, 98, 90},
        {"no directions means 90", 1, 3, noDirections, 1, 7, 0.02f, 0.49f, 0.02f, 0.99f, 0.01f, 48, 98, 90},
        {"at most 90 directions", 1, 3, manyDirections, 1, 7, 0.02f, 0.49f, 0.02f, 0.99f, 0.01f, 48, 98, 90},
        {"step too large", 1, 3, With(Par(), 0.02f, 0.49f, 0.02f, 0.99f, 0.5f), 1, 7, 0.02f, 0.49f, 0.02f, 0.99f,
         0.01, 48, 98, 90},
        // A negative rate has no limit; the grids stop at 200 and 400.
        {"grid limits", -1, 3, With(Par(), 0.02f, 5.0f, 0.02f, 9.0f, 0.01f), 1, 7, 0.02f, 0.02f + 199 * 0.01f,
         0.02f, 0.02f + 399 * 0.01f, 0.01f, 200, 400, 90},
        // A start above the rate's limit would leave no frequency.
        {"start beyond limit", 0, 3, With(Par(), 0.5f, 0.6f, 0.9f, 0.95f, 0.01f), 1, 7, 0.02, 0.375, 0.02, 0.75,
         0.01f, 36, 74, 90},
    };
    for (const ProcParCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come first and the instrument before the parameters: clamping needs the
        // rate and the family, and a grid from the case before must not remain.
        ResetAllState();
        const WaveInstrumentConfig config = Config(c.rateCode, c.family);
        QMSetInstrumentConfig(&config);
        // A copy, because the call overwrites its argument with the values actually used. Those
        // values are what the following lines check.
        WaveProcPar p = c.in;
        EXPECT_EQ(QMSetProcPar(&p), 0);
        EXPECT_EQ(gState.nDir, c.nDir);
        EXPECT_EQ(gState.nEnergy, c.nEnergy);
        EXPECT_EQ(p.method, c.method);
        EXPECT_EQ(p.beamsIncluded, c.beams);
        EXPECT_FLOAT_EQ(p.startFrequency, static_cast<float>(c.start));
        EXPECT_FLOAT_EQ(p.endFrequency, static_cast<float>(c.end));
        EXPECT_FLOAT_EQ(p.startFrequencyAst, static_cast<float>(c.startAst));
        EXPECT_FLOAT_EQ(p.endFrequencyAst, static_cast<float>(c.endAst));
        EXPECT_FLOAT_EQ(p.frequencyStep, static_cast<float>(c.step));
        EXPECT_EQ(p.directionCount, c.directionCount);
        // Later steps index the first and last grid points, so a grid must not be empty whatever
        // the caller asked for.
        EXPECT_GE(gState.nDir, 1);
        EXPECT_GE(gState.nEnergy, 1);
        EXPECT_FLOAT_EQ(gState.freqDir[0], p.startFrequency);
        // The last point follows from the start and the step and not from the requested end, which
        // may lie up to one step higher.
        EXPECT_NEAR(gState.freqDir[gState.nDir - 1], p.startFrequency + (gState.nDir - 1) * p.frequencyStep, 1e-5);
        EXPECT_NEAR(gState.freqEnergy[gState.nEnergy - 1],
                    p.startFrequencyAst + (gState.nEnergy - 1) * p.frequencyStep, 1e-5);
    }
}

TEST_F(WaveInterface, ProcParSmoothingOutOfRangeBecomes32)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    // One value below the accepted range and one above it. Both are replaced by 32, not moved to
    // the nearest limit, and the caller's record shows it.
    p.smoothingBins = 0;
    p.smoothingBinsAst = 513;
    QMSetProcPar(&p);
    EXPECT_EQ(p.smoothingBins, 32);
    EXPECT_EQ(p.smoothingBinsAst, 32);
}

TEST_F(WaveInterface, ProcParNotANumberTakesDefaults)
{
    // Rate code 2 puts the limits at 0.99 and 1.99 Hz, so the replaced end frequencies differ from
    // those at 1 Hz and can be told apart.
    const WaveInstrumentConfig config = Config(2);
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    p.startFrequency = nan;
    // Infinity is treated as NaN is: the end frequency falls back to the limit of the rate.
    p.endFrequency = inf;
    p.frequencyStep = nan;
    p.endFrequencyAst = nan;
    QMSetProcPar(&p);
    EXPECT_FLOAT_EQ(p.startFrequency, 0.02f);
    EXPECT_FLOAT_EQ(p.endFrequency, 0.99f);
    EXPECT_FLOAT_EQ(p.frequencyStep, 0.01f);
    EXPECT_FLOAT_EQ(p.endFrequencyAst, 1.99f);
    // (0.99 - 0.02) / 0.01 = 97, plus one. The grid is thus built from the replaced values, and
    // they are not merely written back.
    EXPECT_EQ(gState.nDir, 98);
}

TEST_F(WaveInterface, HeaderRoundsTheBurstLength)
{
    // The length goes down to the nearest of 2048, 1024 and 512, so 2047 loses almost half of its
    // samples. Anything shorter than 512 is kept as it is, here 300 and 0, and is turned down
    // later by the pre-processing.
    const struct {
        uint16_t in;
        uint16_t out;
    } cases[] = {{2049, 2048}, {2048, 2048}, {2047, 1024}, {1025, 1024}, {1024, 1024}, {1023, 512},
                 {1000, 512},  {513, 512},   {512, 512},   {300, 300},   {65535, 2048}, {0, 0}};
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    for (const auto& c : cases) {
        WaveHeader h{};
        h.sampleCount = c.in;
        // The header call answers 1 where the parameter call answers 0, so the return values
        // cannot be tested in the same way.
        EXPECT_EQ(QMSetWaveHeader(&h), 1);
        EXPECT_EQ(h.sampleCount, c.out) << c.in;
        EXPECT_EQ(gState.sampleCount, c.out);
        // The rounded header length also replaces the 1024 samples per burst given with the
        // instrument.
        EXPECT_EQ(gState.samplesPerBurst, c.out);
    }
}

TEST_F(WaveInterface, CellDistanceByFamily)
{
    struct Case {
        int family;
        float frequency;
        int16_t cellWord, position, size;
        double cellSizeCm;
        // The sum of the two parts worked out below: for family 3, 7.01 + 1.000117 = 8.010117 m.
        // The floors cut whole centimetres, so their place in the calculation changes the result.
        double distance;
    } cases[] = {
        // cs = floor(3213 x 75000 / 9411.76) x 0.01 / 256 = 1.000117 m;
        // d = floor(801.09 - 100.01) x 0.01 = 7.01 m.
        {3, 600000.0f, 100, 350, 3213, 200.0, 8.010117},
        // Other families: d = floor(801.09 - floor(200)) x 0.01 = 6.01 m.
        {2, 600000.0f, 100, 350, 3213, 200.0, 7.010117},
        // Family 1: cellSize = 50 x 100 x 16 x 750 / 6e6 = 10 cm;
        // cs = floor(3213 x 75000 / 480000 x 100) x 1e-4 / 256 = 0.1961;
        // d = floor((801.09 - 10) x 100) x 1e-4 = 7.9108 m.
        {1, 2000000.0f, 50, 350, 3213, 10.0, 7.9108 + std::floor(3213.0 * 75000.0 / 480000.0 * 100.0) * 1e-4 / 256.0},
    };
    for (const Case& c : cases) {
        ResetAllState();
        WaveInstrumentConfig config = Config(1, c.family);
        config.acousticFrequency = c.frequency;
        config.cellWord = c.cellWord;
        // The cell size computed here goes into the distance that the header call works out, so
        // the instrument must be set before the header.
        QMSetInstrumentConfig(&config);
        EXPECT_NEAR(gState.cellSize, c.cellSizeCm, 1e-4) << c.family;
        WaveHeader h{};
        h.sampleCount = 1024;
        h.cellPositionRaw = c.position;
        h.cellSizeRaw = c.size;
        QMSetWaveHeader(&h);
        // The margin is in metres and tight enough to notice a misplaced floor, which would shift
        // the result by about a centimetre for families 2 and 3.
        EXPECT_NEAR(gState.cellDistance, c.distance, 2e-6) << c.family;
    }
}

TEST_F(WaveInterface, AstOffsetOnlyForThe400kHzProfiler)
{
    const struct {
        int family;
        float frequency;
        float expected;
    } cases[] = {{3, 400000.0f, 0.75f}, {3, 600000.0f, 0.0f}, {2, 400000.0f, 0.0f}};
    // There is no reset between the cases. A new header starts loading again at the first sample,
    // so each case writes index 0 anew.
    for (const auto& c : cases) {
        WaveInstrumentConfig config = Config(0, c.family);
        config.acousticFrequency = c.frequency;
        QMSetInstrumentConfig(&config);
        WaveHeader h{};
        h.sampleCount = 512;
        h.astOffset = 0.75f;
        QMSetWaveHeader(&h);
        EXPECT_FLOAT_EQ(gState.astOffset, c.expected);
        WaveSample s = Sample(10.0f);
        s.astDistance = 9.0f;
        QMSetWaveSample(&s);
        // The offset is added to the pressure as well as to the track. In the cases where it does
        // not apply it is stored as zero, so the sums stay 10 and 9.
        EXPECT_FLOAT_EQ(gState.pressureSeries[0], 10.0f + c.expected);
        EXPECT_FLOAT_EQ(gState.trackSeries[0], 9.0f + c.expected);
    }
}

TEST_F(WaveInterface, MissingSamplesRepeatThePreviousOne)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    // Shows which values have passed through the loader: a stored sample contains the offset, a
    // placeholder does not.
    p.pressureOffset = 0.25f;
    QMSetProcPar(&p);
    WaveHeader h{};
    h.sampleCount = 512;
    QMSetWaveHeader(&h);

    // There is nothing before the first sample to repeat, so zeros are stored, without the
    // pressure offset, and the sample still takes its place in the series.
    WaveSample missingFirst = Sample(5.0f);
    missingFirst.valid = 0;
    QMSetWaveSample(&missingFirst);
    EXPECT_EQ(missingFirst.valid, 1); // the library marks the caller's record
    EXPECT_EQ(gState.pressureSeries[0], 0.0f);
    EXPECT_EQ(gState.trackSeries[0], 0.0f);
    EXPECT_EQ(gState.missingCount, 1);

    WaveSample good = Sample(10.0f);
    good.velocity[0] = 0.5f;
    // The fourth velocity slot carries a second surface distance. The track series holds two
    // values per sample, at 2k and 2k + 1, so sample 1 fills places 2 and 3.
    good.velocity[3] = 7.0f;
    QMSetWaveSample(&good);
    EXPECT_FLOAT_EQ(gState.pressureSeries[1], 10.25f);
    EXPECT_FLOAT_EQ(gState.velocitySeries[0][1], 0.5f);
    EXPECT_FLOAT_EQ(gState.trackSeries[3], 7.0f); // second AST distance

    // The 99 must not appear anywhere: the stored pressure is the previous 10.25, offset included
    // and not added a second time.
    WaveSample missing = Sample(99.0f);
    missing.valid = 0;
    QMSetWaveSample(&missing);
    EXPECT_FLOAT_EQ(gState.pressureSeries[2], 10.25f);
    EXPECT_FLOAT_EQ(gState.velocitySeries[0][2], 0.5f);
    EXPECT_FLOAT_EQ(gState.trackSeries[5], 7.0f);

    // Values that are not numbers make the sample a missing one.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    // Each value is tried once as a pressure and once as a velocity next to a good pressure. One
    // bad number discards the whole sample, so the good 10.0 is replaced too.
    for (float v : bad) {
        WaveSample s = Sample(v);
        QMSetWaveSample(&s);
        WaveSample t = Sample(10.0f);
        t.velocity[2] = v;
        QMSetWaveSample(&t);
    }
    // Two samples were marked missing above and four are made so by the loop; with the one good
    // sample that makes 7 loaded. Missing samples take a place, so the series keeps its time axis.
    EXPECT_EQ(gState.missingCount, 6);
    for (int k = 3; k < 7; ++k)
        EXPECT_FLOAT_EQ(gState.pressureSeries[k], 10.25f);
    EXPECT_EQ(gState.samplesLoaded, 7);
}

TEST_F(WaveInterface, LowAmplitudeAtSeventeenCounts)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    const struct {
        uint16_t amplitude;
        bool low;
    } cases[] = {{17, true}, {18, false}, {0, true}, {65535, false}};
    // The flag is raised by a sample and cleared by the next header. Without a new header in each
    // case the first low amplitude would mark those that follow.
    for (const auto& c : cases) {
        WaveHeader h{};
        h.sampleCount = 512;
        QMSetWaveHeader(&h);
        WaveSample s = Sample(10.0f);
        // A single low beam among the three checked is enough to raise the flag. 17 counts still
        // as low, 18 does not.
        s.amplitude[1] = c.amplitude;
        s.amplitude[3] = 0; // the fourth is not checked
        QMSetWaveSample(&s);
        EXPECT_EQ((gState.errorCode & WaveErrLowAmplitude) != 0, c.low) << c.amplitude;
    }
}

TEST_F(WaveInterface, SamplesBeyondTheBurst)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveHeader h{};
    h.sampleCount = 512;

    // The plain loader counts the 513th sample and checks its amplitudes.
    QMSetWaveHeader(&h);
    for (int k = 0; k < 512; ++k) {
        WaveSample s = Sample(10.0f);
        QMSetWaveSample(&s);
    }
    // The sample is marked missing and has an amplitude of 5, under the limit of 17, to show which
    // steps still run once the burst is full: the count, the amplitude check and the marking of
    // the record, but not the count of missing samples.
    WaveSample extra = Sample(50.0f, 5);
    extra.valid = 0;
    QMSetWaveSample(&extra);
    EXPECT_EQ(gState.samplesLoaded, 513);
    EXPECT_EQ(extra.valid, 1);
    EXPECT_NE(gState.errorCode & WaveErrLowAmplitude, 0);
    EXPECT_EQ(gState.missingCount, 0);

    // The longer form ignores it altogether.
    QMSetWaveHeader(&h);
    for (int k = 0; k < 512; ++k) {
        WaveSampleSUV s{};
        s.valid = 1;
        s.pressure = 10.0f;
        s.amplitude[0] = s.amplitude[1] = s.amplitude[2] = 100;
        QMSetWaveSampleSUV(&s);
    }
    // Its amplitudes are all zero and would raise the flag if they were looked at. The flag
    // staying clear and the record staying unmarked show that the call returns before doing
    // anything.
    WaveSampleSUV extraSuv{};
    extraSuv.valid = 0;
    QMSetWaveSampleSUV(&extraSuv);
    EXPECT_EQ(gState.samplesLoaded, 512);
    EXPECT_EQ(extraSuv.valid, 0);
    EXPECT_EQ(gState.errorCode & WaveErrLowAmplitude, 0);
}

// Loads n constant samples of a 1024-sample burst and pre-processes it.
bool LoadAndPreProcess(int loaded, int missingInside = 0)
{
    // The caller must have set the instrument and parameters already. The header starts a new
    // burst, so the helper can be called several times within one test.
    WaveHeader h{};
    h.sampleCount = 1024;
    QMSetWaveHeader(&h);
    for (int k = 0; k < loaded; ++k) {
        WaveSample s = Sample(10.0f + 0.1f * std::sin(0.3f * k));
        // The first missingInside samples are marked missing; samples from loaded up to 1023 are
        // not sent at all. The library adds both kinds together.
        s.valid = k < missingInside ? 0 : 1;
        QMSetWaveSample(&s);
    }
    // The record takes about 24 KB and is therefore kept off the stack. Its last byte, done, tells
    // whether the burst was accepted.
    auto pre = std::make_unique<WavePreProcessData>();
    QMPreProcess(0, pre.get());
    return pre->done != 0;
}

TEST_F(WaveInterface, NotProcessedBurstReportsMissingEverywhere)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    QMSetProcPar(&p);

    // 921 of 1024 samples: 103 absent, one beyond the 102 tolerated.
    EXPECT_FALSE(LoadAndPreProcess(921));
    // 1024 - 921 = 103. The tolerated 102 is a tenth of 1024, rounded down.
    EXPECT_EQ(gState.missingCount, 103);
    // Processing after a refused pre-processing is harmless: it answers 0, and the getters then
    // give missing values.
    EXPECT_EQ(QMProcess(), 0);
    WavePar r{};
    QMGetWavePar(&r);
    const float values[] = {r.Tm02, r.Tp,  r.DirTp, r.SprTp, r.Mdir, r.UI,   r.Hm0,
                            r.H3,   r.T3,  r.H10,   r.T10,   r.Hmax, r.Tmax, r.Tz,
                            r.meanPressure, r.meanAstDistance, r.meanAstDistanceIce, r.aliasCutoffFrequency, r.Hmean};
    for (float v : values)
        EXPECT_EQ(v, -9.0f);
    EXPECT_EQ(r.errorCode, WaveErrNotProcessed);
    // The count of bad samples remains a real number while the measurements are -9, so a caller
    // can see why the burst was refused.
    EXPECT_EQ(r.badDetects, 103);
    EXPECT_EQ(r.noDetects, 0);
    EXPECT_EQ(r.zeroCrossings, -9);
    EXPECT_EQ(QMProcessReturnInt(), 0);

    // 100 absent: completed by repeating the last sample, and processed.
    EXPECT_TRUE(LoadAndPreProcess(924));
    // The absent samples are counted when pre-processing fills them in: the last one loaded, at
    // index 923, is repeated up to index 1023.
    EXPECT_EQ(gState.missingCount, 100);
    EXPECT_FLOAT_EQ(gState.velocitySeries[0][1023], gState.velocitySeries[0][923]);
    EXPECT_EQ(QMProcess(), 1);
    EXPECT_EQ(QMProcessReturnInt(), 1);
}

TEST_F(WaveInterface, MissingSamplesInsideCountTowardsTheSameLimit)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    QMSetProcPar(&p);
    // 60 missing inside plus 43 absent at the end: 103.
    EXPECT_FALSE(LoadAndPreProcess(981, 60));
    EXPECT_EQ(gState.missingCount, 103);
    // One sample more than above: 60 inside and 42 at the end make 102, the largest number
    // accepted.
    EXPECT_TRUE(LoadAndPreProcess(982, 60));
}

TEST_F(WaveInterface, BurstsThatCannotBeTransformedAreNotProcessed)
{
    const WaveInstrumentConfig config = Config();
    // Each case breaks one condition. 300 is no power of two; 32 is one, but too short; rate 0 is
    // refused for this 600 kHz instrument; and a beam matrix of zeros has no inverse to turn beam
    // velocities into components.
    const struct {
        const char* name;
        uint16_t length;
        int rateCode;
        bool singular;
    } cases[] = {
        {"300 samples", 300, 1, false},
        {"32 samples", 32, 1, false},
        {"rate 0 away from 400 kHz", 512, 0, false},
        {"singular beam matrix", 512, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAllState();
        WaveInstrumentConfig cfg = config;
        cfg.rateCode = c.rateCode;
        if (c.singular)
            std::memset(cfg.beamGeometry, 0, sizeof cfg.beamGeometry);
        QMSetInstrumentConfig(&cfg);
        WaveProcPar p = Par();
        QMSetProcPar(&p);
        WaveHeader h{};
        h.sampleCount = c.length;
        QMSetWaveHeader(&h);
        // The burst is loaded in full with good samples, so the refusal cannot come from missing
        // ones.
        for (int k = 0; k < c.length; ++k) {
            WaveSample s = Sample(10.0f + 0.2f * std::sin(0.4f * k));
            QMSetWaveSample(&s);
        }
        auto pre = std::make_unique<WavePreProcessData>();
        QMPreProcess(0, pre.get());
        // What pre-processing reports is left unchecked. The contract tested here is that
        // QMProcess answers 0 and the results are flagged.
        EXPECT_EQ(QMProcess(), 0);
        WavePar r{};
        QMGetWavePar(&r);
        EXPECT_EQ(r.errorCode, WaveErrNotProcessed);
        EXPECT_EQ(r.Hm0, -9.0f);
    }
}

TEST_F(WaveInterface, BurstWithoutParametersIsNotProcessed)
{
    // A fresh library: configuration and header, but no processing parameters
    // (no grids, no direction count).
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    // All 1024 samples are present and valid, so only the absent parameters can be the reason for
    // the refusal.
    EXPECT_FALSE(LoadAndPreProcess(1024));
    EXPECT_EQ(QMProcess(), 0);
    WavePar r{};
    QMGetWavePar(&r);
    EXPECT_EQ(r.errorCode, WaveErrNotProcessed);

    // An unknown method is not processed either.
    WaveProcPar p = Par(7);
    QMSetProcPar(&p);
    EXPECT_FALSE(LoadAndPreProcess(1024));
    EXPECT_EQ(QMProcess(), 0);
}

TEST_F(WaveInterface, NewHeaderHidesThePreviousResults)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par();
    QMSetProcPar(&p);
    // Assertions, because the rest of the test means nothing unless there are valid results to
    // hide.
    ASSERT_TRUE(LoadAndPreProcess(1024));
    ASSERT_EQ(QMProcess(), 1);
    WavePar before{};
    QMGetWavePar(&before);
    EXPECT_EQ(before.errorCode & WaveErrNotProcessed, 0);
    WaveHeader h{};
    h.sampleCount = 1024;
    // The header alone is enough. A caller that reads results between this call and the next
    // QMProcess gets missing values and not those of the previous burst.
    QMSetWaveHeader(&h);
    WavePar after{};
    QMGetWavePar(&after);
    EXPECT_EQ(after.errorCode, WaveErrNotProcessed);
    EXPECT_EQ(after.Hm0, -9.0f);
}

TEST_F(WaveInterface, AstBasisWithoutSurfaceTrackReportsNothing)
{
    const WaveInstrumentConfig config = Config();
    QMSetInstrumentConfig(&config);
    WaveProcPar p = Par(WaveMethodMLM);
    // The spectrum is to be based on the surface track, but this method and these beams supply
    // none.
    p.spectrumBasis = WaveBasisAst;
    QMSetProcPar(&p);
    ASSERT_TRUE(LoadAndPreProcess(1024));
    // The burst counts as processed even though the results asked for are missing. A caller
    // therefore has to look for -9 in the values as well; the not-processed flag alone does not
    // tell.
    ASSERT_EQ(QMProcess(), 1);
    WavePar r{};
    QMGetWavePar(&r);
    EXPECT_EQ(r.Hm0, -9.0f);
    EXPECT_EQ(r.Tp, -9.0f);
    EXPECT_EQ(r.meanPressure, -9.0f);
    EXPECT_EQ(r.noDetects, 0);
    EXPECT_EQ(r.errorCode & WaveErrNotProcessed, 0);
}

TEST(WaveVersion, BoundedCopy)
{
    // Exactly the given number of bytes is written: the text is cut to fit, or padded with zeros.
    // With a length of 4 the text fills the buffer and no terminator follows; with 10 six zeros
    // do. A length of zero or less writes nothing.
    const struct {
        int16_t length;
        const char* expected; // the bytes written, '#' for untouched
        int bytes;
    } cases[] = {
        {2, "3.##########", 12},
        {4, "3.38########", 12},
        {10, "3.38\0\0\0\0\0\0##", 12},
        {0, "############", 12},
        {-5, "############", 12},
    };
    for (const auto& c : cases) {
        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(QMGetTidemathixVer(buffer, c.length), 0);
        // Compared as bytes: the buffer may hold no terminator, and a string comparison would stop
        // at the first zero and miss the untouched bytes after the padding.
        EXPECT_EQ(std::memcmp(buffer, c.expected, static_cast<std::size_t>(c.bytes)), 0) << c.length;
    }
}

TEST_F(WaveInterface, FlatFormsMatchTheRecordForms)
{
    const WaveInstrumentConfig config = Config(2, 3);
    // The pattern of this test: call the flat form, keep what it left in the state, call the
    // record form with the same values and compare. The second call overwrites the first, so the
    // copies are needed.
    QMSetInstrumentConfigLV(config.pingCount, config.rateCode, config.samplesPerBurst, config.acousticFrequency,
                            config.beamAngle, config.familyCode, config.coordCode, config.beamGeometry,
                            static_cast<uint16_t>(config.cellWord));
    const float cellSizeFlat = gState.cellSize;
    QMSetInstrumentConfig(&config);
    // Compared for exact equality, since both forms must go through the same calculation.
    EXPECT_EQ(gState.cellSize, cellSizeFlat);

    // Zeros and 3 Hz are chosen so that defaults and limits come into play. Plain valid values
    // would agree even if the flat form skipped the clamping.
    const WaveProcPar in = With(Par(WaveMethodMLMST), 0.0f, 3.0f, 0.0f, 3.0f, 0.0f);
    // The last argument, 7, is the direction convention. It is stored as 1, the value the record
    // form is given below.
    QMSetProcParLV(in.method, in.startFrequency, in.endFrequency, in.startFrequencyAst, in.endFrequencyAst,
                   in.frequencyStep, in.mountingHeight, in.directionalOffset, in.smoothingBins, in.smoothingBinsAst,
                   in.spectrumBasis, in.beamsIncluded, in.directionCount, in.pressureOffset, 7);
    const int nDirFlat = gState.nDir, nEnergyFlat = gState.nEnergy, methodFlat = gState.method;
    const uint8_t conventionFlat = gState.directionConvention;
    WaveProcPar rec = in;
    rec.directionConvention = 1;
    QMSetProcPar(&rec);
    EXPECT_EQ(gState.nDir, nDirFlat);
    EXPECT_EQ(gState.nEnergy, nEnergyFlat);
    EXPECT_EQ(gState.method, methodFlat);
    EXPECT_EQ(conventionFlat, 1);

    const uint16_t noise[4] = {1, 2, 3, 4};
    // 1500 samples are rounded down to 1024, as with the record form. Position 350 and size 3213
    // repeat the family 3 case of CellDistanceByFamily, so the distance must be the same.
    EXPECT_EQ(QMSetWaveHeaderLV(1500, 350, 12.0f, 1500.0f, 10.0f, 1.0f, 2.0f, 15.0f, 3213, noise, 1), 1);
    EXPECT_EQ(gState.sampleCount, 1024);
    EXPECT_NEAR(gState.cellDistance, 8.010117, 2e-6);
    EXPECT_EQ(gState.heading, 10.0f);

    const float velocity[4] = {0.1f, 0.2f, 0.3f, 4.0f};
    const uint16_t amplitude[4] = {100, 100, 100, 0};
    // The first argument is the validity mark, and 5 counts as valid just as 1 does. The fourth
    // velocity, 4.0, again ends up as the second surface distance.
    QMSetWaveSampleLV(5, 10.0f, 9.5f, velocity, amplitude);
    EXPECT_EQ(gState.samplesLoaded, 1);
    EXPECT_FLOAT_EQ(gState.trackSeries[0], 9.5f);
    EXPECT_FLOAT_EQ(gState.trackSeries[1], 4.0f);
    EXPECT_FLOAT_EQ(gState.velocitySeries[2][0], 0.3f);

    float tm02 = 0, tp = 0, dirTp = 0, sprTp = 0, mdir = 0, ui = 0, hm0 = 0, h3 = 0, t3 = 0, h10 = 0, t10 = 0;
    float hmax = 0, tmax = 0, tz = 0, meanPressure = 0, meanAst = 0;
    // The starting values differ from what an unprocessed burst gives, for example 1 where 0
    // detects are expected, so an output the flat getter leaves untouched shows up in the
    // comparison.
    int32_t noDetects = 1, badDetects = 0, errorCode = 0, spectrumType = 5;
    QMGetWaveParLV(&tm02, &tp, &dirTp, &sprTp, &mdir, &ui, &hm0, &h3, &t3, &h10, &t10, &hmax, &tmax, &tz,
                   &meanPressure, &noDetects, &badDetects, &errorCode, &spectrumType, &meanAst);
    WavePar r{};
    QMGetWavePar(&r);
    EXPECT_EQ(errorCode, r.errorCode);
    EXPECT_EQ(hm0, r.Hm0);
    EXPECT_EQ(meanAst, r.meanAstDistance);
    EXPECT_EQ(noDetects, r.noDetects);
    EXPECT_EQ(spectrumType, r.spectrumType);
}

} // namespace
