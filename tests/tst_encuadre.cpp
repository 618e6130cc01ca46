#include "FrmEncuadre.h"
#include "FrmEncuadreF.h"
#include "Imagen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each pixel carries its position, so a crop shows where it came from.
QImage posiciones(int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            imagen.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return imagen;
}

void tecla(QWidget* w, QEvent::Type tipo, int clave, bool repetida = false) {
    QKeyEvent evento(tipo, clave, Qt::NoModifier, QString(), repetida);
    QApplication::sendEvent(w, &evento);
}

void raton(QWidget* w, QEvent::Type tipo, QPoint punto, Qt::MouseButtons botones) {
    const Qt::MouseButton boton = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evento(tipo, punto, w->mapToGlobal(punto), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &evento);
}

} // namespace

class TstEncuadre : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void abrir_data();
    void abrir();
    void crecerMientrasSeSostieneLaTecla();
    void fotoSeDetieneEnElBorde();
    void escDuranteUnaOrdenSostenidaLaTerminaAntes();
    void botonesDeTamano();
    void arrastrarFoto();
    void arrastrarFirma();
    void recorteFueraDeLaImagen();
    void barrasDesplazanLaImagen();

private:
    QString archivo(const QImage& imagen) {
        const QString ruta = m_dir.filePath(QStringLiteral("trabajo%1.bmp").arg(++m_n));
        Imagen(imagen).guardar(ruta, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo);
        return ruta;
    }
    template <typename T> T* hijo(QWidget* w, const char* nombre) {
        return w->findChild<T*>(QString::fromLatin1(nombre));
    }

    QTemporaryDir m_dir;
    int m_n = 0;
};

void TstEncuadre::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TstEncuadre::abrir_data() {
    QTest::addColumn<bool>("foto");
    QTest::newRow("foto") << true;
    QTest::newRow("firma") << false;
}

void TstEncuadre::abrir() {
    QFETCH(bool, foto);
    const QString ruta = archivo(posiciones(600, 450));
    std::unique_ptr<EditorEncuadre> e;
    if (foto)
        e = std::make_unique<FrmEncuadre>(ruta, QSizeF(4000, 4000));
    else
        e = std::make_unique<FrmEncuadreF>(ruta, QSizeF(3500, 2000));
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    QVERIFY(e->imagenLeida());
    QCOMPARE(e->windowTitle(), foto ? QString() : QStringLiteral("Firma"));
    const auto& g = e->geometria();
    QCOMPARE(QRectF(g.izquierda(), g.arriba(), g.ancho(), g.alto()),
             foto ? QRectF(0, 0, 4000, 4000) : QRectF(100, 100, 3500, 2000));
    QVERIFY(e->marcasVisibles());
    QCOMPARE(e->anchoBorde(), 3);
    // The top-left mark: photograph by the loading rule (110 twips above the frame), signature by
    // the rule of the end of a command (half a mark and 30 twips above).
    const auto marcas = e->marcasPixeles();
    QCOMPARE(marcas[GeometriaEncuadre::SupIzq], foto ? QRect(-8, -7, 7, 7) : QRect(0, 2, 6, 6));
    QCOMPARE(hijo<QLabel>(e.get(), "L3")->text(), QStringLiteral(" Ancho: "));
    QCOMPARE(hijo<QLabel>(e.get(), "L4")->text(), QStringLiteral(" Alto: "));
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(e.get(), foto ? "Vs1" : "Vertice"));

    // The panel on the right, 1710 twips wide; the grey area, the bars and their corner beside it.
    auto* barra = hijo<QWidget>(e.get(), "PicBarra");
    QCOMPARE(barra->geometry(), QRect(e->width() - 114, 0, 114, e->height()));
    auto* contenedor = hijo<QWidget>(e.get(), "PicContenedor");
    QCOMPARE(contenedor->geometry(), QRect(0, 0, e->width() - 114, e->height()));
    QCOMPARE(hijo<QWidget>(e.get(), "Vertice")->geometry(),
             QRect(contenedor->width() - 21, contenedor->height() - 21, 21, 21));
    for (const char* nombre : {"Label1", "Picture4", "Command1", "Command2"})
        QVERIFY2(barra->rect().contains(hijo<QWidget>(barra, nombre)->geometry()), nombre);
    auto* caja = hijo<QWidget>(e.get(), "Picture4");
    for (const char* nombre : {"CExp0", "CExp1", "L3", "L4"})
        QVERIFY2(caja->rect().contains(hijo<QWidget>(caja, nombre)->geometry()), nombre);
    // Both bars go from 0 to their minimum 50: the picture starts 500 twips in.
    QCOMPARE(hijo<QScrollBar>(e.get(), "Vs1")->value(), 50);
    QCOMPARE(hijo<QScrollBar>(e.get(), "Vs2")->value(), 50);
    QCOMPARE(hijo<QWidget>(e.get(), "picMap")->geometry(), QRect(33, 33, 600, 450));
}

void TstEncuadre::crecerMientrasSeSostieneLaTecla() {
    FrmEncuadreF e(archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* foco = QApplication::focusWidget();
    tecla(foco, QEvent::KeyPress, Qt::Key_PageUp);
    QVERIFY(e.pulsado());
    QVERIFY(!e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 1);
    QTRY_VERIFY(e.geometria().ancho() > 3600);
    // The key's repeats neither stop the command nor start a second one.
    tecla(foco, QEvent::KeyRelease, Qt::Key_PageUp, true);
    tecla(foco, QEvent::KeyPress, Qt::Key_PageUp, true);
    QVERIFY(e.pulsado());
    const float antes = e.geometria().ancho();
    QTRY_VERIFY(e.geometria().ancho() > antes);
    tecla(foco, QEvent::KeyRelease, Qt::Key_PageUp);
    QVERIFY(!e.pulsado());
    QVERIFY(e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 3);
    const float final = e.geometria().ancho();
    QCOMPARE(hijo<QLabel>(&e, "L3")->text(),
             QStringLiteral(" Ancho: ") + GeometriaEncuadre::textoNumero(final));
    QTest::qWait(20);
    QCOMPARE(e.geometria().ancho(), final);
    // Grown about its centre.
    QVERIFY(qAbs(e.geometria().izquierda() + final / 2 - (100 + 1750)) < 1);
}

void TstEncuadre::fotoSeDetieneEnElBorde() {
    // 300 pixels = 4500 twips: a 4000-twip frame moves right until its edge passes 4499.
    FrmEncuadre e(archivo(posiciones(300, 300)), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    tecla(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Right);
    QTRY_VERIFY(!e.pulsado());
    QCOMPARE(e.geometria().izquierda(), 500.0f);
    QVERIFY(e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 3);
    // At the corner it cannot grow at all.
    FrmEncuadre otro(archivo(posiciones(300, 300)), QSizeF(4000, 4000));
    otro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otro));
    tecla(hijo<QWidget>(&otro, "Vs1"), QEvent::KeyPress, Qt::Key_PageUp);
    QVERIFY(otro.pulsado());
    QTRY_VERIFY(!otro.pulsado());
    QCOMPARE(otro.geometria().ancho(), 4000.0f);
}

void TstEncuadre::escDuranteUnaOrdenSostenidaLaTerminaAntes() {
    FrmEncuadreF e(archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* foco = QApplication::focusWidget();
    tecla(foco, QEvent::KeyPress, Qt::Key_PageDown);
    QTRY_VERIFY(e.geometria().ancho() < 3400);
    tecla(foco, QEvent::KeyPress, Qt::Key_Escape);
    QVERIFY(!e.pulsado());
    QVERIFY(!e.isVisible());
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QVERIFY(e.recorte().isNull());
    const float alCerrar = e.geometria().ancho();
    QTest::qWait(20);
    QCOMPARE(e.geometria().ancho(), alCerrar);
}

void TstEncuadre::botonesDeTamano() {
    FrmEncuadre e(archivo(posiciones(600, 600)), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* encoger = hijo<QPushButton>(&e, "CExp1");
    QTest::mousePress(encoger, Qt::LeftButton);
    QVERIFY(e.pulsado());
    QTRY_VERIFY(e.geometria().ancho() <= 3960);
    QTest::mouseRelease(encoger, Qt::LeftButton);
    QVERIFY(!e.pulsado());
    // The photograph shrinks by 8 twips a step, 4 off each side, and stays square.
    const auto& g = e.geometria();
    QCOMPARE(g.ancho(), g.alto());
    QCOMPARE(g.izquierda(), (4000 - g.ancho()) / 2);
}

void TstEncuadre::arrastrarFoto() {
    FrmEncuadre e(archivo(posiciones(600, 600)), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* mapa = hijo<QWidget>(&e, "picMap");
    raton(mapa, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    QVERIFY(e.arrastrando());
    QVERIFY(!e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 1);
    raton(mapa, QEvent::MouseMove, QPoint(120, 110), Qt::LeftButton);
    QCOMPARE(e.geometria().izquierda(), 300.0f);
    QCOMPARE(e.geometria().arriba(), 150.0f);
    // Out of the frame it stays, back inside it follows again from the offset at the press.
    raton(mapa, QEvent::MouseMove, QPoint(500, 500), Qt::LeftButton);
    QCOMPARE(e.geometria().izquierda(), 300.0f);
    QCOMPARE(mapa->cursor().shape(), Qt::ArrowCursor);
    raton(mapa, QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton);
    QCOMPARE(e.geometria().izquierda(), 1500.0f);
    QCOMPARE(mapa->cursor().shape(), Qt::SizeAllCursor);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
    QVERIFY(!e.arrastrando());
    QVERIFY(e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 2);
    // After a release the top marks line up, 20 twips above the frame.
    const auto marcas = e.marcasPixeles();
    QCOMPARE(marcas[GeometriaEncuadre::SupIzq].top(), marcas[GeometriaEncuadre::MedSup].top());
}

void TstEncuadre::arrastrarFirma() {
    FrmEncuadreF e(archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* mapa = hijo<QWidget>(&e, "picMap");
    // A press outside starts no drag, but its release still sets the border.
    raton(mapa, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    QVERIFY(!e.arrastrando());
    raton(mapa, QEvent::MouseMove, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(e.geometria().izquierda(), 100.0f);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::NoButton);
    QCOMPARE(e.anchoBorde(), 3);
    // A drag goes wherever the pointer goes, off the picture too.
    raton(mapa, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    QCOMPARE(mapa->cursor().shape(), Qt::SizeAllCursor);
    raton(mapa, QEvent::MouseMove, QPoint(400, 300), Qt::LeftButton);
    QCOMPARE(e.geometria().izquierda(), 100.0f + 380 * 15);
    QCOMPARE(e.geometria().arriba(), 100.0f + 280 * 15);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(400, 300), Qt::NoButton);
    QCOMPARE(mapa->cursor().shape(), Qt::ArrowCursor);
}

void TstEncuadre::recorteFueraDeLaImagen() {
    const QImage fuente = posiciones(300, 300);
    FrmEncuadre e(archivo(fuente), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* mapa = hijo<QWidget>(&e, "picMap");
    // Drag the frame 200 pixels right: 167 of its 267 columns lie off the 300-pixel picture.
    raton(mapa, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseMove, QPoint(210, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(210, 10), Qt::NoButton);
    hijo<QPushButton>(&e, "Command1")->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    const QImage r = e.recorte();
    QCOMPARE(r.size(), QSize(267, 267));
    QCOMPARE(r.pixel(0, 0), fuente.pixel(200, 0));
    QCOMPARE(r.pixel(99, 266), fuente.pixel(299, 266));
    QCOMPARE(r.pixel(100, 0), e.palette().color(QPalette::Base).rgb());
}

void TstEncuadre::barrasDesplazanLaImagen() {
    FrmEncuadre e(archivo(posiciones(2000, 1500)), QSizeF(4000, 4000));
    e.resize(800, 600);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* vs2 = hijo<QScrollBar>(&e, "Vs2");
    auto* contenedor = hijo<QWidget>(&e, "PicContenedor");
    const int maximo = GeometriaEncuadre::maximoBarra(2000 * 15.0, contenedor->width() * 15.0);
    QCOMPARE(vs2->minimum(), maximo);
    QCOMPARE(vs2->maximum(), 50);
    // The minimum 50 lies at the left end.
    QVERIFY(vs2->invertedAppearance());
    vs2->setValue(maximo);
    auto* mapa = hijo<QWidget>(&e, "picMap");
    QCOMPARE(mapa->x(), int(std::nearbyint(maximo * 10 / 15.0)));
    // At that end the picture's right edge lies about 1000 twips inside the container's.
    QVERIFY(qAbs(contenedor->width() - (mapa->x() + mapa->width()) - 1000 / 15) <= 2);
}

QTEST_MAIN(TstEncuadre)
#include "tst_encuadre.moc"
