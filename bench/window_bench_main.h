// The main() of the benchmarks that drive the main window: an offscreen
// application set up as the program sets itself up.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

#include "app/language_table.h"

namespace window_bench {

inline QtMessageHandler previousHandler = nullptr;

// The offscreen platform says it cannot pass size hints on whenever a window
// is shown; that line would fill the benchmark's table.
inline void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("propagateSizeHints")) return;
    if (previousHandler) previousHandler(type, context, message);
}

// Runs the registered benchmarks; afterRun runs while the application still exists.
inline int run(int argc, char** argv, const std::function<void()>& afterRun) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(quietOffscreenNotes);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");
    loadLanguageTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    afterRun();
    return 0;
}

}  // namespace window_bench
