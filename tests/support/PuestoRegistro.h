#pragma once

#include "BaseDemo.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "MensajesGuionados.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QByteArray>
#include <QColor>

// The register on a station of its own: the demo database with its groups, the image store's
// folders under the templates folder (RutaTemplates points there), the program's stand-in
// photograph, the fake clock, scripted messages and the Entorno over them.
struct PuestoRegistro {
    PuestoRegistro();
    EstacionTemporal& est() { return *base.estacionTemporal(); }

    BaseDemo base{BaseDemo::Contenido::DemoConGrupos};
    RelojFalso reloj;
    MensajesGuionados mensajes;
    SonidoFalso sonido;
    Entorno entorno{est().estacion(), est().ini(), base.de1(), mensajes, reloj, sonido};
};

// A small picture of one colour as JPEG bytes, as a capture dialog hands it over.
QByteArray JpegDeColor(const QColor& color);

// What the capture dialogs would have handed over: a photograph and a signature. False when a
// file could not be written.
bool EntregarFotoYFirma(EstacionTemporal& est);
