#pragma once

#include "Twips.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <initializer_list>

// What the capture dialogs build and do alike.
namespace ControlesCaptura {

// A button placed by its design values in twips. No button of these dialogs becomes the default
// just by taking the focus.
inline QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, QRect twips) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    b->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    return b;
}

// A fixed tool window: small title bar with a close box only, not in the taskbar, client area of
// the design's size.
// The design's captions are sized for a narrow 8-point sans serif; in the desktop's usual font the
// scroll bars would cover the end of "Contraste".
inline void ventanaHerramienta(QDialog* d, int anchoTwips, int altoTwips) {
    d->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setFixedSize(Twips::aPixeles(anchoTwips), Twips::aPixeles(altoTwips));
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSizeF(8);
    d->setFont(letra);
}

// Maximized from the start. The screen's free area is also set as the geometry, so the window
// fills it where no window manager applies the maximized state.
inline void maximizar(QWidget* w) {
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        w->setGeometry(pantalla->availableGeometry());
    w->setWindowState(Qt::WindowMaximized);
}

inline void centrarEnPantalla(QWidget* w) {
    if (QScreen* pantalla = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        QRect marco = w->frameGeometry();
        marco.moveCenter(area.center());
        w->move(marco.topLeft());
    }
}

// The Tab order, first to last.
inline void ordenTab(std::initializer_list<QWidget*> orden) {
    QWidget* anterior = nullptr;
    for (QWidget* w : orden) {
        if (anterior)
            QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

// Removes a working file; a missing file is not an error.
inline void borrar(const QString& rutaLocal) {
    QFile::remove(rutaLocal);
}

} // namespace ControlesCaptura
