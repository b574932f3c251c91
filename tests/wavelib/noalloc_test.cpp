// The library allocates nothing while it processes a burst: every series,
// spectrum and matrix lives in its one static state and the caller's records.
#include "testdata/sea/seadriver.h"
#include "testdata/sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

// The address sanitizer keeps its own allocator and reports frees of memory it
// handed out through another one: the count runs in the plain build only.
#if !defined(__SANITIZE_ADDRESS__)

// Counting replacements of the global allocation functions of this test
// program; they forward to malloc and free.
void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

#define KALVO_COUNTS_ALLOCATIONS 1
#endif

namespace {

TEST(NoAllocation, WholeBurstOfEveryMethod)
{
#if !defined(KALVO_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocation count needs the plain allocator";
#endif
    const struct {
        int method, basis, beams, coord;
    } cases[] = {{WaveMethodPUV, 0, 7, 2}, {WaveMethodSUV, 3, 15, 0}, {WaveMethodMLM, 0, 7, 2}, {WaveMethodMLMST, 3, 15, 2}};
    for (const auto& c : cases) {
        tmx::ResetAllState();
        sea::Instrument ins;
        ins.method = c.method;
        ins.spectrumBasis = c.basis;
        ins.beamsIncluded = c.beams;
        ins.coordCode = c.coord;
        ins.rateCode = 2;
        ins.sampleCount = 2048;
        ins.endFrequency = 0.99f;
        ins.endFrequencyAst = 1.99f;
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{});
        sea::Burst burst = sea::MakeBurst(ins, opt);
        auto pre = std::make_unique<WavePreProcessData>();
        WaveInstrumentConfig config = burst.config;
        WaveProcPar par = burst.procPar;
        WaveHeader header = burst.header;
        WavePar result{};

        const long before = gAllocations.load();
        QMSetInstrumentConfig(&config);
        QMSetProcPar(&par);
        QMSetWaveHeader(&header);
        for (WaveSample& s : burst.samples)
            QMSetWaveSample(&s);
        QMPreProcess(0, pre.get());
        const bool processed = QMProcess() != 0;
        QMGetWavePar(&result);
        const long after = gAllocations.load();

        EXPECT_TRUE(processed) << c.method;
        EXPECT_EQ(after - before, 0) << c.method;
    }
}

} // namespace
