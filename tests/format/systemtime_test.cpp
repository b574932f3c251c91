/*
 * Checks CSystemTime, a value built on fw::SYSTEMTIME: its comparison, sums and differences, and
 * its conversions to and from OLE dates, FILETIME, 64-bit times and text. T builds a value from
 * plain numbers and ExpectFields reads the result back field by field. Whatever depends on state
 * outside the value is pinned first: the time zone by the LocalZone fixture, the program clock and
 * the date format by scoped objects, and the system clock by a fake setter that the test removes
 * again at its end.
 */
#include "format/systemtime.h"

#include "platform/dateformat.h"
#include "testdata/times.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Impossible dates such as T(2021, 2, 29) or T(0, 0, 0) go through unchanged, and the tests of
// failing conversions rely on that. The weekday comes last and is not derived from the date.
CSystemTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0)
{
    return CSystemTime(testdata::MakeTime(y, mo, d, h, mi, s, ms, dow));
}

// Compares every field except the day of week.
void ExpectFields(const CSystemTime& t, int y, int mo, int d, int h, int mi, int s, int ms)
{
    const fw::SYSTEMTIME& st = t.GetSystemTime();
    EXPECT_EQ(st.wYear, y);
    EXPECT_EQ(st.wMonth, mo);
    EXPECT_EQ(st.wDay, d);
    EXPECT_EQ(st.wHour, h);
    EXPECT_EQ(st.wMinute, mi);
    EXPECT_EQ(st.wSecond, s);
    EXPECT_EQ(st.wMilliseconds, ms);
}

TEST(SystemTime, CompareIgnoresTheDayOfWeek)
{
    struct Case {
        CSystemTime a, b;
        int expected;
    };
    // The first field that differs decides, from the year down. 2021-01-01 00:00 against
    // 2020-12-31 23:59:59.999 gives 1 although every later field is smaller.
    const Case cases[] = {
        {T(2021, 1, 1, 0, 0, 0, 0, 5), T(2021, 1, 1, 0, 0, 0, 0, 2), 0},
        {T(2021, 1, 1), T(2020, 12, 31, 23, 59, 59, 999), 1},
        {T(2021, 1, 1, 0, 0, 0, 1), T(2021, 1, 1), 1},
        {T(2021, 1, 1, 0, 0, 1), T(2021, 1, 1, 0, 0, 0, 999), 1},
        {T(2021, 2, 1), T(2021, 1, 31), 1},
        {T(2021, 1, 1), T(2021, 1, 2), -1},
        {T(0, 0, 0), T(2021, 1, 1), -1},
        {T(0xFFFF, 1, 1), T(2021, 1, 1), 1}, // unsigned: a marked value sorts last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
        EXPECT_EQ(c.a != c.b, c.expected != 0);
        EXPECT_EQ(c.a > c.b, c.expected > 0);
        EXPECT_EQ(c.a < c.b, c.expected < 0);
    }
    EXPECT_TRUE(CSystemTime().IsNull());
    // The weekday does not count here either: a 3 in it alone still leaves the value null, while a
    // single millisecond does not.
    EXPECT_TRUE(T(0, 0, 0, 0, 0, 0, 0, 3).IsNull());
    EXPECT_FALSE(T(0, 0, 0, 0, 0, 0, 1).IsNull());
}

TEST(SystemTime, DifferencesTruncateTowardZero)
{
    struct Case {
        CSystemTime a, b;
        std::int64_t ms, s;
    };
    // Seconds are cut toward zero, so -1900 ms gives -1 and not the -2 of rounding down. In the
    // last row 2021-02-29 does not exist and counts as 1601-01-01, which makes the difference 0.
    const Case cases[] = {
        {T(2021, 1, 1, 0, 0, 1, 900), T(2021, 1, 1), 1900, 1},
        {T(2021, 1, 1), T(2021, 1, 1, 0, 0, 1, 900), -1900, -1},
        {T(2021, 1, 1), T(2020, 12, 31, 23, 59, 59), 1000, 1},
        {T(2021, 3, 1), T(2020, 3, 1), 365ll * 86400000, 365ll * 86400},
        // A value that does not convert counts as 1601-01-01.
        {T(1601, 1, 1, 0, 0, 2), CSystemTime(), 2000, 2},
        {T(2021, 2, 29), T(1601, 1, 1), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.DiffMilliseconds(c.b), c.ms);
        EXPECT_EQ(c.a.DiffSeconds(c.b), c.s);
    }
}

TEST(SystemTime, Sums)
{
    CSystemTime t = T(2021, 1, 1);
    t.AddSeconds(-1);
    ExpectFields(t, 2020, 12, 31, 23, 59, 59, 0);
    // T left the weekday at 0, so the 4 can only have come from the sum.
    EXPECT_EQ(t.GetSystemTime().wDayOfWeek, 4); // the conversion sets it: a Thursday

    t = T(2020, 2, 28, 23, 59, 59, 999);
    t.AddMilliseconds(1);
    ExpectFields(t, 2020, 2, 29, 0, 0, 0, 0);

    t = T(2021, 6, 15, 12);
    // The ll suffix matters: 365 days are 31,536,000,000 ms, more than 32 bits hold. The span
    // starts after 2020-02-29, so it lands on the same calendar day.
    t.AddMilliseconds(-86'400'000ll * 365);
    ExpectFields(t, 2020, 6, 15, 12, 0, 0, 0);

    // The empty value counts as 1601-01-01.
    t.Clear();
    t.AddSeconds(61);
    ExpectFields(t, 1601, 1, 1, 0, 1, 1, 0);

    // Beyond the range of the ticks, or an overflowing count: empty.
    for (std::int64_t count : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<std::int64_t>::min()}) {
        // Starting at the first representable moment makes a single second backwards enough to
        // leave the range. The two extreme counts overflow once they are scaled to ticks.
        t = T(1601, 1, 1);
        t.AddSeconds(count);
        EXPECT_TRUE(t.IsNull()) << count;
    }
}

TEST(SystemTime, OleDates)
{
    const double d = 44260.0; // 2021-03-05
    // Whole days count from 1899-12-30 and the fraction is the time of day: noon is 0.5, and 500
    // ms add 500 / 86,400,000. GetDate, below, leaves the milliseconds out.
    EXPECT_DOUBLE_EQ(T(2021, 3, 5, 12, 0, 0, 500).GetOleDate(), d + 0.5 + 500 / 86'400'000.0);
    EXPECT_DOUBLE_EQ(T(2021, 3, 5, 12, 0, 0, 500).GetDate(), d + 0.5);
    // A month or day of 0 cannot be converted, and the result is 0.0 rather than an exception.
    EXPECT_EQ(T(2021, 0, 5).GetDate(), 0.0);
    EXPECT_EQ(T(2021, 3, 0).GetOleDate(), 0.0);
    // Before the epoch a later time is a more negative DATE.
    EXPECT_LT(T(1899, 12, 29, 6, 0, 0, 500).GetOleDate(), -1.25);
}

TEST(SystemTime, SetOleDateKeepsMilliseconds)
{
    const double second = 1.0 / 86400.0;
    const double base = 44260.0 + (14 * 3600 + 7 * 60 + 9) * second; // 14:07:09
    // The members with defaults stand last so that a row names them only when the day, hour or
    // minute changes.
    struct Case {
        double date;
        int s, ms;
        int day = 5;
        int h = 14, mi = 7;
    };
    // The time goes to the nearest millisecond: 0.4 ms becomes 0, 999.4 becomes 999, and 999.6
    // becomes 1000, which has to carry into the seconds. The last row carries all the way to
    // 00:00:00 of the next day. Plain truncation could turn 45 ms into 44, because a double of
    // this size moves in steps of about 0.6 microseconds.
    const Case cases[] = {
        {base, 9, 0},
        {base + 0.0004 * second, 9, 0},      // under a millisecond: dropped
        {base + 0.5 * second, 9, 500},       // the whole second below, 500 ms
        {base + 0.045 * second, 9, 45},
        {base + 0.9996 * second, 10, 0},     // would be 1000 ms: the next second
        {base + 0.9994 * second, 9, 999},
        {44260.0 + 86399.9996 * second, 0, 0, 6, 0, 0}, // into the next day
    };
    for (const Case& c : cases) {
        CSystemTime t;
        t.SetOleDate(c.date);
        ExpectFields(t, 2021, 3, c.day, c.h, c.mi, c.s, c.ms);
        EXPECT_LT(t.GetSystemTime().wMilliseconds, 1000);
    }

    // Round trip of the value with milliseconds.
    const CSystemTime v = T(2021, 3, 5, 14, 7, 9, 45);
    CSystemTime back;
    back.SetOleDate(v.GetOleDate());
    // Equality leaves the weekday out, so the 0 that T put there does not have to survive the
    // trip.
    EXPECT_EQ(back, v);
    // And before the epoch.
    const CSystemTime old = T(1899, 12, 29, 6, 0, 0, 250);
    back.SetOleDate(old.GetOleDate());
    EXPECT_EQ(back, old);

    // Starts from a set value, so that the null result shows the NaN cleared it.
    back = v;
    back.SetOleDate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(back.IsNull());
}

TEST(SystemTime, WholeSecondConversions)
{
    CSystemTime t;
    // 12:00:00.7 rounds to the nearest whole second, 12:00:01, unlike SetOleDate, which would keep
    // the 700 ms.
    t.SetOleDateSeconds(44260.0 + 0.5 + 0.7 / 86400.0);
    ExpectFields(t, 2021, 3, 5, 12, 0, 1, 0);

    // A date-time that is not valid clears the value.
    t = T(2021, 3, 5);
    t.SetDateTime(fw::OleDateTime(2021, 2, 29, 0, 0, 0));
    EXPECT_TRUE(t.IsNull());

    // A valid-status DATE that does not convert marks the fields.
    t.SetOleDateSeconds(1e12);
    const fw::SYSTEMTIME& st = t.GetSystemTime();
    EXPECT_EQ(st.wYear, 0xFFFF);
    EXPECT_EQ(st.wSecond, 0xFFFF);
    // The marks are not uniform: the weekday is one lower than the other marked fields and the
    // milliseconds stay 0. Such a value is different from a cleared one, whose fields are zero.
    EXPECT_EQ(st.wDayOfWeek, 0xFFFE);
    EXPECT_EQ(st.wMilliseconds, 0);

    const CSystemTime fromDt(fw::OleDateTime(2020, 2, 29, 1, 2, 3));
    ExpectFields(fromDt, 2020, 2, 29, 1, 2, 3, 0);
    EXPECT_EQ(fromDt.GetSystemTime().wDayOfWeek, 6);

    const fw::OleDateTime dt = T(2021, 3, 5, 14, 7, 9, 999).GetDateTime();
    ASSERT_TRUE(dt.IsValid());
    EXPECT_EQ(dt.GetSecond(), 9); // milliseconds dropped, not rounded
    EXPECT_FALSE(T(2021, 2, 29).GetDateTime().IsValid());
}

TEST(SystemTime, FileTimes)
{
    CSystemTime t = T(2000, 1, 1);
    t.SetFileTime(nullptr);
    EXPECT_TRUE(t.IsNull());

    // Zero ticks are a real time, the start of 1601, and must not be confused with the null
    // pointer above, which clears the value.
    const fw::FILETIME zero{0};
    t = zero;
    ExpectFields(t, 1601, 1, 1, 0, 0, 0, 0);

    t = fw::FILETIME{~0ull};
    EXPECT_TRUE(t.IsNull());

    fw::FILETIME ft;
    ASSERT_TRUE(fw::SystemTimeToFileTime(T(2021, 3, 5, 14, 7, 9, 45).GetSystemTime(), ft));
    t.Set(&ft);
    ExpectFields(t, 2021, 3, 5, 14, 7, 9, 45);
}

TEST(SystemTime, SettersCopyAsGiven)
{
    // The third number is the weekday and stands before the day, as in the Windows structure.
    // Nearly every field is out of range on purpose.
    fw::SYSTEMTIME raw{2021, 99, 7, 99, 99, 99, 99, 9999};
    CSystemTime t;
    t.SetSystemTime(&raw);
    EXPECT_EQ(t.GetSystemTime(), raw); // no range test
    t.SetSystemTime(nullptr);
    EXPECT_TRUE(t.IsNull());
    t.Set(raw);
    CSystemTime u;
    u.Set(&t);
    EXPECT_EQ(u.GetSystemTime(), raw);
    // The cast picks the overload; a bare nullptr would fit more than one of the pointer versions
    // of Set.
    u.Set(static_cast<const CSystemTime*>(nullptr));
    EXPECT_TRUE(u.IsNull());
    EXPECT_TRUE(CSystemTime(static_cast<const fw::SYSTEMTIME*>(nullptr)).IsNull());
}

// Runs a test with the local zone set to UTC, so that its expected second counts hold on every
// machine. An unset TZ is kept apart from an empty one by the optional and is unset again
// afterwards.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has run.
        if (const char* tz = std::getenv("TZ"))
            old_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library reads TZ again only when told to; without this call later tests could
        // still run in UTC.
        tzset();
    }
    std::optional<std::string> old_;
};

TEST_F(LocalZone, Time64)
{
    EXPECT_EQ(T(1970, 1, 1, 0, 0, 1).GetTime64(), 1);
    EXPECT_EQ(T(2021, 3, 5, 14, 7, 9, 999).GetTime64(), 1614953229);
    // Times before 1970 throw, and so do a month of 13 or a minute of 60, which mktime alone would
    // silently carry into the next unit.
    EXPECT_THROW(T(1969, 12, 31, 23, 59, 59).GetTime64(), std::out_of_range);
    EXPECT_THROW(T(2021, 13, 1).GetTime64(), std::out_of_range);
    EXPECT_THROW(T(2021, 1, 1, 0, 60).GetTime64(), std::out_of_range);

    CSystemTime t;
    t = std::int64_t{1614953229};
    ExpectFields(t, 2021, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(t.GetSystemTime().wDayOfWeek, 5);
}

TEST(SystemTime, NowComesFromTheProgramClock)
{
    const fw::FixedClock clock(fw::SYSTEMTIME{2021, 3, 5, 5, 14, 7, 9, 45});
    const fw::ScopedClock scope(clock);
    ExpectFields(CSystemTime::Now(), 2021, 3, 5, 14, 7, 9, 45);
    CSystemTime t;
    t.SetNow();
    // Two separate readings are equal only because the fixed clock stands still.
    EXPECT_EQ(t, CSystemTime::Now());
}

TEST(SystemTime, Format)
{
    const fw::ScopedDateFormat pin("%d.%m.%Y", "%H:%M:%S");
    struct Case {
        CSystemTime t;
        const char* format;
        const char* expected;
    };
    // With no format given, the pinned date and time patterns are joined and the milliseconds
    // follow in three digits, 45 as .045. A given format gets no milliseconds added. An invalid
    // value yields the fixed text whatever the format.
    const Case cases[] = {
        {T(2021, 3, 5, 14, 7, 9, 45), nullptr, "05.03.2021 14:07:09.045"},
        {T(2021, 3, 5), nullptr, "05.03.2021 00:00:00.000"},
        {T(1999, 12, 31, 23, 59, 59, 999), nullptr, "31.12.1999 23:59:59.999"},
        {T(2021, 3, 5, 14, 7, 9, 45), "%Y-%m-%d %H:%M:%S", "2021-03-05 14:07:09"},
        {T(2021, 3, 5, 14, 7, 9, 45), "%H%M", "1407"},
        {T(2021, 2, 29), nullptr, "Invalid DateTime"},
        {CSystemTime(), "%Y", "Invalid DateTime"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.t.Format(c.format), c.expected);
}

// Records what would be handed to the system; the real clock is never set.
timespec g_requested{};
// What FakeSetter answers: 0 for success, otherwise an errno value. It is a global because the
// setter is a plain function and cannot carry state of its own.
int g_result = 0;
int FakeSetter(const timespec& ts)
{
    g_requested = ts;
    return g_result;
}

TEST(SystemTime, SetPcClockAsksOnceAndReportsRefusal)
{
    CSystemTime::SetClockSetter(&FakeSetter);
    g_result = 0;
    EXPECT_TRUE(T(2021, 3, 5, 14, 7, 9, 45).SetPcClock());
    // These are the seconds of the fields read as UTC. The test does without LocalZone, so the
    // result must not depend on the zone of the machine.
    EXPECT_EQ(g_requested.tv_sec, 1614953229);
    EXPECT_EQ(g_requested.tv_nsec, 45'000'000);

    g_result = EPERM;
    EXPECT_FALSE(T(2021, 3, 5).SetPcClock());

    // Wiped because the calls above left their values here; a tv_sec of 0 afterwards shows that
    // the setter was not called.
    g_requested = {};
    g_result = 0;
    EXPECT_FALSE(T(2021, 2, 29).SetPcClock()); // no valid time: nothing asked
    EXPECT_EQ(g_requested.tv_sec, 0);
    CSystemTime::SetClockSetter(nullptr);
}

} // namespace
