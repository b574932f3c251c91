// CBurstTSView: the wave header view, the main view of a raw wave document's
// child frame. One CBurstTSGraph with a point per burst slot. The "Wave
// header" toolbar (33024-33029) shows and hides its quantities. In the
// cursor mouse mode the chart follows the mouse from burst to burst, and a
// click selects a burst: the time cursor is drawn there and the frame is
// told (message 2025 with the slot), which moves every pane to that burst
// and answers with the same message, on which the view draws its cursor.
#pragma once

#include "views/waveview.h"

class CBurstTSGraph;

namespace fw {
class UserMessageEvent;
}

class CBurstTSView : public CWaveView {
    Q_OBJECT

public:
    explicit CBurstTSView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CBurstTSView"; }

    // The quantity of a "Wave header" command, -1 for none.
    static int QuantityOfCommand(int command) noexcept;

    void CreateGraph() override;
    // Toggles the quantity's axis, applies the axes and refills.
    void SwitchSeries(CPEGraph* graph, int quantity) override;
    void LoadData(CPEGraph* graph) override;

    // A button press on the chart: nothing (the base's point pick is not
    // wanted here).
    void OnChartNotify3954(CPEGraph* graph) override;
    // Cursor tracking in the cursor mouse mode.
    void OnChartNotify3969(CPEGraph* graph) override;
    // Burst selection in the cursor mouse mode.
    void OnChartNotify3971(CPEGraph* graph) override;

    CBurstTSGraph* GetTSGraph() const;

protected:
    // For the wave parameter view, which has its own commands and does not
    // answer the frame's 2025.
    struct NoHeaderCommands {};
    CBurstTSView(fw::Document* document, QWidget* parent, NoHeaderCommands);

    const char* GraphClassName() const override { return "CBurstTSGraph"; }
    // 2025 from the frame: the time cursor at the burst in lParam.
    bool OnUserMessage(const fw::UserMessageEvent& message) override;
};
