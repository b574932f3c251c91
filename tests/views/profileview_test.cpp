// The profile view offscreen: its graph, the curves of the main view's
// markers, the range messages and the archive.
#include "screenshots.h"
#include "views/profileview.h"

#include "charts/chartapi.h"
#include "charts/peaxis.h"
#include "docfixture.h"
#include "platform/archive.h"
#include "views/pecontourgraph.h"
#include "views/profilegraph.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the profile view beside a main view whose contour graph holds the markers, both over one
// small document. OnInitialUpdate gives the view its profile graph, SwitchSeries then builds the
// curves from the contour's lines, and scale messages change the graph's range. The document
// fixture is declared before the view that takes its address, so it is built first and destroyed
// last.
struct ViewFixture {
    ViewFixture()
    {
        // Registration comes ahead of AddGraph, which is given the graph's class by name.
        RegisterViewClasses();
        EXPECT_TRUE(f.Read(6, 100));
        main.resize(400, 300);
        view.resize(300, 400);
        view.mainView = &main;
        contour = dynamic_cast<CPEContourGraph*>(main.AddGraph("CPEContourGraph"));
        contour->InitDefaults();
        contour->SetQuantity(0);
        contour->SetYScale(1, 3, -0.62, -0.01);
    }
    viewtest::DocFixture f;
    CPEView main{nullptr};
    CProfileView view{&f.doc};
    CPEContourGraph* contour = nullptr;
};

TEST(ProfileView, ThreeMarkersGiveThreeCurves)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    CProfileGraph* graph = v.view.GetProfileGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetChart()->getText(2105), "** No profile **");
    // Each constant exceeds the largest int32, so without the casts the braces would reject it as
    // narrowing.
    const std::int32_t colours[3] = {static_cast<std::int32_t>(0xFFFF0000u), static_cast<std::int32_t>(0xFF0000FFu),
                                     static_cast<std::int32_t>(0xFF00A000u)};
    for (int i = 0; i < 3; ++i)
        v.contour->XLines().Add(("|TP" + std::to_string(2 * i + 1)).c_str(), 0.0, 2 * i, 0, colours[i]);
    v.view.SwitchSeries(graph, CProfileGraph::kProfileAxis, false);
    ASSERT_EQ(graph->GetAxisCount(), 1);
    EXPECT_EQ(graph->GetAxisAt(0)->GetSubsetCount(), 3);
    EXPECT_EQ(graph->GetChart()->getInt(2115), 3);
    EXPECT_EQ(graph->GetChart()->getText(2105), "Speed (m/s)");
    v.view.show();
    // The window has up to 60000 ms to appear, so that the picture is not grabbed before it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view, 60000));
    SaveScreenshot(v.view.grab().toImage(), "profile_view");
}

TEST(ProfileView, RangeMessages)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    CProfileGraph* graph = v.view.GetProfileGraph();
    ASSERT_NE(graph, nullptr);
    // The last two elements are the Y limits: 3.0 becomes the minimum and 9.0 the maximum.
    const double range[4] = {0.0, 1.0, 3.0, 9.0};
    EXPECT_EQ(v.view.OnScaleMessage(2, range), 1);
    EXPECT_EQ(graph->YRange().minimum, 3.0);
    EXPECT_EQ(graph->YRange().maximum, 9.0);
    EXPECT_EQ(v.view.range_[3], 9.0);
    const double zoom[4] = {0.0, 1.0, 4.0, 6.0};
    v.view.OnScaleMessage(3, zoom);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The undo gets the same array as the zoom, yet its limits 4.0 and 6.0 must not be in force
    // afterwards.
    v.view.OnScaleMessage(6, zoom);
    // After the undo the graph shows its whole range again.
    graph->GetViewRange(x0, x1, y0, y1);
    // Only the zoomed pair is ruled out; the exact range after the undo is left open.
    EXPECT_FALSE(y0 == 4.0 && y1 == 6.0);
}

TEST(ProfileView, Archive)
{
    // A view with a graph reads back with one; one stored without reads
    // back without and makes none.
    for (bool withGraph : {true, false}) {
        ViewFixture v;
        if (withGraph)
            v.view.OnInitialUpdate();
        fw::Archive out;
        v.view.Serialize(out);
        ViewFixture w;
        // With the workspace marked as loading, OnInitialUpdate makes no graph, so a graph counted
        // after reading can only come from the archive.
        w.f.app.workspaceLoading = true;
        w.view.OnInitialUpdate();
        ASSERT_EQ(w.view.GetGraphCount(), 0);
        fw::Archive in(out.GetBuffer());
        w.view.Serialize(in);
        // Reading must consume exactly what was written, or whatever follows the view in an
        // archive would be read from the wrong place.
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(w.view.GetGraphCount(), withGraph ? 1 : 0);
    }
    // A damaged count.
    fw::Archive bad;
    std::int32_t count = 1000;
    // The archive holds the count of 1000 and nothing behind it, and reading has to end in an
    // exception.
    bad.Exchange(count);
    ViewFixture d;
    fw::Archive in(bad.GetBuffer());
    EXPECT_THROW(d.view.Serialize(in), fw::ArchiveException);
}

} // namespace
