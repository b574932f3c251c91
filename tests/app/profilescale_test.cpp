// The value axis of the "Profile" pane as a user meets it: the sample
// deployment opened through "Open Data File", profiles picked on the
// contour in "Select Profile" mode, the quantity switched on the child
// frame's toolbar, and "Clear Profile Graphs" taken from the main window.
// A profile that hardly varies is drawn over the least span of its
// quantity, centred on its values, not stretched into a zig-zag across the
// pane; an empty pane shows the quantity's range, after a clear as before.
// Pictures go to the build's screenshots/.
#include "samplewindow.h"
#include "screenshots.h"

#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "charts/chart.h"
#include "charts/chartmeanings.h"
#include "documents/conttsdoc.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/pecontourgraph.h"
#include "views/pecontourview.h"
#include "views/profilegraph.h"
#include "views/profileview.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The quantities of the profile graph.
constexpr int kSpeed = 0;
constexpr int kDirection = 1;
constexpr int kEast = 2;
constexpr int kWait = 60000;

// The sample's raw data window, its contour laid out.
struct SampleWindow : SampleRawWindow {
    SampleWindow()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Ready() && GridReady(); }, kWait));
    }

    bool Ready() const
    {
        return Found() && contour->GetGraph() != nullptr &&
               frame->ProfileView() != nullptr && frame->ProfileView()->GetProfileGraph() != nullptr &&
               Profile() != nullptr;
    }
    bool GridReady() const { return contour->GetGraph()->GetChart()->getInts(3049).size() == 4u; }
    pe::Chart* Profile() const
    {
        return dynamic_cast<pe::Chart*>(frame->ProfileView()->GetProfileGraph()->GetChart());
    }
    int ProfileQuantity() const { return frame->ProfileView()->GetProfileGraph()->GetQuantity(); }
    // The range the profile's value axis shows.
    QCPRange ValueRange() const { return Profile()->axisRects().front()->axis(QCPAxis::atBottom)->range(); }
    // The values of the curves drawn, missing ones left out.
    std::vector<float> Values() const
    {
        std::vector<float> v;
        for (float f : Profile()->getFloats(2135))
            if (!pe::IsNoValue(f))
                v.push_back(f);
        return v;
    }
    // A quantity from the toolbar; the profile follows it.
    bool Show(int command, int quantity)
    {
        Main().Router().Execute(command);
        return QTest::qWaitFor([&] { return ProfileQuantity() == quantity; }, kWait);
    }
    // A click on the contour's grid (fractions across and down) in "Select
    // Profile" mode; true once the profile holds that many curves.
    bool PickProfile(double fx, double fy, int curves)
    {
        auto* chartWindow = dynamic_cast<QWidget*>(contour->GetGraph()->GetChart());
        const std::vector<std::int32_t> grid = contour->GetGraph()->GetChart()->getInts(3049);
        const QPoint p(grid[0] + static_cast<int>((grid[2] - grid[0]) * fx),
                       grid[1] + static_cast<int>((grid[3] - grid[1]) * fy));
        QTest::mouseClick(Main().windowHandle(), Qt::LeftButton, {}, chartWindow->mapTo(&Main(), p));
        const bool picked =
            QTest::qWaitFor([&] { return Profile()->getInt(2115) == curves && !Values().empty(); }, kWait);
        EXPECT_TRUE(picked) << "curves " << Profile()->getInt(2115) << ", values " << Values().size();
        return picked;
    }
    // "Clear Profile Graphs" as the main window offers it.
    bool Clear()
    {
        QAction* clear = Main().Router().Action(fw::cmd::kClearProfileGraphs);
        if (clear == nullptr)
            return false;
        Main().Router().UpdateAll();
        if (!clear->isEnabled())
            return false;
        clear->trigger();
        return QTest::qWaitFor([&] { return Values().empty(); }, kWait);
    }
};

} // namespace

TEST(ProfileScale, AProfileOfLittleSpreadIsCentredOnItsQuantitysLeastSpan)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    w.Main().Router().Execute(fw::cmd::kSelectProfile);
    ASSERT_TRUE(w.PickProfile(0.4, 0.5, 1));

    struct Case {
        int command;
        int quantity;
        const char* picture;
    };
    const Case cases[] = {
        {quantitycommand::kDirection, kDirection, "profilescale_direction"},
        {quantitycommand::kSpeed, kSpeed, "profilescale_speed"},
        {quantitycommand::kEast, kEast, "profilescale_east"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(w.Show(c.command, c.quantity));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Values().empty(); }, kWait));
        const std::vector<float> values = w.Values();
        const auto [loAt, hiAt] = std::minmax_element(values.begin(), values.end());
        const double lo = *loAt;
        const double hi = *hiAt;
        const double least = LeastSpanOf(c.quantity);
        ASSERT_GT(least, 0.0);
        const QCPRange shown = w.ValueRange();
        // Every value stands inside the frame.
        EXPECT_LT(shown.lower, lo);
        EXPECT_GT(shown.upper, hi);
        EXPECT_GE(shown.size(), least * (1.0 - 1e-6)) << shown.lower << " " << shown.upper;
        if ((hi - lo) * 1.1 < least) {
            // The axis spans just the least span, the values in its middle.
            EXPECT_NEAR(shown.size(), least, least * 1e-6);
            EXPECT_NEAR(shown.center(), (lo + hi) / 2.0, least * 1e-6);
        }
        SaveScreenshot(w.frame->grab().toImage(), c.picture);
    }
    // The sample's directions hold within a tenth of a degree: the pane
    // shows them as the straight line they are, over some degrees.
    ASSERT_TRUE(w.Show(quantitycommand::kDirection, kDirection));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Values().empty(); }, kWait));
    const std::vector<float> directions = w.Values();
    const auto [lo, hi] = std::minmax_element(directions.begin(), directions.end());
    EXPECT_LT(*hi - *lo, 0.5f);
    EXPECT_GE(w.ValueRange().size(), 2.0);
}

TEST(ProfileScale, AnEmptyProfilePaneShowsTheRangeOfItsQuantityAfterAClear)
{
    SampleWindow w;
    ASSERT_TRUE(w.Ready());
    // The window opens on Speed, with no profile picked.
    ASSERT_TRUE(w.Values().empty());
    const QCPRange speed(ContourQuantityOf(kSpeed).minimum, ContourQuantityOf(kSpeed).maximum);

    w.Main().Router().Execute(fw::cmd::kSelectProfile);
    ASSERT_TRUE(w.PickProfile(0.3, 0.5, 1));
    ASSERT_TRUE(w.PickProfile(0.6, 0.5, 2));
    ASSERT_EQ(w.ProfileQuantity(), kSpeed);
    EXPECT_NE(w.ValueRange(), speed);
    SaveScreenshot(w.frame->grab().toImage(), "profilescale_speed_picked");
    ASSERT_TRUE(w.Clear());
    EXPECT_EQ(w.ProfileQuantity(), kSpeed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ValueRange() == speed; }, kWait))
        << w.ValueRange().lower << " " << w.ValueRange().upper;
    SaveScreenshot(w.frame->grab().toImage(), "profilescale_speed_cleared");

    // Another quantity on an empty pane shows its own range.
    ASSERT_TRUE(w.Show(quantitycommand::kDirection, kDirection));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return w.ValueRange() ==
                   QCPRange(ContourQuantityOf(kDirection).minimum, ContourQuantityOf(kDirection).maximum);
        },
        kWait))
        << w.ValueRange().lower << " " << w.ValueRange().upper;
    SaveScreenshot(w.frame->grab().toImage(), "profilescale_direction_cleared");
}
