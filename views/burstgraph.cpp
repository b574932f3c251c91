/*
 * Draws the samples of the current burst as lines over time. Each quantity adds an axis with its
 * series, and the ids of those series decide what FillBurstSamples reads from the document. The
 * values go to the chart in one block, after which the velocity series get labels that suit the
 * coordinate system.
 */
#include "views/burstgraph.h"

#include "charts/chartapi.h"
#include "charts/pesubset.h"
#include "documents/burststsdoc.h"
#include "views/wavequantities.h"

#include <span>
#include <vector>

void CBurstGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    wavegraph::SetLineDefaults(*chart_, {"Wave burst data", true, true});
    chart_->setInt(3290, 1);
}

int CBurstGraph::QuantityOfAxis(const CPEAxis& axis) const
{
    return wavegraph::QuantityOfSubsets(wavegraph::SampleQuantities(), axis);
}

void CBurstGraph::CreateDefaultAxes()
{
    AddQuantityAxis(35);
    AddQuantityAxis(3);
    AddQuantityAxis(5);
}

void CBurstGraph::AddQuantityAxis(int quantity)
{
    // The family and beam count are passed at this moment, so a later setter call does not alter
    // an axis already made.
    wavegraph::AddQuantity(*this, wavegraph::SampleQuantities(), quantity, {newestFamily_, beams_});
}

int CBurstGraph::FillBurstSamples(CBurstTSDoc& document)
{
    if (!chart_)
        return 0;
    pe::ChartApi& c = *chart_;
    if (document.HasAst())
        c.setInt(3066, 0);
    std::vector<int> ids;
    std::vector<int> numbers;
    GetSubsetIds(ids, numbers);
    if (ids.empty())
        return 0;
    const double* x = nullptr;
    const float* values = nullptr;
    const int m = document.ReadBurstSamples(ids, &x, &values);
    if (m <= 0 || x == nullptr || values == nullptr) {
        ClearData();
        return 0;
    }
    // Both arrays hold m entries for each series, so 3 ids with m = 1024 make 3072 values in each.
    const std::size_t count = ids.size() * static_cast<std::size_t>(m);
    c.setInt(2120, m);
    c.setInt(3018, 1);
    c.setArray(3013, std::span<const double>(x, count));
    c.setArray(2140, std::span<const float>(values, count));
    // The first series supplies the time range. The test above ensures m is at least 1, so both
    // indexes are valid.
    SetXScale(1, 3, x[0], x[m - 1]);

    // The velocity labels follow the coordinates the instrument collected.
    const bool suv = document.GetFileInfo().m_conf.GetSuvDataCollection() != 0;
    const bool newest = document.IsNewestFamily();
    struct Label {
        int id;
        const char* suv;
        const char* beam;
        bool newestOnly;
    };
    static constexpr Label kLabels[] = {
        {8, "Vel East", "Vel Beam 1", false},
        {9, "Vel North", "Vel Beam 2", false},
        {10, "Vel Up", "Vel Beam 3", false},
        {11, "Vel Up2", "Vel Beam 4", true},
    };
    for (const Label& l : kLabels) {
        // On other families, id 11 is skipped and keeps the label it had.
        if (l.newestOnly && !newest)
            continue;
        // A series that is not on the chart has no subset and needs no label. Id 8 reads "Vel
        // East" with suv set, otherwise "Vel Beam 1".
        if (const CPESubset* s = FindSubset(l.id))
            c.setElemText(2125, s->GetChartIndex(), suv ? l.suv : l.beam);
    }
    Refresh();
    return 1;
}
