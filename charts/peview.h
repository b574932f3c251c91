// CPEView: the base of every chart view. It holds the view's graphs
// (CPEGraph, the first one is the current graph), lays their charts out in
// a grid over its area, turns each chart notification into a virtual
// handler the chart views override, runs the chart's right-click menu,
// keeps one modeless "Scaling" dialog, and offers Export, Zoom Out and
// Print.
//
// Virtuals for the chart views, in slot order:
//   ShowScalingDialog, OnScalingDialogClosed, ToggleFixedScaling,
//   the 23 notification handlers OnChartNotify3954 ... OnChartNotify3980
//   (listed below, each taking the graph whose chart sent it; 3961 also
//   the chart's id), LoadData (graph; empty here), and SetColourRange,
//   which the contour view overrides to set its contour's colour range from
//   the scaling dialog (false here: not a contour view).
//
// Default handlers:
//   3954  a data point hit (hot-spot type 3 or 5) in a cursor mode (2617 of
//         4 or more) becomes the chart's current point (2619)
//   3955  the full menu            3956  records the axis under the cursor,
//                                        then the reduced menu
//   3957  clears the current point  3966  the view is zoomed
//   3967  runs Zoom Out (32950)     3968, 3974  the reduced menu
//   3980  runs the chosen custom menu item
//   the rest do nothing.
// Codes 3958-3960 and 3962-3965 have no handler; a notification from a
// chart that is none of the view's graphs reaches no handler.
//
// Commands: 32840 "&Export Graph Data...", 32950 "Zoom Out" (enabled while
// zoomed), 57607 "&Print...\tCtrl+P" and 57608 print the current graph;
// 57609 "Print Pre&view" has no handler here, so it is disabled in every
// view that offers no preview of its own.
#pragma once

#include "charts/pegraph.h"
#include "framework/view.h"

#include <QPointer>

#include <memory>
#include <string_view>
#include <vector>

class QDialog;

class CPEView : public fw::View {
    Q_OBJECT

public:
    static constexpr int kFirstNotification = 3953;
    static constexpr int kLastNotification = 3982;
    static constexpr int kPrintDirect = 57608;

    explicit CPEView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    // Destroys every chart and deletes the graphs.
    ~CPEView() override;

    virtual const char* GetRuntimeClassName() const { return "CPEView"; }

    // Makes a graph of the class and its chart (child id 3000 + graphs
    // held); null, with the list unchanged, when either cannot be made.
    CPEGraph* AddGraph(std::string_view graphClass);
    // AddGraph, then the graph read from the workspace: the one way every
    // view loads its graphs. A chart that cannot be made, or a damaged
    // archive, raises fw::ArchiveException and no graph is kept.
    CPEGraph* LoadGraph(fw::Archive& ar, std::string_view graphClass);
    CPEGraph* GetGraph() const;
    CPEGraph* FindGraph(const pe::ChartApi* chart) const;
    int GetGraphCount() const noexcept { return static_cast<int>(graphs_.size()); }
    CPEGraph* GetGraphAt(int i) const
    {
        return i >= 0 && i < GetGraphCount() ? graphs_[static_cast<std::size_t>(i)].get() : nullptr;
    }

    void SetMouseMode(int mode);
    int GetMouseMode() const noexcept { return mouseMode_; }
    bool IsZoomed() const noexcept { return zoomed_; }
    int GetMenuAxis() const noexcept { return menuAxis_; }
    int GetRows() const noexcept { return rows_; }
    int GetColumns() const noexcept { return columns_; }
    void SetGrid(int rows, int columns);
    QDialog* GetScalingDialog() const { return scalingDialog_; }
    // x from, x to, y from, y to of the last zoom or scale range.
    double range_[4] = {0.0, 0.0, 0.0, 0.0};

    // A notification of one of the view's charts (the chart's WM_COMMAND).
    void OnChartCommand(int code, pe::ChartApi* chart);

    virtual void ShowScalingDialog(CPEGraph* graph, int axisIndex, QPoint cursor);
    virtual void OnScalingDialogClosed();
    virtual void ToggleFixedScaling(CPEGraph* graph, int axisIndex);
    virtual void OnChartNotify3954(CPEGraph* graph);
    virtual void OnChartNotify3955(CPEGraph* graph);
    virtual void OnChartNotify3956(CPEGraph* graph);
    virtual void OnChartNotify3957(CPEGraph* graph);
    virtual void OnChartNotify3961(CPEGraph* graph, int controlId);
    virtual void OnChartNotify3953(CPEGraph* graph);
    virtual void OnChartNotify3968(CPEGraph* graph);
    virtual void OnChartNotify3970(CPEGraph* graph);
    virtual void OnChartNotify3966(CPEGraph* graph);
    virtual void OnChartNotify3967(CPEGraph* graph);
    virtual void OnChartNotify3969(CPEGraph* graph);
    virtual void OnChartNotify3971(CPEGraph* graph);
    virtual void OnChartNotify3972(CPEGraph* graph);
    virtual void OnChartNotify3973(CPEGraph* graph);
    virtual void OnChartNotify3981(CPEGraph* graph);
    virtual void OnChartNotify3982(CPEGraph* graph);
    virtual void OnChartNotify3974(CPEGraph* graph);
    virtual void OnChartNotify3975(CPEGraph* graph);
    virtual void OnChartNotify3976(CPEGraph* graph);
    virtual void OnChartNotify3977(CPEGraph* graph);
    virtual void OnChartNotify3978(CPEGraph* graph);
    virtual void OnChartNotify3979(CPEGraph* graph);
    virtual void OnChartNotify3980(CPEGraph* graph);
    virtual void LoadData(CPEGraph* graph);
    // The contour view sets its colour range; true when it did.
    virtual bool SetColourRange(CPEGraph& graph, double minimum, double maximum);

    void OnExportGraphData();
    void OnZoomOut();
    void OnFilePrint();

protected:
    // Each chart at (cx * column / columns, cy * row / rows), size
    // (cx / columns, cy / rows), without repainting.
    virtual void OnSize(int cx, int cy);
    // True (no erase) while a chart exists.
    bool OnEraseBkgnd() const;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Connect(CPEGraph& graph);

    std::vector<std::unique_ptr<CPEGraph>> graphs_;
    int rows_ = 0;
    int columns_ = 0;
    QPointer<QDialog> scalingDialog_;
    bool zoomed_ = false;
    int mouseMode_ = 0;
    // Before the first right press no menu item runs.
    int menuAxis_ = -1;
};

using ViewFactory = std::function<std::unique_ptr<CPEView>(fw::Document* document, QWidget* parent)>;
void RegisterViewClass(const std::string& className, ViewFactory factory);
// Null for a name no class registered.
std::unique_ptr<CPEView> CreateView(std::string_view className, fw::Document* document, QWidget* parent);
