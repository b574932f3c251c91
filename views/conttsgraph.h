// CContTSGraph: the time-series chart of a continuous document's
// "Timeseries" pane: stacked axes of current and sensor quantities over the
// document's time span, every series filled from the document's graph data
// store.
//
// Axis quantities (the first argument of CPEGraph::AddAxis):
//   0-12   whole-axis quantities: speed and direction, the velocities in
//          one coordinate system, signal strength, amplitude, the sensors,
//          attitude, analog inputs, status codes, the instrument status
//          lines and the ensemble counter; one series per code, for the
//          cell chosen for the axis (0-5) or none (7-12). 6 has no series.
//   13-34  per-cell quantities: one series of one code per cell marker of
//          the contour chart, in the marker's colour.
// Series carry the store's series codes as ids and their cell as number.
// Beam-4 series exist only for newest-family data with more than three
// beams; the store keeps no correlation and no beam-4 values, so those
// series stay empty (every point a gap).
//
// A series on cell -1 (an axis of a one-cell data set that asked for no
// cell) reads cell 0 and keeps its label without a number.
//
// The archive is the base graph's; axes read from a workspace get their
// quantity back from their series codes and right-scale flags.
#pragma once

#include "charts/pegraph.h"

class CContTSDoc;

class CContTSGraph : public CPEGraph {
public:
    static constexpr const char* kClassName = "CContTSGraph";
    static constexpr int kFirstCellQuantity = 13;
    static constexpr int kLastCellQuantity = 34;
    // The one axis quantity without series.
    static constexpr int kEmptyQuantity = 6;

    CContTSGraph() = default;
    const char* GetRuntimeClassName() const override { return kClassName; }

    void InitDefaults() override;
    int QuantityOfAxis(const CPEAxis& axis) const override;

    // The axis of a whole-axis quantity (0-12) with its series for `cell`
    // (-1: none chosen); null when the axis existed and was removed, when
    // 16 axes exist, or for a quantity outside 0-12.
    CPEAxis* AddQuantityAxis(int quantity, int cell, bool secondHead);
    // The axis of a per-cell quantity (13-34) with one series per cell
    // marker; null (nothing changed) without a marker, and as above.
    CPEAxis* AddCellQuantityAxis(int quantity, const CAnnotations& cells, bool secondHead);
    // Replaces the series of an existing per-cell axis with one per marker,
    // the axis keeping its place and scales; false for an axis that is not
    // of a per-cell quantity.
    bool RebuildCellQuantityAxis(CPEAxis& axis, const CAnnotations& cells, bool secondHead);
    // "Sensors" and "Attitude" for cell 0.
    void AddDefaultAxes();

    // Fills every series from the document's graph data, sets the x range to
    // the document's span and refreshes; false (nothing set) when the graph
    // has no series.
    bool LoadData(CContTSDoc& document);

    bool IsNewestFamily() const noexcept { return newestFamily_ != 0; }
    int GetBeamCount() const noexcept { return beams_; }
    // What LoadData takes from the document (tests set it directly).
    void SetDataKind(bool newestFamily, int beams) noexcept
    {
        newestFamily_ = newestFamily ? 1 : 0;
        beams_ = beams;
    }

    static bool IsCellQuantity(int quantity) noexcept
    {
        return quantity >= kFirstCellQuantity && quantity <= kLastCellQuantity;
    }
    // The axis titles of a quantity (the second empty for one-title axes);
    // null for a quantity without entry.
    static const char* TitleOf(int quantity) noexcept;

private:
    bool WithBeam4() const noexcept { return newestFamily_ != 0 && beams_ > 3; }
    void FillCellSeries(CPEAxis& axis, int quantity, const CAnnotations& cells, bool secondHead) const;

    std::uint8_t newestFamily_ = 0;
    std::int32_t beams_ = 3;
};

// The per-cell axis quantity that opens the time series of a contour
// quantity: 0-11 give 13-24, the SNR quantities 12-16 give 25-29, 17-26
// give 25-34; -1 for every other quantity.
int ContourToTimeSeriesQuantity(int contourQuantity) noexcept;
