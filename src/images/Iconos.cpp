#include "Iconos.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap lienzo() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    return p;
}

void flecha(QPainter& p, QPointF punta, QPointF desde) {
    p.drawLine(desde, punta);
    const QLineF eje(punta, desde);
    for (int lado : {-35, 35}) {
        QLineF ala(punta, desde);
        ala.setLength(7);
        ala.setAngle(eje.angle() + lado);
        p.drawLine(ala);
    }
}

// A small square with four arrows at its corners, pointing out of it or into it.
QIcon flechas(bool haciaAfuera) {
    QPixmap pixmap = lienzo();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRectF(11, 11, 10, 10));
    const QPointF afuera[4] = {{3, 3}, {29, 3}, {29, 29}, {3, 29}};
    const QPointF adentro[4] = {{10, 10}, {22, 10}, {22, 22}, {10, 22}};
    for (int i = 0; i < 4; ++i)
        flecha(p, haciaAfuera ? afuera[i] : adentro[i], haciaAfuera ? adentro[i] : afuera[i]);
    return QIcon(pixmap);
}

} // namespace

namespace Iconos {

QIcon giro() {
    QPixmap pixmap = lienzo();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor verde(0, 150, 0);
    p.setPen(QPen(verde, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(5, 5, 22, 22), 200 * 16, -290 * 16);
    QPainterPath punta;
    punta.moveTo(21, 1);
    punta.lineTo(31, 8);
    punta.lineTo(20, 13);
    punta.closeSubpath();
    p.fillPath(punta, verde);
    return QIcon(pixmap);
}

QIcon crecer() {
    return flechas(true);
}

QIcon encoger() {
    return flechas(false);
}

QImage trazo(int diametro) {
    QImage imagen(32, 32, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    // Whole pixels only: a pixel is in the disc when its centre lies within the radius.
    const double radio = diametro / 2.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x - 15, dy = y - 16;
            if (dx * dx + dy * dy <= radio * radio)
                imagen.setPixel(x, y, qRgb(0, 0, 0));
        }
    return imagen;
}

QIcon botonTrazo(int diametro) {
    // The disc's centre (15, 16) at the middle of the smaller picture.
    constexpr int desde = LadoBotonTrazo / 2;
    return QIcon(
        QPixmap::fromImage(trazo(diametro).copy(15 - desde, 16 - desde, LadoBotonTrazo, LadoBotonTrazo)));
}

} // namespace Iconos
