/*
 * Keeps a date and time as SYSTEMTIME fields in m_st and converts them to and from OLE DATE,
 * FILETIME ticks, C time and text. Sums and differences go through ticks, so the carry between
 * fields comes from the conversion back. No time zone is stored: FILETIME and clock values are
 * UTC, C time is local, and a caller has to know which one it holds. Input that does not convert
 * leaves either the empty value or out-of-range marker fields, depending on the setter.
 */
#include "format/systemtime.h"

#include "platform/dateformat.h"
#include "platform/strformat.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <time.h>

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000; // 1970-01-01 as FILETIME

int SystemClockSetter(const timespec& utc)
{
    return clock_settime(CLOCK_REALTIME, &utc) == 0 ? 0 : errno;
}

// Shared by the whole process, and atomic so that SetClockSetter may run while another thread is
// in SetPcClock.
std::atomic<CSystemTime::ClockSetter> g_clockSetter{nullptr};

// Ticks of the value; 0 (1601-01-01) when it does not convert.
std::int64_t TicksOrZero(const fw::SYSTEMTIME& st) noexcept
{
    fw::FILETIME ft;
    return fw::SystemTimeToFileTime(st, ft) ? static_cast<std::int64_t>(ft.ticks) : 0;
}

// Compares instead of subtracting, because an unsigned difference would wrap when a is below b.
int CompareField(unsigned a, unsigned b) noexcept { return a < b ? -1 : a > b ? 1 : 0; }

} // namespace

// A virtual call made during construction runs this class's SetDateTime, not an override in a
// derived class.
CSystemTime::CSystemTime(const fw::OleDateTime& dt) noexcept { SetDateTime(dt); }

CSystemTime::CSystemTime(const fw::SYSTEMTIME* st) noexcept { SetSystemTime(st); }

CSystemTime::CSystemTime(const fw::SYSTEMTIME& st) noexcept : m_st(st) {}

void CSystemTime::Clear() noexcept { m_st = fw::SYSTEMTIME{}; }

int CSystemTime::Compare(const CSystemTime& other) const noexcept
{
    const fw::SYSTEMTIME& a = m_st;
    const fw::SYSTEMTIME& b = other.m_st;
    // The most significant field comes first, as the loop lets the first difference decide. Both
    // arrays must keep the same order.
    const unsigned lhs[] = {a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond, a.wMilliseconds};
    const unsigned rhs[] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond, b.wMilliseconds};
    for (std::size_t i = 0; i < std::size(lhs); ++i)
        if (const int c = CompareField(lhs[i], rhs[i]))
            return c;
    return 0;
}

// The day of week is not compared, so a value with only that field set still counts as null.
bool CSystemTime::IsNull() const noexcept { return Compare(CSystemTime()) == 0; }

double CSystemTime::GetDate() const noexcept
{
    double date = 0.0;
    return fw::SystemTimeToOleDate(m_st, date) ? date : 0.0;
}

double CSystemTime::GetOleDate() const noexcept
{
    double date = 0.0;
    if (!fw::SystemTimeToOleDate(m_st, date))
        return 0.0;
    // Before 1899-12-30 the fraction of a negative DATE counts forward from
    // midnight by its magnitude, so later means more negative there.
    const double ms = m_st.wMilliseconds / kMillisecondsPerDay;
    // Example: 1899-12-29 06:00 is -1.25, and 500 ms later is about -1.2500058.
    return date < 0.0 ? date - ms : date + ms;
}

void CSystemTime::SetFileTime(const fw::FILETIME* ft) noexcept
{
    // The null test must stay first, since the second operand dereferences ft.
    if (!ft || !fw::FileTimeToSystemTime(*ft, m_st))
        Clear();
}

void CSystemTime::SetSystemTime(const fw::SYSTEMTIME* st) noexcept
{
    if (st)
        m_st = *st;
    else
        Clear();
}

void CSystemTime::Set(const fw::SYSTEMTIME& st) noexcept { m_st = st; }

void CSystemTime::MarkUnconvertible() noexcept
{
    // Unlike the empty value, this marker is not null, and Compare places it after real dates
    // because its year is 65535.
    m_st.wYear = m_st.wMonth = m_st.wDay = 0xFFFF;
    m_st.wHour = m_st.wMinute = m_st.wSecond = 0xFFFF;
    m_st.wDayOfWeek = 0xFFFE;
    m_st.wMilliseconds = 0;
}

void CSystemTime::SetDateTime(const fw::OleDateTime& dt) noexcept
{
    if (dt.GetStatus() != fw::OleDateTime::valid) {
        Clear();
        return;
    }
    fw::SYSTEMTIME st;
    if (fw::OleDateToSystemTime(dt.GetValue(), st))
        m_st = st; // milliseconds 0
    else
        MarkUnconvertible();
}

void CSystemTime::SetTime64(std::int64_t t) noexcept
{
    // On failure the value is not null either, but year 0 makes it sort before real dates.
    if (!fw::Time64ToLocalSystemTime(t, m_st)) {
        m_st.wYear = m_st.wMonth = m_st.wDay = 0;
        m_st.wDayOfWeek = m_st.wHour = m_st.wMinute = m_st.wSecond = 0xFFFF;
        m_st.wMilliseconds = 0;
    }
}

void CSystemTime::Set(const fw::FILETIME* ft) noexcept { SetFileTime(ft); }

void CSystemTime::Set(const CSystemTime* other) noexcept
{
    if (other)
        m_st = other->m_st;
    else
        Clear();
}

void CSystemTime::SetOleDate(double date) noexcept
{
    // NaN and the infinities have no usable fraction and would break the arithmetic below.
    if (!std::isfinite(date)) {
        Clear();
        return;
    }
    // The fraction of a second, taken through hours and minutes in turn.
    double f = std::fabs(date - std::trunc(date));
    // For 06:00:00.250 the steps leave about 0.0000694 of an hour, 0.0041667 of a minute and 0.25
    // of a second, which gives 250 ms.
    for (const double unit : {24.0, 60.0, 60.0}) {
        f *= unit;
        f -= std::floor(f);
    }
    const double ms = f * 1000.0;
    const double r = ms + 0.5;
    fw::SYSTEMTIME st;
    bool ok;
    // r is the rounded value before truncation: 0.4 ms gives 0.9 and 999.6 ms gives 1000.1, both
    // handled here, while 999.4 ms gives 999.9 and is stored as 999.
    if (r < 1.0 || r >= 1000.0) {
        // Under a millisecond, or so close to the next second that it would
        // be 1000 ms: the whole DATE, rounded to the nearest second.
        ok = fw::OleDateToSystemTime(date, st);
    } else {
        // The DATE with its fractional second removed (toward zero: before
        // the epoch the fraction counts by magnitude).
        const double whole = date < 0.0 ? date + ms / kMillisecondsPerDay : date - ms / kMillisecondsPerDay;
        ok = fw::OleDateToSystemTime(whole, st);
        // Set after the conversion, which fills st with whole seconds and would otherwise
        // overwrite it.
        st.wMilliseconds = static_cast<std::uint16_t>(r);
    }
    if (ok)
        m_st = st;
    else
        Clear();
}

void CSystemTime::SetOleDateSeconds(double date) noexcept
{
    fw::OleDateTime dt(date);
    // With the status forced to valid, a DATE that does not convert ends in MarkUnconvertible,
    // where SetOleDate would clear the value.
    dt.SetStatus(fw::OleDateTime::valid);
    SetDateTime(dt);
}

std::int64_t CSystemTime::GetTime64() const
{
    const fw::SYSTEMTIME& s = m_st;
    // The marker from MarkUnconvertible passes the year test with 65535 but fails on the month.
    // The empty value fails on the year.
    if (s.wYear < 1970 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 || s.wDay > 31 || s.wHour > 23 ||
        s.wMinute >= 60 || s.wSecond >= 60)
        throw std::out_of_range("date/time value out of the range of the C time");
    std::int64_t t = 0;
    if (!fw::LocalSystemTimeToTime64(s, t))
        throw std::invalid_argument("date/time value not convertible to the C time");
    return t;
}

fw::OleDateTime CSystemTime::GetDateTime() const noexcept { return fw::OleDateTime(m_st); }

void CSystemTime::SetNow() noexcept { m_st = fw::GetClock().UtcNow(); }

CSystemTime CSystemTime::Now() noexcept
{
    CSystemTime t;
    t.SetNow();
    return t;
}

void CSystemTime::SetClockSetter(ClockSetter setter) noexcept { g_clockSetter.store(setter); }

bool CSystemTime::SetPcClock() const noexcept
{
    fw::FILETIME ft;
    if (!fw::SystemTimeToFileTime(m_st, ft))
        return false;
    const std::int64_t sinceUnix = static_cast<std::int64_t>(ft.ticks) - kUnixEpochTicks;
    const std::int64_t perSecond = static_cast<std::int64_t>(fw::kTicksPerSecond);
    std::int64_t secs = sinceUnix / perSecond;
    std::int64_t rest = sinceUnix % perSecond;
    // Division truncates toward zero, but tv_nsec may not be negative. One tick before 1970 gives
    // secs 0 and rest -1, which becomes secs -1 and rest 9,999,999, or 999,999,900 ns.
    if (rest < 0) {
        rest += perSecond;
        --secs;
    }
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(secs);
    ts.tv_nsec = static_cast<long>(rest * 100);
    // One request. Without the right to set the clock (root or CAP_SYS_TIME)
    // it fails with EPERM and the value stays unapplied.
    const ClockSetter setter = g_clockSetter.load();
    // The pointer was loaded once, so the null test and the call use the same setter even if it is
    // replaced in between.
    return (setter ? setter : SystemClockSetter)(ts) == 0;
}

std::int64_t CSystemTime::DiffMilliseconds(const CSystemTime& other) const noexcept
{
    // Subtracts in ticks before dividing, so that only the final difference is truncated: -1.5 ms
    // gives -1.
    return (TicksOrZero(m_st) - TicksOrZero(other.m_st)) / static_cast<std::int64_t>(fw::kTicksPerMillisecond);
}

std::int64_t CSystemTime::DiffSeconds(const CSystemTime& other) const noexcept
{
    return (TicksOrZero(m_st) - TicksOrZero(other.m_st)) / static_cast<std::int64_t>(fw::kTicksPerSecond);
}

namespace {

// ticks + count x unit, or false when the result leaves the FILETIME range.
bool AddTicks(std::int64_t ticks, std::int64_t count, std::uint64_t unit, fw::FILETIME& out) noexcept
{
    std::int64_t delta = 0;
    std::int64_t sum = 0;
    // Overflow is tested before the sum is used, as signed overflow is undefined. Only the lower
    // end is checked here; the callers' conversion back to fields rejects sums that are too large.
    if (__builtin_mul_overflow(count, static_cast<std::int64_t>(unit), &delta) ||
        __builtin_add_overflow(ticks, delta, &sum) || sum < 0)
        return false;
    out.ticks = static_cast<std::uint64_t>(sum);
    return true;
}

} // namespace

void CSystemTime::AddMilliseconds(std::int64_t count) noexcept
{
    fw::FILETIME ft;
    // The old value is read into ticks before the conversion overwrites m_st. Taking 1 ms from the
    // empty value gives a negative sum, so it stays empty.
    if (!AddTicks(TicksOrZero(m_st), count, fw::kTicksPerMillisecond, ft) || !fw::FileTimeToSystemTime(ft, m_st))
        Clear();
}

void CSystemTime::AddSeconds(std::int64_t count) noexcept
{
    fw::FILETIME ft;
    // Milliseconds survive, because whole seconds are added to the full tick count.
    if (!AddTicks(TicksOrZero(m_st), count, fw::kTicksPerSecond, ft) || !fw::FileTimeToSystemTime(ft, m_st))
        Clear();
}

std::string CSystemTime::Format(const char* format) const
{
    const fw::OleDateTime dt = GetDateTime();
    if (format)
        return dt.Format(format);
    if (!dt.IsValid())
        return fw::kInvalidDateTimeText;
    // Milliseconds come from m_st because dt does not carry them. They are padded to three digits,
    // so 7 is written as ".007".
    return fw::FormatLocaleDate(m_st) + dt.Format(" %H:%M:%S") + fw::Format(".%3.3d", int{m_st.wMilliseconds});
}
