// CPEGraph: one chart as the program thinks of it. It owns one chart
// (pe::ChartApi: the QCustomPlot widget, or a fake in tests), a stack of at
// most 16 y axes (CPEAxis, each with its series CPESubset), two annotation
// sets (y lines and x lines, the views' time markers), the range settings of
// its x, y, secondary y and z (colour) scales, the cursor and hit helpers of
// the views, the chart's right-click menu, and its archive inside the
// workspace file.
//
// A view creates a graph by class name (CreateGraph), makes its chart
// (CreateChart), then either runs InitDefaults and fills it, or reads it
// from a workspace (Serialize).
//
// Virtuals for the graph families (contour, profile, time-series and wave
// graphs), in slot order:
//   InitDefaults        the chart's default set-up
//   SetupMenuFull       the right-click menu with every built-in item
//   SetupMenuReduced    the reduced menu shown at a right click
//   FixScaling          pins x, y and the secondary y (or z) to what shows
//   AutoScaling         releases them
//   QuantityOfAxis      the family's quantity of an axis read from a
//                       workspace, from its subsets' ids and right-scale
//                       flags; -1 here (no quantity). Axes of quantities 11
//                       and 39 get their status lines back.
// Families that fill themselves with data add their own fill and series
// choice.
//
// Archive (little-endian):
//   id, row, column, x mode A, x mode B      int32
//   x minimum, x maximum                     float64
//   axes        element count (at most 16), each CPEAxis archive
//   y lines     element count (at most 16), each CPEAnnotation archive
//   x lines     the same
//   state block uint32 length, then the chart's stored state (it begins
//               with the chart's own magic and version)
// A block that is not ours (a workspace of another build) is passed over by
// its length, and the chart is rebuilt from InitDefaults and the archived
// axes, subsets and annotations. Any damage (a count or length past the
// end, a number that is not finite, more than 16 axes or lines) raises
// fw::ArchiveException, and the graph is left as it was.
#pragma once

#include "charts/annotations.h"
#include "charts/peaxis.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// The range settings of one scale.
struct CPEScaleRange {
    std::int32_t modeA = 0;
    std::int32_t modeB = 0; // 0 automatic, 3 fixed
    double minimum = 0.0;
    double maximum = 100.0;
    double lower = -1.7976931348623157e308;
    double upper = 1.7976931348623157e308;
};

class CPEGraph {
public:
    static constexpr int kMaxAxes = 16;
    static constexpr int kFirstChartId = 3000;
    // Chart kind of the colour-contour chart, the only one that fixes z.
    static constexpr int kContourKind = 312;
    static constexpr const char* kMaxAxesMessage =
        "The maximum number of stacked axes is 16.\rPlease remove one or more axis\ror open a new window.";

    CPEGraph();
    virtual ~CPEGraph();
    CPEGraph(const CPEGraph&) = delete;
    CPEGraph& operator=(const CPEGraph&) = delete;

    // The registry name of the graph's class.
    virtual const char* GetRuntimeClassName() const { return "CPEGraph"; }

    // --- chart
    // Makes the chart over the parent's client rectangle; true when one
    // came back.
    bool CreateChart(QWidget* parent, int id);
    bool CreateChartWindow(const QRect& rect, QWidget* parent, int id);
    // Takes a chart made elsewhere (tests) as if CreateChartWindow made it.
    void AttachChart(std::unique_ptr<pe::ChartApi> chart, int id);
    // Hands the chart to every axis, subset and annotation set.
    void SetChartHandle(pe::ChartApi* chart);
    void DestroyChart();
    bool HasChartWindow() const noexcept { return chart_ != nullptr; }
    pe::ChartApi* GetChart() const noexcept { return chart_.get(); }
    void MoveChart(int x, int y, int width, int height);
    // Full re-initialise, rebuild and a repaint without erasing.
    void Refresh();
    void RefreshPartial();
    void ClearData();
    // Subtitle 2110: the time as its owner formats it (CSystemTime::Format).
    void SetTimeSubtitle(std::string_view formattedTime);
    void ShowExportDialog();
    void Print();

    // How charts are made: by default the QCustomPlot widget as a child of
    // the parent; tests make fakes. Null restores the default.
    using ChartFactory = std::function<std::unique_ptr<pe::ChartApi>(const QRect& rect, QWidget* parent, int id)>;
    static void SetChartFactory(ChartFactory factory);
    // Where the mouse cursor is, in global coordinates: QCursor by default;
    // tests set a point. Null restores the default.
    using CursorSource = std::function<QPoint()>;
    static void SetCursorSource(CursorSource source);

    // --- ranges (each setter stores, then sends)
    void SetXScale(int modeA, int modeB, double minimum, double maximum);
    void SetYScale(int modeA, int modeB, double minimum, double maximum);
    void SetYScale2(int modeA, int modeB, double minimum, double maximum);
    void SetZScale(int mode, double minimum, double maximum);
    void GetXScale(int& modeA, int& modeB, double& minimum, double& maximum);
    void SetXLimits(double lower, double upper);
    void SetYLimits(double lower, double upper);
    void SetYRange(double minimum, double maximum);
    bool IsNotFixed() const noexcept;
    const CPEScaleRange& XRange() const noexcept { return x_; }
    const CPEScaleRange& YRange() const noexcept { return y_; }
    const CPEScaleRange& Y2Range() const noexcept { return y2_; }
    const CPEScaleRange& ZRange() const noexcept { return z_; }
    int GetChartKind();

    // --- zoom; range = x from, x to, y from, y to
    void SetZoomWindow(int kind, const double range[4]);
    void UndoZoom();
    bool GetViewRange(double& xFrom, double& xTo, double& yFrom, double& yTo);

    // --- mouse and cursor
    QPoint GetCursorPosInChart() const;
    // The axis under the cursor, or the number of axes for none.
    int AxisIndexUnderCursor();
    // The last mouse point in graph units of axis 0; false outside the grid.
    bool PixelToGraph(double& x, double& y);
    // The point nearest to x, 0 .. points - 1 (0 without points).
    int IndexFromX(double x);
    // An x line at point `index` (the chart's current point when negative),
    // labelled with its time; returns the index, or -1 when there is no such
    // point (nothing drawn).
    int ShowTimeCursor(int index);

    // --- axes
    // Toggles: an axis already showing (quantity, number) is removed and
    // null returned; else a new axis for the caller to fill (then
    // ApplyAxes), or null with a message when 16 exist.
    CPEAxis* AddAxis(int quantity, int number);
    void RemoveAxis(int axisIndex);
    // Writes the whole stack, renumbering axes and series.
    void ApplyAxes();
    int FindAxisIndex(int quantity, int number) const;
    CPEAxis* FindAxis(int axisIndex) const;
    CPESubset* FindSubset(int id) const;
    int GetSubsetIds(std::vector<int>& ids, std::vector<int>& numbers) const;
    int GetTotalSubsetCount() const;
    void GetFlaggedSubsets(std::vector<std::int32_t>& listA, std::vector<std::int32_t>& listB) const;
    int GetAxisCount() const noexcept { return static_cast<int>(axes_.size()); }
    CPEAxis* GetAxisAt(int i) const
    {
        return i >= 0 && i < GetAxisCount() ? axes_[static_cast<std::size_t>(i)].get() : nullptr;
    }

    // --- family virtuals (see the top of this file)
    virtual void Serialize(fw::Archive& ar);
    virtual void InitDefaults();
    virtual void SetupMenuFull();
    virtual void SetupMenuReduced();
    virtual void FixScaling();
    virtual void AutoScaling();
    virtual int QuantityOfAxis(const CPEAxis& axis) const;

    // --- plain fields
    int GetId() const noexcept { return id_; }
    int GetRow() const noexcept { return row_; }
    int GetColumn() const noexcept { return column_; }
    void SetRow(int row) noexcept { row_ = row; }
    void SetColumn(int column) noexcept { column_ = column; }
    int GetQuantity() const noexcept { return quantity_; }
    void SetQuantity(int quantity) noexcept { quantity_ = quantity; }
    CAnnotations& YLines() noexcept { return yLines_; }
    CAnnotations& XLines() noexcept { return xLines_; }

    // The face name of the kit's standard font (the application font).
    static std::string StandardFontFace();

protected:
    void SetupMenu(bool full);

    std::int32_t id_ = 0;
    std::unique_ptr<pe::ChartApi> chart_;
    std::int32_t row_ = 0;
    std::int32_t column_ = 0;
    CPEScaleRange x_;
    CPEScaleRange y_;
    CPEScaleRange y2_;
    CPEScaleRange z_;
    std::vector<std::unique_ptr<CPEAxis>> axes_;
    std::int32_t quantity_ = 1;
    CAnnotations yLines_;
    CAnnotations xLines_;
};

// Graphs and views are made by class name (the workspace file stores class
// names of views; views make their graphs by class).
using GraphFactory = std::function<std::unique_ptr<CPEGraph>()>;
void RegisterGraphClass(const std::string& className, GraphFactory factory);
// Null for a name no class registered.
std::unique_ptr<CPEGraph> CreateGraph(std::string_view className);
// Registers the classes of this folder (CPEGraph, CPEView); defined with
// the view base.
void RegisterChartClasses();
