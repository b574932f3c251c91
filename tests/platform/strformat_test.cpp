/*
 * Checks that number formatting and parsing use a decimal point whatever the process locale says,
 * and that long output is not cut. The locale test switches the whole process, so a guard puts the
 * old locale back when it ends, even after a skip or a failed assertion.
 */
#include "platform/strformat.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// Restores the process locale after a test switched it.
class LocaleGuard {
public:
    // A null locale name only queries. The result is copied because a later setlocale call may
    // overwrite the string it points to.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(Format, PrintsPointUnderGermanLocale)
{
    LocaleGuard guard;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 0.5);
    // Without this proof that plain printf writes a comma, the checks below could pass with no
    // locale switch at all.
    ASSERT_STREQ(buf, "0,50") << "the locale switch did not take effect";
    EXPECT_EQ(fw::Format("%.2f", 0.5), "0.50");
    // The double nearest to 1.005 lies just below it, hence 1.00 and not 1.01.
    EXPECT_EQ(fw::Format("%.2lf;%d", -1.005, 7), "-1.00;7");
    EXPECT_EQ(fw::ParseDouble("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(fw::AtoF("3.25xyz"), 3.25);
}

TEST(Format, LongOutputIsNotCut)
{
    const std::string long_text(1000, 'x');
    EXPECT_EQ(fw::Format("%s|%d", long_text.c_str(), 5), long_text + "|5");
    std::string out = "a";
    fw::AppendFormat(out, "%03d", 7);
    EXPECT_EQ(out, "a007");
}

TEST(Parse, WholeTextMustBeANumber)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5}, {"  -2 ", true, -2.0}, {"", false, 0}, {"1,5", false, 0}, {"abc", false, 0}, {"1e3", true, 1000.0},
    };
    for (const auto& c : cases) {
        const auto v = fw::ParseDouble(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_EQ(fw::ParseInt("42"), 42);
    EXPECT_FALSE(fw::ParseInt("4.2").has_value());
    EXPECT_EQ(fw::AtoI("12abc"), 12);
    EXPECT_EQ(fw::AtoI("x"), 0);
}

} // namespace
