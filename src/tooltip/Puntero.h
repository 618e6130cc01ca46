#pragma once

#include <QPoint>

class QWidget;

// Where the mouse pointer is and what lies under it, as the tooltip's hover logic asks. Tests pass a
// fake that they move by hand.
class Puntero {
public:
    virtual ~Puntero() = default;
    // The pointer's position in screen pixels.
    virtual QPoint posicion() const = 0;
    // The deepest visible widget of this program at a screen position, or null.
    virtual QWidget* ventanaEn(QPoint posicion) const = 0;
};

class PunteroSistema final : public Puntero {
public:
    QPoint posicion() const override;
    QWidget* ventanaEn(QPoint posicion) const override;
};
