// The record checksum over 256 MiB of words beside a plain word sum of the
// same buffer: every file pass checksums each record, so the checksum
// should run at (nearly) the speed of memory.
#include "format/qmrecord.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBufferBytes = 256u << 20;
constexpr std::size_t kWords = kBufferBytes / 2;

const std::vector<std::uint16_t>& Buffer()
{
    static const std::vector<std::uint16_t> words = [] {
        std::vector<std::uint16_t> w(kWords);
        std::uint32_t x = 2463534242u;
        for (auto& v : w) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            v = static_cast<std::uint16_t>(x);
        }
        return w;
    }();
    return words;
}

void BM_ComputeChecksum(benchmark::State& state)
{
    const auto& words = Buffer();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
    for (auto _ : state) {
        std::uint16_t sum = ComputeChecksum(bytes, static_cast<int>(kWords));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBufferBytes));
}

// The yardstick: the plainest loop that adds up the same words.
void BM_PlainWordSum(benchmark::State& state)
{
    const auto& words = Buffer();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < kWords; ++i)
            sum += words[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBufferBytes));
}

BENCHMARK(BM_PlainWordSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeChecksum)->Unit(benchmark::kMillisecond);

} // namespace
