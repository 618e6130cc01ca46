#pragma once

class QWidget;

// How the person dialog reaches the capture dialogs. Each call shows one dialog modally over
// `propietario` and returns once it has closed; what the dialog accepted is left as its hand-off
// file in the program folder ("\Foto.jpg", "\Firma.jpg", "\Huella.bmp"), and nothing else is
// returned. A dialog that is cancelled leaves its hand-off file as it was.
class AbridorCapturas {
public:
    virtual ~AbridorCapturas();
    virtual void obtenerFoto(QWidget& propietario) = 0;
    virtual void obtenerFirma(QWidget& propietario) = 0;
    virtual void obtenerHuella(QWidget& propietario) = 0;
};
