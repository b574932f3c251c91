/*
 * Carries a child frame's placement between a live QMdiSubWindow and the stored record. Both
 * directions meet in a dynamic property on the frame: an event filter rewrites it on moves and
 * resizes in the restored state, ApplyPlacement sets it, and PlacementOf reads it while the frame
 * is maximised or minimised. Tracking therefore has to start before the frame first leaves the
 * restored state; without the property, PlacementOf falls back on the current geometry.
 */
#include "framework/placement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

#include <algorithm>
#include <array>

namespace fw {

namespace {

constexpr const char* kNormalGeometry = "fwNormalGeometry";
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMinimized = 2;
constexpr std::uint32_t kShowMaximized = 3;

// Window states are flags that can be set together, so both bits must be clear.
bool IsRestored(const QMdiSubWindow& w) { return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)); }

class NormalGeometryTracker final : public QObject {
public:
    explicit NormalGeometryTracker(QMdiSubWindow* frame) : QObject(frame) { setObjectName(QStringLiteral("fwTracker")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            auto* w = static_cast<QMdiSubWindow*>(watched);
            // The state is checked at each event, so that the size of a maximised or minimised
            // frame does not overwrite the kept rectangle.
            if (IsRestored(*w))
                w->setProperty(kNormalGeometry, w->geometry());
        }
        return false;
    }
};

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::max(lo, std::min(v, hi)); }

} // namespace

void TrackNormalGeometry(QMdiSubWindow& frame)
{
    if (frame.findChild<NormalGeometryTracker*>(QStringLiteral("fwTracker"), Qt::FindDirectChildrenOnly))
        return;
    frame.installEventFilter(new NormalGeometryTracker(&frame));
    // Seeds the property, for a frame that is maximised before it ever moves.
    if (IsRestored(frame))
        frame.setProperty(kNormalGeometry, frame.geometry());
}

WindowPlacement PlacementOf(const QMdiSubWindow& frame)
{
    WindowPlacement p;
    p.length = WindowPlacement::kSize;
    p.flags = 0;
    // Minimised is tested first: a frame with both flags is recorded as 2.
    if (frame.windowState() & Qt::WindowMinimized)
        p.showCmd = kShowMinimized;
    else if (frame.windowState() & Qt::WindowMaximized)
        p.showCmd = kShowMaximized;
    else
        p.showCmd = kShowNormal;
    p.minPosition[0] = p.minPosition[1] = -1;
    p.maxPosition[0] = p.maxPosition[1] = -1;
    QRect r = frame.geometry();
    if (!IsRestored(frame)) {
        const QVariant stored = frame.property(kNormalGeometry);
        if (stored.isValid())
            r = stored.toRect();
    }
    p.normalPosition[0] = r.x();
    p.normalPosition[1] = r.y();
    // QRect::right() is inclusive, hence the sum: x 10 and width 300 give 310, where right() gives
    // 309.
    p.normalPosition[2] = r.x() + r.width();
    p.normalPosition[3] = r.y() + r.height();
    return p;
}

QRect ClampIntoArea(const std::int32_t normal[4], const QRect& area, int minWidth, int minHeight)
{
    // In 64 bits, since the difference of two 32-bit edges can exceed 32 bits; inverted edges give
    // a negative size, which the clamp raises to the minimum.
    std::int64_t w = std::int64_t{normal[2]} - normal[0];
    std::int64_t h = std::int64_t{normal[3]} - normal[1];
    std::int64_t x = normal[0];
    std::int64_t y = normal[1];
    if (area.width() <= 0 || area.height() <= 0) {
        // No area to measure against yet: keep the record, with a usable size.
        w = Clamp64(w, std::max(1, minWidth), 32767);
        h = Clamp64(h, std::max(1, minHeight), 32767);
        x = Clamp64(x, -32767, 32767);
        y = Clamp64(y, -32767, 32767);
    } else {
        // The minimum is capped by the area, so the limits never cross: minimum 200 in an area 150
        // wide gives 150.
        w = Clamp64(w, std::min<std::int64_t>(std::max(1, minWidth), area.width()), area.width());
        h = Clamp64(h, std::min<std::int64_t>(std::max(1, minHeight), area.height()), area.height());
        // Needs the final width: in an area from 0 to 800, a width of 300 moves x from 700 to 500.
        x = Clamp64(x, area.left(), std::int64_t{area.left()} + area.width() - w);
        y = Clamp64(y, area.top(), std::int64_t{area.top()} + area.height() - h);
    }
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

bool ApplyPlacement(QMdiSubWindow& frame, const WindowPlacement& placement)
{
    if (placement.IsEmpty())
        return false;
    TrackNormalGeometry(frame);
    QRect area;
    if (QMdiArea* mdi = frame.mdiArea())
        area = mdi->viewport()->rect();
    const QSize minimum = frame.minimumSizeHint();
    const QRect r = ClampIntoArea(placement.normalPosition, area, minimum.width(), minimum.height());
    if (!IsRestored(frame))
        frame.showNormal();
    frame.setGeometry(r);
    // Stored directly too, because a hidden widget gets its move and resize events only when
    // shown, and by then it may be maximised.
    frame.setProperty(kNormalGeometry, r);
    switch (placement.showCmd) {
    case kShowMaximized: frame.showMaximized(); break;
    case kShowMinimized: frame.showMinimized(); break;
    default: frame.show(); break;
    }
    return true;
}

bool ApplyPlacementBytes(QMdiSubWindow& frame, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != WindowPlacement::kSize)
        return false;
    std::array<std::uint8_t, WindowPlacement::kSize> a{};
    std::copy(bytes.begin(), bytes.end(), a.begin());
    return ApplyPlacement(frame, WindowPlacement::FromBytes(a));
}

} // namespace fw
