// The fake chart: it records what the object model sends, in order, and
// shares the zoom stack and notifications of the real chart.
#include "charts/fakechart.h"

#include <gtest/gtest.h>

#include <vector>

namespace pe {
namespace {

TEST(FakeChart, RecordsEveryCallInOrder)
{
    FakeChart chart;
    chart.setInt(2632, 0);
    chart.setText(2923, "Graphs.hlp");
    const double missing[] = {-99999.0};
    chart.setArray(3268, std::span<const double>(missing));
    chart.setElemText(2670, 1, "|");
    chart.set2D(2668, 2, 0, 1);
    chart.setInt(3006, 4); // refused, still recorded
    chart.reinit(true);
    chart.rebuildImage();
    // A Call holds the entry, the id, two indices and the value as text. An index that does not
    // apply is -1, and Reinit and RebuildImage carry id 0 and no text. The double -99999.0 is
    // recorded without decimals.
    const std::vector<Call> expected = {
        {Entry::SetInt, 2632, -1, -1, "0"},     {Entry::SetText, 2923, -1, -1, "Graphs.hlp"},
        {Entry::SetArray, 3268, -1, -1, "[-99999]"}, {Entry::SetElem, 2670, 1, -1, "|"},
        {Entry::Set2D, 2668, 2, 0, "1"},        {Entry::SetInt, 3006, -1, -1, "4"},
        {Entry::Reinit, 0, -1, -1, ""},         {Entry::RebuildImage, 0, -1, -1, ""},
    };
    EXPECT_EQ(chart.calls(), expected);
    EXPECT_EQ(ToString(chart.calls()[3]), "SetElem 2670 [1] = |");
    EXPECT_EQ(chart.callsFor(2668).size(), 1u);
}

TEST(FakeChart, GetsAreRecordedWithTheirValueUnlessSwitchedOff)
{
    FakeChart chart;
    // Setting a computed value leaves no record. Property 2100 is read before and after the switch
    // and only the first read is listed; its 304 comes from the fake, as the test never sets it.
    chart.setComputed(3051, {10, 20, 390, 140}, 0);
    chart.getInts(3051);
    chart.getInt(2100);
    chart.recordGets(false);
    chart.getInt(2100);
    const std::vector<Call> expected = {
        {Entry::GetArray, 3051, -1, -1, "[10, 20, 390, 140]"},
        {Entry::GetInt, 2100, -1, -1, "304"},
    };
    EXPECT_EQ(chart.calls(), expected);
}

TEST(FakeChart, ComputedValuesFollowTheWorkingAxis)
{
    FakeChart chart;
    // Two entries in 3001 make two axes, so that 3006 can select axis 1. The read of 3051 then
    // returns the rectangle stored for that axis, not the one of axis 0.
    const std::int32_t axes[] = {1, 1};
    chart.setArray(3001, std::span<const std::int32_t>(axes));
    chart.setComputed(3051, {0, 0, 100, 50}, 0);
    chart.setComputed(3051, {0, 50, 100, 100}, 1);
    chart.setInt(3006, 1);
    EXPECT_EQ(chart.getInts(3051), (std::vector<std::int32_t>{0, 50, 100, 100}));
    chart.setMenuChosen(5);
    EXPECT_EQ(chart.getInt(2675), 5);
}

TEST(FakeChart, ZoomAndUndo)
{
    struct Case {
        int axes;
        bool yWritten;
    };
    // A zoom writes its y range to 3284 with a single axis only; with two axes 3284 stays empty.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        FakeChart chart;
        chart.setArray(3001, std::span<const std::int32_t>(std::vector<std::int32_t>(c.axes, 1)));
        ZoomFrame first{10, 20, std::vector<std::pair<double, double>>(c.axes, {1.0, 2.0})};
        ZoomFrame second{12, 14, std::vector<std::pair<double, double>>(c.axes, {1.5, 1.75})};
        chart.userZoom(first);
        chart.userZoom(second);
        EXPECT_EQ(chart.getInt(3283), 1);
        EXPECT_EQ(chart.getDoubles(3248), std::vector<double>{12});
        EXPECT_EQ(chart.getDoubles(3249), std::vector<double>{14});
        EXPECT_EQ(chart.getDoubles(3284).empty(), !c.yWritten);
        // The first undo goes back to the frame 10 to 20, so the chart is still zoomed and 3283
        // stays 1. The second one empties the stack and clears the flag.
        chart.undoZoom();
        EXPECT_EQ(chart.getInt(3283), 1);
        EXPECT_EQ(chart.getDoubles(3248), std::vector<double>{10});
        chart.undoZoom();
        EXPECT_EQ(chart.getInt(3283), 0);
        EXPECT_TRUE(chart.zoomStack().empty());
        chart.undoZoom(); // nothing left: no change
        EXPECT_EQ(chart.getInt(3283), 0);
    }
}

TEST(FakeChart, AZoomMarkedByTheOwnerIsUndoneToo)
{
    FakeChart chart;
    // The flag is set here without a frame on the stack, so the undo has to clear it with nothing
    // to pop.
    chart.setInt(3283, 1);
    chart.undoZoom();
    EXPECT_EQ(chart.getInt(3283), 0);
}

TEST(FakeChart, NotificationsReachTheOwner)
{
    FakeChart chart;
    std::vector<int> codes;
    // The codes are compared right after sending, so the notifier has to run before
    // sendNotification returns.
    chart.setNotifier([&](int code) { codes.push_back(code); });
    chart.sendNotification(3956);
    chart.sendNotification(3980);
    EXPECT_EQ(codes, (std::vector<int>{3956, 3980}));
}

TEST(FakeChart, DefaultMappingAndUnknownAxes)
{
    FakeChart chart;
    int px = 12, py = 34;
    double x = 0, y = 0;
    // By default a pixel maps to the same graph value, so 12 becomes x 12.0. The fresh chart has
    // no axis 1, and a NaN cannot be turned into a pixel; both calls return false.
    EXPECT_TRUE(chart.convert(0, px, py, x, y, 0));
    EXPECT_EQ(x, 12.0);
    EXPECT_FALSE(chart.convert(1, px, py, x, y, 0));
    x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(chart.convert(0, px, py, x, y, 1));
}

} // namespace
} // namespace pe
