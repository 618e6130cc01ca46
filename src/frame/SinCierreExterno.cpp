#include "SinCierreExterno.h"

#include <QEvent>
#include <QWidget>

void SinCierreExterno::instalar(QWidget* ventana) {
    ventana->installEventFilter(new SinCierreExterno(ventana));
}

bool SinCierreExterno::eventFilter(QObject* objeto, QEvent* evento) {
    // The window system's request reaches the widget as a spontaneous close event; the program's
    // own close() sends one that is not.
    if (evento->type() == QEvent::Close && evento->spontaneous()) {
        evento->ignore();
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}
