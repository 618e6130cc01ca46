/*
 * Builds a tooltip's pixels in memory. ColocarTip chooses the window's place and the stem offsets;
 * FilasGlobo turns those offsets into one span per row, which RegionDeFilas unites into the window
 * shape. RenderTip paints background, border, icon, title and text into an image of that size.
 * MedirTip measures a body with the same fonts and measuring device the drawing uses. The last
 * step blends the image with the screen through two lookup tables that are built once, on first
 * use, and shared by Suma, Porcentaje and MezclarConPantalla.
 */
#include "DibujoTip.h"

#include "Numeros.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <array>
#include <cmath>
#include <cstdlib>

namespace DibujoTip {

namespace {

// Pixels cut from each end of the body's outermost rows, outermost row first.
constexpr std::array<int, 5> EsquinaSuperiorIzquierda{5, 4, 2, 1, 1};
constexpr std::array<int, 5> EsquinaOtra{5, 3, 2, 1, 1};
// Column of the stem's straight edge, counted from the side the stem leans to.
constexpr int BordeTallo = 18;

// Both tables are flat and indexed row by row: suma at i x 256 + j, porcentaje at v x 101 + p, so
// each sum or scaled byte costs one lookup.
struct Tablas {
    std::array<quint8, 256 * 256> suma{};
    std::array<quint8, 256 * 101> porcentaje{};
    Tablas() {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                suma[size_t(i * 256 + j)] = quint8(std::min(i + j, 255));
        for (int v = 0; v < 256; ++v) {
            for (int p = 0; p <= 100; ++p) {
                // Whole numbers only: v x p / 100 exactly, a half going to the even neighbour.
                const int producto = v * p;
                int entero = producto / 100;
                const int resto = producto % 100;
                // For example, v 3 and p 50 give 150, so 1 with rest 50; 1 is odd, so the entry is
                // 2. For v 1 and p 50 the entry is 0 and stays 0.
                if (resto > 50 || (resto == 50 && entero % 2 == 1))
                    ++entero;
                porcentaje[size_t(v * 101 + p)] = quint8(entero);
            }
        }
    }
};

// The tables are a function-local static, about 90 KB, built on the first call only; C++ runs that
// construction once even when the first calls are concurrent.
const Tablas& LasTablas() {
    static const Tablas tablas;
    return tablas;
}

constexpr Qt::Alignment FormatoTexto = Qt::AlignLeft | Qt::AlignTop;

QRect Medida(const QFont& fuente, const QString& texto) {
    // The same resolution as the image the tip is drawn into, so measures and drawing agree.
    static const QImage dispositivo(1, 1, QImage::Format_RGB32);
    // A null rectangle with these flags and no word wrap yields the size the text needs with its
    // line breaks kept, so a multi-line text measures every line.
    return QFontMetrics(fuente, &dispositivo).boundingRect(QRect(), int(FormatoTexto), texto);
}

QFont ConNegrita(QFont fuente, bool negrita) {
    fuente.setBold(negrita);
    return fuente;
}

bool SoloBlancos(const QString& texto) {
    return Numeros::QuitarBlancos(texto).isEmpty();
}

// An empty title is replaced by one blank so that it is measured and drawn as a line of text.
QString TituloMedido(const QString& titulo) {
    return titulo.isEmpty() ? QStringLiteral(" ") : titulo;
}

} // namespace

QList<Tramo> FilasGlobo(int ancho, int alto, int vOffset, int hOffset) {
    // The window height is the body plus the stem: alto 60 with vOffset -17 gives 77 rows, the
    // body in rows 0..59 and the stem in 60..76.
    const int H = alto + std::abs(vOffset);
    QList<Tramo> filas(H);
    const int cuerpoInicio = vOffset > 0 ? vOffset : 0;
    const int cuerpoFin = cuerpoInicio + alto - 1;
    for (int y = cuerpoInicio; y <= cuerpoFin; ++y)
        filas[y] = Tramo{0, ancho - 1};
    // max and min let the narrower cut win when a body under 10 rows has top and bottom cuts
    // landing on the same row.
    for (int k = 0; k < 5 && k < alto; ++k) {
        Tramo& arriba = filas[cuerpoInicio + k];
        arriba.desde = std::max(arriba.desde, EsquinaSuperiorIzquierda[size_t(k)]);
        arriba.hasta = std::min(arriba.hasta, ancho - 1 - EsquinaOtra[size_t(k)]);
        Tramo& abajo = filas[cuerpoFin - k];
        abajo.desde = std::max(abajo.desde, EsquinaOtra[size_t(k)]);
        abajo.hasta = std::min(abajo.hasta, ancho - 1 - EsquinaOtra[size_t(k)]);
    }
    // With no vertical offset there is no stem, and the rows are the body alone.
    if (vOffset == 0)
        return filas;
    const int talloInicio = vOffset > 0 ? 0 : alto;
    for (int y = talloInicio; y < talloInicio + std::abs(vOffset); ++y) {
        // Distance from the stem's point, the row farthest from the body.
        const int d = vOffset > 0 ? y : H - 1 - y;
        // The stem is a right triangle: one pixel at the point, one column wider per row towards
        // the body, its straight edge fixed at BordeTallo. With hOffset 17 and d 16 it spans
        // columns 18 to 34.
        Tramo t = hOffset > 0 ? Tramo{BordeTallo, BordeTallo + d}
                              : Tramo{ancho - BordeTallo - d, ancho - BordeTallo};
        t.desde = std::max(t.desde, 0);
        t.hasta = std::min(t.hasta, ancho - 1);
        filas[y] = t;
    }
    return filas;
}

// Unites one rectangle of height 1 per non-empty row, so the region follows the corner cuts and
// the stem pixel for pixel.
QRegion RegionDeFilas(const QList<Tramo>& filas) {
    QRegion region;
    for (int y = 0; y < filas.size(); ++y)
        if (!filas[y].vacio())
            region += QRect(filas[y].desde, y, filas[y].hasta - filas[y].desde + 1, 1);
    return region;
}

Colocacion ColocarTip(QPoint puntero, int TipWidth, int TipHeight, QSize pantalla, bool globo) {
    Colocacion c;
    // Example: pointer (100, 300), tip 200 x 80, screen 1024 x 768. Since 300 fits, TipX is 101
    // and HOffset 17; since 300 - 80 - 20 >= 0, the tip goes above with TipY 220 and VOffset -17.
    if (puntero.x() + TipWidth > pantalla.width()) {
        c.TipX = puntero.x() - TipWidth;
        c.HOffset = -Tallo;
    } else {
        c.TipX = puntero.x() + 1;
        c.HOffset = Tallo;
    }
    if (puntero.y() + TipHeight > pantalla.height() || puntero.y() - TipHeight - 20 >= 0) {
        c.TipY = puntero.y() - TipHeight;
        c.VOffset = -Tallo;
    } else {
        c.TipY = puntero.y() + 1;
        c.VOffset = Tallo;
    }
    // Without a balloon both offsets are 0, so the window is exactly the body at TipX, TipY.
    if (!globo)
        c.HOffset = c.VOffset = 0;
    // In the example above this is 84, 203, 200 x 97: the body moved by the offsets and made 17
    // rows taller for the stem.
    c.ventana = QRect(c.TipX - c.HOffset, c.TipY + c.VOffset, TipWidth, TipHeight + std::abs(c.VOffset));
    return c;
}

// i and j must be in 0..255, v in 0..255 and p in 0..100; the tables hold no other entries.
quint8 Suma(int i, int j) {
    return LasTablas().suma[size_t(i * 256 + j)];
}

quint8 Porcentaje(int v, int p) {
    return LasTablas().porcentaje[size_t(v * 101 + p)];
}

void MezclarConPantalla(QImage& tip, const QImage& pantalla, int alfa) {
    alfa = std::clamp(alfa, 0, 100);
    const Tablas& t = LasTablas();
    // With alfa 50, screen byte 200 and tip byte 100, the table values 100 and 50 sum to 150. alfa
    // 100 keeps the tip's byte, and alfa 0 takes the screen's.
    const auto mezcla = [&](int fondo, int frente) {
        return t.suma[size_t(t.porcentaje[size_t(fondo * 101 + 100 - alfa)] * 256 +
                             t.porcentaje[size_t(frente * 101 + alfa)])];
    };
    // The tip is converted so that every pixel can be read and written as one QRgb word; the
    // screen is copied to RGB32 for the same reason.
    if (tip.format() != QImage::Format_RGB32 && tip.format() != QImage::Format_ARGB32)
        tip.convertTo(QImage::Format_RGB32);
    const QImage fondo = pantalla.convertToFormat(QImage::Format_RGB32);
    // Only the overlap of the two images is mixed; tip pixels beyond the screen image keep their
    // painted colour.
    const int ancho = std::min(tip.width(), fondo.width());
    const int alto = std::min(tip.height(), fondo.height());
    for (int y = 0; y < alto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(tip.scanLine(y));
        const auto* debajo = reinterpret_cast<const QRgb*>(fondo.constScanLine(y));
        for (int x = 0; x < ancho; ++x) {
            const QRgb a = debajo[x];
            const QRgb b = fila[x];
            // qRgb writes alpha 255, so mixed pixels come out opaque whatever alpha the tip had.
            fila[x] =
                qRgb(mezcla(qRed(a), qRed(b)), mezcla(qGreen(a), qGreen(b)), mezcla(qBlue(a), qBlue(b)));
        }
    }
}

void EnmarcarRegion(QImage& imagen, const QRegion& region, QColor color) {
    // The region is rasterised by painting white through it as a clip, so a pixel is inside
    // exactly when its mask byte is nonzero.
    QImage mascara(imagen.size(), QImage::Format_Grayscale8);
    mascara.fill(0);
    {
        QPainter p(&mascara);
        p.setClipRegion(region);
        p.fillRect(mascara.rect(), Qt::white);
    }
    // Pixels beyond the image count as outside, so a region that reaches the image's edge gets its
    // border on the outermost rows and columns.
    const auto dentro = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mascara.width() && y < mascara.height() &&
               mascara.constScanLine(y)[x] != 0;
    };
    const QRgb borde = color.rgb();
    for (int y = 0; y < imagen.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            if (dentro(x, y) &&
                !(dentro(x - 1, y) && dentro(x + 1, y) && dentro(x, y - 1) && dentro(x, y + 1)))
                fila[x] = borde;
    }
}

void PintarDegradado(QImage& imagen, QColor inicio, QColor fin, bool horizontal) {
    // paso divides by n, not n - 1, so fin is never reached inside the image: from 0 to 255 over
    // 100 columns the step is 2.55 and column 99 holds 252. With n at 0, paso stays 0 and nothing
    // is painted.
    const int n = horizontal ? imagen.width() : imagen.height();
    const std::array<int, 3> desde{inicio.red(), inicio.green(), inicio.blue()};
    const std::array<int, 3> hasta{fin.red(), fin.green(), fin.blue()};
    std::array<float, 3> paso{};
    for (size_t c = 0; c < 3; ++c)
        paso[c] = n > 0 ? float(hasta[c] - desde[c]) / float(n) : 0.0f;
    // Column or row n lies just outside the image, as the last line of the gradient does.
    for (int i = 0; i < n; ++i) {
        std::array<int, 3> v{};
        for (size_t c = 0; c < 3; ++c)
            v[c] = std::clamp(int(Numeros::RedondearPar(double(desde[c]) + double(i) * double(paso[c]))), 0,
                              255);
        const QRgb color = qRgb(v[0], v[1], v[2]);
        if (horizontal) {
            for (int y = 0; y < imagen.height(); ++y)
                reinterpret_cast<QRgb*>(imagen.scanLine(y))[i] = color;
        } else {
            auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(i));
            std::fill(fila, fila + imagen.width(), color);
        }
    }
}

QColor ColorDeValor(quint32 valor) {
    if (!(valor & 0x80000000u))
        return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
    const QPalette paleta = QApplication::palette();
    // The lower 31 bits choose the system colour, and any index not listed falls back to the
    // palette's Window colour.
    switch (valor & 0x7FFFFFFFu) {
    case 1: // desktop
        return paleta.color(QPalette::Dark);
    case 5: // window
        return paleta.color(QPalette::Base);
    case 8: // window text
        return paleta.color(QPalette::Text);
    case 13: // selection
        return paleta.color(QPalette::Highlight);
    case 14:
        return paleta.color(QPalette::HighlightedText);
    case 15: // button face
        return paleta.color(QPalette::Button);
    case 18: // button text
        return paleta.color(QPalette::ButtonText);
    case 23: // tooltip text
        return paleta.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return paleta.color(QPalette::ToolTipBase);
    default:
        return paleta.color(QPalette::Window);
    }
}

quint32 ValorDeColor(QColor color) {
    // This inverts only the top-bit-clear case of ColorDeValor: alpha is dropped and the top bit
    // stays clear, so a system colour comes back as its plain RGB value.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QSize MedirTip(const QFont& fuente, const QString& titulo, const QString& texto, bool conIcono,
               int iconSize) {
    // Example: a title of 80 x 16 and a text of 150 x 32 with no icon give 170 x 61, that is
    // max(80, 150) + 20 by 16 + 32 + 13.
    const QRect rTitulo = Medida(ConNegrita(fuente, true), TituloMedido(titulo));
    int ancho = rTitulo.width();
    int alto = rTitulo.height();
    if (conIcono) {
        ancho += 25 + iconSize;
        alto += iconSize;
    }
    const QRect rTexto = Medida(ConNegrita(fuente, false), texto);
    alto += rTexto.height();
    ancho = std::max(ancho, rTexto.width());
    return QSize(ancho + 20, alto + (SoloBlancos(titulo) ? 0 : 13));
}

TipDibujado RenderTip(const DatosTip& d, const QImage& pantalla) {
    const int W = d.TipWidth;
    const int H = d.TipHeight + std::abs(d.VOffset);
    TipDibujado r;
    // A new buffer is black until painted; a tiled background without a picture leaves it so.
    r.imagen = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    r.imagen.fill(Qt::black);
    // The border follows the full rectangle unless a balloon style (ToolTipStyle not 0) swaps in
    // the shape, which also becomes the window's form.
    QRegion borde(0, 0, W, H);
    if (d.ToolTipStyle != 0) {
        r.forma = RegionDeFilas(FilasGlobo(W, d.TipHeight, d.VOffset, d.HOffset));
        borde = r.forma;
    }

    // BackStyle 1 is a solid colour, 4 a tiled picture, and anything else a gradient that is
    // horizontal only for 2. The border comes after the background so the background cannot cover
    // it.
    if (d.BackStyle == 1) {
        r.imagen.fill(d.BackColor);
    } else if (d.BackStyle == 4) {
        if (!d.Picture.isNull()) {
            QPainter p(&r.imagen);
            p.drawTiledPixmap(QRect(0, 0, W, H), d.Picture);
        }
    } else {
        PintarDegradado(r.imagen, d.GradientColorStart, d.GradientColorEnd, d.BackStyle == 2);
    }
    EnmarcarRegion(r.imagen, borde, d.TextColor);

    // s is the body's top row: when the stem is on top (VOffset > 0), the body starts below its
    // VOffset rows.
    const int s = d.VOffset > 0 ? d.VOffset : 0;
    const QString titulo = TituloMedido(d.TipTitle);
    QPainter p(&r.imagen);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (d.conIcono && !d.icono.isNull())
        p.drawPixmap(QRect(12, s + 8, d.IconSize, d.IconSize), d.icono);

    p.setPen(d.TextColor);
    // A rectangle far larger than any tip, together with TextDontClip, places each text by its
    // top-left corner with no clipping.
    const int noLimita = 1 << 15;
    p.setFont(ConNegrita(d.Font, true));
    QPoint esquina = d.conIcono
                         ? QPoint(d.IconSize + s + 20, s + int(Numeros::RedondearPar(d.IconSize / 2.0)) + 1)
                         : QPoint(10, s + 6);
    p.drawText(QRect(esquina, QSize(noLimita, noLimita)), int(FormatoTexto | Qt::TextDontClip), titulo);

    // For example, with s 0, th 16 and no icon, a title with more than blanks puts the text at 16
    // + 3 + 5 = 24, and a blank title puts it at RedondearPar(8 - 5) + 5 = 8.
    const int th = Medida(ConNegrita(d.Font, false), titulo).height();
    int arriba = 0;
    if (!SoloBlancos(titulo))
        arriba = s + th + (d.conIcono ? d.IconSize : 3) + 5;
    else
        arriba = int(Numeros::RedondearPar(s + th / 2.0 - 5)) + 5 + (d.conIcono ? d.IconSize : 0);
    p.setFont(ConNegrita(d.Font, false));
    p.drawText(QRect(QPoint(10, arriba), QSize(noLimita, noLimita)), int(FormatoTexto | Qt::TextDontClip),
               d.TipText);
    p.end();

    // Mixing comes last, so border, icon, title and text are blended with the screen along with
    // the background.
    if (!pantalla.isNull())
        MezclarConPantalla(r.imagen, pantalla, d.TipAlpha);
    return r;
}

} // namespace DibujoTip
