/*
 * Formats the same arguments with fw::FastFormat and fw::Format and demands identical text, so no
 * expected strings are written out. Two tables of formats are crossed with awkward values, then
 * combined with random ones. Single lines cover text, starred widths, length modifiers and
 * exponent forms.
 */
#include "platform/fastformat.h"
#include "platform/strformat.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// The reference: the C library in the "C" locale.
#define EXPECT_SAME(fmt, ...) EXPECT_EQ(fw::FastFormat(fmt, __VA_ARGS__), fw::Format(fmt, __VA_ARGS__)) << fmt

// Each entry must consume exactly one double, since the loops pass one. The bar after
// left-justified forms shows where the padding ends.
const char* const kDoubleFormats[] = {
    "%f", "%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.6f", "%7.2f", "%8.3f", "%9.3lf", "%-8.2f|", "%+.2f", "% .3f",
    "%08.3f", "%-08.1f|", "%12.6f", "%5.1f", "%6.2lf", "%.9f", "%3.0f",
};
// Each entry must consume exactly one int-sized argument.
const char* const kIntFormats[] = {
    "%d", "%5d", "%-5d|", "%05d", "%3.3d", "%+d", "% d", "%.0d", "%1d", "%02d", "%03d", "%04d", "%6.2x", "%2.2X",
    "%x", "%X", "%08X", "%u", "%10u", "%i",
};

TEST(FastFormat, AwkwardDoublesMatchTheCLibrary)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Exact ties such as 2.5 go to the even digit, so %.0f gives 2. Decimal-looking ties such as
    // 1.005 are stored slightly low, so %.2f gives 1.00. The signs of zero and NaN matter as well.
    const double values[] = {
        0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.375, 1.005, 2.675, 0.045, -9.0, -9.0001, 1e-7, -1e-7, 123456789.123,
        1e15, 1e300, -1e300, 5e-324, 0.1, 0.7, 99.995, 359.95, 1.0 / 3.0, inf, -inf, std::nan(""), -std::nan(""),
        4.35, 0.0049999999, 0.00500000001, 1e22, 9.999999999,
    };
    for (const char* fmt : kDoubleFormats)
        for (double v : values)
            EXPECT_SAME(fmt, v);
}

TEST(FastFormat, IntegersMatchTheCLibrary)
{
    // The cast value is -124, whose %2.2X form needs eight digits, FFFFFF84; a precision is a
    // minimum and never cuts digits.
    const int values[] = {0, 1, -1, 9, -9, 10, 99, 100, 132, 0x84, static_cast<int>(0xFFFFFF84), 65535, -32768, 1999999,
                          std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (const char* fmt : kIntFormats)
        for (int v : values)
            EXPECT_SAME(fmt, v);
    EXPECT_SAME("%ld;%lu;%lld;%llu", -5L, 5UL, -7LL, 18446744073709551615ULL);
    // The modifiers reduce the argument first: 70000 as a short is 4464, and 300 as a char is 44.
    EXPECT_SAME("%hd;%hu;%hhd;%hhx", 70000, 70000, 300, 300);
    EXPECT_SAME("%zu", static_cast<std::size_t>(12345));
}

TEST(FastFormat, TextCharactersAndMixedLines)
{
    EXPECT_SAME("%s|%5s|%-5s|%.2s", "abc", "ab", "ab", "abcdef");
    EXPECT_SAME("%c%c%%", 'a', 'Z');
    // Each star takes an int of its own ahead of the value it applies to.
    EXPECT_SAME("%*d|%-*d|%.*f", 4, 7, 4, 7, 2, 3.14159);
    EXPECT_SAME("%02d %02d %04d %02d %02d %02d.%03d %7.3f %7.3f %7.3f %5.1f\n", 3, 7, 2024, 12, 5, 9, 99, -0.0, 1.2345,
                -9.0, 359.95);
}

TEST(FastFormat, OtherConversionsFallBack)
{
    EXPECT_SAME("%e|%g|%#x", 12345.678, 0.0001, 255u);
    EXPECT_SAME("%.3e %d", 1.5, 4);
}

TEST(FastFormat, RandomValuesMatchTheCLibrary)
{
    // A fixed seed lets a failing run be repeated.
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> digits(0, 999999);
    std::uniform_int_distribution<std::uint64_t> bits;
    int mismatches = 0;
    // Stops after about ten mismatches, so that a general error doesn't flood the log.
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        double v;
        switch (i % 4) {
        case 0: v = wide(rng); break;
        case 1: v = digits(rng) / 1000.0 + 0.0005; break; // near rounding ties
        // Scaling by a power of two is exact here, so real ties occur: 1 shifted by 2 is 0.25, a
        // tie for %.1f.
        case 2: v = std::ldexp(static_cast<double>(digits(rng)), -(i % 30)); break;
        default: {
            // Random bits reach NaNs, infinities, subnormals and extreme exponents. memcpy moves
            // them into the double without breaking the aliasing rules.
            const std::uint64_t b = bits(rng);
            std::memcpy(&v, &b, sizeof v);
        }
        }
        const char* fmt = kDoubleFormats[static_cast<std::size_t>(i) % std::size(kDoubleFormats)];
        if (fw::FastFormat(fmt, v) != fw::Format(fmt, v)) {
            ++mismatches;
            ADD_FAILURE() << fmt << " of " << v << ": " << fw::FastFormat(fmt, v) << " vs " << fw::Format(fmt, v);
        }
        // Keeps the low 32 bits, so both signs occur.
        const int iv = static_cast<int>(bits(rng));
        const char* ifmt = kIntFormats[static_cast<std::size_t>(i) % std::size(kIntFormats)];
        if (fw::FastFormat(ifmt, iv) != fw::Format(ifmt, iv)) {
            ++mismatches;
            ADD_FAILURE() << ifmt << " of " << iv;
        }
    }
}

} // namespace
