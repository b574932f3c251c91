/*
 * Formats text and parses numbers independently of the process locale. The formatting functions
 * all end in AppendFormatV, which switches the thread's locale for the call, while the
 * floating-point parsers pass the same locale object to strtod_l. Each parser first copies its
 * view into a string, because the C functions need a terminating null.
 */
#include "platform/strformat.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace fw {
namespace {

locale_t CLocale()
{
    // Created once and never freed, since scopes and parsers share it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the "C" locale for the scope.
class CLocaleScope {
public:
    // uselocale affects only the calling thread and returns the earlier setting, which the
    // destructor restores even when growing the string throws.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

void AppendFormatV(std::string& out, const char* fmt, std::va_list args)
{
    CLocaleScope scope;
    char stack[256];
    std::va_list copy;
    // vsnprintf uses up its argument list, so the first pass takes a copy and leaves args for the
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(stack, sizeof stack, fmt, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n excludes the terminator: 255 characters fit here, 256 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof stack) {
        out.append(stack, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t old = out.size();
    // The extra byte holds the terminator and is dropped by the last resize.
    out.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, fmt, args);
    out.resize(old + static_cast<std::size_t>(n));
}

} // namespace

std::string FormatV(const char* fmt, std::va_list args)
{
    std::string out;
    AppendFormatV(out, fmt, args);
    return out;
}

std::string Format(const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

void AppendFormat(std::string& out, const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    AppendFormatV(out, fmt, args);
    va_end(args);
}

std::string_view Trim(std::string_view text, std::string_view chars)
{
    const auto b = text.find_first_not_of(chars);
    if (b == std::string_view::npos)
        return {};
    const auto e = text.find_last_not_of(chars);
    return text.substr(b, e - b + 1);
}

std::optional<double> ParseDouble(std::string_view text)
{
    const std::string s(Trim(text));
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(s.c_str(), &end, CLocale());
    // "1.5x" stops before the end and fails, as does a text with an embedded null; "1e999" fails
    // through ERANGE.
    if (end != s.c_str() + s.size() || errno == ERANGE)
        return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text)
{
    const std::string s(Trim(text));
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE)
        return std::nullopt;
    return v;
}

double AtoF(std::string_view text)
{
    const std::string s(text);
    return strtod_l(s.c_str(), nullptr, CLocale());
}

int AtoI(std::string_view text)
{
    const std::string s(text);
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    // Where long has 64 bits, strtol can return 3000000000, which the cast would not preserve, so
    // it is clamped to the int range.
    if (v > 2147483647L)
        return 2147483647;
    if (v < -2147483647L - 1)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace fw
