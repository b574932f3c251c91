// CPEContourGraph: the chart under a contour image. It gives the axes, the
// titles, the time-marker lines and the secondary scale that labels the
// colour range; the image itself is painted by the contour window over the
// chart's grid. The chart holds either two invisible frame series that give
// it the axis ranges (SetFrame), or one series per cell.
//
// Quantities (names, units, y-axis labels and default colour ranges) are a
// table shared with the profile graph. The archive is the base graph's.
#pragma once

#include "charts/pegraph.h"

#include <map>
#include <string>

class CBurstTSProcDoc;
class CContTSDoc;

// One quantity of the contour and profile graphs.
struct ContourQuantity {
    const char* name;
    const char* unit;
    const char* yLabel;
    double minimum;
    double maximum;
};

// The entry of a quantity; a quantity outside the table gives " ", " ( )",
// " ( )" and 0 to 0.
const ContourQuantity& ContourQuantityOf(int quantity) noexcept;

// The least span an automatically fitted value axis of a quantity shows: a
// profile or series that varies less than this (a direction within a tenth
// of a degree) is drawn nearly straight, not stretched across the pane.
// 0 for a quantity without one.
double LeastSpanOf(int quantity) noexcept;

class CPEContourGraph : public CPEGraph {
public:
    CPEContourGraph();
    const char* GetRuntimeClassName() const override { return "CPEContourGraph"; }

    void InitDefaults() override;
    // The graph's quantity, its title, y label and colour-range labels.
    void SetQuantity(int quantity);
    // The new value range written into the frame series. Only the two frame
    // series are written, whatever the chart holds.
    void SetValueRange(double minimum, double maximum);
    // Two frame series of n points: x from start by step (or the given n x
    // values), series 0 spans the y range, series 1 the value range.
    bool SetFrame(int points, double step, double start, const std::string& yLabel, int flag,
                  const double* xValues);

    // One series per cell of the graph's quantity over the document's
    // window, labelled "Cell %d" from 1 (from 0 when `zeroBasedCells`, the
    // deployment's numbering). False when the document holds no point.
    bool FillFromCurrentDocument(CContTSDoc& document, bool zeroBasedCells);
    // One series per frequency bin of the wave settings over the processed
    // wave document's window: the spectrogram of the graph's quantity, one
    // point per burst slot. False (the chart cleared) when the document
    // holds no burst or the spectrogram cannot be built.
    bool FillFromWaveDocument(CBurstTSProcDoc& document);

    double GetValueMinimum() const noexcept { return valueMinimum_; }
    double GetValueMaximum() const noexcept { return valueMaximum_; }
    double GetDefaultMinimum(int quantity) const;
    double GetDefaultMaximum(int quantity) const;
    // The colour range kept for a quantity, which SetQuantity shows again
    // when the quantity comes back. Ignored unless both are finite.
    void StoreColourRange(int quantity, double minimum, double maximum);
    // Whether a colour range is kept for the quantity.
    bool HasColourRange(int quantity) const;

private:
    void InitRanges();
    // The two frame series with the current y and value range.
    std::vector<float> FrameY(int points);

    double valueMinimum_ = 0.0;
    double valueMaximum_ = 0.0;
    std::map<std::int32_t, double> defaultMinimum_;
    std::map<std::int32_t, double> defaultMaximum_;
};

// Registers the graph classes of the views.
void RegisterViewGraphClasses();
