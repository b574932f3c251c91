// CProfileGraph: vertical profiles of one quantity, one curve per time
// marker of the contour chart in the marker's colour, the value along x and
// the distance (or depth) along y. The archive is the base graph's; its
// axes read from a workspace are of quantity 51.
#pragma once

#include "charts/pegraph.h"

class CContTSDoc;

class CProfileGraph : public CPEGraph {
public:
    // The quantity of the profile axis.
    static constexpr int kProfileAxis = 51;

    CProfileGraph();
    const char* GetRuntimeClassName() const override { return "CProfileGraph"; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;
    // Title and x label from the quantity table (0..26), the y label.
    void SetQuantity(int quantity);
    virtual void FillData();
    // The curves of the markers: one series per marker, labelled "Prof"
    // and its point number (from 0 when zero-based). Returns the axis, or
    // null when no axis could be made.
    virtual CPEAxis* ChooseSeries(int axisQuantity, const CAnnotations& markers, bool zeroBased);
    // Loads the curves from the document; false when the graph has no
    // series.
    bool SetProfileData(CContTSDoc& document);
};
