/*
 * Works out the outlines between the mouse pointer and a form's frame and hands them to an overlay
 * that draws them. The pointer position and outline colour live in file-level state that persists
 * across calls, so a closing call (modo 0) reuses the position saved by the last opening call
 * (modo 1).
 */
#include "AnimarVentana.h"

#include "AnimarVentanaCapa.h"
#include "Numeros.h"

#include <QCursor>
#include <QRect>
#include <QWidget>

namespace {
// The module's state for the whole run.
QPoint g_punteroGuardado(0, 0);
QColor g_colorContorno(Qt::black);

qint32 redondear(double v) {
    return qint32(Numeros::RedondearPar(v));
}
} // namespace

namespace mdlAnime {

QList<Rectangulo> PasosContorno(const Rectangulo& a, const Rectangulo& b, int n) {
    QList<Rectangulo> pasos;
    if (n <= 0)
        return pasos;
    // Per-step increments, e.g. a at left 0 with width 0 and b at left 100 with width 200, n 10:
    // dx is 10 and dw is 20, so left moves 10 and right moves 30 each step.
    const double dx = double(b.left - a.left) / n;
    const double dy = double(b.top - a.top) / n;
    const double dw = double((b.right - b.left) - (a.right - a.left)) / n;
    const double dh = double((b.bottom - b.top) - (a.bottom - a.top)) / n;
    // c carries the rounded edges forward, so each step rounds from the previous rounded value.
    Rectangulo c = a;
    for (int i = 0; i < n; ++i) {
        c.left = redondear(c.left + dx);
        c.right = redondear(c.right + dx + dw);
        c.top = redondear(c.top + dy);
        c.bottom = redondear(c.bottom + dy + dh);
        pasos << c;
    }
    return pasos;
}

QList<QRect> BandasContorno(const Rectangulo& c) {
    constexpr int t = 1;
    // For an outline shrunk to a point (left == right, top == bottom), all four bands come out
    // with zero width or height.
    auto banda = [](qint32 l, qint32 tp, qint32 r, qint32 b) { return QRect(l, tp, r - l, b - tp); };
    QList<QRect> bandas{
        banda(c.left, c.top, c.right, c.top + t), banda(c.right - t, c.top, c.right, c.bottom),
        banda(c.left, c.bottom - t, c.right, c.bottom), banda(c.left, c.top, c.left + t, c.bottom)};
    for (QRect& r : bandas)
        if (r.width() <= 0 || r.height() <= 0)
            r = QRect();
    return bandas;
}

QPoint PunteroGuardado() {
    return g_punteroGuardado;
}
QColor ColorContorno() {
    return g_colorContorno;
}

} // namespace mdlAnime

void AnimarVentana(QWidget* formulario, qint32 modo, qint32 pausa, qint32 /*sinUso*/) {
    using mdlAnime::Rectangulo;
    // A null form or an unknown mode returns before either piece of saved state changes.
    if (!formulario || (modo != 0 && modo != 1))
        return;
    g_colorContorno = formulario->palette().color(QPalette::WindowText);
    if (modo == 1)
        g_punteroGuardado = QCursor::pos();
    const Rectangulo puntero{g_punteroGuardado.x(), g_punteroGuardado.y(), g_punteroGuardado.x(),
                             g_punteroGuardado.y()};
    const QRect marco = formulario->frameGeometry();
    // Built from width and height rather than QRect::right(), which is one less than left + width.
    const Rectangulo ventana{marco.left(), marco.top(), marco.left() + marco.width(),
                             marco.top() + marco.height()};
    const QList<Rectangulo> contornos =
        modo == 1 ? mdlAnime::PasosContorno(puntero, ventana) : mdlAnime::PasosContorno(ventana, puntero);
    // Not owned here: the overlay deletes itself on close, and for modo 0 it is given the form so
    // it can close it at the end.
    new AnimarVentanaCapa(contornos, g_colorContorno, pausa, modo == 0 ? formulario : nullptr);
}
