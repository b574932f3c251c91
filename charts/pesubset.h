// CPESubset: one data series of a stacked axis. It knows where it sits in
// the chart (its chart index), which data the owner fills into it (id and
// number) and how it looks (label, colours, plotting value, two
// attributes), and writes itself into the chart by element.
//
// Archive (little-endian), inside its axis's archive:
//   chart index, id, number                       int32
//   secondary, flag A, flag B                     int32 0 or 1 each (any
//                                                 non-zero reads as true)
//   label                                         text
//   colour, second colour, plotting value,
//   attribute 3271, attribute 3270                int32
#pragma once

#include <cstdint>
#include <string>

namespace fw {
class Archive;
}
namespace pe {
class ChartApi;
}

class CPESubset {
public:
    CPESubset() = default;

    void Init(pe::ChartApi* chart, int chartIndex, int id, bool secondary);
    void SetChart(pe::ChartApi* chart) { chart_ = chart; }
    // Also sets attribute 3271 to 0 and attribute 3270 to 3; a null label
    // gives an empty one.
    void Set(const char* label, std::int32_t colour, std::int32_t secondColour, std::int32_t plotting);
    // Stores the number; when number and offset are both 0 or more, the
    // label gets " <number + offset>".
    void AppendNumber(int number, int offset);
    void SetFlags(bool flagA, bool flagB)
    {
        flagA_ = flagA;
        flagB_ = flagB;
    }
    // Writes the series at `chartIndex` (kept): label 2125, colours 2190 and
    // 2195, attributes 3271 and 3270, then the plotting value as 3011
    // (secondary) or 3090. The last two are settings of the working axis, so
    // the last series applied decides them.
    void Apply(int chartIndex);
    void Serialize(fw::Archive& ar);

    pe::ChartApi* GetChart() const noexcept { return chart_; }
    int GetChartIndex() const noexcept { return chartIndex_; }
    int GetId() const noexcept { return id_; }
    int GetNumber() const noexcept { return number_; }
    bool IsSecondary() const noexcept { return secondary_; }
    bool GetFlagA() const noexcept { return flagA_; }
    bool GetFlagB() const noexcept { return flagB_; }
    const std::string& GetLabel() const noexcept { return label_; }
    std::int32_t GetColor() const noexcept { return colour_; }
    std::int32_t GetSecondColor() const noexcept { return secondColour_; }
    std::int32_t GetPlotting() const noexcept { return plotting_; }
    std::int32_t GetAttribute3271() const noexcept { return attribute3271_; }
    std::int32_t GetAttribute3270() const noexcept { return attribute3270_; }

    friend bool operator==(const CPESubset& a, const CPESubset& b)
    {
        return a.chartIndex_ == b.chartIndex_ && a.id_ == b.id_ && a.number_ == b.number_ &&
               a.secondary_ == b.secondary_ && a.flagA_ == b.flagA_ && a.flagB_ == b.flagB_ &&
               a.label_ == b.label_ && a.colour_ == b.colour_ && a.secondColour_ == b.secondColour_ &&
               a.plotting_ == b.plotting_ && a.attribute3271_ == b.attribute3271_ &&
               a.attribute3270_ == b.attribute3270_;
    }

    // The fewest bytes one subset archive takes (an empty label).
    static constexpr std::size_t kMinArchiveBytes = 6 * 4 + 1 + 5 * 4;

private:
    pe::ChartApi* chart_ = nullptr;
    std::int32_t chartIndex_ = 0;
    std::int32_t id_ = 0;
    std::int32_t number_ = 0;
    bool secondary_ = false;
    bool flagA_ = true;
    bool flagB_ = true;
    std::string label_ = "Subset";
    std::int32_t colour_ = -1;
    std::int32_t secondColour_ = -1;
    std::int32_t plotting_ = 0;
    std::int32_t attribute3271_ = 0;
    std::int32_t attribute3270_ = 3;
};
