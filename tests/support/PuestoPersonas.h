#pragma once

#include "BaseDemo.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "MensajesGuionados.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

// What the person dialog needs around it in a test: the demo database with groups on a station of
// its own, the person image store's folders under RutaTemplates ("C:\Zunderbalk\Templates", set
// here), the program folder's anonymous picture, scripted messages, the fake clock and sound, and
// the Entorno over them.
struct PuestoPersonas {
    PuestoPersonas();

    // False when the store's folders or the anonymous picture could not be made.
    bool valido() const { return m_valido; }
    EstacionTemporal& est() { return *base.estacionTemporal(); }

    BaseDemo base{BaseDemo::Contenido::DemoConGrupos};
    RelojFalso reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    MensajesGuionados mensajes;
    SonidoFalso sonido;
    Entorno entorno{est().estacion(), est().ini(), base.de1(), mensajes, reloj, sonido};

private:
    bool m_valido = false;
};
