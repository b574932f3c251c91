// The five wave graphs on the real chart, offscreen, over sea bursts
// processed through the linked wave library: a picture of each in the
// build's screenshots/ folder, and the directional spectrum's colours
// running in ramp order from low to high energy.
#include "screenshots.h"
#include "views/burstcontourgraph.h"
#include "views/burstgraph.h"
#include "views/burstprocgraph.h"
#include "views/bursttsgraph.h"
#include "views/bursttsprocgraph.h"

#include "records/wavelibrarycalls.h"
#include "wavefixture.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

namespace {

// Pixels that differ from the chart's background: something was drawn.
int DrawnPixels(const QImage& image)
{
    const QRgb background = image.pixel(2, 2);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            drawn += image.pixel(x, y) != background ? 1 : 0;
    return drawn;
}

// A graph on a real chart in a shown window; the graph goes before the
// window that holds its chart.
template <typename Graph>
struct Shown {
    Shown()
    {
        host.resize(720, 440);
        EXPECT_TRUE(graph.CreateChart(&host, 3000));
        graph.InitDefaults();
    }
    // The window's picture once `drawn` holds for it (the chart may replot
    // on a later turn of the event loop after its data change).
    QImage Grab(const std::function<bool(const QImage&)>& drawn = [](const QImage& image) {
        return DrawnPixels(image) > 1000;
    })
    {
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));
        (void)QTest::qWaitFor([&] { return drawn(host.grab().toImage()); }, 60000);
        return host.grab().toImage();
    }
    QWidget host;
    Graph graph;
};

// A raw wave document of four sea bursts of rising height.
struct SeaFixture : wavetest::RawWaveFixture {
    SeaFixture() : settings(GetWorkspaceWaveProcParam(&app)), saved(settings)
    {
        settings.m_method = WaveMethodPUV;
        settings.m_spectrumBasis = WaveBasisPressure;
    }
    ~SeaFixture() { settings = saved; }
    // A 1024-sample burst every 20 minutes; the header series find the
    // bursts in the file.
    bool OpenSea()
    {
        return Open(
                   {0, 1, 2, 3}, 1024,
                   [](int i) {
                       testdata::WaveBurst b = testdata::SeaPuvBurst(0.4 + 0.2 * i, 102 + 8 * i, 60.0 + 20.0 * i);
                       // The instrument settles and warms a little burst by burst.
                       b.header.battery = static_cast<std::uint16_t>(131 - 2 * i);
                       b.header.heading = static_cast<std::uint16_t>(1800 + 150 * i);
                       b.header.pitch = static_cast<std::int16_t>(-30 + 12 * i);
                       b.header.roll = static_cast<std::int16_t>(25 - 9 * i);
                       b.header.temperature = static_cast<std::int16_t>(1420 + 35 * i);
                       return b;
                   },
                   {},
                   1200) &&
               doc.ReadHeaderSeries(0x31, {100}, nullptr, nullptr) == 4;
    }
    CWaveProcParam& settings;
    const CWaveProcParam saved;
};

TEST(WaveGraphPictures, HeaderSeries)
{
    SeaFixture f;
    ASSERT_TRUE(f.OpenSea());
    Shown<CBurstTSGraph> s;
    auto& graph = s.graph;
    graph.CreateDefaultAxes();
    graph.AddQuantityAxis(8);
    graph.AddQuantityAxis(10);
    graph.ApplyAxes();
    ASSERT_EQ(graph.FillHeaderSeries(f.doc), 1);
    const QImage image = s.Grab();
    EXPECT_GT(DrawnPixels(image), 1000);
    SaveScreenshot(image, "wave_header_graph");
}

TEST(WaveGraphPictures, WaveParameters)
{
    // Twelve bursts of a processed file, one missing, the heights and
    // periods rising and falling, one status flag per burst.
    wavetest::ProcessedWaveFixture f;
    ASSERT_TRUE(f.Open({0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}, [](int slot, testdata::WaveParameterValues& p) {
        const double swell = std::sin(slot * 0.5);
        p.words[0] = static_cast<std::uint16_t>(1500 + 600 * swell);        // Hm0, mm
        p.words[2] = static_cast<std::uint16_t>(1900 + 700 * swell);        // H10
        p.words[3] = static_cast<std::uint16_t>(2600 + 900 * swell);        // Hmax
        p.words[4] = static_cast<std::uint16_t>(600 + 80 * swell);          // Tm02, 0.01 s
        p.words[5] = static_cast<std::uint16_t>(900 + 150 * swell);         // Tp
        p.words[6] = static_cast<std::uint16_t>(560 + 60 * swell);          // Tz
        p.words[7] = static_cast<std::uint16_t>(18000 + 4000 * swell);      // DirTp, 0.01 deg
        p.words[8] = static_cast<std::uint16_t>(3000 + 500 * swell);        // SprTp
        p.words[9] = static_cast<std::uint16_t>(17000 + 3000 * swell);      // MeanDir
        p.errorCode = 1u << (slot % 12);
    }));
    Shown<CBurstTSProcGraph> s;
    auto& graph = s.graph;
    graph.CreateDefaultAxes();
    graph.AddQuantityAxis(39);
    graph.ApplyAxes();
    ASSERT_EQ(graph.FillHeaderSeries(f.doc), 1);
    const QImage image = s.Grab();
    EXPECT_GT(DrawnPixels(image), 1000);
    SaveScreenshot(image, "wave_parameter_graph");
}

TEST(WaveGraphPictures, BurstSamples)
{
    SeaFixture f;
    ASSERT_TRUE(f.OpenSea());
    f.doc.SetCurrentBurst(1);
    Shown<CBurstGraph> s;
    auto& graph = s.graph;
    graph.SetNewestFamily(f.doc.IsNewestFamily());
    graph.CreateDefaultAxes();
    graph.ApplyAxes();
    ASSERT_EQ(graph.FillBurstSamples(f.doc), 1);
    const QImage image = s.Grab();
    EXPECT_GT(DrawnPixels(image), 1000);
    SaveScreenshot(image, "wave_burst_graph");
}

TEST(WaveGraphPictures, Spectra)
{
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    SeaFixture f;
    ASSERT_TRUE(f.OpenSea());
    f.doc.SetCurrentBurst(2);
    ASSERT_TRUE(f.doc.LoadCurrentBurst());
    Shown<CBurstProcGraph> s;
    auto& graph = s.graph;
    graph.CreateDefaultAxes();
    graph.ApplyAxes();
    ASSERT_EQ(graph.FillSpectrum(f.doc), 1);
    const QImage image = s.Grab();
    EXPECT_GT(DrawnPixels(image), 1000);
    SaveScreenshot(image, "wave_spectrum_graph");
}

TEST(WaveGraphPictures, DirectionalSpectrum)
{
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    SeaFixture f;
    ASSERT_TRUE(f.OpenSea());
    f.doc.SetCurrentBurst(2);
    ASSERT_TRUE(f.doc.LoadCurrentBurst());
    Shown<CBurstContourGraph> s;
    auto& graph = s.graph;
    graph.SetSpectrumType(CBurstContourGraph::kPressureSpectrum);
    ASSERT_EQ(graph.FillDirectionalSpectrum(f.doc), 1);
    const QImage image = s.Grab();
    EXPECT_GT(DrawnPixels(image), 1000);
    SaveScreenshot(image, "wave_directional_spectrum_graph");
}

// The index of the contour colour a pixel shows, or -1.
int ContourIndex(QRgb px, const std::array<std::uint32_t, 37>& colours)
{
    for (int i = 0; i < 37; ++i) {
        const QRgb c = colours[static_cast<std::size_t>(i)];
        if (std::abs(qRed(px) - qRed(c)) + std::abs(qGreen(px) - qGreen(c)) + std::abs(qBlue(px) - qBlue(c)) <= 6)
            return i;
    }
    return -1;
}

TEST(WaveGraphPictures, ContourColoursRunInRampOrder)
{
    fw::RecordingProgressPane pane;
    AppState app;
    app.progressPane = &pane;
    wavetest::StandInWaveDoc doc;
    doc.SetAppState(&app);
    // Energy rising with frequency, the same in every direction.
    doc.frequencies = {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f};
    doc.step = 1.0 / 37.0;
    doc.info.m_config.m_waveSamplingMode = 0;
    doc.GetBurst().burstTime = fw::SYSTEMTIME{2023, 4, 0, 17, 10, 1, 0, 0};
    Shown<CBurstContourGraph> s;
    auto& graph = s.graph;
    graph.SetSpectrumType(CBurstContourGraph::kVelocitySpectrum);
    ASSERT_EQ(graph.FillDirectionalSpectrum(doc), 1);
    const auto colours = CBurstContourGraph::ContourColours();
    // The ramp's colours met along the middle row, left to right.
    const auto seenAlong = [&colours](const QImage& image) {
        const int row = image.height() / 2;
        std::vector<int> seen;
        for (int x = 0; x < image.width(); ++x) {
            const int i = ContourIndex(image.pixel(x, row), colours);
            if (i >= 0 && (seen.empty() || seen.back() != i))
                seen.push_back(i);
        }
        return seen;
    };
    const QImage image = s.Grab([&](const QImage& shot) { return seenAlong(shot).size() >= 5u; });
    SaveScreenshot(image, "wave_contour_ramp");
    const std::vector<int> seen = seenAlong(image);
    ASSERT_GE(seen.size(), 5u);
    // Left to right, low to high energy: blue first, red last, never back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.front(), 4);
    EXPECT_GE(seen.back(), 25);
}

} // namespace
