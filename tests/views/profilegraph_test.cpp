// The profile graph on the call-recording fake chart: the empty graph, the
// curves of the markers and their data from a continuous document.
#include "views/profilegraph.h"

#include "charts/fakechart.h"
#include "docfixture.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using viewtest::kCells;

// Drives the profile graph through its setup and checks the titles, curves and data that reach a
// recording chart. Markers choose the curves: ChooseSeries makes one per marker on the profile
// axis, ApplyAxes passes them to the chart, and SetProfileData then fills each from the document's
// profile at the marker's point. The graph owns the chart, and the raw pointer kept here is for
// reading it back.
struct FakeProfile {
    FakeProfile() : graph(std::make_unique<CProfileGraph>())
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        fake = chart.get();
        graph->AttachChart(std::move(chart), 3000);
        graph->InitDefaults();
        graph->FillData();
    }
    std::unique_ptr<CProfileGraph> graph;
    pe::FakeChart* fake = nullptr;
};

// Markers at the given points, in three colours.
CAnnotations Markers(std::initializer_list<int> points)
{
    CAnnotations m;
    // Labels count from one and points from zero, so point 4 becomes "TP5" at time 46086.0.
    for (int p : points)
        m.Add(("TP" + std::to_string(p + 1)).c_str(), 46082.0 + p, p, 0, 16);
    return m;
}

TEST(ProfileGraph, NoMarkersGiveNoProfile)
{
    FakeProfile g;
    EXPECT_EQ(g.fake->getText(2105), "** No profile **");
    EXPECT_EQ(g.fake->getText(3000), "** No data **");
    // The axis stays even without markers; it just holds no curves.
    ASSERT_EQ(g.graph->GetAxisCount(), 1);
    EXPECT_EQ(g.graph->GetAxisAt(0)->GetSubsetCount(), 0);
    EXPECT_EQ(g.graph->YRange().maximum, 20.0);
}

TEST(ProfileGraph, MarkersGiveLabelledCurves)
{
    struct Case {
        bool zeroBased;
        const char* label;
    };
    // The flag changes only the printed number: point 4 reads "Prof 5" counted from one and "Prof
    // 4" counted from zero, while the curve's own number stays 4.
    for (const Case c : {Case{false, "Prof 5"}, Case{true, "Prof 4"}}) {
        FakeProfile g;
        g.graph->SetQuantity(0);
        const CAnnotations markers = Markers({4});
        ASSERT_NE(g.graph->ChooseSeries(CProfileGraph::kProfileAxis, markers, c.zeroBased), nullptr);
        g.graph->ApplyAxes();
        ASSERT_EQ(g.graph->GetAxisCount(), 1);
        CPEAxis* axis = g.graph->GetAxisAt(0);
        ASSERT_EQ(axis->GetSubsetCount(), 1);
        EXPECT_EQ(axis->GetSubset(0)->GetNumber(), 4);
        EXPECT_EQ(axis->GetTitle(), "Depth (m)");
        std::string label;
        ASSERT_TRUE(g.fake->getElemText(2125, 0, label));
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(g.fake->getText(2105), "Speed (m/s)");
        // Choosing again replaces the curves.
        g.graph->ChooseSeries(CProfileGraph::kProfileAxis, Markers({1, 2}), c.zeroBased);
        // Two and not three, so the curve of point 4 is gone. The axis pointer was taken before
        // the second choice, so that choice has to keep the axis object alive.
        EXPECT_EQ(axis->GetSubsetCount(), 2);
    }
}

TEST(ProfileGraph, QuantityTitles)
{
    struct Case {
        int quantity;
        const char* title;
        const char* yLabel;
    };
    // The last two quantities give a blank name and unit, but the spaces and brackets around them
    // remain.
    const Case cases[] = {{1, "Direction (degrees)", "Distance (m)"},
                          {26, "Average correlation (%)", "Distance (m)"},
                          {230, "  ( )", " ( )"},
                          {-1, "  ( )", " ( )"}};
    for (const auto& c : cases) {
        FakeProfile g;
        // No markers are chosen here, so the titles have to change on SetQuantity alone, replacing
        // the texts of the empty graph.
        g.graph->SetQuantity(c.quantity);
        EXPECT_EQ(g.fake->getText(2105), c.title);
        EXPECT_EQ(g.fake->getText(3000), c.title);
        EXPECT_EQ(g.fake->getText(3005), c.yLabel);
    }
}

TEST(ProfileGraph, ThreeMarkersFillThreeProfiles)
{
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(6));
    CContTSDoc& doc = f.doc;
    const int p = doc.GetGraphData().GetCellCount();
    ASSERT_EQ(p, kCells);

    FakeProfile g;
    EXPECT_FALSE(g.graph->SetProfileData(doc)); // no curves yet
    g.graph->SetQuantity(0);
    // Every second point is taken, so curve k belongs to profile 2 * k, and a mix-up of curve
    // number and point number would show in the comparison below.
    g.graph->ChooseSeries(CProfileGraph::kProfileAxis, Markers({0, 2, 4}), false);
    g.graph->ApplyAxes();
    ASSERT_TRUE(g.graph->SetProfileData(doc));
    EXPECT_EQ(g.fake->getInt(2115), 3);
    EXPECT_EQ(g.fake->getInt(2120), p);
    const auto values = g.fake->getFloats(2135);
    const auto positions = g.fake->getFloats(2140);
    // The buffers may be longer than the three curves need; the check only keeps the indexing
    // below within bounds.
    ASSERT_GE(values.size(), static_cast<std::size_t>(3 * p));
    ASSERT_GE(positions.size(), static_cast<std::size_t>(3 * p));
    for (int k = 0; k < 3; ++k) {
        double time = 0.0;
        const float* pos = nullptr;
        const float* val = nullptr;
        ASSERT_EQ(doc.GetGraphData().GetProfileColumn(0, 2 * k, &time, &pos, &val), p);
        for (int c = 0; c < p; ++c) {
            // Curves lie one after another with p cells each: cell 1 of the third curve is element
            // 2 * p + 1 and comes from profile 4. Exact equality holds because the floats are
            // expected unchanged.
            EXPECT_EQ(values[static_cast<std::size_t>(k * p + c)], val[c]) << k << " " << c;
            EXPECT_EQ(positions[static_cast<std::size_t>(k * p + c)], pos[c]) << k << " " << c;
        }
    }
    EXPECT_EQ(g.fake->getText(3005), "Distance (m)");
}

TEST(ProfileGraph, ArchivedAxesAreProfileAxes)
{
    FakeProfile g;
    g.graph->SetQuantity(0);
    g.graph->ChooseSeries(CProfileGraph::kProfileAxis, Markers({1}), false);
    g.graph->ApplyAxes();
    fw::Archive out;
    g.graph->Serialize(out);
    const auto bytes = out.GetBuffer();
    // This graph gets a chart but neither InitDefaults nor ChooseSeries, so the curve found after
    // reading comes from the archive.
    CProfileGraph back;
    back.AttachChart(std::make_unique<pe::FakeChart>(3000), 3000);
    fw::Archive in(bytes);
    back.Serialize(in);
    ASSERT_EQ(back.GetAxisCount(), 1);
    // The axis carries the profile axis constant here, not the quantity 0 that was set on the
    // graph.
    EXPECT_EQ(back.GetAxisAt(0)->GetQuantity(), CProfileGraph::kProfileAxis);
    EXPECT_EQ(back.GetAxisAt(0)->GetSubsetCount(), 1);
}

} // namespace
