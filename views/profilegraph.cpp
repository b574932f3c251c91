/*
 * Turns the time markers of a contour graph into vertical profile curves in two stages.
 * ChooseSeries gives the profile axis one subset per marker, holding colour and point number but
 * no data; SetProfileData then looks those numbers up in the document's store and writes the cells
 * to the chart. SetQuantity has to come before ChooseSeries, because each new subset takes its id
 * from the graph's current quantity. Without markers the graph falls back to its "no data" texts.
 */
#include "views/profilegraph.h"

#include "charts/chartapi.h"
#include "charts/peaxis.h"
#include "charts/pesubset.h"
#include "charts/propertystore.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "format/systemtime.h"
#include "views/pecontourgraph.h"

#include <span>
#include <string>
#include <vector>

CProfileGraph::CProfileGraph()
{
    y_.minimum = 0.0;
    y_.maximum = 20.0;
}

// Also run by ChooseSeries when no marker is left, so the texts written by SetQuantity are then
// replaced by the placeholders below.
void CProfileGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setText(2105, "** No profile **");
    struct IntSetting {
        int id;
        std::int32_t value;
    };
    static constexpr IntSetting kInts[] = {
        {3149, 0}, {3111, 1}, {3282, 3}, {3652, 1}, {2622, 1}, {2617, 0}, {2621, 1}, {2620, 3},
        {1851, 1}, {3210, 1}, {2943, 1}, {2703, 1}, {2340, 1}, {2692, static_cast<std::int32_t>(0xFFFFFFFFu)},
        {2693, static_cast<std::int32_t>(0xFFC0C0C0u)}, {2694, 1}, {2435, 2},
    };
    for (const auto& s : kInts)
        c.setInt(s.id, s.value);
    c.setText(3000, "** No data **");
    c.setText(3005, "Distance (m)");
    c.setText(3255, "** No data **");
    ClearData();
}

int CProfileGraph::QuantityOfAxis(const CPEAxis& /*axis*/) const
{
    return kProfileAxis;
}

void CProfileGraph::SetQuantity(int quantity)
{
    CPEGraph::SetQuantity(quantity);
    // A quantity outside 0 to 26 still reaches the base class, but the texts and ranges use the
    // fallback row -1: quantity 30 gives a title of blanks and "( )".
    const bool known = quantity >= 0 && quantity <= 26;
    const ContourQuantity& q = ContourQuantityOf(known ? quantity : -1);
    const std::string title = std::string(known ? q.name : " ") + (known ? q.unit : " ( )");
    if (!chart_)
        return;
    chart_->setText(2105, title);
    chart_->setText(3000, title);
    chart_->setText(3005, known ? "Distance (m)" : " ( )");
    // The value axis: a profile that hardly varies keeps the least span of
    // its quantity; with no profile the axis shows the quantity's range.
    const double least = LeastSpanOf(known ? quantity : -1);
    // The property is cleared when there is no least span, otherwise the one of the previous
    // quantity would stay in force.
    if (least > 0.0)
        chart_->setArray(pe::prop::kXLeastSpan, std::span<const double>(&least, 1));
    else
        chart_->clearArray(pe::prop::kXLeastSpan);
    const double range[2] = {q.minimum, q.maximum};
    if (known && q.minimum < q.maximum)
        chart_->setArray(pe::prop::kXEmptyRange, std::span<const double>(range));
    else
        chart_->clearArray(pe::prop::kXEmptyRange);
}

// An empty marker list makes ChooseSeries create the axis and leave it without curves.
void CProfileGraph::FillData()
{
    ChooseSeries(kProfileAxis, CAnnotations(), false);
}

CPEAxis* CProfileGraph::ChooseSeries(int axisQuantity, const CAnnotations& markers, bool zeroBased)
{
    CPEAxis* axis = FindAxis(FindAxisIndex(axisQuantity, -1));
    // An existing axis is emptied and used again, so repeated calls replace the curves instead of
    // adding to them.
    if (axis != nullptr)
        axis->RemoveSubsets();
    else
        axis = AddAxis(axisQuantity, -1);
    if (axis == nullptr)
        return nullptr;
    if (markers.GetCount() == 0) {
        ClearData();
        InitDefaults();
        return axis;
    }
    if (axisQuantity == kProfileAxis)
        axis->SetTitle("Depth (m)", "");
    for (int i = 0; i < markers.GetCount(); ++i) {
        // The subset id is the quantity shown, not axisQuantity, which only identifies the axis.
        CPESubset* s = axis->AddSubset(GetQuantity());
        if (s == nullptr)
            break;
        const std::int32_t colour = markers.GetColor(i);
        s->Set("Prof", colour, colour, 0);
        // The second argument is the numbering base: point index 7 is labelled 8, or 7 when
        // zeroBased.
        s->AppendNumber(markers.GetPointIndex(i), zeroBased ? 0 : 1);
    }
    return axis;
}

bool CProfileGraph::SetProfileData(CContTSDoc& document)
{
    std::vector<int> ids;
    std::vector<int> numbers;
    GetSubsetIds(ids, numbers);
    if (ids.empty() || !chart_)
        return false;
    pe::ChartApi& c = *chart_;
    c.setInt(2636, 1);
    CGraphData& store = document.GetGraphData();
    const int p = store.GetCellCount();
    // The chart takes the data as one flat array, curve after curve, so curve k starts at k * p:
    // with 20 cells the third curve fills elements 40 to 59.
    c.setInt(2115, static_cast<std::int32_t>(ids.size()));
    c.setInt(2120, p);
    double lastTime = 0.0;
    // The count is clamped at 0 because a negative one would turn into a huge size_t.
    const std::vector<float> missing(static_cast<std::size_t>(p > 0 ? p : 0), CGraphData::kMissing);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        double time = 0.0;
        const float* positions = nullptr;
        const float* values = nullptr;
        const int cells = store.GetProfileColumn(ids[k], numbers[k], &time, &positions, &values);
        const std::size_t first = k * static_cast<std::size_t>(p);
        if (cells == p && p > 0 && positions != nullptr) {
            // A code without per-cell values leaves its curve missing.
            c.setArrayRange(2135, first,
                            std::span<const float>(values != nullptr ? values : missing.data(), static_cast<std::size_t>(p)));
            c.setArrayRange(2140, first, std::span<const float>(positions, static_cast<std::size_t>(p)));
            lastTime = time;
        } else if (p > 0) {
            // A column that is absent or of another length overwrites both coordinates, so that no
            // older curve stays in its place.
            c.setArrayRange(2135, first, std::span<const float>(missing));
            c.setArrayRange(2140, first, std::span<const float>(missing));
        }
    }
    c.setText(3005, document.IsDepthAxis() ? "Depth (m)" : "Distance (m)");
    c.setInt(3033, document.IsDownLooking() ? 1 : 0);
    CSystemTime t;
    // With several curves the subtitle carries the time of the last one loaded.
    t.SetOleDate(lastTime);
    SetTimeSubtitle(t.Format());
    Refresh();
    return true;
}
