#pragma once

#include <QImage>
#include <QString>

class Dialogos;
class QWidget;

// The scanner as the capture dialogs use it: the operator chooses a source, then one image is
// taken from it. Both calls block until they are done (the dialogs wait for them).
class Escaner {
public:
    virtual ~Escaner();

    enum class Eleccion {
        Elegida,   // adquirir() uses it
        Cancelada, // the operator chose none
        SinFuentes // the machine has no scanner
    };
    // What an acquisition asks of the device. There is no settings dialog: the device's own
    // defaults hold, except that a photograph is asked for in colour where the device offers it
    // (a device that starts in grey or line art would otherwise give a black-and-white one).
    enum class Modo {
        DelDispositivo, // as the device is set
        Color           // in colour where the device offers it, else as it is set
    };

    // Lets the operator choose the source that adquirir() uses (over `propietario`). Unless one is
    // chosen, the earlier choice, if any, stays.
    virtual Eleccion elegirFuente(QWidget* propietario) = 0;

    // One image from the chosen source (the first source when none was chosen); a null image when
    // there is no source, the device fails or the scan is cancelled. ultimoError() then says why.
    virtual QImage adquirir(Modo modo) = 0;

    virtual QString ultimoError() const = 0;
};

// The source of a capture command: true once one is chosen. When the machine has no scanner the
// operator is told so over `propietario`; a choice he cancelled says nothing.
bool ElegirFuenteDeCaptura(Escaner& escaner, Dialogos& dialogos, QWidget* propietario);
