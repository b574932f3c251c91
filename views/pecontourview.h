// CPEContourView: the main view of a continuous document's child frame.
// One quantity as a colour contour over time and distance (or depth): the
// chart (CPEContourGraph) gives the axes, colour scale and markers; the
// cells are painted by an image window over the chart's grid from a grid
// thinned to the window's pixels (CContourData), rebuilt whenever the data,
// the quantity, the zoom or the window size change.
//
// Messages posted to the child frame: 2024 (wparam 2, the four visible-range
// doubles), 2026 (wparam the quantity: a cell picked or removed), 2027 (a
// time point picked or removed, or the quantity changed).
//
// Archive: the graph's archive, then the quantity (int32). A view is always
// stored with its graph: one with its defaults is made first.
#pragma once

#include "charts/peview.h"
#include "documents/mydocument.h"
#include "views/contourdata.h"
#include "views/legendwnd.h"

#include <QDialog>
#include <QPointer>

#include <string>

class CContTSDoc;
class CPEContourGraph;

class CPEContourView : public CPEView, public CContourOwner, public FramedView, public ArchivedView {
    Q_OBJECT

public:
    static constexpr int kMessageRange = 2024;
    static constexpr int kMessageCell = 2026;
    static constexpr int kMessageTimePoint = 2027;

    explicit CPEContourView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    ~CPEContourView() override;
    const char* GetRuntimeClassName() const override { return "CPEContourView"; }

    // The quantity of a command of the "Profile" toolbar, -1 for none.
    static int QuantityOfCommand(int command) noexcept;
    // The read-out of one grid point; the date in the platform's short form.
    static std::string FormatReadout(double oleTime, double position, double value);

    void OnInitialUpdate() override;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override;
    // Commands 33002-33023: the quantity shown; true when handled.
    bool OnQuantityCommand(int command);
    void Serialize(fw::Archive& ar) override;
    DocumentFrame* GetParentFrame() override { return frame; }

    // CContourOwner
    bool RebuildContour(const QRect& rect) override;
    bool ContourPaintFlag() const override { return paint_; }
    const CContourData& ContourData() const override { return grid_; }
    CPEGraph* ContourGraph() const override { return GetGraph(); }

    CPEContourGraph* GetContourGraph() const;
    CContourData& Grid() noexcept { return grid_; }
    CContourWnd* ImageWindow() const { return image_; }
    CLegendWnd* LegendWindow() const { return legend_; }
    CTickMaskWnd* TickMaskWindow() const { return mask_; }
    // Lays the three overlays over the chart's grid.
    void PlaceOverlays(bool repaint);

    // The frame the view sits in, and where its messages go (set by the
    // frame; the parent widget when not set).
    DocumentFrame* frame = nullptr;
    QObject* frameObject = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The graph with its defaults and the overlays; null when no chart.
    CPEContourGraph* MakeGraph();
    void CreateOverlays();
    QObject* FrameReceiver() const;
    CContTSDoc* ContinuousDocument() const;

    double lastColumns_ = -1.0;
    double lastRows_ = -1.0;
    QRect lastRect_;
    CContourData grid_;
    QPointer<CContourWnd> image_;
    QPointer<CLegendWnd> legend_;
    QPointer<CTickMaskWnd> mask_;
    bool rebuild_ = false;
    bool paint_ = true;
    bool zoomHold_ = false;
    bool fullGrid_ = false;
    std::int32_t timeAnnotation_ = -1;
    std::int32_t nextTimeAnnotation_ = -1;
};
