// The test run's costs: saving the results of a full group (54 candidates, 40 questions) on an
// SQLite file, the processor time while a question counts down, and the time from a receiver
// report reaching the link to its keys stored.
#include "BaseDemo.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmInteligencia.h"
#include "MensajesGuionados.h"
#include "ReceptorSimulado.h"
#include "RegistroResultados.h"
#include "Reloj.h"
#include "SonidoFalso.h"
#include "TablaTeclas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>

#include "PrincipalBench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Candidatos is the number of persons created and the row count given to TablaTeclas.
constexpr int Candidatos = 54;
constexpr int Preguntas = 40;
// This code ties the exam row, the questions' Valoracion and the exam loaded by RegistroResultados
// and FrmInteligencia.
constexpr qint32 Examen = 9;

// A demo station with 54 persons and an exam of 40 questions of four answers each.
struct Escenario {
    BaseDemo base{BaseDemo::Contenido::Demo};
    QVector<qint32> personas;

    Escenario() {
        base.insertar("Examenes",
                      {{"CodigoExamen", Examen}, {"DescripcionExamen", "Banco"}, {"TipoExamen", "T"}});
        base.de1().comenzarTransaccion();
        // The value insertar returns for each person is kept as its code. These codes are the list
        // that calificar and FrmInteligencia receive.
        for (int i = 0; i < Candidatos; ++i)
            personas << base.insertar("Personas", {{"NombrePersona", QStringLiteral("Persona %1").arg(i)},
                                                   {"FechaNac", "1990-01-01 00:00:00"}})
                            .toInt();
        for (int q = 0; q < Preguntas; ++q) {
            // Each question belongs to exam Examen with Tiempo 16 and Orden 1 to 40. Its returned
            // value becomes the Pregunta of its four answers.
            const QVariant p = base.insertar("Preguntas", {{"Valoracion", Examen},
                                                           {"Pregunta", "Texto"},
                                                           {"Ensayo", 0},
                                                           {"Tiempo", 16},
                                                           {"Orden", q + 1}});
            // For question q the answer with Orden 1 + q % 4 is marked correct: q = 0 gives answer
            // 1, q = 5 gives answer 2.
            for (int a = 1; a <= 4; ++a)
                base.insertar("Respuestas", {{"Pregunta", p},
                                             {"Respuesta", "R"},
                                             {"Correcta", a == 1 + q % 4 ? 1 : 0},
                                             {"Orden", a}});
        }
        base.de1().confirmarTransaccion();
    }
};

void BM_GuardarResultados(benchmark::State& state) {
    Escenario e;
    EstacionTemporal& est = *e.base.estacionTemporal();
    RelojSistema reloj;
    TablaTeclas teclas;
    // Candidate k presses 1 + (k + j) % 4 on question j. That equals the correct Orden 1 + j % 4
    // exactly when k % 4 == 0: candidates 0, 4, 8, … hit every question and the rest none.
    teclas.dimensionar(Candidatos, Preguntas);
    for (int k = 0; k < Candidatos; ++k)
        for (int j = 0; j < Preguntas; ++j)
            teclas.fijar(k, j, QString::number(1 + (k + j) % 4));
    int vuelta = 0;
    qint64 nanos = 0;
    for (auto _ : state) {
        // Each round on a day of its own, so every folder is a new one and takes a number.
        state.PauseTiming();
        e.base.ejecutarSql("update Carpetas set DescripcionCarpeta = 'Antigua " + QString::number(++vuelta) +
                           "'");
        state.ResumeTiming();
        // A separate timer sums the same timed span so that ms_por_grupo can be reported per
        // group.
        QElapsedTimer t;
        t.start();
        // A new RegistroResultados per round. Its construction, the exam load and the grading all
        // count toward the time.
        RegistroResultados r(e.base.de1(), est.ini(), reloj, Examen, 1);
        r.cargarExamen();
        r.calificar(e.personas, teclas);
        if (!r.guardarPendientes())
            state.SkipWithError("no se guardó");
        nanos += t.nsecsElapsed();
    }
    // Average in milliseconds over the fixed iteration count.
    state.counters["ms_por_grupo"] = double(nanos) / double(state.iterations()) / 1e6;
    state.counters["carpetas"] = e.base.contar("Carpetas");
}
// The iteration count is fixed so that the file grows by the same number of rounds on every run.
BENCHMARK(BM_GuardarResultados)->Unit(benchmark::kMillisecond)->Iterations(10);

// User plus system CPU time of the whole process, in seconds. Microsecond parts above 1e6 are
// harmless because they are divided, not carried.
double segundosCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Field order matters: entorno reads e's station and database, and receptor must exist before f,
// which receives it.
struct Dialogo {
    Escenario e;
    MensajesGuionados mensajes;
    SonidoFalso sonido;
    RelojSistema reloj;
    Entorno entorno{e.base.estacionTemporal()->estacion(),
                    e.base.estacionTemporal()->ini(),
                    e.base.de1(),
                    mensajes,
                    reloj,
                    sonido};
    ReceptorSimulado receptor;
    std::unique_ptr<FrmInteligencia> f;

    Dialogo() {
        // The receiver is plugged in before the form is built with it.
        receptor.enchufar();
        f = std::make_unique<FrmInteligencia>(entorno, receptor, e.personas, Examen);
        f->show();
        // Posted events from show() are delivered before the Space press reaches the form.
        QCoreApplication::sendPostedEvents();
        QTest::keyClick(f.get(), Qt::Key_Space);
    }
};

// Process time over three seconds of a real countdown, the window painting included.
void BM_CpuCuentaRegresiva(benchmark::State& state) {
    Dialogo d;
    double porcentaje = 0;
    for (auto _ : state) {
        QEventLoop bucle;
        QTimer::singleShot(3000, &bucle, &QEventLoop::quit);
        QElapsedTimer pared;
        pared.start();
        const double cpu0 = segundosCpu();
        bucle.exec();
        // This is CPU seconds over wall seconds times 100: 0.15 s of CPU in 3.0 s gives 5 %. With
        // several busy threads it can exceed 100.
        porcentaje = 100.0 * (segundosCpu() - cpu0) / (double(pared.nsecsElapsed()) / 1e9);
    }
    // After three seconds the form must still be on its first question.
    if (d.f->preguntaActual() != 0)
        state.SkipWithError("la pregunta no siguió en pantalla");
    state.counters["cpu_pct"] = porcentaje;
}
// One three-second run, and real time is reported because the measured quantity is wall time of
// the loop.
BENCHMARK(BM_CpuCuentaRegresiva)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One report with a key from every keypad, from its arrival at the link (the queued notice) to
// the keys stored by OnRead.
void BM_ReporteATecla(benchmark::State& state) {
    Dialogo d;
    // Keypad p presses '1' + p % 4: p = 1 gives '2', p = 4 gives '1', p = 54 gives '3'.
    QList<std::pair<int, char>> teclas;
    for (int p = 1; p <= Candidatos; ++p)
        teclas.append({p, char('1' + p % 4)});
    qint64 nanos = 0;
    qint64 reportes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Queuing the report is paused. Only the delivery of posted events below is timed.
        d.receptor.pulsarTeclas(teclas);
        QElapsedTimer t;
        state.ResumeTiming();
        t.start();
        QCoreApplication::sendPostedEvents();
        nanos += t.nsecsElapsed();
        ++reportes;
    }
    // Row Candidatos - 1 (53) holds keypad 54. Its key for question 0 must be '1' + 54 % 4, that
    // is '3', the key queued for it above.
    if (d.f->tablaTeclas().celda(Candidatos - 1, 0) != QString(QChar('1' + Candidatos % 4)))
        state.SkipWithError("la tecla no quedó guardada");
    // Average time per report in microseconds.
    state.counters["us_por_reporte"] = double(nanos) / double(reportes) / 1000.0;
}
BENCHMARK(BM_ReporteATecla)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv) {
    return CorrerBenchmarks(argc, argv);
}
