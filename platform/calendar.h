// The calendar: OLE DATE values (days since 1899-12-30 as a double),
// SYSTEMTIME calendar fields, FILETIME ticks (100 ns since 1601-01-01, UTC)
// and 64-bit C time, converting into each other with the valid ranges and
// the rounding the stored files and the date/time value rely on.
//
// OLE DATE: the integer part counts days from 1899-12-30; the fraction is
// the time of day and, for negative dates, counts forward from midnight by
// its magnitude (-1.25 is 1899-12-29 06:00). Valid years 100-9999. A DATE
// converts to fields rounded to the nearest second.
// FILETIME: years 1601-30827, milliseconds kept.
#pragma once

#include "platform/clock.h"

#include <compare>
#include <cstdint>
#include <string>

namespace fw {

using DATE = double;

struct FILETIME {
    std::uint64_t ticks = 0; // 100-ns intervals since 1601-01-01 00:00 UTC
    friend bool operator==(const FILETIME&, const FILETIME&) = default;
};

inline constexpr std::uint64_t kTicksPerMillisecond = 10'000;
inline constexpr std::uint64_t kTicksPerSecond = 10'000'000;
inline constexpr std::uint64_t kTicksPerDay = 86'400ull * kTicksPerSecond;

// Proleptic Gregorian calendar.
bool IsLeapYear(int year) noexcept;
int DaysInMonth(int year, int month) noexcept; // 0 for a month outside 1-12
// Days since 1970-01-01 (negative before).
std::int64_t DaysFromCivil(int year, int month, int day) noexcept;
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) noexcept;
// 0 = Sunday.
int DayOfWeekFromDays(std::int64_t days) noexcept;

// Fields to DATE, ignoring the milliseconds and the day of week. False when
// a field is out of range: year 100-9999, month 1-12, day within the month,
// hour < 24, minute < 60, second < 60.
bool SystemTimeToOleDate(const SYSTEMTIME& st, DATE& date) noexcept;
// DATE to fields rounded to the nearest second; milliseconds 0, day of week
// set. False for a non-finite DATE or one outside years 100-9999.
bool OleDateToSystemTime(DATE date, SYSTEMTIME& st) noexcept;

// Fields to ticks; false unless year 1601-30827, month 1-12, day within the
// month, hour < 24, minute < 60, second < 60, milliseconds < 1000.
bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft) noexcept;
// Ticks to fields (sub-millisecond ticks dropped); false beyond year 30827.
bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st) noexcept;

// 64-bit C time <-> fields in the local time zone. The fields must hold a
// real calendar time from 1970 on; milliseconds are ignored.
bool Time64ToLocalSystemTime(std::int64_t t, SYSTEMTIME& st) noexcept;
bool LocalSystemTimeToTime64(const SYSTEMTIME& st, std::int64_t& t) noexcept;

// A date/time value over an OLE DATE with a status, formatted with
// strftime-style codes on its fields.
class OleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    OleDateTime() noexcept = default; // 1899-12-30 00:00:00, valid
    // Invalid when the DATE is no calendar time of years 100-9999.
    OleDateTime(DATE date) noexcept; // NOLINT(google-explicit-constructor): a DATE is a date-time
    OleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;
    explicit OleDateTime(const SYSTEMTIME& st) noexcept; // milliseconds dropped

    // The local date and time of the program's clock.
    static OleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const noexcept { return status_; }
    void SetStatus(DateTimeStatus status) noexcept { status_ = status; }
    bool IsValid() const noexcept { return status_ == valid; }
    DATE GetValue() const noexcept { return dt_; }

    // 0 on success; 1 with status invalid when a field is out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;
    int SetDate(int year, int month, int day) noexcept { return SetDateTime(year, month, day, 0, 0, 0); }
    OleDateTime& operator=(DATE date) noexcept;

    // False when not valid or the DATE does not convert.
    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept;
    // -1 when the value does not convert.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetDayOfWeek() const noexcept; // 1 = Sunday

    // strftime-style codes on the fields, in the "C" locale. An invalid value
    // gives "Invalid DateTime", a null value an empty text.
    std::string Format(const char* format) const;
    // The date and time in the user's locale: the time is left out at
    // midnight, the date on day 0 (1899-12-30).
    std::string Format() const;

    // Chronological order of valid values (negative DATEs included).
    friend bool operator==(const OleDateTime& a, const OleDateTime& b) noexcept
    {
        return a.status_ == b.status_ && a.Linear() == b.Linear();
    }
    friend std::partial_ordering operator<=>(const OleDateTime& a, const OleDateTime& b) noexcept
    {
        return a.Linear() <=> b.Linear();
    }

private:
    // The DATE on a continuous time line (days since 1899-12-30).
    double Linear() const noexcept;

    DATE dt_ = 0.0;
    DateTimeStatus status_ = valid;
};

inline constexpr const char* kInvalidDateTimeText = "Invalid DateTime";

} // namespace fw
