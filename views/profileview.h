// CProfileView: the profile pane of a continuous document's child frame.
// One CProfileGraph whose curves follow the time markers of the frame's
// main view (the contour view): one curve per marker in its colour.
//
// Archive (inside the document's part of the workspace file):
//   graphs   int32 count, then each graph's archive
#pragma once

#include "charts/peview.h"
#include "documents/mydocument.h"

#include <QDialog>

class CCustomize2DAxisDlg;
class CProfileGraph;

class CProfileView : public CPEView, public FramedView, public ArchivedView {
    Q_OBJECT

public:
    explicit CProfileView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    ~CProfileView() override;
    const char* GetRuntimeClassName() const override { return "CProfileView"; }

    // The view whose contour graph the curves follow (set by the frame).
    CPEView* mainView = nullptr;
    // The frame the view sits in (set by the frame).
    DocumentFrame* frame = nullptr;

    virtual void CreateGraph();
    // The curves of the main view's markers (axis quantity q).
    virtual void SwitchSeries(CProfileGraph* graph, int axisQuantity, bool zeroBased);
    // A range message forwarded from the contour view: 1, 2 set the y
    // range, 3-5 zoom, 6 undoes the zoom. Returns 1.
    int OnScaleMessage(int kind, const double range[4]);

    void OnInitialUpdate() override;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override;
    void LoadData(CPEGraph* graph) override;
    void ToggleFixedScaling(CPEGraph* graph, int axisIndex) override;
    // "Scaling..." opens the view's own 2-D dialog: the profile's x axis
    // holds the quantity's values, not times.
    void ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor) override;
    void OnScalingDialogClosed() override;
    CCustomize2DAxisDlg* GetAxisDialog() const;
    DocumentFrame* GetParentFrame() override { return frame; }
    void Serialize(fw::Archive& ar) override;

    CProfileGraph* GetProfileGraph() const;

private:
    QPointer<CCustomize2DAxisDlg> axisDialog_;
};

// Registers the graph and view classes of the views.
void RegisterViewClasses();
