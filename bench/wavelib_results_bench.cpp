// The result side of the wave library: the getters the program calls after
// each burst, the whole per-burst sequence of the program, and the
// re-derivation of directional spectra from stored coefficients.
//
// The bursts come from the test data writer's synthetic sea; its driver is
// compiled into this program so that it calls the linked library.
#include "testdata/sea/seadriver.cpp"

#include "bench/waveburst.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

sea::Burst ReferenceBurst(int method)
{
    sea::Instrument in = sea::ReferenceInstrument(method);
    in.directionConvention = 1;
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, 60.0, 10.0, 3.3});
    opt.seed = 7;
    return sea::MakeBurst(in, opt);
}

// Everything the program reads back from one processed burst.
struct Getters {
    WavePar par{};
    MeanBurstCurrent current{};
    std::unique_ptr<WaveSpectrum> spectrum = std::make_unique<WaveSpectrum>();
    std::unique_ptr<FullDirSpectrum> full = std::make_unique<FullDirSpectrum>();
    WaveBandEst first{};
    WaveBandEst second{};
    ScaledEnergySpectra scaled{};

    void Run()
    {
        QMGetWavePar(&par);
        current.kind = 1;
        QMGetMeanBurstCurrent(&current);
        QMGetWaveSpectrum(spectrum.get());
        QMGetFullWaveDirSpectrum(full.get());
        first.fLow = 0.05f;
        first.fHigh = 0.15f;
        QMGetBandEst(&first);
        second.fLow = 0.15f;
        second.fHigh = 0.5f;
        QMGetBandEst(&second);
        QMGetScaledEnergySpecAllType(&scaled);
        benchmark::DoNotOptimize(par);
        benchmark::DoNotOptimize(scaled);
    }
};

// The getters alone, after one processed burst.
void ResultGetters(benchmark::State& state, int method)
{
    const sea::Burst burst = ReferenceBurst(method);
    if (!sea::Process(burst).processed) {
        state.SkipWithError("burst not processed");
        return;
    }
    Getters g;
    for (auto _ : state)
        g.Run();
}

// The program's whole sequence for one burst: header, samples,
// pre-processing, processing and every getter it calls.
void ProgramSequence(benchmark::State& state, int method)
{
    const sea::Burst burst = ReferenceBurst(method);
    WaveInstrumentConfig config = burst.config;
    QMSetInstrumentConfig(&config);
    WaveProcPar par = burst.procPar;
    QMSetProcPar(&par);
    std::vector<WaveSample> samples = burst.samples;
    auto pre = std::make_unique<WavePreProcessData>();
    Getters g;
    for (auto _ : state) {
        if (!FeedAndProcessBurst(burst.header, samples, *pre)) {
            state.SkipWithError("burst not processed");
            break;
        }
        g.Run();
    }
}

// Directional spectra of a stored burst: the stored energy spectrum and
// coefficients back into the library, then both full spectra.
void ReDerivation(benchmark::State& state, int method)
{
    const sea::Burst burst = ReferenceBurst(method);
    if (!sea::Process(burst).processed) {
        state.SkipWithError("burst not processed");
        return;
    }
    auto stored = std::make_unique<WaveSpectrum>();
    QMGetWaveSpectrum(stored.get());
    auto used = std::make_unique<WaveSpectraUsed>();
    used->kind = 0;
    used->nDir = stored->nDir;
    used->nEnergy = stored->nEnergy;
    std::memcpy(used->values, stored->pressureEnergy, sizeof stored->pressureEnergy);
    auto full = std::make_unique<FullDirSpectrum>();
    for (auto _ : state) {
        QMSetSpectraUsed(used.get());
        QMSetFourierCoefficientSpectra(stored.get());
        QMGetFullWaveDirSpectrum(full.get());
        QMGetFullDirSpectraWithEnergy(full.get());
        benchmark::DoNotOptimize(full->value[0][0]);
    }
}

void BM_WaveResultGettersPuv(benchmark::State& s) { ResultGetters(s, WaveMethodPUV); }
void BM_WaveResultGettersMlmst(benchmark::State& s) { ResultGetters(s, WaveMethodMLMST); }
void BM_WaveProgramSequencePuv(benchmark::State& s) { ProgramSequence(s, WaveMethodPUV); }
void BM_WaveProgramSequenceSuv(benchmark::State& s) { ProgramSequence(s, WaveMethodSUV); }
void BM_WaveProgramSequenceMlm(benchmark::State& s) { ProgramSequence(s, WaveMethodMLM); }
void BM_WaveProgramSequenceMlmst(benchmark::State& s) { ProgramSequence(s, WaveMethodMLMST); }
void BM_WaveReDerivation(benchmark::State& s) { ReDerivation(s, WaveMethodMLM); }

BENCHMARK(BM_WaveResultGettersPuv)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveResultGettersMlmst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveProgramSequencePuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveProgramSequenceSuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveProgramSequenceMlm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveProgramSequenceMlmst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveReDerivation)->Unit(benchmark::kMicrosecond);

} // namespace
