/*
 * Holds one chart annotation and copies it to the chart on request. Set changes only the object;
 * Apply sends the fields to the chart given to Init, and Serialize stores or loads them.
 */
#include "charts/peannotation.h"

#include "charts/chartapi.h"
#include "platform/archive.h"

#include <cmath>

void CPEAnnotation::Init(pe::ChartApi* chart, int index, int kind)
{
    chart_ = chart;
    index_ = index;
    kind_ = kind;
}

void CPEAnnotation::Set(const char* text, std::int32_t colour, std::int32_t lineType, double position,
                        std::int32_t pointIndex)
{
    text_ = text ? text : "";
    colour_ = colour;
    lineType_ = lineType;
    position_ = position;
    pointIndex_ = pointIndex;
    shown_ = 1;
}

void CPEAnnotation::Apply(int index)
{
    // Kept even without a chart, so the new index is still stored by Serialize.
    index_ = index;
    if (!chart_)
        return;
    // The two kinds use parallel sets of properties, so each line picks its id by kind.
    const bool y = kind_ == kYLine;
    chart_->setElemText(y ? 3214 : 3219, index, text_);
    chart_->setElem(y ? 3217 : 3222, index, colour_);
    chart_->setElem(y ? 3216 : 3221, index, lineType_);
    chart_->setElem(y ? 3138 : 3139, index, shown_);
    chart_->setElem(y ? 3213 : 3218, index, position_);
}

void CPEAnnotation::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // The order must match the reading line below, or stored data loads into the wrong fields.
        // The chart pointer is not stored.
        ar << index_ << kind_ << text_ << colour_ << lineType_ << shown_ << position_ << pointIndex_;
        return;
    }
    ar >> index_ >> kind_ >> text_ >> colour_ >> lineType_ >> shown_ >> position_ >> pointIndex_;
    // No number that is not finite reaches a chart.
    if (!std::isfinite(position_))
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
}
