// The one formatter of dates and times in the user's locale: every place
// where the program shows or exports "the date in the user's locale" or
// "the time in the user's locale" goes through here. By default it follows
// the user's LC_TIME date and time forms; tests pin a fixed form.
#pragma once

#include "platform/clock.h"

#include <string>
#include <string_view>

namespace fw {

// strftime-style forms of a date and of a time of day.
struct DateFormat {
    std::string date;
    std::string time;
    friend bool operator==(const DateFormat&, const DateFormat&) = default;
};

// The forms of the user's LC_TIME (from LC_ALL, LC_TIME or LANG), read
// afresh. Years always print with four digits ("%y" becomes "%Y"), so that
// exported dates stay unambiguous.
DateFormat UserDateFormatFromEnvironment();

// The forms in force: a pinned form, else the user's (read once).
DateFormat CurrentDateFormat();

// The date alone, the time of day alone, and both separated by a blank.
// Fields that are no calendar date give "Invalid DateTime".
std::string FormatLocaleDate(const SYSTEMTIME& st);
std::string FormatLocaleTime(const SYSTEMTIME& st);
std::string FormatLocaleDateTime(const SYSTEMTIME& st);

// strftime-style codes on calendar fields in the "C" locale (no time zone).
// Fields that are no calendar date give "Invalid DateTime".
std::string FormatFields(const SYSTEMTIME& st, std::string_view format);

// Pins the forms for the scope (tests); scopes nest.
class ScopedDateFormat {
public:
    ScopedDateFormat(std::string date, std::string time);
    ~ScopedDateFormat();
    ScopedDateFormat(const ScopedDateFormat&) = delete;
    ScopedDateFormat& operator=(const ScopedDateFormat&) = delete;

private:
    bool hadPrevious_;
    DateFormat previous_;
};

} // namespace fw
