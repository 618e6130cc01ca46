#pragma once

#include "AnimarVentana.h"

#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

// The overlay on which AnimarVentana draws its outlines: a frameless, top-most window over the
// primary screen that takes no input and shows only the outlines drawn so far (a shaped window, so
// it needs no compositor). One outline every pause; one pause after the last the overlay closes and
// deletes itself, and the form is closed when the animation was a closing one.
class AnimarVentanaCapa final : public QWidget {
    Q_OBJECT
public:
    AnimarVentanaCapa(const QList<mdlAnime::Rectangulo>& contornos, const QColor& color, int pausa,
                      QWidget* cerrarAlFinal);

    // Outlines drawn so far.
    int dibujados() const { return m_dibujados; }
    // What the overlay shows: the bands of the outlines drawn so far, in its own coordinates.
    QRegion region() const { return m_region; }

signals:
    void terminada();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paso();

    QList<mdlAnime::Rectangulo> m_contornos;
    QColor m_color;
    QRegion m_region;
    QTimer m_timer;
    int m_dibujados = 0;
    QPointer<QWidget> m_cerrar;
};
