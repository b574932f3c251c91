// The one QApplication of the benchmark program, made on first use on the
// offscreen platform: painting and windows are measured, not a display.
#pragma once

#include <QApplication>

#include <memory>

inline QApplication& BenchApplication()
{
    static int argc = 1;
    static char name[] = "kalvo_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}
