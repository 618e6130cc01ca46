#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>

// Drawing a tooltip's tip, without a window: its shape, its place beside the pointer, its painting
// and its mix with the screen under it. Everything here is in the tip window's pixels (x from 0 at
// the left, y from 0 at the top) unless it says screen.
namespace DibujoTip {

// Stem offsets of the balloon; the rectangle has none.
inline constexpr int Tallo = 17;

// The pixels of one window row that belong to the shape, first to last column; empty when desde >
// hasta.
struct Tramo {
    int desde = 0;
    int hasta = -1;
    bool vacio() const { return desde > hasta; }
    friend bool operator==(const Tramo&, const Tramo&) = default;
};

// The balloon's rows, one per window row, for a body ancho x alto: with vOffset > 0 the stem is on
// top (rows 0 to 16) and the body below, otherwise the body on top and the stem under it; hOffset > 0
// puts the stem's straight edge at column 18, otherwise at column ancho - 18. The corners lose, from
// the body's outermost row inwards, 5, 4, 2, 1, 1 pixels (top left) and 5, 3, 2, 1, 1 (the others).
// Meant for bodies of at least 40 x 10 pixels; smaller ones still give a shape within the window.
QList<Tramo> FilasGlobo(int ancho, int alto, int vOffset, int hOffset);
QRegion RegionDeFilas(const QList<Tramo>& filas);

// Where a tip of the given body goes for the pointer at `puntero` on a screen of `pantalla`: to the
// pointer's right unless it would pass the right edge, above the pointer whenever 20 pixels are to
// spare above it (or there is no room below). The window rectangle includes the stem.
struct Colocacion {
    int TipX = 0;
    int TipY = 0;
    int HOffset = 0;
    int VOffset = 0;
    QRect ventana;
};
Colocacion ColocarTip(QPoint puntero, int TipWidth, int TipHeight, QSize pantalla, bool globo);

// One entry of each mixing table: the smaller of i + j and 255, and v x p / 100 rounded to the nearest
// whole number, halves to the even one (v 0..255, p 0..100).
quint8 Suma(int i, int j);
quint8 Porcentaje(int v, int p);

// Every colour byte of tip becomes Suma(Porcentaje(screen, 100 - alfa), Porcentaje(tip, alfa)).
// Both images Format_RGB32 or ARGB32 of one size; alfa is clamped to 0..100.
void MezclarConPantalla(QImage& tip, const QImage& pantalla, int alfa);

// A 1-pixel border inside the shape: every pixel of the region with a left, right, upper or lower
// neighbour outside it.
void EnmarcarRegion(QImage& imagen, const QRegion& region, QColor color);

// The gradient of `ancho` + 1 one-pixel columns (horizontal) or `alto` + 1 rows from inicio to fin,
// each channel inicio + i x (fin - inicio) / n in single precision, rounded half to even; the last
// column or row falls outside the image.
void PintarDegradado(QImage& imagen, QColor inicio, QColor fin, bool horizontal);

// The program's colour values: 0x00BBGGRR, or with the top bit set the system colour whose index is
// in the lower bits (8 window text, 18 button text, 24 tooltip background, 1 desktop, ...), taken
// from the application's palette.
QColor ColorDeValor(quint32 valor);
quint32 ValorDeColor(QColor color);

// What a tip shows, its properties already resolved.
struct DatosTip {
    int TipWidth = 0;
    int TipHeight = 0;
    int VOffset = 0;
    int HOffset = 0;
    int ToolTipStyle = 0;
    int BackStyle = 1;
    QColor BackColor;
    QColor TextColor;
    QColor GradientColorStart;
    QColor GradientColorEnd;
    QPixmap Picture;
    QFont Font;
    QString TipTitle;
    QString TipText;
    bool conIcono = false;
    QPixmap icono;
    int IconSize = 16;
    int TipAlpha = 100;
};

// The body's size for a title, a text and an icon: the widest of the bold title (with 25 + IconSize
// beside the icon) and the text, plus 20; the heights of both plus IconSize with an icon, plus 13
// when the title has more than blanks. An empty title is measured as one blank.
QSize MedirTip(const QFont& fuente, const QString& titulo, const QString& texto, bool conIcono, int iconSize);

struct TipDibujado {
    QImage imagen;
    // The window's shape for a balloon; empty for the rectangle.
    QRegion forma;
};

// The whole tip window, TipWidth x (TipHeight + |VOffset|): background, border along the shape,
// icon, title, text, mixed with `pantalla` (the screen under the window, same size) by TipAlpha. A
// null `pantalla` (no screen to grab) leaves the tip as painted.
TipDibujado RenderTip(const DatosTip& datos, const QImage& pantalla);

} // namespace DibujoTip
