#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class Estacion;
class QCursor;
class QKeyEvent;
class QLabel;
class QWidget;

// Small pieces the dialogs build their forms from.

// Design positions are in twips, 15 to the pixel.
inline QRect Twips(int l, int t, int w, int h) {
    return QRect(l / 15, t / 15, w / 15, h / 15);
}

// The pictures stored with a form (artwork, icons, pointer): a station may keep its own in the
// program folder; otherwise the installation's.
QString RecursoFormulario(const Estacion& estacion, const QString& nombre);

// The hand pointer of links and close pictures.
QCursor CursorMano(const Estacion& estacion);

QFont Fuente(const QString& familia, double puntos, bool negrita, bool subrayada = false);

// The dark title bar across the top of a dialog's panel (its picture is 1024 x 24 pixels).
QLabel* BarraTitulo(QWidget* panel, const QString& nombre, const QRect& donde);
// The 20 x 20 close picture of a dialog's title bar.
QLabel* ImagenSalir(QWidget* panel, const QRect& donde, const QCursor& mano);

// Enter and Esc, which a QDialog would take as its default button and its cancel: dialogs that
// close only through their own commands swallow them.
bool TeclaDeBotonPorDefecto(const QKeyEvent* evento);
