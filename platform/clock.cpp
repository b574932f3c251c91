/*
 * Supplies the current date and time through a replaceable clock. GetClock returns the installed
 * clock or, while the pointer is null, the built-in one, which breaks a system_clock reading down
 * into local or UTC fields. SetClock stores only a pointer, so an installed clock must outlive
 * every reference handed out.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace fw {

SYSTEMTIME SystemTimeFromTm(const std::tm& tm, int milliseconds) noexcept
{
    SYSTEMTIME t;
    // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 1 become 2024 and 2.
    t.wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    t.wDay = static_cast<std::uint16_t>(tm.tm_mday);
    t.wHour = static_cast<std::uint16_t>(tm.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(tm.tm_min);
    t.wSecond = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    t.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
    return t;
}

namespace {

class SystemClock final : public Clock {
public:
    SYSTEMTIME LocalNow() const override { return Now(true); }
    SYSTEMTIME UtcNow() const override { return Now(false); }

private:
    static SYSTEMTIME Now(bool local)
    {
        // One reading supplies both seconds and milliseconds; two could fall on either side of a
        // second boundary.
        const auto now = std::chrono::system_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        const std::time_t secs = std::chrono::system_clock::to_time_t(now);
        std::tm tm{};
        if (local)
            localtime_r(&secs, &tm);
        else
            gmtime_r(&secs, &tm);
        return SystemTimeFromTm(tm, static_cast<int>(ms < 0 ? ms + 1000 : ms));
    }
};

const SystemClock g_systemClock;
std::atomic<const Clock*> g_clock{nullptr};

} // namespace

const Clock& GetClock()
{
    // Pairs with the release in SetClock: a thread that sees a new pointer also sees the clock
    // object as it was when installed.
    const Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : g_systemClock;
}

void SetClock(const Clock* clock) { g_clock.store(clock, std::memory_order_release); }

} // namespace fw
