/*
 * Answers the hover logic's pointer questions from Qt's cursor position and widget lookup.
 */
#include "Puntero.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

QPoint PunteroSistema::posicion() const {
    return QCursor::pos();
}

QWidget* PunteroSistema::ventanaEn(QPoint posicion) const {
    return QApplication::widgetAt(posicion);
}
