/*
 * Loads the input into a graph and checks one of two outcomes. A rejected archive must leave the
 * graph empty and the fake chart uncalled; an accepted one must stay within the limits and survive
 * storing and reloading unchanged. Any breach aborts.
 */
#include "grapharchivefuzz.h"

#include "charts/fakechart.h"
#include "charts/pegraph.h"
#include "platform/archive.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Graph {
    Graph()
    {
        auto chart = std::make_unique<pe::FakeChart>(3000);
        chart->recordGets(false);
        // Taken before the move, since the graph owns the chart afterwards; the pointer is only
        // for looking at it.
        fake = chart.get();
        graph.AttachChart(std::move(chart), 3000);
    }
    CPEGraph graph;
    pe::FakeChart* fake = nullptr;
};

std::vector<std::uint8_t> Store(CPEGraph& g)
{
    fw::Archive ar;
    g.Serialize(ar);
    return ar.GetBuffer();
}

} // namespace

int KalvoFuzzGraphArchive(const std::uint8_t* data, std::size_t size)
{
    Graph g;
    fw::Archive in(std::vector<std::uint8_t>(data, data + size));
    try {
        g.graph.Serialize(in);
    } catch (const fw::ArchiveException&) {
        // A damaged archive builds nothing and touches no chart.
        if (g.graph.GetAxisCount() != 0 || g.graph.YLines().GetCount() != 0 || g.graph.XLines().GetCount() != 0 ||
            !g.fake->calls().empty())
            std::abort();
        return 0;
    }
    if (g.graph.GetAxisCount() > CPEGraph::kMaxAxes || g.graph.YLines().GetCount() > CAnnotations::kMaxCount ||
        g.graph.XLines().GetCount() > CAnnotations::kMaxCount)
        std::abort();
    // What was read is stored in a form that reads back to itself.
    const auto once = Store(g.graph);
    Graph back;
    fw::Archive again(once);
    // Stands outside a try block, so an exception on the graph's own output ends the run as a
    // failure.
    back.graph.Serialize(again);
    if (again.GetRemaining() != 0 || Store(back.graph) != once)
        std::abort();
    return 0;
}
