// The commands of the "Window" and "File" menus that deal with windows and
// files, driven the way a person drives them: "&New Window" (two windows on
// one document, kept through a workspace), the window list of the "Window"
// menu, "&Arrange Icons", the recent workspaces of the "File" menu,
// "Technical &Support..." without a mail client, the busy indicator of the
// status bar, and the CAP and NUM panes. Data files come from the test data
// writer.
#include "apptestrun.h"

#include "app/lockkeys.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "app/textprogressctrl.h"
#include "charts/chartapi.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/documentclasses.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/recentfiles.h"
#include "testdata/datafilewriter.h"
#include "views/childframe.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/supportmail.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWait = 60000;

std::string S(const QString& s) { return s.toStdString(); }

struct Fixture : AppTestRun {
    Fixture()
    {
        NoWelcomeDialog();
        supportmail::ResetSupportMailAvailability();
    }
    ~Fixture()
    {
        app.reset();
        RegisterDocumentClasses();
        supportmail::ResetSupportMailAvailability();
    }

    CMainFrame& Frame() { return *app->GetMainFrame(); }
    fw::CommandRouter& Router() { return Frame().Router(); }
    QMdiArea& Area() { return *Frame().MdiArea(); }

    void StartShown()
    {
        ASSERT_NE(Start().GetMainFrame(), nullptr);
        Frame().resize(1200, 820);
        Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }

    // The program on a raw file and its processed file: two data windows.
    void OpenBoth()
    {
        testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(S(Path("x.wpr")));
        testdata::MakeDataFile(testdata::DataFileSpecFor(".wpb")).Write(S(Path("x.wpb")));
        StartShown();
        prompter.ChooseOpen(S(Path("x.wpr")));
        prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        Router().Execute(fw::cmd::kOpenDataFile);
        ASSERT_EQ(prompter.PendingSteps(), 0u);
        ASSERT_EQ(Area().subWindowList().size(), 2);
    }

    CMyMultiDocTemplate& RawTemplate() { return *app->ContinuousRawTemplate(); }
    fw::Document* RawDocument()
    {
        return RawTemplate().GetDocuments().size() == 1 ? RawTemplate().GetDocuments().front() : nullptr;
    }
    std::vector<CChildFrame*> RawWindows()
    {
        std::vector<CChildFrame*> out;
        if (fw::Document* doc = RawDocument())
            for (QMdiSubWindow* f : RawTemplate().GetFrames(*doc))
                out.push_back(dynamic_cast<CChildFrame*>(f));
        return out;
    }

    void Activate(QMdiSubWindow* w)
    {
        Area().setActiveSubWindow(w);
        QTRY_COMPARE_WITH_TIMEOUT(Area().currentSubWindow(), w, kWait);
    }

    // A menu of the menu bar opened as a click opens it; closed again by
    // the caller.
    QMenu* OpenMenu(const char* title)
    {
        QMenu* menu = fw::FindPopup(Frame().menuBar(), QString::fromLatin1(title));
        if (menu == nullptr)
            return nullptr;
        menu->popup(Frame().mapToGlobal(QPoint(40, 40)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, kWait))
            return nullptr;
        return menu;
    }

    void Grab(QWidget& w, const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
        EXPECT_TRUE(w.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
    }
};

// The visible entries of a menu: texts, "|" for separators.
std::vector<std::string> Entries(const QMenu& menu)
{
    std::vector<std::string> out;
    for (QAction* a : menu.actions())
        if (a->isVisible())
            out.push_back(a->isSeparator() ? std::string("|") : S(a->text()));
    return out;
}

std::vector<QAction*> WindowEntries(const QMenu& menu)
{
    std::vector<QAction*> out;
    for (QAction* a : menu.actions())
        if (a->isVisible() && a->text().startsWith(QLatin1Char('&')) && fw::CommandIdOf(a) == 0 && !a->menu())
            out.push_back(a);
    return out;
}

// The number of points the time-series pane of `w` shows.
int TimeSeriesPoints(CChildFrame& w)
{
    CPEView* ts = w.TimeSeriesView();
    CPEGraph* graph = ts != nullptr ? ts->GetGraph() : nullptr;
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    return chart != nullptr ? chart->getInt(2120) : -1;
}

} // namespace

// ---------------------------------------------------------------- New Window

// The main title names the active window and follows its title as it
// changes: ":1" and ":2" while a document has two windows, the plain title
// again when one closes.
TEST(NewWindow, TheMainTitleFollowsTheActiveWindowsTitle)
{
    Fixture f;
    f.OpenBoth();
    ASSERT_EQ(f.RawWindows().size(), 1u);
    CChildFrame* first = f.RawWindows().front();
    const QString title = QString::fromStdString(f.RawDocument()->GetTitle());
    auto names = [&f](const QString& child) {
        return f.Frame().windowTitle().startsWith(QStringLiteral("Kalvo - ") + child + QStringLiteral(" - v"));
    };
    f.Activate(first);
    QTRY_VERIFY_WITH_TIMEOUT(names(title), kWait);

    f.Router().UpdateAll();
    f.Router().Action(fw::cmd::kNewWindow)->trigger();
    ASSERT_EQ(f.RawWindows().size(), 2u);
    CChildFrame* second = f.RawWindows()[1];
    QTRY_COMPARE_WITH_TIMEOUT(f.Area().currentSubWindow(), static_cast<QMdiSubWindow*>(second), kWait);
    EXPECT_TRUE(names(title + ":2")) << S(f.Frame().windowTitle());
    f.Activate(first);
    QTRY_VERIFY_WITH_TIMEOUT(names(title + ":1"), kWait);

    // The active window is renamed as the other closes.
    second->close();
    QTRY_COMPARE_WITH_TIMEOUT(f.RawWindows().size(), std::size_t{1}, kWait);
    ASSERT_EQ(f.Area().currentSubWindow(), static_cast<QMdiSubWindow*>(first));
    EXPECT_EQ(first->windowTitle(), title);
    EXPECT_TRUE(names(title)) << S(f.Frame().windowTitle());
}

TEST(NewWindow, OpensASecondWindowOnTheSameDocumentThatTheWorkspaceKeeps)
{
    Fixture f;
    f.OpenBoth();
    ASSERT_EQ(f.RawWindows().size(), 1u);
    CChildFrame* first = f.RawWindows().front();
    const std::string title = f.RawDocument()->GetTitle();
    f.Activate(first);
    f.Router().UpdateAll();
    QAction* newWindow = f.Router().Action(fw::cmd::kNewWindow);
    ASSERT_TRUE(newWindow->isEnabled());
    newWindow->trigger();

    // One document, two windows, the new one active; the titles tell them
    // apart.
    ASSERT_EQ(f.RawTemplate().GetDocuments().size(), 1u);
    const std::vector<CChildFrame*> two = f.RawWindows();
    ASSERT_EQ(two.size(), 2u);
    CChildFrame* second = two[1];
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(two[0], first);
    EXPECT_EQ(second->GetDocument(), f.RawDocument());
    EXPECT_EQ(f.Area().subWindowList().size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(f.Area().currentSubWindow(), static_cast<QMdiSubWindow*>(second), kWait);
    EXPECT_EQ(S(first->windowTitle()), title + ":1");
    EXPECT_EQ(S(second->windowTitle()), title + ":2");
    // Its own views, the same data.
    EXPECT_NE(second->MainView(), first->MainView());
    ASSERT_NE(second->TimeSeriesView(), nullptr);
    EXPECT_NE(second->TimeSeriesView(), first->TimeSeriesView());
    EXPECT_GT(TimeSeriesPoints(*second), 0);
    EXPECT_EQ(TimeSeriesPoints(*second), TimeSeriesPoints(*first));

    // Two windows side by side, for a look.
    f.Router().Execute(fw::cmd::kTileVertically);
    QTRY_VERIFY_WITH_TIMEOUT(!second->isMaximized() && second->isVisible(), kWait);
    f.Grab(f.Frame(), "newwindow_two_windows.png");

    // The data read again in the new window reaches the first one too: its
    // emptied chart is filled again.
    CPEGraph* firstGraph = first->TimeSeriesView()->GetGraph();
    ASSERT_NE(firstGraph, nullptr);
    ASSERT_NE(firstGraph->GetChart(), nullptr);
    firstGraph->GetChart()->setInt(2120, 0);
    ASSERT_EQ(TimeSeriesPoints(*first), 0);
    f.Activate(second);
    f.Router().Execute(ContTSCommand::kShowDataGaps);
    EXPECT_GT(TimeSeriesPoints(*first), 0);
    EXPECT_EQ(TimeSeriesPoints(*first), TimeSeriesPoints(*second));

    // The workspace keeps both windows.
    const QString path = f.Path("two.qwf");
    f.prompter.ChooseSave(S(path));
    f.Router().Execute(fw::cmd::kSaveWorkspaceAs);
    ASSERT_TRUE(QFile::exists(path));

    // Closing one window keeps the document and the other window.
    second->close();
    QTRY_COMPARE_WITH_TIMEOUT(f.RawWindows().size(), std::size_t{1}, kWait);
    ASSERT_NE(f.RawDocument(), nullptr);
    EXPECT_EQ(f.RawWindows().front(), first);
    EXPECT_EQ(S(first->windowTitle()), title);

    // (Saved just now: nothing to ask.)
    f.Router().Execute(fw::cmd::kNewWorkspace);
    ASSERT_TRUE(f.Area().subWindowList().isEmpty());
    f.Router().UpdateAll();
    EXPECT_FALSE(f.Router().Action(fw::cmd::kNewWindow)->isEnabled());
    f.Router().Execute(fw::cmd::kRecentFile1);
    ASSERT_EQ(f.app->GetWorkspace()->GetPathName(), S(path));
    const std::vector<CChildFrame*> back = f.RawWindows();
    ASSERT_EQ(back.size(), 2u);
    for (CChildFrame* w : back) {
        ASSERT_NE(w, nullptr);
        EXPECT_GT(TimeSeriesPoints(*w), 0);
    }
    EXPECT_EQ(f.Area().subWindowList().size(), 3);
}

TEST(NewWindow, BothWindowsOfADataFileOpenedAloneAreNamedForItsDataSet)
{
    Fixture f;
    // A raw file alone: its window was active before its data set was named.
    testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(S(f.Path("y.wpr")));
    f.StartShown();
    f.prompter.ChooseOpen(S(f.Path("y.wpr")));
    f.prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    f.Router().Execute(fw::cmd::kOpenDataFile);
    ASSERT_EQ(f.Area().subWindowList().size(), 1);
    ASSERT_NE(f.RawDocument(), nullptr);
    const std::string title = f.RawDocument()->GetTitle();
    EXPECT_EQ(title, "y:curr(raw)");
    f.Router().Execute(fw::cmd::kNewWindow);
    const std::vector<CChildFrame*> two = f.RawWindows();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(S(two[0]->windowTitle()), title + ":1");
    EXPECT_EQ(S(two[1]->windowTitle()), title + ":2");
}

// ---------------------------------------------------------------- window list

TEST(WindowList, TheWindowMenuNumbersTheWindowsChecksTheActiveOneAndActivatesTheChosen)
{
    Fixture f;
    f.OpenBoth();
    const QList<QMdiSubWindow*> windows = f.Area().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    f.Activate(windows[1]);

    QMenu* menu = f.OpenMenu("Window");
    ASSERT_NE(menu, nullptr);
    std::vector<QAction*> entries = WindowEntries(*menu);
    ASSERT_EQ(entries.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)]->text(),
                  QStringLiteral("&%1 ").arg(i + 1) + windows[i]->windowTitle());
        EXPECT_EQ(entries[static_cast<std::size_t>(i)]->isChecked(), i == 1);
    }
    // The entries stand between the window commands and "More Windows...".
    const std::vector<std::string> texts = Entries(*menu);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "More Windows...");
    EXPECT_EQ(texts[texts.size() - 2], S(entries[1]->text()));
    EXPECT_EQ(texts[texts.size() - 3], S(entries[0]->text()));
    f.Grab(*menu, "window_menu.png");

    entries[0]->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(f.Area().currentSubWindow(), windows[0], kWait);

    // Opened again: the list follows, the entries are not repeated.
    menu = f.OpenMenu("Window");
    ASSERT_NE(menu, nullptr);
    entries = WindowEntries(*menu);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());

    // A minimised window chosen from the list comes back.
    f.Router().Execute(fw::cmd::kShowTabs);
    ASSERT_EQ(f.Area().viewMode(), QMdiArea::SubWindowView);
    windows[1]->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(windows[1]->isMinimized(), kWait);
    entries[1]->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(f.Area().currentSubWindow(), windows[1], kWait);
    EXPECT_FALSE(windows[1]->isMinimized());
}

// ---------------------------------------------------------------- Arrange Icons

TEST(ArrangeIcons, LaysTheMinimisedWindowsInARowAlongTheBottom)
{
    Fixture f;
    f.StartShown();
    f.Router().UpdateAll();
    EXPECT_EQ(f.Area().subWindowList().size(), 0);
    EXPECT_FALSE(f.Router().QueryState(fw::cmd::kArrangeIcons).enabled);
    EXPECT_FALSE(f.Router().QueryState(fw::cmd::kNewWindow).enabled);

    testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(S(f.Path("x.wpr")));
    testdata::MakeDataFile(testdata::DataFileSpecFor(".wpb")).Write(S(f.Path("x.wpb")));
    f.prompter.ChooseOpen(S(f.Path("x.wpr")));
    f.prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    f.Router().Execute(fw::cmd::kOpenDataFile);
    ASSERT_EQ(f.Area().subWindowList().size(), 2);
    // A third window, so that one stays open.
    f.Activate(f.RawWindows().front());
    f.Router().Execute(fw::cmd::kNewWindow);
    const QList<QMdiSubWindow*> windows = f.Area().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    f.Router().UpdateAll();
    EXPECT_TRUE(f.Router().Action(fw::cmd::kArrangeIcons)->isEnabled());

    // Two windows minimised and left anywhere.
    f.Router().Execute(fw::cmd::kShowTabs);
    ASSERT_EQ(f.Area().viewMode(), QMdiArea::SubWindowView);
    windows[2]->showNormal();
    windows[2]->setGeometry(40, 20, 640, 420);
    for (int i : {0, 1}) {
        windows[i]->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(windows[i]->isMinimized(), kWait);
    }
    windows[0]->move(300, 120);
    windows[1]->move(40, 60);

    f.Router().Execute(fw::cmd::kArrangeIcons);
    const QRect area = f.Area().viewport()->rect();
    QTRY_COMPARE_WITH_TIMEOUT(windows[0]->geometry().bottom(), area.bottom(), kWait);
    // In the order the windows were opened, from the left, side by side.
    EXPECT_EQ(windows[1]->geometry().bottom(), area.bottom());
    EXPECT_EQ(windows[0]->x(), area.left());
    EXPECT_GE(windows[1]->x(), windows[0]->geometry().right() + 1);
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
    EXPECT_TRUE(windows[0]->isMinimized());
    EXPECT_TRUE(windows[1]->isMinimized());
    // The open window stays where it was.
    EXPECT_FALSE(windows[2]->isMinimized());
    f.Grab(f.Frame(), "arrange_icons.png");
}

// ---------------------------------------------------------------- recent files

TEST(RecentFiles, TheFileMenuShowsTheRecentWorkspacesAndOpensThem)
{
    Fixture f;
    f.OpenBoth();
    const QString a = f.Path("first.qwf");
    const QString b = f.Path("second.qwf");
    for (const QString& p : {a, b}) {
        f.prompter.ChooseSave(S(p));
        f.Router().Execute(fw::cmd::kSaveWorkspaceAs);
        ASSERT_TRUE(QFile::exists(p));
    }
    const auto shown = [](const QString& p) {
        return fw::RecentFileList::AbbreviatePath(S(QFileInfo(p).absoluteFilePath()));
    };

    // Newest first, numbered, the paths shortened to fit.
    QMenu* file = f.OpenMenu("File");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> texts = Entries(*file);
    auto at = std::find(texts.begin(), texts.end(), "&1 " + shown(b));
    ASSERT_NE(at, texts.end()) << ::testing::PrintToString(texts);
    ASSERT_NE(at + 1, texts.end());
    EXPECT_EQ(*(at + 1), "&2 " + shown(a));
    EXPECT_NE(shown(a).find("first.qwf"), std::string::npos);
    EXPECT_LE(shown(a).size(), fw::RecentFileList::kMaxDisplayLength);
    f.Grab(*file, "file_menu_recent.png");

    // The second entry opens the first workspace, which then comes first.
    QAction* second = nullptr;
    for (QAction* act : file->actions())
        if (S(act->text()) == "&2 " + shown(a))
            second = act;
    ASSERT_NE(second, nullptr);
    second->trigger();
    file->close();
    ASSERT_EQ(f.app->GetWorkspace()->GetPathName(), S(QFileInfo(a).absoluteFilePath()));
    EXPECT_EQ(f.Area().subWindowList().size(), 2);
    file = f.OpenMenu("File");
    ASSERT_NE(file, nullptr);
    texts = Entries(*file);
    at = std::find(texts.begin(), texts.end(), "&1 " + shown(a));
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(*(at + 1), "&2 " + shown(b));

    // A workspace gone from the disk: the framework's message, the entry
    // leaves the list.
    ASSERT_TRUE(QFile::remove(b));
    QAction* gone = nullptr;
    for (QAction* act : file->actions())
        if (S(act->text()) == "&2 " + shown(b))
            gone = act;
    ASSERT_NE(gone, nullptr);
    f.prompter.AnswerYesNoCancel(fw::Answer::No);
    f.prompter.ExpectMessage("second.qwf\rFile not found.");
    gone->trigger();
    file->close();
    EXPECT_EQ(f.prompter.PendingSteps(), 0u);
    file = f.OpenMenu("File");
    ASSERT_NE(file, nullptr);
    texts = Entries(*file);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "&1 " + shown(a)), texts.end());
    for (const std::string& t : texts)
        EXPECT_EQ(t.find("second.qwf"), std::string::npos) << t;
    file->close();
}

// ---------------------------------------------------------------- Technical Support

TEST(TechnicalSupport, WithoutAMailClientNeitherMenuHasIt)
{
    Fixture f;
    f.shell.mailAvailable = false;
    f.OpenBoth();
    const auto holds = [&f](int menuId) {
        f.Router().UpdateAll();
        EXPECT_EQ(f.Frame().CurrentMenu(), menuId);
        QMenu* help = fw::FindPopup(f.Frame().menuBar(), QStringLiteral("Help"));
        EXPECT_NE(help, nullptr);
        if (help == nullptr)
            return true;
        f.Router().UpdateMenu(help);
        const std::vector<std::string> texts = Entries(*help);
        // No two separators in a row where it stood.
        for (std::size_t i = 1; i < texts.size(); ++i)
            EXPECT_FALSE(texts[i] == "|" && texts[i - 1] == "|");
        const QList<QAction*> all = help->actions();
        return std::any_of(all.begin(), all.end(),
                           [](QAction* a) { return fw::CommandIdOf(a) == fw::cmd::kTechnicalSupport; });
    };
    EXPECT_FALSE(holds(fw::res::kDocumentMenu));
    // Back to the menu of no window, and to the window's menu again.
    f.prompter.AnswerYesNoCancel(fw::Answer::No);
    f.Router().Execute(fw::cmd::kNewWorkspace);
    ASSERT_TRUE(f.Area().subWindowList().isEmpty());
    EXPECT_FALSE(holds(fw::res::kMainMenu));
    f.prompter.ChooseOpen(S(f.Path("x.wpr")));
    f.prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    f.Router().Execute(fw::cmd::kOpenDataFile);
    ASSERT_EQ(f.Area().subWindowList().size(), 2);
    EXPECT_FALSE(holds(fw::res::kDocumentMenu));
}

// ---------------------------------------------------------------- status bar

TEST(StatusBar, TheBusyIndicatorMovesWithoutAPercentage)
{
    Fixture f;
    f.StartShown();
    CStatusProgress& pane = f.Frame().Progress();
    pane.ShowBusy(COmbrelGUIApp::kReadingRawProfileText);
    CTextProgressCtrl* bar = pane.Control();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsMarquee());
    EXPECT_TRUE(bar->IsMarqueeRunning());
    EXPECT_FALSE(bar->GetShowPercent());
    EXPECT_EQ(bar->DisplayText(), QString::fromLatin1(COmbrelGUIApp::kReadingRawProfileText));
    // The block starts whole inside the bar and runs on by itself.
    const int start = bar->GetPos();
    EXPECT_GT(start, 0);
    std::set<int> seen{start};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            seen.insert(bar->GetPos());
            return seen.size() >= 5;
        },
        kWait));
    f.Grab(*f.Frame().statusBar(), "statusbar_marquee.png");
    // Reports of the work (no share known) do not turn it into a bar.
    pane.StepProgress(0);
    pane.StepProgress(50);
    EXPECT_TRUE(bar->IsMarquee());
    EXPECT_LE(bar->GetPos(), bar->MarqueeLimit());
    pane.HideProgress();
    EXPECT_EQ(pane.Control(), nullptr);
    // The next operation of a known length has its percentage again.
    pane.ShowProgress(COmbrelGUIApp::kProcessingText);
    ASSERT_NE(pane.Control(), nullptr);
    EXPECT_FALSE(pane.Control()->IsMarquee());
    EXPECT_TRUE(pane.Control()->GetShowPercent());
    pane.HideProgress();
}

TEST(StatusBar, CapAndNumFollowTheLockKeysWhereTheWindowingSystemTellsThem)
{
    Fixture f;
    f.StartShown();
    QLabel* caps = f.Frame().StatusPane(CMainFrame::kCapsPane);
    QLabel* num = f.Frame().StatusPane(CMainFrame::kNumPane);
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(num, nullptr);
    // Offscreen there is no lock-key state: both greyed, also after keys.
    EXPECT_FALSE(ReadLockKeyState().has_value());
    QTest::keyClick(&f.Frame(), Qt::Key_CapsLock);
    QTest::keyClick(&f.Frame(), Qt::Key_A);
    EXPECT_FALSE(caps->isEnabled());
    EXPECT_FALSE(num->isEnabled());
    f.Grab(*f.Frame().statusBar(), "statusbar_locks_offscreen.png");

    // Where the state is told, every key and every activation reads it.
    LockKeyState state{true, false};
    f.Frame().SetLockKeySource([&state]() -> std::optional<LockKeyState> { return state; });
    QTest::keyClick(&f.Frame(), Qt::Key_CapsLock);
    EXPECT_TRUE(caps->isEnabled());
    EXPECT_FALSE(num->isEnabled());
    state = {false, true};
    QTest::keyClick(&f.Frame(), Qt::Key_NumLock);
    EXPECT_FALSE(caps->isEnabled());
    EXPECT_TRUE(num->isEnabled());
    state = {true, true};
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f.Frame(), &activate);
    EXPECT_TRUE(caps->isEnabled());
    EXPECT_TRUE(num->isEnabled());
}
