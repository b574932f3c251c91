// The road from "Open Data File" to loaded data sets: the chooser, the time
// window of "Select Segment", the new workspace, the raw and processed
// profile data read into their documents, the sheets bound, the
// "Properties" pane fed and the active child maximised; refusals of foreign
// and damaged files; the processing command's reload; the wave data sets;
// the out-of-memory report and Load Measurement Plan. Data files come from
// the test data writer; the prompter is scripted.
#include "app/dialogs/opensegmentdlg.h"
#include "charts/chartapi.h"
#include "charts/chartmeanings.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "apptestrun.h"
#include "documents/burststsdoc.h"
#include "documents/burststsprocdoc.h"
#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documents/documentclasses.h"
#include "format/fileinfo.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "framework/usermessage.h"
#include "platform/dateformat.h"
#include "platform/outofmemory.h"
#include "platform/progresspane.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/recordbuilder.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/contourdata.h"
#include "views/pecontourview.h"
#include "views/profileview.h"
#include "workspace/ombrelguidoc.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// What the counting documents saw, across the documents the templates make.
struct Reads {
    int raw = 0;
    int processed = 0;
    bool refuseRaw = false;
    std::vector<std::intptr_t> processedHints;
    std::vector<std::string> wavePaths;
    CSystemTime waveWindowStart; // the window a wave read was given
};
Reads g_reads;

class CountingRawDoc final : public CContTSDoc {
public:
    bool ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                  CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress) override
    {
        ++g_reads.raw;
        if (g_reads.refuseRaw)
            return false;
        return CContTSDoc::ReadData(path, fileFirst, fileLast, windowStart, windowEnd, progress);
    }
};

class HintRecorder final : public fw::DocumentObserver {
public:
    void OnUpdate(fw::DocumentObserver*, std::intptr_t hint) override { g_reads.processedHints.push_back(hint); }
};

class CountingProcDoc final : public CContTSProcDoc {
public:
    CountingProcDoc() { AddView(&recorder_); }
    ~CountingProcDoc() override { RemoveView(&recorder_); }
    bool ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                  CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress) override
    {
        ++g_reads.processed;
        return CContTSProcDoc::ReadData(path, fileFirst, fileLast, windowStart, windowEnd, progress);
    }

private:
    HintRecorder recorder_;
};

// The data documents of this file count their reads; the program's own come
// back with the next start.
void RegisterCountingDocuments()
{
    fw::RegisterDocumentClass(CContTSDoc::kClassName, [] { return std::make_unique<CountingRawDoc>(); });
    fw::RegisterDocumentClass(CContTSProcDoc::kClassName, [] { return std::make_unique<CountingProcDoc>(); });
}

struct Bind {
    SettingsSheetTarget* target;
    std::uint32_t mask;
    int page;
    friend bool operator==(const Bind&, const Bind&) = default;
};

// A child frame binds its document again when it activates: the binds in
// order, each repeat of the one before dropped.
std::vector<Bind> Successive(std::vector<Bind> binds)
{
    binds.erase(std::unique(binds.begin(), binds.end()), binds.end());
    return binds;
}

class FakeSheet final : public SettingsSheetHandle {
public:
    void Bind(SettingsSheetTarget* target, std::uint32_t pageMask, int page) override
    {
        binds.push_back({target, pageMask, page});
    }
    void SelectPage(int page) override { pages.push_back(page); }
    void ShowSheet() override {}
    void HideSheet() override {}
    std::vector<::Bind> binds;
    std::vector<int> pages;
};

// The frame's own pane, with every status text recorded on the way.
class RecordingPane final : public fw::ProgressPane {
public:
    explicit RecordingPane(fw::ProgressPane* real) : real_(real) {}
    void ShowProgress(const std::string& text) override
    {
        texts.push_back(text);
        real_->ShowProgress(text);
    }
    void HideProgress() override
    {
        ++hides;
        real_->HideProgress();
    }
    void SetProgress(std::int32_t p) override { real_->SetProgress(p); }
    std::vector<std::string> texts;
    int hides = 0;

private:
    fw::ProgressPane* real_;
};

struct Fixture : AppTestRun {
    Fixture()
    {
        NoWelcomeDialog();
        g_reads = Reads{};
    }
    ~Fixture()
    {
        app.reset();
        RegisterDocumentClasses();
    }

    // Marks the workspace in force, so that a new one tells itself apart
    // (a new object may take the old one's address).
    COmbrelGUIDoc* MarkWorkspace()
    {
        app->GetWorkspace()->SetTitle("before");
        return app->GetWorkspace();
    }
    bool SameWorkspace(COmbrelGUIDoc* before) { return app->GetWorkspace() == before && before->GetTitle() == "before"; }
    // The child windows as separate windows, so that maximising shows.
    void DetachTabs()
    {
        Frame().Router().Execute(32939); // "Hide Tabs"
        ASSERT_EQ(Frame().MdiArea()->viewMode(), QMdiArea::SubWindowView);
    }

    COmbrelGUIApp& Start()
    {
        app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{Path("prog"), Path("log")});
        EXPECT_TRUE(app->InitInstance(std::nullopt));
        RegisterCountingDocuments();
        pane = std::make_unique<RecordingPane>(app->State().progressPane);
        app->State().progressPane = pane.get();
        app->State().processingSheet = &processingSheet;
        app->State().viewSheet = &viewSheet;
        return *app;
    }
    CMainFrame& Frame() { return *app->GetMainFrame(); }
    // The main frame with the "Properties" pane to screenshots/: the
    // picture shows the file's statistics; collapsed again after it, since
    // the grid remembers what the person expanded.
    void GrabWithStatistics(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
        Frame().resize(1000, 700);
        Frame().Router().Execute(CMainFrame::kPropertiesPane);
        QTreeWidget* tree = CPropertiesGrid::Instance().GetWidget();
        ASSERT_NE(tree, nullptr);
        tree->expandItem(tree->topLevelItem(0));
        (void)QTest::qWaitFor([tree] { return tree->isVisible() && tree->topLevelItem(0)->isExpanded(); }, 60000);
        EXPECT_TRUE(tree->isVisible());
        EXPECT_TRUE(Frame().grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
        tree->collapseAll();
    }
    std::vector<QMdiSubWindow*> Children()
    {
        const QList<QMdiSubWindow*> list = Frame().MdiArea()->subWindowList();
        return {list.begin(), list.end()};
    }

    // The segment dialog: `window` sets the pickers (or leaves them as the
    // file's span filled them); `accept` presses OK or Cancel.
    void ExpectSegment(bool accept = true, std::function<void(COpenSegmentDlg&)> window = {})
    {
        prompter.RunDialog([this, accept, window](QDialog& d) {
            auto* dlg = dynamic_cast<COpenSegmentDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return static_cast<int>(QDialog::Rejected);
            segmentFirstText = S(dlg->FirstText()->text());
            segmentLastText = S(dlg->LastText()->text());
            if (window)
                window(*dlg);
            return static_cast<int>(accept ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    FakeSheet processingSheet;
    FakeSheet viewSheet;
    std::unique_ptr<RecordingPane> pane;
    std::string segmentFirstText;
    std::string segmentLastText;
};

// A raw profiler file and its processed file of the same configuration.
testdata::DataFile RawFile() { return testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")); }
testdata::DataFile ProcessedFile() { return testdata::MakeDataFile(testdata::DataFileSpecFor(".wpb")); }

// A file of `extension` with waves enabled and a burst every fourth step.
testdata::DataFile WaveFile(const char* extension) { return testdata::MakeWaveDataFile(extension); }

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

const CXTPPropertyGridItemInfo* GridRow(const std::string& caption)
{
    const int i = CPropertiesGrid::Instance().FindItem(caption);
    return i < 0 ? nullptr : &CPropertiesGrid::Instance().GetRows()[static_cast<std::size_t>(i)];
}

} // namespace

// --------------------------------------------------------------- the road

TEST(OpenDataFile, RawAndProcessedFilesLoadIntoTheirChildrenAndTheLastIsMaximised)
{
    Fixture f;
    const testdata::DataFile raw = RawFile();
    raw.Write(S(f.Path("x.wpr")));
    ProcessedFile().Write(S(f.Path("x.wpb")));
    COmbrelGUIApp& app = f.Start();
    COmbrelGUIDoc* before = f.MarkWorkspace();
    f.DetachTabs();

    fw::ScopedDateFormat format("%Y-%m-%d", "%H:%M:%S");
    // The window: from the third step to the second last.
    const fw::SYSTEMTIME from = testdata::AddSeconds(raw.firstTime, 120);
    const fw::SYSTEMTIME to = testdata::AddSeconds(raw.lastTime, -60);
    f.prompter.ChooseOpen(S(f.Path("x.wpr")));
    f.ExpectSegment(true, [&](COpenSegmentDlg& d) {
        d.StartDateEdit()->setDate(QDate(from.wYear, from.wMonth, from.wDay));
        d.StartTimeEdit()->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
        d.EndDateEdit()->setDate(QDate(to.wYear, to.wMonth, to.wDay));
        d.EndTimeEdit()->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
    });
    f.Frame().Router().Execute(fw::cmd::kOpenDataFile);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(f.prompter.Calls().size(), 2u); // chooser and dialog, no message

    // The chooser as the command asks it.
    ASSERT_GE(f.prompter.Calls().size(), 1u);
    EXPECT_EQ(f.prompter.Calls()[0].chooser.title, "Select data file to open");
    EXPECT_EQ(f.prompter.Calls()[0].chooser.filter,
              "Data Files (*.wpr *.wpb *.prf *.pnx *.svt *.ywt *.cpr *.vl3rx);;All Files (*)");
    // The dialog showed the file's span in the pinned form.
    EXPECT_EQ(f.segmentFirstText, fw::FormatFields(raw.firstTime, "%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(f.segmentLastText, fw::FormatFields(raw.lastTime, "%Y-%m-%d %H:%M:%S"));

    // A new workspace with both files, modified.
    COmbrelGUIDoc* ws = app.GetWorkspace();
    ASSERT_NE(ws, nullptr);
    EXPECT_FALSE(f.SameWorkspace(before));
    EXPECT_TRUE(ws->HasRawDataFile());
    EXPECT_TRUE(ws->HasProcessedDataFile());
    EXPECT_TRUE(ws->IsModified());
    EXPECT_EQ(ws->GetDataFilePath(), S(f.Path("x.wpr")));

    // The application's times: the file's span and the dialog's window.
    EXPECT_EQ(app.State().fileFirstTime, CSystemTime(raw.firstTime));
    EXPECT_EQ(app.State().fileLastTime, CSystemTime(raw.lastTime));
    EXPECT_EQ(app.State().windowStart, CSystemTime(from));
    EXPECT_EQ(app.State().windowEnd, CSystemTime(to));
    EXPECT_FALSE(app.State().dataSetLoading);

    // Raw, then processed; one read each.
    EXPECT_EQ(g_reads.raw, 1);
    EXPECT_EQ(g_reads.processed, 1);
    ASSERT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 1u);
    ASSERT_EQ(app.ContinuousProcessedTemplate()->GetDocuments().size(), 1u);
    auto* rawDoc = dynamic_cast<CContTSDoc*>(app.ContinuousRawTemplate()->GetDocuments().front());
    auto* procDoc = dynamic_cast<CContTSDoc*>(app.ContinuousProcessedTemplate()->GetDocuments().front());
    ASSERT_NE(rawDoc, nullptr);
    ASSERT_NE(procDoc, nullptr);
    EXPECT_GT(rawDoc->GetPointCount(), 0);
    EXPECT_GT(procDoc->GetPointCount(), 0);
    // The raw document read the window, the processed one the whole file.
    EXPECT_EQ(rawDoc->GetWindowStart(), CSystemTime(from));
    EXPECT_NE(procDoc->GetWindowStart(), CSystemTime(from));
    EXPECT_TRUE(app.WaveRawTemplate()->GetDocuments().empty());
    EXPECT_TRUE(app.WaveProcessedTemplate()->GetDocuments().empty());

    // Two children, the processed one active and maximised.
    const auto children = f.Children();
    ASSERT_EQ(children.size(), 2u);
    QMdiSubWindow* active = f.Frame().MdiArea()->currentSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active, app.ContinuousProcessedTemplate()->GetFrames(*procDoc).at(0));
    EXPECT_TRUE(active->isMaximized());

    // The status texts in order, then no pane.
    EXPECT_EQ(f.pane->texts,
              (std::vector<std::string>{"Reading raw profile data...  ", "Reading processed profile data...  "}));
    EXPECT_EQ(f.pane->hides, 1);
    EXPECT_EQ(f.Frame().Progress().Control(), nullptr);

    // Sheets: both bound to the raw document (4 and 51), the view sheet
    // then to the processed one (51); page 0 each time.
    auto* rawTarget = static_cast<SettingsSheetTarget*>(rawDoc);
    auto* procTarget = static_cast<SettingsSheetTarget*>(procDoc);
    EXPECT_EQ(f.processingSheet.binds, (std::vector<Bind>{{rawTarget, 4, 0}}));
    EXPECT_EQ(Successive(f.viewSheet.binds), (std::vector<Bind>{{rawTarget, 51, 0}, {procTarget, 51, 0}}));
    EXPECT_EQ(f.processingSheet.pages, (std::vector<int>{0, 0}));

    // Hint 1 reached the processed document's views: once from its own
    // read, once more because a raw file exists.
    EXPECT_EQ(g_reads.processedHints, (std::vector<std::intptr_t>{1, 1}));

    // The grid shows the raw file.
    const CXTPPropertyGridItemInfo* name = GridRow("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "x.wpr");

    f.GrabWithStatistics("opendatafile_loaded.png");
}

// The sample deployment through the whole road, as a person opens it: the
// contour's vertical axis spans the twenty cells, its image window is
// painted in many colours, and a picked time point fills the profile.
TEST(OpenDataFile, TheSampleDeploymentFillsTheContourAndAPickedTimeFillsTheProfile)
{
    Fixture f;
    const testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
    sample.Write(S(f.Path("sample.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.Frame().resize(1100, 760);
    f.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.Frame(), 60000));
    f.prompter.ChooseOpen(S(f.Path("sample.wpr")));
    f.ExpectSegment();
    f.Frame().Router().Execute(fw::cmd::kOpenDataFile);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);

    const auto& docs = app.ContinuousRawTemplate()->GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* frame = dynamic_cast<CChildFrame*>(app.ContinuousRawTemplate()->GetFrames(*docs.front()).at(0));
    ASSERT_NE(frame, nullptr);
    auto* contour = dynamic_cast<CPEContourView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    ASSERT_NE(contour->GetGraph(), nullptr);
    ASSERT_NE(contour->ImageWindow(), nullptr);

    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    std::set<QRgb> colours;
    bool grabbed = false;
    const auto look = [&] {
        colours.clear();
        const QImage cells = contour->ImageWindow()->grab().toImage();
        grabbed = !cells.isNull();
        for (int y = 0; y < cells.height(); y += 3)
            for (int x = 0; x < cells.width(); x += 3)
                colours.insert(cells.pixel(x, y));
        return contour->GetGraph()->GetViewRange(x0, x1, y0, y1);
    };
    // The contour laid out over the data and its cells painted.
    (void)QTest::qWaitFor(
        [&] {
            return look() && std::abs(y1 - y0) > 10.0 && x1 > x0 && contour->Grid().GetVisibleRows() > 1 &&
                   colours.size() > 10u;
        },
        60000);

    // Twenty cells of about a metre: the axis spans well over ten metres.
    ASSERT_TRUE(look());
    EXPECT_GT(std::abs(y1 - y0), 10.0);
    EXPECT_GT(x1, x0);
    EXPECT_GT(contour->Grid().GetVisibleRows(), 1);

    // The cells are painted: many colours over the image window.
    ASSERT_TRUE(grabbed);
    EXPECT_GT(colours.size(), 10u);

    // No profile until a time point is picked; then the profile of that time.
    CProfileView* profileView = frame->ProfileView();
    ASSERT_NE(profileView, nullptr);
    ASSERT_NE(profileView->GetGraph(), nullptr);
    ASSERT_NE(profileView->GetGraph()->GetChart(), nullptr);
    EXPECT_EQ(profileView->GetGraph()->GetChart()->getText(2105), "** No profile **");
    fw::PostUserMessage(contour, fw::msg::kMovePlayback, 0, 20);
    (void)QTest::qWaitFor([&] { return profileView->GetGraph()->GetChart()->getText(2105) != "** No profile **"; }, 60000);
    EXPECT_NE(profileView->GetGraph()->GetChart()->getText(2105), "** No profile **");

    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(f.Frame().grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/opendatafile_sample.png")));
}

TEST(OpenDataFile, ADataFileOnTheCommandLineTakesTheRoadOnceTheWindowShows)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    f.app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{f.Path("prog"), f.Path("log")});
    ASSERT_TRUE(f.app->InitInstance(S(f.Path("x.wpr"))));
    RegisterCountingDocuments();
    EXPECT_EQ(g_reads.raw, 0);
    f.ExpectSegment();
    // The road is taken once the event loop runs.
    (void)QTest::qWaitFor([&] { return f.prompter.PendingSteps() == 0u && g_reads.raw > 0; }, 60000);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(g_reads.raw, 1);
    EXPECT_EQ(f.app->GetWorkspace()->GetDataFilePath(), S(f.Path("x.wpr")));
    EXPECT_EQ(f.Children().size(), 1u);
}

// Started on a data file with the welcome dialog on: the file's "Select
// Segment" comes first, the welcome dialog after it, never one over the
// other.
TEST(OpenDataFile, TheWelcomeDialogFollowsTheCommandLineFile)
{
    Fixture f;
    f.settings.WriteInt("StartupDlg", "StartUp", 0);
    RawFile().Write(S(f.Path("x.wpr")));
    std::vector<std::string> order;
    auto noted = [&order](QDialog::DialogCode answer) {
        return [&order, answer](QDialog& d) {
            order.push_back(dynamic_cast<COpenSegmentDlg*>(&d) != nullptr ? "segment" : S(d.windowTitle()));
            return static_cast<int>(answer);
        };
    };
    f.prompter.RunDialog(noted(QDialog::Accepted));
    f.prompter.RunDialog(noted(QDialog::Rejected));
    f.app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{f.Path("prog"), f.Path("log")});
    ASSERT_TRUE(f.app->InitInstance(S(f.Path("x.wpr"))));
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.prompter.PendingSteps() == 0u; }, 60000));
    EXPECT_EQ(order, (std::vector<std::string>{"segment", "Welcome to Kalvo"}));
    EXPECT_EQ(f.app->GetWorkspace()->GetDataFilePath(), S(f.Path("x.wpr")));
}

TEST(OpenDataFile, CancelledChooserOrSegmentChangesNothing)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    COmbrelGUIDoc* before = f.MarkWorkspace();
    const CSystemTime stamp(testdata::MakeTime(2020, 1, 2, 3, 4, 5));
    app.State().windowStart = stamp;
    app.State().fileFirstTime = stamp;

    f.prompter.ChooseOpen(std::nullopt);
    app.OnOpenDataFile();
    EXPECT_EQ(f.prompter.Calls().size(), 1u);

    f.prompter.ChooseOpen(S(f.Path("x.wpr")));
    f.ExpectSegment(false);
    app.OnOpenDataFile();
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_TRUE(f.SameWorkspace(before));
    EXPECT_FALSE(before->IsModified());
    EXPECT_TRUE(f.Children().empty());
    EXPECT_EQ(app.State().windowStart, stamp);
    EXPECT_EQ(app.State().fileFirstTime, stamp);
    EXPECT_EQ(g_reads.raw, 0);
}

TEST(OpenDataFile, CancelledSegmentKeepsTheLoadedWorkspaceAndItsChildren)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("x.wpr")));
    COmbrelGUIDoc* loaded = app.GetWorkspace();
    const auto children = f.Children();
    ASSERT_EQ(children.size(), 1u);
    const CSystemTime windowStart = app.State().windowStart;

    // Again, the same file: the dialog is cancelled.
    f.ExpectSegment(false, [](COpenSegmentDlg& d) { d.StartTimeEdit()->setTime(QTime(0, 0, 1)); });
    app.OnLoadMeasurementPlan();
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(app.GetWorkspace(), loaded);
    EXPECT_EQ(f.Children(), children);
    EXPECT_EQ(app.State().windowStart, windowStart);
    EXPECT_EQ(g_reads.raw, 1);
}

TEST(OpenDataFile, ForeignFilesGetOneMessageAndChangeNothing)
{
    struct Case {
        const char* name;
        const char* message;
        std::function<void(const QString&)> make;
    };
    const std::vector<Case> cases = {
        {"zero.wpr", "Invalid file type.", [](const QString& p) { WriteBytes(p, {}); }},
        {"data.xyz", "Invalid file type.", [](const QString& p) { WriteBytes(p, RawFile().bytes); }},
        {"missing.wpr", "File not found.", [](const QString&) {}},
        {"folder.wpr", "folder.wpr", [](const QString& p) { QDir().mkpath(p); }},
        // The three structures without the user configuration.
        {"nouser.wpr", "user configuration",
         [](const QString& p) {
             std::vector<std::uint8_t> bytes = RawFile().bytes;
             bytes.erase(bytes.begin() + 48 + 224, bytes.begin() + 48 + 224 + 512);
             WriteBytes(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const QString path = f.Path(c.name);
        c.make(path);
        COmbrelGUIApp& app = f.Start();
        COmbrelGUIDoc* before = f.MarkWorkspace();
        const CSystemTime stamp(testdata::MakeTime(2020, 1, 2, 3, 4, 5));
        app.State().windowEnd = stamp;

        f.prompter.ChooseOpen(S(path));
        f.prompter.ExpectMessage(c.message);
        app.OnOpenDataFile();
        EXPECT_EQ(f.prompter.PendingSteps(), 0u);
        EXPECT_EQ(f.prompter.Calls().size(), 2u); // the chooser and one message: no segment dialog
        EXPECT_TRUE(f.SameWorkspace(before));
        EXPECT_TRUE(f.Children().empty());
        EXPECT_EQ(app.State().windowEnd, stamp);
        EXPECT_TRUE(f.pane->texts.empty());
    }
}

TEST(OpenDataFile, TheNewestFamilyIsRefusedAfterTheSegmentDialog)
{
    Fixture f;
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    spec.newestFamily = true;
    testdata::MakeDataFile(spec).Write(S(f.Path("new.wpr")));
    COmbrelGUIApp& app = f.Start();
    COmbrelGUIDoc* before = f.MarkWorkspace();
    const CSystemTime stamp(testdata::MakeTime(2020, 1, 2, 3, 4, 5));
    app.State().windowStart = stamp;

    f.ExpectSegment();
    f.prompter.ExpectMessage();
    app.OpenDataFile(S(f.Path("new.wpr")));
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_EQ(f.prompter.Calls().size(), 2u);
    EXPECT_EQ(f.prompter.Calls()[0].call, fw::ScriptedPrompter::Call::RunModal);
    EXPECT_EQ(f.prompter.Calls()[1].text, "VL3RX data files are not supported by this version.");
    EXPECT_TRUE(f.SameWorkspace(before));
    EXPECT_TRUE(f.Children().empty());
    EXPECT_EQ(app.State().windowStart, stamp);
}

// A workspace may still name a file of the newest family (its data file
// replaced since it was saved, or saved by another version): opening it
// refuses the file as "Open Data File" does, in the same words, reads
// nothing and leaves a fresh workspace.
TEST(OpenDataFile, AWorkspaceNamingANewestFamilyFileIsRefusedToo)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.prompter.ChooseOpen(S(f.Path("x.wpr")));
    f.ExpectSegment();
    f.Frame().Router().Execute(fw::cmd::kOpenDataFile);
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_EQ(f.Children().size(), 1u);
    const QString workspace = f.Path("site.qwf");
    f.prompter.ChooseSave(S(workspace));
    f.Frame().Router().Execute(fw::cmd::kSaveWorkspaceAs);
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_TRUE(QFile::exists(workspace));

    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    spec.newestFamily = true;
    testdata::MakeDataFile(spec).Write(S(f.Path("x.wpr")));
    const std::size_t callsBefore = f.prompter.Calls().size();
    f.prompter.ChooseOpen(S(workspace));
    f.prompter.ExpectMessage(COmbrelGUIApp::kNewestFamilyText);
    f.Frame().Router().Execute(fw::cmd::kOpenWorkspace);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    // The chooser and the one message.
    EXPECT_EQ(f.prompter.Calls().size(), callsBefore + 2);
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_TRUE(app.GetWorkspace()->GetPathName().empty());
    EXPECT_FALSE(app.GetWorkspace()->HasRawDataFile());
    EXPECT_TRUE(f.Children().empty());
    EXPECT_TRUE(app.ContinuousRawTemplate()->GetDocuments().empty());
}

TEST(OpenDataFile, AVelocimeterFileAloneGivesTheMessageAndAnEmptyWorkspace)
{
    Fixture f;
    testdata::MakeDataFile(testdata::DataFileSpecFor(".pnx")).Write(S(f.Path("v.pnx")));
    COmbrelGUIApp& app = f.Start();
    COmbrelGUIDoc* before = f.MarkWorkspace();

    f.ExpectSegment();
    f.prompter.ExpectMessage(S(f.Path("v.pnx")) + "\rNo raw or processed data file of this name was found.");
    app.OpenDataFile(S(f.Path("v.pnx")));
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_FALSE(f.SameWorkspace(before));
    EXPECT_FALSE(app.GetWorkspace()->HasRawDataFile());
    EXPECT_FALSE(app.GetWorkspace()->HasProcessedDataFile());
    EXPECT_FALSE(app.GetWorkspace()->IsModified());
    EXPECT_TRUE(f.Children().empty());
}

TEST(OpenDataFile, AProcessedFileAloneLoadsTheProcessedSetAndFeedsTheGrid)
{
    Fixture f;
    ProcessedFile().Write(S(f.Path("only.wpb")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("only.wpb")));
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(g_reads.raw, 0);
    EXPECT_EQ(g_reads.processed, 1);
    EXPECT_TRUE(app.ContinuousRawTemplate()->GetDocuments().empty());
    ASSERT_EQ(app.ContinuousProcessedTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(f.pane->texts, (std::vector<std::string>{"Reading processed profile data...  "}));
    auto* procDoc = dynamic_cast<CContTSDoc*>(app.ContinuousProcessedTemplate()->GetDocuments().front());
    // The processed document bound both sheets: nothing was shown before.
    EXPECT_EQ(f.processingSheet.binds, (std::vector<Bind>{{procDoc, 4, 0}}));
    EXPECT_EQ(Successive(f.viewSheet.binds), (std::vector<Bind>{{procDoc, 51, 0}}));
    const CXTPPropertyGridItemInfo* name = GridRow("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "only.wpb");
    // Only the read's own hint without a raw file.
    EXPECT_EQ(g_reads.processedHints, (std::vector<std::intptr_t>{1}));
}

// The wave reader shows the file information again after its bursts: with
// no raw file that is the processed file's, not the raw file's empty one.
TEST(OpenDataFile, AProcessedFileAloneKeepsItsInformationAfterTheWaveBursts)
{
    Fixture f;
    const testdata::DataFile processed = WaveFile(".wpb");
    processed.Write(S(f.Path("only.wpb")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("only.wpb")));
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_TRUE(app.ContinuousRawTemplate()->GetDocuments().empty());
    const CXTPPropertyGridItemInfo* name = GridRow("Name");
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->value, "only.wpb");
    const std::string path = GridRow("Path")->value;
    EXPECT_FALSE(path.empty());

    int shown = 0;
    const std::function<void()> show = app.State().showFileInfo;
    app.State().showFileInfo = [&] {
        ++shown;
        show();
    };
    EXPECT_TRUE(app.LoadDataSet(COmbrelGUIApp::kProcessedProfileData | COmbrelGUIApp::kProcessedWaveData));
    ASSERT_EQ(app.WaveProcessedTemplate()->GetDocuments().size(), 1u);
    auto* procWave = dynamic_cast<CBurstTSProcDoc*>(app.WaveProcessedTemplate()->GetDocuments().front());
    ASSERT_NE(procWave, nullptr);
    ASSERT_GT(procWave->GetBurstCount(), 0);
    // The wave parameter graph of the new window has read the bursts'
    // results; one more read of the same kind shows the information again.
    EXPECT_GT(procWave->ReadHeaderSeries(0x60, {215}, nullptr, nullptr), 0);
    EXPECT_GE(shown, 1);
    name = GridRow("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "only.wpb");
    EXPECT_EQ(GridRow("Path")->value, path);
    // The wave read moved the span to its first burst; it is still a time.
    EXPECT_NE(GridRow("Start")->value, CSystemTime().Format());
    f.GrabWithStatistics("opendatafile_processed_waves.png");
}

TEST(OpenDataFile, ARawReaderThatRefusesStopsTheLoad)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    ProcessedFile().Write(S(f.Path("x.wpb")));
    COmbrelGUIApp& app = f.Start();
    f.DetachTabs();
    g_reads.refuseRaw = true;
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("x.wpr")));
    EXPECT_EQ(g_reads.raw, 1);
    EXPECT_EQ(g_reads.processed, 0);
    EXPECT_TRUE(app.ContinuousProcessedTemplate()->GetDocuments().empty());
    EXPECT_EQ(f.pane->hides, 1);
    EXPECT_EQ(f.Frame().Progress().Control(), nullptr);
    for (QMdiSubWindow* child : f.Children())
        EXPECT_FALSE(child->isMaximized());
    EXPECT_TRUE(f.processingSheet.binds.empty());

    // The stop is a failure for every caller.
    EXPECT_FALSE(app.LoadDataSet(COmbrelGUIApp::kRawProfileData | COmbrelGUIApp::kProcessedProfileData));
    EXPECT_EQ(g_reads.processed, 0);
}

TEST(OpenDataFile, ProcessingReadsOnlyTheProcessedDocumentAgain)
{
    Fixture f;
    testdata::ProcessingFileSpec spec;
    spec.profiles = 6;
    spec.stepSeconds = 600;
    testdata::MakeProcessingFile(spec).Write(S(f.Path("run.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("run.wpr")));
    EXPECT_EQ(g_reads.raw, 1);
    EXPECT_EQ(g_reads.processed, 0);
    f.pane->texts.clear();

    ASSERT_TRUE(app.RunProcessing());
    EXPECT_TRUE(QFile::exists(f.Path("run.wpb")));
    EXPECT_EQ(g_reads.raw, 1);
    EXPECT_EQ(g_reads.processed, 1);
    EXPECT_EQ(f.pane->texts,
              (std::vector<std::string>{"Processing data...  ", "Reading processed profile data...  "}));
    // The settings' "Process" reaches the same command.
    ASSERT_TRUE(app.State().runProcessing);
    EXPECT_TRUE(app.State().runProcessing());
    EXPECT_EQ(g_reads.processed, 2);
    EXPECT_EQ(g_reads.raw, 1);
}

TEST(OpenDataFile, AFailedProcessingRunIsFalseAndReloadsNothing)
{
    Fixture f;
    testdata::ProcessingFileSpec spec;
    testdata::MakeProcessingFile(spec).Write(S(f.Path("run.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("run.wpr")));
    // The processed file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(f.Path("run.wpb")));
    const int hides = f.pane->hides;
    f.prompter.ExpectMessage();
    EXPECT_FALSE(app.RunProcessing());
    EXPECT_EQ(g_reads.processed, 0);
    EXPECT_EQ(f.pane->hides, hides + 1);
    EXPECT_EQ(f.Frame().Progress().Control(), nullptr);
}

TEST(OpenDataFile, WaveDataSetsReadTheWholeFileIntoTheWaveDocuments)
{
    Fixture f;
    const testdata::DataFile raw = WaveFile(".wpr");
    raw.Write(S(f.Path("x.wpr")));
    WaveFile(".wpb").Write(S(f.Path("x.wpb")));
    COmbrelGUIApp& app = f.Start();
    const fw::SYSTEMTIME from = testdata::AddSeconds(raw.firstTime, 300);
    f.ExpectSegment(true, [&](COpenSegmentDlg& d) {
        d.StartDateEdit()->setDate(QDate(from.wYear, from.wMonth, from.wDay));
        d.StartTimeEdit()->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
    });
    app.OpenDataFile(S(f.Path("x.wpr")));
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    auto* rawDoc = dynamic_cast<CContTSDoc*>(app.ContinuousRawTemplate()->GetDocuments().at(0));
    ASSERT_NE(rawDoc, nullptr);
    ASSERT_TRUE(rawDoc->IsWaveEnabled());

    // A wave set without the profile set of the same run reads nothing.
    EXPECT_TRUE(app.LoadDataSet(COmbrelGUIApp::kRawWaveData | COmbrelGUIApp::kProcessedWaveData));
    EXPECT_TRUE(app.WaveRawTemplate()->GetDocuments().empty());
    EXPECT_TRUE(app.WaveProcessedTemplate()->GetDocuments().empty());

    f.pane->texts.clear();
    f.processingSheet.binds.clear();
    f.processingSheet.pages.clear();
    f.viewSheet.binds.clear();
    EXPECT_TRUE(app.LoadDataSet(0xF));
    // The four data sets in order. The wave charts of the frames show the
    // text of their data set again as they fill, the raw header chart once
    // more when the processed profiles arrive (hint 1 to its views).
    EXPECT_EQ(f.pane->texts,
              (std::vector<std::string>{"Reading raw profile data...  ", "Reading raw wave data...  ",
                                        "Reading raw wave data...  ", "Reading processed profile data...  ",
                                        "Reading raw wave data...  ", "Reading processed wave data...  ",
                                        "Reading processed wave data...  "}));
    ASSERT_EQ(app.WaveRawTemplate()->GetDocuments().size(), 1u);
    ASSERT_EQ(app.WaveProcessedTemplate()->GetDocuments().size(), 1u);
    auto* rawWave = dynamic_cast<CBurstTSDoc*>(app.WaveRawTemplate()->GetDocuments().front());
    auto* procWave = dynamic_cast<CBurstTSProcDoc*>(app.WaveProcessedTemplate()->GetDocuments().front());
    ASSERT_NE(rawWave, nullptr);
    ASSERT_NE(procWave, nullptr);
    // The whole file, not the window of the dialog.
    EXPECT_LT(rawWave->GetWindowStart(), app.State().windowStart);
    EXPECT_GT(rawWave->GetBurstCount(), 0);
    EXPECT_GT(procWave->GetBurstCount(), 0);
    // Masks: the profile documents 4 and 51, the wave documents 50; the
    // processing sheet's page 1 after each wave set. A new frame binds its
    // document once more as it becomes active.
    auto* procDoc = dynamic_cast<CContTSDoc*>(app.ContinuousProcessedTemplate()->GetDocuments().at(0));
    // A file that records waves gets the wave page (8) beside the quality page.
    EXPECT_EQ(f.processingSheet.binds, (std::vector<Bind>{{rawDoc, 12, 0}}));
    EXPECT_EQ(Successive(f.viewSheet.binds),
              (std::vector<Bind>{{rawDoc, 51, 0}, {rawWave, 50, 0}, {procDoc, 51, 0}, {procWave, 50, 0}}));
    EXPECT_EQ(f.processingSheet.pages, (std::vector<int>{0, 1, 0, 1}));
    // The wave window's own "Settings..." keeps the wave page on the sheet.
    f.processingSheet.binds.clear();
    ASSERT_TRUE(rawWave->OnCommand(32876));
    EXPECT_EQ(f.processingSheet.binds, (std::vector<Bind>{{rawWave, 12, 0}}));
    // The profile documents are reused.
    EXPECT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(g_reads.raw, 2);
}

// The class names of a frame's views: the main view, then the panes' in
// pane order ("" where the frame has none).
std::vector<std::string> ViewClasses(const CChildFrame& frame)
{
    std::vector<std::string> names;
    auto* main = dynamic_cast<CPEView*>(frame.MainView());
    names.emplace_back(main != nullptr ? main->GetRuntimeClassName() : "");
    for (int pane : {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane, CChildFrame::kSpectrumPane}) {
        const CPEView* view = frame.PaneView(pane);
        names.emplace_back(view != nullptr ? view->GetRuntimeClassName() : "");
    }
    return names;
}

// Whether a view's chart holds a value to draw: a y value or a contour cell.
bool ChartHoldsValues(CPEView* view)
{
    CPEGraph* graph = view != nullptr ? view->GetGraph() : nullptr;
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    if (chart == nullptr)
        return false;
    for (int id : {2140, 2900})
        for (float v : chart->getFloats(id))
            if (!pe::IsNoValue(v))
                return true;
    return false;
}

// The four data sets of a wave-and-current file through the application's
// own templates: each in a
// child frame with the views of its class and its charts drawn; a workspace
// saved with them stores their frames and views, and reading it back makes
// the same frames with the same views.
TEST(OpenDataFile, EveryDataSetOpensInAChildFrameAndItsFramesComeBackFromTheWorkspace)
{
    Fixture f;
    WaveFile(".wpr").Write(S(f.Path("x.wpr")));
    WaveFile(".wpb").Write(S(f.Path("x.wpb")));
    COmbrelGUIApp& app = f.Start();
    f.Frame().resize(1280, 860);
    f.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.Frame(), 60000));
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("x.wpr")));
    ASSERT_TRUE(app.LoadDataSet(COmbrelGUIApp::kRawProfileData | COmbrelGUIApp::kRawWaveData |
                                COmbrelGUIApp::kProcessedProfileData | COmbrelGUIApp::kProcessedWaveData));
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);

    // The views of each frame, and the panes whose charts the file fills (its
    // short bursts give the raw burst panes nothing to draw).
    struct Kind {
        CMyMultiDocTemplate* t;
        std::vector<std::string> views;
        std::vector<int> filledPanes;
        const char* picture;
    };
    const std::vector<std::string> current = {"CPEContourView", "CContTSView", "CProfileView", ""};
    const Kind kinds[] = {
        {app.ContinuousRawTemplate(), current, {CChildFrame::kTimeSeriesPane}, "app_frame_current_raw"},
        {app.WaveRawTemplate(), {"CBurstTSView", "CBurstView", "CBurstProcView", "CBurstContourView"}, {},
         "app_frame_wave_raw"},
        {app.ContinuousProcessedTemplate(), current, {CChildFrame::kTimeSeriesPane}, "app_frame_current_processed"},
        {app.WaveProcessedTemplate(), {"CPEContourView", "CBurstTSProcView", "CBurstProcView", "CBurstContourView"},
         {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane}, "app_frame_wave_processed"},
    };
    auto frameOf = [](const Kind& k) -> CChildFrame* {
        if (k.t->GetDocuments().size() != 1)
            return nullptr;
        const std::vector<QMdiSubWindow*> frames = k.t->GetFrames(*k.t->GetDocuments().front());
        return frames.size() == 1 ? dynamic_cast<CChildFrame*>(frames.front()) : nullptr;
    };
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.picture);
        CChildFrame* frame = frameOf(k);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(ViewClasses(*frame), k.views);
        f.Frame().MdiArea()->setActiveSubWindow(frame);
        // The burst panes show a burst once one is chosen: "&First".
        if (auto* wave = dynamic_cast<CBurstTSDoc*>(frame->GetDocument())) {
            EXPECT_GT(wave->GetBurstCount(), 0);
            f.Frame().Router().Execute(fw::cmd::kFirst);
        }
        (void)QTest::qWaitFor(
            [&] {
                if (!ChartHoldsValues(dynamic_cast<CPEView*>(frame->MainView())))
                    return false;
                for (int pane : k.filledPanes)
                    if (!ChartHoldsValues(frame->PaneView(pane)))
                        return false;
                return true;
            },
            60000);
        EXPECT_TRUE(ChartHoldsValues(dynamic_cast<CPEView*>(frame->MainView())));
        for (int pane : k.filledPanes)
            EXPECT_TRUE(ChartHoldsValues(frame->PaneView(pane))) << pane;
        EXPECT_TRUE(frame->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/%1.png").arg(k.picture)));
    }

    const QString path = f.Path("waves.qwf");
    f.prompter.ChooseSave(S(path));
    f.Frame().Router().Execute(fw::cmd::kSaveWorkspaceAs);
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_TRUE(QFile::exists(path));

    f.prompter.ChooseOpen(S(path));
    f.Frame().Router().Execute(fw::cmd::kOpenWorkspace);
    ASSERT_EQ(f.prompter.PendingSteps(), 0u);
    ASSERT_EQ(app.GetWorkspace()->GetPathName(), S(path));
    EXPECT_EQ(f.Children().size(), 4u);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.picture);
        CChildFrame* frame = frameOf(k);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(ViewClasses(*frame), k.views);
        // Opening a workspace reads the profile data sets alone: the wave
        // documents come back with their frames and no bursts.
        if (auto* wave = dynamic_cast<CBurstTSDoc*>(frame->GetDocument()))
            EXPECT_EQ(wave->GetBurstCount(), 0);
        else
            EXPECT_TRUE(ChartHoldsValues(dynamic_cast<CPEView*>(frame->MainView())));
    }
}

// While a workspace is read, the template of each document it names makes
// the document's frame and shows it maximised; otherwise a new frame shows
// as it is.
TEST(OpenDataFile, WhileAWorkspaceIsReadEveryTemplateShowsItsNewFrameMaximised)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    f.Frame().resize(1000, 700);
    f.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.Frame(), 60000));
    f.DetachTabs();
    for (const bool reading : {true, false}) {
        for (CMyMultiDocTemplate* t : {app.StartPageTemplate(), app.ContinuousRawTemplate(), app.WaveRawTemplate(),
                                       app.ContinuousProcessedTemplate(), app.WaveProcessedTemplate()}) {
            SCOPED_TRACE(t->GetDocClassName() + (reading ? " reading" : ""));
            app.State().workspaceLoading = reading;
            fw::Document* doc = t->OpenDocumentFile(std::nullopt, true);
            app.State().workspaceLoading = false;
            ASSERT_NE(doc, nullptr);
            const std::vector<QMdiSubWindow*> frames = t->GetFrames(*doc);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_TRUE(frames.front()->isVisible());
            EXPECT_EQ(frames.front()->isMaximized(), reading);
            t->CloseDocument(doc);
        }
    }
}

TEST(OpenDataFile, OutOfMemoryIsToldOnlyWhenTheMarkIsSet)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    fw::ClearOutOfMemoryMark();
    app.ReportOutOfMemory();
    EXPECT_TRUE(f.prompter.Calls().empty());
    fw::SetOutOfMemoryMark();
    f.prompter.ExpectMessage("Not enough memory.\nConsider installing the 64-bit version of Kalvo.");
    app.ReportOutOfMemory();
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_FALSE(fw::IsOutOfMemoryMarkSet());
}

TEST(OpenDataFile, LoadMeasurementPlanReopensTheFileAsOpened)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    fw::CommandRouter& router = f.Frame().Router();
    router.UpdateAll();
    EXPECT_FALSE(router.Action(fw::cmd::kLoadMeasurementPlan)->isEnabled());

    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("x.wpr")));
    router.UpdateAll();
    EXPECT_TRUE(router.Action(fw::cmd::kLoadMeasurementPlan)->isEnabled());

    // The modified workspace is offered for saving first; No goes on.
    f.ExpectSegment();
    f.prompter.AnswerYesNoCancel(fw::Answer::No);
    router.Execute(fw::cmd::kLoadMeasurementPlan);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(app.GetWorkspace()->GetDataFilePath(), S(f.Path("x.wpr")));
    EXPECT_EQ(g_reads.raw, 2);
    EXPECT_EQ(f.Children().size(), 1u);
}

TEST(OpenDataFile, CancelInTheSavePromptKeepsTheWorkspaceAndItsWindow)
{
    Fixture f;
    RawFile().Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    f.ExpectSegment();
    app.OpenDataFile(S(f.Path("x.wpr")));
    COmbrelGUIDoc* loaded = app.GetWorkspace();
    const CSystemTime windowStart = app.State().windowStart;

    f.ExpectSegment(true, [](COpenSegmentDlg& d) { d.StartTimeEdit()->setTime(QTime(0, 0, 1)); });
    f.prompter.AnswerYesNoCancel(fw::Answer::Cancel);
    app.OpenDataFile(S(f.Path("x.wpr")));
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    EXPECT_EQ(app.GetWorkspace(), loaded);
    EXPECT_EQ(f.Children().size(), 1u);
    EXPECT_EQ(app.State().windowStart, windowStart);
}

// Takes whatever comes: messages counted, dialogs accepted as they stand,
// questions answered No.
class CountingPrompter final : public fw::Prompter {
public:
    void Notify(const std::string& text, fw::PromptKind) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return false; }
    fw::Answer AskYesNoCancel(const std::string&) override { return fw::Answer::No; }
    std::optional<std::string> ChooseOpenFile(const fw::FileChooser&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const fw::FileChooser&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    int RunModal(QDialog& d) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(d);
        return QDialog::Accepted;
    }
    std::function<void(QDialog&)> onDialog;
    std::vector<std::string> messages;
    int dialogs = 0;
};

TEST(OpenDataFile, DamagedFilesLoadWhatTheReadersAcceptOrStopWithOneMessage)
{
    using testdata::DataDamage;
    struct Case {
        DataDamage damage;
        bool loads;
    };
    const Case cases[] = {
        {DataDamage::BadChecksums, true},
        {DataDamage::CutTail, true},
        {DataDamage::StrayA5, true},
        // The file's scan finds the structures after the dump; the data
        // reader wants them at the start.
        {DataDamage::ConfigAtOffset10, false},
        // No span: the window is asked over empty times and the reader
        // refuses the span.
        {DataDamage::NoTimeStampedRecord, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.damage));
        Fixture f;
        testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr"), {c.damage}).Write(S(f.Path("d.wpr")));
        COmbrelGUIApp& app = f.Start();
        COmbrelGUIDoc* before = f.MarkWorkspace();
        CountingPrompter counting;
        fw::SetPrompter(&counting);
        app.OpenDataFile(S(f.Path("d.wpr")));
        EXPECT_EQ(counting.dialogs, 1);
        EXPECT_FALSE(f.SameWorkspace(before));
        EXPECT_EQ(g_reads.raw, 1);
        EXPECT_EQ(f.Frame().Progress().Control(), nullptr);
        ASSERT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 1u);
        auto* doc = dynamic_cast<CContTSDoc*>(app.ContinuousRawTemplate()->GetDocuments().front());
        ASSERT_NE(doc, nullptr);
        if (c.loads) {
            EXPECT_TRUE(counting.messages.empty());
            EXPECT_GT(doc->GetPointCount(), 0);
            EXPECT_TRUE(app.LoadDataSet(COmbrelGUIApp::kRawProfileData));
        } else {
            EXPECT_EQ(counting.messages.size(), 1u);
            EXPECT_EQ(doc->GetPointCount(), 0);
            EXPECT_FALSE(app.LoadDataSet(COmbrelGUIApp::kRawProfileData));
        }
        fw::SetPrompter(&f.prompter);
    }
}

// A deployment stopped before its first measurement: the file's only
// time-stamped record is the clock record written at the start, so the file
// has a first time and no last one. A half-known span is no span: the
// segment dialog offers what it offers for a file without any time, not a
// window ending at the calendar's day zero.
TEST(OpenDataFile, AFileWithOnlyItsClockRecordOffersNoSpan)
{
    Fixture f;
    const testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    testdata::FileWriter file;
    file.AddBytes(testdata::ConfigurationBytes(spec));
    file.Add(testdata::RecordBuilder(0x0F, 16).Time(spec.start));
    // Samples without a clock after it.
    for (int i = 0; i < 4; ++i)
        file.Add(testdata::RecordBuilder::Sized(0x30, static_cast<unsigned>(spec.beams),
                                                static_cast<unsigned>(spec.cells)));
    file.Write(S(f.Path("stopped.wpr")));
    COmbrelGUIApp& app = f.Start();

    // What the dialog offers for a file without any time.
    COpenSegmentDlg none;
    none.SetFileSpan(CSystemTime(), CSystemTime());
    CountingPrompter counting;
    counting.onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<COpenSegmentDlg&>(d);
        EXPECT_EQ(S(dlg.FirstText()->text()), S(none.FirstText()->text()));
        EXPECT_EQ(S(dlg.LastText()->text()), S(none.LastText()->text()));
        EXPECT_EQ(dlg.EndDateEdit()->date(), none.EndDateEdit()->date());
        EXPECT_EQ(dlg.EndTimeEdit()->time(), none.EndTimeEdit()->time());
        EXPECT_EQ(dlg.StartDateEdit()->date(), none.StartDateEdit()->date());
        EXPECT_EQ(dlg.StartTimeEdit()->time(), none.StartTimeEdit()->time());
        EXPECT_NE(dlg.EndDateEdit()->date().year(), 1899);
    };
    fw::SetPrompter(&counting);
    app.OpenDataFile(S(f.Path("stopped.wpr")));
    fw::SetPrompter(&f.prompter);
    EXPECT_EQ(counting.dialogs, 1);
    // The application keeps no half span either.
    EXPECT_EQ(app.State().fileFirstTime, CSystemTime());
    EXPECT_EQ(app.State().fileLastTime, CSystemTime());
}

TEST(OpenDataFile, AWindowThatEndsBeforeItStartsLoadsNoPoints)
{
    Fixture f;
    const testdata::DataFile raw = RawFile();
    raw.Write(S(f.Path("x.wpr")));
    COmbrelGUIApp& app = f.Start();
    // From the last record back to the first.
    const fw::SYSTEMTIME from = raw.lastTime;
    const fw::SYSTEMTIME to = raw.firstTime;
    CountingPrompter counting;
    counting.onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<COpenSegmentDlg&>(d);
        dlg.StartDateEdit()->setDate(QDate(from.wYear, from.wMonth, from.wDay));
        dlg.StartTimeEdit()->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
        dlg.EndDateEdit()->setDate(QDate(to.wYear, to.wMonth, to.wDay));
        dlg.EndTimeEdit()->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
    };
    fw::SetPrompter(&counting);
    app.OpenDataFile(S(f.Path("x.wpr")));
    fw::SetPrompter(&f.prompter);
    EXPECT_EQ(counting.dialogs, 1);
    EXPECT_LE(counting.messages.size(), 1u);
    EXPECT_EQ(app.State().windowStart, CSystemTime(from));
    EXPECT_EQ(app.State().windowEnd, CSystemTime(to));
    ASSERT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 1u);
    auto* doc = dynamic_cast<CContTSDoc*>(app.ContinuousRawTemplate()->GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPointCount(), 0);
    EXPECT_EQ(f.Frame().Progress().Control(), nullptr);
}

// --------------------------------------------------------------- the window

TEST(SegmentWindow, ThePickersGiveTheWindowWithoutMilliseconds)
{
    struct Case {
        QDate date;
        QTime time;
        bool empty;
        fw::SYSTEMTIME expected;
    };
    const Case cases[] = {
        {QDate(2024, 3, 11), QTime(10, 20, 30), false, testdata::MakeTime(2024, 3, 11, 10, 20, 30)},
        {QDate(2024, 3, 11), QTime(10, 20, 30, 999), false, testdata::MakeTime(2024, 3, 11, 10, 20, 30)},
        {QDate(1999, 12, 31), QTime(23, 59, 59), false, testdata::MakeTime(1999, 12, 31, 23, 59, 59)},
        {QDate(2024, 2, 29), QTime(0, 0, 0), false, testdata::MakeTime(2024, 2, 29)},
        {QDate(), QTime(10, 20, 30), true, {}},
        {QDate(2024, 3, 11), QTime(), true, {}},
        {QDate(2023, 2, 29), QTime(1, 2, 3), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.date.toString(Qt::ISODate) + QLatin1Char(' ') + c.time.toString(Qt::ISODateWithMs)));
        const CSystemTime t = SegmentWindowTime(c.date, c.time);
        EXPECT_EQ(t.IsNull(), c.empty);
        if (!c.empty) {
            const fw::SYSTEMTIME& st = t.GetSystemTime();
            EXPECT_EQ(st.wYear, c.expected.wYear);
            EXPECT_EQ(st.wMonth, c.expected.wMonth);
            EXPECT_EQ(st.wDay, c.expected.wDay);
            EXPECT_EQ(st.wHour, c.expected.wHour);
            EXPECT_EQ(st.wMinute, c.expected.wMinute);
            EXPECT_EQ(st.wSecond, c.expected.wSecond);
            EXPECT_EQ(st.wMilliseconds, 0);
        }
    }
}
