// Locale-independent printf-style formatting and number parsing. The program
// runs with the user's locale set (Qt does so at start-up); exports and every
// number that goes into a file must still print "0.50", never "0,50".
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// printf-style formatting in the "C" locale, whatever the process locale is.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, std::va_list args);
// Appends to `out`; saves a temporary in hot paths.
void AppendFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Parsing in the "C" locale. The whole (trimmed) text must be a number.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt(std::string_view text);
// atof/atoi semantics in the "C" locale: leading number, 0 when none.
double AtoF(std::string_view text);
int AtoI(std::string_view text);

// Trims the characters of `chars` (spaces, tabs, CR and LF unless given) at
// both ends.
std::string_view Trim(std::string_view text, std::string_view chars = " \t\r\n");

} // namespace fw
