#include "charts/annotations.h"

#include "charts/chartapi.h"
#include "charts/chartmeanings.h"

namespace {

// The system palette's colour words, red in the low byte.
constexpr std::uint32_t kPaletteWords[CAnnotations::kMaxCount] = {
    0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0DCC0, 0xFFF0CAA6,
    0xFFF0FBFF, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFC0DCC0,
};

} // namespace

CAnnotations::CAnnotations() { list_.reserve(kMaxCount); }

std::int32_t CAnnotations::PaletteColour(int entry)
{
    if (entry < 1 || entry > kMaxCount)
        return -1;
    return static_cast<std::int32_t>(pe::FromWindowsColour(kPaletteWords[entry - 1]));
}

void CAnnotations::SetChart(pe::ChartApi* chart, int kind)
{
    chart_ = chart;
    kind_ = kind;
    for (auto& a : list_)
        a.SetChart(chart);
}

int CAnnotations::Add(const char* text, double position, std::int32_t pointIndex, std::int32_t lineType,
                      std::int32_t colour)
{
    if (GetCount() >= kMaxCount)
        return -1;
    CPEAnnotation a;
    a.Init(chart_, GetCount(), kind_);
    if (colour == kAutomaticColour) {
        // The least used entry, the lowest among equals. Some entry always
        // has a count of at most 15 here, so the search ends.
        for (int wanted = 0;; ++wanted) {
            int found = -1;
            for (int e = 0; e < kMaxCount && found < 0; ++e)
                if (uses_[static_cast<std::size_t>(e)] == wanted)
                    found = e;
            if (found >= 0) {
                ++uses_[static_cast<std::size_t>(found)];
                colour = PaletteColour(found + 1);
                break;
            }
        }
    }
    a.Set(text, colour, lineType, position, pointIndex);
    list_.push_back(a);
    ApplyToChart();
    return GetCount();
}

int CAnnotations::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return -1;
    const CPEAnnotation a = list_[static_cast<std::size_t>(index)];
    // The first entry of that colour still counted: a count never goes below
    // 0 (an entry at -1 would never be chosen again), and of the two equal
    // entries 7 and 16 the one in use is lowered.
    for (int e = 0; e < kMaxCount; ++e) {
        auto& uses = uses_[static_cast<std::size_t>(e)];
        if (PaletteColour(e + 1) == a.GetColor() && uses > 0) {
            --uses;
            break;
        }
    }
    list_.erase(list_.begin() + index);
    ApplyToChart();
    return GetCount();
}

void CAnnotations::RemoveAll()
{
    if (list_.empty())
        return;
    list_.clear();
    uses_.fill(0);
    ApplyToChart();
}

const CPEAnnotation* CAnnotations::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &list_[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t CAnnotations::GetColor(int index) const
{
    const CPEAnnotation* a = GetAt(index);
    return a ? a->GetColor() : -1;
}

std::int32_t CAnnotations::GetPointIndex(int index) const
{
    const CPEAnnotation* a = GetAt(index);
    return a ? a->GetPointIndex() : -1;
}

void CAnnotations::ApplyToChart()
{
    if (chart_) {
        static constexpr int kYArrays[] = {3214, 3217, 3216, 3138, 3213};
        static constexpr int kXArrays[] = {3219, 3222, 3221, 3139, 3218};
        for (int id : kind_ == CPEAnnotation::kYLine ? kYArrays : kXArrays)
            chart_->clearArray(id);
    }
    for (std::size_t i = 0; i < list_.size(); ++i)
        list_[i].Apply(static_cast<int>(i));
}

bool CAnnotations::AppendLoaded(const CPEAnnotation& annotation)
{
    if (GetCount() >= kMaxCount)
        return false;
    list_.push_back(annotation);
    list_.back().SetChart(chart_);
    // Its colour is in use as if it had been chosen here, so the next
    // automatic colour differs from the lines already drawn. Of the two
    // equal entries 7 and 16 the less used one counts it.
    int entry = -1;
    for (int e = 0; e < kMaxCount; ++e)
        if (PaletteColour(e + 1) == annotation.GetColor() &&
            (entry < 0 || uses_[static_cast<std::size_t>(e)] < uses_[static_cast<std::size_t>(entry)]))
            entry = e;
    if (entry >= 0)
        ++uses_[static_cast<std::size_t>(entry)];
    return true;
}
