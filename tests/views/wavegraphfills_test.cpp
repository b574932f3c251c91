// The wave graphs filled from raw wave documents of the test data writer:
// the header series of every burst slot, the samples of the current burst
// with their velocity labels, and what a document without data leaves.
#include "views/burstgraph.h"
#include "views/bursttsgraph.h"
#include "views/bursttsprocgraph.h"

#include "charts/fakechart.h"
#include "charts/pesubset.h"
#include "wavefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fills a wave graph from a fixture's document and checks the properties that reached the chart
// against a second read of the same document, made with the graph's own subset ids. Fake hands the
// chart to the graph and keeps a plain pointer to it, taken before the move, so `fake` lives as
// long as the graph holds that chart. Axes come before a fill, because their subsets decide which
// series are read; a fill returns 1 when it put data on the chart and 0 otherwise.
template <typename Graph>
struct Fake {
    Fake()
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        fake = chart.get();
        graph.AttachChart(std::move(chart), 3000);
        graph.InitDefaults();
    }
    Graph graph;
    pe::FakeChart* fake = nullptr;
};

TEST(WaveHeaderGraphFill, ReadsEveryBurstSlotUnderTheProgressPane)
{
    wavetest::RawWaveFixture f;
    ASSERT_TRUE(f.Open({0, 2, 3}));
    Fake<CBurstTSGraph> g;
    g.graph.CreateDefaultAxes();
    g.graph.AddQuantityAxis(8);
    g.graph.ApplyAxes();
    ASSERT_EQ(g.graph.FillHeaderSeries(f.doc), 1);

    std::vector<int> ids;
    std::vector<int> numbers;
    g.graph.GetSubsetIds(ids, numbers);
    EXPECT_EQ(ids, (std::vector<int>{111, 104, 101, 102, 103}));
    const double* x = nullptr;
    const float* v = nullptr;
    const int n = f.doc.ReadHeaderSeries(0x31, ids, &x, &v);
    ASSERT_GT(n, 0);
    // Both arrays hold one block of n values per subset id, so the times are repeated for each
    // subset and the length is n times the number of ids.
    const auto count = static_cast<std::size_t>(n) * ids.size();
    EXPECT_EQ(g.fake->getInt(2120), n);
    EXPECT_EQ(g.fake->getInt(3018), 1);
    EXPECT_EQ(g.fake->getDoubles(3013), std::vector<double>(x, x + count));
    EXPECT_EQ(g.fake->getFloats(2140), std::vector<float>(v, v + count));
    // The missing burst of slot 1 is a gap.
    EXPECT_EQ(g.fake->getFloats(2140)[1], kNoWaveValue);

    const CPEScaleRange& r = g.graph.XRange();
    EXPECT_EQ(r.modeA, 1);
    EXPECT_EQ(r.modeB, 3);
    EXPECT_EQ(r.minimum, f.doc.GetFirstTime().GetOleDate());
    EXPECT_EQ(r.maximum, f.doc.GetLastTime().GetOleDate());
    // OLE dates count days, so a length of 2.5 times 600 s is divided by 86400: 1500 / 86400,
    // about 0.01736.
    EXPECT_EQ(g.fake->getDoubles(3212), std::vector<double>{2.5 * 600.0 / 86400.0});

    // One message, one hide and a wait cursor switched on and then off: a fill that returned
    // without closing the pane would fail here.
    EXPECT_EQ(f.pane.shown, std::vector<std::string>{"Reading raw wave data...  "});
    EXPECT_EQ(f.pane.hides, 1);
    EXPECT_FALSE(f.pane.visible);
    EXPECT_EQ(f.pane.waitCursor, (std::vector<bool>{true, false}));
}

TEST(WaveHeaderGraphFill, ProcessedDocumentReadsItsParameterRecords)
{
    wavetest::ProcessedWaveFixture f;
    ASSERT_TRUE(f.Open({0, 1, 3, 4}, [](int slot, testdata::WaveParameterValues& p) {
        p.words[0] = static_cast<std::uint16_t>(1000 + 100 * slot); // Hm0
    }));
    Fake<CBurstTSProcGraph> g;
    g.graph.CreateDefaultAxes();
    g.graph.ApplyAxes();
    ASSERT_EQ(g.graph.FillHeaderSeries(f.doc), 1);
    EXPECT_EQ(f.pane.shown, std::vector<std::string>{"Reading processed wave data...  "});
    EXPECT_EQ(f.pane.hides, 1);

    std::vector<int> ids;
    std::vector<int> numbers;
    g.graph.GetSubsetIds(ids, numbers);
    // The series lie one after another in id order, so with 215 in front the first five values are
    // its slots 0 to 4, the skipped slot 2 included.
    ASSERT_EQ(ids.front(), 215);
    const double* x = nullptr;
    const float* v = nullptr;
    const int n = f.doc.ReadHeaderSeries(0x60, ids, &x, &v);
    ASSERT_EQ(n, 5);
    const auto values = g.fake->getFloats(2140);
    EXPECT_EQ(values, std::vector<float>(v, v + static_cast<std::size_t>(n) * ids.size()));
    // Hm0 per slot, the missing burst of slot 2 a gap.
    EXPECT_NE(values[0], values[1]);
    EXPECT_EQ(values[2], kNoWaveValue);
    EXPECT_EQ(g.fake->getDoubles(3212), std::vector<double>{2.5 * 600.0 / 86400.0});
}

TEST(WaveHeaderGraphFill, ProcessedDocumentWithoutDataClearsAndKeepsItsAxes)
{
    wavetest::ProcessedWaveFixture f;
    Fake<CBurstTSProcGraph> g;
    g.graph.CreateDefaultAxes();
    g.graph.ApplyAxes();
    // The fixture was not opened. The fill still shows and hides the pane, then empties the values
    // and leaves the three default axes.
    EXPECT_EQ(g.graph.FillHeaderSeries(f.doc), 0);
    EXPECT_EQ(f.pane.shown, std::vector<std::string>{"Reading processed wave data...  "});
    EXPECT_EQ(f.pane.hides, 1);
    EXPECT_TRUE(g.fake->getFloats(2140).empty());
    EXPECT_EQ(g.graph.GetAxisCount(), 3);
}

TEST(WaveHeaderGraphFill, NoAxisReadsNothing)
{
    wavetest::RawWaveFixture f;
    ASSERT_TRUE(f.Open({0, 1}));
    Fake<CBurstTSGraph> g;
    // Drops the calls of the set-up, so the empty list below proves that a graph without axes
    // leaves the chart alone.
    g.fake->clearCalls();
    EXPECT_EQ(g.graph.FillHeaderSeries(f.doc), 0);
    EXPECT_TRUE(f.pane.shown.empty());
    EXPECT_TRUE(g.fake->calls().empty());
}

TEST(WaveSampleGraphFill, VelocityLabelsFollowTheCollectedCoordinates)
{
    struct Case {
        bool suv;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {true, {"Vel East", "Vel North", "Vel Up"}},
        {false, {"Vel Beam 1", "Vel Beam 2", "Vel Beam 3"}},
    };
    for (const Case& c : cases) {
        wavetest::RawWaveFixture f;
        ASSERT_TRUE(f.Open(
            {0, 1}, 8, [&c](int i) { return testdata::PatternBurst(8, c.suv, i); },
            [&c](CQmConf& conf) { conf.SetSuvDataCollection(c.suv ? 1 : 0); }));
        // The header series find the bursts in the file.
        ASSERT_GT(f.doc.ReadHeaderSeries(0x31, {100}, nullptr, nullptr), 0);
        // FillBurstSamples is given no burst number; it reads the burst selected here.
        f.doc.SetCurrentBurst(0);
        Fake<CBurstGraph> g;
        g.graph.CreateDefaultAxes();
        g.graph.ApplyAxes();
        ASSERT_EQ(g.graph.FillBurstSamples(f.doc), 1) << c.suv;
        std::vector<std::string> labels;
        for (int id : {8, 9, 10}) {
            const CPESubset* s = g.graph.FindSubset(id);
            ASSERT_NE(s, nullptr);
            std::string text;
            // The chart addresses a subset by position, not by id, hence the chart index.
            ASSERT_TRUE(g.fake->getElemText(2125, s->GetChartIndex(), text));
            labels.push_back(text);
        }
        EXPECT_EQ(labels, c.labels) << c.suv;
        EXPECT_EQ(g.graph.FindSubset(11), nullptr);

        std::vector<int> ids;
        std::vector<int> numbers;
        g.graph.GetSubsetIds(ids, numbers);
        const double* x = nullptr;
        const float* v = nullptr;
        const int m = f.doc.ReadBurstSamples(ids, &x, &v);
        ASSERT_GT(m, 0);
        EXPECT_EQ(g.fake->getInt(2120), m);
        EXPECT_EQ(g.fake->getFloats(2140), std::vector<float>(v, v + static_cast<std::size_t>(m) * ids.size()));
        EXPECT_EQ(g.graph.XRange().modeB, 3);
        // x[0] and x[m - 1] are the ends of the first subset's block, so the range fits the
        // burst's samples exactly.
        EXPECT_EQ(g.graph.XRange().minimum, x[0]);
        EXPECT_EQ(g.graph.XRange().maximum, x[m - 1]);
    }
}

TEST(WaveSampleGraphFill, DocumentWithoutBurstsClearsAndKeepsItsAxes)
{
    wavetest::RawWaveFixture f;
    Fake<CBurstGraph> g;
    g.graph.CreateDefaultAxes();
    g.graph.ApplyAxes();
    // Without an opened file there is no burst to read: the fill returns 0 and empties the values,
    // and the axes survive it.
    EXPECT_EQ(g.graph.FillBurstSamples(f.doc), 0);
    EXPECT_TRUE(g.fake->getFloats(2140).empty());
    EXPECT_EQ(g.graph.GetAxisCount(), 3);
}

} // namespace
