// Messages that the views of one child frame post to each other: a message
// number in the user range (the frame's relays use 2024 to 2027) with two
// integer arguments, delivered as a custom QEvent through the event queue.
// Posting returns at once; the receiver runs after the sender's handler has
// returned, and messages to one receiver arrive in the order posted.
//
// A message that carries values (the visible range of 2024: x minimum,
// x maximum, y minimum, y maximum) carries them by copy in `Values()`, never
// as the address of the sender's variables, which are gone by the time the
// message arrives.
#pragma once

#include <QEvent>

#include <cstdint>
#include <vector>

class QObject;

namespace fw {

inline constexpr int kUserMessageFirst = 0x400; // the first message number of the user range
inline constexpr int kUserMessageLast = 0x7FFF;

// The child frame's relays.
namespace msg {
inline constexpr int kRelayRange = kUserMessageFirst + 1000;       // 2024: range kind, four doubles
inline constexpr int kMovePlayback = kUserMessageFirst + 1001;     // 2025: point or burst index in lParam
inline constexpr int kCellsChanged = kUserMessageFirst + 1002;     // 2026: contour quantity in wParam
inline constexpr int kTimePointsChanged = kUserMessageFirst + 1003; // 2027
} // namespace msg

class UserMessageEvent final : public QEvent {
public:
    UserMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam, std::vector<double> values = {});

    int Message() const noexcept { return message_; }
    std::intptr_t WParam() const noexcept { return wParam_; }
    std::intptr_t LParam() const noexcept { return lParam_; }
    const std::vector<double>& Values() const noexcept { return values_; }

    // The event type of a message number; QEvent::None outside the user range.
    static QEvent::Type TypeOf(int message) noexcept;
    // The message event `e` is, or null.
    static const UserMessageEvent* From(const QEvent* e) noexcept;

private:
    int message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
    std::vector<double> values_;
};

// Posts `message` to `receiver`; false (nothing posted) for a null receiver
// or a number outside the user range. Qt drops the events still queued for
// a receiver that is destroyed.
bool PostUserMessage(QObject* receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0,
                     std::vector<double> values = {});

} // namespace fw
