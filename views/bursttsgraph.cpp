/*
 * Plots header values over time, one point per burst, for raw and processed wave documents alike.
 * The axes name the series, the document's class selects the header structure to read, and a
 * progress pane is shown for the length of that read. The chart then gets the values together with
 * the document's whole time range.
 */
#include "views/bursttsgraph.h"

#include "charts/chartapi.h"
#include "documents/burststsprocdoc.h"
#include "format/systemtime.h"
#include "platform/progresspane.h"
#include "views/wavequantities.h"
#include "workspace/appstate.h"

#include <span>
#include <vector>

namespace {

// The header structure of the processed wave data and of the raw bursts.
constexpr int kProcessedHeaderId = 0x60;
constexpr int kRawHeaderId = 0x31;

// The progress pane and the wait cursor while a header series is read.
class ReadingPane {
public:
    // Without an application state or a pane the pointer is null, and both constructor and
    // destructor do nothing.
    ReadingPane(AppState* app, const char* text)
        : pane_(app != nullptr ? app->progressPane : nullptr)
    {
        if (pane_ == nullptr)
            return;
        pane_->SetWaitCursor(true);
        pane_->ShowProgress(text);
    }
    // Runs on every way out of the scope, an exception included, and undoes the two steps in
    // reverse order.
    ~ReadingPane()
    {
        if (pane_ == nullptr)
            return;
        pane_->HideProgress();
        pane_->SetWaitCursor(false);
    }
    // A copy would hide the progress and reset the cursor a second time.
    ReadingPane(const ReadingPane&) = delete;
    ReadingPane& operator=(const ReadingPane&) = delete;

private:
    fw::ProgressPane* pane_;
};

} // namespace

void CBurstTSGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    InitLineDefaults("Wave header data");
    if (chart_)
        chart_->setInt(3290, 1);
}

void CBurstTSGraph::InitLineDefaults(const char* title)
{
    if (chart_)
        wavegraph::SetLineDefaults(*chart_, {title, false, true});
}

int CBurstTSGraph::QuantityOfAxis(const CPEAxis& axis) const
{
    return wavegraph::QuantityOfSubsets(wavegraph::HeaderQuantities(), axis);
}

void CBurstTSGraph::CreateDefaultAxes() { AddQuantityAxis(7); }

void CBurstTSGraph::AddQuantityAxis(int quantity)
{
    wavegraph::AddQuantity(*this, wavegraph::HeaderQuantities(), quantity);
}

int CBurstTSGraph::FillHeaderSeries(CBurstTSDoc& document)
{
    std::vector<int> ids;
    std::vector<int> numbers;
    GetSubsetIds(ids, numbers);
    if (ids.empty() || !chart_)
        return 0;
    // The class is tested at run time because the parameter is the base type of both document
    // kinds.
    const bool processed = dynamic_cast<const CBurstTSProcDoc*>(&document) != nullptr;
    const double* x = nullptr;
    const float* values = nullptr;
    int n = 0;
    {
        // The block ends the pane's life right after the read, before the chart is touched.
        const ReadingPane reading(document.GetAppState(),
                                  processed ? "Reading processed wave data...  " : "Reading raw wave data...  ");
        n = document.ReadHeaderSeries(processed ? kProcessedHeaderId : kRawHeaderId, ids, &x, &values);
    }
    if (n <= 0 || x == nullptr || values == nullptr) {
        ClearData();
        return 0;
    }
    pe::ChartApi& c = *chart_;
    // Two series of 500 bursts make 1000 entries in each array.
    const std::size_t count = ids.size() * static_cast<std::size_t>(n);
    c.setInt(2120, n);
    c.setInt(3018, 1);
    c.setArray(3013, std::span<const double>(x, count));
    c.setArray(2140, std::span<const float>(values, count));
    // The range comes from the document, not from the x values, and replaces a zoomed one. A
    // caller that wants to keep its zoom must save it before the fill and set it again afterwards.
    SetXScale(1, 3, document.GetFirstTime().GetOleDate(), document.GetLastTime().GetOleDate());
    // The result is in days: with hourly bursts, 2.5 / 24 is about 0.104.
    const double width = 2.5 * document.GetBurstIntervalDays();
    c.setArray(3212, std::span<const double>(&width, 1));
    Refresh();
    return 1;
}
