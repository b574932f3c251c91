// pe::FakeChart: a chart without a window, for tests of everything that
// drives charts. It keeps the same store and entry rules as the real chart
// (pe::ChartCore), records every entry call in order, and lets a test set
// what the real chart would compute (hot spot, mouse point, rectangles),
// choose a pixel mapping, and send notifications.
//
//   FakeChart chart(3000);
//   graph.InitDefaults(chart);
//   EXPECT_EQ(chart.calls(), expected);   // (entry, id, index, value) list
//
// Export to a file writes the data text (datatext.h) like the real chart;
// export to the clipboard keeps the text in clipboardText().
#pragma once

#include "charts/chartcore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pe {

class FakeChart : public ChartCore {
public:
    explicit FakeChart(int chartId = 3000, int kind = kChartKind);

    const std::vector<Call>& calls() const noexcept { return calls_; }
    // The calls of one entry kind, or of one id.
    std::vector<Call> callsOf(Entry entry) const;
    std::vector<Call> callsFor(int id) const;
    void clearCalls() { calls_.clear(); }
    // Stops recording gets (sets and the rest are always recorded).
    void recordGets(bool on) { recordGets_ = on; }

    // What the chart computes: 2610, 2637, 3049, 3051 (per axis) and 2675.
    void setComputed(int id, std::vector<std::int32_t> values, int axis = 0);
    void setMenuChosen(int item);
    // The notification the real chart would send.
    void sendNotification(int code) { notifyOwner(code); }
    // A user zoom as the real chart makes it (the zoom stack is shared code).
    void userZoom(const ZoomFrame& frame) { pushZoom(frame); }

    // Entry 49: by default the identity (pixel = value, rounded).
    using Mapping = std::function<bool(int axis, int& px, int& py, double& x, double& y, int direction)>;
    void setMapping(Mapping mapping) { mapping_ = std::move(mapping); }

    const std::string& clipboardText() const noexcept { return clipboard_; }
    int refreshes() const noexcept { return refreshes_; }

    void reinit(bool full) override;
    void rebuildImage() override;
    void redraw() override;
    void invalidate() override;
    void moveChart(int x, int y, int width, int height) override;
    bool convert(int axis, int& px, int& py, double& x, double& y, int direction) override;
    void customize() override;
    void showExportDialog() override;
    bool exportData(int dest, std::string& path) override;
    void print() override;

protected:
    std::vector<std::int32_t> computedInts(int id, int axis) override;
    void onCall(const Call& call) override;
    bool recording() const override { return true; }

private:
    std::vector<Call> calls_;
    std::map<std::pair<int, int>, std::vector<std::int32_t>> computed_;
    Mapping mapping_;
    std::string clipboard_;
    int refreshes_ = 0;
    bool recordGets_ = true;
};

} // namespace pe
