/*
 * Builds header text by appending to the caller's string, which is never cleared, so calls must
 * come in output order. Labelled rows pass through AppendLabel, which lines up their values in one
 * column.
 */
#include "rawexport/headertext.h"

#include <cstdarg>

#include "platform/fastformat.h"

namespace headertext {

void AppendLabel(std::string& out, std::string_view label, std::size_t width)
{
    out.append(label);
    // The subtraction is unsigned and would wrap for a longer label. A label of exactly `width`
    // characters or more gets no space before its value.
    if (label.size() < width)
        out.append(width - label.size(), ' ');
}

void AppendLine(std::string& out, std::string_view label, std::string_view value)
{
    AppendLabel(out, label);
    out.append(value);
    out.push_back('\n');
}

void AppendLinef(std::string& out, std::string_view label, const char* format, ...)
{
    AppendLabel(out, label);
    std::va_list args;
    va_start(args, format);
    fw::AppendPrintfV(out, format, args);
    va_end(args);
    out.push_back('\n');
}

void AppendContinuation(std::string& out, std::string_view value)
{
    out.append(kLabelWidth, ' ');
    out.append(value);
    out.push_back('\n');
}

void AppendRule(std::string& out)
{
    out.append(kRuleWidth, '-');
    out.push_back('\n');
}

void AppendSection(std::string& out, std::string_view title)
{
    out.push_back('\n');
    out.append(title);
    out.push_back('\n');
    AppendRule(out);
}

} // namespace headertext
