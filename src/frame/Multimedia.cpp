#include "Multimedia.h"

#include "ArchivoExterno.h"

#include "Estacion.h"
#include "Sonido.h"

int ReproducirSonido(Sonido& sonido, const Estacion& estacion, const QString& nombreArchivo) {
    const QString ruta =
        estacion.aLocal(estacion.carpetaProgramaWindows() + QLatin1Char('/') + nombreArchivo);
    // The sound library opens the file by its name: it must be a regular file (a FIFO would keep it
    // waiting) of a sound's size.
    if (!ArchivoExterno::esArchivoComun(ruta, MaximoBytesSonido, ArchivoExterno::Enlaces::Seguir))
        return 0;
    sonido.reproducir(ruta);
    return 1;
}
