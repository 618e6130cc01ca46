/*
 * Builds the sunken preview box and its stretching image control from twips, keeps the last
 * picture handed over, and renders the stored image from that picture rather than from the screen.
 */
#include "CuadroVista.h"

#include "Twips.h"

#include <QLabel>
#include <QPainter>

CuadroVista::CuadroVista(QRectF cajaTwips, QSizeF imagenTwips, QWidget* padre)
    : QFrame(padre), m_cajaTwips(cajaTwips), m_imagenTwips(imagenTwips) {
    setObjectName(QStringLiteral("P1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setGeometry(Twips::rect(cajaTwips.left(), cajaTwips.top(), cajaTwips.width(), cajaTwips.height()));
    m_im1 = new QLabel(this);
    m_im1->setObjectName(QStringLiteral("Im1"));
    m_im1->setScaledContents(true);
    // The image control starts just inside the frame's border, offset by the line width on each
    // side.
    m_im1->setGeometry(lineWidth(), lineWidth(), Twips::aPixeles(imagenTwips.width()),
                       Twips::aPixeles(imagenTwips.height()));
}

void CuadroVista::fijarImagen(const QImage& imagen) {
    m_imagen = imagen;
    m_im1->setPixmap(imagen.isNull() ? QPixmap() : QPixmap::fromImage(imagen));
}

QImage CuadroVista::renderizar() const {
    QImage resultado(Twips::aPixeles(m_cajaTwips.width()), Twips::aPixeles(m_cajaTwips.height()),
                     QImage::Format_RGB32);
    // The window colour fills the whole box first, so it shows wherever the image area is smaller
    // than the box.
    resultado.fill(palette().color(QPalette::Base));
    if (!m_imagen.isNull()) {
        QPainter p(&resultado);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(
            QRect(0, 0, Twips::aPixeles(m_imagenTwips.width()), Twips::aPixeles(m_imagenTwips.height())),
            m_imagen);
    }
    return resultado;
}
