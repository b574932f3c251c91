/*
 * Checks the command table and the Qt menus and toolbars built from it. The first tests read the
 * table alone and make sure that each menu, toolbar and accelerator refers to ids that have a row.
 * The later ones hand a CommandRouter to the building functions and compare the titles, order,
 * keys and enabled state of the resulting actions. The widgets need a QApplication to exist before
 * these tests run.
 */
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(CommandTable, EveryIdHasOneRowAndEveryPlaceNamesAKnownCommand)
{
    // Filled by the first loop and used by the others as the list of known ids, so the table has
    // to be walked before the menus and bars.
    std::set<int> ids;
    for (const fw::CommandInfo& c : fw::AllCommands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        EXPECT_NE(*c.text, '\0') << c.id;
        EXPECT_NE(*c.prompt, '\0') << c.id;
    }
    for (int menu : {fw::res::kMainMenu, fw::res::kDocumentMenu, fw::res::kTabMenu}) {
        int depth = 0;
        for (const fw::MenuEntry& e : fw::MenuEntries(menu)) {
            if (e.kind == fw::MenuEntryKind::Command)
                EXPECT_TRUE(ids.count(e.id)) << "menu " << menu << " id " << e.id;
            // A menu is one flat list in which Popup opens a submenu and End closes it. The
            // running depth must not drop below 0, which would be an End too many, and must be 0
            // after the last entry, or a submenu was left open.
            depth += e.kind == fw::MenuEntryKind::Popup ? 1 : e.kind == fw::MenuEntryKind::End ? -1 : 0;
            EXPECT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0) << "menu " << menu;
    }
    std::vector<int> bars = {fw::res::kStandardBar, fw::res::kDataBar};
    for (const fw::ChildToolBar& b : fw::ChildToolBars())
        bars.push_back(b.id);
    // An id of 0 is a separator and needs no row in the table.
    for (int bar : bars)
        for (int id : fw::ToolBarButtons(bar))
            EXPECT_TRUE(id == 0 || ids.count(id)) << "toolbar " << bar << " id " << id;
    for (const fw::Accelerator& a : fw::AllAccelerators())
        EXPECT_TRUE(ids.count(a.id)) << a.key;
}

TEST(CommandTable, ChildFrameToolBarsInTheirOrderWithTitlesSidesAndButtons)
{
    struct Case {
        int id;
        const char* title;
        bool right;
        std::size_t buttons; // separators counted
        int first;
        int last;
    };
    // The count includes separators: bar 210 runs from 33002 to 33023 without a gap, 22 commands
    // in 22 entries, while 213 has the 7 commands from 33035 to 33041 and one separator, which
    // makes 8.
    const Case cases[] = {
        {208, "Current", false, 35, 32968, 32992},
        {210, "Profile", true, 22, 33002, 33023},
        {211, "Wave header", true, 6, 33024, 33029},
        {212, "Wave burst", true, 5, 33030, 33034},
        {213, "Wave parameters", true, 8, 33035, 33041},
        {214, "Wave spectrum", true, 4, 33042, 33045},
        {221, "Wave spectrum", true, 2, 33046, 33047},
        {228, "Dir spectrum", true, 3, 33048, 33050},
    };
    const auto bars = fw::ChildToolBars();
    // Ends the test on a wrong count, because the loop below uses one index for both lists.
    ASSERT_EQ(bars.size(), std::size(cases));
    // Collects the commands of all bars. A second insert of the same id fails, which catches a
    // command that is on two bars.
    std::set<int> seen;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(bars[i].id, c.id);
        EXPECT_STREQ(bars[i].title, c.title);
        EXPECT_EQ(bars[i].right, c.right) << c.id;
        const auto buttons = fw::ToolBarButtons(c.id);
        ASSERT_EQ(buttons.size(), c.buttons) << c.id;
        EXPECT_EQ(buttons.front(), c.first);
        EXPECT_EQ(buttons.back(), c.last);
        for (int b : buttons)
            if (b != 0)
                EXPECT_TRUE(seen.insert(b).second) << "on two bars: " << b;
    }
    // Every quantity command sits on exactly one bar, in the bars' order
    // where the table lists them so ("Velocity X" before "Velocity Y").
    for (int id = fw::cmd::kQuantityFirst; id <= fw::cmd::kQuantityLast; ++id)
        EXPECT_TRUE(seen.count(id)) << id;
    const auto current = fw::ToolBarButtons(208);
    // The higher id comes first here, so the order on a bar must be taken from its list and not
    // from sorted ids.
    EXPECT_EQ(current[5], 32974);
    EXPECT_EQ(current[6], 32973);
    EXPECT_EQ(current[22], 0);
    const auto waveParameters = fw::ToolBarButtons(213);
    // The separator at index 6 sits right before the last command, 33041.
    EXPECT_EQ(waveParameters[6], 0);
}

struct TextCase {
    int id;
    const char* text;
    const char* tooltip;
};

class CommandTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CommandTextTest, TextsAreTheProgramsOwn)
{
    const TextCase& c = GetParam();
    const fw::CommandInfo* info = fw::FindCommand(c.id);
    // Without a row the next line would read through a null pointer, so the test has to stop here.
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->text, c.text);
    // The tooltip is worked out from the menu text: the & marks, the tab with the key after it and
    // the closing dots are dropped. "&Open Workspace...\tCtrl+O" becomes "Open Workspace".
    EXPECT_EQ(fw::ToolTipText(c.id), c.tooltip);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandTextTest,
    ::testing::Values(TextCase{57600, "&New Workspace\tCtrl+N", "New Workspace"},
                      TextCase{57601, "&Open Workspace...\tCtrl+O", "Open Workspace"},
                      TextCase{32841, "&Save Workspace\tCtrl+S", "Save Workspace"},
                      TextCase{32842, "Save Workspace &As...", "Save Workspace As"},
                      TextCase{32927, "Open &Data File...", "Open Data File"},
                      TextCase{33134, "Load Measurement P&lan...", "Load Measurement Plan"},
                      TextCase{33092, "Expor&t Processed Data...", "Export Processed Data"},
                      TextCase{32925, "S&how Raw Pings", "Show Raw Pings"},
                      TextCase{32852, "&Refresh Window\tF5", "Refresh Window"},
                      TextCase{32856, "&Contents and Index\tF1", "Contents and Index"},
                      TextCase{33140, "Display Search", "Display Search"},
                      TextCase{32950, "Zoom Out", "Zoom Out"}, TextCase{33127, "Show data gaps", "Show data gaps"},
                      TextCase{57664, "&About Ombrel...", "About Ombrel"},
                      TextCase{32846, "Quorel &FAQ", "Quorel FAQ"}, TextCase{32993, "Speed/Direction", "Speed/Direction"},
                      TextCase{32999, "Sensors", "Sensors"}, TextCase{33009, "Velocity Y", "Velocity Y"},
                      TextCase{33048, "ASTdirection spectrum", "ASTdirection spectrum"}));

TEST(CommandTable, UnknownIdsHaveNoRow)
{
    EXPECT_EQ(fw::FindCommand(0), nullptr);
    EXPECT_EQ(fw::FindCommand(-1), nullptr);
    // The id 1 has no row either, and the tooltip is then an empty text. Unknown menus and
    // toolbars likewise give empty lists, so callers can loop over them without a test.
    EXPECT_EQ(fw::ToolTipText(1), "");
    EXPECT_TRUE(fw::MenuEntries(4711).empty());
    EXPECT_TRUE(fw::ToolBarButtons(4711).empty());
}

// Lists the actions of a menu or bar in order, with "|" for a separator. The & marks stay in, so
// the mnemonics are compared too.
QStringList Titles(const QWidget& w)
{
    QStringList out;
    for (QAction* a : w.actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

TEST(CommandBars, MenusAreBuiltFromTheTable)
{
    fw::CommandRouter router;
    QMenuBar bar;
    fw::BuildMenuBar(bar, router, fw::res::kMainMenu);
    EXPECT_EQ(Titles(bar).join(QLatin1Char(',')), QStringLiteral("&File,&View,&Help"));
    // Built into the same bar a second time. The titles must be those of the new menu alone, so
    // the first set has to be gone and not merely added to.
    fw::BuildMenuBar(bar, router, fw::res::kDocumentMenu);
    EXPECT_EQ(Titles(bar).join(QLatin1Char(',')), QStringLiteral("&File,&View,Processing,Data,&Window,&Help"));

    QMenu* data = fw::FindPopup(&bar, QStringLiteral("Data"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Titles(*data).join(QLatin1Char(',')),
              QStringLiteral("&First,P&revious,&Play,|,P&ause,&Next,&Last,|,&Select Profile,Select &Timeseries,"
                             "&Clear Profile Graphs,Cl&ear Timeseries Graphs,|,S&how Raw Pings"));
    // The document menu's own wording, on an action of the same id.
    QMenu* file = fw::FindPopup(&bar, QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Titles(*file).contains(QStringLiteral("Data Val&idation...")));
    // The router's own action keeps the wording of the table, while the File menu shows "Data
    // Val&idation...". Changing the text of a shared action would alter it everywhere, so the
    // command has two actions under one id.
    EXPECT_EQ(router.Action(fw::cmd::kDataValidation)->text(), QStringLiteral("Data &Validation..."));
    EXPECT_EQ(router.ActionsOf(fw::cmd::kDataValidation).size(), 2u);
    EXPECT_NE(file->findChild<QAction*>(QString::fromLatin1(fw::kRecentFilesAnchor)), nullptr);
    // This title is not among those on the bar, so the search has to go down into submenus.
    QMenu* web = fw::FindPopup(&bar, QStringLiteral("Quorel on the Web"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(Titles(*web).contains(QStringLiteral("Quorel &Forum")));

    // As a person sees it: nothing handles the playback here, so all greyed.
    data->popup(QPoint(0, 0));
    EXPECT_FALSE(router.Action(fw::cmd::kPlay)->isEnabled());
    // The directory must exist, as saving a picture does not create it. The result of saving is
    // not checked; the pictures are there for a person to look at.
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    data->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/menu_data.png"));
    data->hide();
    QMenu* window = fw::FindPopup(&bar, QStringLiteral("Window"));
    ASSERT_NE(window, nullptr);
    window->popup(QPoint(0, 0));
    window->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/menu_window.png"));
    window->hide();

    QMenu* tabs = fw::BuildPopupMenu(&bar, router, fw::res::kTabMenu);
    ASSERT_NE(tabs, nullptr);
    // Separators are actions too and count toward the 7.
    EXPECT_EQ(tabs->actions().size(), 7);
}

// One toolbar, the ids to leave out of it, and the expected result as text, with "|" for a
// separator.
struct BarCase {
    int toolbar;
    std::set<int> hidden;
    const char* layout;
};

class ToolBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(ToolBarTest, ButtonsInOrderWithoutLooseSeparators)
{
    fw::CommandRouter router;
    QToolBar bar;
    fw::FillToolBar(bar, router, GetParam().toolbar, GetParam().hidden);
    QStringList ids;
    for (QAction* a : bar.actions())
        ids << (a->isSeparator() ? QStringLiteral("|") : QString::number(fw::CommandIdOf(a)));
    EXPECT_EQ(ids.join(QLatin1Char(' ')).toStdString(), GetParam().layout);
}

// Leaving out 32918 to 32920 empties a whole group, and only one of the two separators around it
// may remain. Without 32925 at the end, or 57600 at the start, the separator next to it has to go
// as well, so that no bar begins or ends with one.
INSTANTIATE_TEST_SUITE_P(
    Bars, ToolBarTest,
    ::testing::Values(
        BarCase{fw::res::kDataBar, {},
                "32915 32916 32917 | 32918 32919 32920 | 32921 32922 32923 32924 | 32925"},
        BarCase{fw::res::kDataBar, {32925}, "32915 32916 32917 | 32918 32919 32920 | 32921 32922 32923 32924"},
        BarCase{fw::res::kDataBar, {32918, 32919, 32920, 32925},
                "32915 32916 32917 | 32921 32922 32923 32924"},
        BarCase{fw::res::kStandardBar, {33134},
                "57600 | 57601 32841 | 32927 | 32908 32876 32862 | 32856 32932 32822 | 57607 33140 57664 | 32950 33127"},
        BarCase{fw::res::kStandardBar, {57600}, "57601 32841 | 32927 33134 | 32908 32876 32862 | 32856 32932 32822 | "
                                                "57607 33140 57664 | 32950 33127"}));

TEST(CommandBars, KeysComeFromTheAcceleratorTable)
{
    fw::CommandRouter router;
    // No menu or toolbar has been built in this test, so the router itself must take the keys from
    // the accelerator table when it creates the action.
    EXPECT_EQ(router.Action(fw::cmd::kSaveWorkspace)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(router.Action(fw::cmd::kRefreshWindow)->shortcut(), QKeySequence(QStringLiteral("F5")));
    const QList<QKeySequence> copy = router.Action(fw::cmd::kEditCopy)->shortcuts();
    // Two rows of the accelerator table can name the same command. The action has to keep both
    // keys, and shortcut() alone would show just the first.
    EXPECT_EQ(copy.size(), 2);
    // Nothing handles the edit keys: disabled.
    router.UpdateAll();
    EXPECT_FALSE(router.Action(fw::cmd::kEditCopy)->isEnabled());
}

} // namespace
