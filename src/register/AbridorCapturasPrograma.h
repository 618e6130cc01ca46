#pragma once

#include "AbridorCapturas.h"

#include <memory>

class Camara;
class Escaner;
class LectorHuellas;
struct Entorno;

// The program's own capture dialogs on the station's devices: the scanner (SANE), the webcam
// (Video4Linux2) and the fingerprint reader (libfprint). Each device is opened at its first use and
// kept for the run, so a machine without one pays nothing until the operator asks for it.
class AbridorCapturasPrograma final : public AbridorCapturas {
public:
    explicit AbridorCapturasPrograma(Entorno& entorno);
    ~AbridorCapturasPrograma() override;

    void obtenerFoto(QWidget& propietario) override;
    void obtenerFirma(QWidget& propietario) override;
    void obtenerHuella(QWidget& propietario) override;

private:
    Escaner& escaner();

    Entorno& m_entorno;
    std::unique_ptr<Escaner> m_escaner;
    std::unique_ptr<Camara> m_camara;
    std::unique_ptr<LectorHuellas> m_lector;
};
