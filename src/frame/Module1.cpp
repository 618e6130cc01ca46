/*
 * Clears a file's attributes through Estacion and returns the same path.
 */
#include "Module1.h"

#include "Estacion.h"

QString QuitarAtributos(const QString& rutaLocal) {
    Estacion::quitarAtributos(rutaLocal);
    return rutaLocal;
}
