// Physics of the whole chain: synthetic bursts from a known sea through the
// exports, compared with the statistics of the realised record.
#include "sea/seadriver.h"
#include "sea/seagen.h"
#include "wavestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

WavePar Params()
{
    WavePar p{};
    QMGetWavePar(&p);
    return p;
}

void Dump(const char* name, const sea::Burst& b, const WavePar& p)
{
    std::printf("%s: Hm0 %.3f (truth %.3f dir %.3f) Tp %.2f (1/%.4f) Tm02 %.2f (%.2f) Mdir %.1f (%.1f) DirTp %.1f SprTp %.1f UI %.2f (r1 %.2f) err 0x%x type %d H10 %.2f Hmax %.2f\n",
                name, p.Hm0, b.truth.hm0, b.truth.hm0Dir, p.Tp, b.truth.peakFrequency, p.Tm02, b.truth.tm02Dir, p.Mdir,
                b.truth.meanDirection, p.DirTp, p.SprTp, p.UI, b.truth.r1, p.errorCode, p.spectrumType, p.H10, p.Hmax);
}

TEST(PhysicsSmoke, Methods)
{
    struct Case {
        const char* name;
        int method, basis, beams, coord, rate, n;
    } cases[] = {
        {"PUV enu", 1, 0, 7, 0, 1, 1024},   {"PUV beams", 1, 0, 7, 2, 1, 1024},
        {"MLM", 3, 0, 7, 2, 1, 1024},       {"MLM vel", 3, 1, 7, 2, 1, 1024},
        {"SUV", 2, 3, 15, 0, 2, 2048},      {"MLMST", 4, 3, 15, 2, 2, 2048},
    };
    for (const Case& c : cases) {
        tmx::ResetAllState();
        sea::Instrument ins;
        ins.method = c.method;
        ins.spectrumBasis = c.basis;
        ins.beamsIncluded = c.beams;
        ins.coordCode = c.coord;
        ins.rateCode = c.rate;
        ins.sampleCount = c.n;
        if (c.rate == 2) {
            ins.endFrequency = 0.99f;
            ins.endFrequencyAst = 1.99f;
        }
        sea::SeaOptions opt;
        opt.systems.push_back(sea::WaveSystem{});
        const sea::Burst b = sea::MakeBurst(ins, opt);
        const sea::RunResult r = sea::Process(b);
        EXPECT_TRUE(r.processed) << c.name;
        Dump(c.name, b, Params());
    }
}

} // namespace
