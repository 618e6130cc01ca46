// The webcam window on a real X display with the scripted camera: the preview paints the camera's
// frames inside the capture window on screen, and "Capturar" saves the frame the camera delivered.

#include "CamaraFalsa.h"
#include "FrmSelectCam.h"
#include "FrmWebcam.h"
#include "MensajesGuionados.h"
#include "RelojFalso.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/videodev2.h>

class E2eWebcam : public QObject {
    Q_OBJECT
private slots:
    void vistaPreviaEnPantalla();
};

void E2eWebcam::vistaPreviaEnPantalla() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CamaraFalsa camara;
    CamaraFalsa::Controlador c;
    c.nombre = QStringLiteral("Cámara USB");
    c.capacidades.dialogoFormato = true;
    c.formatos = {{V4L2_PIX_FMT_YUYV, QStringLiteral("YUYV"), QSize(320, 240)}};
    camara.lista = {c};
    // Four quadrants of different colours: where they land on screen shows the frame unscaled and
    // the right way round.
    QImage cuadro(320, 240, QImage::Format_RGB32);
    {
        QPainter p(&cuadro);
        p.fillRect(0, 0, 160, 120, QColor(200, 30, 30));
        p.fillRect(160, 0, 160, 120, QColor(30, 200, 30));
        p.fillRect(0, 120, 160, 120, QColor(30, 30, 200));
        p.fillRect(160, 120, 160, 120, QColor(220, 220, 40));
    }
    camara.proximoCuadro = cuadro;
    MensajesGuionados mensajes;
    RelojFalso reloj;
    FrmWebcam w(camara, mensajes, reloj, dir.filePath(QStringLiteral("Foto.jpg")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QWidget* vista = w.ventanaCaptura()->widget();
    QCOMPARE(vista->size(), QSize(320, 240));
    QScreen* pantalla = QGuiApplication::primaryScreen();
    const QPoint origen = vista->mapToGlobal(QPoint(0, 0));
    auto enPantalla = [&](int x, int y) {
        return pantalla->grabWindow(0, origen.x() + x, origen.y() + y, 1, 1).toImage().pixelColor(0, 0);
    };
    QTRY_COMPARE(enPantalla(80, 60), QColor(200, 30, 30));
    QCOMPARE(enPantalla(240, 60), QColor(30, 200, 30));
    QCOMPARE(enPantalla(80, 180), QColor(30, 30, 200));
    QCOMPARE(enPantalla(240, 180), QColor(220, 220, 40));

    if (const QByteArray carpeta = qgetenv("TREVIMO_CAPTURAS"); !carpeta.isEmpty()) {
        const QString destino = QString::fromLocal8Bit(carpeta);
        pantalla->grabWindow(0, w.x(), w.y(), w.frameGeometry().width(), w.frameGeometry().height())
            .save(destino + QStringLiteral("/webcam.png"));
        // The Control menu open over the window.
        QMenu* control = w.findChild<QAction*>(QStringLiteral("mnuControl"))->menu();
        control->popup(w.mapToGlobal(QPoint(80, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(control));
        pantalla->grabWindow(0, w.x(), w.y(), 420, 320).save(destino + QStringLiteral("/webcam-menu.png"));
        control->hide();
        FrmSelectCam s(camara, &w);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.grab().save(destino + QStringLiteral("/selectcam.png"));
    }

    // The frame saved is the next one the preview picks up.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(QImage(w.fotoGuardada()).convertToFormat(QImage::Format_RGB32), cuadro);
}

QTEST_MAIN(E2eWebcam)
#include "e2e_webcam.moc"
