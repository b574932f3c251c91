/*
 * Checks the raw wave document from opening a file to a finished spectrum, on small data files
 * that each test writes to a temporary folder. The fixtures tie a document to a data set and an
 * application state, then open the file, which fixes the burst interval and the number of slots.
 * ReadHeaderSeries must come next, because it finds the file offset of each slot's burst; after it
 * a slot can be chosen, loaded and turned into sample rows or a spectrum. Other tests feed record
 * bytes straight to ReadBurst, or use fake sheets, views and frames to check commands and
 * archiving.
 */
#include "documents/burststsdoc.h"
#include "documents/burststsprocdoc.h"

#include "documentfakes.h"
#include "format/firmwareoptions.h"
#include "records/wavelibrarycalls.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/datafilewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/recordbuilder.h"
#include "testdata/filewriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// A raw wave document over its own data set, with a recording prompt and
// progress pane.
struct WaveFixture {
    // The document keeps working with this data set and state after the constructor, so both are
    // members declared before it and are destroyed after it. With dataSetLoading false, opening a
    // file leaves the workspace's wave settings as they are.
    WaveFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        app.showFileInfo = [this] { ++fileInfoShown; };
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
    }

    // Profiles every 600 s from 10:00; a burst 60 s after each listed one.
    bool Open(const std::vector<int>& burstAfter, int samples = 8, const std::string& name = "run.wpr",
              std::function<void(CQmConf&)> more = {})
    {
        // The list {0, 2, 3} puts bursts at 10:01, 10:21 and 10:31, so the burst due at 10:11 is
        // missing and the span from first to last is 1800 s.
        testdata::ProcessingFileSpec spec;
        spec.burstAfter = burstAfter;
        spec.burstSamples = samples;
        spec.configure = [samples, more](CQmConf& c) {
            c.SetWaveSamples(samples);
            if (more)
                more(c);
            // Set after the caller's own changes, so a test can alter the sample count or the
            // options through its callback but not the 600 s interval or the wave flag.
            c.SetDiagnosticsInterval(600); // a burst every 600 s
            c.SetDiagWaveEnabled(1);
        };
        file = testdata::MakeProcessingFile(spec);
        const auto path = dir / name;
        file.Write(path);
        start = CSystemTime();
        end = CSystemTime();
        return doc.OpenDataFile(path.string(), {}, {}, start, end);
    }

    // Members are destroyed from the last to the first: the document goes before the data and
    // state it was given, and the scoped prompt before the prompt it refers to.
    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgressPane pane;
    int fileInfoShown = 0;
    AppState app;
    OwnedDataSet data;
    CBurstTSDoc doc;
    testdata::ProcessingFile file;
    CSystemTime start;
    CSystemTime end;
};

TEST(BurstTSDoc, OpensARawFileIntoBurstSlots)
{
    WaveFixture f;
    ASSERT_TRUE(f.Open({0, 2, 3}));
    // The slots cover the time span, not the bursts found: 1800 s / 600 s + 1 = 4 slots for three
    // bursts.
    EXPECT_EQ(f.doc.GetBurstInterval(), 600);
    EXPECT_EQ(f.doc.GetBurstCount(), 4);
    EXPECT_EQ(f.doc.GetSamplesPerBurst(), 8);
    EXPECT_EQ(f.doc.GetTitle(), "run:wave(raw)");
    EXPECT_EQ(f.doc.GetWindowStart(), CSystemTime(f.file.burstTimes.front()));
    EXPECT_EQ(f.doc.GetWindowEnd(), CSystemTime(f.file.burstTimes.back()));
    EXPECT_EQ(f.doc.GetBurst().settings.samplesPerBurst, 8);
}

TEST(BurstTSDoc, BurstIntervalIsTheDeploymentModels)
{
    // 1024 samples at 1 Hz do not fit a 600 s interval: the deployment model
    // stretches it, and the slots follow the model, whatever the times of
    // the bursts in the file say.
    WaveFixture f;
    // The two bursts lie 600 s apart, less than one stretched interval, so the division gives 0
    // and one slot remains for both.
    ASSERT_TRUE(f.Open({0, 1}, 1024));
    EXPECT_EQ(f.data.raw.m_conf.GetDiagnosticsInterval(), 600u);
    EXPECT_GT(f.data.raw.m_config.m_waveInterval, 1024);
    EXPECT_EQ(f.doc.GetBurstInterval(), f.data.raw.m_config.m_waveInterval);
    EXPECT_EQ(f.doc.GetBurstCount(), 1);
}

TEST(BurstTSDoc, BurstCountPerIntervalOrPerSecond)
{
    // The count is the 1800 s span divided by the interval, rounded down, plus one: 1800 / 700
    // gives 2, so 3 slots. An interval of 0 counts as 1 s, which avoids a division by zero and
    // gives 1801.
    struct Case {
        int interval;
        int bursts;
    } const cases[] = {{0, 1801}, {1, 1801}, {2, 901}, {600, 4}, {700, 3}};
    for (const Case& c : cases) {
        WaveFixture f;
        ASSERT_TRUE(f.Open({0, 2, 3})); // 1800 s from the first to the last burst
        // Written over the model's value after the open, so that CountBursts works the same span
        // out again with each interval.
        f.data.raw.m_config.m_waveInterval = c.interval;
        EXPECT_EQ(f.doc.CountBursts(), c.bursts) << c.interval;
    }
}

TEST(BurstTSDoc, SpanUnderOneSecondIsRefused)
{
    // With a single burst the first and last times are equal and the span is 0 s. The open fails,
    // tells the user why through the prompt and leaves no slots behind.
    WaveFixture f;
    EXPECT_FALSE(f.Open({1}));
    EXPECT_EQ(f.doc.GetBurstCount(), 0);
    ASSERT_FALSE(f.prompt.entries.empty());
    EXPECT_EQ(f.prompt.entries.back().text.rfind("Invalid data file - Time span check failed.", 0), 0u);
}

TEST(BurstTSDoc, TitleSuffixByDataKind)
{
    // The suffix depends on the structure id of the main data, and an id without one, such as
    // 0x60, gives the bare file name without its extension. No file is opened here; the path and
    // the id are enough for UpdateTitle.
    const std::pair<int, const char*> cases[] = {
        {16, "run:burst(raw)"}, {48, "run:wave(raw)"}, {49, "run:wave(raw)"}, {54, "run:wave(raw)"},
        {57, "run:wave(raw)"},  {128, "run:diag(raw)"}, {0x60, "run"},         {0x20, "run"},
    };
    for (const auto& [id, title] : cases) {
        WaveFixture f;
        f.data.raw.m_path = (f.dir / "run.wpr").string();
        f.data.raw.m_mainData.m_structureId = id;
        f.doc.UpdateTitle();
        EXPECT_EQ(f.doc.GetTitle(), title) << id;
        EXPECT_EQ(f.doc.GetStoredTitle(), title) << id;
    }
}

TEST(BurstTSDoc, SetCurrentBurstStepsAndClamps)
{
    WaveFixture f;
    ASSERT_TRUE(f.Open({0, 1, 2}));
    ASSERT_EQ(f.doc.GetBurstCount(), 3);
    // A code of 0 or more is a slot number; negative codes are moves. Here -1 goes to the first
    // slot, -2 one back but not below 0, -6 one forward, -7 to the last, and -3 to -5 stay. The
    // unlisted -9 ends at slot 0. The result is true when the request would pass the last slot;
    // reaching it with -7 still gives false.
    struct Case {
        int from;
        int code;
        bool end;
        int slot;
    } const cases[] = {
        {2, -6, true, 2},   // a step forward at the last slot
        {0, 5, true, 2},    // beyond the bursts
        {1, -3, false, 1}, {1, -4, false, 1}, {1, -5, false, 1},
        {2, -1, false, 0},  {0, -7, false, 2}, {2, -2, false, 1}, {0, -2, false, 0},
        {0, 1, false, 1},   {1, -9, false, 0},
    };
    for (const Case& c : cases) {
        // Puts the document on the starting slot, since the relative moves depend on where the
        // previous case ended.
        f.doc.SetCurrentBurst(c.from);
        EXPECT_EQ(f.doc.SetCurrentBurst(c.code), c.end) << c.from << " " << c.code;
        EXPECT_EQ(f.doc.GetCurrentBurst(), c.slot) << c.from << " " << c.code;
    }
}

TEST(BurstTSDoc, HeaderSeriesPutsGapsWhereBurstsAreMissing)
{
    WaveFixture f;
    ASSERT_TRUE(f.Open({0, 2, 3}));
    const double* x = nullptr;
    const float* v = nullptr;
    // The result is the number of slots, and the values lie one series after the other: series s
    // at slot i is v[s * 4 + i]. So v[4 + 1] below is the missing burst in the second series, 101.
    ASSERT_EQ(f.doc.ReadHeaderSeries(0x31, {100, 101}, &x, &v), 4);
    const auto& offsets = f.doc.GetBurstOffsets();
    ASSERT_EQ(offsets.size(), 4u);
    // Burst, missing burst, burst, burst.
    const testdata::WaveBurst first = testdata::PatternBurst(8, false, 0);
    EXPECT_FLOAT_EQ(v[0], static_cast<float>(first.header.battery * 0.1));
    EXPECT_EQ(v[1], kNoWaveValue);
    EXPECT_EQ(v[4 + 1], kNoWaveValue);
    EXPECT_NE(v[2], kNoWaveValue);
    EXPECT_NE(v[3], kNoWaveValue);
    // The gap sits at its expected time and points at the next burst.
    CSystemTime gapTime(f.file.burstTimes[0]);
    // The missing burst is expected one interval after the first, at 10:11, while slot 2 takes the
    // time of the file's second burst, 10:21.
    gapTime.AddSeconds(600);
    EXPECT_DOUBLE_EQ(x[1], gapTime.GetOleDate());
    EXPECT_DOUBLE_EQ(x[2], CSystemTime(f.file.burstTimes[1]).GetOleDate());
    EXPECT_NE(offsets[0], 0u);
    EXPECT_EQ(offsets[1], offsets[2]);
    EXPECT_LT(offsets[0], offsets[2]);
    // The counter holds the slots with the gap included, not the three bursts that are in the
    // file.
    EXPECT_EQ(f.data.raw.m_mainData.m_counters[0], 4);
    EXPECT_EQ(f.fileInfoShown, 1);
    ASSERT_FALSE(f.pane.values.empty());
    EXPECT_EQ(f.pane.values.front(), 0);
    EXPECT_EQ(f.pane.values.back(), 100);

    // Each slot's burst loads from its offset.
    for (int slot : {0, 2}) {
        // The gap shifts the numbering: slot 2 holds the second burst of the file, which is why
        // its time is compared with burstTimes[1].
        f.doc.SetCurrentBurst(slot);
        ASSERT_TRUE(f.doc.LoadCurrentBurst()) << slot;
        EXPECT_EQ(f.doc.GetBurst().SampleCount(), 8);
        EXPECT_TRUE(f.doc.GetBurst().IsBurstComplete());
        EXPECT_EQ(CSystemTime(f.doc.GetBurst().burstTime), CSystemTime(f.file.burstTimes[slot == 0 ? 0u : 1u]));
    }
}

TEST(BurstTSDoc, NothingToLoadBeforeTheSlotsAreRead)
{
    WaveFixture f;
    // Opening counts the slots but does not yet locate their bursts, so loading fails and the
    // spectrum has no bins until ReadHeaderSeries has run.
    ASSERT_TRUE(f.Open({0, 2, 3}));
    EXPECT_FALSE(f.doc.LoadCurrentBurst());
    const float* x = nullptr;
    const float* v = nullptr;
    EXPECT_EQ(f.doc.ReadSpectrum({233}, &x, &v), 0);
}

TEST(BurstTSDoc, SampleRowsByBurstLength)
{
    // The row count is not simply the sample count: 1536 samples give 1024 rows, while 2048 are
    // kept whole. With AST each sample takes two rows, so 1024 samples fill 2048.
    struct Case {
        int samples;
        bool ast;
        int rows;
    } const cases[] = {
        {1536, false, 1024},
        {2048, false, 2048},
        {1024, true, 2048}, // an AST row after every sample row
    };
    for (const Case& c : cases) {
        WaveFixture f;
        ASSERT_TRUE(f.Open({0, 1}, c.samples, "run.wpr", [&c](CQmConf& conf) { conf.Set(QmConfField::kFirmwareOptionWord, c.ast ? FirmwareOption::kAst : 0); }));
        ASSERT_EQ(f.doc.HasAst(), c.ast);
        ASSERT_FALSE(f.doc.IsNewestFamily());
        // Called for its side effect of locating the bursts; null is accepted for the series that
        // are not wanted.
        f.doc.ReadHeaderSeries(0x31, {100}, nullptr, nullptr);
        f.doc.SetCurrentBurst(0);
        const double* x = nullptr;
        const float* v = nullptr;
        ASSERT_EQ(f.doc.ReadBurstSamples({27, 39, 237}, &x, &v), c.rows) << c.samples;
        const auto m = static_cast<std::size_t>(c.rows);
        const CWaveDataEx& burst = f.doc.GetBurst();
        // With AST, sample n sits in row 2n and its AST reading in row 2n + 1, so the second
        // pressure is in row 2 instead of row 1.
        const int step = c.ast ? 2 : 1;
        // Times are in days, hence the division by 86400; the AST rows halve the spacing. For a
        // sample interval of 1 s that is 1/172800 of a day.
        const double dt = f.doc.GetSampleInterval() / 86400.0 / step;
        EXPECT_NEAR(x[1] - x[0], dt, 1e-9);
        EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(step)], static_cast<float>(burst.samples[1].pressure));
        if (c.ast) {
            const WaveBurstSample& s = burst.samples[0];
            // Row 1 of the second series is the AST reading of sample 0. A quality of 0 means that
            // there is no usable distance, and the row then holds the missing mark.
            EXPECT_FLOAT_EQ(v[m + 1], s.astQuality != 0 ? static_cast<float>(s.astDistance2) : kNoWaveValue);
            EXPECT_EQ(v[1], kNoWaveValue); // the AST row of a sample type
        }
        // Nothing past the rows is read or written; the last row is set.
        EXPECT_NE(x[m - 1], 0.0);
    }
}

// A raw wave document over a file of the writer's kind for `extension`
// with wave bursts (0x31 and its samples, or the stored results of a
// processed file) after every fourth step.
struct KindFixture {
    bool Open(const std::string& extension, bool loading, std::function<void(CQmConf&)> configure)
    {
        // Must be set before the open, because it decides during the open whether the workspace's
        // wave settings are replaced.
        app.dataSetLoading = loading;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(extension);
        // The processed file keeps its stored results.
        if (extension != ".wpb")
            spec.burstIds = {0x31, 0x30, 0x30};
        // Runs while the file is being made, so the document meets these settings as it would in a
        // real file, by reading the configuration back.
        spec.configure = std::move(configure);
        const testdata::DataFile file = testdata::MakeDataFile(spec);
        const auto path = dir / ("run" + extension);
        file.Write(path);
        CSystemTime start;
        CSystemTime end;
        return doc.OpenDataFile(path.string(), {}, {}, start, end);
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    AppState app;
    OwnedDataSet data;
    CBurstTSDoc doc;
};

// Gives the firmware option word the AST flag alone or zero, so a case does not depend on what the
// file writer chose by default.
void WithAst(CQmConf& c, bool ast) { c.Set(QmConfField::kFirmwareOptionWord, ast ? FirmwareOption::kAst : 0); }

TEST(BurstTSDoc, WaveSettingsBlockByKind)
{
    // The sampling codes do not follow the mode numbers: modes 0, 1 and 2 become codes 1, 2 and 0.
    // For coordinates, SUV collection gives 0, XYZ gives 1 and the remaining cases give 2.
    struct Case {
        const char* name;
        const char* extension;
        std::function<void(CQmConf&)> configure;
        int samplingCode;
        int coordinateCode;
    } const cases[] = {
        {"profiler, 1 Hz", ".wpr", [](CQmConf& c) { c.SetWaveSamplingMode(0); c.SetSuvDataCollection(0); }, 1, 2},
        {"profiler, 2 Hz", ".wpr", [](CQmConf& c) { c.SetWaveSamplingMode(1); c.SetSuvDataCollection(0); }, 2, 2},
        {"profiler, 0.75 Hz", ".wpr", [](CQmConf& c) { c.SetWaveSamplingMode(2); }, 0, 2},
        {"profiler, SUV", ".wpr", [](CQmConf& c) { WithAst(c, true); c.SetSuvDataCollection(1); }, 1, 0},
        {"older profiler", ".prf", [](CQmConf&) {}, 1, 2},
        {"current meter, XYZ", ".svt", [](CQmConf& c) { c.SetCoordinateSystem(1); }, 1, 1},
    };
    for (const Case& c : cases) {
        KindFixture f;
        // Adds one value to each case's configuration; it must reappear unchanged as the block's
        // cellWord.
        ASSERT_TRUE(f.Open(c.extension, false, [&c](CQmConf& conf) {
            c.configure(conf);
            conf.SetUser440(3);
        })) << c.name;
        const WaveBurstSettings& block = f.doc.GetBurst().settings;
        CQmConf& conf = f.data.raw.m_conf;
        EXPECT_EQ(block.familyCode, conf.DetectInstrumentKind()) << c.name;
        EXPECT_EQ(block.samplingRateCode, c.samplingCode) << c.name;
        EXPECT_EQ(block.velocityCoordCode, c.coordinateCode) << c.name;
        // The configuration holds kHz and the block Hz. A zero would make the blanking formula
        // below divide by zero, so it is ruled out first.
        const double frequency = conf.GetHeadFrequency() * 1000.0;
        ASSERT_GT(frequency, 0.0) << c.name;
        EXPECT_DOUBLE_EQ(block.acousticFrequency, frequency) << c.name;
        // For a head of 1000 kHz this is 750 / (1000000 * 0.0625) * 300 = 3.6.
        EXPECT_NEAR(block.blankingDistance, 750.0 / (frequency * 0.0625) * 300.0, 1e-9) << c.name;
        EXPECT_EQ(block.cellWord, 3) << c.name;
        EXPECT_EQ(block.hasAst, conf.HasAst() ? 1 : 0) << c.name;
        EXPECT_EQ(block.modelBeams, f.data.raw.m_config.m_beams) << c.name;
    }
}

TEST(BurstTSDoc, WorkspaceWaveDefaultsWhileADataSetLoads)
{
    // The end frequencies lie just below half the sampling rate: 0.49 at 1 Hz, 0.99 at 2 Hz and
    // 0.37 at 0.75 Hz. AST has two readings per sample, so its limit lies just below the full
    // rate: 0.99, 1.99 and 0.74. AST also moves the basis from pressure to optimized, and SUV
    // collection decides the method.
    struct Case {
        const char* name;
        const char* extension;
        std::function<void(CQmConf&)> configure;
        int method;
        int basis;
        double end;
        double astEnd;
    } const cases[] = {
        {"profiler with AST", ".wpr", [](CQmConf& c) { WithAst(c, true); c.SetSuvDataCollection(0); },
         WaveMethodMLMST, WaveBasisOptimized, 0.49, 0.99},
        {"profiler with AST and SUV", ".wpr", [](CQmConf& c) { WithAst(c, true); c.SetSuvDataCollection(1); },
         WaveMethodSUV, WaveBasisOptimized, 0.49, 0.99},
        {"profiler without AST, 2 Hz", ".wpr", [](CQmConf& c) { WithAst(c, false); c.SetWaveSamplingMode(1); },
         WaveMethodMLM, WaveBasisPressure, 0.99, 1.99},
        {"profiler without AST, 0.75 Hz", ".wpr", [](CQmConf& c) { WithAst(c, false); c.SetWaveSamplingMode(2); },
         WaveMethodMLM, WaveBasisPressure, 0.37, 0.74},
        {"older profiler", ".prf", [](CQmConf&) {}, WaveMethodPUV, WaveBasisPressure, 0.49, 0.99},
        {"current meter", ".svt", [](CQmConf&) {}, WaveMethodPUV, WaveBasisPressure, 0.49, 0.99},
    };
    for (const Case& c : cases) {
        for (bool loading : {true, false}) {
            KindFixture f;
            // A reference, so the open changes these settings in place. The copy is put back at
            // the end of each pass, and the values set here show whether the open wrote anything.
            CWaveProcParam& settings = GetWorkspaceWaveProcParam(&f.app);
            const CWaveProcParam saved = settings;
            settings.m_method = 0;
            settings.m_spectrumBasis = -1;
            settings.m_endFrequency = 0.0;
            settings.m_astEndFrequency = 0.0;
            ASSERT_TRUE(f.Open(c.extension, loading, c.configure)) << c.name;
            // With on-board processing the settings would come from the configuration instead of
            // these defaults, which the next test covers.
            ASSERT_EQ(f.data.raw.m_config.m_onboardProcessing, 0) << c.name;
            if (loading) {
                EXPECT_EQ(settings.m_method, c.method) << c.name;
                EXPECT_EQ(settings.m_spectrumBasis, c.basis) << c.name;
                EXPECT_DOUBLE_EQ(settings.m_endFrequency, c.end) << c.name;
                EXPECT_DOUBLE_EQ(settings.m_astEndFrequency, c.astEnd) << c.name;
            } else {
                // Only a data set being loaded sets the workspace's settings.
                EXPECT_EQ(settings.m_method, 0) << c.name;
                EXPECT_EQ(settings.m_spectrumBasis, -1) << c.name;
                EXPECT_EQ(settings.m_endFrequency, 0.0) << c.name;
            }
            settings = saved;
        }
    }
}

TEST(BurstTSDoc, StoredSettingsOfTheConfigurationBecomeTheWorkspaces)
{
    // An instrument that processes on board, and a processed data file,
    // carry the wave settings in their configuration.
    for (const char* extension : {".wpr", ".wpb"}) {
        KindFixture f;
        CWaveProcParam& settings = GetWorkspaceWaveProcParam(&f.app);
        const CWaveProcParam saved = settings;
        settings.m_method = 0;
        ASSERT_TRUE(f.Open(extension, true, [](CQmConf& c) {
            WithAst(c, false);
            c.SetDiagWaveEnabled(1);
            c.SetOnboardWaveProcessing(1);
            // The test above shows that a .wpr profiler without AST defaults to MLM, so finding
            // PUV there proves that the stored method won over the default.
            c.SetWaveMethod(WaveMethodPUV);
        })) << extension;
        // Worked out directly from the configuration as it was read back from the file. The check
        // after it makes sure that the method survived the writing, or the comparisons would prove
        // little.
        CWaveProcParam expected;
        expected.SetDefaultsFromConfig(f.data.raw.m_conf);
        ASSERT_EQ(expected.m_method, WaveMethodPUV);
        EXPECT_EQ(settings.m_method, expected.m_method) << extension;
        EXPECT_DOUBLE_EQ(settings.m_endFrequency, expected.m_endFrequency) << extension;
        EXPECT_EQ(settings.m_spectrumBasis, expected.m_spectrumBasis) << extension;
        // The burst record is set up with them.
        EXPECT_EQ(f.doc.GetBurst().procPar.method, expected.m_method) << extension;
        settings = saved;
    }
}

TEST(BurstTSDoc, Commands)
{
    WaveFixture f;
    // Fakes that record the target, the page mask and the number of shows. No file is opened, so
    // the commands must work on an empty document.
    docfakes::FakeSheet processing;
    docfakes::FakeSheet view;
    int runs = 0;
    f.app.processingSheet = &processing;
    f.app.viewSheet = &view;
    f.app.runProcessing = [&runs] { ++runs; return true; };
    struct Case {
        int id;
        bool enabled;
    } const cases[] = {
        {32876, true}, {32862, true}, {32884, true}, {32908, true}, {33127, false},
    };
    for (const Case& c : cases) {
        // Starts with the opposite of the expected enabled state and with checked set, so the
        // handler passes only if it writes both fields.
        DocumentCommandState state{!c.enabled, true};
        ASSERT_TRUE(f.doc.GetCommandState(c.id, state)) << c.id;
        EXPECT_EQ(state.enabled, c.enabled) << c.id;
        EXPECT_FALSE(state.checked) << c.id;
    }
    DocumentCommandState state;
    // An id the document does not know is reported as not handled by both calls, and not as a
    // disabled command.
    EXPECT_FALSE(f.doc.GetCommandState(33000, state));
    EXPECT_FALSE(f.doc.OnCommand(33000));

    ASSERT_TRUE(f.doc.OnCommand(32876));
    EXPECT_EQ(processing.target, &f.doc);
    // The mask has one bit per page: 12 is 4 + 8, bits 2 and 3. The view sheet's 50 is 2 + 16 +
    // 32, three pages.
    EXPECT_EQ(processing.pageMask, 12u); // the quality and the wave page
    EXPECT_EQ(processing.shows, 1);
    ASSERT_TRUE(f.doc.OnCommand(32908));
    EXPECT_EQ(view.target, &f.doc);
    EXPECT_EQ(view.pageMask, 50u);
    EXPECT_EQ(view.shows, 1);
    EXPECT_TRUE(f.doc.IsWaveDocument());

    f.doc.OnCommand(32862);
    f.doc.OnCommand(32884);
    EXPECT_EQ(runs, 2);
    // An averaged data set cannot be processed: "S&tart" is disabled.
    f.data.averaged = true;
    // The command itself checks this as well as the menu state: running it now leaves the count at
    // 2. 32884 has no such condition and still runs, which makes 3.
    ASSERT_TRUE(f.doc.GetCommandState(32862, state));
    EXPECT_FALSE(state.enabled);
    f.doc.OnCommand(32862);
    EXPECT_EQ(runs, 2);
    f.doc.OnCommand(32884);
    EXPECT_EQ(runs, 3);

    // The gaps handler flips the flag and redraws the views.
    docfakes::FakeView v;
    f.doc.AddView(&v);
    const int before = f.doc.GetViewSettings().m_showDataGaps;
    f.doc.OnShowDataGaps();
    EXPECT_NE(f.doc.GetViewSettings().m_showDataGaps, before);
    ASSERT_FALSE(v.hints.empty());
    EXPECT_EQ(v.hints.back(), CBurstTSDoc::kHintNewSeries);
    // The view is declared after the fixture and so is destroyed first; it has to leave the
    // document before that.
    f.doc.RemoveView(&v);
}

std::vector<std::uint8_t> Concat(const std::vector<std::vector<std::uint8_t>>& records)
{
    std::vector<std::uint8_t> out;
    for (const auto& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST(BurstTSDoc, ReadBurstBuildsAHeaderFromA06AndA80Record)
{
    // The two clocks differ in each date and time part from year to second, so a time mixed from
    // both records would not match either.
    const fw::SYSTEMTIME clock06{2023, 5, 0, 3, 14, 25, 36, 0};
    const fw::SYSTEMTIME clock80{2024, 6, 0, 4, 15, 26, 37, 0};
    struct Case {
        bool clockIn06;
        bool with80;
        fw::SYSTEMTIME expected;
    } const cases[] = {
        {true, true, clock06},
        {false, true, clock80}, // no clock in the 0x06 record: the 0x80 record's
        {true, false, clock06},
    };
    for (const Case& c : cases) {
        testdata::RecordBuilder r06(0x06, 36);
        r06.U16(4, 4); // samples
        if (c.clockIn06)
            r06.ClockAt(12, clock06);
        std::vector<std::vector<std::uint8_t>> records{r06.Build()};
        if (c.with80) {
            testdata::RecordBuilder r80(0x80, 44);
            // Readings are stored as scaled integers: 131 is 13.1 for the battery, 2345 is a
            // heading of 234.5, -12 a pitch of -1.2, and 1712 a temperature of 17.12, with two
            // decimals.
            r80.ClockAt(4, clock80).U16(14, 131).U16(16, 15010).U16(18, 2345).I16(20, -12).I16(22, 34).I16(28, 1712);
            records.push_back(r80.Build());
        }
        testdata::WaveSampleValues sample;
        sample.pressure = 10250;
        for (int i = 0; i < 4; ++i)
            records.push_back(testdata::WaveSampleRecord(sample));
        // A following header marks where the next burst begins. ReadBurst has to stop in front of
        // it, although it has already taken its four samples.
        records.push_back(testdata::WaveBurstHeader({}));
        const std::vector<std::uint8_t> bytes = Concat(records);

        // No data set or state is given to this document: ReadBurst needs just the scanner over
        // the bytes.
        CBurstTSDoc doc;
        CQmDataBuffer scanner(bytes.data(), bytes.size());
        ASSERT_TRUE(doc.ReadBurst(scanner));
        const CWaveDataEx& b = doc.GetBurst();
        EXPECT_EQ(b.SampleCount(), 4);
        EXPECT_TRUE(b.IsBurstComplete());
        EXPECT_EQ(CSystemTime(b.headerTime), CSystemTime(c.expected));
        // The stored 10250 is in thousandths, so it reads as 10.25, and the burst's window offset
        // is added to it.
        EXPECT_FLOAT_EQ(static_cast<float>(b.samples[3].pressure), 10.25f + static_cast<float>(b.astWindowOffset));
        if (c.with80) {
            EXPECT_DOUBLE_EQ(b.batteryVoltage, 13.1);
            EXPECT_DOUBLE_EQ(b.heading, 234.5);
            EXPECT_DOUBLE_EQ(b.pitch, -1.2);
            EXPECT_DOUBLE_EQ(b.temperature, 17.12);
        } else {
            EXPECT_EQ(b.batteryVoltage, 0.0);
        }
        // The burst header that follows is left for the next read.
        EXPECT_EQ(scanner.Tell(), static_cast<std::int64_t>(bytes.size() - records.back().size()));
    }
}

TEST(BurstTSDoc, ReadBurstStartsAHeaderlessBurstAt12)
{
    testdata::WaveHeaderValues next;
    next.samples = 2;
    // A 0x12 record with one sample, then a proper header with its two samples. The first read
    // must end at the header without using it up, or the second would not find its burst.
    const std::vector<std::uint8_t> bytes = Concat({testdata::RecordBuilder(0x12, 42).Build(),
                                                    testdata::WaveSampleRecord({}), testdata::WaveBurstHeader(next),
                                                    testdata::WaveSampleRecord({}), testdata::WaveSampleRecord({})});
    CBurstTSDoc doc;
    CQmDataBuffer scanner(bytes.data(), bytes.size());
    ASSERT_TRUE(doc.ReadBurst(scanner));
    EXPECT_EQ(doc.GetBurst().SampleCount(), 0); // no header: nothing taken
    ASSERT_TRUE(doc.ReadBurst(scanner));
    EXPECT_EQ(doc.GetBurst().SampleCount(), 2);
    EXPECT_TRUE(doc.GetBurst().IsBurstComplete());
}

// A view of a wave child frame that stores one number.
class WaveView : public FramedView, public ArchivedView {
public:
    void OnUpdate(fw::DocumentObserver*, std::intptr_t) override {}
    DocumentFrame* GetParentFrame() override { return frame; }
    // The same call writes or reads the number, depending on the direction of the archive, so both
    // ways use one order.
    void Serialize(fw::Archive& ar) override { ar.Exchange(value); }

    DocumentFrame* frame = nullptr;
    std::int32_t value = 0;
};

// A wave child frame: the main view and the three pane views, made with the
// frame.
class WaveFrame : public DocumentFrame {
public:
    WaveFrame()
    {
        // Each view points back at its frame, which is how the document can group views by frame
        // when it stores them.
        for (WaveView* v : {&main, &burst, &spectrum, &contour})
            v->frame = this;
    }
    // A copy's views would still point at the frame they were copied from, so frames must stay
    // where they are made.
    WaveFrame(const WaveFrame&) = delete;
    WaveFrame& operator=(const WaveFrame&) = delete;
    bool GetPlacement(fw::WindowPlacement& out) override
    {
        out = placement;
        return true;
    }
    bool SetPlacement(const fw::WindowPlacement& p) override
    {
        placement = p;
        return true;
    }
    fw::DocumentObserver* GetMainView() override { return &main; }
    // This order is the order in the archive. Changing it would hand the stored values to the
    // wrong panes when they are read.
    std::vector<ArchivedView*> GetArchivedViews() override { return {&main, &burst, &spectrum, &contour}; }
    void AttachTo(fw::Document& doc)
    {
        for (WaveView* v : {&main, &burst, &spectrum, &contour})
            doc.AddView(v);
    }

    WaveView main, burst, spectrum, contour;
    fw::WindowPlacement placement;
};

// Both wave documents store four views per frame and open the frames that
// are missing when read.
template <class Doc>
void CheckWaveArchive(const std::string& title)
{
    // A deque adds frames at the end without moving the earlier ones, so the documents' view
    // pointers stay valid. It is declared before the document and therefore outlives it.
    std::deque<WaveFrame> frames;
    Doc stored;
    stored.SetTitle(title);
    for (int i = 0; i < 2; ++i) {
        WaveFrame& f = frames.emplace_back();
        f.AttachTo(stored);
        // Each view gets its own number, 1 to 4 in the first frame and 11 to 14 in the second, so
        // a swapped view or frame shows up after loading.
        f.main.value = 10 * i + 1;
        f.burst.value = 10 * i + 2;
        f.spectrum.value = 10 * i + 3;
        f.contour.value = 10 * i + 4;
    }
    fw::Archive out;
    stored.Serialize(out);

    // Walks through the stored bytes in order: the title, a placement block of fixed size, then
    // the counts, 2 frames and 2 * 4 = 8 views.
    fw::Archive counts(out.GetBuffer());
    EXPECT_EQ(counts.ReadString(), title);
    std::array<std::uint8_t, fw::WindowPlacement::kSize> placement{};
    counts.ReadBytes(fw::MutableBytes(placement.data(), placement.size()));
    EXPECT_EQ(counts.ReadInt32(), 2);
    EXPECT_EQ(counts.ReadInt32(), 8);

    // Reading into a document with its first frame opens one more.
    std::deque<WaveFrame> opened;
    Doc loaded;
    opened.emplace_back().AttachTo(loaded);
    int opens = 0;
    // Called for each frame the archive has beyond those present. It attaches the views before
    // returning, since the document goes on to read their values.
    loaded.SetFrameOpener([&](CMyDocument& doc) -> DocumentFrame* {
        ++opens;
        WaveFrame& f = opened.emplace_back();
        f.AttachTo(doc);
        return &f;
    });
    fw::Archive in(out.GetBuffer());
    loaded.Serialize(in);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(loaded.GetTitle(), title);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].contour.value, 14);
    EXPECT_EQ(opened[0].burst.value, 2);

    // A frame that cannot be made ends the load with the archive error.
    Doc refused;
    // This document has neither a frame nor an opener, so there is nowhere to put the stored
    // views.
    fw::Archive again(out.GetBuffer());
    EXPECT_THROW(refused.Serialize(again), fw::ArchiveException);
}

TEST(BurstTSDoc, ArchiveStoresFourViewsPerFrameAndOpensTheMissingFrames)
{
    CheckWaveArchive<CBurstTSDoc>("run:wave(raw)");
    CheckWaveArchive<CBurstTSProcDoc>("run:wave");
}

TEST(BurstTSDoc, CreateViewGraphsAsksEveryWaveView)
{
    // Both an observer and a chart view. The document holds its views as observers and has to find
    // out which ones can make a graph; the plain fake view must be passed over.
    struct GraphView : fw::DocumentObserver, WaveGraphView {
        void OnUpdate(fw::DocumentObserver*, std::intptr_t) override {}
        void CreateGraph() override { ++made; }
        int made = 0;
    };
    CBurstTSDoc doc;
    GraphView a;
    GraphView b;
    docfakes::FakeView other; // no wave chart
    doc.AddView(&a);
    doc.AddView(&other);
    doc.AddView(&b);
    doc.CreateViewGraphs();
    EXPECT_EQ(a.made, 1);
    EXPECT_EQ(b.made, 1);
}

TEST(BurstTSDoc, SeaBurstProcessesThroughTheLinkedLibrary)
{
    // Makes sure that no replacement for the library calls is in force, as this test is meant to
    // run the real calculation.
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    WaveFixture f;
    CWaveProcParam& settings = GetWorkspaceWaveProcParam(&f.app);
    const CWaveProcParam saved = settings;
    // Chosen before the open and still valid after it, because the fixture does not count as a
    // data set being loaded.
    settings.m_method = WaveMethodPUV;
    settings.m_spectrumBasis = WaveBasisPressure;
    // Built here instead of through the fixture's Open, which has no way to replace the pattern
    // bursts with a simulated sea.
    testdata::ProcessingFileSpec spec;
    spec.burstAfter = {0, 1};
    spec.burst = [](int) { return testdata::SeaPuvBurst(0.5, 102, 60.0); };
    spec.configure = [](CQmConf& c) {
        c.SetWaveSamples(1024);
        c.SetDiagnosticsInterval(600);
        c.SetDiagWaveEnabled(1);
    };
    f.file = testdata::MakeProcessingFile(spec);
    const auto path = f.dir / "sea.wpr";
    f.file.Write(path);
    ASSERT_TRUE(f.doc.OpenDataFile(path.string(), {}, {}, f.start, f.end));
    // Locates the bursts; without it LoadCurrentBurst below would return false.
    ASSERT_GE(f.doc.ReadHeaderSeries(0x31, {100}, nullptr, nullptr), 1);
    f.doc.SetCurrentBurst(0);
    ASSERT_TRUE(f.doc.LoadCurrentBurst());
    EXPECT_EQ(f.doc.GetBurst().SampleCount(), 1024);
    const float* x = nullptr;
    const float* v = nullptr;
    // Two series are asked for, so v holds 2 * bins values, one series after the other, and the
    // loop below goes through both.
    const int bins = f.doc.ReadSpectrum({233, 215}, &x, &v);
    EXPECT_GT(bins, 0);
    EXPECT_EQ(bins, f.doc.GetBurst().dirAxisCount);
    // Every value is a number or the missing mark.
    for (int i = 0; i < 2 * bins; ++i)
        EXPECT_TRUE(std::isfinite(v[i])) << i;
    settings = saved;
}

} // namespace
