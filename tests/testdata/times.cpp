/*
 * Converts between calendar fields and counted time so that tests can build and shift timestamps.
 * AddSeconds turns the fields into seconds on the C++20 calendar, adds the offset, and splits the
 * sum back into a date and a time of day.
 */
#include "testdata/times.h"

#include <chrono>
#include <cstdint>

namespace testdata {

fw::SYSTEMTIME MakeTime(int year, int month, int day, int hour, int minute, int second, int milliseconds,
                        int dayOfWeek)
{
    fw::SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDayOfWeek = static_cast<std::uint16_t>(dayOfWeek);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    t.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
    return t;
}

fw::SYSTEMTIME AddSeconds(const fw::SYSTEMTIME& t, long long seconds)
{
    using namespace std::chrono;
    // The constant being declared hides the chrono type of its name, hence the qualified
    // std::chrono::day.
    const sys_days day = year_month_day{year{t.wYear}, month{t.wMonth}, std::chrono::day{t.wDay}};
    const auto whole = day + hours{t.wHour} + minutes{t.wMinute} + std::chrono::seconds{t.wSecond} +
                       std::chrono::seconds{seconds};
    // floor rounds down, so negative sums work: 00:00:10 minus 20 s gives the previous day and
    // 23:59:50.
    const sys_days newDay = floor<days>(whole);
    const year_month_day ymd{newDay};
    const hh_mm_ss<std::chrono::seconds> hms{floor<std::chrono::seconds>(whole - newDay)};
    // Starting from a copy keeps the milliseconds.
    fw::SYSTEMTIME out = t;
    out.wYear = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    out.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    out.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
    out.wHour = static_cast<std::uint16_t>(hms.hours().count());
    out.wMinute = static_cast<std::uint16_t>(hms.minutes().count());
    out.wSecond = static_cast<std::uint16_t>(hms.seconds().count());
    out.wDayOfWeek = 0;
    return out;
}

} // namespace testdata
