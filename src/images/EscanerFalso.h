#pragma once

#include "Escaner.h"

#include <QList>

// A scanner for tests: each acquisition hands out the next scripted image (a null image fails),
// and the source chooser answers as told.
class EscanerFalso final : public Escaner {
public:
    Eleccion eleccion = Eleccion::Elegida; // what elegirFuente answers
    QList<QImage> imagenes;                // taken in order; an empty queue fails
    int fuentesElegidas = 0;               // calls of elegirFuente
    int adquisiciones = 0;                 // calls of adquirir
    Modo ultimoModo = Modo::DelDispositivo; // what the last acquisition asked for

    Eleccion elegirFuente(QWidget* propietario) override;
    QImage adquirir(Modo modo) override;
    QString ultimoError() const override { return m_error; }

private:
    QString m_error;
};
