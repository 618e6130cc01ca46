/*
 * Finds form pictures, preferring a station's copy in the program folder over the installation's,
 * loads the hand pointer from one, and paints the dialog title bar and close mark in code.
 */
#include "RecursosFormulario.h"

#include "Estacion.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>

QString RecursoFormulario(const Estacion& estacion, const QString& nombre) {
    const QString propio = estacion.enPrograma(QStringLiteral("\\") + nombre);
    if (QFileInfo::exists(propio))
        return propio;
    return QStringLiteral(TREVIMO_SHARE_DIR "/programa/") + nombre;
}

QCursor CursorMano(const Estacion& estacion) {
    const QPixmap mano(RecursoFormulario(estacion, QStringLiteral("mano.png")));
    // The hotspot sits at (10, 1) in the picture; a picture that fails to load leaves a null
    // pixmap, which falls back to the platform cursor.
    return mano.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(mano, 10, 1);
}

QImage BarraTituloDialogo() {
    QImage barra(1024, 24, QImage::Format_RGB32);
    QPainter p(&barra);
    // The gradient runs vertically, from lighter blue at the top to dark blue at the bottom.
    QLinearGradient degradado(0, 0, 0, barra.height());
    degradado.setColorAt(0, QColor(58, 110, 165));
    degradado.setColorAt(1, QColor(10, 36, 106));
    p.fillRect(barra.rect(), degradado);
    p.setPen(QColor(130, 170, 215));
    p.drawLine(0, 0, barra.width() - 1, 0);
    return barra;
}

QImage MarcaCerrar() {
    QImage marca(20, 20, QImage::Format_ARGB32_Premultiplied);
    marca.fill(Qt::transparent);
    QPainter p(&marca);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(200, 50, 40));
    // The 1.5 offsets keep the 1-pixel border's outer edge between pixels 1 and 19, inside the
    // 20-pixel image.
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    return marca;
}
