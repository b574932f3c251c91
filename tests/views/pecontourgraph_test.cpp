// The contour graph on the call-recording fake chart: quantities, the
// contour set-up, the frame series and the archive.
#include "views/pecontourgraph.h"

#include "charts/fakechart.h"
#include "docfixture.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the graph together with a raw pointer to the chart it was given, so a test can call the
// graph and then read back what reached the chart. The pointer does not own the chart; use it only
// while the graph still holds that chart.
struct FakeContour {
    FakeContour() : graph(std::make_unique<CPEContourGraph>())
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        // Taken before the move, which leaves the local pointer null.
        fake = chart.get();
        graph->AttachChart(std::move(chart), 3000);
        // Runs after the chart is attached, so the defaults land in it; DefaultSetUp reads them
        // with no further call.
        graph->InitDefaults();
    }
    std::unique_ptr<CPEContourGraph> graph;
    pe::FakeChart* fake = nullptr;
};

TEST(ContourGraph, QuantitiesGiveTitleLabelAndColourRange)
{
    struct Case {
        int quantity;
        const char* title;
        const char* yLabel;
        double minimum;
        double maximum;
    };
    // Codes 27 and -3 have no texts of their own: the number is still stored, the title and label
    // shrink to blanks around empty brackets, and the range is 0 to 0.
    const Case cases[] = {
        {0, "Speed (m/s)", "Distance (m)", 0, 2},
        {1, "Direction (degrees)", "Distance (m)", 0, 360},
        {4, "Up velocity (m/s)", "Distance (m)", -0.5, 0.5},
        {11, "Velocity along Beam 4 (m/s)", "Distance (m)", -2, 2},
        {12, "Signal strength Beam 1 (dB)", "Distance (m)", 0, 5},
        {13, "Signal strength Beam 2 (dB)", "Distance (m)", 0, 5},
        {14, "Signal strength Beam 3 (dB)", "Distance (m)", 0, 5},
        {16, "Average signal strength (dB)", "Distance (m)", 0, 5},
        {17, "Signal strength Beam 1 (counts)", "Distance (m)", 0, 200},
        {26, "Average correlation (%)", "Distance (m)", 0, 0},
        {230, "Spectrogram (m2/Hz)", "Frequency (Hz)", 0, 1},
        {231, "Frequency diagram", "Frequency (Hz)", 0, 1},
        {235, "Dir Spectrum (degrees)", "Frequency (Hz)", 0, 360},
        {236, "Dir Spread (degrees)", "Frequency (Hz)", 0, 90},
        {27, "  ( )", " ( )", 0, 0},
        {-3, "  ( )", " ( )", 0, 0},
    };
    for (const auto& c : cases) {
        // A new graph for each row, so no text or range left by the row before can satisfy a
        // check.
        FakeContour g;
        g.graph->SetQuantity(c.quantity);
        EXPECT_EQ(g.graph->GetQuantity(), c.quantity);
        EXPECT_EQ(g.fake->getText(2105), c.title) << c.quantity;
        EXPECT_EQ(g.fake->getText(3005), c.yLabel) << c.quantity;
        const CPEScaleRange& r = g.graph->Y2Range();
        // Both modes are the same for every row, the unknown codes included.
        EXPECT_EQ(r.modeA, 1);
        EXPECT_EQ(r.modeB, 3);
        EXPECT_EQ(r.minimum, c.minimum) << c.quantity;
        EXPECT_EQ(r.maximum, c.maximum) << c.quantity;
    }
}

TEST(ContourGraph, DefaultSetUp)
{
    FakeContour g;
    EXPECT_EQ(g.fake->getText(2105), " ");
    EXPECT_EQ(g.fake->getText(3072), "    ||");
    EXPECT_EQ(g.fake->getText(3005), "Distance (m)");
    struct Case {
        int id;
        int value;
    };
    // The last value written wins where the set-up writes an id twice.
    const Case cases[] = {{3282, 3}, {2620, 3}, {3100, 3}, {2977, 1}, {2961, 5}, {3107, 2}, {2435, 2}, {2666, 0},
                          {3018, 1}, {3081, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(g.fake->getInt(c.id), c.value) << c.id;
}

TEST(ContourGraph, FrameSeries)
{
    // The first pass lets the graph work out the times from start and step, the second hands them
    // in.
    for (bool given : {false, true}) {
        FakeContour g;
        g.graph->SetYScale(0, 3, -10.0, -1.0);
        g.graph->SetValueRange(0.0, 2.0);
        const double xs[3] = {46082.0, 46082.5, 46083.25};
        ASSERT_TRUE(g.graph->SetFrame(3, 0.5, 46082.0, "Depth (m)", 1, given ? xs : nullptr));
        // Two series of three points each.
        EXPECT_EQ(g.fake->getInt(2115), 2);
        EXPECT_EQ(g.fake->getInt(2120), 3);
        EXPECT_EQ(g.fake->getInt(3225), 1);
        EXPECT_EQ(g.fake->getInt(3033), 1);
        EXPECT_EQ(g.fake->getText(3005), "Depth (m)");
        const auto x = g.fake->getDoubles(3013);
        // The times are repeated once per series. Without given times, point i is 46082.0 + i *
        // 0.5, so the third is 46083.0; the given 46083.25 differs on purpose, to show which
        // source was used.
        const std::vector<double> expectedX = given
            ? std::vector<double>{46082.0, 46082.5, 46083.25, 46082.0, 46082.5, 46083.25}
            : std::vector<double>{46082.0, 46082.5, 46083.0, 46082.0, 46082.5, 46083.0};
        EXPECT_EQ(x, expectedX);
        // The first three values run between the ends of the y scale (-1, -10, -1), the last three
        // between the ends of the value range (2, 0, 2).
        EXPECT_EQ(g.fake->getFloats(2140), (std::vector<float>{-1, -10, -1, 2, 0, 2}));

        // A new value range after the frame was made must rewrite the second series at once and
        // leave the first as it was.
        g.graph->SetValueRange(-0.5, 0.5);
        EXPECT_EQ(g.fake->getFloats(2140), (std::vector<float>{-1, -10, -1, 0.5f, -0.5f, 0.5f}));
    }
}

TEST(ContourGraph, ArchiveRoundTrip)
{
    FakeContour g;
    g.graph->SetQuantity(2);
    g.graph->SetYScale(0, 3, -10.0, -1.0);
    g.graph->XLines().Add("TP1", 46082.5, 0, 0, 16);
    fw::Archive out;
    g.graph->Serialize(out);
    const auto bytes = out.GetBuffer();

    RegisterViewGraphClasses();
    std::unique_ptr<CPEGraph> made = CreateGraph("CPEContourGraph");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetRuntimeClassName(), "CPEContourGraph");
    auto chart = std::make_unique<pe::FakeChart>(3000);
    pe::FakeChart* fake = chart.get();
    // InitDefaults is not called here, so the title checked below has to come from the archive.
    made->AttachChart(std::move(chart), 3000);
    fw::Archive in(bytes);
    made->Serialize(in);
    // Reading must use up exactly what writing produced; a field added to only one of the two
    // directions shows up here or in the values below.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(fake->getText(2105), "East velocity (m/s)");
    EXPECT_EQ(made->XLines().GetCount(), 1);
    fw::Archive again;
    made->Serialize(again);
    // Read back once more, the archive is stable.
    CPEContourGraph third;
    third.AttachChart(std::make_unique<pe::FakeChart>(3000), 3000);
    fw::Archive in2(again.GetBuffer());
    third.Serialize(in2);
    fw::Archive last;
    third.Serialize(last);
    // Compares the second archive with the third, byte for byte; the first one takes no part in
    // this.
    EXPECT_EQ(last.GetBuffer(), again.GetBuffer());
}

TEST(ContourGraph, FillFromCurrentDocument)
{
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(5));
    for (bool zeroBased : {false, true}) {
        FakeContour g;
        g.graph->SetQuantity(0);
        ASSERT_TRUE(g.graph->FillFromCurrentDocument(f.doc, zeroBased));
        const int cells = f.doc.GetCellCount();
        const int n = g.fake->getInt(2120);
        // One series per cell, one point per record.
        EXPECT_EQ(g.fake->getInt(2115), cells);
        EXPECT_EQ(n, f.doc.GetPointCount());
        std::string label;
        ASSERT_TRUE(g.fake->getElemText(2125, 0, label));
        // Only the label depends on zeroBased; the data checks below are the same in both passes.
        EXPECT_EQ(label, zeroBased ? "Cell 0" : "Cell 1");
        const auto x = g.fake->getDoubles(3013);
        // The arrays are flat, row after row: point i of row r is at r * n + i. With 20 cells and
        // 5 points the last row starts at 19 * 5 = 95.
        ASSERT_EQ(x.size(), static_cast<std::size_t>(cells * n));
        // Every row repeats the time axis.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(x[static_cast<std::size_t>((cells - 1) * n + i)], x[static_cast<std::size_t>(i)]);
        // Row c holds cell c's series.
        const double* times = nullptr;
        const float* values = nullptr;
        // Asks the document for quantity 0 of cell 3, the same quantity the graph was filled with.
        // A differing count stops the test before the values are indexed.
        ASSERT_EQ(f.doc.GetGraphData().GetSeries(0, 3, &times, &values), n);
        const auto y = g.fake->getFloats(2140);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(y[static_cast<std::size_t>(3 * n + i)], values[i]);
    }
}

} // namespace
