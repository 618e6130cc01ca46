#pragma once

#include "Sonido.h"

#include <QStringList>

// For tests: remembers what it was asked to play, in order, and plays nothing.
class SonidoFalso final : public Sonido {
public:
    void reproducir(const QString& rutaLocal) override { m_reproducidos << rutaLocal; }
    const QStringList& reproducidos() const { return m_reproducidos; }
    void limpiar() { m_reproducidos.clear(); }

private:
    QStringList m_reproducidos;
};
