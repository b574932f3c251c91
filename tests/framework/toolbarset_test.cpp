/*
 * Builds a main window with two toolbars from the command table, changes them through the
 * customize dialog or directly, and reads back which command ids each bar holds. A reset rule
 * hides certain buttons again whenever a bar is reset, so the state after a reset is not simply
 * the full bar. Saving and restoring go through settings kept in memory, where the tests can look
 * at the stored text or plant damaged values.
 */
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/prompter.h"
#include "framework/toolbarset.h"
#include "platform/settings.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A main window with the two toolbars of the command table; a reset hides
// the two buttons the program keeps hidden.
struct Window {
    Window()
    {
        window.setCentralWidget(new QTextEdit);
        window.resize(900, 300);
        bars = new fw::ToolBarSet(window, router);
        bars->AddToolBar(fw::res::kStandardBar, QStringLiteral("Standard"));
        bars->AddToolBar(fw::res::kDataBar, QStringLiteral("Data"));
        // The rule captures this, so a Window must not be copied or moved. The two calls below
        // apply the same hiding once for the starting state.
        bars->SetResetRule([this](int id) { HideProgramButtons(id); });
        HideProgramButtons(fw::res::kStandardBar);
        HideProgramButtons(fw::res::kDataBar);
    }
    // Both commands are hidden on whichever bar is given, so the same rule serves both bars.
    void HideProgramButtons(int id)
    {
        bars->SetButtonHidden(id, fw::cmd::kLoadMeasurementPlan, true);
        bars->SetButtonHidden(id, fw::cmd::kShowRawPings, true);
    }
    // Returns the ids in bar order without separators. It does not look at visibility, so a hidden
    // button counts as absent only because it is no longer among the bar's actions.
    std::vector<int> Buttons(int id) const
    {
        std::vector<int> out;
        for (QAction* a : bars->GetToolBar(id)->actions())
            if (!a->isSeparator())
                out.push_back(fw::CommandIdOf(a));
        return out;
    }
    bool Has(int bar, int cmd) const
    {
        const auto b = Buttons(bar);
        return std::find(b.begin(), b.end(), cmd) != b.end();
    }
    // Members are destroyed in reverse order, so the window and its toolbars go before the router
    // whose actions they show.
    fw::CommandRouter router;
    QMainWindow window;
    fw::ToolBarSet* bars = nullptr;
};

// The dialog's lists keep the command id in the item's user data; the result is null when no item
// has that id.
QListWidgetItem* ItemWithId(QListWidget* list, int id)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id)
            return list->item(i);
    return nullptr;
}

TEST(CustomizeDialog, HidesAndShowsButtonsAndBarsAndResets)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, 60000));
    EXPECT_FALSE(w.Has(fw::res::kStandardBar, fw::cmd::kLoadMeasurementPlan));
    EXPECT_FALSE(w.Has(fw::res::kDataBar, fw::cmd::kShowRawPings));

    // The dialog works on the live bars: changing a check mark takes effect at once, as the checks
    // below show without the dialog being accepted or even visible.
    fw::CustomizeDialog dlg(*w.bars, &w.window);
    ASSERT_EQ(dlg.ToolBarList()->count(), 2);
    EXPECT_EQ(dlg.ToolBarList()->item(0)->text(), QStringLiteral("Standard"));
    // The Standard bar's buttons: the hidden one unchecked.
    QListWidgetItem* plan = ItemWithId(dlg.ButtonList(), fw::cmd::kLoadMeasurementPlan);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->checkState(), Qt::Unchecked);
    EXPECT_EQ(plan->text(), QStringLiteral("Load Measurement Plan"));
    QListWidgetItem* about = ItemWithId(dlg.ButtonList(), fw::cmd::kAbout);
    ASSERT_NE(about, nullptr);
    about->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.Has(fw::res::kStandardBar, fw::cmd::kAbout));
    plan->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.Has(fw::res::kStandardBar, fw::cmd::kLoadMeasurementPlan));

    // The Data bar hidden altogether.
    dlg.ToolBarList()->item(1)->setCheckState(Qt::Unchecked);
    // isHidden asks for the bar's own flag, which unlike isVisible does not depend on whether the
    // window around it is shown.
    EXPECT_TRUE(w.bars->GetToolBar(fw::res::kDataBar)->isHidden());

    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 60000));
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    dlg.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/customize_dialog.png"));

    // Reset of Standard: every button back but the program's own.
    dlg.ToolBarList()->setCurrentRow(0);
    // Reset acts on the bar selected in the list, so the row has to be set before the click.
    QTest::mouseClick(dlg.ResetButton(), Qt::LeftButton);
    EXPECT_TRUE(w.Has(fw::res::kStandardBar, fw::cmd::kAbout));
    EXPECT_FALSE(w.Has(fw::res::kStandardBar, fw::cmd::kLoadMeasurementPlan));
    // The items are looked up again, so the check does not depend on the earlier pointers
    // surviving a refill of the list.
    EXPECT_EQ(ItemWithId(dlg.ButtonList(), fw::cmd::kAbout)->checkState(), Qt::Checked);
    EXPECT_EQ(ItemWithId(dlg.ButtonList(), fw::cmd::kLoadMeasurementPlan)->checkState(), Qt::Unchecked);
    // Reset of Data shows the bar again, without Show Raw Pings.
    dlg.ToolBarList()->setCurrentRow(1);
    QTest::mouseClick(dlg.ResetButton(), Qt::LeftButton);
    EXPECT_FALSE(w.bars->GetToolBar(fw::res::kDataBar)->isHidden());
    EXPECT_FALSE(w.Has(fw::res::kDataBar, fw::cmd::kShowRawPings));
    EXPECT_EQ(dlg.ToolBarList()->item(1)->checkState(), Qt::Checked);
    w.window.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/toolbars.png"));
}

TEST(CustomizeDialog, RunsThroughThePrompter)
{
    Window w;
    // The sink fails the test directly. If the dialog never came to the prompter, the unused step
    // would be reported through it as well.
    fw::ScriptedPrompter p([](const std::string& m) { ADD_FAILURE() << m; });
    p.RunDialog([](QDialog& d) {
        auto* dlg = dynamic_cast<fw::CustomizeDialog*>(&d);
        EXPECT_NE(dlg, nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Customize"));
        // This value becomes the result of the modal run, so no window has to be opened or
        // clicked.
        return int(QDialog::Accepted);
    });
    // Declared after the prompter, so it is uninstalled before the prompter is destroyed.
    fw::ScopedPrompter scope(p);
    fw::RunCustomizeDialog(*w.bars, &w.window);
}

TEST(ToolBarSet, StateIsSavedWithTheBars)
{
    // Outlives both windows and is all that passes from the first to the second.
    fw::MemorySettings settings;
    {
        Window w;
        w.window.show();
        w.bars->SetButtonHidden(fw::res::kDataBar, fw::cmd::kPause, true);
        w.bars->SetButtonHidden(fw::res::kStandardBar, fw::cmd::kLoadMeasurementPlan, false);
        w.bars->GetToolBar(fw::res::kStandardBar)->hide();
        w.bars->SaveState(settings);
    }
    // The key is the bar's number and "-Hidden", the value its hidden command ids joined by
    // commas: here kPause, hidden above, and kShowRawPings, hidden by the fixture.
    EXPECT_EQ(settings.strings.at({"CommandBars", "184-Hidden"}), "32918,32925");
    EXPECT_EQ(settings.strings.at({"CommandBars", "128-Hidden"}), "");
    Window w;
    EXPECT_TRUE(w.bars->RestoreState(settings));
    w.window.show();
    EXPECT_FALSE(w.Has(fw::res::kDataBar, fw::cmd::kPause));
    // The new window hid this button while it was built, so finding it shows that restoring also
    // brings buttons back.
    EXPECT_TRUE(w.Has(fw::res::kStandardBar, fw::cmd::kLoadMeasurementPlan));
    EXPECT_TRUE(w.bars->GetToolBar(fw::res::kStandardBar)->isHidden());
}

struct DamagedCase {
    const char* hidden;    // stored for the Data bar
    // When true, a few meaningless bytes are stored in place of the saved bar layout.
    bool layoutIsGarbage;
};

class ToolBarSetDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ToolBarSetDamaged, GivesTheBarsAsBuilt)
{
    fw::MemorySettings settings;
    settings.strings[{"CommandBars", "184-Hidden"}] = GetParam().hidden;
    if (GetParam().layoutIsGarbage)
        settings.binaries[{"CommandBars", "Layout"}] = {0xFF, 0x00, 0x13, 0x37, 0x01};
    Window w;
    // Taken after the fixture has hidden its own buttons, so "as built" includes that hiding.
    const std::vector<int> before = w.Buttons(fw::res::kDataBar);
    w.bars->RestoreState(settings);
    w.window.show();
    EXPECT_EQ(w.Buttons(fw::res::kDataBar), before);
    EXPECT_FALSE(w.bars->GetToolBar(fw::res::kDataBar)->isHidden());
    EXPECT_FALSE(w.bars->GetToolBar(fw::res::kStandardBar)->isHidden());
}

// The hidden lists hold text that is no number, a number beyond 32 bits, a list with one
// unreadable entry, and numbers that read well but must not change the bar. The garbage layout is
// combined with two of them.
INSTANTIATE_TEST_SUITE_P(Values, ToolBarSetDamaged,
                         ::testing::Values(DamagedCase{"abc", true}, DamagedCase{"32918,x", false},
                                           DamagedCase{"57600", false}, DamagedCase{"99999999999999", true},
                                           DamagedCase{"0", false}));

} // namespace
