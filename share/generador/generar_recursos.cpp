// Draws the assets of the program folder: the background picture "wap.bin", the main menu's panel
// artwork, the command and list icons, the pointer over the commands, the pictures of a person
// without photograph and of a question without picture, and the sound at the end of a question.
// Usage: generar_recursos <output folder>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// Set by main before any asset is drawn. Every file path is built from it.
QString g_salida;

// Key colour of the panel. panel() paints transparent pixels with it and moves real pixels of this
// exact colour to 101, so only margin pixels carry it.
const QColor Clave(100, 100, 100);
const QColor Tarjeta(236, 241, 246);
const QColor BordeTarjeta(176, 190, 206);
const QColor Titulo(40, 70, 106);
const QColor TituloClaro(58, 98, 142);
const QColor Texto(38, 50, 64);
const QString Fuente = QStringLiteral("DejaVu Sans");

// A quality of -1 leaves the format's default. A failure is printed to stderr and returned, so the
// caller can go on with the other assets.
bool guardar(const QImage& img, const QString& nombre, const char* formato, int calidad = -1) {
    const QString ruta = g_salida + QLatin1Char('/') + nombre;
    if (!img.save(ruta, formato, calidad)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
        return false;
    }
    return true;
}

// The size is set in pixels, not points, so the drawn text size does not depend on screen
// resolution.
QFont fuente(int px, bool negrita = false) {
    QFont f(Fuente);
    f.setPixelSize(px);
    f.setBold(negrita);
    return f;
}

// wap.bin: a calm blue-grey gradient with a few soft light shapes. Stored as JPEG bytes.
QImage fondo() {
    QImage img(1920, 1080, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor(30, 62, 96));
    g.setColorAt(0.55, QColor(58, 104, 140));
    g.setColorAt(1, QColor(120, 160, 178));
    p.fillRect(img.rect(), g);
    struct Mancha {
        QPointF centro;
        qreal radio;
        QColor color;
    };
    // Each spot's alpha, from 40 to 70, applies only at its centre.
    const Mancha manchas[] = {{{320, 860}, 520, QColor(140, 190, 210, 70)},
                              {{1500, 260}, 620, QColor(200, 225, 235, 60)},
                              {{1020, 620}, 360, QColor(255, 255, 255, 40)},
                              {{1780, 980}, 420, QColor(90, 150, 170, 70)},
                              {{200, 120}, 300, QColor(110, 150, 190, 50)}};
    p.setPen(Qt::NoPen);
    for (const Mancha& m : manchas) {
        QRadialGradient r(m.centro, m.radio);
        r.setColorAt(0, m.color);
        // The same colour with alpha 0 at the rim makes each spot fade out without drifting toward
        // another hue.
        QColor borde = m.color;
        borde.setAlpha(0);
        r.setColorAt(1, borde);
        p.setBrush(r);
        p.drawEllipse(m.centro, m.radio, m.radio);
    }
    // Two wide, faint arcs give the picture some movement.
    for (int i = 0; i < 2; ++i) {
        // Pen widths are 60 and then 35. Qt angles are in sixteenths of a degree, so each arc
        // starts at 30° and spans 120°.
        QPen pluma(QColor(255, 255, 255, 28), 60 - 25 * i);
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-400 + 300 * i, 500 - 120 * i, 2800, 1400), 30 * 16, 120 * 16);
    }
    return img;
}

// The half-pixel inset puts the 1-pixel pen on pixel centres, so the border is crisp and stays
// inside r.
void tarjeta(QPainter& p, const QRectF& r, const QColor& relleno = Tarjeta) {
    p.setPen(QPen(BordeTarjeta, 1));
    p.setBrush(relleno);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void marcoLista(QPainter& p, const QRect& r) {
    p.setPen(QPen(QColor(150, 166, 186), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

// The fill is a vertical gradient from a to b with a border of b darkened. The symbol is centred
// 24 px from the left. The text starts 46 px in and leaves a 6 px right margin (width - 52).
void botonImagen(QPainter& p, const QRect& r, const QString& texto, const QColor& a, const QColor& b,
                 bool triangulo) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setPen(QPen(b.darker(125), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // A symbol at the left: a keypad or a start arrow.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c(r.left() + 24, r.center().y() + 0.5);
    if (triangulo) {
        QPolygonF t{{c.x() - 6, c.y() - 9}, {c.x() + 9, c.y()}, {c.x() - 6, c.y() + 9}};
        p.drawPolygon(t);
    } else {
        p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 11, 16, 22), 3, 3);
        p.setBrush(b);
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < 2; ++k)
                p.drawRect(QRectF(c.x() - 5 + 6 * k, c.y() - 7 + 5 * f, 4, 3));
        p.drawRect(QRectF(c.x() - 5, c.y() + 8, 10, 1.5));
    }
    p.setPen(Qt::white);
    p.setFont(fuente(15, true));
    p.drawText(QRect(r.left() + 46, r.top(), r.width() - 52, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               texto);
}

// The main menu's panel, 1004 x 603: cards over RGB(100, 100, 100), which the menu leaves transparent.
QImage panel() {
    // Drawing on a transparent, premultiplied canvas leaves every uncovered pixel at alpha 0,
    // which the pass below turns into the key colour.
    QImage lienzo(1004, 603, QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Title bar with the program's name and the close mark (click area 956, 0, 37 x 39).
    QPainterPath barra;
    // A rounded rectangle plus a plain rectangle over its lower half, filled with the winding
    // rule, keeps the top corners round and the bottom square. simplified() merges the two into
    // one outline.
    barra.addRoundedRect(QRectF(0, 0, 1004, 44), 10, 10);
    barra.addRect(QRectF(0, 20, 1004, 24));
    barra.setFillRule(Qt::WindingFill);
    QLinearGradient gt(0, 0, 0, 44);
    gt.setColorAt(0, TituloClaro);
    gt.setColorAt(1, Titulo);
    p.setPen(Qt::NoPen);
    p.setBrush(gt);
    p.drawPath(barra.simplified());
    p.setPen(Qt::white);
    p.setFont(fuente(18, true));
    p.drawText(QRect(22, 0, 600, 42), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Test de trevimo"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(178, 74, 66));
    // This red square sits inside the close mark's click area named above.
    p.drawRoundedRect(QRectF(960, 6, 29, 29), 6, 6);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(968.5, 14.5), QPointF(980.5, 26.5));
    p.drawLine(QPointF(980.5, 14.5), QPointF(968.5, 26.5));

    // Left: the group list with its search row and commands.
    tarjeta(p, QRectF(30, 52, 492, 412));
    marcoLista(p, QRect(46, 82, 465, 307));
    QLinearGradient gb(0, 392, 0, 420);
    gb.setColorAt(0, TituloClaro);
    gb.setColorAt(1, Titulo);
    p.setPen(Qt::NoPen);
    p.setBrush(gb);
    p.drawRoundedRect(QRectF(40, 392, 472, 28), 5, 5);
    p.setPen(QPen(BordeTarjeta, 1));
    p.drawLine(QPointF(46, 430.5), QPointF(511, 430.5));

    // Right: the member list, and below it a second frame.
    tarjeta(p, QRectF(540, 52, 440, 412));
    marcoLista(p, QRect(558, 80, 413, 197));
    p.setPen(QPen(BordeTarjeta, 1));
    p.drawLine(QPointF(558, 308.5), QPointF(971, 308.5));
    p.setPen(QPen(QColor(150, 166, 186), 1));
    p.setBrush(QColor(246, 249, 252));
    p.drawRoundedRect(QRectF(558.5, 318.5, 412, 132), 5, 5);

    // Bottom bar: the exam list's white field and the two picture commands.
    tarjeta(p, QRectF(30, 476, 950, 114));
    marcoLista(p, QRect(42, 486, 543, 75));
    botonImagen(p, QRect(598, 488, 335, 37), QStringLiteral("Asignar controles remotos"),
                QColor(86, 130, 176), QColor(46, 86, 130), false);
    botonImagen(p, QRect(598, 536, 335, 37), QStringLiteral("Iniciar test"), QColor(88, 160, 120),
                QColor(44, 116, 82), true);
    p.end();

    // Hard edges towards the key colour: a half-covered pixel is either the card or the margin, so
    // no grey fringe shows around the cards over the frosted background.
    QImage arte(lienzo.size(), QImage::Format_RGB32);
    // The conversion un-premultiplies, so qRed, qGreen and qBlue read the true colour and not one
    // scaled by alpha.
    const QImage directo = lienzo.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < arte.height(); ++y) {
        const auto* o = reinterpret_cast<const QRgb*>(directo.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(arte.scanLine(y));
        for (int x = 0; x < arte.width(); ++x) {
            // Alpha 100 becomes the key colour. Alpha 200 keeps its colour with the alpha dropped.
            if (qAlpha(o[x]) < 128) {
                d[x] = Clave.rgb();
            } else {
                QRgb c = qRgb(qRed(o[x]), qGreen(o[x]), qBlue(o[x]));
                // A drawn pixel that happens to equal the key colour is nudged one step, so it is
                // not taken for margin.
                if (c == Clave.rgb())
                    c = qRgb(101, 101, 101);
                d[x] = c;
            }
        }
    }
    return arte;
}

// 16 x 16 icons, drawn at 4x and scaled down for clean edges.
template <typename Dibujo> QImage icono(Dibujo dibujo) {
    // The painter is scaled by 4, so each drawing lambda works in 16-unit coordinates. The smooth
    // reduction to 16 × 16 averages 4 × 4 blocks, which gives antialiased edges.
    QImage grande(64, 64, QImage::Format_ARGB32_Premultiplied);
    grande.fill(Qt::transparent);
    QPainter p(&grande);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(4, 4);
    dibujo(p);
    p.end();
    return grande.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// A sheet with its top-right corner cut along the diagonal from (10, 1.5) to (13.5, 5), and three
// text lines.
void hoja(QPainter& p, const QColor& color) {
    p.setPen(QPen(QColor(90, 104, 122), 0.8));
    p.setBrush(color);
    QPolygonF h{{2.5, 1.5}, {10, 1.5}, {13.5, 5}, {13.5, 14.5}, {2.5, 14.5}};
    p.drawPolygon(h);
    p.setPen(QPen(QColor(150, 164, 180), 0.8));
    for (qreal y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(4.5, y), QPointF(11, y));
}

// A white ring 0.7 wide around a coloured disc, with a white plus sign 4 units across.
void mas(QPainter& p, QPointF c, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4.4, 4.4);
    p.setBrush(color);
    p.drawEllipse(c, 3.7, 3.7);
    p.setPen(QPen(Qt::white, 1.3));
    p.drawLine(QPointF(c.x() - 2, c.y()), QPointF(c.x() + 2, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 2), QPointF(c.x(), c.y() + 2));
}

// save and restore keep the translation and 45° rotation from reaching anything drawn after the
// pencil in the same lambda.
void lapiz(QPainter& p) {
    p.save();
    p.translate(11, 11);
    p.rotate(45);
    p.setPen(QPen(QColor(120, 80, 30), 0.6));
    p.setBrush(QColor(236, 176, 64));
    p.drawRect(QRectF(-1.6, -7, 3.2, 9));
    p.setBrush(QColor(240, 214, 170));
    p.drawPolygon(QPolygonF{{-1.6, 2}, {1.6, 2}, {0, 5}});
    p.setBrush(QColor(210, 110, 110));
    p.drawRect(QRectF(-1.6, -8.5, 3.2, 1.5));
    p.restore();
}

// The head is drawn above c and the body as a rounded rectangle from c downward. Every measure is
// multiplied by escala.
void persona(QPainter& p, QPointF c, qreal escala, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(c.x(), c.y() - 3.2 * escala), 2.6 * escala, 2.6 * escala);
    QPainterPath cuerpo;
    cuerpo.addRoundedRect(QRectF(c.x() - 4.5 * escala, c.y(), 9 * escala, 6 * escala), 3 * escala,
                          3 * escala);
    p.drawPath(cuerpo);
}

void iconos() {
    const QColor verde(52, 150, 90), azul(50, 100, 170), rojo(196, 64, 56);
    guardar(icono([&](QPainter& p) {
                hoja(p, QColor(250, 250, 252));
                mas(p, {11.5, 11.5}, verde);
            }),
            QStringLiteral("nuevo.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                hoja(p, QColor(250, 250, 252));
                lapiz(p);
            }),
            QStringLiteral("modificar.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(rojo);
                p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
                p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
                p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
            }),
            QStringLiteral("eliminar.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                persona(p, {6.5, 8}, 1.0, azul);
                mas(p, {11.5, 11.5}, verde);
            }),
            QStringLiteral("agregar_personas.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                hoja(p, QColor(255, 250, 226));
                mas(p, {11.5, 11.5}, verde);
            }),
            QStringLiteral("nuevo_examen.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                hoja(p, QColor(255, 250, 226));
                lapiz(p);
            }),
            QStringLiteral("modificar_examen.png"), "PNG");
    // The back figure is drawn first, smaller and lighter, so the front one overlaps it.
    guardar(icono([&](QPainter& p) {
                persona(p, {10.5, 7.5}, 0.85, QColor(120, 150, 190));
                persona(p, {6, 8.5}, 1.0, azul);
            }),
            QStringLiteral("GRUPO.png"), "PNG");
    guardar(icono([&](QPainter& p) {
                persona(p, {8, 8}, 1.1, QColor(60, 130, 120));
            }),
            QStringLiteral("EVALUADO.png"), "PNG");
}

// A pointing hand, 32 x 32, the tip of the index finger at (10, 1) (its hot spot).
QImage mano() {
    // Drawn at 4× on 128 × 128. The index finger spans x 8 to 13 from y 1, which puts its tip at
    // the hot spot after the reduction to 32 × 32.
    QImage grande(128, 128, QImage::Format_ARGB32_Premultiplied);
    grande.fill(Qt::transparent);
    QPainter p(&grande);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(4, 4);
    QPainterPath m;
    m.addRoundedRect(QRectF(8, 1, 5, 16), 2.5, 2.5);      // index finger
    m.addRoundedRect(QRectF(12.5, 10, 4.5, 9), 2.2, 2.2); // middle
    m.addRoundedRect(QRectF(16.5, 11, 4.5, 8.5), 2.2, 2.2);
    m.addRoundedRect(QRectF(20.5, 12.5, 4.2, 7.5), 2.1, 2.1);
    m.addRoundedRect(QRectF(8, 14, 16.7, 13), 4, 4); // palm
    QPainterPath pulgar;
    pulgar.moveTo(9, 18);
    pulgar.cubicTo(6, 16, 3, 15, 2.5, 17.5);
    pulgar.cubicTo(2.5, 19.5, 6, 23, 9, 26);
    pulgar.closeSubpath();
    m.addPath(pulgar);
    // With winding fill the overlapping pieces form one union. simplified() then gives a single
    // contour, so the black pen strokes only the outer edge and not the overlaps inside.
    m.setFillRule(Qt::WindingFill);
    const QPainterPath contorno = m.simplified();
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(contorno);
    p.setPen(QPen(QColor(120, 120, 120), 0.7));
    p.drawLine(QPointF(12.8, 14), QPointF(12.8, 17));
    p.drawLine(QPointF(16.8, 14), QPointF(16.8, 17.5));
    p.drawLine(QPointF(20.7, 15), QPointF(20.7, 18));
    p.end();
    QImage img = grande.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    // The hot spot travels with the image as text entries, which the PNG writer stores with the
    // file.
    img.setText(QStringLiteral("HotspotX"), QStringLiteral("10"));
    img.setText(QStringLiteral("HotspotY"), QStringLiteral("1"));
    return img;
}

// A person without a photograph: a soft silhouette, 240 x 320.
QImage anonimo() {
    QImage img(240, 320, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 320);
    g.setColorAt(0, QColor(226, 232, 238));
    g.setColorAt(1, QColor(196, 206, 216));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 164, 180));
    p.drawEllipse(QPointF(120, 128), 52, 60);
    QPainterPath hombros;
    hombros.moveTo(20, 320);
    hombros.cubicTo(24, 236, 70, 206, 120, 206);
    hombros.cubicTo(170, 206, 216, 236, 220, 320);
    hombros.closeSubpath();
    // The shoulder path runs from the bottom-left corner up to the neck at y 206 and down to the
    // bottom-right. closeSubpath closes it along the bottom edge.
    p.drawPath(hombros);
    return img;
}

// A question without a picture: a calm panel with a question mark, 400 x 300.
QImage pregunta() {
    QImage img(400, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, QColor(226, 236, 246));
    g.setColorAt(1, QColor(190, 210, 228));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(58, 98, 142));
    p.drawEllipse(QPointF(200, 150), 92, 92);
    p.setPen(Qt::white);
    p.setFont(fuente(130, true));
    // The 184-px square is centred on the circle: 108 + 92 = 200 and 58 + 92 = 150.
    p.drawText(QRect(108, 58, 184, 184), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

// A short two-note chime, 16-bit PCM mono at 44.1 kHz, 0.7 s.
QByteArray bien() {
    const int frecuencia = 44100;
    // 44100 × 7 / 10 = 30870 samples of 2 bytes, 61740 data bytes.
    const int muestras = frecuencia * 7 / 10;
    QByteArray datos(muestras * 2, '\0');
    auto* s = reinterpret_cast<qint16*>(datos.data());
    struct Nota {
        double inicio, hz;
    };
    // The second note starts 0.11 s after the first and overlaps its decay.
    const Nota notas[] = {{0.0, 880.0}, {0.11, 1318.51}};
    for (int i = 0; i < muestras; ++i) {
        const double t = double(i) / frecuencia;
        double v = 0;
        for (const Nota& n : notas) {
            const double u = t - n.inicio;
            if (u < 0)
                continue;
            // A linear attack over 5 ms (u = 0.0025 gives 0.5), then exponential decay. The
            // overtone at twice the frequency has a quarter of the amplitude and dies out faster.
            const double ataque = std::min(1.0, u / 0.005);
            const double env = ataque * std::exp(-u * 6.5);
            v += env *
                 (std::sin(2 * M_PI * n.hz * u) + 0.25 * std::sin(4 * M_PI * n.hz * u) * std::exp(-u * 10));
        }
        // A fade over the last 30 ms: t = 0.685 gives 0.5. The last sample is at t ≈ 0.69998, so
        // it ends near zero.
        const double fin = std::min(1.0, (0.7 - t) / 0.03); // no click at the end
        // A gain of 0.30 keeps the sum of both notes low, and the clamp bounds any peak before it
        // is scaled to the 16-bit range.
        s[i] = qToLittleEndian(qint16(std::lround(std::clamp(v * 0.30 * fin, -1.0, 1.0) * 32767)));
    }
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 2);
    };
    wav.append("RIFF");
    // The RIFF size is the file length minus 8: 36 header bytes after this field plus the data.
    u32(quint32(36 + datos.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(frecuencia);
    // Byte rate is 44100 × 2 for mono 16-bit. Block align is 2 bytes and sample width is 16 bits.
    u32(frecuencia * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(datos.size()));
    wav.append(datos);
    return wav;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the generator run without a display, unless the environment
    // already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: generar_recursos <carpeta de salida>\n");
        return 2;
    }
    g_salida = QString::fromLocal8Bit(argv[1]);
    // If the folder cannot be made, every save below fails and reports its path.
    QDir().mkpath(g_salida);

    // Each guardar call comes before && bien_, so it runs even after an earlier failure. The
    // result is 1 if any asset other than the icons fails.
    bool bien_ = guardar(fondo(), QStringLiteral("wap.bin"), "JPEG", 90);
    bien_ = guardar(panel(), QStringLiteral("panel.png"), "PNG") && bien_;
    iconos();
    bien_ = guardar(mano(), QStringLiteral("mano.png"), "PNG") && bien_;
    bien_ = guardar(anonimo(), QStringLiteral("Anonimo.jpg"), "JPEG", 92) && bien_;
    bien_ = guardar(pregunta(), QStringLiteral("Pregunta.jpg"), "JPEG", 92) && bien_;
    QFile wav(g_salida + QStringLiteral("/Bien.wav"));
    // If the file cannot be opened, nothing is written and the result is a failure.
    bien_ = wav.open(QIODevice::WriteOnly | QIODevice::Truncate) && wav.write(bien()) > 0 && bien_;
    return bien_ ? 0 : 1;
}
