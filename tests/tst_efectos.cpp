/*
 * Tests the window open/close outline animation and the background image effects. The animation
 * tests drive AnimarVentana and the mdlAnime helpers: the saved pointer position, the ten outline
 * steps and the four outline bands. The effect tests check FoxBrightness, FoxBlur and FoxEsmerilar
 * in two ways: against plain reference code in the anonymous namespace, and against the *Anterior
 * step-by-step versions across thread counts and vector levels. Later tests check menu and dialog
 * panel painting, desktop capture with a margin, and the shipped image files. The order of the
 * slots matters, because the first one relies on no opening having run yet in the process.
 */
#include "AnimarVentana.h"
#include "AnimarVentanaCapa.h"
#include "Fondo.h"
#include "Fox.h"
#include "FoxAnterior.h"
#include "Pantalla.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

// Mean of (r + g + b) / 3 over every pixel, in 0..255. For example, a single pixel (30, 60, 90)
// gives 180 / 3 = 60. It reads pixels as 32-bit words, so callers pass 32-bit formats.
double brilloMedio(const QImage& img) {
    double suma = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            suma += qRed(p) + qGreen(p) + qBlue(p);
        }
    return suma / (3.0 * img.width() * img.height());
}

// Population standard deviation of each pixel's grey value around brilloMedio. It is 0 for a flat
// image and falls as a blur evens out neighbouring pixels.
double desvio(const QImage& img) {
    const double media = brilloMedio(img);
    double suma = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            const double v = (qRed(p) + qGreen(p) + qBlue(p)) / 3.0 - media;
            suma += v * v;
        }
    return std::sqrt(suma / (img.width() * img.height()));
}

// Seeded, so the same seed gives the same image on every run. For RGB32 the top byte is forced to
// 0xFF; other 32-bit formats keep a random alpha. Callers pass only 32-bit formats.
QImage ruido(int w, int h, quint32 semilla, QImage::Format formato = QImage::Format_RGB32) {
    QImage img(w, h, formato);
    QRandomGenerator gen(semilla);
    for (int y = 0; y < h; ++y) {
        auto* linea = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            linea[x] = formato == QImage::Format_RGB32 ? (gen.generate() | 0xFF000000u) : gen.generate();
    }
    return img;
}

// The blur written the plain way: down the columns, then along the rows, each output
// (a2 + 4 a1 + 6 c + 4 b1 + b2 + 8) / 16 of five pixels s apart, edges extended.
QImage blurReferencia(const QImage& src, int s) {
    const int w = src.width(), h = src.height();
    // Byte c of a 32-bit pixel, with c = 0 the lowest byte and c = 3 the top (alpha) byte.
    auto canal = [](quint32 p, int c) { return int((p >> (8 * c)) & 0xFF); };
    // The weights 1, 4, 6, 4, 1 sum to 16, and adding 8 before the shift rounds half up. Taps 0,
    // 0, 16, 0, 0 give (96 + 8) >> 4 = 6. A flat value v gives (16v + 8) >> 4 = v, so flat images
    // stay flat.
    auto mezcla = [&](auto&& px, int i, int c) {
        return (canal(px(i - 2 * s), c) + 4 * (canal(px(i - s), c) + canal(px(i + s), c)) +
                6 * canal(px(i), c) + canal(px(i + 2 * s), c) + 8) >>
               4;
    };
    // Vertical-pass result in row-major order; the horizontal pass reads only this buffer.
    std::vector<quint32> medio(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are clamped to 0..h-1, so taps above or below the image repeat the edge row. A
            // distance s larger than the image sends every outside tap to an edge.
            auto px = [&](int i) {
                return reinterpret_cast<const quint32*>(src.constScanLine(std::clamp(i, 0, h - 1)))[x];
            };
            quint32 salida = 0;
            // All four channels are blurred, alpha included, so ARGB sources are compared on alpha
            // too.
            for (int c = 0; c < 4; ++c)
                salida |= quint32(mezcla(px, y, c)) << (8 * c);
            medio[size_t(y) * w + x] = salida;
        }
    QImage out(w, h, src.format());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Same pass along the row, with columns clamped to 0..w-1.
            auto px = [&](int i) { return medio[size_t(y) * w + std::clamp(i, 0, w - 1)]; };
            quint32 salida = 0;
            for (int c = 0; c < 4; ++c)
                salida |= quint32(mezcla(px, x, c)) << (8 * c);
            reinterpret_cast<quint32*>(out.scanLine(y))[x] = salida;
        }
    return out;
}

// Largest absolute difference over all four channels of every pixel, so 0 means byte-identical.
// Both images are read as 32-bit words over a's size.
int diferenciaMaxima(const QImage& a, const QImage& b) {
    int maxima = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const quint32 p = reinterpret_cast<const quint32*>(a.constScanLine(y))[x];
            const quint32 q = reinterpret_cast<const quint32*>(b.constScanLine(y))[x];
            for (int c = 0; c < 4; ++c)
                maxima = std::max(maxima, std::abs(int((p >> (8 * c)) & 0xFF) - int((q >> (8 * c)) & 0xFF)));
        }
    return maxima;
}

// A diagonal gradient plus 20 light discs of radius 30 centred at (60i, 40i), clipped at the image
// edge. It gives both smooth and sharp areas for the brightness and blur to change.
QImage fondoFixture(const QSize& tam) {
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, tam.width(), tam.height());
    g.setColorAt(0, QColor(20, 60, 110));
    g.setColorAt(1, QColor(120, 170, 200));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(240, 240, 240));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 20; ++i)
        p.drawEllipse(QPoint(60 * i, 40 * i), 30, 30);
    return img;
}

// The overlay is found by object name among the top-level widgets. nullptr means no animation is
// on screen.
QWidget* capaAnimacion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AnimarVentanaCapa"))
            return w;
    return nullptr;
}

} // namespace

class TstEfectos : public QObject {
    Q_OBJECT
private slots:
    // Runs first: the module's saved pointer is still the one of a run without any opening.
    void cerrarAntesDeAbrirVaHaciaElOrigen();
    void abrirGuardaElPunteroYNoDejaNada();

    void pasosContorno_data();
    void pasosContorno();
    void ultimoContornoCercaDelDestino();
    void bandasContorno();

    void brilloAclaraSinCambiarTamano_data();
    void brilloAclaraSinCambiarTamano();
    void blurPlanoNoCambia_data();
    void blurPlanoNoCambia();
    void blurComoReferencia_data();
    void blurComoReferencia();
    void blurSuaviza();
    void esmeriladoComoAntes_data();
    void esmeriladoComoAntes();

    void panelMenuSobreFixture();
    void fondoDialogoEnWidgets();
    void capturaConMargen();
    void recursosDelPrograma();
};

void TstEfectos::cerrarAntesDeAbrirVaHaciaElOrigen() {
    // The saved pointer starts at the origin when no opening has run before.
    QCOMPARE(mdlAnime::PunteroGuardado(), QPoint(0, 0));
    // The pointer is placed away from the origin, so closing can be seen to head to the origin and
    // not to the pointer.
    QCursor::setPos(500, 400);
    QWidget form;
    form.setGeometry(100, 100, 200, 150);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect marco = form.frameGeometry();
    // A pause long enough to look at the overlay between its last outline and its removal.
    AnimarVentana(&form, 0, 200);
    QPointer<AnimarVentanaCapa> capa = static_cast<AnimarVentanaCapa*>(capaAnimacion());
    QVERIFY(capa);
    // Waits up to five seconds until the overlay has drawn all ten outlines.
    QTRY_VERIFY_WITH_TIMEOUT(capa && capa->dibujados() == 10, 5000);
    // The ninth outline, a tenth of the way from the corner (0, 0): towards the origin, not the pointer.
    const auto pasos = mdlAnime::PasosContorno(
        {marco.left(), marco.top(), marco.right() + 1, marco.bottom() + 1}, {0, 0, 0, 0});
    QVERIFY(pasos.at(8).left <= marco.left() / 10 + 1 && pasos.at(8).top <= marco.top() / 10 + 1);
    // The overlay's region is in its own coordinates, so global points are shifted by its top-left
    // before the test.
    QVERIFY(capa->region().contains(QPoint(pasos.at(8).left, pasos.at(8).top) - capa->geometry().topLeft()));
    QVERIFY(!capa->region().contains(QPoint(500, 400) - capa->geometry().topLeft()));
    QTRY_VERIFY(!capaAnimacion());
    QVERIFY(!form.isVisible()); // mode 0 closes the form
    QCOMPARE(mdlAnime::PunteroGuardado(), QPoint(0, 0));
}

void TstEfectos::abrirGuardaElPunteroYNoDejaNada() {
    QCursor::setPos(300, 200);
    // Checked so that a platform that does not move the pointer fails here, not at the
    // saved-pointer comparison.
    QCOMPARE(QCursor::pos(), QPoint(300, 200));
    QWidget form;
    QPalette pal = form.palette();
    // The form's WindowText colour becomes the outline colour, as the check after the opening
    // shows.
    pal.setColor(QPalette::WindowText, QColor(200, 0, 0));
    form.setPalette(pal);
    form.setGeometry(400, 300, 300, 200);
    form.show();
    // Mode 1 opens. It saves the current pointer and leaves the form visible.
    AnimarVentana(&form, 1, 1);
    QCOMPARE(mdlAnime::PunteroGuardado(), QPoint(300, 200));
    QCOMPARE(mdlAnime::ColorContorno(), QColor(200, 0, 0));
    QVERIFY(capaAnimacion());
    // The overlay lets input through to the windows below and stays above them while it runs.
    QVERIFY(capaAnimacion()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(capaAnimacion()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_VERIFY(!capaAnimacion());
    QVERIFY(form.isVisible()); // opening leaves the form alone

    // Closing now goes back to where it opened from.
    QCursor::setPos(10, 10);
    AnimarVentana(&form, 0, 1);
    // Closing does not update the saved pointer: it is still where the opening was, even though
    // the cursor is now at (10, 10).
    QCOMPARE(mdlAnime::PunteroGuardado(), QPoint(300, 200));
    QTRY_VERIFY(!capaAnimacion());
    QVERIFY(!form.isVisible());

    // Any other mode draws nothing.
    form.show();
    // Mode 2 shows no overlay and leaves visibility as it was.
    AnimarVentana(&form, 2, 1);
    QVERIFY(!capaAnimacion());
    QVERIFY(form.isVisible());
}

void TstEfectos::pasosContorno_data() {
    // Rectangles are given as left, top, right, bottom. The expected lists hold the left and right
    // edge of each of the ten steps.
    QTest::addColumn<QList<int>>("a");
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<QList<int>>("rights");
    // dx = 0.5 every step: half to even keeps the left edge at 0; dx + dw = 10.5 loses half a pixel
    // each step on the right.
    QTest::newRow("medios") << QList<int>{0, 0, 0, 0} << QList<int>{5, 5, 105, 85}
                            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                            << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // dx = 1.5: 1.5 -> 2, 3.5 -> 4, 5.5 -> 6 ... the even neighbour gains half a pixel each step.
    QTest::newRow("uno y medio") << QList<int>{0, 0, 10, 10} << QList<int>{15, 0, 25, 10}
                                 << QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}
                                 << QList<int>{12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    // Whole-pixel steps: left moves by (0 - 100) / 10 = -10 and right by (0 - 300) / 10 = -30 each
    // step, reaching the target exactly.
    QTest::newRow("hacia atras") << QList<int>{100, 100, 300, 250} << QList<int>{0, 0, 0, 0}
                                 << QList<int>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}
                                 << QList<int>{270, 240, 210, 180, 150, 120, 90, 60, 30, 0};
}

void TstEfectos::pasosContorno() {
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, rights);
    const auto pasos = mdlAnime::PasosContorno({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]});
    // There are always exactly ten steps, and the last is the closest to the target.
    QCOMPARE(pasos.size(), 10);
    QList<int> l, r;
    for (const auto& p : pasos) {
        l << p.left;
        r << p.right;
    }
    QCOMPARE(l, lefts);
    QCOMPARE(r, rights);
}

void TstEfectos::ultimoContornoCercaDelDestino() {
    // The fixed seed gives the same 500 cases on every run. bounded can return 0, so zero-width
    // and zero-height rectangles are covered. The tolerance of 5 is ten steps at half a pixel
    // each.
    QRandomGenerator gen(7);
    for (int i = 0; i < 500; ++i) {
        auto bounded = [&](int n) { return int(gen.bounded(n)); };
        const mdlAnime::Rectangulo a{bounded(1920), bounded(1080), 0, 0};
        const mdlAnime::Rectangulo b{bounded(1500), bounded(800), 0, 0};
        const mdlAnime::Rectangulo aa{a.left, a.top, a.left + bounded(400), a.top + bounded(300)};
        const mdlAnime::Rectangulo bb{b.left, b.top, b.left + bounded(400), b.top + bounded(300)};
        const auto ultimo = mdlAnime::PasosContorno(aa, bb).last();
        // Each step loses at most half a pixel per edge.
        QVERIFY(std::abs(ultimo.left - bb.left) <= 5);
        QVERIFY(std::abs(ultimo.top - bb.top) <= 5);
        QVERIFY(std::abs(ultimo.right - bb.right) <= 5);
        QVERIFY(std::abs(ultimo.bottom - bb.bottom) <= 5);
    }
}

void TstEfectos::bandasContorno() {
    // A 100 x 50 rectangle gives four 1-pixel bands: top, right at x = 110 - 1 = 109, bottom at y
    // = 70 - 1 = 69, and left.
    const auto bandas = mdlAnime::BandasContorno({10, 20, 110, 70});
    QCOMPARE(bandas.size(), 4);
    QCOMPARE(bandas[0], QRect(10, 20, 100, 1));
    QCOMPARE(bandas[1], QRect(109, 20, 1, 50));
    QCOMPARE(bandas[2], QRect(10, 69, 100, 1));
    QCOMPARE(bandas[3], QRect(10, 20, 1, 50));
    // A zero-size rectangle may only give degenerate bands, never a drawn pixel.
    for (const QRect& r : mdlAnime::BandasContorno({5, 5, 5, 5}))
        QVERIFY(r.isEmpty() || r.width() == 0 || r.height() == 0 || r.isNull());
}

void TstEfectos::brilloAclaraSinCambiarTamano_data() {
    // Amounts used by the menu, person, group and member screens.
    QTest::addColumn<int>("amount");
    QTest::newRow("menu") << 60;
    QTest::newRow("persona") << 170;
    QTest::newRow("grupo") << 180;
    QTest::newRow("miembros") << 185;
}

void TstEfectos::brilloAclaraSinCambiarTamano() {
    QFETCH(int, amount);
    const QImage original = fondoFixture(QSize(333, 97));
    QImage img = original;
    FoxBrightness(img, amount);
    QCOMPARE(img.size(), original.size());
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QVERIFY(brilloMedio(img) > brilloMedio(original) + 5);
    // Every channel moves amount/255 of the way to white, rounded; the SIMD and scalar columns agree.
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb o = original.pixel(x, y), n = img.pixel(x, y);
            auto esperado = [&](int c) { return c + ((255 - c) * amount + 127) / 255; };
            QCOMPARE(qRed(n), esperado(qRed(o)));
            QCOMPARE(qGreen(n), esperado(qGreen(o)));
            QCOMPARE(qBlue(n), esperado(qBlue(o)));
        }
    // Alpha stays.
    QImage trans(9, 3, QImage::Format_ARGB32);
    trans.fill(qRgba(10, 20, 30, 77));
    FoxBrightness(trans, amount);
    for (int x = 0; x < 9; ++x)
        QCOMPARE(qAlpha(trans.pixel(x, 1)), 77);
}

void TstEfectos::blurPlanoNoCambia_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<int>("amount");
    QTest::newRow("panel menu") << QSize(1004, 600) << 125;
    QTest::newRow("dialogo") << QSize(975, 415) << 225;
    // Sizes below the tap distance and a single pixel, where every tap is clamped to an edge.
    QTest::newRow("mas angosto que el radio") << QSize(3, 2) << 225;
    QTest::newRow("un pixel") << QSize(1, 1) << 225;
    QTest::newRow("impar") << QSize(37, 13) << 125;
}

void TstEfectos::blurPlanoNoCambia() {
    QFETCH(QSize, tamano);
    QFETCH(int, amount);
    // Black, white and two mixed colours, including channels next to 0 and 255, where rounding
    // could push a value over.
    for (QRgb color : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(123, 45, 210), qRgb(1, 254, 100)}) {
        QImage img(tamano, QImage::Format_RGB32);
        img.fill(color);
        const QImage antes = img;
        FoxBlur(img, amount);
        // With the 1-4-6-4-1 weights and edge extension, a flat image must come back byte for
        // byte.
        QCOMPARE(img, antes);
    }
}

void TstEfectos::blurComoReferencia_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<int>("amount");
    QTest::newRow("menu") << QSize(61, 23) << 125;
    QTest::newRow("justo el doble de los bordes") << QSize(9, 4) << 225;
    QTest::newRow("dialogo") << QSize(40, 41) << 225;
    QTest::newRow("angosto") << QSize(5, 9) << 225;
    QTest::newRow("bajo") << QSize(70, 3) << 225;
    // A large amount on a small height, so the vertical taps reach past the image and are clamped.
    QTest::newRow("taps lejanos") << QSize(300, 20) << 3000;
}

void TstEfectos::blurComoReferencia() {
    QFETCH(QSize, tamano);
    QFETCH(int, amount);
    // ARGB noise with seed 42, so alpha is random and blurred too, and the input is the same every
    // run.
    const QImage original = ruido(tamano.width(), tamano.height(), 42, QImage::Format_ARGB32);
    QImage img = original;
    FoxBlur(img, amount);
    // PasoFoxBlur gives the tap distance s for the amount. The reference blur uses it, and the
    // in-place blur must match exactly.
    const QImage ref = blurReferencia(original, PasoFoxBlur(amount));
    QCOMPARE(diferenciaMaxima(img, ref), 0);
}

void TstEfectos::blurSuaviza() {
    QImage img = ruido(200, 120, 3);
    const double antes = desvio(img);
    FoxBlur(img, 125);
    const double uno = desvio(img);
    FoxBlur(img, 125);
    // Measured after the first pass: it must at least halve the spread of the noise. The second
    // pass must lower it further.
    QVERIFY(uno < antes / 2);
    QVERIFY(desvio(img) < uno);
    QImage fuerte = ruido(200, 120, 3);
    FoxBlur(fuerte, 225);
    QVERIFY(desvio(fuerte) < uno);                      // 225 softer than 125
    // Uniform random bytes average about 127.5, and the blur must keep that mean.
    QVERIFY(std::abs(brilloMedio(fuerte) - 127.5) < 3); // blur moves no light around
}

void TstEfectos::esmeriladoComoAntes_data() {
    QTest::addColumn<QImage>("fuente");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("brillo");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("pasadas");
    // wap.bin is read through CargarImagen and scaled to 1920 x 1080 RGB32 to stand for a full
    // screen.
    const QImage wap = CargarImagen(QStringLiteral(TREVIMO_SHARE_DIR "/programa/wap.bin"));
    const QImage pantalla = wap.scaled(1920, 1080).convertToFormat(QImage::Format_RGB32);
    const QImage argb = ruido(1001, 703, 5, QImage::Format_ARGB32);
    const QImage pre =
        ruido(203, 301, 6, QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // RGB32 pixels whose unused byte is not 255 (QImage::copy leaves zeros there outside the source).
    QImage alfaSuelto = ruido(301, 257, 8, QImage::Format_ARGB32);
    alfaSuelto.reinterpretAsFormat(QImage::Format_RGB32);
    QTest::newRow("dialogo sobre wap")
        << pantalla << CentrarPanel(pantalla.size(), QSize(975, 415)) << 185 << 225 << 6;
    QTest::newRow("pantalla entera") << pantalla << pantalla.rect() << 180 << 225 << 6;
    QTest::newRow("panel del menu") << pantalla << CentrarPanel(pantalla.size(), QSize(1004, 600)) << 60
                                    << 125 << 3;
    QTest::newRow("argb") << argb << QRect(3, 5, 997, 691) << 170 << 225 << 6;
    QTest::newRow("premultiplicado") << pre << pre.rect() << 180 << 225 << 3;
    QTest::newRow("rgb32 con alfa suelto") << alfaSuelto << QRect(0, 0, 301, 257) << 185 << 225 << 6;
    // The rectangle goes past the top and right of the image, so the copied area includes pixels
    // outside the source.
    QTest::newRow("sale de la imagen") << pantalla << QRect(1700, -40, 400, 300) << 185 << 225 << 6;
    // A 24-bit source, so the effects meet a format other than the 32-bit ones.
    QTest::newRow("otro formato") << wap.scaled(400, 300).convertToFormat(QImage::Format_RGB888)
                                  << QRect(10, 10, 380, 280) << 185 << 225 << 6;
    // pasadas 0 means brightness only, and brillo 0 means blur only.
    QTest::newRow("solo brillo") << argb << argb.rect() << 185 << 225 << 0;
    QTest::newRow("solo blur") << argb << argb.rect() << 0 << 225 << 6;
    QTest::newRow("mas angosto que el radio") << argb << QRect(100, 0, 3, 700) << 185 << 225 << 6;
    QTest::newRow("bajo") << argb << QRect(0, 300, 1000, 2) << 185 << 225 << 6;
    QTest::newRow("taps lejanos") << argb << QRect(0, 0, 900, 600) << 185 << 3000 << 2;
    // A huge amount, so every tap lies far outside the 70 x 40 area and is clamped.
    QTest::newRow("taps fuera de la imagen") << argb << QRect(0, 0, 70, 40) << 185 << 2000000000 << 3;
}

// The frosted panel gives the same bytes as the first, step-by-step code, whatever the number of
// threads that share its bands.
void TstEfectos::esmeriladoComoAntes() {
    QFETCH(QImage, fuente);
    QFETCH(QRect, rect);
    QFETCH(int, brillo);
    QFETCH(int, amount);
    QFETCH(int, pasadas);
    QVERIFY(!fuente.isNull());
    // Expected bytes: the area is copied, then brightened, then blurred pasadas times, all with
    // the *Anterior functions.
    QImage antes = fuente.copy(rect);
    FoxBrightnessAnterior(antes, brillo);
    for (int i = 0; i < pasadas; ++i)
        FoxBlurAnterior(antes, amount);
    for (int hilos : {1, 2, 3, 8}) {
        // Thread counts 1, 2, 3 and 8 split the bands differently, but the output must be
        // identical.
        const QImage ahora = FoxEsmerilar(fuente, rect, brillo, amount, pasadas, hilos);
        QCOMPARE(ahora.format(), antes.format());
        QVERIFY2(ahora == antes, qPrintable(QStringLiteral("%1 threads").arg(hilos)));
    }
    // Every instruction set this processor has gives the same bytes.
    for (int vectores : {0, 1}) {
        // FoxLimitarVectores returns the previous limit, which is restored before the check, so a
        // failing row leaves no limit behind for later rows.
        const int antesLimite = FoxLimitarVectores(vectores);
        const QImage ahora = FoxEsmerilar(fuente, rect, brillo, amount, pasadas, 2);
        FoxLimitarVectores(antesLimite);
        QVERIFY2(ahora == antes, qPrintable(QStringLiteral("vector level %1").arg(vectores)));
    }
    // The in-place steps on their own.
    QImage paso = fuente.copy(rect);
    // A single in-place brightness and at most one blur, compared with the same steps of the
    // *Anterior versions.
    FoxBrightness(paso, brillo);
    if (pasadas > 0)
        FoxBlur(paso, amount);
    QImage pasoAntes = fuente.copy(rect);
    FoxBrightnessAnterior(pasoAntes, brillo);
    if (pasadas > 0)
        FoxBlurAnterior(pasoAntes, amount);
    QVERIFY(paso == pasoAntes);
    // Only rows whose amount equals BlurFondoDialogo also compare the dialog panel function with
    // its older form.
    if (amount == BlurFondoDialogo)
        QVERIFY(FondoPanelDialogo(fuente, rect, brillo, pasadas) ==
                FondoPanelDialogoAnterior(fuente, rect, brillo, pasadas));
}

void TstEfectos::panelMenuSobreFixture() {
    const QImage fondo = fondoFixture(QSize(1280, 800));
    // The art is 1004 x 603 but the panel is 1004 x 600. Colour (100, 100, 100) is the key that
    // lets the background show through.
    QImage arte(1004, 603, QImage::Format_RGB32);
    arte.fill(QColor(30, 90, 160));
    QPainter p(&arte);
    p.fillRect(QRect(0, 0, 20, 603), QColor(100, 100, 100)); // margin, key colour
    p.fillRect(QRect(500, 300, 40, 40), QColor(100, 100, 100));
    p.fillRect(QRect(600, 100, 10, 10), QColor(101, 100, 100)); // close to the key: opaque
    p.end();
    const QRect panel = CentrarPanel(fondo.size(), QSize(1004, 600));
    // (1280 - 1004) / 2 = 138 and (800 - 600) / 2 = 100.
    QCOMPARE(panel, QRect(138, 100, 1004, 600));

    const QImage resultado = PintarPanelMenu(fondo, panel, arte);
    QCOMPARE(resultado.size(), QSize(1004, 600));
    // Expected frosting for the menu panel: brightness 60, then three blur passes at 125.
    QImage esmerilado = fondo.copy(panel);
    FoxBrightness(esmerilado, 60);
    for (int i = 0; i < 3; ++i)
        FoxBlur(esmerilado, 125);
    QVERIFY(brilloMedio(esmerilado) > brilloMedio(fondo.copy(panel)));
    // Two points in the key margin and one inside the key square at (500..540, 300..340), where
    // the frosted background shows.
    for (QPoint pt : {QPoint(0, 0), QPoint(19, 599), QPoint(520, 320)})
        QCOMPARE(resultado.pixel(pt), esmerilado.pixel(pt));
    QCOMPARE(resultado.pixel(300, 300), qRgb(30, 90, 160));
    // A colour one step away from the key is drawn as art, not made clear.
    QCOMPARE(resultado.pixel(605, 105), qRgb(101, 100, 100));
    // The transparent copy: key pixels clear, others opaque.
    const QImage trans = ArteTransparente(arte);
    QCOMPARE(qAlpha(trans.pixel(5, 5)), 0);
    QCOMPARE(trans.pixel(300, 300), qRgb(30, 90, 160));
}

void TstEfectos::fondoDialogoEnWidgets() {
    QWidget dialogo;
    dialogo.resize(800, 600);
    QPalette pal = dialogo.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 10));
    dialogo.setPalette(pal);
    QWidget* panel = new QWidget(&dialogo);
    panel->setObjectName(QStringLiteral("PicFondo"));
    panel->resize(401, 200);
    panel->hide();
    const QImage snapshot = fondoFixture(QSize(1029, 773));

    // The call fills the dialog background with the snapshot, shows the hidden panel, centres it
    // and gives it a frosted texture.
    PintarFondoDialogo(&dialogo, panel, snapshot, AjustesFondo::FrmNMGrupo);
    QVERIFY(dialogo.autoFillBackground());
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(200, 200)); // (800 - 401) / 2 = 199.5 -> 200
    const QImage fondoDialogo =
        dialogo.palette().brush(QPalette::Window).textureImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(fondoDialogo, snapshot.copy(0, 0, 800, 600));
    const QImage fondoPanel =
        panel->palette().brush(QPalette::Window).textureImage().convertToFormat(QImage::Format_RGB32);
    // The panel texture is the dialog-sized crop, frosted at brillo 180 with three passes over the
    // panel's rectangle.
    QCOMPARE(fondoPanel, FondoPanelDialogo(snapshot.copy(0, 0, 800, 600), QRect(200, 200, 401, 200), 180, 3));
    QVERIFY(brilloMedio(fondoPanel) > brilloMedio(snapshot.copy(200, 200, 401, 200)) + 20);

    // A resize beyond the snapshot: the rest is the dialog's own colour, also the second time.
    dialogo.resize(1100, 800);
    PintarFondoDialogo(&dialogo, panel, snapshot, AjustesFondo::FrmAddPersonas);
    QCOMPARE(panel->pos(), QPoint(350, 300)); // (1100 - 401) / 2 = 349.5 -> 350
    const QImage segundo = dialogo.palette().brush(QPalette::Window).textureImage();
    QCOMPARE(segundo.size(), QSize(1100, 800));
    // The snapshot is 1029 x 773, so (1090, 790) lies past it and shows the dialog's own green.
    QCOMPARE(segundo.pixel(1090, 790), qRgb(10, 200, 10));
    QCOMPARE(segundo.pixel(5, 5), snapshot.pixel(5, 5));
}

void TstEfectos::capturaConMargen() {
    QWidget ventana;
    ventana.setGeometry(0, 0, 200, 100);
    QPalette pal = ventana.palette();
    pal.setColor(QPalette::Window, QColor(200, 30, 30));
    ventana.setPalette(pal);
    ventana.setAutoFillBackground(true);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const QSize pantalla = QGuiApplication::primaryScreen()->geometry().size();
    // With true the capture is 5 pixels wider and taller than the screen, and the margin is filled
    // with the given colour.
    const QImage ajustada = CapturarEscritorio(true, &ventana, QColor(1, 2, 3));
    QCOMPARE(ajustada.size(), pantalla + QSize(5, 5));
    QCOMPARE(ajustada.format(), QImage::Format_RGB32);
    // x = screen width + 2 lies in the margin.
    QCOMPARE(ajustada.pixel(pantalla.width() + 2, 10), qRgb(1, 2, 3));
    const QPoint dentro = ventana.mapToGlobal(QPoint(100, 50));
    // The window's global position must show its red, so the capture includes this application's
    // own window.
    QCOMPARE(ajustada.pixel(dentro), qRgb(200, 30, 30));
    // With false the capture is exactly the screen size, with no margin.
    QCOMPARE(CapturarEscritorio(false, &ventana).size(), pantalla);
}

void TstEfectos::recursosDelPrograma() {
    const QString carpeta = QStringLiteral(TREVIMO_SHARE_DIR "/programa/");
    const QImage arte = CargarImagen(carpeta + QStringLiteral("panel.png"));
    QCOMPARE(arte.size(), QSize(1004, 603));
    const QImage trans = ArteTransparente(arte);
    int claves = 0;
    for (int y = 0; y < trans.height(); ++y)
        for (int x = 0; x < trans.width(); ++x)
            claves += qAlpha(trans.pixel(x, y)) == 0;
    // Share of key pixels in the panel art. It must fall between 5% and 20%.
    const double parte = double(claves) / (1004.0 * 603.0);
    QVERIFY2(parte > 0.05 && parte < 0.2, qPrintable(QString::number(parte)));
    // The click areas lie on artwork, not on the margins.
    for (QPoint pt :
         {QPoint(974, 19), QPoint(765, 506), QPoint(765, 554), QPoint(300, 520), QPoint(250, 230)})
        QVERIFY2(qAlpha(trans.pixel(pt)) == 255, qPrintable(QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y())));
    const QImage wap = CargarImagen(carpeta + QStringLiteral("wap.bin"));
    QVERIFY(!wap.isNull());
    // The background must be at least 1280 x 720.
    QVERIFY(wap.width() >= 1280 && wap.height() >= 720);
    for (const char* nombre : {"Anonimo.jpg", "Pregunta.jpg"})
        QVERIFY2(!CargarImagen(carpeta + QLatin1String(nombre)).isNull(), nombre);
}

QTEST_MAIN(TstEfectos)
#include "tst_efectos.moc"
