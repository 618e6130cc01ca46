// Start-up up to the main menu on the demo station: settings file, templates folder, connection,
// schema check and the command line.
#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "EstacionTemporal.h"

#include <QCoreApplication>
#include "PrincipalBench.h"

#include <benchmark/benchmark.h>

static void MainPasos2a8EnLaEstacionDemo(benchmark::State& estado) {
    EstacionTemporal est;
    BaseDemo base(est.estacion(), BaseDemo::Contenido::DemoConGrupos);
    est.ini().EscribirIni("Control", "Red", "C:\\Zunderbalk");
    est.ini().EscribirIni("Control", "Server", BaseDemo::servidor());
    for (auto _ : estado) {
        De1 de1;
        QString error;
        if (!Arranque::Main(est.estacion(), est.ini(), de1, QStringLiteral("1"), &error))
            estado.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(MainPasos2a8EnLaEstacionDemo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return CorrerBenchmarks<QCoreApplication>(argc, argv);
}
