#pragma once

#include "RecursosFormulario.h"

#include <QFont>
#include <QRect>
#include <QString>

class Estacion;
class QColor;
class QCursor;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small helpers the dialogs build their forms with.

// Design positions are in twips, 15 to the pixel.
inline QRect Twips(int l, int t, int w, int h) {
    return QRect(l / 15, t / 15, w / 15, h / 15);
}

QFont Fuente(const QString& familia, double puntos, bool negrita, bool subrayada = false);

// A widget's background or text colour, through its palette (the background then painted).
void ColorDeFondo(QWidget* w, const QColor& color);
void ColorDeTexto(QWidget* w, const QColor& color);

// A caption. Texts may come from the database or a device: shown as they are, never read as markup.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QRect& donde, const QString& texto,
                 const QFont& fuente, const QColor& color);

// The design's boxes were measured for a narrower font than this platform's: a caption grows to
// the room its text needs (the controls beside it start well clear of it), never shrinks.
void AjustarAlTexto(QLabel* l);

// A command button. It never answers Enter by itself: the operator presses the command he means.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QRect& donde);

// The title bar across the top of a dialog's panel (BarraTituloDialogo) as a picture control.
QLabel* BarraTitulo(QWidget* panel, const QString& nombre, const QRect& donde);
// The close picture ImgSalir of a dialog's title bar (MarcaCerrar), with the hand pointer.
QLabel* ImagenSalir(QWidget* panel, const QRect& donde, const QCursor& mano);

// A box for a column of the catalog takes no more than the column does (ancho characters, from
// De1::columnaTexto; 0 any length): the box's own limit only narrows.
void LimitarCaja(QLineEdit* caja, int ancho);
// A stored text is shown whole, though longer than its box takes: the box's limit grows to it (a
// QLineEdit cuts what it shows to its limit). What does not fit its column is refused at the save.
void MostrarEntero(QLineEdit* caja, const QString& texto);

// Enter and Esc, which a QDialog would take as its default button and its cancel: dialogs that
// close only through their own commands swallow them.
bool TeclaDeBotonPorDefecto(const QKeyEvent* evento);
