#pragma once

#include "LectorHuellas.h"

#include <QTimer>

#include <functional>

// A reader that the test or the demo scripts: it answers only what it is told to, and posts its
// signals like the real one.
class LectorHuellasFalso final : public LectorHuellas {
    Q_OBJECT
public:
    using LectorHuellas::LectorHuellas;

    qint32 estado() const override { return m_estado; }
    void capturar() override;
    void detener() override;
    bool muestraLista() const override { return m_lista; }
    QImage muestra() const override { return m_lista ? m_muestra : QImage(); }

    // The status a reader that does not start reports (any non-zero value); 0 puts it right.
    void fijarEstado(qint32 estado) { m_estado = estado; }
    // A finger on the reader: with a capture waiting, the sample becomes ready (signal posted).
    void ponerDedo(const QImage& muestra);
    // A scan too poor to use (reintentar) or a reader that stops working, while a capture waits.
    void fallar(bool reintentar);

    bool esperando() const { return m_esperando; }
    int capturas() const { return m_capturas; }
    int detenciones() const { return m_detenciones; }

private:
    void publicar(std::function<void()> aviso);

    qint32 m_estado = 0;
    quint64 m_generacion = 0;
    bool m_esperando = false;
    bool m_lista = false;
    QImage m_muestra;
    int m_capturas = 0;
    int m_detenciones = 0;
};
