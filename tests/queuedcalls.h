// Waiting for what the program has queued for itself, never for a time or a
// count of event-loop turns.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTest>

namespace testwait {

// Waits (a minute at most: long enough for a sanitizer build on a busy
// machine) until the calls and events queued on `target` so far have run:
// the ones queued on one object run in the order they were queued, so one
// more queued behind them runs after them. Says whether it ran.
inline bool QueuedCallsRun(QObject* target)
{
    bool run = false;
    QMetaObject::invokeMethod(target, [&run] { run = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&run] { return run; }, 60000);
}

// Waits until the event loop has gone quiet: every event and queued call
// posted so far has run, and every one those posted in turn. A marker event
// of the lowest priority is posted and waited for, again and again, until
// one round passes with nothing else delivered (timer ticks aside). Says
// whether that came within a minute (a chain that never ends keeps it away).
inline bool PostedEventsRun()
{
    constexpr auto kMarker = static_cast<QEvent::Type>(QEvent::User + 45);
    struct Watch : QObject {
        int delivered = 0;
        bool marked = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == kMarker)
                marked = true;
            else if (e->type() != QEvent::Timer)
                ++delivered;
            return false;
        }
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    const QDeadlineTimer deadline(60000);
    bool quiet = false;
    while (!quiet && !deadline.hasExpired()) {
        watch.delivered = 0;
        watch.marked = false;
        QCoreApplication::postEvent(&watch, new QEvent(kMarker), Qt::LowEventPriority);
        if (!QTest::qWaitFor([&watch] { return watch.marked; }, static_cast<int>(deadline.remainingTime())))
            break;
        quiet = watch.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    return quiet;
}

} // namespace testwait
