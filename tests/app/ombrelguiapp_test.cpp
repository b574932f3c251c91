// The application object: start-up from the command line, workspaces (New,
// Open, Save As, the recent list, the save prompt), the update rules of the
// application's commands, and the Help menu's release notes, tips, web
// pages and technical support. Settings, program and log folders are
// temporary; the prompter is scripted and the shell a recording fake.
#include "app/ombrelguiapp.h"
#include "apptestrun.h"
#include "helpfiles.h"
#include "testplacement.h"

#include "app/dynamichelpview.h"
#include "app/helpwindow.h"
#include "app/htmlpageview.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/settings/procsettingspsh.h"
#include "app/tipdialog.h"
#include "documents/conttsdoc.h"
#include "documents/htmlpagedoc.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/placement.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "workspace/ombrelguidoc.h"
#include "testdata/datafilewriter.h"
#include "workspace/supportmail.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// The assertion returns from this helper only, so a test carries on after a failed open. Opening
// for writing empties an existing file, which the tips test relies on to replace the tips.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A data document stand-in under the continuous raw template's class name,
// for as long as no real one is registered.
class StandInDataDoc final : public fw::Document {
public:
    // Must equal the name it is registered under, since templates choose a document's class by
    // that name.
    const char* GetRuntimeClassName() const override { return "CContTSDoc"; }
};

// Registers only when the name is still free, so a real document class that is already there is
// kept and the tests run on it instead.
void RegisterDataStandIn()
{
    if (!fw::IsDocumentClassRegistered("CContTSDoc"))
        fw::RegisterDocumentClass("CContTSDoc", [] { return std::make_unique<StandInDataDoc>(); });
}

// Switches the welcome dialog off before any start-up, so that no test meets a dialog it has not
// scripted. The program folder, log folder and settings belong to the fixture, so a second
// application started in one test sees the files the first one left.
struct Fixture : AppTestRun {
    Fixture() { NoWelcomeDialog(); }

    QString ProgramFolder() const { return Path("prog"); }

    // Dereferences `app`, so this and the two helpers below it may be called only while an
    // application exists: after Start and not after app.reset().
    CMainFrame& Frame() { return *app->GetMainFrame(); }
    fw::CommandRouter& Router() { return Frame().Router(); }
    // Counts child windows of every kind, so a start page and a data document together give 2.
    int Children() { return static_cast<int>(Frame().MdiArea()->subWindowList().size()); }

    // A workspace saved by the program: a start page at `address` with
    // `placement`, the data path `dataPath`.
    void SaveWorkspace(const QString& path, const std::string& address, const fw::WindowPlacement& placement,
                       const std::string& dataPath = {})
    {
        // Runs a whole application of its own and ends it again. The caller starts another one
        // afterwards, which can know the workspace only from the file. As this is a void helper, a
        // failed assertion leaves it early with the application still running.
        Start();
        auto* page = static_cast<CHtmlPageDoc*>(app->StartPageTemplate()->OpenDocumentFile(std::nullopt));
        ASSERT_NE(page, nullptr);
        page->SetAddress(address);
        page->ShowPage();
        QMdiSubWindow* frame = app->StartPageTemplate()->GetFrames(*page).at(0);
        fw::ApplyPlacement(*frame, placement);
        // The path goes straight into the member, so no data file is opened in this run. It only
        // has to reach the saved file, which lets a caller store a path that does not exist.
        app->GetWorkspace()->m_dataFilePath = dataPath;
        // The answer has to be queued before the command, because the file chooser comes up inside
        // Execute.
        prompter.ChooseSave(S(path));
        Router().Execute(fw::cmd::kSaveWorkspaceAs);
        ASSERT_TRUE(QFile::exists(path));
        // Ends the first run, so that a later Start loads from disk and not from anything still in
        // memory.
        app.reset();
    }
};

using apptest::Placement;

} // namespace

TEST(OmbrelGUIApp, NameVersionAndHelpFile)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    EXPECT_EQ(app.GetAppName(), "Kalvo");
    EXPECT_EQ(app.GetVersionNumber(), 11507);
    // The text is the number taken apart in pairs from the right: 11507 gives 1, 15 and 07, the
    // last part padded to two digits.
    EXPECT_EQ(app.GetVersionText(), "Version 1.15.07");
    EXPECT_EQ(app.GetHelpFilePath(), S(f.ProgramFolder() + "/Kalvo.qhc"));
    EXPECT_EQ(app.m_validationLevels.checksumErrors, 50);
    EXPECT_EQ(app.m_validationLevels.outOfSynchErrors, 10);
    EXPECT_EQ(app.m_validationLevels.timeGaps, 500);
    EXPECT_EQ(app.m_validationLevels.snrThresholdErrors, 10);
    // Up from construction until a data load has run.
    EXPECT_TRUE(app.State().dataSetLoading);
    EXPECT_FALSE(app.State().workspaceLoading);
}

// --------------------------------------------------------------- start-up

TEST(OmbrelGUIAppStartUp, WithoutAnArgumentOneUntitledWorkspaceAndNoChild)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
    EXPECT_TRUE(app.GetWorkspace()->GetPathName().empty());
    EXPECT_FALSE(app.GetWorkspace()->IsModified());
    EXPECT_EQ(f.Children(), 0);
    EXPECT_EQ(f.Frame().windowTitle(), QStringLiteral("Kalvo - [Untitled] - v1.15.07"));
    // The one open document is the workspace itself; documents with child windows would add to
    // this count.
    EXPECT_EQ(app.GetDocManager().GetOpenDocumentCount(), 1);
    // The buttons of the application's commands are live from the start.
    for (int id : {fw::cmd::kNewWorkspace, fw::cmd::kOpenWorkspace, fw::cmd::kSaveWorkspace})
        EXPECT_TRUE(f.Router().Action(id)->isEnabled()) << id;
    // The counter counts, the title stays "Untitled".
    app.OnFileNew();
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
    // Start-up made the first untitled workspace and OnFileNew the second, so the counter stands
    // at 2. The open count stays at 1 because the new workspace takes the place of the old.
    EXPECT_EQ(app.WorkspaceTemplate()->GetUntitledCount(), 2);
    EXPECT_EQ(app.GetDocManager().GetOpenDocumentCount(), 1);
}

TEST(OmbrelGUIAppStartUp, ASavedWorkspaceComesBackWithItsStartPageAndIsModified)
{
    Fixture f;
    const QString data = f.Path("deploy.wpr");
    // The data file has to be a real one: a workspace whose data file is missing is refused as a
    // whole, as a later test shows.
    testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(S(data));
    const QString qwf = f.Path("saved.qwf");
    const fw::WindowPlacement placement = Placement(30, 40, 430, 340);
    f.SaveWorkspace(qwf, "https://other.example.invalid/page", placement, S(data));

    COmbrelGUIApp& app = f.Start(S(qwf));
    COmbrelGUIDoc* ws = app.GetWorkspace();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->GetPathName(), S(qwf));
    EXPECT_EQ(ws->GetTitle(), "saved.qwf");
    // Opening leaves the modified flag set, whereas Save As clears it. A test that opens a
    // workspace and then replaces it must therefore expect the save prompt.
    EXPECT_TRUE(ws->IsModified());
    EXPECT_EQ(ws->GetRawDataPath(), S(data));
    EXPECT_EQ(f.Frame().windowTitle(), QStringLiteral("Kalvo - [saved.qwf] - v1.15.07"));
    EXPECT_EQ(app.GetMostRecentWorkspace(), S(qwf));

    ASSERT_EQ(app.StartPageTemplate()->GetDocuments().size(), 1u);
    // The unchecked cast holds because this template makes start pages only. The size assertion
    // above guards the index.
    auto* page = static_cast<CHtmlPageDoc*>(app.StartPageTemplate()->GetDocuments()[0]);
    EXPECT_EQ(page->GetAddress(), "https://other.example.invalid/page");
    EXPECT_EQ(page->GetTitle(), "Quorel Home");
    // The start page, and the raw profile data read into their document.
    ASSERT_EQ(f.Children(), 2);
    ASSERT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 1u);
    QMdiSubWindow* frame = app.StartPageTemplate()->GetFrames(*page).at(0);
    auto* view = qobject_cast<CHtmlPageView*>(frame->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetAddress(), "https://other.example.invalid/page");
    // The placement must survive saving, loading and showing the window, so all four values are
    // compared in the order they were given to Placement.
    EXPECT_EQ(fw::PlacementOf(*frame).normalPosition[0], 30);
    EXPECT_EQ(fw::PlacementOf(*frame).normalPosition[1], 40);
    EXPECT_EQ(fw::PlacementOf(*frame).normalPosition[2], 430);
    EXPECT_EQ(fw::PlacementOf(*frame).normalPosition[3], 340);
}

TEST(OmbrelGUIAppStartUp, AWorkspaceWithoutItsMarkerEndsStartUpAfterTheMessage)
{
    Fixture f;
    const QString bad = f.Path("bad.qwf");
    // The length is passed because the literal holds zero bytes, and without it the array would
    // stop at the first one. The value is 111, one more than the 0x6E (110) that the save prompt
    // test writes as a good marker.
    QByteArray bytes("\x6F\0\0\0", 4); // 111
    bytes += QByteArray(200, 'x');
    WriteAll(bad, bytes);
    // A data file in the current folder must never be looked for.
    const QString cwd = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back right after start-up,
    // before the temporary folder is removed.
    QDir::setCurrent(f.dir.path());
    WriteAll(f.Path("stray.wpr"), QByteArray(10, '\0'));

    f.prompter.ExpectMessage("Invalid or incompatible workspace file!");
    // The false goes with a start-up that is expected to fail; the test of the missing data file
    // passes it too.
    COmbrelGUIApp& app = f.Start(S(bad), false);
    QDir::setCurrent(cwd);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    // A single call means the marker message was all the user saw: no save prompt and no question
    // about the stray data file.
    EXPECT_EQ(f.prompter.Calls().size(), 1u);
    EXPECT_TRUE(app.GetMostRecentWorkspace().empty());
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_TRUE(app.GetWorkspace()->GetPathName().empty());
    // The stray file was not taken up, and no half-read path is left in the fresh workspace.
    EXPECT_TRUE(app.GetWorkspace()->GetDataFilePath().empty());
    EXPECT_FALSE(app.GetWorkspace()->HasRawDataFile());
    EXPECT_FALSE(app.State().workspaceLoading);
}

TEST(OmbrelGUIAppStartUp, ADataFileIsOpenedAsOpenDataFileOnceTheWindowShows)
{
    for (const char* name : {"deploy.wpr", "DEPLOY.WPB", "burst.sld", "x.qtr"}) {
        SCOPED_TRACE(name);
        Fixture f;
        const QString data = f.Path(name);
        WriteAll(data, QByteArray(10, '\0'));
        std::vector<std::string> opened;
        bool shownWhenOpened = false;
        // Built by hand instead of through Start, because the opener has to be in place between
        // construction and InitInstance.
        f.app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{f.ProgramFolder(), f.Path("log")});
        f.app->SetDataFileOpener([&](const std::string& path) {
            opened.push_back(path);
            shownWhenOpened = f.app->GetMainFrame()->isVisible();
        });
        ASSERT_TRUE(f.app->InitInstance(S(data)));
        // InitInstance has returned and the file is still unopened: opening is left to the event
        // loop, so that the window is up first.
        EXPECT_TRUE(opened.empty());
        // Opened once the event loop runs and the window shows.
        (void)QTest::qWaitFor([&] { return !opened.empty(); }, 60000);
        // Comparing the whole list checks that the file was opened once and with its path
        // unchanged. If the wait runs out after 60 seconds, the list is empty and this comparison
        // fails.
        EXPECT_EQ(opened, std::vector<std::string>{S(data)});
        EXPECT_TRUE(shownWhenOpened);
        EXPECT_EQ(f.app->GetWorkspace()->GetTitle(), "Untitled");
    }
    // The extension is compared without regard to case and belongs to the file name alone: in
    // "/a.wpr/b" it is the folder that carries it, so the answer is false.
    EXPECT_TRUE(COmbrelGUIApp::IsDataFileName("/a/b.Wpr"));
    EXPECT_FALSE(COmbrelGUIApp::IsDataFileName("/a/b.qwf"));
    EXPECT_FALSE(COmbrelGUIApp::IsDataFileName("/a.wpr/b"));
}

// --------------------------------------------------------------- workspaces

TEST(OmbrelGUIAppWorkspaces, TheSavePromptDecidesAndCancelKeepsEverything)
{
    struct Case {
        fw::Answer answer;
        bool replaced;
        bool saved;
    };
    // Cancel stops everything, No replaces without saving, and Yes saves first and then replaces.
    // The file to be opened is damaged in each case, so the two replacing cases also run through
    // the failed open.
    for (const Case c : {Case{fw::Answer::Cancel, false, false}, Case{fw::Answer::No, true, false},
                         Case{fw::Answer::Yes, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Fixture f;
        COmbrelGUIApp& app = f.Start();
        COmbrelGUIDoc* before = app.GetWorkspace();
        ASSERT_NE(app.StartPageTemplate()->OpenDocumentFile(std::nullopt), nullptr);
        // Without the modified flag there would be nothing to save and the scripted question would
        // stay pending.
        before->SetModifiedFlag(true);
        const QString target = f.Path("asked.qwf");
        const QString other = f.Path("other.qwf");
        // Holds the good marker and nothing more, so the load passes the marker check and fails on
        // the data that should follow. That gives a message naming the file and not the one for a
        // wrong marker.
        WriteAll(other, QByteArray("\x6E\0\0\0", 4));

        // The steps are queued in the order they come up: the save question, then the file chooser
        // if the answer is Yes, then the message about the damaged file.
        f.prompter.AnswerYesNoCancel(c.answer, "Untitled");
        if (c.answer == fw::Answer::Yes)
            f.prompter.ChooseSave(S(target));
        if (c.replaced) // the other file is damaged after its marker
            f.prompter.ExpectMessage("other.qwf");
        COmbrelGUIDoc* result = app.OpenDocumentFile(S(other));
        // Null has two meanings here: after Cancel the file was never opened, and after No or Yes
        // it was opened and found damaged.
        EXPECT_EQ(result, nullptr);
        // No step left over means that each scripted question was really asked.
        EXPECT_EQ(f.prompter.PendingSteps(), 0u);
        EXPECT_EQ(QFile::exists(target), c.saved);
        if (!c.replaced) {
            // The same object must still be there, with its flag and its start page, as if the
            // open had not been tried.
            EXPECT_EQ(app.GetWorkspace(), before);
            EXPECT_TRUE(before->IsModified());
            EXPECT_EQ(f.Children(), 1);
        } else {
            // Replaced, and the failed open leaves a fresh untitled one.
            EXPECT_EQ(app.StartPageTemplate()->GetDocuments().size(), 0u);
            EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
            EXPECT_FALSE(app.GetWorkspace()->IsModified());
            // The failed load must not leave its own half-read document beside the fresh
            // workspace.
            EXPECT_EQ(app.GetDocManager().GetOpenDocumentCount(), 1);
        }
    }
}

TEST(OmbrelGUIAppWorkspaces, SaveAsThenReopenThroughTheFirstRecentEntry)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    ASSERT_NE(app.StartPageTemplate()->OpenDocumentFile(std::nullopt), nullptr);
    const QString path = f.Path("mine.qwf");
    // Queued first, as Save As asks for the path while the command runs.
    f.prompter.ChooseSave(S(path));
    f.Router().Execute(fw::cmd::kSaveWorkspaceAs);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(app.GetMostRecentWorkspace(), S(path));
    EXPECT_EQ(f.Frame().windowTitle(), QStringLiteral("Kalvo - [mine.qwf] - v1.15.07"));
    EXPECT_FALSE(app.GetWorkspace()->IsModified());

    // No answer is scripted here: Save As has cleared the modified flag, so New has nothing to ask
    // about.
    f.Router().Execute(fw::cmd::kNewWorkspace);
    EXPECT_EQ(f.Children(), 0);
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");

    // The action on screen takes its enabled state from an update, so one is run before the action
    // is looked at.
    f.Router().UpdateAll();
    EXPECT_TRUE(f.Router().Action(fw::cmd::kRecentFile1)->isEnabled());
    f.Router().Execute(fw::cmd::kRecentFile1);
    EXPECT_EQ(app.GetWorkspace()->GetPathName(), S(path));
    // Opening sets the flag again although nothing was edited, and that gives the Save below
    // something to clear.
    EXPECT_TRUE(app.GetWorkspace()->IsModified());
    EXPECT_EQ(f.Children(), 1);
    EXPECT_EQ(app.GetMostRecentWorkspace(), S(path));

    // Save goes to the same file without asking.
    f.Router().Execute(fw::cmd::kSaveWorkspace);
    // No path was queued for this save, so the cleared flag shows that it went to the known file.
    EXPECT_FALSE(app.GetWorkspace()->IsModified());
}

TEST(OmbrelGUIAppWorkspaces, OpenWorkspaceAsksForAQwfFile)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    // An empty answer stands for a cancelled chooser, so the current workspace stays and only the
    // question itself is examined.
    f.prompter.ChooseOpen(std::nullopt);
    f.Router().Execute(fw::cmd::kOpenWorkspace);
    ASSERT_FALSE(f.prompter.Calls().empty());
    EXPECT_EQ(f.prompter.Calls().back().chooser.filter, "Workspaces (*.qwf)");
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
}

TEST(OmbrelGUIAppWorkspaces, AMissingDataFileIsReportedAndNothingElseIsSearched)
{
    Fixture f;
    const QString qwf = f.Path("moved.qwf");
    // The stored workspace has a start page as well, so the count of zero children below shows
    // that the whole workspace is given up and not just its data.
    f.SaveWorkspace(qwf, "https://a.example.invalid/", Placement(0, 0, 300, 200), "/nowhere/at/all/deploy.wpr");
    f.prompter.ExpectMessage("/nowhere/at/all/deploy.wpr\rFile not found.");
    COmbrelGUIApp& app = f.Start(S(qwf), false);
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
    EXPECT_EQ(f.Children(), 0);
    // This flag is up from construction. A load that fails must lower it too, or the application
    // would look busy for good.
    EXPECT_FALSE(app.State().dataSetLoading);
}

// --------------------------------------------------------------- update rules

TEST(OmbrelGUIAppCommands, UpdateRulesFollowTheScenario)
{
    enum Scenario { NoChild, DataChild, StartPage, Averaged, Processed };
    struct Row {
        Scenario scenario;
        bool handlers;
        bool exportProcessed; // 33092
        bool settings;        // 32876
        bool measurementPlan; // 33134
    };
    // Rows 2 and 4 differ only in the averaged flag, which takes Settings away. Rows 2 and 5
    // differ only in the processed file, which adds the export. The start page row shows that Load
    // Measurement Plan needs only the data path, while Settings also needs a data document in
    // front.
    const Row rows[] = {
        {NoChild, true, false, false, false},  {DataChild, true, false, true, true},
        {StartPage, true, false, false, true}, {Averaged, true, false, false, true},
        {Processed, true, true, true, true},
        // Without the application's handlers "&Settings..." is still the
        // continuous document's own command, and Load Measurement Plan the
        // application's own.
        {Processed, false, false, true, true},
    };
    // Has to come before any data document is opened, because the template needs a class
    // registered under its name.
    RegisterDataStandIn();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "scenario " << r.scenario << " handlers " << r.handlers);
        Fixture f;
        COmbrelGUIApp& app = f.Start();
        if (r.handlers)
            for (int id : {fw::cmd::kExportProcessedData, fw::cmd::kProcessingSettings, fw::cmd::kLoadMeasurementPlan})
                app.SetCommandHandler(id, [] {});
        COmbrelGUIDoc* ws = app.GetWorkspace();
        if (r.scenario != NoChild) {
            // No such file is written. The rules look at the stored path alone, so a path is all
            // this scenario needs.
            ws->m_dataFilePath = S(f.Path("deploy.wpr"));
            fw::Document* doc = r.scenario == StartPage ? app.StartPageTemplate()->OpenDocumentFile(std::nullopt)
                                                        : app.ContinuousRawTemplate()->OpenDocumentFile(std::nullopt);
            ASSERT_NE(doc, nullptr);
            QMdiSubWindow* frame = app.GetDocManager().GetTemplateOf(doc)->GetFrames(*doc).at(0);
            // The rules depend on the document in front, so its window is activated explicitly and
            // the result asserted. With another document active, the row would test a different
            // scenario.
            f.Frame().MdiArea()->setActiveSubWindow(frame);
            ASSERT_EQ(app.GetActiveDocument(), doc);
        }
        // Set directly and after opening, so no averaging or processing has to run. QueryState
        // works the rules out afresh, which is why no update is needed in between.
        ws->m_isAveraged = r.scenario == Averaged;
        ws->m_hasProcessedFile = r.scenario == Processed;
        EXPECT_EQ(f.Router().QueryState(fw::cmd::kExportProcessedData).enabled, r.exportProcessed);
        EXPECT_EQ(f.Router().QueryState(fw::cmd::kProcessingSettings).enabled, r.settings);
        EXPECT_EQ(f.Router().QueryState(fw::cmd::kLoadMeasurementPlan).enabled, r.measurementPlan);
    }
}

TEST(OmbrelGUIAppCommands, CommandsWhoseWorkLivesElsewhereStayDisabledUntilWired)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    // Load Measurement Plan waits for a data file.
    for (int id : {fw::cmd::kLoadMeasurementPlan, fw::cmd::kExportRawData, fw::cmd::kExportProcessedData})
        EXPECT_FALSE(f.Router().QueryState(id).enabled) << id;
    for (int id : {fw::cmd::kCustomizeMenu, fw::cmd::kNewWorkspace, fw::cmd::kOpenWorkspace, fw::cmd::kSaveWorkspace, fw::cmd::kSaveWorkspaceAs,
                   fw::cmd::kPrintSetup, fw::cmd::kReleaseNotes, fw::cmd::kWebSupport, fw::cmd::kWebHomePage,
                   fw::cmd::kWebForum, fw::cmd::kTipOfTheDay, fw::cmd::kDataValidation, fw::cmd::kOpenDataFile,
                   fw::cmd::kStartupDialog, fw::cmd::kAbout})
        EXPECT_TRUE(f.Router().QueryState(id).enabled) << id;

    const fw::CommandState about = f.Router().QueryState(fw::cmd::kAbout);
    // Stops the test before an empty optional is read.
    ASSERT_TRUE(about.text.has_value());
    EXPECT_EQ(*about.text, "&About Kalvo...");
    // QueryState only reports the text; it takes an update to put it on the action.
    f.Router().UpdateAll();
    EXPECT_EQ(f.Router().Action(fw::cmd::kAbout)->text(), QStringLiteral("&About Kalvo..."));

    // The welcome dialog's command shows whether it comes at start-up.
    EXPECT_FALSE(f.Router().QueryState(fw::cmd::kStartupDialog).checked);
    // The stored value runs against the check mark: 0 means the dialog comes at start-up, so the
    // command is shown checked. The fixture had switched it off, hence the unchecked state before.
    f.settings.WriteInt("StartupDlg", "StartUp", 0);
    EXPECT_TRUE(f.Router().QueryState(fw::cmd::kStartupDialog).checked);
    int runs = 0;
    // Scripted in place of a modal loop. The returned code is the dialog's result, and the counter
    // shows that the dialog really ran.
    f.prompter.RunDialog([&runs](QDialog&) {
        ++runs;
        return static_cast<int>(QDialog::Rejected);
    });
    app.ShowStartupDialog();
    EXPECT_EQ(runs, 1);
}

// --------------------------------------------------------------- release notes

TEST(OmbrelGUIAppHelp, ReleaseNotesTheNewestGoesToTheShell)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> files; // name, age in seconds
        fw::ShellResult result;
        std::string opened;   // file name, or empty for none
        std::string message;  // expected message, or empty
    };
    // In the first case notes.txt is the youngest file but is passed over, since its name does not
    // end in _ReadMe.txt. Equal times are settled by name: A wins although B was written first.
    // The last three cases turn the shell's result into a message after the attempt to open, so a
    // file is still recorded.
    const std::vector<Case> cases = {
        {"newest", {{"A_ReadMe.txt", 100}, {"B_ReadMe.txt", 10}, {"notes.txt", 0}}, {true, 0}, "B_ReadMe.txt", ""},
        {"older second", {{"A_ReadMe.txt", 10}, {"B_ReadMe.txt", 100}}, {true, 0}, "A_ReadMe.txt", ""},
        {"equal times", {{"B_ReadMe.txt", 50}, {"A_ReadMe.txt", 50}}, {true, 0}, "A_ReadMe.txt", ""},
        {"none", {{"readme.md", 0}}, {true, 0}, "", "No release notes were found in "},
        {"status 2", {{"A_ReadMe.txt", 5}}, {true, 2}, "A_ReadMe.txt", "A_ReadMe.txt\rFile not found."},
        {"status 4", {{"A_ReadMe.txt", 5}}, {true, 4}, "A_ReadMe.txt", "A_ReadMe.txt\rUnable to open file."},
        {"no opener", {{"A_ReadMe.txt", 5}}, {false, -1}, "A_ReadMe.txt", "A_ReadMe.txt\rUnable to open file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Taken once for all files of a case, so that equal ages give equal times down to the last
        // digit.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& [name, age] : c.files) {
            const QString path = f.ProgramFolder() + "/" + name;
            WriteAll(path, "notes");
            // Qt can set a file's time only while the file is open, so it is opened again after
            // the text has been written and closed.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        }
        f.shell.result = c.result;
        f.Start();
        // For the case without files only the start of the message can stand in the table, because
        // the program folder is a new temporary one for each case. The full text is compared
        // further down.
        if (!c.message.empty())
            f.prompter.ExpectMessage(c.message);
        f.Router().Execute(fw::cmd::kReleaseNotes);
        EXPECT_EQ(f.prompter.PendingSteps(), 0u);
        if (c.opened.empty()) {
            EXPECT_TRUE(f.shell.openedFiles.empty());
            ASSERT_FALSE(f.prompter.Calls().empty());
            EXPECT_EQ(f.prompter.Calls().back().text, "No release notes were found in " + S(f.ProgramFolder()) + ".");
        } else {
            ASSERT_EQ(f.shell.openedFiles.size(), 1u);
            EXPECT_EQ(f.shell.openedFiles[0], S(f.ProgramFolder() + "/" + QString::fromStdString(c.opened)));
            // The shell is also given the program folder to work in, not just the file's path.
            EXPECT_EQ(f.shell.workingFolders[0], S(f.ProgramFolder()));
        }
    }
}

TEST(OmbrelGUIAppHelp, TipsFileIsMadeAndShown)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    QStringList shown;
    f.prompter.RunDialog([&shown](QDialog& d) {
        // The prompter hands over a plain QDialog. If some other dialog came up, `shown` would
        // stay empty and the comparison below would fail.
        auto* tips = dynamic_cast<CTipDialog*>(&d);
        if (tips) {
            shown = tips->Tips();
            tips->resize(420, 180);
            tips->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/tip_of_the_day.png"));
            // Unticked just before the dialog is rejected: the choice must be kept even when the
            // dialog is closed that way, and the unchecked command below proves it.
            tips->ShowAtStartup()->setChecked(false);
            tips->reject();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(f.Router().QueryState(fw::cmd::kTipOfTheDay).checked);
    f.Router().Execute(fw::cmd::kTipOfTheDay);
    // The file did not exist before the command ran; it is made with four default tips, one to a
    // line.
    EXPECT_EQ(ReadAll(app.GetTipsFilePath()), QByteArray("Tip #1\nTip #2\nTip #3\nTip #4\n"));
    EXPECT_EQ(shown, (QStringList{"Tip #1", "Tip #2", "Tip #3", "Tip #4"}));
    EXPECT_FALSE(f.Router().QueryState(fw::cmd::kTipOfTheDay).checked);

    // An existing file is read as it stands, never rewritten.
    WriteAll(app.GetTipsFilePath(), "Own tip\n");
    f.prompter.RunDialog([&shown](QDialog& d) {
        if (auto* tips = dynamic_cast<CTipDialog*>(&d))
            shown = tips->Tips();
        return int(QDialog::Rejected);
    });
    f.Router().Execute(fw::cmd::kTipOfTheDay);
    EXPECT_EQ(shown, QStringList{"Own tip"});
}

TEST(OmbrelGUIAppHelp, WebPagesOpenTheirAddresses)
{
    Fixture f;
    f.Start();
    for (int id : {fw::cmd::kWebSupport, fw::cmd::kWebHomePage, fw::cmd::kWebForum})
        f.Router().Execute(id);
    // The addresses are compared in the order the commands ran, so a mix-up between two of them
    // would show.
    EXPECT_EQ(f.shell.openedUrls, (std::vector<std::string>{"https://www.example.invalid/support", "https://www.example.invalid/",
                                                            "https://www.example.invalid/forum"}));
    // Written while the application is running, so the address has to be read each time the
    // command is executed and not once at start-up.
    f.settings.WriteString("Settings", "ForumPageAddress", "https://forum.example.invalid/x");
    f.Router().Execute(fw::cmd::kWebForum);
    EXPECT_EQ(f.shell.openedUrls.back(), "https://forum.example.invalid/x");
    EXPECT_TRUE(f.shell.openedFiles.empty());
    EXPECT_TRUE(f.shell.mails.empty());
}

// --------------------------------------------------------------- technical support

TEST(OmbrelGUIAppHelp, TechnicalSupportMailsTheLogAndLeavesTheWorkspaceAlone)
{
    Fixture f;
    // Whether mail is available is asked once and remembered beyond a single application. Each
    // test of this command therefore clears the answer first, and again at the end so that the
    // next test does not inherit it.
    supportmail::ResetSupportMailAvailability();
    COmbrelGUIApp& app = f.Start();
    COmbrelGUIDoc* ws = app.GetWorkspace();
    ws->m_dataFilePath = "/data/deploy.wpr";
    // The flag and the path are set beforehand so that a support mail which saved, reset or
    // replaced the workspace would be noticed.
    ws->SetModifiedFlag(true);
    ASSERT_TRUE(f.Router().QueryState(fw::cmd::kTechnicalSupport).enabled);
    f.Router().Execute(fw::cmd::kTechnicalSupport);
    const std::string log = S(f.Path("log") + "/OmbrelLog.log");
    ASSERT_EQ(f.shell.mails.size(), 1u);
    EXPECT_EQ(f.shell.mails[0].attachments, std::vector<std::string>{log});
    EXPECT_EQ(f.shell.mails[0].subject, "Support request - Kalvo");
    EXPECT_EQ(ws->m_dataFilePath, "/data/deploy.wpr");
    EXPECT_TRUE(ws->IsModified());
    // The log has to be closed once the command is done, and the three complete lines read next
    // must be in the file.
    EXPECT_FALSE(app.GetLog().IsOpen());
    EXPECT_EQ(ReadAll(QString::fromStdString(log)).count("\r\n"), 3);
    supportmail::ResetSupportMailAvailability();
}

TEST(OmbrelGUIAppHelp, AnUnwritableLogIsSaidAndNothingIsMailed)
{
    Fixture f;
    supportmail::ResetSupportMailAvailability();
    // A plain file takes the name of the parent folder, so the log folder cannot be made, whatever
    // rights the user running the tests has.
    WriteAll(f.Path("blocked"), "a file where the log folder should be");
    // Built by hand because the log folder differs from the fixture's usual one.
    f.app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{f.ProgramFolder(), f.Path("blocked/log")});
    ASSERT_TRUE(f.app->InitInstance(std::nullopt));
    const std::string log = S(f.Path("blocked/log") + "/OmbrelLog.log");
    f.prompter.ExpectMessage(log + "\rUnable to write the log file.");
    f.Router().Execute(fw::cmd::kTechnicalSupport);
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    // Without a log there is nothing to attach, so the command stops after its message.
    EXPECT_TRUE(f.shell.mails.empty());
    supportmail::ResetSupportMailAvailability();
}

TEST(OmbrelGUIAppHelp, WithoutAMailClientTheCommandIsRemoved)
{
    Fixture f;
    supportmail::ResetSupportMailAvailability();
    // Set before Start because the update at start-up already asks for mail and keeps the answer.
    f.shell.mailAvailable = false;
    f.Start();
    const fw::CommandState s = f.Router().QueryState(fw::cmd::kTechnicalSupport);
    EXPECT_FALSE(s.enabled);
    // Removed goes further than disabled: it asks for the item to be taken out of the menu, not
    // just greyed.
    EXPECT_TRUE(s.removed);
    supportmail::ResetSupportMailAvailability();
}

TEST(OmbrelGUIAppHelp, PrintSetupRunsThePageSetupDialog)
{
    Fixture f;
    f.Start();
    // The dialog is rejected at once, so the flag is the only trace that it was run.
    bool asked = false;
    f.prompter.RunDialog([&asked](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    });
    f.Router().Execute(fw::cmd::kPrintSetup);
    EXPECT_TRUE(asked);
}

// --------------------------------------------------------------- start page and help view

TEST(StartPage, TheLinkGoesToTheShellAndOnlyWebAddressesAreLinks)
{
    Fixture f;
    // The address in the settings stands in for the build's default.
    f.settings.WriteString(CHtmlPageDoc::kSettingsSection, CHtmlPageDoc::kAddressKey, "https://www.example.invalid/");
    COmbrelGUIApp& app = f.Start();
    auto* page = static_cast<CHtmlPageDoc*>(app.StartPageTemplate()->OpenDocumentFile(std::nullopt));
    ASSERT_NE(page, nullptr);
    QMdiSubWindow* frame = app.StartPageTemplate()->GetFrames(*page).at(0);
    auto* view = qobject_cast<CHtmlPageView*>(frame->widget());
    ASSERT_NE(view, nullptr);
    // Without the web browser installed the page shows as text.
    ASSERT_NE(view->Browser(), nullptr);
    EXPECT_EQ(page->GetTitle(), "Quorel Home");
    EXPECT_EQ(view->GetAddress(), "https://www.example.invalid/");
    EXPECT_TRUE(view->Browser()->toHtml().contains(QStringLiteral("href=\"https://www.example.invalid/\"")));

    // Emitting the signal stands in for a click on the link, without having to find its place in
    // the page.
    emit view->Browser()->anchorClicked(QUrl(QStringLiteral("https://www.example.invalid/")));
    EXPECT_EQ(f.shell.openedUrls, std::vector<std::string>{"https://www.example.invalid/"});
    // A link to a local file must not reach the shell, so the count stays at 1.
    emit view->Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(f.shell.openedUrls.size(), 1u);

    struct Address {
        const char* text;
        bool link;
    };
    for (const Address a : {Address{"http://a.example.invalid/x", true}, Address{"HTTPS://a.example.invalid", true},
                            Address{"ftp://a.example.invalid/", false}, Address{"file:///tmp/x.html", false},
                            Address{"javascript:alert(1)", false}, Address{"", false}, Address{"https://", false}})
        EXPECT_EQ(CHtmlPageView::IsWebAddress(a.text), a.link) << a.text;
    // A title and an address can hold markup of their own. An address that is no web address is
    // not made a link, and tags in the title are escaped, so "<i>" does not appear as a tag.
    EXPECT_FALSE(CHtmlPageView::PageHtml("javascript:alert(1)", "T").contains(QStringLiteral("href")));
    EXPECT_FALSE(CHtmlPageView::PageHtml("https://a.example.invalid/\"><b>", "<i>T</i>").contains(QStringLiteral("<i>")));

    f.Frame().resize(900, 600);
    // The window system may take a while to maximize a window, so the test waits for the state
    // before it takes the picture.
    frame->showMaximized();
    (void)QTest::qWaitFor([&] { return frame->isMaximized() && frame->isVisible(); }, 60000);
    EXPECT_TRUE(frame->isMaximized());
    // The picture cannot be saved into a folder that does not exist; mkpath also succeeds when it
    // is already there.
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(f.Frame().grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/start_page.png")));
}

TEST(StartPage, PrintAsksThePrinterDialog)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    auto* page = app.StartPageTemplate()->OpenDocumentFile(std::nullopt);
    ASSERT_NE(page, nullptr);
    QMdiSubWindow* frame = app.StartPageTemplate()->GetFrames(*page).at(0);
    // Brings the page to the front, as it would be when a user prints it.
    f.Frame().MdiArea()->setActiveSubWindow(frame);
    bool asked = false;
    f.prompter.RunDialog([&asked](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    });
    auto* view = qobject_cast<CHtmlPageView*>(frame->widget());
    ASSERT_NE(view, nullptr);
    // Goes to the view directly instead of through the router, so this checks the view's own
    // handling of Print.
    EXPECT_TRUE(view->ExecuteCommand(fw::cmd::kPrint));
    EXPECT_TRUE(asked);
}

TEST(HelpView, ShowsTheIndexPageOfTheProgramFolder)
{
    // No application is needed: the view works from the folder alone.
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("FarrowlineIndex.htm")), "<html><body><h1>Help index</h1></body></html>");
    CDynamicHelpView view(dir.path());
    view.OnInitialUpdate();
    EXPECT_EQ(view.source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("FarrowlineIndex.htm"))));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Help index")));
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
    // A page cannot pull in pictures from the web: the view gives back an invalid resource for
    // such an address.
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://a.example.invalid/x.png"))).isValid());
    view.resize(320, 200);
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(view.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/help_view.png")));

    // A folder without the page: the view still points there.
    QTemporaryDir empty;
    CDynamicHelpView missing(empty.path());
    missing.OnInitialUpdate();
    // The source still names the missing page, so a view without its file can be told from one
    // that was never loaded.
    EXPECT_EQ(missing.source(), QUrl::fromLocalFile(empty.filePath(QStringLiteral("FarrowlineIndex.htm"))));
}

// --------------------------------------------------------------- damaged workspace files

TEST(OmbrelGUIAppWorkspaces, ADamagedWorkspaceLeavesAFreshOneAndNoRecentEntry)
{
    QByteArray saved;
    QByteArray empty;
    {
        Fixture f;
        const QString path = f.Path("good.qwf");
        // SaveWorkspace ends its own application, so the workspace saved next as empty.qwf comes
        // from a fresh run without a start page.
        f.SaveWorkspace(path, "https://a.example.invalid/", Placement(10, 10, 300, 200));
        saved = ReadAll(path);
        COmbrelGUIApp& app = f.Start();
        f.prompter.ChooseSave(S(f.Path("empty.qwf")));
        app.OnSaveWorkspaceAs();
        empty = ReadAll(f.Path("empty.qwf"));
    }
    // The next step takes 20 bytes off the end: five shares of 4 bytes each. With a shorter file
    // `head` would be meaningless and so would the cases built on it.
    ASSERT_GT(empty.size(), 20);
    // Low byte first, as in the workspace file, so 1 becomes 1, 0, 0, 0.
    auto int32 = [](std::int32_t v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return b;
    };
    // The empty workspace ends with the five template shares, each a count
    // of zero; the first is the start page's.
    const QByteArray head = empty.left(empty.size() - 20);
    struct Case {
        std::string name;
        QByteArray bytes;
        std::string message; // part of the one message shown
    };
    std::vector<Case> cases;
    // Spreads the cuts over the whole file: 460 bytes would give a step of 20 and cuts at 0, 20
    // and so on up to 440. The minimum of 1 keeps the loop moving for a file of fewer than 23
    // bytes.
    for (qsizetype cut = 0; cut < saved.size(); cut += std::max<qsizetype>(1, saved.size() / 23))
        cases.push_back({"cut at " + std::to_string(cut), saved.left(cut), "bad.qwf"});
    cases.push_back({"cut before the end", saved.left(saved.size() - 1), "bad.qwf"});
    // Only the first 4 bytes are exchanged. The rest is a good workspace, so the marker alone
    // causes the refusal.
    cases.push_back({"wrong marker", int32(111) + saved.mid(4), "Invalid or incompatible workspace file!"});
    // The start page's count is huge, and the 16 zero bytes are the counts of the other four
    // shares.
    cases.push_back({"huge count", head + int32(0x7FFFFFFF) + QByteArray(16, '\0'), "bad.qwf"});
    // The literal is split after the length byte because a hex escape takes in every hex digit
    // that follows, and the "c" of the name is one.
    cases.push_back({"lower-case class", head + int32(1) + QByteArray("\x0C" "chtmlpagedoc") + QByteArray(80, '\0'),
                     "bad.qwf"});
    QByteArray hugeTitle = head + int32(1) + QByteArray("\x0C" "CHtmlPageDoc") + QByteArray("\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 7);
    // Only 30 bytes follow the claimed length, so the load has to fail as an ordinary damaged
    // file.
    cases.push_back({"huge title", hugeTitle + QByteArray(30, 'x'), "bad.qwf"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        COmbrelGUIApp& app = f.Start();
        const QString bad = f.Path("bad.qwf");
        WriteAll(bad, c.bytes);
        // Each case allows one message. A second one, or a save prompt for the half-read
        // workspace, would raise the number of calls checked below.
        f.prompter.ExpectMessage(c.message);
        EXPECT_EQ(f.app->GetDocManager().OpenDocumentFile(S(bad)), nullptr);
        EXPECT_EQ(f.prompter.PendingSteps(), 0u);
        EXPECT_EQ(f.prompter.Calls().size(), 1u);
        ASSERT_NE(app.GetWorkspace(), nullptr);
        EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
        EXPECT_TRUE(app.GetWorkspace()->GetPathName().empty());
        EXPECT_TRUE(app.GetWorkspace()->GetDataFilePath().empty());
        EXPECT_FALSE(app.GetWorkspace()->IsModified());
        EXPECT_EQ(app.GetDocManager().GetOpenDocumentCount(), 1);
        EXPECT_EQ(f.Children(), 0);
        EXPECT_FALSE(app.State().workspaceLoading);
        // A path enters the recent list only through a successful open or save, so a damaged file
        // is not offered again.
        EXPECT_TRUE(app.GetMostRecentWorkspace().empty());
    }
}

// --------------------------------------------------------------- technical support in the menus

namespace {

// A menu's entries as tokens: "-" for a separator, the command id else.
std::vector<std::string> MenuTokens(const QMenu& menu)
{
    std::vector<std::string> tokens;
    for (QAction* a : menu.actions())
        tokens.push_back(a->isSeparator() ? "-" : a->menu() ? "sub" : a->objectName().toStdString());
    return tokens;
}

bool TwoSeparatorsInARow(const std::vector<std::string>& tokens)
{
    // Starts at the second token, since each is compared with the one before; an empty menu or a
    // single entry gives false.
    for (std::size_t i = 1; i < tokens.size(); ++i)
        if (tokens[i] == "-" && tokens[i - 1] == "-")
            return true;
    return false;
}

} // namespace

TEST(OmbrelGUIAppHelp, WithoutAMailClientTheItemAndOneSeparatorLeaveTheMenus)
{
    Fixture f;
    supportmail::ResetSupportMailAvailability();
    f.Start();
    // The answer of the start-up's update is forgotten: the next update asks
    // again, and finds no mail client.
    supportmail::ResetSupportMailAvailability();
    f.shell.mailAvailable = false;
    // Set back to zero after start-up so that only the updates below are counted.
    f.shell.availabilityAsked = 0;

    const std::string item = "cmd_" + std::to_string(fw::cmd::kTechnicalSupport);
    QAction* support = f.Router().Action(fw::cmd::kTechnicalSupport);
    ASSERT_NE(support, nullptr);
    // A menu of its own with a separator on both sides of the item. Taking out the item alone
    // would leave the two next to each other, so one of them has to go as well.
    QMenu menu;
    menu.addAction(f.Router().Action(fw::cmd::kReleaseNotes));
    menu.addSeparator();
    menu.addAction(support);
    menu.addSeparator();
    menu.addAction(f.Router().Action(fw::cmd::kAbout));
    QMenu* help = fw::FindPopup(f.Frame().menuBar(), QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    const auto helpBefore = MenuTokens(*help);
    ASSERT_NE(std::find(helpBefore.begin(), helpBefore.end(), item), helpBefore.end());

    // Repeated to show that the mail question is asked once only and that later updates do not
    // take out a further separator.
    for (int i = 0; i < 3; ++i)
        f.Router().UpdateAll();
    EXPECT_EQ(f.shell.availabilityAsked, 1);
    const auto tokens = MenuTokens(menu);
    // Five entries less the item and one separator leaves three.
    EXPECT_EQ(tokens.size(), 3u);
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "-"), 1);
    EXPECT_EQ(std::find(tokens.begin(), tokens.end(), item), tokens.end());
    EXPECT_FALSE(TwoSeparatorsInARow(tokens));

    // The Help menu of the menu bar: the item gone, the rest as it was.
    const auto helpAfter = MenuTokens(*help);
    EXPECT_EQ(std::find(helpAfter.begin(), helpAfter.end(), item), helpAfter.end());
    // The Help menu loses exactly one entry, the item, so its separators all stay.
    EXPECT_EQ(helpAfter.size(), helpBefore.size() - 1);
    EXPECT_FALSE(TwoSeparatorsInARow(helpAfter));
    EXPECT_FALSE(support->isEnabled());
    EXPECT_TRUE(f.shell.mails.empty());
    supportmail::ResetSupportMailAvailability();
}

// --------------------------------------------------------------- settings sheets and data validation

TEST(OmbrelGUIAppSettings, BothSheetsAreMadeHiddenAtStartUpAndGoAtTheEnd)
{
    struct Row {
        const char* name;
        // Pointers to members let one loop run the same checks on both sheets, through the
        // accessor and through the shared state.
        CProcSettingsPsh* (COmbrelGUIApp::*sheet)() const;
        SettingsSheetHandle* AppState::*handle;
        std::uint32_t mask;
        const char* tab;
    };
    const Row rows[] = {
        {"processing", &COmbrelGUIApp::GetProcessingSheet, &AppState::processingSheet, 4, "Current Data Quality Control"},
        {"view", &COmbrelGUIApp::GetViewSheet, &AppState::viewSheet, 1, "Averaging"},
    };
    Fixture f;
    // Installed before start-up, so the help requests further down have real pages to open.
    ASSERT_TRUE(InstallHelp(f.ProgramFolder()));
    COmbrelGUIApp& app = f.Start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CProcSettingsPsh* sheet = (app.*r.sheet)();
        ASSERT_NE(sheet, nullptr);
        // The application and the shared state must refer to the same sheet, since other code
        // reaches it through the state.
        EXPECT_EQ(app.State().*r.handle, sheet);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_FALSE(sheet->isModal());
        EXPECT_EQ(sheet->parentWidget(), app.GetMainFrame());
        // The sheet is the main frame's child and still a window of its own, so it floats above
        // the frame instead of being drawn inside it.
        EXPECT_TRUE(sheet->isWindow());
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Processing Settings"));
        EXPECT_EQ(sheet->PageMask(), r.mask);
        ASSERT_EQ(sheet->Tabs()->count(), 1);
        EXPECT_EQ(sheet->Tabs()->tabText(0), QString::fromLatin1(r.tab));
    }
    EXPECT_NE(app.GetProcessingSheet(), app.GetViewSheet());

    // The context-help button of a sheet opens the help at the sheet's page.
    app.GetProcessingSheet()->helpRequested();
    ASSERT_NE(f.Frame().HelpWindow(), nullptr);
    EXPECT_EQ(f.Frame().HelpWindow()->CurrentPage().fragment(), QStringLiteral("settings"));
    app.GetViewSheet()->helpRequested();
    // The second request changes the page the help window shows, so each sheet has its own help
    // topic.
    EXPECT_EQ(f.Frame().HelpWindow()->CurrentPage().fragment(), QStringLiteral("view-settings"));

    app.ExitInstance();
    // Both the accessors and the shared handles must be cleared, or code that runs later could
    // follow a pointer to a sheet that is gone.
    EXPECT_EQ(app.GetProcessingSheet(), nullptr);
    EXPECT_EQ(app.GetViewSheet(), nullptr);
    EXPECT_EQ(app.State().processingSheet, nullptr);
    EXPECT_EQ(app.State().viewSheet, nullptr);
}

TEST(OmbrelGUIAppSettings, ADataDocumentShowsTheSheetsAndTheirEndOutlivesIt)
{
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    f.Frame().resize(900, 600);
    auto* doc = dynamic_cast<CContTSDoc*>(app.ContinuousRawTemplate()->OpenDocumentFile(std::nullopt));
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("deploy.wpr");

    // "&View Settings...": the view sheet bound with the current-data pages.
    ASSERT_TRUE(doc->OnCommand(ContTSCommand::kViewSettings));
    // The sheet belongs to the application and not to the document, so this pointer stays good
    // after the document has been closed.
    CProcSettingsPsh* view = app.GetViewSheet();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->Document(), doc);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("View settings - [deploy.wpr]"));
    QStringList tabs;
    for (int i = 0; i < view->Tabs()->count(); ++i)
        tabs << view->Tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Averaging", "Analog Inputs", "Playback Control", "Profile"}));
    EXPECT_EQ(view->ApplyButton()->text(), QStringLiteral("&Apply"));
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(view->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/app_view_settings_sheet.png")));

    // "&Settings...": the processing sheet shown as it stands.
    ASSERT_TRUE(doc->OnCommand(ContTSCommand::kSettings));
    EXPECT_TRUE(app.GetProcessingSheet()->isVisible());
    // Unlike the view sheet, this one is shown without being bound to the document.
    EXPECT_EQ(app.GetProcessingSheet()->Document(), nullptr);

    // The document closes while its sheet stays open: the sheet forgets it,
    // and OK no longer reaches it.
    app.OnFileNew();
    EXPECT_EQ(app.ContinuousRawTemplate()->GetDocuments().size(), 0u);
    // The sheet has to drop its pointer when the document goes. Without that, OnOK below would
    // work on a document that no longer exists.
    EXPECT_EQ(view->Document(), nullptr);
    view->OnOK();
    EXPECT_FALSE(view->isVisible());
    // Losing the document does not rename the sheet, so the old title stays.
    EXPECT_EQ(view->windowTitle(), QStringLiteral("View settings - [deploy.wpr]"));
}

TEST(OmbrelGUIAppSettings, DataValidationRunsTheDialogOnTheLevelsOfTheRun)
{
    struct Step {
        const char* name;
        const char* typed;  // into the checksum level, or null
        bool ok;
        bool refused;       // the typed text is no integer
        const char* shown;  // the checksum level the dialog shows
        std::int32_t checksumAfter;
    };
    // The steps build on each other: the level shown is the one the step before left. 50 becomes
    // 70, the cancelled 5 is dropped, "x" is refused, and an OK without typing keeps 70.
    const Step steps[] = {
        {"first OK", "70", true, false, "50", 70},
        {"cancel", "5", false, false, "70", 70},
        {"no integer", "x", true, true, "70", 70},
        {"OK again", nullptr, true, false, "70", 70},
    };
    Fixture f;
    COmbrelGUIApp& app = f.Start();
    ASSERT_TRUE(f.Router().QueryState(fw::cmd::kDataValidation).enabled);
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QStringList shown;
        f.prompter.RunDialog([&](QDialog& d) {
            auto* dlg = dynamic_cast<CImportSettingsDlg*>(&d);
            // An EXPECT with an explicit return is used because a fatal assertion returns nothing,
            // which does not compile in a lambda that returns an int.
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            // The script takes the place of the modal loop, so nothing else shows the dialog. The
            // visibility check after a refused entry depends on it.
            dlg->show();
            for (int id : {1066, 1067, 1069})
                shown << dlg->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id))->text();
            if (first) {
                dlg->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/app_data_validation.png"));
                first = false;
            }
            QLineEdit* edit = dlg->findChild<QLineEdit*>(QStringLiteral("edit1066"));
            if (s.typed) {
                // Selects the old number so that typing replaces it; otherwise "70" would be added
                // to the "50" that is already there.
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(s.typed));
            }
            if (s.ok)
                dlg->accept();
            // After a refused entry accept() has left the dialog open, so the script must close it
            // itself, as a user giving up would.
            if (s.refused) {
                // The dialog stays; the person gives up.
                EXPECT_TRUE(dlg->isVisible());
                dlg->reject();
            } else if (!s.ok) {
                dlg->reject();
            }
            return dlg->result();
        });
        // The message appears while the dialog is running, so its step is queued behind the
        // dialog's.
        if (s.refused)
            f.prompter.ExpectMessage("Enter an integer.");
        f.Router().Execute(fw::cmd::kDataValidation);
        EXPECT_EQ(f.prompter.PendingSteps(), 0u);
        EXPECT_EQ(app.m_validationLevels.checksumErrors, s.checksumAfter);
        // value() gives an empty string when the list is too short, so a dialog that never came up
        // leads to a failed comparison and not to a bad index.
        EXPECT_EQ(shown.value(0), QString::fromLatin1(s.shown));
        EXPECT_EQ(shown.value(1), QStringLiteral("10"));
        EXPECT_EQ(shown.value(2), QStringLiteral("500"));
        // The hidden SNR level never changes.
        EXPECT_EQ(app.m_validationLevels.snrThresholdErrors, 10);
        EXPECT_EQ(app.m_validationLevels.outOfSynchErrors, 10);
        EXPECT_EQ(app.m_validationLevels.timeGaps, 500);
    }
}
