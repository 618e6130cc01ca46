// What a full test run writes to the settings file: one key per candidate and question.
#include "ArchivoIni.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The settings file of a station before a run, and a run's copies: 54 candidates x 40 questions.
const QByteArray Estacion =
    "[Control]\r\nServer=sqlite:C:\\x.db\r\nPassword=x\r\n\r\n[Foto]\r\nBrillo=10\r\n";

// Builds 54 x 40 = 2160 entries in candidate-major order: section EvaluadoN, key PreguntaN, and a
// value of a space followed by q % 4. Values therefore cycle " 1", " 2", " 3", " 0"; for example,
// q = 4 gives " 0".
QVector<ArchivoIni::Entrada> copiasDeUnaCorrida() {
    QVector<ArchivoIni::Entrada> entradas;
    for (int i = 1; i <= 54; ++i)
        for (int q = 1; q <= 40; ++q)
            entradas.append({QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                             QStringLiteral(" %1").arg(q % 4)});
    return entradas;
}

void prepararArchivo(const QString& ruta) {
    // The file is removed and rewritten, so each iteration starts from the same bytes: only the
    // Control and Foto sections, with the previous iteration's copies gone.
    QFile::remove(ruta);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(Estacion);
}

} // namespace

// A run's copies in one write, beside QSettings writing the same entries into the same file and
// saving it once. Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
static void EscribirIniCorridaEnUnaEscritura(benchmark::State& estado) {
    // The temporary directory and the file inside it are removed when the benchmark function
    // returns.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("ZunderbalkEVX.ini"));
    const QVector<ArchivoIni::Entrada> entradas = copiasDeUnaCorrida();
    // One ArchivoIni object serves every iteration, while the file under it is reset before each
    // write.
    ArchivoIni ini(ruta);
    for (auto _ : estado) {
        // Resetting the file is left out of the measured time, so only the write of the 2160
        // entries counts.
        estado.PauseTiming();
        prepararArchivo(ruta);
        estado.ResumeTiming();
        // All entries go in one call. A false return marks the run as failed.
        if (!ini.EscribirIni(entradas))
            estado.SkipWithError("not written");
    }
}
// Wall-clock time is used because the file write waits on the disk as well as on the CPU.
BENCHMARK(EscribirIniCorridaEnUnaEscritura)->Unit(benchmark::kMillisecond)->UseRealTime();

static void QSettingsCorridaEnUnaEscritura(benchmark::State& estado) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("ZunderbalkEVX.ini"));
    const QVector<ArchivoIni::Entrada> entradas = copiasDeUnaCorrida();
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararArchivo(ruta);
        estado.ResumeTiming();
        // The QSettings object is built after the reset, so it starts from the fresh file, and the
        // single sync() below is its one save.
        QSettings s(ruta, QSettings::IniFormat);
        for (const ArchivoIni::Entrada& e : entradas)
            s.setValue(e.seccion + QLatin1Char('/') + e.clave, e.valor);
        s.sync();
        // status() after sync() reports a failed write.
        if (s.status() != QSettings::NoError)
            estado.SkipWithError("not written");
    }
}
BENCHMARK(QSettingsCorridaEnUnaEscritura)->Unit(benchmark::kMillisecond)->UseRealTime();

static void EscribirIni2000ClavesDistintas(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        // A new directory and file are made on each pass, holding only the Control key before
        // timing resumes. Every timed pass therefore adds the same 2000 keys to a one-section
        // file.
        QTemporaryDir dir;
        ArchivoIni ini(dir.filePath(QStringLiteral("ZunderbalkEVX.ini")));
        ini.EscribirIni(QStringLiteral("Control"), QStringLiteral("Server"),
                        QStringLiteral("sqlite:C:\\x.db"));
        estado.ResumeTiming();
        // 50 x 40 = 2000 separate calls, each adding a key that is not yet in the file.
        for (int i = 1; i <= 50; ++i)
            for (int q = 1; q <= 40; ++q)
                ini.EscribirIni(QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                                QStringLiteral(" %1").arg(q % 4));
    }
}
// A fixed three iterations are used instead of the library's automatic count.
BENCHMARK(EscribirIni2000ClavesDistintas)->Unit(benchmark::kMillisecond)->Iterations(3);

static void LeerIniEnArchivoGrande(benchmark::State& estado) {
    QTemporaryDir dir;
    ArchivoIni ini(dir.filePath(QStringLiteral("ZunderbalkEVX.ini")));
    QVector<ArchivoIni::Entrada> entradas;
    for (int i = 1; i <= 54; ++i)
        for (int q = 1; q <= 40; ++q)
            entradas.append({QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                             QStringLiteral(" 1")});
    // The file is filled once with 54 x 40 entries, outside the timed loop.
    ini.EscribirIni(entradas);
    for (auto _ : estado)
        benchmark::DoNotOptimize(ini.LeerIni(QStringLiteral("Evaluado54"), QStringLiteral("Pregunta40")));
}
// Each read asks for Evaluado54/Pregunta40, the last section and key written.
BENCHMARK(LeerIniEnArchivoGrande)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
