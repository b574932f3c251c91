// pe::Chart: one chart window. It keeps every property in its store
// (pe::ChartCore) and draws them with QCustomPlot: line, point and step
// series on up to 16 stacked axes against a time (OLE days) or a plain x
// axis, per-subset x-y curves, annotation lines and texts, and the colour
// contour of a directional spectrum. It lets the user zoom and undo it,
// reports hits and mouse moves, offers its right-click menu, its
// customisation and export dialogs, and prints.
//
// Data are converted when their arrays change; a refresh whose arrays did
// not change reuses the converted series (QCustomPlot shares them).
// Meanings of the property values: chartmeanings.h.
#pragma once

#include "charts/chartcore.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>
#include <qcustomplot.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QDialog;
class QMenu;
class QMouseEvent;
class QPrinter;

namespace pe {

// Where every print of a chart starts: the program gives the print job its
// printer set-up (printer, paper, orientation) here. None: the printer's
// defaults.
void setPrintSetup(std::function<void(QPrinter&)> setup);

class Chart : public QWidget, public ChartCore {
    Q_OBJECT
public:
    // Entry 19: kind (always 304), parent, child id 3000 + n.
    Chart(QWidget* parent, int chartId, int kind = kChartKind);
    ~Chart() override;

    void reinit(bool full) override;
    void rebuildImage() override;
    void redraw() override;
    void invalidate() override;
    void moveChart(int x, int y, int width, int height) override;
    bool convert(int axis, int& px, int& py, double& x, double& y, int direction) override;
    void customize() override;
    void showExportDialog() override;
    bool exportData(int dest, std::string& path) override;
    void print() override;
    void undoZoom() override;

    enum class ExportFormat { Png, Svg, Pdf, Text };
    // Writes the chart (or its data as text) at the given size; through a
    // temporary file, so a failure leaves no file. False when it could not
    // be written.
    bool exportTo(ExportFormat format, const QString& path, int width, int height);
    // The data text, an SVG and an image on the clipboard.
    void exportToClipboard(int width, int height);
    // Renders the chart on one page of the printer.
    bool printTo(QPrinter& printer);

    // What the chart's owner draws over every picture made of the chart
    // (files, clipboard, printer): the windows it lays over the chart on
    // screen are no part of the plot. `grid` is the grid rectangle and
    // `picture` the size of the picture being drawn.
    using OverlayPainter = std::function<void(QPainter& painter, const QRect& grid, const QSize& picture)>;
    // Asked at the start of each picture, before any drawing: what the
    // painter needs from the screen is taken then.
    void setPictureOverlay(std::function<OverlayPainter()> make);
    // How the chart runs its modal dialogs (customisation, export, print);
    // QDialog::exec when not set.
    void setDialogRunner(std::function<int(QDialog&)> run);

    // The right-click menu as the user would see it at this moment; the
    // caller shows it. Choosing an item sets 2675 and sends 3980, or undoes
    // the zoom and sends 3967.
    QMenu* buildMenu(QWidget* parent);
    // A zoom window the user drew, in chart pixels: applied to x and to the
    // y of the axis it lies in; sends 3966.
    void zoomToPixels(const QRect& rect);
    // The user changed properties in the chart's own dialog.
    PropertyStore& userStore() { return mutableStore(); }

    QCustomPlot* plot() const noexcept { return plot_; }
    // Stacked axis rectangles, top first (valid after reinit).
    const std::vector<QCPAxisRect*>& axisRects() const noexcept { return rects_; }
    // How many times series data were converted from the store.
    int conversions() const noexcept { return conversions_; }

signals:
    void notify(int code);

protected:
    std::vector<std::int32_t> computedInts(int id, int axis) override;
    void stateLoaded() override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void send(int code);
    void build();
    void buildSeries();
    void buildContour(QCPAxisRect* rect);
    void buildLegend();
    void buildAnnotations();
    void applyRanges();
    void convertSeries();
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    std::array<std::int32_t, 3> hitTest(QPoint pos) const;
    QRect gridRect() const;
    bool balanceRows();
    // The legend's entries per line for the chart's width, and the y ticks
    // for each axis's height; true when something changed.
    bool fitLegend();
    bool fitTicks();
    bool fitMarkerLabels();
    bool startAxisDrag(QPoint pos);
    void placeTableText();
    void endAxisDrag(QPoint pos);

    QCustomPlot* plot_ = nullptr;
    QCPMarginGroup* marginGroup_ = nullptr;
    std::vector<QCPAxisRect*> rects_;
    std::vector<int> rectRows_;
    std::vector<double> weights_;
    QRect lastGrid_;
    // The width the x ticks were last fitted to and the count taken then:
    // at one width the count only goes down, so fitting comes to rest even
    // where fewer ticks give wider labels (dates under the first label).
    int xTickWidth_ = -1;
    int xTickCount_ = 0;
    // The table text (the cursor read-out) on a layer of its own above
    // everything, so a redraw repaints only that layer.
    QCPLayer* readoutLayer_ = nullptr;
    QPointer<QCPItemText> tableText_;
    QCPLegend* legend_ = nullptr;

    // Converted series, one per subset, and the revisions they came from.
    struct Converted {
        QSharedPointer<QCPGraphDataContainer> graph;
        QSharedPointer<QCPCurveDataContainer> curve;
        // The data's value range over both signs [0] and the positive
        // values [1], once worked out.
        struct Range {
            bool known = false;
            bool found = false;
            QCPRange range;
        };
        std::array<Range, 2> values{};
    };
    std::vector<Converted> series_;
    std::array<std::uint64_t, 8> seriesRevisions_{};
    int conversions_ = 0;
    QPointer<QMenu> menu_;
    // The current point (2618, 2619) of a cursor mode is drawn, with its
    // prompt, once the person has put it somewhere: a press on a point, or
    // a move of the mouse after which the view moved it. Until then, and
    // again once the mouse has left the chart, nothing stands over the data.
    bool cursorPlaced_ = false;
    void placeCursor(bool placed);
    int runDialog(QDialog& dialog);
    std::function<int(QDialog&)> dialogRunner_;
    // Draws the owner's overlay while a picture is made.
    class PictureOverlayItem;
    PictureOverlayItem* overlayItem_ = nullptr;
    std::function<OverlayPainter()> makeOverlay_;
    // The overlay is drawn from construction to destruction.
    class PictureScope;
    struct AxisDrag {
        enum Kind { None, X, Y } kind = None;
        int axis = 0;  // the stacked axis of a y drag
        int start = 0; // pixel where it began along the axis
    } drag_;
};

} // namespace pe
