#include "Escaner.h"

#include "Dialogos.h"

Escaner::~Escaner() = default;

bool ElegirFuenteDeCaptura(Escaner& escaner, Dialogos& dialogos, QWidget* propietario) {
    const Escaner::Eleccion eleccion = escaner.elegirFuente(propietario);
    // Without a word the command would look broken: nothing tells the operator to plug one in.
    if (eleccion == Escaner::Eleccion::SinFuentes)
        dialogos.aviso(propietario, QStringLiteral("No se encontró ningún escáner."),
                       Dialogos::Icono::Exclamacion);
    return eleccion == Escaner::Eleccion::Elegida;
}
