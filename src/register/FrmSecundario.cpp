#include "FrmSecundario.h"

#include "Estacion.h"
#include "Fondo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

FrmSecundario::FrmSecundario(const Estacion& estacion, QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::FramelessWindowHint), m_estacion(estacion) {
    setObjectName(QStringLiteral("FrmSecundario"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(12165 / 15, 8340 / 15);
    // Closing the main menu ends the program even while this window is up.
    setAttribute(Qt::WA_QuitOnClose, false);
}

std::optional<QRect> FrmSecundario::pantallaALaDerecha(const QRect& primaria, const QList<QRect>& pantallas) {
    const int borde = primaria.x() + primaria.width();
    for (const QRect& r : pantallas) {
        if (r != primaria && r.x() == borde)
            return r;
    }
    return std::nullopt;
}

void FrmSecundario::cargar() {
    m_imagen = CargarImagen(m_estacion.enPrograma(QStringLiteral("\\wap.bin")));

    QScreen* primaria = QGuiApplication::primaryScreen();
    if (!primaria)
        return;
    QList<QRect> geometrias;
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    for (QScreen* s : pantallas)
        geometrias.append(s->geometry());
    const std::optional<QRect> derecha = pantallaALaDerecha(primaria->geometry(), geometrias);
    if (!derecha)
        return;
    for (QScreen* s : pantallas) {
        if (s->geometry() == *derecha) {
            setScreen(s);
            // Without a window manager nobody maximizes the window: it takes the monitor itself,
            // as the main menu takes the primary screen.
            setGeometry(s->availableGeometry());
            break;
        }
    }
    showMaximized();
}

void FrmSecundario::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // A form's picture sits at its top-left corner, unscaled.
    if (!m_imagen.isNull())
        p.drawImage(0, 0, m_imagen);
}
