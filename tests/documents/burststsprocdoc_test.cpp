/*
 * Checks CBurstTSProcDoc against processed wave files that the tests write themselves, from
 * grouping the stored records into bursts up to spectra and spectrogram grids, and ends with a sea
 * that is processed and read back. WriteProcessedFile turns a list of StoredBurst into a file,
 * ProcFixture opens it and reads a header series, and a test then selects a burst or builds a grid
 * and compares numbers. The burst contents are ramps, so a value read back tells its burst and
 * bin. The wave settings live outside the document and are reached through
 * GetWorkspaceWaveProcParam, so a test sets them before the read that depends on them. Some tests
 * also replace the wave library by a table of plain functions, which must be installed before
 * those reads.
 */
#include "documents/burststsprocdoc.h"

#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "records/wavelibrarycalls.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/seriesfile.h"
#include "testdata/times.h"
#include "testdata/waverecords.h"
#include "workspace/ombrelguidoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Seconds between bursts. It goes into the file's configuration and also spaces the slot times, so
// the two agree: slot 3 lies 1800 s after kStart.
constexpr int kInterval = 600;
// The fields follow the SYSTEMTIME order year, month, day of week, day, so the 0 is the weekday
// and the 17 the day of the month. The clock reads 10:00.
const fw::SYSTEMTIME kStart{2023, 4, 0, 17, 10, 0, 0, 0};

// The sum goes through CSystemTime so that seconds carry into minutes and hours: slot 9 is 5400 s
// on, which gives 11:30.
fw::SYSTEMTIME SlotTime(int slot)
{
    CSystemTime t(kStart);
    // The slot is widened before the multiplication, so the product is formed in 64 bits.
    t.AddSeconds(static_cast<std::int64_t>(slot) * kInterval);
    return t.GetSystemTime();
}

// The stored results of one burst, as the processing run writes them.
struct StoredBurst {
    int slot = 0; // below 0: an empty clock
    std::uint8_t spectrumType = 0; // the energy spectrum the parameters name
    // When false, no energy spectrum record is written and pressure goes unused; the parameter and
    // band records are still there.
    bool withSpectrum = true;
    std::vector<std::uint16_t> pressure; // 0x62 basis 0, scale 1
    // Goes unchanged into the parameter record. The directional tests set 0x10, 0x20 or 0x40 to
    // have a spectrum refused.
    std::uint32_t errorCode = 0;
    std::uint16_t aliasCutoff = 450; // mHz; 0xFFFF: none stored
};

// A 1:1 scale of the energy words: word x scale x 0.0001 / 65535.
constexpr std::uint32_t kUnitScale = 655350000u;

// Counts up by one per bin, so that a value read back names its own bin: Ramp(8, 11) holds 11 to
// 18, and bin 2 is 13. A count of 0 gives an empty vector.
std::vector<std::uint16_t> Ramp(int bins, int first)
{
    std::vector<std::uint16_t> v;
    for (int i = 0; i < bins; ++i)
        v.push_back(static_cast<std::uint16_t>(first + i));
    return v;
}

// A processed data file with a 600 s wave interval: its configuration, then
// a current profile and the stored result group of each burst at its slot's
// time, or only the groups when `profiles` is false (groups back to back).
void WriteProcessedFile(const fs::path& path, const std::vector<StoredBurst>& bursts, bool profiles = true)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpb");
    spec.configure = [](CQmConf& c) {
        c.SetWaveSamples(8);
        // The document is expected to report this value as its burst interval, so it must match
        // the spacing that SlotTime uses.
        c.SetDiagnosticsInterval(kInterval);
        c.SetDiagWaveEnabled(1);
    };
    // The 60 is the profile interval in seconds and is separate from the 600 s wave interval.
    testdata::SeriesFile file(spec, 60);
    for (const StoredBurst& b : bursts) {
        // An all-zero clock belongs to no slot, yet the group is still written at its place in the
        // list. The gap tests use this to put records into the file that no column may show.
        const fw::SYSTEMTIME t = b.slot < 0 ? fw::SYSTEMTIME{} : SlotTime(b.slot);
        if (profiles)
            file.AddProfile(t, testdata::PatternValues(3, 20));
        testdata::WaveParameterValues p;
        p.time = t;
        p.spectrumType = b.spectrumType;
        p.method = 1;
        p.errorCode = b.errorCode;
        p.aliasCutoff = b.aliasCutoff;
        // The parameter record comes first because it opens a group: when bursts lie back to back,
        // the parameters of the next one are what ends the current one. The records after it
        // repeat the same time t, without which a spectrum would not count as part of the burst.
        file.AddRecord(testdata::WaveParameterRecord(p));
        testdata::WaveBandValues band;
        band.time = t;
        file.AddRecord(testdata::WaveBandRecord(band));
        // The axis runs from 20 to 490 mHz in steps of 10, which is (490 - 20) / 10 + 1 = 48 bins.
        // That is where the 48 of the longer ramps comes from.
        if (b.withSpectrum)
            file.AddRecord(testdata::EnergySpectrumRecord(t, 0, 20, 490, 10, kUnitScale, b.pressure));
    }
    file.Write(path);
}

// A processed wave document over its own data set and wave settings.
struct ProcFixture {
    ProcFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        // The callback captures this, so the fixture has to stay where it was built.
        app.showFileInfo = [this] { ++fileInfoShown; };
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
        // The settings are held by reference elsewhere and are not part of the document, so a copy
        // is kept and the destructor writes it back. Otherwise the method or step that one test
        // sets could reach the next.
        saved = GetWorkspaceWaveProcParam(&app);
    }
    ~ProcFixture() { GetWorkspaceWaveProcParam(&app) = saved; }

    // Success takes two steps: the file must open, and the header read of series 215 from the 0x60
    // records must give at least one point. The tests select bursts and build grids only after
    // both.
    bool Open(const std::vector<StoredBurst>& bursts, bool profiles = true)
    {
        const fs::path path = dir / "run.wpb";
        WriteProcessedFile(path, bursts, profiles);
        CSystemTime start;
        CSystemTime end;
        if (!doc.OpenDataFile(path.string(), {}, {}, start, end))
            return false;
        return doc.ReadHeaderSeries(0x60, {215}, nullptr, nullptr) > 0;
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    // Has to follow prompt: members are built in the order declared and destroyed in reverse, so
    // this one refers to a finished prompt and is gone before it.
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgressPane pane;
    int fileInfoShown = 0;
    AppState app;
    OwnedDataSet data;
    // Placed after app and data, to which it is given pointers, so that it is destroyed while both
    // still exist.
    CBurstTSProcDoc doc;
    CWaveProcParam saved;
};

// Bursts at slots 0, 1 and 3 span four slots, so the burst count is 4 although three bursts are
// stored. The count and the offsets go by slot, not by record.
TEST(BurstTSProcDoc, OpensTheStoredBurstsOfAProcessedFile)
{
    ProcFixture f;
    ASSERT_TRUE(f.Open({{0, 0, true, Ramp(48, 1)}, {1, 0, true, Ramp(48, 2)}, {3, 0, true, Ramp(48, 3)}}));
    EXPECT_EQ(f.doc.GetTitle(), "run:wave");
    EXPECT_EQ(f.data.processed.m_mainData.m_structureId, 0x60);
    EXPECT_TRUE(f.data.raw.m_path.empty()); // the raw slot is left alone
    EXPECT_EQ(f.doc.GetBurstInterval(), kInterval);
    EXPECT_EQ(f.doc.GetBurstCount(), 4);
    const auto& offsets = f.doc.GetBurstOffsets();
    ASSERT_EQ(offsets.size(), 4u);
    // The configuration stands at the start of the file, so a burst cannot lie at offset 0.
    EXPECT_NE(offsets[0], 0u);
    EXPECT_EQ(offsets[2], offsets[3]); // the gap points at the following burst
}

// Feeds records straight from memory, with no file or data set behind the document. The result of
// ReadProcessedBurst tells whether the burst came with its spectrum: for burst 1 it is false,
// although that burst's time and parameters have been read.
TEST(BurstTSProcDoc, ReadProcessedBurstGroupsTheRecordsOfTheBurstTime)
{
    const fw::SYSTEMTIME t0 = SlotTime(0);
    const fw::SYSTEMTIME t1 = SlotTime(1);
    testdata::WaveParameterValues p0;
    p0.time = t0;
    testdata::WaveParameterValues p1;
    p1.time = t1;
    p1.words[0] = 2222;
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const std::vector<std::uint8_t>& r) { bytes.insert(bytes.end(), r.begin(), r.end()); };
    // Burst 0 with its spectrum; burst 1 back to back without one; then an
    // energy spectrum of another time, which is no part of burst 1.
    add(testdata::WaveParameterRecord(p0));
    add(testdata::EnergySpectrumRecord(t0, 0, 20, 490, 10, kUnitScale, Ramp(48, 5)));
    add(testdata::WaveParameterRecord(p1));
    add(testdata::EnergySpectrumRecord(SlotTime(2), 0, 20, 490, 10, kUnitScale, Ramp(48, 7)));

    CBurstTSProcDoc doc;
    CQmDataBuffer scanner(bytes.data(), bytes.size());
    ASSERT_TRUE(doc.ReadProcessedBurst(scanner));
    EXPECT_EQ(CSystemTime(doc.GetBurst().burstTime), CSystemTime(t0));
    // Ramp(48, 5) holds 5 + 3 = 8 in bin 3, and the unit scale leaves it at 8.
    EXPECT_FLOAT_EQ(doc.GetSeriesValue(3, 233), 8.0f);
    // The next burst's parameters ended the group and are read next.
    EXPECT_FALSE(doc.ReadProcessedBurst(scanner));
    EXPECT_EQ(CSystemTime(doc.GetBurst().burstTime), CSystemTime(t1));
    // The word 2222 comes back as 2.222, so the record stores thousandths.
    EXPECT_FLOAT_EQ(doc.GetSeriesValue(0, 215), 2.222f);
    // Nothing of burst 0's spectrum is left in burst 1.
    EXPECT_EQ(doc.GetSeriesValue(3, 233), 0.0f);
    // What remains is the spectrum of slot 2's time with no parameters of its own, which does not
    // make a burst.
    EXPECT_FALSE(doc.ReadProcessedBurst(scanner));
}

// Methods 2 and 4 take their limits from the AST settings, 1 and 3 from the normal ones. The count
// does not follow the method: it is (0.49 - 0.03) / 0.01 + 1 = 47 in all four cases.
TEST(BurstTSProcDoc, FrequencyAxisOfTheWorkspaceSettings)
{
    ProcFixture f;
    CWaveProcParam& s = GetWorkspaceWaveProcParam(&f.app);
    s.m_startFrequency = 0.03;
    s.m_endFrequency = 0.49;
    s.m_astStartFrequency = 0.02;
    s.m_astEndFrequency = 0.99;
    s.m_frequencyStep = 0.01;
    struct Case {
        int method;
        double start;
        double end;
    } const cases[] = {{1, 0.03, 0.49}, {2, 0.02, 0.99}, {3, 0.03, 0.49}, {4, 0.02, 0.99}};
    for (const Case& c : cases) {
        s.m_method = c.method;
        EXPECT_EQ(f.doc.GetWaveMethod(), c.method);
        EXPECT_DOUBLE_EQ(f.doc.GetWaveStartFrequency(), c.start) << c.method;
        EXPECT_DOUBLE_EQ(f.doc.GetWaveEndFrequency(), c.end) << c.method;
        EXPECT_EQ(f.doc.GetWaveFrequencyCount(), 47) << c.method; // always the normal band
    }
    // A step of 0 cannot be divided by, so the count has to come out as 0 instead.
    s.m_frequencyStep = 0.0;
    EXPECT_EQ(f.doc.GetWaveFrequencyCount(), 0);
}

// A stand-in library whose full directional spectrum with energy is a
// constant and that leaves the parameters as given.
float g_density = 0.5f;
// The functions that only return 0 leave the caller's structures as they were filled, so what the
// document reads afterwards is its own input.
std::int32_t StandInSetConfig(const WaveInstrumentConfig*) { return 0; }
std::int32_t StandInSetProcPar(WaveProcPar*) { return 0; }
std::int32_t StandInSetHeader(WaveHeader*) { return 0; }
std::int32_t StandInSetSample(WaveSample*) { return 0; }
std::int32_t StandInSetSampleSuv(WaveSampleSUV*) { return 0; }
std::int32_t StandInPreProcess(std::int32_t, WavePreProcessData*) { return 0; }
std::uint8_t StandInProcess() { return 0; }
std::int32_t StandInGetWavePar(WavePar*) { return 0; }
std::int32_t StandInGetMean(MeanBurstCurrent*) { return 0; }
std::int32_t StandInGetSpectrum(WaveSpectrum*) { return 0; }
std::int32_t StandInGetFull(FullDirSpectrum*) { return 0; }
std::int32_t StandInGetBand(WaveBandEst*) { return 0; }
std::int32_t StandInGetScaled(ScaledEnergySpectra*) { return 0; }
std::int32_t StandInSetUsed(const WaveSpectraUsed*) { return 0; }
std::int32_t StandInSetFourier(WaveSpectrum* s)
{
    // The per-bin direction and spread the coefficients give: 10 degrees
    // per bin.
    for (std::size_t i = 0; i < 200; ++i) {
        const float v = 10.0f * static_cast<float>(i);
        // Copying the bytes works whatever the alignment of the two arrays inside the structure.
        for (std::size_t offset : {offsetof(WaveSpectrum, direction), offsetof(WaveSpectrum, spread)})
            std::memcpy(reinterpret_cast<unsigned char*>(s) + offset + i * sizeof v, &v, sizeof v);
    }
    return 0;
}
std::int32_t StandInGetFullWithEnergy(FullDirSpectrum* s)
{
    // g_density is read when the call is made, so a test has to set it before it asks for a
    // directional spectrum.
    for (auto& row : s->value)
        for (float& v : row)
            v = g_density;
    // One entry differs from the rest so that a test can see what becomes of a missing value: the
    // document is expected to give 1e-7 in its place.
    s->value[0][0] = -9.0f; // the library's missing value
    return 0;
}
// The entries are matched to the fields by position. StandInGetSpectrum and StandInSetFourier
// share a signature, as do StandInGetFull and StandInGetFullWithEnergy, so swapping either pair
// would still compile.
const WaveLibraryCalls kStandIn{StandInSetConfig,  StandInSetProcPar,   StandInSetHeader,   StandInSetSample,
                                StandInSetSampleSuv, StandInPreProcess,  StandInPreProcess,  StandInProcess,
                                StandInGetWavePar,   StandInGetMean,     StandInGetSpectrum, StandInGetFull,
                                StandInGetBand,      StandInGetScaled,   StandInSetUsed,     StandInSetFourier,
                                StandInGetFullWithEnergy};

// The grid follows the band of the chosen method: method 4 gives (0.99 - 0.02) / 0.01 + 1 = 98
// bins, methods 1 and 3 give 48. The stored spectrum has 48 bins, so under method 4 the bins from
// 48 on carry no value for series 233.
TEST(BurstTSProcDoc, SpectrumOnTheGridOfTheWorkspaceSettings)
{
    // Declared before the fixture so that the replacement table outlives the document that calls
    // through it.
    ScopedWaveLibrary library(kStandIn);
    ProcFixture f;
    CWaveProcParam& s = GetWorkspaceWaveProcParam(&f.app);
    s.m_startFrequency = 0.02;
    s.m_endFrequency = 0.49;
    s.m_astStartFrequency = 0.02;
    s.m_astEndFrequency = 0.99;
    s.m_frequencyStep = 0.01;
    ASSERT_TRUE(f.Open({{0, 0, true, Ramp(48, 1)}, {1, 0, true, Ramp(48, 1)}}));
    struct Case {
        int method;
        int bins;
    } const cases[] = {{4, 98}, {1, 48}, {3, 48}};
    for (const Case& c : cases) {
        s.m_method = c.method;
        f.doc.SetCurrentBurst(0);
        const float* x = nullptr;
        const float* v = nullptr;
        // The series come back as one block of n entries each, in the order asked: 233 starts at
        // 0, 234 at n and 236 at 2n. The axis in x is laid out the same way.
        ASSERT_EQ(f.doc.ReadSpectrum({233, 234, 236}, &x, &v), c.bins) << c.method;
        const auto n = static_cast<std::size_t>(c.bins);
        EXPECT_FLOAT_EQ(x[0], 0.02f);
        EXPECT_FLOAT_EQ(v[0], 1.0f);
        EXPECT_FLOAT_EQ(v[47], 48.0f);
        for (std::size_t i = 48; i < n; ++i) {
            EXPECT_EQ(v[i], kNoWaveValue) << i; // beyond the normal band
            EXPECT_NEAR(x[i], 0.02f + 0.01f * static_cast<float>(i), 1e-5f) << i;
        }
        // The AST series keeps its own axis; 236 above 100 degrees is no value.
        EXPECT_NEAR(x[n + n - 1], 0.02f + 0.01f * static_cast<float>(n - 1), 1e-5f);
        // The per-bin values rise by 10 degrees, so bin 10 holds 100 and bin 11 holds 110. The
        // limit itself still counts as a value.
        EXPECT_NE(v[2 * n + 10], kNoWaveValue);
        EXPECT_EQ(v[2 * n + 11], kNoWaveValue);
    }
    // No grid without a step.
    s.m_frequencyStep = 0.0;
    EXPECT_EQ(f.doc.ReadSpectrum({233}, nullptr, nullptr), 0);
}

// Burst 0 has parameters but no spectrum, so loading it reports false and both kinds of spectrum
// give 0 bins. Burst 1 then loads, which shows that the failure does not stick to the document.
TEST(BurstTSProcDoc, BurstWithoutSpectrumGivesNoSpectra)
{
    ScopedWaveLibrary library(kStandIn);
    ProcFixture f;
    ASSERT_TRUE(f.Open({{0, 0, false, {}}, {1, 0, true, Ramp(48, 1)}}));
    f.doc.SetCurrentBurst(0);
    EXPECT_FALSE(f.doc.LoadCurrentProcessedBurst());
    EXPECT_EQ(f.doc.ReadSpectrum({233}, nullptr, nullptr), 0);
    EXPECT_EQ(f.doc.ReadDirectionalSpectrum(37, 233, nullptr, nullptr, nullptr, nullptr), 0);
    f.doc.SetCurrentBurst(1);
    EXPECT_TRUE(f.doc.LoadCurrentProcessedBurst());
}

// Whether a spectrum is given depends on series, error code and method together: 0x10 and 0x20
// refuse series 233, 0x40 refuses 234, and 234 is also refused under method 1 with no error at
// all.
TEST(BurstTSProcDoc, DirectionalSpectrumFromTheDerivedSpectra)
{
    ScopedWaveLibrary library(kStandIn);
    struct Case {
        const char* name;
        std::uint32_t errorCode;
        int method;
        int type;
        float density;
        int bins;      // 0: refused
        // The density is shared out over the direction points before the scale is chosen: 0.57 /
        // 37 is about 0.015 and 0.5 / 37 about 0.014, and both are expected to give 0.02. With no
        // density above zero the scale is 0.25.
        double scale;
    } const cases[] = {
        {"pressure", 0, 1, 233, 0.57f, 48, 0.02}, // largest 0.57 over 37 points
        {"failed estimate 0x10", 0x10, 1, 233, 0.5f, 0, 0},
        {"failed estimate 0x20", 0x20, 1, 233, 0.5f, 0, 0},
        {"AST by PUV", 0, 1, 234, 0.5f, 0, 0},
        {"AST out of bounds", 0x40, 4, 234, 0.5f, 0, 0},
        {"AST by MLMST", 0, 4, 234, 0.5f, 48, 0.02},
        {"no density", 0, 1, 232, -1.0f, 48, 0.25},
    };
    for (const Case& c : cases) {
        ProcFixture f;
        GetWorkspaceWaveProcParam(&f.app).m_method = c.method;
        g_density = c.density;
        StoredBurst b{0, 0, true, Ramp(48, 1), c.errorCode};
        StoredBurst b1{1, 0, true, Ramp(48, 1), c.errorCode};
        ASSERT_TRUE(f.Open({b, b1})) << c.name;
        f.doc.SetCurrentBurst(0);
        // Starts at a value that no case expects, so a scale left unwritten fails the comparison.
        double scale = -1.0;
        const float* x = nullptr;
        const float* y = nullptr;
        const float* v = nullptr;
        // The results are stored direction by direction: direction point p and bin i sit at p x n
        // + i in x, y and v.
        ASSERT_EQ(f.doc.ReadDirectionalSpectrum(37, c.type, &scale, &x, &y, &v), c.bins) << c.name;
        if (c.bins == 0)
            continue;
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.name;
        const auto n = static_cast<std::size_t>(c.bins);
        // Bin 0 at direction point 0 held the library's missing value.
        EXPECT_FLOAT_EQ(v[0], 1e-7f) << c.name;
        // The 37 points are 10 degrees apart and close the circle, so point 36 is at 360 degrees.
        EXPECT_FLOAT_EQ(y[36 * n], 360.0f);
        EXPECT_FLOAT_EQ(x[36 * n + 1], 0.03f);
        // The alias cut-off (0.45 Hz) leaves the bins at and above it empty.
        const float cutoff = f.doc.GetBurst().wavePar.aliasCutoffFrequency;
        EXPECT_NEAR(cutoff, 0.45f, 1e-6f);
        // Direction point 1 is checked because it has no planted missing value. Emptied entries
        // read 1e-7 and not 0, so the results stay above zero throughout.
        for (std::size_t i = 1; i < n; ++i)
            EXPECT_FLOAT_EQ(v[n + i], x[n + i] < cutoff && c.density > 0 ? c.density : 1e-7f) << c.name << " " << i;
    }
}

// A burst where nothing aliases (every single-point burst) stores no
// cut-off: its whole band is valid, not none of it.
TEST(BurstTSProcDoc, DirectionalSpectrumWithoutCutoffKeepsTheWholeBand)
{
    ProcFixture f;
    GetWorkspaceWaveProcParam(&f.app).m_method = 1;
    g_density = 0.5f;
    StoredBurst b{0, 0, true, Ramp(48, 1), 0, 0xFFFF};
    StoredBurst b1{1, 0, true, Ramp(48, 1), 0, 0xFFFF};
    ASSERT_TRUE(f.Open({b, b1}));
    f.doc.SetCurrentBurst(0);
    const float* x = nullptr;
    const float* v = nullptr;
    // The scale and direction outputs are passed as null, which the call accepts for results that
    // are not wanted.
    const int bins = f.doc.ReadDirectionalSpectrum(37, 233, nullptr, &x, nullptr, &v);
    ASSERT_EQ(bins, 48);
    const auto n = static_cast<std::size_t>(bins);
    // The last bin has to lie above 0.45 Hz, the cut-off of the other bursts. Otherwise the loop
    // would not touch a bin that a cut-off could have emptied.
    ASSERT_GT(x[2 * n - 1], 0.45f);
    for (std::size_t i = 1; i < n; ++i)
        EXPECT_GT(v[n + i], 1e-6f) << "bin " << i << " at " << x[n + i] << " Hz";
}

// Columns of a spectrogram of series 233 with one row per bin.
struct Grid {
    // Sized for the largest number of columns the window can need; of these, the first `columns`
    // entries are in use.
    std::vector<double> times;
    std::vector<float> values;
    int columns = 0;
    int rows = 0;
    // Values are stored column by column: with 8 rows, column 2 and row 3 give index 19. The
    // indices are not checked.
    float At(int column, int row) const { return values[static_cast<std::size_t>(column * rows + row)]; }
};

// Slots are counted with both ends, so 4 slots run from slot 0 to slot 3. Here t is the number of
// slots per column and u the number of bins per row, and the array sizes are checked against the
// document's own capacity functions.
Grid Build(ProcFixture& f, int type, int bins, double t, double u, int slots)
{
    Grid g;
    const CSystemTime start(SlotTime(0));
    const CSystemTime end(SlotTime(slots - 1));
    g.rows = CBurstTSProcDoc::SpectrogramRows(0, bins - 1, u);
    // EXPECT is used because the ASSERT macros of GoogleTest return without a value and so do not
    // compile in a function that returns a Grid.
    EXPECT_TRUE(f.doc.BuildSpectrogram(type, 0, bins - 1, start, end, t, u, g.times, g.values, &g.columns));
    EXPECT_EQ(g.times.size(), static_cast<std::size_t>(CBurstTSProcDoc::SpectrogramColumnCapacity(slots, t)));
    EXPECT_EQ(g.values.size(), g.times.size() * static_cast<std::size_t>(g.rows));
    return g;
}

// Slot c holds 10 x c + r + 1 in bin r, so a column or row that is out of place shows in the
// number itself.
TEST(BurstTSProcDoc, SpectrogramHasAColumnPerSlotAndARowPerBin)
{
    ProcFixture f;
    ASSERT_TRUE(f.Open({{0, 0, true, Ramp(8, 1)}, {1, 0, true, Ramp(8, 11)}, {2, 0, true, Ramp(8, 21)},
                        {3, 0, true, Ramp(8, 31)}}));
    const Grid g = Build(f, 233, 8, 1, 1, 4);
    ASSERT_EQ(g.columns, 4);
    ASSERT_EQ(g.rows, 8);
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(g.times[static_cast<std::size_t>(c)], CSystemTime(SlotTime(c)).GetOleDate());
        for (int r = 0; r < 8; ++r)
            EXPECT_FLOAT_EQ(g.At(c, r), static_cast<float>(10 * c + r + 1)) << c << " " << r;
    }
    ASSERT_FALSE(f.pane.values.empty());
    EXPECT_EQ(f.pane.values.back(), 100);

    // Every second slot and every second bin.
    const Grid h = Build(f, 233, 8, 2, 2, 4);
    ASSERT_EQ(h.columns, 2);
    ASSERT_EQ(h.rows, 4);
    EXPECT_DOUBLE_EQ(h.times[1], CSystemTime(SlotTime(2)).GetOleDate());
    // Column 1 is slot 2, whose ramp starts at 21, and row 1 is bin 2: 21 + 2 = 23.
    EXPECT_FLOAT_EQ(h.At(1, 1), 23.0f);
}

// A slot without a burst still gets its column and its time. The setting decides what fills it:
// kNoWaveValue when gaps are shown, 0 when they are not.
TEST(BurstTSProcDoc, SpectrogramGapColumns)
{
    struct Case {
        bool showGaps;
        float gapValue;
    } const cases[] = {{true, kNoWaveValue}, {false, 0.0f}};
    for (const Case& c : cases) {
        ProcFixture f;
        // Slots 1 and 2 hold no burst (a group without a time belongs to no
        // slot); back-to-back groups read one by one.
        ASSERT_TRUE(f.Open({{0, 0, true, Ramp(8, 1)}, {-1, 0, true, Ramp(8, 91)}, {3, 0, true, Ramp(8, 31)},
                            {4, 0, true, Ramp(8, 41)}},
                           false));
        // Set after the file is open, so it is the build and not the read that takes the setting
        // into account.
        f.doc.GetViewSettings().m_showDataGaps = c.showGaps ? 1 : 0;
        const Grid g = Build(f, 233, 8, 1, 1, 5);
        ASSERT_EQ(g.columns, 5);
        for (int col : {1, 2}) {
            EXPECT_DOUBLE_EQ(g.times[static_cast<std::size_t>(col)], CSystemTime(SlotTime(col)).GetOleDate());
            for (int r = 0; r < 8; ++r)
                EXPECT_EQ(g.At(col, r), c.gapValue) << col << " " << r;
        }
        EXPECT_FLOAT_EQ(g.At(0, 0), 1.0f); // the burst at the window's start is kept
        EXPECT_FLOAT_EQ(g.At(3, 7), 38.0f);
        EXPECT_FLOAT_EQ(g.At(4, 0), 41.0f);

        // With two slots per column a gap column is written where its slot
        // meets the column rule: slots 0, 2, 4.
        const Grid h = Build(f, 233, 8, 2, 1, 5);
        ASSERT_EQ(h.columns, 3);
        EXPECT_DOUBLE_EQ(h.times[1], CSystemTime(SlotTime(2)).GetOleDate());
        EXPECT_EQ(h.At(1, 0), c.gapValue);
        EXPECT_FLOAT_EQ(h.At(2, 0), 41.0f);
    }
}

// Series 231 is divided by its largest value, here 8: bin 1 gives 2 / 8 = 0.25, bin 3 gives 4 / 8
// = 0.5, and the largest bin becomes 1.
TEST(BurstTSProcDoc, SpectrogramNormalisesType231ToOne)
{
    ProcFixture f;
    std::vector<std::uint16_t> energy{0, 2, 8, 4, 0, 0, 0, 0};
    ASSERT_TRUE(f.Open({{0, 0, true, energy}, {1, 0, true, energy}}));
    const Grid g = Build(f, 231, 8, 1, 1, 2);
    ASSERT_EQ(g.columns, 2);
    EXPECT_FLOAT_EQ(g.At(0, 2), 1.0f);
    EXPECT_FLOAT_EQ(g.At(0, 1), 0.25f);
    EXPECT_FLOAT_EQ(g.At(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(g.At(1, 0), 0.0f);
}

TEST(BurstTSProcDoc, SpectrogramNeverWritesPastItsColumns)
{
    // Bursts in every slot, so the column rule alone decides; S and t of
    // both parities and fractional steps.
    ProcFixture f;
    std::vector<StoredBurst> bursts;
    for (int slot = 0; slot < 9; ++slot)
        bursts.push_back({slot, 0, true, Ramp(6, slot * 10)});
    ASSERT_TRUE(f.Open(bursts));
    for (int slots : {1, 2, 3, 4, 7, 8, 9}) {
        // The steps reach from 0.5, which is less than a slot, to 10, which is more than the
        // longest window of 9 slots. Even then at least one column is expected.
        for (double t : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 10.0}) {
            for (double u : {1.0, 2.0, 4.0}) {
                const Grid g = Build(f, 233, 6, t, u, slots);
                EXPECT_GE(g.columns, 1) << slots << " " << t;
                EXPECT_LE(g.columns, static_cast<int>(g.times.size())) << slots << " " << t;
                // Every written column has its time.
                for (int c = 0; c < g.columns; ++c)
                    EXPECT_GT(g.times[static_cast<std::size_t>(c)], 0.0) << slots << " " << t << " " << c;
            }
        }
    }
}

TEST(BurstTSProcDoc, SpectrogramRefusesWhatItCannotBuild)
{
    ProcFixture f;
    std::vector<double> times;
    std::vector<float> values;
    const CSystemTime start(SlotTime(0));
    const CSystemTime end(SlotTime(3));
    // No bursts yet.
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, start, end, 1, 1, times, values));
    ASSERT_TRUE(f.Open({{0, 0, true, Ramp(8, 1)}, {1, 0, true, Ramp(8, 1)}}));
    // Each of these calls has one wrong argument: a column step of 0, a row step of -1, a bin
    // range that runs backwards and a window that runs backwards.
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, start, end, 0, 1, times, values));
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, start, end, 1, -1, times, values));
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 7, 0, start, end, 1, 1, times, values));
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, end, start, 1, 1, times, values));
    // NaN makes comparisons such as t <= 0 false, so a plain range check on the step would let it
    // through.
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, start, end, std::nan(""), 1, times, values));
    // After the last burst there is nothing to seek.
    CSystemTime late(SlotTime(9));
    // Equal start and end are no reason to refuse, since Build asks for a one-slot window in the
    // same way. The refusal comes from slot 9 lying after the last burst, which is at slot 1.
    EXPECT_FALSE(f.doc.BuildSpectrogram(233, 0, 7, late, late, 1, 1, times, values));
}

// ---------------------------------------------------------------------------
// A sea processed for real and read back

struct SeaRun {
    // Prepares everything up to the processing run: it writes a raw file, gives it to a real
    // workspace document and sets the time range. The run itself is left to the test, because the
    // processed document has nothing to open before it.
    explicit SeaRun(int method)
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        workspace = std::make_unique<COmbrelGUIDoc>(app);
        app.workspace = workspace.get();
        doc.SetAppState(&app);
        testdata::ProcessingFileSpec spec;
        // A 1024-sample burst at 1 Hz needs 1080 s between bursts.
        spec.stepSeconds = 1080;
        spec.burstAfter = {0, 1, 3};
        // A wave of amplitude 0.5 that goes through 102 whole cycles in the 1024 samples, which at
        // 1 Hz is 102 / 1024, about 0.0996 Hz.
        spec.burst = [](int) { return testdata::SeaPuvBurst(0.5, 102, 60.0); };
        spec.configure = [](CQmConf& c) {
            c.SetWaveSamples(1024);
            c.SetDiagnosticsInterval(1080);
            c.SetDiagWaveEnabled(1);
        };
        file = testdata::MakeProcessingFile(spec);
        const fs::path raw = dir / "sea.wpr";
        file.Write(raw);
        CWaveProcParam& s = workspace->m_waveProcParam;
        s.m_method = method;
        s.m_spectrumBasis = WaveBasisPressure;
        s.m_beamBits = 7;
        // A constructor cannot use ASSERT, so a failure is recorded here and the test goes on.
        EXPECT_TRUE(workspace->SetDataFile(raw.string()));
        EXPECT_TRUE(workspace->m_rawFileInfo.ReadHeader(file.bytes));
        const CSystemTime first(file.profileTimes.front());
        const CSystemTime last(file.burstTimes.back());
        // The range runs from the first profile to the last burst, and the application's window is
        // set to the same limits, so the three bursts all fall inside.
        workspace->m_rawFileInfo.m_mainData.SetTimeRange(first, last);
        app.fileFirstTime = app.windowStart = first;
        app.fileLastTime = app.windowEnd = last;
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgressPane pane;
    AppState app;
    std::unique_ptr<COmbrelGUIDoc> workspace;
    testdata::ProcessingFile file;
    // Declared last, after the application state and the workspace it works through, so that it is
    // destroyed before them.
    CBurstTSProcDoc doc;
};

TEST(BurstTSProcDoc, SeaProcessedThroughTheLinkedLibraryReadsBack)
{
    // Makes sure that no replacement table is in force, since the figures below mean something
    // only if the linked library computed them.
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    SeaRun run(WaveMethodPUV);
    ASSERT_TRUE(run.workspace->RunProcessing());
    ASSERT_TRUE(run.workspace->HasProcessedDataFile());
    CSystemTime start;
    CSystemTime end;
    ASSERT_TRUE(run.doc.OpenDataFile(run.workspace->GetProcessedDataPath(), {}, {}, start, end));
    EXPECT_EQ(run.doc.GetTitle(), "sea:wave");
    EXPECT_EQ(run.doc.GetBurstInterval(), 1080);
    // Bursts after profiles 0, 1 and 3: the third slot is a gap.
    ASSERT_EQ(run.doc.GetBurstCount(), 4);
    const double* x = nullptr;
    const float* v = nullptr;
    ASSERT_EQ(run.doc.ReadHeaderSeries(0x60, {215, 222}, &x, &v), 4);
    // Four standard deviations of a sine of amplitude 0.5 are 4 x 0.5 / sqrt(2), about 1.41. The
    // tolerance leaves room for the library's estimate.
    EXPECT_NEAR(v[0], 4.0 * 0.5 / std::sqrt(2.0), 0.3);
    // With 4 slots per series, the second series starts at index 4. It holds a period of about 10
    // s, which is inverted to compare it with the wave's frequency.
    EXPECT_NEAR(1.0 / static_cast<double>(v[4]), 102 / 1024.0, 0.011);
    EXPECT_EQ(v[2], kNoWaveValue);
    EXPECT_NE(v[3], kNoWaveValue);

    run.doc.SetCurrentBurst(1);
    const float* fx = nullptr;
    const float* fv = nullptr;
    const int bins = run.doc.ReadSpectrum({233, 235}, &fx, &fv);
    ASSERT_EQ(bins, run.doc.GetWaveFrequencyCount());
    const auto n = static_cast<std::size_t>(bins);
    std::size_t peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Checked before the comparison below, as a NaN would make the search for the peak
        // meaningless.
        ASSERT_TRUE(std::isfinite(fv[i])) << i;
        if (fv[i] > fv[peak])
            peak = i;
    }
    EXPECT_NEAR(fx[peak], 102 / 1024.0, 0.011);

    double scale = 0.0;
    const float* dx = nullptr;
    const float* dy = nullptr;
    const float* dv = nullptr;
    const int dbins = run.doc.ReadDirectionalSpectrum(37, 233, &scale, &dx, &dy, &dv);
    ASSERT_EQ(dbins, run.doc.GetBurst().dirAxisCount);
    EXPECT_GT(scale, 0.0);
    for (std::size_t i = 0; i < 37 * static_cast<std::size_t>(dbins); ++i)
        ASSERT_TRUE(std::isfinite(dv[i]) && dv[i] > 0.0f) << i;

    // The spectrogram of the mean direction per bin over the four slots.
    std::vector<double> times;
    std::vector<float> values;
    int columns = 0;
    ASSERT_TRUE(run.doc.BuildSpectrogram(233, 0, bins - 1, run.doc.GetWindowStart(), run.doc.GetWindowEnd(), 1, 1,
                                         times, values, &columns));
    EXPECT_EQ(columns, 4);
    // With one bin per row, the first column starts at index 0 and row `peak` is simply
    // values[peak].
    EXPECT_GT(values[peak], 0.0f);
    ASSERT_TRUE(run.doc.BuildSpectrogram(235, 0, bins - 1, run.doc.GetWindowStart(), run.doc.GetWindowEnd(), 1, 1,
                                         times, values, &columns));
    EXPECT_EQ(columns, 4);
    // Takes in the gap column too, so what is written for a slot without a burst has to be finite
    // as well.
    for (float value : values)
        EXPECT_TRUE(std::isfinite(value));
}

} // namespace
