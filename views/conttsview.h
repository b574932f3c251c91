// CContTSView: the "Timeseries" pane of a continuous document's child
// frame. One CContTSGraph on which the "Current" toolbar (commands
// 32968-33001) adds and removes quantities: whole-axis quantities for a
// chosen cell, per-cell quantities as one series per cell marker of the
// frame's main view (the contour view). "&Refresh Window" (32852) reloads
// every graph from the document.
//
// The frame sets the main view and itself; it hands the view the cell
// changes of the contour view (OnCellsChanged, message 2026) and the range
// changes (SyncZoom, message 2024).
//
// Archive (inside the document's part of the workspace file):
//   graphs   int32 count, then each graph's archive
#pragma once

#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/mydocument.h"

class CContTSGraph;

class CContTSView : public CPEView, public FramedView, public ArchivedView, public DefaultGraphView {
    Q_OBJECT

public:
    static constexpr const char* kClassName = "CContTSView";
    static constexpr int kFirstCommand = 32968;
    static constexpr int kLastCommand = 33001;
    // Commands from here on need no cell marker.
    static constexpr int kFirstWholeAxisCommand = 32990;

    explicit CContTSView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return kClassName; }

    // The axis quantity of a "Current" toolbar command; -1 for none.
    static int AxisQuantityOfCommand(int command) noexcept;

    // The view whose current graph's y lines are the selected cells (set
    // by the frame).
    CPEView* mainView = nullptr;
    // The frame the view sits in (set by the frame).
    DocumentFrame* frame = nullptr;

    // DefaultGraphView: a graph with "Sensors" and "Attitude".
    void CreateDefaultGraph() override;
    // Adds the axis of `axisQuantity` to `graph`, or removes it when it is
    // there (the last axis stays), then reloads the graph's data with its x
    // scale kept. Whole-axis quantities 0-5 ask for a cell on a data set of
    // several cells or of a current meter; a cancelled question changes
    // nothing.
    void AddQuantity(CPEGraph* graph, int axisQuantity);
    // The depth-cell question: the cell index chosen, or -1 when cancelled.
    int AskCell(int cells);
    // The contour view's cell markers changed (message 2026, with the
    // contour quantity): every per-cell axis follows the markers, or the
    // quantity's per-cell axis is opened when there is none; then the data
    // are loaded again. Returns 1.
    int OnCellsChanged(int contourQuantity);

    void OnInitialUpdate() override;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override;
    void LoadData(CPEGraph* graph) override;
    DocumentFrame* GetParentFrame() override { return frame; }
    void Serialize(fw::Archive& ar) override;

    CContTSGraph* GetTimeSeriesGraph() const;

private:
    CContTSDoc* ContinuousDocument() const;
    // The main view's cell markers; an empty set without main view.
    const CAnnotations& CellMarkers() const;
    bool SecondHead() const;
    void OnQuantityCommand(int command);
    void UpdateQuantityCommand(fw::CommandState& state);
};

// A range change that the child frame relays (message 2024) applied to a
// pane view's current graph: kinds 0 and 2 set the x range (range[0],
// range[1]) as fixed, 3-5 zoom to the range, 6 undoes the zoom, any other
// kind changes nothing. The range is kept as the view's last range. Returns
// 1.
int SyncZoom(CPEView& view, int kind, const double range[4]);

// Registers the time-series graph and view classes.
void RegisterTimeSeriesClasses();
