// Every number format of the profile, CSV, velocimeter, wave, wave result,
// range and stage lines gives the C library's text through the fast
// formatter, on values where formatters tend to differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/fastformat.h"
#include "platform/strformat.h"

namespace {

// Compares fw::FastFormat with fw::Format, character for character, over tables of printf formats.
// One test runs the tables against hand-picked awkward values; the other uses scaled 16-bit counts
// and random numbers close to rounding ties. A format is covered by adding it to a table, since
// the loops take their formats from there.
const char* const kLineDoubleFormats[] = {
    "%5.1f", "%6.1f", "%8.1f", "%5.2f", "%6.2f", "%7.2f", "%5.3f", "%7.3f", "%8.3f", "%10.3f", "%7.4f", "%8.4f",
    "%9.5f", "%7.7f", "%8.2lf", "%9.3lf", "%5.1lf", "%.4lf", "%.2lf", "%.1lf", "%.2f", "%.3f",
};
// Precision and zero padding differ for negative numbers: -9 gives "-009" with %3.3d, which counts
// digits, but "-09" with %03d, where the sign uses up width.
const char* const kLineIntFormats[] = {"%1d", "%2d", "%3d", "%4d", "%5d", "%6d", "%8d", "%2.2d", "%3.3d", "%4.4d",
                                       "%03d", "%d"};

TEST(LineFormats, AwkwardValuesMatchTheCLibrary)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 1.25 is an exact tie at one decimal, while 2.675 is stored slightly below its written value
    // and gives "2.67". The last product overflows to infinity.
    const double values[] = {
        0.0,      -0.0,     -9.0,       0.05,      -0.05,    0.15,    -0.15,        1.25,        -1.25,  2.675,
        0.0005,   -0.0005,  0.00005,    0.4999924, 1.35915,  2.26515, 99.95,        -99.95,      359.96, 1e-9,
        -1e-9,    65.535,   74.535,     12345.678, 1e12,     -1e12,   1.0 / 65535., 32767/32767., inf,   -inf,
        -99999.0, 3276.75,  0.43 * -5., 0.43 * 55, 1e300 * 1e10,
    };
    for (const char* format : kLineDoubleFormats)
        for (double v : values)
            EXPECT_EQ(fw::FastFormat(format, v), fw::Format(format, v)) << format << " of " << v;

    // The lowest int is written as a difference because 2147483648 does not fit an int.
    const int integers[] = {0, 1, -1, 9, -9, 99, 100, 999, 1000, 65535, -32768, 2147483647, -2147483647 - 1};
    for (const char* format : kLineIntFormats)
        for (int v : integers)
            EXPECT_EQ(fw::FastFormat(format, v), fw::Format(format, v)) << format << " of " << v;
}

TEST(LineFormats, ScaledCountsMatchTheCLibrary)
{
    // The writers print 16-bit counts times their scale; every count of a
    // few scales, and random doubles near rounding ties.
    const double scales[] = {0.1, 0.01, 0.001, 0.0001, 0.5, 0.02288818359375, 0.02390625, 1.0 / 32767.0};
    const char* const formats[] = {"%5.1f", "%6.2f", "%7.3f", "%8.3f", "%8.4f", "%7.4f", "%6.1f"};
    int mismatches = 0;
    for (double scale : scales) {
        // The range spans signed and unsigned 16-bit counts, sampled in steps of 41. The limit on
        // mismatches keeps a broken formatter from flooding the log, and it is shared with the
        // random loop below.
        for (int count = -32768; count <= 65535 && mismatches < 10; count += 41) {
            for (const char* format : formats) {
                const double v = count * scale;
                if (fw::FastFormat(format, v) != fw::Format(format, v)) {
                    ++mismatches;
                    ADD_FAILURE() << format << " of " << count << " x " << scale;
                }
            }
        }
    }
    // A fixed seed, so that a failure can be repeated.
    std::mt19937_64 rng(1217);
    std::uniform_int_distribution<int> digits(-9999999, 9999999);
    for (int i = 0; i < 30000 && mismatches < 10; ++i) {
        // Adds half a unit of the fourth decimal: 12345 becomes about 1.23455, a near tie for the
        // four-decimal formats.
        const double v = digits(rng) / 1e4 + 0.00005;
        // Cycles through the table, so each format gets over a thousand values.
        const char* format = kLineDoubleFormats[static_cast<std::size_t>(i) % std::size(kLineDoubleFormats)];
        if (fw::FastFormat(format, v) != fw::Format(format, v)) {
            ++mismatches;
            ADD_FAILURE() << format << " of " << v;
        }
    }
}

} // namespace
