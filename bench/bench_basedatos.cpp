// Fetching a recordset whose rows carry a date: the person lists and the folder snapshots of a
// test run read thousands of rows, and every date column comes back converted to QDateTime.
#include "BaseDemo.h"
#include "De1.h"
#include "Dialecto.h"

#include <QCoreApplication>
#include <QDateTime>
#include "PrincipalBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int FilasConFecha = 5000;

// A demo database with FilasConFecha more persons, each with its own birth date and time.
BaseDemo& baseConFechas() {
    static BaseDemo* base = [] {
        auto* b = new BaseDemo(BaseDemo::Contenido::Demo);
        b->ejecutarSql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                           "INSERT INTO Personas (NombrePersona, Documento, FechaNac) "
                           "SELECT 'Persona ' || i, 'D' || i, datetime('1950-01-01', '+' || i || ' days', "
                           "'+' || (i % 86400) "
                           "|| ' seconds') FROM n"));
        return b;
    }();
    return *base;
}

} // namespace

static void AbrirRecordset5000FilasConFecha(benchmark::State& estado) {
    BaseDemo& base = baseConFechas();
    Recordset& rs = base.de1().rsPersonas;
    for (auto _ : estado) {
        rs.abrir(QStringLiteral("Select CodigoPersona, NombrePersona, FechaNac From Personas where Documento "
                                "like 'D%'"));
        if (rs.cantidad() != FilasConFecha)
            estado.SkipWithError("unexpected row count");
        rs.cerrar();
    }
    // Seconds per row (printed with its SI prefix: "u" is microseconds).
    estado.counters["por_fila"] =
        benchmark::Counter(double(FilasConFecha) * double(estado.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AbrirRecordset5000FilasConFecha)->Unit(benchmark::kMillisecond);

static void FechaDeTexto(benchmark::State& estado) {
    const QString texto = QStringLiteral("2024-07-01 08:30:15");
    for (auto _ : estado)
        benchmark::DoNotOptimize(Dialecto::fechaDeTexto(texto));
}
BENCHMARK(FechaDeTexto)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return CorrerBenchmarks<QCoreApplication>(argc, argv);
}
