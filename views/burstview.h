// CBurstView: the burst pane (32792) of a raw wave document's child frame.
// One CBurstGraph of the current burst's samples; the "Wave burst" toolbar
// (33030-33034) shows and hides its quantities.
#pragma once

#include "views/waveview.h"

class CBurstGraph;

class CBurstView : public CWaveView {
    Q_OBJECT

public:
    explicit CBurstView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CBurstView"; }

    static int QuantityOfCommand(int command) noexcept;

    // The graph takes the instrument's beams and family from the document
    // before its default axes are made.
    void CreateGraph() override;
    void SwitchSeries(CPEGraph* graph, int quantity) override;
    void LoadData(CPEGraph* graph) override;
    void Serialize(fw::Archive& ar) override;

    CBurstGraph* GetBurstGraph() const;

protected:
    const char* GraphClassName() const override { return "CBurstGraph"; }

private:
    // Whether a fourth beam is drawn: the document's instrument.
    void TakeInstrument(CBurstGraph& graph) const;
};
