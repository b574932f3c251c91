// The quantity tables of the wave graphs: for each quantity the axis titles,
// its scales and its subsets (the subset ids are the wave documents' series
// types). One table per graph family; the graphs add, recognise and label
// their axes from these rows only.
#pragma once

#include <cstdint>
#include <span>

class CPEAxis;
class CPEGraph;

namespace pe {
class ChartApi;
}

namespace wavegraph {

// The series colours of the wave graphs, ARGB as the chart takes them.
inline constexpr std::uint32_t kColourA = 0xFF00FF00u; // green
inline constexpr std::uint32_t kColourB = 0xFFFF0000u; // red
inline constexpr std::uint32_t kColourC = 0xFF0000FFu; // blue
inline constexpr std::uint32_t kColourD = 0xFFFFFF00u; // yellow
inline constexpr std::uint32_t kColourE = 0xFF00FFFFu; // cyan
inline constexpr std::uint32_t kColourF = 0xFFFF00FFu; // magenta
inline constexpr std::uint32_t kColourG = 0xFF008080u;
inline constexpr std::uint32_t kColourH = 0xFF008000u;
inline constexpr std::uint32_t kColourI = 0xFF800000u;
inline constexpr std::uint32_t kColourJ = 0xFF800080u;
inline constexpr std::uint32_t kColourK = 0xFF808000u;
inline constexpr std::uint32_t kColourL = 0xFF000080u;

// When a row applies: the burst samples graph draws a fourth beam only for
// a newest-family instrument with four beams, and some surface series only
// for the newest family.
enum class When : std::uint8_t {
    Always,
    FourthBeam,   // newest family and four beams or more
    NoFourthBeam, // otherwise
    NewestFamily,
};

struct Instrument {
    bool newestFamily = false;
    int beams = 3;
};

bool Applies(When when, const Instrument& instrument);

struct SubsetRow {
    int id;
    const char* label;
    std::uint32_t colour;
    bool right = false; // drawn against the axis's right-hand scale
    int style = 0;      // the subset's plotting value
    bool flagged = false;
    bool flagA = false;
    bool flagB = false;
    When when = When::Always;
};

struct ScaleRow {
    int modeA;
    int modeB;
    double minimum;
    double maximum;
};

struct QuantityRow {
    int quantity;
    const char* title;
    const char* rightTitle;  // null: none
    ScaleRow scale;
    const ScaleRow* rightScale; // null: none
    When rightWhen;             // when the right title and scale apply
    std::span<const SubsetRow> subsets;
    bool statusLines = false;
};

std::span<const QuantityRow> HeaderQuantities();     // CBurstTSGraph
std::span<const QuantityRow> ParameterQuantities();  // CBurstTSProcGraph
std::span<const QuantityRow> SampleQuantities();     // CBurstGraph
std::span<const QuantityRow> SpectrumQuantities();   // CBurstProcGraph

const QuantityRow* FindQuantity(std::span<const QuantityRow> table, int quantity);

// Adds the axis of `quantity` to the graph, or removes it when it shows
// already (the graph's toggle). Null when nothing was added: the axis was
// removed, the quantity is not in the table or the graph holds 16 axes.
CPEAxis* AddQuantity(CPEGraph& graph, std::span<const QuantityRow> table, int quantity,
                     const Instrument& instrument = {});

// The quantity of an axis read from a workspace: the first row that holds
// every subset of the axis with the same side of the axis; -1 for none.
int QuantityOfSubsets(std::span<const QuantityRow> table, const CPEAxis& axis);

// The set-up the four wave line graphs share, from the title (2105) to the
// grid colours; each graph then sets its own last property.
struct LineDefaults {
    const char* title;
    bool cursorPoint = false; // 2618 = 0: the burst samples graph only
    bool dateAxis = true;     // 3016 = 1: not the spectrum graph
};
void SetLineDefaults(pe::ChartApi& chart, const LineDefaults& defaults);

} // namespace wavegraph
