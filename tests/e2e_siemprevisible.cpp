// A window kept on top with SiempreVisible on an X server without a window manager (each end-to-end
// test has a bare Xvfb of its own), where nothing but the program keeps it above the others. What is
// on top is read back from the screen: the colour of a pixel where the windows overlap.

#include "Pantalla.h"

#include <QDialog>
#include <QScreen>
#include <QtTest>
#include <memory>

namespace {

const QRect Zona(100, 100, 300, 200);
const QPoint Centro = Zona.center();

std::unique_ptr<QWidget> Ventana(const QColor& color, const QRect& lugar) {
    auto w = std::make_unique<QWidget>();
    QPalette paleta = w->palette();
    paleta.setColor(QPalette::Window, color);
    w->setPalette(paleta);
    w->setAutoFillBackground(true);
    w->setGeometry(lugar);
    return w;
}

void Mostrar(QWidget& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

QColor ColorEn(const QPoint& punto) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, punto.x(), punto.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

} // namespace

class E2eSiempreVisible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void quedaSobreLaQueSeMuestraDespues() {
        auto arriba = Ventana(Qt::red, Zona);
        SiempreVisible(arriba.get(), true);
        Mostrar(*arriba);
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::red));
        auto otra = Ventana(Qt::blue, Zona.translated(20, 20));
        Mostrar(*otra);
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::red));
        // Where only the later window lies, it shows: it was shown, only not over the top-most one.
        QTRY_COMPARE(ColorEn(Zona.bottomRight() + QPoint(10, 10)), QColor(Qt::blue));

        // Without the mark it is an ordinary window again: the next one shown covers it.
        SiempreVisible(arriba.get(), false);
        auto tercera = Ventana(Qt::green, Zona);
        Mostrar(*tercera);
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::green));
    }

    void yaVisibleSubeAlMarcarla() {
        auto abajo = Ventana(Qt::red, Zona);
        Mostrar(*abajo);
        auto encima = Ventana(Qt::blue, Zona);
        Mostrar(*encima);
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::blue));
        SiempreVisible(abajo.get(), true);
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::red));
    }

    void susDialogosSiguenEncima() {
        // A dialog the top-most window opens stays over it when yet another window is shown.
        auto arriba = Ventana(Qt::red, Zona);
        SiempreVisible(arriba.get(), true);
        Mostrar(*arriba);
        auto* propio = new QDialog(arriba.get());
        QPalette paleta = propio->palette();
        paleta.setColor(QPalette::Window, Qt::green);
        propio->setPalette(paleta);
        propio->setAutoFillBackground(true);
        propio->setGeometry(QRect(Centro - QPoint(40, 40), QSize(80, 80)));
        Mostrar(*propio);
        auto otra = Ventana(Qt::blue, Zona);
        Mostrar(*otra);
        const QPoint soloArriba = Zona.topLeft() + QPoint(10, 10);
        QTRY_COMPARE(ColorEn(soloArriba), QColor(Qt::red));
        QTRY_COMPARE(ColorEn(Centro), QColor(Qt::green));
    }
};

QTEST_MAIN(E2eSiempreVisible)
#include "e2e_siemprevisible.moc"
