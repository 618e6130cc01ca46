/*
 * Answers each dialog from the queues the test filled, first in first out, and records what was
 * asked: mensaje and preguntar log into mensajes and run alMostrar before taking an answer, while
 * pedirTexto and elegirArchivo log into their own lists.
 */
#include "MensajesGuionados.h"

Dialogos::Respuesta MensajesGuionados::mensaje(QWidget*, const QString& texto, Botones botones, Icono icono,
                                               const QString& titulo) {
    mensajes.append({texto, botones, icono, titulo, std::nullopt});
    // alMostrar runs before the queue is read, so it may push the very answer this message then
    // receives.
    if (alMostrar)
        alMostrar();
    if (!respuestas.isEmpty())
        return respuestas.takeFirst();
    // Unscripted: OK alone gets Aceptar, OK/Cancel gets Cancelar, yes/no gets No.
    switch (botones) {
    case Botones::Aceptar:
        return Respuesta::Aceptar;
    case Botones::AceptarCancelar:
        return Respuesta::Cancelar;
    case Botones::SiNo:
        return Respuesta::No;
    }
    return Respuesta::Cancelar;
}

Dialogos::Respuesta MensajesGuionados::preguntar(QWidget*, const QString& texto, Botones botones, Icono icono,
                                                 const QString& titulo, Respuesta segura) {
    mensajes.append({texto, botones, icono, titulo, segura});
    if (alMostrar)
        alMostrar();
    return respuestas.isEmpty() ? segura : respuestas.takeFirst();
}

std::optional<QString> MensajesGuionados::pedirTexto(QWidget*, const QString& texto, const QString&,
                                                     const QString&) {
    preguntasTexto.append(texto);
    // An empty queue or a null QString cancels; an empty but non-null string is returned as an
    // answer.
    if (textos.isEmpty())
        return std::nullopt;
    const QString respuesta = textos.takeFirst();
    if (respuesta.isNull())
        return std::nullopt;
    return respuesta;
}

QString MensajesGuionados::elegirArchivo(QWidget*, const QString& titulo, const QString&, const QString&) {
    titulosArchivo.append(titulo);
    return archivos.isEmpty() ? QString() : archivos.takeFirst();
}
