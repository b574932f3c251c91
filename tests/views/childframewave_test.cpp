// The child frame of the wave documents offscreen: its main and pane views,
// the wave toolbars and pane titles, playback over the bursts, a burst
// chosen on the header chart, the zoom relay to the wave parameter pane, two
// frames through the document's workspace archive, and pictures of a raw and
// a processed wave frame.
#include "screenshots.h"
#include "views/childframe.h"

#include "charts/chartapi.h"
#include "framework/commandtable.h"
#include "framework/usermessage.h"
#include "seadocfixture.h"
#include "views/burstcontourgraph.h"
#include "views/burstcontourview.h"
#include "views/burstprocview.h"
#include "views/burststsprocview.h"
#include "views/burstview.h"
#include "views/conttsview.h"
#include "views/pecontourview.h"
#include "views/profileview.h"

#include "queuedcalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

void Drain() { EXPECT_TRUE(testwait::PostedEventsRun()); }

// The picture of `window` once its charts have drawn something: more than a
// few colours.
QImage Drawn(QWidget& window)
{
    const auto colours = [&window] {
        const QImage image = window.grab().toImage();
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); y += 5)
            for (int x = 0; x < image.width(); x += 5)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return colours() > 8u; }, 60000));
    return window.grab().toImage();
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

// What a frame shows, view by view in the workspace file's order: each
// graph's class, quantity and axis quantities, and a spectrum contour's
// spectrum type.
std::vector<std::string> FrameState(DocumentFrame& frame)
{
    std::vector<std::string> state;
    for (ArchivedView* archived : frame.GetArchivedViews()) {
        auto* view = dynamic_cast<CPEView*>(archived);
        if (view == nullptr) {
            state.emplace_back("not a chart view");
            continue;
        }
        std::string s = std::to_string(view->GetGraphCount()) + " graph(s):";
        for (int g = 0; g < view->GetGraphCount(); ++g) {
            const CPEGraph* graph = view->GetGraphAt(g);
            s += std::string(" ") + graph->GetRuntimeClassName() + " q" + std::to_string(graph->GetQuantity()) + " axes";
            for (int a = 0; a < graph->GetAxisCount(); ++a)
                s += " " + std::to_string(graph->GetAxisAt(a)->GetQuantity());
            if (const auto* contour = dynamic_cast<const CBurstContourGraph*>(graph))
                s += " spectrum " + std::to_string(contour->GetSpectrumType());
        }
        state.push_back(s);
    }
    return state;
}

// A command given to one view of a frame: the main view (-1) or a pane.
struct FrameCommand {
    int frame;
    int pane;
    int command;
};

// Two frames of a wave document, changed apart by the commands, are written
// through the document's archive and read back into a document that has its
// first frame (as the template makes it while a workspace is read): two
// frames open again, four views each, and every graph is as it was.
template <typename Fixture>
void ExpectTwoFramesThroughTheWorkspace(const std::vector<FrameCommand>& commands, int secondSpectrum)
{
    Fixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    f.doc.SetFrameOpener([&w](CMyDocument& doc) -> DocumentFrame* { return w.AddFrame(doc); });
    ASSERT_NE(w.AddFrame(f.doc), nullptr);
    ASSERT_NE(f.doc.OpenFrame(), nullptr);
    const std::vector<DocumentFrame*> frames = f.doc.GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    for (const FrameCommand& c : commands) {
        auto* frame = dynamic_cast<CChildFrame*>(frames.at(static_cast<std::size_t>(c.frame)));
        ASSERT_NE(frame, nullptr);
        fw::View* view = c.pane < 0 ? frame->MainView() : frame->PaneView(c.pane);
        ASSERT_NE(view, nullptr) << c.command;
        ASSERT_TRUE(view->ExecuteCommand(c.command)) << c.command;
    }
    Drain();
    const std::vector<std::string> first = FrameState(*frames[0]);
    const std::vector<std::string> second = FrameState(*frames[1]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first, second);
    fw::Archive out;
    f.doc.Serialize(out);

    Fixture g;
    ASSERT_TRUE(g.Open());
    WaveFrames back;
    g.doc.SetFrameOpener([&back](CMyDocument& doc) -> DocumentFrame* { return back.AddFrame(doc); });
    g.app.workspaceLoading = true;
    CChildFrame* made = back.AddFrame(g.doc);
    ASSERT_NE(made, nullptr);
    for (ArchivedView* v : made->GetArchivedViews())
        EXPECT_EQ(dynamic_cast<CPEView*>(v)->GetGraphCount(), 0);
    fw::Archive in(out.GetBuffer());
    g.doc.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    g.app.workspaceLoading = false;
    Drain();
    const std::vector<DocumentFrame*> restored = g.doc.GetFrames();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(back.area.subWindowList().size(), 2);
    EXPECT_EQ(FrameState(*restored[0]), first);
    EXPECT_EQ(FrameState(*restored[1]), second);
    for (DocumentFrame* frame : restored)
        for (ArchivedView* v : frame->GetArchivedViews())
            EXPECT_EQ(dynamic_cast<CPEView*>(v)->GetGraphCount(), 1);
    // The parameter pane shows its twelve status-line labels again.
    for (DocumentFrame* frame : restored)
        if (auto* parameters = dynamic_cast<CBurstTSProcView*>(
                dynamic_cast<CChildFrame*>(frame)->PaneView(CChildFrame::kTimeSeriesPane)))
            EXPECT_EQ(parameters->GetGraph()->GetChart()->getTexts(3214).size(), 12u);
    auto* contour = dynamic_cast<CBurstContourView*>(dynamic_cast<CChildFrame*>(restored[1])->PaneView(CChildFrame::kSpectrumPane));
    ASSERT_NE(contour, nullptr);
    ASSERT_NE(contour->GetContourGraph(), nullptr);
    EXPECT_EQ(contour->GetContourGraph()->GetSpectrumType(), secondSpectrum);
}

TEST(WaveFrame, TwoRawWaveFramesThroughTheWorkspace)
{
    ExpectTwoFramesThroughTheWorkspace<viewtest::WaveDocFixture>({
        {0, -1, 33029},                          // header: beam noise
        {1, CChildFrame::kTimeSeriesPane, 33033}, // burst: correlation all beams
        {1, CChildFrame::kSpectrumPane, 33048},   // contour: AST spectrum
    }, CBurstContourGraph::kAstSpectrum);
}

TEST(WaveFrame, TwoProcessedWaveFramesThroughTheWorkspace)
{
    ExpectTwoFramesThroughTheWorkspace<viewtest::ProcessedDocFixture>({
        {0, CChildFrame::kTimeSeriesPane, 33036}, // parameters: status flags
        {1, -1, 33045},                           // spectrogram
        {1, CChildFrame::kSpectrumPane, 33050},   // contour: pressure spectrum
    }, CBurstContourGraph::kPressureSpectrum);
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.area, 60000));
        // The panes take their sizes once the frame shows.
        frame->OnActivate();
        Drain();
        SaveScreenshot(Drawn(w.area), "wave_frame_raw");
    }
    viewtest::ProcessedDocFixture f;
    ASSERT_TRUE(f.Open());
    WaveFrames w;
    CChildFrame* frame = w.AddFrame(f.doc);
    ASSERT_NE(frame, nullptr);
    frame->MovePlayback(3);
    w.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.area, 60000));
    frame->OnActivate();
    Drain();
    SaveScreenshot(Drawn(w.area), "wave_frame_processed");
}

} // namespace
