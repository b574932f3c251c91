/*
 * Runs the current quality engine on small synthetic samples and checks the two result areas it
 * fills. Info describes the instrument, NoChecks gives parameters with the checks switched off,
 * Sample gives data that passes, and Rate runs the engine on them. A test then spoils single
 * values and looks for the effect in exactly those cells. The engine must accept the data info
 * through QMSetCurrentDataInfo before QMCurrentQuality will rate a sample.
 */
#include "workspace/currentquality.h"

#include "records/profprocparam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Both areas are value-initialised on the heap, so a test starts from defined contents.
struct Rated {
    std::unique_ptr<CurrentQualityArea1> area1 = std::make_unique<CurrentQualityArea1>();
    std::unique_ptr<CurrentQualityArea2> area2 = std::make_unique<CurrentQualityArea2>();
};

// The geometry matters to the sidelobe case: with these values the centre of cell i lies at (0.5 +
// i + 0.5) cos 25 metres.
CurrentDataInfo Info(int beams, int cells)
{
    CurrentDataInfo info;
    info.beams = beams;
    info.cells = cells;
    info.frequency = 600000.0f;
    info.beamAngle = 25.0f;
    info.blanking = 0.5f;
    info.cellSize = 1.0f;
    return info;
}

// Every check off: each test switches on what it looks at.
CurrentQualityParams NoChecks()
{
    // Only the switches are cleared. The thresholds stay at the CProfProcParam defaults, which the
    // low SNR and low correlation cases rely on because they set none of their own.
    CProfProcParam settings;
    settings.m_sidelobeCheck = settings.m_lowSnrCheck = settings.m_echoSpikeCheck = 0;
    settings.m_velocityVariationCheck = settings.m_lowCorrelationCheck = 0;
    CurrentQualityParams p;
    settings.GetQualityParams(p);
    return p;
}

// Amplitude 100 over noise 30 gives every filled cell 30.1 dB, well clear of the SNR limit.
std::unique_ptr<CurrentQualitySample> Sample(int beams, int cells)
{
    auto s = std::make_unique<CurrentQualitySample>();
    std::memset(s.get(), 0, sizeof *s);
    for (int j = 0; j < beams; ++j) {
        s->noise[j] = 30;
        for (int i = 0; i < cells; ++i) {
            // Differs by beam and cell, so swapped indices show up: beam 0 cell 0 holds -50, beam
            // 2 cell 4 holds 154.
            s->velocity[j][i] = static_cast<std::int16_t>(100 * j + i - 50);
            s->amplitude[j][i] = 100;
        }
    }
    s->pressure = 100.0f;
    return s;
}

Rated Rate(CurrentQualityChecks& engine, const CurrentQualityParams& p, const CurrentQualitySample& s)
{
    Rated r;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(engine.QMCurrentQuality(&p, &s, r.area1.get(), r.area2.get()), 1);
    return r;
}

TEST(CurrentQuality, VelocitiesPassThroughAndSnrFollowsTheAmplitude)
{
    CurrentQualityChecks engine;
    const CurrentDataInfo info = Info(3, 5);
    ASSERT_EQ(engine.QMSetCurrentDataInfo(&info), 1);
    auto s = Sample(3, 5);
    s->amplitude[1][2] = 20;   // below the noise: floored at 0 dB
    s->amplitude[2][4] = 130;  // 100 counts above: 43 dB
    s->correlation[0][3] = 88;
    const Rated r = Rate(engine, NoChecks(), *s);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(r.area2->velocity[j][i], static_cast<float>(s->velocity[j][i]));
    // An untouched cell: 100 - 30 = 70 counts at 0.43 dB each.
    EXPECT_FLOAT_EQ(r.area2->snr[0][0], 70 * 0.43f);
    EXPECT_EQ(r.area2->snr[1][2], 0.0f);
    EXPECT_FLOAT_EQ(r.area2->snr[2][4], 43.0f);
    EXPECT_EQ(r.area2->third[0][3], 88.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.area1->cellChecks[i], 0u);
        EXPECT_EQ(r.area2->rejected[i], 0u);
    }
    // Nothing beyond the beams and cells.
    EXPECT_EQ(r.area2->velocity[3][0], 0.0f);
    EXPECT_EQ(r.area2->velocity[0][5], 0.0f);
}

TEST(CurrentQuality, ChecksRejectTheFailingCellsOnly)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the set-up lambdas below must not capture anything.
        void (*setUp)(CurrentQualityParams&, CurrentQualitySample&);
        int cell;
        std::uint8_t bit;
    };
    const Case cases[] = {
        {"low SNR",
         [](CurrentQualityParams& p, CurrentQualitySample& s) {
             p.lowSnrCheck = 1;
             s.amplitude[1][3] = 33; // 3 counts: 1.29 dB < 3 dB
         },
         3, kQualityLowSnr},
        {"echo spike",
         [](CurrentQualityParams& p, CurrentQualitySample& s) {
             p.echoSpikeCheck = 1;
             p.echoSpikeThreshold = 10.0f;
             s.amplitude[0][2] = 130; // +30 counts: 12.9 dB
         },
         2, kQualityEchoSpike},
        {"velocity variation",
         [](CurrentQualityParams& p, CurrentQualitySample& s) {
             p.velocityVariationCheck = 1;
             p.velocityVariationThreshold = 1.5f;
             // Replaces 151, whose neighbours in the same beam are 150 and 152.
             s.velocity[2][1] = 3000;
         },
         1, kQualityVelocityVariation},
        {"low correlation",
         [](CurrentQualityParams& p, CurrentQualitySample& s) {
             // Beams 1 and 2 keep the correlation 0 from Sample, yet cells 0 to 3 are expected to
             // pass.
             p.lowCorrelationCheck = 1;
             for (int i = 0; i < 5; ++i)
                 s.correlation[0][i] = 90;
             s.correlation[0][4] = 20;
         },
         4, kQualityLowCorrelation},
        {"sidelobe",
         [](CurrentQualityParams& p, CurrentQualitySample& s) {
             // Cell 3 stays in at 4 cos 25 = 3.63 m.
             p.sidelobeCheck = 1;
             // Cell 4 at (0.5 + 4.5) cos 25 = 4.53 m; 0.9 x 5 m = 4.5 m.
             s.pressure = 5.0f;
         },
         4, kQualitySidelobe},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so nothing carries over from the one before.
        CurrentQualityChecks engine;
        const CurrentDataInfo info = Info(3, 5);
        engine.QMSetCurrentDataInfo(&info);
        CurrentQualityParams p = NoChecks();
        auto s = Sample(3, 5);
        c.setUp(p, *s);
        const Rated r = Rate(engine, p, *s);
        for (int i = 0; i < 5; ++i) {
            // The failing cell must carry its own check bit and no other; the remaining cells must
            // carry none.
            const bool failing = i == c.cell;
            EXPECT_EQ(r.area2->rejected[i], failing ? 1u : 0u) << c.name << " cell " << i;
            EXPECT_EQ(r.area1->cellChecks[i], failing ? c.bit : 0u) << c.name << " cell " << i;
        }
    }
}

TEST(CurrentQuality, OnlyBeamsInUseReject)
{
    CurrentQualityChecks engine;
    const CurrentDataInfo info = Info(3, 5);
    engine.QMSetCurrentDataInfo(&info);
    CurrentQualityParams p = NoChecks();
    p.lowSnrCheck = 1;
    p.beamSubset = 1;
    p.beamMask = 0b101; // beams 1 and 3
    auto s = Sample(3, 5);
    s->amplitude[1][0] = 30; // beam 2 fails, not in use
    s->amplitude[2][1] = 30; // beam 3 fails, in use
    const Rated r = Rate(engine, p, *s);
    // The flag is still recorded for a beam outside the mask; only the rejection leaves that beam
    // out.
    EXPECT_EQ(r.area1->beamFlags[1][0], kQualityLowSnr);
    EXPECT_EQ(r.area2->rejected[0], 0u);
    EXPECT_EQ(r.area2->rejected[1], 1u);
}

TEST(CurrentQuality, RefusesWhatTheBlockCannotHold)
{
    struct Case {
        int beams;
        int cells;
        std::int32_t accepted;
    };
    // 4 beams and 128 cells are the largest accepted, and zero of both is valid.
    const Case cases[] = {{4, 128, 1}, {5, 10, 0}, {3, 129, 0}, {-1, 10, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        CurrentQualityChecks engine;
        const CurrentDataInfo info = Info(c.beams, c.cells);
        EXPECT_EQ(engine.QMSetCurrentDataInfo(&info), c.accepted) << c.beams << "x" << c.cells;
        const auto s = Sample(4, 128);
        Rated r;
        // A fill pattern the engine would disturb by writing, so a refused call can be seen to
        // leave the area alone.
        std::memset(r.area2.get(), 0xAB, sizeof *r.area2);
        const CurrentQualityParams p = NoChecks();
        // Rating gives the same answer as the set-up: after a refused data info the engine refuses
        // the sample too.
        EXPECT_EQ(engine.QMCurrentQuality(&p, s.get(), r.area1.get(), r.area2.get()), c.accepted);
        if (c.accepted == 0)
            EXPECT_EQ(r.area2->unused[0], 0xAB) << "nothing written";
    }
    CurrentQualityChecks engine;
    EXPECT_EQ(engine.QMSetCurrentDataInfo(nullptr), 0);
}

} // namespace
