#include "views/pecontourview.h"

#include "charts/chartapi.h"
#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documents/graphdata.h"
#include "framework/usermessage.h"
#include "platform/archive.h"
#include "platform/calendar.h"
#include "platform/dateformat.h"
#include "platform/progresspane.h"
#include "platform/strformat.h"
#include "views/pecontourgraph.h"
#include "workspace/appstate.h"

#include <QMetaObject>
#include <QResizeEvent>

#include <algorithm>
#include <span>

namespace {

// Commands of the "Profile" toolbar and their quantities. The SNR commands
// show the SNR quantities (12-14, 16).
struct CommandQuantity {
    int command;
    int quantity;
};
constexpr CommandQuantity kCommands[] = {
    {33002, 0},  {33003, 1},  {33004, 2},  {33005, 3},  {33006, 4},  {33007, 5},
    {33008, 7},  {33009, 6},  {33010, 8},  {33011, 9},  {33012, 10}, {33014, 12},
    {33015, 13}, {33016, 14}, {33018, 16}, {33042, 230}, {33043, 231}, {33044, 235},
    {33045, 236},
};

} // namespace

CPEContourView::CPEContourView(fw::Document* document, QWidget* parent) : CPEView(document, parent) {}

CPEContourView::~CPEContourView()
{
    // The overlays are children of the chart window, which the base
    // destroys; nothing of theirs is left to paint.
    image_ = nullptr;
}

int CPEContourView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

std::string CPEContourView::FormatReadout(double oleTime, double position, double value)
{
    fw::SYSTEMTIME st{};
    std::string date = "Invalid DateTime";
    std::string time = date;
    if (fw::OleDateToSystemTime(oleTime, st)) {
        date = fw::FormatLocaleDate(st);
        time = fw::FormatFields(st, "%H:%M:%S");
    }
    return fw::Format("Time: %s %s, Dist: %7.2f, Value: %7.3f", date.c_str(), time.c_str(), position, value);
}

CPEContourGraph* CPEContourView::GetContourGraph() const
{
    return dynamic_cast<CPEContourGraph*>(GetGraph());
}

CContTSDoc* CPEContourView::ContinuousDocument() const
{
    return dynamic_cast<CContTSDoc*>(GetDocument());
}

QObject* CPEContourView::FrameReceiver() const
{
    return frameObject != nullptr ? frameObject : parentWidget();
}

void CPEContourView::CreateOverlays()
{
    CPEGraph* graph = GetGraph();
    QWidget* chartWindow = nullptr;
    if (graph != nullptr && graph->GetChart() != nullptr)
        chartWindow = dynamic_cast<QWidget*>(graph->GetChart());
    // A chart without a window (tests on the fake) gets its overlays on the
    // view itself.
    QWidget* parent = chartWindow != nullptr ? chartWindow : this;
    image_ = new CContourWnd(this, this, parent);
    legend_ = new CLegendWnd(this, parent);
    mask_ = new CTickMaskWnd(parent);
    for (QWidget* w : {static_cast<QWidget*>(image_), static_cast<QWidget*>(legend_), static_cast<QWidget*>(mask_)})
        w->show();
}

CPEContourGraph* CPEContourView::MakeGraph()
{
    auto* graph = dynamic_cast<CPEContourGraph*>(AddGraph("CPEContourGraph"));
    if (graph == nullptr)
        return nullptr;
    CreateOverlays();
    graph->InitDefaults();
    graph->SetQuantity(0);
    graph->SetXScale(1, 3, 32000.0, 32001.0);
    graph->SetYScale(1, 3, 0.0, -40.0);
    graph->Refresh();
    return graph;
}

void CPEContourView::OnInitialUpdate()
{
    auto* doc = dynamic_cast<CMyDocument*>(GetDocument());
    const AppState* app = doc != nullptr ? doc->GetAppState() : nullptr;
    // While a workspace is read the graph comes from its archive.
    if (app == nullptr || !app->workspaceLoading)
        MakeGraph();
    CPEView::OnInitialUpdate();
}

void CPEContourView::OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint)
{
    CPEView::OnUpdate(sender, hint);
    if (hint == 0)
        return;
    CContTSDoc* doc = ContinuousDocument();
    CPEContourGraph* graph = GetContourGraph();
    if (doc == nullptr)
        return;
    grid_.SetTimeRange(doc->GetFirstTime().GetOleDate(), doc->GetLastTime().GetOleDate(), doc->GetAveragingWindow());
    grid_.SetGeometry(doc->GetVerticalBlanking(), doc->GetVerticalCellSize(), doc->GetMountingDepth(),
                      doc->GetCellCount(), doc->HasSecondHead(), doc->IsDownLooking(), doc->IsDepthAxis());
    if (graph == nullptr)
        return;
    const CPEScaleRange& colour = graph->Y2Range();
    grid_.SetColourRange(colour.minimum, colour.maximum);
    graph->SetXScale(1, 3, grid_.GetXStart(), grid_.GetXEnd());
    graph->SetYScale(1, 3, grid_.GetYMinimum(), grid_.GetYMaximum());
    graph->SetYScale2(1, 3, colour.minimum, colour.maximum);
    range_[0] = grid_.GetXStart();
    range_[1] = grid_.GetXEnd();
    range_[2] = grid_.GetYMinimum();
    range_[3] = grid_.GetYMaximum();
    fw::PostUserMessage(FrameReceiver(), kMessageRange, 2, 0, {range_[0], range_[1], range_[2], range_[3]});
    if (hint == 2) {
        fullGrid_ = true;
        graph->FillFromCurrentDocument(*doc, false);
        rebuild_ = false;
        return;
    }
    const double* times = nullptr;
    const float* values = nullptr;
    const int points = doc->GetGraphData().GetSeries(0, 0, &times, &values);
    graph->SetFrame(points, doc->GetAveragingWindowDays(), doc->GetFirstTime().GetOleDate(),
                    doc->IsDepthAxis() ? "Depth (m)" : "Distance (m)", doc->IsDownLooking() ? 1 : 0,
                    points > 0 ? times : nullptr);
    rebuild_ = true;
    PlaceOverlays(true);
}

bool CPEContourView::RebuildContour(const QRect& rect)
{
    paint_ = true;
    CPEContourGraph* graph = GetContourGraph();
    CContTSDoc* doc = ContinuousDocument();
    if (graph == nullptr || doc == nullptr)
        return false;
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    if (!graph->GetViewRange(x0, x1, y0, y1))
        return false;
    if (fullGrid_) {
        x0 -= grid_.GetStepDays() / 2.0;
        x1 += grid_.GetStepDays() / 2.0;
    }
    grid_.SetXRange(x0, x1);
    grid_.SetYView(std::min(y0, y1), std::max(y0, y1));
    if (grid_.GetColumns() == lastColumns_ && grid_.GetVisibleRows() == lastRows_ && rect == lastRect_ && !rebuild_)
        return true;
    lastColumns_ = grid_.GetColumns();
    lastRows_ = grid_.GetVisibleRows();
    lastRect_ = rect;
    if (!grid_.FitToRect({0, 0, rect.width(), rect.height()}))
        return false;
    CGraphData& store = doc->GetGraphData();
    if (store.GetPointCount() <= 0)
        return false;
    AppState* app = doc->GetAppState();
    fw::ProgressPane* pane = app != nullptr ? app->progressPane : nullptr;
    if (pane != nullptr)
        pane->ShowProgress(dynamic_cast<CContTSProcDoc*>(doc) != nullptr ? "Reading processed profile data...  "
                                                                         : "Reading raw profile data...  ");
    CSystemTime from;
    CSystemTime to;
    from.SetOleDate(grid_.GetFirstColumnTime());
    to.SetOleDate(grid_.GetLastColumnTime());
    std::vector<double> times;
    std::vector<float> values;
    const int columns = store.GetGrid(graph->GetQuantity(), grid_.GetFirstVisibleRow(), grid_.GetLastVisibleRow(), from,
                                      to, static_cast<float>(grid_.GetColumnStep()),
                                      static_cast<float>(grid_.GetImageRowStep()), times, values);
    if (pane != nullptr)
        pane->HideProgress();
    // Copy what fits: the store's thinning may give a column or a row
    // more or fewer than the image.
    const int ic = grid_.GetImageColumns();
    const int ir = grid_.GetImageRows();
    std::fill(grid_.Grid().begin(), grid_.Grid().end(), CContourData::kMissing);
    const int perColumn = columns > 0 ? static_cast<int>(values.size() / static_cast<std::size_t>(columns)) : 0;
    for (int c = 0; c < std::min(columns, ic); ++c) {
        grid_.Times()[static_cast<std::size_t>(c)] = times[static_cast<std::size_t>(c)];
        for (int r = 0; r < std::min(perColumn, ir); ++r)
            grid_.Grid()[static_cast<std::size_t>(c) * static_cast<std::size_t>(ir) + static_cast<std::size_t>(r)] =
                values[static_cast<std::size_t>(c) * static_cast<std::size_t>(perColumn) + static_cast<std::size_t>(r)];
    }
    if (rebuild_) {
        rebuild_ = false;
        if (!zoomHold_) {
            paint_ = false;
            double lo = 0.0;
            double hi = 0.0;
            grid_.GetColourRange(lo, hi);
            grid_.AutoRange(lo, hi);
            graph->SetValueRange(lo, hi);
            grid_.SetColourRange(lo, hi);
            if (graph->Y2Range().modeB == 3) {
                graph->SetYScale2(1, 3, lo, hi);
                // The rebuild runs inside the image window's paint: the
                // chart redraws once that paint is over.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (CPEGraph* g = GetGraph())
                            g->Refresh();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return true;
}

bool CPEContourView::OnQuantityCommand(int command)
{
    if (command < 33002 || (command > 33023 && (command < 33042 || command > 33045)))
        return false;
    CPEContourGraph* graph = GetContourGraph();
    const int quantity = QuantityOfCommand(command);
    if (graph == nullptr || quantity < 0)
        return true;
    graph->SetQuantity(quantity);
    rebuild_ = true;
    const CPEScaleRange& colour = graph->Y2Range();
    grid_.SetColourRange(colour.minimum, colour.maximum);
    graph->Refresh();
    fw::PostUserMessage(FrameReceiver(), kMessageTimePoint);
    if (image_)
        image_->update();
    return true;
}

void CPEContourView::PlaceOverlays(bool repaint)
{
    CPEGraph* graph = GetGraph();
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    if (chart == nullptr)
        return;
    if (image_)
        image_->PlaceOverGrid(chart, repaint);
    if (legend_)
        legend_->PlaceBesideChart(chart);
    if (mask_)
        mask_->PlaceBesideChart(chart);
}

void CPEContourView::resizeEvent(QResizeEvent* event)
{
    CPEView::resizeEvent(event);
    PlaceOverlays(false);
}

void CPEContourView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // The reader always expects a graph: a view that was never given
        // one stores one with its defaults.
        CPEGraph* graph = GetGraph();
        if (graph == nullptr)
            graph = MakeGraph();
        if (graph == nullptr)
            throw fw::ArchiveException(fw::ArchiveException::genericException);
        graph->Serialize(ar);
        std::int32_t quantity = graph->GetQuantity();
        ar.Exchange(quantity);
        return;
    }
    CPEGraph* graph = LoadGraph(ar, "CPEContourGraph");
    CreateOverlays();
    graph->SetupMenuFull();
    std::int32_t quantity = 0;
    ar.Exchange(quantity);
    if (auto* contour = dynamic_cast<CPEContourGraph*>(graph))
        contour->SetQuantity(quantity);
    graph->ApplyAxes();
    graph->Refresh();
}
