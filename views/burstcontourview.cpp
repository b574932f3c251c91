/*
 * Shows the current burst's directional spectrum and lets a command choose which spectrum type is
 * drawn. The constructor hands the command table to the base. SwitchSeries stores the chosen type
 * in the graph and LoadData then fills the chart from the document, so the graph is the one place
 * that holds the choice. Serialize writes the graph and then its type, and reads them back in the
 * same order. The function at the end ties each view's class name to a factory.
 */
#include "views/burstcontourview.h"

#include "charts/chartapi.h"
#include "charts/customize2daxisdlg.h"
#include "documents/burststsdoc.h"
#include "platform/archive.h"
#include "views/burstcontourgraph.h"
#include "views/burstprocview.h"
#include "views/burststsprocview.h"
#include "views/burstview.h"

namespace {

// The "Dir spectrum" toolbar.
constexpr CWaveView::QuantityCommand kSpectrumTypeCommands[] = {
    {33048, CBurstContourGraph::kAstSpectrum},
    {33049, CBurstContourGraph::kVelocitySpectrum},
    {33050, CBurstContourGraph::kPressureSpectrum},
};

} // namespace

CBurstContourView::CBurstContourView(fw::Document* document, QWidget* parent) : CWaveView(document, parent)
{
    AddQuantityCommands(kSpectrumTypeCommands);
}

CBurstContourView::~CBurstContourView()
{
    // The QPointer is null once the dialog has been destroyed elsewhere, so this deletes only a
    // dialog that still exists.
    if (axisDialog_)
        delete axisDialog_.data();
}

int CBurstContourView::SpectrumTypeOfCommand(int command) noexcept
{
    // Command 33049 gives kVelocitySpectrum, 232, while 33051 matches no row and falls through to
    // -1.
    for (const auto& c : kSpectrumTypeCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

CBurstContourGraph* CBurstContourView::GetContourGraph() const
{
    return dynamic_cast<CBurstContourGraph*>(GetGraph());
}

CCustomize2DAxisDlg* CBurstContourView::GetAxisDialog() const
{
    return axisDialog_.data();
}

void CBurstContourView::CreateGraph()
{
    auto* graph = dynamic_cast<CBurstContourGraph*>(AddGraph(GraphClassName()));
    if (graph == nullptr)
        return;
    graph->InitDefaults();
    // The graph's type member starts as kVelocitySpectrum, so this call is what makes a new pane
    // start with AST.
    graph->SetSpectrumType(CBurstContourGraph::kAstSpectrum);
    graph->Refresh();
}

void CBurstContourView::SwitchSeries(CPEGraph* graph, int spectrumType)
{
    auto* contour = dynamic_cast<CBurstContourGraph*>(graph);
    if (contour == nullptr)
        return;
    // The fill receives only the document, so the new type must be in the graph before it runs.
    contour->SetSpectrumType(spectrumType);
    LoadData(contour);
}

bool CBurstContourView::IsQuantityShown(CPEGraph& graph, int spectrumType) const
{
    auto* contour = dynamic_cast<CBurstContourGraph*>(&graph);
    // A graph holds a single type, so at most one of the three commands counts as shown.
    return contour != nullptr && contour->GetSpectrumType() == spectrumType;
}

void CBurstContourView::LoadData(CPEGraph* graph)
{
    auto* contour = dynamic_cast<CBurstContourGraph*>(graph);
    CBurstTSDoc* doc = WaveDocument();
    if (contour != nullptr && doc != nullptr)
        contour->FillDirectionalSpectrum(*doc);
}

void CBurstContourView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // The reader always expects a graph: a view that was never given
        // one stores one with its defaults.
        if (GetGraph() == nullptr)
            CreateGraph();
        auto* graph = GetContourGraph();
        // Null means that no graph could be made or that it has another class. The exception comes
        // before this function has written anything.
        if (graph == nullptr)
            throw fw::ArchiveException(fw::ArchiveException::genericException);
        graph->Serialize(ar);
        std::int32_t type = graph->GetSpectrumType();
        ar.Exchange(type);
        return;
    }
    CPEGraph* graph = LoadGraph(ar, GraphClassName());
    graph->SetupMenuFull();
    std::int32_t type = 0;
    // The type is read even when the cast below fails, so the archive stands at the right place
    // for whatever follows.
    ar.Exchange(type);
    if (auto* contour = dynamic_cast<CBurstContourGraph*>(graph))
        contour->SetSpectrumType(type);
    graph->ApplyAxes();
    graph->Refresh();
}

void CBurstContourView::ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor)
{
    ShowAxisDialog(*this, axisDialog_, graph, axisIndex, cursor);
}

void CBurstContourView::OnScalingDialogClosed()
{
    // With the pointer cleared, the destructor leaves the closed dialog alone.
    axisDialog_ = nullptr;
}

void CBurstContourView::ToggleFixedScaling(CPEGraph* graph, int)
{
    if (graph == nullptr || graph->GetChart() == nullptr)
        return;
    pe::ChartApi& c = *graph->GetChart();
    double check = 0.0;
    c.get2D(2668, 2, 0, check);
    // A stored 0.0 becomes 1 and fixes the ranges, and any other value becomes 0 and releases
    // them.
    const int now = check != 0.0 ? 0 : 1;
    c.set2D(2668, 2, 0, now);
    if (now == 1)
        graph->FixScaling();
    else
        graph->AutoScaling();
    graph->Refresh();
}

void RegisterWaveViewClasses()
{
    // CreateGraph asks for its graph by class name, so the graph classes must be known before a
    // view makes one.
    RegisterWaveGraphClasses();
    RegisterViewClass("CBurstTSView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CBurstTSView>(document, parent);
    });
    RegisterViewClass("CBurstTSProcView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CBurstTSProcView>(document, parent);
    });
    RegisterViewClass("CBurstView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CBurstView>(document, parent);
    });
    RegisterViewClass("CBurstProcView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CBurstProcView>(document, parent);
    });
    RegisterViewClass("CBurstContourView", [](fw::Document* document, QWidget* parent) {
        return std::make_unique<CBurstContourView>(document, parent);
    });
}
