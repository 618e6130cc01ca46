#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QWidget;

// The outline animation of a window opening from, or closing to, the mouse pointer (module mdlAnime).
namespace mdlAnime {

// Screen pixels, edges as numbers: right = left + width, bottom = top + height.
struct Rectangulo {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    friend bool operator==(const Rectangulo&, const Rectangulo&) = default;
};

// The outlines from a towards b in n steps. Each step moves the left and top edges by the n-th part
// of the distance between the two left (top) edges and the right and bottom edges by that plus the
// n-th part of the difference in width (height), rounding every edge half to even after every
// step; the rounding accumulates, so the last outline may miss b by a few pixels. n outlines.
QList<Rectangulo> PasosContorno(const Rectangulo& a, const Rectangulo& b, int n = 10);

// The four 1-pixel bands (top, right, bottom, left) that draw the outline of c; a band without
// area (an outline shrunk to a point) is empty.
QList<QRect> BandasContorno(const Rectangulo& c);

// The state of the module for the whole run: the pointer position saved by the last opening
// ((0, 0) before any) and the outline colour of the last animation.
QPoint PunteroGuardado();
QColor ColorContorno();

} // namespace mdlAnime

// AnimarVentana: modo 1 saves the pointer position and draws ten outlines from it to the form;
// modo 0 draws ten outlines from the form to the position saved by the last opening ((0, 0) when
// none) and then closes the form; any other mode draws nothing. The outlines are drawn one every
// pausa milliseconds on a top-most, input-transparent overlay over the primary screen, and stay until
// the overlay is removed one pause after the last; the call returns at once (the steps run on a
// timer). The outline colour is the form's QPalette::WindowText colour. The fourth argument is not
// used.
void AnimarVentana(QWidget* formulario, qint32 modo, qint32 pausa, qint32 sinUso = 0);
