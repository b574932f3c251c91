// The time-series graph on the call-recording fake chart: its defaults, the
// axis table, the quantity an axis read from a workspace gets back, the
// contour-to-time-series map and the data load.
#include "views/conttsgraph.h"

#include "charts/fakechart.h"
#include "docfixture.h"
#include "documents/graphdata.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using viewtest::kCells;

// The literals have the top bit set and do not fit a positive 32-bit int, so the cast keeps the
// bit pattern and yields the signed type that the colour getters are compared with: 0xFF00FF00
// becomes -16711936.
constexpr std::int32_t kGreen = static_cast<std::int32_t>(0xFF00FF00u);
constexpr std::int32_t kRed = static_cast<std::int32_t>(0xFFFF0000u);
constexpr std::int32_t kBlue = static_cast<std::int32_t>(0xFF0000FFu);
constexpr std::int32_t kMagenta = static_cast<std::int32_t>(0xFFFF00FFu);
constexpr std::int32_t kYellow = static_cast<std::int32_t>(0xFFFFFF00u);
constexpr std::int32_t kCyan = static_cast<std::int32_t>(0xFF00FFFFu);

// Pairs a graph with the fake chart it draws on. The graph takes ownership of the chart, and the
// raw pointer stays behind so that a test can read back what the graph sent to it.
struct FakeGraph {
    FakeGraph() : graph(std::make_unique<CContTSGraph>())
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        // The pointer is taken before the move, because the unique_ptr is null afterwards.
        fake = chart.get();
        graph->AttachChart(std::move(chart), 3000);
        // The defaults come after the chart is attached, so that they arrive in the fake, where
        // the Defaults test reads them.
        graph->InitDefaults();
    }
    std::unique_ptr<CContTSGraph> graph;
    // Not an owner: it points at the chart that was moved into the graph, so it must not be used
    // once the graph is gone.
    pe::FakeChart* fake = nullptr;
};

// Cell markers of the contour chart at the given cell indices.
CAnnotations Markers(std::initializer_list<int> cells)
{
    CAnnotations m;
    // The label counts from 1 while the cell passed on counts from 0: cell 2 becomes "|RC3" at 0.5
    // * 2 = 1.0 with index 2. The series built from the markers take their cell from the index,
    // not from the label.
    for (int c : cells)
        m.Add(("|RC" + std::to_string(c + 1)).c_str(), 0.5 * c, c, 0, CAnnotations::kAutomaticColour);
    return m;
}

// No axis is added here, so the values read come from the FakeGraph constructor alone.
TEST(ContTSGraph, Defaults)
{
    FakeGraph g;
    pe::FakeChart& c = *g.fake;
    EXPECT_EQ(c.getText(2105), "Current and sensor data");
    struct Case {
        int id;
        std::int32_t value;
    };
    const Case cases[] = {
        {3149, 0}, {3111, 1}, {3282, 3}, {3652, 1}, {2622, 1}, {2617, 1}, {2618, 0},
        {2619, 0}, {2621, 1}, {2620, 3}, {1851, 1}, {3210, 1}, {3016, 1}, {2943, 1},
        {2703, 1}, {2340, 1}, {2692, -1}, {2693, static_cast<std::int32_t>(0xFFC0C0C0u)}, {2694, 1}, {2435, 2},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.getInt(k.id), k.value) << k.id;
    // The starting data kind is not the newest family and has three beams, so a test that wants
    // beam 4 series has to call SetDataKind itself.
    EXPECT_EQ(g.graph->IsNewestFamily(), false);
    EXPECT_EQ(g.graph->GetBeamCount(), 3);
}

// The whole-axis quantities: titles, scales and series as the table gives
// them (cell 4, no second head, no beam 4).
TEST(ContTSGraph, WholeAxisTable)
{
    // What one series must look like. The flag `right` stands for the second scale, which a second
    // title does not imply: quantity 9 has two titles, yet both of its series stay on the first
    // scale.
    struct Series {
        int code;
        const char* label;
        std::int32_t colour;
        bool right;
    };
    struct Case {
        int quantity;
        const char* title;
        const char* title2;
        double min, max;
        int modeB2;
        double min2, max2;
        std::vector<Series> series;
    };
    // The cell passed in is index 4, hence the 5 in the labels of quantities 0 to 5. The averages
    // carry no number in their label although they keep the cell. The codes jump from 14 to 16 and
    // from 19 to 21, where a fourth beam would come before the average.
    const Case cases[] = {
        {0, "Speed (m/s)", "Direction (deg)", 0, 2, 0, 0, 360,
         {{0, "Speed 5", kGreen, false}, {1, "Direction 5", kRed, true}}},
        {1, "Velocity (m/s)", "", -2, 2, 0, 0, 100,
         {{2, "East 5", kGreen, false}, {3, "North 5", kRed, false}, {4, "Up 5", kBlue, false}}},
        {2, "Velocity (m/s)", "", -2, 2, 0, 0, 100,
         {{5, "Vel X 5", kGreen, false}, {6, "Vel Y 5", kRed, false}, {7, "Vel Z 5", kBlue, false}}},
        {3, "Velocity (m/s)", "", -2, 2, 0, 0, 100,
         {{8, "Vel Beam1 5", kGreen, false}, {9, "Vel Beam2 5", kRed, false}, {10, "Vel Beam3 5", kBlue, false}}},
        {4, "Signal strength (dB)", "", 0, 250, 0, 0, 100,
         {{12, "SNR Beam1 5", kGreen, false},
          {13, "SNR Beam2 5", kRed, false},
          {14, "SNR Beam3 5", kBlue, false},
          {16, "SNR Average", kYellow, false}}},
        {5, "Signal strength (counts)", "", 0, 250, 0, 0, 100,
         {{17, "Amp Beam1 5", kGreen, false},
          {18, "Amp Beam2 5", kRed, false},
          {19, "Amp Beam3 5", kBlue, false},
          {21, "Amp Average", kYellow, false}}},
        {6, "** No data **", "** No data **", 0, 100, 0, 0, 100, {}},
        {7, "Pressure (m)", "Temperature (degC)", 0, 100, 0, -5, 30,
         {{27, "Pressure", kGreen, false}, {28, "Temperature", kRed, true}}},
        {8, "Heading (deg)", "Tilt (deg)", 0, 360, 0, -40, 40,
         {{30, "Heading", kGreen, false}, {31, "Pitch", kRed, true}, {32, "Roll", kBlue, true}}},
        {9, "AnalogIn1 (counts)", "AnalogIn2 (counts)", 0, 100, 0, 0, 100,
         {{33, "AnalogIn1", kGreen, false}, {34, "AnalogIn2", kRed, false}}},
        {10, "Battery (V)", "Code", 0, 360, 3, -2, 256,
         {{35, "Battery", kGreen, false}, {36, "Status", kRed, true}, {37, "Error", kBlue, true}}},
        {11, "Status", "", 0, 5, 0, 0, 100,
         {{41, "Bad power", kBlue, false},
          {42, "Break", kRed, false},
          {43, "Power up", kCyan, false},
          {44, "RTC Alarm", kGreen, false}}},
        {12, "Ensemble counter", "", 0, 256, 0, 0, 100, {{46, "Counter", kRed, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quantity);
        // A new graph for each row keeps the axes of earlier rows out of the way; an axis whose
        // quantity is already present would be removed instead of added.
        FakeGraph g;
        CPEAxis* axis = g.graph->AddQuantityAxis(k.quantity, 4, false);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetQuantity(), k.quantity);
        EXPECT_EQ(axis->GetTitle(), k.title);
        EXPECT_EQ(axis->GetSecondaryTitle(), k.title2);
        // Quantity 6, the one without data, is the exception in mode A, and the status lines of
        // quantity 11 are the exception in mode B.
        EXPECT_EQ(axis->GetModeA(), k.quantity == 6 ? 0 : 1);
        EXPECT_EQ(axis->GetModeB(), k.quantity == 11 ? 3 : 0);
        EXPECT_EQ(axis->GetMinimum(), k.min);
        EXPECT_EQ(axis->GetMaximum(), k.max);
        EXPECT_EQ(axis->GetModeB2(), k.modeB2);
        EXPECT_EQ(axis->GetMinimum2(), k.min2);
        EXPECT_EQ(axis->GetMaximum2(), k.max2);
        EXPECT_EQ(axis->HasStatusLines(), k.quantity == 11);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // series with the axis's own count and would run past the end of the vector if the axis
        // had more.
        ASSERT_EQ(axis->GetSubsetCount(), static_cast<int>(k.series.size()));
        for (int i = 0; i < axis->GetSubsetCount(); ++i) {
            const CPESubset* s = axis->GetSubset(i);
            const Series& e = k.series[static_cast<std::size_t>(i)];
            EXPECT_EQ(s->GetId(), e.code);
            EXPECT_EQ(s->GetLabel(), e.label);
            EXPECT_EQ(s->GetColor(), e.colour);
            EXPECT_EQ(s->GetSecondColor(), e.colour);
            EXPECT_EQ(s->IsSecondary(), e.right);
            // Quantities 11 and 12 are drawn with plotting value 2 and the others with 0, while
            // flag B is off for 11 alone.
            EXPECT_EQ(s->GetPlotting(), k.quantity >= 11 ? 2 : 0);
            EXPECT_EQ(s->GetFlagB(), k.quantity != 11);
            // Axes of one cell carry it; the sensors keep the default.
            EXPECT_EQ(s->GetNumber(), k.quantity <= 5 ? 4 : 0);
        }
    }
}

// Both conditions are needed. Four beams without the newest family, or the newest family with
// three beams, still give three velocity series and four signal strength series; together they
// give four and five, the extra signal strength series being the average.
TEST(ContTSGraph, Beam4SeriesOnlyForNewestFamilyWithFourBeams)
{
    struct Case {
        bool newest;
        int beams;
        int velocitySeries;
        int snrSeries;
    };
    for (const Case k : {Case{false, 4, 3, 4}, Case{true, 3, 3, 4}, Case{true, 4, 4, 5}}) {
        FakeGraph g;
        // The kind is set before the axes are added, since AddQuantityAxis picks the series while
        // it builds the axis.
        g.graph->SetDataKind(k.newest, k.beams);
        CPEAxis* velocity = g.graph->AddQuantityAxis(3, 0, false);
        CPEAxis* snr = g.graph->AddQuantityAxis(4, 0, false);
        ASSERT_NE(velocity, nullptr);
        ASSERT_NE(snr, nullptr);
        EXPECT_EQ(velocity->GetSubsetCount(), k.velocitySeries);
        EXPECT_EQ(snr->GetSubsetCount(), k.snrSeries);
        // Beam 4 directly follows the other beams, so it sits at index 3. Its label ends in 1
        // because the axis was asked for cell index 0.
        if (k.velocitySeries == 4) {
            EXPECT_EQ(velocity->GetSubset(3)->GetLabel(), "Vel Beam4 1");
            EXPECT_EQ(velocity->GetSubset(3)->GetColor(), kMagenta);
        }
    }
}

// The second head changes the label but not the stored number: index 4 reads "Speed 5" without it
// and "Speed 4" with it, and GetNumber is 4 both times. Index -1 drops the number from the label,
// whereas index 0 with a second head is a real cell and shows its 0.
TEST(ContTSGraph, CellNumbersFollowTheHead)
{
    struct Case {
        int cell;
        bool secondHead;
        const char* speed;
        int number;
    };
    for (const Case k : {Case{4, false, "Speed 5", 4}, Case{4, true, "Speed 4", 4}, Case{-1, false, "Speed", -1},
                         Case{0, true, "Speed 0", 0}}) {
        FakeGraph g;
        CPEAxis* axis = g.graph->AddQuantityAxis(0, k.cell, k.secondHead);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetSubset(0)->GetLabel(), k.speed);
        EXPECT_EQ(axis->GetSubset(0)->GetNumber(), k.number);
    }
}

TEST(ContTSGraph, CellQuantityAxesOneSeriesPerMarker)
{
    struct Case {
        int quantity;
        const char* title;
        int code;
        const char* label;
        double max;
    };
    // Up to quantity 29 the series code is the quantity minus 13, so 25 gives 12. The correlations
    // from 30 on are the quantity minus 8, so 33 gives 25, because the codes 17 to 21 of the
    // amplitudes have no per-cell axis of their own in this numbering.
    const Case cases[] = {
        {13, "Speed (m/s)", 0, "Speed", 2.0},
        {14, "Direction (deg)", 1, "Direction", 360.0},
        {16, "North velocity (m/s)", 3, "Vel North", 2.0},
        {18, "X velocity (m/s)", 5, "Vel X", 2.0},
        {24, "Beam4 velocity (m/s)", 11, "Vel Beam4", 2.0},
        {25, "Beam1 signal strength (dB)", 12, "SNR Beam1", 250.0},
        {29, "Average signal strength (dB)", 16, "SNR Average", 250.0},
        {33, "Beam4 correlation (%)", 25, "Corr Beam4", 100.0},
        {34, "Average correlation (%)", 26, "Corr Average", 100.0},
    };
    // Cells 2 and 6 produce two series per axis, labelled 3 and 7, in the order in which the
    // markers were added.
    const CAnnotations markers = Markers({2, 6});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quantity);
        FakeGraph g;
        CPEAxis* axis = g.graph->AddCellQuantityAxis(k.quantity, markers, false);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetTitle(), k.title);
        EXPECT_EQ(axis->GetMaximum(), k.max);
        ASSERT_EQ(axis->GetSubsetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const CPESubset* s = axis->GetSubset(i);
            EXPECT_EQ(s->GetId(), k.code);
            EXPECT_EQ(s->GetLabel(), std::string(k.label) + (i == 0 ? " 3" : " 7"));
            EXPECT_EQ(s->GetNumber(), i == 0 ? 2 : 6);
            // The colour is compared with the marker's and not with a constant: the markers ask
            // for an automatic colour, and a series must match whatever its marker was given.
            EXPECT_EQ(s->GetColor(), markers.GetColor(i));
            EXPECT_EQ(s->GetSecondColor(), markers.GetColor(i));
            EXPECT_EQ(s->GetPlotting(), 0);
            EXPECT_FALSE(s->IsSecondary());
        }
    }
    // No marker, no axis; a whole-axis quantity is refused here.
    FakeGraph g;
    EXPECT_EQ(g.graph->AddCellQuantityAxis(13, CAnnotations(), false), nullptr);
    EXPECT_EQ(g.graph->AddCellQuantityAxis(7, markers, false), nullptr);
    // A refused call must leave nothing behind, not even an empty axis.
    EXPECT_EQ(g.graph->GetAxisCount(), 0);
}

// AddQuantityAxis works as a toggle and returns null whenever it adds nothing. The default axes
// are 7 and 8: asking for 7 removes it, then asking for 8 also returns null but keeps the axis, as
// the graph would otherwise have none. The caller has to look at the axis count to tell the two
// apart.
TEST(ContTSGraph, AddingAnExistingAxisRemovesItButNotTheLast)
{
    FakeGraph g;
    g.graph->AddDefaultAxes();
    ASSERT_EQ(g.graph->GetAxisCount(), 2);
    EXPECT_EQ(g.graph->AddQuantityAxis(7, -1, false), nullptr);
    ASSERT_EQ(g.graph->GetAxisCount(), 1);
    EXPECT_EQ(g.graph->GetAxisAt(0)->GetQuantity(), 8);
    EXPECT_EQ(g.graph->AddQuantityAxis(8, -1, false), nullptr);
    EXPECT_EQ(g.graph->GetAxisCount(), 1);
}

TEST(ContTSGraph, RebuildFollowsTheMarkersInPlace)
{
    FakeGraph g;
    CPEAxis* axis = g.graph->AddCellQuantityAxis(13, Markers({2}), false);
    ASSERT_NE(axis, nullptr);
    // A scale that differs from the table's maximum of 2.0, so that the 1.5 read after the rebuild
    // proves that the axis kept its scale and was not made anew.
    axis->SetScale(1, 3, 0.5, 1.5);
    ASSERT_TRUE(g.graph->RebuildCellQuantityAxis(*axis, Markers({2, 6, 9}), false));
    ASSERT_EQ(g.graph->GetAxisCount(), 1);
    ASSERT_EQ(axis->GetSubsetCount(), 3);
    EXPECT_EQ(axis->GetSubset(2)->GetLabel(), "Speed 10");
    EXPECT_EQ(axis->GetMaximum(), 1.5);
    // Unlike AddCellQuantityAxis, a rebuild accepts an empty marker list: the axis stays in the
    // graph without series.
    ASSERT_TRUE(g.graph->RebuildCellQuantityAxis(*axis, CAnnotations(), false));
    EXPECT_EQ(axis->GetSubsetCount(), 0);
    CPEAxis* sensors = g.graph->AddQuantityAxis(7, -1, false);
    ASSERT_NE(sensors, nullptr);
    // A whole-axis quantity does not follow the markers, so the rebuild is refused and its two
    // series stay as they were.
    EXPECT_FALSE(g.graph->RebuildCellQuantityAxis(*sensors, Markers({1}), false));
    EXPECT_EQ(sensors->GetSubsetCount(), 2);
}

// Every quantity's axis, read back from a workspace archive, gets its
// quantity again from its series codes and right-scale flags.
TEST(ContTSGraph, QuantityOfArchivedAxes)
{
    for (bool beam4 : {false, true}) {
        for (int q = 0; q <= CContTSGraph::kLastCellQuantity; ++q) {
            SCOPED_TRACE(std::to_string(q) + (beam4 ? " beam 4" : ""));
            FakeGraph g;
            g.graph->SetDataKind(beam4, beam4 ? 4 : 3);
            // Another axis first, so that the one of q is not the only one.
            g.graph->AddQuantityAxis(12, -1, false);
            // For quantity 12 neither branch runs: the axis added above is already the one to
            // test, and asking for it again would return null.
            if (CContTSGraph::IsCellQuantity(q))
                ASSERT_NE(g.graph->AddCellQuantityAxis(q, Markers({1, 3}), false), nullptr);
            else if (q != 12)
                ASSERT_NE(g.graph->AddQuantityAxis(q, 2, false), nullptr);
            g.graph->ApplyAxes();
            fw::Archive out;
            g.graph->Serialize(out);

            // The reading graph is not told the data kind and keeps its three-beam default, so an
            // axis with beam 4 series has to be recognised from the archive alone.
            FakeGraph back;
            fw::Archive in(out.GetBuffer());
            back.graph->Serialize(in);
            ASSERT_EQ(back.graph->GetAxisCount(), g.graph->GetAxisCount());
            // The axis under test is the last one: index 1 after the counter axis, or index 0 when
            // it is the counter axis itself.
            const int index = back.graph->GetAxisCount() - 1;
            EXPECT_EQ(back.graph->GetAxisAt(index)->GetQuantity(), q);
            EXPECT_EQ(back.graph->GetAxisAt(index)->HasStatusLines(), q == 11);
        }
    }
    // A per-cell axis whose markers were all cleared keeps its quantity by
    // its title.
    FakeGraph g;
    CPEAxis* axis = g.graph->AddCellQuantityAxis(14, Markers({1}), false);
    g.graph->RebuildCellQuantityAxis(*axis, CAnnotations(), false);
    EXPECT_EQ(g.graph->QuantityOfAxis(*axis), 14);
}

TEST(ContTSGraph, ContourToTimeSeriesQuantity)
{
    struct Case {
        int contour;
        int axis;
    };
    // The rows sit at the edges of the ranges. Codes 0 to 16 map to the code plus 13 and codes 17
    // to 26 to the code plus 8, so 12 and 17 both arrive at axis 25: dB and counts share the
    // signal strength axes. Anything outside 0 to 26 gives -1.
    const Case cases[] = {{0, 13},  {4, 17},  {11, 24}, {12, 25}, {16, 29}, {17, 25}, {21, 29}, {22, 30},
                          {26, 34}, {27, -1}, {-1, -1}, {230, -1}, {235, -1}};
    for (const Case& k : cases)
        EXPECT_EQ(ContourToTimeSeriesQuantity(k.contour), k.axis) << k.contour;
}

TEST(ContTSGraph, LoadDataFillsEverySeriesAtItsOffset)
{
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(6, 100));
    const CGraphData& data = f.doc.GetGraphData();
    const int points = data.GetPointCount();
    ASSERT_GT(points, 0);

    FakeGraph g;
    EXPECT_FALSE(g.graph->LoadData(f.doc)); // no series yet
    // The order of these three calls fixes the order of the series in the chart: two sensors, one
    // correlation, then speed and direction, five in all.
    g.graph->AddQuantityAxis(7, -1, false);                 // 27, 28
    g.graph->AddCellQuantityAxis(30, Markers({2}), false);  // 22 on cell 2: nothing stored
    g.graph->AddQuantityAxis(0, 3, false);                  // 0, 1 on cell 3
    g.graph->ApplyAxes();
    ASSERT_TRUE(g.graph->LoadData(f.doc));
    pe::FakeChart& c = *g.fake;
    EXPECT_EQ(c.getInt(2120), points);
    for (int id : {3018, 3129, 3206})
        EXPECT_EQ(c.getInt(id), 1) << id;
    // Times and values are two flat arrays with the series one after the other, so series k starts
    // at k * points. The sizes are checked before the loops index into them.
    const std::vector<double> x = c.getDoubles(3013);
    const std::vector<float> y = c.getFloats(2140);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(5 * points));
    ASSERT_EQ(y.size(), static_cast<std::size_t>(5 * points));
    struct Expect {
        int code;
        int cell;
    };
    // A cell of -1 marks the series that is expected to hold gaps; it is not the cell asked for,
    // which was 2. The sensors have no cell and are read with 0.
    const Expect order[] = {{27, 0}, {28, 0}, {22, -1}, {0, 3}, {1, 3}};
    for (int k = 0; k < 5; ++k) {
        const double* times = nullptr;
        const float* values = nullptr;
        // The -1 is raised to 0 so that the lookup gets a valid cell. The times are still compared
        // for that series; its values are not used.
        data.GetSeries(order[k].code, std::max(order[k].cell, 0), &times, &values);
        for (int p = 0; p < points; ++p) {
            const auto i = static_cast<std::size_t>(k * points + p);
            EXPECT_EQ(x[i], times[p]);
            // The correlation series stays empty: every point a gap.
            EXPECT_EQ(y[i], order[k].cell < 0 ? CGraphData::kMissing : values[p]) << k << " " << p;
        }
    }
    EXPECT_EQ(g.graph->XRange().modeA, 1);
    EXPECT_EQ(g.graph->XRange().modeB, 3);
    EXPECT_DOUBLE_EQ(g.graph->XRange().minimum, f.doc.GetFirstTime().GetOleDate());
    EXPECT_DOUBLE_EQ(g.graph->XRange().maximum, f.doc.GetLastTime().GetOleDate());
    const std::vector<double> gap = c.getDoubles(3212);
    ASSERT_EQ(gap.size(), 1u);
    // The gap limit is derived from the document: two and a half averaging windows, handed over as
    // an array of one.
    EXPECT_DOUBLE_EQ(gap[0], 2.5 * f.doc.GetAveragingWindowDays());
    EXPECT_GT(c.refreshes(), 0);
}

// A one-cell data set that asked for no cell: the series on cell -1 read
// cell 0 and keep their labels without a number.
TEST(ContTSGraph, CellMinusOneReadsCellZero)
{
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(4, 100));
    FakeGraph g;
    CPEAxis* axis = g.graph->AddQuantityAxis(0, -1, false);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetSubset(0)->GetLabel(), "Speed");
    EXPECT_EQ(axis->GetSubset(1)->GetLabel(), "Direction");
    g.graph->ApplyAxes();
    ASSERT_TRUE(g.graph->LoadData(f.doc));
    const double* times = nullptr;
    const float* speed = nullptr;
    const int points = f.doc.GetGraphData().GetSeries(0, 0, &times, &speed);
    ASSERT_GT(points, 0);
    const std::vector<float> y = g.fake->getFloats(2140);
    // Speed is the first series of the only axis, so its values begin at index 0 and need no
    // offset.
    for (int p = 0; p < points; ++p)
        EXPECT_EQ(y[static_cast<std::size_t>(p)], speed[p]);
}

// A document that holds no point: every series gets 0 values; a later,
// shorter load leaves nothing of the earlier one behind.
TEST(ContTSGraph, LoadWithoutPointsAndAfterALongerLoad)
{
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(6, 100));
    FakeGraph g;
    g.graph->AddDefaultAxes();
    g.graph->ApplyAxes();
    ASSERT_TRUE(g.graph->LoadData(f.doc));
    EXPECT_FALSE(g.fake->getFloats(2140).empty());

    // This fixture is never read from a file, which leaves its document without points.
    viewtest::DocFixture empty;
    // The load still succeeds, because the graph has series; LoadData returns false when there is
    // no series, not when there is no point.
    ASSERT_TRUE(g.graph->LoadData(empty.doc));
    EXPECT_EQ(g.fake->getInt(2120), 0);
    EXPECT_TRUE(g.fake->getFloats(2140).empty());
    EXPECT_TRUE(g.fake->getDoubles(3013).empty());
}

} // namespace
