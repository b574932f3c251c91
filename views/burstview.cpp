#include "views/burstview.h"

#include "documents/burststsdoc.h"
#include "platform/archive.h"
#include "views/burstgraph.h"

namespace {

// The "Wave burst" toolbar. "SNR all beams" shows the signal strength in
// dB (4) and "Amplitude all beams" in counts (5), as the "Current" toolbar
// maps its SNR and amplitude buttons.
constexpr CWaveView::QuantityCommand kBurstCommands[] = {
    {33030, 3}, // "Beam velocity"
    {33031, 4}, // "SNR all beams"
    {33032, 5}, // "Amplitude all beams"
    {33033, 6}, // "Correlation all beams"
    {33034, 35}, // "Position": surface position
};

} // namespace

CBurstView::CBurstView(fw::Document* document, QWidget* parent) : CWaveView(document, parent)
{
    AddQuantityCommands(kBurstCommands);
}

int CBurstView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kBurstCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

CBurstGraph* CBurstView::GetBurstGraph() const
{
    return dynamic_cast<CBurstGraph*>(GetGraph());
}

void CBurstView::TakeInstrument(CBurstGraph& graph) const
{
    CBurstTSDoc* doc = WaveDocument();
    if (doc == nullptr)
        return;
    graph.SetBeams(doc->GetFileInfo().m_config.m_beams);
    graph.SetNewestFamily(doc->IsNewestFamily());
}

void CBurstView::CreateGraph()
{
    auto* graph = dynamic_cast<CBurstGraph*>(AddGraph(GraphClassName()));
    if (graph == nullptr)
        return;
    graph->InitDefaults();
    TakeInstrument(*graph);
    graph->CreateDefaultAxes();
    graph->ApplyAxes();
    graph->Refresh();
}

void CBurstView::SwitchSeries(CPEGraph* graph, int quantity)
{
    auto* burst = dynamic_cast<CBurstGraph*>(graph);
    if (burst == nullptr)
        return;
    burst->AddQuantityAxis(quantity);
    burst->ApplyAxes();
    LoadData(burst);
}

void CBurstView::LoadData(CPEGraph* graph)
{
    auto* burst = dynamic_cast<CBurstGraph*>(graph);
    CBurstTSDoc* doc = WaveDocument();
    if (burst != nullptr && doc != nullptr)
        burst->FillBurstSamples(*doc);
}

void CBurstView::Serialize(fw::Archive& ar)
{
    CWaveView::Serialize(ar);
    // The archive does not keep the instrument; a graph read back takes it
    // again, so that a quantity added later draws the fourth beam when the
    // instrument has one.
    if (!ar.IsStoring())
        for (int i = 0; i < GetGraphCount(); ++i)
            if (auto* burst = dynamic_cast<CBurstGraph*>(GetGraphAt(i)))
                TakeInstrument(*burst);
}
