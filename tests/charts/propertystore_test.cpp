// The typed store behind every chart, through the entries of the fake (the
// same code serves the real chart).
#include "charts/fakechart.h"
#include "charts/chartmeanings.h"

#include <gtest/gtest.h>

#include <vector>

namespace pe {
namespace {

// Each probe id is absent from the table: zero, a negative, gaps between known ids and values past
// them. The sets report refusal by returning 0, while getInt also returns 0 for an unknown id, so
// a 0 from a read alone cannot tell a missing id from a stored zero.
TEST(PropertyTable, IdsOutsideTheTableAreRefusedByEverySet)
{
    FakeChart chart;
    const double d[] = {1.0};
    for (int id : {0, -1, 1000, 2101, 2116, 3009, 3999, 9999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(chart.setInt(id, 1), 0);
        EXPECT_EQ(chart.setText(id, "x"), 0);
        EXPECT_EQ(chart.setArray(id, std::span<const double>(d)), 0);
        EXPECT_EQ(chart.setElem(id, 0, 1.0), 0);
        EXPECT_EQ(chart.clearArray(id), 0);
        EXPECT_EQ(chart.getInt(id), 0);
    }
    // The size check shows that neither the refused sets nor the reads left an entry behind for an
    // unknown id.
    EXPECT_TRUE(chart.store().Values().size() == 1); // the kind alone
}

TEST(PropertyTable, EveryIdHasOneKind)
{
    struct Case {
        int id;
        PropertyKind kind;
    };
    const Case cases[] = {
        {2115, PropertyKind::Int},     {2105, PropertyKind::Text},   {3013, PropertyKind::Doubles},
        {2135, PropertyKind::Floats},  {2140, PropertyKind::Floats}, {2900, PropertyKind::Floats},
        {3001, PropertyKind::Ints},    {2125, PropertyKind::Texts},  {3212, PropertyKind::Doubles},
        {2668, PropertyKind::Ints},    {2954, PropertyKind::Texts},  {3685, PropertyKind::Doubles},
        {3007, PropertyKind::Floats},  {2610, PropertyKind::Ints},   {1851, PropertyKind::Int},
    };
    for (const auto& c : cases) {
        const PropertyInfo* info = FindProperty(c.id);
        // A fatal assertion is needed because the next line dereferences info. A missing id
        // therefore ends the whole test, including the order check below.
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->kind, c.kind) << c.id;
    }
    // Sorted and unique, so that lookups find every entry.
    const auto table = PropertyTable();
    // Strict less-than rejects duplicates as well as disorder. The loop starts at 1 because each
    // step compares an entry with its predecessor.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].id, table[i].id);
}

TEST(PropertyTable, AxisScopedIdsAreTheWorkingAxisOnes)
{
    const int scoped[] = {3005, 3011, 3027, 3045, 3050, 3051, 3055, 3060, 3090, 3106,
                          3107, 3108, 3225, 3230, 3240, 3245, 3250, 3255, 3061, 3251};
    int count = 0;
    for (const auto& info : PropertyTable())
        if (info.perAxis) {
            ++count;
            EXPECT_NE(std::find(std::begin(scoped), std::end(scoped), info.id), std::end(scoped)) << info.id;
        }
    // The loop proves that each per-axis entry is in the list. Since table ids are unique, an
    // equal count of 20 proves the reverse too: no listed id lacks the flag. A new per-axis id
    // must be added to the list as well.
    EXPECT_EQ(count, static_cast<int>(std::size(scoped)));
}

TEST(PropertyStoreEntries, RoundTripsOfEachKind)
{
    FakeChart chart;
    EXPECT_EQ(chart.setInt(2115, 3), 1);
    EXPECT_EQ(chart.getInt(2115), 3);
    EXPECT_EQ(chart.setText(2105, "Wave spectrum"), 1);
    EXPECT_EQ(chart.getText(2105), "Wave spectrum");
    // The samples here and below are exactly representable in their types, so the reads can be
    // compared without a tolerance.
    const double x[] = {45000.5, 45000.75};
    EXPECT_EQ(chart.setArray(3013, std::span<const double>(x)), 1);
    EXPECT_EQ(chart.getArray<double>(3013), (std::vector<double>{45000.5, 45000.75}));
    const float y[] = {1.5f, -99999.0f};
    EXPECT_EQ(chart.setArray(2140, std::span<const float>(y)), 1);
    EXPECT_EQ(chart.getArray<float>(2140), (std::vector<float>{1.5f, -99999.0f}));
    const std::int32_t n[] = {2, 1};
    EXPECT_EQ(chart.setArray(3001, std::span<const std::int32_t>(n)), 1);
    EXPECT_EQ(chart.getArray<std::int32_t>(3001), (std::vector<std::int32_t>{2, 1}));
    // Writing element 3 of an empty array grows it to four entries and fills the first three with
    // empty strings.
    EXPECT_EQ(chart.setElemText(2670, 3, "Scaling..."), 1);
    EXPECT_EQ(chart.getTexts(2670), (std::vector<std::string>{"", "", "", "Scaling..."}));
    // Numbers convert to the array's element type: one double into 3212.
    EXPECT_EQ(chart.setElem(3212, 0, 2), 1);
    double v = 0;
    EXPECT_TRUE(chart.getElem(3212, 0, v));
    EXPECT_EQ(v, 2.0);
    // The write at index 0 made the array one long, so index 1 is out of range and reported as
    // false, not read as zero.
    EXPECT_FALSE(chart.getElem(3212, 1, v));
}

TEST(PropertyStoreEntries, WrongKindsAreRefused)
{
    FakeChart chart;
    const double d[] = {1.0};
    // Text is not parsed into a number, even when it looks like one.
    EXPECT_EQ(chart.setText(2115, "3"), 0);
    EXPECT_EQ(chart.setInt(2105, 1), 0);
    EXPECT_EQ(chart.setArray(2105, std::span<const double>(d)), 0);
    EXPECT_EQ(chart.setArray(2115, std::span<const double>(d)), 0);
    EXPECT_EQ(chart.setElemText(3213, 0, "x"), 0);
    EXPECT_EQ(chart.setElem(3214, 0, 1.0), 0);
}

TEST(PropertyStoreEntries, ComputedIdsRefuseTheOwnersSets)
{
    FakeChart chart;
    const std::int32_t r[] = {1, 2, 3, 4};
    // 2610 holds Ints, as the kind table above shows, so its refusal comes from the id being
    // computed and not from a mismatched type.
    for (int id : {2610, 2637, 3049, 3051})
        EXPECT_EQ(chart.setArray(id, std::span<const std::int32_t>(r)), 0) << id;
    EXPECT_EQ(chart.setInt(2100, 5), 0);
    EXPECT_EQ(chart.setInt(2675, 5), 0);
    EXPECT_EQ(chart.getInt(2100), 304);
}

TEST(PropertyStoreEntries, CountZeroEmptiesAndRangesWriteAtTheirOffset)
{
    FakeChart chart;
    // 2120 gives the row length for 2D access to 2140: element (row, column) sits at row * 3 +
    // column. So (1, 2) is index 5, holding 9, and (1, 0) is index 3.
    chart.setInt(2120, 3);
    const float a[] = {1, 2, 3};
    const float b[] = {7, 8, 9};
    // A range starting past the end pads the gap with zeros, here indices 0 to 2. The later write
    // at offset 0 replaces just those three and keeps the tail.
    EXPECT_EQ(chart.setArrayRange(2140, 3, std::span<const float>(b)), 1);
    EXPECT_EQ(chart.getFloats(2140), (std::vector<float>{0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(chart.setArrayRange(2140, 0, std::span<const float>(a)), 1);
    EXPECT_EQ(chart.getFloats(2140), (std::vector<float>{1, 2, 3, 7, 8, 9}));
    double v = 0;
    EXPECT_TRUE(chart.get2D(2140, 1, 2, v));
    EXPECT_EQ(v, 9.0);
    EXPECT_EQ(chart.set2D(2140, 1, 0, 4.0), 1);
    EXPECT_EQ(chart.getFloats(2140)[3], 4.0f);
    // Without the column check, (0, 3) would land on index 3, which is row 1, column 0.
    EXPECT_EQ(chart.set2D(2140, 0, 3, 1.0), 0); // column past the points
    EXPECT_EQ(chart.clearArray(2140), 1);
    EXPECT_TRUE(chart.getFloats(2140).empty());
    // The 0.9 given with count 0: an empty array.
    EXPECT_EQ(chart.setArray(2635, std::span<const float>()), 1);
    EXPECT_TRUE(chart.getFloats(2635).empty());
}

TEST(PropertyStoreEntries, ItemTablesHaveOneColumn)
{
    FakeChart chart;
    // With a single column the row is the index itself, so column 1 is refused instead of spilling
    // into the next row.
    EXPECT_EQ(chart.set2D(2668, 2, 0, 1), 1);
    double v = 0;
    EXPECT_TRUE(chart.get2D(2668, 2, 0, v));
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(chart.set2D(2668, 2, 1, 1), 0);
    EXPECT_EQ(chart.set2DText(2954, 0, 0, "Cell 3"), 1);
    std::string t;
    EXPECT_TRUE(chart.get2DText(2954, 0, 0, t));
    EXPECT_EQ(t, "Cell 3");
}

TEST(WorkingAxis, RefusedAtOrPastTheAxisCount)
{
    struct Case {
        std::vector<std::int32_t> axes; // 3001
        int index;
        int accepted;
    };
    // The limit is the number of entries in 3001, not their values: {2} is one axis, so index 1 is
    // refused. With no entries, index 0 is still accepted, as if there were one axis.
    const Case cases[] = {
        {{}, 0, 1},      {{}, 1, 0},        {{2}, 0, 1},     {{2}, 1, 0},        {{1, 1, 1}, 2, 1},
        {{1, 1, 1}, 3, 0}, {{1, 1, 1}, -1, 0}, {std::vector<std::int32_t>(16, 1), 15, 1},
        {std::vector<std::int32_t>(16, 1), 16, 0},
    };
    for (const auto& c : cases) {
        FakeChart chart;
        if (!c.axes.empty())
            chart.setArray(3001, std::span<const std::int32_t>(c.axes));
        EXPECT_EQ(chart.setInt(3006, c.index), c.accepted) << c.axes.size() << " axes, index " << c.index;
        // A refused index leaves the working axis at 0, its value on a fresh chart.
        EXPECT_EQ(chart.getInt(3006), c.accepted ? c.index : 0);
    }
}

TEST(WorkingAxis, ScopedIdsHoldOneValuePerAxis)
{
    FakeChart chart;
    const std::int32_t axes[] = {1, 1, 1};
    // The axes must exist before 3006 selects them, or index 1 would be refused.
    chart.setArray(3001, std::span<const std::int32_t>(axes));
    for (int a = 0; a < 3; ++a) {
        ASSERT_EQ(chart.setInt(3006, a), 1);
        chart.setText(3005, "Axis " + std::to_string(a));
        chart.setInt(3050, 3 * a);
        const double max[] = {10.0 * (a + 1)};
        chart.setArray(3060, std::span<const double>(max));
        chart.setInt(2115, 7 + a); // not scoped: one value for all
    }
    // Reading starts after all the writes, so a slot shared between axes would show the values of
    // axis 2 everywhere. The unscoped 2115 does just that: 7, 8, then 9 remains.
    for (int a = 0; a < 3; ++a) {
        chart.setInt(3006, a);
        EXPECT_EQ(chart.getText(3005), "Axis " + std::to_string(a));
        EXPECT_EQ(chart.getInt(3050), 3 * a);
        EXPECT_EQ(chart.getDoubles(3060), std::vector<double>{10.0 * (a + 1)});
        EXPECT_EQ(chart.getInt(2115), 9);
    }
}

TEST(Colours, WindowsByteOrderToArgb)
{
    // Red and blue swap places while alpha and green stay: F0 CA A6 becomes A6 CA F0. The last
    // case shows that a zero alpha is kept, not forced to opaque.
    EXPECT_EQ(FromWindowsColour(0xFFF0CAA6u), 0xFFA6CAF0u);
    EXPECT_EQ(FromWindowsColour(0xFF0000FFu), 0xFFFF0000u);
    EXPECT_EQ(FromWindowsColour(0x00123456u), 0x00563412u);
}

} // namespace
} // namespace pe
