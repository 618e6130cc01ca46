#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// The body of a benchmark's main: the benchmarks named on the command line run inside an
// application of type Aplicacion (windows offscreen unless QT_QPA_PLATFORM says otherwise);
// alTerminar runs after them while the application still stands, for what must go before it.
template <typename Aplicacion = QApplication>
int CorrerBenchmarks(int argc, char** argv, const std::function<void()>& alTerminar = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (alTerminar)
        alTerminar();
    return 0;
}
