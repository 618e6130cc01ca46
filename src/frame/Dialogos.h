#pragma once

#include <QString>
#include <optional>

class QWidget;

// Every message box, text prompt and file chooser of the program goes through this interface, so
// that tests answer them from a script. Texts, icons, buttons and titles are passed exactly as the
// screens give them.
class Dialogos {
public:
    enum class Icono { Ninguno, Informacion, Exclamacion, Critico, Pregunta };
    enum class Botones { Aceptar, AceptarCancelar, SiNo };
    enum class Respuesta { Aceptar, Cancelar, Si, No };

    virtual ~Dialogos() = default;

    virtual Respuesta mensaje(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                              const QString& titulo) = 0;
    // A question whose careless answer loses work: Esc, Enter and the focused button all give
    // `segura`, so a key pressed out of habit (the operator's Space all through a test) loses nothing.
    virtual Respuesta preguntar(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                                const QString& titulo, Respuesta segura) = 0;
    // The typed text, or nothing when the operator cancels.
    virtual std::optional<QString> pedirTexto(QWidget* padre, const QString& texto, const QString& titulo,
                                              const QString& inicial) = 0;
    // A local path, or empty when the operator cancels.
    virtual QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& carpeta,
                                  const QString& filtro) = 0;

    // Shorthand for the plain notices (OK button only).
    void aviso(QWidget* padre, const QString& texto, Icono icono, const QString& titulo = QString()) {
        mensaje(padre, texto, Botones::Aceptar, icono, titulo);
    }
};

// The real thing: Qt's message box, input dialog and file dialog.
class DialogosQt final : public Dialogos {
public:
    Respuesta mensaje(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                      const QString& titulo) override;
    Respuesta preguntar(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                        const QString& titulo, Respuesta segura) override;
    std::optional<QString> pedirTexto(QWidget* padre, const QString& texto, const QString& titulo,
                                      const QString& inicial) override;
    QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& carpeta,
                          const QString& filtro) override;
};
