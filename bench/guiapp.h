// The one QApplication of the benchmark program, on the offscreen platform:
// painting is measured, not a display. Made by the first benchmark that
// needs widgets; every such benchmark shares it.
#pragma once

#include <QApplication>
#include <QtGlobal>

#include <memory>

inline QApplication& BenchApp()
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
