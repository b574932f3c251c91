// CBurstProcView: the spectrum pane (32793) of both wave documents' child
// frames. One CBurstProcGraph of the current burst's energy spectra,
// direction and spread; the "Wave spectrum" toolbar (33046, 33047) shows
// and hides its quantities. Its "Scaling" dialog is the plain one of a
// frequency axis (CCustomize2DAxisDlg).
#pragma once

#include "views/waveview.h"

#include <QPointer>

class CBurstProcGraph;
class CCustomize2DAxisDlg;

class CBurstProcView : public CWaveView {
    Q_OBJECT

public:
    explicit CBurstProcView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    ~CBurstProcView() override;
    const char* GetRuntimeClassName() const override { return "CBurstProcView"; }

    static int QuantityOfCommand(int command) noexcept;

    void CreateGraph() override;
    void SwitchSeries(CPEGraph* graph, int quantity) override;
    void LoadData(CPEGraph* graph) override;

    void ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor) override;
    void OnScalingDialogClosed() override;
    // The base's toggle, then the graph's own fixed or automatic scaling
    // by the menu item's new state.
    void ToggleFixedScaling(CPEGraph* graph, int axisIndex) override;

    CBurstProcGraph* GetProcGraph() const;
    CCustomize2DAxisDlg* GetAxisDialog() const;

protected:
    const char* GraphClassName() const override { return "CBurstProcGraph"; }

private:
    QPointer<CCustomize2DAxisDlg> axisDialog_;
};
