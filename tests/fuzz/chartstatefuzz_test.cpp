// The state block reader's fuzz entry over blocks written by real charts,
// cut and bit-flipped, as a normal test in every build.
#include <gtest/gtest.h>

#include "chartstatefuzz.h"

#include "charts/fakechart.h"

#include <vector>

namespace {

// Gives two seeds: the state of an untouched chart, and one of a chart given arrays, texts, single
// values and a zoom, so that cuts and flips also land inside entries of varying length.
std::vector<std::vector<std::uint8_t>> Seeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    pe::FakeChart empty;
    seeds.push_back(empty.storeState());
    pe::FakeChart full;
    const std::int32_t axes[] = {2, 1};
    full.setArray(3001, std::span<const std::int32_t>(axes));
    full.setInt(2120, 3);
    const double x[] = {45000.0, 45000.25, 45000.5};
    full.setArray(3013, std::span<const double>(x));
    const float y[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    full.setArray(2140, std::span<const float>(y));
    full.setElemText(2125, 2, "Temperature");
    full.setInt(3006, 1);
    full.setText(3005, "Pressure");
    full.userZoom({45000.1, 45000.2, {{1, 2}, {3, 4}}});
    seeds.push_back(full.storeState());
    return seeds;
}

} // namespace

TEST(ChartStateFuzzCorpus, CutAndFlippedBlocksAreReadWithoutFault)
{
    for (const auto& seed : Seeds()) {
        EXPECT_EQ(KalvoFuzzChartState(seed.data(), seed.size()), 0);
        // Covers each shorter prefix, from the empty block to one byte short; the whole block ran
        // just above.
        for (std::size_t n = 0; n < seed.size(); ++n)
            EXPECT_EQ(KalvoFuzzChartState(seed.data(), n), 0);
        // The inner loop shifts 1 up to 128; the next shift gives 256, which the cast cuts to 0,
        // so it ends after eight flips.
        for (std::size_t at = 0; at < seed.size(); ++at)
            for (std::uint8_t bit = 1; bit != 0; bit = static_cast<std::uint8_t>(bit << 1)) {
                // A fresh copy for each flip, so damage never adds up.
                auto b = seed;
                b[at] ^= bit;
                EXPECT_EQ(KalvoFuzzChartState(b.data(), b.size()), 0);
            }
    }
}
