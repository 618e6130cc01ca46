#include "AnimarVentanaCapa.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

AnimarVentanaCapa::AnimarVentanaCapa(const QList<mdlAnime::Rectangulo>& contornos, const QColor& color,
                                     int pausa, QWidget* cerrarAlFinal)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint),
      m_contornos(contornos), m_color(color), m_cerrar(cerrarAlFinal) {
    setObjectName(QStringLiteral("AnimarVentanaCapa"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->geometry());
    m_timer.setInterval(std::max(0, pausa));
    connect(&m_timer, &QTimer::timeout, this, &AnimarVentanaCapa::paso);
    m_timer.start();
}

void AnimarVentanaCapa::paso() {
    if (m_dibujados >= m_contornos.size()) {
        // The outlines stay one pause after the last, then the screen is as it was.
        m_timer.stop();
        if (m_cerrar)
            m_cerrar->close();
        emit terminada();
        close();
        return;
    }
    // Screen coordinates -> the overlay's own.
    for (const QRect& banda : mdlAnime::BandasContorno(m_contornos.at(m_dibujados)))
        m_region += banda.translated(-geometry().topLeft());
    ++m_dibujados;
    // An empty mask would show the whole overlay: stay hidden until there is something to show.
    if (!m_region.isEmpty()) {
        // The offscreen platform of the tests has no shaped windows; elsewhere only the bands show.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            setMask(m_region);
        if (!isVisible())
            show();
        update();
    }
}

void AnimarVentanaCapa::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const QRect& r : m_region)
        p.fillRect(r, m_color);
}
