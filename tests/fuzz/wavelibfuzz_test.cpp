// The wave library fuzz entry over fixed inputs: the usual burst (no bytes),
// every awkward value in every field, and pseudo-random inputs.
#include "wavelibfuzz.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

void ExpectFinite(const std::vector<std::uint8_t>& input, const std::string& name)
{
    std::string first;
    EXPECT_EQ(KalvoFuzzWaveLib(input.data(), input.size(), &first), 0) << name << ": " << first;
}

TEST(WaveLibFuzz, TheUsualBurstGivesFiniteResults)
{
    ExpectFinite({}, "empty");
}

TEST(WaveLibFuzz, EveryFieldAwkwardInTurn)
{
    // A mode byte of 0xA0 + j picks awkward value j for the field at byte
    // `at`; every other byte keeps its usual value.
    for (std::size_t at = 0; at < 48; ++at) {
        for (std::uint8_t j : {0, 1, 2, 3, 5, 8, 14, 15, 19, 22, 24}) {
            std::vector<std::uint8_t> input(at + 1, 0x00);
            input[at] = static_cast<std::uint8_t>(0xA0 + j);
            ExpectFinite(input, "byte " + std::to_string(at) + " value " + std::to_string(j));
        }
    }
}

TEST(WaveLibFuzz, PseudoRandomInputs)
{
    std::mt19937 gen(17);
    for (int run = 0; run < 40; ++run) {
        std::vector<std::uint8_t> input(16 + gen() % 400);
        for (auto& b : input)
            b = static_cast<std::uint8_t>(gen());
        ExpectFinite(input, "run " + std::to_string(run));
    }
}

} // namespace
