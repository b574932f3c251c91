/*
 * Turns calendar fields into text, using explicit codes or the current pair of date and time
 * forms, and derives such a pair from the environment. ScopedDateFormat replaces the current pair
 * and ScopedEnv an environment variable, each for the length of a scope. Both changes outlive a
 * single call, so they have to be undone in reverse order, which nested scopes ensure.
 */
#include "platform/dateformat.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <string>

namespace {

const fw::SYSTEMTIME kMarch5{2021, 3, 5, 5, 14, 7, 9, 45};

// Sets an environment variable for the scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned. An empty old_ means the variable was not set, which differs from set to
        // an empty string.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DateFormat, PinnedFormsAreUsedAndNest)
{
    const fw::ScopedDateFormat outer("%m/%d/%Y", "%H:%M:%S");
    EXPECT_EQ(fw::FormatLocaleDate(kMarch5), "03/05/2021");
    EXPECT_EQ(fw::FormatLocaleTime(kMarch5), "14:07:09");
    EXPECT_EQ(fw::FormatLocaleDateTime(kMarch5), "03/05/2021 14:07:09");
    {
        const fw::ScopedDateFormat inner("%d.%m.%Y", "%H.%M");
        EXPECT_EQ(fw::FormatLocaleDateTime(kMarch5), "05.03.2021 14.07");
    }
    EXPECT_EQ(fw::CurrentDateFormat(), (fw::DateFormat{"%m/%d/%Y", "%H:%M:%S"}));
}

TEST(DateFormat, FieldsThatAreNoDateGiveTheInvalidText)
{
    const fw::ScopedDateFormat pin("%m/%d/%Y", "%H:%M:%S");
    fw::SYSTEMTIME bad = kMarch5;
    bad.wMonth = 0;
    EXPECT_EQ(fw::FormatLocaleDate(bad), "Invalid DateTime");
    bad = kMarch5;
    bad.wDay = 32;
    EXPECT_EQ(fw::FormatLocaleDateTime(bad), "Invalid DateTime");
    // Even a code that needs only the valid year is refused.
    EXPECT_EQ(fw::FormatFields(bad, "%Y"), "Invalid DateTime");
}

TEST(DateFormat, FollowsTheUsersTimeLocale)
{
    // LC_ALL takes precedence over LC_TIME, so it has to be absent for the settings below to
    // count.
    const ScopedEnv all("LC_ALL", nullptr);
    {
        const ScopedEnv time("LC_TIME", "C");
        EXPECT_EQ(fw::UserDateFormatFromEnvironment(), (fw::DateFormat{"%m/%d/%Y", "%H:%M:%S"}))
            << "two-digit years become four";
    }
    // The locale object only probes whether the locale is installed, and is freed at once.
    locale_t de = newlocale(LC_TIME_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (!de)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    freelocale(de);
    const ScopedEnv time("LC_TIME", "de_DE.UTF-8");
    const fw::DateFormat f = fw::UserDateFormatFromEnvironment();
    EXPECT_EQ(f.date, "%d.%m.%Y");
    const fw::ScopedDateFormat pin(f.date, f.time);
    EXPECT_EQ(fw::FormatLocaleDateTime(kMarch5), "05.03.2021 14:07:09");
}

TEST(DateFormat, FieldCodesInTheCLocale)
{
    EXPECT_EQ(fw::FormatFields(kMarch5, "%Y-%m-%d %H:%M:%S"), "2021-03-05 14:07:09");
    EXPECT_EQ(fw::FormatFields(kMarch5, "%a %B %j"), "Fri March 064");
    EXPECT_EQ(fw::FormatFields(kMarch5, ""), "");
    // 1000 characters plus a four-digit year make 1004, so long results are not cut.
    EXPECT_EQ(fw::FormatFields(kMarch5, std::string(1000, 'x') + "%Y").size(), 1004u);
}

} // namespace
