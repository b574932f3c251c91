// CBurstGraph: the samples of the current burst (velocities, signal
// strength, correlation, analog input, surface position). Whether a fourth
// beam is drawn depends on the instrument: the burst view sets the family
// and beam count before the default axes are made.
#pragma once

#include "charts/pegraph.h"

class CBurstTSDoc;

class CBurstGraph : public CPEGraph {
public:
    CBurstGraph() = default;
    const char* GetRuntimeClassName() const override { return "CBurstGraph"; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;
    virtual void CreateDefaultAxes();
    virtual void AddQuantityAxis(int quantity);

    // Loads the current burst's samples; 0 (the chart cleared, its axes
    // kept) when there are none or no axis has a series, else 1.
    int FillBurstSamples(CBurstTSDoc& document);

    void SetNewestFamily(bool newest) noexcept { newestFamily_ = newest; }
    bool IsNewestFamily() const noexcept { return newestFamily_; }
    void SetBeams(int beams) noexcept { beams_ = beams; }
    int GetBeams() const noexcept { return beams_; }

private:
    bool HasFourthBeam() const noexcept { return newestFamily_ && beams_ >= 4; }

    bool newestFamily_ = false;
    int beams_ = 3;
};
