// A workspace holds what it holds whatever was open before it: opened after
// another data file, after itself and another file, or after another
// workspace, every window of it carries the series, chart ranges, titles and
// tab names it carries when it is the first thing opened in a fresh run.
// Data files come from the test data writer: the sample deployment (three
// days in 2024) and a small profiler file of some minutes in 2021, so that
// the time span of the one lies wholly outside the other's.
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "appsession.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "testdata/datafilewriter.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "workspace/ombrelguidoc.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

using ProgramRun = AppSession;

// One data window as a person sees it.
struct Window {
    std::string documentTitle;
    std::vector<std::string> frameTitles;
    std::vector<double> series; // the time axis, then every stored series
    std::vector<double> ranges; // every chart's ranges, main view and panes
    bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* os)
{
    *os << "{\"" << w.documentTitle << "\", frames";
    for (const std::string& t : w.frameTitles)
        *os << " \"" << t << "\"";
    *os << ", " << w.series.size() << " series values, " << w.ranges.size() << " range values}";
}

struct Screen {
    std::vector<Window> windows; // the four data templates in order
    std::vector<std::string> tabs;
    bool operator==(const Screen&) const = default;
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << "windows:";
    for (const Window& w : s.windows) {
        *os << "\n  ";
        PrintTo(w, os);
    }
    *os << "\ntabs:";
    for (const std::string& t : s.tabs)
        *os << " \"" << t << "\"";
}

Screen Capture(COmbrelGUIApp& app)
{
    Screen screen;
    for (CMyMultiDocTemplate* t : {app.ContinuousRawTemplate(), app.WaveRawTemplate(),
                                   app.ContinuousProcessedTemplate(), app.WaveProcessedTemplate()}) {
        for (fw::Document* doc : t->GetDocuments()) {
            Window w;
            w.documentTitle = doc->GetTitle();
            if (auto* cont = dynamic_cast<CContTSDoc*>(doc))
                w.series = SeriesSnapshot(*cont);
            for (QMdiSubWindow* frame : t->GetFrames(*doc)) {
                w.frameTitles.push_back(S(frame->windowTitle()));
                if (auto* child = dynamic_cast<CChildFrame*>(frame)) {
                    AddChartRanges(dynamic_cast<CPEView*>(child->MainView()), w.ranges);
                    for (int pane : {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane})
                        AddChartRanges(child->PaneView(pane), w.ranges);
                }
            }
            screen.windows.push_back(std::move(w));
        }
    }
    if (QTabBar* tabs = app.GetMainFrame()->TabBar())
        for (int i = 0; i < tabs->count(); ++i)
            screen.tabs.push_back(S(tabs->tabText(i)));
    return screen;
}

// The two deployments, each in a folder of its own.
struct Files {
    std::string sample; // 2024-03-11 to 03-14, processed before its workspace is saved
    std::string small;  // 2021-03-05, some minutes
    std::string sampleWorkspace;
    std::string smallWorkspace;
};

Files WriteFiles(ProgramRun& run)
{
    Files f;
    QDir(run.dir.path()).mkpath(QStringLiteral("b"));
    QDir(run.dir.path()).mkpath(QStringLiteral("a"));
    f.sample = run.File("b/sample.wpr");
    testdata::MakeSampleDeployment().Write(f.sample);
    f.small = run.File("a/small.wpr");
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    spec.steps = 30;
    testdata::MakeDataFile(spec).Write(f.small);
    f.sampleWorkspace = run.File("b/sample.qwf");
    f.smallWorkspace = run.File("a/small.qwf");

    run.Start();
    run.OpenDataFile(f.sample);
    EXPECT_TRUE(run.app->RunProcessing());
    run.SaveWorkspaceAs(f.sampleWorkspace);
    run.Start();
    run.OpenDataFile(f.small);
    run.SaveWorkspaceAs(f.smallWorkspace);
    return f;
}

} // namespace

TEST(WorkspaceAfterOtherFiles, EveryWindowHoldsWhatAFreshRunShows)
{
    ProgramRun run;
    const Files f = WriteFiles(run);

    // Each workspace first in a fresh run.
    run.Start();
    run.OpenWorkspace(f.sampleWorkspace);
    const Screen sampleAlone = Capture(*run.app);
    run.Start();
    run.OpenWorkspace(f.smallWorkspace);
    const Screen smallAlone = Capture(*run.app);

    // What a fresh run shows is a full workspace: the raw and processed
    // windows of the sample with their series, named after their data sets.
    ASSERT_EQ(sampleAlone.windows.size(), 2u);
    for (const Window& w : sampleAlone.windows) {
        EXPECT_FALSE(w.series.empty()) << w.documentTitle;
        EXPECT_FALSE(w.ranges.empty()) << w.documentTitle;
        EXPECT_EQ(w.documentTitle.rfind("sample", 0), 0u) << w.documentTitle;
        EXPECT_EQ(w.frameTitles, std::vector<std::string>{w.documentTitle});
    }
    EXPECT_EQ(sampleAlone.tabs.size(), 2u);
    ASSERT_EQ(smallAlone.windows.size(), 1u);
    EXPECT_FALSE(smallAlone.windows[0].series.empty());

    struct Order {
        const char* name;
        std::vector<std::string> before; // data files (.wpr) and workspaces (.qwf) opened first
        std::string workspace;
        const Screen* alone;
    };
    const Order orders[] = {
        {"file A, then workspace W of file B", {f.small}, f.sampleWorkspace, &sampleAlone},
        {"two other files, then W", {f.small, f.small}, f.sampleWorkspace, &sampleAlone},
        {"W, then file A, then W again", {f.sampleWorkspace, f.small}, f.sampleWorkspace, &sampleAlone},
        {"W1, then W2", {f.sampleWorkspace}, f.smallWorkspace, &smallAlone},
        {"W2, then W1", {f.smallWorkspace}, f.sampleWorkspace, &sampleAlone},
        {"file B, then the workspace of file A", {f.sample}, f.smallWorkspace, &smallAlone},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        run.Start();
        for (const std::string& path : o.before) {
            if (path.ends_with(".qwf"))
                run.OpenWorkspace(path);
            else
                run.OpenDataFile(path);
        }
        // The prompter fails the test on any message: a refused time span
        // ("Invalid data file - Time span check failed") among them.
        run.OpenWorkspace(o.workspace);
        EXPECT_EQ(Capture(*run.app), *o.alone);
    }
}

// The application's data file times belong to the file they were taken
// from: a workspace opened after it leaves none of them behind, so that its
// processing and reloads read the workspace's own files whole.
TEST(WorkspaceAfterOtherFiles, OpeningAWorkspaceForgetsTheFileTimesBeforeIt)
{
    ProgramRun run;
    QDir(run.dir.path()).mkpath(QStringLiteral("a"));
    const std::string small = run.File("a/small.wpr");
    testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(small);
    const std::string workspace = run.File("a/small.qwf");

    run.Start();
    run.OpenDataFile(small);
    const AppState& state = run.app->State();
    ASSERT_FALSE(state.fileFirstTime.IsNull());
    ASSERT_FALSE(state.windowStart.IsNull());
    run.SaveWorkspaceAs(workspace);

    for (bool newWorkspace : {false, true}) {
        SCOPED_TRACE(newWorkspace ? "New Workspace" : "Open Workspace");
        run.OpenDataFile(small);
        ASSERT_FALSE(run.app->State().fileFirstTime.IsNull());
        if (newWorkspace) {
            run.DeclineSave();
            run.Router().Execute(fw::cmd::kNewWorkspace);
        } else {
            run.OpenWorkspace(workspace);
        }
        EXPECT_TRUE(state.fileFirstTime.IsNull());
        EXPECT_TRUE(state.fileLastTime.IsNull());
        EXPECT_TRUE(state.windowStart.IsNull());
        EXPECT_TRUE(state.windowEnd.IsNull());
    }
}
