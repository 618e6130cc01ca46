#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// A capture dialog's preview box (P1) with the image control that stretches the picture inside it
// (Im1). What the dialog hands over is rendered from the picture at the box's size, never grabbed
// off the screen, so a covered or off-screen dialog still stores the right pixels.
class CuadroVista final : public QFrame {
    Q_OBJECT
public:
    // caja: the box (left, top, width, height) in twips; imagen: the image control's size in twips,
    // at the box's top-left corner.
    CuadroVista(QRectF cajaTwips, QSizeF imagenTwips, QWidget* padre);

    QSizeF tamanoTwips() const { return m_cajaTwips.size(); }
    QImage imagen() const { return m_imagen; }
    void fijarImagen(const QImage& imagen);
    QLabel* im1() const { return m_im1; }

    // The box as stored: its size in twips as whole pixels, the system window colour, the picture
    // stretched over the image control's area (cut where it passes the box).
    QImage renderizar() const;

private:
    QRectF m_cajaTwips;
    QSizeF m_imagenTwips;
    QImage m_imagen;
    QLabel* m_im1;
};
