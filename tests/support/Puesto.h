#pragma once

#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "MensajesGuionados.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

// What a capture dialog needs around it in a test: a station of its own, a database object that
// is never configured, scripted messages, the fake clock and sound, and the Entorno over them.
struct Puesto {
    EstacionTemporal est;
    De1 de1;
    MensajesGuionados mensajes;
    RelojFalso reloj;
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), de1, mensajes, reloj, sonido};
};
