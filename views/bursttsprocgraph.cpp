#include "views/bursttsprocgraph.h"

#include "charts/chartapi.h"
#include "platform/archive.h"
#include "views/wavequantities.h"

namespace {

// The labels of the twelve status lines of the status axis, bottom up.
constexpr const char* kStatusLabels[] = {
    "|lNo Pressure",   "|lLow Pressure",    "|lLow Amp",           "|lWhite noise",
    "|lUnr. estimate", "|lNever processed", "|lAST out of bounds", "|lDirection ambiguity",
    "|lLow pressure peak", "|lClose to clip", "|lAST high loss",   "|lHigh Tilt",
};

} // namespace

void CBurstTSProcGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    InitLineDefaults("Wave parameters");
    if (chart_)
        chart_->setInt(2983, 200);
}

int CBurstTSProcGraph::QuantityOfAxis(const CPEAxis& axis) const
{
    return wavegraph::QuantityOfSubsets(wavegraph::ParameterQuantities(), axis);
}

void CBurstTSProcGraph::CreateDefaultAxes()
{
    AddQuantityAxis(40);
    AddQuantityAxis(42);
    AddQuantityAxis(43);
}

void CBurstTSProcGraph::AddQuantityAxis(int quantity)
{
    ApplyStatusLabels();
    wavegraph::AddQuantity(*this, wavegraph::ParameterQuantities(), quantity);
}

void CBurstTSProcGraph::Serialize(fw::Archive& ar)
{
    CBurstTSGraph::Serialize(ar);
    // The load emptied the y-line texts and wrote back only the graph's own
    // y lines; as for the status axes, the labels return unless the graph
    // has y lines of its own in that array.
    if (ar.IsLoading() && YLines().GetCount() == 0)
        ApplyStatusLabels();
}

void CBurstTSProcGraph::ApplyStatusLabels()
{
    if (!chart_)
        return;
    int index = 0;
    for (const char* label : kStatusLabels)
        chart_->setElemText(3214, index++, label);
}
