// CBurstTSProcView: the wave parameter view, pane 32792 of a processed wave
// document's child frame. One CBurstTSProcGraph of wave parameters and
// status flags per burst slot; the "Wave parameters" toolbar (33035-33041)
// shows and hides its quantities, keeping the zoomed time range. It follows
// the zoom of the frame's main view (SyncZoom, views/conttsview.h).
#pragma once

#include "views/burststsview.h"

class CBurstTSProcView : public CBurstTSView {
    Q_OBJECT

public:
    explicit CBurstTSProcView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CBurstTSProcView"; }

    static int QuantityOfCommand(int command) noexcept;

    // As the header view, but the x scale read before the switch is set
    // back after the refill, so a zoomed time range stays.
    void SwitchSeries(CPEGraph* graph, int quantity) override;

protected:
    const char* GraphClassName() const override { return "CBurstTSProcGraph"; }
    // The parameter view's own map: no 2025 of its own.
    bool OnUserMessage(const fw::UserMessageEvent& message) override;
};
