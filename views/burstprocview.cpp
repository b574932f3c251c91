/*
 * Shows the current burst's spectra in one graph and connects toolbar commands to its quantities.
 * A switch changes the graph's axes first and then refills it, because the graph reads the series
 * its axes name. The scaling dialog is held by a guarded pointer that both its closing and the
 * view's destruction take care of.
 */
#include "views/burstprocview.h"

#include "charts/chartapi.h"
#include "charts/customize2daxisdlg.h"
#include "documents/burststsdoc.h"
#include "views/burstprocgraph.h"

namespace {

// The "Wave spectrum" toolbar of the panes.
constexpr CWaveView::QuantityCommand kSpectrumCommands[] = {
    {33046, 49}, // energy density
    {33047, 50}, // direction and spread
};

} // namespace

CBurstProcView::CBurstProcView(fw::Document* document, QWidget* parent) : CWaveView(document, parent)
{
    AddQuantityCommands(kSpectrumCommands);
}

CBurstProcView::~CBurstProcView()
{
    // A dialog that is still open goes with the view, and one already destroyed has left the
    // pointer null.
    if (axisDialog_)
        delete axisDialog_.data();
}

int CBurstProcView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kSpectrumCommands)
        if (c.command == command)
            return c.quantity;
    // No quantity in the table is negative, so -1 cannot be mistaken for one.
    return -1;
}

CBurstProcGraph* CBurstProcView::GetProcGraph() const
{
    return dynamic_cast<CBurstProcGraph*>(GetGraph());
}

CCustomize2DAxisDlg* CBurstProcView::GetAxisDialog() const
{
    return axisDialog_.data();
}

void CBurstProcView::CreateGraph()
{
    auto* graph = dynamic_cast<CBurstProcGraph*>(AddGraph(GraphClassName()));
    if (graph == nullptr)
        return;
    graph->InitDefaults();
    graph->CreateDefaultAxes();
    // The axes must exist before they are applied. No spectrum is loaded here.
    graph->ApplyAxes();
    graph->Refresh();
}

void CBurstProcView::SwitchSeries(CPEGraph* graph, int quantity)
{
    auto* proc = dynamic_cast<CBurstProcGraph*>(graph);
    if (proc == nullptr)
        return;
    proc->AddQuantityAxis(quantity);
    proc->ApplyAxes();
    // FillSpectrum collects its series ids from the axes, so loading before the change would fetch
    // the old set.
    LoadData(proc);
}

void CBurstProcView::LoadData(CPEGraph* graph)
{
    auto* proc = dynamic_cast<CBurstProcGraph*>(graph);
    CBurstTSDoc* doc = WaveDocument();
    if (proc != nullptr && doc != nullptr)
        proc->FillSpectrum(*doc);
}

void CBurstProcView::ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor)
{
    ShowAxisDialog(*this, axisDialog_, graph, axisIndex, cursor);
}

void CBurstProcView::OnScalingDialogClosed()
{
    axisDialog_ = nullptr;
}

void CBurstProcView::ToggleFixedScaling(CPEGraph* graph, int axisIndex)
{
    // The base runs first because the menu state read below must be the new one. It is called even
    // for a null graph, which is tested only afterwards.
    CWaveView::ToggleFixedScaling(graph, axisIndex);
    if (graph == nullptr || graph->GetChart() == nullptr)
        return;
    double check = 0.0;
    graph->GetChart()->get2D(2668, 2, 0, check);
    // Exactly 1.0 fixes the scaling, and the initial 0.0 would lead to automatic scaling.
    if (check == 1.0)
        graph->FixScaling();
    else
        graph->AutoScaling();
    graph->Refresh();
}
