// The wave graphs on the call-recording fake chart: their set-up, the
// quantity tables row by row, the axes read back from a workspace, and the
// fills from raw wave documents and from stand-ins whose spectra the test
// chooses.
#include "views/burstcontourgraph.h"
#include "views/burstgraph.h"
#include "views/burstprocgraph.h"
#include "views/bursttsgraph.h"
#include "views/bursttsprocgraph.h"
#include "views/legendwnd.h"

#include "charts/fakechart.h"
#include "charts/pesubset.h"
#include "format/firmwareoptions.h"
#include "platform/archive.h"
#include "platform/strformat.h"
#include "wavefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the wave graphs without a window and reads the results back from the fake chart by
// property id, or from the graph's own axis and range objects. Fake runs InitDefaults while it is
// built, so a test starts from a graph already set up and clears the recorded calls when it wants
// to see later ones alone. The table tests turn axes into text and compare them with expected
// rows; the spectrum and contour fills take their data from StandIn. Order matters: instrument
// family and beam count are set before an axis is added, and axes are applied before a line graph
// is filled.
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

// The colours A-L of the wave graphs.
const std::map<char, std::uint32_t> kColours = {
    {'A', 0xFF00FF00u}, {'B', 0xFFFF0000u}, {'C', 0xFF0000FFu}, {'D', 0xFFFFFF00u},
    {'E', 0xFF00FFFFu}, {'F', 0xFFFF00FFu}, {'G', 0xFF008080u}, {'H', 0xFF008000u},
    {'I', 0xFF800000u}, {'J', 0xFF800080u}, {'K', 0xFF808000u}, {'L', 0xFF000080u},
};

// One subset of an axis as text: "id label colour", then " right" for the
// right-hand scale, " style N" when not 0 and " flags A B" when not the
// subsets' (1, 1).
std::string Describe(const CPESubset& s)
{
    // A colour outside the table stays "?", so an unexpected colour shows up as a mismatch in the
    // row's text.
    std::string colour = "?";
    for (const auto& [letter, value] : kColours)
        if (static_cast<std::uint32_t>(s.GetColor()) == value)
            colour = std::string(1, letter);
    std::string text = std::to_string(s.GetId()) + " " + s.GetLabel() + " " + colour;
    // The table rows carry no such text, so a row that matches also proves that both colours of
    // its subsets are equal.
    if (s.GetSecondColor() != s.GetColor())
        text += " second-colour-differs";
    if (s.IsSecondary())
        text += " right";
    if (s.GetPlotting() != 0)
        text += " style " + std::to_string(s.GetPlotting());
    if (!s.GetFlagA() || !s.GetFlagB())
        text += fw::Format(" flags %d %d", s.GetFlagA() ? 1 : 0, s.GetFlagB() ? 1 : 0);
    return text;
}

// Keeps the order of the axis, so comparing the list checks the order of the subsets as well.
// Quantity 35 of the header graph, for one, gives 106, 108, 116, 107, 117: the left-hand subsets
// first, not the ids sorted.
std::vector<std::string> Subsets(const CPEAxis& axis)
{
    std::vector<std::string> out;
    for (int i = 0; i < axis.GetSubsetCount(); ++i)
        out.push_back(Describe(*axis.GetSubset(i)));
    return out;
}

// One expected axis. Both scale arrays read mode A, mode B, minimum, maximum, with the modes
// stored as doubles and cast back to int for the comparison: {1, 0, -40, 40} is modes 1 and 0 over
// -40 to 40. The right array is compared when hasRight is set, the right-hand title in either
// case.
struct Row {
    int quantity;
    const char* title;
    const char* rightTitle;
    double scale[4];
    bool hasRight;
    double right[4];
    std::vector<std::string> subsets;
};

// Builds a new graph for each row, because adding a quantity a second time to the same graph
// removes its axis. The axis is read straight after it is added, without ApplyAxes, so the rows
// check the graph's axis objects and not what reaches the chart. A missing axis ends this helper
// at the ASSERT and skips the remaining rows, but the calling test goes on.
template <typename Graph>
void CheckRows(const std::vector<Row>& rows, const std::function<void(Graph&)>& prepare = {})
{
    for (const Row& r : rows) {
        Fake<Graph> g;
        // Must come before the axis is added: the samples graph picks its subsets by instrument
        // family and beam count.
        if (prepare)
            prepare(g.graph);
        g.graph.AddQuantityAxis(r.quantity);
        const CPEAxis* axis = g.graph.FindAxis(g.graph.FindAxisIndex(r.quantity, -1));
        ASSERT_NE(axis, nullptr) << r.quantity;
        EXPECT_EQ(axis->GetTitle(), r.title) << r.quantity;
        EXPECT_EQ(axis->GetSecondaryTitle(), r.rightTitle) << r.quantity;
        EXPECT_EQ(axis->GetModeA(), static_cast<int>(r.scale[0])) << r.quantity;
        EXPECT_EQ(axis->GetModeB(), static_cast<int>(r.scale[1])) << r.quantity;
        EXPECT_EQ(axis->GetMinimum(), r.scale[2]) << r.quantity;
        EXPECT_EQ(axis->GetMaximum(), r.scale[3]) << r.quantity;
        if (r.hasRight) {
            EXPECT_EQ(axis->GetModeA2(), static_cast<int>(r.right[0])) << r.quantity;
            EXPECT_EQ(axis->GetModeB2(), static_cast<int>(r.right[1])) << r.quantity;
            EXPECT_EQ(axis->GetMinimum2(), r.right[2]) << r.quantity;
            EXPECT_EQ(axis->GetMaximum2(), r.right[3]) << r.quantity;
        }
        EXPECT_EQ(Subsets(*axis), r.subsets) << r.quantity;
        // Status lines belong to quantity 39 of the parameter graph alone. The temporary Graph has
        // no chart and serves just to give its class name.
        EXPECT_EQ(axis->HasStatusLines(), r.quantity == 39 && std::string(Graph().GetRuntimeClassName()) ==
                                                                 "CBurstTSProcGraph")
            << r.quantity;
    }
}

TEST(WaveGraphs, HeaderQuantities)
{
    CheckRows<CBurstTSGraph>({
        {7, "Excursive Pressure (m)", "Temperature (degC)", {1, 0, 0, 100}, true, {1, 0, -5, 30},
         {"111 Excursive Pressure A", "104 Temperature B right"}},
        {8, "Heading (deg)", "Tilt (deg)", {1, 0, 0, 360}, true, {1, 0, -40, 40},
         {"101 Heading A", "102 Pitch B right", "103 Roll C right"}},
        {10, "Battery (V)", "", {1, 0, 0, 256}, false, {}, {"100 Battery A"}},
        {35, "Distance (m)", "Size (m)", {1, 0, 0, 50}, true, {1, 0, 0, 50},
         {"106 Blanking A flags 0 1", "108 Cell Position B", "116 AST Window Start D", "107 Cell Size C right",
          "117 AST Window Size F right"}},
        {36, "Pressure (m)", "", {1, 0, 0, 100}, false, {}, {"109 Min Pressure A", "110 Max Pressure B"}},
        {37, "Noise level (counts)", "", {1, 0, 0, 250}, false, {},
         {"112 Beam1 A", "113 Beam2 B", "114 Beam3 C", "115 Beam4 D"}},
    });
}

// The status scale ends at 13, one above its twelve subsets. Quantity 43 shows that a right-hand
// scale and title are set independently of the subsets: it has both, while its three subsets stay
// on the left.
TEST(WaveGraphs, ParameterQuantities)
{
    CheckRows<CBurstTSProcGraph>({
        {38, "Percent", "", {1, 1, 0, 20}, false, {}, {"201 Missing A style 1", "202 Bad C style 1"}},
        {39, "Status", "", {1, 3, 0, 13}, false, {},
         {"203 No Pressure B style 2 flags 1 0", "204 Low Pressure A style 2 flags 1 0",
          "205 Low Amp C style 2 flags 1 0", "206 White noise E style 2 flags 1 0",
          "207 Unr. estimate D style 2 flags 1 0", "208 Never processed F style 2 flags 1 0",
          "209 AST out of bounds G style 2 flags 1 0", "210 Direction ambiguity H style 2 flags 1 0",
          "211 Low pressure peak I style 2 flags 1 0", "212 Close to clip J style 2 flags 1 0",
          "213 AST high loss K style 2 flags 1 0", "214 High Tilt L style 2 flags 1 0"}},
        {40, "Height (m)", "", {1, 0, 0, 256}, false, {},
         {"215 Hm0 B", "216 H10 A", "217 Hmax C", "239 Hmean D flags 0 1", "218 H3 E flags 0 1"}},
        {41, "Period (s)", "", {1, 0, 0, 256}, false, {}, {"219 T3 B", "220 T10 A", "221 Tmax C"}},
        {42, "Period (s)", "", {1, 0, 0, 256}, false, {}, {"222 Tp B", "223 Tm02 A", "238 Tz C"}},
        {43, "Direction (deg)", "Index", {1, 0, 0, 256}, true, {1, 0, 0, 1},
         {"225 DirTp B", "226 SprTp A", "227 MeanDir C"}},
        {44, "Tide (m)", "", {1, 0, 0, 256}, false, {},
         {"229 Pressure B", "224 AST A", "241 ICE C flags 0 1", "240 CellPos D flags 0 1"}},
    });
}

TEST(WaveGraphs, StatusLineLabelsAreSetOnEveryQuantity)
{
    const char* labels[] = {"|lNo Pressure",       "|lLow Pressure",     "|lLow Amp",
                            "|lWhite noise",       "|lUnr. estimate",    "|lNever processed",
                            "|lAST out of bounds", "|lDirection ambiguity", "|lLow pressure peak",
                            "|lClose to clip",     "|lAST high loss",    "|lHigh Tilt"};
    // 99 has no row in the parameter table, yet the twelve labels are expected for it too: setting
    // them does not depend on the quantity being known.
    for (int quantity : {38, 40, 99}) {
        Fake<CBurstTSProcGraph> g;
        g.fake->clearCalls();
        g.graph.AddQuantityAxis(quantity);
        for (int i = 0; i < 12; ++i) {
            std::string text;
            ASSERT_TRUE(g.fake->getElemText(3214, i, text)) << quantity << " " << i;
            EXPECT_EQ(text, labels[i]);
        }
    }
}

// The samples graph for a classic three-beam instrument and a newest-family
// four-beam one.
void Classic(CBurstGraph& g)
{
    // Run before an axis is added, since family and beam count choose its subsets. With these
    // values the fourth place of quantities 4 and 5 goes to the quality subset, id 38.
    g.SetNewestFamily(false);
    g.SetBeams(3);
}
void NewestFourBeams(CBurstGraph& g)
{
    // Both settings are needed for a fourth beam; with either one missing, quantities 4 and 5 fall
    // back to the quality subset.
    g.SetNewestFamily(true);
    g.SetBeams(4);
}

// Id 38 appears on two axes here, on the left for quantity 4 and on the right for quantity 5, so
// this id alone does not tell which quantity an axis shows.
TEST(WaveGraphs, SampleQuantitiesOfAClassicInstrument)
{
    CheckRows<CBurstGraph>(
        {
            {3, "Velocity (m/s)", "", {1, 0, -2, 2}, false, {}, {"8 Vel Beam1 A", "9 Vel Beam2 B", "10 Vel Beam3 C"}},
            {4, "Signal strength (dB)", "", {1, 0, 0, 250}, false, {},
             {"12 SNR Beam1 A", "13 SNR Beam2 B", "14 SNR Beam3 C", "38 Quality D"}},
            {5, "Signal strength (counts)", "Quality", {1, 0, 0, 250}, true, {1, 0, 0, 1024},
             {"17 Amp Beam1 A", "18 Amp Beam2 B", "19 Amp Beam3 C", "38 Quality D right"}},
            {6, "Correlation (%)", "", {1, 0, 0, 100}, false, {},
             {"22 Corr Beam1 A", "23 Corr Beam2 B", "24 Corr Beam3 C"}},
            {9, "AnalogIn (counts)", "", {1, 0, 0, 100}, false, {}, {"33 AnalogIn1 A"}},
            {35, "Surface Position (m)", "", {1, 0, 0, 50}, false, {}, {"27 Pressure A", "39 AST B", "237 AST Corr C"}},
        },
        Classic);
}

// Ids are reused under other labels: 38 is "AST Quality" on quantity 35 here and "Quality" on a
// classic instrument, and 33 is "AnalogIn1" on quantity 9 but "LE Quality" on quantity 35. Code
// that looks up a subset by id has to allow for this. Quantity 5 keeps its right-hand title and
// scale although the fourth beam has replaced the subset that used them.
TEST(WaveGraphs, SampleQuantitiesOfANewestFamilyFourBeamInstrument)
{
    CheckRows<CBurstGraph>(
        {
            {3, "Velocity (m/s)", "", {1, 0, -2, 2}, false, {},
             {"8 Vel Beam1 A", "9 Vel Beam2 B", "10 Vel Beam3 C", "11 Vel Beam4 D"}},
            {4, "Signal strength (dB)", "", {1, 0, 0, 250}, false, {},
             {"12 SNR Beam1 A", "13 SNR Beam2 B", "14 SNR Beam3 C", "15 SNR Beam4 D"}},
            {5, "Signal strength (counts)", "Quality", {1, 0, 0, 250}, true, {1, 0, 0, 1024},
             {"17 Amp Beam1 A", "18 Amp Beam2 B", "19 Amp Beam3 C", "20 Amp Beam4 D"}},
            {6, "Correlation (%)", "", {1, 0, 0, 100}, false, {},
             {"22 Corr Beam1 A", "23 Corr Beam2 B", "24 Corr Beam3 C", "25 Corr Beam4 D"}},
            {9, "AnalogIn (counts)", "", {1, 0, 0, 100}, false, {}, {"33 AnalogIn1 A"}},
            {35, "Surface Position (m)", "Quality", {1, 0, 0, 50}, true, {1, 0, 0, 1024},
             {"27 Pressure A", "39 AST B", "237 AST Corr C", "45 Leading Edge D flags 0 1",
              "38 AST Quality F right flags 0 1", "33 LE Quality F right flags 0 1"}},
        },
        NewestFourBeams);
}

// The fourth place is filled in each case, so the count stays at 4 and just the id and the side
// change. A newest-family instrument with three beams and a classic one with four both get 38. The
// case with five beams shows that the rule is four or more, not exactly four.
TEST(WaveGraphs, FourthBeamNeedsTheNewestFamilyAndFourBeams)
{
    struct Case {
        bool newest;
        int beams;
        int quantity;
        int lastId;
        bool lastRight;
    };
    const Case cases[] = {
        {false, 3, 4, 38, false}, {false, 4, 4, 38, false}, {true, 3, 4, 38, false}, {true, 4, 4, 15, false},
        {false, 3, 5, 38, true},  {false, 4, 5, 38, true},  {true, 3, 5, 38, true},  {true, 5, 5, 20, false},
    };
    for (const Case& c : cases) {
        Fake<CBurstGraph> g;
        g.graph.SetNewestFamily(c.newest);
        g.graph.SetBeams(c.beams);
        g.graph.AddQuantityAxis(c.quantity);
        const CPEAxis* axis = g.graph.GetAxisAt(0);
        ASSERT_NE(axis, nullptr);
        ASSERT_EQ(axis->GetSubsetCount(), 4);
        EXPECT_EQ(axis->GetSubset(3)->GetId(), c.lastId) << c.newest << c.beams << c.quantity;
        EXPECT_EQ(axis->GetSubset(3)->IsSecondary(), c.lastRight) << c.newest << c.beams << c.quantity;
    }
}

TEST(WaveGraphs, SpectrumQuantities)
{
    // The values are energy density by source on one axis and direction with its spread on the
    // other; the velocity subset alone has flag A off.
    CheckRows<CBurstProcGraph>({
        {49, "Energy density", "", {1, 0, 0, 2}, false, {},
         {"232 Velocity C flags 0 1", "233 Pressure A", "234 AST B"}},
        {50, "Direction (deg)", "", {1, 0, 0, 360}, false, {}, {"235 Mean direction A", "236 Directional spread B"}},
    });
    // Either quantity shows the whole band.
    for (int quantity : {49, 50}) {
        Fake<CBurstProcGraph> g;
        // Starts from a narrow range with other modes, so the checks below pass only if adding the
        // axis itself resets the range to 0 to 0.5 with mode B at 0. A caller that wants its own
        // range must therefore set it after the axes are added.
        g.graph.SetXScale(0, 3, 0.1, 0.2);
        g.graph.AddQuantityAxis(quantity);
        const CPEScaleRange& x = g.graph.XRange();
        EXPECT_EQ(x.modeA, 1);
        EXPECT_EQ(x.modeB, 0);
        EXPECT_EQ(x.minimum, 0.0);
        EXPECT_EQ(x.maximum, 0.5);
    }
}

// The quantities are borrowed from a sibling graph: 40 belongs to the parameters, 7 to the header
// and 3 to the samples. Counts cannot be negative, so a sum of 0 means that none of the four
// graphs added an axis.
TEST(WaveGraphs, UnknownQuantityAddsNothing)
{
    Fake<CBurstTSGraph> header;
    header.graph.AddQuantityAxis(40);
    Fake<CBurstGraph> samples;
    samples.graph.AddQuantityAxis(7);
    Fake<CBurstProcGraph> spectra;
    spectra.graph.AddQuantityAxis(3);
    Fake<CBurstTSProcGraph> parameters;
    parameters.graph.AddQuantityAxis(7);
    EXPECT_EQ(header.graph.GetAxisCount() + samples.graph.GetAxisCount() + spectra.graph.GetAxisCount() +
                  parameters.graph.GetAxisCount(),
              0);
}

// AddQuantityAxis works as a switch. The default axis 7 plus 8 makes two; the second call with 8
// takes that axis away again and leaves 7 in place. The count drops at once, before ApplyAxes is
// called again.
TEST(WaveGraphs, SameQuantityTwiceRemovesTheAxis)
{
    Fake<CBurstTSGraph> g;
    g.graph.CreateDefaultAxes();
    g.graph.AddQuantityAxis(8);
    g.graph.ApplyAxes();
    ASSERT_EQ(g.graph.GetAxisCount(), 2);
    EXPECT_NE(g.graph.FindAxisIndex(8, -1), -1);
    g.graph.AddQuantityAxis(8);
    EXPECT_EQ(g.graph.GetAxisCount(), 1);
    EXPECT_EQ(g.graph.FindAxisIndex(8, -1), -1);
    EXPECT_NE(g.graph.FindAxisIndex(7, -1), -1);
}

// Returns the quantities in axis order, so the comparisons also fix the order in which the default
// axes are stacked.
template <typename Graph>
std::vector<int> DefaultQuantities(const std::function<void(Graph&)>& prepare = {})
{
    Fake<Graph> g;
    if (prepare)
        prepare(g.graph);
    g.graph.CreateDefaultAxes();
    std::vector<int> out;
    for (int i = 0; i < g.graph.GetAxisCount(); ++i)
        out.push_back(g.graph.GetAxisAt(i)->GetQuantity());
    return out;
}

// The order is not numeric: the samples graph starts with 35, before 3 and 5. The fill tests rely
// on the counts, for example two axes for the spectrum graph.
TEST(WaveGraphs, DefaultAxes)
{
    EXPECT_EQ(DefaultQuantities<CBurstTSGraph>(), (std::vector<int>{7}));
    EXPECT_EQ(DefaultQuantities<CBurstTSProcGraph>(), (std::vector<int>{40, 42, 43}));
    EXPECT_EQ(DefaultQuantities<CBurstGraph>(), (std::vector<int>{35, 3, 5}));
    EXPECT_EQ(DefaultQuantities<CBurstProcGraph>(), (std::vector<int>{49, 50}));
}

// The set-up of a line graph: the shared properties in order, and each
// class's title and last property.
template <typename Graph>
void CheckLineDefaults(const char* title, bool cursorPoint, bool dateAxis, int lastId, const std::string& lastValue)
{
    Fake<Graph> g;
    // InitDefaults already ran in the constructor. Clearing the record and running it again leaves
    // one clean sequence of calls to compare.
    g.fake->clearCalls();
    g.graph.InitDefaults();
    EXPECT_EQ(g.fake->getText(2105), title);
    std::vector<int> order;
    // Integer and text properties alone are put in order; calls through other entries do not take
    // part in the comparison.
    for (const auto& call : g.fake->calls())
        if (call.entry == pe::Entry::SetInt || call.entry == pe::Entry::SetText)
            order.push_back(call.id);
    std::vector<int> expected = {2105, 3149, 3111, 3282, 3652, 2622, 2617};
    // The optional ids have fixed places: 2618 sits between 2617 and 2619, and 3016 follows 3210.
    // The expected tail is thus 20 ids long with neither option, 21 with the date axis and 22 with
    // both.
    if (cursorPoint)
        expected.push_back(2618);
    expected.insert(expected.end(), {2619, 2621, 2620, 1851, 3210});
    if (dateAxis)
        expected.push_back(3016);
    expected.insert(expected.end(), {2943, 2703, 2340, 2692, 2693, 2694, 2435, lastId});
    // The base's defaults come first; the graph's own are the tail.
    ASSERT_GE(order.size(), expected.size());
    // Compares the last expected.size() ids. The size check above keeps the start of that slice
    // from falling before the beginning of the list.
    EXPECT_EQ(std::vector<int>(order.end() - static_cast<std::ptrdiff_t>(expected.size()), order.end()), expected)
        << title;
    EXPECT_EQ(g.fake->getInt(2692), -1);
    // The set top byte makes the stored int negative, so it is compared as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(g.fake->getInt(2693)), 0xFFC0C0C0u);
    EXPECT_EQ(g.fake->getInt(2620), 3);
    EXPECT_EQ(g.fake->getInt(2435), 2);
    // 3000 holds a text, the other closing properties an integer; both are brought to a string so
    // that one parameter can carry the expected value.
    const std::string last =
        lastId == 3000 ? g.fake->getText(lastId) : std::to_string(g.fake->getInt(lastId));
    EXPECT_EQ(last, lastValue) << title;
}

// The spectrum graph is the one without a date axis: its x axis is frequency, and its closing
// property is that axis title.
TEST(WaveGraphs, LineGraphDefaults)
{
    CheckLineDefaults<CBurstTSGraph>("Wave header data", false, true, 3290, "1");
    CheckLineDefaults<CBurstTSProcGraph>("Wave parameters", false, true, 2983, "200");
    CheckLineDefaults<CBurstGraph>("Wave burst data", true, true, 3290, "1");
    CheckLineDefaults<CBurstProcGraph>("Wave spectrum", false, false, 3000, "Frequency (Hz)");
}

// Axes written to a workspace come back with their quantity (the status
// axis with its status lines), found from their series.
template <typename Graph>
void CheckAxesComeBack(const char* className, const std::vector<int>& quantities,
                       const std::function<void(Graph&)>& prepare = {})
{
    // Writes the axes of one graph to an archive and reads them into a second graph made from the
    // class name. The prepare function is applied to the first graph alone, so the reader gets
    // neither family nor beam count from the test and must find the quantities in the stored data.
    Fake<Graph> g;
    if (prepare)
        prepare(g.graph);
    for (int q : quantities)
        g.graph.AddQuantityAxis(q);
    g.graph.ApplyAxes();
    ASSERT_EQ(g.graph.GetAxisCount(), static_cast<int>(quantities.size()));
    fw::Archive out;
    g.graph.Serialize(out);

    // Needed before CreateGraph, which finds the class by name; this is repeated for each graph
    // type, so registering more than once has to work.
    RegisterWaveGraphClasses();
    std::unique_ptr<CPEGraph> made = CreateGraph(className);
    ASSERT_NE(made, nullptr) << className;
    EXPECT_STREQ(made->GetRuntimeClassName(), className);
    // The chart is attached before reading, and InitDefaults is not called on this graph.
    made->AttachChart(std::make_unique<pe::FakeChart>(3000), 3000);
    fw::Archive in(out.GetBuffer());
    made->Serialize(in);
    // The same Serialize writes and reads. Nothing left over means that the reading side took
    // exactly as many bytes as the writing side produced.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(made->GetAxisCount(), static_cast<int>(quantities.size()));
    for (int i = 0; i < made->GetAxisCount(); ++i) {
        EXPECT_EQ(made->GetAxisAt(i)->GetQuantity(), quantities[static_cast<std::size_t>(i)]) << className << i;
        EXPECT_EQ(made->GetAxisAt(i)->HasStatusLines(), quantities[static_cast<std::size_t>(i)] == 39);
    }
}

// The samples graph runs twice because its series differ by instrument: quantities 4 and 5 both
// end in id 38 on the classic one and in 15 and 20 on the other. The contour graph has no quantity
// axes to compare, so creating it by name is enough.
TEST(WaveGraphs, AxesReadFromAWorkspaceGetTheirQuantity)
{
    CheckAxesComeBack<CBurstTSGraph>("CBurstTSGraph", {7, 8, 10, 35, 36, 37});
    CheckAxesComeBack<CBurstTSProcGraph>("CBurstTSProcGraph", {38, 39, 40, 41, 42, 43, 44});
    CheckAxesComeBack<CBurstGraph>("CBurstGraph", {3, 4, 5, 6, 9, 35}, Classic);
    CheckAxesComeBack<CBurstGraph>("CBurstGraph", {3, 4, 5, 6, 9, 35}, NewestFourBeams);
    CheckAxesComeBack<CBurstProcGraph>("CBurstProcGraph", {49, 50});
    RegisterWaveGraphClasses();
    EXPECT_NE(CreateGraph("CBurstContourGraph"), nullptr);
}

// ----------------------------------------------------------------- contour

TEST(WaveContourGraph, DefaultSetUp)
{
    Fake<CBurstContourGraph> g;
    // Nothing is called here but getters: the values come from the InitDefaults in the constructor
    // of Fake. The empty text 2110 is later replaced by the burst time when a spectrum is filled.
    EXPECT_EQ(g.fake->getText(2105), "Wave spectrum");
    EXPECT_EQ(g.fake->getText(2110), "");
    EXPECT_EQ(g.fake->getText(3000), "Frequency (Hz)");
    EXPECT_EQ(g.fake->getText(3005), "Direction (deg)");
    struct Case {
        int id;
        int value;
    };
    const Case cases[] = {{3282, 3}, {3652, 1}, {3154, 1}, {2621, 1}, {2620, 3}, {1851, 1}, {3210, 1}, {2938, 1},
                          {2943, 1}, {3108, 1}, {3106, 1}, {2435, 2}, {3090, 24}, {3690, 1}, {3082, 1}, {2975, 0},
                          {3110, 1}, {3100, 3}, {3681, 1}, {3680, 1}, {3630, 1}, {3279, 0}, {3280, 0}, {3022, 0},
                          {3254, 0}, {3274, 0}, {3287, 0}, {3288, 0}, {3272, 0}, {3281, 0}, {3648, 0}, {2936, 0},
                          {2932, 0}, {3063, 0}, {2985, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(g.fake->getInt(c.id), c.value) << c.id;
    const CPEScaleRange& x = g.graph.XRange();
    EXPECT_EQ(x.modeA, 1);
    EXPECT_EQ(x.modeB, 0);
    EXPECT_EQ(x.minimum, 0.0);
    EXPECT_EQ(x.maximum, 0.5);
}

// Types 232 to 234 are the ids of the three energy series of the spectrum graph. Other values,
// even 231 just below them, give a title of one space, not an empty text, while the type is still
// stored and the scales are still set.
TEST(WaveContourGraph, SpectrumTypeGivesTitleAndScales)
{
    struct Case {
        int type;
        const char* title;
    };
    const Case cases[] = {{232, "Velocity spectrum"}, {233, "Pressure spectrum"}, {234, "AST spectrum"},
                          {231, " "},                 {0, " "},                   {-5, " "}};
    for (const Case& c : cases) {
        Fake<CBurstContourGraph> g;
        g.graph.SetSpectrumType(c.type);
        EXPECT_EQ(g.graph.GetSpectrumType(), c.type);
        EXPECT_EQ(g.fake->getText(2105), c.title) << c.type;
        EXPECT_EQ(g.fake->getText(3255), "Spectrum (m2/Hz)");
        EXPECT_EQ(g.graph.ZRange().modeA, 0);
        EXPECT_EQ(g.graph.ZRange().minimum, 0.0);
        EXPECT_EQ(g.graph.ZRange().maximum, 1.0);
        const CPEScaleRange& y = g.graph.YRange();
        EXPECT_EQ(y.modeA, 1);
        EXPECT_EQ(y.modeB, 3);
        EXPECT_EQ(y.minimum, 0.0);
        EXPECT_EQ(y.maximum, 360.0);
        // The chart's property 3050 follows mode B of the y range, here 3 for the fixed 0 to 360
        // degrees.
        EXPECT_EQ(g.fake->getInt(3050), 3);
    }
}

TEST(WaveContourGraph, FixedScalingPinsFrequencyAndDirectionAndLeavesTheColourRange)
{
    Fake<CBurstContourGraph> g;
    g.graph.SetSpectrumType(233);
    g.graph.SetZScale(0, 0.0, 1.0);
    // Both ranges start with mode B at 0 and limits unlike the defaults, so the checks show that
    // fixing changes the mode to 3 and keeps the limits in force at that moment.
    g.graph.SetXScale(1, 0, 0.04, 0.35);
    g.graph.SetYScale(1, 0, 10.0, 350.0);
    g.graph.FixScaling();
    EXPECT_EQ(g.graph.XRange().minimum, 0.04);
    EXPECT_EQ(g.graph.XRange().maximum, 0.35);
    EXPECT_EQ(g.graph.XRange().modeB, 3);
    EXPECT_EQ(g.graph.YRange().minimum, 10.0);
    EXPECT_EQ(g.graph.YRange().maximum, 350.0);
    EXPECT_EQ(g.graph.YRange().modeB, 3);
    EXPECT_EQ(g.fake->getInt(3615), 3);
    EXPECT_EQ(g.fake->getInt(3050), 3);
    // The colour range is what it was.
    EXPECT_EQ(g.graph.ZRange().minimum, 0.0);
    EXPECT_EQ(g.graph.ZRange().maximum, 1.0);
    EXPECT_EQ(g.graph.ZRange().modeA, 0);

    // The way back resets mode B of x and y to 0, and the chart's 3615 and 3050 follow. The colour
    // range is outside both calls.
    g.graph.AutoScaling();
    EXPECT_EQ(g.graph.XRange().modeB, 0);
    EXPECT_EQ(g.graph.YRange().modeB, 0);
    EXPECT_EQ(g.fake->getInt(3615), 0);
    EXPECT_EQ(g.fake->getInt(3050), 0);
    EXPECT_EQ(g.graph.ZRange().maximum, 1.0);
}

TEST(WaveContourGraph, RampMatchesTheLegendEntryByEntry)
{
    for (int k = 0; k < 64; ++k) {
        const QRgb legend = CLegendWnd::LegendColour(k);
        // The alpha byte is masked off the legend's colour and set to FF, so the comparison rests
        // on red, green and blue. If the two ramps drifted apart, the legend would no longer
        // explain the picture.
        EXPECT_EQ(CBurstContourGraph::RampColour(k), 0xFF000000u | (legend & 0xFFFFFFu)) << k;
    }
    EXPECT_EQ(CBurstContourGraph::RampColour(0), 0xFF00008Fu);
    EXPECT_EQ(CBurstContourGraph::RampColour(63), 0xFF8F0000u);
}

TEST(WaveContourGraph, ThirtySevenColours)
{
    const auto colours = CBurstContourGraph::ContourColours();
    EXPECT_EQ(colours[0], 0xFF00008Fu);
    // The last contour colour is ramp entry 62, not 63: 36 x 64 / 37 is 62.27. It is therefore
    // 9F0000, one step short of the ramp's end at 8F0000.
    EXPECT_EQ(colours[36], 0xFF9F0000u);
    // Entry k = nearest(i x 64 / 37), at most 63.
    const int entries[37] = {0,  2,  3,  5,  7,  9,  10, 12, 14, 16, 17, 19, 21, 22, 24, 26, 28, 29, 31,
                             33, 35, 36, 38, 40, 42, 43, 45, 47, 48, 50, 52, 54, 55, 57, 59, 61, 62};
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(colours[static_cast<std::size_t>(i)], CBurstContourGraph::RampColour(entries[i])) << i;
}

struct StandIn {
    StandIn()
    {
        doc.SetAppState(&app);
        app.progressPane = &pane;
        doc.frequencies = {0.02f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f};
        doc.info.m_config.m_waveSamplingMode = 0; // 1 Hz: up to 0.5 Hz
        doc.GetBurst().wavePar.Hm0 = 1.23f;
        doc.GetBurst().wavePar.Tp = 9.87f;
        doc.GetBurst().wavePar.DirTp = 123.4f;
        doc.GetBurst().burstTime = fw::SYSTEMTIME{2023, 4, 0, 17, 10, 1, 0, 0};
    }
    fw::RecordingProgressPane pane;
    AppState app;
    wavetest::StandInWaveDoc doc;
};

TEST(WaveContourGraph, FillSendsColoursSeriesAndASensibleStep)
{
    struct Case {
        double step;
        bool sent;
    };
    // The step goes to the chart when it lies strictly between 0.00001 and 100: both limits are
    // refused, while 0.02 and 99.5 pass. A refused step is simply not sent, and the fill still
    // succeeds.
    const Case cases[] = {{0.02, true}, {150.0, false}, {100.0, false}, {0.00001, false}, {0.0, false}, {99.5, true}};
    for (const Case& c : cases) {
        StandIn s;
        s.doc.step = c.step;
        Fake<CBurstContourGraph> g;
        g.graph.SetSpectrumType(233);
        ASSERT_EQ(g.graph.FillDirectionalSpectrum(s.doc), 1);
        EXPECT_EQ(g.fake->getInt(2120), 8);
        EXPECT_EQ(g.fake->getInt(2115), 37);
        const auto colours = g.fake->getInts(2190);
        ASSERT_EQ(colours.size(), 37u);
        EXPECT_EQ(static_cast<std::uint32_t>(colours[0]), 0xFF00008Fu);
        EXPECT_EQ(static_cast<std::uint32_t>(colours[36]), 0xFF9F0000u);
        // One value per frequency and direction: 8 x 37 = 296 for both coordinates and for the
        // energies.
        EXPECT_EQ(g.fake->getFloats(2135).size(), 8u * 37u);
        EXPECT_EQ(g.fake->getFloats(2140).size(), 8u * 37u);
        EXPECT_EQ(g.fake->getFloats(2900), s.doc.values);
        EXPECT_EQ(g.fake->callsFor(3685).empty(), !c.sent) << c.step;
        if (c.sent)
            EXPECT_EQ(g.fake->getDoubles(3685), std::vector<double>{c.step});
        // The frequency range: the first bin to the smallest of 0.5 (shown),
        // the last bin and half the sampling rate.
        EXPECT_EQ(g.graph.XRange().minimum, 0.02);
        // The bins at 0.6 and 0.8 Hz are sent but lie beyond this maximum. The minimum above
        // equals the double 0.02 although the bin is the float 0.02f, whose exact value is a
        // little lower, so the limit has to be rounded and not just widened to double.
        EXPECT_EQ(g.graph.XRange().maximum, 0.5);
        EXPECT_EQ(g.graph.XRange().modeB, 0);
        EXPECT_EQ(g.fake->getText(2110), CSystemTime(s.doc.GetBurst().burstTime).Format());
    }
}

TEST(WaveContourGraph, FixedFrequencyRangeIsKept)
{
    StandIn s;
    Fake<CBurstContourGraph> g;
    // Mode B 3 marks a range fixed by the user. It is set before the fill, which would otherwise
    // replace it with 0.02 to 0.5.
    g.graph.SetXScale(1, 3, 0.1, 0.3);
    ASSERT_EQ(g.graph.FillDirectionalSpectrum(s.doc), 1);
    EXPECT_EQ(g.graph.XRange().minimum, 0.1);
    EXPECT_EQ(g.graph.XRange().maximum, 0.3);
    EXPECT_EQ(g.graph.XRange().modeB, 3);
}

TEST(WaveContourGraph, FrequencyThatIsNotANumberLeavesTheRange)
{
    StandIn s;
    // One bad bin must not reach the axis: the range keeps its default of 0 to 0.5, and the fill
    // still returns 1 because the spectrum itself was sent.
    s.doc.frequencies[0] = std::nanf("");
    Fake<CBurstContourGraph> g;
    ASSERT_EQ(g.graph.FillDirectionalSpectrum(s.doc), 1);
    EXPECT_EQ(g.graph.XRange().minimum, 0.0);
    EXPECT_EQ(g.graph.XRange().maximum, 0.5);
}

TEST(WaveContourGraph, NoSpectrumClearsTheChart)
{
    StandIn s;
    s.doc.frequencies.clear();
    Fake<CBurstContourGraph> g;
    // Without this the calls of the set-up would count too. Afterwards the record separates the
    // two effects: no energies are sent, but the values are written once more, as an empty array.
    g.fake->clearCalls();
    EXPECT_EQ(g.graph.FillDirectionalSpectrum(s.doc), 0);
    EXPECT_TRUE(g.fake->callsFor(2900).empty());
    EXPECT_FALSE(g.fake->callsFor(2140).empty()); // cleared
    EXPECT_TRUE(g.fake->getFloats(2140).empty());
}

// ----------------------------------------------------------------- spectrum

TEST(WaveSpectrumGraph, ParameterAnnotation)
{
    EXPECT_EQ(CBurstProcGraph::ParameterText(1.23, 9.87, 123.4), "|Hm0: 1.23  -  Tp: 9.87  -  DirTp: 123.4|");
    // Rounding does not wrap the angle: 359.96 with one decimal prints as 360.0, not 0.0. Negative
    // heights pass through unchanged.
    EXPECT_EQ(CBurstProcGraph::ParameterText(-9.0, 0.0, 359.96), "|Hm0: -9.00  -  Tp: 0.00  -  DirTp: 360.0|");
    // Not a number prints as the missing mark.
    EXPECT_EQ(CBurstProcGraph::ParameterText(std::nan(""), INFINITY, 1.0),
              "|Hm0: -99999.00  -  Tp: -99999.00  -  DirTp: 1.0|");
}

TEST(WaveSpectrumGraph, FillShowsTheProcessingBandAndTheParameters)
{
    // Fetched without a workspace, yet the fills below see the changed values through a document
    // that has its own application state, so both reach the same settings. The copy lets the last
    // line put them back for later tests.
    CWaveProcParam& settings = GetWorkspaceWaveProcParam(nullptr);
    const CWaveProcParam saved = settings;
    settings.m_startFrequency = 0.02;
    settings.m_endFrequency = 0.99;
    struct Case {
        int mode;
        double start;
        double end;
        int modeB;      // before the fill
        double minimum; // after
        double maximum;
        int modeAfter;
    };
    // The upper limit is the lower of the end frequency and half the sampling rate: with mode 2,
    // 0.75 / 2 = 0.375 wins over 0.99, and with mode 1 it is 0.99 against 1.0. A computed range
    // gets mode B 2, and a start value of 2 does not stop it from being computed again. The kept
    // ranges, fixed or not a number, leave the mode alone as well.
    const Case cases[] = {
        {0, 0.02, 0.99, 0, 0.02, 0.5, 2},     // 1 Hz sampling: up to 0.5 Hz
        {1, 0.02, 0.99, 0, 0.02, 0.99, 2},    // 2 Hz: the end frequency is lower
        {2, 0.02, 0.99, 0, 0.02, 0.375, 2},   // 0.75 Hz
        {0, 0.033333, 0.4, 2, 0.03333, 0.4, 2}, // rounded to 5 decimals
        {0, 0.02, 0.99, 3, 0.1, 0.3, 3},      // fixed by the user: kept
        {0, std::nan(""), 0.99, 0, 0.1, 0.3, 0}, // a damaged setting: the range stays
    };
    for (const Case& c : cases) {
        settings.m_startFrequency = c.start;
        settings.m_endFrequency = c.end;
        StandIn s;
        s.doc.info.m_config.m_waveSamplingMode = c.mode;
        Fake<CBurstProcGraph> g;
        g.graph.CreateDefaultAxes();
        g.graph.ApplyAxes();
        // Must follow the creation of the axes, since adding quantity 49 or 50 resets the x range
        // to 0 to 0.5 and would wipe out the case's starting point.
        g.graph.SetXScale(1, c.modeB, 0.1, 0.3);
        ASSERT_EQ(g.graph.FillSpectrum(s.doc), 1);
        EXPECT_EQ(g.fake->getInt(2120), 8);
        // Five series, three energies and two directions, over eight frequencies. The subsets
        // switched off by their flags are filled as well.
        EXPECT_EQ(g.fake->getFloats(2135).size(), 5u * 8u);
        EXPECT_EQ(g.fake->getFloats(2140), s.doc.values);
        EXPECT_NEAR(g.graph.XRange().minimum, c.minimum, 1e-12) << c.mode << " " << c.start;
        EXPECT_NEAR(g.graph.XRange().maximum, c.maximum, 1e-12) << c.mode << " " << c.start;
        EXPECT_EQ(g.graph.XRange().modeB, c.modeAfter);
        std::string text;
        ASSERT_TRUE(g.fake->getElemText(2630, 0, text));
        EXPECT_EQ(text, "|Hm0: 1.23  -  Tp: 9.87  -  DirTp: 123.4|");
        EXPECT_EQ(g.fake->getInt(2490), 1);
        EXPECT_EQ(g.fake->getText(2110), CSystemTime(s.doc.GetBurst().burstTime).Format());
    }
    settings = saved;
}

TEST(WaveSpectrumGraph, AstInstrumentAndEmptyCases)
{
    StandIn s;
    // Sets the option in the instrument configuration, where HasAst finds it; the check below
    // makes sure that the empty cases run for such an instrument.
    s.doc.info.m_conf.Set(QmConfField::kFirmwareOptionWord, FirmwareOption::kAst);
    ASSERT_TRUE(s.doc.HasAst());
    {
        // No axis: nothing is read or changed.
        Fake<CBurstProcGraph> g;
        g.fake->clearCalls();
        // The document still has its frequencies here, so the 0 comes from the missing axes. That
        // is why they are cleared later, in the second block.
        EXPECT_EQ(g.graph.FillSpectrum(s.doc), 0);
        EXPECT_TRUE(g.fake->callsFor(2140).empty());
    }
    {
        Fake<CBurstProcGraph> g;
        g.graph.CreateDefaultAxes();
        g.graph.ApplyAxes();
        s.doc.frequencies.clear();
        // Now there are axes but no data. Unlike the case above, the chart is written to: its
        // values are emptied.
        EXPECT_EQ(g.graph.FillSpectrum(s.doc), 0);
        EXPECT_EQ(g.fake->getInt(3066), 0);
        EXPECT_TRUE(g.fake->getFloats(2140).empty());
        EXPECT_EQ(g.graph.GetAxisCount(), 2); // the axes stay
    }
}

} // namespace
