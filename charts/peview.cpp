/*
 * Keeps a view's graphs, lays their charts out in a grid and turns chart notifications and menu
 * commands into calls on those graphs. AddGraph creates a graph and its chart and hooks up the
 * notifier; from then on a code travels from the chart through OnChartCommand, which finds the
 * graph by its chart pointer, to one virtual handler. State passes between handlers: 3956 leaves
 * the axis that 3980 later acts on, and 3966 sets the zoom flag that OnZoomOut clears. The command
 * handlers work on the first graph, whichever chart sent the last notification.
 */
#include "charts/peview.h"

#include "charts/chartapi.h"
#include "charts/classregistry.h"
#include "charts/customizeaxisdlg.h"
#include "framework/commandtable.h"
#include "platform/archive.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
using ViewRegistry = ClassRegistry<CPEView, fw::Document*, QWidget*>;
} // namespace

void RegisterViewClass(const std::string& className, ViewFactory factory)
{
    ViewRegistry::Register(className, std::move(factory));
}

std::unique_ptr<CPEView> CreateView(std::string_view className, fw::Document* document, QWidget* parent)
{
    return ViewRegistry::Create(className, document, parent);
}

// Must run before these two names are asked for, since AddGraph and CreateView look classes up by
// name.
void RegisterChartClasses()
{
    RegisterGraphClass("CPEGraph", [] { return std::make_unique<CPEGraph>(); });
    RegisterViewClass("CPEView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CPEView>(document, parent);
    });
}

CPEView::CPEView(fw::Document* document, QWidget* parent) : fw::View(document, parent)
{
    OnCommand(fw::cmd::kExportGraphData, [this] { OnExportGraphData(); });
    OnCommand(fw::cmd::kZoomOut, [this] { OnZoomOut(); });
    // Reads zoomed_ each time the command state is asked for, so the handlers only have to change
    // the flag. The qualified name selects the command registration, not the OnUpdate that 3980
    // calls with (nullptr, 1).
    fw::CommandTarget::OnUpdate(fw::cmd::kZoomOut, [this](fw::CommandState& s) { s.enabled = zoomed_; });
    OnCommand(fw::cmd::kPrint, [this] { OnFilePrint(); });
    OnCommand(kPrintDirect, [this] { OnFilePrint(); });
    // No "Print Pre&view" here: a view without a preview leaves it disabled
    // (the contour view offers one).
}

CPEView::~CPEView()
{
    // The dialog goes first because SetTargets gave it pointers to this view, a graph and an axis.
    if (scalingDialog_)
        delete scalingDialog_.data();
    for (auto& g : graphs_)
        g->DestroyChart();
    graphs_.clear();
}

// The lambda holds raw pointers to the view and the chart, so the view must outlive the chart; the
// destructor ensures this by destroying the charts. The notifier belongs to one chart object, so a
// chart created anew would need another Connect.
void CPEView::Connect(CPEGraph& graph)
{
    pe::ChartApi* chart = graph.GetChart();
    if (chart)
        chart->setNotifier([this, chart](int code) { OnChartCommand(code, chart); });
}

CPEGraph* CPEView::AddGraph(std::string_view graphClass)
{
    std::unique_ptr<CPEGraph> graph = CreateGraph(graphClass);
    // The count is read before the graph joins the list, so the first chart gets kFirstChartId and
    // the second one more.
    if (!graph || !graph->CreateChart(this, CPEGraph::kFirstChartId + GetGraphCount()))
        return nullptr;
    Connect(*graph);
    graph->SetRow(0);
    // Raises an unset grid to 1 by 1, without which OnSize would place nothing; a larger grid is
    // kept.
    rows_ = std::max(rows_, 1);
    columns_ = std::max(columns_, 1);
    graphs_.push_back(std::move(graph));
    return graphs_.back().get();
}

CPEGraph* CPEView::LoadGraph(fw::Archive& ar, std::string_view graphClass)
{
    CPEGraph* graph = AddGraph(graphClass);
    if (!graph)
        throw fw::ArchiveException(fw::ArchiveException::genericException);
    try {
        graph->Serialize(ar);
    } catch (...) {
        // AddGraph has just appended this graph, so pop_back removes the right one. The pop
        // deletes the graph, so its chart has to be destroyed before it.
        graph->DestroyChart();
        graphs_.pop_back();
        throw;
    }
    return graph;
}

CPEGraph* CPEView::GetGraph() const { return graphs_.empty() ? nullptr : graphs_.front().get(); }

CPEGraph* CPEView::FindGraph(const pe::ChartApi* chart) const
{
    // A graph without a chart also returns null from GetChart, so a null argument would otherwise
    // match it.
    if (!chart)
        return nullptr;
    for (const auto& g : graphs_)
        if (g->GetChart() == chart)
            return g.get();
    return nullptr;
}

void CPEView::SetGrid(int rows, int columns)
{
    // OnSize divides by both numbers, hence at least 1.
    rows_ = std::max(rows, 1);
    columns_ = std::max(columns, 1);
    OnSize(width(), height());
}

// The mode is remembered even when no chart exists yet, but it is not applied later by itself. A
// mode outside 0 to 2 leaves 2617 and 2622 alone and still resets 2618 and 2619.
void CPEView::SetMouseMode(int mode)
{
    mouseMode_ = mode;
    CPEGraph* g = GetGraph();
    if (!g || !g->GetChart())
        return;
    pe::ChartApi& c = *g->GetChart();
    // Indexed by mode, giving the values for 2617 and 2622. Mode 1 writes 4 and 1, and that 4 is
    // what lets handler 3954 act; mode 2 writes 1 and 1, which 3954 ignores.
    static constexpr int kModes[3][2] = {{0, 0}, {4, 1}, {1, 1}}; // 2617, 2622
    if (mode >= 0 && mode <= 2) {
        c.setInt(2617, kModes[mode][0]);
        c.setInt(2622, kModes[mode][1]);
        g->RefreshPartial();
    }
    c.setInt(2618, 0);
    c.setInt(2619, 0);
}

void CPEView::OnChartCommand(int code, pe::ChartApi* chart)
{
    CPEGraph* g = FindGraph(chart);
    if (!g || code < kFirstNotification || code > kLastNotification)
        return;
    switch (code) {
    case 3953: OnChartNotify3953(g); break;
    case 3954: OnChartNotify3954(g); break;
    case 3955: OnChartNotify3955(g); break;
    case 3956: OnChartNotify3956(g); break;
    case 3957: OnChartNotify3957(g); break;
    // Reading chart here needs no null test: FindGraph returned a graph, so the pointer matched a
    // real chart.
    case 3961: OnChartNotify3961(g, chart->chartId()); break;
    case 3966: OnChartNotify3966(g); break;
    case 3967: OnChartNotify3967(g); break;
    case 3968: OnChartNotify3968(g); break;
    case 3969: OnChartNotify3969(g); break;
    case 3970: OnChartNotify3970(g); break;
    case 3971: OnChartNotify3971(g); break;
    case 3972: OnChartNotify3972(g); break;
    case 3973: OnChartNotify3973(g); break;
    case 3974: OnChartNotify3974(g); break;
    case 3975: OnChartNotify3975(g); break;
    case 3976: OnChartNotify3976(g); break;
    case 3977: OnChartNotify3977(g); break;
    case 3978: OnChartNotify3978(g); break;
    case 3979: OnChartNotify3979(g); break;
    case 3980: OnChartNotify3980(g); break;
    case 3981: OnChartNotify3981(g); break;
    case 3982: OnChartNotify3982(g); break;
    default: break; // 3958-3960, 3962-3965: no handler
    }
}

// Only one dialog exists at a time. While it is open, a request for another graph or axis just
// brings it forward and keeps its present targets.
void CPEView::ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor)
{
    if (scalingDialog_) {
        scalingDialog_->raise();
        scalingDialog_->activateWindow();
        return;
    }
    if (!graph)
        return;
    auto* dialog = new CCustomizeAxisDlg(this);
    dialog->SetCursorPos(cursor);
    dialog->SetTargets(this, graph, graph->FindAxis(axisIndex));
    scalingDialog_ = dialog;
    dialog->Create();
}

// Forgets the dialog without deleting it, so the next ShowScalingDialog builds a new one.
void CPEView::OnScalingDialogClosed() { scalingDialog_ = nullptr; }

void CPEView::ToggleFixedScaling(CPEGraph* graph, int axisIndex)
{
    CPEAxis* axis = graph ? graph->FindAxis(axisIndex) : nullptr;
    if (!axis || !graph->GetChart())
        return;
    pe::ChartApi& c = *graph->GetChart();
    // Starts at 0.0, so a read that leaves it untouched counts as unchecked and the toggle fixes
    // the scaling.
    double check = 0.0;
    c.get2D(2668, 2, 0, check);
    const int now = check != 0.0 ? 0 : 1;
    // Row 2 is the check mark of menu item 2, the item that leads here from 3980. The mark is the
    // only record of the state this method consults, so it must change together with the axis.
    c.set2D(2668, 2, 0, now);
    if (now == 1)
        axis->FixScaling();
    else
        axis->AutoScaling();
    graph->Refresh();
}

void CPEView::OnChartNotify3954(CPEGraph* graph)
{
    pe::ChartApi* c = graph->GetChart();
    if (!c)
        return;
    const std::vector<std::int32_t> hot = c->getInts(2610); // type, index 1, index 2
    if (hot.size() < 3 || (hot[0] != 3 && hot[0] != 5))
        return;
    const std::int32_t mode = c->getInt(2617);
    if (mode < 4)
        return;
    // 2619 is written while 2617 holds 2, then the former mode returns. With mode 4 and a hot spot
    // of {3, 0, 17}, the writes are 2, 17 and 4.
    c->setInt(2617, 2);
    c->setInt(2619, hot[2]);
    c->setInt(2617, mode);
}

void CPEView::OnChartNotify3955(CPEGraph* graph) { graph->SetupMenuFull(); }

void CPEView::OnChartNotify3956(CPEGraph* graph)
{
    // Notification 3980 brings the chosen item but no axis, so the axis is stored now, while the
    // cursor is still over it.
    menuAxis_ = graph->AxisIndexUnderCursor();
    graph->SetupMenuReduced();
}

void CPEView::OnChartNotify3957(CPEGraph* graph)
{
    if (pe::ChartApi* c = graph->GetChart()) {
        c->setInt(2618, 0);
        c->setInt(2619, 0);
    }
}

void CPEView::OnChartNotify3961(CPEGraph*, int) {}
void CPEView::OnChartNotify3953(CPEGraph*) {}
void CPEView::OnChartNotify3968(CPEGraph* graph) { graph->SetupMenuReduced(); }
void CPEView::OnChartNotify3970(CPEGraph*) {}
void CPEView::OnChartNotify3966(CPEGraph*) { zoomed_ = true; }
// Goes through the command rather than calling OnZoomOut directly, so it takes the same route as
// the menu entry.
void CPEView::OnChartNotify3967(CPEGraph*) { ExecuteCommand(fw::cmd::kZoomOut); }
void CPEView::OnChartNotify3969(CPEGraph*) {}
void CPEView::OnChartNotify3971(CPEGraph*) {}
void CPEView::OnChartNotify3972(CPEGraph*) {}
void CPEView::OnChartNotify3973(CPEGraph*) {}
void CPEView::OnChartNotify3981(CPEGraph*) {}
void CPEView::OnChartNotify3982(CPEGraph*) {}
void CPEView::OnChartNotify3974(CPEGraph* graph) { graph->SetupMenuReduced(); }
void CPEView::OnChartNotify3975(CPEGraph*) {}
void CPEView::OnChartNotify3976(CPEGraph*) {}
void CPEView::OnChartNotify3977(CPEGraph*) {}
void CPEView::OnChartNotify3978(CPEGraph*) {}
void CPEView::OnChartNotify3979(CPEGraph*) {}

void CPEView::OnChartNotify3980(CPEGraph* graph)
{
    pe::ChartApi* c = graph->GetChart();
    if (!c)
        return;
    const int item = c->getInt(2675);
    // Applies to every item, even those that use no axis, such as export and print.
    if (menuAxis_ < 0)
        return;
    switch (item) {
    case 0: OnUpdate(nullptr, 1); break; // "Refresh Window": the views reload their graphs
    case 2: ToggleFixedScaling(graph, menuAxis_); break;
    case 3: ShowScalingDialog(graph, menuAxis_, graph->GetCursorPosInChart()); break;
    case 5:
        graph->SetupMenuFull();
        c->customize();
        break;
    // This and the print item act on the chart that sent the notification, unlike the view's
    // commands, which use the first graph.
    case 6: c->showExportDialog(); break;
    case 7: c->print(); break;
    default: break; // 1 and 4 are separators
    }
}

void CPEView::LoadData(CPEGraph*) {}

bool CPEView::SetColourRange(CPEGraph&, double, double) { return false; }

void CPEView::OnExportGraphData()
{
    if (CPEGraph* g = GetGraph())
        g->ShowExportDialog();
}

void CPEView::OnZoomOut()
{
    CPEGraph* g = GetGraph();
    if (!g)
        return;
    // The flag is cleared only when there is a graph to zoom out, which also disables the command
    // again.
    g->UndoZoom();
    zoomed_ = false;
}

void CPEView::OnFilePrint()
{
    if (CPEGraph* g = GetGraph())
        g->Print();
}

void CPEView::OnSize(int cx, int cy)
{
    if (rows_ <= 0 || columns_ <= 0)
        return;
    // Multiplying before dividing keeps the rounding from adding up across columns. With cx 1001
    // and 3 columns, column 2 starts at 667 and is 333 wide, so it ends at 1000 and one pixel
    // stays uncovered.
    for (auto& g : graphs_)
        g->MoveChart(cx * g->GetColumn() / columns_, cy * g->GetRow() / rows_, cx / columns_, cy / rows_);
}

bool CPEView::OnEraseBkgnd() const
{
    return std::any_of(graphs_.begin(), graphs_.end(), [](const auto& g) { return g->HasChartWindow(); });
}

void CPEView::resizeEvent(QResizeEvent* event)
{
    fw::View::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void CPEView::paintEvent(QPaintEvent* event)
{
    // With a chart window present the background fill is skipped, as the charts cover the area.
    if (!OnEraseBkgnd()) {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
    }
    fw::View::paintEvent(event);
}
