// The calendar fields of one instant (the layout of the Windows SYSTEMTIME
// value the instrument software works with) and the injectable clock behind
// every "now" and "today" of the program, so that tests are repeatable.
#pragma once

#include <cstdint>
#include <ctime>

namespace fw {

struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0; // 0 = Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const SYSTEMTIME&, const SYSTEMTIME&) = default;
};

// The fields of a broken-down time; a leap second counts as second 59.
SYSTEMTIME SystemTimeFromTm(const std::tm& tm, int milliseconds = 0) noexcept;

class Clock {
public:
    virtual ~Clock() = default;
    virtual SYSTEMTIME LocalNow() const = 0;
    virtual SYSTEMTIME UtcNow() const = 0;
};

// The clock in force: the system clock unless a test installed another.
const Clock& GetClock();
// Installs `clock` (not owned; nullptr restores the system clock).
void SetClock(const Clock* clock);

// A clock that always tells the same instant (local and UTC alike).
class FixedClock final : public Clock {
public:
    explicit FixedClock(const SYSTEMTIME& t) : t_(t) {}
    SYSTEMTIME LocalNow() const override { return t_; }
    SYSTEMTIME UtcNow() const override { return t_; }
    void Set(const SYSTEMTIME& t) { t_ = t; }

private:
    SYSTEMTIME t_;
};

// Installs a clock for the lifetime of the scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace fw
