// Drawing a tip without a window: the balloon's rows, the place beside the pointer, the mixing
// tables, the gradient, and whole tips compared with reference images that this test builds from the
// drawing rules themselves.

#include "DibujoTip.h"

#include <QApplication>
#include <QtTest>

using namespace DibujoTip;

namespace {

// Half to even, written out for the references.
int MitadPar(int numerador, int denominador) {
    const int q = numerador / denominador;
    const int r = numerador % denominador;
    if (2 * r > denominador || (2 * r == denominador && q % 2 == 1))
        return q + 1;
    return q;
}

// The balloon of a W-wide body with the body on top and the stem under it, pointing right of the
// stem's straight edge at column 18, written row by row from the corner numbers.
QList<Tramo> GloboAbajoDerecha(int W, int altoCuerpo) {
    QList<Tramo> filas;
    const int izquierdaArriba[] = {5, 4, 2, 1, 1};
    const int otras[] = {5, 3, 2, 1, 1};
    for (int y = 0; y < altoCuerpo; ++y) {
        int desde = 0, hasta = W - 1;
        if (y < 5) {
            desde = izquierdaArriba[y];
            hasta = W - 1 - otras[y];
        } else if (y >= altoCuerpo - 5) {
            desde = otras[altoCuerpo - 1 - y];
            hasta = W - 1 - otras[altoCuerpo - 1 - y];
        }
        filas << Tramo{desde, hasta};
    }
    for (int d = 16; d >= 0; --d)
        filas << Tramo{18, 18 + d};
    return filas;
}

bool Dentro(const QList<Tramo>& filas, int x, int y) {
    return y >= 0 && y < filas.size() && x >= filas[y].desde && x <= filas[y].hasta;
}

} // namespace

class TstDibujoTip : public QObject {
    Q_OBJECT
private slots:
    void filas_data() {
        QTest::addColumn<int>("vOffset");
        QTest::addColumn<int>("hOffset");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        // A 70 x 50 body; the window is 67 rows high.
        // Above the pointer, tip to its right: body rows 0-49, stem rows 50-66 at column 18.
        QTest::newRow("arriba fila 0") << -17 << 17 << 0 << 5 << 64;
        QTest::newRow("arriba fila 1") << -17 << 17 << 1 << 4 << 66;
        QTest::newRow("arriba fila 2") << -17 << 17 << 2 << 2 << 67;
        QTest::newRow("arriba fila 3") << -17 << 17 << 3 << 1 << 68;
        QTest::newRow("arriba fila 4") << -17 << 17 << 4 << 1 << 68;
        QTest::newRow("arriba fila 5 entera") << -17 << 17 << 5 << 0 << 69;
        QTest::newRow("arriba fila 44 entera") << -17 << 17 << 44 << 0 << 69;
        QTest::newRow("arriba fila 45") << -17 << 17 << 45 << 1 << 68;
        QTest::newRow("arriba fila 47") << -17 << 17 << 47 << 2 << 67;
        QTest::newRow("arriba fila 48") << -17 << 17 << 48 << 3 << 66;
        QTest::newRow("arriba fila 49") << -17 << 17 << 49 << 5 << 64;
        QTest::newRow("tallo junto al cuerpo") << -17 << 17 << 50 << 18 << 34;
        QTest::newRow("tallo fila 51") << -17 << 17 << 51 << 18 << 33;
        QTest::newRow("punta del tallo") << -17 << 17 << 66 << 18 << 18;
        // Below the pointer, opening to its left: stem rows 0-16 at column 52, body rows 17-66.
        QTest::newRow("abajo punta") << 17 << -17 << 0 << 52 << 52;
        QTest::newRow("abajo tallo junto al cuerpo") << 17 << -17 << 16 << 36 << 52;
        QTest::newRow("abajo fila 17") << 17 << -17 << 17 << 5 << 64;
        QTest::newRow("abajo fila 18") << 17 << -17 << 18 << 4 << 66;
        QTest::newRow("abajo ultima fila") << 17 << -17 << 66 << 5 << 64;
        QTest::newRow("abajo penultima") << 17 << -17 << 65 << 3 << 66;
    }

    void filas() {
        QFETCH(int, vOffset);
        QFETCH(int, hOffset);
        QFETCH(int, fila);
        const QList<Tramo> f = FilasGlobo(70, 50, vOffset, hOffset);
        QCOMPARE(f.size(), 67);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QCOMPARE(f[fila], (Tramo{desde, hasta}));
        // The shape's region holds exactly those pixels of the row.
        const QRegion region = RegionDeFilas(f);
        for (int x = -1; x <= 70; ++x)
            QCOMPARE(region.contains(QPoint(x, fila)), x >= desde && x <= hasta);
    }

    void colocacion_data() {
        QTest::addColumn<QPoint>("puntero");
        QTest::addColumn<bool>("globo");
        QTest::addColumn<QRect>("ventana");
        QTest::addColumn<int>("hOffset");
        QTest::addColumn<int>("vOffset");
        // A 200 x 60 body on a 1280 x 1024 screen.
        QTest::newRow("en medio: derecha y arriba")
            << QPoint(600, 500) << true << QRect(601 - 17, 440 - 17, 200, 77) << 17 << -17;
        QTest::newRow("borde derecho: a la izquierda")
            << QPoint(1200, 500) << true << QRect(1000 + 17, 440 - 17, 200, 77) << -17 << -17;
        QTest::newRow("arriba sin sitio: debajo")
            << QPoint(600, 79) << true << QRect(601 - 17, 80 + 17, 200, 77) << 17 << 17;
        QTest::newRow("justo 20 libres: arriba")
            << QPoint(600, 80) << true << QRect(601 - 17, 20 - 17, 200, 77) << 17 << -17;
        QTest::newRow("abajo del todo: arriba")
            << QPoint(600, 1000) << true << QRect(601 - 17, 940 - 17, 200, 77) << 17 << -17;
        QTest::newRow("rectangulo sin tallo")
            << QPoint(600, 79) << false << QRect(601, 80, 200, 60) << 0 << 0;
    }

    void colocacion() {
        QFETCH(QPoint, puntero);
        QFETCH(bool, globo);
        const Colocacion c = ColocarTip(puntero, 200, 60, QSize(1280, 1024), globo);
        QTEST(c.ventana, "ventana");
        QTEST(c.HOffset, "hOffset");
        QTEST(c.VOffset, "vOffset");
    }

    void tablas_data() {
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("porcentaje");
        QTest::newRow("255 al 50: 127.5 sube al par") << 255 << 50 << 128;
        QTest::newRow("1 al 50: 0.5 baja al par") << 1 << 50 << 0;
        QTest::newRow("3 al 50: 1.5 sube") << 3 << 50 << 2;
        QTest::newRow("5 al 50: 2.5 baja") << 5 << 50 << 2;
        QTest::newRow("101 al 50: 50.5 baja") << 101 << 50 << 50;
        QTest::newRow("250 al 1: 2.5 baja") << 250 << 1 << 2;
        QTest::newRow("150 al 1: 1.5 sube") << 150 << 1 << 2;
        QTest::newRow("200 al 33: 66") << 200 << 33 << 66;
        QTest::newRow("255 al 99: 252.45") << 255 << 99 << 252;
        QTest::newRow("entero") << 255 << 100 << 255;
        QTest::newRow("nada") << 255 << 0 << 0;
    }

    void tablas() {
        QFETCH(int, v);
        QFETCH(int, p);
        QTEST(int(Porcentaje(v, p)), "porcentaje");
        QCOMPARE(int(Suma(200, 100)), 255);
        QCOMPARE(int(Suma(100, 100)), 200);
        QCOMPARE(int(Suma(255, 255)), 255);
        QCOMPARE(int(Suma(0, 0)), 0);
    }

    void mezcla_data() {
        QTest::addColumn<int>("alfa");
        QTest::addColumn<QRgb>("esperado");
        // Screen (255, 3, 1) under tip (255, 5, 0).
        QTest::newRow("opaco: el tip tal cual") << 100 << qRgb(255, 5, 0);
        QTest::newRow("transparente: la pantalla") << 0 << qRgb(255, 3, 1);
        // round(s / 2) + round(t / 2), halves to even, at most 255.
        QTest::newRow("mitad") << 50 << qRgb(255, 2 + 2, 0 + 0);
        QTest::newRow("por encima de 100 cuenta como 100") << 250 << qRgb(255, 5, 0);
        QTest::newRow("negativo cuenta como 0") << -5 << qRgb(255, 3, 1);
    }

    void mezcla() {
        QFETCH(int, alfa);
        QImage tip(2, 2, QImage::Format_RGB32);
        tip.fill(qRgb(255, 5, 0));
        QImage pantalla(2, 2, QImage::Format_RGB32);
        pantalla.fill(qRgb(255, 3, 1));
        MezclarConPantalla(tip, pantalla, alfa);
        QTEST(tip.pixel(1, 1), "esperado");
    }

    void degradado() {
        // 100 columns of a horizontal gradient: column i is start + i x step, each rounded half to
        // even; column 100 (the end colour) would be the first outside.
        QImage imagen(100, 3, QImage::Format_RGB32);
        PintarDegradado(imagen, QColor(0, 0, 0), QColor(100, 200, 50), true);
        for (int i : {0, 1, 3, 5, 50, 99}) {
            const QRgb p = imagen.pixel(i, 2);
            QCOMPARE(qRed(p), i);
            QCOMPARE(qGreen(p), 2 * i);
            QCOMPARE(qBlue(p), MitadPar(i, 2));
            QCOMPARE(imagen.pixel(i, 0), p);
        }
        // Vertical: one colour per row.
        QImage vertical(3, 10, QImage::Format_RGB32);
        PintarDegradado(vertical, QColor(10, 10, 10), QColor(20, 20, 20), false);
        QCOMPARE(vertical.pixel(0, 5), qRgb(15, 15, 15));
        QCOMPARE(vertical.pixel(2, 5), qRgb(15, 15, 15));
    }

    void medidas() {
        // An empty title is one blank and gets no 13-pixel allowance; the icon still adds its size
        // down and 25 + its size across; a text with a line break takes a second line.
        QFont f = QApplication::font();
        f.setPointSize(10);
        const QSize conTitulo = MedirTip(f, "Titulo", "texto", false, 16);
        const QSize sinTitulo = MedirTip(f, "", "texto", false, 16);
        QCOMPARE(conTitulo.height() - sinTitulo.height(), 13);
        const QSize conIcono = MedirTip(f, "", "x", true, 16);
        const QSize sinIcono = MedirTip(f, "", "x", false, 16);
        QCOMPARE(conIcono.height() - sinIcono.height(), 16);
        QVERIFY(conIcono.width() >= 25 + 16 + 20);
        const QSize dosLineas = MedirTip(f, "T", "uno\ndos", false, 16);
        const QSize unaLinea = MedirTip(f, "T", "uno", false, 16);
        QVERIFY(dosLineas.height() > unaLinea.height());
        QCOMPARE(dosLineas.height() - unaLinea.height(),
                 MedirTip(f, "T", "uno\ndos\ntres", false, 16).height() - dosLineas.height());
    }

    void rectanguloContraReferencia() {
        // A rectangle tip with no title, no text and no icon, half transparent over a striped
        // screen: its background inside, a 1-pixel border in the text colour around the whole
        // window, each mixed half and half with the screen.
        DatosTip d;
        d.TipWidth = 40;
        d.TipHeight = 12;
        d.BackStyle = 1;
        d.BackColor = QColor(200, 180, 30);
        d.TextColor = QColor(10, 20, 255);
        d.Font = QApplication::font();
        d.TipAlpha = 50;
        QImage pantalla(40, 12, QImage::Format_RGB32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x)
                pantalla.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(1, 2, 3));

        const TipDibujado r = RenderTip(d, pantalla);
        QVERIFY(r.forma.isEmpty());
        QCOMPARE(r.imagen.size(), QSize(40, 12));
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool borde = x == 0 || y == 0 || x == 39 || y == 11;
                const QColor t = borde ? d.TextColor : d.BackColor;
                const QRgb s = pantalla.pixel(x, y);
                const auto m = [](int a, int b) { return std::min(MitadPar(a, 2) + MitadPar(b, 2), 255); };
                const QRgb esperado =
                    qRgb(m(qRed(s), t.red()), m(qGreen(s), t.green()), m(qBlue(s), t.blue()));
                QCOMPARE(r.imagen.pixel(x, y), esperado);
            }
        }
    }

    void globoContraReferencia_data() {
        QTest::addColumn<int>("backStyle");
        QTest::addColumn<bool>("conImagen");
        QTest::newRow("solido") << 1 << false;
        QTest::newRow("mosaico") << 4 << true;
        QTest::newRow("mosaico sin imagen: sin fondo") << 4 << false;
        QTest::newRow("degradado horizontal") << 2 << false;
        QTest::newRow("degradado vertical") << 3 << false;
    }

    void globoContraReferencia() {
        // A 70 x 50 balloon above the pointer, opaque: the window's shape is the balloon, the
        // border runs along the inside of its edge, the rest of the shape is the background: a colour,
        // a picture repeated from the top left, or a gradient across (0,0,0) to (70,140,35) or down
        // (0,0,0) to (67,134,0), one step per pixel.
        QFETCH(int, backStyle);
        QFETCH(bool, conImagen);
        DatosTip d;
        d.TipWidth = 70;
        d.TipHeight = 50;
        d.VOffset = -17;
        d.HOffset = 17;
        d.ToolTipStyle = 1;
        d.BackStyle = backStyle;
        d.BackColor = QColor(250, 250, 200);
        d.TextColor = QColor(0, 0, 200);
        d.Font = QApplication::font();
        d.TipAlpha = 100;
        QImage mosaico(3, 2, QImage::Format_RGB32);
        for (int i = 0; i < 6; ++i)
            mosaico.setPixel(i % 3, i / 3, qRgb(40 * i, 255 - 40 * i, 7 * i));
        if (conImagen)
            d.Picture = QPixmap::fromImage(mosaico);
        d.GradientColorStart = QColor(0, 0, 0);
        d.GradientColorEnd = backStyle == 2 ? QColor(70, 140, 35) : QColor(67, 134, 0);
        QImage pantalla(70, 67, QImage::Format_RGB32);
        pantalla.fill(qRgb(0, 128, 0));

        const TipDibujado r = RenderTip(d, pantalla);
        const QList<Tramo> ref = GloboAbajoDerecha(70, 50);
        QCOMPARE(r.imagen.size(), QSize(70, 67));
        const auto fondo = [&](int x, int y) -> QColor {
            switch (backStyle) {
            case 1:
                return d.BackColor;
            case 4:
                return conImagen ? QColor(mosaico.pixel(x % 3, y % 2)) : QColor(Qt::black);
            case 2:
                return QColor(x, 2 * x, MitadPar(x, 2));
            default:
                return QColor(y, 2 * y, 0);
            }
        };
        for (int y = 0; y < 67; ++y) {
            for (int x = 0; x < 70; ++x) {
                const bool dentro = Dentro(ref, x, y);
                QCOMPARE(r.forma.contains(QPoint(x, y)), dentro);
                if (!dentro)
                    continue;
                const bool borde = !Dentro(ref, x - 1, y) || !Dentro(ref, x + 1, y) ||
                                   !Dentro(ref, x, y - 1) || !Dentro(ref, x, y + 1);
                QCOMPARE(QColor(r.imagen.pixel(x, y)), borde ? d.TextColor : fondo(x, y));
            }
        }
    }

    void icono_data() {
        QTest::addColumn<int>("vOffset");
        QTest::addColumn<int>("arriba");
        QTest::newRow("tallo abajo") << -17 << 8;
        QTest::newRow("tallo arriba: bajo el tallo") << 17 << 17 + 8;
    }

    void icono() {
        // The icon is drawn IconSize x IconSize at x 12 and 8 pixels below the body's top.
        QFETCH(int, vOffset);
        QFETCH(int, arriba);
        DatosTip d;
        d.TipWidth = 120;
        d.TipHeight = 60;
        d.VOffset = vOffset;
        d.HOffset = 17;
        d.ToolTipStyle = 1;
        d.BackColor = Qt::white;
        d.TextColor = Qt::black;
        d.Font = QApplication::font();
        d.TipAlpha = 100;
        d.conIcono = true;
        d.IconSize = 16;
        QPixmap icono(16, 16);
        icono.fill(QColor(255, 0, 255));
        d.icono = icono;
        const QImage img = RenderTip(d, QImage()).imagen;
        const QRgb magenta = qRgb(255, 0, 255);
        QCOMPARE(img.pixel(12, arriba), magenta);
        QCOMPARE(img.pixel(27, arriba + 15), magenta);
        QVERIFY(img.pixel(11, arriba) != magenta);
        QVERIFY(img.pixel(12, arriba - 1) != magenta);
        QVERIFY(img.pixel(28, arriba + 15) != magenta);
        QVERIFY(img.pixel(27, arriba + 16) != magenta);
    }

    void textosJuntoAlIcono() {
        // With an icon the title stands to its right (from x = IconSize + 20) near its middle, and
        // the text starts below the icon (th + IconSize + 5, th the title's line height); both in the
        // text colour.
        DatosTip d;
        d.TipWidth = 220;
        d.TipHeight = 90;
        d.VOffset = -17;
        d.HOffset = 17;
        d.ToolTipStyle = 1;
        d.BackColor = Qt::white;
        d.TextColor = Qt::black;
        d.Font = QApplication::font();
        d.TipTitle = "MMMM";
        d.TipText = "MMMM";
        d.TipAlpha = 100;
        d.conIcono = true;
        d.IconSize = 16;
        QPixmap icono(16, 16);
        icono.fill(QColor(255, 0, 255));
        d.icono = icono;
        const QImage img = RenderTip(d, QImage()).imagen;
        const QImage dispositivo(1, 1, QImage::Format_RGB32);
        const int th = QFontMetrics(d.Font, &dispositivo).boundingRect(QRect(), 0, d.TipTitle).height();
        const int arribaTexto = th + 16 + 5;

        const auto tinta = [&](int x, int y) {
            const QRgb p = img.pixel(x, y);
            return p != qRgb(255, 0, 255) && qGray(p) < 128;
        };
        int tituloIzquierda = 1000, tituloArriba = 1000, textoArriba = 1000, textoIzquierda = 1000;
        // Clear of the border and its rounded corners.
        for (int y = 6; y < d.TipHeight - 6; ++y) {
            for (int x = 6; x < d.TipWidth - 6; ++x) {
                if (!tinta(x, y))
                    continue;
                if (y < arribaTexto) {
                    tituloIzquierda = std::min(tituloIzquierda, x);
                    tituloArriba = std::min(tituloArriba, y);
                } else {
                    textoIzquierda = std::min(textoIzquierda, x);
                    textoArriba = std::min(textoArriba, y);
                }
            }
        }
        QVERIFY(tituloIzquierda >= 16 + 20 && tituloIzquierda < 16 + 20 + 4);
        QVERIFY(tituloArriba >= 9 && tituloArriba < 9 + th);
        QVERIFY(textoIzquierda >= 10 && textoIzquierda < 10 + 4);
        QVERIFY(textoArriba >= arribaTexto && textoArriba < arribaTexto + th);
    }

    void coloresDelPrograma() {
        QCOMPARE(ColorDeValor(0x00FF8040u), QColor(0x40, 0x80, 0xFF));
        QCOMPARE(ValorDeColor(QColor(0x40, 0x80, 0xFF)), 0x00FF8040u);
        QCOMPARE(ColorDeValor(0x80000018u), QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(ColorDeValor(0x80000012u), QApplication::palette().color(QPalette::ButtonText));
    }
};

QTEST_MAIN(TstDibujoTip)
#include "tst_dibujotip.moc"
