/*
 * Converts times between calendar fields, day-count DATE values, file time ticks and 64-bit local
 * time, and checks the results in both directions where that is possible. The conversions return a
 * bool and write through a reference, so the tests assert success before they look at the output.
 * Later tests cover OleDateTime: its status, its ordering and its text. Where the text depends on
 * the user's locale, a ScopedDateFormat fixes the forms first.
 */
#include "platform/calendar.h"
#include "platform/dateformat.h"
#include "testdata/times.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using testdata::MakeTime;

// Clears the weekday in a copy, so that a converted time can be compared with one from MakeTime,
// which is given no weekday.
fw::SYSTEMTIME NoDayOfWeek(fw::SYSTEMTIME st)
{
    st.wDayOfWeek = 0;
    return st;
}

// One DATE and the fields it stands for. The weekday here starts at 0, whereas
// OleDateTime::GetDayOfWeek starts at 1, so a Saturday is 6 here and 7 there.
struct OleCase {
    double date;
    int y, mo, d, h, mi, s;
    int dayOfWeek; // 0 = Sunday
};

// DATE to fields, and back where the DATE is a whole second.
const OleCase kOleCases[] = {
    {0.0, 1899, 12, 30, 0, 0, 0, 6},
    {0.25, 1899, 12, 30, 6, 0, 0, 6}, // the epoch's own day counts forward like every later one
    {-1.25, 1899, 12, 29, 6, 0, 0, 5},
    {-1.0, 1899, 12, 29, 0, 0, 0, 5},
    {1.5, 1899, 12, 31, 12, 0, 0, 0},
    {2.0, 1900, 1, 1, 0, 0, 0, 1},
    {36526.0, 2000, 1, 1, 0, 0, 0, 6},
    {44260.5, 2021, 3, 5, 12, 0, 0, 5},
    {-657434.0, 100, 1, 1, 0, 0, 0, 5},
    {2958465.0, 9999, 12, 31, 0, 0, 0, 5},
};

// The whole part of a DATE picks the day, counted from 1899-12-30, and the fraction counts forward
// from midnight whatever the sign. So -1.25 is day -1, 29 December, at 06:00, and not 18:00 on the
// 28th as plain subtraction would give.
TEST(Calendar, OleDateToFieldsAndBack)
{
    for (const OleCase& c : kOleCases) {
        fw::SYSTEMTIME st;
        ASSERT_TRUE(fw::OleDateToSystemTime(c.date, st)) << c.date;
        // The weekday is the third field, between month and day. The casts are needed because
        // brace initialization refuses to narrow an int.
        EXPECT_EQ(st, (fw::SYSTEMTIME{static_cast<std::uint16_t>(c.y), static_cast<std::uint16_t>(c.mo),
                                      static_cast<std::uint16_t>(c.dayOfWeek), static_cast<std::uint16_t>(c.d),
                                      static_cast<std::uint16_t>(c.h), static_cast<std::uint16_t>(c.mi),
                                      static_cast<std::uint16_t>(c.s), 0}))
            << c.date;
        // No case has the DATE 99, so a conversion that reports success without writing its result
        // is caught.
        double back = 99.0;
        ASSERT_TRUE(fw::SystemTimeToOleDate(st, back));
        EXPECT_DOUBLE_EQ(back, c.date);
    }
}

TEST(Calendar, OleDateRoundsToTheNearestSecond)
{
    fw::SYSTEMTIME st;
    // Day 44260 is 5 March 2021. Its 86399.6 seconds round to 86400, which has to carry into the
    // day and the weekday instead of appearing as second 60.
    const double lateEvening = 44260.0 + (23 * 3600 + 59 * 60 + 59.6) / 86400.0;
    ASSERT_TRUE(fw::OleDateToSystemTime(lateEvening, st));
    EXPECT_EQ(NoDayOfWeek(st), MakeTime(2021, 3, 6, 0, 0, 0)) << "23:59:59.6 rounds into the next day";
    EXPECT_EQ(st.wDayOfWeek, 6);

    ASSERT_TRUE(fw::OleDateToSystemTime(44260.0 + 10.4 / 86400.0, st));
    EXPECT_EQ(st.wSecond, 10);
    // Half a second goes up. A double of this size resolves steps below a microsecond, so the sum
    // is a tie only to that precision.
    ASSERT_TRUE(fw::OleDateToSystemTime(44260.0 + 10.5 / 86400.0, st));
    EXPECT_EQ(st.wSecond, 11);
    // Before the epoch the fraction counts forward too.
    ASSERT_TRUE(fw::OleDateToSystemTime(-(1.0 + 10.6 / 86400.0), st));
    EXPECT_EQ(NoDayOfWeek(st), MakeTime(1899, 12, 29, 0, 0, 11));
}

TEST(Calendar, OleDateRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    fw::SYSTEMTIME st;
    // Besides values that are no number or lie a day or more outside the range, the list ends with
    // one inside the last day. It is 0.864 ms before midnight, so rounding to the second would
    // carry it into year 10000.
    for (double bad : {nan, inf, -inf, -657435.0, 2958466.0, 1e300, -1e300, 2958465.99999999})
        EXPECT_FALSE(fw::OleDateToSystemTime(bad, st)) << bad;
    // Numerically below the limit of -657434, yet valid: the whole part is still 1 January 100,
    // and .9 counts forward to 21:36 on that day.
    EXPECT_TRUE(fw::OleDateToSystemTime(-657434.9, st));
    EXPECT_EQ(st.wYear, 100);
}

TEST(Calendar, FieldValidity)
{
    // The same fields are judged twice because the two targets cover different years: DATE takes
    // 100 to 9999, file time 1601 to 30827. 31 December 1600 therefore fits only a DATE, and 1
    // January 10000 only a file time. Fields that form no real date fail both.
    struct Case {
        fw::SYSTEMTIME st;
        bool ole;
        bool fileTime;
    };
    const Case cases[] = {
        {MakeTime(2021, 2, 29), false, false},
        {MakeTime(2020, 2, 29), true, true},
        {MakeTime(1900, 2, 29), false, false},
        {MakeTime(2000, 2, 29), true, true},
        {MakeTime(2021, 4, 31), false, false},
        {MakeTime(2021, 0, 1), false, false},
        {MakeTime(2021, 13, 1), false, false},
        {MakeTime(2021, 1, 0), false, false},
        {MakeTime(2021, 1, 1, 24), false, false},
        {MakeTime(2021, 1, 1, 0, 60), false, false},
        {MakeTime(2021, 1, 1, 0, 0, 60), false, false},
        {MakeTime(2021, 1, 1, 0, 0, 0, 1000), true, false}, // DATE ignores milliseconds
        {MakeTime(99, 12, 31), false, false},
        {MakeTime(100, 1, 1), true, false},
        {MakeTime(1600, 12, 31), true, false},
        {MakeTime(1601, 1, 1), true, true},
        {MakeTime(9999, 12, 31, 23, 59, 59), true, true},
        {MakeTime(10000, 1, 1), false, true},
        {MakeTime(30827, 12, 31, 23, 59, 59, 999), false, true},
        {MakeTime(30828, 1, 1), false, false},
    };
    for (const Case& c : cases) {
        double date = 0;
        fw::FILETIME ft;
        EXPECT_EQ(fw::SystemTimeToOleDate(c.st, date), c.ole) << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
        EXPECT_EQ(fw::SystemTimeToFileTime(c.st, ft), c.fileTime) << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
    }
}

TEST(Calendar, FileTimeTicks)
{
    // Starts at a non-zero value, so that the 0 expected for 1601-01-01 proves the output was
    // written.
    fw::FILETIME ft{123};
    ASSERT_TRUE(fw::SystemTimeToFileTime(MakeTime(1601, 1, 1), ft));
    EXPECT_EQ(ft.ticks, 0u);
    ASSERT_TRUE(fw::SystemTimeToFileTime(MakeTime(1970, 1, 1), ft));
    // The ticks of 100 ns between 1601-01-01 and 1970-01-01: 134774 days of 86400 seconds, times
    // ten million.
    EXPECT_EQ(ft.ticks, 116444736000000000ull);
    ASSERT_TRUE(fw::SystemTimeToFileTime(MakeTime(2021, 3, 5, 14, 7, 9, 45), ft));
    fw::SYSTEMTIME st;
    ASSERT_TRUE(fw::FileTimeToSystemTime(ft, st));
    EXPECT_EQ(st, (fw::SYSTEMTIME{2021, 3, 5, 5, 14, 7, 9, 45}));

    // Sub-millisecond ticks are dropped, not rounded.
    ASSERT_TRUE(fw::FileTimeToSystemTime(fw::FILETIME{ft.ticks + 9999}, st));
    // 9999 ticks are 0.9999 ms, so a single tick more would give 46.
    EXPECT_EQ(st.wMilliseconds, 45);

    ASSERT_TRUE(fw::SystemTimeToFileTime(MakeTime(30827, 12, 31, 23, 59, 59, 999), ft));
    EXPECT_TRUE(fw::FileTimeToSystemTime(ft, st));
    // ft holds the last millisecond of year 30827. One millisecond later is year 30828, which the
    // reverse conversion must refuse just as the forward one does.
    EXPECT_FALSE(fw::FileTimeToSystemTime(fw::FILETIME{ft.ticks + fw::kTicksPerMillisecond}, st));
    EXPECT_FALSE(fw::FileTimeToSystemTime(fw::FILETIME{~0ull}, st));
}

// No time zone is set here, so the test checks the round trip and never the value of t itself.
TEST(Calendar, LocalTime64)
{
    std::int64_t t = 0;
    // Refused in whatever zone the test runs. Five hours west of UTC this local time is already
    // 04:59:59 on 1 January 1970 in UTC.
    EXPECT_FALSE(fw::LocalSystemTimeToTime64(MakeTime(1969, 12, 31, 23, 59, 59), t));
    EXPECT_FALSE(fw::LocalSystemTimeToTime64(MakeTime(2021, 13, 1), t));
    ASSERT_TRUE(fw::LocalSystemTimeToTime64(MakeTime(2021, 3, 5, 14, 7, 9), t));
    fw::SYSTEMTIME st;
    ASSERT_TRUE(fw::Time64ToLocalSystemTime(t, st));
    EXPECT_EQ(st, (fw::SYSTEMTIME{2021, 3, 5, 5, 14, 7, 9, 0}));
}

TEST(OleDateTime, StatusAndFields)
{
    // 2021 is no leap year. The constructor doesn't throw; it records the status invalid, and
    // GetYear then answers -1.
    const fw::OleDateTime bad(2021, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), fw::OleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), -1);
    const fw::OleDateTime good(2020, 2, 29, 13, 14, 15);
    ASSERT_TRUE(good.IsValid());
    EXPECT_EQ(good.GetYear(), 2020);
    EXPECT_EQ(good.GetMonth(), 2);
    EXPECT_EQ(good.GetDay(), 29);
    EXPECT_EQ(good.GetHour(), 13);
    EXPECT_EQ(good.GetMinute(), 14);
    EXPECT_EQ(good.GetSecond(), 15);
    EXPECT_EQ(good.GetDayOfWeek(), 7); // a Saturday; 1 = Sunday
    EXPECT_EQ(fw::OleDateTime(std::nan("")).GetStatus(), fw::OleDateTime::invalid);
    EXPECT_EQ(fw::OleDateTime(-70000000.0).GetStatus(), fw::OleDateTime::invalid);
    EXPECT_EQ(fw::OleDateTime(-1.25).GetHour(), 6);
}

// Comparing the raw doubles would give the wrong order before the epoch, since -1.75 is less than
// -1.25 but names the later hour.
TEST(OleDateTime, OrderAcrossTheEpoch)
{
    // -1.75 (1899-12-29 18:00) is later than -1.25 (06:00) and earlier than 0.
    EXPECT_LT(fw::OleDateTime(-1.25), fw::OleDateTime(-1.75));
    EXPECT_LT(fw::OleDateTime(-1.75), fw::OleDateTime(0.0));
    EXPECT_LT(fw::OleDateTime(0.5), fw::OleDateTime(1.0));
    EXPECT_EQ(fw::OleDateTime(2.25), fw::OleDateTime(2020 - 2020 + 2.25));
}

TEST(OleDateTime, FormatWithCodes)
{
    const fw::OleDateTime t(2021, 3, 5, 14, 7, 9);
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2021-03-05 14:07:09");
    EXPECT_EQ(t.Format("%d %b %Y, %A"), "05 Mar 2021, Friday");
    // The day of the year is padded to three digits: 31 + 28 + 5 = 64 gives 064.
    EXPECT_EQ(t.Format("%j %%"), "064 %");
    EXPECT_EQ(fw::OleDateTime(2021, 2, 29, 0, 0, 0).Format("%Y"), "Invalid DateTime");
    // Null and invalid are told apart in the text: null gives an empty string, invalid gives a
    // fixed message.
    fw::OleDateTime n;
    n.SetStatus(fw::OleDateTime::null);
    EXPECT_EQ(n.Format("%Y"), "");
}

TEST(OleDateTime, DefaultFormatInTheUsersLocale)
{
    // Without the pin the expected strings would depend on the environment of the machine. The
    // default format leaves out the time at midnight and leaves out the date when the day part is
    // 0, as in 0.5.
    const fw::ScopedDateFormat pin("%d.%m.%Y", "%H:%M:%S");
    EXPECT_EQ(fw::OleDateTime(2021, 3, 5, 14, 7, 9).Format(), "05.03.2021 14:07:09");
    EXPECT_EQ(fw::OleDateTime(2021, 3, 5, 0, 0, 0).Format(), "05.03.2021");
    EXPECT_EQ(fw::OleDateTime(0.5).Format(), "12:00:00");
}

} // namespace
