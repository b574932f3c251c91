// CPEAnnotation: one labelled line across a chart, at a y position (kind 1)
// or at an x position (kind 0), written into the chart's annotation arrays
// by element:
//
//   kind          text   colour  line type  shown  position (double)
//   1 (y line)    3214   3217    3216       3138   3213
//   0 (x line)    3219   3222    3221       3139   3218
//
// A kind read from a damaged file that is neither goes to the x arrays.
//
// Archive (little-endian): index, kind (int32); text; colour, line type,
// shown (int32); position (float64); point index (int32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fw {
class Archive;
}
namespace pe {
class ChartApi;
}

class CPEAnnotation {
public:
    enum Kind : std::int32_t { kXLine = 0, kYLine = 1 };

    void Init(pe::ChartApi* chart, int index, int kind);
    void SetChart(pe::ChartApi* chart) { chart_ = chart; }
    // Also sets shown to 1.
    void Set(const char* text, std::int32_t colour, std::int32_t lineType, double position, std::int32_t pointIndex);
    // Writes the line as element `index` (kept).
    void Apply(int index);
    // Raises the archive error for a position that is no finite number.
    void Serialize(fw::Archive& ar);

    int GetIndex() const noexcept { return index_; }
    int GetKind() const noexcept { return kind_; }
    const std::string& GetText() const noexcept { return text_; }
    std::int32_t GetColor() const noexcept { return colour_; }
    std::int32_t GetPointIndex() const noexcept { return pointIndex_; }
    std::int32_t GetLineType() const noexcept { return lineType_; }
    std::int32_t GetShown() const noexcept { return shown_; }
    double GetPosition() const noexcept { return position_; }

    friend bool operator==(const CPEAnnotation& a, const CPEAnnotation& b)
    {
        return a.index_ == b.index_ && a.kind_ == b.kind_ && a.text_ == b.text_ && a.colour_ == b.colour_ &&
               a.pointIndex_ == b.pointIndex_ && a.lineType_ == b.lineType_ && a.shown_ == b.shown_ &&
               a.position_ == b.position_;
    }

    static constexpr std::size_t kMinArchiveBytes = 2 * 4 + 1 + 3 * 4 + 8 + 4;

private:
    pe::ChartApi* chart_ = nullptr;
    std::int32_t index_ = 0;
    std::int32_t kind_ = kXLine;
    std::string text_ = "Annotation";
    std::int32_t colour_ = -1;
    std::int32_t pointIndex_ = 0;
    std::int32_t lineType_ = 0;
    std::int32_t shown_ = 1;
    double position_ = 0.0;
};
