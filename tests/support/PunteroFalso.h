#pragma once

#include "Puntero.h"

#include <QPointer>
#include <QWidget>

// A pointer that stands where the test puts it, over the widget the test names.
class PunteroFalso final : public Puntero {
public:
    QPoint posicion() const override { return m_posicion; }
    QWidget* ventanaEn(QPoint posicion) const override {
        return posicion == m_posicion ? m_sobre.data() : nullptr;
    }

    void poner(QPoint posicion, QWidget* sobre) {
        m_posicion = posicion;
        m_sobre = sobre;
    }

private:
    QPoint m_posicion;
    QPointer<QWidget> m_sobre;
};
