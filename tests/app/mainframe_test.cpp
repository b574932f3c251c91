/*
 * Drives a real CMainFrame through its command router and compares what the user would see: menus,
 * bars, status panes, title, tabs, themes and child windows. Each frame test gets its own settings
 * file and a scripted prompter, so state passes from one frame to the next only through those
 * settings, and an answer to a dialog must be queued before the command that opens it. Window
 * changes may arrive later through the event loop, so the tests wait for a condition first and
 * then state it again as expectations. The last two tests need no frame and check the parsing of
 * the command line and the messages for an unusable startup file.
 */
#include "app/mainframe.h"

#include "app/appinfo.h"
#include "app/commandline.h"
#include "app/infogrid/propertiesgrid.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/toolbarset.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "testdata/filewriter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder comes from the build as a macro. The pictures are only written there; no test
// compares them with anything.
const QString kScreenshots = QStringLiteral(KALVO_SCREENSHOT_DIR);

void SaveShot(QWidget& w, const QString& name)
{
    // mkpath also creates missing parents and succeeds when the folder is already there. The
    // ASSERT below returns from this helper only, so a picture that cannot be saved marks the test
    // as failed but lets it run on.
    QDir().mkpath(kScreenshots);
    ASSERT_TRUE(w.grab().save(kScreenshots + QLatin1Char('/') + name));
}

// Settings in a temporary file and a scripted prompter for each test.
class MainFrameTest : public testing::Test {
protected:
    // The members are built in the order of their declaration, not of this list: dir_ must come
    // before settings_, whose file lies in it, and prompter_ before scoped_, which is given it.
    // What the prompter reports through its callback becomes a test failure.
    MainFrameTest()
        : settings_(std::make_unique<fw::QtSettings>(QString::fromStdString((dir_ / "kalvo.ini").string()))),
          prompter_([](const std::string& why) { ADD_FAILURE() << why; }), scoped_(prompter_)
    {
        fw::SetSettings(settings_.get());
    }
    // The global pointer is cleared while settings_ still exists, because the members are
    // destroyed only after this body has run.
    ~MainFrameTest() override { fw::SetSettings(nullptr); }

    // Takes a frame through the steps of a program start: Create, then RestorePlacement, which
    // applies what settings_ holds. Calling it again after an earlier frame is gone plays the next
    // start with the same settings.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        auto frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->Create());
        frame->RestorePlacement();
        // What the placement posted (the layout of the bars and panes) is
        // delivered before the tests look.
        QCoreApplication::sendPostedEvents();
        return frame;
    }

    // Adds a child window and returns once it is visible and active. The area owns the child, so
    // callers keep a plain pointer. The wait ends as soon as its condition holds; the 60000 ms are
    // only the limit for a slow machine, and the expectation after it reports a timeout.
    QMdiSubWindow* AddChild(CMainFrame& frame, const QString& title)
    {
        auto* content = new QWidget;
        content->setMinimumSize(200, 120);
        QMdiSubWindow* child = frame.MdiArea()->addSubWindow(content);
        child->setWindowTitle(title);
        child->show();
        frame.MdiArea()->setActiveSubWindow(child);
        (void)QTest::qWaitFor([&] { return frame.MdiArea()->activeSubWindow() == child && child->isVisible(); }, 60000);
        EXPECT_EQ(frame.MdiArea()->activeSubWindow(), child);
        return child;
    }

    testdata::TempDir dir_;
    std::unique_ptr<fw::QtSettings> settings_;
    fw::ScriptedPrompter prompter_;
    fw::ScopedPrompter scoped_;
};

// ---------------------------------------------------------------- menus and bars

// A menu as text: command ids, "|" for separators, "Title{...}" for popups,
// "MRU" and "WINDOWS" where the program puts its lists.
std::string Describe(const QList<QAction*>& actions)
{
    // The order of the checks matters: a popup is recognised by its menu before anything else, and
    // the two anchors by their object names before the command id is asked for. An entry with id
    // 57600, a separator and an entry with id 57665 become "57600 | 57665".
    std::string out;
    for (QAction* a : actions) {
        std::string item;
        if (a->menu() != nullptr)
            item = a->menu()->title().toStdString() + "{" + Describe(a->menu()->actions()) + "}";
        else if (a->isSeparator())
            item = "|";
        else if (a->objectName() == QLatin1String(fw::kRecentFilesAnchor))
            item = "MRU";
        else if (a->objectName() == QLatin1String(fw::kWindowListAnchor))
            item = "WINDOWS";
        else
            item = std::to_string(fw::CommandIdOf(a));
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

std::map<int, QString> Texts(const QList<QAction*>& actions)
{
    // Flattens a menu tree into one text per command id. Actions with id 0 are left out. When an
    // id occurs twice among the actions of one menu the later text wins, while merge keeps a text
    // that is already there and drops the one from the popup.
    std::map<int, QString> texts;
    for (QAction* a : actions) {
        if (a->menu() != nullptr)
            texts.merge(Texts(a->menu()->actions()));
        else if (const int id = fw::CommandIdOf(a))
            texts[id] = a->text();
    }
    return texts;
}

// What the menu bar holds while no child window is open. The "&" marks are part of the popup
// titles and are compared too.
const std::string kMenu128 =
    "&File{57600 57601 32841 32842 | 32927 32896 | 57606 | MRU | 57665} "
    "&View{32960 32961 | Tool&bars{59392 33085} | The&mes{33082 33083 33084}} "
    "&Help{32856 | Quorel on the &Web{32844 32846 | 32845} 32900 33105 32898 | 57664}";

// What the menu bar holds while a child is active. Several ids occur in both menus, such as 32896
// and 32846, so an id alone does not tell which menu is showing.
const std::string kMenu129 =
    "&File{57600 57601 32841 32842 | 32927 33134 32896 | 32840 33096 33092 | 57607 57609 57606 | MRU | 57665} "
    "&View{32960 32961 | Tool&bars{59392 33085} | 32908 The&mes{33082 33083 33084}} "
    "Processing{32876 | 32862} "
    "Data{32915 32916 32917 | 32918 32919 32920 | 32921 32922 32923 32924 | 32925} "
    "&Window{57648 57650 57651 57652 57649 | 32818 32932 | 32852 | WINDOWS 32822} "
    "&Help{32856 | Quorel on the &Web{32844 32846 | 32845} 32900 33105 32898 | 57664}";

TEST_F(MainFrameTest, MenusSwapBetween128And129AsAChildIsActivated)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->CurrentMenu(), 128);
    EXPECT_EQ(Describe(frame->menuBar()->actions()), kMenu128);
    EXPECT_EQ(frame->menuBar()->objectName(), QStringLiteral("Menu Bar"));

    QMdiSubWindow* child = AddChild(*frame, QStringLiteral("Profiles"));
    EXPECT_EQ(frame->CurrentMenu(), 129);
    EXPECT_EQ(Describe(frame->menuBar()->actions()), kMenu129);

    child->close();
    // The child goes at once instead of waiting for a deletion queued by close(), so the area is
    // empty when the wait for menu 128 begins.
    delete child;
    (void)QTest::qWaitFor([&] { return frame->CurrentMenu() == 128; }, 60000);
    EXPECT_EQ(frame->CurrentMenu(), 128);
    EXPECT_EQ(Describe(frame->menuBar()->actions()), kMenu128);
}

TEST_F(MainFrameTest, MenuTextsAreTheProgramsOwn)
{
    struct TextCase {
        int menu;
        int id;
        const char* text;
    };
    // 32896 and 32846 stand here twice because their texts differ between the menus: "Data
    // &Validation..." in 128 is "Data Val&idation..." in 129. The text after "\t" is the shortcut
    // shown at the right of the entry.
    const TextCase cases[] = {
        {128, 57600, "&New Workspace\tCtrl+N"},
        {128, 57601, "&Open Workspace...\tCtrl+O"},
        {128, 32841, "&Save Workspace\tCtrl+S"},
        {128, 32842, "Save Workspace &As..."},
        {128, 32927, "Open &Data File..."},
        {128, 32896, "Data &Validation..."},
        {128, 57606, "P&rint Setup..."},
        {128, 57665, "E&xit"},
        {128, 32960, "&Properties"},
        {128, 32961, "&Help"},
        {128, 59392, "Toolbar"},
        {128, 33085, "Customize..."},
        {128, 33082, "Theme 1"},
        {128, 33084, "Theme 3"},
        {128, 32856, "&Contents and Index\tF1"},
        {128, 32844, "Online Support"},
        {128, 32846, "Quorel &FAQ"},
        {128, 32845, "Quorel &Home Page"},
        {128, 32900, "Technical &Support..."},
        {128, 33105, "&Release Notes"},
        {128, 32898, "Startup &Dialog..."},
        {129, 33134, "Load Measurement P&lan..."},
        {129, 32896, "Data Val&idation..."},
        {129, 32840, "&Export Graph Data..."},
        {129, 33096, "Export Ra&w Data..."},
        {129, 33092, "Expor&t Processed Data..."},
        {129, 57607, "&Print...\tCtrl+P"},
        {129, 57609, "Print Pre&view"},
        {129, 32908, "&View Settings..."},
        {129, 32876, "&Settings..."},
        {129, 32862, "S&tart"},
        {129, 32915, "&First"},
        {129, 32918, "P&ause"},
        {129, 32925, "S&how Raw Pings"},
        {129, 57648, "&New Window"},
        {129, 57651, "&Tile Horizontally"},
        {129, 32818, "A&uto Hide All"},
        {129, 32932, "&Show Tabs"},
        {129, 32852, "&Refresh Window\tF5"},
        {129, 32822, "More Windows..."},
        {129, 32846, "Quorel &Forum"},
    };
    auto frame = MakeFrame();
    // Taken before the child is added, since the menu bar is about to change. The map holds copies
    // of the texts, so it stays valid after the swap.
    const std::map<int, QString> texts128 = Texts(frame->menuBar()->actions());
    AddChild(*frame, QStringLiteral("Profiles"));
    const std::map<int, QString> texts129 = Texts(frame->menuBar()->actions());
    for (const TextCase& c : cases) {
        const auto& texts = c.menu == 128 ? texts128 : texts129;
        const auto it = texts.find(c.id);
        // Stops the test for an id the menu lacks, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, texts.end()) << c.id;
        EXPECT_EQ(it->second.toStdString(), c.text) << c.menu << " " << c.id;
    }
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsWithoutTheHiddenOnes)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->StandardBar()->windowTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(frame->DataBar()->windowTitle(), QStringLiteral("Data"));
    // 33134 belongs to this bar and 32925 to the data bar, but both are hidden by default and so
    // must not appear in these lists. The customise test further down brings them out and resets
    // them.
    EXPECT_EQ(Describe(frame->StandardBar()->actions()),
              "57600 | 57601 32841 | 32927 | 32908 32876 32862 | 32856 32932 32822 | 57607 33140 57664 | 32950 33127");
    EXPECT_EQ(Describe(frame->DataBar()->actions()),
              "32915 32916 32917 | 32918 32919 32920 | 32921 32922 32923 32924");
    // "Data" lies beside "Standard" along the top.
    EXPECT_EQ(frame->toolBarArea(frame->StandardBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->DataBar()), Qt::TopToolBarArea);
    // No break before the data bar means it shares the row of the standard bar; the x and y
    // comparisons below confirm this from the actual layout.
    EXPECT_FALSE(frame->toolBarBreak(frame->DataBar()));
    EXPECT_LT(frame->StandardBar()->x(), frame->DataBar()->x());
    EXPECT_EQ(frame->StandardBar()->y(), frame->DataBar()->y());
    SaveShot(*frame, QStringLiteral("mainframe_empty.png"));
}

TEST_F(MainFrameTest, CommandsWithoutHandlerAreDisabledAndKeysReachTheirCommands)
{
    // Stands in for the application: it handles four commands and records the id of each one that
    // runs. It is declared before the frame and so outlives it, which the router needs as it is
    // given the address of this object.
    struct App : fw::CommandTarget {
        App()
        {
            for (int id : {57600, 57601, 32841, 57607})
                OnCommand(id, [this, id] { ran.push_back(id); });
        }
        std::vector<int> ran;
    } application;
    auto frame = MakeFrame();
    frame->Router().SetApplication(&application);
    // None of these ids is handled by App, and the frame must not claim them either. UpdateAction
    // brings the enabled state up to date before it is read.
    for (int id : {57609, 57634, 57680, 57648}) {
        frame->Router().Action(id);
        frame->Router().UpdateAction(id);
        EXPECT_FALSE(frame->Router().Action(id)->isEnabled()) << id;
    }
    // Only 57600 is handled by App. The other four must be enabled without its help, which shows
    // that giving the router an application does not cut off the remaining handlers.
    for (int id : {57600, 32960, 33082, 32822, 33085}) {
        frame->Router().Action(id);
        frame->Router().UpdateAction(id);
        EXPECT_TRUE(frame->Router().Action(id)->isEnabled()) << id;
    }

    // Qt matches shortcuts against the active window, so key presses sent before the frame is
    // active would run nothing.
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 60000));
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_N, 57600}, {Qt::Key_O, 57601}, {Qt::Key_S, 32841}, {Qt::Key_P, 57607}};
    for (const auto& [key, id] : keys) {
        // Cleared for each key, so the comparison demands exactly one run: a key bound twice would
        // record its id twice and fail.
        application.ran.clear();
        QTest::keyClick(frame.get(), key, Qt::ControlModifier);
        EXPECT_EQ(application.ran, std::vector<int>{id}) << id;
    }
}

// ---------------------------------------------------------------- status bar and progress

TEST_F(MainFrameTest, StatusBarShowsCompanyMessageAndGreyLockPanesWithProgressBetween)
{
    auto frame = MakeFrame();
    QLabel* company = frame->StatusPane(CMainFrame::kCompanyPane);
    QLabel* message = frame->StatusPane(CMainFrame::kMessagePane);
    QLabel* caps = frame->StatusPane(CMainFrame::kCapsPane);
    QLabel* num = frame->StatusPane(CMainFrame::kNumPane);
    // The panes are dereferenced from here on, so a missing one has to end the test.
    ASSERT_TRUE(company && message && caps && num);
    EXPECT_EQ(company->text(), QString::fromUtf8(app::kCompanyName));
    EXPECT_LT(company->x(), message->x());
    EXPECT_LT(message->x(), caps->x());
    EXPECT_LT(caps->x(), num->x());
    EXPECT_EQ(caps->text(), QStringLiteral("CAP"));
    EXPECT_EQ(num->text(), QStringLiteral("NUM"));
    EXPECT_EQ(caps->width(), 50);
    EXPECT_EQ(num->width(), 50);
    EXPECT_FALSE(caps->isEnabled());
    EXPECT_FALSE(num->isEnabled());

    // The text ends in two spaces, and the percentage is put straight after it: 37 gives
    // "Processing data...  37%".
    frame->ShowProgress("Processing data...  ");
    CTextProgressCtrl* bar = frame->Progress().Control();
    ASSERT_NE(bar, nullptr);
    // The status bar laid out with the progress bar in it.
    (void)QTest::qWaitFor([&] { return bar->width() == 300 && company->x() < bar->x() && bar->x() < message->x(); },
                    60000);
    EXPECT_EQ(bar->width(), 300);
    EXPECT_LT(company->x(), bar->x());
    EXPECT_LT(bar->x(), message->x());
    // A free function that takes no frame; the bar fetched above must show the value all the same.
    SetMainFrameProgress(37);
    EXPECT_EQ(bar->DisplayText(), QStringLiteral("Processing data...  37%"));
    SaveShot(*frame, QStringLiteral("mainframe_progress.png"));
    // Control() is null after this, so bar must not be used below this line.
    frame->HideProgress();
    EXPECT_EQ(frame->Progress().Control(), nullptr);
    // Hiding when nothing is shown has to be harmless, as callers may do so twice.
    frame->HideProgress();

    // A command's prompt shows in the message pane; the others stay.
    QStatusTipEvent tip(QStringLiteral("Open a data file"));
    // sendEvent delivers the tip before it returns, so the message pane can be read without a
    // wait.
    QApplication::sendEvent(frame.get(), &tip);
    EXPECT_EQ(message->text(), QStringLiteral("Open a data file"));
    EXPECT_TRUE(company->isVisible());
}

// ---------------------------------------------------------------- title

TEST_F(MainFrameTest, TitlesCarryTheVersionAndTheWorkspace)
{
    EXPECT_EQ(app::VersionText(), "Version 1.15.07");
    // The same version as one number: 1, 15 and 07 written together give 11507. Both forms have to
    // change together.
    EXPECT_EQ(app::kVersionNumber, 11507);
    auto frame = MakeFrame();
    struct TitleCase {
        const char* set;       // SetFrameTitle, or null
        const char* workspace; // then UpdateTitle, or null
        const char* shown;
    };
    // The rows run in order on one frame and build on each other. "Kalvo - X" with workspace "W"
    // becomes "Kalvo - [W]": the part after the name is replaced. The last row sets no frame title
    // and so relies on the "Kalvo" left by the row before it.
    const TitleCase cases[] = {
        {"Kalvo - X", nullptr, "Kalvo - X - v1.15.07"},
        {"Kalvo - X", "W", "Kalvo - [W] - v1.15.07"},
        {"Kalvo", "Untitled", "Kalvo - [Untitled] - v1.15.07"},
        {nullptr, "Gulf.qwf", "Kalvo - [Gulf.qwf] - v1.15.07"},
    };
    for (const TitleCase& c : cases) {
        if (c.set != nullptr)
            frame->SetFrameTitle(QString::fromUtf8(c.set));
        if (c.workspace != nullptr)
            frame->UpdateTitle(c.workspace);
        EXPECT_EQ(frame->windowTitle().toStdString(), c.shown);
    }
    AddChild(*frame, QStringLiteral("Profiles"));
    // The title of the active child takes the place of the bracketed workspace name and has no
    // brackets itself.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kalvo - Profiles - v1.15.07"));
}

// ---------------------------------------------------------------- pane, tabs, themes

TEST_F(MainFrameTest, EmptySettingsGiveTheClosedPaneTabsAtTheBottomAndTheme2)
{
    // The settings file of a fresh fixture is empty, so everything below is what a first start
    // shows.
    auto frame = MakeFrame();
    QDockWidget* pane = frame->PropertiesPane();
    EXPECT_EQ(pane->windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
    // The closed pane and the tab at the edge are a pair: whenever one is hidden here the other is
    // visible, and the steps below check both after each switch.
    EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(frame->PaneTabButton()->isVisible());
    EXPECT_EQ(frame->PaneTabButton()->text(), QStringLiteral("Properties"));
    EXPECT_EQ(frame->MdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(frame->MdiArea()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(frame->Theme(), 2);
    EXPECT_EQ(frame->GetViewMode(), 0);
    EXPECT_FALSE(frame->isMaximized());

    // The pane's command, and the tab at the edge, bring it back.
    frame->Router().Action(32960)->trigger();
    (void)QTest::qWaitFor([&] { return pane->isVisible() && !frame->PaneTabButton()->isVisible(); }, 60000);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(frame->PaneTabButton()->isVisible());
    ASSERT_NE(CPropertiesGrid::Instance().GetWidget(), nullptr);
    // The grid belongs to a singleton and not to the frame, so the test checks that its widget
    // really sits inside this frame's pane.
    EXPECT_TRUE(pane->isAncestorOf(CPropertiesGrid::Instance().GetWidget()));
    SaveShot(*frame, QStringLiteral("mainframe_properties.png"));
    frame->Router().Action(32818)->trigger(); // Auto Hide All
    (void)QTest::qWaitFor([&] { return pane->isHidden() && frame->PaneTabButton()->isVisible(); }, 60000);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(frame->PaneTabButton()->isVisible());
    // Goes through the button itself and not through the router, so the button's own connection is
    // covered as well.
    QTest::mouseClick(frame->PaneTabButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return pane->isVisible(); }, 60000);
    EXPECT_TRUE(pane->isVisible());
    // "&Help" finds no pane and does nothing.
    frame->Router().Action(32961)->trigger();
}

TEST_F(MainFrameTest, ShowTabsAndTheAlignmentsMoveTheTabs)
{
    auto frame = MakeFrame();
    AddChild(*frame, QStringLiteral("Raw profiles"));
    AddChild(*frame, QStringLiteral("Processed profiles"));
    struct TabCase {
        int command;
        bool shown;
        QTabWidget::TabPosition position;
    };
    // Each row starts from the state the row before it left. 32943 puts the tabs on the right,
    // 32939 hides them but keeps that side, and 32932 therefore brings them back on the right, not
    // at the bottom.
    const TabCase cases[] = {
        {32941, true, QTabWidget::South},  // Align Bottom when there: nothing
        {32932, false, QTabWidget::South}, // Show Tabs off
        {32932, true, QTabWidget::South},  // and on again
        {32942, true, QTabWidget::West},   // Align Left keeps them shown
        {32940, true, QTabWidget::North},
        {32943, true, QTabWidget::East},
        {32939, false, QTabWidget::East},  // Hide Tabs
        {32932, true, QTabWidget::East},   // shown at the stored side
        {32941, true, QTabWidget::South},
    };
    for (const TabCase& c : cases) {
        frame->Router().Action(c.command)->trigger();
        // Check marks are refreshed by an update and not by the command itself, so this has to
        // come before isChecked is read.
        frame->Router().UpdateAll();
        EXPECT_EQ(frame->TabsShown(), c.shown) << c.command;
        EXPECT_EQ(frame->MdiArea()->viewMode() == QMdiArea::TabbedView, c.shown) << c.command;
        EXPECT_EQ(frame->MdiArea()->tabPosition(), c.position) << c.command;
        EXPECT_EQ(frame->Router().Action(32932)->isChecked(), c.shown) << c.command;
        EXPECT_TRUE(frame->Router().Action(32932)->isEnabled());
    }
    // The last row aligned the tabs at the bottom, so only that alignment of the two may carry the
    // check mark.
    EXPECT_TRUE(frame->Router().Action(32941)->isChecked());
    EXPECT_FALSE(frame->Router().Action(32942)->isChecked());
    SaveShot(*frame, QStringLiteral("mainframe_tabs.png"));

    // The tab menu: activates the tab's window; Close Document closes it.
    QTabBar* tabs = frame->TabBar();
    ASSERT_NE(tabs, nullptr);
    // Two children were added, and the tabs keep the order in which they were added: index 0 is
    // "Raw profiles".
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Raw profiles"));
    // "Processed profiles" was added last and is active at this point. Opening the menu on tab 0
    // has to activate "Raw profiles" first, because the menu's commands act on the active window.
    // The call returns while the menu is open, so the test can inspect and close it.
    QMenu* menu = frame->ShowTabMenu(0, frame->mapToGlobal(QPoint(50, 50)));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Describe(menu->actions()), "32937 32938 32942 32940 32943 32941 32939");
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Raw profiles"));
    menu->close();
    // Closes whichever window is active. That "Processed profiles" is the one left shows that the
    // menu had switched windows before.
    frame->Router().Action(32938)->trigger();
    (void)QTest::qWaitFor([&] { return frame->MdiArea()->subWindowList().size() == 1; }, 60000);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(frame->MdiArea()->subWindowList()[0]->windowTitle(), QStringLiteral("Processed profiles"));
}

TEST_F(MainFrameTest, ThemesChangeBarsPanesAndGridTogether)
{
    auto frame = MakeFrame();
    frame->Router().Action(32960)->trigger();
    QTreeWidget* grid = CPropertiesGrid::Instance().GetWidget();
    ASSERT_NE(grid, nullptr);
    struct ThemeCase {
        int command;
        const char* style;
    };
    // The theme number is the command minus 33081: 33082 is theme 1, 33084 theme 3 and 33083 theme
    // 2. A new frame starts in theme 2, so with this order each row is a real change. Themes 3 and
    // 2 share a style and differ only in their colours.
    const ThemeCase cases[] = {{33082, "windows"}, {33084, "fusion"}, {33083, "fusion"}};
    // A default QColor is invalid and equals no real colour, so the first round passes the
    // comparison with it; later rounds compare with the theme before.
    QColor previousWindow;
    for (const ThemeCase& c : cases) {
        frame->Router().Action(c.command)->trigger();
        // The theme taken, its style and palette spread to the bars and
        // panes.
        (void)QTest::qWaitFor(
            [&] {
                if (frame->Theme() != c.command - 33081 ||
                    frame->palette().color(QPalette::Window) == previousWindow)
                    return false;
                // The element type is spelled out because the pointers are of different classes
                // and no common type could be deduced from the list.
                for (QWidget* w : std::initializer_list<QWidget*>{frame->StandardBar(), frame->DataBar(),
                                                                  frame->PropertiesPane(), grid, frame->statusBar()})
                    if (w->style()->name().toLower().toStdString() != c.style ||
                        w->palette().color(QPalette::Window) != frame->palette().color(QPalette::Window))
                        return false;
                return true;
            },
            60000);
        EXPECT_EQ(frame->Theme(), c.command - 33081);
        // Repeats the wait's conditions one widget at a time, so that after a timeout the failure
        // names the class that kept the old style.
        for (QWidget* w : std::initializer_list<QWidget*>{frame->StandardBar(), frame->DataBar(),
                                                          frame->PropertiesPane(), grid, frame->statusBar()}) {
            EXPECT_EQ(w->style()->name().toLower().toStdString(), c.style) << c.command << " " << w->metaObject()->className();
            EXPECT_EQ(w->palette().color(QPalette::Window), frame->palette().color(QPalette::Window));
        }
        EXPECT_NE(frame->palette().color(QPalette::Window), previousWindow) << c.command;
        previousWindow = frame->palette().color(QPalette::Window);
        SaveShot(*frame, QStringLiteral("mainframe_theme%1.png").arg(c.command - 33081));
    }
}

// ---------------------------------------------------------------- state between runs

TEST_F(MainFrameTest, ClosingWithCancelStillSavesAndTheNextStartRestoresTheMaximisedWindow)
{
    {
        auto frame = MakeFrame();
        frame->showMaximized();
        (void)QTest::qWaitFor([&] { return frame->isMaximized() && frame->isVisible(); }, 60000);
        // Cancel makes the query return false, and the frame then refuses to close. The other
        // answers let it go.
        frame->SetCloseQuery([] { return fw::GetPrompter().AskYesNoCancel("Save changes to Untitled?") != fw::Answer::Cancel; });
        // The answer is queued before close(), which asks while it runs. The text is the part of
        // the question this answer is meant for.
        prompter_.AnswerYesNoCancel(fw::Answer::Cancel, "Save changes");
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
        std::vector<std::uint8_t> bytes;
        // The layout must be stored although the close was refused. The settings were empty
        // before, so these values can only come from this run.
        EXPECT_TRUE(settings_->GetBinary("CommandBars", "Layout", bytes));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(settings_->GetBinary("DockingPaneLayouts", "NormalLayout", bytes));
        EXPECT_TRUE(settings_->GetBinary("Settings", "Window Position", bytes));

        // Changed after the first save. The next frame can know of the hidden bar and of mode 2
        // only if the second close saves again. The answer No concerns the workspace and not these
        // settings.
        frame->DataBar()->hide();
        frame->SetViewMode(2);
        prompter_.AnswerYesNoCancel(fw::Answer::No, "Save changes");
        EXPECT_TRUE(frame->close());
    }
    // The default of -1 is no view mode, so a value that was never stored cannot pass for a stored
    // one.
    EXPECT_EQ(settings_->GetInt("Settings", "ViewMode", -1), 2);

    // The first frame was destroyed at the end of its block. The only link between it and this one
    // is settings_.
    auto next = MakeFrame();
    EXPECT_TRUE(next->isMaximized());
    EXPECT_FALSE(next->DataBar()->isVisible()); // the bars as the user left them
    EXPECT_TRUE(next->StandardBar()->isVisible());
    EXPECT_TRUE(next->PropertiesPane()->isHidden()); // closed at every start
    EXPECT_EQ(next->GetViewMode(), 2);
}

TEST_F(MainFrameTest, DamagedStoredStateGivesTheDefaults)
{
    // No data, a single byte, a short block and a long block of one repeated byte. Whatever the
    // stored bytes are, the frame has to come up with its defaults.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {}, {0x00}, {0xFF, 0x00, 0x00, 0xD0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, std::vector<std::uint8_t>(4096, 0xA5)};
    for (const auto& bytes : damaged) {
        settings_->WriteBinary("CommandBars", "Layout", bytes);
        settings_->WriteString("CommandBars", "128-Hidden", "1,x,99");
        settings_->WriteBinary("Settings", "Window Position", bytes);
        // View modes are 0, 1 and 2. A number outside them must fall back to 0 and not be taken
        // over.
        settings_->WriteInt("Settings", "ViewMode", 77);
        // Built after the settings are written, because they are read during the start, and
        // destroyed at the end of each round, so that no round sees the frame of another.
        auto frame = MakeFrame();
        EXPECT_TRUE(frame->StandardBar()->isVisible());
        EXPECT_TRUE(frame->DataBar()->isVisible());
        EXPECT_TRUE(frame->PropertiesPane()->isHidden());
        EXPECT_FALSE(frame->isMaximized());
        // No placement: four fifths of the screen's free area.
        const QRect area = frame->screen()->availableGeometry();
        // The product is formed before the division, which then drops the fraction: a height of
        // 768 gives 3072 / 5 = 614, while dividing first would give 153 * 4 = 612.
        EXPECT_EQ(frame->size(), QSize(area.width() * 4 / 5, area.height() * 4 / 5));
        EXPECT_EQ(frame->GetViewMode(), 0);
        frame->SetCloseQuery(nullptr);
    }
}

TEST_F(MainFrameTest, ViewModesMaximiseOrMinimiseRawAndProcessedWindows)
{
    auto frame = MakeFrame();
    frame->Router().Action(32939)->trigger(); // windows, not tabs
    // Pairs each window with a flag that tells processed data from raw data. The two kinds
    // alternate, so a frame that went by position instead of by the flag would fail.
    std::vector<CMainFrame::DataFrame> frames = {
        {AddChild(*frame, QStringLiteral("raw 1")), false},
        {AddChild(*frame, QStringLiteral("processed 1")), true},
        {AddChild(*frame, QStringLiteral("raw 2")), false},
        {AddChild(*frame, QStringLiteral("processed 2")), true},
    };
    // The frame does not find out by itself which children show data; it asks this source when a
    // mode is applied.
    frame->SetDataFrameSource([&frames] { return frames; });
    struct ModeCase {
        int command;
        int mode;
        bool rawMaximised;
        bool processedMaximised;
    };
    // Mode 2 favours the processed windows, mode 0 the raw ones, and mode 1 maximises both. A new
    // frame is already in mode 0, so that row comes last, where it is a change from mode 1.
    const ModeCase cases[] = {
        {32905, 2, false, true}, {32906, 1, true, true}, {32907, 0, true, false}};
    for (const ModeCase& c : cases) {
        frame->Router().Action(c.command)->trigger();
        // The data windows arranged for the mode.
        (void)QTest::qWaitFor(
            [&] {
                for (const CMainFrame::DataFrame& f : frames) {
                    const bool maximised = f.processed ? c.processedMaximised : c.rawMaximised;
                    // A window has to be either maximised or minimised. One in its normal size
                    // fails whichever state is expected, so the wait cannot end halfway through
                    // the arranging.
                    if (f.frame->isMaximized() != maximised || f.frame->isMinimized() == maximised)
                        return false;
                }
                return frame->GetViewMode() == c.mode;
            },
            60000);
        frame->Router().UpdateAll();
        EXPECT_EQ(frame->GetViewMode(), c.mode);
        EXPECT_TRUE(frame->Router().Action(c.command)->isChecked());
        for (const CMainFrame::DataFrame& f : frames) {
            const bool maximised = f.processed ? c.processedMaximised : c.rawMaximised;
            EXPECT_EQ(f.frame->isMaximized(), maximised) << c.mode << " " << f.frame->windowTitle().toStdString();
            EXPECT_EQ(f.frame->isMinimized(), !maximised) << c.mode;
        }
    }
}

TEST_F(MainFrameTest, WindowListActivatesTheChosenWindowAndToolbarTogglesStandard)
{
    auto frame = MakeFrame();
    AddChild(*frame, QStringLiteral("Raw profiles"));
    AddChild(*frame, QStringLiteral("Processed profiles"));
    QStringList listed;
    // Queued for the next dialog, which the command below opens. The function plays the user: it
    // notes the entries, picks the first one and returns the dialog's result. Without a list
    // widget nothing is noted, and the comparison of the entries fails instead of the test
    // crashing.
    prompter_.RunDialog([&listed](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            listed << list->item(i)->text();
        if (list != nullptr)
            list->setCurrentRow(0);
        return static_cast<int>(QDialog::Accepted);
    });
    frame->Router().Action(32822)->trigger();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Raw profiles"), QStringLiteral("Processed profiles")}));
    // "Processed profiles" was active because it was added last, so this change comes from the
    // chosen row.
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Raw profiles"));

    prompter_.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    // Moves on to "Processed profiles", so that the rejected dialog has something to leave alone:
    // had it still applied the first row, "Raw profiles" would be active again.
    frame->MdiArea()->activateNextSubWindow();
    frame->Router().Action(32822)->trigger();
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Processed profiles"));

    // 59392 switches the standard bar off and, when run again, back on. The check mark follows
    // only after UpdateAll.
    frame->Router().Action(59392)->trigger();
    frame->Router().UpdateAll();
    EXPECT_FALSE(frame->StandardBar()->isVisible());
    EXPECT_FALSE(frame->Router().Action(59392)->isChecked());
    frame->Router().Action(59392)->trigger();
    frame->Router().UpdateAll();
    EXPECT_TRUE(frame->StandardBar()->isVisible());
    EXPECT_TRUE(frame->Router().Action(59392)->isChecked());
}

TEST_F(MainFrameTest, CustomiseResetHidesLoadMeasurementPlanAndShowRawPingsAgain)
{
    auto frame = MakeFrame();
    // Shown by hand first.
    frame->ToolBars().SetButtonHidden(128, 33134, false);
    frame->ToolBars().SetButtonHidden(184, 32925, false);
    // Makes sure that both buttons really are showing; otherwise the final comparison would pass
    // without any reset.
    EXPECT_NE(Describe(frame->StandardBar()->actions()).find("33134"), std::string::npos);
    EXPECT_NE(Describe(frame->DataBar()->actions()).find("32925"), std::string::npos);
    prompter_.RunDialog([](QDialog& dialog) {
        auto* customise = qobject_cast<fw::CustomizeDialog*>(&dialog);
        EXPECT_NE(customise, nullptr);
        // Another kind of dialog has already failed the expectation above; rejecting it ends the
        // dialog without a null pointer being used.
        if (customise == nullptr)
            return static_cast<int>(QDialog::Rejected);
        // The reset button works on the selected bar, so each row is selected before the click.
        // Both changed bars have to be reached, and they need not be neighbours.
        for (int row = 0; row < customise->ToolBarList()->count(); ++row) {
            customise->ToolBarList()->setCurrentRow(row);
            customise->ResetButton()->click();
        }
        return static_cast<int>(QDialog::Accepted);
    });
    frame->Router().Action(35001)->trigger();
    // The same list as for a new frame: 33134 is gone again, and no other button was lost on the
    // way.
    EXPECT_EQ(Describe(frame->StandardBar()->actions()),
              "57600 | 57601 32841 | 32927 | 32908 32876 32862 | 32856 32932 32822 | 57607 33140 57664 | 32950 33127");
    EXPECT_EQ(Describe(frame->DataBar()->actions()),
              "32915 32916 32917 | 32918 32919 32920 | 32921 32922 32923 32924");
}

// ---------------------------------------------------------------- command line

TEST(CommandLine, FileAndGrabAreTakenAndTheRestIsRefused)
{
    struct LineCase {
        QStringList args;
        bool ok;
        const char* file;
        const char* grab;
    };
    // The file and "--grab" may come in either order. Refused are "--grab" without a value or with
    // an empty one, a second file, a second "--grab" and an unknown option. The arguments do not
    // include the program's name, so an empty list is a valid start.
    const LineCase cases[] = {
        {{}, true, "", ""},
        {{"sample.wpr"}, true, "sample.wpr", ""},
        {{"--grab", "out.png"}, true, "", "out.png"},
        {{"sample.wpr", "--grab", "out.png"}, true, "sample.wpr", "out.png"},
        {{"--grab", "out.png", "sample.wpr"}, true, "sample.wpr", "out.png"},
        {{"--grab"}, false, "", ""},
        {{"--grab", ""}, false, "", ""},
        {{"a.wpr", "b.wpr"}, false, "", ""},
        {{"--fast"}, false, "", ""},
        {{"--grab", "a.png", "--grab", "b.png"}, false, "", ""},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.ok, c.ok) << c.args.join(QLatin1Char(' ')).toStdString();
        // A refused line promises only an error text; its file and grab are not looked at.
        if (c.ok) {
            EXPECT_EQ(line.file.toStdString(), c.file);
            EXPECT_EQ(line.grab.toStdString(), c.grab);
        } else {
            EXPECT_FALSE(line.error.isEmpty());
        }
    }
}

TEST(CommandLine, AFileThatCannotBeUsedGivesItsMessage)
{
    testdata::TempDir dir;
    const auto readable = dir / "run.wpr";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the next line opens it.
    std::ofstream(readable) << "x";
    // No value means that the file can be used. The content is not judged: "x" will do.
    EXPECT_FALSE(StartupFileProblem(QString::fromStdString(readable.string())).has_value());
    const auto missing = StartupFileProblem(QString::fromStdString((dir / "none.wpr").string()));
    ASSERT_TRUE(missing.has_value());
    // The path comes first, then a single "\r" and the reason.
    EXPECT_EQ(*missing, (dir / "none.wpr").string() + "\rFile not found.");
    // A folder exists but cannot be opened as a file, so it gets a different reason from the
    // missing one.
    const auto folder = StartupFileProblem(QString::fromStdString(dir.Path().string()));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, dir.Path().string() + "\rUnable to open file.");
}

} // namespace
