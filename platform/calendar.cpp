/*
 * Converts calendar fields to and from OLE DATE, FILETIME ticks and 64-bit C time, and builds the
 * date/time value class on the OLE conversions. The OLE and FILETIME paths meet at a signed day
 * number counted from 1970-01-01, which each shifts to its own epoch; the C time paths go through
 * the C library's local time functions instead. Converters report failure by returning false and
 * leave their output untouched. The class turns that result into a status, and its getters and
 * formatting convert the stored DATE back to fields on each call.
 */
#include "platform/calendar.h"

#include "platform/dateformat.h"

#include <cmath>
#include <ctime>

namespace fw {

namespace {

constexpr int kMinOleYear = 100;
constexpr int kMaxOleYear = 9999;
constexpr int kMinFileTimeYear = 1601;
constexpr int kMaxFileTimeYear = 30827;

// Day numbers (days since 1970-01-01) of the two epochs.
constexpr std::int64_t kOleEpochDays = -25569;    // 1899-12-30
constexpr std::int64_t kFileTimeEpochDays = -134774; // 1601-01-01

// Milliseconds are not looked at here, so SystemTimeToFileTime, which keeps them, tests them
// itself.
bool ValidTimeOfDay(const SYSTEMTIME& st) noexcept
{
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60;
}

bool ValidDate(int year, int month, int day) noexcept
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Expects secondOfDay in 0..86399 and a year that fits 16 bits; callers check the year first. For
// example 45296 seconds gives 12:34:56.
void FillFields(std::int64_t days, std::int64_t secondOfDay, SYSTEMTIME& st) noexcept
{
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    st.wYear = static_cast<std::uint16_t>(y);
    st.wMonth = static_cast<std::uint16_t>(m);
    st.wDay = static_cast<std::uint16_t>(d);
    st.wDayOfWeek = static_cast<std::uint16_t>(DayOfWeekFromDays(days));
    st.wHour = static_cast<std::uint16_t>(secondOfDay / 3600);
    st.wMinute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    st.wSecond = static_cast<std::uint16_t>(secondOfDay % 60);
    st.wMilliseconds = 0;
}

} // namespace

bool IsLeapYear(int year) noexcept
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) noexcept
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Works in 400-year eras of 146097 days, with years starting in March so that the leap day comes
// last. 1970-01-01 counts as year 1969, month 10: era 4, yoe 369, doy 306, doe 135080, and 4 *
// 146097 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(int year, int month, int day) noexcept
{
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Rounds down for negative years, since plain division rounds toward zero: y = -1 gives era -1
    // and yoe 399, keeping yoe in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12; // March = 0
    // (153 * mp + 2) / 5 is the number of days before month mp: 0 for March, 31 for April, 61 for
    // May.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) noexcept
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this
    // is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int DayOfWeekFromDays(std::int64_t days) noexcept
{
    // 1970-01-01 was a Thursday.
    const std::int64_t w = (days + 4) % 7;
    // The remainder is negative for days before 1969-12-28: day -5 gives -1, which becomes 6,
    // Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool SystemTimeToOleDate(const SYSTEMTIME& st, DATE& date) noexcept
{
    if (st.wYear < kMinOleYear || st.wYear > kMaxOleYear || !ValidDate(st.wYear, st.wMonth, st.wDay) ||
        !ValidTimeOfDay(st))
        return false;
    // Subtracting the negative epoch moves the count to 1899-12-30: 1900-01-01 is -25567 + 25569 =
    // 2.
    const std::int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kOleEpochDays;
    const double time = (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight.
    date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

bool OleDateToSystemTime(DATE date, SYSTEMTIME& st) noexcept
{
    // Well outside years 100-9999 (about -657435 .. 2958466): refuse before
    // any integer conversion.
    if (!std::isfinite(date) || date < -700000.0 || date > 3000000.0)
        return false;
    // Truncation, not floor, matches the DATE form: -1.25 splits into day -1 and 0.25, or 06:00,
    // where floor would give day -2 and 18:00.
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Nearest second; 23:59:59.5 and later belong to the next day.
    std::int64_t seconds = static_cast<std::int64_t>(std::floor(fraction * 86400.0 + 0.5));
    // Carries a rounded-up midnight into the next day: 1.999999 rounds to 86400 seconds and
    // becomes day 2 at 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    days += kOleEpochDays;
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // Tested after the carry, so the last half second of year 9999 is refused because it rounds
    // into year 10000.
    if (y < kMinOleYear || y > kMaxOleYear)
        return false;
    FillFields(days, seconds, st);
    return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft) noexcept
{
    if (st.wYear < kMinFileTimeYear || st.wYear > kMaxFileTimeYear || !ValidDate(st.wYear, st.wMonth, st.wDay) ||
        !ValidTimeOfDay(st) || st.wMilliseconds >= 1000)
        return false;
    // The year check makes the difference zero or more, so the unsigned cast is exact, and the
    // ticks up to year 30827 fit 64 bits.
    const auto days = static_cast<std::uint64_t>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kFileTimeEpochDays);
    const std::uint64_t seconds = st.wHour * 3600ull + st.wMinute * 60ull + st.wSecond;
    ft.ticks = days * kTicksPerDay + seconds * kTicksPerSecond + st.wMilliseconds * kTicksPerMillisecond;
    return true;
}

bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st) noexcept
{
    const std::uint64_t dayIndex = ft.ticks / kTicksPerDay;
    const std::uint64_t rest = ft.ticks % kTicksPerDay;
    const std::int64_t days = static_cast<std::int64_t>(dayIndex) + kFileTimeEpochDays;
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // No lower test is needed, as unsigned ticks cannot fall before 1601.
    if (y > kMaxFileTimeYear)
        return false;
    FillFields(days, static_cast<std::int64_t>(rest / kTicksPerSecond), st);
    // Must follow FillFields, which zeroes the milliseconds. 12,345,678 ticks leave 2,345,678 past
    // the second, giving 234.
    st.wMilliseconds = static_cast<std::uint16_t>(rest % kTicksPerSecond / kTicksPerMillisecond);
    return true;
}

bool Time64ToLocalSystemTime(std::int64_t t, SYSTEMTIME& st) noexcept
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm))
        return false;
    // Keeps the year within the 16-bit field.
    if (tm.tm_year + 1900 < 1 || tm.tm_year + 1900 > 65535)
        return false;
    st = SystemTimeFromTm(tm);
    return true;
}

bool LocalSystemTimeToTime64(const SYSTEMTIME& st, std::int64_t& t) noexcept
{
    if (st.wYear < 1970 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31 || st.wHour > 23 ||
        st.wMinute >= 60 || st.wSecond >= 60)
        return false;
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    // Lets mktime decide whether daylight saving time applies; the zero from initialization would
    // declare standard time.
    tm.tm_isdst = -1;
    const std::time_t r = std::mktime(&tm);
    if (r == static_cast<std::time_t>(-1))
        return false;
    t = static_cast<std::int64_t>(r);
    return true;
}

// ---------------------------------------------------------------------------
// OleDateTime

OleDateTime::OleDateTime(DATE date) noexcept { *this = date; }

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept
{
    SetDateTime(year, month, day, hour, minute, second);
}

// Failure resets the DATE to 0.0, as SetDateTime does, so values invalidated either way compare
// equal.
OleDateTime::OleDateTime(const SYSTEMTIME& st) noexcept
{
    status_ = SystemTimeToOleDate(st, dt_) ? valid : invalid;
    if (status_ != valid)
        dt_ = 0.0;
}

OleDateTime OleDateTime::GetCurrentTime()
{
    return OleDateTime(GetClock().LocalNow());
}

// Keeps the given DATE even when it is invalid; the converted fields serve only to set the status.
OleDateTime& OleDateTime::operator=(DATE date) noexcept
{
    dt_ = date;
    SYSTEMTIME st;
    status_ = OleDateToSystemTime(date, st) ? valid : invalid;
    return *this;
}

int OleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept
{
    // Without this test the 16-bit casts would wrap, and month 65537 would pass as January.
    const auto inField = [](int v) { return v >= 0 && v <= 0xFFFF; };
    SYSTEMTIME st;
    if (inField(year) && inField(month) && inField(day) && inField(hour) && inField(minute) && inField(second)) {
        st.wYear = static_cast<std::uint16_t>(year);
        st.wMonth = static_cast<std::uint16_t>(month);
        st.wDay = static_cast<std::uint16_t>(day);
        st.wHour = static_cast<std::uint16_t>(hour);
        st.wMinute = static_cast<std::uint16_t>(minute);
        st.wSecond = static_cast<std::uint16_t>(second);
        if (SystemTimeToOleDate(st, dt_)) {
            status_ = valid;
            return 0;
        }
    }
    dt_ = 0.0;
    status_ = invalid;
    return 1;
}

// The conversion is tested as well as the status, since SetStatus can mark any DATE valid.
bool OleDateTime::GetAsSystemTime(SYSTEMTIME& st) const noexcept
{
    return status_ == valid && OleDateToSystemTime(dt_, st);
}

namespace {
// Converts the whole DATE for one field. No field can be -1, so the error value is unambiguous.
template <typename Get>
int FieldOrError(const OleDateTime& v, Get get) noexcept
{
    SYSTEMTIME st;
    return v.GetAsSystemTime(st) ? get(st) : -1;
}
} // namespace

int OleDateTime::GetYear() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wYear}; }); }
int OleDateTime::GetMonth() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wMonth}; }); }
int OleDateTime::GetDay() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wDay}; }); }
int OleDateTime::GetHour() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wHour}; }); }
int OleDateTime::GetMinute() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wMinute}; }); }
int OleDateTime::GetSecond() const noexcept { return FieldOrError(*this, [](const SYSTEMTIME& s) { return int{s.wSecond}; }); }
int OleDateTime::GetDayOfWeek() const noexcept
{
    return FieldOrError(*this, [](const SYSTEMTIME& s) { return s.wDayOfWeek + 1; });
}

// Makes DATEs comparable: on day -1, 18:00 is stored as -1.75, below 06:00 at -1.25, but they map
// to -0.25 and -0.75, in time order.
double OleDateTime::Linear() const noexcept
{
    const double whole = std::trunc(dt_);
    const double fraction = std::fabs(dt_ - whole);
    return whole + fraction;
}

std::string OleDateTime::Format(const char* format) const
{
    // Tested first because GetAsSystemTime also fails for null, which would then yield the invalid
    // text.
    if (status_ == null)
        return {};
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return kInvalidDateTimeText;
    if (!format || !*format)
        return {};
    return FormatFields(st, format);
}

std::string OleDateTime::Format() const
{
    if (status_ == null)
        return {};
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return kInvalidDateTimeText;
    const bool midnight = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
    const bool dayZero = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
    // A DATE of 0.25 prints only its time, while 0.0 is midnight and falls through to print the
    // date.
    if (dayZero && !midnight)
        return FormatLocaleTime(st);
    if (midnight)
        return FormatLocaleDate(st);
    return FormatLocaleDateTime(st);
}

} // namespace fw
