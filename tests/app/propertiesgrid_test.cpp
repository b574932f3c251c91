// The information grid: its rows as a table of (category, caption, value),
// built without a window, and the tree that shows them.
#include "app/infogrid/propertiesgrid.h"

#include "format/fileinfo.h"
#include "format/instrumentkind.h"
#include "format/firmwareoptions.h"
#include "format/qmconf.h"
#include "platform/dateformat.h"
#include "testdata/configwriter.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Row = std::pair<std::string, std::string>;

// Pins the date form so that "Start", "Stop" and "Deployment time" read the same everywhere.
struct PinnedDates {
    // The pin lasts as long as the object that holds it, so a test that compares date texts keeps
    // a PinnedDates as a named local declared before the grid is filled. A temporary would be gone
    // by the next statement.
    fw::ScopedDateFormat pinned{"%d.%m.%Y", "%H:%M:%S"};
};

// Builds the two halves of a file information by hand: m_conf, the file's configuration, comes
// from the kind's spec, while m_config, the deployment model, gets just its kind and two flags.
// Nothing is loaded from one into the other here, so a test that changes a setting must change it
// in the half the row is read from.
CFileInfo InfoForKind(int kind)
{
    CFileInfo info;
    // For kTavoProfiler this gives "/exp/deploy1.wpr", which the grid splits into the "Name" row
    // "deploy1.wpr" and the "Path" row "/exp/".
    info.m_path = "/exp/deploy1" + testdata::ConfigSpecForKind(kind).extension;
    info.m_conf = testdata::MakeConfig(testdata::ConfigSpecForKind(kind));
    info.m_config.m_kind = kind;
    // With both flags at 0 the statistics hold one data kind, so they have five rows. A test that
    // wants the second kind sets one of the two after this call.
    info.m_config.m_waveEnabled = 0;
    info.m_config.m_diagEnabled = 0;
    return info;
}

// The rows under a category, in order.
std::vector<Row> RowsOf(const CPropertiesGrid& grid, const std::string& category)
{
    // The name is looked up among all rows, not just the top categories. "Profile Data" is a row
    // under the statistics and also the parent of its own counters, so it can be passed here as
    // well.
    const int cat = grid.FindItem(category);
    std::vector<Row> out;
    // A missing category gives an empty list rather than a failure, so a caller that indexes into
    // the result has to know that the category is there, or check the size first.
    if (cat < 0)
        return out;
    const auto& rows = grid.GetRows();
    // A row's parent is an index into this same vector. Comparing it with cat keeps direct
    // children alone: "# Valid meas" comes back for "Profile Data" but not for "Data File
    // Statistics".
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent == cat)
            out.emplace_back(rows[i].caption, rows[i].value);
    }
    return out;
}

// Keeps the order of the rows, so tests can compare whole blocks and find where one block ends and
// the next begins.
std::vector<std::string> CaptionsOf(const CPropertiesGrid& grid, const std::string& category)
{
    std::vector<std::string> out;
    for (const auto& [caption, value] : RowsOf(grid, category))
        out.push_back(caption);
    return out;
}

std::string ValueOf(const CPropertiesGrid& grid, const std::string& category, const std::string& caption)
{
    for (const auto& [c, v] : RowsOf(grid, category)) {
        if (c == caption)
            return v;
    }
    return "<none>";
}

bool Has(const CPropertiesGrid& grid, const std::string& category, const std::string& caption)
{
    return ValueOf(grid, category, caption) != "<none>";
}

// Goes by the row's category flag, not by whether it has children, so a data kind row such as
// "Profile Data" is not listed although counters hang below it.
std::vector<std::string> Categories(const CPropertiesGrid& grid)
{
    std::vector<std::string> out;
    for (const auto& r : grid.GetRows()) {
        if (r.category)
            out.push_back(r.caption);
    }
    return out;
}

} // namespace

// Follows one kind of data through the whole statistics block: the path is split, the span is
// written as dates, and the counters go one level deeper. The full lists are compared, so an
// added, lost or reordered row fails the test.
TEST(PropertiesGrid, StatisticsNameTheFileItsSpanAndCounts)
{
    PinnedDates pinned;
    CFileInfo info = InfoForKind(kTavoProfiler);
    info.m_mainData.m_structureId = 0x2A;
    // The third field of SYSTEMTIME is the day of the week, left at 0 here; the day of the month
    // is the fourth. So 3, 0, 5 reads as "05.03" and the last field, 120, becomes the ".120" after
    // the seconds.
    info.m_mainData.m_spanFirst.Set(fw::SYSTEMTIME{2021, 3, 0, 5, 14, 7, 9, 120});
    info.m_mainData.m_spanLast.Set(fw::SYSTEMTIME{2021, 3, 0, 8, 14, 7, 9, 0});
    info.m_mainData.m_spanSamples = 433;
    // The counters are found by position: 0 valid, 1 checksum errors, 2 sync errors, 5 time gaps.
    // Positions 3 and 4 are not set, and the four rows expected below have no line for them.
    info.m_mainData.m_counters[0] = 430;
    info.m_mainData.m_counters[1] = 3;
    info.m_mainData.m_counters[2] = 1;
    info.m_mainData.m_counters[5] = 2; // the readers' gap count

    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    EXPECT_EQ(Categories(grid), (std::vector<std::string>{"Data File Statistics", "User Settings",
                                                          "Hardware Configuration", "Head Configuration"}));
    const std::vector<Row> expected{{"Name", "deploy1.wpr"},
                                    {"Path", "/exp/"},
                                    {"Start", "05.03.2021 14:07:09.120"},
                                    {"Stop", "08.03.2021 14:07:09.000"},
                                    {"Profile Data", "433 samples"}};
    EXPECT_EQ(RowsOf(grid, "Data File Statistics"), expected);
    // The counters stand under the data kind's own row, which is why the statistics list above
    // ends at "433 samples".
    EXPECT_EQ(RowsOf(grid, "Profile Data"), (std::vector<Row>{{"# Valid meas", "430"},
                                                              {"# Checksum errors", "3"},
                                                              {"# Sync errors", "1"},
                                                              {"# Time gaps", "2"}}));
}

// The caption of a data kind depends on its structure id and also on its place. An id that names
// no kind gives an empty caption in the first place and "N/A" in the second: 0x10 and 0x70 are
// tried in both.
TEST(PropertiesGrid, DataKindCaptionsByStructureId)
{
    struct Case {
        int firstId;
        const char* first;
        int secondId;
        const char* second;
    };
    // Several ids share a caption: 0x01 and 0x81 are current data, 0x20, 0x21, 0x24, 0x2A and 0x2B
    // profile data, 0x31 and 0x60 wave data. The second id 0 is the case of a kind that was never
    // set.
    const Case cases[] = {
        {0x01, "Current Data", 0x31, "Wave Data"},     {0x81, "Current Data", 0x60, "Wave Data"},
        {0x20, "Profile Data", 0x80, "Diagnostics Data"}, {0x21, "Profile Data", 0x70, "N/A"},
        {0x24, "Profile Data", 0x10, "N/A"},           {0x2A, "Profile Data", 0, "N/A"},
        {0x2B, "Profile Data", 0x31, "Wave Data"},     {0x10, "", 0x31, "Wave Data"},
        {0x70, "", 0x31, "Wave Data"},
    };
    for (const Case& c : cases) {
        CFileInfo info = InfoForKind(kSorvantaProfiler);
        // Without this flag the second data kind would have no row, and stats would hold five
        // entries instead of six.
        info.m_config.m_waveEnabled = 1;
        info.m_mainData.m_structureId = c.firstId;
        // The two sample counts differ, so a caption paired with the other kind's count would show
        // up in the comparisons.
        info.m_mainData.m_spanSamples = 7;
        info.m_secondData.m_structureId = c.secondId;
        info.m_secondData.m_spanSamples = 3;
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        const auto stats = RowsOf(grid, "Data File Statistics");
        // Stops the test before stats[4] and stats[5] are read. The first four rows are Name,
        // Path, Start and Stop, and the two data kinds follow.
        ASSERT_EQ(stats.size(), 6u) << c.firstId;
        EXPECT_EQ(stats[4], (Row{c.first, "7 samples"})) << c.firstId;
        EXPECT_EQ(stats[5], (Row{c.second, "3 samples"})) << c.secondId;
    }
}

// Either flag alone is enough to bring in the second data kind; with both at 0 its row is left out
// even though its id and a count are filled in.
TEST(PropertiesGrid, SecondDataKindOnlyWithWavesOrDiagnostics)
{
    struct Case {
        int wave;
        int diag;
        bool shown;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        CFileInfo info = InfoForKind(kSorvantaProfiler);
        info.m_config.m_waveEnabled = c.wave;
        info.m_config.m_diagEnabled = static_cast<std::int16_t>(c.diag);
        info.m_secondData.m_structureId = 0x80;
        info.m_secondData.m_counters[0] = 12; // counts alone do not show it
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        // Five rows are Name, Path, Start, Stop and the first data kind; the sixth is the second
        // kind.
        EXPECT_EQ(RowsOf(grid, "Data File Statistics").size(), c.shown ? 6u : 5u);
    }
}

// The grid must cope with a file information that no file was read into. The statistics still come
// first and keep their row for the first data kind, with an empty caption.
TEST(PropertiesGrid, AFileInformationWithoutDataKindsStillBuilds)
{
    CFileInfo info; // nothing read: kind 0, no configuration
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    EXPECT_EQ(Categories(grid).front(), "Data File Statistics");
    EXPECT_EQ(RowsOf(grid, "Data File Statistics")[4].first, "");
}

// Checks the current meter's own block row by row, in order, and then that the common rows begin
// right behind it.
TEST(PropertiesGrid, CurrentMeterBlock)
{
    CFileInfo info = InfoForKind(kSorvantaCurrentMeter);
    CConfig& c = info.m_config;
    c.m_measurementInterval = 600;
    c.m_averageInterval = 60;
    c.m_measurementLoad = 25;
    // Held in centimetres and shown in metres with two decimals: 12.46 cm is 0.1246 m, shown as
    // "0.12 m". The blanking of 50 below becomes "0.50 m" the same way.
    c.m_transmitLength = 12.46;
    c.m_blanking = 50;
    c.m_compassUpdateRate = 1;
    c.m_diagEnabled = 1;
    c.m_diagSamples = 20;
    // For this kind the value appears under "Diag - Cell number", so the row's caption does not
    // follow the field's name.
    c.m_diagBeams = 2;
    c.m_diagPings = 8;
    // The interval is set in the file's configuration, unlike the other diagnostics settings
    // above, which are in the deployment model. "Diag - Interval" shows this value.
    info.m_conf.SetDiagnosticsInterval(43200);
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    const auto rows = RowsOf(grid, "User Settings");
    // The block is twelve rows long, so index 12 is the first common row. A row added to the block
    // has to move both this bound and the index checked at the end.
    const std::vector<Row> head(rows.begin(), rows.begin() + 12);
    EXPECT_EQ(head, (std::vector<Row>{{"Measurement interval", "600 sec"},
                                      {"Sampling rate", "NORMAL"},
                                      {"Average interval", "60 sec"},
                                      {"Measurement load", "25 %"},
                                      {"Transmit pulse length", "0.12 m"},
                                      {"Blanking distance", "0.50 m"},
                                      {"Compass update rate", "1 sec"},
                                      {"Diagnostics measurements", "ENABLED"},
                                      {"Diag - Interval", "43200 sec"},
                                      {"Diag - #Samples", "20"},
                                      {"Diag - Cell number", "2"},
                                      {"Diag - #Pings", "8"}}));
    EXPECT_EQ(rows[12].first, "Power output");
}

// Covers the velocimeter's sampling rate, its velocity range by index, and the choice between
// burst and continuous measuring.
TEST(PropertiesGrid, PellanBlock)
{
    struct Case {
        int samplesPerBurst;
        std::uint16_t averageInterval;
        int rangeIndex;
        const char* rate;
        const char* range;
    };
    // The rates fit 512 divided by the average interval in whole numbers: 512 / 16 = 32, 512 / 8 =
    // 64 and 512 / 600 = 0, shown as "0 Hz". An interval of 0 cannot be divided by and gives
    // "N/A". Range indexes 0 and 6 have a text; 7 and -1 lie outside and give "N/A". The blank
    // before the range is part of the text.
    const Case cases[] = {
        {0, 16, 0, "32 Hz", " 7.00 m/s"},
        {2048, 8, 6, "64 Hz", " 0.01 m/s"},
        {0, 0, 7, "N/A", "N/A"},    // no average interval, no such range
        {0, 600, -1, "0 Hz", "N/A"},
    };
    for (const Case& k : cases) {
        CFileInfo info = InfoForKind(kPellanVelocimeter);
        // The burst length is set in both the file's configuration and the deployment model so
        // that the two halves agree, as they would after reading one file.
        info.m_conf.SetSamplesPerBurst(k.samplesPerBurst);
        info.m_config.m_samplesPerBurst = static_cast<std::uint16_t>(k.samplesPerBurst);
        info.m_config.m_averageInterval = k.averageInterval;
        info.m_config.m_velocityRangeCode = k.rangeIndex;
        info.m_config.m_measurementInterval = 300;
        // 1.46 cm is shown in millimetres with one decimal, "14.6 mm".
        info.m_config.m_samplingVolume = 1.46; // cm
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Sampling rate"), k.rate);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Nominal velocity range"), k.range);
        // Zero samples per burst means continuous measuring: the interval of 300 is then not
        // shown, and the "Samples per burst" row is left out altogether.
        EXPECT_EQ(ValueOf(grid, "User Settings", "Burst interval"), k.samplesPerBurst ? "300 sec" : "CONTINUOUS");
        EXPECT_EQ(Has(grid, "User Settings", "Samples per burst"), k.samplesPerBurst != 0);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Sampling volume"), "14.6 mm");
        // Common rows without the power and analog rows, and no pings per burst.
        EXPECT_FALSE(Has(grid, "User Settings", "Power output") &&
                     CaptionsOf(grid, "User Settings").back() == "Power output");
        EXPECT_FALSE(Has(grid, "User Settings", "#Pings per burst"));
        EXPECT_FALSE(Has(grid, "User Settings", "Analog input 1") &&
                     ValueOf(grid, "User Settings", "Analog input 1") == "STANDARD");
    }
}

// Checks which rows a profiler's block holds after the compass row. The wave and diagnostics
// captions are expected although InfoForKind switched both off, so the flags do not remove these
// rows.
TEST(PropertiesGrid, ProfilerWithoutHrRowsAndWaveCells)
{
    struct Case {
        int kind;
        int waveCellMode;
        int ast;
        int zCell;
        std::vector<std::string> tail; // the block's captions after "Compass update rate"
    };
    // For kTavoProfiler the two settings work together. With cell mode 0 there is a cell size,
    // followed by the cell position without AST or by the AST window, peak and threshold rows with
    // it. With cell mode 1 all of those go, but "Wave - AST SUV mode" stays whenever AST is on.
    const Case cases[] = {
        {kSorvantaProfiler, 0, 0, 0,
         {"Distance measurements", "Wave measurements", "Wave - Interval", "Wave - #Samples",
          "Wave - Sampling rate", "Wave - Cell size"}},
        {kTavoProfiler, 0, 0, 0,
         {"Wave measurements", "Wave - Interval", "Wave - #Samples", "Wave - Sampling rate", "Wave - Cell size",
          "Wave - Cell position"}},
        {kTavoProfiler, 0, 1, 0,
         {"Wave measurements", "Wave - Interval", "Wave - #Samples", "Wave - Sampling rate", "Wave - Cell size",
          "Wave - AST windows start", "Wave - AST windows size", "Wave - AST find first peak",
          "Wave - AST quality threshold", "Wave - AST SUV mode"}},
        {kTavoProfiler, 1, 0, 0, {"Wave measurements", "Wave - Interval", "Wave - #Samples", "Wave - Sampling rate"}},
        {kTavoProfiler, 1, 1, 0,
         {"Wave measurements", "Wave - Interval", "Wave - #Samples", "Wave - Sampling rate", "Wave - AST SUV mode"}},
        {kLongRangeProfiler, 0, 0, 0,
         {"Diagnostics measurements", "Diag - Interval", "Diag - Average interval", "Diag - #Beams", "Diag - #Pings"}},
    };
    for (const Case& k : cases) {
        CFileInfo info = InfoForKind(k.kind);
        info.m_config.m_waveCellMode = k.waveCellMode;
        info.m_config.m_hasAst = k.ast;
        info.m_config.m_zCellEnabled = k.zCell;
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        const auto captions = CaptionsOf(grid, "User Settings");
        const auto compass = std::find(captions.begin(), captions.end(), "Compass update rate");
        // Needed before compass + 1 is formed below, which would run past the end if the caption
        // were missing.
        ASSERT_NE(compass, captions.end());
        // The search starts at the compass row, so the range is never reversed. If "Power output"
        // were missing, the range would run to the end of the category and fail the comparison
        // with the tail.
        const auto power = std::find(compass, captions.end(), "Power output");
        EXPECT_EQ(std::vector<std::string>(compass + 1, power), k.tail) << k.kind << " " << k.waveCellMode;
    }
}

// Lengths measured along a slanted beam are shown as vertical distances, by the cosine of 25
// degrees, 0.9063. The Z-cell values are shown without that factor.
TEST(PropertiesGrid, ProfilerDistancesAndZCell)
{
    CFileInfo info = InfoForKind(kSorvantaProfiler);
    CConfig& c = info.m_config;
    // This one is in metres, while the blanking and pulse length below are in centimetres.
    // Dividing by the cosine here lets the grid's multiplication land on 0.29 m, so "29 cm" is
    // expected.
    c.m_cellSize = 0.29 / 0.9063077870366499; // 0.29 m vertical at 25 degrees
    // 0.70 m times 0.9063 is 0.634 m, and the nearest step of 0.05 m is 0.65 m.
    c.m_blanking = 70;                        // along the beam: stepped to 0.05 m
    c.m_transmitLength = 34.5;
    c.m_zCellEnabled = 1;
    c.m_zCellSize = 0.5;
    // 40.4 cm gives "0.40 m": neither turned to the vertical, which would give about 0.37 m, nor
    // otherwise changed beyond the two decimals.
    c.m_zCellBlanking = 40.4;
    c.m_powerLevelPing2 = 2;
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    // A result of 0.289999 from the round trip through the cosine must still read as 29, so the
    // value has to be rounded, not cut off.
    EXPECT_EQ(ValueOf(grid, "User Settings", "Cell size"), "29 cm");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Blanking distance"), "0.65 m");
    // Vertical, on 5 cm steps, as the blanking: 0.345 m along the beam.
    EXPECT_EQ(ValueOf(grid, "User Settings", "Transmit pulse length"), "0.30 m");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Z-cell - Cell size"), "50 cm");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Z-cell - Blanking distance"), "0.40 m");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Z-cell - Powerlevel"), "LOW+");
}

// The third row of the HR block names the orientation, and the fourth changes its caption, source
// and unit with it: a distance for 0 and 1, the requested velocity range for anything else tried
// here.
TEST(PropertiesGrid, HrBlockByOrientation)
{
    struct Case {
        int orientation;
        const char* caption;
        const char* value;
        const char* text;
    };
    // Orientation -1 is no valid choice and is treated as 2, the deep water case, for both the
    // text and the row below it.
    const Case cases[] = {
        {0, "Distance to bottom", "3.00 m", "DOWNLOOKING"},
        {1, "Distance to surface", "4.00 m", "UPLOOKING SHALLOW WATER"},
        {2, "Requested vel.range", "0.25 m/s", "UPLOOKING DEEP WATER"},
        {-1, "Requested vel.range", "0.25 m/s", "UPLOOKING DEEP WATER"},
    };
    for (const Case& k : cases) {
        CFileInfo info = InfoForKind(kSorvantaProfiler);
        CConfig& c = info.m_config;
        c.m_isHr = 1;
        c.m_orientation = k.orientation;
        // The three possible sources of the fourth row hold different numbers, 3, 4 and 0.25, so a
        // row taken from the wrong field is caught.
        c.m_distanceToBottom = 3;
        c.m_distanceToSurface = 4;
        c.m_requestedVelocityRange = 0.25;
        c.m_horizontalVelocityRange = 0.0; // a lag of 0: no range
        c.m_verticalVelocityRange = 1.234;
        c.m_displayedLoad = 42;
        // Burst mode off turns both "Samples per burst" and "Sampling rate (Hz)" into "N/A"; the
        // rows themselves stay.
        c.m_burstMode = 0;
        c.m_blanking = 50 / 0.9063077870366499; // cm along the beam: 0.50 m vertical at 25 degrees
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        const auto rows = RowsOf(grid, "User Settings");
        // Rows are read by index here because their position is part of what is checked: the
        // orientation comes first and the row that depends on it directly after.
        EXPECT_EQ(rows[2], (Row{"Orientation", k.text}));
        EXPECT_EQ(rows[3], (Row{k.caption, k.value}));
        EXPECT_EQ(ValueOf(grid, "User Settings", "Horiz. vel. range"), "N/A");
        EXPECT_EQ(ValueOf(grid, "User Settings", "Vert. vel. range"), "1.23 m/s");
        EXPECT_EQ(ValueOf(grid, "User Settings", "Measurement load"), "42 %");
        EXPECT_EQ(ValueOf(grid, "User Settings", "Blanking distance"), "0.50 m");
        EXPECT_EQ(ValueOf(grid, "User Settings", "Samples per burst"), "N/A");
        EXPECT_EQ(ValueOf(grid, "User Settings", "Sampling rate (Hz)"), "N/A");
        // The HR block has its own power row; the common block adds none.
        const auto captions = CaptionsOf(grid, "User Settings");
        // Counts rather than looks up, since ValueOf and Has stop at the first match and would not
        // notice a second "Power output" added by the common block.
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Power output"), 1);
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Analog input 1"), 0);
    }
}

// Selections 2 and 1 fix the rate at 0.75 Hz and 2 Hz whatever the head. For 0, and for the
// unknown 7, the head frequency decides: 409999 still gives 0.75 Hz, while 410000 and above give 1
// Hz.
TEST(PropertiesGrid, WaveSamplingRateBySelectionAndHeadFrequency)
{
    struct Case {
        int selection;
        double frequency;
        const char* text;
    };
    for (const Case k : {Case{2, 1e6, "0.75 Hz"}, Case{1, 1e6, "2 Hz"}, Case{0, 409999, "0.75 Hz"},
                         Case{0, 410000, "1 Hz"}, Case{7, 600000, "1 Hz"}}) {
        CFileInfo info = InfoForKind(kTavoProfiler);
        info.m_config.m_waveSamplingMode = k.selection;
        info.m_config.m_frequency = k.frequency;
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Wave - Sampling rate"), k.text) << k.selection << " " << k.frequency;
    }
}

// Covers the rows that the kinds share and whose text is chosen by a code or a flag. Each case
// sets all the inputs at once, but each text depends on its own input, except that the salinity
// also needs a software version.
TEST(PropertiesGrid, CommonRows)
{
    struct Case {
        int softwareVersion;
        int startCommand;
        int user466;
        double soundSpeed;
        int userSoundSpeed;
        const char* version;
        const char* salinity;
        const char* start;
        const char* crc;
        const char* sound;
    };
    // The version is split by decimal digits: 10305 is 1, 03 and 5, so "1.03 Beta5", and 10300 has
    // no beta part. Version 0 gives "N/A" and takes the salinity with it. Start commands 0, 3 and
    // 20 have a text; 15 and 999 are shown as plain numbers.
    const Case cases[] = {
        {10305, 15, 0x1, 1500.9, 1, "1.03 Beta5", "35.0 ppt", "15", "Unknown", "1500 m/s"},
        {10300, 20, 0x3, 1500, 0, "1.03", "35.0 ppt", "None", "ON", "MEASURED"},
        {0, 3, 0x2, 1500, 2, "N/A", "N/A", "Recorder deployment", "OFF", "MEASURED"},
        {31503, 999, 0x0, -1.5, 1, "3.15 Beta3", "35.0 ppt", "999", "Unknown", "-1 m/s"},
        {65535, 0, 0x2, 1500, 1, "6.55 Beta35", "35.0 ppt", "Sensors only", "OFF", "1500 m/s"},
    };
    for (const Case& k : cases) {
        CFileInfo info = InfoForKind(kTavoProfiler);
        info.m_conf.Set(QmConfField::kSoftwareVersion, k.softwareVersion);
        info.m_conf.Set(QmConfField::kStartCommand, k.startCommand);
        // Bit 0x2 tells whether the CRC setting is known and bit 0x1 then gives it: 0x3 is "ON",
        // 0x2 is "OFF", and 0x1 or 0x0 is "Unknown".
        info.m_conf.Set(QmConfField::kUser466, k.user466);
        // Cut towards zero when shown, not rounded: 1500.9 reads "1500 m/s" and -1.5 reads "-1
        // m/s".
        info.m_config.m_soundSpeed = k.soundSpeed;
        // The number is shown for the value 1 alone; 0 and also 2 read "MEASURED", whatever speed
        // is stored.
        info.m_config.m_soundSpeedUserSpecified = k.userSoundSpeed;
        info.m_config.m_salinity = 35;
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Software version"), k.version) << k.softwareVersion;
        EXPECT_EQ(ValueOf(grid, "User Settings", "Salinity"), k.salinity);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Start command"), k.start);
        EXPECT_EQ(ValueOf(grid, "User Settings", "CRC download"), k.crc);
        EXPECT_EQ(ValueOf(grid, "User Settings", "Sound speed"), k.sound);
    }
}

// Codes outside their tables must yield a usable text instead of reading past the end, and text
// from the file must come through as it is.
TEST(PropertiesGrid, AbsurdCodesFallBackAndFileTextsStayText)
{
    CFileInfo info = InfoForKind(kTavoProfiler);
    // Changes the kind in the deployment model while the file's configuration stays that of
    // kTavoProfiler. The choice of block follows the model, as the check on the first caption
    // shows.
    info.m_config.m_kind = 7;
    info.m_config.m_powerLevel = 7;
    info.m_config.m_coordinateSystem = 9;
    info.m_config.m_orientation = -1;
    info.m_config.m_cells = 0;
    // The percent signs would be taken as conversions if the name were ever used as a format
    // string. Byte 0xE9 is an e with acute accent in Latin-1; the grid gives UTF-8, where the same
    // letter is the two bytes C3 A9.
    info.m_conf.SetDeploymentName("%s%n\xE9");
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    // Kind 7 has no block of its own: the common rows start the category.
    EXPECT_EQ(CaptionsOf(grid, "User Settings").front(), "Power output");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Powerlevel"), "HIGH");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Coordinate system"), "BEAM");
    EXPECT_EQ(ValueOf(grid, "User Settings", "Deployment name"), "%s%n\xC3\xA9");
}

// This kind has no block of its own, so the category opens with the common rows. The analog inputs
// are among them.
TEST(PropertiesGrid, QuintaroShowsTheCommonRowsOnly)
{
    CFileInfo info = InfoForKind(kQuintaroVelocimeter);
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    const auto captions = CaptionsOf(grid, "User Settings");
    // Guards begin() + 3 below, which needs at least three captions.
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 3),
              (std::vector<std::string>{"Power output", "Analog input 1", "Analog input 2"}));
}

// Rows come and go with the firmware version and, separately, with the kind. The versions are
// picked on either side of the limits: 1.99 and 2.00 for the internal code, 2.99 and 3.00 for
// power output and analog calibration.
TEST(PropertiesGrid, HardwareRowsByFirmwareAndKind)
{
    struct Case {
        int kind;
        const char* firmware;
        bool internalCode;
        bool powerOutput;
        bool velocityRange;
        bool syncRows;
    };
    const Case cases[] = {
        {kTavoProfiler, "1.99", true, false, true, true},
        {kTavoProfiler, "2.00", false, false, true, true},
        {kTavoProfiler, "2.99", false, false, true, true},
        {kTavoProfiler, "3.00", false, true, true, true},
        {kPellanVelocimeter, "3.00", false, true, false, false},
        {kQuintaroVelocimeter, "3.00", false, true, true, false},
    };
    for (const Case& k : cases) {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(k.kind);
        // The version has to be in the spec before MakeConfig runs, since the configuration is
        // made from it. That is why this test does not start from InfoForKind.
        spec.firmwareVersion = k.firmware;
        CFileInfo info;
        info.m_path = "/x/y.dat";
        info.m_conf = testdata::MakeConfig(spec);
        info.m_config.m_kind = k.kind;
        info.m_conf.Set(QmConfField::kAnalogCalibration, 1);
        // 0 is a real delay and is shown as "0 sec", whereas the 255 given to the power down delay
        // below means that its row is left out.
        info.m_conf.Set(QmConfField::kSyncDataOutDelay, 0);
        info.m_conf.Set(QmConfField::kSyncPowerDownDelay, 255);
        info.m_conf.Set(QmConfField::kSerialOutputDelay, 20);
        info.m_conf.Set(QmConfField::kNumberOfResends, 2);
        // One number feeds two rows: "Hardware revision" shows it as a letter, 2 being "C", and
        // "Revision number" shows it as it is.
        info.m_conf.Set(QmConfField::kHardwareRevision, 2);
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        const char* cat = "Hardware Configuration";
        EXPECT_EQ(Has(grid, cat, "Internal code version"), k.internalCode) << k.firmware;
        EXPECT_EQ(Has(grid, cat, "Power output"), k.powerOutput) << k.firmware;
        EXPECT_EQ(Has(grid, cat, "Analog in#1 calib (a0, a1)"), k.powerOutput) << k.firmware;
        EXPECT_EQ(Has(grid, cat, "Velocity range"), k.velocityRange) << k.kind;
        EXPECT_EQ(ValueOf(grid, cat, "Hardware revision"), "C");
        EXPECT_EQ(ValueOf(grid, cat, "Revision number"), "2");
        // The output delay and resends are set for all kinds above, so their absence for the two
        // velocimeters comes from the kind and not from missing values.
        if (k.syncRows) {
            EXPECT_EQ(ValueOf(grid, cat, "Sync signal data out delay"), "0 sec");
            EXPECT_FALSE(Has(grid, cat, "Sync signal power down delay"));
            EXPECT_EQ(ValueOf(grid, cat, "Serial output delay"), "20 msec");
            EXPECT_EQ(ValueOf(grid, cat, "Number of resends"), "2");
        } else {
            EXPECT_FALSE(Has(grid, cat, "Sync signal data out delay"));
            EXPECT_FALSE(Has(grid, cat, "Serial output delay"));
            EXPECT_FALSE(Has(grid, cat, "Number of resends"));
        }
    }
}

// Gathers the cases where the shown text differs from the stored number: a single resend has no
// row, the recorder size is converted, and a head frequency of 200 is shown as 190 kHz.
TEST(PropertiesGrid, OneResendAndRecorderSizesAndHeadFrequency)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kTavoProfiler);
    spec.headFrequencyKHz = 200;
    CFileInfo info;
    info.m_path = "/x/y.wpr";
    info.m_conf = testdata::MakeConfig(spec);
    info.m_config.m_kind = kTavoProfiler;
    info.m_conf.Set(QmConfField::kNumberOfResends, 1);
    // The value lies above 0x7FFF, so reading it as a signed 16-bit number would turn it negative.
    // 0xC000 is 49152; times 64 KiB that is 3145728 KiB, or 3072 MB.
    info.m_conf.Set(QmConfField::kRecorderSizeLow, 0xC000); // 3 GiB in 64 KiB units
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    EXPECT_FALSE(Has(grid, "Hardware Configuration", "Number of resends"));
    EXPECT_EQ(ValueOf(grid, "Hardware Configuration", "Recorder size"), "3072 MB");
    EXPECT_EQ(ValueOf(grid, "Head Configuration", "Head frequency"), "190 kHz");
    EXPECT_EQ(CaptionsOf(grid, "Head Configuration"),
              (std::vector<std::string>{"Pressure sensor", "Compass", "Tilt sensor", "Head frequency",
                                        "Serial number", "# Beams"}));
    EXPECT_EQ(ValueOf(grid, "Head Configuration", "Pressure sensor"), "YES");
    // The file's own configuration is untouched by showing it.
    EXPECT_EQ(info.m_conf.Get(QmConfField::kHeadFrequency), 200);
}

// This family has its own categories and takes its rows from the parsed command text. A file can
// hold two plans, each with averaging and burst settings, and the flags decide which of the four
// sets is shown.
TEST(PropertiesGrid, NewestFamilyPlans)
{
    CFileInfo info;
    info.m_path = "/x/y.vl3rx";
    info.m_conf = testdata::MakeConfig(testdata::NewestFamilyConfigSpec(false));
    // The rest makes sense only for a configuration of this family: another one would get the four
    // categories of the older instruments.
    ASSERT_TRUE(info.m_conf.IsVl3rxFamily());
    CVl3rxConfig& v = info.m_vl3rxConfig;
    // Each command ends with a carriage return, and a 1 after the command's name marks the second
    // plan. The intervals 600, 3600, 300 and 1800 all differ, so the one shown tells which plan
    // and which mode was read. The firmware text "1.2_7" is put together from FPGA, FW and
    // FWMINOR, in that order.
    v.Parse("ID,STR=\"Test unit\",SN=1234\r"
            "GETHW,FW=2,FPGA=1,FWMINOR=7\r"
            "BOARDSENSGET,AV=23,NB=4,HF=500\r"
            "GETPLAN,MIAVG=600,MIBURST=3600,SA=35.0,SV=0.0,FREQ=500\r"
            "GETPLAN1,MIAVG=300,MIBURST=1800,SA=30.0,SV=0.5,FREQ=1000\r"
            "GETAVG,NC=20,CS=1.00,BD=0.50,CY=\"ENU\",PL=-5,AI=120,VR=2.5,NPING=10,CH=0,MUX=0,BW=\"BROAD\"\r"
            "GETAVG1,NC=30,CS=2.00,BD=1.00,CY=\"XYZ\",PL=0,AI=60,VR=5.0,NPING=20,CH=123,MUX=1,BW=\"NARROW\"\r"
            "GETBURST,NC=10,CS=0.50,BD=0.20,CY=\"BEAM\",PL=-10,SR=8,NS=2048,VR=1.5,NPING=1,CH=0\r"
            "GETBURST1,NC=5,CS=0.25,BD=0.10,CY=\"ENU\",PL=-20,SR=4,NS=1024,VR=0.5,NPING=2,CH=0\r");

    struct Case {
        int flags;
        std::vector<std::string> captions;
        const char* sound;
        const char* interval;
    };
    const std::vector<std::string> common{"Sound speed", "Salinity", "Frequency", "Number of beams",
                                          "Blanking distance", "Number of cells", "Cell size"};
    // Returns a fresh copy of the seven shared captions with the tail behind them, so common
    // itself stays unchanged from case to case.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = common;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Bit 0x10 picks the second plan. Burst rows are asked for by 0x08 with the first plan and by
    // 0x20 with the second, hence 0x30 in the last case. A speed of 0.0 in the plan reads
    // "MEASURED"; the second plan's 0.5 is cut to "0 m/s".
    const Case cases[] = {
        {0x00,
         with({"Multiplexing", "Long range mode", "Power level", "Number of pings", "Measurement interval",
               "Average interval", "Coordinate system", "Velocity range"}),
         "MEASURED", "600 sec"},
        {0x10,
         with({"Multiplexing", "Long range mode", "Power level", "Number of pings", "Measurement interval",
               "Average interval", "Coordinate system", "Velocity range"}),
         "0 m/s", "300 sec"},
        {0x08,
         with({"Power level", "Number of pings", "Measurement interval", "Sampling rate", "Number of samples",
               "Coordinate system", "Velocity range"}),
         "MEASURED", "3600 sec"},
        {0x30,
         with({"Power level", "Number of pings", "Measurement interval", "Sampling rate", "Number of samples",
               "Coordinate system", "Velocity range"}),
         "0 m/s", "1800 sec"},
    };
    for (const Case& k : cases) {
        // The same field carries the CRC bits in CommonRows; here its bits 0x08, 0x10 and 0x20
        // matter.
        info.m_conf.Set(QmConfField::kUser466, k.flags);
        CPropertiesGrid grid;
        grid.ShowFileInfo(info);
        EXPECT_EQ(Categories(grid), (std::vector<std::string>{"Data File Statistics", "System Information",
                                                              "Deployment configuration"}));
        EXPECT_EQ(CaptionsOf(grid, "Deployment configuration"), k.captions) << k.flags;
        EXPECT_EQ(ValueOf(grid, "Deployment configuration", "Sound speed"), k.sound) << k.flags;
        EXPECT_EQ(ValueOf(grid, "Deployment configuration", "Measurement interval"), k.interval) << k.flags;
        EXPECT_EQ(ValueOf(grid, "System Information", "Firmware version"), "1.2_7");
        EXPECT_EQ(ValueOf(grid, "System Information", "Head frequency"), "500 kHz");
        EXPECT_EQ(ValueOf(grid, "System Information", "Serial number"), "1234");
    }
    // The loop leaves the flags at 0x30, so they are set back to the first plan's averaging mode,
    // the one with BW="BROAD" and CH=0.
    info.m_conf.Set(QmConfField::kUser466, 0);
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    // Without the vertical beam the beams text has two blanks before "(".
    EXPECT_EQ(ValueOf(grid, "Deployment configuration", "Number of beams").find("  ("), 1u);
    EXPECT_EQ(ValueOf(grid, "Deployment configuration", "Long range mode"), "OFF");
}

// ShowFileInfo fills the rows anew, yet what was expanded must stay so, by caption. Three levels
// of change are tried: the same file, a file of the other family, and that file again.
TEST(PropertiesGrid, ExpansionSurvivesARefresh)
{
    CFileInfo info = InfoForKind(kSorvantaCurrentMeter);
    // Without a current data id the data kind row would have an empty caption, and there would be
    // no "Current Data" to expand.
    info.m_mainData.m_structureId = 0x01;
    CPropertiesGrid grid;
    grid.ShowFileInfo(info);
    grid.Expand(grid.FindItem("Data File Statistics"));
    grid.Expand(grid.FindItem("Current Data"));
    grid.Expand(grid.FindItem("Hardware Configuration"));
    grid.ShowFileInfo(info);
    // Looks the caption up again at each call, because a refresh may move the rows. The caption
    // has to exist, since the index is used unchecked.
    const auto expanded = [&](const char* caption) { return grid.GetRows()[grid.FindItem(caption)].expanded; };
    EXPECT_TRUE(expanded("Data File Statistics"));
    EXPECT_TRUE(expanded("Current Data"));
    EXPECT_TRUE(expanded("Hardware Configuration"));
    EXPECT_FALSE(expanded("User Settings"));
    EXPECT_FALSE(expanded("Head Configuration"));

    // "System Information" follows an expanded "Head Configuration" once.
    grid.Expand(grid.FindItem("Head Configuration"));
    // The other family has no "Head Configuration", so that row's expansion passes to "System
    // Information" when the families change.
    CFileInfo newest;
    newest.m_path = "/x/y.vl3rx";
    newest.m_conf = testdata::MakeConfig(testdata::NewestFamilyConfigSpec(false));
    grid.ShowFileInfo(newest);
    EXPECT_TRUE(expanded("System Information"));
    EXPECT_FALSE(expanded("Deployment configuration"));
    // The rows replaced this time no longer include "Head Configuration", so there is nothing left
    // to pass on, and "System Information" comes back collapsed.
    grid.ShowFileInfo(newest);
    EXPECT_FALSE(expanded("System Information"));
}

// Create may be called again with another parent: it moves the existing tree instead of making a
// second one, so pointers to the tree stay good.
TEST(PropertiesGridWidget, OneTreeMovedBetweenParentsShowsTheRows)
{
    // Declared before the two widgets and so destroyed after them. Qt deletes the tree along with
    // second, its last parent, which means the grid outlives its tree here.
    CPropertiesGrid grid;
    QWidget first;
    QWidget second;
    ASSERT_TRUE(grid.Create(&first));
    QTreeWidget* tree = grid.GetWidget();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0); // empty before the first refresh
    ASSERT_TRUE(grid.Create(&second));
    EXPECT_EQ(grid.GetWidget(), tree);
    EXPECT_EQ(tree->parentWidget(), &second);

    CFileInfo info = InfoForKind(kTavoProfiler);
    info.m_mainData.m_structureId = 0x2A;
    grid.ShowFileInfo(info);
    // The tree mirrors the rows: four categories at the top level in bold, with captions in column
    // 0 and values in column 1.
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Data File Statistics");
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), "deploy1.wpr");
    EXPECT_FALSE(tree->topLevelItem(0)->child(0)->flags() & Qt::ItemIsEditable);

    // The user's expansion in the tree is what the next refresh keeps.
    tree->topLevelItem(1)->setExpanded(true);
    // The expansion was made on the tree item, not through grid.Expand, so the refresh has to read
    // the tree's state back before it rebuilds the items.
    grid.ShowFileInfo(info);
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(2)->isExpanded());
}

// The two columns must split the width evenly at any size the pane takes, though the rows were
// filled in before the pane was ever shown.
TEST(PropertiesGridWidget, CaptionsAndValuesShareTheWidthTheTreeIsGiven)
{
    // Made before its pane has a size, as the main frame makes it.
    CPropertiesGrid grid;
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    // Without margins the tree is given the full width of the pane.
    layout->setContentsMargins(0, 0, 0, 0);
    ASSERT_TRUE(grid.Create(&pane));
    layout->addWidget(grid.GetWidget());
    grid.ShowFileInfo(InfoForKind(kTavoProfiler));
    // The widths go down and then up, so columns that merely grow, or keep their first size, fail
    // on a later pass.
    for (const int width : {400, 250, 640}) {
        SCOPED_TRACE(width);
        pane.resize(width, 300);
        pane.show();
        const QTreeWidget* tree = grid.GetWidget();
        // The columns share the pane once it has its width.
        (void)QTest::qWaitFor(
            [&] {
                return tree->viewport()->width() > 0 &&
                       std::abs(tree->columnWidth(0) - tree->columnWidth(1)) <= 1 &&
                       tree->columnWidth(0) + tree->columnWidth(1) >= tree->viewport()->width() - 1 &&
                       pane.width() == width;
            },
            60000);
        // One pixel is allowed because an odd width cannot be halved: 399 splits into 199 and 200.
        EXPECT_LE(std::abs(tree->columnWidth(0) - tree->columnWidth(1)), 1);
        EXPECT_GE(tree->columnWidth(0) + tree->columnWidth(1), tree->viewport()->width() - 1);
    }
}

// Draws the pane once for each instrument kind, plus the HR variant of kind 2 and the newest
// family. The checks cover that a picture was made and saved; its content is for the eye.
TEST(PropertiesGridWidget, PaneOfEachFamilyToScreenshots)
{
    PinnedDates pinned;
    struct Shot {
        const char* name;
        int kind;
        bool hr;
        bool newest;
    };
    const Shot shots[] = {
        {"kind0", 0, false, false}, {"kind1", 1, false, false}, {"kind2", 2, false, false},
        {"kind2hr", 2, true, false}, {"kind3", 3, false, false}, {"kind4", 4, false, false},
        {"kind5", 5, false, false}, {"kind6", 6, false, false}, {"newest", 3, false, true},
    };
    // Saving an image does not create missing directories, so the folder has to exist before the
    // first save.
    QDir().mkpath(KALVO_SCREENSHOT_DIR);
    for (const Shot& s : shots) {
        CFileInfo info;
        if (s.newest) {
            info.m_path = "/exp/deploy1.vl3rx";
            info.m_conf = testdata::MakeConfig(testdata::NewestFamilyConfigSpec(false));
            info.m_vl3rxConfig.Parse("ID,STR=\"Test unit\",SN=1234\rBOARDSENSGET,AV=23,NB=4,HF=500\r");
        } else {
            // The deployment model as a real file gives it.
            testdata::ConfigSpec spec = testdata::ConfigSpecForKind(s.kind);
            // Set before MakeConfig, so that the option is part of the configuration the
            // deployment model is then loaded from.
            if (s.hr)
                spec.firmwareOption = FirmwareOption::kHr;
            info.m_path = "/exp/deploy1" + spec.extension;
            info.m_conf = testdata::MakeConfig(spec);
            info.m_config.LoadFromFileHeader(info.m_conf, 0);
        }
        // Written after LoadFromFileHeader, which fills the same model and could otherwise
        // overwrite them. The newest family takes this path without any load.
        info.m_config.m_kind = s.kind;
        info.m_config.m_isHr = s.hr ? 1 : 0;
        info.m_mainData.m_spanFirst.Set(fw::SYSTEMTIME{2021, 3, 0, 5, 14, 7, 9, 0});
        info.m_mainData.m_spanLast.Set(fw::SYSTEMTIME{2021, 3, 0, 8, 14, 7, 9, 0});
        // Kinds 0, 1 and 6 get a current data id and the rest a profile data id, so the statistics
        // show "Current Data" or "Profile Data" to match.
        info.m_mainData.m_structureId = s.kind == 0 || s.kind == 1 || s.kind == 6 ? 0x01 : 0x2A;
        info.m_mainData.m_spanSamples = 433;
        CPropertiesGrid grid;
        QWidget pane;
        pane.resize(360, 900);
        auto* layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        ASSERT_TRUE(grid.Create(&pane));
        layout->addWidget(grid.GetWidget());
        grid.ShowFileInfo(info);
        // Opens the categories alone; the counters below a data kind row stay folded in the
        // picture.
        for (int i = 0; i < grid.GetWidget()->topLevelItemCount(); ++i)
            grid.GetWidget()->topLevelItem(i)->setExpanded(true);
        // Fixes the split for the picture, 170 of the pane's 360 pixels for the captions.
        grid.GetWidget()->setColumnWidth(0, 170);
        pane.show();
        const QImage image = pane.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QString(KALVO_SCREENSHOT_DIR) + "/propertiesgrid_" + s.name + ".png"));
    }
}
