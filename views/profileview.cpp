/*
 * Keeps the profile graph in step with the contour view of the same frame. SwitchSeries copies
 * quantity, y range and time markers from mainView and reloads the curves, OnScaleMessage follows
 * its zoom, and OnUpdate reloads after a document change; the data passes through LoadData to
 * CProfileGraph::SetProfileData. The graph itself comes from CreateGraph, or from Serialize while
 * a workspace is read. RegisterViewClasses supplies the class names by which graphs and views are
 * made.
 */
#include "views/profileview.h"

#include "charts/chartapi.h"
#include "charts/customize2daxisdlg.h"
#include "documents/conttsdoc.h"
#include "platform/archive.h"
#include "views/conttsview.h"
#include "views/pecontourgraph.h"
#include "views/pecontourview.h"
#include "views/burstcontourview.h"
#include "views/profilegraph.h"
#include "workspace/appstate.h"

CProfileView::CProfileView(fw::Document* document, QWidget* parent) : CPEView(document, parent) {}

CProfileView::~CProfileView()
{
    // The QPointer is null if the dialog has already been destroyed, so it is not deleted twice.
    if (axisDialog_)
        delete axisDialog_.data();
}

void CProfileView::ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor)
{
    ShowAxisDialog(*this, axisDialog_, graph, axisIndex, cursor);
}

void CProfileView::OnScalingDialogClosed() { axisDialog_ = nullptr; }

CCustomize2DAxisDlg* CProfileView::GetAxisDialog() const { return axisDialog_.data(); }

CProfileGraph* CProfileView::GetProfileGraph() const
{
    return dynamic_cast<CProfileGraph*>(GetGraph());
}

void CProfileView::CreateGraph()
{
    // The name must have been registered by RegisterViewClasses before this runs.
    CPEGraph* graph = AddGraph("CProfileGraph");
    auto* profile = dynamic_cast<CProfileGraph*>(graph);
    if (profile == nullptr)
        return;
    profile->InitDefaults();
    profile->FillData();
    profile->AutoScaling();
    profile->ApplyAxes();
    profile->Refresh();
}

void CProfileView::SwitchSeries(CProfileGraph* graph, int axisQuantity, bool zeroBased)
{
    CPEGraph* contour = mainView != nullptr ? mainView->GetGraph() : nullptr;
    if (contour == nullptr || graph == nullptr)
        return;
    // The quantity goes first because ChooseSeries copies it into each subset, and the data goes
    // last because SetProfileData reads the subsets made here.
    graph->SetQuantity(contour->GetQuantity());
    graph->SetYRange(contour->YRange().minimum, contour->YRange().maximum);
    graph->ChooseSeries(axisQuantity, contour->XLines(), zeroBased);
    graph->ApplyAxes();
    LoadData(graph);
    // LoadData has already refreshed the graph at full range, so a zoomed main view needs its y
    // window (elements 2 and 3 of range_) set afterwards and a second refresh.
    if (mainView->IsZoomed()) {
        graph->SetYScale(1, 3, mainView->range_[2], mainView->range_[3]);
        graph->Refresh();
    }
}

// Kinds 1 and 2 use only range[2] and range[3], the y bounds, since x holds values here and not
// times: {a, b, 5, 30} shows 5 to 30 along y. An unknown kind just stores the range and redraws.
int CProfileView::OnScaleMessage(int kind, const double range[4])
{
    CPEGraph* graph = GetGraph();
    if (graph == nullptr)
        return 1;
    for (int i = 0; i < 4; ++i)
        range_[i] = range[i];
    switch (kind) {
    case 1:
    case 2: graph->SetYScale(1, 3, range[2], range[3]); break;
    case 3:
    case 4:
    case 5: graph->SetZoomWindow(kind, range); break;
    case 6: graph->UndoZoom(); break;
    default: break;
    }
    graph->Refresh();
    return 1;
}

void CProfileView::OnInitialUpdate()
{
    CPEView::OnInitialUpdate();
    // While a workspace is read the graph comes from its archive.
    if (CMyDocument::IsReadingWorkspace(GetDocument()))
        return;
    CreateGraph();
}

void CProfileView::OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint)
{
    CPEView::OnUpdate(sender, hint);
    // Hint 0 ends with the base class's work; another hint reloads the curves of each graph.
    if (hint == 0)
        return;
    for (int i = 0; i < GetGraphCount(); ++i)
        LoadData(GetGraphAt(i));
}

void CProfileView::LoadData(CPEGraph* graph)
{
    auto* profile = dynamic_cast<CProfileGraph*>(graph);
    auto* doc = dynamic_cast<CContTSDoc*>(GetDocument());
    if (profile != nullptr && doc != nullptr)
        profile->SetProfileData(*doc);
}

void CProfileView::ToggleFixedScaling(CPEGraph* graph, int axisIndex)
{
    CPEView::ToggleFixedScaling(graph, axisIndex);
    if (graph == nullptr || graph->GetChart() == nullptr)
        return;
    // The base call has already switched the menu item, so its state is read back from the chart:
    // exactly 1.0 fixes the scaling, another value returns it to automatic.
    double check = 0.0;
    graph->GetChart()->get2D(2668, 2, 0, check);
    if (check == 1.0)
        graph->FixScaling();
    else
        graph->AutoScaling();
    graph->Refresh();
}

// The count precedes the graphs in both directions, and a bad count throws before a graph is made.
// Loading makes no LoadData call here; OnUpdate or SwitchSeries does that.
void CProfileView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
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
        CPEGraph* graph = LoadGraph(ar, "CProfileGraph");
        graph->SetupMenuFull();
        graph->ApplyAxes();
        graph->Refresh();
    }
}

// The names must equal those given to AddGraph and LoadGraph.
void RegisterViewClasses()
{
    RegisterViewGraphClasses();
    RegisterTimeSeriesClasses();
    RegisterGraphClass("CProfileGraph", [] { return std::make_unique<CProfileGraph>(); });
    RegisterViewClass("CPEContourView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CPEContourView>(document, parent);
    });
    RegisterViewClass("CProfileView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CProfileView>(document, parent);
    });
    RegisterWaveViewClasses();
}
