// The child frame of the wave documents offscreen: its main and pane views,
// the wave toolbars and pane titles, playback over the bursts, a burst
// chosen on the header chart, the zoom relay to the wave parameter pane, and
// pictures of a raw and a processed wave frame.
#include "views/childframe.h"

#include "charts/chartapi.h"
#include "framework/commandtable.h"
#include "framework/usermessage.h"
#include "seadocfixture.h"
#include "views/burstcontourview.h"
#include "views/burstprocview.h"
#include "views/burststsprocview.h"
#include "views/burstview.h"
#include "views/conttsview.h"
#include "views/pecontourview.h"
#include "views/profileview.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void SaveScreenshot(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// Frames in an area as the program makes them.
struct WaveFrames {
    WaveFrames()
    {
        RegisterChartClasses();
        RegisterViewClasses();
        RegisterTimeSeriesClasses();
        area.resize(1280, 800);
        router.SetActiveFrameSource([this]() -> fw::RoutedFrame* {
            return dynamic_cast<CChildFrame*>(area.currentSubWindow());
        });
    }
    ~WaveFrames()
    {
        for (QMdiSubWindow* w : area.subWindowList())
            delete w;
    }
    CChildFrame* AddFrame(fw::Document& doc)
    {
        CChildFrame* frame = CChildFrame::Create(doc, router);
        if (frame == nullptr)
            return nullptr;
        area.addSubWindow(frame);
        frame->InitialUpdateFrame();
        frame->ActivateFrame(3);
        frame->OnActivate();
        // As a document's read ends: every view reads its series.
        doc.UpdateAllViews(nullptr, 1);
        return frame;
    }
    fw::CommandRouter router;
    QMdiArea area;
};

std::vector<int> VisibleBars(CChildFrame& frame)
{
    std::vector<int> ids;
    for (int id : {208, 210, 211, 212, 213, 214, 221, 228})
        if (QToolBar* t = frame.ToolBar(id); t != nullptr && !t->isHidden())
            ids.push_back(id);
    return ids;
}

TEST(WaveFrame, RawWaveFrameHoldsTheHeaderViewAndThreeBurstPanes)
{
    viewtest::WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<CBurstTSView*>(frame->MainView()), nullptr);
    EXPECT_NE(dynamic_cast<CBurstView*>(frame->PaneView(CChildFrame::kTimeSeriesPane)), nullptr);
    EXPECT_NE(dynamic_cast<CBurstProcView*>(frame->PaneView(CChildFrame::kProfilePane)), nullptr);
    EXPECT_NE(dynamic_cast<CBurstContourView*>(frame->PaneView(CChildFrame::kSpectrumPane)), nullptr);
    ASSERT_NE(frame->Pane(CChildFrame::kSpectrumPane), nullptr);
    EXPECT_EQ(frame->Pane(CChildFrame::kProfilePane)->windowTitle(), "Energy spectrum");
    EXPECT_EQ(frame->Pane(CChildFrame::kSpectrumPane)->windowTitle(), "Spectrum contour");
    EXPECT_EQ(VisibleBars(*frame), (std::vector<int>{211, 212, 221, 228}));
    // The four views of the frame, in the workspace file's order.
    EXPECT_EQ(frame->GetArchivedViews().size(), 4u);
    for (ArchivedView* v : frame->GetArchivedViews())
        EXPECT_NE(v, nullptr);
    // A second activation leaves the three panes.
    frame->OnActivate();
    EXPECT_NE(frame->Pane(CChildFrame::kSpectrumPane), nullptr);
}

TEST(WaveFrame, ProcessedWaveFrameHoldsTheSpectrogramAndTheParameterPane)
{
    viewtest::ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<CPEContourView*>(frame->MainView()), nullptr);
    EXPECT_NE(dynamic_cast<CBurstTSProcView*>(frame->PaneView(CChildFrame::kTimeSeriesPane)), nullptr);
    EXPECT_NE(dynamic_cast<CBurstProcView*>(frame->PaneView(CChildFrame::kProfilePane)), nullptr);
    EXPECT_NE(dynamic_cast<CBurstContourView*>(frame->PaneView(CChildFrame::kSpectrumPane)), nullptr);
    EXPECT_EQ(VisibleBars(*frame), (std::vector<int>{213, 214, 221, 228}));
    auto* contour = dynamic_cast<CPEContourView*>(frame->MainView());
    ASSERT_NE(contour->GetGraph(), nullptr);
    EXPECT_EQ(contour->GetGraph()->GetQuantity(), 230);
}

TEST(WaveFrame, PlaybackStepsTheBurstsAndRefillsThePanes)
{
    viewtest::WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    frame->MovePlayback(-1);
    Drain();
    CPEGraph* burst = frame->PaneView(CChildFrame::kTimeSeriesPane)->GetGraph();
    ASSERT_NE(burst, nullptr);
    struct Case {
        int code;
        int burst;
    } const cases[] = {{-6, 1}, {-6, 2}, {-6, 3}, {-7, 4}, {-6, 0}, {-2, 0}};
    for (const Case& c : cases) {
        frame->MovePlayback(c.code);
        Drain();
        EXPECT_EQ(f.doc.GetCurrentBurst(), c.burst) << c.code;
        // (The missing slot's offset is the next burst's.)
        EXPECT_GT(burst->GetChart()->getInt(2120), 0) << c.code;
        // The header chart's time cursor follows.
        const std::vector<double> cursor = dynamic_cast<CPEView*>(frame->MainView())->GetGraph()->GetChart()->getDoubles(3218);
        ASSERT_FALSE(cursor.empty()) << c.code;
    }
    // Reaching the end stops playback and shows the first burst.
    EXPECT_EQ(frame->GetPlayState(), CChildFrame::kStopped);
}

TEST(WaveFrame, ABurstChosenOnTheHeaderChartMovesEveryPane)
{
    viewtest::WaveDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    Drain();
    // What the header view posts for a click on slot 3.
    ASSERT_TRUE(fw::PostUserMessage(frame, 2025, 0, 3));
    Drain();
    EXPECT_EQ(f.doc.GetCurrentBurst(), 3);
    CPEGraph* spectrum = frame->PaneView(CChildFrame::kProfilePane)->GetGraph();
    ASSERT_NE(spectrum, nullptr);
    EXPECT_GT(spectrum->GetChart()->getInt(2120), 0);
    // The quantity commands reach the burst pane first.
    CPEGraph* burst = frame->PaneView(CChildFrame::kTimeSeriesPane)->GetGraph();
    const bool had = burst->FindAxisIndex(6, -1) != -1;
    ASSERT_TRUE(w.router.Execute(33033));
    EXPECT_EQ(burst->FindAxisIndex(6, -1) != -1, !had);
}

TEST(WaveFrame, ZoomRelayReachesTheParameterPane)
{
    viewtest::ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    Drain();
    const double from = f.doc.GetFirstTime().GetOleDate() + 0.01;
    const double to = from + 0.02;
    ASSERT_TRUE(fw::PostUserMessage(frame, 2024, 0, 0, {from, to, 0.0, 1.0}));
    Drain();
    CPEGraph* parameters = frame->PaneView(CChildFrame::kTimeSeriesPane)->GetGraph();
    ASSERT_NE(parameters, nullptr);
    EXPECT_DOUBLE_EQ(parameters->XRange().minimum, from);
    EXPECT_DOUBLE_EQ(parameters->XRange().maximum, to);
}

TEST(WaveFrame, Pictures)
{
    {
        viewtest::WaveDocFixture f;
        ASSERT_TRUE(f.Open());
        WaveFrames w;
        CChildFrame* frame = w.AddFrame(f.doc);
        ASSERT_NE(frame, nullptr);
        frame->MovePlayback(1);
        w.area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.area));
        // The panes take their sizes once the frame shows.
        frame->OnActivate();
        Drain();
        QTest::qWait(50);
        SaveScreenshot(w.area.grab().toImage(), "wave_frame_raw");
    }
    viewtest::ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    frame->MovePlayback(3);
    w.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.area));
    frame->OnActivate();
    Drain();
    QTest::qWait(50);
    SaveScreenshot(w.area.grab().toImage(), "wave_frame_processed");
}

} // namespace
