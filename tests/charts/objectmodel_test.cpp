// The chart object model on the call-recording fake chart: the default
// set-up, the menus, writing axes, series and annotation lines, the
// automatic marker colours, scales, zoom and cursor helpers, the stack of
// axes, and the graph's archive.
#include "charts/annotations.h"
#include "charts/fakechart.h"
#include "charts/pegraph.h"
#include "platform/archive.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <tuple>
#include <string>
#include <vector>

namespace {

using pe::Entry;
using pe::FakeChart;

// Calls are compared as text so that a failed expectation prints readable lines. The order of the
// calls is kept, which makes each comparison a check of the sequence too.
std::vector<std::string> Strings(const std::vector<pe::Call>& calls)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        out.push_back(pe::ToString(c));
    return out;
}

// A graph on a fake chart; `fake` stays valid while the graph lives.
struct FakeGraph {
    // The graph takes ownership of g; without one a plain CPEGraph is made. Tests pass their own
    // object to try a derived family.
    explicit FakeGraph(CPEGraph* g = nullptr) : graph(g ? g : new CPEGraph)
    {
        auto chart = std::make_unique<FakeChart>(3000);
        // The raw pointer has to be taken before the move, which leaves chart null. The graph owns
        // the fake from then on.
        fake = chart.get();
        graph->AttachChart(std::move(chart), 3000);
    }
    std::unique_ptr<CPEGraph> graph;
    FakeChart* fake = nullptr;
};

// I, T and E spell a call just as pe::ToString does, so I(2632, 0) gives "SetInt 2632 = 0". An
// empty text leaves the blank after the equals sign, as in "SetText 2105 = ", and that blank is
// part of the comparison.
std::string I(int id, long long v) { return "SetInt " + std::to_string(id) + " = " + std::to_string(v); }
std::string T(int id, const std::string& v) { return "SetText " + std::to_string(id) + " = " + v; }
std::string E(int id, int i, const std::string& v)
{
    return "SetElem " + std::to_string(id) + " [" + std::to_string(i) + "] = " + v;
}

// The position of a text is its menu index, which the other menu properties share: index 2, "Fixed
// scaling", is the item whose check mark is written to 2668 [2,0]. Inserting an item means
// shifting those indices as well.
const std::vector<std::string> kMenuTextCalls = {
    E(2670, 0, "Refresh Window"), E(2670, 1, "|"), E(2670, 2, "Fixed scaling"), E(2670, 3, "Scaling..."),
    E(2670, 4, "|"), E(2670, 5, "Customization..."), E(2670, 6, "Export Data..."), E(2670, 7, "Print..."),
};

// (id, full, reduced) of the 26 built-in menu switches, in order.
const int kSwitches[26][3] = {
    {2640, 1, 0}, {2702, 1, 0}, {2671, 1, 0}, {2659, 1, 0}, {2641, 1, 0}, {2664, 1, 0}, {2661, 1, 1},
    {2660, 1, 1}, {2642, 1, 0}, {3165, 1, 0}, {2643, 1, 0}, {3164, 1, 0}, {3166, 1, 0}, {2674, 1, 0},
    {2673, 1, 0}, {2663, 1, 1}, {3696, 2, 2}, {3168, 1, 1}, {2662, 1, 0}, {3169, 1, 0}, {3170, 1, 1},
    {2655, 1, 1}, {2656, 1, 0}, {2657, 0, 0}, {2658, 0, 0}, {2654, 1, 1},
};

// Builds the calls of one menu set-up. The two set-ups differ only in the switch values, taken
// from the second or third column of kSwitches; the texts, the check mark and the closing calls
// are the same.
std::vector<std::string> MenuCalls(bool full, int check)
{
    std::vector<std::string> out = kMenuTextCalls;
    out.push_back("Set2D 2668 [2,0] = " + std::to_string(check));
    // One value for each of the eight menu texts: 0 for the indices 0 to 4, 3 for Customization,
    // Export Data and Print.
    out.push_back("SetArray 2669 = [0, 0, 0, 0, 0, 3, 3, 3]");
    for (const auto& s : kSwitches)
        out.push_back(I(s[0], full ? s[1] : s[2]));
    // The chart is reinitialised and its image rebuilt once, after the last switch, so that the
    // whole menu takes effect together.
    out.push_back("Reinit 0 = ");
    out.push_back("RebuildImage 0 = ");
    return out;
}

TEST(GraphDefaults, InitDefaultsWritesTheListInOrder)
{
    FakeGraph g;
    // Reads are left out of the record, so this list pins the writes alone and InitDefaults may
    // read what it likes.
    g.fake->recordGets(false);
    g.graph->InitDefaults();

    std::vector<std::string> want = {I(2632, 0), T(2923, "Graphs.hlp")};
    // The whole sequence is compared, so an id written twice has to stand here twice, as 2921
    // does. Moving, dropping or adding a write in InitDefaults means the same change in this list.
    for (auto [id, v] : std::vector<std::pair<int, int>>{
             {2921, 1}, {2155, 1}, {2574, 1}, {2165, 0}, {2930, 1}, {2931, 1}, {2932, 1}, {2933, 1},
             {2934, 1}, {2935, 1}, {2936, 1}, {2937, 1}, {2921, 1}, {2180, 1}, {2623, 1}, {2922, 1},
             {2175, 1}, {2170, 1}, {2928, 1}, {2185, 1}, {3200, 0}, {3282, 3}, {3408, 1},
             {2148, 600}, {2149, 600}, {2112, 0}, {2108, 3}, {2109, 0}})
        want.push_back(I(id, v));
    want.push_back(T(2113, "1280"));
    want.push_back(T(2114, "768"));
    for (auto [id, v] : std::vector<std::pair<int, int>>{{2022, 300}, {2978, 1}, {2240, 0}, {3066, 1}, {3269, 0},
                                                         {2943, 0}, {2425, 2}, {3082, 0}, {2975, 2}, {2973, 0},
                                                         {3642, 0}})
        want.push_back(I(id, v));
    want.push_back(T(2105, ""));
    want.push_back(T(2110, ""));
    want.push_back(T(3000, "Time"));
    for (auto [id, v] : std::vector<std::pair<int, int>>{{3108, 1}, {3106, 1}, {3134, 2}, {3135, 2}, {3136, 2},
                                                         {3137, 0}, {3133, 0}, {3290, 1}, {3210, 0}, {2605, 1},
                                                         {2600, 0}, {3400, 1}})
        want.push_back(I(id, v));
    // ARGB words as int32: white, black, colour-table entry 31 (white), black.
    want.push_back(I(2320, -1));
    // 0xFF000000 is 4278190080 unsigned; less 2^32 that is -16777216. White, 0xFFFFFFFF, becomes
    // -1 in the same way.
    want.push_back(I(2325, -16777216));
    want.push_back(I(2340, -1));
    want.push_back(I(2335, -16777216));
    // The defaults include the full menu. Its check mark is 0 because a graph that has no axis and
    // no fixed scale yet is not fixed.
    for (const auto& s : MenuCalls(true, 0))
        want.push_back(s);
    want.push_back(I(3149, 0));
    want.push_back(I(2621, 0));
    want.push_back("SetArray 3268 = [-99999]");
    want.push_back("SetArray 3656 = [-99999]");
    want.push_back("SetArray 4050 = [-99999]");
    want.push_back(I(2938, 1));
    // An empty array is written too and recorded as "[]", unlike the three arrays above, which
    // hold the single value -99999.
    want.push_back("SetArray 2635 = []");
    want.push_back(T(2525, "DejaVu Sans"));
    want.push_back(I(2450, 1));
    want.push_back(T(2445, "DejaVu Sans"));
    want.push_back(T(2485, "DejaVu Sans"));
    want.push_back(I(3154, 1));
    want.push_back(I(2629, 0));

    EXPECT_EQ(Strings(g.fake->calls()), want);
}

TEST(GraphDefaults, MenuSetUpsAndTheFixedScalingCheck)
{
    struct Case {
        bool full;
        bool axisFixed;   // the axis under the cursor is fixed
        bool cursorOnAxis;
        bool graphFixed;  // used when no axis is under the cursor
        int check;
    };
    // The check mark follows the axis under the cursor if there is one, else the graph. The last
    // case tells the two apart: the axis is fixed, but the cursor is on no axis and the graph is
    // not fixed, so the mark is 0.
    const Case cases[] = {
        {true, false, true, false, 0},
        {false, true, true, false, 1},
        {false, false, false, true, 1},
        {false, true, false, false, 0},
    };
    for (const auto& c : cases) {
        FakeGraph g;
        CPEAxis* a = g.graph->AddAxis(5, -1);
        a->AddSubset(0);
        g.graph->ApplyAxes();
        // Both the left and the right scale of the axis are fixed, to 0 to 1.
        if (c.axisFixed)
            a->SetScale(0, 3, 0, 1), a->SetScale2(0, 3, 0, 1);
        if (c.graphFixed) {
            g.fake->setComputed(3049, {0, 0, 0, 0});
            g.graph->FixScaling();
            g.graph->SetZScale(3, 0, 1);
        }
        // The axis rectangle 0,0-400,300 with the cursor in it, or no
        // rectangle (the chart not laid out): no axis under the cursor.
        g.fake->setComputed(3051, c.cursorOnAxis ? std::vector<std::int32_t>{0, 0, 400, 300} : std::vector<std::int32_t>{}, 0);
        // The cursor source replaces the real mouse position with the point 10,100, which lies
        // inside the rectangle 0,0-400,300.
        CPEGraph::SetCursorSource([&] { return QPoint(10, 100); });
        // Cleared only now, after the axes and scales are set, so that the record starts with the
        // menu set-up itself.
        g.fake->clearCalls();
        g.fake->recordGets(false);
        if (c.full)
            g.graph->SetupMenuFull();
        else
            g.graph->SetupMenuReduced();
        // The source belongs to the class, not to this graph, so it has to be reset or it would
        // reach into later tests.
        CPEGraph::SetCursorSource(nullptr);
        std::vector<std::string> got;
        for (const auto& s : Strings(g.fake->calls()))
            if (s.rfind("SetInt 3006", 0) != 0)
                got.push_back(s);
        EXPECT_EQ(got, MenuCalls(c.full, c.check)) << c.full << c.axisFixed << c.cursorOnAxis << c.graphFixed;
    }
}

TEST(Axis, ApplyAtWritesTheSequenceAndKeepsTheBackground)
{
    FakeChart chart(3000);
    // Axis 0 owns one series and axis 1 two. The axis under test is therefore applied as axis 1
    // with first series 1, and its series get the chart indices 1 and 2.
    const std::int32_t counts[] = {1, 2};
    chart.setArray(3001, std::span<const std::int32_t>(counts));
    // Five values are planted that ApplyAt has to carry over. They are distinctive, such as 77 for
    // 2340, so that a default written in their place would show.
    for (auto [id, v] : std::vector<std::pair<int, int>>{{2703, 1}, {2340, 77}, {2692, 5}, {2693, 6}, {2694, 7}})
        chart.setInt(id, v);
    chart.clearCalls();

    CPEAxis axis;
    axis.Init(&chart, 11, 0, 0);
    // A null second title is not skipped: it is written to 3255 as an empty text, which replaces
    // any earlier right-hand title.
    axis.SetTitle("Status", nullptr);
    axis.SetScale(1, 3, 0.0, 5.0);
    axis.SetScale2(0, 0, 0.0, 100.0);
    CPESubset* s = axis.AddSubset(36);
    s->Set("Status", 255, -1, 1);
    CPESubset* r = axis.AddSubset(37, true);
    r->Set("Error", 65280, -1, 2);
    EXPECT_EQ(axis.AddSubset(38), nullptr); // no primary series after a secondary one
    EXPECT_EQ(axis.GetSubsetCount(), 2);
    axis.EnableStatusLines();
    axis.ApplyAt(1, 1);

    // The five values are read before axis 1 is selected and written back after the scales and
    // titles, so applying an axis does not change them. Within the scales the maxima come before
    // the minima: 100 and 5, then 0 and 0. The series follow, then the status lines.
    const std::vector<std::string> want = {
        "GetInt 2703 = 1", "GetInt 2340 = 77", "GetInt 2692 = 5", "GetInt 2693 = 6", "GetInt 2694 = 7",
        I(3006, 1), I(3225, 1), I(3240, 0), I(3050, 3), "SetArray 3250 = [100]", "SetArray 3060 = [5]",
        "SetArray 3245 = [0]", "SetArray 3055 = [0]", I(3108, 1), I(3106, 1), I(3107, 1), T(3255, ""), I(3230, 0),
        T(3005, "Status"), I(3045, 1),
        I(2703, 1), I(2340, 77), I(2692, 5), I(2693, 6), I(2694, 7),
        E(2125, 1, "Status"), E(2190, 1, "255"), E(2195, 1, "-1"), E(3271, 1, "0"), E(3270, 1, "3"), I(3090, 1),
        E(2125, 2, "Error"), E(2190, 2, "65280"), E(2195, 2, "-1"), E(3271, 2, "0"), E(3270, 2, "3"), I(3011, 2),
        I(3290, 1), "SetArray 3213 = [1, 2, 3, 4]", "SetArray 3216 = [8, 8, 8, 8]",
        "SetArray 3217 = [-4144960, -4144960, -4144960, -4144960]", "SetArray 3003 = [1, 1, 1, 1]",
        E(3214, 0, "|lBad power"), E(3214, 1, "|lBreak"), E(3214, 2, "|lPower up"), E(3214, 3, "|lRTC Alarm"),
        I(3006, 0),
    };
    EXPECT_EQ(Strings(chart.calls()), want);
    // ApplyAt also stores the position it was given in the axis. The working axis is set back to 0
    // at the end of the sequence, so later writes for one axis have to select it first.
    EXPECT_EQ(axis.GetAxisIndex(), 1);
    EXPECT_EQ(axis.GetFirstSubset(), 1);
    EXPECT_EQ(chart.getInt(2340), 77);
}

TEST(Axis, StatusLinesOfTheTwoStatusQuantities)
{
    const std::vector<std::string> wave = {
        "|lNo Pressure", "|lLow Pressure", "|lLow Amp", "|lWhite noise", "|lUnr. estimate", "|lNever processed",
        "|lAST out of bounds", "|lDirection ambiguity", "|lLow pressure peak", "|lClose to clip",
        "|lAST high loss", "|lHigh Tilt"};
    const std::vector<std::string> status = {"|lBad power", "|lBreak", "|lPower up", "|lRTC Alarm"};
    struct Case {
        int quantity;
        std::vector<std::string> texts;
    };
    // Quantities 11 and 39 have status texts. Quantity 5 has none, so EnableStatusLines must leave
    // it without lines even though it is called.
    for (const Case& c : {Case{11, status}, Case{39, wave}, Case{5, {}}}) {
        FakeChart chart;
        CPEAxis axis;
        axis.Init(&chart, c.quantity, 0, 0);
        axis.EnableStatusLines();
        axis.Apply();
        EXPECT_EQ(chart.getTexts(3214), c.texts) << c.quantity;
        std::vector<double> pos;
        // The first text stands at the value 1, not 0, so the line of text i is at i + 1. For
        // quantity 39 the positions run from 1 to 12.
        for (std::size_t i = 1; i <= c.texts.size(); ++i)
            pos.push_back(static_cast<double>(i));
        EXPECT_EQ(chart.getDoubles(3213), pos);
        EXPECT_EQ(chart.getInts(3216), std::vector<std::int32_t>(c.texts.size(), 8));
        EXPECT_EQ(chart.getInts(3217), std::vector<std::int32_t>(c.texts.size(), static_cast<std::int32_t>(0xFFC0C0C0u)));
        // Property 3027 is written once when there are no status lines and not at all when there
        // are.
        EXPECT_EQ(chart.callsFor(3027).size(), c.texts.empty() ? 1u : 0u);
    }
}

TEST(Subset, AppendNumber)
{
    struct Case {
        int number, offset;
        const char* label;
    };
    // The label gets number + offset, so 4 with offset 1 reads "Prof 5" and with offset 0 "Prof
    // 4". A negative number or a negative offset leaves the label as it was. GetNumber returns the
    // number without the offset in each case.
    for (const Case& c : {Case{4, 1, "Prof 5"}, Case{4, 0, "Prof 4"}, Case{-1, 1, "Prof"}, Case{3, -1, "Prof"}}) {
        CPESubset s;
        s.Set("Prof", 0, 0, 0);
        s.AppendNumber(c.number, c.offset);
        EXPECT_EQ(s.GetLabel(), c.label);
        EXPECT_EQ(s.GetNumber(), c.number);
    }
}

TEST(Annotations, AutomaticColoursTakeThePaletteInOrder)
{
    // The first fifteen colours differ. The sixteenth line repeats 0xFFC0DCC0, the colour of the
    // seventh, and not the first one.
    const std::uint32_t want[16] = {0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080,
                                    0xFFC0DCC0, 0xFFA6CAF0, 0xFFFFFBF0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFC0DCC0};
    FakeChart chart;
    CAnnotations set;
    set.SetChart(&chart, 0);
    for (int i = 0; i < 16; ++i) {
        // The last argument, 16, asks for an automatic colour. Add returns the new number of
        // lines, hence i + 1.
        EXPECT_EQ(set.Add("T", i, i, 0, 16), i + 1);
        EXPECT_EQ(static_cast<std::uint32_t>(set.GetColor(i)), want[i]) << i;
    }
    // Sixteen lines are the limit: the next Add returns -1 and the chart keeps its sixteen
    // colours.
    EXPECT_EQ(set.Add("T", 0, 0, 0, 16), -1);
    EXPECT_EQ(chart.getInts(3222).size(), 16u);
    EXPECT_EQ(static_cast<std::uint32_t>(chart.getInts(3222)[7]), 0xFFA6CAF0u);
}

TEST(Annotations, RemoveRenumbersAndCountsOnlyPaletteColours)
{
    FakeChart chart;
    CAnnotations set;
    // The second argument chooses the kind of line: 1 sends the texts and positions to 3214 and
    // 3213, the lines at a y value, while 0 uses the properties of the lines at an x value.
    set.SetChart(&chart, 1);
    set.Add("a", 1.0, 10, 0, 16);     // entry 1
    set.Add("b", 2.0, 20, 0, 0x1234); // the caller's colour
    set.Add("c", 3.0, 30, 0, 16);     // entry 2
    // Remove returns how many lines are left. The lines behind the removed one move down, so "c"
    // goes from index 2 to 1 here and to 0 after the next removal, taking its point index 30
    // along.
    EXPECT_EQ(set.Remove(1), 2);      // the caller's colour counts nothing
    EXPECT_EQ(set.GetUseCount(1), 1);
    EXPECT_EQ(set.GetUseCount(2), 1);
    EXPECT_EQ(set.Remove(0), 1);
    EXPECT_EQ(set.GetUseCount(1), 0);
    EXPECT_EQ(chart.getTexts(3214), std::vector<std::string>{"c"});
    EXPECT_EQ(chart.getDoubles(3213), std::vector<double>{3.0});
    EXPECT_EQ(set.GetPointIndex(0), 30);
    // An index past the end gives -1 for the point, and Remove(5) likewise changes nothing and
    // returns -1.
    EXPECT_EQ(set.GetPointIndex(1), -1);
    EXPECT_EQ(set.Remove(5), -1);
    // The freed entry 1 is the next automatic colour.
    set.Add("d", 4.0, 0, 0, 16);
    EXPECT_EQ(set.GetColor(1), CAnnotations::PaletteColour(1));
    // A caller's colour equal to an unused palette entry never drives a count below 0.
    CAnnotations other;
    // This set has no chart attached, so Add and Remove have to work on the stored lines alone.
    // The colour is passed explicitly and therefore not counted on Add, yet on Remove it looks
    // like palette entry 3.
    other.Add("x", 0, 0, 0, CAnnotations::PaletteColour(3));
    other.Remove(0);
    EXPECT_EQ(other.GetUseCount(3), 0);
}

TEST(GraphScales, ClampingZoomAndViewRange)
{
    FakeGraph g;
    g.graph->SetXLimits(10.0, 20.0);
    // The requested range 5 to 25 is cut to the limits 10 to 20 at both ends.
    g.graph->SetXScale(1, 3, 5.0, 25.0);
    EXPECT_EQ(g.fake->getDoubles(3620), std::vector<double>{10.0});
    EXPECT_EQ(g.fake->getDoubles(3625), std::vector<double>{20.0});
    g.graph->SetYLimits(0.0, 1.0);
    // The y limits 0 to 1 are in force, yet the right-hand scale keeps its minimum of -5.
    g.graph->SetYScale2(0, 3, -5.0, 5.0); // never clamped
    EXPECT_EQ(g.fake->getDoubles(3245), std::vector<double>{-5.0});

    for (int axes : {1, 2}) {
        FakeGraph z;
        for (int q = 0; q < axes; ++q)
            z.graph->AddAxis(q, -1)->AddSubset(q);
        z.graph->ApplyAxes();
        // The four values are x from, x to, y from and y to. With stacked axes one y range cannot
        // suit them all, so only x is zoomed: 3284 stays empty and the y start of the view range
        // reads 0.0.
        const double range[4] = {1, 2, 3, 4};
        z.graph->SetZoomWindow(4, range);
        EXPECT_EQ(z.fake->getInt(3283), 1);
        EXPECT_EQ(z.fake->getDoubles(3284).size(), axes == 1 ? 1u : 0u);
        double xf = 0, xt = 0, yf = 0, yt = 0;
        EXPECT_TRUE(z.graph->GetViewRange(xf, xt, yf, yt));
        EXPECT_EQ(yf, axes == 1 ? 3.0 : 0.0);
    }
}

TEST(GraphCursor, AxisUnderTheCursorAndPixelToGraph)
{
    FakeGraph g;
    for (int q = 0; q < 3; ++q)
        g.graph->AddAxis(q, -1)->AddSubset(q);
    g.graph->ApplyAxes();
    // The three axes are stacked in bands of 100 pixels, one rectangle per axis.
    g.fake->setComputed(3051, {0, 0, 400, 100}, 0);
    g.fake->setComputed(3051, {0, 100, 400, 200}, 1);
    g.fake->setComputed(3051, {0, 200, 400, 300}, 2);
    struct Case {
        int y, axis;
    };
    // The first three points lie in the middle of a band. The fourth, at 350, is below them all
    // and still gives axis 2. The search also leaves the working axis at its result, which callers
    // can rely on for their next read.
    for (const Case& c : {Case{50, 0}, Case{150, 1}, Case{250, 2}, Case{350, 2}}) {
        CPEGraph::SetCursorSource([&] { return QPoint(10, c.y); });
        EXPECT_EQ(g.graph->AxisIndexUnderCursor(), c.axis) << c.y;
        EXPECT_EQ(g.fake->workingAxis(), c.axis);
    }
    // The last source refers to the loop variable c, which is gone now, so it must not be called
    // again.
    CPEGraph::SetCursorSource(nullptr);

    g.fake->setComputed(3049, {10, 10, 100, 100});
    // The edges belong to the rectangle: 10,10 and x 100 are inside, while x 9 and y 101 are one
    // pixel outside. The fake maps a pixel to the same graph value, so inside points come back
    // unchanged.
    for (auto [px, py, inside] : std::vector<std::tuple<int, int, bool>>{{10, 10, true}, {100, 50, true}, {9, 50, false}, {50, 101, false}}) {
        g.fake->setComputed(2637, {px, py});
        double x = -1, y = -1;
        EXPECT_EQ(g.graph->PixelToGraph(x, y), inside) << px << "," << py;
        if (inside) {
            EXPECT_EQ(x, px);
            EXPECT_EQ(y, py);
        }
    }
}

TEST(GraphData, ClearDataSubtitleAndRemoveAxis)
{
    // Property 3016 tells which x array is in use, and only that one is cleared: 3013 for doubles,
    // 2135 for floats. The chart is then reinitialised, rebuilt and invalidated, in that order, so
    // that the redraw shows the emptied data.
    for (int xIsDouble : {0, 1}) {
        FakeGraph g;
        g.fake->setInt(3016, xIsDouble);
        g.fake->clearCalls();
        g.fake->recordGets(false);
        g.graph->ClearData();
        EXPECT_EQ(Strings(g.fake->calls()),
                  (std::vector<std::string>{"ClearArray 2140 = []", xIsDouble ? "ClearArray 3013 = []" : "ClearArray 2135 = []",
                                            "Reinit 0 = ", "RebuildImage 0 = ", "Invalidate 0 = "}));
    }
    FakeGraph g;
    g.graph->SetTimeSubtitle("2026-03-01 14:07:09.000");
    // The subtitle needs two writes: its text in 2110 and the switch 2490.
    EXPECT_EQ(g.fake->getInt(2490), 1);
    EXPECT_EQ(g.fake->getText(2110), "2026-03-01 14:07:09.000");

    g.graph->AddAxis(0, -1)->AddSubset(0);
    g.graph->AddAxis(1, -1)->AddSubset(1);
    g.graph->ApplyAxes();
    // The zoom flag is set by hand so that RemoveAxis finds a zoomed chart. It has to undo the
    // zoom once, since a zoom made for two axes does not fit the remaining one.
    g.fake->setInt(3283, 1);
    g.fake->clearCalls();
    g.graph->RemoveAxis(0);
    EXPECT_EQ(g.fake->callsOf(Entry::UndoZoom).size(), 1u);
    EXPECT_EQ(g.fake->getInts(3001), std::vector<std::int32_t>{1});
    EXPECT_EQ(g.graph->GetAxisCount(), 1);
    // The second axis moves up: it keeps its quantity 1 but takes chart index 0, and 3001 shrinks
    // to one entry with one series.
    EXPECT_EQ(g.graph->GetAxisAt(0)->GetQuantity(), 1);
    EXPECT_EQ(g.graph->GetAxisAt(0)->GetAxisIndex(), 0);
    g.graph->RemoveAxis(0); // the last axis stays
    EXPECT_EQ(g.graph->GetAxisCount(), 1);
}

TEST(GraphCursor, IndexFromX)
{
    struct Case {
        std::vector<double> x;
        double at;
        int want;
    };
    // Halves round up: 11.4 gives index 1, 11.5 gives 2. Values outside the data go to the nearest
    // end, 99 to 3 and -5 to 0. When the first two x values are equal the result is 0, although 12
    // does stand at index 2. An empty array gives 0 as well, so the caller has to check for points
    // itself.
    const Case cases[] = {
        {{10, 11, 12, 13}, 11.4, 1}, {{10, 11, 12, 13}, 11.5, 2}, {{10, 11, 12, 13}, 99, 3},
        {{10, 11, 12, 13}, -5, 0},   {{10, 10, 12, 13}, 12, 0},   {{}, 5, 0},
    };
    for (const auto& c : cases) {
        FakeGraph g;
        g.fake->setInt(2120, static_cast<int>(c.x.size()));
        g.fake->setArray(3013, std::span<const double>(c.x));
        EXPECT_EQ(g.graph->IndexFromX(c.at), c.want) << c.at;
    }
}

TEST(GraphCursor, ShowTimeCursorAtTheCurrentPoint)
{
    FakeGraph g;
    // 14:07:09 is 50829 seconds, and 50829 / 86400 has no exact binary form. The label must still
    // show the 9 and not fall to the second before.
    const std::vector<double> x = {46082.0, 46082.5, 46082.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0};
    g.fake->setInt(2120, 3);
    g.fake->setArray(3013, std::span<const double>(x));
    g.fake->setInt(2619, 2);
    // Passing -1 means the current point, which the chart holds in 2619, here 2. The index really
    // used is returned.
    EXPECT_EQ(g.graph->ShowTimeCursor(-1), 2);
    // The label holds the time of day only, while the line itself stands at the full date value.
    EXPECT_EQ(g.fake->getTexts(3219), std::vector<std::string>{"|b 14:07:09"});
    EXPECT_EQ(g.fake->getDoubles(3218), std::vector<double>{x[2]});
    EXPECT_EQ(g.fake->getInts(3222), std::vector<std::int32_t>{static_cast<std::int32_t>(0xFF000000u)});
    EXPECT_EQ(g.fake->getInt(3244), 100);
    EXPECT_EQ(g.fake->getInt(3208), 1);

    // No points: nothing drawn, nothing read at -1.
    FakeGraph empty;
    EXPECT_EQ(empty.graph->ShowTimeCursor(empty.graph->IndexFromX(46082.0)), -1);
    EXPECT_TRUE(empty.fake->getTexts(3219).empty());
}

TEST(GraphAxes, AddTogglesRefusesTheSeventeenthAndApplies)
{
    FakeGraph g;
    // The prompt records the messages instead of showing a dialog, for as long as scope lives.
    // Without it the refused axis would wait for a user.
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    CPEAxis* first = g.graph->AddAxis(0, -1);
    ASSERT_NE(first, nullptr);
    // AppendNumber gives the series the number 2, by which FindAxisIndex tells apart axes of the
    // same quantity below: 0 with 2 is found, 0 with 3 is not.
    first->AddSubset(0)->AppendNumber(2, 1);
    g.graph->ApplyAxes();
    EXPECT_EQ(g.graph->AddAxis(0, -1), nullptr); // the only axis stays
    EXPECT_EQ(g.graph->GetAxisCount(), 1);
    // Fifteen more axes join the first, which makes the sixteen the graph allows. Quantity 99 is
    // not among them, so it cannot be a toggle and is refused with the message.
    for (int q = 1; q < 16; ++q)
        g.graph->AddAxis(q, -1)->AddSubset(q);
    g.graph->ApplyAxes();
    EXPECT_EQ(g.graph->AddAxis(99, -1), nullptr);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{CPEGraph::kMaxAxesMessage});
    EXPECT_EQ(g.graph->GetAxisCount(), 16);
    EXPECT_EQ(g.graph->FindAxisIndex(0, 2), 0);
    EXPECT_EQ(g.graph->FindAxisIndex(0, 3), -1);

    // Toggling quantity 3 off renumbers the rest.
    g.fake->clearCalls();
    // AddAxis returns null for a removal too, so a null result alone does not tell a toggle from a
    // refusal; callers have to look at the axis count.
    EXPECT_EQ(g.graph->AddAxis(3, -1), nullptr);
    EXPECT_EQ(g.graph->GetAxisCount(), 15);
    EXPECT_EQ(g.graph->FindAxisIndex(4, -1), 3);
    // The removal applies the axes by itself, with no ApplyAxes here: the chart already has 15
    // series, one per axis, and each axis takes 1/15 of the height.
    EXPECT_EQ(g.fake->getInt(2115), 15);
    EXPECT_EQ(g.fake->getInts(3001), std::vector<std::int32_t>(15, 1));
    EXPECT_EQ(g.fake->getFloats(3007), std::vector<float>(15, 1.0f / 15));
    EXPECT_EQ(g.fake->getInts(3080).size(), 15u);
    // Series 4 keeps its id but moves from chart index 4 to 3. An index kept from before the
    // removal would now point to another series.
    EXPECT_EQ(g.graph->FindSubset(4)->GetChartIndex(), 3);

    // No subset flagged for list B: 2624 is the single value -1.
    FakeGraph h;
    // The first flag puts the series in the list 3080, the second in 2624. An empty 2624 is
    // written as -1 because 0 would name the first series.
    h.graph->AddAxis(0, -1)->AddSubset(0)->SetFlags(true, false);
    h.graph->ApplyAxes();
    EXPECT_EQ(h.fake->getInts(2624), std::vector<std::int32_t>{-1});
    EXPECT_EQ(h.fake->getInts(3080), std::vector<std::int32_t>{0});
}

// ------------------------------------------------------------------ archive

// Little-endian bytes as the archive writes them.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& i32(std::int32_t v)
    {
        // The cast to unsigned comes before the shift, so negative values give their two's
        // complement bytes: -1 becomes FF FF FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& f64(double v)
    {
        std::uint64_t u;
        // The bits are copied to an integer and shifted out low byte first, so the result does not
        // depend on the byte order of the machine.
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& str(const std::string& s)
    {
        // The length takes one byte, which is enough for the short texts of the samples; a text of
        // more than 255 bytes would get a wrong length here.
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& count(std::uint16_t n)
    {
        b.push_back(static_cast<std::uint8_t>(n));
        b.push_back(static_cast<std::uint8_t>(n >> 8));
        return *this;
    }
    Bytes& raw(const std::vector<std::uint8_t>& r)
    {
        b.insert(b.end(), r.begin(), r.end());
        return *this;
    }
};

// One axis (speed, direction on the right scale), one marker of each kind.
void BuildSample(CPEGraph& g)
{
    CPEAxis* a = g.AddAxis(0, -1);
    a->SetTitle("Speed", "Dir");
    a->SetScale(1, 3, 0.0, 2.5);
    a->SetScale2(0, 0, 0.0, 360.0);
    a->AddSubset(0)->Set("Speed", static_cast<std::int32_t>(0xFFFF0000u), -1, 0);
    a->AddSubset(1, true)->Set("Dir", static_cast<std::int32_t>(0xFF0000FFu), -1, 1);
    // The axes are applied before the lines are added. Each set of lines counts its own colours,
    // so both lines get the first palette colour, 0xFF800000.
    g.ApplyAxes();
    g.YLines().Add("Level", 2.5, 0, 0, 16);
    g.XLines().Add("T", 46082.5, 7, 8, 16);
}

std::vector<std::uint8_t> Store(CPEGraph& g)
{
    // An archive made without bytes is for storing and one made from bytes is for loading; the
    // same Serialize does both.
    fw::Archive ar;
    g.Serialize(ar);
    return ar.GetBuffer();
}

// The graph's own part, before the state block.
Bytes SampleFields()
{
    Bytes w;
    // Five integers and two doubles take 5 * 4 + 2 * 8 = 36 bytes. The damage test relies on this:
    // the first double starts at byte 20 and the axis count at byte 36. A change to the header has
    // to move those offsets too.
    w.i32(3000).i32(0).i32(0).i32(0).i32(0).f64(0.0).f64(100.0);
    w.count(1).i32(0).i32(0).i32(1).str("Speed").str("Dir");
    // The left scale comes first, then the right one, with the values given to SetScale and
    // SetScale2 in the same order.
    w.i32(1).i32(3).f64(0.0).f64(2.5).i32(0).i32(0).f64(0.0).f64(360.0);
    w.count(2);
    // Each series record holds the label, colour and style set in BuildSample. The quantity of the
    // axis is not stored, which is why it has to be worked out again after loading.
    w.i32(0).i32(0).i32(0).i32(0).i32(1).i32(1).str("Speed").i32(static_cast<std::int32_t>(0xFFFF0000u)).i32(-1).i32(0).i32(0).i32(3);
    w.i32(1).i32(1).i32(0).i32(1).i32(1).i32(1).str("Dir").i32(static_cast<std::int32_t>(0xFF0000FFu)).i32(-1).i32(1).i32(0).i32(3);
    // The lines at y values come before those at x values. The last integer of each record is the
    // point index, 7 for "T", and its line type 8 follows the colour.
    w.count(1).i32(0).i32(1).str("Level").i32(static_cast<std::int32_t>(0xFF800000u)).i32(0).i32(1).f64(2.5).i32(0);
    w.count(1).i32(0).i32(0).str("T").i32(static_cast<std::int32_t>(0xFF800000u)).i32(8).i32(1).f64(46082.5).i32(7);
    return w;
}

TEST(GraphArchive, GoldenBytesAndAByteIdenticalRoundTrip)
{
    FakeGraph g;
    g.graph->InitDefaults();
    BuildSample(*g.graph);
    const auto bytes = Store(*g.graph);
    const Bytes fields = SampleFields();
    // This has to hold before the next check, which would otherwise step past the end of a short
    // buffer. The 4 is the length in front of the state block.
    ASSERT_GT(bytes.size(), fields.b.size() + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(fields.b.size())), fields.b);
    const auto block = g.fake->storeState();
    // The chart's state follows the fields as a 4-byte length and the block itself. Comparing the
    // fields first shows which half is wrong when the test fails.
    Bytes whole = fields;
    whole.i32(static_cast<std::int32_t>(block.size())).raw(block);
    EXPECT_EQ(bytes, whole.b);
    EXPECT_EQ(std::memcmp(block.data(), "KPEC", 4), 0);

    // The second graph gets no defaults, so what it holds afterwards comes from the archive.
    // Nothing may remain unread, and storing it again has to give the same bytes.
    FakeGraph back;
    fw::Archive in(bytes);
    back.graph->Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(Store(*back.graph), bytes);
    EXPECT_EQ(back.fake->store(), g.fake->store());
    EXPECT_EQ(back.graph->GetAxisAt(0)->GetQuantity(), -1); // the base family knows no quantity
}

// A family that knows its quantities from the series ids: 36 is the
// instrument status (11), 5 a plain quantity.
class StatusFamily : public CPEGraph {
public:
    int QuantityOfAxis(const CPEAxis& axis) const override
    {
        const CPESubset* s = axis.GetSubset(0);
        // An axis without series has no id to go by, so it gets -1, the same answer as for an
        // unknown id.
        if (!s)
            return -1;
        return s->GetId() == 36 ? 11 : s->GetId() == 5 ? 5 : -1;
    }
};

TEST(GraphArchive, AForeignBlockGivesTheDefaultsWithTheArchivedParts)
{
    // The sample's fields followed by a block of another charting engine.
    Bytes w = SampleFields();
    // These bytes do not begin with KPEC, so the chart cannot take them as its own state. They
    // still have a correct length, which lets the graph step over them.
    const std::vector<std::uint8_t> foreign = {'P', 'E', 'G', 'R', 'A', 'P', 'H', 0, 1, 2, 3, 4};
    w.i32(static_cast<std::int32_t>(foreign.size())).raw(foreign);
    w.i32(0x55); // what follows the graph stays unread

    FakeGraph g;
    fw::Archive in(w.b);
    g.graph->Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 4u);
    EXPECT_EQ(g.fake->getText(2923), "Graphs.hlp");
    EXPECT_EQ(g.fake->getText(3000), "Time");
    // One axis with two series was archived. The parts are laid over the defaults: "Time" remains
    // from these, while the labels, the right title and both lines come from the fields.
    EXPECT_EQ(g.fake->getInts(3001), std::vector<std::int32_t>{2});
    EXPECT_EQ(g.fake->getTexts(2125), (std::vector<std::string>{"Speed", "Dir"}));
    // The right title belongs to an axis, so the axis has to be selected before it is read.
    g.fake->setInt(3006, 0);
    EXPECT_EQ(g.fake->getText(3255), "Dir");
    EXPECT_EQ(g.fake->getTexts(3214), std::vector<std::string>{"Level"});
    EXPECT_EQ(g.fake->getTexts(3219), std::vector<std::string>{"T"});
    EXPECT_EQ(g.fake->getDoubles(3218), std::vector<double>{46082.5});
}

TEST(GraphArchive, QuantitiesComeBackThroughTheFamily)
{
    for (bool foreign : {false, true}) {
        FakeGraph source(new StatusFamily);
        source.graph->AddAxis(11, -1)->AddSubset(36);
        source.graph->GetAxisAt(0)->EnableStatusLines();
        source.graph->AddAxis(5, -1)->AddSubset(5);
        source.graph->ApplyAxes();
        auto bytes = Store(*source.graph);
        if (foreign) { // replace the block by one of another engine
            Bytes w;
            // The block sits at the end behind its 4-byte length, so taking both off leaves just
            // the graph's own fields.
            const std::size_t cut = bytes.size() - 4 - source.fake->storeState().size();
            w.raw(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
            w.i32(3).raw({1, 2, 3});
            bytes = w.b;
        }
        FakeGraph back(new StatusFamily);
        fw::Archive in(bytes);
        back.graph->Serialize(in);
        EXPECT_EQ(back.graph->GetAxisAt(0)->GetQuantity(), 11);
        EXPECT_TRUE(back.graph->GetAxisAt(0)->HasStatusLines());
        EXPECT_EQ(back.graph->GetAxisAt(1)->GetQuantity(), 5);
        EXPECT_FALSE(back.graph->GetAxisAt(1)->HasStatusLines());
        // The four texts have to come back with either block: from the quantity when the block is
        // foreign, and without doubling when the chart's own state already holds them.
        EXPECT_EQ(back.fake->getTexts(3214).size(), 4u) << foreign;
        // The next press of the quantity toggles the axis off, not a duplicate on.
        EXPECT_EQ(back.graph->AddAxis(5, -1), nullptr);
        EXPECT_EQ(back.graph->GetAxisCount(), 1);
    }
}

TEST(GraphArchive, DamageRaisesTheArchiveErrorAndBuildsNothing)
{
    FakeGraph g;
    BuildSample(*g.graph);
    const auto good = Store(*g.graph);
    const std::size_t blockAt = SampleFields().b.size();

    // Overwrites the four length bytes that follow the fields, low byte first, and leaves the
    // block as it is.
    auto withLength = [&](std::uint32_t length) {
        auto b = good;
        for (int i = 0; i < 4; ++i)
            b[blockAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
        return b;
    };
    auto withAxisCount = [&](std::uint16_t n) {
        auto b = good;
        b[36] = static_cast<std::uint8_t>(n);
        b[37] = static_cast<std::uint8_t>(n >> 8);
        return b;
    };
    auto withNaNMinimum = [&] {
        auto b = good;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Byte 20 is the start of the first of the two doubles in the header, after five integers.
        std::memcpy(&b[20], &nan, 8);
        return b;
    };
    // In order: a length near 4 GB, a length one byte longer than the block, a cut inside the
    // second double (bytes 28 to 35), a cut inside the length, one axis more than the limit of 16,
    // a huge axis count, and a NaN as minimum.
    const std::vector<std::vector<std::uint8_t>> cases = {
        withLength(0xFFFFFFF0u),
        withLength(static_cast<std::uint32_t>(good.size() - blockAt - 4 + 1)),
        std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(blockAt) + 2),
        withAxisCount(17),
        withAxisCount(0xFFFE),
        withNaNMinimum(),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        FakeGraph back;
        // Attaching the chart may leave calls of its own, so the record is emptied before loading.
        back.fake->clearCalls();
        fw::Archive in(cases[i]);
        EXPECT_THROW(back.graph->Serialize(in), fw::ArchiveException) << i;
        EXPECT_EQ(back.graph->GetAxisCount(), 0) << i;
        EXPECT_EQ(back.graph->YLines().GetCount(), 0) << i;
        // Serialize has to read and check everything before it touches the graph: after the
        // exception there is no axis, no line and no call on the chart, not even a read. A loader
        // that built axes while reading would fail here.
        EXPECT_TRUE(back.fake->calls().empty()) << i;
    }
}

} // namespace
