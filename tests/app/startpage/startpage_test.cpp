// The start page in the embedded web browser, through the program's roads:
// a workspace saved with start pages is opened again and the browser shows
// what their addresses hold.
#include "app/apptestrun.h"
#include "app/testplacement.h"
#include "app/htmlpageview.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/webpage/webpagebrowser.h"
#include "documents/htmlpagedoc.h"
#include "workspace/ombrelguidoc.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/placement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

// Runs the program inside the test and checks what a start page shows, from the saved workspace
// file down to the painted pixels. Fixture carries the steps: SaveWorkspace builds pages in one
// run, saves them and ends that run, so the Start that follows knows them from the file. From a
// document, FrameOf, ViewOf and BrowserOf lead to its child window, its view and the web browser
// inside it. Page content lives in another process and answers later, so checks on it follow a
// wait that keeps the event loop going, for at most kLimitMs, one minute.
constexpr int kLimitMs = 60000;

std::string S(const QString& s) { return s.toStdString(); }

using apptest::Placement;

// Number of colours in a picture: a blank one has one or two.
int Colours(const QImage& image)
{
    // Looks at every second pixel in both directions, a quarter of the picture, which is enough to
    // tell a painted page from a blank one. A null image has no rows and gives 0.
    QSet<QRgb> seen;
    // Dropping the alpha channel first keeps pixels that differ in transparency alone from
    // counting as separate colours.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2)
            seen.insert(rgb.pixel(x, y));
    return static_cast<int>(seen.size());
}

// The title here differs from the title stored in the workspace, so a test can tell which of the
// two is shown where. The heading is the text the tests look for, and the tinted background with
// text on it gives a grab more than the few colours of a blank one.
const char* kLocalPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Survey notes</title></head>"
    "<body style=\"background:#d8ecd0;font-family:sans-serif\"><h1>Mooring B, spring deployment</h1>"
    "<p>Current meter at 12 m, waves every hour.</p></body></html>";

// One start page to be saved. The placement rectangle is left, top, right, bottom, so 30, 40, 430,
// 340 is a window 400 wide and 300 high.
struct PageSpec {
    std::string title;
    std::string address;
    fw::WindowPlacement placement;
};

// Frame and the page helpers go through the running program, so they need a Start before them and
// cannot be used between SaveWorkspace and the next Start.
struct Fixture : AppTestRun {
    Fixture() { NoWelcomeDialog(); }

    CMainFrame& Frame() { return *app->GetMainFrame(); }

    // A workspace saved by the program holding the start pages `pages`.
    void SaveWorkspace(const QString& path, const std::vector<PageSpec>& pages)
    {
        Start();
        for (const PageSpec& spec : pages) {
            auto* page = static_cast<CHtmlPageDoc*>(app->StartPageTemplate()->OpenDocumentFile(std::nullopt));
            // A failed ASSERT leaves this function but not the test that called it, and it
            // compiles here because the function returns void.
            ASSERT_NE(page, nullptr);
            page->SetPageTitle(spec.title);
            page->SetAddress(spec.address);
            page->ShowPage();
            fw::ApplyPlacement(*app->StartPageTemplate()->GetFrames(*page).at(0), spec.placement);
        }
        // The file name is given before the command runs, because the command asks for it while it
        // executes.
        prompter.ChooseSave(S(path));
        Frame().Router().Execute(fw::cmd::kSaveWorkspaceAs);
        ASSERT_TRUE(QFile::exists(path));
        // Ends this run, so that whatever the next Start shows has come through the saved file and
        // not from documents still in memory.
        app.reset();
    }

    // A workspace saved by the program holding one start page, titled
    // "Deployment notes", at a local page of the test's own; its address.
    std::string SaveWorkspaceWithLocalPage(const QString& path)
    {
        const QString file = Path("notes.html");
        QFile out(file);
        // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kLocalPage);
        // Closing flushes the page to disk before the browser is sent to read it.
        out.close();
        const std::string address = S(QUrl::fromLocalFile(file).toString());
        SaveWorkspace(path, {{"Deployment notes", address, Placement(30, 40, 430, 340)}});
        return address;
    }

    // A new start page in a fresh run of the program, made by its template.
    CHtmlPageDoc* NewStartPage()
    {
        Start();
        return static_cast<CHtmlPageDoc*>(app->StartPageTemplate()->OpenDocumentFile(std::nullopt));
    }

    // The start pages of the workspace in force.
    std::vector<CHtmlPageDoc*> Pages()
    {
        // The pointers are borrowed from the template and are good only while this run and its
        // workspace last.
        std::vector<CHtmlPageDoc*> out;
        for (fw::Document* d : app->StartPageTemplate()->GetDocuments())
            out.push_back(static_cast<CHtmlPageDoc*>(d));
        return out;
    }
    QMdiSubWindow* FrameOf(CHtmlPageDoc* page) { return app->StartPageTemplate()->GetFrames(*page).at(0); }
    CHtmlPageView* ViewOf(CHtmlPageDoc* page) { return qobject_cast<CHtmlPageView*>(FrameOf(page)->widget()); }
    WebPageBrowser* BrowserOf(CHtmlPageDoc* page)
    {
        CHtmlPageView* view = ViewOf(page);
        // Null has two causes: the frame holds another kind of widget, or the view shows its page
        // without the web browser. The test without a page process relies on the second.
        return view ? qobject_cast<WebPageBrowser*>(view->Page()) : nullptr;
    }

    // The text of the page the browser shows.
    static QString PageText(WebPageBrowser& browser)
    {
        QString text;
        bool done = false;
        // The text is handed to the callback from the event loop, not returned, so the wait below
        // has to run that loop until the flag is set.
        browser.View()->page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kLimitMs));
        return text;
    }

    // The size of the page's window as the page sees it.
    static QSize PageViewport(WebPageBrowser& browser)
    {
        QSize size;
        bool done = false;
        browser.View()->page()->runJavaScript(QStringLiteral("[window.innerWidth, window.innerHeight]"),
                                              [&](const QVariant& v) {
                                                  const QVariantList l = v.toList();
                                                  // A reply of another shape leaves the default size
                                                  // of -1 by -1, which no view on screen has, so Grab
                                                  // asks again instead of taking it for a match.
                                                  if (l.size() == 2)
                                                      size = QSize(l[0].toInt(), l[1].toInt());
                                                  done = true;
                                              });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kLimitMs));
        return size;
    }

    // Shows `frame` maximised in a main window of a fixed size and saves
    // the window as `name` once the browser has painted the page at that
    // size: the page has taken the view's size, and the picture has stopped
    // changing.
    void Grab(QMdiSubWindow* frame, WebPageBrowser& browser, const char* name)
    {
        Frame().resize(900, 600);
        Frame().show();
        Frame().MdiArea()->setActiveSubWindow(frame);
        frame->showMaximized();
        QWebEngineView* web = browser.View();
        // The widget has its new size at once, but the page learns of it later in its own process.
        // Without this wait the picture could show the old layout stretched or cut off.
        EXPECT_TRUE(QTest::qWaitFor([&] { return PageViewport(browser) == web->size(); }, kLimitMs))
            << name << ": the page keeps its old size";
        QImage last;
        QElapsedTimer unchanged;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage now = web->grab().toImage();
                // A picture that changed or is nearly blank starts the clock again. The first pass
                // lands here too, because the null image differs from a real grab, so the timer is
                // running before its elapsed time is read.
                if (now != last || Colours(now) <= 8) {
                    last = now;
                    unchanged.start();
                    return false;
                }
                // Painted at 0 ms and changed at 200 ms, the page counts as settled at 500 ms at
                // the earliest.
                return unchanged.elapsed() >= 300;
            },
            kLimitMs))
            << name << ": the browser painted nothing";
        const QImage shot = Frame().grab().toImage();
        EXPECT_GT(Colours(shot), 8);
        QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
        EXPECT_TRUE(shot.save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QLatin1String(name)));
    }
};

} // namespace

TEST(StartPageBrowser, AWorkspaceShowsTheStoredLocalPageUnderItsTitleAndPlacement)
{
    Fixture f;
    const QString qwf = f.Path("pages.qwf");
    const std::string address = f.SaveWorkspaceWithLocalPage(qwf);

    COmbrelGUIApp& app = f.Start(S(qwf));
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetWorkspace()->GetPathName(), S(qwf));
    ASSERT_EQ(f.Pages().size(), 1u);
    CHtmlPageDoc* page = f.Pages()[0];
    WebPageBrowser* browser = f.BrowserOf(page);
    ASSERT_NE(browser, nullptr) << "the start page does not show in the web browser";

    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
    // IsLoaded says that loading has ended, well or badly; the outcome has to be asked for
    // separately.
    EXPECT_TRUE(browser->LoadSucceeded());
    EXPECT_FALSE(browser->LoadingLabel()->isVisible());
    EXPECT_EQ(f.ViewOf(page)->GetAddress(), address);
    EXPECT_EQ(browser->View()->url(), QUrl(QString::fromStdString(address)));
    // The page's own title in the browser; the stored one on the document
    // and its frame.
    EXPECT_EQ(browser->View()->title(), QStringLiteral("Survey notes"));
    EXPECT_EQ(page->GetTitle(), "Deployment notes");
    EXPECT_EQ(f.FrameOf(page)->windowTitle(), QStringLiteral("Deployment notes"));
    EXPECT_TRUE(Fixture::PageText(*browser).contains(QStringLiteral("Mooring B, spring deployment")));
    // Read before Grab, which maximises this frame. The four numbers below are those
    // SaveWorkspaceWithLocalPage put into the file.
    const fw::WindowPlacement placement = fw::PlacementOf(*f.FrameOf(page));
    EXPECT_EQ(placement.normalPosition[0], 30);
    EXPECT_EQ(placement.normalPosition[1], 40);
    EXPECT_EQ(placement.normalPosition[2], 430);
    EXPECT_EQ(placement.normalPosition[3], 340);

    f.Grab(f.FrameOf(page), *browser, "start_page_local_file.png");
}

TEST(StartPageBrowser, ANewStartPageShowsLoadingThenTheProgramsOwnPage)
{
    Fixture f;
    CHtmlPageDoc* page = f.NewStartPage();
    ASSERT_NE(page, nullptr);
    WebPageBrowser* browser = f.BrowserOf(page);
    ASSERT_NE(browser, nullptr);
    // The page arrives later, from the browser's own process.
    EXPECT_FALSE(browser->IsLoaded());
    // Asks whether the label would show if the browser did, so the answer does not depend on the
    // main window being on screen.
    EXPECT_TRUE(browser->LoadingLabel()->isVisibleTo(browser));
    EXPECT_EQ(browser->LoadingLabel()->text(), QStringLiteral("Loading..."));
    EXPECT_EQ(f.ViewOf(page)->GetAddress(), CHtmlPageDoc::kDefaultAddress);
    // This is the document's title; the page brings its own, checked below once it has loaded.
    EXPECT_EQ(page->GetTitle(), "Quorel Home");

    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
    EXPECT_TRUE(browser->LoadSucceeded());
    EXPECT_EQ(browser->View()->url(), QUrl(QString::fromLatin1(CHtmlPageDoc::kDefaultAddress)));
    EXPECT_EQ(browser->View()->title(), QStringLiteral("Kalvo start page"));
    EXPECT_TRUE(Fixture::PageText(*browser).contains(QStringLiteral("Open Data File")));
    f.Grab(f.FrameOf(page), *browser, "start_page_default.png");
}

TEST(StartPageBrowser, AddressesTheBrowserCannotLoadShowItsErrorPageAndTheWorkspaceOpens)
{
    Fixture f;
    struct Case {
        const char* address;
        const char* error; // the browser's error code on its page
    };
    // The first four are refused as addresses, among them a drive path and a script, which is not
    // run. The last is a well-formed file address with no file behind it, so it gets a different
    // error code.
    const std::vector<Case> cases = {
        {"not a url", "ERR_INVALID_URL"},
        {"", "ERR_INVALID_URL"},
        {"C:\\Pages\\Start.htm", "ERR_INVALID_URL"},
        {"javascript:document.title='x'", "ERR_INVALID_URL"},
        {"file:///nowhere/at/all/start.htm", "ERR_FILE_NOT_FOUND"},
    };
    std::vector<PageSpec> specs;
    // The pages share title and placement, which leaves the address as the one thing to tell them
    // apart by.
    for (const Case& c : cases)
        specs.push_back({"Quorel Home", c.address, Placement(0, 0, 400, 300)});
    const QString qwf = f.Path("bad.qwf");
    f.SaveWorkspace(qwf, specs);

    COmbrelGUIApp& app = f.Start(S(qwf));
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetWorkspace()->GetPathName(), S(qwf));
    ASSERT_EQ(f.Pages().size(), cases.size());
    CHtmlPageDoc* notAUrl = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Pages builds a new vector on each call, so it is kept here for begin and end to belong
        // to the same one. Searching by address also frees the test from the order in which
        // documents are listed.
        const auto pages = f.Pages();
        const auto it = std::find_if(pages.begin(), pages.end(), [&](CHtmlPageDoc* p) { return p->GetAddress() == c.address; });
        ASSERT_NE(it, pages.end());
        WebPageBrowser* browser = f.BrowserOf(*it);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(f.ViewOf(*it)->GetAddress(), c.address);
        // A failed load also ends in IsLoaded, once the browser's error page is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
        EXPECT_FALSE(browser->LoadSucceeded());
        EXPECT_FALSE(browser->LoadingLabel()->isVisible());
        const QString text = Fixture::PageText(*browser);
        EXPECT_TRUE(text.contains(QLatin1String(c.error))) << S(text);
        if (std::string(c.address) == "not a url")
            notAUrl = *it;
    }
    ASSERT_NE(notAUrl, nullptr);
    f.Grab(f.FrameOf(notAUrl), *f.BrowserOf(notAUrl), "start_page_not_a_url.png");
}

TEST(StartPageBrowser, PrintPrintsThePageThroughTheBrowser)
{
    Fixture f;
    CHtmlPageDoc* page = f.NewStartPage();
    ASSERT_NE(page, nullptr);
    WebPageBrowser* browser = f.BrowserOf(page);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
    // The print command goes to the active child window, so the start page is made active first.
    f.Frame().MdiArea()->setActiveSubWindow(f.FrameOf(page));

    const QString pdf = f.Path("page.pdf");
    bool asked = false;
    // Stands in for the user at the print dialog. It runs inside Execute and turns the dialog's
    // own printer to a PDF file, so nothing reaches a real printer.
    f.prompter.RunDialog([&](QDialog& dialog) {
        asked = true;
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    bool printed = false;
    // Connected before the command, so that the signal cannot come before there is a listener.
    QObject::connect(browser, &WebPageBrowser::Printed, [&](bool ok) { printed = ok; });
    // Ctrl+P, as the main frame routes it to the active start page.
    EXPECT_TRUE(f.Frame().Router().Execute(fw::cmd::kPrint));
    EXPECT_TRUE(asked);
    // Execute returns while the browser is still writing the file, so the file is opened only
    // after printing has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->IsPrinting(); }, kLimitMs));
    EXPECT_TRUE(printed);
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");
    EXPECT_GT(out.size(), 1000);

    // A cancelled dialog prints nothing.
    f.prompter.RunDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(f.Frame().Router().Execute(fw::cmd::kPrint));
    // No wait is needed: a rejected dialog must not have begun a print by the time Execute
    // returns.
    EXPECT_FALSE(browser->IsPrinting());
}

TEST(StartPageBrowser, APageProcessThatEndsLeavesTheProgramWorking)
{
    Fixture f;
    const QString qwf = f.Path("pages.qwf");
    f.SaveWorkspaceWithLocalPage(qwf);
    COmbrelGUIApp& app = f.Start(S(qwf));
    ASSERT_EQ(f.Pages().size(), 1u);
    CHtmlPageDoc* page = f.Pages()[0];
    WebPageBrowser* browser = f.BrowserOf(page);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
    const qint64 pid = browser->View()->page()->renderProcessPid();
    // Needed before the kill below, where 0 would mean the test's own process group and a negative
    // number a whole group of others.
    ASSERT_GT(pid, 0);

    // The page's process is gone: the view says nothing more and goes on.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->PageProcessEnded(); }, kLimitMs));
    EXPECT_FALSE(browser->LoadingLabel()->isVisible());

    // The next navigation starts a new one and shows the page again; the
    // workspace saves as before.
    page->ShowPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->IsLoaded(); }, kLimitMs));
    EXPECT_TRUE(browser->LoadSucceeded());
    EXPECT_EQ(browser->View()->title(), QStringLiteral("Survey notes"));
    f.prompter.ChooseSave(S(f.Path("again.qwf")));
    EXPECT_TRUE(f.Frame().Router().Execute(fw::cmd::kSaveWorkspaceAs));
    EXPECT_TRUE(QFile::exists(f.Path("again.qwf")));
    // Saving under a new name also moves the open workspace to that name.
    EXPECT_EQ(app.GetWorkspace()->GetPathName(), S(f.Path("again.qwf")));
}

// Run by CTest with the browser's page process missing (see
// CMakeLists.txt): the start pages show as text.
TEST(StartPageWithoutBrowser, TheWorkspaceOpensAndTheProgramGoesOn)
{
    // Checked before the fixture is made, so an ordinary run skips the test without starting the
    // program.
    if (qgetenv("KALVO_EXPECT_PAGES") != "text")
        GTEST_SKIP() << "run by CTest with the browser's page process missing";
    Fixture f;
    const QString qwf = f.Path("pages.qwf");
    f.SaveWorkspace(qwf, {{"Deployment notes", "file:///nowhere/start.htm", Placement(30, 40, 430, 340)}});

    COmbrelGUIApp& app = f.Start(S(qwf));
    ASSERT_NE(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetWorkspace()->GetPathName(), S(qwf));
    ASSERT_EQ(f.Pages().size(), 1u);
    CHtmlPageDoc* page = f.Pages()[0];
    EXPECT_EQ(f.ViewOf(page)->GetAddress(), "file:///nowhere/start.htm");
    EXPECT_EQ(fw::PlacementOf(*f.FrameOf(page)).normalPosition[0], 30);
    // Without its page process the view has no web browser and offers a text browser instead,
    // which names the address it could not show.
    EXPECT_EQ(f.BrowserOf(page), nullptr);
    ASSERT_NE(f.ViewOf(page)->Browser(), nullptr);
    EXPECT_TRUE(f.ViewOf(page)->Browser()->toPlainText().contains(QStringLiteral("file:///nowhere/start.htm")));
    // The program goes on: the workspace saves and a new one replaces it.
    f.prompter.ChooseSave(S(f.Path("again.qwf")));
    EXPECT_TRUE(f.Frame().Router().Execute(fw::cmd::kSaveWorkspaceAs));
    EXPECT_TRUE(QFile::exists(f.Path("again.qwf")));
    EXPECT_TRUE(f.Frame().Router().Execute(fw::cmd::kNewWorkspace));
    EXPECT_TRUE(f.Pages().empty());
}
