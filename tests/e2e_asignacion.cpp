// The keypad assignment on a real X display: a demo station starts up, the main menu's command
// opens the assignment over the menu's snapshot, a keypad is found and programmed for the first
// member (none stored yet) through the simulated receiver on the dialog's own timers, "Aceptar"
// stores the number, and the menu shows it in the same row.
//
// With TREVIMO_CAPTURAS naming a folder, the screen with the dialog is saved there as
// asignacion.png, and the dialog's panel as asignacion-panel.png, for looking at.

#include "AbridorDialogosPrograma.h"
#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmAddControles.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "ReceptorSimulado.h"
#include "Reloj.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class E2eAsignacion : public QObject {
    Q_OBJECT
private slots:
    void asignarDesdeElMenu();
};

void E2eAsignacion::asignarDesdeElMenu() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    EstacionTemporal est;
    QVERIFY(est.valida());
    BaseDemo base(est.estacion(), BaseDemo::Contenido::DemoConGrupos);
    QVERIFY(est.copiarActivosPrograma());
    QVERIFY(est.ini().EscribirIni(QStringLiteral("Control"), QStringLiteral("Server"), BaseDemo::servidor()));

    De1 de1;
    QString error;
    QVERIFY2(Arranque::Main(est.estacion(), est.ini(), de1, QStringLiteral("1"), &error), qPrintable(error));

    MensajesGuionados dialogos;
    RelojSistema reloj;
    SonidoFalso sonido;
    ReceptorSimulado receptor;
    receptor.enchufar();
    receptor.programarRespuesta(ReceptorSimulado::Orden::Busqueda, 10);
    receptor.programarRespuesta(ReceptorSimulado::Orden::C, 2);
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    AbridorDialogosPrograma abridor(entorno, receptor);

    MenuPrincipal menu(entorno, abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    QCOMPARE(evaluados->topLevelItemCount(), 4);
    const QVector<qint32> orden = menu.evaluados();

    // Inside the modal dialog, step by step on a timer: wait until it is on the screen and has
    // heard from the receiver, start the search for the first member, wait for his number, look,
    // accept.
    enum class Etapa { Abriendo, Buscando, Hecho } etapa = Etapa::Abriendo;
    QString conectadoVisto, estadoVisto;
    QElapsedTimer limite;
    limite.start();
    QTimer dentro;
    dentro.setInterval(20);
    connect(&dentro, &QTimer::timeout, this, [&] {
        auto* f = qobject_cast<FrmAddControles*>(QApplication::activeModalWidget());
        if (!f)
            return;
        if (limite.hasExpired(20000)) {
            dentro.stop();
            f->reject(); // never leave the test hanging in the modal
            return;
        }
        auto* lista = f->findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
        switch (etapa) {
        case Etapa::Abriendo:
            if (!f->windowHandle() || !f->windowHandle()->isExposed() || !f->conectado())
                return;
            conectadoVisto = f->findChild<QLabel*>(QStringLiteral("lblEstado"))->text();
            lista->setCurrentItem(lista->topLevelItem(0));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("CmdAgregar")), Qt::LeftButton);
            etapa = Etapa::Buscando;
            return;
        case Etapa::Buscando:
            if (f->busqueda().buscando())
                return;
            etapa = Etapa::Hecho;
            estadoVisto = f->findChild<QLabel*>(QStringLiteral("lblEstado2"))->text();
            if (const QString carpeta = qEnvironmentVariable("TREVIMO_CAPTURAS"); !carpeta.isEmpty()) {
                f->screen()->grabWindow(0).save(QDir(carpeta).filePath(QStringLiteral("asignacion.png")));
                f->findChild<QWidget*>(QStringLiteral("PicFondo"))
                    ->grab()
                    .save(QDir(carpeta).filePath(QStringLiteral("asignacion-panel.png")));
            }
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
            dentro.stop();
            return;
        case Etapa::Hecho:
            return;
        }
    });
    dentro.start();
    auto* image4 = menu.findChild<QLabel*>(QStringLiteral("Image4"));
    QTest::mouseClick(image4, Qt::LeftButton, {}, image4->rect().center());
    dentro.stop();

    QCOMPARE(conectadoVisto, QStringLiteral("Dispositivo conectado"));
    QCOMPARE(estadoVisto, QStringLiteral("Datos enviados exitosamente"));
    QCOMPARE(etapa, Etapa::Hecho);
    QVERIFY(!receptor.conectado());
    // Back at the menu: same members, same order, the first one with keypad 3.
    QCOMPARE(menu.evaluados(), orden);
    QCOMPARE(evaluados->topLevelItem(0)->text(3), QStringLiteral("3"));
    QCOMPARE(
        de1.valor(QStringLiteral("SELECT Remoto FROM GruposPersonas WHERE CodigoGrupoPersona = 6")).toInt(),
        3);
}

QTEST_MAIN(E2eAsignacion)
#include "e2e_asignacion.moc"
