// CBurstContourGraph: the directional spectrum of the current burst as a
// colour contour, frequency along x and direction along y, the energy in 37
// colours from blue (low) to red (high). The spectrum type is the view's
// choice and is stored by the view.
#pragma once

#include "charts/pegraph.h"

#include <array>
#include <cstdint>

class CBurstTSDoc;

class CBurstContourGraph : public CPEGraph {
public:
    // The spectrum types, which are also the series types of the spectra.
    static constexpr int kVelocitySpectrum = 232;
    static constexpr int kPressureSpectrum = 233;
    static constexpr int kAstSpectrum = 234;
    // Direction points of the directional spectrum.
    static constexpr int kDirectionPoints = 37;

    CBurstContourGraph() = default;
    const char* GetRuntimeClassName() const override { return "CBurstContourGraph"; }

    void InitDefaults() override;
    void FixScaling() override;
    void AutoScaling() override;

    void SetSpectrumType(int type);
    int GetSpectrumType() const noexcept { return spectrumType_; }

    // Loads the current burst's directional spectrum; 0 (the chart cleared)
    // when the burst has none, else 1.
    int FillDirectionalSpectrum(CBurstTSDoc& document);

    // The 64-entry colour ramp as ARGB, entry 0 dark blue, 63 dark red.
    static std::uint32_t RampColour(int entry);
    // The contour's colours, the ramp sampled at 37 points.
    static std::array<std::uint32_t, kDirectionPoints> ContourColours();

private:
    int spectrumType_ = kVelocitySpectrum;
};

// Registers the five wave graph classes by name.
void RegisterWaveGraphClasses();
