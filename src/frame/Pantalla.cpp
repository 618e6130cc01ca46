#include "Pantalla.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void SiempreVisible(QWidget* ventana, bool siempre) {
    if (!ventana)
        return;
    QWidget* w = ventana->window();
    Qt::WindowFlags banderas = w->windowFlags();
    if (banderas.testFlag(Qt::WindowStaysOnTopHint) == siempre)
        return;
    banderas.setFlag(Qt::WindowStaysOnTopHint, siempre);
    QWindow* nativa = w->windowHandle();
    if (!nativa) {
        // No native window yet: the flag is simply taken when the window is first shown.
        w->setWindowFlags(banderas);
        return;
    }
    // QWidget::setWindowFlags would recreate the native window, hiding it on the way, and hiding a
    // dialog ends its exec(). The widget only records the flag; the native window takes it as it is
    // (under X11 the window manager is told through _NET_WM_STATE, without unmapping the window).
    w->overrideWindowFlags(banderas);
    nativa->setFlags(banderas);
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
