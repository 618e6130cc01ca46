// What a full test run writes to the settings file: one key per candidate and question.
#include "ArchivoIni.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void EscribirIni2000ClavesDistintas(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        QTemporaryDir dir;
        ArchivoIni ini(dir.filePath(QStringLiteral("ZunderbalkEVX.ini")));
        ini.EscribirIni(QStringLiteral("Control"), QStringLiteral("Server"),
                        QStringLiteral("sqlite:C:\\x.db"));
        estado.ResumeTiming();
        for (int i = 1; i <= 50; ++i)
            for (int q = 1; q <= 40; ++q)
                ini.EscribirIni(QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                                QStringLiteral(" %1").arg(q % 4));
    }
}
BENCHMARK(EscribirIni2000ClavesDistintas)->Unit(benchmark::kMillisecond)->Iterations(3);

static void LeerIniEnArchivoGrande(benchmark::State& estado) {
    QTemporaryDir dir;
    ArchivoIni ini(dir.filePath(QStringLiteral("ZunderbalkEVX.ini")));
    QVector<ArchivoIni::Entrada> entradas;
    for (int i = 1; i <= 54; ++i)
        for (int q = 1; q <= 40; ++q)
            entradas.append({QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                             QStringLiteral(" 1")});
    ini.EscribirIni(entradas);
    for (auto _ : estado)
        benchmark::DoNotOptimize(ini.LeerIni(QStringLiteral("Evaluado54"), QStringLiteral("Pregunta40")));
}
BENCHMARK(LeerIniEnArchivoGrande)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
