// CBurstTSGraph: the wave header values of a wave document, one point per
// burst slot over the document's window (battery, attitude, sensors,
// pressure, cell position, beam noise). Each quantity is one axis; its
// subsets' ids are the document's series types, so a fill asks the
// document for exactly the series on show.
#pragma once

#include "charts/pegraph.h"

class CBurstTSDoc;

class CBurstTSGraph : public CPEGraph {
public:
    CBurstTSGraph() = default;
    const char* GetRuntimeClassName() const override { return "CBurstTSGraph"; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;
    // The axes a new chart starts with.
    virtual void CreateDefaultAxes();
    // Toggles the axis of `quantity` (a second press removes it); an unknown
    // quantity adds nothing.
    virtual void AddQuantityAxis(int quantity);

    // Loads every series on show from the document's header series; 0 when
    // no axis has a series, else 1.
    int FillHeaderSeries(CBurstTSDoc& document);

protected:
    // The title (2105) and last default property of each line graph.
    void InitLineDefaults(const char* title);
};
