// The contour view offscreen: its commands, read-out text, the image over
// a document's data and its archive.
#include "screenshots.h"
#include "views/pecontourview.h"

#include "charts/chartapi.h"
#include "docfixture.h"
#include "queuedcalls.h"
#include "framework/prompter.h"
#include "framework/usermessage.h"
#include "platform/archive.h"
#include "platform/dateformat.h"
#include "views/pecontourgraph.h"
#include "views/profileview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(ContourView, QuantityCommands)
{
    struct Case {
        int command;
        int quantity;
        const char* title;
    };
    // Rows without a title are commands that map to no quantity (-1); for them only the mapping
    // and the return value are checked.
    const Case cases[] = {
        {33002, 0, "Speed (m/s)"},
        {33008, 7, "Z velocity (m/s)"},
        {33009, 6, "Y velocity (m/s)"},
        {33014, 12, "Signal strength Beam 1 (dB)"},
        {33015, 13, "Signal strength Beam 2 (dB)"},
        {33016, 14, "Signal strength Beam 3 (dB)"},
        {33018, 16, "Average signal strength (dB)"},
        {33042, 230, "Spectrogram (m2/Hz)"},
        {33013, -1, nullptr},
        {33017, -1, nullptr},
        {33023, -1, nullptr},
    };
    RegisterViewClasses();
    CPEContourView view;
    view.resize(400, 300);
    // Makes the graph that the commands below act on.
    view.OnInitialUpdate();
    ASSERT_NE(view.GetContourGraph(), nullptr);
    for (const auto& c : cases) {
        EXPECT_EQ(CPEContourView::QuantityOfCommand(c.command), c.quantity) << c.command;
        // True means that the command was recognised, not that the quantity changed: 33013, 33017
        // and 33023 return true as well, though they map to -1.
        EXPECT_TRUE(view.OnQuantityCommand(c.command));
        if (c.title != nullptr) {
            EXPECT_EQ(view.GetContourGraph()->GetQuantity(), c.quantity);
            EXPECT_EQ(view.GetContourGraph()->GetChart()->getText(2105), c.title);
        }
    }
    // A command outside the known set is refused.
    EXPECT_FALSE(view.OnQuantityCommand(33030));
}

TEST(ContourView, ReadoutText)
{
    // Fixes the date and time patterns for this scope, so the expected text does not depend on the
    // machine's settings.
    fw::ScopedDateFormat pinned("%d.%m.%Y", "%H:%M:%S");
    // The whole part counts days and the fraction is the time of day: 14:07:09 is 50829 seconds,
    // divided by 86400.
    const double t = 44260.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0; // 2021-03-05 14:07:09
    // Both numbers are padded to seven characters after the space, the distance with two decimals
    // and the value with three.
    EXPECT_EQ(CPEContourView::FormatReadout(t, 2.75, 0.123),
              "Time: 05.03.2021 14:07:09, Dist:    2.75, Value:   0.123");
}

TEST(ContourView, ImageOverTheData)
{
    RegisterViewClasses();
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(40, 100));
    // Declared before the view, so the view is destroyed first and takes itself out of its parent.
    // The other way round, the frame would try to delete a child that lives on the stack. The
    // fixture stands before both because the view points to its document.
    QWidget frame;
    CPEContourView view(&f.doc, &frame);
    view.resize(600, 400);
    view.OnInitialUpdate();
    view.OnUpdate(nullptr, 1);
    frame.resize(600, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 60000));
    view.PlaceOverlays(true);
    ASSERT_NE(view.ImageWindow(), nullptr);
    // The image window placed and the grid made for it in its paint.
    (void)QTest::qWaitFor(
        [&] {
            // The outcome of the wait is dropped on purpose: the checks after it repeat each
            // condition and so name the one that failed.
            return view.ImageWindow()->width() > 0 && view.Grid().GetImageColumns() > 0 &&
                   view.Grid().GetImageColumns() <= view.ImageWindow()->width();
        },
        60000);
    EXPECT_GT(view.ImageWindow()->width(), 0);
    EXPECT_GT(view.Grid().GetImageColumns(), 0);
    // The grid is never finer than one column per pixel.
    EXPECT_LE(view.Grid().GetImageColumns(), view.ImageWindow()->width());
    // The progress pane showed the raw-data text.
    EXPECT_NE(std::find(f.pane.shown.begin(), f.pane.shown.end(), "Reading raw profile data...  "), f.pane.shown.end());
    // The grid's work has no known length: a busy indicator, not a
    // percentage standing at 0.
    EXPECT_NE(std::find(f.pane.busy.begin(), f.pane.busy.end(), "Reading raw profile data...  "), f.pane.busy.end());
    // The image covers the grid: a cell pixel in the middle has a legend
    // colour, not the chart's white.
    const QImage image = view.grab().toImage();
    const QRect cells = view.ImageWindow()->geometry();
    // The middle is taken in the image window's own coordinates and then mapped to the view,
    // because the picture was grabbed from the view.
    const QPoint mid = view.ImageWindow()->mapTo(&view, QPoint(cells.width() / 2, cells.height() / 2));
    // Alpha is forced to opaque on both sides of the comparison, so only red, green and blue
    // count.
    const QRgb px = image.pixel(mid) | 0xFF000000u;
    bool isLegendColour = false;
    for (int i = 0; i < 64; ++i)
        isLegendColour = isLegendColour || px == (CLegendWnd::LegendColour(i) | 0xFF000000u);
    EXPECT_TRUE(isLegendColour) << std::hex << px;
    SaveScreenshot(image, "contour_view");
}

// A contour view over a document's data, shown in a frame window.
struct ShownView {
    // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor. A failure here is recorded, but the test that made the object carries on.
    ShownView()
    {
        RegisterViewClasses();
        EXPECT_TRUE(f.Read(40, 100));
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.OnUpdate(nullptr, 1);
        frame.resize(600, 400);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame, 60000));
        view.PlaceOverlays(true);
        // The image window placed, the grid made for it in its paint and
        // the chart laid out around it.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                // The condition is polled while the view is still being set up, so each pointer is
                // tested before use.
                if (view.GetGraph() == nullptr || view.GetGraph()->GetChart() == nullptr)
                    return false;
                // Left, top, right and bottom of the chart's grid; the wait goes on until this
                // rectangle has a width and a height.
                const std::vector<std::int32_t> grid = view.GetGraph()->GetChart()->getInts(3049);
                return view.ImageWindow() != nullptr && view.ImageWindow()->width() > 0 &&
                       view.Grid().GetImageColumns() > 0 && grid.size() == 4u && grid[2] > grid[0] &&
                       grid[3] > grid[1];
            },
            60000));
        // Works off what the set-up left in the event queue, so a test starts from a settled view.
        EXPECT_TRUE(testwait::QueuedCallsRun(&view));
    }
    // The order of these members matters: they are destroyed in reverse, the view before its
    // parent frame and before the document it points to.
    viewtest::DocFixture f;
    QWidget frame;
    CPEContourView view{&f.doc, &frame};
};

// Pages of a PDF file.
int PdfPages(const std::filesystem::path& path)
{
    // Binary mode, since a PDF holds raw bytes that a text mode could alter.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    // Matches the page objects but not the page tree: the lookahead rejects "/Type /Pages". A file
    // that cannot be read gives an empty string and so a count of 0.
    const std::regex page(R"(/Type\s*/Page(?![s]))");
    return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), page), std::sregex_iterator()));
}

TEST(ContourView, PrintFitInsideTheMargins)
{
    // A4 at 300 dpi is 2480 x 3508 pixels; 12.7 mm are 150 pixels.
    const double a4 = 300.0 / 25.4;
    struct Case {
        QSize client;
        QSize page;
        double dotsPerMm;
        QPoint offset;
        QRect expected;
    };
    // The picture keeps the client's proportions and fills the tighter direction. A 600 x 400
    // client gets 2480 - 2 * 150 = 2180 across and 2180 * 400 / 600 = 1453 down; a 400 x 600
    // client is bound by the height, 3508 - 300 = 3208, and gets 2139 across. With offsets of 60
    // and 40 the margins are 90 and 110, which leaves 2300 across. An empty client, a page smaller
    // than its margins or a resolution of 0 gives an empty rectangle.
    const Case cases[] = {
        {{600, 400}, {2480, 3508}, a4, {0, 0}, {150, 150, 2180, 1453}},
        {{400, 600}, {2480, 3508}, a4, {0, 0}, {150, 150, 2139, 3208}},
        // The printable area starts 60 and 40 pixels in: the margins shrink.
        {{600, 400}, {2480, 3508}, a4, {60, 40}, {90, 110, 2300, 1533}},
        // Offsets past the margin leave none.
        {{100, 100}, {1000, 800}, a4, {200, 200}, {0, 0, 800, 800}},
        {{0, 400}, {2480, 3508}, a4, {0, 0}, {}},
        {{600, 400}, {200, 200}, a4, {0, 0}, {}},
        {{600, 400}, {2480, 3508}, 0.0, {0, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPEContourView::FitToPage(c.client, c.page, c.dotsPerMm, c.offset), c.expected)
            << c.client.width() << "x" << c.client.height() << " on " << c.page.width() << "x" << c.page.height();
}

TEST(ContourView, PrintsOnePage)
{
    ShownView v;
    testdata::TempDir dir;
    const auto pdf = dir / "view.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(v.view.PrintTo(printer));
    EXPECT_EQ(PdfPages(pdf), 1);
    // The page carries the picture of the view.
    EXPECT_GT(std::filesystem::file_size(pdf), 10000u);

    // The same page drawn at 100 dpi: white margins of 12.7 mm (50 px), the
    // view inside them as wide as the page allows.
    QImage page(827, 1169, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page's pixels are read.
        QPainter painter(&page);
        ASSERT_TRUE(v.view.RenderPage(painter, page.size(), 100.0 / 25.4));
    }
    // Works out the same rectangle as the drawing did, to know where picture and margin meet: 827
    // - 2 * 50 = 727 pixels wide and, for a 600 x 400 view, 485 high.
    const QRect target = CPEContourView::FitToPage(v.view.size(), page.size(), 100.0 / 25.4, {0, 0});
    EXPECT_EQ(target.left(), 50);
    EXPECT_EQ(target.width(), 827 - 100);
    // One point in the top left margin, one in the right margin, which starts at 777, and one just
    // below the picture.
    for (const QPoint p : {QPoint(20, 20), QPoint(810, 600), QPoint(400, target.bottom() + 10)})
        EXPECT_EQ(page.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    const QPoint mid = target.center();
    EXPECT_NE(page.pixel(mid), qRgb(255, 255, 255));
    SaveScreenshot(page, "contour_view_page");

    // "&Print..." asks through the print dialog, then prints.
    const auto chosen = dir / "chosen.pdf";
    // A message reported through this callback fails the test and shows its text.
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    // The handlers answer the dialogs in the order they were added: first the print dialog of
    // command 57607, then the preview of 57609.
    prompter.RunDialog([&chosen](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a wrong dialog is recorded
        // above and then rejected by hand.
        if (dialog == nullptr)
            return static_cast<int>(QDialog::Rejected);
        // Sends the output to a file, so the test needs no real printer.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(QString::fromStdString(chosen.string()));
        return static_cast<int>(QDialog::Accepted);
    });
    prompter.RunDialog([](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&d), nullptr);
        // A usable size, the whole page fitted in.
        // (within the screen, which is small offscreen)
        QSize least(CPEContourView::kPreviewMinWidth, CPEContourView::kPreviewMinHeight);
        // Each dimension is cut down to the screen's if that is smaller; without a screen the full
        // minimum applies.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            least = least.boundedTo(screen->availableGeometry().size());
        EXPECT_GE(d.width(), least.width());
        EXPECT_GE(d.height(), least.height());
        // A fixed lower limit that holds however small the screen made the one above.
        EXPECT_GT(d.height(), 400);
        auto* page = d.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(page, nullptr);
        if (page != nullptr)
            EXPECT_EQ(page->zoomMode(), QPrintPreviewWidget::FitInView);
        // Closes the preview without printing; the command still has to report success.
        return static_cast<int>(QDialog::Rejected);
    });
    // Declared after the prompter, so it goes out of scope first and never refers to a destroyed
    // one.
    fw::ScopedPrompter scoped(prompter);
    EXPECT_TRUE(v.view.ExecuteCommand(57607));
    EXPECT_EQ(PdfPages(chosen), 1);
    EXPECT_TRUE(v.view.ExecuteCommand(57609));
}

TEST(ContourView, ClipboardCopies)
{
    ShownView v;
    struct Case {
        int kind;
        bool svg;
    };
    // Kinds 0 and 1 put an SVG and a bitmap on the clipboard, kind 2 the bitmap alone.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        // Without this, a kind that copied nothing would pass on the data of the one before.
        QApplication::clipboard()->clear();
        // The message is only posted here; the copy is made when the queue runs on the next line.
        fw::PostUserMessage(&v.view, CPEContourView::kMessageClipboard, c.kind);
        EXPECT_TRUE(testwait::QueuedCallsRun(&v.view));
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        EXPECT_EQ(mime->hasFormat("image/svg+xml"), c.svg) << c.kind;
        if (c.svg)
            EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
        ASSERT_TRUE(mime->hasImage()) << c.kind;
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        // The bitmap is in device pixels: a 600 x 400 view at a ratio of 2 gives 1200 x 800.
        EXPECT_EQ(image.size(), v.view.size() * v.view.devicePixelRatio());
    }
}

TEST(ContourView, MouseOverTheImageReachesTheChart)
{
    ShownView v;
    // In this mode a plain click adds an X line and a click with Shift a Y line, as the counts
    // below show.
    v.view.SetMouseMode(2);
    CPEGraph* graph = v.view.GetGraph();
    // The chart is reached through its interface, but mapping coordinates needs the widget behind
    // it.
    auto* chartWindow = dynamic_cast<QWidget*>(graph->GetChart());
    ASSERT_NE(chartWindow, nullptr);
    const std::vector<std::int32_t> grid = graph->GetChart()->getInts(3049);
    ASSERT_EQ(grid.size(), 4u);
    // Points over the image, in the frame window's coordinates.
    const auto at = [&](double fx, double fy) {
        // Turns fractions of the grid into a chart position: in a grid of 40, 20, 350, 260 the
        // fractions 0.5 and 0.5 give 195 and 140.
        const QPoint p(grid[0] + static_cast<int>((grid[2] - grid[0]) * fx),
                       grid[1] + static_cast<int>((grid[3] - grid[1]) * fy));
        return chartWindow->mapTo(&v.frame, p);
    };
    // Makes sure the point really lies under the image window; otherwise the chart would get the
    // mouse directly and the test would prove nothing.
    ASSERT_TRUE(v.view.ImageWindow()->geometry().contains(chartWindow->mapFrom(&v.frame, at(0.3, 0.4))));

    // The events go to the top-level window, not to a chosen widget, so Qt finds the receiver as
    // it does for a user's mouse.
    QTest::mouseMove(v.frame.windowHandle(), at(0.3, 0.4));
    std::string shown;
    (void)QTest::qWaitFor(
        [&] {
            graph->GetChart()->get2DText(2954, 0, 0, shown);
            return shown.rfind("Time: ", 0) == 0u;
        },
        60000);
    // Read once more after the wait, so that a timeout shows the last text in the failure message.
    graph->GetChart()->get2DText(2954, 0, 0, shown);
    EXPECT_EQ(shown.rfind("Time: ", 0), 0u) << shown;

    QTest::mouseClick(v.frame.windowHandle(), Qt::LeftButton, {}, at(0.3, 0.4));
    QTest::mouseClick(v.frame.windowHandle(), Qt::LeftButton, {}, at(0.7, 0.2));
    QTest::mouseClick(v.frame.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, at(0.5, 0.65));
    // Each click's pick is queued behind its release.
    EXPECT_TRUE(testwait::QueuedCallsRun(&v.view));
    EXPECT_EQ(graph->XLines().GetCount(), 2);
    EXPECT_EQ(graph->YLines().GetCount(), 1);
    SaveScreenshot(v.view.grab().toImage(), "contour_view_markers");

    // The release that ends a rubber-band zoom picks nothing (the chart
    // reports it before the zoom); the next click picks again.
    QTest::mousePress(v.frame.windowHandle(), Qt::LeftButton, {}, at(0.2, 0.2));
    QTest::mouseMove(v.frame.windowHandle(), at(0.5, 0.6));
    QTest::mouseMove(v.frame.windowHandle(), at(0.6, 0.7));
    QTest::mouseRelease(v.frame.windowHandle(), Qt::LeftButton, {}, at(0.6, 0.7));
    (void)QTest::qWaitFor([&] { return graph->GetChart()->getInt(3283) == 1; }, 60000);
    // Runs the queue before counting; a pick wrongly queued by the release would otherwise arrive
    // after the check.
    EXPECT_TRUE(testwait::QueuedCallsRun(&v.view));
    EXPECT_EQ(graph->GetChart()->getInt(3283), 1);
    // Still the two lines from the clicks before the zoom.
    EXPECT_EQ(graph->XLines().GetCount(), 2);
    EXPECT_FALSE(v.view.IsZoomHold());
    QTest::mouseClick(v.frame.windowHandle(), Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_TRUE(testwait::QueuedCallsRun(&v.view));
    // The hold lasted for the one release only.
    EXPECT_EQ(graph->XLines().GetCount(), 3);
}

TEST(ContourView, StoredWithoutAGraphReadsBack)
{
    RegisterViewClasses();
    viewtest::DocFixture f;
    // Set before OnInitialUpdate, which then makes no graph; the flag stays on for the views
    // created later in this test too.
    f.app.workspaceLoading = true;
    CPEContourView view(&f.doc);
    view.OnInitialUpdate();
    ASSERT_EQ(view.GetGraphCount(), 0);
    fw::Archive out;
    view.Serialize(out);
    CPEContourView back(&f.doc);
    back.OnInitialUpdate();
    fw::Archive in(out.GetBuffer());
    // The archive holds no graph, yet the view must have one after reading it, with quantity 0.
    back.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_NE(back.GetContourGraph(), nullptr);
    EXPECT_EQ(back.GetContourGraph()->GetQuantity(), 0);

    // The quantity comes back with the graph.
    view.OnQuantityCommand(33004);
    // The view began without a graph, so the command above must also work in that state for
    // quantity 2 to be stored.
    fw::Archive out2;
    view.Serialize(out2);
    CPEContourView back2(&f.doc);
    fw::Archive in2(out2.GetBuffer());
    // OnInitialUpdate is left out for this view: reading alone has to bring back the graph, its
    // chart and the title.
    back2.Serialize(in2);
    EXPECT_EQ(back2.GetContourGraph()->GetQuantity(), 2);
    EXPECT_EQ(back2.GetContourGraph()->GetChart()->getText(2105), "East velocity (m/s)");
}

} // namespace
