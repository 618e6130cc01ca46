#include "FrmEncuadre.h"
#include "FrmEncuadreF.h"
#include "Imagen.h"
#include "RelojFalso.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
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
    void crecerSostenidoTieneTope();
    void crecerConElBotonEnUnEscaneoGrande();
    void perderLaVentanaTerminaLaOrden();
    void fotoSeDetieneEnElBorde();
    void escDuranteUnaOrdenSostenidaLaTerminaAntes();
    void botonesDeTamano();
    void arrastrarFoto();
    void arrastrarFirma();
    void recorteFueraDeLaImagen();
    void barrasDesplazanLaImagen_data();
    void barrasDesplazanLaImagen();
    void teclasYRuedaComoLasFlechas_data();
    void teclasYRuedaComoLasFlechas();

private:
    // A held command for `ms` of the fake clock, the timer's ticks made by hand (one per
    // millisecond, more than the command's pause needs).
    void sostener(EditorEncuadre& e, int ms) {
        for (int i = 0; i < ms; ++i) {
            m_reloj.avanzar(1);
            e.tic();
        }
    }
    QString archivo(const QImage& imagen) {
        const QString ruta = m_dir.filePath(QStringLiteral("trabajo%1.bmp").arg(++m_n));
        Imagen(imagen).guardar(ruta, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo);
        return ruta;
    }
    template <typename T> T* hijo(QWidget* w, const char* nombre) {
        return w->findChild<T*>(QString::fromLatin1(nombre));
    }

    QTemporaryDir m_dir;
    RelojFalso m_reloj;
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
        e = std::make_unique<FrmEncuadre>(m_reloj, ruta, QSizeF(4000, 4000));
    else
        e = std::make_unique<FrmEncuadreF>(m_reloj, ruta, QSizeF(3500, 2000));
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    QVERIFY(e->imagenLeida());
    // The photograph's title bar is blank: an empty title would show the program's name there.
    QCOMPARE(e->windowTitle(), foto ? QStringLiteral(" ") : QStringLiteral("Firma"));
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
    QCOMPARE(e->valorVs1(), 50);
    QCOMPARE(e->valorVs2(), 50);
    QCOMPARE(hijo<QWidget>(e.get(), "picMap")->geometry(), QRect(33, 33, 600, 450));
}

void TstEncuadre::crecerMientrasSeSostieneLaTecla() {
    FrmEncuadreF e(m_reloj, archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* foco = QApplication::focusWidget();
    tecla(foco, QEvent::KeyPress, Qt::Key_PageUp);
    QVERIFY(e.pulsado());
    QVERIFY(!e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 1);
    // One step per 2 ms pause: 1% each.
    e.tic();
    QCOMPARE(e.geometria().ancho(), 3500.0f);
    sostener(e, 10);
    GeometriaEncuadre cinco(GeometriaEncuadre::Tipo::Firma, QSizeF(3500, 2000), QSizeF(4500, 3000));
    for (int i = 0; i < 5; ++i)
        cinco.paso(GeometriaEncuadre::Orden::Crecer);
    QCOMPARE(e.geometria().ancho(), cinco.ancho());
    // The key's repeats neither stop the command nor start a second one.
    tecla(foco, QEvent::KeyRelease, Qt::Key_PageUp, true);
    tecla(foco, QEvent::KeyPress, Qt::Key_PageUp, true);
    QVERIFY(e.pulsado());
    const float antes = e.geometria().ancho();
    sostener(e, 2);
    QVERIFY(e.geometria().ancho() > antes);
    tecla(foco, QEvent::KeyRelease, Qt::Key_PageUp);
    QVERIFY(!e.pulsado());
    QVERIFY(e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 3);
    const float final = e.geometria().ancho();
    QCOMPARE(hijo<QLabel>(&e, "L3")->text(),
             QStringLiteral(" Ancho: ") + GeometriaEncuadre::textoNumero(final));
    sostener(e, 20);
    QCOMPARE(e.geometria().ancho(), final);
    // Grown about its centre.
    QVERIFY(qAbs(e.geometria().izquierda() + final / 2 - (100 + 1750)) < 1);
}

// Held for ten minutes, grow stops at its limit: the frame's numbers stay finite and "Aceptar" gives
// a crop of the frame's size, which that limit keeps small.
void TstEncuadre::crecerSostenidoTieneTope() {
    const QImage fuente = posiciones(300, 200);
    FrmEncuadreF e(m_reloj, archivo(fuente), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    tecla(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_PageUp);
    for (int s = 0; s < 600; ++s)
        sostener(e, 1000);
    const auto& g = e.geometria();
    // Four times the larger of picture (4500 twips) and preview (3500): 18000 twips.
    QCOMPARE(g.tope(), 18000.0f);
    QVERIFY(std::isfinite(g.ancho()) && std::isfinite(g.alto()));
    QVERIFY(g.ancho() <= g.tope() && g.alto() <= g.tope());
    QVERIFY(g.ancho() * 1.01f > g.tope());
    QVERIFY(!e.pulsado());
    QVERIFY(e.marcasVisibles());
    hijo<QPushButton>(&e, "Command1")->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    // The frame now covers the whole picture: the crop is the frame, the picture inside it on the
    // window colour.
    const QRect bloque = g.bloque();
    QVERIFY(bloque.contains(QRect(QPoint(0, 0), fuente.size())));
    QCOMPARE(e.recorte().size(), bloque.size());
    QCOMPARE(e.recorte().pixel(QPoint(299, 199) - bloque.topLeft()), fuente.pixel(299, 199));
    QCOMPARE(e.recorte().pixel(0, 0), e.palette().color(QPalette::Base).rgb());
}

void TstEncuadre::crecerConElBotonEnUnEscaneoGrande() {
    // An A4 page scanned at 300 dots per inch: four times its longest side would be a crop of
    // about 112 megapixels; the crop's own bound stops the grow well before.
    QImage pagina(2480, 3508, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    FrmEncuadreF e(m_reloj, archivo(pagina), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* crecer = hijo<QPushButton>(&e, "CExp0");
    QTest::mousePress(crecer, Qt::LeftButton);
    QVERIFY(e.pulsado());
    for (int s = 0; s < 10 && e.pulsado(); ++s)
        sostener(e, 1000);
    // The grow ended by itself, the button still down.
    QVERIFY(!e.pulsado());
    QTest::mouseRelease(crecer, Qt::LeftButton);
    const auto& g = e.geometria();
    const QRect bloque = g.bloque();
    const double pixeles = double(bloque.width()) * bloque.height();
    QVERIFY2(pixeles <= GeometriaEncuadre::MaximoPixelesRecorte, qPrintable(QString::number(pixeles)));
    // Stopped by that bound, not by the sides' one: one more step would have passed it.
    QVERIFY(g.ancho() * 1.01f < g.tope());
    QVERIFY(double(g.ancho()) * 1.01 / 15 * (double(g.alto()) * 1.01 / 15) >
            GeometriaEncuadre::MaximoPixelesRecorte);
    QVERIFY(e.marcasVisibles());
}

void TstEncuadre::perderLaVentanaTerminaLaOrden() {
    FrmEncuadreF e(m_reloj, archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    tecla(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_PageUp);
    sostener(e, 4);
    QVERIFY(e.pulsado());
    // The focus goes to another window while the key is held: its release goes there.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra));
    QVERIFY(!e.pulsado());
    QVERIFY(e.marcasVisibles());
    const float alSalir = e.geometria().ancho();
    sostener(e, 1000);
    QCOMPARE(e.geometria().ancho(), alSalir);
}

void TstEncuadre::fotoSeDetieneEnElBorde() {
    // 300 pixels = 4500 twips: a 4000-twip frame moves right until its edge passes 4499.
    FrmEncuadre e(m_reloj, archivo(posiciones(300, 300)), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    tecla(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Right);
    sostener(e, 100);
    QVERIFY(!e.pulsado());
    QCOMPARE(e.geometria().izquierda(), 500.0f);
    QVERIFY(e.marcasVisibles());
    QCOMPARE(e.anchoBorde(), 3);
    // At the corner it cannot grow at all.
    FrmEncuadre otro(m_reloj, archivo(posiciones(300, 300)), QSizeF(4000, 4000));
    otro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otro));
    tecla(hijo<QWidget>(&otro, "Vs1"), QEvent::KeyPress, Qt::Key_PageUp);
    QVERIFY(otro.pulsado());
    sostener(otro, 2);
    QVERIFY(!otro.pulsado());
    QCOMPARE(otro.geometria().ancho(), 4000.0f);
}

void TstEncuadre::escDuranteUnaOrdenSostenidaLaTerminaAntes() {
    FrmEncuadreF e(m_reloj, archivo(posiciones(300, 200)), QSizeF(3500, 2000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* foco = QApplication::focusWidget();
    tecla(foco, QEvent::KeyPress, Qt::Key_PageDown);
    sostener(e, 8);
    QVERIFY(e.geometria().ancho() < 3400);
    tecla(foco, QEvent::KeyPress, Qt::Key_Escape);
    QVERIFY(!e.pulsado());
    QVERIFY(!e.isVisible());
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QVERIFY(e.recorte().isNull());
    const float alCerrar = e.geometria().ancho();
    sostener(e, 20);
    QCOMPARE(e.geometria().ancho(), alCerrar);
}

void TstEncuadre::botonesDeTamano() {
    FrmEncuadre e(m_reloj, archivo(posiciones(600, 600)), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* encoger = hijo<QPushButton>(&e, "CExp1");
    QTest::mousePress(encoger, Qt::LeftButton);
    QVERIFY(e.pulsado());
    sostener(e, 10);
    QCOMPARE(e.geometria().ancho(), 3960.0f);
    QTest::mouseRelease(encoger, Qt::LeftButton);
    QVERIFY(!e.pulsado());
    // The photograph shrinks by 8 twips a step, 4 off each side, and stays square.
    const auto& g = e.geometria();
    QCOMPARE(g.ancho(), g.alto());
    QCOMPARE(g.izquierda(), (4000 - g.ancho()) / 2);
}

void TstEncuadre::arrastrarFoto() {
    FrmEncuadre e(m_reloj, archivo(posiciones(600, 600)), QSizeF(4000, 4000));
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
    FrmEncuadreF e(m_reloj, archivo(posiciones(300, 200)), QSizeF(3500, 2000));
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
    FrmEncuadre e(m_reloj, archivo(fuente), QSizeF(4000, 4000));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* mapa = hijo<QWidget>(&e, "picMap");
    // Drag the frame 200 pixels right: 167 of its 267 columns lie off the 300-pixel picture. The
    // crop keeps the frame's size, the picture's 100 columns then the window colour.
    raton(mapa, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseMove, QPoint(210, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(210, 10), Qt::NoButton);
    hijo<QPushButton>(&e, "Command1")->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    const QImage r = e.recorte();
    QCOMPARE(r.size(), QSize(267, 267));
    QCOMPARE(r.pixel(0, 0), fuente.pixel(200, 0));
    QCOMPARE(r.pixel(99, 266), fuente.pixel(299, 266));
    const QRgb ventana = e.palette().color(QPalette::Base).rgb();
    QCOMPARE(r.pixel(100, 0), ventana);
    QCOMPARE(r.pixel(266, 266), ventana);

    // Wholly off the picture there is nothing to crop: "Aceptar" gives nothing back.
    FrmEncuadre fuera(m_reloj, archivo(fuente), QSizeF(4000, 4000));
    fuera.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fuera));
    mapa = hijo<QWidget>(&fuera, "picMap");
    // The photograph's frame follows while the pointer stays inside it: two moves.
    raton(mapa, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseMove, QPoint(200, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseMove, QPoint(310, 10), Qt::LeftButton);
    raton(mapa, QEvent::MouseButtonRelease, QPoint(310, 10), Qt::NoButton);
    QCOMPARE(fuera.geometria().izquierda(), 4500.0f);
    hijo<QPushButton>(&fuera, "Command1")->click();
    QVERIFY(!fuera.isVisible());
    QCOMPARE(fuera.result(), int(QDialog::Rejected));
    QVERIFY(fuera.recorte().isNull());
}

void TstEncuadre::barrasDesplazanLaImagen_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QSize>("imagen");
    QTest::addColumn<int>("accion");
    QTest::addColumn<bool>("desdeElFinal"); // the bar first taken to its right (bottom) end
    QTest::addColumn<int>("paso");          // the bar's value change the action makes
    using A = QAbstractSlider::SliderAction;
    const QSize grande(2000, 1500), chica(200, 150);
    // A picture larger than the grey area: the bar runs from 50 at its left end down to a negative
    // maximum at its right end, and moving toward the right brings the picture's right part in.
    QTest::newRow("flecha derecha") << true << grande << int(A::SliderSingleStepAdd) << false << -10;
    QTest::newRow("pista a la derecha") << true << grande << int(A::SliderPageStepAdd) << false << -100;
    QTest::newRow("flecha izquierda al inicio")
        << true << grande << int(A::SliderSingleStepSub) << false << 0;
    QTest::newRow("flecha izquierda") << true << grande << int(A::SliderSingleStepSub) << true << 10;
    QTest::newRow("pista a la izquierda") << true << grande << int(A::SliderPageStepSub) << true << 100;
    QTest::newRow("flecha derecha al final") << true << grande << int(A::SliderSingleStepAdd) << true << 0;
    QTest::newRow("flecha abajo") << false << grande << int(A::SliderSingleStepAdd) << false << -10;
    QTest::newRow("pista arriba") << false << grande << int(A::SliderPageStepSub) << true << 100;
    // A picture smaller than the grey area: from 50 at the left end up to the maximum at the right.
    QTest::newRow("chica flecha derecha") << true << chica << int(A::SliderSingleStepAdd) << false << 10;
    QTest::newRow("chica pista izquierda") << true << chica << int(A::SliderPageStepSub) << true << -100;
}

// Each action the bar offers (arrows, clicks in the track; the keys and the wheel make the same
// actions) moves the thumb and the picture the way dragging the thumb there would.
void TstEncuadre::barrasDesplazanLaImagen() {
    QFETCH(bool, horizontal);
    QFETCH(QSize, imagen);
    QFETCH(int, accion);
    QFETCH(bool, desdeElFinal);
    QFETCH(int, paso);
    FrmEncuadre e(m_reloj, archivo(posiciones(imagen.width(), imagen.height())), QSizeF(4000, 4000));
    e.resize(800, 600);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* barra = hijo<QScrollBar>(&e, horizontal ? "Vs2" : "Vs1");
    auto* contenedor = hijo<QWidget>(&e, "PicContenedor");
    auto* mapa = hijo<QWidget>(&e, "picMap");
    const auto valor = [&] { return horizontal ? e.valorVs2() : e.valorVs1(); };
    const auto posicion = [&] { return horizontal ? mapa->x() : mapa->y(); };
    const int ladoImagen = horizontal ? imagen.width() : imagen.height();
    const int ladoContenedor = horizontal ? contenedor->width() : contenedor->height();
    const int maximo = GeometriaEncuadre::maximoBarra(ladoImagen * 15.0, ladoContenedor * 15.0);
    QVERIFY(!barra->invertedAppearance());
    QCOMPARE(valor(), 50);
    if (desdeElFinal) {
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(valor(), maximo);
    }
    QCOMPARE(posicion(), int(std::nearbyint(valor() * 10 / 15.0)));
    // A picture larger than the grey area moves against the thumb, a smaller one with it.
    const bool contraria = ladoImagen * 15 + 1000 > ladoContenedor * 15;
    const int valorAntes = valor();
    const int thumbAntes = barra->sliderPosition();
    const int posicionAntes = posicion();
    barra->triggerAction(QAbstractSlider::SliderAction(accion));
    QCOMPARE(valor(), valorAntes + paso);
    QCOMPARE(posicion(), int(std::nearbyint(valor() * 10 / 15.0)));
    const int thumb = barra->sliderPosition() - thumbAntes;
    if (paso == 0)
        QCOMPARE(thumb, 0);
    else
        QCOMPARE(thumb > 0, contraria ? posicion() < posicionAntes : posicion() > posicionAntes);
    if (desdeElFinal && contraria) {
        // At that end the picture's far edge lies about 1000 twips inside the container's.
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
        const int fin = posicion() + (horizontal ? mapa->width() : mapa->height());
        QVERIFY(qAbs(ladoContenedor - fin - 1000 / 15) <= 2);
    }
    // Dragging the thumb toward the right (bottom) end moves the picture the same way.
    barra->triggerAction(QAbstractSlider::SliderToMinimum);
    const int antesArrastre = posicion();
    barra->setSliderPosition(barra->sliderPosition() + 30);
    QCOMPARE(posicion() < antesArrastre, contraria);
}

void TstEncuadre::teclasYRuedaComoLasFlechas_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("tecla");         // 0: the wheel turned toward the user
    QTest::addColumn<bool>("desdeElFinal"); // the bar first taken to its right (bottom) end
    QTest::addColumn<int>("paso");          // the value change the arrow toward the same end makes
    QTest::newRow("derecha") << true << int(Qt::Key_Right) << false << -10;
    QTest::newRow("izquierda") << true << int(Qt::Key_Left) << true << 10;
    QTest::newRow("izquierda al inicio") << true << int(Qt::Key_Left) << false << 0;
    QTest::newRow("abajo") << false << int(Qt::Key_Down) << false << -10;
    QTest::newRow("arriba") << false << int(Qt::Key_Up) << true << 10;
    QTest::newRow("fin") << true << int(Qt::Key_End) << false << 0;
    QTest::newRow("rueda vertical") << false << 0 << false << -30;
    QTest::newRow("rueda horizontal") << true << 0 << false << -30;
}

// With the focus on a bar, its keys and the wheel move the picture as its arrows do (a key also
// moves the frame, as the editor sees every key first).
void TstEncuadre::teclasYRuedaComoLasFlechas() {
    QFETCH(bool, horizontal);
    QFETCH(int, tecla);
    QFETCH(bool, desdeElFinal);
    QFETCH(int, paso);
    FrmEncuadre e(m_reloj, archivo(posiciones(2000, 1500)), QSizeF(4000, 4000));
    e.resize(800, 600);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto* barra = hijo<QScrollBar>(&e, horizontal ? "Vs2" : "Vs1");
    barra->setFocus();
    if (desdeElFinal)
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
    const auto valor = [&] { return horizontal ? e.valorVs2() : e.valorVs1(); };
    const int antes = valor();
    if (tecla) {
        QTest::keyClick(barra, Qt::Key(tecla));
    } else {
        const QPointF punto(barra->width() / 2.0, barra->height() / 2.0);
        QWheelEvent rueda(punto, barra->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(barra, &rueda);
    }
    auto* contenedor = hijo<QWidget>(&e, "PicContenedor");
    if (tecla == Qt::Key_End)
        QCOMPARE(valor(), GeometriaEncuadre::maximoBarra(2000 * 15.0, contenedor->width() * 15.0));
    else
        QCOMPARE(valor(), antes + paso);
}

QTEST_MAIN(TstEncuadre)
#include "tst_encuadre.moc"
