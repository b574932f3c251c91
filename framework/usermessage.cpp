/*
 * Packs a numbered message with its arguments into a custom event and posts it to a receiver. The
 * event type is the number added to QEvent::User, and the receiver gets the message back through
 * From.
 */
#include "framework/usermessage.h"

#include <QCoreApplication>

namespace fw {

namespace {

bool InUserRange(int message) noexcept { return message >= kUserMessageFirst && message <= kUserMessageLast; }

} // namespace

UserMessageEvent::UserMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam, std::vector<double> values)
    : QEvent(TypeOf(message)), message_(message), wParam_(wParam), lParam_(lParam), values_(std::move(values))
{
}

// QEvent::User + message stays below QEvent::MaxUser for the whole user range.
QEvent::Type UserMessageEvent::TypeOf(int message) noexcept
{
    // Message 2024 becomes type 3024; the last number, 32767, gives 33767, below the limit of
    // 65535.
    static_assert(QEvent::User + kUserMessageLast <= QEvent::MaxUser);
    return InUserRange(message) ? static_cast<QEvent::Type>(QEvent::User + message) : QEvent::None;
}

const UserMessageEvent* UserMessageEvent::From(const QEvent* e) noexcept
{
    if (!e || e->type() < QEvent::User + kUserMessageFirst || e->type() > QEvent::User + kUserMessageLast)
        return nullptr;
    // Other code may use the same type numbers for events of its own, so the class decides.
    return dynamic_cast<const UserMessageEvent*>(e);
}

bool PostUserMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam,
                     std::vector<double> values)
{
    if (!receiver || !InUserRange(message))
        return false;
    // The event must be on the heap: the queue takes ownership and deletes it after delivery.
    QCoreApplication::postEvent(receiver, new UserMessageEvent(message, wParam, lParam, std::move(values)));
    return true;
}

} // namespace fw
