/*
 * Checks how a path is cut into parts and how 32-bit tick stamps behave at their wrap. The path
 * test runs a table of cases and also joins the parts again, so no character may be lost or
 * doubled. The tick test swaps in a settable source, then returns to the real clock for its last
 * check.
 */
#include "platform/splitpath.h"
#include "platform/tickcount.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct SplitCase {
    std::string path;
    const char* folder;
    const char* name;
    const char* extension;
};

TEST(SplitPath, FourPartsThatJoinToThePath)
{
    const std::string longName(300, 'n'); // no length limit
    // The table holds a pointer into longName, so that string must outlive it and stay unchanged.
    const SplitCase cases[] = {
        {"/data/deploy/run1.wpr", "/data/deploy/", "run1", ".wpr"},
        {"/d/run.1/f.wpr", "/d/run.1/", "f", ".wpr"},
        {"/a.b/c", "/a.b/", "c", ""},              // the extension comes from the last part only
        {"/data/run.2021.wpr", "/data/", "run.2021", ".wpr"}, // the last dot starts it
        {"/data/export/", "/data/export/", "", ""},
        {"/data/noext", "/data/", "noext", ""},
        {"file.hdr", "", "file", ".hdr"},
        {"C:\\x\\y.wpr", "", "C:\\x\\y", ".wpr"}, // no drives, "\" is a name character
        {"/.hidden", "/", "", ".hidden"},
        {"/trailing.", "/", "trailing", "."},
        {"", "", "", ""},
        {"/t/" + longName + ".wpr", "/t/", longName.c_str(), ".wpr"},
    };
    for (const SplitCase& c : cases) {
        const fw::CSplitPath p(c.path);
        EXPECT_EQ(p.drive, "") << c.path;
        EXPECT_EQ(p.folder, c.folder) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.extension, c.extension) << c.path;
        EXPECT_EQ(p.drive + p.folder + p.name + p.extension, c.path);
    }
    const fw::CSplitPath none(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.folder.empty() && none.name.empty() && none.extension.empty());
}

// Stands in for the clock; FakeTicks is a plain function, so its value has to live outside the
// test.
std::uint64_t g_ticks = 0;
std::uint64_t FakeTicks() { return g_ticks; }

TEST(TickCount, StampsAreThirtyTwoBitsAndWrap)
{
    fw::CTickCount a, b;
    EXPECT_EQ(a.GetStamp(), 0u);
    fw::CTickCount::SetTickSource(&FakeTicks);
    g_ticks = (1ull << 32) - 5;
    EXPECT_EQ(a.Stamp(), 0xFFFFFFFBu);
    g_ticks += 10;
    EXPECT_EQ(b.Stamp(), 5u);
    // Unsigned subtraction survives the wrap: 5 - 0xFFFFFFFB is 10 modulo 2^32, the distance
    // g_ticks moved.
    EXPECT_EQ(static_cast<std::uint32_t>(b.GetStamp() - a.GetStamp()), 10u);
    fw::CTickCount::SetTickSource(nullptr);

    // The monotonic clock never goes back (within one wrap).
    const std::uint32_t first = a.Stamp();
    const std::uint32_t second = b.Stamp();
    EXPECT_LT(static_cast<std::uint32_t>(second - first), 1000u);
}

} // namespace
