/*
 * Appends printf-style text to a string, formatting the common conversions itself and leaving any
 * other format to FormatV. Supported scans the whole format before an argument is read, so the
 * choice between the two paths is made once per call. On the direct path AppendPrintfV copies
 * literal text, parses each conversion into a Spec and fetches its arguments in order. The Emit
 * helpers then build sign and digits, and Emit itself applies the width.
 */
#include "platform/fastformat.h"

#include "platform/strformat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fw {
namespace {

// One parsed conversion. Width 0 means no padding. Precision -1 means none was given, which
// differs from an explicit 0: for the value 0, "%d" prints "0" and "%.0d" prints nothing.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    enum Length { None, HH, H, L, LL, Z } length = None;
    char conv = 0;
};

// True when every conversion of `fmt` is one this formatter handles.
bool Supported(const char* fmt)
{
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '0')
            ++p;
        if (*p == '*')
            ++p;
        else
            while (*p >= '0' && *p <= '9')
                ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*')
                ++p;
            else
                while (*p >= '0' && *p <= '9')
                    ++p;
        }
        while (*p == 'h' || *p == 'l' || *p == 'z')
            ++p;
        switch (*p) {
        // A conversion added here also needs a case in AppendPrintfV; without one its argument
        // stays unread and later conversions pick up the wrong values.
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'c': case 's': case 'f':
            break;
        default:
            // Also reached for flags such as '#' and for a format that ends inside a conversion.
            // Returning at once matters there: the loop's ++p would step past the terminating
            // zero.
            return false;
        }
    }
    return true;
}

void Pad(std::string& out, int n, char c)
{
    // `n` is negative when the text is already wider than the field; cast to size_t it would
    // become a huge count.
    if (n > 0)
        out.append(static_cast<std::size_t>(n), c);
}

// Writes sign/prefix + body with the width rules of printf.
void Emit(std::string& out, const Spec& s, std::string_view sign, std::string_view body, bool zeroAllowed)
{
    const int len = static_cast<int>(sign.size() + body.size());
    const int fill = s.width - len;
    // Left alignment beats the zero flag. Zeros go between sign and digits, blanks before the
    // sign: -42 in width 6 gives "-00042" or "   -42".
    if (s.left) {
        out.append(sign);
        out.append(body);
        Pad(out, fill, ' ');
    } else if (s.zero && zeroAllowed) {
        out.append(sign);
        Pad(out, fill, '0');
        out.append(body);
    } else {
        Pad(out, fill, ' ');
        out.append(sign);
        out.append(body);
    }
}

void EmitUnsigned(std::string& out, const Spec& s, std::uint64_t v, int base, bool upper, std::string_view sign)
{
    // Only bases 10 and 16 are passed, and a 64-bit value needs at most 20 digits, so to_chars
    // cannot run out of room.
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, v, base);
    std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    // to_chars writes hexadecimal letters in lower case only.
    if (upper)
        for (std::size_t i = 0; i < n; ++i)
            if (digits[i] >= 'a' && digits[i] <= 'f')
                digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
    char body[96];
    std::size_t bn = 0;
    if (s.precision >= 0) {
        // Precision is the minimum number of digits; 0 with value 0 prints nothing.
        if (s.precision == 0 && v == 0)
            n = 0;
        // The cap of 64 keeps zeros and digits together within body. For "%.5d" and 42, want is 5
        // and n is 2, so three zeros come first: "00042".
        const std::size_t want = static_cast<std::size_t>(s.precision) < 64 ? static_cast<std::size_t>(s.precision) : 64;
        while (bn + n < want)
            body[bn++] = '0';
    }
    std::memcpy(body + bn, digits, n);
    bn += n;
    // As in printf, a precision switches the zero flag off for integers: "%08.3d" of 5 gives five
    // blanks and "005".
    Emit(out, s, sign, std::string_view(body, bn), s.precision < 0);
}

void EmitFixed(std::string& out, const Spec& s, double v)
{
    const int prec = s.precision < 0 ? 6 : s.precision;
    // signbit also catches negative zero, which a test for v < 0 would miss: -0.0 prints as
    // "-0.000000".
    const bool neg = std::signbit(v);
    std::string_view sign = neg ? "-" : (s.plus ? "+" : (s.space ? " " : ""));
    if (!std::isfinite(v)) {
        // Never padded with zeros: "%06f" of infinity gives three blanks and "inf".
        Emit(out, s, sign, std::isnan(v) ? "nan" : "inf", false);
        return;
    }
    // The largest double has 309 digits before the point, which leaves room for about 90 decimals.
    // Beyond the buffer, to_chars reports an error and the fallback below takes over.
    char buf[400];
    const double a = std::fabs(v);
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, prec);
    if (r.ec != std::errc()) {
        // Very large values with a long precision: leave them to the C library.
        char spec[32];
        // Width and precision are written out as numbers, even when they came from '*', so `v` is
        // the only argument the new format needs. A width of 0 reads back as a zero flag, which
        // changes nothing without a width.
        std::snprintf(spec, sizeof spec, "%%%s%s%s%s%d.%df", s.left ? "-" : "", s.plus ? "+" : "", s.space ? " " : "",
                      s.zero ? "0" : "", s.width, prec);
        AppendFormat(out, spec, v); // spec is built above from the parsed flags only
        return;
    }
    Emit(out, s, sign, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), true);
}

} // namespace

void AppendPrintfV(std::string& out, const char* fmt, std::va_list args)
{
    if (!Supported(fmt)) {
        // FormatV consumes the copy, whereas the direct path below reads `args` itself. After this
        // call a caller may therefore only end its list, not read from it again.
        std::va_list copy;
        va_copy(copy, args);
        out += FormatV(fmt, copy);
        va_end(copy);
        return;
    }
    const char* p = fmt;
    while (*p) {
        const char* q = p;
        while (*q && *q != '%')
            ++q;
        out.append(p, static_cast<std::size_t>(q - p));
        if (!*q)
            break;
        p = q + 1;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        Spec s;
        for (;; ++p) {
            if (*p == '-')
                s.left = true;
            else if (*p == '+')
                s.plus = true;
            else if (*p == ' ')
                s.space = true;
            else if (*p == '0')
                s.zero = true;
            else
                break;
        }
        if (*p == '*') {
            s.width = va_arg(args, int);
            // A negative '*' width means left alignment: -8 becomes width 8 with `left` set.
            // INT32_MIN has no positive counterpart in an int, so it becomes 0.
            if (s.width < 0) {
                s.left = true;
                s.width = s.width == INT32_MIN ? 0 : -s.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                s.width = s.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                s.precision = va_arg(args, int);
                // A negative '*' precision counts as none given, so "%.*f" with -3 prints the
                // default six decimals.
                if (s.precision < 0)
                    s.precision = -1;
                ++p;
            } else {
                // A '.' without digits means precision 0, so "%.f" prints no decimals.
                s.precision = 0;
                while (*p >= '0' && *p <= '9')
                    s.precision = s.precision * 10 + (*p++ - '0');
            }
        }
        if (*p == 'h') {
            s.length = Spec::H;
            if (*++p == 'h') {
                s.length = Spec::HH;
                ++p;
            }
        } else if (*p == 'l') {
            s.length = Spec::L;
            if (*++p == 'l') {
                s.length = Spec::LL;
                ++p;
            }
        } else if (*p == 'z') {
            s.length = Spec::Z;
            ++p;
        }
        s.conv = *p++;
        switch (s.conv) {
        case 'd':
        case 'i': {
            long long v;
            switch (s.length) {
            case Spec::LL: v = va_arg(args, long long); break;
            case Spec::L: v = va_arg(args, long); break;
            case Spec::Z: v = static_cast<long long>(va_arg(args, std::size_t)); break;
            // Short and char arguments are promoted to int when passed through "...", so they must
            // be fetched as int and narrowed afterwards: "%hd" of 70000 prints 70000 - 65536 =
            // 4464.
            case Spec::H: v = static_cast<short>(va_arg(args, int)); break;
            case Spec::HH: v = static_cast<signed char>(va_arg(args, int)); break;
            default: v = va_arg(args, int); break;
            }
            // Subtracting in unsigned arithmetic also works for the smallest long long, whose
            // magnitude 9223372036854775808 does not fit the signed type.
            const std::uint64_t mag = v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            EmitUnsigned(out, s, mag, 10, false, v < 0 ? "-" : (s.plus ? "+" : (s.space ? " " : "")));
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint64_t v;
            switch (s.length) {
            case Spec::LL: v = va_arg(args, unsigned long long); break;
            case Spec::L: v = va_arg(args, unsigned long); break;
            case Spec::Z: v = va_arg(args, std::size_t); break;
            case Spec::H: v = static_cast<unsigned short>(va_arg(args, unsigned int)); break;
            case Spec::HH: v = static_cast<unsigned char>(va_arg(args, unsigned int)); break;
            default: v = va_arg(args, unsigned int); break;
            }
            EmitUnsigned(out, s, v, s.conv == 'u' ? 10 : 16, s.conv == 'X', "");
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            // The explicit length of 1 lets a zero character through as a real byte of the output.
            Emit(out, s, "", std::string_view(&c, 1), false);
            break;
        }
        case 's': {
            const char* str = va_arg(args, const char*);
            if (!str)
                str = "(null)";
            // The string needs its terminating zero even when a precision is given, since the
            // length is measured first and cut afterwards: "%.3s" of "abcdef" gives "abc".
            std::size_t n = std::strlen(str);
            if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < n)
                n = static_cast<std::size_t>(s.precision);
            Emit(out, s, "", std::string_view(str, n), false);
            break;
        }
        case 'f':
            // A float argument arrives here as a double through the same promotion rules.
            EmitFixed(out, s, va_arg(args, double));
            break;
        default:
            break; // not reached: Supported() checked every conversion
        }
    }
}

void AppendPrintf(std::string& out, const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    // Text already in `out` is kept; the result goes after it.
    AppendPrintfV(out, fmt, args);
    va_end(args);
}

std::string FastFormat(const char* fmt, ...)
{
    std::string out;
    std::va_list args;
    va_start(args, fmt);
    AppendPrintfV(out, fmt, args);
    va_end(args);
    return out;
}

} // namespace fw
