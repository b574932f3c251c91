/*
 * Turns toolbar commands and changes of the contour chart's cell markers into axes of the
 * time-series graph, and reloads, stores and zooms that graph. A command is mapped to a quantity
 * and goes to AddQuantity, which adds the axis, lays out the stack and loads the data. Loading
 * sets the x range to the document's span, so AddQuantity reads the x scale beforehand and puts it
 * back afterwards. Markers are read from the main view's graph whenever they are needed; this view
 * keeps no copy.
 */
#include "views/conttsview.h"

#include "charts/depthcelldlg.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "platform/archive.h"
#include "views/conttsgraph.h"
#include "workspace/appstate.h"

#include <algorithm>
#include <cmath>

namespace {

// A table is needed because ids and quantities do not run in step: 32973 gives 19 and 32974 gives
// 18, and 32997 gives 5 before 32998 gives 4.
struct CommandQuantity {
    int command;
    int quantity;
};

// The "Current" toolbar.
constexpr CommandQuantity kCommands[] = {
    {32968, 13}, {32969, 14}, {32970, 15}, {32971, 16}, {32972, 17}, {32973, 19}, {32974, 18},
    {32975, 20}, {32976, 21}, {32977, 22}, {32978, 23}, {32979, 24}, {32980, 25}, {32981, 26},
    {32982, 27}, {32983, 28}, {32984, 29}, {32985, 30}, {32986, 31}, {32987, 32}, {32988, 33},
    {32989, 34}, {32990, 10}, {32991, 11}, {32992, 12}, {32993, 0},  {32994, 1},  {32995, 2},
    {32996, 3},  {32997, 5},  {32998, 4},  {32999, 7},  {33000, 8},  {33001, 9},
};

// CellMarkers returns a reference, so the empty case needs an object that outlives the call.
const CAnnotations& NoMarkers()
{
    static const CAnnotations none;
    return none;
}

} // namespace

CContTSView::CContTSView(fw::Document* document, QWidget* parent) : CPEView(document, parent)
{
    OnCommand(fw::cmd::kRefreshWindow, [this] { OnUpdate(nullptr, CContTSDoc::kHintNewSeries); });
    OnCommandRange(kFirstCommand, kLastCommand, [this](int id) { OnQuantityCommand(id); });
    OnUpdateRange(kFirstCommand, kLastCommand, [this](fw::CommandState& s) { UpdateQuantityCommand(s); });
}

int CContTSView::AxisQuantityOfCommand(int command) noexcept
{
    for (const auto& c : kCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

CContTSGraph* CContTSView::GetTimeSeriesGraph() const
{
    return dynamic_cast<CContTSGraph*>(GetGraph());
}

CContTSDoc* CContTSView::ContinuousDocument() const
{
    return dynamic_cast<CContTSDoc*>(GetDocument());
}

// The reference belongs to the contour graph, if there is one, so use it at once and do not keep
// it.
const CAnnotations& CContTSView::CellMarkers() const
{
    CPEGraph* contour = mainView != nullptr ? mainView->GetGraph() : nullptr;
    return contour != nullptr ? contour->YLines() : NoMarkers();
}

bool CContTSView::SecondHead() const
{
    CContTSDoc* doc = ContinuousDocument();
    return doc != nullptr && doc->HasSecondHead();
}

void CContTSView::CreateDefaultGraph()
{
    auto* graph = dynamic_cast<CContTSGraph*>(AddGraph(CContTSGraph::kClassName));
    if (graph == nullptr)
        return;
    // Defaults come before the axes, and ApplyAxes after them, once the stack is complete. No data
    // is loaded here; that is left to OnUpdate.
    graph->InitDefaults();
    graph->AddDefaultAxes();
    graph->ApplyAxes();
    graph->Refresh();
}

// Returns a cell counted from 0, or -1 when the dialog is cancelled. The dialog counts from 1
// unless there is a second head, so an entry of 3 gives 2, or 3 with a second head.
int CContTSView::AskCell(int cells)
{
    CDepthCellDlg dialog(this);
    const bool secondHead = SecondHead();
    CContTSDoc* doc = ContinuousDocument();
    dialog.m_cellCount = cells;
    dialog.m_secondHead = secondHead ? 1 : 0;
    dialog.m_reference = 0.0;
    dialog.m_cellSize = doc != nullptr ? doc->GetVerticalCellSize() : 1.0;
    dialog.m_blanking = doc != nullptr ? doc->GetVerticalBlanking() : 1.0;
    dialog.m_cell = secondHead ? 0 : 1;
    dialog.OnInitDialog();
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return -1;
    // Always a cell of the data set.
    const int chosen = secondHead ? dialog.m_cell : dialog.m_cell - 1;
    // Caps the choice at the last cell: with 10 cells an entry of 12 gives 11 and then 9. With no
    // cells the result is -1, which AddQuantity treats like a cancel.
    return std::min(chosen, cells - 1);
}

void CContTSView::AddQuantity(CPEGraph* graph, int axisQuantity)
{
    auto* ts = dynamic_cast<CContTSGraph*>(graph);
    CContTSDoc* doc = ContinuousDocument();
    if (ts == nullptr || doc == nullptr)
        return;
    int modeA = 0, modeB = 0;
    double minimum = 0.0, maximum = 0.0;
    ts->GetXScale(modeA, modeB, minimum, maximum);
    if (CContTSGraph::IsCellQuantity(axisQuantity)) {
        ts->AddCellQuantityAxis(axisQuantity, CellMarkers(), SecondHead());
    } else {
        int cell = -1;
        // Other cases keep -1, which LoadData reads as cell 0. The question comes before the graph
        // is touched, so a cancel changes nothing.
        if (axisQuantity >= 0 && axisQuantity <= 5 && (doc->IsMultiCell() || doc->GetInstrumentFamily() == 0)) {
            cell = AskCell(doc->GetCellCount());
            if (cell < 0)
                return;
        }
        ts->AddQuantityAxis(axisQuantity, cell, SecondHead());
    }
    ts->ApplyAxes();
    ts->LoadData(*doc);
    ts->SetXScale(modeA, modeB, minimum, maximum);
    ts->ApplyAxes();
    // The picture shows the stack and the x scale just set.
    ts->Refresh();
}

int CContTSView::OnCellsChanged(int contourQuantity)
{
    auto* ts = GetTimeSeriesGraph();
    CContTSDoc* doc = ContinuousDocument();
    if (ts == nullptr || doc == nullptr)
        return 1;
    bool found = false;
    // The loop runs over quantities and not axis positions, because removing and adding axes
    // shifts the positions.
    for (int q = CContTSGraph::kFirstCellQuantity; q <= CContTSGraph::kLastCellQuantity; ++q) {
        const int index = ts->FindAxisIndex(q, -1);
        if (index < 0)
            continue;
        found = true;
        // The count is read anew each time, since an axis is not added back when no marker is
        // left. With two per-cell axes and no markers, the first is removed and the second, now
        // alone, is emptied in place.
        if (ts->GetAxisCount() > 1) {
            // Removal has to come first: adding a quantity that is still shown would take its axis
            // away.
            ts->RemoveAxis(index);
            AddQuantity(ts, q);
            continue;
        }
        // The last axis cannot be removed: its series follow the markers in
        // place.
        if (CPEAxis* axis = ts->FindAxis(index)) {
            int modeA = 0, modeB = 0;
            double minimum = 0.0, maximum = 0.0;
            // Read before UndoZoom and LoadData, so that the range put back is the one in force on
            // entry.
            ts->GetXScale(modeA, modeB, minimum, maximum);
            ts->UndoZoom();
            ts->RebuildCellQuantityAxis(*axis, CellMarkers(), SecondHead());
            ts->ApplyAxes();
            ts->LoadData(*doc);
            ts->SetXScale(modeA, modeB, minimum, maximum);
            ts->ApplyAxes();
            ts->Refresh();
        }
    }
    if (!found) {
        const int q = ContourToTimeSeriesQuantity(contourQuantity);
        if (q != -1)
            AddQuantity(ts, q);
    }
    ts->LoadData(*doc);
    return 1;
}

void CContTSView::OnQuantityCommand(int command)
{
    const int q = AxisQuantityOfCommand(command);
    if (q >= 0 && GetGraph() != nullptr)
        AddQuantity(GetGraph(), q);
}

void CContTSView::UpdateQuantityCommand(fw::CommandState& state)
{
    CPEGraph* graph = GetGraph();
    const int q = AxisQuantityOfCommand(state.id);
    if (graph == nullptr || q < 0 || ContinuousDocument() == nullptr) {
        state.enabled = false;
        state.checked = false;
        return;
    }
    // Per-cell ids (32968 to 32989) come before the whole-axis ids in the table, so one comparison
    // separates them. Per-cell commands need at least one marker.
    state.enabled = state.id >= kFirstWholeAxisCommand || CellMarkers().GetCount() > 0;
    state.checked = graph->FindAxisIndex(q, -1) >= 0;
}

void CContTSView::OnInitialUpdate()
{
    CPEView::OnInitialUpdate();
    // While a workspace is read the graphs come from its archive.
    if (CMyDocument::IsReadingWorkspace(GetDocument()))
        return;
    CreateDefaultGraph();
}

void CContTSView::OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint)
{
    CPEView::OnUpdate(sender, hint);
    // Hint 0 ends here without a reload; any other hint reloads each graph of the view.
    if (hint == 0)
        return;
    for (int i = 0; i < GetGraphCount(); ++i)
        LoadData(GetGraphAt(i));
}

void CContTSView::LoadData(CPEGraph* graph)
{
    auto* ts = dynamic_cast<CContTSGraph*>(graph);
    CContTSDoc* doc = ContinuousDocument();
    if (ts != nullptr && doc != nullptr)
        ts->LoadData(*doc);
}

void CContTSView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // The count is written first, in a fixed width, because reading needs it to know how many
        // graphs follow.
        std::int32_t count = GetGraphCount();
        ar.Exchange(count);
        for (int i = 0; i < count; ++i)
            GetGraphAt(i)->Serialize(ar);
        return;
    }
    std::int32_t count = 0;
    ar.Exchange(count);
    // A view lays out at most a few graphs; a larger count is damage.
    if (count < 0 || count > CPEGraph::kMaxAxes)
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    for (int i = 0; i < count; ++i) {
        CPEGraph* graph = LoadGraph(ar, CContTSGraph::kClassName);
        graph->SetupMenuFull();
        graph->ApplyAxes();
        graph->Refresh();
    }
}

// Needs four readable values in `range` even for kinds that use fewer; kind 6 also does nothing if
// one of them is not finite. The result is 1 in every case.
int SyncZoom(CPEView& view, int kind, const double range[4])
{
    CPEGraph* graph = view.GetGraph();
    if (graph == nullptr)
        return 1;
    // A range that is not made of numbers changes nothing.
    if (!std::all_of(range, range + 4, [](double v) { return std::isfinite(v); }))
        return 1;
    // Recorded before the kind is examined, so an unlisted kind such as 1 still updates the view's
    // range while its graph stays as it was.
    std::copy(range, range + 4, view.range_);
    switch (kind) {
    case 0:
    case 2: graph->SetXScale(1, 3, range[0], range[1]); break;
    case 3:
    case 4:
    case 5: graph->SetZoomWindow(kind, range); break;
    case 6: graph->UndoZoom(); break;
    default: return 1;
    }
    graph->ApplyAxes();
    graph->Refresh();
    return 1;
}

void RegisterTimeSeriesClasses()
{
    // AddGraph and LoadGraph above ask for the graph by this same name.
    RegisterGraphClass(CContTSGraph::kClassName, [] { return std::make_unique<CContTSGraph>(); });
    RegisterViewClass(CContTSView::kClassName, [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CContTSView>(document, parent);
    });
}
