// CBurstTSProcGraph: the wave parameters and status flags of a processed
// wave document, one point per burst slot. The status axis (39) draws one
// line per flag over twelve labelled status lines.
#pragma once

#include "views/bursttsgraph.h"

class CBurstTSProcGraph : public CBurstTSGraph {
public:
    CBurstTSProcGraph() = default;
    const char* GetRuntimeClassName() const override { return "CBurstTSProcGraph"; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;
    void CreateDefaultAxes() override;
    void AddQuantityAxis(int quantity) override;
    // After a load the status-line labels are written again: they share
    // the y-line text array, which the load rewrites from the archive.
    void Serialize(fw::Archive& ar) override;

private:
    void ApplyStatusLabels();
};
