// The time-series pane offscreen: its default graph, the "Current" toolbar
// with the cell markers of the contour view and the depth-cell question, the
// follow-up of changed markers, the relayed ranges and the archive.
#include "screenshots.h"
#include "views/conttsview.h"

#include "charts/chartapi.h"
#include "charts/depthcelldlg.h"
#include "charts/peaxis.h"
#include "docfixture.h"
#include "documents/graphdata.h"
#include "format/qmconf.h"
#include "framework/prompter.h"
#include "platform/archive.h"
#include "views/conttsgraph.h"
#include "views/pecontourgraph.h"
#include "views/profileview.h"

#include <QDir>
#include <QImage>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Pixels of exactly `argb` in the image.
int CountColour(const QImage& image, std::uint32_t argb)
{
    // The conversion gives the pixels one known layout, and the alpha byte is then forced to FF,
    // so `argb` must have FF there as well. Pixels blended at the edge of a line do not match,
    // which is why the tests ask for a minimum and not for an exact number.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += (rgb.pixel(x, y) | 0xFF000000u) == argb ? 1 : 0;
    return n;
}

// Toolbar command ids, which are numbered apart from the axis quantities they open: kSpeed opens
// the per-cell quantity 13, kSpeedDirection the whole-axis quantity 0, kSensors 7 and kAttitude 8.
constexpr int kSpeed = 32968;
constexpr int kVelocityBeam4 = 32979;
constexpr int kCorrelationAverage = 32989;
constexpr int kStatus = 32990;
constexpr int kSpeedDirection = 32993;
constexpr int kSensors = 32999;
constexpr int kAttitude = 33000;

// A time-series view beside a main view whose contour graph holds the cell
// markers, on a document read from a file of the given kind.
struct ViewFixture {
    explicit ViewFixture(const testdata::DataFileSpec& spec = testdata::DataFileSpecFor(".wpr"), int steps = 30)
    {
        // The classes are registered first, because AddGraph below creates the contour graph by
        // its class name.
        RegisterViewClasses();
        // An EXPECT and not an ASSERT, since the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(f.ReadSpec(spec, steps));
        main.resize(400, 300);
        view.resize(640, 420);
        // This link is how the time-series view reaches the cell markers: they belong to a graph
        // of the main view, not to the view under test.
        view.mainView = &main;
        contour = main.AddGraph("CPEContourGraph");
        contour->InitDefaults();
    }
    // Cell markers as the contour view sets them: the cell index as point
    // index, the next free colour.
    void MarkCells(std::initializer_list<int> cells)
    {
        // Calls add up, they do not replace: marking 2 and later 6 leaves both cells marked until
        // the markers are removed.
        for (int c : cells)
            contour->YLines().Add(("|RC" + std::to_string(c + 1)).c_str(), 0.5 * c, c, 0,
                                  CAnnotations::kAutomaticColour);
    }
    CContTSGraph* Graph() const { return view.GetTimeSeriesGraph(); }
    // Axis titles of the graph, top first.
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> t;
        for (int i = 0; i < Graph()->GetAxisCount(); ++i)
            t.push_back(Graph()->GetAxisAt(i)->GetTitle());
        return t;
    }
    fw::CommandState State(int id)
    {
        fw::CommandState s;
        s.id = id;
        // A failed lookup is reported without stopping, because a function that returns a value
        // cannot use the fatal form.
        EXPECT_TRUE(view.UpdateCommand(s));
        return s;
    }

    // The order of the members matters: the document is built before the view that gets its
    // address and destroyed after it, and the main view likewise outlives the view that points at
    // it.
    viewtest::DocFixture f;
    CPEView main{nullptr};
    CContTSView view{&f.doc};
    CPEGraph* contour = nullptr;
};

// The standard profiler file reduced to one cell, for the case in which there is no cell to
// choose.
testdata::DataFileSpec OneCellProfiler()
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".prf");
    spec.cells = 1;
    return spec;
}

fw::ScriptedPrompter Prompter()
{
    // A message box that no test step expects is recorded as a failure, with its text.
    return fw::ScriptedPrompter([](const std::string& m) { ADD_FAILURE() << m; });
}

TEST(ContTSView, DefaultGraphShowsSensorsAndAttitude)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    ASSERT_EQ(v.view.GetGraphCount(), 1);
    ASSERT_NE(v.Graph(), nullptr);
    EXPECT_EQ(v.Titles(), (std::vector<std::string>{"Pressure (m)", "Heading (deg)"}));
    EXPECT_EQ(v.Graph()->GetAxisAt(0)->GetQuantity(), 7);
    EXPECT_EQ(v.Graph()->GetAxisAt(1)->GetQuantity(), 8);
    // The initial update builds the axes but loads no data; this notification makes the view fill
    // the chart.
    v.f.doc.UpdateAllViews(nullptr, CContTSDoc::kHintNewSeries);
    pe::ChartApi& c = *v.Graph()->GetChart();
    EXPECT_EQ(c.getInt(2120), v.f.doc.GetPointCount());
    // Two sensor series, pressure and temperature, and three of attitude: heading, pitch and roll.
    EXPECT_EQ(c.getInt(2115), 5);
    v.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view, 60000));
    const QImage image = v.view.grab().toImage();
    SaveScreenshot(image, "conttsview_default");
    // Pressure and heading in green, temperature and pitch in red.
    EXPECT_GT(CountColour(image, 0xFF00FF00u), 50);
    EXPECT_GT(CountColour(image, 0xFFFF0000u), 50);
}

TEST(ContTSView, NoDefaultGraphWhileAWorkspaceIsRead)
{
    ViewFixture v;
    // The flag must be set before the initial update, which decides there whether to build the
    // default graph.
    v.f.app.workspaceLoading = true;
    v.view.OnInitialUpdate();
    EXPECT_EQ(v.view.GetGraphCount(), 0);
    // Commands without a graph do nothing and are disabled.
    EXPECT_TRUE(v.view.ExecuteCommand(kSensors));
    EXPECT_FALSE(v.State(kSensors).enabled);
}

TEST(ContTSView, SpeedForTwoMarkedCells)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    // The markers go into the contour graph of the main view; the command then finds them there
    // and makes one series per marked cell.
    v.MarkCells({2, 6});
    ASSERT_TRUE(v.view.ExecuteCommand(kSpeed));
    ASSERT_EQ(v.Titles(), (std::vector<std::string>{"Pressure (m)", "Heading (deg)", "Speed (m/s)"}));
    const CPEAxis* axis = v.Graph()->GetAxisAt(2);
    EXPECT_EQ(axis->GetQuantity(), 13);
    ASSERT_EQ(axis->GetSubsetCount(), 2);
    const char* labels[] = {"Speed 3", "Speed 7"};
    const int cells[] = {2, 6};
    pe::ChartApi& c = *v.Graph()->GetChart();
    const std::vector<float> y = c.getFloats(2140);
    const int points = v.f.doc.GetPointCount();
    for (int i = 0; i < 2; ++i) {
        const CPESubset* s = axis->GetSubset(i);
        EXPECT_EQ(s->GetLabel(), labels[i]);
        EXPECT_EQ(s->GetColor(), v.contour->YLines().GetColor(i));
        // The series hold their cells' speeds.
        const double* times = nullptr;
        const float* speed = nullptr;
        ASSERT_EQ(v.f.doc.GetGraphData().GetSeries(0, cells[i], &times, &speed), points);
        // The chart index counts the series over the whole graph, not within the axis. The default
        // axes hold five, so the two speed series are numbers 5 and 6 and start at 5 * points and
        // 6 * points.
        const auto first = static_cast<std::size_t>(s->GetChartIndex() * points);
        // The size is checked first, so that a load that came out too short ends the test before
        // the loop reads past the array.
        ASSERT_GE(y.size(), first + static_cast<std::size_t>(points));
        for (int p = 0; p < points; ++p)
            EXPECT_EQ(y[first + static_cast<std::size_t>(p)], speed[p]);
    }
    EXPECT_TRUE(v.State(kSpeed).checked);
    v.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view, 60000));
    const QImage image = v.view.grab().toImage();
    SaveScreenshot(image, "conttsview_speed_cells");
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(CountColour(image, static_cast<std::uint32_t>(v.contour->YLines().GetColor(i))), 20) << i;
}

// "Speed/Direction" on 20 cells asks for the cell: the spin starts at 1 and
// runs to 20; cell 5 is index 4.
TEST(ContTSView, SpeedDirectionAsksForTheCell)
{
    struct Case {
        bool accept;
        int spin;
        const char* speed; // null: nothing added
        int number;
    };
    // A cell from the middle, the highest one the spin box allows, and a cancelled dialog, which
    // must leave the two default axes as they are.
    for (const Case k : {Case{true, 5, "Speed 5", 4}, Case{true, 20, "Speed 20", 19}, Case{false, 5, nullptr, 0}}) {
        ViewFixture v;
        v.view.OnInitialUpdate();
        fw::ScriptedPrompter prompter = Prompter();
        // The scripted step stands in for the user: it runs when the command opens its dialog,
        // checks the limits and then accepts or rejects. It captures the case by reference, which
        // holds because the dialog opens and closes within the same pass of the loop.
        prompter.RunDialog([&k](QDialog& d) {
            auto* dialog = dynamic_cast<CDepthCellDlg*>(&d);
            EXPECT_NE(dialog, nullptr);
            // The lambda returns an int, so it cannot stop with a fatal assertion; a dialog of
            // another type is reported and then rejected.
            if (dialog == nullptr)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->CellSpin()->value(), 1);
            EXPECT_EQ(dialog->CellSpin()->minimum(), 1);
            EXPECT_EQ(dialog->CellSpin()->maximum(), viewtest::kCells);
            if (!k.accept)
                return int(QDialog::Rejected);
            dialog->CellSpin()->setValue(k.spin);
            dialog->accept();
            return dialog->result();
        });
        // Declared after the prompter it installs, so it goes out of scope first and the prompter
        // is still alive at that moment.
        fw::ScopedPrompter scoped(prompter);
        ASSERT_TRUE(v.view.ExecuteCommand(kSpeedDirection));
        // No step may be left over; otherwise the command would have finished without asking at
        // all.
        EXPECT_EQ(prompter.PendingSteps(), 0u);
        if (k.speed == nullptr) {
            EXPECT_EQ(v.Graph()->GetAxisCount(), 2);
            continue;
        }
        ASSERT_EQ(v.Graph()->GetAxisCount(), 3);
        const CPEAxis* axis = v.Graph()->GetAxisAt(2);
        EXPECT_EQ(axis->GetQuantity(), 0);
        EXPECT_EQ(axis->GetSubset(0)->GetLabel(), k.speed);
        // Adding 5 to the pointer skips the word "Speed" and keeps the blank and the number, so
        // "Speed 20" yields "Direction 20".
        EXPECT_EQ(axis->GetSubset(1)->GetLabel(), std::string("Direction") + (k.speed + 5));
        EXPECT_EQ(axis->GetSubset(0)->GetNumber(), k.number);
    }
}

// With a second head cells count from 0: the spin runs 0 .. 19 from 0.
TEST(ContTSView, SecondHeadCellsCountFromZero)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
    // One field of the file's configuration is enough to make the document report a second head,
    // which is confirmed before the view is used.
    spec.configure = [](CQmConf& conf) { conf.Set(QmConfField::kUser68Bit15, 1); };
    ViewFixture v(spec);
    ASSERT_TRUE(v.f.doc.HasSecondHead());
    v.view.OnInitialUpdate();
    fw::ScriptedPrompter prompter = Prompter();
    prompter.RunDialog([](QDialog& d) {
        auto* dialog = dynamic_cast<CDepthCellDlg*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->CellSpin()->value(), 0);
        EXPECT_EQ(dialog->CellSpin()->minimum(), 0);
        EXPECT_EQ(dialog->CellSpin()->maximum(), viewtest::kCells - 1);
        // With cells counted from 0 the number chosen needs no shift: 7 in the dialog is 7 in the
        // label and 7 as the stored index.
        dialog->CellSpin()->setValue(7);
        dialog->accept();
        return dialog->result();
    });
    fw::ScopedPrompter scoped(prompter);
    ASSERT_TRUE(v.view.ExecuteCommand(32998)); // "SNR all beams"
    ASSERT_EQ(v.Graph()->GetAxisCount(), 3);
    const CPEAxis* axis = v.Graph()->GetAxisAt(2);
    EXPECT_EQ(axis->GetSubset(0)->GetLabel(), "SNR Beam1 7");
    EXPECT_EQ(axis->GetSubset(0)->GetNumber(), 7);
    // The average carries no cell number in its label, even though the beams of the same axis do.
    EXPECT_EQ(axis->GetSubset(axis->GetSubsetCount() - 1)->GetLabel(), "SNR Average");
    // Per-cell series number from 0 too.
    v.MarkCells({3});
    ASSERT_TRUE(v.view.ExecuteCommand(kSpeed));
    EXPECT_EQ(v.Graph()->GetAxisAt(3)->GetSubset(0)->GetLabel(), "Speed 3");
}

// A one-cell profiler asks nothing and shows its one cell.
TEST(ContTSView, SpeedDirectionOnOneCellAsksNothing)
{
    // The document must report a single cell here, since that is what spares the user the
    // question; both conditions are checked before the view is set up.
    ViewFixture v(OneCellProfiler());
    ASSERT_EQ(v.f.doc.GetInstrumentFamily(), 2);
    ASSERT_FALSE(v.f.doc.IsMultiCell());
    v.view.OnInitialUpdate();
    fw::ScriptedPrompter prompter = Prompter(); // any question fails
    fw::ScopedPrompter scoped(prompter);
    ASSERT_TRUE(v.view.ExecuteCommand(kSpeedDirection));
    ASSERT_EQ(v.Graph()->GetAxisCount(), 3);
    const CPEAxis* axis = v.Graph()->GetAxisAt(2);
    // The label without a number shows that the axis was made for no particular cell, and its
    // values are nevertheless those of cell 0, as compared below.
    EXPECT_EQ(axis->GetSubset(0)->GetLabel(), "Speed");
    EXPECT_EQ(axis->GetSubset(1)->GetLabel(), "Direction");
    const int points = v.f.doc.GetPointCount();
    ASSERT_GT(points, 0);
    const double* times = nullptr;
    const float* speed = nullptr;
    ASSERT_EQ(v.f.doc.GetGraphData().GetSeries(0, 0, &times, &speed), points);
    const std::vector<float> y = v.Graph()->GetChart()->getFloats(2140);
    const auto first = static_cast<std::size_t>(axis->GetSubset(0)->GetChartIndex() * points);
    ASSERT_GE(y.size(), first + static_cast<std::size_t>(points));
    for (int p = 0; p < points; ++p)
        EXPECT_EQ(y[first + static_cast<std::size_t>(p)], speed[p]);
    // Without this check the comparison above would also pass if both sides held nothing but gaps.
    EXPECT_NE(speed[0], CGraphData::kMissing);
}

TEST(ContTSView, SensorsTwiceToggleButTheLastAxisStays)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    struct Step {
        int command;
        std::vector<std::string> titles;
    };
    // The steps build on each other, starting from pressure and heading. An axis that is removed
    // and added again goes to the bottom, which is why pressure comes second after the second
    // step. In the fourth step pressure is the only axis left, so the same command that removed it
    // before now keeps it.
    const Step steps[] = {
        {kSensors, {"Heading (deg)"}},
        {kSensors, {"Heading (deg)", "Pressure (m)"}},
        {kAttitude, {"Pressure (m)"}},
        {kSensors, {"Pressure (m)"}}, // the last axis stays
        {kStatus, {"Pressure (m)", "Battery (V)"}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(v.view.ExecuteCommand(s.command));
        EXPECT_EQ(v.Titles(), s.titles) << s.command;
    }
}

TEST(ContTSView, CommandStates)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    struct Case {
        int command;
        bool enabledWithoutMarkers;
        bool checked;
    };
    // Commands for per-cell axes need at least one marker and start disabled; whole-axis commands
    // are available at once. The two that start checked belong to the axes of the default graph.
    const Case cases[] = {
        {kSpeed, false, false},          {kVelocityBeam4, false, false}, {kCorrelationAverage, false, false},
        {kStatus, true, false},          {kSpeedDirection, true, false}, {kSensors, true, true},
        {kAttitude, true, true},         {33001, true, false},
    };
    for (const Case& k : cases) {
        const fw::CommandState s = v.State(k.command);
        EXPECT_EQ(s.enabled, k.enabledWithoutMarkers) << k.command;
        EXPECT_EQ(s.checked, k.checked) << k.command;
    }
    // A single marker is enough to enable the per-cell commands, and the whole-axis ones stay
    // enabled.
    v.MarkCells({1});
    for (const Case& k : cases)
        EXPECT_TRUE(v.State(k.command).enabled) << k.command;
    // The correlation and beam-4 commands are offered: their axes are empty.
    ASSERT_TRUE(v.view.ExecuteCommand(kCorrelationAverage));
    EXPECT_TRUE(v.State(kCorrelationAverage).checked);
    const std::vector<float> y = v.Graph()->GetChart()->getFloats(2140);
    const int points = v.f.doc.GetPointCount();
    // The new axis is the third one, so its values start behind the five default series.
    const auto first = static_cast<std::size_t>(v.Graph()->GetAxisAt(2)->GetSubset(0)->GetChartIndex() * points);
    for (int p = 0; p < points; ++p)
        EXPECT_EQ(y[first + static_cast<std::size_t>(p)], CGraphData::kMissing);
}

TEST(ContTSView, RefreshWindowReloadsTheData)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    pe::ChartApi& c = *v.Graph()->GetChart();
    // Still zero points, because the initial update alone loads nothing; the command that follows
    // has to do it.
    EXPECT_EQ(c.getInt(2120), 0);
    ASSERT_TRUE(v.view.ExecuteCommand(32852));
    EXPECT_EQ(c.getInt(2120), v.f.doc.GetPointCount());
}

// Message 2026: every per-cell axis follows the markers; a lone one is
// rebuilt where it is; without one the contour quantity's axis opens.
TEST(ContTSView, CellsChanged)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    v.MarkCells({2});
    // No per-cell axis: the contour's SNR quantity opens its SNR series.
    EXPECT_EQ(v.view.OnCellsChanged(12), 1);
    // The contour quantity 12 maps to axis quantity 25, which is added below the two default axes.
    ASSERT_EQ(v.Graph()->GetAxisCount(), 3);
    EXPECT_EQ(v.Graph()->GetAxisAt(2)->GetTitle(), "Beam1 signal strength (dB)");
    // Leave the SNR axis alone.
    ASSERT_TRUE(v.view.ExecuteCommand(kSensors));
    // Both default axes are present, so the two commands remove them and leave the per-cell axis
    // alone in the graph.
    ASSERT_TRUE(v.view.ExecuteCommand(kAttitude));
    ASSERT_EQ(v.Titles(), (std::vector<std::string>{"Beam1 signal strength (dB)"}));
    CPEAxis* axis = v.Graph()->GetAxisAt(0);
    // A scale unlike the default maximum of 250, so that the 40 found later shows that the axis
    // was rebuilt and not replaced.
    axis->SetScale(1, 3, 10.0, 40.0);

    // Cell 6 joins cell 2, which is still marked, so the axis is expected to grow to two series.
    v.MarkCells({6});
    v.view.OnCellsChanged(12);
    ASSERT_EQ(v.Graph()->GetAxisCount(), 1);
    // The axis is fetched again because a change of the markers may replace it; the earlier
    // pointer is not relied on.
    axis = v.Graph()->GetAxisAt(0);
    ASSERT_EQ(axis->GetSubsetCount(), 2);
    EXPECT_EQ(axis->GetSubset(0)->GetLabel(), "SNR Beam1 3");
    EXPECT_EQ(axis->GetSubset(1)->GetLabel(), "SNR Beam1 7");
    EXPECT_EQ(axis->GetMaximum(), 40.0); // rebuilt in place
    EXPECT_EQ(v.Graph()->GetChart()->getInt(2115), 2);
    const int points = v.f.doc.GetPointCount();
    // The data was loaded again along with the series: two series now, with nothing left of those
    // of the removed axes.
    EXPECT_EQ(v.Graph()->GetChart()->getFloats(2140).size(), static_cast<std::size_t>(2 * points));

    // Markers cleared (message 2026 with quantity 0): the lone axis empties.
    v.contour->YLines().RemoveAll();
    v.view.OnCellsChanged(0);
    // Quantity 0 would map to the speed axis 13, but an existing per-cell axis takes precedence:
    // it stays, without series, and no speed axis is opened.
    ASSERT_EQ(v.Graph()->GetAxisCount(), 1);
    EXPECT_EQ(v.Graph()->GetAxisAt(0)->GetSubsetCount(), 0);
    EXPECT_EQ(v.Graph()->GetChart()->getInt(2115), 0);

    // With another axis beside it, a per-cell axis is made again.
    v.MarkCells({4});
    // This adds the sensors below the empty per-cell axis. Since that axis is no longer alone, the
    // next change removes it and adds it again at the end, which puts pressure first.
    ASSERT_TRUE(v.view.ExecuteCommand(kSensors));
    v.view.OnCellsChanged(0);
    EXPECT_EQ(v.Titles(), (std::vector<std::string>{"Pressure (m)", "Beam1 signal strength (dB)"}));
    EXPECT_EQ(v.Graph()->GetAxisAt(1)->GetSubset(0)->GetLabel(), "SNR Beam1 5");
}

TEST(ContTSView, SyncZoom)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    v.f.doc.UpdateAllViews(nullptr, CContTSDoc::kHintNewSeries);
    const double first = v.f.doc.GetFirstTime().GetOleDate();
    // The first two numbers are the time range in days: 0.001 and 0.01 day after the start, that
    // is about 86 and 864 seconds.
    const double range[4] = {first + 0.001, first + 0.01, 0.0, 10.0};
    // The result is 1 here, for the range that is no number and for the view without a graph, so
    // it does not tell whether the zoom was applied; the graph's range has to be read for that.
    EXPECT_EQ(SyncZoom(v.view, 2, range), 1);
    EXPECT_EQ(v.Graph()->XRange().modeB, 3);
    EXPECT_DOUBLE_EQ(v.Graph()->XRange().minimum, range[0]);
    EXPECT_DOUBLE_EQ(v.Graph()->XRange().maximum, range[1]);
    EXPECT_EQ(v.view.range_[1], range[1]);
    // A range that is no number changes nothing.
    const double bad[4] = {std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, 1.0};
    EXPECT_EQ(SyncZoom(v.view, 0, bad), 1);
    // The start of the earlier zoom is still in place, so the bad range was dropped before it
    // reached the graph.
    EXPECT_DOUBLE_EQ(v.Graph()->XRange().minimum, range[0]);
    // A view without graph: nothing.
    CContTSView empty(&v.f.doc);
    EXPECT_EQ(SyncZoom(empty, 2, range), 1);
}

// The archive brings back every graph; the axes get their quantities again,
// so the toolbar checks are back and a press removes the axis.
TEST(ContTSView, ArchiveRoundTrip)
{
    ViewFixture v;
    v.view.OnInitialUpdate();
    v.MarkCells({2, 6});
    ASSERT_TRUE(v.view.ExecuteCommand(kSpeed));
    // With the two default axes and the speed axis this makes four, in the order 7, 8, 13, 11 that
    // the second view must restore.
    ASSERT_TRUE(v.view.ExecuteCommand(32991)); // "System": the status lines
    fw::Archive out;
    v.view.Serialize(out);

    ViewFixture w;
    // The loading flag keeps the second view from building its default graph, so the graph found
    // after reading comes from the archive.
    w.f.app.workspaceLoading = true;
    w.view.OnInitialUpdate();
    ASSERT_EQ(w.view.GetGraphCount(), 0);
    // The markers belong to the contour graph of the main view, so this fixture has to set its
    // own.
    w.MarkCells({2, 6});
    fw::Archive in(out.GetBuffer());
    w.view.Serialize(in);
    // Reading must use up exactly what was written; bytes left over would shift whatever follows
    // the view in a workspace.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(w.view.GetGraphCount(), 1);
    ASSERT_NE(w.Graph(), nullptr);
    ASSERT_EQ(w.Graph()->GetAxisCount(), 4);
    const int quantities[] = {7, 8, 13, 11};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.Graph()->GetAxisAt(i)->GetQuantity(), quantities[i]) << i;
    EXPECT_TRUE(w.Graph()->GetAxisAt(3)->HasStatusLines());
    for (int command : {kSensors, kAttitude, kSpeed, 32991})
        EXPECT_TRUE(w.State(command).checked) << command;
    // If the restored axis had lost its quantity, this command would add a second pressure axis;
    // it removes the first one instead.
    ASSERT_TRUE(w.view.ExecuteCommand(kSensors));
    EXPECT_EQ(w.Titles(), (std::vector<std::string>{"Heading (deg)", "Speed (m/s)", "Status"}));

    // The stored bytes come out again.
    fw::Archive again;
    // The first view is written a second time, so equal buffers also show that writing does not
    // change its state.
    v.view.Serialize(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
}

TEST(ContTSView, DamagedArchive)
{
    struct Case {
        std::int32_t count;
        bool truncated;
    };
    // A negative number of graphs, a large number with nothing behind it, and one graph whose data
    // ends after a single integer.
    for (const Case k : {Case{-1, false}, Case{1000, false}, Case{1, true}}) {
        fw::Archive bad;
        std::int32_t count = k.count;
        // Exchange takes a reference and serves both directions, so the value has to be a variable
        // that can be changed, not the constant case.
        bad.Exchange(count);
        if (k.truncated) {
            std::int32_t id = 0;
            bad.Exchange(id);
        }
        ViewFixture v;
        fw::Archive in(bad.GetBuffer());
        EXPECT_THROW(v.view.Serialize(in), fw::ArchiveException);
        // The view never had its initial update, so it started without graphs; a failed read must
        // not leave a partly built one in it.
        EXPECT_EQ(v.view.GetGraphCount(), 0);
    }
}

} // namespace
