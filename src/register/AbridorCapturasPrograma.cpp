/*
 * Opens each capture dialog modally over the given owner and returns once it closes. The scanner,
 * camera and fingerprint reader are each created at their first use and kept for later calls. The
 * photograph and signature dialogs share the one scanner. The photograph dialog also gets a webcam
 * opener, built around the kept camera for that call only.
 */
#include "AbridorCapturasPrograma.h"

#include "AbridorWebcamPrograma.h"
#include "CamaraV4l2.h"
#include "Entorno.h"
#include "EscanerSane.h"
#include "LectorHuellasFprint.h"
#include "ObtenerFirma.h"
#include "ObtenerFoto.h"
#include "ObtenerHuella.h"

AbridorCapturasPrograma::AbridorCapturasPrograma(Entorno& entorno) : m_entorno(entorno) {}

AbridorCapturasPrograma::~AbridorCapturasPrograma() = default;

Escaner& AbridorCapturasPrograma::escaner() {
    // Made by whichever of the photograph or signature dialog opens first, then shared by both.
    if (!m_escaner)
        m_escaner = std::make_unique<EscanerSane>();
    return *m_escaner;
}

void AbridorCapturasPrograma::obtenerFoto(QWidget& propietario) {
    if (!m_camara)
        m_camara = std::make_unique<CamaraV4l2>();
    // The webcam's frame folder lives exactly as long as the photograph dialog.
    AbridorWebcamPrograma webcam(*m_camara, m_entorno.dialogos, m_entorno.reloj);
    ObtenerFoto dialogo(m_entorno, escaner(), webcam, &propietario);
    dialogo.exec();
}

void AbridorCapturasPrograma::obtenerFirma(QWidget& propietario) {
    ObtenerFirma dialogo(m_entorno, escaner(), &propietario);
    dialogo.exec();
}

void AbridorCapturasPrograma::obtenerHuella(QWidget& propietario) {
    if (!m_lector)
        m_lector = std::make_unique<LectorHuellasFprint>();
    ObtenerHuella dialogo(m_entorno, *m_lector, &propietario);
    dialogo.exec();
}
