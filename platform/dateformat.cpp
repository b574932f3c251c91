/*
 * Turns calendar fields into text with strftime_l, using a pinned form if there is one and the
 * user's LC_TIME form otherwise. A pinned form is rendered in the "C" locale, so its month and day
 * names do not depend on the environment. The user's locale is loaded once, on first use, and
 * kept, while the pin is read under a mutex at each call. Fields are checked before strftime_l
 * sees them.
 */
#include "platform/dateformat.h"

#include "platform/calendar.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>
#include <vector>

namespace fw {

namespace {

locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// "%y" (two-digit year) becomes "%Y"; "%%" stays.
std::string FourDigitYears(std::string fmt)
{
    for (std::size_t i = 0; i + 1 < fmt.size(); ++i) {
        if (fmt[i] != '%')
            continue;
        if (fmt[i + 1] == 'y')
            fmt[i + 1] = 'Y';
        // Without this step the second '%' of "%%y" would pair with the 'y' and turn literal text
        // into "%%Y".
        ++i; // skip the conversion character (or the second '%')
    }
    return fmt;
}

struct UserLocale {
    locale_t loc = static_cast<locale_t>(nullptr); // never freed: lives as long as the process
    DateFormat format;
};

UserLocale LoadUserLocale()
{
    UserLocale u;
    u.loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // newlocale returns null when the locale cannot be loaded; the "C" locale then supplies the
    // forms and, below, the handle used for formatting.
    const locale_t use = u.loc ? u.loc : CLocale();
    u.format.date = FourDigitYears(nl_langinfo_l(D_FMT, use));
    u.format.time = nl_langinfo_l(T_FMT, use);
    if (u.format.date.empty())
        u.format.date = "%m/%d/%Y";
    if (u.format.time.empty())
        u.format.time = "%H:%M:%S";
    if (!u.loc)
        u.loc = CLocale();
    return u;
}

const UserLocale& User()
{
    static const UserLocale u = LoadUserLocale();
    return u;
}

std::mutex g_pinMutex;
std::optional<DateFormat> g_pinned;

// Hands out a copy, so callers format without holding the lock.
std::optional<DateFormat> Pinned()
{
    std::lock_guard lock(g_pinMutex);
    return g_pinned;
}

// Leaves `tm` untouched when it returns false. wDayOfWeek is ignored: the weekday is computed from
// the date, so a caller need not fill it in.
bool ToTm(const SYSTEMTIME& st, std::tm& tm)
{
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth) ||
        st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59)
        return false;
    const std::int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    tm = std::tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = DayOfWeekFromDays(days);
    // Days since 1 January, counted from 0: 1 March 2024 gives 31 + 29 = 60.
    tm.tm_yday = static_cast<int>(days - DaysFromCivil(st.wYear, 1, 1));
    tm.tm_isdst = 0;
    return true;
}

std::string Strftime(const SYSTEMTIME& st, std::string_view format, locale_t loc)
{
    std::tm tm;
    if (!ToTm(st, tm))
        return kInvalidDateTimeText;
    if (format.empty())
        return {};
    const std::string fmt(format);
    // strftime_l returns 0 both for a buffer that is too small and for an empty result, so the
    // loop cannot tell them apart and must have a limit. "%Y-%m-%d" starts with 128 + 8 * 4 = 160
    // bytes; each retry takes four times as much, until the size passes 1 MiB and the result
    // counts as empty.
    std::vector<char> buf(128 + fmt.size() * 4);
    while (buf.size() <= (1u << 20)) {
        const std::size_t n = strftime_l(buf.data(), buf.size(), fmt.c_str(), &tm, loc);
        if (n > 0)
            return std::string(buf.data(), n);
        buf.resize(buf.size() * 4); // too small, or a legitimately empty result
    }
    return {};
}

std::string FormatUser(const SYSTEMTIME& st, const std::string DateFormat::*part)
{
    if (const auto pinned = Pinned())
        return Strftime(st, (*pinned).*part, CLocale());
    const UserLocale& u = User();
    return Strftime(st, u.format.*part, u.loc);
}

} // namespace

DateFormat UserDateFormatFromEnvironment()
{
    const UserLocale u = LoadUserLocale();
    // Only a locale loaded by this call is freed; the "C" handle is shared with every other user
    // of CLocale().
    if (u.loc != CLocale())
        freelocale(u.loc);
    return u.format;
}

DateFormat CurrentDateFormat()
{
    if (const auto pinned = Pinned())
        return *pinned;
    return User().format;
}

std::string FormatLocaleDate(const SYSTEMTIME& st) { return FormatUser(st, &DateFormat::date); }

std::string FormatLocaleTime(const SYSTEMTIME& st) { return FormatUser(st, &DateFormat::time); }

std::string FormatLocaleDateTime(const SYSTEMTIME& st)
{
    std::tm tm;
    // Checked here first, so that bad fields give the error text once and not twice with a blank
    // between.
    if (!ToTm(st, tm))
        return kInvalidDateTimeText;
    return FormatLocaleDate(st) + " " + FormatLocaleTime(st);
}

std::string FormatFields(const SYSTEMTIME& st, std::string_view format) { return Strftime(st, format, CLocale()); }

ScopedDateFormat::ScopedDateFormat(std::string date, std::string time)
{
    std::lock_guard lock(g_pinMutex);
    hadPrevious_ = g_pinned.has_value();
    if (hadPrevious_)
        previous_ = *g_pinned;
    g_pinned = DateFormat{std::move(date), std::move(time)};
}

// Puts back what the constructor found, so scopes must end in reverse order. If an outer scope
// ended first, the inner one would later bring the outer form back for good.
ScopedDateFormat::~ScopedDateFormat()
{
    std::lock_guard lock(g_pinMutex);
    if (hadPrevious_)
        g_pinned = previous_;
    else
        g_pinned.reset();
}

} // namespace fw
