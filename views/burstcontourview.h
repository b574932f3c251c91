// CBurstContourView: the directional-spectrum pane (32794) of both wave
// documents' child frames. One CBurstContourGraph of the current burst's
// directional spectrum; the "Dir spectrum" toolbar (33048-33050) chooses the
// spectrum shown (AST, velocity or pressure).
//
// Archive: the graph's archive, then the spectrum type (int32). A view is
// always stored with its graph: one with its defaults is made first.
#pragma once

#include "views/waveview.h"

#include <QPointer>

class CBurstContourGraph;
class CCustomize2DAxisDlg;

class CBurstContourView : public CWaveView {
    Q_OBJECT

public:
    explicit CBurstContourView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    ~CBurstContourView() override;
    const char* GetRuntimeClassName() const override { return "CBurstContourView"; }

    // The spectrum type of a "Dir spectrum" command, -1 for none.
    static int SpectrumTypeOfCommand(int command) noexcept;

    // The graph with its defaults showing the AST spectrum.
    void CreateGraph() override;
    // Here the "quantity" is the spectrum type: the graph shows it and is
    // refilled.
    void SwitchSeries(CPEGraph* graph, int spectrumType) override;
    bool IsQuantityShown(CPEGraph& graph, int spectrumType) const override;
    void LoadData(CPEGraph* graph) override;
    void Serialize(fw::Archive& ar) override;

    void ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor) override;
    void OnScalingDialogClosed() override;
    // Flips the chart's fixed-scaling menu item and fixes or releases the
    // frequency, direction and colour ranges.
    void ToggleFixedScaling(CPEGraph* graph, int axisIndex) override;

    CBurstContourGraph* GetContourGraph() const;
    CCustomize2DAxisDlg* GetAxisDialog() const;

protected:
    const char* GraphClassName() const override { return "CBurstContourGraph"; }

private:
    QPointer<CCustomize2DAxisDlg> axisDialog_;
};

// Registers the five wave view classes (and the wave graphs) by name.
void RegisterWaveViewClasses();
