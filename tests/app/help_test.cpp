// The program's help as a user meets it: the help collection the build makes
// beside the program, opened through the main window's help commands, F1 and
// the context-help mode; its three tabs (the contents, the index looked up by
// typing, the full-text search); F1 in the chart export dialog of a data
// window; and a collection that is missing or damaged, which the help
// commands name in a message. The engine builds its contents, index and
// search index in the background: every test waits for them, never for a
// time. Pictures of the three tabs go to the build's screenshots/.
#include "apptestrun.h"
#include "helpfiles.h"

#include "app/helpsystem.h"
#include "app/helpwindow.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "charts/chartapi.h"
#include "charts/peexportdlg.h"
#include "charts/pegraph.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/pecontourview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kWait = 60000;

std::string S(const QString& s) { return s.toStdString(); }

bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWait) || condition();
}

void SaveScreenshot(QWidget& w, const char* name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QLatin1String(name)));
}

bool Ready(const CHelpWindow& help) { return help.ContentsReady() && help.IndexReady() && help.SearchReady(); }

// The page file of a help address, without its folder and fragment.
QString PageName(const QUrl& url) { return url.path().section(QLatin1Char('/'), -1); }

// The page's HTML holds the place a fragment points at.
bool HasAnchor(const CHelpWindow& help, const QUrl& url)
{
    QUrl page = url;
    page.setFragment(QString());
    const QString text = QString::fromUtf8(help.Engine().fileData(page));
    if (text.isEmpty())
        return false;
    if (url.fragment().isEmpty())
        return true;
    return text.contains(QStringLiteral("id=\"%1\"").arg(url.fragment())) ||
           text.contains(QStringLiteral("name=\"%1\"").arg(url.fragment()));
}

// A program run with the built help beside the program.
struct HelpRun : AppTestRun {
    HelpRun()
    {
        NoWelcomeDialog();
        EXPECT_TRUE(InstallHelp(Path("prog")));
    }
    CMainFrame& Main() { return *app->GetMainFrame(); }
    CHelpWindow* Help() { return Main().HelpWindow(); }
    void Execute(int id) { EXPECT_TRUE(Main().Router().Execute(id)) << id; }
    // The address the collection gives a topic.
    QUrl Topic(const QString& id) { return Help() != nullptr ? Help()->PageOfTopic(id) : QUrl(); }
};

} // namespace

// ---------------------------------------------------------------- the collection

TEST(HelpCollection, EveryCommandWindowAndDialogHasAPageAndEveryCommandIsInTheIndex)
{
    QString error;
    std::unique_ptr<CHelpWindow> help = CHelpWindow::Open(BuiltHelpFile("Kalvo.qhc"), &error);
    ASSERT_NE(help, nullptr) << S(error);
    EXPECT_FALSE(help->Engine().fileData(help->HomePage()).isEmpty());

    for (const fw::CommandInfo& c : fw::AllCommands()) {
        const QUrl page = help->PageOfTopic(CHelpSystem::CommandTopic(c.id));
        EXPECT_FALSE(page.isEmpty()) << c.id;
        EXPECT_TRUE(HasAnchor(*help, page)) << c.id << " " << S(page.toString());
        const QString name = QString::fromStdString(fw::ToolTipFromMenuText(c.text));
        EXPECT_FALSE(help->Engine().documentsForKeyword(name).isEmpty()) << c.id << " " << S(name);
    }
    for (const CHelpSystem::Topic& t : CHelpSystem::Topics()) {
        const QUrl page = help->PageOfTopic(QString::fromLatin1(t.id));
        EXPECT_FALSE(page.isEmpty()) << t.kind;
        EXPECT_TRUE(HasAnchor(*help, page)) << t.kind << " " << S(page.toString());
    }
    // The extensions and quantities a person looks up.
    for (const char* keyword : {".wpb", ".qwf", ".hdr", ".whr", ".wap", "Hm0", "Tp", "Speed", "Processing"})
        EXPECT_FALSE(help->Engine().documentsForKeyword(QString::fromLatin1(keyword)).isEmpty()) << keyword;
    // A page of the collection shows; an address outside it shows nothing.
    EXPECT_TRUE(help->ShowPage(help->PageOfTopic(QStringLiteral("view.contour"))));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("The contour")));
    EXPECT_FALSE(help->ShowPage(QUrl(QStringLiteral("https://example.org/"))));
    EXPECT_FALSE(help->Browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://example.org/a.png")))
                     .isValid());
}

// ---------------------------------------------------------------- the help window's tabs

TEST(HelpWindow, ContentsIndexAndSearchThroughTheHelpCommands)
{
    HelpRun run;
    run.Start();

    // "Contents and Index": the contents and the first page.
    run.Execute(fw::cmd::kHelpContents);
    CHelpWindow* help = run.Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Tabs()->currentIndex(), CHelpWindow::kContentsTab);
    EXPECT_EQ(help->Tabs()->tabText(0), QStringLiteral("Contents"));
    EXPECT_EQ(help->Tabs()->tabText(1), QStringLiteral("Index"));
    EXPECT_EQ(help->Tabs()->tabText(2), QStringLiteral("Search"));
    EXPECT_EQ(PageName(help->CurrentPage()), QStringLiteral("index.html"));
    ASSERT_TRUE(WaitFor([help] { return Ready(*help); }));
    help->resize(1000, 640);
    SaveScreenshot(*help, "help_contents.png");

    // The index, looked up by typing as a person does.
    struct IndexCase {
        const char* typed;
        const char* keyword;
        const char* page;
    };
    const IndexCase cases[] = {
        {"wpb", ".wpb", "processing.html"},
        {"Hm0", "Hm0", "processing.html"},
        {"Processing", "Processing", "processing.html"},
        {"Export Raw", "Export Raw Data", "commands.html"},
    };
    help->Tabs()->setCurrentIndex(CHelpWindow::kIndexTab);
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.typed);
        help->IndexField()->clear();
        QTest::keyClicks(help->IndexField(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(help->Engine().indexModel()->stringList().contains(QString::fromLatin1(c.keyword)));
        QTest::keyClick(help->IndexField(), Qt::Key_Return);
        EXPECT_EQ(PageName(help->CurrentPage()), QString::fromLatin1(c.page));
        EXPECT_TRUE(help->Browser()->toPlainText().contains(QString::fromLatin1(c.typed), Qt::CaseInsensitive));
    }
    help->IndexField()->clear();
    QTest::keyClicks(help->IndexField(), QStringLiteral("Hm0"));
    QTest::keyClick(help->IndexField(), Qt::Key_Return);
    SaveScreenshot(*help, "help_index.png");

    // "Display Search": the search tab; a word of a page finds that page.
    run.Execute(fw::cmd::kHelpSearch);
    EXPECT_EQ(help->Tabs()->currentIndex(), CHelpWindow::kSearchTab);
    auto* field = help->Engine().searchEngine()->queryWidget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(WaitFor([field] { return field->isEnabled(); }));
    QTest::keyClicks(field, QStringLiteral("checksum"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([help] { return help->SearchDone(); }));
    const QList<QUrl> hits = help->SearchHits();
    ASSERT_FALSE(hits.isEmpty());
    for (const QUrl& hit : hits) {
        ASSERT_TRUE(help->ShowPage(hit));
        EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("checksum"), Qt::CaseInsensitive))
            << S(hit.toString());
    }
    SaveScreenshot(*help, "help_search.png");

    // A word no page holds finds nothing.
    help->Search(QStringLiteral("zyxwvutsr"));
    ASSERT_TRUE(WaitFor([help] { return help->SearchDone(); }));
    EXPECT_TRUE(help->SearchHits().isEmpty());
}

// ---------------------------------------------------------------- F1 and the context-help mode

TEST(HelpRoads, F1AndTheContextHelpModeOpenThePageOfWhatTheyPointAt)
{
    HelpRun run;
    run.Start();
    run.Main().resize(1000, 700);
    run.Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.Main()));

    // F1 with no data window: the main window's page. The help finder and
    // the default help open the contents.
    run.Execute(fw::cmd::kHelp);
    ASSERT_NE(run.Help(), nullptr);
    EXPECT_EQ(run.Help()->CurrentPage(), run.Topic(QStringLiteral("window.main")));
    for (int id : {fw::cmd::kHelpFinder, fw::cmd::kDefaultHelp}) {
        run.Help()->Tabs()->setCurrentIndex(CHelpWindow::kSearchTab);
        run.Execute(id);
        EXPECT_EQ(run.Help()->Tabs()->currentIndex(), CHelpWindow::kContentsTab) << id;
    }

    // Shift+F1, then a click on a toolbar button: that command's page.
    run.Execute(fw::cmd::kContextHelp);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QToolButton* open = nullptr;
    for (QToolButton* b : run.Main().StandardBar()->findChildren<QToolButton*>()) {
        if (fw::CommandIdOf(b->defaultAction()) == fw::cmd::kOpenDataFile)
            open = b;
    }
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return !QWhatsThis::inWhatsThisMode(); }));
    EXPECT_EQ(run.Help()->CurrentPage(), run.Topic(CHelpSystem::CommandTopic(fw::cmd::kOpenDataFile)));
    EXPECT_EQ(run.Help()->CurrentPage().fragment(), QStringLiteral("c32927"));
    // The command was not run: no file was asked for.
    EXPECT_EQ(run.prompter.Calls().size(), 0u);

    // Shift+F1, then a menu command: that command's page; the menu closes
    // and the command does not run (an untitled workspace would ask for a
    // name).
    run.Execute(fw::cmd::kContextHelp);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QMenu* file = run.Main().menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    file->popup(run.Main().mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(WaitFor([file] { return file->isVisible(); }));
    QAction* save = run.Main().Router().Action(fw::cmd::kSaveWorkspace);
    ASSERT_TRUE(file->actions().contains(save));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(save).center());
    EXPECT_TRUE(WaitFor([] { return !QWhatsThis::inWhatsThisMode(); }));
    EXPECT_EQ(run.Help()->CurrentPage(), run.Topic(CHelpSystem::CommandTopic(fw::cmd::kSaveWorkspace)));
    EXPECT_TRUE(WaitFor([file] { return !file->isVisible(); }));
    EXPECT_EQ(run.prompter.Calls().size(), 0u);

    // F1 in the help window itself: how to use the help.
    QTest::keyClick(run.Help()->Browser(), Qt::Key_F1);
    EXPECT_EQ(PageName(run.Help()->CurrentPage()), QStringLiteral("using-help.html"));
}

TEST(HelpRoads, F1InTheChartExportDialogOpensItsPageAndTheHelpOutlivesTheDialog)
{
    HelpRun run;
    const QString path = run.dir.filePath(QStringLiteral("sample.wpr"));
    testdata::MakeSampleDeployment().Write(S(path));
    run.Start();
    run.Main().resize(1200, 800);
    run.Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.Main()));
    run.prompter.ChooseOpen(S(path));
    run.prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    run.Execute(fw::cmd::kOpenDataFile);
    const auto& docs = run.app->ContinuousRawTemplate()->GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* frame = dynamic_cast<CChildFrame*>(run.app->ContinuousRawTemplate()->GetFrames(*docs.front()).at(0));
    ASSERT_NE(frame, nullptr);
    auto* contour = dynamic_cast<CPEContourView*>(frame->MainView());
    ASSERT_NE(contour, nullptr);
    ASSERT_NE(contour->GetGraph(), nullptr);

    // F1 in the data window: the contour's page.
    contour->setFocus();
    run.Execute(fw::cmd::kHelp);
    ASSERT_NE(run.Help(), nullptr);
    EXPECT_EQ(run.Help()->CurrentPage(), run.Topic(QStringLiteral("view.contour")));
    run.Help()->close();

    bool ran = false;
    run.prompter.RunDialog([&](QDialog& d) {
        ran = true;
        auto* dialog = dynamic_cast<CPEExportDlg*>(&d);
        EXPECT_NE(dialog, nullptr);
        // Shown as the program shows it: modal.
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto* bmp = d.findChild<QRadioButton*>(QStringLiteral("1158"));
        EXPECT_NE(bmp, nullptr);
        if (bmp == nullptr)
            return static_cast<int>(QDialog::Rejected);
        bmp->setFocus();
        QTest::keyClick(bmp, Qt::Key_F1);
        CHelpWindow* help = run.Help();
        EXPECT_NE(help, nullptr);
        if (help == nullptr)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), help->PageOfTopic(QStringLiteral("dialog.chartexport")));
        EXPECT_EQ(help->CurrentPage().fragment(), QStringLiteral("chart-export"));
        EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Export Destination")));
        // Over a modal dialog the help is a window of that dialog, so it
        // takes input while the dialog runs.
        EXPECT_EQ(help->parentWidget(), &d);
        EXPECT_TRUE(help->isWindow());
        SaveScreenshot(*help, "help_chart_export.png");
        SaveScreenshot(d, "chart_export_dialog.png");

        // The dialog's help button (kept hidden, as the dialog keeps it)
        // asks for the same page.
        help->ShowPage(help->HomePage());
        auto* button = d.findChild<QPushButton*>(QStringLiteral("1160"));
        EXPECT_NE(button, nullptr);
        EXPECT_FALSE(button != nullptr && button->isVisible());
        if (button != nullptr)
            button->click();
        EXPECT_EQ(help->CurrentPage(), help->PageOfTopic(QStringLiteral("dialog.chartexport")));
        d.hide();
        return static_cast<int>(QDialog::Rejected);
    });
    // "Export Data..." of the contour's right-click menu.
    auto* chartWindow = dynamic_cast<QWidget*>(contour->GetGraph()->GetChart());
    ASSERT_NE(chartWindow, nullptr);
    const std::vector<std::int32_t> grid = contour->GetGraph()->GetChart()->getInts(3049);
    ASSERT_EQ(grid.size(), 4u);
    const QPoint middle = chartWindow->mapTo(&run.Main(), QPoint((grid[0] + grid[2]) / 2, (grid[1] + grid[3]) / 2));
    QTest::mouseClick(run.Main().windowHandle(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* exportData = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("Export Data..."))
            exportData = a;
    }
    ASSERT_NE(exportData, nullptr);
    menu->close();
    exportData->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(run.prompter.PendingSteps(), 0u);
    // The dialog has gone; the help stays, a window of its own again.
    ASSERT_NE(run.Help(), nullptr);
    EXPECT_EQ(run.Help()->parentWidget(), nullptr);
    EXPECT_TRUE(run.Help()->isVisible());
}

TEST(HelpRoads, F1InEachDialogOfTheMainWindowOpensThatDialogsPage)
{
    struct DialogCase {
        int command;
        const char* topic;
    };
    const DialogCase cases[] = {
        {fw::cmd::kDataValidation, "dialog.datavalidation"}, {fw::cmd::kAbout, "dialog.about"},
        {fw::cmd::kStartupDialog, "dialog.welcome"},         {fw::cmd::kCustomize, "dialog.customize"},
        {fw::cmd::kMoreWindows, "dialog.windowlist"},        {fw::cmd::kTipOfTheDay, "dialog.tip"},
    };
    HelpRun run;
    run.Start();
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.topic);
        QUrl shown;
        run.prompter.RunDialog([&](QDialog& d) {
            d.setWindowModality(Qt::ApplicationModal);
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            QWidget* focus = d.focusWidget() != nullptr ? d.focusWidget() : &d;
            QTest::keyClick(focus, Qt::Key_F1);
            if (run.Help() != nullptr)
                shown = run.Help()->CurrentPage();
            d.hide();
            return static_cast<int>(QDialog::Rejected);
        });
        run.Execute(c.command);
        EXPECT_EQ(run.prompter.PendingSteps(), 0u);
        ASSERT_NE(run.Help(), nullptr);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown, run.Topic(QString::fromLatin1(c.topic)));
    }
}

// ---------------------------------------------------------------- bad collections

TEST(HelpRoads, AMissingOrDamagedCollectionIsNamedInAMessageAndNothingOpens)
{
    enum class Damage { MissingCollection, GarbageCollection, EmptyCollection, CutCollection, MissingPages, GarbagePages };
    struct Case {
        const char* name;
        Damage damage;
        const char* file;    // the file the message names
        const char* message; // what it says of it
    };
    const Case cases[] = {
        {"missing collection", Damage::MissingCollection, "Kalvo.qhc", "File not found."},
        {"collection of other bytes", Damage::GarbageCollection, "Kalvo.qhc", "The help file is damaged."},
        {"empty collection", Damage::EmptyCollection, "Kalvo.qhc", "The help file is damaged."},
        {"collection cut short", Damage::CutCollection, "Kalvo.qhc", "The help file is damaged."},
        {"missing pages", Damage::MissingPages, "Kalvo.qch", "File not found."},
        {"pages of other bytes", Damage::GarbagePages, "Kalvo.qch", "The help file is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpRun run;
        const QString qhc = run.Path("prog/Kalvo.qhc");
        const QString qch = run.Path("prog/Kalvo.qch");
        auto write = [](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        switch (c.damage) {
        case Damage::MissingCollection: QFile::remove(qhc); break;
        case Damage::GarbageCollection: write(qhc, QByteArray(4096, 'x')); break;
        case Damage::EmptyCollection: write(qhc, {}); break;
        case Damage::CutCollection: {
            QFile f(qhc);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(2048);
            f.close();
            write(qhc, head);
            break;
        }
        case Damage::MissingPages: QFile::remove(qch); break;
        case Damage::GarbagePages: write(qch, QByteArray(8192, 'y')); break;
        }
        run.Start();
        const std::string expected =
            S(QDir(run.Path("prog")).filePath(QString::fromLatin1(c.file))) + "\r" + c.message;
        const int commands[] = {fw::cmd::kHelpContents, fw::cmd::kHelpSearch, fw::cmd::kHelp, fw::cmd::kHelpFinder,
                                fw::cmd::kDefaultHelp};
        for (int id : commands) {
            run.prompter.ExpectMessage(expected);
            run.Execute(id);
            EXPECT_EQ(run.Help(), nullptr) << id;
        }
        ASSERT_EQ(run.prompter.Calls().size(), std::size(commands));
        EXPECT_EQ(run.prompter.Calls().back().text, expected);
    }
}
