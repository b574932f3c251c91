// The state block: what a chart stores is what it loads, byte for byte, and
// anything else leaves the chart as it was.
#include "charts/fakechart.h"
#include "charts/stateblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pe {
namespace {

using Block = std::vector<std::uint8_t>;

void Fill(FakeChart& chart)
{
    const std::int32_t axes[] = {2, 1};
    chart.setArray(3001, std::span<const std::int32_t>(axes));
    chart.setInt(2115, 3);
    chart.setInt(2120, 2);
    chart.setText(2105, "Current and sensor data");
    chart.setInt(3006, 1);
    chart.setText(3005, "Pressure (dbar)");
    chart.setInt(3006, 0);
    const double x[] = {45000.0, 45000.5};
    chart.setArray(3013, std::span<const double>(x));
    const float y[] = {1, 2, 3, 4, -99999, 6};
    chart.setArray(2140, std::span<const float>(y));
    chart.setElemText(2125, 0, "Speed");
    chart.setElemText(2125, 1, "Direction");
    chart.userZoom({45000.1, 45000.4, {{0.0, 1.0}, {2.0, 3.0}}});
}

TEST(StateBlock, StoreThenLoadGivesTheSameBlock)
{
    FakeChart a;
    Fill(a);
    const Block block = a.storeState();
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(std::memcmp(block.data(), "KPEC\x01\0\0\0", 8), 0);
    FakeChart b(3001);
    ASSERT_TRUE(b.loadState(block));
    EXPECT_EQ(b.store(), a.store());
    EXPECT_EQ(b.zoomStack(), a.zoomStack());
    EXPECT_EQ(b.storeState(), block);
    b.setInt(3006, 1);
    EXPECT_EQ(b.getText(3005), "Pressure (dbar)");
}

Block With(Block b, std::size_t at, std::vector<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

TEST(StateBlock, RefusedBlocksLeaveTheChartAsItWas)
{
    FakeChart source;
    Fill(source);
    const Block good = source.storeState();
    // The first value: id 2100 at offset 12 (after magic, version, count).
    struct Case {
        const char* what;
        Block block;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", Block(64, 0x5A)},
        {"magic alone", {'K', 'P', 'E', 'C'}},
        {"foreign magic", With(good, 0, {'P', 'E', 'G', 'X'})},
        {"version 2", With(good, 4, {2, 0, 0, 0})},
        {"version 0", With(good, 4, {0, 0, 0, 0})},
        {"value count past the end", With(good, 8, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"unknown id", With(good, 12, {0x39, 0x05, 0, 0})},
        {"kind not the table's", With(good, 17, {1})},
        {"kind out of range", With(good, 17, {9})},
        {"axis on an unscoped id", With(good, 16, {1})},
        {"one byte more", [&] { Block b = good; b.push_back(0); return b; }()},
        {"zoom count past the end", With(good, good.size() - 56, {0xFF, 0xFF, 0, 0})},
    };
    for (std::size_t cut = 1; cut < good.size(); cut += 7)
        cases.push_back({"truncated", Block(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    // Every length field (a uint32 of a text or array) made to run past the end.
    for (std::size_t at = 12; at + 4 <= good.size(); ++at) {
        Block b = good;
        b[at] = 0xF0;
        b[at + 1] = 0xFF;
        b[at + 2] = 0xFF;
        b[at + 3] = 0x0F;
        cases.push_back({"large field", b});
    }
    for (const auto& c : cases) {
        FakeChart chart(3002);
        chart.setText(2105, "Kept");
        chart.userZoom({1.0, 2.0, {{3.0, 4.0}}});
        const Block before = chart.storeState();
        const bool loaded = chart.loadState(c.block);
        if (std::string(c.what) == "large field") {
            // Most such bytes are length fields; the others may still give
            // a valid block, which must then load whole.
            if (loaded)
                continue;
        } else {
            EXPECT_FALSE(loaded) << c.what;
        }
        EXPECT_EQ(chart.storeState(), before) << c.what;
    }
}

// A zoomed chart keeps one y range per stacked axis in each zoom frame: at
// the most axes a chart may stack the state must come back whole, one more
// is refused and leaves the chart as it was.
TEST(StateBlock, ZoomFramesHoldAtMostOneRangePerStackedAxis)
{
    struct Case {
        int ranges;
        bool loads;
    };
    for (const Case& k : {Case{kMaxAxes, true}, Case{kMaxAxes + 1, false}}) {
        FakeChart source;
        Fill(source);
        ZoomFrame frame{45000.1, 45000.4, {}};
        for (int a = 0; a < k.ranges; ++a)
            frame.y.emplace_back(static_cast<double>(a), a + 0.5);
        source.userZoom(frame);
        const Block block = source.storeState();

        FakeChart chart(3002);
        chart.setText(2105, "Kept");
        const Block before = chart.storeState();
        EXPECT_EQ(chart.loadState(block), k.loads) << k.ranges;
        if (k.loads) {
            EXPECT_EQ(chart.zoomStack(), source.zoomStack());
            EXPECT_EQ(chart.storeState(), block);
        } else {
            EXPECT_EQ(chart.storeState(), before);
        }
    }
}

TEST(StateBlock, ValuesOutOfOrderAreRefused)
{
    PropertyStore s;
    s.SetInt(2115, 0, 1);
    s.SetInt(2120, 0, 2);
    Block b = WriteStateBlock(s, {});
    // Swap the two ids (each value: id, axis, kind, int32 = 10 bytes).
    std::swap_ranges(b.begin() + 12, b.begin() + 16, b.begin() + 22);
    PropertyStore read;
    std::vector<ZoomFrame> zooms;
    EXPECT_FALSE(ReadStateBlock(b, read, zooms));
    EXPECT_TRUE(read.Values().empty());
}

TEST(StateBlock, ABlockOfAnotherChartKindIsNotOurs)
{
    FakeChart other(3000, 312);
    const Block b = other.storeState();
    FakeChart chart;
    EXPECT_FALSE(chart.loadState(b));
    EXPECT_EQ(chart.getInt(2100), 304);
}

} // namespace
} // namespace pe
