// Result spectra, scaled spectra, mean current and directional re-derivation.
// Placeholder with neutral results until the result getters are written.
#include "wavestate.h"

#include <cstring>

using namespace tmx;

extern "C" {

int32_t QMGetWaveSpectrum(WaveSpectrum* spectrum)
{
    if (spectrum != nullptr)
        std::memset(spectrum, 0, sizeof *spectrum);
    return 0;
}

int32_t QMGetScaledEnergySpecAllType(ScaledEnergySpectra* spectra)
{
    if (spectra != nullptr)
        std::memset(spectra, 0, sizeof *spectra);
    return 0;
}

int32_t QMGetScaledEnergySpec(ScaledEnergySpectrum* spectrum)
{
    if (spectrum != nullptr)
        std::memset(spectrum, 0, sizeof *spectrum);
    return 0;
}

int32_t QMGetMeanBurstCurrent(MeanBurstCurrent* current)
{
    (void)current;
    return 0;
}

int32_t QMSetSpectraUsed(const WaveSpectraUsed* spectra)
{
    (void)spectra;
    return 0;
}

int32_t QMSetFourierCoefficientSpectra(WaveSpectrum* spectrum)
{
    (void)spectrum;
    return 0;
}

int32_t QMGetDirectionalSpectrum(WaveSpectrum* spectrum)
{
    (void)spectrum;
    return 0;
}

int32_t QMGetFullWaveDirSpectrum(FullDirSpectrum* spectrum)
{
    (void)spectrum;
    return 0;
}

int32_t QMGetFullDirSpectraWithEnergy(FullDirSpectrum* spectrum)
{
    (void)spectrum;
    return 0;
}

} // extern "C"
