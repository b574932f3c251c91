/*
 * Holds one series' place and look as plain fields; setters change only those, and Apply sends
 * them to the chart. The archive leaves out the chart pointer, so a newly made series that is read
 * back needs SetChart before Apply can write anything.
 */
#include "charts/pesubset.h"

#include "charts/chartapi.h"
#include "platform/archive.h"

void CPESubset::Init(pe::ChartApi* chart, int chartIndex, int id, bool secondary)
{
    chart_ = chart;
    chartIndex_ = chartIndex;
    id_ = id;
    secondary_ = secondary;
}

void CPESubset::Set(const char* label, std::int32_t colour, std::int32_t secondColour, std::int32_t plotting)
{
    label_ = label ? label : "";
    colour_ = colour;
    secondColour_ = secondColour;
    plotting_ = plotting;
    attribute3271_ = 0;
    attribute3270_ = 3;
}

void CPESubset::AppendNumber(int number, int offset)
{
    number_ = number;
    // Number 2 with offset 1 turns "Flow" into "Flow 3". The suffix goes onto the current label,
    // so a second call adds another; Set starts afresh. Widening first keeps the sum from
    // overflowing int.
    if (number >= 0 && offset >= 0)
        label_ += " " + std::to_string(static_cast<long long>(number) + offset);
}

void CPESubset::Apply(int chartIndex)
{
    // Kept even without a chart, so renumbering still reaches the archive.
    chartIndex_ = chartIndex;
    if (!chart_)
        return;
    chart_->setElemText(2125, chartIndex, label_);
    chart_->setElem(2190, chartIndex, colour_);
    chart_->setElem(2195, chartIndex, secondColour_);
    chart_->setElem(3271, chartIndex, attribute3271_);
    chart_->setElem(3270, chartIndex, attribute3270_);
    chart_->setInt(secondary_ ? 3011 : 3090, plotting_);
}

void CPESubset::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        ar << chartIndex_ << id_ << number_;
        ar << std::int32_t{secondary_ ? 1 : 0} << std::int32_t{flagA_ ? 1 : 0} << std::int32_t{flagB_ ? 1 : 0};
        ar << label_;
        ar << colour_ << secondColour_ << plotting_ << attribute3271_ << attribute3270_;
        return;
    }
    // Same order as the writes above; a new field also changes kMinArchiveBytes, now 24 + 1 + 20 =
    // 45.
    ar >> chartIndex_ >> id_ >> number_;
    secondary_ = ar.ReadInt32() != 0;
    flagA_ = ar.ReadInt32() != 0;
    flagB_ = ar.ReadInt32() != 0;
    ar >> label_;
    ar >> colour_ >> secondColour_ >> plotting_ >> attribute3271_ >> attribute3270_;
}
