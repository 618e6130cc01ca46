/*
 * Simulates a reader under a test's or demo's control: capturar() opens a wait, ponerDedo() or
 * fallar() settles it, and publicar() posts each signal, dropping it when a later capturar() or
 * detener() has raised the generation.
 */
#include "LectorHuellasFalso.h"

void LectorHuellasFalso::capturar() {
    ++m_capturas;
    ++m_generacion;
    m_lista = false;
    // A reader already failing does not wait and reports the failure at once, still posted.
    m_esperando = m_estado == 0;
    if (m_estado != 0)
        publicar([this] { emit fallo(false, QStringLiteral("lector simulado sin iniciar")); });
}

void LectorHuellasFalso::detener() {
    ++m_detenciones;
    ++m_generacion;
    m_esperando = false;
}

void LectorHuellasFalso::ponerDedo(const QImage& muestra) {
    if (!m_esperando)
        return;
    m_esperando = false;
    m_muestra = muestra.convertToFormat(QImage::Format_Grayscale8);
    publicar([this] {
        // The sample counts as ready only when the posted notice runs, so a stopped capture never
        // exposes it.
        m_lista = true;
        emit muestraObtenida();
    });
}

void LectorHuellasFalso::fallar(bool reintentar) {
    if (!m_esperando)
        return;
    m_esperando = false;
    if (!reintentar)
        m_estado = 2;
    publicar([this, reintentar] { emit fallo(reintentar, QStringLiteral("fallo simulado")); });
}

void LectorHuellasFalso::publicar(std::function<void()> aviso) {
    // Like the real reader: a capture stopped or started again hears nothing of the earlier one.
    QTimer::singleShot(0, this, [this, generacion = m_generacion, aviso = std::move(aviso)] {
        if (generacion == m_generacion)
            aviso();
    });
}
