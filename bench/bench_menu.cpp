// The main menu's lists on a large register: 5,000 groups, the newest with 54 members (a full
// test run), 2,000 persons, 40 exams. Targets: the first fill (CargarGrupos with the members of the
// first group, CargarExamenes) within 100 ms; a change of current group within 20 ms.

#include "AbridorDialogos.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include "PrincipalBench.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every override has an empty body, so any action the menu sends to a dialog does nothing here. No
// window opens, and no timed iteration waits on input.
class SinDialogos final : public AbridorDialogos {
public:
    void abrirGrupo(MenuPrincipal&, const QString&, qint32) override {}
    void abrirMiembrosGrupo(MenuPrincipal&, qint32) override {}
    void abrirAsignacionControles(MenuPrincipal&, qint32) override {}
    void abrirPrueba(MenuPrincipal&, const QVector<qint32>&, qint32) override {}
    void abrirEditorExamenes(MenuPrincipal&, qint16, qint32) override {}
};

// LvGrupos must end up with exactly this many top-level rows. The group with this code is the one
// that receives the large member list.
constexpr int Grupos = 5000;
constexpr int Personas = 2000;
// This is the member count of group Grupos. The checks expect LvEvaluados to show exactly this
// many rows while that group is current.
constexpr int MiembrosGrandes = 54;

// Fields are built in declaration order: base needs est, de1 refers into base, and entorno takes
// est, de1, dialogos, reloj and sonido. Moving entorno above any of them would hand it
// unconstructed objects.
struct Registro {
    EstacionTemporal est;
    BaseDemo base{est.estacion(), BaseDemo::Contenido::SoloEsquema};
    De1& de1 = base.de1();
    MensajesGuionados dialogos;
    RelojFalso reloj;
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    SinDialogos abridor;

    // The schema-only base is first brought up to date by ActualizarBase, then filled in a single
    // transaction.
    Registro() {
        ActualizarBase(de1);

        // One transaction wraps every insert below and is committed at the end of the constructor.
        de1.comenzarTransaccion();
        QSqlQuery q(de1.C1());
        // There are 20 supervisors, codes 1 to 20. Groups point to them through 1 + g % 20, which
        // stays in that range: g = 19 gives 20, g = 20 gives 1.
        for (int r = 1; r <= 20; ++r) {
            q.prepare(QStringLiteral(
                "INSERT INTO Responsables (CodigoResponsable, NombreResponsable) VALUES (?, ?)"));
            q.addBindValue(r);
            q.addBindValue(QStringLiteral("Responsable %1").arg(r));
            q.exec();
        }
        q.prepare(QStringLiteral(
            "INSERT INTO Personas (CodigoPersona, NombrePersona, Documento) VALUES (?, ?, ?)"));
        for (int p = 1; p <= Personas; ++p) {
            q.addBindValue(p);
            q.addBindValue(QStringLiteral("Apellido %1, Nombre").arg(p));
            q.addBindValue(QString::number(20000000 + p));
            q.exec();
        }
        q.prepare(
            QStringLiteral("INSERT INTO Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha) "
                           "VALUES (?, ?, ?, ?, ?)"));
        for (int g = 1; g <= Grupos; ++g) {
            q.addBindValue(g);
            q.addBindValue(QString::number(1000 + g));
            q.addBindValue(1 + g % 20);
            q.addBindValue(QStringLiteral("Curso de la tarde número %1").arg(g));
            // Dates step one day per group and repeat every 1500 groups.
            q.addBindValue(QDate(2020, 1, 1).addDays(g % 1500).toString(Qt::ISODate));
            q.exec();
        }
        // Every group has 4 members, the newest (listed first) 54.
        q.prepare(QStringLiteral("INSERT INTO GruposPersonas (Grupo, Persona, Remoto) VALUES (?, ?, ?)"));
        // The bound stops before the last group, which gets its own 54 members below. Each other
        // group takes persons 1 + (g*7 + m) % Personas (g = 1 gives 8, 9, 10, 11) with Remoto
        // values 2 to 5.
        for (int g = 1; g < Grupos; ++g) {
            for (int m = 0; m < 4; ++m) {
                q.addBindValue(g);
                q.addBindValue(1 + (g * 7 + m) % Personas);
                q.addBindValue(m + 2);
                q.exec();
            }
        }
        // This reuses the GruposPersonas statement prepared above. Persons run from 2000 down to
        // 1947, all distinct. Every third member (m = 0, 3, …, 51, 18 in all) gets a null Remoto.
        for (int m = 0; m < MiembrosGrandes; ++m) {
            q.addBindValue(Grupos);
            q.addBindValue(Personas - m);
            q.addBindValue(m % 3 == 0 ? QVariant() : QVariant(m + 2));
            q.exec();
        }
        q.prepare(QStringLiteral(
            "INSERT INTO Examenes (CodigoExamen, DescripcionExamen, TipoExamen) VALUES (?, ?, ?)"));
        // Of the 40 exams, every fourth is typed "P" (10 exams) and the other 30 are "T".
        for (int e = 1; e <= 40; ++e) {
            q.addBindValue(e);
            q.addBindValue(QStringLiteral("Examen %1").arg(e));
            q.addBindValue(e % 4 == 0 ? QStringLiteral("P") : QStringLiteral("T"));
            q.exec();
        }
        de1.confirmarTransaccion();
    }
};

// Built on first use by UnRegistro and shared by every benchmark in the run. main resets it in the
// alTerminar callback, so it is destroyed while the QApplication still exists.
std::unique_ptr<Registro> g_registro;

Registro& UnRegistro() {
    if (!g_registro)
        g_registro = std::make_unique<Registro>();
    return *g_registro;
}

// The menu is built outside the timed loop, so only the reload of the group and exam lists is
// measured. The member check after the loop relies on group 5000 being the first group listed.
void BM_PrimerLlenado(benchmark::State& estado) {
    Registro& r = UnRegistro();
    MenuPrincipal menu(r.entorno, r.abridor);
    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    for (auto _ : estado) {
        menu.CargarGrupos();
        menu.CargarExamenes();
    }
    // A list that did not load fails the run instead of reporting a misleading time.
    if (grupos->topLevelItemCount() != Grupos || evaluados->topLevelItemCount() != MiembrosGrandes)
        estado.SkipWithError("the lists do not hold the register");
    estado.counters["grupos"] = grupos->topLevelItemCount();
    estado.counters["miembros"] = evaluados->topLevelItemCount();
}
BENCHMARK(BM_PrimerLlenado)->Unit(benchmark::kMillisecond);

// The whole load: building the menu, its lists included.
void BM_CrearMenu(benchmark::State& estado) {
    // Each iteration builds and destroys a whole menu against the same shared register.
    Registro& r = UnRegistro();
    for (auto _ : estado) {
        MenuPrincipal menu(r.entorno, r.abridor);
        benchmark::DoNotOptimize(menu.grupoSeleccionado());
    }
}
BENCHMARK(BM_CrearMenu)->Unit(benchmark::kMillisecond);

// Moving between the 54-member group and a small one: each move reloads the member list.
void BM_CambioDeGrupo(benchmark::State& estado) {
    Registro& r = UnRegistro();
    MenuPrincipal menu(r.entorno, r.abridor);
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    // fila alternates 2500, 0, 2500, and so on. Row 0 is the 54-member group and row 2500 is a
    // 4-member one, so every iteration changes the current item and swaps a large member list for
    // a small one.
    int fila = 0;
    for (auto _ : estado) {
        fila = fila == 0 ? 2500 : 0;
        grupos->setCurrentItem(grupos->topLevelItem(fila));
    }
    // This returns to row 0 whatever the parity of the iteration count, so the check below can
    // always expect 54 members.
    grupos->setCurrentItem(grupos->topLevelItem(0));
    if (evaluados->topLevelItemCount() != MiembrosGrandes)
        estado.SkipWithError("the member list does not follow the current group");
}
BENCHMARK(BM_CambioDeGrupo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return CorrerBenchmarks(argc, argv, [] { g_registro.reset(); });
}
