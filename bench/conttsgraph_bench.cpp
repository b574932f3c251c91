// The time-series chart with a million points, drawn at 1280 x 768 on the
// offscreen platform:
//   - one redraw (CPEGraph::Refresh) of a CContTSGraph holding one series
//     of 1 000 000 points with gaps (-99999), beside QCustomPlot alone
//     redrawing the same points (NaN for the gaps) in a plot of the same
//     size: counter redraw_ratio, goal at most 1.2;
//   - a whole CContTSGraph::LoadData beside QCPGraph::setData and a replot:
//     counter load_ratio (reported).
// The ratios come from the two sides measured alternately in one run.
#include "documents/conttsdoc.h"
#include "documents/datasetsource.h"
#include "documents/graphdata.h"
#include "guiapp.h"
#include "records/profiledata.h"
#include "records/sensordata.h"
#include "testdata/times.h"
#include "views/conttsgraph.h"

#include <benchmark/benchmark.h>

#include <QVector>
#include <QWidget>
#include <qcustomplot.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kWidth = 1280;
constexpr int kHeight = 768;
// One missing stretch of 20 records every 5000.
constexpr int kGapEvery = 5000;
constexpr int kGapLength = 20;

// A continuous document whose store holds one cell's speed at one record a
// second, a million records, with gaps.
struct MillionPointDocument {
    MillionPointDocument()
    {
        const CSystemTime first(testdata::MakeTime(2021, 3, 5, 0, 0, 0));
        CSystemTime last = first;
        last.AddSeconds(kPoints - 1);
        data.raw.m_config.m_cells = 1;
        data.raw.m_config.m_beams = 3;
        data.raw.m_config.m_measurementInterval = 1;
        data.raw.m_mainData.SetTimeRange(first, last);
        data.raw.m_mainData.SetSpan(first, last);
        doc.SetDataSetSource(&data);

        CGraphData& store = doc.GetGraphData();
        store.Init(3, 1, kPoints, 1);
        store.SetGeometry(0.5, 1.0, 10.0, false, false, false);
        auto profile = std::make_unique<CProfileData>();
        CSensorData sensor;
        CSystemTime t = first;
        for (int i = 0; i < kPoints; ++i) {
            // A tide with a faster ripple on it.
            profile->profile[0].speed = 0.6 + 0.4 * std::sin(i * 1.4544e-4) + 0.05 * std::sin(i * 0.01);
            const bool gap = i % kGapEvery >= kGapEvery - kGapLength;
            store.AddSample(t, *profile, sensor, gap ? CGraphData::kGap : CGraphData::kRecord);
            t.AddSeconds(1);
        }
        store.Finish();
    }
    OwnedDataSet data;
    CContTSDoc doc;
};

MillionPointDocument& Document()
{
    static MillionPointDocument doc;
    return doc;
}

// The pane's chart with one per-cell speed series, loaded once.
struct GraphSide {
    GraphSide()
    {
        parent.resize(kWidth, kHeight);
        graph.CreateChart(&parent, CPEGraph::kFirstChartId);
        graph.InitDefaults();
        CAnnotations cell;
        cell.Add("|RC1", 0.0, 0, 0, CAnnotations::kAutomaticColour);
        graph.AddCellQuantityAxis(13, cell, false);
        graph.ApplyAxes();
        graph.LoadData(Document().doc);
    }
    QApplication& app = BenchApp(); // before the first widget
    QWidget parent;
    CContTSGraph graph;
};

// QCustomPlot alone with the same points, NaN at the gaps.
struct PlotSide {
    PlotSide()
    {
        // A hidden widget gets no resize event: the viewport is set as the
        // chart sets its own.
        plot.setGeometry(0, 0, kWidth, kHeight);
        plot.setViewport(plot.rect());
        const double* times = nullptr;
        const float* values = nullptr;
        const int n = Document().doc.GetGraphData().GetSeries(0, 0, &times, &values);
        keys.resize(n);
        ys.resize(n);
        for (int i = 0; i < n; ++i) {
            keys[i] = times[i];
            ys[i] = values[i] == CGraphData::kMissing ? std::numeric_limits<double>::quiet_NaN()
                                                        : static_cast<double>(values[i]);
        }
        graph = plot.addGraph();
        graph->setData(keys, ys, true);
        plot.xAxis->setRange(keys.front(), keys.back());
        // The y range the chart fits to the data.
        graph->rescaleValueAxis();
        plot.replot();
    }
    QApplication& app = BenchApp(); // before the first widget
    QCustomPlot plot;
    QCPGraph* graph = nullptr;
    QVector<double> keys;
    QVector<double> ys;
};

double Seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ContTSGraphRefresh(benchmark::State& state)
{
    GraphSide side;
    for (auto _ : state)
        side.graph.Refresh();
    state.counters["points"] = kPoints;
}

void BM_QCustomPlotReplot(benchmark::State& state)
{
    PlotSide side;
    for (auto _ : state)
        side.plot.replot();
    state.counters["points"] = kPoints;
}

void BM_ContTSGraphLoadData(benchmark::State& state)
{
    GraphSide side;
    for (auto _ : state)
        side.graph.LoadData(Document().doc);
}

void BM_QCustomPlotSetDataReplot(benchmark::State& state)
{
    PlotSide side;
    for (auto _ : state) {
        side.graph->setData(side.keys, side.ys, true);
        side.plot.replot();
    }
}

// Both sides alternately, so that each ratio sees the same machine load.
void BM_ContTSGraphRedrawRatio(benchmark::State& state)
{
    GraphSide graph;
    PlotSide plot;
    double refresh = 0.0, replot = 0.0;
    for (auto _ : state) {
        auto at = std::chrono::steady_clock::now();
        graph.graph.Refresh();
        refresh += Seconds(at);
        at = std::chrono::steady_clock::now();
        plot.plot.replot();
        replot += Seconds(at);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["redraw_ratio"] = replot > 0.0 ? refresh / replot : 0.0;
    state.counters["refresh_ms"] = n > 0 ? 1000.0 * refresh / n : 0.0;
    state.counters["replot_ms"] = n > 0 ? 1000.0 * replot / n : 0.0;
}

void BM_ContTSGraphLoadRatio(benchmark::State& state)
{
    GraphSide graph;
    PlotSide plot;
    double load = 0.0, setData = 0.0;
    for (auto _ : state) {
        auto at = std::chrono::steady_clock::now();
        graph.graph.LoadData(Document().doc);
        load += Seconds(at);
        at = std::chrono::steady_clock::now();
        plot.graph->setData(plot.keys, plot.ys, true);
        plot.plot.replot();
        setData += Seconds(at);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ratio"] = setData > 0.0 ? load / setData : 0.0;
    state.counters["load_ms"] = n > 0 ? 1000.0 * load / n : 0.0;
    state.counters["setdata_replot_ms"] = n > 0 ? 1000.0 * setData / n : 0.0;
}

} // namespace

BENCHMARK(BM_ContTSGraphRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QCustomPlotReplot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContTSGraphLoadData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QCustomPlotSetDataReplot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContTSGraphRedrawRatio)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ContTSGraphLoadRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
