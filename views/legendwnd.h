// The windows laid over a contour chart: the 64-colour legend bar at the
// chart's right edge (CLegendWnd), the strip that hides the tick marks just
// right of the grid (CTickMaskWnd), and the contour image over the grid
// (CContourWnd, a legend window that shares its colours and brushes).
// Each is a child of the chart's window and is placed from the chart's grid
// rectangle (3049) after every layout and zoom.
#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

#include <array>

namespace pe {
class ChartApi;
}
class CContourData;
class CPEGraph;

class CLegendWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColours = 64;
    static constexpr int kMissingBrush = 64;

    // `owner` is the view the window works for; the window is a child of
    // the chart's window `parent`.
    CLegendWnd(QObject* owner, QWidget* parent);
    ~CLegendWnd() override;

    // Entry i of the 64 colours: dark blue through cyan, yellow and red to
    // dark red.
    static QRgb LegendColour(int i) noexcept;

    // Beside the chart's right edge, as high as the grid; nothing for no
    // chart or a chart window of no size.
    void PlaceBesideChart(pe::ChartApi* chart);

    void CreateBrushes();
    void DeleteBrushes();
    const QBrush& Brush(int i) const { return brushes_[static_cast<std::size_t>(i)]; }

    QObject* Owner() const noexcept { return owner_; }
    int AverageCharWidth() const noexcept { return charWidth_; }
    int LineHeight() const noexcept { return lineHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateLegendFont();

    QObject* owner_;
    std::array<QRgb, kColours> colours_{};
    std::array<QBrush, kColours + 1> brushes_{};
    int charWidth_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
};

class CTickMaskWnd : public QWidget {
    Q_OBJECT
public:
    explicit CTickMaskWnd(QWidget* parent);
    // Just right of the grid, 6 pixels wide, in the chart's background
    // colour (2320).
    void PlaceBesideChart(pe::ChartApi* chart);
    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::white;
};

// What the image window asks of the view it paints for.
class CContourOwner {
public:
    virtual ~CContourOwner() = default;
    // Fits and fills the image grid for a window of the rectangle; false
    // when there is nothing to paint.
    virtual bool RebuildContour(const QRect& rect) = 0;
    virtual bool ContourPaintFlag() const = 0;
    virtual const CContourData& ContourData() const = 0;
    // The graph whose annotations draw the selection lines (may be null).
    virtual CPEGraph* ContourGraph() const = 0;
};

class CContourWnd : public CLegendWnd {
    Q_OBJECT
public:
    CContourWnd(CContourOwner* owner, QObject* ownerObject, QWidget* parent);
    // Over the chart's grid: from (left + 1, top + 1) to (right, bottom).
    void PlaceOverGrid(pe::ChartApi* chart, bool repaint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CContourOwner* contourOwner_;
    int gridTop_ = 0;
    int gridLeft_ = 0;
};
