/*
 * Scripted scanner: each call is counted, the chooser answers as set, and each acquisition takes
 * the next queued image.
 */
#include "EscanerFalso.h"

Escaner::Eleccion EscanerFalso::elegirFuente(QWidget*) {
    ++fuentesElegidas;
    return eleccion;
}

QImage EscanerFalso::adquirir(Modo modo) {
    ++adquisiciones;
    ultimoModo = modo;
    const QImage imagen = imagenes.isEmpty() ? QImage() : imagenes.takeFirst();
    // A null image in the queue fails just as an empty queue does, and a good image clears the
    // previous error.
    m_error = imagen.isNull() ? QStringLiteral("sin imagen") : QString();
    return imagen;
}
