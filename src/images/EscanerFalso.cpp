#include "EscanerFalso.h"

Escaner::Eleccion EscanerFalso::elegirFuente(QWidget*) {
    ++fuentesElegidas;
    return eleccion;
}

QImage EscanerFalso::adquirir() {
    ++adquisiciones;
    const QImage imagen = imagenes.isEmpty() ? QImage() : imagenes.takeFirst();
    m_error = imagen.isNull() ? QStringLiteral("sin imagen") : QString();
    return imagen;
}
