// The group-members dialog on a register of 100,000 persons, a group of 54. Targets: the dialog
// opens (persons read, list filled, members listed) within 500 ms; each filter keystroke updates
// the person list within 150 ms.

#include "AbridorCapturas.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmAddPersonas.h"
#include "MensajesGuionados.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeView>
#include "PrincipalBench.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// BM_AbrirDialogo expects the LvPersonas model to hold exactly this many rows.
constexpr int Personas = 100000;
constexpr int Miembros = 54;

// The empty overrides mean no photograph, signature or fingerprint capture ever starts.
class SinCapturas final : public AbridorCapturas {
public:
    void obtenerFoto(QWidget&) override {}
    void obtenerFirma(QWidget&) override {}
    void obtenerHuella(QWidget&) override {}
};

// Declaration order matters as the fields depend on one another: base uses est, de1 refers into
// base, and entorno takes the fields declared above it.
struct Registro {
    EstacionTemporal est;
    BaseDemo base{est.estacion(), BaseDemo::Contenido::SoloEsquema};
    De1& de1 = base.de1();
    MensajesGuionados dialogos;
    RelojFalso reloj;
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    SinCapturas capturas;

    Registro() {
        ActualizarBase(de1);
        de1.comenzarTransaccion();
        QSqlQuery q(de1.C1());
        // Address, city and e-mail are literals in the statement, so only code, name and document
        // are bound per row.
        q.prepare(QStringLiteral("INSERT INTO Personas (CodigoPersona, NombrePersona, Documento, Domicilio, "
                                 "Ciudad, EMail) VALUES (?, ?, ?, 'Sin Datos', 'Córdoba', 'Sin datos')"));
        for (int p = 1; p <= Personas; ++p) {
            q.addBindValue(p);
            // Surname numbers repeat every 9973 persons, so many persons share one: p = 77 and p =
            // 10050 both get "Apellido77". Documents are 20000000 + 7p, all distinct (p = 1 gives
            // 20000007).
            q.addBindValue(QStringLiteral("Apellido%1 Nombre%2").arg(p % 9973).arg(p));
            q.addBindValue(QString::number(20000000 + p * 7));
            q.exec();
        }
        q.exec(QStringLiteral("INSERT INTO Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion) "
                              "VALUES (1, 'C-1', 1, 'Curso')"));
        // Group 1 gets persons 1000, 2000, …, 54000 as members.
        q.prepare(QStringLiteral("INSERT INTO GruposPersonas (Grupo, Persona) VALUES (1, ?)"));
        for (int m = 1; m <= Miembros; ++m) {
            q.addBindValue(m * 1000);
            q.exec();
        }
        de1.confirmarTransaccion();
    }
};

std::unique_ptr<Registro> g_registro;

Registro& UnRegistro() {
    if (!g_registro)
        g_registro = std::make_unique<Registro>();
    return *g_registro;
}

// The dialog opens on group 1. Its Instantanea's first callback returns a null QImage and its
// second does nothing.
std::unique_ptr<FrmAddPersonas> Abrir(Registro& r) {
    return std::make_unique<FrmAddPersonas>(r.entorno, r.capturas, 1,
                                            FrmAddPersonas::Instantanea{[] { return QImage(); }, [] {}});
}

// Each iteration builds and destroys the dialog. filas keeps the row count of the last one for the
// check after the loop.
void BM_AbrirDialogo(benchmark::State& estado) {
    Registro& r = UnRegistro();
    int filas = 0;
    for (auto _ : estado) {
        auto f = Abrir(r);
        filas = f->findChild<QTreeView*>(QStringLiteral("LvPersonas"))->model()->rowCount();
    }
    if (filas != Personas)
        estado.SkipWithError("the person list does not hold the register");
}
BENCHMARK(BM_AbrirDialogo)->Unit(benchmark::kMillisecond);

// Typing a name, one keystroke at a time, then clearing it: every change refills the list.
void BM_TeclaDelFiltro(benchmark::State& estado) {
    Registro& r = UnRegistro();
    auto f = Abrir(r);
    // The first filter choice is selected before any text is typed.
    f->findChild<QComboBox*>(QStringLiteral("ComboFiltro"))->setCurrentIndex(0);
    auto* texto = f->findChild<QLineEdit*>(QStringLiteral("TxtFiltro"));
    const QString escrito = QStringLiteral("apellido77");
    int i = 0;
    for (auto _ : estado) {
        // i % 11 runs 0 to 10, giving prefixes of length 0 to 10: "", "a", "ap", … "apellido77",
        // then back to "". Each cycle types the whole text and then clears it in one step.
        texto->setText(escrito.left(i % (escrito.size() + 1)));
        ++i;
    }
}
BENCHMARK(BM_TeclaDelFiltro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return CorrerBenchmarks(argc, argv, [] { g_registro.reset(); });
}
