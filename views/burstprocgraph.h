// CBurstProcGraph: the energy spectra, mean direction and spread of the
// current burst against frequency, with the burst's wave height, peak
// period and peak direction written over the chart.
#pragma once

#include "charts/pegraph.h"

#include <string>

class CBurstTSDoc;

class CBurstProcGraph : public CPEGraph {
public:
    CBurstProcGraph() = default;
    const char* GetRuntimeClassName() const override { return "CBurstProcGraph"; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;
    virtual void CreateDefaultAxes();
    virtual void AddQuantityAxis(int quantity);

    // Loads the current burst's spectra; 0 (the chart cleared, its axes
    // kept) when the burst has none or no axis has a series, else 1.
    int FillSpectrum(CBurstTSDoc& document);

    // "|Hm0: 1.23  -  Tp: 9.87  -  DirTp: 123.4|"
    static std::string ParameterText(double hm0, double tp, double dirTp);
};
