// The wave library's exports that the wave driver calls, as one table. The
// program uses the linked library; tests put a recording stand-in in its
// place for a scope, to see exactly what the driver hands over.
#pragma once

#include "wavelib/tidemathix64.h"

#include <cstdint>

struct WaveLibraryCalls {
    std::int32_t (*SetInstrumentConfig)(const WaveInstrumentConfig*);
    std::int32_t (*SetProcPar)(WaveProcPar*);
    std::int32_t (*SetWaveHeader)(WaveHeader*);
    std::int32_t (*SetWaveSample)(WaveSample*);
    std::int32_t (*SetWaveSampleSUV)(WaveSampleSUV*);
    std::int32_t (*PreProcess)(std::int32_t, WavePreProcessData*);
    std::int32_t (*PreProcessSUV)(std::int32_t, WavePreProcessData*);
    std::uint8_t (*Process)();
    std::int32_t (*GetWavePar)(WavePar*);
    std::int32_t (*GetMeanBurstCurrent)(MeanBurstCurrent*);
    std::int32_t (*GetWaveSpectrum)(WaveSpectrum*);
    std::int32_t (*GetFullWaveDirSpectrum)(FullDirSpectrum*);
    std::int32_t (*GetBandEst)(WaveBandEst*);
    std::int32_t (*GetScaledEnergySpecAllType)(ScaledEnergySpectra*);
    std::int32_t (*SetSpectraUsed)(const WaveSpectraUsed*);
    std::int32_t (*SetFourierCoefficientSpectra)(WaveSpectrum*);
    std::int32_t (*GetFullDirSpectraWithEnergy)(FullDirSpectrum*);

    // The linked library's exports.
    static const WaveLibraryCalls& Linked() noexcept;
    // The table in force: the linked library unless a scope replaced it.
    static const WaveLibraryCalls& Current() noexcept;
};

// Replaces the table for the scope (tests); scopes nest. The user-interface
// thread is the library's only caller, so the replacement is not guarded.
class ScopedWaveLibrary {
public:
    explicit ScopedWaveLibrary(const WaveLibraryCalls& calls) noexcept;
    ~ScopedWaveLibrary();
    ScopedWaveLibrary(const ScopedWaveLibrary&) = delete;
    ScopedWaveLibrary& operator=(const ScopedWaveLibrary&) = delete;

private:
    const WaveLibraryCalls* previous_;
};
