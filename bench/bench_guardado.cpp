// Saving a whole group's results: 54 candidates x 40 questions, each candidate's rows in his own
// transaction on the station's SQLite file (with the engine's own durability settings), and every
// candidate's keys copied into the settings file in one write. Beside it, the same rows written
// through the sqlite3 C API in the same transactions, each statement prepared once, and the same
// settings-file write: what the database alone costs.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true and read medians.
#include "ArchivoIni.h"
#include "BaseDemo.h"
#include "Calificacion.h"
#include "EstacionTemporal.h"
#include "RegistroResultados.h"
#include "RelojFalso.h"
#include "TablaTeclas.h"

#include <QCoreApplication>
#include "PrincipalBench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr int Candidatos = 54;
constexpr int Preguntas = 40;

// A demo database with 54 added candidates, a fixed clock so every run's folders describe the same
// day, and one answer grid.
struct Escenario {
    BaseDemo base{BaseDemo::Contenido::Demo};
    RelojFalso reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    QVector<qint32> personas;
    // Correct answer for each question: 1 + q % 3, giving 1, 2, 3, 1 and so on.
    QVector<int> correctas;
    TablaTeclas teclas;

    Escenario() {
        for (int i = 0; i < Candidatos; ++i)
            personas << base.insertar(QStringLiteral("Personas"),
                                      {{"NombrePersona", QStringLiteral("Evaluado %1").arg(i)},
                                       {"FechaNac", "1990-05-17 00:00:00"}})
                            .toInt();
        teclas.dimensionar(Candidatos, Preguntas);
        for (int q = 0; q < Preguntas; ++q) {
            correctas << 1 + q % 3;
            for (int k = 0; k < Candidatos; ++k)
                teclas.fijar(k, q, QString::number(1 + (k + q) % 3));
        }
        base.de1().desconectar();
    }

    // Every run starts from the same tables: no folder of the day yet, the same counter. The run
    // before must have left every candidate's rows.
    void limpiar(benchmark::State& estado) {
        // After a complete run, both tables hold a multiple of 54 rows. Any other count marks the
        // run as failed, and the tables are still emptied below.
        if (base.contar(QStringLiteral("Resultados")) % Candidatos != 0 ||
            base.contar(QStringLiteral("Carpetas")) % Candidatos != 0)
            estado.SkipWithError("rows missing");
        // The counter row is deleted as well, so each run starts without it. The direct side then
        // inserts it for the first candidate and updates it for the rest.
        base.ejecutarSql(
            QStringLiteral("DELETE FROM Resultados; DELETE FROM DetalleExamenes; DELETE FROM "
                           "Carpetas; DELETE FROM Configuracion WHERE Item = 'TxtNroExamenCons'"));
        base.de1().desconectar();
    }

    ArchivoIni& ini() { return base.estacionTemporal()->ini(); }
};

Escenario& escenario() {
    // The scenario is created once, never deleted, and shared by both benchmarks.
    static Escenario* e = new Escenario;
    return *e;
}

void Programa(benchmark::State& estado) {
    Escenario& e = escenario();
    for (auto _ : estado) {
        estado.PauseTiming();
        e.limpiar(estado);
        estado.ResumeTiming();
        // A new writer is built on each pass. The direct side binds the same 1 as Examen and 7 as
        // Responsable in DetalleExamenes.
        RegistroResultados r(e.base.de1(), e.ini(), e.reloj, 1, 7);
        r.usarExamen(e.correctas);
        r.calificar(e.personas, e.teclas);
        if (!r.guardarPendientes())
            estado.SkipWithError(qPrintable(r.candidatos().first().error));
    }
}

// The C API side, every statement prepared once.
class Directo {
public:
    explicit Directo(const QString& archivo) {
        // The file is opened read-write without create, so it must already exist.
        if (sqlite3_open_v2(archivo.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // Waits up to 30000 ms on a locked database before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 30000);
        // The list order fixes the indices used in guardar: 0 BEGIN, 1 COMMIT, 2 a no-op update, 3
        // person, 4 folder lookup, 5 settings read, 6 folder insert, 7 counter update, 8 counter
        // insert, 9 detail insert, 10 result insert. Inserting a statement here shifts every later
        // index.
        for (const char* sql : {
                 "BEGIN",
                 "COMMIT",
                 "UPDATE Configuracion SET Valor = Valor WHERE Item = ?",
                 "SELECT CodigoPersona, FechaNac FROM Personas WHERE CodigoPersona = ?",
                 "SELECT CodigoCarpeta, NumeroCarpetaCons FROM Carpetas WHERE Persona = ? AND "
                 "DescripcionCarpeta = ?",
                 "SELECT Valor FROM Configuracion WHERE Item = ?",
                 "INSERT INTO Carpetas (Persona, DescripcionCarpeta, FechaCarpeta, Bloq, Resultado, "
                 "EdadCarpeta, Lugar, Empresa, NroCurso, NroInforme, Observaciones, TipoTramite, Factura, "
                 "Licencia, TipoExamen, NumeroCarpetaCons) VALUES (?, ?, ?, 0, ?, ?, 1, 1, '', 0, '', "
                 "'Sin datos', '', 'N/A', 'G', ?) RETURNING CodigoCarpeta",
                 "UPDATE Configuracion SET Valor = ? WHERE Item = ?",
                 "INSERT INTO Configuracion (Item, Valor) VALUES (?, ?)",
                 "INSERT INTO DetalleExamenes (Carpeta, Fecha, Examen, Resultado, Responsable) VALUES (?, ?, "
                 "?, ?, ?) RETURNING CodigoDetalleExamen",
                 "INSERT INTO Resultados (DetalleExamen, Item, Resultado, Valor, Percentil, Orden) VALUES "
                 "(?, ?, ?, ?, ?, 1)",
             }) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(m_db));
            m_st.push_back(st);
        }
    }
    ~Directo() {
        // Every statement is finalized before the connection is closed.
        for (sqlite3_stmt* st : m_st)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    void guardar(qint32 persona, const Calificacion::Resultado& r, const QDate& hoy) {
        const QByteArray descripcion = Calificacion::descripcionCarpeta(hoy).toUtf8();
        const QByteArray fecha = hoy.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        const QByteArray resultado = r.texto.toUtf8();
        correr(0);
        texto(2, 1, "TxtNroExamenCons");
        // This update changes nothing, but as the first statement after BEGIN it makes the
        // transaction take the write lock before any reads.
        correr(2);
        entero(3, 1, persona);
        if (paso(3) != SQLITE_ROW)
            throw std::runtime_error("sin persona");
        // The text is copied before the reset, since the column pointer is only valid until the
        // statement is stepped again or reset.
        const QByteArray nacimiento(reinterpret_cast<const char*>(sqlite3_column_text(m_st[3], 1)));
        sqlite3_reset(m_st[3]);
        // Only the first 10 characters, yyyy-MM-dd, are parsed. An age that cannot be computed is
        // stored as 0.
        const int edad =
            Calificacion::edad(QDate::fromString(QString::fromUtf8(nacimiento.left(10)), Qt::ISODate), hoy)
                .value_or(0);
        entero(4, 1, persona);
        texto(4, 2, descripcion);
        // A folder already written today for this person stops the save. This is why limpiar
        // deletes Carpetas.
        if (paso(4) == SQLITE_ROW)
            throw std::runtime_error("carpeta ya escrita");
        sqlite3_reset(m_st[4]);
        texto(5, 1, "PrefijoExamenCons");
        // leerTexto returns an empty string when the item has no row.
        const QString prefijo = leerTexto(5);
        texto(5, 1, "TxtNroExamenCons");
        const QString contador = leerTexto(5);
        // Falls back to 1 when the counter gives no next number.
        const qint64 numero = Calificacion::siguienteNumero(contador).value_or(1);
        const QByteArray carpetaCons = Calificacion::numeroCarpeta(prefijo, numero).toUtf8();
        entero(6, 1, persona);
        texto(6, 2, descripcion);
        texto(6, 3, fecha);
        texto(6, 4, resultado);
        entero(6, 5, edad);
        texto(6, 6, carpetaCons);
        // RETURNING makes the insert yield one row carrying the new CodigoCarpeta.
        if (paso(6) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        const qint64 carpeta = sqlite3_column_int64(m_st[6], 0);
        sqlite3_reset(m_st[6]);
        const QByteArray valorContador = Calificacion::textoContador(numero).toUtf8();
        texto(7, 1, valorContador);
        texto(7, 2, "TxtNroExamenCons");
        correr(7);
        // Zero changed rows means the counter row does not exist yet, so it is inserted instead.
        if (sqlite3_changes(m_db) == 0) {
            texto(8, 1, "TxtNroExamenCons");
            texto(8, 2, valorContador);
            correr(8);
        }
        entero(9, 1, carpeta);
        texto(9, 2, fecha);
        entero(9, 3, 1);
        texto(9, 4, resultado);
        entero(9, 5, 7);
        if (paso(9) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // The new detail code links the Resultados row below to this exam.
        const qint64 detalle = sqlite3_column_int64(m_st[9], 0);
        sqlite3_reset(m_st[9]);
        entero(10, 1, detalle);
        entero(10, 2, 1);
        texto(10, 3, resultado);
        entero(10, 4, r.bien);
        entero(10, 5, r.mal);
        correr(10);
        // Commits this candidate's transaction, one per candidate.
        correr(1);
    }

private:
    // Returns the raw step code. The caller must reset the statement.
    int paso(int i) { return sqlite3_step(m_st[size_t(i)]); }
    void correr(int i) {
        const int rc = paso(i);
        sqlite3_reset(m_st[size_t(i)]);
        // BEGIN, COMMIT and the updates finish with DONE and the RETURNING inserts with ROW, so
        // both are accepted.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    void texto(int i, int n, const QByteArray& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the
        // "TxtNroExamenCons" literal may go away after binding.
        sqlite3_bind_text(m_st[size_t(i)], n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    void entero(int i, int n, qint64 v) { sqlite3_bind_int64(m_st[size_t(i)], n, v); }
    QString leerTexto(int i) {
        QString v;
        if (paso(i) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_st[size_t(i)], 0)));
        sqlite3_reset(m_st[size_t(i)]);
        return v;
    }

    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_st;
};

void SqliteDirecto(benchmark::State& estado) {
    Escenario& e = escenario();
    // Opens a second connection on the scenario's own database file.
    Directo d(e.base.archivo());
    for (auto _ : estado) {
        estado.PauseTiming();
        e.limpiar(estado);
        estado.ResumeTiming();
        // The same scoring and settings-file copies as the program.
        QVector<ArchivoIni::Entrada> entradas;
        QVector<Calificacion::Resultado> resultados;
        for (int k = 0; k < Candidatos; ++k) {
            QStringList claves;
            for (int q = 0; q < Preguntas; ++q)
                claves << e.teclas.celda(k, q);
            // Scoring is done in memory first, so the timed database work covers only guardar.
            resultados << Calificacion::calificar(e.correctas, claves);
            for (int q = 0; q < resultados.last().valoresIni.size(); ++q)
                entradas.append({QStringLiteral("Evaluado") + QString::number(k + 1),
                                 QStringLiteral("Pregunta") + QString::number(q + 1),
                                 resultados.last().valoresIni.at(q)});
        }
        // All 54 candidates' keys go to the settings file in one write, before any database row is
        // written.
        e.ini().EscribirIni(entradas);
        for (int k = 0; k < Candidatos; ++k)
            d.guardar(e.personas.at(k), resultados.at(k), e.reloj.hoy());
    }
}

} // namespace

// Wall-clock time is used because the commits wait on the disk.
BENCHMARK(Programa)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return CorrerBenchmarks<QCoreApplication>(argc, argv);
}
