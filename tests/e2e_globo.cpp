// The balloon notice on a real X display, with the real pointer and clock: the pointer rests on the
// add button, the balloon shows beside it in its shape (the dialog still visible around the stem and
// the corners), opaque, with its shadow; it goes when the pointer leaves. With TREVIMO_CAPTURAS set
// to a folder, the screen around the balloon is saved there as globo.png.

#include "ExToolTip.h"
#include "MostrarGlobo.h"
#include "PruebaConAplicacion.h"
#include "Reloj.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

class E2eGlobo : public QObject {
    Q_OBJECT
private slots:
    void globoSobreElBoton() {
        // The shaped balloon window is only real on an X server; ctest gives it an Xvfb of its own.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QColor colorDialogo(90, 120, 160);
        QWidget dialogo;
        dialogo.setWindowTitle("Integrantes");
        QPalette paleta = dialogo.palette();
        paleta.setColor(QPalette::Window, colorDialogo);
        dialogo.setPalette(paleta);
        dialogo.setAutoFillBackground(true);
        dialogo.setGeometry(200, 300, 640, 360);
        auto* boton = new QPushButton("Agregar", &dialogo);
        boton->setObjectName("CmdAgregar");
        boton->setGeometry(260, 250, 120, 32);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QCursor::setPos(10, 10);

        RelojSistema reloj;
        const QPixmap icono =
            QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
        MostrarGlobo(boton, QStringLiteral("La persona ya está en el grupo"),
                     QStringLiteral("La persona que intenta cargar ya se encuentra en el grupo."), icono, 100,
                     reloj);
        ExToolTip* globo = GloboActual();
        QVERIFY(globo);

        const QPoint sobre = boton->mapToGlobal(QPoint(60, 16));
        QCursor::setPos(sobre);
        QTRY_VERIFY_WITH_TIMEOUT(globo->tipWnd() != nullptr, 4000);
        QWidget* tip = globo->tipWnd();
        QVERIFY(QTest::qWaitForWindowExposed(tip));

        // Above the pointer, to its right: the stem's point next to the pointer.
        const QRect r = globo->TipRect();
        QCOMPARE(globo->VOffset(), -17);
        QCOMPARE(globo->HOffset(), 17);
        QCOMPARE(r.bottom(), sobre.y() - 1);
        QCOMPARE(r.left() + 18, sobre.x() + 2);

        QScreen* pantalla = QGuiApplication::primaryScreen();
        QImage captura;
        const QColor fondoTip = QApplication::palette().color(QPalette::ToolTipBase);
        const QPoint dentro = r.topLeft() + QPoint(r.width() - 6, globo->TipHeight() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            (captura = pantalla->grabWindow(0).toImage(), QColor(captura.pixel(dentro)) == fondoTip), 3000);

        if (qEnvironmentVariableIsSet("TREVIMO_CAPTURAS")) {
            const QRect zona = r.adjusted(-40, -40, 40, 60).intersected(captura.rect());
            const QDir carpeta(qEnvironmentVariable("TREVIMO_CAPTURAS"));
            QVERIFY(captura.copy(zona).save(carpeta.filePath("globo.png")));
            // The stem and the lower left corner, four times larger, pixel for pixel.
            const QImage tallo = captura.copy(QRect(r.left() - 4, r.bottom() - 30, 50, 36));
            QVERIFY(tallo.scaled(tallo.size() * 4).save(carpeta.filePath("globo-tallo.png")));
        }

        // Outside the shape the dialog shows through: the top-left corner, and the stem's rows away
        // from the stem (clear of the button).
        QCOMPARE(QColor(captura.pixel(r.topLeft())), colorDialogo);
        QCOMPARE(QColor(captura.pixel(r.right() - 2, r.bottom() - 2)), colorDialogo);
        // The border in the text colour along the body's left edge.
        QCOMPARE(QColor(captura.pixel(r.left(), r.top() + globo->TipHeight() / 2)),
                 QApplication::palette().color(QPalette::ButtonText));
        // The shadow darkens the dialog just right of the body.
        const QColor sombra(captura.pixel(r.right() + 2, r.top() + globo->TipHeight() / 2));
        QVERIFY(sombra.red() < colorDialogo.red() && sombra.blue() < colorDialogo.blue());

        // The pointer leaves: the balloon goes.
        QCursor::setPos(dialogo.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(globo->tipWnd() == nullptr, 3000);
        TerminarGlobo();
    }
};

TREVIMO_MAIN_CON_APLICACION(E2eGlobo)
#include "e2e_globo.moc"
