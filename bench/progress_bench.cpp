// Status-bar progress: a million progress calls rising through 1..100
// against 100 direct repaints of the bar. The calls repaint only when the
// position changes, so the million should cost hardly more than the 100
// repaints they cause (goal: at most 1.5 times).
#include "app/statusprogress.h"
#include "guiapp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include <memory>

namespace {

QApplication& App() { return BenchApp(); }

struct Frame {
    Frame()
    {
        bar = new QStatusBar(&window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(bar);
        bar->addWidget(new QLabel(QStringLiteral("Quorel"), bar));
        bar->addWidget(new QLabel(QStringLiteral("Ready"), bar), 1);
        window.resize(900, 40);
        window.show();
        pane = std::make_unique<CStatusProgress>(bar);
        SetMainFrameProgressPane(pane.get());
        pane->ShowProgress("Processing data...  ");
        QApplication::processEvents();
    }
    ~Frame() { SetMainFrameProgressPane(nullptr); }
    QApplication& app = App(); // before the first widget
    QWidget window;
    QStatusBar* bar = nullptr;
    std::unique_ptr<CStatusProgress> pane;
};

void BM_ProgressMillionCalls(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        frame.pane->Control()->SetPos(0);
        for (int i = 0; i < 1000000; ++i)
            SetMainFrameProgress(1 + i / 10000);
    }
}
BENCHMARK(BM_ProgressMillionCalls)->Unit(benchmark::kMillisecond);

void BM_ProgressHundredRepaints(benchmark::State& state)
{
    Frame frame;
    CTextProgressCtrl* ctrl = frame.pane->Control();
    for (auto _ : state) {
        for (int i = 1; i <= 100; ++i) {
            ctrl->SetPos(i);
            ctrl->repaint();
        }
    }
}
BENCHMARK(BM_ProgressHundredRepaints)->Unit(benchmark::kMillisecond);

} // namespace
