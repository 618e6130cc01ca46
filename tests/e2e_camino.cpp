// The main road on a real X display: a demo station starts up, the main menu paints itself and
// takes its snapshot of the screen, the test command opens the test dialog over it, and Esc before
// the run brings the operator back to the menu with nothing written.

#include "AbridorDialogosPrograma.h"
#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmInteligencia.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "ReceptorSimulado.h"
#include "Reloj.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Pixels of the snapshot (over the menu's panel) that show what the panel shows now, within a
// small tolerance per channel; sampled on a grid.
double Coincidencia(const QImage& captura, const QImage& panel, const QPoint& origen) {
    int iguales = 0;
    int total = 0;
    for (int y = 0; y < panel.height(); y += 7) {
        for (int x = 0; x < panel.width(); x += 7) {
            const QPoint p = origen + QPoint(x, y);
            if (!captura.rect().contains(p))
                continue;
            const QRgb a = captura.pixel(p);
            const QRgb b = panel.pixel(x, y);
            ++total;
            if (std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                std::abs(qBlue(a) - qBlue(b)) <= 8)
                ++iguales;
        }
    }
    return total ? double(iguales) / total : 0.0;
}

int ColoresDistintos(const QImage& imagen) {
    QSet<QRgb> colores;
    for (int y = 0; y < imagen.height(); y += 5)
        for (int x = 0; x < imagen.width(); x += 5)
            colores.insert(imagen.pixel(x, y));
    return int(colores.size());
}

} // namespace

class E2eCamino : public QObject {
    Q_OBJECT
private slots:
    void menuPruebaYVuelta();
};

void E2eCamino::menuPruebaYVuelta() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // The demo station: its database, the program folder's assets, the settings file.
    EstacionTemporal est;
    QVERIFY(est.valida());
    BaseDemo base(est.estacion(), BaseDemo::Contenido::DemoConGrupos);
    QVERIFY(est.copiarActivosPrograma());
    QVERIFY(est.ini().EscribirIni(QStringLiteral("Control"), QStringLiteral("Red"),
                                  QStringLiteral("C:\\Zunderbalk")));
    QVERIFY(est.ini().EscribirIni(QStringLiteral("Control"), QStringLiteral("Server"), BaseDemo::servidor()));

    De1 de1;
    QString error;
    QVERIFY2(Arranque::Main(est.estacion(), est.ini(), de1, QStringLiteral("1"), &error), qPrintable(error));

    auto contarResultados = [&de1] {
        return QList<int>{de1.valor(QStringLiteral("SELECT COUNT(*) FROM Carpetas")).toInt(),
                          de1.valor(QStringLiteral("SELECT COUNT(*) FROM DetalleExamenes")).toInt(),
                          de1.valor(QStringLiteral("SELECT COUNT(*) FROM Resultados")).toInt()};
    };
    const QList<int> resultadosAntes = contarResultados();

    MensajesGuionados dialogos;
    RelojSistema reloj;
    SonidoFalso sonido;
    ReceptorSimulado receptor;
    receptor.enchufar();
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    AbridorDialogosPrograma abridor(entorno, receptor);

    MenuPrincipal menu(entorno, abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // No window manager here either: the menu takes the keyboard itself.
    QTRY_VERIFY(menu.isActiveWindow());

    // The painted panel, centred on the screen, and the snapshot that ends the painting.
    auto* panel = menu.findChild<QWidget*>(QStringLiteral("PicFondo"));
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const QRect pantalla = menu.screen()->geometry();
    QTRY_COMPARE(menu.geometry(), menu.screen()->availableGeometry());
    QCOMPARE(panel->size(), QSize(1004, 600));
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    QCOMPARE(menu.PicTemporal().size(), pantalla.size() + QSize(5, 5));
    QVERIFY2(ColoresDistintos(menu.PicTemporal()) > 50, "the snapshot is blank");
    // The snapshot shows the menu as it looks: the panel is on the screen, painted.
    const QImage vistaPanel = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origenPanel = panel->mapToGlobal(QPoint(0, 0)) - pantalla.topLeft();
    QTRY_VERIFY2(Coincidencia(menu.PicTemporal(), vistaPanel, origenPanel) > 0.9,
                 "the snapshot does not show the painted panel");

    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    QVERIFY(evaluados->topLevelItemCount() > 0);
    const QVector<qint32> candidatos = menu.evaluados();
    const qint64 instantaneaAntes = menu.PicTemporal().cacheKey();

    // Inside the modal test dialog: wait for it to be on the screen with the receiver attached,
    // note what it shows, then leave it with Esc before starting the run.
    QString visto;
    bool conectadoVisto = false;
    bool enCursoVisto = true;
    QElapsedTimer limite;
    limite.start();
    QTimer dentro;
    dentro.setInterval(10);
    connect(&dentro, &QTimer::timeout, this, [&] {
        auto* prueba = qobject_cast<FrmInteligencia*>(QApplication::activeModalWidget());
        if (limite.hasExpired(20000)) {
            dentro.stop();
            if (prueba)
                prueba->reject(); // never leave the test hanging in the modal
            return;
        }
        if (!prueba || !prueba->isVisible() || !prueba->windowHandle() ||
            !prueba->windowHandle()->isExposed())
            return;
        auto* estado = prueba->findChild<QLabel*>(QStringLiteral("lblEstado"));
        if (!estado || estado->text() != QLatin1String("Dispositivo conectado"))
            return;
        dentro.stop();
        visto = prueba->objectName();
        conectadoVisto = prueba->conectado();
        enCursoVisto = prueba->enCurso();
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == prueba ? foco : prueba, Qt::Key_Escape);
    });
    dentro.start();
    auto* image6 = menu.findChild<QLabel*>(QStringLiteral("Image6"));
    QVERIFY(image6);
    QTest::mouseClick(image6, Qt::LeftButton, {}, image6->rect().center());
    dentro.stop();

    QCOMPARE(visto, QStringLiteral("FrmInteligencia"));
    QVERIFY(conectadoVisto);
    QVERIFY(!enCursoVisto);
    QVERIFY(dialogos.mensajes.isEmpty());
    QVERIFY(menu.PicTemporal().cacheKey() != instantaneaAntes); // a fresh snapshot before the dialog

    // Back at the menu: the dialog gone with its link to the receiver, the lists as they were,
    // nothing written.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(menu.findChildren<FrmInteligencia*>().isEmpty());
    QVERIFY(!receptor.conectado());
    QVERIFY(menu.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &menu);
    QCOMPARE(menu.evaluados(), candidatos);
    QCOMPARE(contarResultados(), resultadosAntes);
    QVERIFY(!est.leer(QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.ini")).contains("Evaluado"));
}

QTEST_MAIN(E2eCamino)
#include "e2e_camino.moc"
