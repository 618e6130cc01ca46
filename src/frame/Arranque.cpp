/*
 * Runs the start-up steps that precede the main menu. ocuparEstacion takes the station for this
 * copy, or reports to the operator why it cannot. Main then sets the process-wide globals, points
 * de1 at its data source from the settings file and upgrades the schema. ResponsableActual is set
 * only after the upgrade succeeds.
 */
#include "Arranque.h"

#include "ArchivoIni.h"
#include "De1.h"
#include "Dialogos.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Globales.h"
#include "Numeros.h"

#include <QFileInfo>

QString Arranque::rutaTemplates(const Estacion& estacion, const ArchivoIni& ini) {
    // A missing "Red" key reads as "ERROR", which gives "ERROR\Templates"; the program folder is
    // used only when that path does not exist.
    const QString enRed =
        ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Red")) + QStringLiteral("\\Templates");
    // A file of that name passes too, as a directory listing of the exact path would.
    if (QFileInfo::exists(estacion.aLocal(enRed)))
        return enRed;
    return estacion.carpetaProgramaWindows() + QStringLiteral("\\Templates");
}

qint32 Arranque::responsable(const QString& lineaComandos) {
    // A failed conversion at either step ends as an empty optional, so the result is 0.
    return Numeros::A32(Numeros::NumeroInicial(lineaComandos)).value_or(0);
}

std::unique_ptr<CopiaUnica> Arranque::ocuparEstacion(const Estacion& estacion, Dialogos& dialogos,
                                                     const QString& titulo) {
    auto copia = std::make_unique<CopiaUnica>(estacion);
    if (copia->tomada())
        return copia;
    // Both branches return null; only the icon and the text differ, telling a copy already running
    // apart from a folder that could not be taken.
    if (copia->ocupada())
        dialogos.aviso(nullptr, QStringLiteral("El programa ya está abierto en esta estación."),
                       Dialogos::Icono::Exclamacion, titulo);
    else
        dialogos.aviso(nullptr, copia->error(), Dialogos::Icono::Critico, titulo);
    return nullptr;
}

bool Arranque::Main(const Estacion& estacion, const ArchivoIni& ini, De1& de1, const QString& lineaComandos,
                    QString* error) {
    HidEventTarget = 0;
    RutaTemplates = rutaTemplates(estacion, ini);
    de1.configurarDesdeIni(ini, estacion);
    try {
        // This must run after configurarDesdeIni, which sets the data source it connects to.
        ActualizarBase(de1);
    } catch (const ErrorBaseDatos& e) {
        if (error)
            *error = e.mensaje(); // it names the data source, never the password
        // On failure the function returns here, so ResponsableActual keeps whatever value it had.
        return false;
    }
    ResponsableActual = responsable(lineaComandos);
    return true;
}
