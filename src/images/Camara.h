#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// A video capture layer as the webcam window drives it: drivers by index, one connected at a time,
// its dialog capabilities and video size (there is no display dialog on this platform), its formats and
// adjustable controls, and its current frame. Everything runs on the caller's thread and no call waits for
// the camera: frames are picked up by leerCuadro(), which the preview calls on its timer.
class Camara {
public:
    struct Capacidades {
        int indice = 0;              // the driver's index in controladores()
        bool dialogoFuente = false;  // it has controls to adjust
        bool dialogoFormato = false; // it offers formats to choose from
    };
    // One format the driver offers: a pixel format at one frame size.
    struct Formato {
        quint32 codigo = 0; // the driver's pixel format code
        QString descripcion;
        QSize tamano;
        friend bool operator==(const Formato&, const Formato&) = default;
    };
    // One adjustable control (brightness, contrast, ...).
    struct Control {
        quint32 id = 0;
        QString nombre;
        enum class Tipo { Entero, Booleano, Menu } tipo = Tipo::Entero;
        int minimo = 0;
        int maximo = 0;
        int paso = 1;
        int valor = 0;
        QStringList opciones; // a menu's entries, index minimo upwards
    };

    virtual ~Camara();

    // The capture drivers' names; the driver index is the position in this list (0, 1, ... without
    // gaps, whatever the device numbers are).
    virtual QStringList controladores() = 0;
    // Connects the driver of that index, letting go of the one connected before, and starts its
    // stream. false when no such driver or it cannot be opened; none is connected then, and the
    // reason waits in tomarError(). An error left from an earlier connection is dropped.
    virtual bool conectar(int indice) = 0;
    virtual void desconectar() = 0;
    virtual bool conectada() const = 0;
    // Of the connected driver; nothing when none is connected.
    virtual std::optional<Capacidades> capacidades() const = 0;
    // The video size of the connected driver; empty when none is connected.
    virtual QSize tamanoVideo() const = 0;

    // Picks up the newest frame the driver has ready, if any; true when a new one was taken. Frames
    // that were waiting are never handed out twice: after a call, the next true means a frame the
    // driver finished after this call began.
    virtual bool leerCuadro() = 0;
    // The newest frame taken; null when none has arrived since connecting.
    virtual QImage cuadroActual() const = 0;

    virtual QList<Formato> formatos() const = 0;
    virtual std::optional<Formato> formatoActual() const = 0;
    // Switches the stream to that format; false when the driver refuses it (the old one stays).
    virtual bool fijarFormato(const Formato& formato) = 0;
    virtual QList<Control> controles() const = 0;
    virtual bool fijarControl(quint32 id, int valor) = 0;

    // The text of an error the driver reported while working (a camera unplugged during the
    // preview, say), once: the call clears it. Empty when there is none.
    virtual QString tomarError() = 0;
};
