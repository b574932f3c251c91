// CPEContourView: the main view of a continuous document's child frame, and
// of the processed wave document's, whose spectrograms it draws over time
// and frequency. One quantity as a colour contour over time and distance
// (or depth, or frequency): the
// chart (CPEContourGraph) gives the axes, colour scale and markers; the
// cells are painted by an image window over the chart's grid from a grid
// thinned to the window's pixels (CContourData), rebuilt whenever the data,
// the quantity, the zoom or the window size change.
//
// The mouse: moving over the grid shows the time, position and value of
// the cell under the cursor in the chart's table text; a click picks a time
// point (a "|TP" marker), a shift-click or a click in mouse mode 1 picks a
// cell (a "|RC" marker), a click on a marker removes it. A zoom is widened
// to whole cells; the click that ends a zoom picks nothing.
//
// Messages posted to the child frame: 2024 (wparam 2, the four visible-range
// doubles), 2026 (wparam the quantity: a cell picked or removed), 2027 (a
// time point picked or removed, or the quantity changed). Messages the view
// takes: 2025 (lparam a point index: the playback marker moves there), 2029
// (nothing shown changes) and 2030 (the view to the clipboard: wparam 0 or 1
// a scalable picture and an image, 2 an image).
//
// Printing puts the whole view (chart and image) on one page, as large as
// fits inside margins of 12.7 mm and with its proportions kept.
//
// Archive: the graph's archive, then the quantity (int32). A view is always
// stored with its graph: one with its defaults is made first.
#pragma once

#include "charts/chart.h"
#include "charts/peview.h"
#include "documents/mydocument.h"
#include "views/contourdata.h"
#include "views/legendwnd.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <string>

class CBurstTSProcDoc;
class CContTSDoc;
class CPEContourGraph;
class QPainter;
class QPrinter;

class CPEContourView : public CPEView, public CContourOwner, public FramedView, public ArchivedView {
    Q_OBJECT

public:
    static constexpr int kMessageRange = 2024;
    static constexpr int kMessageCell = 2026;
    static constexpr int kMessageTimePoint = 2027;
    static constexpr int kMessagePlayback = 2025;
    static constexpr int kMessageQuery = 2029;
    static constexpr int kMessageClipboard = 2030;
    // The margin of a printed page on each side, in millimetres.
    static constexpr double kPrintMarginMm = 12.7;
    // The least size the print preview opens at.
    static constexpr int kPreviewMinWidth = 900;
    static constexpr int kPreviewMinHeight = 700;

    explicit CPEContourView(fw::Document* document = nullptr, QWidget* parent = nullptr);
    ~CPEContourView() override;
    const char* GetRuntimeClassName() const override { return "CPEContourView"; }

    // The quantity of a command of the "Profile" toolbar, -1 for none.
    static int QuantityOfCommand(int command) noexcept;
    // The read-out of one grid point; the date in the platform's short form.
    // `positionName` is "Dist" for the profile documents, "Frequency" for
    // the processed wave document.
    static std::string FormatReadout(double oleTime, double position, double value,
                                     const char* positionName = "Dist");
    // Where a client area of `client` pixels goes on a page of `page`
    // device pixels with `dotsPerMm` pixels a millimetre, its origin
    // `offset` pixels into the paper: inside the print margin (less the
    // offset, never below 0) on each side, as large as fits with its
    // proportions kept, at the top left. Empty when nothing fits.
    static QRect FitToPage(const QSize& client, const QSize& page, double dotsPerMm, const QPoint& offset);

    void OnInitialUpdate() override;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override;
    // Commands 33002-33023: the quantity shown; true when handled.
    bool OnQuantityCommand(int command);
    bool ExecuteCommand(int id) override;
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

    // Chart notifications.
    void OnChartNotify3954(CPEGraph* graph) override;
    void OnChartNotify3961(CPEGraph* graph, int controlId) override;
    void OnChartNotify3966(CPEGraph* graph) override;
    void OnChartNotify3967(CPEGraph* graph) override;
    void OnChartNotify3969(CPEGraph* graph) override;
    void OnChartNotify3971(CPEGraph* graph) override;
    void OnChartNotify3980(CPEGraph* graph) override;
    void OnChartNotify3981(CPEGraph* graph) override;
    void OnChartNotify3982(CPEGraph* graph) override;
    // The colour range chosen in the scaling dialog.
    bool SetColourRange(CPEGraph& graph, double minimum, double maximum) override;

    // The playback marker to the point (message 2025).
    void MoveTimeMarker(int point);
    // The view to the clipboard (message 2030): 0 or 1 a scalable picture
    // and an image of the client area, 2 an image.
    void CopyToClipboard(int kind);
    // The view on one page of the printer; false when nothing was printed.
    bool PrintTo(QPrinter& printer);
    // The view drawn on a page of `page` pixels from the paper's corner;
    // false when it does not fit.
    bool RenderPage(QPainter& painter, const QSize& page, double dotsPerMm);
    // "&Print...": the print dialog, then the page.
    void OnFilePrint();
    // "Print Pre&view".
    void OnFilePrintPreview();
    // The chart export dialog of the right-click menu, and what it chose.
    void OnExportDialog();

    bool IsFullGrid() const noexcept { return fullGrid_; }
    bool IsZoomHold() const noexcept { return zoomHold_; }
    // The index of the playback marker among the time markers, -1 for none.
    int GetPlaybackMarker() const noexcept { return timeAnnotation_; }

    // The frame the view sits in, and where its messages go (set by the
    // frame; the parent widget when not set).
    DocumentFrame* frame = nullptr;
    QObject* frameObject = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool OnUserMessage(const fw::UserMessageEvent& message) override;

private:
    // The graph with its defaults and the overlays; null when no chart.
    CPEContourGraph* MakeGraph();
    void CreateOverlays();
    // What a picture of the chart draws over the plot: the windows laid
    // over it, as they show now.
    pe::Chart::OverlayPainter PictureOverlay();
    QObject* FrameReceiver() const;
    CContTSDoc* ContinuousDocument() const;
    // The processed wave document, whose spectrograms the view draws over
    // time and frequency; null for the profile documents.
    CBurstTSProcDoc* WaveDocument() const;
    // The frequency rows of the wave document for `quantity`: up to the
    // highest resolvable wave frequency, half of that for the direction
    // quantities of the surface-track method.
    void SetWaveGeometry(CBurstTSProcDoc& doc, int quantity);
    // A click on burst `point` of the wave spectrogram in the cursor mode.
    void PickWavePoint(CPEGraph& graph, double x);
    // The zoom widened to whole cells, the range sent to the frame, the
    // chart rebuilt and the overlays laid again.
    void AfterZoom(CPEGraph& graph);
    // The zoom window of one axis widened to whole columns (x) or rows.
    void SnapZoom(pe::ChartApi& chart, bool x);
    void RedrawAfterSnap(CPEGraph& graph);
    // Whether the mouse gives a read-out: in every mouse mode but 0 over a
    // profile document, in the cursor mode over the wave spectrogram.
    bool ReadoutRuns() const;
    // The read-out of the image cell at (x, y) in graph units; empty off
    // the image.
    std::string ReadoutAt(CPEGraph& graph, double x, double y) const;
    void ShowReadout(pe::ChartApi& chart, const std::string& text);
    // A read-out on show is written again from the image as it is now, or
    // taken away when the mouse point gives none.
    void RefreshReadout();
    // The chart's data as text, with the full grid in the chart, to the
    // clipboard (destination 0) or a file (1).
    void ExportGridText(int destination, const std::string& path);
    // The time markers shifted past a removed one.
    void TimeMarkerRemoved(int index);
    void ClearMouseState(pe::ChartApi& chart, CPEGraph& graph);
    // A click on the chart: a marker removed, a cell or a time point picked.
    void PickAt(CPEGraph* graph, bool shift);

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
    bool buttonHeld_ = false;
    std::int32_t timeAnnotation_ = -1;
    std::int32_t nextTimeAnnotation_ = -1;
};
