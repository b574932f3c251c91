/*
 * Fills, refills and stores the graphs of a wave view, leaving the graph class, the default graph
 * and the switching of quantities to its subclasses. The initial update runs the base class first
 * and then makes a default graph, unless an archive is to deliver the graphs through Serialize.
 * Later updates with a nonzero hint reload the data of each graph.
 */
#include "views/waveview.h"

#include "documents/burststsdoc.h"
#include "framework/commandtable.h"
#include "platform/archive.h"
#include "workspace/appstate.h"

CWaveView::CWaveView(fw::Document* document, QWidget* parent) : CPEView(document, parent)
{
    // The hint must be nonzero: with 0, OnUpdate would stop after the base class and reload
    // nothing.
    OnCommand(fw::cmd::kRefreshWindow, [this] { OnUpdate(nullptr, 1); });
}

CBurstTSDoc* CWaveView::WaveDocument() const
{
    return dynamic_cast<CBurstTSDoc*>(GetDocument());
}

bool CWaveView::IsReadingWorkspace() const
{
    return CMyDocument::IsReadingWorkspace(GetDocument());
}

QObject* CWaveView::FrameReceiver() const
{
    return frameObject != nullptr ? frameObject : parentWidget();
}

void CWaveView::OnInitialUpdate()
{
    CPEView::OnInitialUpdate();
    // While a workspace is read the graphs come from its archive.
    if (!IsReadingWorkspace())
        CreateGraph();
}

void CWaveView::OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint)
{
    CPEView::OnUpdate(sender, hint);
    if (hint == 0)
        return;
    for (int i = 0; i < GetGraphCount(); ++i)
        LoadData(GetGraphAt(i));
}

bool CWaveView::IsQuantityShown(CPEGraph& graph, int quantity) const
{
    return graph.FindAxisIndex(quantity, -1) != -1;
}

void CWaveView::AddQuantityCommands(std::span<const QuantityCommand> commands)
{
    for (const QuantityCommand& c : commands) {
        // Copied by value because the handlers outlive this call, while the rows behind the span
        // need not.
        const int quantity = c.quantity;
        OnCommand(c.command, [this, quantity] {
            if (CPEGraph* graph = GetGraph())
                SwitchSeries(graph, quantity);
        });
        // The qualified name is needed because CWaveView's own OnUpdate hides the command
        // overload.
        fw::CommandTarget::OnUpdate(c.command, [this, quantity](fw::CommandState& s) {
            if (CPEGraph* graph = GetGraph())
                s.checked = IsQuantityShown(*graph, quantity);
        });
    }
}

CPEGraph* CWaveView::LoadWaveGraph(fw::Archive& ar)
{
    CPEGraph* graph = LoadGraph(ar, GraphClassName());
    graph->SetupMenuFull();
    graph->ApplyAxes();
    graph->Refresh();
    return graph;
}

void CWaveView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        std::int32_t count = GetGraphCount();
        ar.Exchange(count);
        for (int i = 0; i < count; ++i)
            GetGraphAt(i)->Serialize(ar);
        return;
    }
    // Reading follows the order written above: the count first, then one archive per graph.
    std::int32_t count = 0;
    ar.Exchange(count);
    // A view lays out at most a few graphs; a larger count is damage.
    if (count < 0 || count > CPEGraph::kMaxAxes)
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    for (int i = 0; i < count; ++i)
        LoadWaveGraph(ar);
}
