// The data windows in the main window: their panes keep the sizes the
// person left them through the tab switches and through saving the
// workspace and opening it again; "Cascade" and the two "Tile" commands
// arrange them; the "About" button says the program's name; the
// "Properties" pane opens wide enough for its names and values. Everything
// goes the application's way: "Open Data File", the main window's tabs and
// commands, "Save Workspace As" and the first recent workspace. Data files
// come from the test data writer.
#include "apptestrun.h"
#include "queuedcalls.h"

#include "app/dialogs/opensegmentdlg.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "charts/chart.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/documentclasses.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "framework/view.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"
#include "views/childframe.h"
#include "workspace/ombrelguidoc.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// A few pixels for the separators and the rounding of the layout.
constexpr int kSlack = 4;

struct PaneSizes {
    int timeSeriesHeight = 0;
    int profileWidth = 0;
    // The main view's right edge lies left of the profile pane.
    bool contourBesideProfile = false;
};

PaneSizes SizesOf(CChildFrame& frame)
{
    PaneSizes s;
    QDockWidget* ts = frame.Pane(CChildFrame::kTimeSeriesPane);
    QDockWidget* profile = frame.Pane(CChildFrame::kProfilePane);
    if (ts != nullptr && ts->isVisible())
        s.timeSeriesHeight = ts->height();
    if (profile != nullptr && profile->isVisible())
        s.profileWidth = profile->width();
    if (frame.MainView() != nullptr && profile != nullptr)
        s.contourBesideProfile = frame.MainView()->geometry().right() < profile->geometry().left();
    return s;
}

::testing::AssertionResult Near(const PaneSizes& now, const PaneSizes& before)
{
    if (std::abs(now.timeSeriesHeight - before.timeSeriesHeight) > kSlack ||
        std::abs(now.profileWidth - before.profileWidth) > kSlack || !now.contourBesideProfile)
        return ::testing::AssertionFailure()
               << "time series " << now.timeSeriesHeight << " (was " << before.timeSeriesHeight << "), profile "
               << now.profileWidth << " (was " << before.profileWidth << "), contour beside the profile "
               << now.contourBesideProfile;
    return ::testing::AssertionSuccess();
}

struct Fixture : AppTestRun {
    Fixture() { NoWelcomeDialog(); }
    ~Fixture()
    {
        app.reset();
        RegisterDocumentClasses();
    }

    CMainFrame& Frame() { return *app->GetMainFrame(); }
    fw::CommandRouter& Router() { return Frame().Router(); }

    // The program on a raw file and its processed file, both windows open
    // in the main window's tabs.
    void OpenBoth()
    {
        testdata::MakeDataFile(testdata::DataFileSpecFor(".wpr")).Write(S(Path("x.wpr")));
        testdata::MakeDataFile(testdata::DataFileSpecFor(".wpb")).Write(S(Path("x.wpb")));
        ASSERT_NE(Start().GetMainFrame(), nullptr);
        Frame().resize(1200, 820);
        Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 60000));
        prompter.ChooseOpen(S(Path("x.wpr")));
        prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        Router().Execute(fw::cmd::kOpenDataFile);
        ASSERT_EQ(prompter.PendingSteps(), 0u);
        ASSERT_EQ(Frame().MdiArea()->viewMode(), QMdiArea::TabbedView);
        // Both windows open, the current one laid out with its panes at
        // their opening sizes.
        (void)QTest::qWaitFor(
            [this] {
                return Window(false) != nullptr && Window(true) != nullptr &&
                       Frame().MdiArea()->currentSubWindow() == Window(true) &&
                       Near(SizesOf(*Window(true)), OpeningSizes(*Window(true)));
            },
            60000);
        ASSERT_NE(Window(false), nullptr);
        ASSERT_NE(Window(true), nullptr);
    }

    // The sizes a data window's panes open at: the time series half the
    // main window's height, the profile 330 pixels wide, each leaving the
    // contour its share of a window too small for them.
    PaneSizes OpeningSizes(CChildFrame& w)
    {
        const QWidget& inner = *w.InnerWindow();
        const auto room = [](int extent, int least) { return extent - std::min(least, extent * 2 / 5); };
        return {std::min(Frame().height() / 2, room(inner.height(), 200)), std::min(330, room(inner.width(), 300)),
                true};
    }

    // The window of the continuous raw (processed) document.
    CChildFrame* Window(bool processed)
    {
        auto* t = processed ? app->ContinuousProcessedTemplate() : app->ContinuousRawTemplate();
        if (t->GetDocuments().size() != 1)
            return nullptr;
        const auto frames = t->GetFrames(*t->GetDocuments().front());
        return frames.empty() ? nullptr : dynamic_cast<CChildFrame*>(frames.front());
    }

    void Activate(CChildFrame* frame)
    {
        Frame().MdiArea()->setActiveSubWindow(frame);
        (void)QTest::qWaitFor([&] { return Frame().MdiArea()->activeSubWindow() == frame && frame->isVisible(); }, 60000);
    }

    // The window's panes once they have come to `sizes` (or a minute has
    // passed).
    static ::testing::AssertionResult SettlesAt(CChildFrame& w, const PaneSizes& sizes)
    {
        (void)QTest::qWaitFor([&] { return static_cast<bool>(Near(SizesOf(w), sizes)); }, 60000);
        return Near(SizesOf(w), sizes);
    }

    void Grab(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
        EXPECT_TRUE(Frame().grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
    }
};

// A person's drag of the separator between `pane` and the main view: the
// button goes down on the separator beside the pane and moves by `delta`.
void DragSeparator(QMainWindow& inner, QDockWidget& pane, Qt::Orientation along, int delta)
{
    const QRect g = pane.geometry();
    // The pane's extent along the drag: it grows as the separator moves
    // into the main view.
    const auto extent = [&pane, along] { return along == Qt::Vertical ? pane.height() : pane.width(); };
    const int before = extent();
    const auto reaches = [&](int wanted) {
        (void)QTest::qWaitFor([&] { return std::abs(extent() - wanted) <= kSlack; }, 60000);
    };
    const int gap = inner.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &inner);
    // The separator lies below a top pane and left of a right-hand pane.
    const QPoint from = along == Qt::Vertical ? QPoint(g.center().x(), g.bottom() + 1 + gap / 2)
                                              : QPoint(g.left() - 1 - gap / 2, g.center().y());
    const QPoint to = along == Qt::Vertical ? from + QPoint(0, delta) : from + QPoint(delta, 0);
    // Sent as the window system delivers them: the moves carry the held
    // button.
    const auto send = [&inner](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(inner.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&inner, &e);
    };
    // The separator's movement away from the pane grows it.
    const int grow = along == Qt::Vertical ? delta : -delta;
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The window follows the separator on a later turn of the event loop: a
    // release before that would leave the separator where it was.
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    reaches(before + grow / 2);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    reaches(before + grow);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The frame notes the sizes the drag left once it has handled the
    // release: a call queued behind that note runs after it.
    QObject* frame = inner.parent();
    EXPECT_TRUE(testwait::QueuedCallsRun(frame != nullptr ? frame : &inner));
}

} // namespace

TEST(ChildFrameLayout, TabSwitchesKeepThePaneSizesThePersonLeft)
{
    Fixture f;
    f.OpenBoth();
    CChildFrame* raw = f.Window(false);
    CChildFrame* processed = f.Window(true);
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(processed, nullptr);
    ASSERT_EQ(f.Frame().MdiArea()->currentSubWindow(), processed);

    // The opening sizes: the time series takes a good part of the height,
    // the profile its own strip beside the contour.
    const PaneSizes opened = SizesOf(*processed);
    EXPECT_GT(opened.timeSeriesHeight, 150);
    EXPECT_GT(opened.profileWidth, 150);
    EXPECT_TRUE(opened.contourBesideProfile);

    // The person drags both separators.
    DragSeparator(*processed->InnerWindow(), *processed->Pane(CChildFrame::kTimeSeriesPane), Qt::Vertical, 60);
    DragSeparator(*processed->InnerWindow(), *processed->Pane(CChildFrame::kProfilePane), Qt::Horizontal, -80);
    const PaneSizes dragged = SizesOf(*processed);
    EXPECT_NEAR(dragged.timeSeriesHeight, opened.timeSeriesHeight + 60, kSlack);
    EXPECT_NEAR(dragged.profileWidth, opened.profileWidth + 80, kSlack);

    for (int round = 0; round < 3; ++round) {
        f.Activate(raw);
        EXPECT_TRUE(f.SettlesAt(*raw, opened)) << "raw window, round " << round;
        f.Activate(processed);
        EXPECT_TRUE(f.SettlesAt(*processed, dragged)) << "processed window, round " << round;
    }
    f.Grab("windowlayout_tabs.png");

    // Seen as separate windows, and back into the tabs.
    f.Router().Execute(fw::cmd::kShowTabs);
    (void)QTest::qWaitFor([&] { return f.Frame().MdiArea()->viewMode() == QMdiArea::SubWindowView; }, 60000);
    ASSERT_EQ(f.Frame().MdiArea()->viewMode(), QMdiArea::SubWindowView);
    processed->showMaximized();
    (void)QTest::qWaitFor([&] { return processed->isMaximized() && processed->isVisible(); }, 60000);
    ASSERT_TRUE(processed->isMaximized());
    f.Router().Execute(fw::cmd::kShowTabs);
    f.Activate(raw);
    EXPECT_TRUE(f.SettlesAt(*raw, opened));
    f.Activate(processed);
    EXPECT_TRUE(f.SettlesAt(*processed, dragged));
}

TEST(ChildFrameLayout, AWorkspaceOpenedAgainShowsThePanesAsSaved)
{
    Fixture f;
    f.OpenBoth();
    std::map<bool, PaneSizes> before;
    for (bool processed : {false, true}) {
        CChildFrame* w = f.Window(processed);
        ASSERT_NE(w, nullptr);
        f.Activate(w);
        EXPECT_TRUE(f.SettlesAt(*w, f.OpeningSizes(*w)));
        before[processed] = SizesOf(*w);
        EXPECT_GT(before[processed].timeSeriesHeight, 150);
        EXPECT_GT(before[processed].profileWidth, 150);
    }

    const QString path = f.Path("mine.qwf");
    f.prompter.ChooseSave(S(path));
    f.Router().Execute(fw::cmd::kSaveWorkspaceAs);
    ASSERT_TRUE(QFile::exists(path));
    f.Router().Execute(fw::cmd::kNewWorkspace);
    ASSERT_TRUE(f.Frame().MdiArea()->subWindowList().isEmpty());
    f.Router().UpdateAll();
    f.Router().Execute(fw::cmd::kRecentFile1);
    ASSERT_EQ(f.app->GetWorkspace()->GetPathName(), S(path));
    (void)QTest::qWaitFor([&] { return f.Frame().MdiArea()->subWindowList().size() == 2; }, 60000);
    ASSERT_EQ(f.Frame().MdiArea()->subWindowList().size(), 2);

    for (int round = 0; round < 2; ++round) {
        for (bool processed : {false, true}) {
            CChildFrame* w = f.Window(processed);
            ASSERT_NE(w, nullptr);
            f.Activate(w);
            EXPECT_TRUE(f.SettlesAt(*w, before[processed]))
                << (processed ? "processed" : "raw") << " window, round " << round;
        }
    }
    f.Grab("windowlayout_reopened.png");
}

TEST(DataWindows, CascadeAndTileArrangeTheDataWindows)
{
    Fixture f;
    f.OpenBoth();
    CChildFrame* raw = f.Window(false);
    CChildFrame* processed = f.Window(true);
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(processed, nullptr);
    const PaneSizes opened = SizesOf(*processed);
    f.Router().UpdateAll();
    for (int id : {fw::cmd::kCascade, fw::cmd::kTileHorizontally, fw::cmd::kTileVertically})
        EXPECT_TRUE(f.Router().Action(id)->isEnabled()) << id;

    QMdiArea& area = *f.Frame().MdiArea();
    const QRect all = area.viewport()->rect();
    // One above the other, each the area's width.
    f.Router().Execute(fw::cmd::kTileHorizontally);
    // Arranged, and the panes laid out anew in the smaller windows.
    (void)QTest::qWaitFor(
        [&] {
            return area.viewMode() == QMdiArea::SubWindowView && !raw->isMaximized() && !processed->isMaximized() &&
                   raw->width() == all.width() && processed->width() == all.width() &&
                   std::min(raw->y(), processed->y()) == 0 &&
                   std::max(raw->y(), processed->y()) >= all.height() / 2 &&
                   raw->MainView()->height() >= raw->InnerWindow()->height() / 3 &&
                   processed->MainView()->height() >= processed->InnerWindow()->height() / 3;
        },
        60000);
    EXPECT_EQ(area.viewMode(), QMdiArea::SubWindowView);
    EXPECT_FALSE(raw->isMaximized());
    EXPECT_FALSE(processed->isMaximized());
    // (A window keeps the least height its bars and panes need.)
    EXPECT_EQ(raw->width(), all.width());
    EXPECT_EQ(processed->width(), all.width());
    EXPECT_EQ(std::min(raw->y(), processed->y()), 0);
    EXPECT_GE(std::max(raw->y(), processed->y()), all.height() / 2);
    // The panes leave the contour a share of the smaller windows.
    for (CChildFrame* w : {raw, processed})
        EXPECT_GE(w->MainView()->height(), w->InnerWindow()->height() / 3);
    f.Grab("windows_tiled.png");
    // Side by side.
    f.Router().Execute(fw::cmd::kTileVertically);
    (void)QTest::qWaitFor(
        [&] {
            return std::min(raw->x(), processed->x()) == 0 &&
                   std::max(raw->x(), processed->x()) >= all.width() / 2 && raw->y() == 0 && processed->y() == 0;
        },
        60000);
    EXPECT_EQ(std::min(raw->x(), processed->x()), 0);
    EXPECT_GE(std::max(raw->x(), processed->x()), all.width() / 2);
    EXPECT_EQ(raw->y(), 0);
    EXPECT_EQ(processed->y(), 0);
    // Overlapping, each one step further in.
    f.Router().Execute(fw::cmd::kCascade);
    (void)QTest::qWaitFor([&] { return !raw->isMaximized() && raw->pos() != processed->pos(); }, 60000);
    EXPECT_FALSE(raw->isMaximized());
    EXPECT_NE(raw->pos(), processed->pos());

    // Maximised again, the panes are as they opened.
    processed->showMaximized();
    f.Activate(processed);
    EXPECT_TRUE(f.SettlesAt(*processed, opened));

    // No data window: nothing to arrange.
    f.prompter.AnswerYesNoCancel(fw::Answer::No);
    f.Router().Execute(fw::cmd::kNewWorkspace);
    ASSERT_TRUE(area.subWindowList().isEmpty());
    f.Router().UpdateAll();
    for (int id : {fw::cmd::kCascade, fw::cmd::kTileHorizontally, fw::cmd::kTileVertically})
        EXPECT_FALSE(f.Router().Action(id)->isEnabled()) << id;
}

TEST(DataWindows, TheAboutButtonSaysWhatTheMenuSays)
{
    Fixture f;
    ASSERT_NE(f.Start().GetMainFrame(), nullptr);
    f.Router().UpdateAll();
    // The button on "Standard" and the item of the Help menu.
    int seen = 0;
    for (QToolBar* bar : f.Frame().findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == QStringLiteral("cmd_%1").arg(fw::cmd::kAbout)) {
                EXPECT_EQ(S(a->text()), "&About Kalvo...");
                EXPECT_EQ(S(a->toolTip()), "About Kalvo");
                ++seen;
            }
    EXPECT_EQ(seen, 1);
}

TEST(DataWindows, ThePropertiesPaneShowsNamesAndValuesWhole)
{
    Fixture f;
    f.OpenBoth();
    f.Router().Execute(fw::cmd::kPaneProperties);
    QTreeWidget* tree = CPropertiesGrid::Instance().GetWidget();
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    const QFontMetrics metrics(tree->font());
    int rows = 0;
    int cut = 0;
    const auto walk = [&](auto&& self, QTreeWidgetItem* item, int depth, bool report) -> void {
        ++rows;
        const int caption = tree->indentation() * (depth + 1) + metrics.horizontalAdvance(item->text(0));
        const int value = metrics.horizontalAdvance(item->text(1));
        cut += (caption > tree->columnWidth(0) ? 1 : 0) + (value > tree->columnWidth(1) ? 1 : 0);
        if (report) {
            EXPECT_LE(caption, tree->columnWidth(0)) << S(item->text(0));
            EXPECT_LE(value, tree->columnWidth(1)) << S(item->text(1));
        }
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), depth + 1, report);
    };
    const auto walkAll = [&](bool report) {
        rows = 0;
        cut = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(walk, tree->topLevelItem(i), 0, report);
    };
    // The pane shown, filled and its columns sized.
    (void)QTest::qWaitFor(
        [&] {
            walkAll(false);
            return tree->isVisible() && rows > 20 && cut == 0;
        },
        60000);
    walkAll(true);
    EXPECT_GT(rows, 20);
    f.Grab("properties_pane.png");
    tree->collapseAll();
}

namespace {

// The current-point marks the chart of `view` draws: cursor circles and
// prompts ("time, value").
struct CursorMarks {
    int tracers = 0;
    int prompts = 0;
};

QCustomPlot* PlotOf(CPEView* view)
{
    CPEGraph* graph = view != nullptr ? view->GetGraph() : nullptr;
    auto* chart = graph != nullptr ? dynamic_cast<pe::Chart*>(graph->GetChart()) : nullptr;
    return chart != nullptr ? chart->findChild<QCustomPlot*>() : nullptr;
}

CursorMarks MarksOf(QCustomPlot& plot)
{
    CursorMarks m;
    for (int i = 0; i < plot.itemCount(); ++i) {
        if (qobject_cast<QCPItemTracer*>(plot.item(i)) != nullptr)
            ++m.tracers;
        if (auto* t = qobject_cast<QCPItemText*>(plot.item(i)); t != nullptr && t->visible() &&
                                                                t->text().contains(QStringLiteral(", ")) &&
                                                                !t->text().startsWith(QStringLiteral("Time:")))
            ++m.prompts;
    }
    return m;
}

} // namespace

TEST(DataWindows, NoCursorLabelStandsOverTheDataUntilAPointIsPressed)
{
    Fixture f;
    f.OpenBoth();
    CChildFrame* frame = f.Window(true);
    ASSERT_NE(frame, nullptr);
    QCustomPlot* series = PlotOf(frame->TimeSeriesView());
    QCustomPlot* contour = PlotOf(dynamic_cast<CPEView*>(frame->MainView()));
    ASSERT_NE(series, nullptr);
    ASSERT_NE(contour, nullptr);

    // Opened: the time series show no cursor and no prompt.
    EXPECT_EQ(MarksOf(*series).tracers, 0);
    EXPECT_EQ(MarksOf(*series).prompts, 0);
    // "Select Timeseries": the contour neither.
    f.Router().Execute(fw::cmd::kSelectTimeseries);
    (void)QTest::qWaitFor([&] { return frame->GetSelectionMode() == CChildFrame::kModeTimeseries; }, 60000);
    ASSERT_EQ(frame->GetSelectionMode(), CChildFrame::kModeTimeseries);
    EXPECT_EQ(MarksOf(*contour).tracers, 0);
    EXPECT_EQ(MarksOf(*contour).prompts, 0);

    // A press on the tenth point of the first series puts the cursor and
    // its prompt there.
    QCPGraph* first = nullptr;
    for (int i = 0; i < series->plottableCount() && first == nullptr; ++i)
        if (series->plottable(i)->property("subset").toInt() == 0)
            first = qobject_cast<QCPGraph*>(series->plottable(i));
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->data()->size(), 10);
    const QCPGraphData point = *(first->data()->constBegin() + 10);
    const QPoint at(qRound(first->keyAxis()->coordToPixel(point.key)),
                    qRound(first->valueAxis()->coordToPixel(point.value)));
    QTest::mousePress(series, Qt::LeftButton, {}, at);
    QTest::mouseRelease(series, Qt::LeftButton, {}, at);
    (void)QTest::qWaitFor([&] { return MarksOf(*series).tracers == 1 && MarksOf(*series).prompts == 1; }, 60000);
    EXPECT_EQ(MarksOf(*series).tracers, 1);
    EXPECT_EQ(MarksOf(*series).prompts, 1);
    f.Grab("windowlayout_timeseries_cursor.png");

    // The mouse leaves the chart: the cursor goes with it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(series->parentWidget(), &leave);
    (void)QTest::qWaitFor([&] { return MarksOf(*series).tracers == 0 && MarksOf(*series).prompts == 0; }, 60000);
    EXPECT_EQ(MarksOf(*series).tracers, 0);
    EXPECT_EQ(MarksOf(*series).prompts, 0);
}

// Every data window's tab names its data set from the moment the data are
// read, not only once the window has been activated.
TEST(DataWindows, EveryTabNamesItsDataSet)
{
    Fixture f;
    f.OpenBoth();
    QTabBar* tabs = f.Frame().TabBar();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    // The names come with the data.
    const auto named = [&] {
        for (bool processed : {false, true}) {
            CChildFrame* frame = f.Window(processed);
            const int tab = static_cast<int>(f.Frame().MdiArea()->subWindowList().indexOf(frame));
            if (frame == nullptr || tab < 0 || !tabs->tabText(tab).startsWith(QStringLiteral("x:")))
                return false;
        }
        return true;
    };
    (void)QTest::qWaitFor(named, 60000);
    for (bool processed : {false, true}) {
        CChildFrame* frame = f.Window(processed);
        ASSERT_NE(frame, nullptr);
        const QString title = QString::fromStdString(frame->GetDocument()->GetTitle());
        EXPECT_TRUE(title.startsWith(QStringLiteral("x:"))) << S(title);
        EXPECT_EQ(frame->windowTitle(), title);
        const int tab = static_cast<int>(f.Frame().MdiArea()->subWindowList().indexOf(frame));
        ASSERT_GE(tab, 0);
        EXPECT_EQ(tabs->tabText(tab), title) << (processed ? "processed" : "raw");
    }
}
