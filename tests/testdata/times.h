// testdata::MakeTime and testdata::AddSeconds: calendar fields for records,
// files and the tests of time handling.
#pragma once

#include "platform/clock.h"

namespace testdata {

// Calendar fields in the order of a date.
fw::SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int milliseconds = 0, int dayOfWeek = 0);

// Adds `seconds` to calendar fields (whole days and months handled); the
// day of week becomes 0.
fw::SYSTEMTIME AddSeconds(const fw::SYSTEMTIME& t, long long seconds);

} // namespace testdata
