/*
 * Turns the values of a property store into a QCustomPlot picture, and turns the mouse back into
 * store values and notes to the owner. build() drops the previous plot objects, lays out one axis
 * rectangle per stacked axis, adds the series or the contour, the legend and the annotations, and
 * ends with applyRanges(), which writes the unzoomed ranges back to the store. Row heights, legend
 * lines, tick counts and marker label sides depend on the finished layout, so they are corrected
 * after a replot and settle on the next. Mouse handlers store the position or hit before they send
 * a note, so that the owner can read it. Export, clipboard and printing draw the same plot at
 * another size inside a PictureScope, which lends it the owner's overlay.
 */
#include "charts/chart.h"

#include "charts/chartcustomizedialog.h"
#include "charts/chartexportdialog.h"
#include "charts/chartmeanings.h"
#include "charts/datatext.h"
#include "charts/oledateticker.h"
#include "platform/calendar.h"
#include "platform/dateformat.h"
#include "platform/strformat.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pe {
namespace {

std::function<void(QPrinter&)>& printSetup()
{
    // Created on first use, so a setup can be installed before other statics of the program exist.
    // It is shared by the charts of the process and stays empty until setPrintSetup fills it,
    // which is why print() tests it before the call.
    static std::function<void(QPrinter&)> setup;
    return setup;
}

// Marks a missing number within this file. In plotted data it breaks the line at that point; in
// applyRanges it stands for a bound that the store does not hold, and the isfinite tests there
// then ignore it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Series drawn at most: a bound on the objects a damaged count can ask for.
constexpr std::size_t kMaxSeries = 4096;
constexpr int kHitPixels = 5;
constexpr int kLineHitPixels = 3;
// Annotation lines and menu items drawn at most (the object model keeps 16
// lines per set plus 12 status lines).
constexpr std::size_t kMaxLines = 256;
constexpr std::size_t kMaxMenuItems = 256;

// Colours of subsets that bring none (-1).
const QRgb kAutoColours[] = {0xFF0000C0, 0xFFC00000, 0xFF008000, 0xFF800080, 0xFF008080, 0xFFC08000,
                             0xFF404040, 0xFF0080FF, 0xFFFF00FF, 0xFF80C000};

// The store keeps colours as signed integers and the cast keeps their bits. A value of -1 would
// come out as opaque white, so callers for which -1 means "no colour given" must test for it
// before they call this.
QColor Argb(std::int32_t c) { return QColor::fromRgba(static_cast<QRgb>(c)); }

// Types other than thick and dotted get a solid line one pixel wide, so an unknown type is still
// drawn.
QPen LinePen(int type, QColor colour)
{
    QPen pen(colour);
    pen.setWidth(type == linetype::kThick ? 3 : 1);
    if (type == linetype::kDotted)
        pen.setStyle(Qt::DotLine);
    return pen;
}

// A leading "|" and one of l, r, t, b places a label at that end of its
// line; the code is not drawn.
struct Label {
    QString text;
    char place = 0; // 'l', 'r', 't', 'b' or 0
};

// Letter case does not matter: "|R limit" gives place 'r' and the text " limit". A bar followed by
// another letter is ordinary text and is kept whole, and "|t" alone gives an empty text, for which
// the callers draw no label.
Label ParseLabel(const std::string& s)
{
    Label l;
    if (s.size() >= 2 && s[0] == '|') {
        // tolower is undefined for negative values, and the bytes of a non-ASCII label can be
        // negative where char is signed; the cast to unsigned char avoids that.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
        if (c == 'l' || c == 'r' || c == 't' || c == 'b') {
            l.place = c;
            l.text = QString::fromStdString(s.substr(2));
            return l;
        }
    }
    l.text = QString::fromStdString(s);
    return l;
}

// Reads arrays that run parallel to another one and may be shorter than it, such as the colours
// beside the line positions. Integers pass through double on the way, which holds each 32-bit
// value exactly, so a colour survives the trip back to an integer.
template <typename T>
double At(const std::vector<T>& v, std::size_t i, double otherwise)
{
    return i < v.size() ? static_cast<double>(v[i]) : otherwise;
}

// Right and bottom are one past the last pixel, unlike QRect::right(): a rectangle with left 10
// and width 5 gives 15 here, where right() gives 14.
std::array<std::int32_t, 4> RectInts(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The comparison is strict, so a window of no width is refused as well as a reversed one or one
// with a missing bound.
bool FiniteRange(double a, double b) { return std::isfinite(a) && std::isfinite(b) && a < b; }

QCPRange Widen(QCPRange r)
{
    // Written as a negation so that NaN bounds enter the branch too. A constant series at 20
    // becomes 19 to 21, and one at 0, where five percent would be nothing, becomes -1 to 1.
    if (!(r.lower < r.upper)) {
        const double pad = r.lower == 0.0 ? 1.0 : std::abs(r.lower) * 0.05;
        r = QCPRange(r.lower - pad, r.upper + pad);
    }
    return r;
}

// The share of a fitted range's span left free beyond the data on each
// fitted side: a series at the extreme (one that is constant above all)
// would otherwise run on the frame, where it cannot be seen.
constexpr double kFitMargin = 0.05;

// `r` fitted to data, with the margin on the sides asked for; a logarithmic
// scale gets it in decades. A range of no span is left to Widen.
QCPRange WithMargin(QCPRange r, bool low, bool high, bool logarithmic)
{
    // With no span the margin would be zero as well, and dividing or multiplying by it could not
    // open the range.
    if (!(r.lower < r.upper))
        return r;
    if (logarithmic) {
        // A bound at or below zero has no logarithm, so such a range goes back unchanged.
        if (!(r.lower > 0.0))
            return r;
        // For 1 to 100 the span is 2 decades, five percent of it is 0.1 decade, and the factor is
        // about 1.26: the range becomes about 0.79 to 126, the same distance on screen at both
        // ends.
        const double decades = std::log10(r.upper) - std::log10(r.lower);
        const double f = std::pow(10.0, kFitMargin * decades);
        return QCPRange(low ? r.lower / f : r.lower, high ? r.upper * f : r.upper);
    }
    // For 0 to 10 the margin is 0.5, which gives -0.5 to 10.5. With the low side pinned the result
    // is 0 to 10.5: the margin is still taken from the whole span of the data.
    const double m = kFitMargin * (r.upper - r.lower);
    return QCPRange(low ? r.lower - m : r.lower, high ? r.upper + m : r.upper);
}

// Cell edges halfway between neighbouring centres; the outer cells reach
// as far beyond their centre as to their neighbour.
std::vector<double> Edges(const std::vector<double>& centres)
{
    // Needs at least one centre, which buildContour ensures before it creates the map. Centres 1,
    // 2 and 4 give the edges 0.5, 1.5, 3 and 5, so cells of uneven spacing meet without gaps.
    std::vector<double> e(centres.size() + 1);
    if (centres.size() == 1) {
        // A lone centre has no neighbour to measure from, so its cell is given a width of one
        // unit.
        e[0] = centres[0] - 0.5;
        e[1] = centres[0] + 0.5;
        return e;
    }
    for (std::size_t i = 1; i < centres.size(); ++i)
        e[i] = (centres[i - 1] + centres[i]) / 2;
    e.front() = centres.front() - (e[1] - centres.front());
    e.back() = centres.back() + (centres.back() - e[centres.size() - 1]);
    return e;
}

// The colour contour: one filled rectangle per cell in the exact colour of
// its level (no gradient arithmetic), black where there is no value.
class LevelMap : public QCPAbstractPlottable {
public:
    // cells must hold one colour for each pair of x and y centre, at index x * rows + y; draw()
    // relies on that size and order. The base class registers the object with the plot of its
    // axes, and the plot deletes it.
    LevelMap(QCPAxis* key, QCPAxis* value, std::vector<double> x, std::vector<double> y,
             std::vector<QRgb> cells)
        : QCPAbstractPlottable(key, value), xEdges_(Edges(x)), yEdges_(Edges(y)), cells_(std::move(cells))
    {
    }

    // A negative distance tells QCustomPlot that the position hits nothing, so the map takes no
    // part in selection.
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }
    // Centres may run downwards, in which case the first edge is the largest; min and max give an
    // ordered range either way.
    QCPRange getKeyRange(bool& found, QCP::SignDomain) const override
    {
        found = !xEdges_.empty();
        return found ? QCPRange(std::min(xEdges_.front(), xEdges_.back()), std::max(xEdges_.front(), xEdges_.back()))
                     : QCPRange();
    }
    QCPRange getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const override
    {
        found = !yEdges_.empty();
        return found ? QCPRange(std::min(yEdges_.front(), yEdges_.back()), std::max(yEdges_.front(), yEdges_.back()))
                     : QCPRange();
    }

protected:
    // Positions are converted on each draw, so the same map serves the screen, an export of
    // another size and a zoomed window without being rebuilt.
    void draw(QCPPainter* painter) override
    {
        QCPAxis* k = keyAxis();
        QCPAxis* v = valueAxis();
        // QCustomPlot gives a null axis once the axis has been deleted, and there is nothing to
        // measure positions with then.
        if (k == nullptr || v == nullptr)
            return;
        painter->setPen(Qt::NoPen);
        const std::size_t rows = yEdges_.size() - 1;
        for (std::size_t i = 0; i + 1 < xEdges_.size(); ++i) {
            const double x0 = k->coordToPixel(xEdges_[i]);
            const double x1 = k->coordToPixel(xEdges_[i + 1]);
            for (std::size_t j = 0; j < rows; ++j) {
                const double y0 = v->coordToPixel(yEdges_[j]);
                const double y1 = v->coordToPixel(yEdges_[j + 1]);
                // Pixel y grows downwards while values usually grow upwards, and a down-looking
                // chart reverses that. Normalising gives a rectangle of positive size in both
                // cases.
                const QRectF cell = QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
                painter->fillRect(cell, QColor::fromRgba(cells_[i * rows + j]));
            }
        }
    }
    void drawLegendIcon(QCPPainter*, const QRectF&) const override {}

private:
    std::vector<double> xEdges_;
    std::vector<double> yEdges_;
    std::vector<QRgb> cells_;
};

// A value that cannot be turned into a calendar time falls through to plain number format, so the
// prompt still shows something.
QString XText(double x, bool dates)
{
    fw::SYSTEMTIME st{};
    if (dates && fw::OleDateToSystemTime(x, st))
        return QString::fromStdString(fw::FormatLocaleDateTime(st));
    return QString::fromStdString(fw::Format("%g", x));
}

// The legend's strip: its row takes only the height of its lines.
constexpr double kLegendRowStretch = 0.0001;
constexpr int kLegendColumnSpacing = 12;
constexpr int kLegendIconWidth = 32;
// Room an entry needs beyond its measured size (the grid's own margins).
constexpr int kLegendSlack = 16;
constexpr int kMostYTicks = 5;
constexpr int kMostXTicks = 5;
// The y title as the store gives it, kept with the axis while a short axis
// shows none.
constexpr const char* kFullTitle = "fullTitle";
// Marks the labels of the time markers (x lines).
constexpr const char* kMarkerLabel = "markerLabel";

} // namespace

// Drawn with the plot's top layer; paints only while a picture is made.
class Chart::PictureOverlayItem final : public QCPLayerable {
public:
    // The plot owns the item as a layerable. It is neither an item nor a plottable in
    // QCustomPlot's sense, so the clearing at the start of build() leaves it in place and it needs
    // to be created just once.
    PictureOverlayItem(QCustomPlot* plot, Chart& chart) : QCPLayerable(plot), chart_(chart) {}
    // Empty outside a PictureScope, so ordinary replots on the screen draw nothing here.
    OverlayPainter paint;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeOther);
    }
    void draw(QCPPainter* painter) override
    {
        if (!paint)
            return;
        // The owner's function may change the pen, transform or clip of the painter. Saving and
        // restoring keeps those changes from the layers that are drawn afterwards.
        painter->save();
        // While a picture is made the plot is laid out for the picture's size, so both the grid
        // and the viewport passed here are the picture's, not the widget's.
        paint(*painter, chart_.gridRect(), parentPlot()->viewport().size());
        painter->restore();
    }

private:
    Chart& chart_;
};

// Lends the owner's overlay to the plot for the making of one picture. As a scope object it
// withdraws the overlay on failing return paths too, so a failed export cannot leave it on the
// screen.
class Chart::PictureScope {
public:
    explicit PictureScope(Chart& chart) : chart_(chart), item_(chart.overlayItem_)
    {
        // The overlay is asked for anew at each picture, so it can show the state the owner's
        // windows have at that moment.
        if (item_ != nullptr && chart.makeOverlay_)
            item_->paint = chart.makeOverlay_();
    }
    ~PictureScope()
    {
        if (item_ != nullptr)
            item_->paint = nullptr;
        // A picture of another size leaves the plot laid out for it.
        chart_.plot_->replot(QCustomPlot::rpQueuedReplot);
    }
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

private:
    Chart& chart_;
    PictureOverlayItem* item_;
};

// The factory may be replaced at a later call, while the item that draws it is created at the
// first call and then reused.
void Chart::setPictureOverlay(std::function<OverlayPainter()> make)
{
    makeOverlay_ = std::move(make);
    if (overlayItem_ == nullptr) {
        overlayItem_ = new PictureOverlayItem(plot_, *this);
        // Over the plot as the windows are on screen, under the read-out.
        overlayItem_->setLayer(plot_->layer(QStringLiteral("overlay")) != nullptr ? QStringLiteral("overlay")
                                                                                  : plot_->currentLayer()->name());
    }
}

void Chart::setDialogRunner(std::function<int(QDialog&)> run) { dialogRunner_ = std::move(run); }

// A runner, when set, decides the result in place of the dialog's own event loop. Callers such as
// customize() and print() compare that result with QDialog::Accepted.
int Chart::runDialog(QDialog& dialog) { return dialogRunner_ ? dialogRunner_(dialog) : dialog.exec(); }

// The order matters at the end: the read-out layer and the signal connections exist before build()
// runs, since build() can place the table text on that layer.
Chart::Chart(QWidget* parent, int chartId, int kind) : QWidget(parent), ChartCore(chartId, kind)
{
    plot_ = new QCustomPlot(this);
    plot_->setGeometry(rect());
    plot_->setAutoAddPlottableToLegend(false);
    // In custom mode QCustomPlot draws the rubber band but neither zooms nor selects by itself;
    // what the band means is left to zoomToPixels.
    plot_->setSelectionRectMode(QCP::srmCustom);
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { zoomToPixels(rect); });
    connect(plot_, &QCustomPlot::mousePress, this, &Chart::onMousePress);
    connect(plot_, &QCustomPlot::mouseMove, this, &Chart::onMouseMove);
    connect(plot_, &QCustomPlot::mouseRelease, this, &Chart::onMouseRelease);
    plot_->addLayer(QStringLiteral("readout"), plot_->layer(plot_->layerCount() - 1), QCustomPlot::limAbove);
    readoutLayer_ = plot_->layer(QStringLiteral("readout"));
    // A buffered layer has a paint buffer of its own and can be drawn again alone. In the default
    // mode its replot() would redraw the whole plot, and following the mouse would cost as much as
    // drawing the curves.
    readoutLayer_->setMode(QCPLayer::lmBuffered);
    connect(plot_, &QCustomPlot::afterReplot, this, [this] {
        // A resize replots by itself; the rows are balanced, the legend and
        // the ticks fitted on the next one.
        const bool balanced = balanceRows();
        // Each result goes into a variable of its own so that each fitting step runs. Joined
        // directly with ||, the first one that changed something would keep the others from
        // running until a later replot.
        const bool legend = fitLegend();
        const bool ticks = fitTicks();
        const bool markers = fitMarkerLabels();
        if (balanced || legend || ticks || markers)
            plot_->replot(QCustomPlot::rpQueuedReplot);
        const QRect grid = gridRect();
        // The note goes out when the grid has really moved, so that an owner who places windows
        // over the grid is not called at each replot.
        if (grid != lastGrid_) {
            lastGrid_ = grid;
            send(note::kGridRectChanged);
        }
    });
    build();
}

Chart::~Chart() = default;

// A handler may change the store before this returns. Code that goes on after a send must
// therefore read the store again rather than rely on values it took earlier, as onMousePress does
// with the mouse mode.
void Chart::send(int code)
{
    emit notify(code);
    notifyOwner(code);
}

// ---------------------------------------------------------------------------
// Building the plot from the store

void Chart::reinit(bool) { build(); }

void Chart::rebuildImage()
{
    // A hidden chart gets its resize event only when shown; draw at the
    // size it has now.
    if (plot_->viewport() != rect()) {
        plot_->setGeometry(rect());
        plot_->setViewport(rect());
    }
    plot_->replot();
    if (balanceRows())
        plot_->replot();
}

// Rows share the height by 3007, but the lowest axis also carries the x
// labels; the stretch of each row is set so that the drawing areas, not the
// rows, take their shares.
bool Chart::balanceRows()
{
    // A single drawing area takes what height there is, so there are no shares to balance.
    if (rects_.size() < 2)
        return false;
    double outer = 0.0, margins = 0.0, weights = 0.0;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        outer += rects_[i]->outerRect().height();
        margins += rects_[i]->outerRect().height() - rects_[i]->rect().height();
        weights += weights_[i];
    }
    // The height left for drawing, per unit of weight. Two axes of weight 1, each in a row 110
    // high, with margins of 10 and 30 give (220 - 40) / 2 = 90; the rows then get stretches of 100
    // and 120, and both drawing areas come out 90 high.
    const double k = (outer - margins) / weights;
    // Not positive when the margins use up the height, and NaN fails the test too. The stretch
    // factors then stay as they were, since a factor must be above zero.
    if (!(k > 0.0))
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const double want = k * weights_[i] + (rects_[i]->outerRect().height() - rects_[i]->rect().height());
        // rectRows_ leads from an axis to its layout row. The two numbers differ as soon as a
        // title, subtitle, note or legend strip stands above the axes.
        const double now = plot_->plotLayout()->rowStretchFactors().at(rectRows_[i]);
        // Rows have whole pixels, so the wanted heights wobble a little from layout to layout.
        // Without the one percent of tolerance that could report a change after each replot and
        // queue replots without end.
        if (std::abs(want - now) > 0.01 * want) {
            plot_->plotLayout()->setRowStretchFactor(rectRows_[i], want);
            changed = true;
        }
    }
    return changed;
}

// The read-out changes with every mouse move: only its layer is drawn again.
void Chart::redraw()
{
    // The text is updated first because the layer's replot draws the item as it is at that moment.
    // Curves, lines and cursor stay as they were last drawn.
    placeTableText();
    readoutLayer_->replot();
    plot_->update();
}

void Chart::invalidate() { update(); }

void Chart::moveChart(int x, int y, int width, int height) { setGeometry(x, y, width, height); }

// A loaded state can change anything in the store, so the plot objects are made again from it
// instead of being adjusted.
void Chart::stateLoaded()
{
    build();
    plot_->replot();
}

void Chart::build()
{
    const PropertyStore& s = store();
    // Items and plottables go before the layout: they refer to axes that belong to the axis
    // rectangles, and those are deleted with the layout.
    plot_->clearItems();
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    // Clearing the layout deleted the legend and the axis rectangles, so the pointers kept to them
    // are dropped here, before anything can use them.
    legend_ = nullptr;
    rects_.clear();
    weights_.clear();
    delete marginGroup_;
    // The rectangles that join this group take the widest left and right margin among them.
    // Stacked grids therefore begin and end at the same pixel, and one time stands at the same x
    // in each of them.
    marginGroup_ = new QCPMarginGroup(plot_);

    const QColor text = s.Has(prop::kTextColour) ? Argb(s.GetInt(prop::kTextColour, 0)) : QColor(Qt::black);
    plot_->setBackground(s.Has(prop::kDeskColour) ? QBrush(Argb(s.GetInt(prop::kDeskColour, 0))) : QBrush(Qt::white));

    // The layout row that the next element takes. An absent title, subtitle or note does not
    // advance it, so no blank row is left above the axes.
    int row = 0;
    const QString title = QString::fromStdString(s.GetText(prop::kTitle, 0)).trimmed();
    QFont titleFont = font();
    if (const std::string face = s.GetText(2525, 0); !face.empty())
        titleFont.setFamily(QString::fromStdString(face));
    titleFont.setBold(true);
    if (!title.isEmpty()) {
        auto* t = new QCPTextElement(plot_, title, titleFont);
        t->setTextColor(text);
        plot_->plotLayout()->insertRow(row);
        plot_->plotLayout()->addElement(row++, 0, t);
    }
    const bool showSub = s.GetInt(prop::kShowSubtitleAnnotation, 0) != 0;
    const QString subtitle = QString::fromStdString(s.GetText(prop::kSubtitle, 0)).trimmed();
    if (showSub && !subtitle.isEmpty()) {
        auto* t = new QCPTextElement(plot_, subtitle, font());
        t->setTextColor(text);
        plot_->plotLayout()->insertRow(row);
        plot_->plotLayout()->addElement(row++, 0, t);
    }

    // The graph annotation "|...|", drawn centred above the axes.
    if (showSub && !s.Texts(prop::kGraphAnnotation).empty()) {
        // The bars are stripped one at each end: "|Station A|" is drawn as "Station A", while "|"
        // and "||" leave nothing and add no row.
        QString note = QString::fromStdString(s.Texts(prop::kGraphAnnotation)[0]);
        if (note.startsWith('|'))
            note.remove(0, 1);
        if (note.endsWith('|'))
            note.chop(1);
        if (!note.isEmpty()) {
            auto* t = new QCPTextElement(plot_, note, font());
            t->setTextColor(text);
            plot_->plotLayout()->insertRow(row);
            plot_->plotLayout()->addElement(row++, 0, t);
        }
    }

    const int axes = axisCount();
    rectRows_.clear();
    // Room the owner keeps at the right edge for windows of its own.
    const QString rightMargin = QString::fromStdString(s.GetText(prop::kRightMargin, 0));
    // The reserve is given as a text and measured in the chart's font, so the room kept free
    // follows the font size.
    const int rightReserve = rightMargin.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(rightMargin);
    const auto& heights = s.Floats(prop::kAxisHeights);
    const bool dates = s.GetInt(prop::kXIsDouble, 0) != 0;
    const bool gradient = s.GetInt(2703, 0) != 0;
    for (int a = 0; a < axes; ++a) {
        auto* rect = new QCPAxisRect(plot_, true);
        plot_->plotLayout()->insertRow(row);
        plot_->plotLayout()->addElement(row, 0, rect);
        const double h = At(heights, static_cast<std::size_t>(a), 1.0);
        // balanceRows divides by the sum of the weights, and a stretch factor must be positive, so
        // a missing, zero, negative or non-finite height counts as 1.
        weights_.push_back(std::isfinite(h) && h > 0.0 ? h : 1.0);
        plot_->plotLayout()->setRowStretchFactor(row, weights_.back());
        rectRows_.push_back(row);
        ++row;
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, marginGroup_);
        // QCustomPlot's own dragging and wheel zoom are switched off: they would change the axes
        // without passing through the zoom stack and the ranges in the store.
        rect->setRangeDrag(Qt::Orientations());
        rect->setRangeZoom(Qt::Orientations());
        if (gradient) {
            QLinearGradient g(0, 0, 0, 1);
            // The gradient's coordinates run from 0 to 1 over whatever is filled, so it follows
            // the rectangle when the chart is resized.
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, Argb(s.GetInt(2692, 0)));
            g.setColorAt(1, Argb(s.GetInt(2693, 0)));
            rect->setBackground(QBrush(g));
        } else if (s.Has(prop::kGraphBackground)) {
            rect->setBackground(QBrush(Argb(s.GetInt(prop::kGraphBackground, 0))));
        }
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        QCPAxis* y2 = rect->axis(QCPAxis::atRight);
        for (QCPAxis* ax : {x, y, y2}) {
            ax->setLabelColor(text);
            ax->setTickLabelColor(text);
        }
        if (dates)
            x->setTicker(QSharedPointer<QCPAxisTicker>(new OleDateTicker));
        // The stacked axes share one x range, so the numbers below the lowest one serve for those
        // above it as well.
        x->setTickLabels(a == axes - 1);
        if (a == axes - 1)
            x->setLabel(QString::fromStdString(s.GetText(prop::kXLabel, 0)));
        y->setLabel(QString::fromStdString(s.GetText(prop::kYLabel, a)));
        y->setProperty(kFullTitle, y->label());
        if (s.GetInt(prop::kYModeA, a) == 2) {
            // Scale and ticker are changed together: the default ticker spaces its ticks evenly by
            // value, which would crowd them at one end of a logarithmic axis.
            y->setScaleType(QCPAxis::stLogarithmic);
            y->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog));
        }
        const bool secondary = s.GetInt(prop::kSecondaryCount, a) > 0;
        y2->setVisible(secondary);
        // Beyond the right axis's labels; without that axis, beside the grid.
        y2->setPadding(secondary ? rightReserve : 0);
        QMargins minimum = rect->minimumMargins();
        // With a right axis the reserve is already part of that axis's padding; adding it to the
        // margin as well would keep the room free twice.
        minimum.setRight(secondary ? minimum.right() : std::max(minimum.right(), rightReserve));
        // Stacked axes leave room between them for the half of a tick label
        // that stands beyond each end of an axis.
        const int halfLabel = QFontMetrics(font()).height() / 2 + 1;
        if (a > 0)
            minimum.setTop(std::max(minimum.top(), halfLabel));
        if (a < axes - 1)
            minimum.setBottom(std::max(minimum.bottom(), halfLabel));
        rect->setMinimumMargins(minimum);
        if (secondary) {
            y2->setLabel(QString::fromStdString(s.GetText(prop::kY2Label, a)));
            y2->setProperty(kFullTitle, y2->label());
            if (s.GetInt(prop::kY2ModeA, a) == 2) {
                y2->setScaleType(QCPAxis::stLogarithmic);
                y2->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog));
            }
        }
        const bool down = s.GetInt(prop::kDownLooking, 0) != 0;
        // Reversing puts larger values lower down, and both scales turn together so that curves on
        // either of them read the same way.
        y->setRangeReversed(down);
        y2->setRangeReversed(down);
        rects_.push_back(rect);
    }

    if (s.GetInt(prop::kPlotMethod, 0) == plot::kContour)
        buildContour(rects_.front());
    else
        buildSeries();
    // The order from here on is needed: the legend lists plottables, so they must exist, and it
    // moves the axes down by one row; the ranges come last because they are fitted to those
    // plottables.
    buildLegend();
    buildAnnotations();
    applyRanges();
}

// Converts the arrays of the store into QCustomPlot's containers when they have changed. build()
// also runs for cursor moves and annotation changes, and the kept containers make those rebuilds
// cheap.
void Chart::convertSeries()
{
    const PropertyStore& s = store();
    // These are the properties the conversion reads; one that is read below but missing here would
    // leave old curves on the screen. The constant 1 at the end keeps a list of zeros from ever
    // matching.
    const std::array<std::uint64_t, 8> revisions = {
        s.Revision(prop::kXDoubles), s.Revision(prop::kXFloats), s.Revision(prop::kYValues),
        s.Revision(prop::kSubsets),  s.Revision(prop::kPoints),  s.Revision(prop::kXGap),
        s.Revision(prop::kXIsDouble), 1};
    if (revisions == seriesRevisions_)
        return;
    seriesRevisions_ = revisions;
    ++conversions_;
    // The value ranges that applyRanges keeps belong to the series and go with them, so they
    // cannot outlive the data they were taken from.
    series_.clear();

    const bool dates = s.GetInt(prop::kXIsDouble, 0) != 0;
    const auto& xd = s.Doubles(prop::kXDoubles);
    const auto& xf = s.Floats(prop::kXFloats);
    const auto& y = s.Floats(prop::kYValues);
    const std::size_t xCount = dates ? xd.size() : xf.size();
    const auto points = static_cast<std::size_t>(std::max(0, s.GetInt(prop::kPoints, 0)));
    if (points == 0)
        return;
    // Rounds up, so an unfinished last row still counts: 25 values at 10 points per row make 3
    // rows, the last with 5 points.
    const std::size_t rowsHeld = (y.size() + points - 1) / points;
    // The declared number of subsets is believed only as far as there are values for it. A wrong
    // count then cannot create empty series by the million.
    const std::size_t subsets =
        std::min({static_cast<std::size_t>(std::max(0, s.GetInt(prop::kSubsets, 0))), rowsHeld, kMaxSeries});
    // There are two layouts for x: a row for each subset, or one row shared by them. With 3
    // subsets of 10 points, 30 x values give each subset its own row, while 10 values serve for
    // the three.
    const bool rowPerSubset = xCount >= subsets * points && subsets > 1;
    double gap = s.Doubles(prop::kXGap).empty() ? 0.0 : s.Doubles(prop::kXGap)[0];
    if (!(std::isfinite(gap) && gap > 0.0))
        gap = 0.0;

    series_.resize(subsets);
    for (std::size_t k = 0; k < subsets; ++k) {
        // With a shared x row each subset starts reading x at 0, while its y values still start at
        // k * points.
        const std::size_t xRow = rowPerSubset ? k * points : 0;
        QVector<QCPGraphData> g;
        QVector<QCPCurveData> c;
        // NaN until the first point is taken, so neither the gap test nor the order test can
        // trigger on that point.
        double prevX = kNaN;
        bool sorted = true;
        for (std::size_t p = 0; p < points; ++p) {
            const std::size_t i = k * points + p;
            const std::size_t xi = xRow + p;
            if (i >= y.size() || xi >= xCount)
                break;
            const double x = dates ? xd[xi] : static_cast<double>(xf[xi]);
            // A point without x is dropped and leaves prevX alone, so the gap is measured between
            // the points that remain. A point without y is kept as NaN instead, and the line
            // breaks there.
            if (IsNoValue(x))
                continue;
            double v = static_cast<double>(y[i]);
            if (IsNoValue(v))
                v = kNaN;
            // Points farther apart than the gap are not joined.
            if (gap > 0.0 && std::isfinite(prevX) && std::abs(x - prevX) > gap) {
                // The break is an extra point without a value, halfway between the two. With a gap
                // of 2, the x values 10 and 15 get one at 12.5, which lies between its neighbours
                // and so keeps ascending keys in order.
                if (dates)
                    g.append(QCPGraphData((x + prevX) / 2, kNaN));
                else
                    c.append(QCPCurveData(c.size(), (x + prevX) / 2, kNaN));
            }
            if (std::isfinite(prevX) && x < prevX)
                sorted = false;
            prevX = x;
            // Dates go into a graph, which is ordered by x and quick to search. Plain x values go
            // into a curve, which joins points in the order given, so a profile may run back and
            // forth in x.
            if (dates)
                g.append(QCPGraphData(x, v));
            else
                c.append(QCPCurveData(c.size(), x, v));
        }
        if (dates) {
            series_[k].graph.reset(new QCPGraphDataContainer);
            // A graph's container must be in key order. The flag skips the sort when the times
            // already ascend and requests it when one ran backwards.
            series_[k].graph->set(g, sorted);
        } else {
            // The curve's parameter is the running number of each entry, so this data is in order
            // by construction, whatever x does.
            series_[k].curve.reset(new QCPCurveDataContainer);
            series_[k].curve->set(c, true);
        }
    }
}

void Chart::buildSeries()
{
    const PropertyStore& s = store();
    convertSeries();
    const auto& perAxis = s.Ints(prop::kAxisSubsetCounts);
    const auto& colours = s.Ints(prop::kSubsetColours);
    const auto& labels = s.Texts(prop::kSubsetLabels);
    const auto& listA = s.Ints(prop::kListA);
    std::size_t axis = 0, firstOfAxis = 0;
    for (std::size_t k = 0; k < series_.size(); ++k) {
        // Subsets fill the axes in order by their counts; any beyond the
        // counts go on the last axis.
        while (axis < perAxis.size() && axis + 1 < rects_.size() &&
               k >= firstOfAxis + static_cast<std::size_t>(std::max(0, perAxis[axis]))) {
            // A loop, so that axes with a count of 0 are passed over. With counts 2 and 1 on two
            // axes and four series, series 0 and 1 go to the first axis; series 2 moves on to the
            // second, and series 3 stays there because no further axis exists.
            firstOfAxis += static_cast<std::size_t>(std::max(0, perAxis[axis]));
            ++axis;
        }
        // An empty list A draws each subset. The test comes after the axis has been advanced, so a
        // subset left out still uses up its place on its axis and those after it do not move.
        if (!listA.empty() && std::find(listA.begin(), listA.end(), static_cast<std::int32_t>(k)) == listA.end())
            continue;
        const int a = static_cast<int>(std::min(axis, rects_.size() - 1));
        const std::size_t inAxis = axis < perAxis.size() ? static_cast<std::size_t>(std::max(0, perAxis[axis]))
                                                         : series_.size() - firstOfAxis;
        const auto secondaryCount = static_cast<std::size_t>(std::max(0, s.GetInt(prop::kSecondaryCount, a)));
        // The last subsets of an axis go to its right scale. With 3 subsets and a secondary count
        // of 1, the third gives 2 + 1 >= 3 and goes right, while the second gives 1 + 1 = 2 and
        // stays left.
        const bool secondary = secondaryCount > 0 && k - firstOfAxis + secondaryCount >= inAxis;
        QCPAxisRect* rect = rects_[static_cast<std::size_t>(a)];
        QCPAxis* xAxis = rect->axis(QCPAxis::atBottom);
        QCPAxis* yAxis = rect->axis(secondary ? QCPAxis::atRight : QCPAxis::atLeft);
        const int method = s.GetInt(secondary ? prop::kPlotMethod2 : prop::kPlotMethod, a);

        // Without a colour of its own a subset takes one from the ten above by its index, so
        // subset 10 looks like subset 0. The index counts subsets that are not drawn, so hiding
        // one does not recolour the rest.
        const std::int32_t c = k < colours.size() ? colours[k] : -1;
        const QColor colour = c == -1 ? QColor::fromRgba(kAutoColours[k % std::size(kAutoColours)]) : Argb(c);
        QCPAbstractPlottable* p = nullptr;
        const QCPScatterStyle dots(QCPScatterStyle::ssDisc, colour, colour, 5);
        if (series_[k].graph) {
            auto* g = new QCPGraph(xAxis, yAxis);
            // The container is shared with the graph, not copied, so the kept series and the drawn
            // one are the same data.
            g->setData(series_[k].graph);
            g->setLineStyle(method == plot::kPoints ? QCPGraph::lsNone
                            : method == plot::kSteps ? QCPGraph::lsStepLeft
                                                     : QCPGraph::lsLine);
            if (method == plot::kPoints || method == plot::kLineAndPoints)
                g->setScatterStyle(dots);
            p = g;
        } else {
            auto* cv = new QCPCurve(xAxis, yAxis);
            cv->setData(series_[k].curve);
            // A curve has no step style, so a series over plain x values is drawn as a joined line
            // when steps are asked for.
            cv->setLineStyle(method == plot::kPoints ? QCPCurve::lsNone : QCPCurve::lsLine);
            if (method == plot::kPoints || method == plot::kLineAndPoints)
                cv->setScatterStyle(dots);
            p = cv;
        }
        p->setPen(QPen(colour));
        p->setName(k < labels.size() ? QString::fromStdString(labels[k]) : QString());
        // Ties the plottable to its subset. The index in the plot will not do, since subsets left
        // out by list A shift it; the legend, the cursor, the hit test and the range cache use
        // this property.
        p->setProperty("subset", static_cast<int>(k));
    }
}

// The subsets of list B (2624) are listed in a legend at the top right;
// the single value -1 lists none.
void Chart::buildLegend()
{
    const auto& listB = store().Ints(prop::kListB);
    QCPLegend* legend = nullptr;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        // A contour map carries no such property, so it is passed over here. A list that holds
        // just -1 matches no subset, and with no match the strip is not created at all.
        const QVariant subset = p->property("subset");
        if (!subset.isValid() || p->name().isEmpty() ||
            std::find(listB.begin(), listB.end(), subset.toInt()) == listB.end())
            continue;
        if (legend == nullptr && !rects_.empty()) {
            // A strip of its own above the plots, never over the data: the
            // entries side by side, in as many lines as the width needs.
            legend = new QCPLegend;
            // The strip takes the row of the first axis and pushes the axes down by one, so the
            // remembered rows must move too, or balanceRows would stretch the wrong ones.
            const int row = rectRows_.front();
            plot_->plotLayout()->insertRow(row);
            plot_->plotLayout()->addElement(row, 0, legend);
            // The tiny factor leaves the strip practically no share of the free height; what it
            // gets is the minimum height that fitLegend sets.
            plot_->plotLayout()->setRowStretchFactor(row, kLegendRowStretch);
            for (int& r : rectRows_)
                ++r;
            legend->setLayer(QStringLiteral("legend"));
            legend->setFont(font());
            legend->setRowSpacing(0);
            legend->setColumnSpacing(kLegendColumnSpacing);
            // Filling columns first puts the entries side by side and starts a new line once the
            // wrap count is reached.
            legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
            legend->setBorderPen(Qt::NoPen);
            legend->setBrush(Qt::NoBrush);
            legend->setIconSize(kLegendIconWidth, QFontMetrics(font()).height());
            legend->setMargins(QMargins(4, 0, 4, 2));
            legend_ = legend;
        }
        if (legend != nullptr)
            p->addToLegend(legend);
    }
}

// Works on measured sizes and therefore runs after a replot. It reports a change only when a
// number differs, which lets the sequence of replots come to rest.
bool Chart::fitLegend()
{
    if (legend_ == nullptr || legend_->itemCount() == 0)
        return false;
    int widest = 1;
    for (int i = 0; i < legend_->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = legend_->item(i))
            widest = std::max(widest, item->minimumOuterSizeHint().width() + kLegendColumnSpacing + kLegendSlack);
    // As many entries side by side as the widest allows: 808 pixels with a widest entry of 200
    // give 800 / 200 = 4. At least one stays, however narrow the chart is.
    const int across = std::max(1, (plot_->viewport().width() - 8) / widest);
    bool changed = false;
    if (across != legend_->wrap()) {
        legend_->setWrap(across);
        changed = true;
    }
    // Its lines keep their height; the axes share what is left.
    const int lines = (legend_->itemCount() + across - 1) / across;
    // Five entries at four across need (5 + 3) / 4 = 2 lines; with a font height of 14 that makes
    // 2 * 16 + 4 = 36 pixels.
    const int height = lines * (QFontMetrics(font()).height() + 2) + 4;
    if (legend_->minimumSize().height() != height) {
        legend_->setMinimumSize(0, height);
        changed = true;
    }
    return changed;
}

bool Chart::fitMarkerLabels()
{
    // A time marker's label that would run past the grid's right edge (over
    // the scale's labels) stands left of its line instead.
    bool changed = false;
    for (int i = 0; i < plot_->itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(plot_->item(i));
        // The property is true for labels that stand right of their line by default. Those asked
        // to stand left, and those of the horizontal lines, are left alone.
        if (t == nullptr || !t->property(kMarkerLabel).toBool() || t->position->axisRect() == nullptr)
            continue;
        const QCPAxisRect* rect = t->position->axisRect();
        const double px = t->position->pixelPosition().x();
        const int width = QFontMetrics(t->font()).horizontalAdvance(t->text()) + 4;
        const Qt::Alignment vertical = t->positionAlignment() & Qt::AlignVertical_Mask;
        // Measured from the line, not from where the label stands now, so the answer is the same
        // after a flip and the label cannot swing back and forth. With a grid from 50 to 450, a
        // line at 430 and a width of 40, the label would reach 470 and moves left, where 390 is
        // still inside. With no room on the left it stays.
        const bool past = px + width > rect->right() && px - width >= rect->left();
        const Qt::Alignment wanted = (past ? Qt::AlignRight : Qt::AlignLeft) | vertical;
        if (t->positionAlignment() != wanted) {
            t->setPositionAlignment(wanted);
            changed = true;
        }
    }
    return changed;
}

bool Chart::fitTicks()
{
    // As many y ticks as their labels have room for in the axis's height:
    // labels of short stacked axes stand clear of each other.
    const int labelHeight = QFontMetrics(font()).height();
    // The width of a label's longest line (a time label may carry its date
    // below it).
    const auto fontWidth = [this](const QString& text) {
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, QFontMetrics(font()).horizontalAdvance(line));
        return widest;
    };
    bool changed = false;
    // Along x as many as the widest label leaves room for, so that dates
    // in a narrow chart do not run into each other.
    if (!rects_.empty()) {
        QCPAxisRect* last = rects_.back();
        QCPAxis* x = last->axis(QCPAxis::atBottom);
        int widest = 0;
        for (const QString& label : x->tickVectorLabels())
            widest = std::max(widest, fontWidth(label));
        // Before the first layout there are no labels to measure. With a width of 500, a widest
        // label of 80 and a font height of 15, there is room for 500 / (80 + 30) = 4 ticks.
        if (x->ticker() && widest > 0) {
            // Every stacked axis's grid lines stand at the labels' ticks.
            int count = std::clamp(last->width() / (widest + 2 * labelHeight), 1, kMostXTicks);
            // At one width the count may go down but not up. A new count brings other labels of
            // another width, which could ask for the old count again, and the replots would then
            // alternate without end. A resize lifts the limit.
            if (last->width() == xTickWidth_)
                count = std::min(count, xTickCount_);
            xTickWidth_ = last->width();
            xTickCount_ = count;
            for (QCPAxisRect* rect : rects_) {
                QCPAxis* bottom = rect->axis(QCPAxis::atBottom);
                if (bottom->ticker() && bottom->ticker()->tickCount() != count) {
                    bottom->ticker()->setTickCount(count);
                    changed = true;
                }
            }
        }
    }
    for (QCPAxisRect* rect : rects_)
        for (QCPAxis* axis : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
            // A logarithmic axis keeps the tick count of its own ticker, which places ticks by
            // powers and not by the room there is.
            if (axis == nullptr || axis->scaleType() == QCPAxis::stLogarithmic || !axis->ticker())
                continue;
            // One tick for each two label heights: an axis 100 high with labels of 16 gets 3. The
            // result stays between 1 and 5.
            const int count = std::clamp(rect->height() / (2 * labelHeight), 1, kMostYTicks);
            if (axis->ticker()->tickCount() != count) {
                axis->ticker()->setTickCount(count);
                changed = true;
            }
            // An axis lower than a label shows its ticks without them, and
            // its title only where the title's length has room.
            const bool labels = rect->height() >= labelHeight;
            if (axis->tickLabels() != labels) {
                axis->setTickLabels(labels);
                changed = true;
            }
            const QString title = axis->property(kFullTitle).toString();
            // The title stands upright, so its text width is compared with the height of the row.
            // It is taken from the stored property because the label itself may have been emptied
            // earlier, and it returns when the axis grows.
            const QString shown = fontWidth(title) <= rect->outerRect().height() ? title : QString();
            if (axis->label() != shown) {
                axis->setLabel(shown);
                changed = true;
            }
        }
    return changed;
}

void Chart::buildContour(QCPAxisRect* rect)
{
    const PropertyStore& s = store();
    const auto& fx = s.Floats(prop::kXFloats);
    const auto& dy = s.Floats(prop::kYValues);
    const auto& z = s.Floats(prop::kZ);
    const auto& colours = s.Ints(prop::kSubsetColours);
    // Like every series, the contour's arrays hold one row of points per
    // subset: the points are the frequencies, the subsets the directions.
    // Cell (point p, subset d) is element d x P + p of z, x and y. The
    // frequencies are read from row 0 of x, each direction from the first
    // point of its row of y.
    const auto cols = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, s.GetInt(prop::kPoints, 0))),
                                            fx.size());
    const auto subsets = static_cast<std::size_t>(std::max(0, s.GetInt(prop::kSubsets, 0)));
    // Counts whole rows of y: with 20 points per row and 700 values, 36 declared subsets come down
    // to 35. The limit also keeps the reading of each row's first value below inside the array.
    const auto rows = cols > 0 ? std::min(subsets, dy.size() / cols) : 0;
    if (cols == 0 || rows == 0 || colours.empty())
        return;
    std::vector<double> x(fx.begin(), fx.begin() + static_cast<std::ptrdiff_t>(cols));
    std::vector<double> y(rows);
    for (std::size_t d = 0; d < rows; ++d)
        y[d] = static_cast<double>(dy[d * cols]);
    // One centre without a number would spoil the edges of its neighbours too, so nothing is drawn
    // then.
    for (double v : x)
        if (!std::isfinite(v))
            return;
    for (double v : y)
        if (!std::isfinite(v))
            return;
    double step = s.Doubles(prop::kContourStep).empty() ? 0.0 : s.Doubles(prop::kContourStep)[0];
    if (!(std::isfinite(step) && step > 0.0)) {
        // No step given: the levels span the data.
        double top = 0.0;
        for (float v : z)
            if (!IsNoValue(static_cast<double>(v)))
                top = std::max(top, static_cast<double>(v));
        // With 10 colours and a highest value of 5 each level spans 0.5. When nothing is above
        // zero the step becomes 1, so the division below has a valid divisor.
        step = top > 0.0 ? top / static_cast<double>(colours.size()) : 1.0;
    }
    // The highest level index. With a step of 0.5 a value of 1.2 falls in level 2; the top value 5
    // would give 10 and is held at 9, and negative values are held at 0.
    const double last = static_cast<double>(colours.size() - 1);
    // The level map takes one row of directions per frequency: cell (f, d)
    // at f x rows + d, from z[d x cols + f].
    std::vector<QRgb> cells(cols * rows);
    for (std::size_t f = 0; f < cols; ++f)
        for (std::size_t d = 0; d < rows; ++d) {
            const std::size_t i = d * cols + f;
            const double v = i < z.size() ? static_cast<double>(z[i]) : kNoValue;
            // A cell without a value is left unpainted.
            cells[f * rows + d] = IsNoValue(v) ? 0x00000000u
                                               : static_cast<QRgb>(colours[static_cast<std::size_t>(
                                                     std::clamp(std::floor(v / step), 0.0, last))]);
        }
    // The plot takes the new map over through the base constructor, so the pointer is not needed
    // here.
    new LevelMap(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft), std::move(x), std::move(y),
                 std::move(cells));
}

void Chart::buildAnnotations()
{
    const PropertyStore& s = store();
    const auto lastRect = rects_.back();
    // The position receives the axis rectangle as well as the axes: coordinates given as values
    // use the axes, those given as a share of the grid use the rectangle, and callers choose
    // either for x or y after this returns.
    auto addText = [&](QCPAxisRect* rect, const QString& text, QColor colour, Qt::Alignment align) {
        auto* t = new QCPItemText(plot_);
        t->setClipToAxisRect(false);
        t->position->setAxisRect(rect);
        t->position->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        t->setPositionAlignment(align);
        t->setText(text);
        t->setColor(colour);
        t->setFont(font());
        return t;
    };

    // Lines at y positions, on the axis each names (3003).
    const bool yShown = !s.Has(3290) || s.GetInt(3290, 0) != 0;
    const auto& yPos = s.Doubles(prop::kYLinePos);
    for (std::size_t i = 0; yShown && i < std::min(yPos.size(), kMaxLines); ++i) {
        // A line without a finite position is left out. An entry of 0 in 3138 hides its line,
        // while a missing entry counts as shown.
        if (!std::isfinite(yPos[i]) || At(s.Ints(3138), i, 1) == 0)
            continue;
        // An axis number outside the chart goes to the nearest existing one, so the line still
        // appears after the number of axes has been reduced.
        const auto a = static_cast<std::size_t>(std::clamp(At(s.Ints(prop::kYLineAxis), i, 0.0), 0.0,
                                                           static_cast<double>(rects_.size() - 1)));
        QCPAxisRect* rect = rects_[a];
        const auto c = static_cast<std::int32_t>(At(s.Ints(prop::kYLineColour), i, -1));
        const QColor colour = c == -1 ? QColor(Qt::black) : Argb(c);
        auto* line = new QCPItemStraightLine(plot_);
        line->setClipAxisRect(rect);
        line->point1->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        line->point2->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        // x is a share of the grid's width while y stays a value, so the line spans the grid at
        // any zoom. The types are set before the coordinates, because QCustomPlot reads
        // coordinates in the type that is current.
        line->point1->setTypeX(QCPItemPosition::ptAxisRectRatio);
        line->point2->setTypeX(QCPItemPosition::ptAxisRectRatio);
        line->point1->setAxisRect(rect);
        line->point2->setAxisRect(rect);
        line->point1->setCoords(0, yPos[i]);
        line->point2->setCoords(1, yPos[i]);
        line->setPen(LinePen(static_cast<int>(At(s.Ints(prop::kYLineType), i, 0)), colour));
        // The index in the store's arrays; hitTest returns it so that the owner knows which line
        // was pressed.
        line->setProperty("yline", static_cast<int>(i));
        const Label l = ParseLabel(i < s.Texts(prop::kYLineText).size() ? s.Texts(prop::kYLineText)[i] : "");
        if (!l.text.isEmpty()) {
            const bool right = l.place == 'r';
            auto* t = addText(rect, l.text, colour, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
            // Unlike other texts this one is clipped to its grid, so it disappears together with
            // its line when the value is outside the shown range.
            t->setClipToAxisRect(true);
            t->setClipAxisRect(rect);
            t->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
            t->position->setCoords(right ? 0.99 : 0.01, yPos[i]);
        }
    }

    // Lines at x positions, across every stacked axis.
    const bool xShown = !s.Has(3208) || s.GetInt(3208, 0) != 0;
    const auto& xPos = s.Doubles(prop::kXLinePos);
    for (std::size_t i = 0; xShown && i < std::min(xPos.size(), kMaxLines); ++i) {
        if (!std::isfinite(xPos[i]) || At(s.Ints(3139), i, 1) == 0)
            continue;
        const auto c = static_cast<std::int32_t>(At(s.Ints(prop::kXLineColour), i, -1));
        const QColor colour = c == -1 ? QColor(Qt::black) : Argb(c);
        // Each stacked axis gets its own piece, clipped to its grid, so the marker does not cross
        // the room between them. The pieces share one index, and a press on any of them reports
        // the same line.
        for (QCPAxisRect* rect : rects_) {
            auto* line = new QCPItemStraightLine(plot_);
            line->setClipAxisRect(rect);
            for (QCPItemPosition* p : {line->point1, line->point2}) {
                p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
                p->setAxisRect(rect);
                p->setTypeY(QCPItemPosition::ptAxisRectRatio);
            }
            line->point1->setCoords(xPos[i], 0);
            line->point2->setCoords(xPos[i], 1);
            line->setPen(LinePen(static_cast<int>(At(s.Ints(prop::kXLineType), i, 0)), colour));
            line->setProperty("xline", static_cast<int>(i));
        }
        const Label l = ParseLabel(i < s.Texts(prop::kXLineText).size() ? s.Texts(prop::kXLineText)[i] : "");
        if (!l.text.isEmpty()) {
            const bool bottom = l.place == 'b';
            QCPAxisRect* rect = bottom ? lastRect : rects_.front();
            // Aligning the text's right edge to the position puts the text left of the line, so
            // 'l' asks for the right alignment and the other places for the left.
            const Qt::Alignment side = l.place == 'l' ? Qt::AlignRight : Qt::AlignLeft;
            auto* t = addText(rect, l.text, colour, side | (bottom ? Qt::AlignBottom : Qt::AlignTop));
            t->setProperty(kMarkerLabel, side == Qt::AlignLeft);
            t->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            // As a share of the grid, 0 is the top edge and 1 the bottom edge.
            t->position->setCoords(xPos[i], bottom ? 1.0 : 0.0);
            t->setPadding(QMargins(2, 1, 2, 1));
        }
    }

    // The chart's current point (2618 subset, 2619 point) while a cursor
    // mode is on (2617), with its values as a prompt when 2622 is set.
    // A contour chart's grid lies under the image window; its read-out is
    // the table text.
    if (s.GetInt(prop::kMouseMode, 0) != 0 && cursorPlaced_ && s.GetInt(prop::kPlotMethod, 0) != plot::kContour) {
        for (int i = 0; i < plot_->plottableCount(); ++i) {
            QCPAbstractPlottable* p = plot_->plottable(i);
            // An invalid property reads as 0, which would pass for subset 0; that is why validity
            // is tested too. A subset that list A leaves out has no plottable, and no cursor is
            // drawn for it.
            if (p->property("subset").toInt() != s.GetInt(prop::kCurrentSubset, 0) || !p->property("subset").isValid())
                continue;
            double x = 0.0, v = 0.0;
            const bool dates = s.GetInt(prop::kXIsDouble, 0) != 0;
            const int points = std::max(1, s.GetInt(prop::kPoints, 0));
            const int k = s.GetInt(prop::kCurrentSubset, 0), j = s.GetInt(prop::kCurrentPoint, 0);
            if (j < 0 || j >= points || k < 0)
                break;
            const std::size_t xCount = dates ? s.Doubles(prop::kXDoubles).size() : s.Floats(prop::kXFloats).size();
            // The same rule as in convertSeries: x has a row for each subset when it is long
            // enough, otherwise the one row is shared. The two must agree, or the cursor would
            // stand beside its curve.
            const std::size_t row =
                xCount >= static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(points) && s.GetInt(prop::kSubsets, 0) > 1
                    ? static_cast<std::size_t>(k) * static_cast<std::size_t>(points)
                    : 0;
            const int xId = dates ? prop::kXDoubles : prop::kXFloats;
            // A missing element or one without a value ends the search, and no cursor is drawn.
            if (!s.GetElement(xId, 0, row + static_cast<std::size_t>(j), x) ||
                !s.GetElement(prop::kYValues, 0,
                              static_cast<std::size_t>(k) * static_cast<std::size_t>(points) + static_cast<std::size_t>(j),
                              v) ||
                IsNoValue(x) || IsNoValue(v))
                break;
            auto* tracer = new QCPItemTracer(plot_);
            tracer->setClipAxisRect(p->keyAxis()->axisRect());
            tracer->position->setAxes(p->keyAxis(), p->valueAxis());
            tracer->position->setCoords(x, v);
            tracer->setStyle(QCPItemTracer::tsCircle);
            tracer->setSize(9);
            tracer->setPen(QPen(Qt::black));
            if (s.GetInt(2622, 0) != 0) {
                const QString xText = XText(x, dates);
                auto* t = addText(p->keyAxis()->axisRect(), xText + QStringLiteral(", ") +
                                                                 QString::fromStdString(fw::Format("%g", v)),
                                  Qt::black, Qt::AlignLeft | Qt::AlignBottom);
                t->position->setAxes(p->keyAxis(), p->valueAxis());
                t->position->setCoords(x, v);
                t->setPadding(QMargins(6, 0, 0, 6));
                t->setBrush(QBrush(QColor(255, 255, 255, 220)));
            }
            break;
        }
    }

    placeTableText();
}

// The table text (the read-out) at the top left of the chart, above the
// grid: windows laid over the grid (a contour image) would hide it there.
void Chart::placeTableText()
{
    const auto& texts = store().Texts(prop::kTableText);
    const QString text = texts.empty() ? QString() : QString::fromStdString(texts[0]);
    // Created when there is first a text to show, then reused; later calls change its text or hide
    // it.
    if (tableText_ == nullptr) {
        if (text.isEmpty())
            return;
        tableText_ = new QCPItemText(plot_);
        tableText_->setLayer(readoutLayer_);
        tableText_->setClipToAxisRect(false);
        // Fixed in pixels of the plot, so zooming and changes of the axes do not move it.
        tableText_->position->setType(QCPItemPosition::ptAbsolute);
        tableText_->position->setCoords(4, 2);
        tableText_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        tableText_->setColor(Qt::black);
        tableText_->setFont(font());
        tableText_->setBrush(QBrush(Qt::white));
    }
    tableText_->setText(text);
    tableText_->setVisible(!text.isEmpty());
}

// Works out the range of each axis in three steps: fit to the data, apply the pinned bounds, then
// lay the zoom window over the result. The outcome before the zoom is written back to the store.
void Chart::applyRanges()
{
    const PropertyStore& s = store();
    auto one = [&](int id, int axis) {
        const auto& v = s.Doubles(id, axis);
        return v.empty() ? kNaN : v[0];
    };
    auto fitted = [this](const QList<QCPAbstractPlottable*>& list, bool keys, QCPAxis* axis) {
        QCPRange r;
        bool any = false;
        // On a logarithmic scale just the positive values count for the fit, since zero and
        // negative ones have no place on it.
        const bool positive = axis != nullptr && axis->scaleType() == QCPAxis::stLogarithmic;
        const QCP::SignDomain domain = positive ? QCP::sdPositive : QCP::sdBoth;
        for (QCPAbstractPlottable* p : list) {
            bool found = false;
            QCPRange pr;
            // A value range walks every point: it is worked out once per
            // conversion of the series and kept with it.
            const QVariant subset = p->property("subset");
            Converted::Range* kept = nullptr;
            // Value ranges of linear and logarithmic axes are kept apart, as they leave out
            // different points. The index test keeps plottables without a subset, such as the
            // contour map, away from the cache.
            if (!keys && subset.isValid() && subset.toInt() >= 0 &&
                static_cast<std::size_t>(subset.toInt()) < series_.size())
                kept = &series_[static_cast<std::size_t>(subset.toInt())].values[positive ? 1 : 0];
            if (kept != nullptr && kept->known) {
                found = kept->found;
                pr = kept->range;
            } else {
                pr = keys ? p->getKeyRange(found, domain) : p->getValueRange(found, domain);
                // A search that found nothing is kept as well, so a series without values is not
                // walked again at each call.
                if (kept != nullptr)
                    *kept = {true, found, pr};
            }
            if (!found)
                continue;
            r = any ? QCPRange(std::min(r.lower, pr.lower), std::max(r.upper, pr.upper)) : pr;
            any = true;
        }
        return std::pair{any, r};
    };
    // Mode B: 0 fits the data, 1 pins the minimum, 2 the maximum, 3 both.
    // A fitted side keeps a margin beyond the data, unless `exact`.
    // A fitted range narrower than the owner's least span for the axis (its
    // quantity's resolution) spans it, centred on the data.
    auto decide = [&](int modeB, double lo, double hi, std::pair<bool, QCPRange> fit, const QCPAxis* axis,
                      bool exact = false, double least = 0.0, QCPRange empty = QCPRange(0.0, 1.0)) {
        QCPRange r = fit.first ? fit.second : empty;
        // A mode that asks for a pinned side takes effect when the store holds a finite bound for
        // it; otherwise that side is fitted to the data.
        const bool pinLow = (modeB == 1 || modeB == 3) && std::isfinite(lo);
        const bool pinHigh = (modeB == 2 || modeB == 3) && std::isfinite(hi);
        const bool logarithmic = axis != nullptr && axis->scaleType() == QCPAxis::stLogarithmic;
        // Data from 2 to 12 with the minimum pinned at 0 gets 12.5 at the top, from five percent
        // of 10, and ends as 0 to 12.5. A pinned side stays exactly where it was set.
        if (fit.first && !exact)
            r = WithMargin(r, !pinLow, !pinHigh, logarithmic);
        if (fit.first && !exact && !pinLow && !pinHigh && !logarithmic && std::isfinite(least) && least > 0.0 &&
            !(r.upper - r.lower >= least)) {
            // Data from 20.00 to 20.02 with a least span of 1 is shown as 19.51 to 20.51, so mere
            // noise does not fill the height of the axis.
            const double centre = (fit.second.lower + fit.second.upper) / 2.0;
            r = QCPRange(centre - least / 2.0, centre + least / 2.0);
        }
        if (pinLow)
            r.lower = lo;
        if (pinHigh)
            r.upper = hi;
        return Widen(r);
    };

    const bool zoomed = s.GetInt(prop::kZoomed, 0) != 0;
    QList<QCPAbstractPlottable*> all;
    for (int i = 0; i < plot_->plottableCount(); ++i)
        all.append(plot_->plottable(i));
    // The cells of a contour reach the edges of the grid; a time axis runs
    // from the first point to the last. Plain x values (a profile's) are
    // values like any y and keep the margin.
    const bool contour = s.GetInt(prop::kPlotMethod, 0) == plot::kContour;
    const auto xFit = fitted(all, true, nullptr);
    const std::vector<double>& emptyX = s.Doubles(prop::kXEmptyRange, 0);
    // Used for x when there are no points to fit; without a valid pair from the owner the axis
    // shows 0 to 1.
    const QCPRange xEmpty = emptyX.size() == 2 && FiniteRange(emptyX[0], emptyX[1]) ? QCPRange(emptyX[0], emptyX[1])
                                                                                     : QCPRange(0.0, 1.0);
    const QCPRange shownX = decide(s.GetInt(prop::kXModeB, 0), one(prop::kXMin, 0), one(prop::kXMax, 0), xFit,
                                   nullptr, contour || s.GetInt(prop::kXIsDouble, 0) != 0, one(prop::kXLeastSpan, 0),
                                   xEmpty);
    // A time axis with no point and no range of its own shows no dates
    // (day 0 of the calendar is no time of the data).
    if (!rects_.empty()) {
        const bool dates = s.GetInt(prop::kXIsDouble, 0) != 0;
        const bool noTime = dates && !xFit.first && s.GetInt(prop::kXModeB, 0) == 0;
        rects_.back()->axis(QCPAxis::atBottom)->setTickLabels(!noTime);
    }
    // Kept apart from shownX because the zoomed window must not be written back as if it were the
    // unzoomed range.
    QCPRange xr = shownX;
    if (zoomed && FiniteRange(one(prop::kZoomXFrom, 0), one(prop::kZoomXTo, 0)))
        xr = QCPRange(one(prop::kZoomXFrom, 0), one(prop::kZoomXTo, 0));

    // The ranges shown when not zoomed are what a get of the range ids
    // returns, as the owner fixes the scaling from them.
    struct Shown {
        int minId, maxId, axis;
        QCPRange range;
    };
    std::vector<Shown> shown = {{prop::kXMin, prop::kXMax, 0, shownX}};
    for (std::size_t a = 0; a < rects_.size(); ++a) {
        const int ax = static_cast<int>(a);
        QCPAxisRect* rect = rects_[a];
        rect->axis(QCPAxis::atBottom)->setRange(xr);
        for (bool secondary : {false, true}) {
            QCPAxis* y = rect->axis(secondary ? QCPAxis::atRight : QCPAxis::atLeft);
            QList<QCPAbstractPlottable*> mine;
            for (QCPAbstractPlottable* p : all)
                if (p->valueAxis() == y)
                    mine.append(p);
            QCPRange r = secondary ? decide(s.GetInt(prop::kY2ModeB, ax), one(prop::kY2Min, ax),
                                            one(prop::kY2Max, ax), fitted(mine, false, y), y, contour,
                                            one(prop::kY2LeastSpan, ax))
                                   : decide(s.GetInt(prop::kYModeB, ax), one(prop::kYMin, ax),
                                            one(prop::kYMax, ax), fitted(mine, false, y), y, contour,
                                            one(prop::kYLeastSpan, ax));
            // Without subsets of its own the right axis is hidden. It still gets a valid range,
            // but nothing is recorded for the store.
            if (secondary && s.GetInt(prop::kSecondaryCount, ax) <= 0) {
                y->setRange(r);
                continue;
            }
            shown.push_back({secondary ? prop::kY2Min : prop::kYMin, secondary ? prop::kY2Max : prop::kYMax, ax, r});
            // Just the left scales follow a zoom; the right ones keep their full range.
            if (!secondary && zoomed) {
                // With one axis the owner's 3284/3285 rule (it may snap them);
                // with more, each axis keeps the window of the zoom step.
                const auto& zs = zoomStack();
                if (rects_.size() == 1 && FiniteRange(one(prop::kZoomYFrom, 0), one(prop::kZoomYTo, 0)))
                    r = QCPRange(one(prop::kZoomYFrom, 0), one(prop::kZoomYTo, 0));
                else if (!zs.empty() && a < zs.back().y.size() &&
                         FiniteRange(zs.back().y[a].first, zs.back().y[a].second))
                    r = QCPRange(zs.back().y[a].first, zs.back().y[a].second);
            }
            y->setRange(r);
        }
    }
    // Writing back does not pin anything: the next call reads these values for sides that mode B
    // pins and fits the others anew. An owner can thus freeze what is shown by changing the mode
    // alone. A bound that was absent reads as NaN, differs from any number and is written.
    for (const Shown& v : shown) {
        if (one(v.minId, v.axis) != v.range.lower)
            mutableStore().SetArray(v.minId, v.axis, std::span<const double>(&v.range.lower, 1));
        if (one(v.maxId, v.axis) != v.range.upper)
            mutableStore().SetArray(v.maxId, v.axis, std::span<const double>(&v.range.upper, 1));
    }
}

// ---------------------------------------------------------------------------
// Geometry, hits and the mouse

QRect Chart::gridRect() const
{
    // From the top of the first drawing area to the bottom of the last, including the room between
    // stacked axes. Before any axis exists the rectangle is empty.
    if (rects_.empty())
        return {};
    const QRect top = rects_.front()->rect();
    const QRect bottom = rects_.back()->rect();
    return QRect(QPoint(top.left(), top.top()), QPoint(bottom.right(), bottom.bottom()));
}

// Rectangles are answered from the present layout instead of from stored values, so they are right
// after a resize too. Ids other than these two go to the base class.
std::vector<std::int32_t> Chart::computedInts(int id, int axis)
{
    if (id == prop::kGridRect) {
        const auto r = RectInts(gridRect());
        return {r.begin(), r.end()};
    }
    if (id == prop::kAxisRect) {
        if (axis < 0 || static_cast<std::size_t>(axis) >= rects_.size())
            return {0, 0, 0, 0};
        const auto r = RectInts(rects_[static_cast<std::size_t>(axis)]->rect());
        return {r.begin(), r.end()};
    }
    return ChartCore::computedInts(id, axis);
}

// Direction 0 turns pixels into values, any other turns values into pixels, against the x axis and
// the left scale of the given axis. On failure in the second direction px and py keep their
// values; in the first, x and y may already hold the non-finite result.
bool Chart::convert(int axis, int& px, int& py, double& x, double& y, int direction)
{
    if (axis < 0 || static_cast<std::size_t>(axis) >= rects_.size())
        return false;
    QCPAxisRect* rect = rects_[static_cast<std::size_t>(axis)];
    QCPAxis* xa = rect->axis(QCPAxis::atBottom);
    QCPAxis* ya = rect->axis(QCPAxis::atLeft);
    if (direction == 0) {
        x = xa->pixelToCoord(px);
        y = ya->pixelToCoord(py);
        return std::isfinite(x) && std::isfinite(y);
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    const double fx = xa->coordToPixel(x);
    const double fy = ya->coordToPixel(y);
    // Keeps the rounded result well inside the range of int. Values far outside a narrow zoom
    // window can lie billions of pixels away, and the negated test refuses NaN as well.
    constexpr double kLimit = 1e9;
    if (!(std::abs(fx) < kLimit && std::abs(fy) < kLimit))
        return false;
    px = static_cast<int>(std::lround(fx));
    py = static_cast<int>(std::lround(fy));
    return true;
}

std::array<std::int32_t, 3> Chart::hitTest(QPoint pos) const
{
    // A data point within a few pixels: type 5 (subset, point).
    double best = kHitPixels + 0.5;
    // Type, index and point; type 0 means that nothing was hit. Data points are looked for first,
    // so a point beside an annotation line wins over the line.
    std::array<std::int32_t, 3> hit{0, 0, 0};
    const PropertyStore& s = store();
    const auto points = std::max(1, s.GetInt(prop::kPoints, 0));
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        const QVariant subset = p->property("subset");
        if (!subset.isValid())
            continue;
        QCPAxis* xa = p->keyAxis();
        QCPAxis* ya = p->valueAxis();
        if (!xa->axisRect()->rect().adjusted(-kHitPixels, -kHitPixels, kHitPixels, kHitPixels).contains(pos))
            continue;
        auto consider = [&](double key, double value, int index) {
            if (!std::isfinite(value))
                return;
            // Distance is measured in pixels, so it means the same on scales of any unit. An equal
            // distance does not replace the hit, so the first plottable in the plot's order keeps
            // it.
            const double d = std::hypot(xa->coordToPixel(key) - pos.x(), ya->coordToPixel(value) - pos.y());
            if (d < best) {
                best = d;
                hit = {5, subset.toInt(), index};
            }
        };
        if (auto* g = qobject_cast<QCPGraph*>(p)) {
            // Just the points whose keys lie near the mouse are measured, found by search in the
            // ordered container. A curve is not ordered by x and has to be walked.
            const double k0 = xa->pixelToCoord(pos.x() - kHitPixels);
            const double k1 = xa->pixelToCoord(pos.x() + kHitPixels);
            auto it = g->data()->findBegin(std::min(k0, k1));
            const auto end = g->data()->findEnd(std::max(k0, k1));
            for (; it != end; ++it)
                consider(it->key, it->value, 0);
        } else if (auto* c = qobject_cast<QCPCurve*>(p)) {
            int n = 0;
            for (auto it = c->data()->constBegin(); it != c->data()->constEnd() && n < 1'000'000; ++it, ++n)
                consider(it->key, it->value, 0);
        }
    }
    // The place in the container cannot serve as the point index, since dropped points and
    // inserted breaks shift it. This second pass therefore measures the store's own arrays, again
    // keeping the nearest.
    if (hit[0] == 5) {
        // The point index: where the hit x lies in the subset's x row.
        const auto k = static_cast<std::size_t>(hit[1]);
        const bool dates = s.GetInt(prop::kXIsDouble, 0) != 0;
        const std::vector<double> xs = dates ? s.Doubles(prop::kXDoubles) : s.AsDoubles(prop::kXFloats);
        const auto& y = s.Floats(prop::kYValues);
        const std::size_t P = static_cast<std::size_t>(points);
        const std::size_t row = xs.size() >= (k + 1) * P && s.GetInt(prop::kSubsets, 0) > 1 ? k * P : 0;
        double bestPx = kHitPixels + 0.5;
        for (int i = 0; i < plot_->plottableCount(); ++i) {
            QCPAbstractPlottable* p = plot_->plottable(i);
            if (p->property("subset").toInt() != hit[1] || !p->property("subset").isValid())
                continue;
            for (std::size_t j = 0; j < P && row + j < xs.size() && k * P + j < y.size(); ++j) {
                const double v = static_cast<double>(y[k * P + j]);
                if (IsNoValue(v) || IsNoValue(xs[row + j]))
                    continue;
                const double d = std::hypot(p->keyAxis()->coordToPixel(xs[row + j]) - pos.x(),
                                            p->valueAxis()->coordToPixel(v) - pos.y());
                if (d < bestPx) {
                    bestPx = d;
                    hit[2] = static_cast<std::int32_t>(j);
                }
            }
        }
        return hit;
    }
    // An annotation line: 9 at a y position, 10 at an x position.
    for (int i = 0; i < plot_->itemCount(); ++i) {
        auto* line = qobject_cast<QCPItemStraightLine*>(plot_->item(i));
        if (line == nullptr ||
            !line->clipAxisRect()->rect().adjusted(-kLineHitPixels, -kLineHitPixels, kLineHitPixels, kLineHitPixels)
                 .contains(pos))
            continue;
        const QPointF a = line->point1->pixelPosition();
        const QPointF b = line->point2->pixelPosition();
        if (line->property("yline").isValid() && std::abs(a.y() - pos.y()) <= kLineHitPixels)
            return {9, line->property("yline").toInt(), 0};
        if (line->property("xline").isValid() && std::abs(a.x() - pos.x()) <= kLineHitPixels && a.x() == b.x())
            return {10, line->property("xline").toInt(), 0};
    }
    return hit;
}

void Chart::onMousePress(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    const std::int32_t point[] = {pos.x(), pos.y()};
    mutableStore().SetArray(prop::kMousePoint, 0, std::span<const std::int32_t>(point));
    // A press that starts an axis drag sends no left-press note; onMouseRelease sends no release
    // note for it either, so the owner sees the pair or neither.
    if (event->button() == Qt::LeftButton && startAxisDrag(pos))
        return;
    if (event->button() == Qt::LeftButton) {
        const auto hit = hitTest(pos);
        // Written for a miss as well, as zeros, so the owner does not find an earlier hit there.
        mutableStore().SetArray(prop::kHotSpot, 0, std::span<const std::int32_t>(hit));
        const bool onPoint = hit[0] == 3 || hit[0] == 5;
        const std::int32_t mode = store().GetInt(prop::kMouseMode, 0);
        // A point cursor goes to the point pressed; the modes from 4 on
        // leave the move to the view (3954).
        if (onPoint && mode >= 1 && mode < 4) {
            mutableStore().SetInt(prop::kCurrentSubset, 0, hit[1]);
            mutableStore().SetInt(prop::kCurrentPoint, 0, hit[2]);
        }
        send(note::kLeftPress);
        // The mode is read again because the owner may have switched it while handling the note
        // just sent.
        if (onPoint && store().GetInt(prop::kMouseMode, 0) != 0)
            placeCursor(true);
    } else if (event->button() == Qt::RightButton) {
        send(note::kRightPress);
        // Built after the note, so the owner can still fill the menu's texts and check marks in
        // the store for the place that was pressed.
        QMenu* menu = buildMenu(this);
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(plot_->mapToGlobal(pos));
    }
}

void Chart::onMouseMove(QMouseEvent* event)
{
    const std::int32_t point[] = {event->pos().x(), event->pos().y()};
    mutableStore().SetArray(prop::kMousePoint, 0, std::span<const std::int32_t>(point));
    const PropertyStore& s = store();
    // Taken before the note so that the comparison below can tell whether the owner changed the
    // mode, subset or point in answer to it.
    const std::array<std::int32_t, 3> before = {s.GetInt(prop::kMouseMode, 0), s.GetInt(prop::kCurrentSubset, 0),
                                                s.GetInt(prop::kCurrentPoint, 0)};
    send(note::kMouseMove);
    const std::array<std::int32_t, 3> after = {s.GetInt(prop::kMouseMode, 0), s.GetInt(prop::kCurrentSubset, 0),
                                               s.GetInt(prop::kCurrentPoint, 0)};
    // The view moved the cursor with the mouse.
    if (after[0] != 0 && after != before)
        placeCursor(true);
}

// Rebuilds when the cursor appears or disappears; a repeated call with the same state returns at
// once. With the mouse mode off the state is remembered, but there is nothing to draw.
void Chart::placeCursor(bool placed)
{
    if (placed == cursorPlaced_ || store().GetInt(prop::kPlotMethod, 0) == plot::kContour)
        return;
    cursorPlaced_ = placed;
    if (store().GetInt(prop::kMouseMode, 0) == 0)
        return;
    build();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void Chart::onMouseRelease(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && drag_.kind != AxisDrag::None) {
        endAxisDrag(event->pos());
        return;
    }
    if (event->button() == Qt::LeftButton)
        send(note::kLeftRelease);
}

// A press on the tick labels of the x axis (below the lowest drawing area)
// or of a y axis (left of its drawing area) starts an axis drag: the span
// dragged along that axis becomes its zoom window.
bool Chart::startAxisDrag(QPoint pos)
{
    // Property 3282 forbids zooming when it is present and 0; when absent, zooming is allowed. The
    // same rule stands in zoomToPixels.
    if (rects_.empty() || (store().Has(3282) && store().GetInt(3282, 0) == 0))
        return false;
    const QRect last = rects_.back()->rect();
    if (pos.x() >= last.left() && pos.x() <= last.right() && pos.y() > last.bottom() &&
        pos.y() <= rects_.back()->outerRect().bottom()) {
        drag_ = {AxisDrag::X, 0, pos.x()};
    } else {
        for (std::size_t a = 0; a < rects_.size(); ++a) {
            const QRect r = rects_[a]->rect();
            // The strip between the row's outer left edge and the grid, at the height of this
            // grid, so the drag belongs to exactly one stacked axis.
            if (pos.y() >= r.top() && pos.y() <= r.bottom() && pos.x() < r.left() &&
                pos.x() >= rects_[a]->outerRect().left()) {
                drag_ = {AxisDrag::Y, static_cast<int>(a), pos.y()};
                break;
            }
        }
    }
    if (drag_.kind == AxisDrag::None)
        return false;
    // No rubber band while dragging along an axis.
    plot_->setSelectionRectMode(QCP::srmNone);
    return true;
}

void Chart::endAxisDrag(QPoint pos)
{
    // Copied and cleared before the early returns, and the rubber band is switched on again with
    // it; a drag that is too short then leaves nothing behind.
    const AxisDrag d = drag_;
    drag_ = {};
    plot_->setSelectionRectMode(QCP::srmCustom);
    const int end = d.kind == AxisDrag::X ? pos.x() : pos.y();
    if (std::abs(end - d.start) < 4)
        return;
    // The frame starts as the window shown now, for x and for each left scale. The dragged axis
    // then replaces its own part, and the others keep what they show.
    ZoomFrame f;
    const QCPRange x = rects_.front()->axis(QCPAxis::atBottom)->range();
    f.xFrom = x.lower;
    f.xTo = x.upper;
    for (QCPAxisRect* rect : rects_) {
        const QCPRange y = rect->axis(QCPAxis::atLeft)->range();
        f.y.emplace_back(y.lower, y.upper);
    }
    if (d.kind == AxisDrag::X) {
        QCPAxis* axis = rects_.front()->axis(QCPAxis::atBottom);
        const double a = axis->pixelToCoord(d.start), b = axis->pixelToCoord(end);
        // The drag may run either way, so the two ends are put in order.
        f.xFrom = std::min(a, b);
        f.xTo = std::max(a, b);
    } else {
        QCPAxis* axis = rects_[static_cast<std::size_t>(d.axis)]->axis(QCPAxis::atLeft);
        const double a = axis->pixelToCoord(d.start), b = axis->pixelToCoord(end);
        f.y[static_cast<std::size_t>(d.axis)] = {std::min(a, b), std::max(a, b)};
    }
    if (!FiniteRange(f.xFrom, f.xTo))
        return;
    // Pushed before applyRanges, which takes each axis's y window from the top of the zoom stack.
    // The note comes last, when the store and the picture already show the new window.
    pushZoom(f);
    mutableStore().SetInt(2106, 0, 8);
    applyRanges();
    plot_->replot();
    send(d.kind == AxisDrag::X ? note::kXAxisDragZoom : note::kYAxisDragZoom);
}

void Chart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    plot_->setGeometry(rect());
}

void Chart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    send(note::kMouseLeft);
    placeCursor(false);
}

// ---------------------------------------------------------------------------
// Zoom

void Chart::zoomToPixels(const QRect& drawn)
{
    // The band can be drawn from any corner; normalising makes its width and height positive,
    // which the size test below needs.
    const QRect r = drawn.normalized();
    const PropertyStore& s = store();
    // A click is no zoom; nor is a chart that allows none (3282 = 0).
    if (r.width() < 4 || r.height() < 4 || rects_.empty() || (s.Has(3282) && s.GetInt(3282, 0) == 0))
        return;
    QCPAxis* x = rects_.front()->axis(QCPAxis::atBottom);
    ZoomFrame f;
    // The stacked axes share x, so converting on the first of them is enough.
    f.xFrom = std::min(x->pixelToCoord(r.left()), x->pixelToCoord(r.right()));
    f.xTo = std::max(x->pixelToCoord(r.left()), x->pixelToCoord(r.right()));
    for (QCPAxisRect* rect : rects_) {
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        QCPRange yr = y->range();
        // Just the axis under the middle of the band is zoomed in y; the others keep their window.
        // A middle that falls between two axes zooms x alone.
        if (rect->rect().contains(r.center())) {
            const double a = y->pixelToCoord(r.top());
            const double b = y->pixelToCoord(r.bottom());
            yr = QCPRange(std::min(a, b), std::max(a, b));
        }
        f.y.emplace_back(yr.lower, yr.upper);
    }
    if (!FiniteRange(f.xFrom, f.xTo))
        return;
    pushZoom(f);
    applyRanges();
    plot_->replot();
    send(note::kZoomed);
}

// Sends no note itself; the entry in the menu adds its own, so the owner can tell an undo by the
// user from one it called for.
void Chart::undoZoom()
{
    ChartCore::undoZoom();
    applyRanges();
    plot_->replot();
}

// ---------------------------------------------------------------------------
// The right-click menu

QMenu* Chart::buildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const PropertyStore& s = store();
    const auto& texts = s.Texts(prop::kMenuTexts);
    const auto& checks = s.Ints(prop::kMenuCheck);
    for (std::size_t i = 0; i < std::min(texts.size(), kMaxMenuItems); ++i) {
        // A text of a single bar is a separator. Empty texts are skipped, but both still count in
        // the item numbers.
        if (texts[i] == "|") {
            menu->addSeparator();
            continue;
        }
        if (texts[i].empty())
            continue;
        QAction* act = menu->addAction(QString::fromStdString(texts[i]));
        if (i < checks.size() && checks[i] != 0) {
            act->setCheckable(true);
            act->setChecked(true);
        }
        // The number reported is the place in the store's array, not in the menu: of "A", "|" and
        // "B", choosing B reports 2.
        const auto item = static_cast<std::int32_t>(i);
        connect(act, &QAction::triggered, this, [this, item] {
            // Stored first, because the owner reads the chosen item while it handles the note.
            mutableStore().SetInt(prop::kMenuChosen, 0, item);
            send(note::kMenuItemChosen);
        });
    }
    if (s.GetInt(prop::kZoomed, 0) != 0) {
        if (!menu->isEmpty())
            menu->addSeparator();
        connect(menu->addAction(tr("Undo Zoom")), &QAction::triggered, this, [this] {
            undoZoom();
            send(note::kZoomUndoneFromMenu);
        });
    }
    menu_ = menu;
    return menu;
}

// ---------------------------------------------------------------------------
// Customisation, export and print

void Chart::customize()
{
    send(note::kCustomizeOpening);
    ChartCustomizeDialog dialog(this, *this);
    // The dialog's changes reach the store when it is accepted. The closing note is sent either
    // way, so it does not mean that something changed.
    if (runDialog(dialog) == QDialog::Accepted) {
        dialog.apply();
        build();
        plot_->replot();
    }
    send(note::kCustomizeClosed);
}

void Chart::showExportDialog()
{
    ChartExportDialog dialog(this, *this);
    runDialog(dialog);
    send(note::kExportClosed);
}

// Destination 0 is the clipboard, with the picture size taken from the store's texts; any other
// writes the data as text to the path.
bool Chart::exportData(int dest, std::string& path)
{
    if (dest == 0) {
        const auto& s = store();
        exportToClipboard(fw::AtoI(s.GetText(prop::kExportWidth, 0)), fw::AtoI(s.GetText(prop::kExportHeight, 0)));
        return true;
    }
    return exportTo(ExportFormat::Text, QString::fromStdString(path), 0, 0);
}

bool Chart::exportTo(ExportFormat format, const QString& path, int width, int height)
{
    if (path.isEmpty())
        return false;
    // The text form has no size, so it returns before the size check below; exportData passes
    // zeros for it.
    if (format == ExportFormat::Text)
        return WriteFileAtomically(path.toStdString(), DataText(store()));
    constexpr int kMaxSide = 20000;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // The picture is drawn beside its destination and renamed at the end, so a failed drawing
    // leaves an existing file as it was. Removing the name first clears what an interrupted export
    // may have left.
    const QString temp = path + ".part";
    QFile::remove(temp);
    // Lives until the function returns, so the overlay is present in each picture format, and the
    // plot is laid out for the screen again afterwards.
    const PictureScope overlay(*this);
    bool ok = false;
    switch (format) {
    case ExportFormat::Png: ok = plot_->savePng(temp, width, height, 1.0, -1, -1, QCP::ruDotsPerInch); break;
    case ExportFormat::Pdf: ok = plot_->savePdf(temp, width, height); break;
    case ExportFormat::Svg: {
        QSvgGenerator svg;
        svg.setFileName(temp);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(QString::fromStdString(store().GetText(prop::kTitle, 0)));
        QCPPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            plot_->toPainter(&painter, width, height);
            // The generator finishes its file when painting ends, so the result of end() counts
            // and not just that of begin().
            ok = painter.end();
        }
        break;
    }
    case ExportFormat::Text: break;
    }
    // A drawing call can report success although nothing reached the disk, so an empty file counts
    // as a failure.
    ok = ok && QFileInfo(temp).size() > 0;
    if (ok) {
        // QFile::rename does not overwrite, so the old file has to go first. This happens after
        // the new picture is complete.
        QFile::remove(path);
        ok = QFile::rename(temp, path);
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}

void Chart::exportToClipboard(int width, int height)
{
    // Unlike exportTo, which refuses a bad size, the clipboard falls back to 1280 by 768, so a
    // store without sizes still gives a picture.
    if (width <= 0 || width > 20000)
        width = 1280;
    if (height <= 0 || height > 20000)
        height = 768;
    const PictureScope overlay(*this);
    // One clipboard entry carries three forms, the data as text, the SVG and a bitmap, and the
    // program that pastes picks the one it can use. The clipboard takes ownership of the object.
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(DataText(store())));
    QByteArray svgBytes;
    {
        // The inner block ends the generator and closes the buffer before svgBytes is handed on,
        // so the bytes are complete.
        QBuffer buffer(&svgBytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        QCPPainter painter;
        if (painter.begin(&svg)) {
            plot_->toPainter(&painter, width, height);
            painter.end();
        }
    }
    mime->setData(QStringLiteral("image/svg+xml"), svgBytes);
    mime->setImageData(plot_->toPixmap(width, height).toImage());
    QApplication::clipboard()->setMimeData(mime);
}

bool Chart::printTo(QPrinter& printer)
{
    const PictureScope overlay(*this);
    QCPPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printable part of the page in the printer's own pixels, without the paper margins.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The chart keeps its proportions, as large as the page allows.
    const QSize size = plot_->size().isEmpty() ? QSize(800, 600) : plot_->size();
    // The smaller ratio fits both sides: a chart of 800 by 600 on a page of 4800 by 6600 gives 6
    // and 11, and is drawn six times as large.
    const double scale = std::min(static_cast<double>(page.width()) / size.width(),
                                  static_cast<double>(page.height()) / size.height());
    // Each call adds its mode to the painter. Together they keep the output as lines and text
    // instead of cached bitmaps, which would look coarse at printer resolution.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    // Laid out at the size of the widget and enlarged by the painter, so fonts, line widths and
    // tick counts keep the proportions they have on the screen.
    plot_->toPainter(&painter, size.width(), size.height());
    return painter.end();
}

void setPrintSetup(std::function<void(QPrinter&)> setup) { printSetup() = std::move(setup); }

void Chart::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Runs before the dialog is created, so the dialog opens with the settings made here and the
    // user can still change them.
    if (printSetup())
        printSetup()(printer);
    QPrintDialog dialog(&printer, this);
    if (runDialog(dialog) == QDialog::Accepted)
        printTo(printer);
}

} // namespace pe
