// The contour graph over a processed wave document: the spectrogram of the
// graph's quantity, one row of bursts per frequency bin.
#include "views/pecontourgraph.h"

#include "charts/fakechart.h"
#include "wavefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks what the contour graph sends to a recording chart, read back by numeric property id, when
// it is filled from a processed wave document. The graph owns the chart and the raw pointer beside
// it only borrows it, so that pointer is good while the graph keeps this chart. For a filled chart
// the order is to open the file, read the header series, set the quantity and then fill.
struct FakeContour {
    FakeContour()
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        fake = chart.get();
        graph.AttachChart(std::move(chart), 3000);
        graph.InitDefaults();
    }
    CPEContourGraph graph;
    pe::FakeChart* fake = nullptr;
};

TEST(ContourGraphWave, SpectrogramOfTheWindowOneRowPerBin)
{
    wavetest::ProcessedWaveFixture f;
    ASSERT_TRUE(f.Open({0, 1, 3}));
    ASSERT_GT(f.doc.ReadHeaderSeries(0x60, {215}, nullptr, nullptr), 0);
    FakeContour g;
    g.graph.SetQuantity(233);
    // The whole list is compared below, so texts shown before the fill have to go first.
    f.pane.shown.clear();
    ASSERT_TRUE(g.graph.FillFromWaveDocument(f.doc));
    EXPECT_EQ(f.pane.shown, std::vector<std::string>{"Reading processed wave data...  "});
    EXPECT_EQ(f.pane.hides, 1);

    const int bins = f.doc.GetWaveFrequencyCount();
    // Slots 0, 1 and 3 span four slots of 600 s; the empty slot 2 counts too, which gives 4.
    const int bursts = f.doc.CountBurstsBetween(f.doc.GetWindowStart(), f.doc.GetWindowEnd());
    ASSERT_GT(bins, 0);
    ASSERT_EQ(bursts, 4);
    EXPECT_EQ(g.fake->getInt(2115), bins);
    EXPECT_EQ(g.fake->getInt(2120), bursts);
    EXPECT_EQ(g.fake->getInt(3018), 1);

    std::vector<double> times;
    std::vector<float> grid;
    ASSERT_TRUE(f.doc.BuildSpectrogram(233, 0, bins - 1, f.doc.GetWindowStart(), f.doc.GetWindowEnd(), 1.0, 1.0, times,
                                       grid));
    const auto x = g.fake->getDoubles(3013);
    const auto v = g.fake->getFloats(2140);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(bins * bursts));
    ASSERT_EQ(v.size(), x.size());
    for (int k = 0; k < bins; ++k)
        for (int c = 0; c < bursts; ++c) {
            // The chart holds all bursts of a bin together, the grid all bins of a burst: with 4
            // bursts, k = 1 and c = 2 compare chart element 6 with grid element 2 * bins + 1.
            const auto at = static_cast<std::size_t>(k * bursts + c);
            EXPECT_EQ(x[at], times[static_cast<std::size_t>(c)]) << k << " " << c;
            EXPECT_EQ(v[at], grid[static_cast<std::size_t>(c * bins + k)]) << k << " " << c;
        }
    // Energy where bursts are stored, the missing burst of slot 2 apart.
    EXPECT_GT(v[0], 0.0f);
    EXPECT_NE(v[2], v[0]);

    const CPEScaleRange& r = g.graph.XRange();
    EXPECT_EQ(r.modeB, 3);
    EXPECT_EQ(r.minimum, f.doc.GetWindowStart().GetOleDate());
    EXPECT_EQ(r.maximum, f.doc.GetWindowEnd().GetOleDate());
    // Two and a half intervals in days, the unit of OLE dates: 1500 / 86400, about 0.01736.
    EXPECT_EQ(g.fake->getDoubles(3212), std::vector<double>{2.5 * 600.0 / 86400.0});
}

TEST(ContourGraphWave, DocumentWithoutBurstsClearsTheChart)
{
    wavetest::ProcessedWaveFixture f;
    FakeContour g;
    g.graph.SetQuantity(233);
    EXPECT_FALSE(g.graph.FillFromWaveDocument(f.doc));
    EXPECT_TRUE(g.fake->getFloats(2140).empty());
}

} // namespace
