#pragma once

#include "Dialogos.h"

#include <QList>
#include <QStringList>

#include <functional>

// The scripted prompt: every message box, text prompt and file chooser is recorded, and answered
// from queues the test fills beforehand. An unscripted question gets the safe answer (the one it
// names, else No, Cancel, nothing chosen).
class MensajesGuionados final : public Dialogos {
public:
    struct Mensaje {
        QString texto;
        Botones botones;
        Icono icono;
        QString titulo;
        std::optional<Respuesta> segura; // set for the questions that can lose work
    };

    QList<Respuesta> respuestas; // answers to message boxes, in order
    QStringList textos;          // answers to text prompts; a null QString cancels
    QStringList archivos;        // answers to file choosers

    QList<Mensaje> mensajes;    // what was shown, in order
    // Runs as each message box is shown, before it is answered: what the world does while the
    // operator reads it (a server that comes back).
    std::function<void()> alMostrar;
    QStringList preguntasTexto; // prompts shown
    QStringList titulosArchivo; // file choosers shown

    Respuesta mensaje(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                      const QString& titulo) override;
    Respuesta preguntar(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                        const QString& titulo, Respuesta segura) override;
    std::optional<QString> pedirTexto(QWidget* padre, const QString& texto, const QString& titulo,
                                      const QString& inicial) override;
    QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& carpeta,
                          const QString& filtro) override;

    QString ultimoTexto() const { return mensajes.isEmpty() ? QString() : mensajes.last().texto; }
};
