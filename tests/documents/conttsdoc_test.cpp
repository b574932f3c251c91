/*
 * Tests the time series documents of current profiles: CContTSDoc on raw files and CContTSProcDoc
 * on processed ones, whose quality records can reject cells. A Fixture writes a generated file,
 * reads it into its own data set and looks values up by code, cell and point. Records are seeded
 * with their step number, so a value shows which record it came from. Averaging and the display of
 * gaps take effect while a file is read, so they must be set before the read, or changed by a
 * command that reads again. Fakes for the prompt, progress pane, sheets and frame record what the
 * document tells the rest of the program.
 */
#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documentfakes.h"

#include "format/qmrecord.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/datafilewriter.h"
#include "testdata/seriesfile.h"
#include "workspace/ombrelguidoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using docfakes::FakeFrame;
using docfakes::FakeSheet;

constexpr float kMissing = CGraphData::kMissing;
// The beam and cell counts have to agree with the configuration that DataFileSpecFor gives,
// because a profile with another cell count is counted as undecodable.
constexpr int kBeams = 3;
constexpr int kCells = 20;
const fw::SYSTEMTIME kStart{2021, 3, 0, 5, 12, 0, 0, 0};

// The second argument is the spacing and not an offset: Step(1, 61) is 61 s after the start, one
// second past the regular step.
fw::SYSTEMTIME Step(int i, int seconds = 60) { return testdata::AddSeconds(kStart, static_cast<long long>(i) * seconds); }

// A profiler file (ids 0x20, 3 beams, 20 cells, 60 s) with a record at each
// step but those skipped; record i carries the pattern of seed i.
testdata::SeriesFile ProfilerFile(int steps, const std::set<int>& skipped = {}, const char* extension = ".wpr")
{
    testdata::SeriesFile file(testdata::DataFileSpecFor(extension), 60);
    // A skipped step leaves a hole in the times, and the records after it keep their own time and
    // seed. With 10 steps and step 4 skipped, 9 records are written and the fifth of them carries
    // time and seed 5.
    for (int i = 0; i < steps; ++i)
        if (skipped.count(i) == 0)
            file.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));
    return file;
}

// A document over its own data set, with a recording prompt and progress
// pane and fake sheets.
template <typename Doc>
struct Fixture {
    Fixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        app.viewSheet = &viewSheet;
        app.processingSheet = &processingSheet;
        // Counts the runs and reports success, so the commands can be tested with no processing
        // behind them.
        app.runProcessing = [this] {
            ++processingRuns;
            return true;
        };
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
        frame.AttachTo(doc);
    }

    // The window goes in as the wish of the test and comes back in windowStart and windowEnd as
    // what was read. The file times handed over are fixed at steps 0 and 60, whatever the file's
    // real length.
    bool Read(const testdata::SeriesFile& file, CSystemTime start = {}, CSystemTime end = {})
    {
        const auto path = dir / ("run" + file.Spec().extension);
        file.Write(path);
        windowStart = start;
        windowEnd = end;
        return doc.ReadData(path.string(), CSystemTime(kStart), CSystemTime(Step(60)), windowStart, windowEnd,
                            progress.Callback());
    }

    // Gives -1 when the series does not exist or the point lies past its end, so a failed lookup
    // shows up as a wrong number.
    float Value(int code, int cell, int bin)
    {
        const double* times = nullptr;
        const float* values = nullptr;
        const int n = doc.GetGraphData().GetSeries(code, cell, &times, &values);
        return values != nullptr && bin < n ? values[bin] : -1.0f;
    }
    // Takes the time axis of code 0, cell 0. There is no range check here, so the point must
    // exist.
    double TimeAt(int bin)
    {
        const double* times = nullptr;
        const float* values = nullptr;
        doc.GetGraphData().GetSeries(0, 0, &times, &values);
        return times[bin];
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgress progress;
    fw::RecordingProgressPane pane;
    FakeSheet viewSheet;
    FakeSheet processingSheet;
    int processingRuns = 0;
    AppState app;
    OwnedDataSet data;
    // Follows app and data in the declaration, since it is given pointers to both and must be
    // destroyed first.
    Doc doc;
    FakeFrame frame;
    CSystemTime windowStart;
    CSystemTime windowEnd;
};

using RawFixture = Fixture<CContTSDoc>;
using ProcFixture = Fixture<CContTSProcDoc>;

// One hour counts both ends: 3600 / 60 + 1 = 61 points. With no averaging asked for, the averaging
// window equals the 60 s sample interval.
TEST(ContTSDoc, OneHourAtSixtySecondsGivesSixtyOnePoints)
{
    RawFixture f;
    ASSERT_TRUE(f.Read(ProfilerFile(61)));
    EXPECT_EQ(f.doc.GetSampleCount(), 61);
    EXPECT_EQ(f.doc.GetSampleInterval(), 60);
    EXPECT_EQ(f.doc.GetPointCount(), 61);
    EXPECT_EQ(f.doc.GetCellCount(), kCells);
    EXPECT_EQ(f.doc.GetAveragingWindow(), 60);
    EXPECT_DOUBLE_EQ(f.TimeAt(60), CSystemTime(Step(60)).GetOleDate());
    EXPECT_TRUE(f.prompt.entries.empty());
    // The counts of the read: points, nothing undecodable, no gaps.
    EXPECT_EQ(f.data.raw.m_mainData.m_counters[0], 61);
    EXPECT_EQ(f.data.raw.m_mainData.m_counters[5], 0);
    // The views learn of the new series.
    ASSERT_FALSE(f.frame.main.hints.empty());
    EXPECT_EQ(f.frame.main.hints.back(), 1);
}

// Empty times ask for the whole file, a window wider than the file is cut down to it, and one
// inside the file is kept. Both ends count as points, so steps 10 to 20 give 11.
TEST(ContTSDoc, TheWindowIsWrittenBackAsRead)
{
    struct Case {
        CSystemTime start, end;
        CSystemTime wantStart, wantEnd;
        int points;
    };
    const CSystemTime first(Step(0)), last(Step(30));
    const Case cases[] = {
        {CSystemTime(), CSystemTime(), first, last, 31},
        {CSystemTime(Step(-60)), CSystemTime(Step(90)), first, last, 31}, // early start, late end
        {CSystemTime(Step(10)), CSystemTime(Step(20)), CSystemTime(Step(10)), CSystemTime(Step(20)), 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start.Format());
        RawFixture f;
        ASSERT_TRUE(f.Read(ProfilerFile(31), k.start, k.end));
        EXPECT_EQ(f.windowStart, k.wantStart);
        EXPECT_EQ(f.windowEnd, k.wantEnd);
        EXPECT_EQ(f.doc.GetWindowStart(), k.wantStart);
        EXPECT_EQ(f.doc.GetFirstTime(), k.wantStart);
        EXPECT_EQ(f.doc.GetPointCount(), k.points);
    }
}

TEST(ContTSDoc, MountingDepthDefaultsToTheProfilesFarEnd)
{
    struct Case {
        int cells;
        double cellSize, blankingCm, depth;
    };
    // The far end is cells x size plus the blanking in metres, rounded up to a whole metre: 20 x
    // 0.5 + 0.5 = 10.5 gives 11, and 3 x 0.75 + 0.2 = 2.45 gives 3. A value that is already whole,
    // such as 10, stays.
    const Case cases[] = {{20, 0.5, 50.0, 11.0}, {10, 1.0, 0.0, 10.0}, {3, 0.75, 20.0, 3.0}, {1, 0.1, 1.0, 1.0}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(DefaultMountingDepth(k.cells, k.cellSize, k.blankingCm), k.depth);

    RawFixture f;
    ASSERT_TRUE(f.Read(ProfilerFile(3)));
    const CConfig& config = f.data.raw.m_config;
    EXPECT_DOUBLE_EQ(f.doc.GetMountingDepth(), DefaultMountingDepth(config.m_cells, config.m_cellSize, config.m_blanking));
    // A depth that is set stays.
    RawFixture g;
    // Set before the read, because the read fills in the default only where no depth has been set.
    g.doc.GetViewSettings().m_mountingDepth = 4.5;
    ASSERT_TRUE(g.Read(ProfilerFile(3)));
    EXPECT_DOUBLE_EQ(g.doc.GetMountingDepth(), 4.5);
}

// Each case begins with a good read of 11 points and then fails in its own way. A bad header and a
// window without length are reported through the prompt, while a missing file and an empty path
// fail without a message. The earlier series must survive all four.
TEST(ContTSDoc, AFailedReadReportsAndKeepsTheOldSeries)
{
    struct Case {
        const char* name;
        std::function<bool(RawFixture&)> read;
        const char* message;
    };
    const Case cases[] = {
        {"bad header",
         [](RawFixture& f) {
             testdata::SeriesFile bad(testdata::DataFileSpecFor(".wpr"), 60);
             auto bytes = bad.Image();
             // XOR with a value other than zero changes the byte whatever it held, so each of the
             // three places is sure to differ from what was written.
             bytes[30] ^= 0x5A; // the hardware structure's checksum no longer holds
             bytes[48 + 100] ^= 0x5A;
             bytes[272 + 100] ^= 0x5A;
             const auto path = f.dir / "bad.wpr";
             testdata::FileWriter w;
             w.AddBytes(bytes);
             w.Write(path);
             CSystemTime s, e;
             return f.doc.ReadData(path.string(), CSystemTime(kStart), CSystemTime(Step(60)), s, e, {});
         },
         "Invalid data file header"},
        {"span under a second",
         [](RawFixture& f) { return f.Read(ProfilerFile(5), CSystemTime(Step(2)), CSystemTime(Step(2))); },
         "Invalid data file - Time span check failed.\r\n\r\nThis may be due to an incomplete processed data "
         "file.\r\nPlease try reprocessing."},
        {"missing file",
         [](RawFixture& f) {
             CSystemTime s, e;
             return f.doc.ReadData((f.dir / "none.wpr").string(), CSystemTime(kStart), CSystemTime(Step(60)), s, e,
                                   {});
         },
         nullptr},
        {"empty path",
         [](RawFixture& f) {
             CSystemTime s, e;
             return f.doc.ReadData("", CSystemTime(kStart), CSystemTime(Step(60)), s, e, {});
         },
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RawFixture f;
        ASSERT_TRUE(f.Read(ProfilerFile(11)));
        const float speed = f.Value(0, 3, 7);
        // Cleared so that the count below covers the failing read alone.
        f.prompt.entries.clear();
        EXPECT_FALSE(k.read(f));
        // A null message stands for a failure that must not prompt at all.
        if (k.message != nullptr) {
            ASSERT_EQ(f.prompt.Texts().size(), 1u);
            EXPECT_EQ(f.prompt.Texts()[0], k.message);
        } else {
            EXPECT_TRUE(f.prompt.entries.empty());
        }
        EXPECT_EQ(f.doc.GetPointCount(), 11);
        EXPECT_FLOAT_EQ(f.Value(0, 3, 7), speed);
    }
}

TEST(ContTSDoc, TitleCarriesTheRawSuffixByStructureId)
{
    struct Case {
        const char* extension;
        const char* title;
    };
    // Four extensions give the raw suffix, while .pnx gives the bare file name. The stored title
    // has to match the shown one in all cases.
    const Case cases[] = {
        {".wpr", "run:curr(raw)"}, {".prf", "run:curr(raw)"}, {".svt", "run:curr(raw)"},
        {".cpr", "run:curr(raw)"}, {".pnx", "run"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.extension);
        RawFixture f;
        auto spec = testdata::DataFileSpecFor(k.extension);
        spec.steps = 8;
        const testdata::DataFile file = testdata::MakeDataFile(spec);
        const auto path = f.dir / (std::string("run") + k.extension);
        file.Write(path);
        CSystemTime start(file.firstTime), end(file.lastTime);
        ASSERT_TRUE(f.doc.ReadData(path.string(), start, end, start, end, {}));
        EXPECT_EQ(f.doc.GetTitle(), k.title);
        EXPECT_EQ(f.doc.GetStoredTitle(), k.title);
    }
}

// A code from 0 up is a position and is clamped to the last point, here 60, while the negative
// codes are commands or leave the position alone. The result is true when the request went past
// the end, not when the end was reached: kLastPoint lands on 60 and still gives false.
TEST(ContTSDoc, PlaybackStepsAndClamps)
{
    RawFixture f;
    ASSERT_TRUE(f.Read(ProfilerFile(61)));
    struct Case {
        int from;
        int code;
        bool atEnd;
        int position;
    };
    const Case cases[] = {
        {60, CContTSDoc::kStepForward, true, 60}, {0, 61, true, 60},     {0, CContTSDoc::kStepBack, false, 0},
        {5, CContTSDoc::kFirstPoint, false, 0},   {5, CContTSDoc::kLastPoint, false, 60},
        {5, -3, false, 5},                         {5, -4, false, 5},     {5, -5, false, 5},
        {5, 7, false, 7},                          {5, 1000, true, 60},   {5, CContTSDoc::kStepForward, false, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " " << k.code);
        // Puts the playback at a known point first; only the second call is under test.
        f.doc.SetPlaybackPosition(k.from);
        EXPECT_EQ(f.doc.SetPlaybackPosition(k.code), k.atEnd);
        EXPECT_EQ(f.doc.GetPlaybackPosition(), k.position);
    }
    // A playback interval of 5.
    f.doc.GetViewSettings().m_playbackInterval = 5;
    f.doc.SetPlaybackPosition(50);
    EXPECT_FALSE(f.doc.SetPlaybackPosition(CContTSDoc::kStepForward));
    EXPECT_EQ(f.doc.GetPlaybackPosition(), 55);
    EXPECT_FALSE(f.doc.SetPlaybackPosition(CContTSDoc::kStepForward));
    EXPECT_EQ(f.doc.GetPlaybackPosition(), 60);
    EXPECT_TRUE(f.doc.SetPlaybackPosition(CContTSDoc::kStepForward));
    EXPECT_EQ(f.doc.GetPlaybackPosition(), 60);
}

// Step 4 of ten is missing. For data that is not averaged it still takes up a point, which holds
// either the missing value or a copy of the next record. For averaged data the hole is closed and
// nine points remain.
TEST(ContTSDoc, AMissingRecordIsAGapOrCarriesTheNextRecord)
{
    struct Case {
        bool showGaps;
        bool averaged;
        int points;
        int gaps;
    };
    const Case cases[] = {{true, false, 10, 1}, {false, false, 10, 1}, {true, true, 9, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.showGaps << k.averaged);
        RawFixture f;
        // Both flags have to be in place before the read, because it is the read that decides
        // about the gap point.
        f.doc.GetViewSettings().m_showDataGaps = k.showGaps ? 1 : 0;
        f.data.averaged = k.averaged;
        ASSERT_TRUE(f.Read(ProfilerFile(10, {4})));
        ASSERT_EQ(f.doc.GetPointCount(), k.points);
        EXPECT_EQ(f.doc.GetGapCount(), k.gaps);
        EXPECT_EQ(f.data.raw.m_mainData.m_counters[5], k.gaps);
        if (k.averaged) {
            // No gap: the record after the missing one is point 4.
            EXPECT_DOUBLE_EQ(f.TimeAt(4), CSystemTime(Step(5)).GetOleDate());
            continue;
        }
        // The filled-in point has the time of the missing step and not that of the record it
        // copies.
        EXPECT_DOUBLE_EQ(f.TimeAt(4), CSystemTime(Step(4)).GetOleDate());
        for (int code : {0, 1, 2, 8, 12, 17, 21, 27, 28, 30, 36, 46}) {
            SCOPED_TRACE(code);
            for (int cell : {0, 19}) {
                if (k.showGaps)
                    EXPECT_FLOAT_EQ(f.Value(code, cell, 4), kMissing);
                else
                    EXPECT_FLOAT_EQ(f.Value(code, cell, 4), f.Value(code, cell, 5));
            }
        }
        // Makes the comparison above meaningful: if records 3 and 5 were alike, a copy of the
        // wrong neighbour would pass too.
        EXPECT_NE(f.Value(17, 0, 3), f.Value(17, 0, 5));
    }
}

// Six good profiles are mixed with two of 5 cells at steps 2 and 3. The odd ones are passed over
// and counted, and neither takes a point nor spoils the good record of the same time.
TEST(ContTSDoc, UndecodableRecordsAreCounted)
{
    testdata::SeriesFile file = ProfilerFile(0);
    for (int i = 0; i < 6; ++i) {
        file.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));
        if (i == 2 || i == 3) // a profile of 5 cells among those of 20
            file.AddProfile(Step(i), testdata::PatternValues(kBeams, 5, i));
    }
    RawFixture f;
    ASSERT_TRUE(f.Read(file));
    EXPECT_EQ(f.doc.GetPointCount(), 6);
    EXPECT_EQ(f.doc.GetUndecodableCount(), 2);
    EXPECT_EQ(f.data.raw.m_mainData.m_counters[0], 6);
    // A record of another cell count is no checksum error.
    EXPECT_EQ(f.data.raw.m_mainData.m_counters[1], 0);
}

// When the first and last file times are equal, the span is 0 and progress cannot be a share of
// it. The calls must still start at 0, not fall, stay within 100 and end there.
TEST(ContTSDoc, ProgressRisesFromZeroToOneHundred)
{
    struct Case {
        const char* name;
        bool sameFileTimes;
    };
    const Case cases[] = {{"file span", false}, {"first equals last", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RawFixture f;
        const auto path = f.dir / "run.wpr";
        ProfilerFile(200).Write(path);
        const CSystemTime first(kStart);
        const CSystemTime last = k.sameFileTimes ? first : CSystemTime(Step(199));
        ASSERT_TRUE(f.doc.ReadData(path.string(), first, last, f.windowStart, f.windowEnd, f.progress.Callback()));
        const auto& calls = f.progress.calls;
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), 0);
        EXPECT_EQ(calls.back(), 100);
        for (std::size_t i = 1; i < calls.size(); ++i) {
            EXPECT_GE(calls[i], calls[i - 1]);
            EXPECT_LE(calls[i], 100);
        }
    }
}

// The command flips the setting and reads the file again without a new call to Read. That is why
// point 4 changes from a copy of record 5 to the missing value and back.
TEST(ContTSDoc, ShowDataGapsRereadsAndUpdatesTheViews)
{
    RawFixture f;
    ASSERT_TRUE(f.Read(ProfilerFile(10, {4})));
    DocumentCommandState state;
    ASSERT_TRUE(f.doc.GetCommandState(ContTSCommand::kShowDataGaps, state));
    EXPECT_FALSE(state.checked);
    EXPECT_FLOAT_EQ(f.Value(0, 0, 4), f.Value(0, 0, 5));
    // The first read has already sent its hint, so the list is emptied to show that the command
    // causes exactly one update.
    f.frame.series.hints.clear();

    EXPECT_TRUE(f.doc.OnCommand(ContTSCommand::kShowDataGaps));
    EXPECT_EQ(f.doc.GetViewSettings().m_showDataGaps, 1);
    ASSERT_TRUE(f.doc.GetCommandState(ContTSCommand::kShowDataGaps, state));
    EXPECT_TRUE(state.checked);
    EXPECT_FLOAT_EQ(f.Value(0, 0, 4), kMissing);
    EXPECT_EQ(f.frame.series.hints, std::vector<std::intptr_t>{1});
    EXPECT_EQ(f.pane.shown, std::vector<std::string>{"Updating...  "});
    EXPECT_EQ(f.pane.hides, 1);
    EXPECT_FALSE(f.pane.visible);
    // The wait cursor must be switched on once and then off again, or it would stay after the
    // update.
    EXPECT_EQ(f.pane.waitCursor, (std::vector<bool>{true, false}));
    ASSERT_FALSE(f.pane.values.empty());
    EXPECT_EQ(f.pane.values.back(), 100);

    EXPECT_TRUE(f.doc.OnCommand(ContTSCommand::kShowDataGaps));
    EXPECT_EQ(f.doc.GetViewSettings().m_showDataGaps, 0);
    EXPECT_FLOAT_EQ(f.Value(0, 0, 4), f.Value(0, 0, 5));
}

// kStart is disabled for averaged data and then runs nothing, while kInitialProcessing runs even
// there. The sheet commands touch one sheet each and start no processing.
TEST(ContTSDoc, CommandsReachTheSheetsAndTheProcessing)
{
    struct Case {
        int id;
        bool averaged;
        bool enabled;
        int runs;
        int viewShows;
        int processingShows;
    };
    const Case cases[] = {
        {ContTSCommand::kStart, false, true, 1, 0, 0},
        {ContTSCommand::kStart, true, false, 0, 0, 0},
        {ContTSCommand::kInitialProcessing, true, true, 1, 0, 0},
        {ContTSCommand::kViewSettings, false, true, 0, 1, 0},
        {ContTSCommand::kSettings, false, true, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        RawFixture f;
        f.data.averaged = k.averaged;
        DocumentCommandState state;
        ASSERT_TRUE(f.doc.GetCommandState(k.id, state));
        EXPECT_EQ(state.enabled, k.enabled);
        EXPECT_FALSE(state.checked);
        // True means that the id is known. The disabled kStart also returns true although nothing
        // is run.
        EXPECT_TRUE(f.doc.OnCommand(k.id));
        EXPECT_EQ(f.processingRuns, k.runs);
        EXPECT_EQ(f.viewSheet.shows, k.viewShows);
        EXPECT_EQ(f.processingSheet.shows, k.processingShows);
        EXPECT_EQ(f.processingSheet.binds, 0); // shown without binding anew
        if (k.viewShows != 0) {
            EXPECT_EQ(f.viewSheet.target, &f.doc);
            EXPECT_EQ(f.viewSheet.pageMask, 51u);
        }
    }
    RawFixture f;
    DocumentCommandState state;
    // An id that the document does not know is refused by both calls, which lets a caller tell it
    // from a disabled command.
    EXPECT_FALSE(f.doc.GetCommandState(32000, state));
    EXPECT_FALSE(f.doc.OnCommand(32000));
}

// The offset of 12.5 is set before the read. It survives an ordinary read, but goes back to 0 when
// the read is part of loading a data set.
TEST(ContTSDoc, ADataSetLoadResetsTheQualitySettings)
{
    struct Case {
        bool loading;
        double offset;
    };
    for (const Case& k : {Case{true, 0.0}, Case{false, 12.5}}) {
        RawFixture f;
        f.app.dataSetLoading = k.loading;
        f.data.profProcParam.m_compassOffset = 12.5;
        ASSERT_TRUE(f.Read(ProfilerFile(3)));
        EXPECT_DOUBLE_EQ(f.data.profProcParam.m_compassOffset, k.offset);
    }
}

// The compass offset of the quality settings is added to every record's
// heading before the velocities are turned to East, North, Up: the same
// file read with an offset of 90 degrees shows each direction a quarter
// turn further round, East taking North's value and North East's negated.
TEST(ContTSDoc, TheCompassOffsetTurnsEveryDirection)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    // The capture copies the earlier callback before the assignment replaces it. The usual
    // configuration is thus still applied, and only the coordinate system is changed on top of it.
    spec.configure = [base = spec.configure](CQmConf& c) {
        if (base)
            base(c);
        c.SetCoordinateSystem(1); // XYZ: the heading turns them to ENU
    };
    testdata::SeriesFile file(spec, 60);
    for (int i = 0; i < 3; ++i)
        file.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));

    RawFixture plain;
    RawFixture turned;
    // The one difference between the two documents, which read the same file, so that any change
    // in direction comes from the offset.
    turned.data.profProcParam.m_compassOffset = 90.0;
    ASSERT_TRUE(plain.Read(file));
    ASSERT_TRUE(turned.Read(file));
    ASSERT_EQ(plain.doc.GetPointCount(), 3);
    ASSERT_EQ(turned.doc.GetPointCount(), 3);
    constexpr int kEast = SeriesCode::kVelEast;
    constexpr int kNorth = kEast + 1;
    constexpr int kUp = kEast + 2;
    int moving = 0;
    for (int bin = 0; bin < 3; ++bin) {
        for (int cell = 0; cell < kCells; ++cell) {
            const float speed = plain.Value(SeriesCode::kSpeed, cell, bin);
            EXPECT_NEAR(turned.Value(SeriesCode::kSpeed, cell, bin), speed, 1e-4) << cell;
            if (speed < 0.01f)
                continue; // no direction to speak of
            ++moving;
            const auto from = static_cast<double>(plain.Value(SeriesCode::kDirection, cell, bin));
            const auto to = static_cast<double>(turned.Value(SeriesCode::kDirection, cell, bin));
            // Adding 360 keeps the argument of fmod from going negative: a turn from 300 to 30
            // degrees gives -270 + 360 = 90.
            const double turn = std::fmod(to - from + 360.0, 360.0);
            EXPECT_NEAR(turn, 90.0, 0.01) << "bin " << bin << " cell " << cell;
            EXPECT_NEAR(turned.Value(kEast, cell, bin), plain.Value(kNorth, cell, bin), 1e-4);
            EXPECT_NEAR(turned.Value(kNorth, cell, bin), -plain.Value(kEast, cell, bin), 1e-4);
            EXPECT_NEAR(turned.Value(kUp, cell, bin), plain.Value(kUp, cell, bin), 1e-4);
        }
    }
    // Keeps the test from passing with every cell skipped as too slow: of the 60 cells looked at,
    // more than 30 must have been compared.
    EXPECT_GT(moving, 3 * kCells / 2);
}

// Three samples per bin make a window of 3 x 60 = 180 s and turn nine records into three points. A
// point takes the time of the last record in its bin, which for bin 0 is step 2.
TEST(ContTSDoc, AveragingWindowBinsSeveralRecords)
{
    RawFixture f;
    f.doc.GetViewSettings().m_samples = 3;
    ASSERT_TRUE(f.Read(ProfilerFile(9)));
    EXPECT_EQ(f.doc.GetAveragingWindow(), 180);
    ASSERT_EQ(f.doc.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(f.TimeAt(0), CSystemTime(Step(2)).GetOleDate());
    // Amplitudes come straight from the records: the bin holds their mean.
    double sum = 0.0;
    // The expected mean is built from the patterns of records 0 to 2 at index 5, which is cell 5
    // of the first beam.
    for (int i = 0; i < 3; ++i)
        sum += testdata::PatternValues(kBeams, kCells, i).amplitude[5];
    EXPECT_FLOAT_EQ(f.Value(SeriesCode::kAmpBeam1, 5, 0), static_cast<float>(sum / 3.0));
}

// --- the processed document


testdata::SeriesFile ProcessedFile(const std::function<void(testdata::SeriesFile&, int)>& quality, int steps = 3)
{
    testdata::SeriesFile file(testdata::DataFileSpecFor(".wpb"), 60);
    for (int i = 0; i < steps; ++i) {
        file.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));
        // Called straight after each profile, so a quality record follows the profile it belongs
        // to. The callback may also write a record with another time, or none.
        quality(file, i);
    }
    return file;
}

TEST(ContTSProcDoc, RejectedCellsAreLeftOutOfTheMeans)
{
    ProcFixture f;
    f.doc.GetViewSettings().m_samples = 3; // one bin of three records
    const auto file = ProcessedFile([](testdata::SeriesFile& w, int i) {
        // Cell 2 is rejected in all three records, so its mean has nothing to build on and must be
        // missing. Cell 3 is rejected in the middle record alone and is averaged over the other
        // two.
        std::vector<std::pair<int, std::uint8_t>> rejected = {{2, 1}};
        if (i == 1)
            rejected.emplace_back(3, 1);
        w.AddQuality(Step(i), testdata::QualityValues(kBeams, kCells, rejected, i));
    });
    ASSERT_TRUE(f.Read(file));
    EXPECT_EQ(f.doc.GetTitle(), "run:curr(proc)");
    ASSERT_EQ(f.doc.GetPointCount(), 1);
    for (int code : {0, 1, 8, 12, 17, 21})
        EXPECT_FLOAT_EQ(f.Value(code, 2, 0), kMissing) << code;
    // Cell 3 is the mean of the two records that kept it.
    const float amp = (testdata::PatternValues(kBeams, kCells, 0).amplitude[3] +
                       testdata::PatternValues(kBeams, kCells, 2).amplitude[3]) /
                      2.0f;
    EXPECT_FLOAT_EQ(f.Value(SeriesCode::kAmpBeam1, 3, 0), amp);
    // The quality records' SNR (20 dB) replaced the records' own.
    EXPECT_FLOAT_EQ(f.Value(SeriesCode::kSnrBeam1, 0, 0), 20.0f);
    // The file information's counters are not written.
    EXPECT_EQ(f.data.processed.m_mainData.m_counters[0], 0);
}

// The quality records reject all cells, which makes their effect easy to see: a missing speed
// means the record was applied, a real one that it was not. A record with the wrong time costs its
// own profile the correction, but not those that follow.
TEST(ContTSProcDoc, OnlyAQualityRecordOfTheProfilesTimeIsApplied)
{
    struct Case {
        const char* name;
        std::function<void(testdata::SeriesFile&, int)> quality;
        int points;
        std::vector<bool> applied; // per record
    };
    const auto rejectAll = [](int i) {
        std::vector<std::pair<int, std::uint8_t>> r;
        for (int c = 0; c < kCells; ++c)
            r.emplace_back(c, 1);
        (void)i;
        return r;
    };
    const Case cases[] = {
        {"another time",
         [&](testdata::SeriesFile& w, int i) {
             // The record of step 1 is dated 61 s after the start in place of 60, so a single
             // second is enough for it not to match.
             w.AddQuality(i == 1 ? Step(i, 61) : Step(i), testdata::QualityValues(kBeams, kCells, rejectAll(i), i));
         },
         4,
         {true, false, true, true}},
        {"an empty time",
         [&](testdata::SeriesFile& w, int i) {
             w.AddQuality(i == 1 ? fw::SYSTEMTIME{} : Step(i), testdata::QualityValues(kBeams, kCells, rejectAll(i), i));
         },
         4,
         {true, false, true, true}},
        {"none after the second",
         [&](testdata::SeriesFile& w, int i) {
             // Profiles 2 and 3 have no quality record behind them and must keep their values.
             if (i < 2)
                 w.AddQuality(Step(i), testdata::QualityValues(kBeams, kCells, rejectAll(i), i));
         },
         4,
         {true, true, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProcFixture f;
        ASSERT_TRUE(f.Read(ProcessedFile(k.quality, 4)));
        ASSERT_EQ(f.doc.GetPointCount(), k.points);
        for (int i = 0; i < k.points; ++i) {
            SCOPED_TRACE(i);
            if (k.applied[static_cast<std::size_t>(i)])
                EXPECT_FLOAT_EQ(f.Value(SeriesCode::kSpeed, 0, i), kMissing);
            else
                EXPECT_NE(f.Value(SeriesCode::kSpeed, 0, i), kMissing);
        }
    }
}

// The same file goes through both documents, and the stored codes must match exactly and not just
// within a tolerance. Without quality records the processed document adds no arithmetic of its
// own; the titles are what differs.
TEST(ContTSProcDoc, WithoutQualityRecordsTheReadEqualsARawRead)
{
    const auto file = ProcessedFile([](testdata::SeriesFile&, int) {}, 12);
    ProcFixture proc;
    ASSERT_TRUE(proc.Read(file));
    RawFixture raw;
    ASSERT_TRUE(raw.Read(file));
    ASSERT_EQ(proc.doc.GetPointCount(), 12);
    ASSERT_EQ(raw.doc.GetPointCount(), 12);
    EXPECT_EQ(raw.doc.GetTitle(), "run:curr(raw)");
    EXPECT_EQ(proc.doc.GetTitle(), "run:curr(proc)");
    for (int code = 0; code < SeriesCode::kCodeLimit; ++code) {
        // The codes up to the limit are not all backed by a series, so those without one are
        // passed over.
        if (!CGraphData::IsStoredCode(code))
            continue;
        for (int cell : {0, 7, 19})
            for (int bin = 0; bin < 12; ++bin)
                ASSERT_EQ(proc.Value(code, cell, bin), raw.Value(code, cell, bin)) << code << " " << cell << " " << bin;
    }
}

// The raw document closes such a hole when the data is averaged. The processed one keeps it:
// records at steps 0, 1 and 3 give four points, with point 2 missing.
TEST(ContTSProcDoc, AGapBeforeALateRecordWhateverTheAveragedFlag)
{
    ProcFixture f;
    f.data.averaged = true;
    f.doc.GetViewSettings().m_showDataGaps = 1;
    testdata::SeriesFile file(testdata::DataFileSpecFor(".wpb"), 60);
    for (int i : {0, 1, 3}) {
        file.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));
        file.AddQuality(Step(i), testdata::QualityValues(kBeams, kCells, {}, i));
    }
    ASSERT_TRUE(f.Read(file));
    ASSERT_EQ(f.doc.GetPointCount(), 4);
    EXPECT_FLOAT_EQ(f.Value(SeriesCode::kSpeed, 0, 2), kMissing);
}

} // namespace

namespace {

// Whatever the damage, the read must succeed and its progress end at 100. The number of points is
// only bounded from above, because a spoilt record drops out.
TEST(ContTSDoc, DamagedFilesAreReadAroundTheirDamage)
{
    struct Case {
        testdata::DataDamage damage;
        const char* name;
    };
    const Case cases[] = {
        {testdata::DataDamage::None, "clean"},
        {testdata::DataDamage::BadChecksums, "bad checksums"},
        {testdata::DataDamage::CutTail, "cut tail"},
        {testdata::DataDamage::StrayA5, "stray sync bytes"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RawFixture f;
        auto spec = testdata::DataFileSpecFor(".wpr");
        spec.steps = 24;
        const testdata::DataFile file = testdata::MakeDataFile(spec, {k.damage});
        const auto path = f.dir / "run.wpr";
        file.Write(path);
        CSystemTime start;
        CSystemTime end;
        ASSERT_TRUE(f.doc.ReadData(path.string(), CSystemTime(file.firstTime), CSystemTime(file.lastTime), start, end,
                                   f.progress.Callback()));
        // Every point lies in the window; a spoilt record is no point.
        EXPECT_LE(f.doc.GetPointCount(), f.doc.GetSampleCount());
        EXPECT_EQ(f.progress.calls.back(), 100);
        const double* times = nullptr;
        const float* values = nullptr;
        const int n = f.doc.GetGraphData().GetSeries(SeriesCode::kPressure, 0, &times, &values);
        for (int i = 0; i < n; ++i) {
            // The times are in days, so the tolerance of 1e-9 is about 0.09 ms: enough for
            // rounding, far less than one 60 s step.
            EXPECT_GE(times[i], start.GetOleDate() - 1e-9);
            EXPECT_LE(times[i], end.GetOleDate() + 1e-9);
        }
    }
}

// Thirty years at one record a second come to nearly 950 million points. The read itself still
// returns true, but it leaves no points and reports the lack of memory once, so a caller cannot
// rely on the result alone.
TEST(ContTSDoc, AWindowTooLongToHoldIsReportedAsALackOfMemory)
{
    // Two records thirty years apart at one a second: far more bins than
    // the store takes.
    testdata::SeriesFile file(testdata::DataFileSpecFor(".wpr"), 1);
    file.AddProfile(Step(0), testdata::PatternValues(kBeams, kCells, 0));
    file.AddProfile(testdata::MakeTime(2051, 3, 5, 12), testdata::PatternValues(kBeams, kCells, 1));
    RawFixture f;
    ASSERT_TRUE(f.Read(file));
    EXPECT_EQ(f.doc.GetPointCount(), 0);
    ASSERT_EQ(f.prompt.Texts().size(), 1u);
    EXPECT_EQ(f.prompt.Texts()[0], "Not enough memory.\nConsider installing the 64-bit version of Kalvo.");
}

// The cases sit at the edges of the ranges. Quantities 13 and 34 need both a profile and a cell, 0
// and 5 need a cell only, and 6, 12, 35 and -1 need neither.
TEST(ContTSDoc, QuantitiesThatNeedACell)
{
    struct Case {
        int quantity;
        bool profile;
        bool cell;
    };
    const Case cases[] = {{0, false, true},  {5, false, true},  {6, false, false}, {12, false, false},
                          {13, true, true},  {34, true, true},  {35, false, false}, {-1, false, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(IsProfileQuantity(k.quantity), k.profile) << k.quantity;
        EXPECT_EQ(IsCellQuantity(k.quantity), k.cell) << k.quantity;
    }
}

} // namespace

namespace {

// Here the documents are given no data set of their own, so they find their records through
// app.workspace. Raw and processed files must land in separate records of the same workspace.
TEST(ContTSDoc, ReadsIntoTheWorkspaceDocumentsRecords)
{
    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    AppState app;
    app.dataSetLoading = true;
    auto workspace = std::make_unique<COmbrelGUIDoc>(app);
    app.workspace = workspace.get();
    workspace->m_profProcParam.m_compassOffset = 7.0;
    // With this flag set, the missing step 4 does not become a gap point, and the start command is
    // disabled further down.
    workspace->m_isAveraged = true;

    const auto rawPath = dir / "run.wpr";
    ProfilerFile(10, {4}).Write(rawPath);
    CContTSDoc raw;
    raw.SetAppState(&app);
    CSystemTime start;
    CSystemTime end;
    ASSERT_TRUE(raw.ReadData(rawPath.string(), CSystemTime(kStart), CSystemTime(Step(9)), start, end, {}));
    EXPECT_EQ(workspace->m_rawFileInfo.m_path, rawPath.string());
    EXPECT_EQ(&raw.GetFileInfo(), &workspace->m_rawFileInfo);
    EXPECT_DOUBLE_EQ(workspace->m_profProcParam.m_compassOffset, 0.0); // reset by the data-set load
    EXPECT_EQ(raw.GetPointCount(), 9); // an averaged data set: no gap point
    DocumentCommandState state;
    ASSERT_TRUE(raw.GetCommandState(ContTSCommand::kStart, state));
    EXPECT_FALSE(state.enabled);

    testdata::SeriesFile processed(testdata::DataFileSpecFor(".wpb"), 60);
    for (int i = 0; i < 3; ++i) {
        processed.AddProfile(Step(i), testdata::PatternValues(kBeams, kCells, i));
        processed.AddQuality(Step(i), testdata::QualityValues(kBeams, kCells, {}, i));
    }
    const auto processedPath = dir / "run.wpb";
    processed.Write(processedPath);
    CContTSProcDoc proc;
    proc.SetAppState(&app);
    ASSERT_TRUE(proc.ReadData(processedPath.string(), CSystemTime(kStart), CSystemTime(Step(2)), start, end, {}));
    EXPECT_EQ(workspace->m_processedFileInfo.m_path, processedPath.string());
    // Reading the processed file must leave the raw file's record as it was.
    EXPECT_EQ(workspace->m_rawFileInfo.m_path, rawPath.string());
    EXPECT_EQ(proc.GetPointCount(), 3);

    // A new workspace document replaces the old one.
    auto next = std::make_unique<COmbrelGUIDoc>(app);
    app.workspace = next.get();
    // The document was not told of the change, so it has to look the workspace up at each call and
    // may not keep the address from the read.
    EXPECT_EQ(&raw.GetFileInfo(), &next->m_rawFileInfo);
    // Released only now that app.workspace points to the new one, so the pointer does not dangle
    // in between.
    workspace.reset();
    EXPECT_TRUE(prompt.entries.empty());
}

// A view that also offers DefaultGraphView. It counts the calls, so a test can tell one call from
// none or several.
struct GraphView : docfakes::FakeView, DefaultGraphView {
    void CreateDefaultGraph() override { ++graphs; }
    int graphs = 0;
};

// The view without the second interface stands between the two that have it. It must be passed
// over without ending the walk, so both others are called exactly once.
TEST(ContTSDoc, DefaultGraphsGoToTheViewsThatCarryThem)
{
    CContTSDoc doc;
    GraphView a, b;
    docfakes::FakeView plain;
    doc.AddView(&a);
    doc.AddView(&plain);
    doc.AddView(&b);
    doc.CreateDefaultGraphs();
    EXPECT_EQ(a.graphs, 1);
    EXPECT_EQ(b.graphs, 1);
}

} // namespace
