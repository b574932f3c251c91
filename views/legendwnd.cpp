/*
 * Lays three child windows over a chart and paints them. Placement reads the chart's grid
 * rectangle, turns it into the window's geometry and shows the window; the drawing follows later
 * in Qt's paint events. For the contour image the paint event drives the work: it has the owner
 * rebuild the cell grid for the window's size, fills a rectangle per cell with the brush of its
 * level, then draws the marker lines read back from the chart. The paint events here create the
 * brushes and drop them again, so none outlive a paint.
 */
#include "views/legendwnd.h"

#include "charts/chartapi.h"
#include "charts/pegraph.h"
#include "views/contourdata.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A fraction of full intensity as a byte, truncated.
int Byte(double fraction) noexcept
{
    return static_cast<int>(fraction * 255.0);
}

// The grid rectangle (left, top, right, bottom) of a chart; false when the
// chart has none.
bool GridRect(pe::ChartApi& chart, QRect& rect)
{
    const std::vector<std::int32_t> r = chart.getInts(3049);
    if (r.size() < 4)
        return false;
    // The chart's right and bottom are exclusive while QRect's are inclusive, hence the minus one:
    // 10, 5, 110, 85 gives a rectangle 100 wide and 80 high with right() 109 and bottom() 84. The
    // placements below count on this when they add 1 or 2 to right() and bottom().
    rect = QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1));
    return true;
}

} // namespace

CLegendWnd::CLegendWnd(QObject* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    for (int i = 0; i < kColours; ++i)
        colours_[static_cast<std::size_t>(i)] = LegendColour(i);
    CreateLegendFont();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The overlays only paint: the chart beneath takes the mouse (read-out,
    // picking, zoom and its menu).
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CLegendWnd::~CLegendWnd() = default;

// Ramps in steps of 1/16 that join without a jump. Entry 0 has blue 9/16, which Byte truncates
// from 143.4 to 143; entry 7 is full blue, 23 cyan, 40 yellow, 56 full red, and 63 ends at red
// 9/16.
QRgb CLegendWnd::LegendColour(int i) noexcept
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    if (i < 8) {
        b = (9 + i) / 16.0;
    } else if (i < 24) {
        g = (i - 7) / 16.0;
        b = 1.0;
    } else if (i < 40) {
        r = (i - 23) / 16.0;
        g = 1.0;
        b = (40 - i) / 16.0;
    } else if (i < 56) {
        r = 1.0;
        g = (56 - i) / 16.0;
    } else {
        // An index past 63 stays at the last dark red instead of fading on to black.
        r = (72 - std::min(i, 63)) / 16.0;
    }
    return qRgb(Byte(r), Byte(g), Byte(b));
}

// The metrics are those of the font just set, so setFont comes first. The bar's width and the
// least height at which it is painted derive from them.
void CLegendWnd::CreateLegendFont()
{
    setFont(QApplication::font());
    const QFontMetrics m(font());
    charWidth_ = m.averageCharWidth();
    lineHeight_ = m.height() + m.leading();
    ascent_ = m.ascent();
}

void CLegendWnd::CreateBrushes()
{
    for (int i = 0; i < kColours; ++i)
        brushes_[static_cast<std::size_t>(i)] = QBrush(QColor(colours_[static_cast<std::size_t>(i)]));
    // Entry 64, one past the colours, is black. Brush does not check its index, so a level has to
    // lie in 0 to 64.
    brushes_[kMissingBrush] = QBrush(Qt::black);
}

void CLegendWnd::DeleteBrushes()
{
    brushes_.fill(QBrush());
}

void CLegendWnd::PlaceBesideChart(pe::ChartApi* chart)
{
    QWidget* chartWindow = parentWidget();
    if (chart == nullptr || chartWindow == nullptr || chartWindow->rect().isEmpty())
        return;
    QRect grid;
    if (!GridRect(*chart, grid))
        return;
    const int w = 2 * charWidth_;
    // In coordinates of the chart's window, the parent. With a window 400 pixels wide and an
    // average character of 6, the bar is 12 wide and covers columns 388 to 399.
    setGeometry(chartWindow->rect().right() + 1 - w, grid.top(), w, grid.bottom() + 1 - grid.top());
    show();
}

void CLegendWnd::paintEvent(QPaintEvent* /*event*/)
{
    const int h = height();
    if (h < 2 * lineHeight_)
        return;
    CreateBrushes();
    QPainter p(this);
    // The fraction spreads the rounding over the height: at 200 pixels a band is 3.125, so the
    // first runs from 0 to 3 and the next from 3 to 6. At 40 pixels it is 0.625, and the first two
    // bands share row 0, the later one on top.
    const float band = static_cast<float>(h) / kColours;
    for (int i = 0; i < kColours; ++i) {
        const int top = static_cast<int>(static_cast<float>(i) * band);
        // At least one pixel: bands overlap rather than leave gaps.
        const int bottom = std::max(static_cast<int>(static_cast<float>(i + 1) * band), top + 1);
        // The index runs backwards: the highest colour is at the top, colour 0 at the bottom.
        p.fillRect(QRect(0, top, width(), bottom - top), brushes_[static_cast<std::size_t>(kColours - 1 - i)]);
    }
    DeleteBrushes();
}

CTickMaskWnd::CTickMaskWnd(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CTickMaskWnd::PlaceBesideChart(pe::ChartApi* chart)
{
    QWidget* chartWindow = parentWidget();
    if (chart == nullptr || chartWindow == nullptr || chartWindow->rect().isEmpty())
        return;
    QRect grid;
    if (!GridRect(*chart, grid))
        return;
    colour_ = QColor::fromRgba(static_cast<QRgb>(chart->getInt(2320)));
    // As right() is inclusive, adding 2 leaves the column next to the grid uncovered: with right()
    // 109 the strip starts at 111. It ends one pixel below the grid.
    setGeometry(grid.right() + 2, grid.top(), 6, grid.bottom() + 2 - grid.top());
    show();
    // The colour may have changed while the geometry did not, and then setGeometry alone would
    // repaint nothing.
    update();
}

void CTickMaskWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), colour_);
}

CContourWnd::CContourWnd(CContourOwner* owner, QObject* ownerObject, QWidget* parent)
    : CLegendWnd(ownerObject, parent), contourOwner_(owner)
{
    // With nothing to paint the chart's grid shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CContourWnd::PlaceOverGrid(pe::ChartApi* chart, bool repaint)
{
    QRect grid;
    if (chart == nullptr || !GridRect(*chart, grid))
        return;
    // Kept for paintEvent, which gets the marker positions in chart pixels and shifts them into
    // this window.
    gridTop_ = grid.top();
    gridLeft_ = grid.left();
    // (left + 1, top + 1) to (right, bottom), right and bottom exclusive.
    setGeometry(grid.left() + 1, grid.top() + 1, grid.right() + 1 - (grid.left() + 1),
                grid.bottom() + 1 - (grid.top() + 1));
    // A repaint is queued, never run here: placing may happen while the
    // chart itself paints.
    show();
    if (repaint)
        update();
}

void CContourWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // The rebuild comes first: it fills the data read below, and the paint flag has to be the one
    // that holds after it.
    if (contourOwner_ == nullptr || !contourOwner_->RebuildContour(rect()) || !contourOwner_->ContourPaintFlag())
        return;
    CreateBrushes();
    const CContourData& d = contourOwner_->ContourData();
    ContourRect cell;
    int level = 0;
    int paintedRight = 0;
    int paintedBottom = 0;
    for (int c = 0; c < d.GetImageColumns(); ++c) {
        for (int r = 0; r < d.GetImageRows(); ++r) {
            d.GetCell(c, r, cell, level);
            p.fillRect(QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top),
                       Brush(level));
            paintedRight = std::max(paintedRight, cell.right);
            paintedBottom = std::max(paintedBottom, cell.bottom);
        }
    }
    DeleteBrushes();

    // Selection lines of the picked cells and time points over the cells.
    CPEGraph* graph = contourOwner_->ContourGraph();
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    if (chart == nullptr)
        return;
    // A marker line's pixel and pen: `valueId` holds its value (y for the
    // horizontal lines, x for the vertical ones), `colourId` its colour.
    const auto markerPixel = [&](int valueId, int colourId, int i, bool vertical, int& px, int& py) {
        double value = 0.0;
        double colour = 0.0;
        if (!chart->getElem(valueId, i, value))
            return false;
        chart->getElem(colourId, i, colour);
        // Only one coordinate of a marker line counts; the other goes in as 0 and its pixel is
        // ignored by the caller.
        double x = vertical ? value : 0.0;
        double y = vertical ? 0.0 : value;
        if (!chart->convert(0, px, py, x, y, 1))
            return false;
        // By way of a 64-bit integer because the colour may be a negative number: -16711681
        // becomes 0xFF00FFFF, whereas converting a negative double straight to an unsigned type is
        // undefined.
        p.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(static_cast<std::int64_t>(colour))), 1));
        return true;
    };
    // The count comes from the graph's list and the values from the chart under the same index, so
    // the two have to be in step.
    for (int i = 0; i < graph->YLines().GetCount(); ++i) {
        int px = 0;
        int py = 0;
        if (markerPixel(3213, 3217, i, false, px, py))
            p.drawLine(0, py - gridTop_, paintedRight, py - gridTop_);
    }
    for (int i = 0; i < graph->XLines().GetCount(); ++i) {
        int px = 0;
        int py = 0;
        if (markerPixel(3218, 3222, i, true, px, py))
            p.drawLine(px - gridLeft_, 0, px - gridLeft_, paintedBottom);
    }
}
