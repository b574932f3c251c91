// The graph archive's fuzz entry over archives written by real graphs (one
// with our chart's block, one with a block of another engine), cut and
// bit-flipped, as a normal test in every build.
#include <gtest/gtest.h>

#include "grapharchivefuzz.h"

#include "charts/fakechart.h"
#include "charts/pegraph.h"
#include "platform/archive.h"

#include <vector>

namespace {

std::vector<std::vector<std::uint8_t>> Seeds()
{
    CPEGraph g;
    g.AttachChart(std::make_unique<pe::FakeChart>(3000), 3000);
    CPEAxis* a = g.AddAxis(0, -1);
    a->SetTitle("Speed", "Dir");
    a->AddSubset(0)->Set("Speed", -65536, -1, 0);
    a->AddSubset(1, true)->Set("Dir", -16776961, -1, 1);
    g.AddAxis(11, -1)->AddSubset(36);
    g.ApplyAxes();
    g.YLines().Add("Level", 2.5, 0, 0, 16);
    g.XLines().Add("T", 46082.5, 7, 8, 16);
    fw::Archive ar;
    g.Serialize(ar);
    std::vector<std::vector<std::uint8_t>> seeds{ar.GetBuffer()};

    // The same fields with a short block of another engine.
    auto foreign = ar.GetBuffer();
    const std::size_t block = g.GetChart()->storeState().size();
    foreign.resize(foreign.size() - block - 4);
    for (int b : {6, 0, 0, 0, int{'P'}, int{'E'}, int{'G'}, int{'R'}, int{'A'}, int{'F'}})
        foreign.push_back(static_cast<std::uint8_t>(b));
    seeds.push_back(foreign);
    return seeds;
}

} // namespace

TEST(GraphArchiveFuzzCorpus, CutAndFlippedArchivesAreReadWithoutFault)
{
    for (const auto& seed : Seeds()) {
        EXPECT_EQ(KalvoFuzzGraphArchive(seed.data(), seed.size()), 0);
        for (std::size_t n = 0; n < seed.size(); ++n)
            EXPECT_EQ(KalvoFuzzGraphArchive(seed.data(), n), 0);
        // Every bit of the graph's own fields and the first bytes of the block.
        const std::size_t reach = std::min<std::size_t>(seed.size(), 400);
        for (std::size_t at = 0; at < reach; ++at)
            for (std::uint8_t bit = 1; bit != 0; bit = static_cast<std::uint8_t>(bit << 1)) {
                auto b = seed;
                b[at] ^= bit;
                EXPECT_EQ(KalvoFuzzGraphArchive(b.data(), b.size()), 0);
            }
    }
}
