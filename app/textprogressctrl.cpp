/*
 * Paints a progress bar with text that changes colour where the filled part crosses it. Every
 * change of position goes through SetPos, which clamps it and repaints at once where it can, while
 * the other setters only schedule a paint. In marquee mode the position is the leading edge of a
 * moving block and may run past the maximum until the block is out of sight. The block is moved by
 * a timer or, while work keeps the event loop from running, by MarqueeTick; both use one clock to
 * keep the pace.
 */
#include "app/textprogressctrl.h"

#include <QBackingStore>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Static, so all controls share one direction: 1 moves the block forward, -1 back.
int CTextProgressCtrl::s_marqueeDirection = 1;

namespace {

// Saturates instead of wrapping, so callers can add in 64 bits and pass on a result outside the
// 32-bit range.
std::int32_t ToInt32(long long v) noexcept
{
    return static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Puts the minimum in the low 16 bits and the maximum in the high 16; 0..100 gives 6553600. Higher
// bits of either limit are dropped, so GetRange is the way to read a wide range.
std::uint32_t PackRange(std::int32_t minimum, std::int32_t maximum) noexcept
{
    return (static_cast<std::uint32_t>(minimum) & 0xFFFFu) | ((static_cast<std::uint32_t>(maximum) & 0xFFFFu) << 16);
}

QColor Swap(QColor& field, const QColor& value)
{
    const QColor old = field;
    field = value;
    return old;
}

} // namespace

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent)
{
    // The paint covers the whole control; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::uint32_t CTextProgressCtrl::SetRange(std::uint16_t minimum, std::uint16_t maximum)
{
    return SetRange32(minimum, maximum);
}

// The position is left alone here and is fitted to the new limits by the next SetPos.
std::uint32_t CTextProgressCtrl::SetRange32(std::int32_t minimum, std::int32_t maximum)
{
    const std::uint32_t old = PackRange(minimum_, maximum_);
    minimum_ = minimum;
    maximum_ = maximum;
    update();
    return old;
}

std::int32_t CTextProgressCtrl::GetRange(bool wantMinimum, Range* range) const
{
    if (range != nullptr) {
        range->low = minimum_;
        range->high = maximum_;
    }
    return wantMinimum ? minimum_ : maximum_;
}

// The furthest leading edge in marquee mode: with a maximum of 100 and a block of 20 percent it is
// 120, where the block's tail is at 100 and nothing of it shows.
std::int32_t CTextProgressCtrl::MarqueeLimit() const noexcept
{
    return ToInt32(static_cast<long long>(std::floor(((100.0 + marqueeBlock_) * maximum_ + 0.5) / 100.0)));
}

// A window may have no backing store yet, so each pointer is tested before use; without one,
// nothing is being painted.
bool CTextProgressCtrl::WindowIsPainting() const
{
    const QWidget* top = window();
    QBackingStore* store = top != nullptr ? top->backingStore() : nullptr;
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    return device != nullptr && device->paintingActive();
}

std::int32_t CTextProgressCtrl::SetPos(std::int32_t position)
{
    const std::int32_t old = position_;
    // The ordinary limit would stop the marquee block at the end of the bar, before it has run out
    // of view.
    const std::int32_t limit = marquee_ ? MarqueeLimit() : maximum_;
    std::int32_t p = position;
    if (p < minimum_)
        p = minimum_;
    if (p > limit)
        p = limit;
    // An unchanged position costs no repaint, however often it is reported.
    if (p != old) {
        position_ = p;
        // At once: the work that reports progress does not return to the
        // event loop in between. Not while the window is being painted
        // (a chart that builds its picture in its paint and reports that
        // work): painting the bar then would end the painter of the widget
        // being painted; it is drawn when that paint is over.
        if (isVisible()) {
            if (WindowIsPainting())
                update();
            else
                repaint();
        }
    }
    return old;
}

std::int32_t CTextProgressCtrl::DeltaPos(std::int32_t delta)
{
    return SetPos(ToInt32(static_cast<long long>(position_) + delta));
}

std::int32_t CTextProgressCtrl::SetStep(std::int32_t step)
{
    const std::int32_t old = step_;
    step_ = step;
    return old;
}

// Steps past one end continue from the other by the overshoot. In 0..100, position 95 with step 10
// gives 105 and so 5; position 5 with step -10 gives -5 and so 95. SetPos clamps an overshoot
// larger than the range.
std::int32_t CTextProgressCtrl::StepIt()
{
    const long long next = static_cast<long long>(position_) + step_;
    long long p = next;
    if (next < minimum_)
        p = maximum_ - std::llabs(static_cast<long long>(minimum_) - next);
    else if (next > maximum_)
        p = minimum_ + std::llabs(next - maximum_);
    return SetPos(ToInt32(p));
}

QColor CTextProgressCtrl::SetBarColor(const QColor& colour)
{
    // This only schedules a paint, so calling it before the colour changes is harmless.
    update();
    return Swap(barColour_, colour);
}

QColor CTextProgressCtrl::SetBkColor(const QColor& colour)
{
    update();
    return Swap(bkColour_, colour);
}

QColor CTextProgressCtrl::SetTextColor(const QColor& colour)
{
    update();
    return Swap(textColour_, colour);
}

QColor CTextProgressCtrl::SetTextBarColor(const QColor& colour)
{
    update();
    return Swap(textBarColour_, colour);
}

// An invalid colour means the palette's own, looked up at each call so that it follows a palette
// change. The other three getters work the same way.
QColor CTextProgressCtrl::GetBarColor() const
{
    return barColour_.isValid() ? barColour_ : palette().color(QPalette::Highlight);
}

QColor CTextProgressCtrl::GetBkColor() const
{
    return bkColour_.isValid() ? bkColour_ : palette().color(QPalette::Button);
}

QColor CTextProgressCtrl::GetTextColor() const
{
    return textColour_.isValid() ? textColour_ : palette().color(QPalette::WindowText);
}

QColor CTextProgressCtrl::GetTextBarColor() const
{
    return textBarColour_.isValid() ? textBarColour_ : palette().color(QPalette::Base);
}

bool CTextProgressCtrl::SetShowPercent(bool show)
{
    const bool old = showPercent_;
    showPercent_ = show;
    update();
    return old;
}

int CTextProgressCtrl::SetTextAlign(int align)
{
    const int old = align_;
    align_ = align;
    update();
    return old;
}

int CTextProgressCtrl::SetMarqueeBlock(int percent)
{
    marqueeBlock_ = percent;
    update();
    return marqueeBlock_;
}

bool CTextProgressCtrl::SetMarquee(bool on, int periodMs)
{
    // Switching the marquee either way turns the percentage off; it stays off until SetShowPercent
    // is called.
    showPercent_ = false;
    marquee_ = on;
    if (on) {
        // The timer is made and connected once and then reused. A new connection at each start
        // would move the block several steps per timeout.
        if (marqueeTimer_ == nullptr) {
            marqueeTimer_ = new QTimer(this);
            marqueeTimer_->setObjectName(QStringLiteral("marquee_timer"));
            connect(marqueeTimer_, &QTimer::timeout, this, [this] {
                MarqueeStep();
                marqueeClock_.restart();
            });
        }
        // At least 1 ms, because a timer with interval 0 fires on every pass of the event loop.
        marqueeTimer_->start(std::max(periodMs, 1));
        marqueeClock_.start();
    } else if (marqueeTimer_ != nullptr) {
        marqueeTimer_->stop();
    }
    update();
    return on;
}

bool CTextProgressCtrl::IsMarqueeRunning() const { return marqueeTimer_ != nullptr && marqueeTimer_->isActive(); }

// Lets progress reports move the block while timeouts cannot be delivered. With a 30 ms interval,
// reports after 10 and 20 ms do nothing and one after 30 ms moves it a step, so frequent reports
// do not speed it up.
void CTextProgressCtrl::MarqueeTick()
{
    if (!IsMarqueeRunning() || marqueeClock_.elapsed() < marqueeTimer_->interval())
        return;
    MarqueeStep();
    marqueeClock_.restart();
}

void CTextProgressCtrl::MarqueeStep()
{
    // The direction is turned before the move: at a limit of 120 the next position is 119, and at
    // a minimum of 0 it is 1.
    const std::int32_t p = position_;
    if (s_marqueeDirection > 0) {
        if (p >= MarqueeLimit())
            s_marqueeDirection = -1;
    } else if (p <= minimum_) {
        s_marqueeDirection = 1;
    }
    SetPos(ToInt32(static_cast<long long>(p) + s_marqueeDirection));
}

void CTextProgressCtrl::SetVertical(bool vertical)
{
    vertical_ = vertical;
    update();
}

void CTextProgressCtrl::SetText(const QString& text)
{
    text_ = text;
    update();
}

// Needs a minimum below the maximum, which both callers check first, or it would divide by zero.
// Widening to double before subtracting avoids integer overflow. In marquee mode the result can
// exceed 1.
double CTextProgressCtrl::Fraction() const noexcept
{
    return (static_cast<double>(position_) - minimum_) / (static_cast<double>(maximum_) - minimum_);
}

QString CTextProgressCtrl::DisplayText() const
{
    if (!showPercent_ || minimum_ >= maximum_)
        return text_;
    // Adding 0.5 rounds to the nearest whole percent: position 2 in 0..3 gives 67.
    const int percent = static_cast<int>(Fraction() * 100.0 + 0.5);
    return text_ + QString::number(percent) + QLatin1Char('%');
}

void CTextProgressCtrl::paintEvent(QPaintEvent*)
{
    if (minimum_ >= maximum_)
        return;
    const QRect area = rect().adjusted(1, 1, -1, -1);
    if (area.isEmpty())
        return;
    const double f = Fraction();
    const QColor bar = GetBarColor();
    const QColor background = GetBkColor();

    // The filled part and the background parts around it.
    QRect filled;
    QRect before;
    QRect after;
    if (!vertical_) {
        const int x0 = area.left();
        const int x1 = x0 + area.width(); // exclusive
        // A control 300 wide has an area of 298 starting at 1, so half way the filled part ends at
        // 1 + 149 = 150.
        const int end = x0 + static_cast<int>(area.width() * f);
        // The block trails its leading edge; adding 50 rounds its width, so 20 percent of 298 is
        // 60. Without the marquee the filled part starts at the left edge and the part before it
        // is empty.
        const int start = marquee_ ? end - (marqueeBlock_ * area.width() + 50) / 100 : x0;
        // Clamping cuts off whatever part of the block lies outside the area.
        const int s = std::clamp(start, x0, x1);
        const int e = std::clamp(end, x0, x1);
        filled = QRect(s, area.top(), std::max(0, e - s), area.height());
        before = QRect(x0, area.top(), s - x0, area.height());
        after = QRect(e, area.top(), x1 - e, area.height());
    } else {
        const int y0 = area.top();
        const int y1 = y0 + area.height(); // exclusive: the bottom edge
        // Vertical bars fill upwards while y grows downwards, so the leading edge is measured back
        // from the bottom and the block hangs below it.
        const int top = y1 - static_cast<int>(area.height() * f);
        const int bottom = marquee_ ? top + (marqueeBlock_ * area.height() + 50) / 100 : y1;
        const int t = std::clamp(top, y0, y1);
        const int b = std::clamp(bottom, y0, y1);
        filled = QRect(area.left(), t, area.width(), std::max(0, b - t));
        before = QRect(area.left(), y0, area.width(), t - y0);
        after = QRect(area.left(), b, area.width(), y1 - b);
    }

    QPainter painter(this);
    // The one-pixel frame the bar leaves free.
    painter.fillRect(rect(), background);
    for (const QRect& part : {before, after}) {
        if (!part.isEmpty())
            painter.fillRect(part, background);
    }
    if (!filled.isEmpty())
        painter.fillRect(filled, bar);

    const QString text = DisplayText();
    if (text.isEmpty())
        return;
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text);

    // Draws the whole text at the same place for each part but clips it to that part, so a letter
    // lying across an edge gets both colours.
    const auto drawIn = [&](const QRect& clip, const QColor& colour) {
        if (clip.isEmpty())
            return;
        painter.save();
        painter.setClipRect(clip.intersected(area));
        painter.setPen(colour);
        if (!vertical_) {
            // An area of 298 and a text of 60 put the start at 1 + 119 = 120. A text wider than
            // the area starts left of it and is cut at both ends.
            int x = area.left() + (area.width() - textWidth) / 2;
            if (align_ == AlignLeft)
                x = area.left() + 2;
            else if (align_ == AlignRight)
                x = area.left() + area.width() - textWidth - 3;
            painter.drawText(QRect(x, area.top(), textWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             text);
        } else {
            // The text runs upwards; its start is at the bottom.
            const int bottom = area.top() + area.height();
            // The start lies half the text width below the middle: with a height of 100 and a text
            // of 40 it is 1 + 70 = 71, and the text runs up to 31.
            int y = area.top() + (area.height() + textWidth) / 2;
            if (align_ == AlignLeft)
                y = bottom - 3;
            else if (align_ == AlignRight)
                y = area.top() + textWidth + 2;
            // The origin moves to the start of the text before the turn, after which x points
            // upwards. The text rectangle is therefore as long as the text and as high as the area
            // is wide.
            painter.translate(area.left(), y);
            painter.rotate(-90.0);
            painter.drawText(QRect(0, 0, textWidth, area.width()), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        // Undoes clip, pen and rotation, so the next part is drawn in the widget's own
        // coordinates.
        painter.restore();
    };
    // The parts do not overlap, so their order does not matter, and an empty one is skipped.
    drawIn(before, GetTextColor());
    drawIn(after, GetTextColor());
    drawIn(filled, GetTextBarColor());
}
