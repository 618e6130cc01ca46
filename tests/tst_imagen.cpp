/*
 * Unit tests, run without a window, for the Imagen pixel operations and the GeometriaEncuadre
 * frame geometry. Data-driven slots pair a _data method that fills named columns with a test
 * method that reads one row at a time through QFETCH; the other slots build their input inline.
 * Image tests start from small QImage objects filled with known colours and compare exact pixels
 * after scaling, rotating, adjusting, saving, loading and cropping. Geometry tests set a frame in
 * twips, apply commands through paso, and compare the resulting position, size, marks, pixel block
 * and text.
 */
#include "GeometriaEncuadre.h"
#include "Imagen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Orden = GeometriaEncuadre::Orden;
using Regla = GeometriaEncuadre::Regla;
using Tipo = GeometriaEncuadre::Tipo;

// The capture dialogs' image work and the framing editors' geometry, without a window.
class TstImagen : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot fills the table that the slot of the same base name reads row by row; QtTest
    // pairs them by that name.
    void reducir_data();
    void reducir();
    void reducirAImagen();
    void cuartoDeVueltaHorario();
    void ajustes_data();
    void ajustes();
    void nivelesAutomaticosEstiranCadaCanal();
    void guardarYCargarPorContenido();
    void guardarFallidoNoDejaArchivo();
    void recorte_data();
    void recorte();
    void transparenteSobreBlanco_data();
    void transparenteSobreBlanco();

    // From here on every check runs on GeometriaEncuadre, built from a type, a frame size and a
    // picture size, all in twips.
    void marcoInicial();
    void pasos_data();
    void pasos();
    void bordesDeLaFoto_data();
    void bordesDeLaFoto();
    void firmaCreceSobreSuCentroSinBordes();
    void crecerTieneTope_data();
    void crecerTieneTope();
    void encogerTerminaBajo50();
    void marcas_data();
    void marcas();
    void bloque_data();
    void bloque();
    void maximoBarra_data();
    void maximoBarra();
    void textoNumero_data();
    void textoNumero();
};

void TstImagen::reducir_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QSize>("esperado");
    // Sizes are not a plain proportional scale: 601 x 400 at limit 600 drops to 595 x 396, so each
    // expected pair is pinned exactly. In these rows only the width is held to the limit, since a
    // 300 x 5000 picture comes back unchanged.
    QTest::newRow("1000 a 600") << QSize(1000, 750) << 600 << QSize(600, 448);
    QTest::newRow("601 a 600") << QSize(601, 400) << 600 << QSize(595, 396);
    QTest::newRow("600 sin cambio") << QSize(600, 450) << 600 << QSize(600, 450);
    QTest::newRow("archivo 640") << QSize(640, 480) << 600 << QSize(598, 446);
    QTest::newRow("pad 1000 a 700") << QSize(1000, 500) << 700 << QSize(697, 346);
    QTest::newRow("angosta y alta") << QSize(300, 5000) << 600 << QSize(300, 5000);
}

void TstImagen::reducir() {
    QFETCH(QSize, tamano);
    QFETCH(int, limite);
    QFETCH(QSize, esperado);
    QCOMPARE(Imagen::reducir(tamano, limite), esperado);
}

void TstImagen::reducirAImagen() {
    // This is the same 1000 x 750 case as the first reducir row, now through the object. reducirA
    // must give the size that the static reducir computes and keep the fill colour at an interior
    // pixel.
    QImage fuente(1000, 750, QImage::Format_RGB32);
    fuente.fill(Qt::green);
    Imagen imagen(fuente);
    imagen.reducirA(600);
    QCOMPARE(QSize(imagen.ancho(), imagen.alto()), QSize(600, 448));
    QCOMPARE(imagen.imagen().pixelColor(300, 200), QColor(Qt::green));
}

void TstImagen::cuartoDeVueltaHorario() {
    // A 3 x 2 picture with one red corner makes the direction of the turn visible; the size
    // swapping to 2 x 3 alone would not tell clockwise from anticlockwise.
    QImage fuente(3, 2, QImage::Format_RGB32);
    fuente.fill(Qt::white);
    fuente.setPixel(0, 0, qRgb(255, 0, 0));
    Imagen imagen(fuente);
    imagen.rotar90();
    QCOMPARE(QSize(imagen.ancho(), imagen.alto()), QSize(2, 3));
    // Clockwise: the top-left corner goes to the top-right.
    QCOMPARE(imagen.imagen().pixel(1, 0), qRgb(255, 0, 0));
    QCOMPARE(imagen.imagen().pixel(0, 0), qRgb(255, 255, 255));
}

void TstImagen::ajustes_data() {
    QTest::addColumn<int>("gris");
    QTest::addColumn<int>("brillo");
    QTest::addColumn<int>("contraste");
    QTest::addColumn<int>("esperado");
    QTest::newRow("nada") << 100 << 0 << 0 << 100;
    // Brightness is a share of the full range: 20 adds 20% of 255 = 51, and 100 or -100 shifts by
    // 255, which clips to white or black; 500 clips the same way.
    QTest::newRow("brillo 20") << 100 << 20 << 0 << 151;
    QTest::newRow("brillo 100 blanco") << 100 << 100 << 0 << 255;
    QTest::newRow("brillo -100 negro") << 100 << -100 << 0 << 0;
    QTest::newRow("brillo fuera de rango") << 100 << 500 << 0 << 255;
    // Contrast scales the distance from 128: -50 halves it, 128 - 28 / 2 = 114; -100 flattens
    // everything to 128; 100 turns it into a threshold that falls between 120 and 130.
    QTest::newRow("contraste 50") << 100 << 0 << 50 << 72;
    QTest::newRow("contraste -50") << 100 << 0 << -50 << 114;
    QTest::newRow("contraste -100 gris") << 10 << 0 << -100 << 128;
    QTest::newRow("contraste 100 umbral bajo") << 120 << 0 << 100 << 0;
    QTest::newRow("contraste 100 umbral alto") << 130 << 0 << 100 << 255;
    // Brightness first, then contrast on its result: 100 + 51 = 151, then (151 - 128) x 2 + 128.
    QTest::newRow("brillo y contraste") << 100 << 20 << 50 << 174;
}

void TstImagen::ajustes() {
    QFETCH(int, gris);
    QFETCH(int, brillo);
    QFETCH(int, contraste);
    QFETCH(int, esperado);
    QImage fuente(4, 4, QImage::Format_RGB32);
    fuente.fill(QColor(gris, gris, gris));
    Imagen imagen(fuente);
    // The order matters: brillo runs before contraste, as the combined row expects.
    imagen.brillo(brillo);
    imagen.contraste(contraste);
    QCOMPARE(imagen.imagen().pixel(2, 3), qRgb(esperado, esperado, esperado));
}

void TstImagen::nivelesAutomaticosEstiranCadaCanal() {
    // Red runs 50..150 across, green is flat, blue 0..255 already.
    QImage fuente(101, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x <= 100; ++x)
            fuente.setPixel(x, y, qRgb(50 + x, 77, x * 255 / 100));
    Imagen imagen(fuente);
    // Each channel is stretched over its own range. Red 50..150 maps 50 to 0, 150 to 255 and the
    // middle value 100 to about 128. Green has no spread and must come out untouched at 77.
    imagen.nivelesAutomaticos();
    const QImage& r = imagen.imagen();
    QCOMPARE(qRed(r.pixel(0, 5)), 0);
    QCOMPARE(qRed(r.pixel(100, 5)), 255);
    QVERIFY(qAbs(qRed(r.pixel(50, 5)) - 128) <= 2);
    QCOMPARE(qGreen(r.pixel(40, 5)), 77);
    QCOMPARE(qBlue(r.pixel(0, 5)), 0);
    QCOMPARE(qBlue(r.pixel(100, 5)), 255);
}

void TstImagen::guardarYCargarPorContenido() {
    QTemporaryDir dir;
    QImage fuente(5, 3, QImage::Format_RGB32);
    fuente.fill(qRgb(10, 200, 30));
    fuente.setPixel(4, 2, qRgb(250, 0, 0));
    // A bitmap under a .jpg name, as the webcam leaves its frame.
    const QString ruta = dir.filePath(QStringLiteral("Foto.jpg"));
    // The first round trip must be lossless: the bitmap read back through cargar equals the source
    // pixel for pixel, even though the file is named .jpg.
    QVERIFY(Imagen(fuente).guardar(ruta, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    QVERIFY(QFile(ruta).open(QIODevice::ReadOnly));
    Imagen leida;
    QVERIFY(leida.cargar(ruta));
    QCOMPARE(leida.imagen(), fuente);

    // This is the reverse case, JPEG data under a .bmp name. FF D8 FF is the JPEG start-of-image
    // marker, so the file really holds JPEG. JPEG is lossy, hence only the size is compared after
    // loading.
    const QString jpeg = dir.filePath(QStringLiteral("Foto.bmp"));
    QVERIFY(Imagen(fuente).guardar(jpeg, Imagen::Formato::Jpeg, Imagen::GuardadoFoto));
    QFile f(jpeg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(3) == QByteArray("\xFF\xD8\xFF"));
    QVERIFY(leida.cargar(jpeg));
    QCOMPARE(QSize(leida.ancho(), leida.alto()), QSize(5, 3));

    // An empty file named .jpg must fail to load and leave the object empty, even though it held
    // the previous picture.
    QVERIFY(QFile(dir.filePath(QStringLiteral("basura.jpg"))).open(QIODevice::WriteOnly));
    QVERIFY(!leida.cargar(dir.filePath(QStringLiteral("basura.jpg"))));
    QVERIFY(leida.vacia());
}

void TstImagen::guardarFallidoNoDejaArchivo() {
    QTemporaryDir dir;
    // The subdirectory falta is never created, so the write cannot succeed, and the check after it
    // requires that no file of any kind is left at that path.
    const QString ruta = dir.filePath(QStringLiteral("falta/Foto.jpg"));
    QImage fuente(2, 2, QImage::Format_RGB32);
    fuente.fill(Qt::black);
    QVERIFY(!Imagen(fuente).guardar(ruta, Imagen::Formato::Jpeg, Imagen::GuardadoFoto));
    QVERIFY(!QFile::exists(ruta));
    // Nothing to save is a failure too, not an empty file.
    const QString vacia = dir.filePath(QStringLiteral("vacia.bmp"));
    QVERIFY(!Imagen().guardar(vacia, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    QVERIFY(!QFile::exists(vacia));
}

void TstImagen::recorte_data() {
    QTest::addColumn<QRect>("bloque");
    QTest::addColumn<bool>("nulo"); // nothing comes back
    QTest::newRow("dentro") << QRect(2, 3, 4, 4) << false;
    // Blocks may stick out on any side. The part outside the 10 x 8 picture is filled with the
    // background colour instead of being clipped away.
    QTest::newRow("sale por izquierda y arriba") << QRect(-2, -3, 5, 5) << false;
    QTest::newRow("sale por derecha y abajo") << QRect(8, 6, 5, 5) << false;
    QTest::newRow("cubre toda la imagen") << QRect(-1, -2, 12, 11) << false;
    // A block lying wholly outside gives a null image, not an image made only of background.
    QTest::newRow("toda afuera") << QRect(20, 20, 3, 3) << true;
    // A block far larger than any memory cannot be copied: no attempt, no crash.
    QTest::newRow("enorme") << QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29) << true;
}

// The copy is exactly the block: the picture's pixels where it lies on it, the background elsewhere.
void TstImagen::recorte() {
    QFETCH(QRect, bloque);
    QFETCH(bool, nulo);
    // Each pixel of a 10 x 8 picture carries its own position.
    QImage fuente(10, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            fuente.setPixel(x, y, qRgb(x * 20, y * 20, 99));
    const QColor fondo(1, 2, 3);
    const QImage r = Imagen(fuente).recorte(bloque, fondo);
    if (nulo) {
        QVERIFY(r.isNull());
        return;
    }
    // The result always has the block's own size, even where the block sticks out. Every pixel is
    // compared with either the source at the same offset or the background.
    QCOMPARE(r.size(), bloque.size());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const QPoint p = bloque.topLeft() + QPoint(x, y);
            QCOMPARE(r.pixel(x, y), fuente.rect().contains(p) ? fuente.pixel(p) : fondo.rgb());
        }
}

void TstImagen::transparenteSobreBlanco_data() {
    QTest::addColumn<bool>("archivo"); // through a PNG file named like a GIF, as a chosen picture
    QTest::newRow("imagen") << false;
    QTest::newRow("archivo") << true;
}

// Transparent parts come out white, never black; half-transparent ones are blended with white.
void TstImagen::transparenteSobreBlanco() {
    QFETCH(bool, archivo);
    // Four pixels cover the cases: fully transparent black, opaque red, half-transparent black and
    // fully transparent blue.
    QImage fuente(4, 1, QImage::Format_ARGB32);
    fuente.setPixel(0, 0, qRgba(0, 0, 0, 0));
    fuente.setPixel(1, 0, qRgba(200, 0, 0, 255));
    fuente.setPixel(2, 0, qRgba(0, 0, 0, 128));
    fuente.setPixel(3, 0, qRgba(0, 0, 255, 0));
    Imagen imagen;
    if (archivo) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("firma.gif"));
        QVERIFY(fuente.save(ruta, "png"));
        QVERIFY(imagen.cargar(ruta));
    } else {
        // The in-memory path uses the QImage overload of cargar, so the same flattening must
        // happen without a file.
        imagen.cargar(fuente);
    }
    const QImage r = imagen.imagen();
    // Alpha is dropped and the result is RGB32. Black at alpha 128 is blended with white to 255 x
    // 127 / 255 = 127, and a fully transparent pixel turns white whatever its colour.
    QCOMPARE(r.format(), QImage::Format_RGB32);
    QCOMPARE(r.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(r.pixel(1, 0), qRgb(200, 0, 0));
    QCOMPARE(r.pixel(2, 0), qRgb(127, 127, 127));
    QCOMPARE(r.pixel(3, 0), qRgb(255, 255, 255));
}

void TstImagen::marcoInicial() {
    // A photo frame starts at the origin with its given size, 4000 x 4000 inside a 9000 x 6750
    // picture.
    const GeometriaEncuadre foto(Tipo::Foto, QSizeF(4000, 4000), QSizeF(9000, 6750));
    QCOMPARE(QRectF(foto.izquierda(), foto.arriba(), foto.ancho(), foto.alto()), QRectF(0, 0, 4000, 4000));
    // Also when the picture is smaller than the preview: the frame then passes its edges.
    const GeometriaEncuadre firma(Tipo::Firma, QSizeF(3500, 2000), QSizeF(1500, 1500));
    // The signature frame starts offset by 100 on both axes and keeps its 3500 x 2000 size.
    QCOMPARE(QRectF(firma.izquierda(), firma.arriba(), firma.ancho(), firma.alto()),
             QRectF(100, 100, 3500, 2000));
}

void TstImagen::pasos_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("orden");
    QTest::addColumn<QRectF>("antes");
    QTest::addColumn<QRectF>("despues");
    const int foto = int(Tipo::Foto), firma = int(Tipo::Firma);
    // A photo step is a fixed 8 twips about the centre: 500 - 4 = 496 and 4000 + 8 = 4008.
    // Shrinking reverses it.
    QTest::newRow("foto crece") << foto << int(Orden::Crecer) << QRectF(500, 500, 4000, 4000)
                                << QRectF(496, 496, 4008, 4008);
    QTest::newRow("foto encoge") << foto << int(Orden::Encoger) << QRectF(500, 500, 4000, 4000)
                                 << QRectF(504, 504, 3992, 3992);
    // Top and left move by 1% of the old height and width, then both sides grow by 1%.
    QTest::newRow("firma crece") << firma << int(Orden::Crecer) << QRectF(100, 100, 3500, 2000)
                                 << QRectF(82.5, 90, 3535, 2020);
    QTest::newRow("firma encoge") << firma << int(Orden::Encoger) << QRectF(100, 100, 3500, 2000)
                                  << QRectF(117.5, 110, 3465, 1980);
    // Each move is 10 twips and leaves the size alone; the left move may take the frame below
    // zero.
    QTest::newRow("izquierda") << firma << int(Orden::Izquierda) << QRectF(5, 5, 50, 50)
                               << QRectF(-5, 5, 50, 50);
    QTest::newRow("arriba") << foto << int(Orden::Arriba) << QRectF(50, 50, 50, 50) << QRectF(50, 40, 50, 50);
    QTest::newRow("derecha") << foto << int(Orden::Derecha) << QRectF(50, 50, 50, 50)
                             << QRectF(60, 50, 50, 50);
    QTest::newRow("abajo") << foto << int(Orden::Abajo) << QRectF(50, 50, 50, 50) << QRectF(50, 60, 50, 50);
}

void TstImagen::pasos() {
    QFETCH(int, tipo);
    QFETCH(int, orden);
    QFETCH(QRectF, antes);
    QFETCH(QRectF, despues);
    // A 90000 x 90000 picture keeps every edge out of reach, so each row measures one bare step.
    // fijar then replaces the 1 x 1 starting frame.
    GeometriaEncuadre g(Tipo(tipo), QSizeF(1, 1), QSizeF(90000, 90000));
    g.fijar(antes.left(), antes.top(), antes.width(), antes.height());
    QVERIFY(g.paso(Orden(orden)));
    // The getters return float, so each expected value is narrowed to float before comparing.
    QCOMPARE(g.izquierda(), float(despues.left()));
    QCOMPARE(g.arriba(), float(despues.top()));
    QCOMPARE(g.ancho(), float(despues.width()));
    QCOMPARE(g.alto(), float(despues.height()));
}

void TstImagen::bordesDeLaFoto_data() {
    QTest::addColumn<int>("orden");
    QTest::addColumn<QRectF>("inicio");
    QTest::addColumn<QRectF>("final");
    // A 600 x 450 picture is 9000 x 6750 twips. Each command runs until its edge test stops it; the
    // test comes before the step, so the last step may pass the line.
    QTest::newRow("derecha hasta el borde")
        << int(Orden::Derecha) << QRectF(0, 0, 4000, 4000) << QRectF(5000, 0, 4000, 4000);
    QTest::newRow("abajo hasta el borde")
        << int(Orden::Abajo) << QRectF(3, 3, 4000, 4000) << QRectF(3, 2753, 4000, 4000);
    QTest::newRow("izquierda hasta el borde")
        << int(Orden::Izquierda) << QRectF(35, 35, 100, 100) << QRectF(-5, 35, 100, 100);
    QTest::newRow("en la esquina no crece")
        << int(Orden::Crecer) << QRectF(0, 0, 4000, 4000) << QRectF(0, 0, 4000, 4000);
    // Growing 4 twips per side per step, the left reaches 22 - 6 x 4 = -2 after six steps. The
    // width becomes 4000 + 6 x 8 = 4048 and the top 500 - 24 = 476.
    QTest::newRow("crece hasta un borde")
        << int(Orden::Crecer) << QRectF(22, 500, 4000, 4000) << QRectF(-2, 476, 4048, 4048);
    QTest::newRow("mas ancho que la foto no va a la derecha")
        << int(Orden::Derecha) << QRectF(0, 0, 9500, 100) << QRectF(0, 0, 9500, 100);
    // A frame already past the right edge, at 5010, may still move left, and it stops exactly at 0
    // after 501 steps.
    QTest::newRow("al borde derecho puede ir a la izquierda")
        << int(Orden::Izquierda) << QRectF(5010, 0, 4000, 4000) << QRectF(0, 0, 4000, 4000);
}

void TstImagen::bordesDeLaFoto() {
    QFETCH(int, orden);
    QFETCH(QRectF, inicio);
    QFETCH(QRectF, final);
    GeometriaEncuadre g(Tipo::Foto, QSizeF(4000, 4000), QSizeF(9000, 6750));
    g.fijar(inicio.left(), inicio.top(), inicio.width(), inicio.height());
    // Each iteration asks enBorde before calling paso, and every step taken must report success.
    // The counter catches a loop that never meets an edge.
    for (int pasos = 0; !g.enBorde(Orden(orden)); ++pasos) {
        QVERIFY2(pasos < 10000, "the command never reached an edge");
        QVERIFY(g.paso(Orden(orden)));
    }
    QCOMPARE(QRectF(g.izquierda(), g.arriba(), g.ancho(), g.alto()), final);
}

void TstImagen::firmaCreceSobreSuCentroSinBordes() {
    GeometriaEncuadre g(Tipo::Firma, QSizeF(3500, 2000), QSizeF(90000, 90000));
    // The starting centre is the 100 offset plus half of 3500 x 2000.
    const QPointF centro(100 + 1750, 100 + 1000);
    // With no edge in reach, 200 steps at 1% give about 1.01^200 ≈ 7.3 times the width, hence the
    // lower bound of 7x. The centre must stay within one twip, and the width-to-height ratio of
    // 1.75 must hold.
    for (int i = 0; i < 200; ++i) {
        QVERIFY(!g.enBorde(Orden::Crecer));
        QVERIFY(g.paso(Orden::Crecer));
    }
    QVERIFY(g.ancho() > 3500 * 7);
    QVERIFY(qAbs(g.izquierda() + g.ancho() / 2 - centro.x()) < 1);
    QVERIFY(qAbs(g.arriba() + g.alto() / 2 - centro.y()) < 1);
    QVERIFY(qAbs(g.ancho() / g.alto() - 1.75) < 0.001);
}

void TstImagen::crecerTieneTope_data() {
    QTest::addColumn<QSizeF>("imagen");
    QTest::addColumn<float>("tope");
    // Four times the longest side of the picture or of the preview (3500 x 2000), whichever is longer.
    QTest::newRow("imagen chica") << QSizeF(150, 150) << 14000.0f;
    // In this row the picture's 6000 height beats 3500, giving 4 x 6000 = 24000.
    QTest::newRow("imagen alta") << QSizeF(3000, 6000) << 24000.0f;
}

// However long grow is held, the frame stops at its limit and can still shrink back.
void TstImagen::crecerTieneTope() {
    QFETCH(QSizeF, imagen);
    QFETCH(float, tope);
    GeometriaEncuadre g(Tipo::Firma, QSizeF(3500, 2000), imagen);
    QCOMPARE(g.tope(), tope);
    int pasos = 0;
    // Grow repeats until paso refuses. The frame must then fit under the limit yet be within one
    // 1% step of it.
    while (g.paso(Orden::Crecer))
        QVERIFY2(++pasos < 1000, "grow never stopped");
    QVERIFY(g.ancho() <= tope && g.alto() <= tope);
    QVERIFY(g.ancho() * 1.01f > tope);
    const QRectF antes(g.izquierda(), g.arriba(), g.ancho(), g.alto());
    // A refused grow changes nothing, and shrinking is still accepted afterwards.
    QVERIFY(!g.paso(Orden::Crecer));
    QCOMPARE(QRectF(g.izquierda(), g.arriba(), g.ancho(), g.alto()), antes);
    QVERIFY(g.paso(Orden::Encoger));
    QVERIFY(g.ancho() < antes.width());
}

void TstImagen::encogerTerminaBajo50() {
    // The width of 60 shrinks by 8 per step. At 52 a step is still allowed, down to 44, but at 44,
    // below 50, the third step is refused. The height drops 16 to 184, and the left moves 2 x 4
    // from 100 to 108.
    GeometriaEncuadre g(Tipo::Foto, QSizeF(60, 200), QSizeF(9000, 9000));
    g.mover(100, 100);
    QVERIFY(g.paso(Orden::Encoger)); // 52
    QVERIFY(g.paso(Orden::Encoger)); // 44
    QVERIFY(!g.paso(Orden::Encoger));
    QCOMPARE(g.ancho(), 44.0f);
    QCOMPARE(g.alto(), 184.0f);
    QCOMPARE(g.izquierda(), 108.0f);
}

void TstImagen::marcas_data() {
    QTest::addColumn<int>("regla");
    QTest::addColumn<qreal>("lado");
    QTest::addColumn<QPointF>("supIzq");
    QTest::addColumn<QPointF>("medSup");
    QTest::addColumn<QPointF>("infDer");
    QTest::addColumn<QPointF>("medIzq");
    // Frame at 1000, 500, 4000 x 3000.
    QTest::newRow("B foto al cargar") << int(Regla::B) << 110.0 << QPointF(875, 390) << QPointF(2945, 375)
                                      << QPointF(5015, 3515) << QPointF(875, 1945);
    // In row B the corner mark's left is 1000 - 125 = 875, and the top-centre mark's left is 3000
    // - 110 / 2 = 2945. The far marks start 15 past the right and bottom edges. Row C differs only
    // in the top marks, at 370.
    QTest::newRow("C foto al soltar") << int(Regla::C) << 110.0 << QPointF(875, 370) << QPointF(2945, 370)
                                      << QPointF(5015, 3515) << QPointF(875, 1945);
    // Signature rule A uses 90-twip marks: the corner is at 1000 - 105 = 895 and the top centre at
    // 3000 - 45 = 2955.
    QTest::newRow("A firma") << int(Regla::A) << 90.0 << QPointF(895, 425) << QPointF(2955, 395)
                             << QPointF(5015, 3515) << QPointF(895, 1955);
}

void TstImagen::marcas() {
    QFETCH(int, regla);
    QFETCH(qreal, lado);
    QFETCH(QPointF, supIzq);
    QFETCH(QPointF, medSup);
    QFETCH(QPointF, infDer);
    QFETCH(QPointF, medIzq);
    GeometriaEncuadre g(Tipo::Foto, QSizeF(4000, 3000), QSizeF(9000, 9000));
    g.mover(1000, 500);
    const auto m = g.marcas(Regla(regla), QSizeF(lado, lado));
    QCOMPARE(m[GeometriaEncuadre::SupIzq].topLeft(), supIzq);
    QCOMPARE(m[GeometriaEncuadre::MedSup].topLeft(), medSup);
    QCOMPARE(m[GeometriaEncuadre::InfDer].topLeft(), infDer);
    QCOMPARE(m[GeometriaEncuadre::MedIzq].topLeft(), medIzq);
    // The other four marks are checked as built from the four given points; for example, InfIzq
    // takes the x of SupIzq and the y of InfDer.
    QCOMPARE(m[GeometriaEncuadre::SupDer].left(), infDer.x());
    QCOMPARE(m[GeometriaEncuadre::SupDer].top(), supIzq.y());
    QCOMPARE(m[GeometriaEncuadre::MedInf].topLeft(), QPointF(medSup.x(), infDer.y()));
    QCOMPARE(m[GeometriaEncuadre::MedDer].topLeft(), QPointF(infDer.x(), medIzq.y()));
    QCOMPARE(m[GeometriaEncuadre::InfIzq].topLeft(), QPointF(supIzq.x(), infDer.y()));
}

void TstImagen::bloque_data() {
    QTest::addColumn<QRectF>("marco");
    QTest::addColumn<QRect>("esperado");
    // The block is the frame in pixels at 15 twips each: 100 / 15 ≈ 6.67 rounds to 7, 3500 / 15 ≈
    // 233.3 to 233 and 2000 / 15 ≈ 133.3 to 133.
    QTest::newRow("firma al cargar") << QRectF(100, 100, 3500, 2000) << QRect(7, 7, 233, 133);
    QTest::newRow("foto al cargar") << QRectF(0, 0, 4000, 4000) << QRect(0, 0, 267, 267);
    // 22.5 / 15 = 1.5 goes to 2, 37.5 / 15 = 2.5 goes to 2: halves to the even neighbour.
    QTest::newRow("mitades") << QRectF(22.5, 37.5, 52.5, 67.5) << QRect(2, 2, 4, 4);
    // Negative positions round the same way: -100 / 15 ≈ -6.67 goes to -7 and -30 / 15 = -2.
    QTest::newRow("fuera por la izquierda") << QRectF(-100, -30, 150, 150) << QRect(-7, -2, 10, 10);
    // A frame dragged absurdly far gives whole numbers an int holds, not an undefined conversion.
    QTest::newRow("lejisimo") << QRectF(1e30, -1e30, 3e38, 1e12)
                              << QRect(1 << 28, -(1 << 28), 1 << 28, 1 << 28);
}

void TstImagen::bloque() {
    QFETCH(QRectF, marco);
    QFETCH(QRect, esperado);
    // The constructor sizes do not matter here, because fijar sets the frame outright.
    GeometriaEncuadre g(Tipo::Firma, QSizeF(1, 1), QSizeF(1, 1));
    g.fijar(marco.left(), marco.top(), marco.width(), marco.height());
    QCOMPARE(g.bloque(), esperado);
}

void TstImagen::maximoBarra_data() {
    QTest::addColumn<double>("imagen");
    QTest::addColumn<double>("contenedor");
    QTest::addColumn<int>("esperado");
    // The expected value turns negative once the picture is larger than the container, as in the
    // second and last rows.
    QTest::newRow("foto chica") << 9000.0 << 15000.0 << 500;
    QTest::newRow("foto grande") << 45000.0 << 15000.0 << -3100;
    QTest::newRow("mitad par") << 1005.0 << 1000.0 << -100;
    // A scanned signature of 5000 pixels: beyond 16 bits once multiplied by 10, still one range.
    QTest::newRow("firma escaneada enorme") << 75000.0 << 15000.0 << -6100;
}

void TstImagen::maximoBarra() {
    QFETCH(double, imagen);
    QFETCH(double, contenedor);
    QFETCH(int, esperado);
    QCOMPARE(GeometriaEncuadre::maximoBarra(imagen, contenedor), esperado);
}

void TstImagen::textoNumero_data() {
    QTest::addColumn<float>("valor");
    QTest::addColumn<QString>("texto");
    // Non-negative numbers carry a leading space where negatives carry the minus sign. A zero
    // before the point is dropped, and at most seven significant digits are kept, so 266.666666
    // gives 266.6667.
    QTest::newRow("entero") << 4008.0f << " 4008";
    QTest::newRow("decimales") << 3535.0f * 1.01f << " 3570.35";
    QTest::newRow("siete cifras") << 266.666666f << " 266.6667";
    QTest::newRow("menor que uno") << 0.5f << " .5";
    QTest::newRow("negativo") << -4.0f << "-4";
    QTest::newRow("negativo menor que uno") << -0.25f << "-.25";
    QTest::newRow("cero") << 0.0f << " 0";
}

void TstImagen::textoNumero() {
    QFETCH(float, valor);
    QFETCH(QString, texto);
    QCOMPARE(GeometriaEncuadre::textoNumero(valor), texto);
}

// The slots run without a GUI application, since no test opens a window. The moc include supplies
// the Q_OBJECT code for a class declared in this file.
QTEST_GUILESS_MAIN(TstImagen)
#include "tst_imagen.moc"
