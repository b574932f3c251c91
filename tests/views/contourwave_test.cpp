// The contour view over a processed wave document: the spectrograms over
// time and frequency, the frequency rows by quantity and method, the burst
// picked in the cursor mode, the read-out and the playback cursor, on the
// call-recording chart; and a picture of the spectrogram.
#include "views/pecontourview.h"

#include "charts/chartapi.h"
#include "charts/fakechart.h"
#include "framework/usermessage.h"
#include "platform/dateformat.h"
#include "platform/strformat.h"
#include "seadocfixture.h"
#include "views/pecontourgraph.h"
#include "views/profileview.h"

#include "queuedcalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using viewtest::ProcessedDocFixture;

// Runs the contour view on a processed wave document, again with a fake chart and a sink that
// stands for the frame. WaveContourFixture chooses the processing method, opens the document,
// creates the view and maps the 400 x 300 pixels of the grid linearly onto time and frequency.
// Tests click, move the mouse, execute commands or post playback messages, and compare the chart's
// properties and the recorded messages after Drain. The last test uses no fake and saves a picture
// of the real chart.
constexpr int kGridLeft = 50;
constexpr int kGridTop = 20;
constexpr int kGridWidth = 400;
constexpr int kGridHeight = 300;

// Stands for the child frame: records the messages posted to it.
class MessageSink : public QObject {
public:
    struct Message {
        int message;
        std::intptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Message> messages;
    int Count(int message) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.message == message ? 1 : 0;
        return n;
    }

protected:
    // QObject::event passes events of the user types on to this method, so overriding it is enough
    // and other events keep their normal handling.
    void customEvent(QEvent* event) override
    {
        if (const auto* m = fw::UserMessageEvent::From(event))
            messages.push_back({m->Message(), m->WParam(), m->LParam()});
    }
};

// Runs the posted messages (the picks behind the releases among them), and
// those they post in turn.
void Drain() { EXPECT_TRUE(testwait::PostedEventsRun()); }

struct FakeChartFactory {
    FakeChartFactory()
    {
        // The rectangle and the parent widget are ignored: the fake has no window, only the id.
        CPEGraph::SetChartFactory([](const QRect&, QWidget*, int id) -> std::unique_ptr<pe::ChartApi> {
            return std::make_unique<pe::FakeChart>(id);
        });
    }
    ~FakeChartFactory() { CPEGraph::SetChartFactory(nullptr); }
};

// A contour view over the processed sea document, its image fitted to the
// fake chart's grid (pixels map linearly onto the whole time and frequency
// range).
struct WaveContourFixture {
    explicit WaveContourFixture(int method = 1)
    {
        RegisterViewClasses();
        // The method goes into the workspace before the document is opened, so that the document
        // takes it over.
        GetWorkspaceWaveProcParam(&f.app).m_method = method;
        EXPECT_TRUE(f.Open());
        view.frameObject = &sink;
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.OnUpdate(nullptr, 1);
        graph = view.GetContourGraph();
        chart = dynamic_cast<pe::FakeChart*>(graph->GetChart());
        chart->setComputed(3049, {kGridLeft, kGridTop, kGridLeft + kGridWidth, kGridTop + kGridHeight});
        // The same linear mapping in both directions: 0 is pixels to graph units, otherwise graph
        // units to pixels. It asks the grid on each call, so it stays right when a command changes
        // the frequency rows.
        chart->setMapping([this](int, int& px, int& py, double& x, double& y, int direction) {
            const CContourData& g = view.Grid();
            const double xs = g.GetXStart();
            const double xe = g.GetXEnd();
            const double y0 = g.GetYMinimum();
            const double y1 = g.GetYMaximum();
            if (direction == 0) {
                x = xs + (px - kGridLeft) * (xe - xs) / kGridWidth;
                // The frequency is measured down from the upper end, because pixel rows grow
                // downwards: row 20 gives y1 and row 320 gives y0.
                y = y1 - (py - kGridTop) * (y1 - y0) / kGridHeight;
            } else {
                px = static_cast<int>(std::lround(kGridLeft + (x - xs) / (xe - xs) * kGridWidth));
                py = static_cast<int>(std::lround(kGridTop + (y1 - y) / (y1 - y0) * kGridHeight));
            }
            return true;
        });
        view.PlaceOverlays(false);
        Drain();
        // After the drain, so that the tests see only the messages they cause themselves.
        sink.messages.clear();
    }
    // The mouse over burst slot `point`, frequency row `row`.
    void MouseAt(int point, int row)
    {
        const CContourData& g = view.Grid();
        // The centre of the slot and of the row, where rounding to a pixel cannot lead into a
        // neighbour.
        double x = g.GetXStart() + (point + 0.5) * g.GetStepDays();
        double y = g.GetYMinimum() + (row + 0.5) * g.GetRowStep();
        int px = 0;
        int py = 0;
        chart->convert(0, px, py, x, y, 1);
        chart->setComputed(2637, {px, py});
    }
    void Click(int point, int row)
    {
        MouseAt(point, row);
        // All zeros: no marker is under the mouse, so a click is a pick and not a removal.
        chart->setComputed(2610, {0, 0, 0});
        chart->sendNotification(pe::note::kLeftPress);
        chart->sendNotification(pe::note::kLeftRelease);
        Drain();
    }
    double PointTime(int point)
    {
        double t = 0.0;
        chart->get2D(3013, 0, point, t);
        return t;
    }

    FakeChartFactory factory;
    ProcessedDocFixture f;
    MessageSink sink;
    CPEContourView view{&f.doc};
    CPEContourGraph* graph = nullptr;
    pe::FakeChart* chart = nullptr;
};

TEST(WaveContour, StartsOnTheEnergySpectrogramOverFrequency)
{
    WaveContourFixture fx;
    ASSERT_NE(fx.graph, nullptr);
    EXPECT_EQ(fx.graph->GetQuantity(), 230);
    EXPECT_EQ(fx.chart->getText(3005), "Frequency (Hz)");
    // A point per burst slot, a slot every burst interval.
    EXPECT_EQ(fx.chart->getInt(2120), ProcessedDocFixture::kSlots);
    const CContourData& g = fx.view.Grid();
    const double step = fx.f.doc.GetWaveFrequencyStep();
    ASSERT_GT(step, 0.0);
    // The first row is centred on the start frequency, so the lower edge lies half a step below
    // it.
    EXPECT_NEAR(g.GetYMinimum(), fx.f.doc.GetWaveStartFrequency() - step / 2.0, 1e-9);
    EXPECT_EQ(g.GetStep(), ProcessedDocFixture::kInterval);
    EXPECT_DOUBLE_EQ(fx.graph->YRange().minimum, g.GetYMinimum());
    EXPECT_DOUBLE_EQ(fx.graph->YRange().maximum, g.GetYMaximum());
    // The range goes to the frame.
    fx.view.OnUpdate(nullptr, 1);
    Drain();
    ASSERT_EQ(fx.sink.Count(2024), 1);
    // The image fills from the document's spectrogram.
    EXPECT_TRUE(fx.view.RebuildContour(QRect(0, 0, kGridWidth, kGridHeight)));
    EXPECT_TRUE(fx.view.Grid().HasColourRange());
    // The grid can also hold missing values, so a single positive one is enough to show that it
    // was filled.
    bool any = false;
    for (float v : fx.view.Grid().Grid())
        any = any || v > 0.0f;
    EXPECT_TRUE(any);
    EXPECT_FALSE(fx.f.pane.shown.empty());
    EXPECT_EQ(fx.f.pane.shown.back(), "Reading processed wave data...  ");
}

TEST(WaveContour, DirectionQuantitiesOfTheSurfaceTrackMethodReachHalfAsFar)
{
    struct Case {
        int method;
        int command;
        int quantity;
        bool halved;
    } const cases[] = {
        {4, 33044, 235, true},  {4, 33045, 236, true},  {4, 33043, 231, false},
        {1, 33044, 235, false}, {1, 33045, 236, false}, {4, 33042, 230, false},
    };
    for (const Case& c : cases) {
        WaveContourFixture fx(c.method);
        ASSERT_EQ(fx.f.doc.GetWaveMethod(), c.method);
        double last = fx.f.doc.GetWaveEndFrequency();
        const double highest = fx.f.doc.GetFileInfo().m_config.GetHalfWaveSamplingRate();
        // A rate of 0 means no limit; without the test it would shrink the range to nothing.
        if (highest > 0.0)
            last = std::min(last, highest);
        // Limit first, then halve: an end of 1.2 with a limit of 1.0 gives 0.5, while the other
        // order would give 0.6.
        if (c.halved)
            last /= 2.0;
        CContourData expected;
        // The expected edge goes through the same geometry code as the view, so both have the same
        // whole number of rows.
        expected.SetFrequencyGeometry(fx.f.doc.GetWaveStartFrequency(), last, fx.f.doc.GetWaveFrequencyStep());
        ASSERT_TRUE(fx.view.ExecuteCommand(c.command));
        EXPECT_EQ(fx.graph->GetQuantity(), c.quantity);
        EXPECT_DOUBLE_EQ(fx.view.Grid().GetYMaximum(), expected.GetYMaximum()) << c.method << " " << c.command;
        EXPECT_DOUBLE_EQ(fx.graph->YRange().maximum, expected.GetYMaximum()) << c.method << " " << c.command;
        // An update keeps the quantity's rows.
        fx.view.OnUpdate(nullptr, 1);
        EXPECT_DOUBLE_EQ(fx.view.Grid().GetYMaximum(), expected.GetYMaximum()) << c.method << " " << c.command;
    }
}

TEST(WaveContour, AClickInTheCursorModePicksTheBurst)
{
    WaveContourFixture fx;
    fx.view.SetMouseMode(2);
    fx.Click(2, 5);
    // The time cursor and one thick cyan marker at burst 3 (point 2).
    const std::vector<double> cursor = fx.chart->getDoubles(3218);
    // The first element is read next, so an empty list has to end the test here.
    ASSERT_FALSE(cursor.empty());
    EXPECT_DOUBLE_EQ(cursor[0], fx.PointTime(2));
    ASSERT_EQ(fx.graph->XLines().GetCount(), 1);
    const CPEAnnotation* marker = fx.graph->XLines().GetAt(0);
    EXPECT_EQ(marker->GetText(), "|TP3");
    EXPECT_EQ(marker->GetColor(), static_cast<std::int32_t>(0xFF00FFFFu));
    EXPECT_EQ(marker->GetLineType(), 5);
    EXPECT_DOUBLE_EQ(marker->GetPosition(), fx.PointTime(2));
    ASSERT_EQ(fx.sink.Count(2025), 1);
    // The message carries the point counted from 0, while the label TP3 counts from 1.
    EXPECT_EQ(fx.sink.messages.back().lParam, 2);
    // A second click moves the one marker.
    fx.Click(4, 1);
    // A wave view keeps a single marker and moves it, unlike the profile view, where a second
    // click adds one.
    ASSERT_EQ(fx.graph->XLines().GetCount(), 1);
    EXPECT_EQ(fx.graph->XLines().GetAt(0)->GetText(), "|TP5");
    EXPECT_EQ(fx.sink.messages.back().lParam, 4);
    EXPECT_EQ(fx.sink.Count(2026) + fx.sink.Count(2027), 0);
}

TEST(WaveContour, OutsideTheCursorModeAClickPicksNothing)
{
    // In mouse mode 1 a profile view would pick a cell here; over wave data it picks neither a
    // cell nor a burst.
    for (int mode : {0, 1}) {
        WaveContourFixture fx;
        fx.view.SetMouseMode(mode);
        fx.Click(2, 5);
        EXPECT_EQ(fx.graph->XLines().GetCount(), 0) << mode;
        EXPECT_EQ(fx.graph->YLines().GetCount(), 0) << mode;
        EXPECT_TRUE(fx.sink.messages.empty()) << mode;
    }
}

TEST(WaveContour, ReadoutInTheCursorModeGivesTheFrequency)
{
    fw::ScopedDateFormat pinned("%d.%m.%Y", "%H:%M:%S");
    // The fraction 0.4375 of a day is 10.5 hours, hence 10:30. The frequency is rounded to two
    // decimals and padded to seven characters.
    EXPECT_EQ(CPEContourView::FormatReadout(45033.4375, 0.126, 1.5, "Frequency"),
              "Time: 17.04.2023 10:30:00, Frequency:    0.13, Value:   1.500");
    WaveContourFixture fx;
    ASSERT_TRUE(fx.view.RebuildContour(QRect(0, 0, kGridWidth, kGridHeight)));
    struct Case {
        int mode;
        bool shown;
    } const cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        // The cases share one view, so the text is emptied to keep an earlier read-out from
        // counting.
        fx.chart->set2DText(2954, 0, 0, "");
        fx.view.SetMouseMode(c.mode);
        fx.MouseAt(3, 10);
        fx.chart->sendNotification(pe::note::kMouseMove);
        std::string shown;
        fx.chart->get2DText(2954, 0, 0, shown);
        if (!c.shown) {
            EXPECT_EQ(shown.find("Time:"), std::string::npos) << c.mode;
            continue;
        }
        const CContourData& g = fx.view.Grid();
        // Row 10 plus half a row, the same centre that MouseAt aims at. The time fits as well:
        // slot 3 is 30 minutes after the first at 10:00.
        const double frequency = g.GetYMinimum() + 10.5 * g.GetRowStep();
        // Ends before the number, because the value depends on the processing.
        const std::string prefix = fw::Format("Time: 17.04.2023 10:30:00, Frequency: %7.2f, Value: ", frequency);
        EXPECT_EQ(shown.substr(0, prefix.size()), prefix) << shown;
        EXPECT_EQ(fx.chart->getInt(2617), 1);
        EXPECT_EQ(fx.chart->getInt(2619), 3);
    }
}

TEST(WaveContour, PlaybackFromTheFrameMovesTheTimeCursor)
{
    WaveContourFixture fx;
    // Forwards, further forwards and back to 0, which is the first burst and not a sign for no
    // position.
    for (int burst : {1, 5, 0}) {
        ASSERT_TRUE(fw::PostUserMessage(&fx.view, 2025, 0, burst));
        Drain();
        const std::vector<double> cursor = fx.chart->getDoubles(3218);
        ASSERT_FALSE(cursor.empty());
        EXPECT_DOUBLE_EQ(cursor[0], fx.PointTime(burst));
    }
    // No time markers and no message back.
    EXPECT_EQ(fx.graph->XLines().GetCount(), 0);
    EXPECT_EQ(fx.sink.Count(2027), 0);
}

TEST(WaveContour, FullGridForTheDataExport)
{
    WaveContourFixture fx;
    // Hint 2 loads the full grid into the chart, where hint 1 in the other tests sets up the
    // normal display.
    fx.view.OnUpdate(nullptr, 2);
    // One series per frequency bin, a point per slot; the missing slot 2
    // holds no value.
    const int bins = fx.f.doc.GetWaveFrequencyCount();
    ASSERT_GT(bins, 0);
    EXPECT_EQ(fx.chart->getInt(2115), bins);
    EXPECT_EQ(fx.chart->getInt(2120), ProcessedDocFixture::kSlots);
    const std::vector<float> values = fx.chart->getFloats(2140);
    const std::vector<double> x = fx.chart->getDoubles(3013);
    const std::size_t n = ProcessedDocFixture::kSlots;
    // The values lie row after row: bin r, slot c is at r * n + c.
    ASSERT_EQ(values.size(), static_cast<std::size_t>(bins) * n);
    ASSERT_EQ(x.size(), values.size());
    float largest = 0.0f;
    for (int r = 0; r < bins; ++r) {
        // Every row carries the slot times.
        for (std::size_t c = 0; c < n; ++c)
            EXPECT_EQ(x[static_cast<std::size_t>(r) * n + c], x[c]);
        // Slot 1 is taken because it holds a burst, and the largest value over all bins because a
        // single bin may be empty.
        largest = std::max(largest, values[static_cast<std::size_t>(r) * n + 1]);
    }
    EXPECT_GT(largest, 0.0f);
    // Slots are 600 s apart, and times are in days.
    EXPECT_NEAR(x[1] - x[0], 600.0 / 86400.0, 1e-9);
}

TEST(WaveContour, Picture)
{
    ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    RegisterViewClasses();
    // No chart factory is set in this test, so the view creates its real chart.
    CPEContourView view(&f.doc);
    view.resize(640, 420);
    view.OnInitialUpdate();
    view.OnUpdate(nullptr, 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    Drain();
    QImage image;
    QSet<QRgb> colours;
    const auto look = [&] {
        image = view.grab().toImage();
        // Each look starts from nothing, so colours of an earlier, half-painted state are not
        // counted.
        colours.clear();
        // Every third pixel in both directions is enough to count colours and keeps the repeated
        // looks short.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        return colours.size() > 12;
    };
    // The spectrogram painted (the chart redraws once the image window's
    // paint has made the grid).
    (void)QTest::qWaitFor(look, 60000);
    look();
    // The directory is made first, because saving an image does not create it.
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR) + "/wave_spectrogram_view.png"));
    EXPECT_GT(colours.size(), 12);
}

} // namespace
