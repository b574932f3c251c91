#include "views/burststsview.h"

#include "charts/chartapi.h"
#include "documents/burststsdoc.h"
#include "framework/usermessage.h"
#include "views/bursttsgraph.h"

#include <cmath>
#include <limits>

namespace {

// The "Wave header" toolbar.
constexpr CWaveView::QuantityCommand kHeaderCommands[] = {
    {33024, 10}, // "Status": battery
    {33025, 8},  // "Attitude": heading, pitch, roll
    {33026, 7},  // "Sensors": excursive pressure, temperature
    {33027, 36}, // "Pressure": minimum and maximum pressure
    {33028, 35}, // "Position": blanking, cell position, AST window
    {33029, 37}, // "Beam noise": noise levels
};

constexpr double kNoValue = -99999.0;

} // namespace

CBurstTSView::CBurstTSView(fw::Document* document, QWidget* parent) : CWaveView(document, parent)
{
    AddQuantityCommands(kHeaderCommands);
}

CBurstTSView::CBurstTSView(fw::Document* document, QWidget* parent, NoHeaderCommands) : CWaveView(document, parent)
{
}

int CBurstTSView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kHeaderCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

CBurstTSGraph* CBurstTSView::GetTSGraph() const
{
    return dynamic_cast<CBurstTSGraph*>(GetGraph());
}

void CBurstTSView::CreateGraph()
{
    auto* graph = dynamic_cast<CBurstTSGraph*>(AddGraph(GraphClassName()));
    if (graph == nullptr)
        return;
    graph->InitDefaults();
    graph->CreateDefaultAxes();
    graph->ApplyAxes();
    graph->Refresh();
}

void CBurstTSView::SwitchSeries(CPEGraph* graph, int quantity)
{
    auto* ts = dynamic_cast<CBurstTSGraph*>(graph);
    if (ts == nullptr)
        return;
    ts->AddQuantityAxis(quantity);
    ts->ApplyAxes();
    LoadData(ts);
}

void CBurstTSView::LoadData(CPEGraph* graph)
{
    auto* ts = dynamic_cast<CBurstTSGraph*>(graph);
    CBurstTSDoc* doc = WaveDocument();
    if (ts != nullptr && doc != nullptr)
        ts->FillHeaderSeries(*doc);
}

void CBurstTSView::OnChartNotify3954(CPEGraph*) {}

void CBurstTSView::OnChartNotify3969(CPEGraph* graph)
{
    if (graph == nullptr || graph->GetChart() == nullptr || GetMouseMode() != 2)
        return;
    pe::ChartApi& c = *graph->GetChart();
    double x = 0.0;
    double y = 0.0;
    if (graph->PixelToGraph(x, y)) {
        const int index = graph->IndexFromX(x);
        double value = kNoValue;
        if (!c.get2D(2140, 0, index, value) || !std::isfinite(value) || value == kNoValue)
            return;
        if (c.getInt(2617) == 0) {
            c.setInt(2617, 1);
            c.setInt(2622, 1);
        }
        // No button press is tracked here (3954 does nothing), so the
        // cursor is never held and always follows the mouse.
        c.setInt(2618, 0);
        c.setInt(2619, index);
        return;
    }
    if (c.getInt(2617) != 0) {
        c.setInt(2617, 0);
        c.setInt(2622, 0);
        graph->RefreshPartial();
    }
}

void CBurstTSView::OnChartNotify3971(CPEGraph* graph)
{
    if (graph == nullptr || GetMouseMode() != 2)
        return;
    const int index = graph->ShowTimeCursor(-1);
    graph->Refresh();
    // Without a point under the cursor there is no burst to select; a -1
    // would read as "first burst" to the frame.
    if (index >= 0)
        fw::PostUserMessage(FrameReceiver(), fw::msg::kMovePlayback, 0, index);
}

bool CBurstTSView::OnUserMessage(const fw::UserMessageEvent& message)
{
    if (message.Message() != fw::msg::kMovePlayback)
        return CWaveView::OnUserMessage(message);
    CPEGraph* graph = GetGraph();
    const std::intptr_t index = message.LParam();
    if (graph != nullptr && index >= 0 && index <= std::numeric_limits<int>::max()) {
        graph->ShowTimeCursor(static_cast<int>(index));
        graph->Refresh();
    }
    return true;
}
