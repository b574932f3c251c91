// What a person sees of the sample deployment, opened the way the program
// opens it ("Open Data File"), at the sizes a first start gives: every pane
// of the data window keeps a share of it and the contour its plot area; a
// picture exported with "Export Graph Data..." shows the contour's cells,
// legend and markers; the time markers' colours go on after a workspace is
// saved and opened again; the time series' "Code" scale and its labels and
// legend; the contour's one read-out and the cell distances the exported
// files name; the tabs' tooltips. Every wait is for a condition. Pictures
// go to the build's screenshots/.
#include "apptestrun.h"

#include "app/dialogs/opensegmentdlg.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "charts/chart.h"
#include "charts/chartexportdialog.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/documentclasses.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "platform/dateformat.h"
#include "platform/strformat.h"
#include "rawexport/linereading.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/contourdata.h"
#include "views/legendwnd.h"
#include "views/pecontourview.h"
#include "views/profileview.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <utility>
#include <functional>
#include <set>
#include <string>

namespace {

constexpr int kWaitMs = 60000;
// Commands of the data window's toolbars.
constexpr int kStatus = 32990;
constexpr int kSystem = 32991;

std::string S(const QString& s) { return s.toStdString(); }

void Save(const QImage& image, const char* name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name) + ".png"));
}

QCustomPlot* PlotOf(CPEGraph* graph)
{
    auto* chart = graph != nullptr ? dynamic_cast<pe::Chart*>(graph->GetChart()) : nullptr;
    return chart != nullptr ? chart->plot() : nullptr;
}

QRect GridOf(CPEGraph& graph)
{
    const std::vector<std::int32_t> r = graph.GetChart()->getInts(3049);
    return r.size() == 4 ? QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1)) : QRect();
}

// The program on the sample deployment at a window of `size`, the sample
// opened through "Open Data File".
struct Sample : AppTestRun {
    explicit Sample(QSize size = QSize(1100, 760))
    {
        NoWelcomeDialog();
        path = dir.filePath(QStringLiteral("sample.wpr"));
        testdata::MakeSampleDeployment().Write(S(path));
        Start();
        Main().resize(size);
        Main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main()));
        Open();
    }
    ~Sample()
    {
        app.reset();
        RegisterDocumentClasses();
    }

    void Open()
    {
        prompter.ChooseOpen(S(path));
        prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        Main().Router().Execute(fw::cmd::kOpenDataFile);
        EXPECT_EQ(prompter.PendingSteps(), 0u);
        Find();
    }
    void Find()
    {
        doc = nullptr;
        frame = nullptr;
        contour = nullptr;
        const auto& docs = app->ContinuousRawTemplate()->GetDocuments();
        if (docs.size() != 1u)
            return;
        doc = dynamic_cast<CContTSDoc*>(docs.front());
        const auto frames = app->ContinuousRawTemplate()->GetFrames(*docs.front());
        frame = frames.empty() ? nullptr : dynamic_cast<CChildFrame*>(frames.front());
        contour = frame != nullptr ? dynamic_cast<CPEContourView*>(frame->MainView()) : nullptr;
    }
    CMainFrame& Main() { return *app->GetMainFrame(); }
    fw::CommandRouter& Router() { return Main().Router(); }
    // The contour has drawn its cells.
    bool ContourReady() const
    {
        return contour != nullptr && contour->GetGraph() != nullptr && contour->Grid().HasColourRange() &&
               contour->ImageWindow() != nullptr && contour->ImageWindow()->width() > 10;
    }
    bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }
    // A point of the contour's grid (fractions across and down), in the
    // main window.
    QPoint GridPoint(double fx, double fy)
    {
        auto* chartWindow = dynamic_cast<QWidget*>(contour->GetGraph()->GetChart());
        const QRect g = GridOf(*contour->GetGraph());
        return chartWindow->mapTo(&Main(), QPoint(g.left() + static_cast<int>(g.width() * fx),
                                                  g.top() + static_cast<int>(g.height() * fy)));
    }
    void MoveTo(double fx, double fy) { QTest::mouseMove(Main().windowHandle(), GridPoint(fx, fy)); }
    void Click(double fx, double fy)
    {
        QTest::mouseClick(Main().windowHandle(), Qt::LeftButton, {}, GridPoint(fx, fy));
    }
    // The contour's grid stands where the layout leaves it: the same over
    // a few turns of the event loop.
    bool SteadyGrid()
    {
        QRect last;
        int same = 0;
        return WaitFor([&] {
            const QRect now = GridOf(*contour->GetGraph());
            same = now == last && now.width() > 10 ? same + 1 : 0;
            last = now;
            return same >= 5;
        });
    }
    std::string Readout() const
    {
        std::string shown;
        contour->GetGraph()->GetChart()->get2DText(2954, 0, 0, shown);
        return shown;
    }

    QString path;
    CContTSDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    CPEContourView* contour = nullptr;
};

// The share each part of the data window has, once its layout holds.
struct Shares {
    QSize room;      // what the panes and the contour divide
    int timeSeries;  // height of the "Timeseries" pane
    int profile;     // width of the "Profile" pane
    QRect plot;      // the contour's plot area
};

Shares SharesOf(Sample& s)
{
    QMainWindow& inner = *s.frame->InnerWindow();
    QDockWidget* ts = s.frame->Pane(CChildFrame::kTimeSeriesPane);
    QDockWidget* profile = s.frame->Pane(CChildFrame::kProfilePane);
    const QWidget* main = inner.centralWidget();
    Shares r;
    r.room = QSize(main->width() + profile->width(), main->height() + ts->height());
    r.timeSeries = ts->height();
    r.profile = profile->width();
    r.plot = GridOf(*s.contour->GetGraph());
    return r;
}

bool Usable(const Shares& s)
{
    return s.timeSeries * 4 >= s.room.height() && s.profile * 5 >= s.room.width() &&
           s.plot.width() * 3 >= s.room.width() && s.plot.height() * 3 >= s.room.height();
}

// The "Properties" pane opened through its command, once it shows.
QDockWidget* OpenProperties(Sample& s)
{
    s.Router().Execute(fw::cmd::kPaneProperties);
    auto* properties = s.Main().findChild<QDockWidget*>(QStringLiteral("pane_32960"));
    if (properties == nullptr || !s.WaitFor([&] { return properties->isVisible(); }))
        return nullptr;
    return properties;
}

// The data window once every pane has its share, or what it has instead.
::testing::AssertionResult SettlesUsable(Sample& s)
{
    if (s.WaitFor([&] { return Usable(SharesOf(s)); }))
        return ::testing::AssertionSuccess();
    const Shares got = SharesOf(s);
    return ::testing::AssertionFailure() << "room " << got.room.width() << "x" << got.room.height()
                                         << ", time series " << got.timeSeries << ", profile " << got.profile
                                         << ", plot " << got.plot.width() << "x" << got.plot.height();
}

} // namespace

// At the size the program opens at and at a small screen's, with the
// "Properties" pane open as the README's picture shows it: each pane keeps
// a share of the data window and the contour at least a third of it.
TEST(FirstScreen, EveryPaneKeepsAShareAndTheContourItsPlotArea)
{
    for (const QSize size : {QSize(1100, 760), QSize(800, 600)}) {
        Sample s(size);
        ASSERT_NE(s.frame, nullptr);
        ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
        QDockWidget* properties = OpenProperties(s);
        ASSERT_NE(properties, nullptr);
        // The pane leaves the data windows three quarters of the window.
        EXPECT_LE(properties->width(), std::max(250, size.width() / 4) + 8) << size.width();
        EXPECT_TRUE(SettlesUsable(s)) << size.width() << "x" << size.height();
        Save(s.Main().grab().toImage(), size.width() == 1100 ? "firstscreen_1100x760" : "firstscreen_800x600");
    }
}

// The quantity bars at the sides show their names where the window has the
// room, and their icons alone (names in the tool tips) where the names
// would take the contour's room: at the first start's size and at a small
// screen's, with the "Properties" pane open.
TEST(FirstScreen, TheQuantityBarsShowTheirNamesWhereThereIsRoom)
{
    for (const auto& [size, named] : {std::pair{QSize(1280, 800), true}, std::pair{QSize(800, 600), false}}) {
        Sample s(size);
        ASSERT_NE(s.frame, nullptr);
        ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
        ASSERT_NE(OpenProperties(s), nullptr);
        std::vector<QToolBar*> bars;
        for (QToolBar* bar : s.frame->findChildren<QToolBar*>())
            if (bar->isVisible() && (bar->windowTitle() == QStringLiteral("Current") ||
                                     bar->windowTitle() == QStringLiteral("Profile")))
                bars.push_back(bar);
        ASSERT_EQ(bars.size(), 2u) << size.width();
        const Qt::ToolButtonStyle wanted = named ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
        EXPECT_TRUE(s.WaitFor([&] {
            return std::all_of(bars.begin(), bars.end(), [&](QToolBar* b) { return b->toolButtonStyle() == wanted; });
        })) << size.width();
        for (QToolBar* bar : bars)
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && a->isVisible())
                    EXPECT_FALSE(a->toolTip().isEmpty()) << S(bar->windowTitle());
        // And the panes keep their shares with the bars as they are.
        EXPECT_TRUE(SettlesUsable(s)) << size.width() << "x" << size.height();
        if (!named)
            Save(s.Main().grab().toImage(), "firstscreen_800x600_icon_bars");
    }
}

// With no stored placement the window takes four fifths of the screen.
TEST(FirstScreen, AFirstStartUsesTheScreen)
{
    AppTestRun run;
    run.NoWelcomeDialog();
    ASSERT_NE(run.Start().GetMainFrame(), nullptr);
    CMainFrame& main = *run.app->GetMainFrame();
    const QRect area = main.screen()->availableGeometry();
    EXPECT_EQ(main.width(), area.width() * 4 / 5);
    EXPECT_EQ(main.height(), area.height() * 4 / 5);
    EXPECT_TRUE(area.contains(main.geometry().center()));
}

// File > "Export Graph Data..." of the contour to PNG: the picture holds
// the coloured cells, the legend's bands and the time marker as the chart
// on screen shows them.
TEST(ExportedPicture, TheContourKeepsItsCellsLegendAndMarkers)
{
    Sample s;
    ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
    // A time marker, as "Next" puts one.
    s.Router().Execute(fw::cmd::kNext);
    ASSERT_TRUE(s.WaitFor([&] { return s.contour->GetGraph()->XLines().GetCount() == 1; }));
    const QColor marker = QColor::fromRgba(static_cast<QRgb>(s.contour->GetGraph()->XLines().GetColor(0)));
    const QString png = s.Path("contour.png");
    s.prompter.RunDialog([&](QDialog& d) {
        auto* dialog = dynamic_cast<pe::ChartExportDialog*>(&d);
        if (dialog == nullptr)
            return static_cast<int>(QDialog::Rejected);
        dialog->formatBox()->setCurrentIndex(0); // PNG
        dialog->widthBox()->setValue(1280);
        dialog->heightBox()->setValue(768);
        dialog->pathEdit()->setText(png);
        return static_cast<int>(dialog->exportNow() ? QDialog::Accepted : QDialog::Rejected);
    });
    s.Router().Execute(fw::cmd::kExportGraphData);
    ASSERT_EQ(s.prompter.PendingSteps(), 0u);
    QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 768));
    Save(picture, "exported_contour");

    std::set<QRgb> palette;
    for (int i = 0; i < CLegendWnd::kColours; ++i)
        palette.insert(CLegendWnd::LegendColour(i) | 0xFF000000u);
    // The plot area: the middle of the picture is cells of the colour map.
    int inMap = 0;
    int tested = 0;
    for (int y = picture.height() * 3 / 10; y < picture.height() * 7 / 10; y += 7)
        for (int x = picture.width() * 2 / 10; x < picture.width() * 6 / 10; x += 7) {
            ++tested;
            inMap += palette.count(picture.pixel(x, y) | 0xFF000000u) != 0 ? 1 : 0;
        }
    EXPECT_GT(inMap, tested * 9 / 10) << inMap << " of " << tested;
    // The legend: a column at the right edge running through many colours.
    std::set<QRgb> bands;
    for (int x = picture.width() - 12; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (palette.count(picture.pixel(x, y) | 0xFF000000u) != 0)
                bands.insert(picture.pixel(x, y) | 0xFF000000u);
    EXPECT_GT(bands.size(), 40u);
    // The marker: a line of its colour down the cells.
    int markerPixels = 0;
    for (int x = 0; x < picture.width(); ++x)
        markerPixels += picture.pixel(x, picture.height() / 2) == marker.rgb() ? 1 : 0;
    EXPECT_GE(markerPixels, 1);
}

// Time markers picked after a workspace was opened again take colours
// that differ from those the workspace brought.
TEST(ProfileColours, GoOnAfterTheWorkspaceIsOpenedAgain)
{
    Sample s;
    ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
    s.Router().Execute(fw::cmd::kSelectProfile);
    ASSERT_TRUE(s.SteadyGrid());
    for (double fx : {0.2, 0.45}) {
        const int before = s.contour->GetGraph()->XLines().GetCount();
        s.Click(fx, 0.5);
        ASSERT_TRUE(s.WaitFor([&] { return s.contour->GetGraph()->XLines().GetCount() == before + 1; }));
    }
    const QString workspace = s.Path("mine.qwf");
    s.prompter.ChooseSave(S(workspace));
    s.Router().Execute(fw::cmd::kSaveWorkspaceAs);
    ASSERT_TRUE(QFile::exists(workspace));
    s.Router().Execute(fw::cmd::kNewWorkspace);
    s.Router().UpdateAll();
    s.Router().Execute(fw::cmd::kRecentFile1);
    ASSERT_TRUE(s.WaitFor([&] {
        s.Find();
        return s.contour != nullptr && s.ContourReady() && s.contour->GetGraph()->XLines().GetCount() == 2;
    }));
    CAnnotations& lines = s.contour->GetGraph()->XLines();
    const std::set<std::int32_t> kept = {lines.GetColor(0), lines.GetColor(1)};
    EXPECT_EQ(kept.size(), 2u);
    if (s.frame->GetSelectionMode() != CChildFrame::kModeProfile)
        s.Router().Execute(fw::cmd::kSelectProfile);
    ASSERT_TRUE(s.SteadyGrid());
    s.Click(0.7, 0.5);
    ASSERT_TRUE(s.WaitFor([&] { return lines.GetCount() == 3; }));
    EXPECT_EQ(kept.count(lines.GetColor(2)), 0u) << std::hex << lines.GetColor(2);
    // The profile pane draws three curves in three colours.
    QCustomPlot* profile = PlotOf(s.frame->ProfileView()->GetGraph());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(s.WaitFor([&] { return profile->graphCount() + profile->plottableCount() >= 3; }));
    std::set<QRgb> colours;
    for (int i = 0; i < profile->plottableCount(); ++i)
        colours.insert(profile->plottable(i)->pen().color().rgb());
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(profile->plottableCount()));
    Save(s.Main().grab().toImage(), "profile_colours_reopened");
}

// "Status" and "System" on the time series: the "Code" scale runs from -2
// to 256, no two tick labels of the stacked axes stand over each other and
// the legend covers no plot.
TEST(TimeSeries, CodeScaleLabelsAndLegendStandClear)
{
    Sample s;
    ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
    s.Router().Execute(kStatus);
    s.Router().Execute(kSystem);
    auto* chart = dynamic_cast<pe::Chart*>(s.frame->TimeSeriesView()->GetGraph()->GetChart());
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(s.WaitFor([&] { return chart->axisRects().size() == 4u; }));
    QCustomPlot& plot = *chart->plot();
    ASSERT_TRUE(s.WaitFor([&] { return chart->axisRects().back()->height() > 0; }));
    QCPAxis* code = nullptr;
    for (QCPAxisRect* r : chart->axisRects())
        if (r->axis(QCPAxis::atRight)->label() == QStringLiteral("Code"))
            code = r->axis(QCPAxis::atRight);
    ASSERT_NE(code, nullptr);
    EXPECT_DOUBLE_EQ(code->range().lower, -2.0);
    EXPECT_DOUBLE_EQ(code->range().upper, 256.0);

    // Tick labels: none over its neighbour on its axis, none of a left
    // scale over one of the axis above or below. The ticks follow the
    // heights on the replot after a layout: wait for them.
    const int labelHeight = QFontMetrics(chart->font()).height();
    const auto overlaps = [&](std::string* where) {
        int found = 0;
        std::vector<std::pair<int, int>> spans; // top, bottom of each label
        for (QCPAxisRect* r : chart->axisRects())
            for (QCPAxis* axis : {r->axis(QCPAxis::atLeft), r->axis(QCPAxis::atRight)}) {
                if (!axis->visible() || !axis->tickLabels())
                    continue;
                std::vector<int> mine;
                for (double t : axis->tickVector())
                    if (axis->range().contains(t))
                        mine.push_back(qRound(axis->coordToPixel(t)));
                std::sort(mine.begin(), mine.end());
                for (std::size_t i = 1; i < mine.size(); ++i)
                    if (mine[i] - mine[i - 1] < labelHeight) {
                        ++found;
                        if (where != nullptr)
                            *where += S(axis->label()) + " ";
                    }
                if (axis->axisType() == QCPAxis::atLeft)
                    for (int y : mine)
                        spans.emplace_back(y - labelHeight / 2, y + labelHeight / 2);
            }
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
            if (spans[i].first < spans[i - 1].second - 1) {
                ++found;
                if (where != nullptr)
                    *where += fw::Format("at %d and %d ", spans[i - 1].first, spans[i].first);
            }
        return found;
    };
    s.WaitFor([&] {
        plot.replot();
        return overlaps(nullptr) == 0;
    });
    std::string where;
    EXPECT_EQ(overlaps(&where), 0) << where;
    // The legend stands above the plots.
    QCPLegend* legend = nullptr;
    for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
        if (auto* l = qobject_cast<QCPLegend*>(plot.plotLayout()->elementAt(i)))
            legend = l;
    ASSERT_NE(legend, nullptr);
    for (QCPAxisRect* r : chart->axisRects())
        EXPECT_FALSE(legend->outerRect().intersects(r->rect()));
    Save(s.frame->TimeSeriesView()->grab().toImage(), "timeseries_status_system");
}

// "Select Profile": the mouse over the contour gives one read-out, of the
// point under it; a cell's distance reads as the exported files' column
// titles give it.
TEST(ContourReadout, OneReadoutWithTheFilesDistance)
{
    fw::ScopedDateFormat pinned("%m/%d/%Y", "%H:%M:%S");
    Sample s;
    ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
    s.Router().Execute(fw::cmd::kSelectProfile);
    QCustomPlot* plot = PlotOf(s.contour->GetGraph());
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(s.SteadyGrid());
    // Cell 10 (index 9) of 20, in the middle of the time span.
    const CContourData& grid = s.contour->Grid();
    const double fy = 1.0 - (grid.GetCellPosition(9) - grid.GetYMinimum()) / (grid.GetYMaximum() - grid.GetYMinimum());
    s.MoveTo(0.5, fy);
    ASSERT_TRUE(s.WaitFor([&] { return s.Readout().find("Time:") == 0; }));
    s.MoveTo(0.52, fy);
    ASSERT_TRUE(s.WaitFor([&] { return s.Readout().find("Time:") == 0; }));
    // The read-out names cell 10 at the distance of the files' titles.
    const auto& info = s.doc->GetFileInfo();
    const linereading::CellGeometry files = linereading::ProfileCellGeometry(false, info.m_config, info.m_conf);
    EXPECT_NE(s.Readout().find(fw::Format("Dist: %7.2f", files.Distance(9))), std::string::npos) << s.Readout();
    // No other label with a time and a value stands on the chart.
    int others = 0;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot->item(i)); t != nullptr && t->visible() &&
                                                                 t->text().contains(QStringLiteral(", ")) &&
                                                                 !t->text().startsWith(QStringLiteral("Time:")))
            ++others;
    EXPECT_EQ(others, 0);
    Save(s.contour->grab().toImage(), "contour_one_readout");
}

// The tabs' tooltips say what the tabs say.
TEST(FirstScreen, TabTooltipsFollowTheTitles)
{
    Sample s;
    ASSERT_TRUE(s.WaitFor([&] { return s.ContourReady(); }));
    // The tab's tooltip is its title from the start.
    QTabBar* tabs = s.Main().TabBar();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->count(), 1);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(S(tabs->tabToolTip(i)), S(tabs->tabText(i)));
}
