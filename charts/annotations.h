// CAnnotations: a set of at most 16 annotation lines of one kind (y lines
// or x lines) on one chart, with automatic colours: an annotation added with
// colour 16 takes the palette entry used least often (the lowest entry
// among equals), so that markers stay apart as long as possible.
//
// The palette, entries 1 to 16, as ARGB: dark red, green, dark yellow, dark
// blue, magenta, cyan, money green, sky blue (0xFFA6CAF0), cream, red,
// green, yellow, blue, magenta, cyan, and money green again (entry 16
// repeats entry 7). The entries are the system palette's colour words (red
// in the low byte) turned into ARGB, so that markers, the series and curves
// drawn in their colours and the legend all agree.
//
// The set itself is not archived; its graph archives the annotations.
#pragma once

#include "charts/peannotation.h"

#include <array>
#include <cstdint>
#include <vector>

class CAnnotations {
public:
    static constexpr int kMaxCount = 16;
    static constexpr std::int32_t kAutomaticColour = 16;

    CAnnotations();
    virtual ~CAnnotations() = default;

    // Stores both and gives the chart to every annotation.
    void SetChart(pe::ChartApi* chart, int kind);
    // Returns the new count, or -1 when 16 annotations exist.
    int Add(const char* text, double position, std::int32_t pointIndex, std::int32_t lineType, std::int32_t colour);
    // Returns the new count, or -1 for an index outside 0..count-1.
    int Remove(int index);
    void RemoveAll();
    const CPEAnnotation* GetAt(int index) const;
    // The value, or -1 when there is no such annotation.
    std::int32_t GetColor(int index) const;
    std::int32_t GetPointIndex(int index) const;
    int GetCount() const noexcept { return static_cast<int>(list_.size()); }
    // Empties the five arrays of the set's kind, then writes every
    // annotation with its place in the list as index.
    void ApplyToChart();

    // An annotation read from a workspace, appended as it is; a palette
    // colour counts as used. False when the set is full.
    bool AppendLoaded(const CPEAnnotation& annotation);
    const std::vector<CPEAnnotation>& GetList() const noexcept { return list_; }
    int GetKind() const noexcept { return kind_; }
    int GetUseCount(int entry) const { return uses_.at(static_cast<std::size_t>(entry - 1)); }

    // Palette entry 1..16 as ARGB.
    static std::int32_t PaletteColour(int entry);

private:
    pe::ChartApi* chart_ = nullptr;
    int kind_ = 0;
    std::array<int, kMaxCount> uses_{};
    std::vector<CPEAnnotation> list_;
};
