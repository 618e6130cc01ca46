/*
 * Returns the station's own copy of a form picture when that file exists, otherwise the
 * installation's copy.
 */
#include "RecursoFormulario.h"

#include "Estacion.h"

#include <QFileInfo>

QString RecursoFormulario(const Estacion& estacion, const QString& nombre) {
    const QString propio = estacion.enPrograma(QStringLiteral("\\") + nombre);
    if (QFileInfo::exists(propio))
        return propio;
    return QStringLiteral(TREVIMO_SHARE_DIR "/programa/") + nombre;
}
