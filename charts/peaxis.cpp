/*
 * Keeps one axis as plain values and sends them to the chart by numeric property id. The setters
 * only store; ApplyAt selects the working axis with 3006, writes both scales and the titles, lets
 * the subsets write themselves, adds the status lines and then selects axis 0 again. FixScaling
 * and AutoScaling change the chart inside the same bracket of selecting and going back to 0.
 * Serialize carries the stored values but not the chart, the quantity or the status-line flag, so
 * the owner sets those after a load.
 */
#include "charts/peaxis.h"

#include "charts/chartapi.h"
#include "platform/archive.h"

#include <array>
#include <cmath>
#include <span>

namespace {

// The place in the table fixes where a label is drawn: entry i goes to y = i + 1, so "|lBad power"
// sits at 1 and "|lRTC Alarm" at 4. Reordering entries moves labels to other values.
constexpr const char* kInstrumentStatusLines[] = {"|lBad power", "|lBreak", "|lPower up", "|lRTC Alarm"};
constexpr const char* kWaveErrorLines[] = {
    "|lNo Pressure",   "|lLow Pressure",     "|lLow Amp",           "|lWhite noise",
    "|lUnr. estimate", "|lNever processed",  "|lAST out of bounds", "|lDirection ambiguity",
    "|lLow pressure peak", "|lClose to clip", "|lAST high loss",    "|lHigh Tilt",
};
constexpr std::int32_t kStatusLineType = 8; // dotted
constexpr std::int32_t kStatusLineColour = static_cast<std::int32_t>(0xFFC0C0C0u);

// The background colours that writing an axis must leave as they were.
constexpr std::array<int, 5> kKeptColours = {2703, 2340, 2692, 2693, 2694};

void SetOne(pe::ChartApi& chart, int id, double v) { chart.setArray(id, std::span<const double>(&v, 1)); }

// The throw comes before the caller's assignment, so a field whose number is NaN or infinite keeps
// its old value.
double ReadFinite(fw::Archive& ar)
{
    const double v = ar.ReadDouble();
    if (!std::isfinite(v))
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    return v;
}

} // namespace

// The members start from their in-class defaults before the assignment, so a copy has its
// status-line flag off whatever the source had.
CPEAxis::CPEAxis(const CPEAxis& other) { *this = other; }

CPEAxis& CPEAxis::operator=(const CPEAxis& other)
{
    // Without this test a self-assignment would clear the subsets before copying them.
    if (this == &other)
        return *this;
    chart_ = other.chart_;
    quantity_ = other.quantity_;
    axisIndex_ = other.axisIndex_;
    firstSubset_ = other.firstSubset_;
    secondaryCount_ = other.secondaryCount_;
    title_ = other.title_;
    title2_ = other.title2_;
    modeA_ = other.modeA_;
    modeB_ = other.modeB_;
    modeA2_ = other.modeA2_;
    modeB2_ = other.modeB2_;
    min_ = other.min_;
    max_ = other.max_;
    min2_ = other.min2_;
    max2_ = other.max2_;
    subsets_.clear();
    // Each axis owns its subsets, so they are cloned one by one. Pointers taken from this axis's
    // GetSubset before the assignment are dead afterwards.
    for (const auto& s : other.subsets_)
        subsets_.push_back(std::make_unique<CPESubset>(*s));
    return *this;
}

// Call this before AddSubset, which hands the chart and the first index on to each new series.
void CPEAxis::Init(pe::ChartApi* chart, int quantity, int axisIndex, int firstSubset)
{
    chart_ = chart;
    quantity_ = quantity;
    axisIndex_ = axisIndex;
    firstSubset_ = firstSubset;
}

void CPEAxis::SetChart(pe::ChartApi* chart)
{
    chart_ = chart;
    for (auto& s : subsets_)
        s->SetChart(chart);
}

CPESubset* CPEAxis::AddSubset(int id, bool secondary)
{
    if (!secondary && secondaryCount_ > 0)
        return nullptr;
    auto s = std::make_unique<CPESubset>();
    // The count is read before the new series is stored: with first subset 4 and two series held,
    // the new one gets chart index 6.
    s->Init(chart_, firstSubset_ + GetSubsetCount(), id, secondary);
    if (secondary)
        ++secondaryCount_;
    subsets_.push_back(std::move(s));
    return subsets_.back().get();
}

void CPEAxis::SetTitle(const char* title, const char* secondaryTitle)
{
    title_ = title ? title : "";
    title2_ = secondaryTitle ? secondaryTitle : "";
}

void CPEAxis::SetScale(int modeA, int modeB, double minimum, double maximum)
{
    modeA_ = modeA;
    modeB_ = modeB;
    min_ = minimum;
    max_ = maximum;
}

void CPEAxis::SetScale2(int modeA, int modeB, double minimum, double maximum)
{
    modeA2_ = modeA;
    modeB2_ = modeB;
    min2_ = minimum;
    max2_ = maximum;
}

void CPEAxis::ApplyAt(int index, int firstSubset)
{
    // The position is kept even without a chart, so that a later Apply uses it.
    axisIndex_ = index;
    firstSubset_ = firstSubset;
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    std::array<std::int32_t, kKeptColours.size()> kept{};
    for (std::size_t i = 0; i < kKeptColours.size(); ++i)
        kept[i] = c.getInt(kKeptColours[i]);

    // 3006 chooses the axis that the ids below refer to, so it has to come before them.
    c.setInt(3006, index);
    c.setInt(3225, secondaryCount_);
    c.setInt(3240, modeB2_);
    c.setInt(3050, modeB_);
    SetOne(c, 3250, max2_);
    SetOne(c, 3060, max_);
    SetOne(c, 3245, min2_);
    SetOne(c, 3055, min_);
    c.setInt(3108, 1);
    c.setInt(3106, 1);
    c.setInt(3107, 1);
    c.setText(3255, title2_);
    c.setInt(3230, modeA2_);
    c.setText(3005, title_);
    c.setInt(3045, modeA_);

    for (std::size_t i = 0; i < kKeptColours.size(); ++i)
        c.setInt(kKeptColours[i], kept[i]);

    // Series are renumbered by their place in the list: first subset 3 with two series gives 3 and
    // 4.
    for (std::size_t k = 0; k < subsets_.size(); ++k)
        subsets_[k]->Apply(firstSubset + static_cast<int>(k));

    if (statusLines_)
        ApplyStatusLines();
    c.setInt(3006, 0);
}

void CPEAxis::ApplyStatusLines()
{
    if (!statusLines_ || !chart_)
        return;
    pe::ChartApi& c = *chart_;
    std::span<const char* const> texts;
    if (quantity_ == kInstrumentStatus)
        texts = kInstrumentStatusLines;
    else if (quantity_ == kWaveErrorCode)
        texts = kWaveErrorLines;
    else {
        c.setInt(3027, 0);
        return;
    }
    const std::size_t n = texts.size();
    std::vector<double> positions(n);
    for (std::size_t i = 0; i < n; ++i)
        positions[i] = static_cast<double>(i + 1);
    const std::vector<std::int32_t> types(n, kStatusLineType);
    const std::vector<std::int32_t> colours(n, kStatusLineColour);
    // One entry per line, all naming this axis; ApplyAt has stored the new index before it calls
    // here.
    const std::vector<std::int32_t> axes(n, axisIndex_);
    c.setInt(3290, 1);
    c.setArray(3213, std::span<const double>(positions));
    c.setArray(3216, std::span<const std::int32_t>(types));
    c.setArray(3217, std::span<const std::int32_t>(colours));
    c.setArray(3003, std::span<const std::int32_t>(axes));
    for (std::size_t i = 0; i < n; ++i)
        c.setElemText(3214, static_cast<int>(i), texts[i]);
}

void CPEAxis::FixScaling()
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    // The ranges are read from the selected axis, so the selection comes before the reads as well
    // as the writes.
    c.setInt(3006, axisIndex_);
    c.getElem(3250, 0, max2_);
    c.getElem(3060, 0, max_);
    c.getElem(3245, 0, min2_);
    c.getElem(3055, 0, min_);
    modeB_ = 3;
    modeB2_ = 3;
    c.setInt(3240, 3);
    c.setInt(3050, 3);
    c.setInt(3006, 0);
}

void CPEAxis::AutoScaling()
{
    // The modes change even without a chart, and a later Apply sends them. The stored minimum and
    // maximum stay as they are.
    modeB_ = 0;
    modeB2_ = 0;
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setInt(3006, axisIndex_);
    c.setInt(3240, 0);
    c.setInt(3050, 0);
    c.setInt(3006, 0);
}

void CPEAxis::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        ar << axisIndex_ << firstSubset_ << secondaryCount_ << title_ << title2_;
        ar << modeA_ << modeB_ << min_ << max_ << modeA2_ << modeB2_ << min2_ << max2_;
        ar.WriteCount(subsets_.size());
        for (auto& s : subsets_)
            s->Serialize(ar);
        return;
    }
    // The order must match the storing branch field by field, as nothing in the stream names a
    // field.
    ar >> axisIndex_ >> firstSubset_ >> secondaryCount_ >> title_ >> title2_;
    ar >> modeA_ >> modeB_;
    min_ = ReadFinite(ar);
    max_ = ReadFinite(ar);
    ar >> modeA2_ >> modeB2_;
    min2_ = ReadFinite(ar);
    max2_ = ReadFinite(ar);
    const std::uint64_t n = ar.ReadCount(CPESubset::kMinArchiveBytes);
    for (std::uint64_t i = 0; i < n; ++i) {
        auto s = std::make_unique<CPESubset>();
        s->Serialize(ar);
        // The chart may still be null here; CPEGraph::Serialize loads the axis first and hands the
        // chart down afterwards.
        s->SetChart(chart_);
        // Series are appended while the plain fields are replaced, so load into a newly made axis,
        // as CPEGraph::Serialize does.
        subsets_.push_back(std::move(s));
    }
}
