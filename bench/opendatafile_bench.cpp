// The road of "Open Data File" on a synthetic 100 MB profiler file (the raw
// profile data set): the file's span, the time window (the dialog accepted
// as it stands), the new workspace and the data set read into its document
// with the "Properties" pane fed. In the same run the document's own
// ReadData of the file and a plain record scan, so the ratio is reported:
//   vs_readdata = road / ReadData     goal <= 1.25
//   vs_scan     = road / plain scan
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "guiapp.h"
#include "documents/conttsdoc.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "seriesbenchfile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace seriesbench;

double Seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_OpenDataFileRoad(benchmark::State& state)
{
    BenchApp();
    const SeriesBenchFile& file = File();
    QTemporaryDir dir;
    fw::QtSettings settings(dir.filePath(QStringLiteral("kalvo.ini")));
    fw::ScopedSettings useSettings(settings);
    settings.WriteInt("StartupDlg", "StartUp", 1);
    fw::RecordingShellServices shell;
    fw::ScopedShellServices useShell(shell);
    // Dialogs accepted as they stand, the save question answered No.
    fw::UnattendedPrompter prompter;
    fw::ScopedPrompter usePrompter(prompter);
    auto app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{dir.path(), dir.path()});
    if (!app->InitInstance(std::nullopt)) {
        state.SkipWithError("the application did not start");
        return;
    }

    double road = 0.0;
    double read = 0.0;
    double scan = 0.0;
    int points = 0;
    for (auto _ : state) {
        // The document's own read first, in a document of its own that is
        // gone before the road runs, so both start from the same memory.
        {
            auto doc = std::make_unique<CContTSDoc>();
            // Set up as the template sets up the road's document.
            doc->OnNewDocument();
            CSystemTime start;
            CSystemTime end;
            const auto at = std::chrono::steady_clock::now();
            doc->ReadData(file.Path(), file.First(), file.Last(), start, end, {});
            read += Seconds(at);
            points = doc->GetPointCount();
        }
        auto at = std::chrono::steady_clock::now();
        app->OpenDataFile(file.Path());
        road += Seconds(at);

        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainScan(file.Path()));
        scan += Seconds(at);
    }
    const auto& docs = app->ContinuousRawTemplate()->GetDocuments();
    const auto* loaded = docs.empty() ? nullptr : dynamic_cast<const CContTSDoc*>(docs.front());
    state.counters["road_points"] = loaded ? loaded->GetPointCount() : 0;
    state.counters["points"] = points;
    state.counters["vs_readdata"] = read > 0 ? road / read : 0.0;
    state.counters["vs_scan"] = scan > 0 ? road / scan : 0.0;
    app.reset();
}

BENCHMARK(BM_OpenDataFileRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
