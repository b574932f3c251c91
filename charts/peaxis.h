// CPEAxis: one y axis of a chart's stack, with a primary (left) and a
// secondary (right) scale and its series. Axes are numbered from 0 at the
// top; the series of all axes are numbered through in stacking order, and a
// graph renumbers both whenever its stack changes (CPEGraph::ApplyAxes).
//
// Secondary series are always the last of an axis: a primary series is
// refused once the axis holds a secondary one.
//
// Scales: mode A is the axis type (0 automatic, 1 linear, 2 logarithmic),
// mode B the range choice (0 automatic, 1 minimum, 2 maximum, 3 fixed).
//
// The status lines (a flag, neither copied nor archived) label the bits of
// two status quantities: 11 (the instrument status: four lines) and 39 (the
// wave error code: twelve lines). They share the chart's y-line arrays with
// the graph's y-line annotations, from element 0.
//
// Archive (little-endian), inside the graph's archive:
//   axis index, first subset, secondary count           int32
//   title, secondary title                              text
//   primary mode A, mode B (int32); minimum, maximum (float64)
//   secondary mode A, mode B (int32); minimum, maximum (float64)
//   subsets: element count, then each CPESubset archive
// The quantity is not archived: the graph works it out again on load.
#pragma once

#include "charts/pesubset.h"

#include <memory>
#include <string>
#include <vector>

class CPEAxis {
public:
    // The quantities whose axes carry status lines.
    static constexpr int kInstrumentStatus = 11;
    static constexpr int kWaveErrorCode = 39;

    CPEAxis() = default;
    // Copies every field but the status-line flag; the subsets are copied.
    CPEAxis(const CPEAxis& other);
    CPEAxis& operator=(const CPEAxis& other);

    void Init(pe::ChartApi* chart, int quantity, int axisIndex, int firstSubset);
    // Also gives the chart to every subset.
    void SetChart(pe::ChartApi* chart);

    // A primary series (secondary false).
    CPESubset* AddSubset(int id) { return AddSubset(id, false); }
    // The new series for the caller to fill, or null for a primary series
    // after a secondary one.
    CPESubset* AddSubset(int id, bool secondary);
    int GetSubsetCount() const noexcept { return static_cast<int>(subsets_.size()); }
    CPESubset* GetSubset(int i) const
    {
        return i >= 0 && i < GetSubsetCount() ? subsets_[static_cast<std::size_t>(i)].get() : nullptr;
    }

    // These only store; Apply writes them. Null titles give empty ones.
    void SetTitle(const char* title, const char* secondaryTitle);
    void SetScale(int modeA, int modeB, double minimum, double maximum);
    void SetScale2(int modeA, int modeB, double minimum, double maximum);
    void EnableStatusLines(bool on = true) { statusLines_ = on; }
    void SetQuantity(int quantity) { quantity_ = quantity; }

    void Apply() { ApplyAt(axisIndex_, firstSubset_); }
    // Writes the axis as stack position `index` with its series from chart
    // index `firstSubset` on (both kept); the chart's background colours
    // (2703, 2340, 2692-2694) are kept as they were; the working axis ends
    // at 0.
    void ApplyAt(int index, int firstSubset);
    // Pins both scales to the ranges the chart shows now.
    void FixScaling();
    void AutoScaling();
    // True unless both range choices are non-zero.
    bool IsNotFixed() const noexcept { return modeB_ == 0 || modeB2_ == 0; }

    // Writes the status lines alone (when the flag is set): 3290, the
    // y-line arrays from element 0 and their labels; another quantity with
    // the flag only sends 3027 = 0.
    void ApplyStatusLines();

    // Raises the archive error for a number that is not finite.
    void Serialize(fw::Archive& ar);

    pe::ChartApi* GetChart() const noexcept { return chart_; }
    int GetQuantity() const noexcept { return quantity_; }
    int GetAxisIndex() const noexcept { return axisIndex_; }
    int GetFirstSubset() const noexcept { return firstSubset_; }
    int GetSecondaryCount() const noexcept { return secondaryCount_; }
    const std::string& GetTitle() const noexcept { return title_; }
    const std::string& GetSecondaryTitle() const noexcept { return title2_; }
    int GetModeA() const noexcept { return modeA_; }
    int GetModeB() const noexcept { return modeB_; }
    double GetMinimum() const noexcept { return min_; }
    double GetMaximum() const noexcept { return max_; }
    int GetModeA2() const noexcept { return modeA2_; }
    int GetModeB2() const noexcept { return modeB2_; }
    double GetMinimum2() const noexcept { return min2_; }
    double GetMaximum2() const noexcept { return max2_; }
    bool HasStatusLines() const noexcept { return statusLines_; }

    // The fewest bytes one axis archive takes (empty titles, no subsets).
    static constexpr std::size_t kMinArchiveBytes = 3 * 4 + 2 + 2 * (2 * 4 + 2 * 8) + 2;

private:

    pe::ChartApi* chart_ = nullptr;
    std::int32_t quantity_ = -1;
    std::int32_t axisIndex_ = 0;
    std::int32_t firstSubset_ = 0;
    std::int32_t secondaryCount_ = 0;
    std::string title_ = "** No data **";
    std::string title2_ = "** No data **";
    std::int32_t modeA_ = 0;
    std::int32_t modeB_ = 0;
    std::int32_t modeA2_ = 0;
    std::int32_t modeB2_ = 0;
    double min_ = 0.0;
    double max_ = 100.0;
    double min2_ = 0.0;
    double max2_ = 100.0;
    bool statusLines_ = false;
    std::vector<std::unique_ptr<CPESubset>> subsets_;
};
