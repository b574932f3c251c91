// The layout of header-file text, shared by the raw export's header file and
// the processed export's header: a labelled line is the label padded with
// spaces to 38 characters, then the value; continuation rows (further matrix
// rows, further comment lines) start with 38 spaces; a section is a line
// break, its title, a line break and a rule of 69 "-".
#pragma once

#include <string>
#include <string_view>

namespace headertext {

inline constexpr std::size_t kLabelWidth = 38;
inline constexpr std::size_t kRuleWidth = 69;

// The label padded with spaces to `width` characters (a longer label is kept
// whole).
void AppendLabel(std::string& out, std::string_view label, std::size_t width = kLabelWidth);
// Label, value and "\n".
void AppendLine(std::string& out, std::string_view label, std::string_view value);
// Label, then the printf-formatted value (C locale) and "\n".
void AppendLinef(std::string& out, std::string_view label, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// 38 spaces, the value and "\n".
void AppendContinuation(std::string& out, std::string_view value);
// 69 "-" and "\n".
void AppendRule(std::string& out);
// "\n", the title, "\n" and the rule.
void AppendSection(std::string& out, std::string_view title);

// "ENABLED"/"DISABLED", "ON"/"OFF", "YES"/"NO".
inline const char* EnabledText(bool on) { return on ? "ENABLED" : "DISABLED"; }
inline const char* OnOffText(bool on) { return on ? "ON" : "OFF"; }
inline const char* YesNoText(bool on) { return on ? "YES" : "NO"; }

} // namespace headertext
