#include "Multimedia.h"

#include "Estacion.h"
#include "Sonido.h"

#include <QFileInfo>

int ReproducirSonido(Sonido& sonido, const Estacion& estacion, const QString& nombreArchivo) {
    const QString ruta =
        estacion.aLocal(estacion.carpetaProgramaWindows() + QLatin1Char('/') + nombreArchivo);
    if (!QFileInfo(ruta).isFile())
        return 0;
    sonido.reproducir(ruta);
    return 1;
}
