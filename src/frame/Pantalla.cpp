#include "Pantalla.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

void SiempreVisible(QWidget* ventana, bool siempre) {
    if (!ventana)
        return;
    QWidget* w = ventana->window();
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == siempre)
        return;
    // Changing a window flag recreates the native window and hides it; put it back as it was.
    const bool visible = w->isVisible();
    const Qt::WindowStates estado = w->windowState();
    const QRect geometria = w->geometry();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, siempre);
    if (!(estado & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        w->setGeometry(geometria);
    w->setWindowState(estado);
    if (visible)
        w->show();
}

QImage CapturarEscritorio(bool ajustar, const QWidget* ventanaPropia, const QColor& relleno) {
    QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect(0, 0, 1, 1);

    QImage captura;
    if (pantalla && QGuiApplication::platformName() == QLatin1String("xcb"))
        captura = pantalla->grabWindow(0).toImage();
    if (captura.isNull()) {
        // No screen grab here: the program's own window stands for the screen, where it lies.
        captura = QImage(area.size(), QImage::Format_RGB32);
        captura.fill(Qt::black);
        if (ventanaPropia) {
            const QWidget* superior = ventanaPropia->window();
            const QPixmap propia = const_cast<QWidget*>(superior)->grab();
            QPainter p(&captura);
            p.drawPixmap(superior->mapToGlobal(QPoint(0, 0)) - area.topLeft(), propia);
        }
    }
    // Logical pixels, as the windows that paint it measure themselves.
    if (captura.size() != area.size())
        captura = captura.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    captura.setDevicePixelRatio(1.0);
    captura.convertTo(QImage::Format_RGB32);
    if (!ajustar)
        return captura;

    QImage caja(area.width() + 5, area.height() + 5, QImage::Format_RGB32);
    caja.fill(relleno);
    QPainter p(&caja);
    p.drawImage(0, 0, captura);
    p.end();
    return caja;
}
