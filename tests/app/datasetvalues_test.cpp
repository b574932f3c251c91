// The values a data window holds, through the roads a person takes: a file
// read after another file, or after a workspace, holds exactly what it holds
// when opened alone (nothing of the file before, its velocity scale above
// all, survives "Open Data File"); and the raw and processed windows hold at
// each time and cell the number the raw and processed exports print there.
// Data files come from the test data writer; the prompter is scripted.
#include "app/dialogs/opensegmentdlg.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "appsession.h"
#include "queuedcalls.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "rawexport/exportselection.h"
#include "testdata/sampledeployment.h"
#include "testdata/times.h"
#include "charts/chartapi.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "views/childframe.h"
#include "workspace/ombrelguidoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using testdata::SampleStory;


// The sample deployment as written once per process: 1 mm/s counts, and
// the same deployment in 0.1 mm/s counts.
const testdata::SampleDeployment& Sample(bool fine)
{
    static const testdata::SampleDeployment coarse = testdata::MakeSampleDeployment();
    static const testdata::SampleDeployment fineSample = [] {
        testdata::SampleOptions options;
        options.fineVelocity = true;
        return testdata::MakeSampleDeployment(options);
    }();
    return fine ? fineSample : coarse;
}

// Files in a folder of the test's own; one program run at a time.
struct Session : AppSession {
    // Writes the sample (in 1 mm/s or 0.1 mm/s counts) in a folder of its
    // own, so that each file is alone with its companions.
    std::string WriteSample(const std::string& folder, bool fine)
    {
        QDir(dir.path()).mkpath(QString::fromStdString(folder));
        const std::string path = File(folder + "/" + (fine ? "fine.wpr" : "sample.wpr"));
        Sample(fine).Write(path);
        return path;
    }

    CContTSDoc* RawDocument() { return DocumentOf(app->ContinuousRawTemplate()); }
    CContTSDoc* ProcessedDocument() { return DocumentOf(app->ContinuousProcessedTemplate()); }
    static CContTSDoc* DocumentOf(CMyMultiDocTemplate* t)
    {
        const auto& docs = t->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CContTSDoc*>(docs.front());
    }
};

// What the raw window draws: the ranges of its contour (with its colour
// scale) and of every time-series graph.
std::vector<double> Drawn(COmbrelGUIApp& app, CContTSDoc& doc)
{
    std::vector<double> out;
    const auto frames = app.ContinuousRawTemplate()->GetFrames(doc);
    auto* frame = frames.empty() ? nullptr : dynamic_cast<CChildFrame*>(frames.front());
    if (!frame)
        return out;
    // What the window has posted for itself (the ranges relayed to the
    // panes) has run.
    EXPECT_TRUE(testwait::PostedEventsRun());
    AddChartRanges(dynamic_cast<CPEView*>(frame->MainView()), out);
    AddChartRanges(frame->TimeSeriesView(), out);
    return out;
}

// East velocity the story gives a cell at a step, as the counts of the file
// store it.
double StoredEast(int cell, int step, bool fine)
{
    const double hours = step * SampleStory::kProfileSeconds / 3600.0;
    const double perMetre = fine ? 10000.0 : 1000.0;
    return static_cast<double>(std::lround(SampleStory::East(cell, hours) * perMetre)) / perMetre;
}

// The raw window holds the story's currents in its file's scale: checked at
// the first, a middle and the last step, top and bottom cell.
void ExpectStoryCurrents(const CContTSDoc& doc, bool fine)
{
    const double* times = nullptr;
    const float* values = nullptr;
    for (int cell : {0, SampleStory::kCells - 1}) {
        const int n = doc.GetGraphData().GetSeries(SeriesCode::kVelEast, cell, &times, &values);
        ASSERT_EQ(n, 433);
        for (int step : {1, 37, 216, 432})
            EXPECT_NEAR(values[step], StoredEast(cell, step, fine), 1e-6)
                << (fine ? "0.1 mm" : "1 mm") << " file, cell " << cell << ", step " << step;
    }
}

} // namespace

// The file read after another one, or after a workspace, holds what it
// holds alone: its own velocity scale, its own series.
TEST(DataSetValues, AFileHoldsWhatItHoldsAloneWhateverWasOpenedBefore)
{
    Session s;
    const std::string coarse = s.WriteSample("coarse", false);
    const std::string fine = s.WriteSample("fine", true);

    // Each alone, each in a run of its own.
    std::vector<double> alone[2];
    std::vector<double> drawnAlone[2];
    for (bool isFine : {false, true}) {
        s.Start();
        s.OpenDataFile(isFine ? fine : coarse);
        CContTSDoc* doc = s.RawDocument();
        ASSERT_NE(doc, nullptr);
        ExpectStoryCurrents(*doc, isFine);
        alone[isFine] = SeriesSnapshot(*doc);
        drawnAlone[isFine] = Drawn(*s.app, *doc);
        ASSERT_FALSE(drawnAlone[isFine].empty());
        if (isFine) {
            // The 0.1 mm file's raw window, for a look: currents of tenths
            // of a metre per second.
            CMainFrame& frame = *s.app->GetMainFrame();
            frame.resize(1100, 760);
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 60000));
            // The raw window laid out, its contour's grid placed.
            const auto frames = s.app->ContinuousRawTemplate()->GetFrames(*doc);
            auto* child = frames.empty() ? nullptr : dynamic_cast<CChildFrame*>(frames.front());
            ASSERT_NE(child, nullptr);
            auto* contour = dynamic_cast<CPEView*>(child->MainView());
            ASSERT_NE(contour, nullptr);
            ASSERT_NE(contour->GetGraph(), nullptr);
            const auto placed = [contour] {
                const std::vector<std::int32_t> grid = contour->GetGraph()->GetChart()->getInts(3049);
                return grid.size() == 4u && grid[2] > grid[0] && grid[3] > grid[1];
            };
            (void)QTest::qWaitFor(placed, 60000);
            EXPECT_TRUE(placed());
            EXPECT_TRUE(testwait::PostedEventsRun());
            QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
            EXPECT_TRUE(frame.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/datasetvalues_fine_raw.png")));
        }
        ASSERT_FALSE(alone[isFine].empty());
    }
    // The same files differ only in their velocities' scale.
    ASSERT_NE(alone[0], alone[1]);

    struct Case {
        const char* name;
        bool firstFine;
    };
    for (const Case& c : {Case{"1 mm, then 0.1 mm", false}, Case{"0.1 mm, then 1 mm", true}}) {
        SCOPED_TRACE(c.name);
        s.Start();
        s.OpenDataFile(c.firstFine ? fine : coarse);
        s.OpenDataFile(c.firstFine ? coarse : fine);
        CContTSDoc* doc = s.RawDocument();
        ASSERT_NE(doc, nullptr);
        ExpectStoryCurrents(*doc, !c.firstFine);
        EXPECT_EQ(SeriesSnapshot(*doc), alone[!c.firstFine]);
        EXPECT_EQ(Drawn(*s.app, *doc), drawnAlone[!c.firstFine]);
    }

    // Workspaces of both files, each read after the other file was opened.
    for (bool isFine : {false, true}) {
        s.Start();
        s.OpenDataFile(isFine ? fine : coarse);
        s.SaveWorkspaceAs(s.File(isFine ? "fine.qwf" : "coarse.qwf"));
    }
    for (bool workspaceFine : {false, true}) {
        SCOPED_TRACE(workspaceFine ? "a file of 1 mm, then a workspace of 0.1 mm"
                                   : "a file of 0.1 mm, then a workspace of 1 mm");
        s.Start();
        s.OpenDataFile(workspaceFine ? coarse : fine);
        s.OpenWorkspace(s.File(workspaceFine ? "fine.qwf" : "coarse.qwf"));
        CContTSDoc* doc = s.RawDocument();
        ASSERT_NE(doc, nullptr);
        ExpectStoryCurrents(*doc, workspaceFine);
        EXPECT_EQ(SeriesSnapshot(*doc), alone[workspaceFine]);
        EXPECT_EQ(Drawn(*s.app, *doc), drawnAlone[workspaceFine]);
    }
}

namespace {

// One export: the rows of its sensor file (time) and of its first velocity
// file (beam 1, east in the sample's coordinates; one column per cell).
struct ExportRows {
    std::vector<double> times; // OLE dates
    std::vector<std::vector<double>> east;
};

std::vector<std::vector<std::string>> Tokens(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// `base` + ".sen" and `base` + ".v1" (or "_p.sen" and "_p.v1").
ExportRows ReadExport(const std::string& base)
{
    ExportRows out;
    for (const auto& row : Tokens(base + ".sen")) {
        // Month, day, year, hour, minute, second: the line's first columns.
        EXPECT_GE(row.size(), 6u);
        if (row.size() < 6)
            return out;
        fw::SYSTEMTIME t{};
        t.wMonth = static_cast<std::uint16_t>(std::stoi(row[0]));
        t.wDay = static_cast<std::uint16_t>(std::stoi(row[1]));
        t.wYear = static_cast<std::uint16_t>(std::stoi(row[2]));
        t.wHour = static_cast<std::uint16_t>(std::stoi(row[3]));
        t.wMinute = static_cast<std::uint16_t>(std::stoi(row[4]));
        t.wSecond = static_cast<std::uint16_t>(std::stoi(row[5]));
        out.times.push_back(CSystemTime(t).GetOleDate());
    }
    for (const auto& row : Tokens(base + ".v1")) {
        std::vector<double> values;
        for (const std::string& w : row)
            values.push_back(std::stod(w));
        out.east.push_back(values);
    }
    EXPECT_EQ(out.times.size(), out.east.size()) << base;
    return out;
}

// The printed number at a time and cell; nullopt when the export has no
// row of that time.
std::optional<double> Printed(const ExportRows& rows, double time, int cell)
{
    for (std::size_t i = 0; i < rows.times.size(); ++i)
        if (std::fabs(rows.times[i] - time) < 0.5 / 86400.0)
            return rows.east[i].at(static_cast<std::size_t>(cell));
    return std::nullopt;
}

// The window's value at a time and cell; nullopt when no point lies there.
std::optional<double> Held(const CContTSDoc& doc, double time, int cell)
{
    const double* times = nullptr;
    const float* values = nullptr;
    const int n = doc.GetGraphData().GetSeries(SeriesCode::kVelEast, cell, &times, &values);
    for (int i = 0; i < n; ++i)
        if (std::fabs(times[i] - time) < 0.5 / 86400.0)
            return values[i];
    return std::nullopt;
}

double StepTime(int step)
{
    return CSystemTime(testdata::AddSeconds(Sample(false).firstTime,
                                            static_cast<long long>(step) * SampleStory::kProfileSeconds))
        .GetOleDate();
}

std::string GridValue(const std::string& caption)
{
    const int i = CPropertiesGrid::Instance().FindItem(caption);
    return i < 0 ? std::string("(none)") : CPropertiesGrid::Instance().GetRows()[static_cast<std::size_t>(i)].value;
}

} // namespace

// One number on every road: at each (time, cell) the raw window holds what
// the raw export prints, and the processed window what the processed export
// prints, to the three decimals they print.
TEST(DataSetValues, TheWindowsHoldTheNumbersTheExportsPrint)
{
    struct FileCase {
        const char* name;
        bool fine;
    };
    // Steps 100, 250 and 400 are the profiles with a wrong checksum.
    struct Point {
        int step;
        int cell;
    };
    const Point points[] = {{0, 0}, {37, 5}, {99, 6}, {101, 3}, {216, 4}, {251, 0}, {401, 12}, {432, 19}};
    constexpr double kPrinted = 0.0005 + 1e-6; // "%8.3f"
    constexpr double kRejectedPrinted = -9.0;

    for (const FileCase& c : {FileCase{"1 mm", false}, FileCase{"0.1 mm", true}}) {
        SCOPED_TRACE(c.name);
        Session s;
        const std::string path = s.WriteSample("data", c.fine);
        s.Start();
        s.OpenDataFile(path);
        CContTSDoc* raw = s.RawDocument();
        ASSERT_NE(raw, nullptr);
        COmbrelGUIDoc* ws = s.app->GetWorkspace();
        const std::string out = s.File("out");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
        // "Properties" as the file opened, before processing shows the
        // processed file's information in its place.
        const std::string gridValid = GridValue("# Valid meas");
        const std::string gridChecksum = GridValue("# Checksum errors");
        ASSERT_TRUE(s.app->RunProcessing());
        CContTSDoc* processed = s.ProcessedDocument();
        ASSERT_NE(processed, nullptr);

        // Each export over the span its dialog starts with; the raw one
        // counts, the processed one counts anew.
        const std::uint32_t bits = kExportVelocity | kExportSensors;
        auto exportSet = [&](bool processedExport) {
            const COmbrelGUIDoc::ExportDialogInputs in = ws->PrepareExportDialog(processedExport);
            return ws->Export(in.start, in.end, out, 0, 0, 0, 0, ";", bits, !processedExport, processedExport);
        };
        ASSERT_TRUE(exportSet(false));
        const int exportMeasurements = ws->m_measurementCount;
        const int exportChecksumErrors = ws->m_checksumErrorCount;
        ASSERT_TRUE(exportSet(true));
        const std::string title = c.fine ? "/fine" : "/sample";
        const ExportRows rawRows = ReadExport(out + title);
        const ExportRows processedRows = ReadExport(out + title + "_p");
        // The bad profiles are left out of both exports.
        EXPECT_EQ(rawRows.times.size(), 430u);
        EXPECT_EQ(processedRows.times.size(), 430u);

        int processedNumbers = 0;
        for (const Point& p : points) {
            SCOPED_TRACE("step " + std::to_string(p.step) + ", cell " + std::to_string(p.cell));
            const double t = StepTime(p.step);
            const std::optional<double> rawPrinted = Printed(rawRows, t, p.cell);
            const std::optional<double> rawHeld = Held(*raw, t, p.cell);
            ASSERT_TRUE(rawPrinted && rawHeld);
            EXPECT_NEAR(*rawHeld, *rawPrinted, kPrinted);
            // The story's current, in the scale the file stores it.
            EXPECT_NEAR(*rawHeld, StoredEast(p.cell, p.step, c.fine), 1e-6);
            const std::optional<double> processedPrinted = Printed(processedRows, t, p.cell);
            const std::optional<double> processedHeld = Held(*processed, t, p.cell);
            ASSERT_TRUE(processedPrinted && processedHeld);
            // A cell the quality check rejected: -9 in the export, left out
            // of the window.
            if (*processedPrinted == kRejectedPrinted) {
                EXPECT_EQ(*processedHeld, CGraphData::kMissing);
            } else {
                EXPECT_NEAR(*processedHeld, *processedPrinted, kPrinted);
                ++processedNumbers;
            }
        }
        // Most points lie below the surface, where the check keeps the cells.
        EXPECT_GE(processedNumbers, 6);

        // "Properties" counts what the raw export counts: the measurements
        // that hold data and the records refused for their checksum. The
        // raw window's series has a point more for each bad profile.
        EXPECT_EQ(exportMeasurements, 430);
        EXPECT_EQ(exportChecksumErrors, 3);
        EXPECT_EQ(raw->GetPointCount(), 433);
        EXPECT_EQ(raw->GetGapCount(), 3);
        EXPECT_EQ(raw->GetUndecodableCount(), 0);
        EXPECT_EQ(gridValid, std::to_string(exportMeasurements));
        EXPECT_EQ(gridChecksum, std::to_string(exportChecksumErrors));
        EXPECT_EQ(raw->GetPointCount(), exportMeasurements + raw->GetGapCount());
    }
}
