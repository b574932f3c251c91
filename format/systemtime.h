// The date/time value of the whole program: record time stamps, first and
// last times of files, processing windows and export time columns. Calendar
// fields down to the millisecond (a SYSTEMTIME) with comparison, sums and
// differences, conversions to and from OLE DATE, the date-time value,
// FILETIME ticks and 64-bit C time, and text formatting.
#pragma once

#include "platform/calendar.h"
#include "platform/clock.h"

#include <cstdint>
#include <ctime>
#include <string>

class CSystemTime {
public:
    CSystemTime() noexcept = default; // the empty value: every field 0
    CSystemTime(const CSystemTime&) noexcept = default;
    // Whole seconds of the value (see SetDateTime).
    explicit CSystemTime(const fw::OleDateTime& dt) noexcept;
    // All eight fields as given; null gives the empty value.
    explicit CSystemTime(const fw::SYSTEMTIME* st) noexcept;
    explicit CSystemTime(const fw::SYSTEMTIME& st) noexcept;
    virtual ~CSystemTime() = default;

    virtual void Clear() noexcept;
    // -1, 0 or 1 over year, month, day, hour, minute, second, milliseconds
    // as unsigned numbers; the day of week takes no part.
    virtual int Compare(const CSystemTime& other) const noexcept;
    virtual bool IsNull() const noexcept;

    // OLE DATE without the milliseconds; 0.0 for a value that is no valid
    // calendar time.
    virtual double GetDate() const noexcept;
    // OLE DATE with the milliseconds; 0.0 for a value that is no valid
    // calendar time.
    virtual double GetOleDate() const noexcept;

    // Calendar fields of the ticks (UTC); null or ticks out of range give
    // the empty value.
    virtual void SetFileTime(const fw::FILETIME* ft) noexcept;
    // All eight fields as given, without a range test; null: empty.
    virtual void SetSystemTime(const fw::SYSTEMTIME* st) noexcept;
    virtual void Set(const fw::SYSTEMTIME& st) noexcept;
    // Not valid: empty. Otherwise whole seconds of the DATE; a DATE that does
    // not convert marks every field 0xFFFF (day of week 0xFFFE).
    virtual void SetDateTime(const fw::OleDateTime& dt) noexcept;
    // Calendar fields of the C time in the local time zone; when it does not
    // convert, year, month and day 0 and the rest 0xFFFF.
    virtual void SetTime64(std::int64_t t) noexcept;
    virtual void Set(const fw::FILETIME* ft) noexcept;
    virtual void Set(const CSystemTime* other) noexcept;
    // From a DATE, keeping the fraction of a second as milliseconds.
    virtual void SetOleDate(double date) noexcept;
    // From a DATE, whole seconds.
    virtual void SetOleDateSeconds(double date) noexcept;
    // The value read as local time. Raises std::out_of_range for a value
    // before 1970 or with a field out of range, std::invalid_argument when
    // the C library cannot convert it.
    virtual std::int64_t GetTime64() const;
    // Without milliseconds; status invalid when no valid calendar time.
    virtual fw::OleDateTime GetDateTime() const noexcept;
    // The current UTC time of the program's clock.
    virtual void SetNow() noexcept;
    // Asks the system to set its clock (UTC) to the value. True when it was
    // set; false when the value is no valid time or the process is not
    // permitted. Never raises the process's privileges.
    virtual bool SetPcClock() const noexcept;

    CSystemTime& operator=(const fw::OleDateTime& dt) noexcept
    {
        SetDateTime(dt);
        return *this;
    }
    CSystemTime& operator=(std::int64_t time64) noexcept
    {
        SetTime64(time64);
        return *this;
    }
    CSystemTime& operator=(const fw::FILETIME& ft) noexcept
    {
        Set(&ft);
        return *this;
    }
    CSystemTime& operator=(const CSystemTime& other) noexcept
    {
        Set(&other);
        return *this;
    }

    bool operator==(const CSystemTime& o) const noexcept { return Compare(o) == 0; }
    bool operator!=(const CSystemTime& o) const noexcept { return Compare(o) != 0; }
    bool operator>(const CSystemTime& o) const noexcept { return Compare(o) > 0; }
    bool operator<(const CSystemTime& o) const noexcept { return Compare(o) < 0; }
    bool IsLess(const CSystemTime& o) const noexcept { return Compare(o) < 0; }
    bool IsGreater(const CSystemTime& o) const noexcept { return Compare(o) > 0; }

    // (this - other), truncated toward zero. A value that is no valid
    // calendar time counts as 1601-01-01 00:00:00.000.
    virtual std::int64_t DiffMilliseconds(const CSystemTime& other) const noexcept;
    virtual std::int64_t DiffSeconds(const CSystemTime& other) const noexcept;
    // Moves the value; a value that is no valid calendar time starts from
    // 1601-01-01. A result outside 1601-30827 gives the empty value.
    virtual void AddMilliseconds(std::int64_t count) noexcept;
    virtual void AddSeconds(std::int64_t count) noexcept;

    // With a format: strftime-style codes on the value without milliseconds.
    // Without one (null): the date in the user's locale, " %H:%M:%S" and
    // ".%3.3d" milliseconds. "Invalid DateTime" for no valid calendar time.
    virtual std::string Format(const char* format = nullptr) const;

    // The current UTC time of the program's clock.
    static CSystemTime Now() noexcept;

    // The name the workspace side uses for SetDateTime.
    void SetOleDateTime(const fw::OleDateTime& dt) noexcept { SetDateTime(dt); }

    const fw::SYSTEMTIME& GetSystemTime() const noexcept { return m_st; }

    // The system call that sets the clock; tests install a stand-in so that
    // they never touch the real clock. Returns 0 or an errno value.
    using ClockSetter = int (*)(const timespec& utc);
    static void SetClockSetter(ClockSetter setter) noexcept; // null: the system's

private:
    void MarkUnconvertible() noexcept;

    fw::SYSTEMTIME m_st;
};
