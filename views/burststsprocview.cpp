#include "views/burststsprocview.h"

#include "views/bursttsprocgraph.h"

namespace {

// The "Wave parameters" toolbar.
constexpr CWaveView::QuantityCommand kParameterCommands[] = {
    {33035, 38}, // "Wave count": missing and bad percentages
    {33036, 39}, // "Wave status": status flags
    {33037, 40}, // "Wave height"
    {33038, 42}, // "Wave period - spectra based": Tp, Tm02, Tz
    {33039, 41}, // "Wave period - timeseries based": T3, T10, Tmax
    {33040, 43}, // "Wave direction": DirTp, SprTp, mean direction
    {33041, 44}, // "Wave pressure": pressure, AST, ice, cell position
};

} // namespace

CBurstTSProcView::CBurstTSProcView(fw::Document* document, QWidget* parent)
    : CBurstTSView(document, parent, NoHeaderCommands{})
{
    AddQuantityCommands(kParameterCommands);
}

int CBurstTSProcView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kParameterCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

void CBurstTSProcView::SwitchSeries(CPEGraph* graph, int quantity)
{
    auto* ts = dynamic_cast<CBurstTSProcGraph*>(graph);
    if (ts == nullptr)
        return;
    int modeA = 0;
    int modeB = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    ts->GetXScale(modeA, modeB, minimum, maximum);
    ts->AddQuantityAxis(quantity);
    ts->ApplyAxes();
    LoadData(ts);
    // The refill set the whole window; the zoomed range returns.
    ts->SetXScale(modeA, modeB, minimum, maximum);
    ts->ApplyAxes();
    ts->Refresh();
}

bool CBurstTSProcView::OnUserMessage(const fw::UserMessageEvent& message)
{
    return CWaveView::OnUserMessage(message);
}
