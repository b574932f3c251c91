// How the "File" menu shows a recent workspace's path: whole when it is
// short, else its root, "..." and as many of its last folders as fit, with
// the file name always; and the entries' "&1 " numbers.
#include "framework/recentfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* path;
    std::size_t limit;
    const char* shown;
};

class AbbreviatedPath : public ::testing::TestWithParam<Case> {};

TEST_P(AbbreviatedPath, KeepsTheRootAndTheLastFoldersThatFit)
{
    const Case& c = GetParam();
    EXPECT_EQ(fw::RecentFileList::AbbreviatePath(c.path, c.limit), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AbbreviatedPath,
    ::testing::Values(
        // Short enough: whole.
        Case{"/w/e.qwf", 30, "/w/e.qwf"},
        Case{"/home/anna/data/bay.qwf", 23, "/home/anna/data/bay.qwf"},
        // One folder too many: the first ones give way to "...".
        Case{"/home/anna/Documents/kalvo/station4/run.qwf", 30, "/.../kalvo/station4/run.qwf"},
        Case{"/home/anna/Documents/kalvo/station4/run.qwf", 21, "/.../station4/run.qwf"},
        // Only the file name fits after the root and "...".
        Case{"/home/anna/Documents/kalvo/station4/run.qwf", 12, "/.../run.qwf"},
        // Not even that: the file name alone.
        Case{"/home/anna/Documents/kalvo/station4/a-very-long-name.qwf", 12, "a-very-long-name.qwf"},
        // A relative path keeps its first folder as the root.
        Case{"data/2026/north/station4/run.qwf", 25, "data/.../station4/run.qwf"},
        // No folder at all: nothing to shorten.
        Case{"a-very-long-workspace-name-indeed.qwf", 10, "a-very-long-workspace-name-indeed.qwf"}));

TEST(RecentFileMenuText, NumbersTheShortenedPathAndDoublesItsAmpersands)
{
    fw::RecentFileList list;
    list.Add("/home/anna/Documents/R&D/station4/run.qwf");
    list.Add("/w/e.qwf");
    EXPECT_EQ(list.GetMenuText(0), "&1 /w/e.qwf");
    EXPECT_EQ(list.GetMenuText(1), "&2 /.../R&&D/station4/run.qwf");
    EXPECT_EQ(list.GetEntries()[1], "/home/anna/Documents/R&D/station4/run.qwf");
}

} // namespace
