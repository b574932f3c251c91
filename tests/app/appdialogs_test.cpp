// The welcome, About and time-segment dialogs: what they show, what OK and
// Cancel store, where the links go; and the welcome dialog at start-up and
// through its command. Settings live in a temporary file; the prompter is
// scripted and the shell a recording fake.
#include "app/dialogs/aboutdlg.h"
#include "app/dialogs/opensegmentdlg.h"
#include "app/dialogs/startupdlg.h"
#include "app/mainframe.h"
#include "app/ombrelguiapp.h"
#include "apptestrun.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "framework/recentfiles.h"
#include "platform/dateformat.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "testdata/times.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/supportmail.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// Saves a picture of the widget and leaves it hidden. It can be used inside a scripted dialog
// step, before the dialog is accepted. The checks are expectations, not assertions, so a failed
// one still reaches the final hide.
void Grab(QWidget& w, const char* name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    w.adjustSize();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w, 60000));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QLatin1String(name)));
    w.hide();
}

// One test's surroundings: the scripted prompter, the recording shell, the settings and the
// application. Each test that uses it declares it first, so dialogs built later are destroyed
// before it.
struct Settings : AppTestRun {};

} // namespace

// --------------------------------------------------------------- welcome

TEST(StartupDialog, EmptySettingsShowItAtTheFirstStartAndOkWithTheBoxClearedStopsThat)
{
    Settings s;
    bool shown = false;
    // Steps are queued before Start because the welcome dialog comes up during it. They are
    // consumed in order: first this dialog, then the file chooser queued below.
    s.prompter.RunDialog([&](QDialog& d) {
        // The lambda returns an int, so a fatal assertion cannot be used here; a dialog of another
        // type is reported and then rejected.
        auto* dlg = dynamic_cast<CFarrowlineStartupDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return static_cast<int>(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Welcome to Kalvo"));
        EXPECT_EQ(dlg->ShowCheckBox()->text(), QStringLiteral("&Show this dialog each time Kalvo is started."));
        EXPECT_EQ(dlg->DataFileButton()->text(), QStringLiteral("&Open a data file"));
        EXPECT_EQ(dlg->WorkspaceButton()->text(), QStringLiteral("Open an existing &workspace"));
        // With nothing stored, the data file choice and a ticked box are the defaults.
        EXPECT_TRUE(dlg->DataFileButton()->isChecked());
        EXPECT_TRUE(dlg->ShowCheckBox()->isChecked());
        EXPECT_TRUE(dlg->WorkspaceEdit()->text().isEmpty()); // no recent workspace
        Grab(*dlg, "startupdlg.png");
        dlg->ShowCheckBox()->setChecked(false);
        // "Open a data file" runs the command: its chooser is cancelled.
        dlg->accept();
        // accept() has set the result to Accepted, and the prompter gets it as the dialog's return
        // code.
        return dlg->result();
    });
    s.prompter.ChooseOpen(std::nullopt);
    s.Start();
    EXPECT_TRUE(shown);
    // Both queued steps were used: the dialog was shown and its choice led to the chooser.
    EXPECT_EQ(s.prompter.PendingSteps(), 0u);
    EXPECT_EQ(s.prompter.Calls().back().text, "Select data file to open");
    // The stored value is the reverse of the box: 0 shows the dialog at start-up, 1 suppresses it.
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "StartUp", -1), 1);
    EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "Selection", -1), 0);
    // The menu item's check mark follows the setting.
    s.app->GetMainFrame()->Router().UpdateAll();
    // The mark is brought up to date by UpdateAll, so it is read only after that call.
    EXPECT_FALSE(s.app->GetMainFrame()->Router().Action(fw::cmd::kStartupDialog)->isChecked());

    // The next start shows none.
    s.app.reset();
    s.Start();
    // The count runs over both starts: the dialog and the chooser of the first, and nothing added
    // by the second.
    EXPECT_EQ(s.prompter.Calls().size(), 2u);
}

TEST(StartupDialog, CancelAfterClearingTheBoxKeepsTheSetting)
{
    Settings s;
    // Both keys are given values beforehand, so that Cancel can be seen to leave them alone. With
    // the box cleared, OK would have stored 1 here instead of 0.
    s.settings.WriteInt("StartupDlg", "StartUp", 0);
    s.settings.WriteInt("StartupDlg", "Selection", 1);
    CFarrowlineStartupDlg dlg(QStringLiteral("Kalvo"), QStringLiteral("/data/last.qwf"));
    // The stored Selection of 1 picks the workspace button when the dialog is built.
    EXPECT_TRUE(dlg.WorkspaceButton()->isChecked());
    EXPECT_EQ(dlg.WorkspaceEdit()->text(), QStringLiteral("/data/last.qwf"));
    dlg.ShowCheckBox()->setChecked(false);
    dlg.reject();
    EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "StartUp", -1), 0);
    EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "Selection", -1), 1);
}

TEST(StartupDialog, OkStoresTheBoxAndTheChoice)
{
    struct Case {
        bool box;
        bool workspace;
        int startUp;
        int selection;
    };
    // All four combinations of box and choice. For example, a cleared box with the workspace
    // button gives StartUp 1 and Selection 1, and the trace below then reads 11.
    for (const Case c : {Case{true, false, 0, 0}, Case{false, false, 1, 0}, Case{true, true, 0, 1},
                         Case{false, true, 1, 1}}) {
        SCOPED_TRACE(c.startUp * 10 + c.selection);
        // New for each case, so a value stored by the case before cannot satisfy the checks.
        Settings s;
        CFarrowlineStartupDlg dlg(QStringLiteral("Kalvo"), QString());
        dlg.ShowCheckBox()->setChecked(c.box);
        (c.workspace ? dlg.WorkspaceButton() : dlg.DataFileButton())->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The choice is kept in the dialog as well as in the settings: 0 for a data file, 1 for a
        // workspace.
        EXPECT_EQ(dlg.m_choice, c.selection);
        EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "StartUp", -1), c.startUp);
        EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "Selection", -1), c.selection);
    }
}

TEST(StartupDialog, TheBrowseButtonAsksThePrompterForAWorkspace)
{
    Settings s;
    CFarrowlineStartupDlg dlg(QStringLiteral("Kalvo"), QStringLiteral("/data/old.qwf"));
    // The answer is queued before the click, since the button's handler asks for it at once.
    s.prompter.ChooseOpen(std::string("/data/new.qwf"));
    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(s.prompter.PendingSteps(), 0u);
    // Fatal, because the lines below index the first call.
    ASSERT_EQ(s.prompter.Calls().size(), 1u);
    EXPECT_EQ(s.prompter.Calls()[0].chooser.filter, "Workspaces (*.qwf);;All Files (*)");
    EXPECT_EQ(s.prompter.Calls()[0].chooser.defaultSuffix, "qwf");
    EXPECT_EQ(dlg.WorkspaceEdit()->text(), QStringLiteral("/data/new.qwf"));
    // Cancelled: the field keeps its text.
    s.prompter.ChooseOpen(std::nullopt);
    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.WorkspaceEdit()->text(), QStringLiteral("/data/new.qwf"));
}

TEST(StartupDialog, TheCommandShowsTheRecentWorkspaceAndOpensTheChoice)
{
    Settings s;
    // Suppresses the welcome dialog at start-up, so the one step queued below is met by the
    // command and not by Start.
    s.settings.WriteInt("StartupDlg", "StartUp", 1);
    COmbrelGUIApp& app = s.Start();
    // Added after the start: the command must look up the most recent workspace when it runs, not
    // when the program began.
    app.GetDocManager().GetRecentFiles().Add(S(s.Path("recent.qwf")));
    // Marks the present workspace, so that the title "Untitled" below proves it was replaced and
    // not just kept.
    app.GetWorkspace()->SetTitle("before");

    // The workspace choice with an empty field makes a new, empty workspace.
    s.prompter.RunDialog([&](QDialog& d) {
        // A reference cast throws std::bad_cast if another dialog appears, so no null check is
        // needed.
        auto& dlg = dynamic_cast<CFarrowlineStartupDlg&>(d);
        EXPECT_EQ(dlg.WorkspaceEdit()->text(), s.Path("recent.qwf"));
        dlg.WorkspaceButton()->setChecked(true);
        // Removes the recent path the dialog had filled in, which would otherwise be the workspace
        // to open.
        dlg.WorkspaceEdit()->clear();
        dlg.accept();
        return dlg.result();
    });
    // The dialog runs within this call, so its step is already used up on the next line.
    app.GetMainFrame()->Router().Execute(fw::cmd::kStartupDialog);
    EXPECT_EQ(s.prompter.PendingSteps(), 0u);
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetWorkspace()->GetTitle(), "Untitled");
    EXPECT_TRUE(app.GetWorkspace()->GetPathName().empty());
    // OK stored the box as it stood: still not shown at start-up.
    EXPECT_EQ(fw::GetSettings().GetInt("StartupDlg", "StartUp", -1), 1);
}

// --------------------------------------------------------------- About

TEST(AboutDialog, ShowsNameVersionAndDescriptionAndItsLinksReachTheShell)
{
    Settings s;
    // Without this the welcome dialog would come up first and take the step meant for About.
    s.settings.WriteInt("StartupDlg", "StartUp", 1);
    // The address has to be stored before the dialog is built, which shows it in the mail link.
    s.settings.WriteString(supportmail::kSettingsSection, supportmail::kAddressKey, "help@quorel.invalid");
    COmbrelGUIApp& app = s.Start();
    fw::CommandRouter& router = app.GetMainFrame()->Router();
    // Brings the actions up to date before their text and enabled state are read.
    router.UpdateAll();
    EXPECT_EQ(router.Action(fw::cmd::kAbout)->text(), QStringLiteral("&About Kalvo..."));
    EXPECT_TRUE(router.Action(fw::cmd::kAbout)->isEnabled());

    s.prompter.RunDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CAboutDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kalvo"));
        EXPECT_EQ(dlg.VersionLine()->text(), QStringLiteral("Kalvo Version 1.15.07 (x64)"));
        EXPECT_EQ(dlg.Description()->text(), QStringLiteral("Current data display and analysis program."));
        // Emits the signal a click on the link would send, so the check does not depend on where
        // the link is drawn.
        emit dlg.WebLink()->linkActivated(QStringLiteral("https://www.example.invalid/"));
        emit dlg.MailLink()->linkActivated(QStringLiteral("mailto:help@quorel.invalid"));
        EXPECT_TRUE(dlg.MailLink()->text().contains(QStringLiteral("mailto:help@quorel.invalid")));
        EXPECT_TRUE(dlg.WebLink()->text().contains(QStringLiteral("https://www.example.invalid/")));
        Grab(dlg, "aboutdlg.png");
        return static_cast<int>(QDialog::Accepted);
    });
    router.Execute(fw::cmd::kAbout);
    EXPECT_EQ(s.prompter.PendingSteps(), 0u);
    // The whole list is compared, so each link must reach the shell exactly once and in the order
    // activated.
    EXPECT_EQ(s.shell.openedUrls,
              (std::vector<std::string>{"https://www.example.invalid/", "mailto:help@quorel.invalid"}));
}

TEST(AboutDialog, LinkSettingsAreShownAsTextNotMarkup)
{
    Settings s;
    CAboutDlg::Texts texts;
    texts.appName = QStringLiteral("Kalvo");
    texts.versionText = QStringLiteral("Version 1.15.07");
    // The quote would end the link's attribute and the tag after it would become bold text if the
    // address went into the label unescaped.
    texts.webAddress = QStringLiteral("https://a.invalid/\"><b>x</b>");
    texts.webText = QStringLiteral("<i>site</i>");
    texts.mailAddress = QStringLiteral("a@b.invalid");
    CAboutDlg dlg(texts);
    // The label's markup must hold the tags in escaped form, so the user reads the literal text
    // <i>site</i> and not an italic word.
    EXPECT_TRUE(dlg.WebLink()->text().contains(QStringLiteral("&lt;i&gt;site&lt;/i&gt;")));
    EXPECT_FALSE(dlg.WebLink()->text().contains(QStringLiteral("<b>")));
}

// --------------------------------------------------------------- segment

TEST(SegmentDialog, ShowsTheFileSpanInThePinnedFormAndFillsThePickers)
{
    // Pins day-first dates and 24-hour times for this test, so the expected texts do not depend on
    // the machine's regional settings.
    fw::ScopedDateFormat format("%d.%m.%Y", "%H:%M:%S");
    COpenSegmentDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Segment"));
    // Before any span: empty texts, the pickers at the current date.
    EXPECT_TRUE(dlg.FirstText()->text().isEmpty());
    EXPECT_EQ(dlg.StartDateEdit()->date(), QDate::currentDate());
    EXPECT_EQ(dlg.StartTimeEdit()->displayFormat(), QStringLiteral("HH:mm:ss"));

    const CSystemTime first(testdata::MakeTime(2024, 3, 11, 0, 0, 0));
    // The 250 milliseconds are there to be dropped: the pickers work in whole seconds, so the
    // window's end comes back as 07:50:05.000.
    const CSystemTime last(testdata::MakeTime(2024, 3, 14, 7, 50, 5, 250));
    dlg.SetFileSpan(first, last);
    // Midnight shows the date alone, as an OLE date is shown.
    EXPECT_EQ(dlg.FirstText()->text(), QStringLiteral("11.03.2024"));
    EXPECT_EQ(dlg.LastText()->text(), QStringLiteral("14.03.2024 07:50:05"));
    EXPECT_EQ(dlg.StartDateEdit()->date(), QDate(2024, 3, 11));
    // The text leaves midnight out, but the picker still has to be set to it.
    EXPECT_EQ(dlg.StartTimeEdit()->time(), QTime(0, 0, 0));
    EXPECT_EQ(dlg.EndDateEdit()->date(), QDate(2024, 3, 14));
    EXPECT_EQ(dlg.EndTimeEdit()->time(), QTime(7, 50, 5));
    // Untouched pickers give the span back, milliseconds 0.
    EXPECT_EQ(dlg.GetWindowStart(), first);
    EXPECT_EQ(dlg.GetWindowEnd(), CSystemTime(testdata::MakeTime(2024, 3, 14, 7, 50, 5)));
    EXPECT_EQ(dlg.GetWindowEnd().GetSystemTime().wMilliseconds, 0);

    // The empty time: the invalid-date text, the pickers as they were.
    dlg.SetFileSpan(CSystemTime(), CSystemTime());
    EXPECT_EQ(dlg.FirstText()->text(), QStringLiteral("Invalid DateTime"));
    EXPECT_EQ(dlg.StartDateEdit()->date(), QDate(2024, 3, 11));

    // Puts the valid span back, so the picture shows real times instead of the invalid-date text.
    dlg.SetFileSpan(first, last);
    Grab(dlg, "opensegmentdlg.png");
}
