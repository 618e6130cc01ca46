#pragma once

#include "CopiaUnica.h"

#include <QString>

#include <memory>

class ArchivoIni;
class De1;
class Dialogos;
class Estacion;

// Start-up up to the main menu: fixes the process-wide state every screen reads and brings the
// database schema up to date. Showing the main menu is the executable's last step.
class Arranque {
public:
    // The settings file every LeerIni and EscribirIni of the run uses.
    static QString rutaArchivoIni() { return QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.ini"); }

    // First of all, before the database or the program folder is touched: this copy takes the
    // station's program folder for its run. Null when another running copy holds it, or when the
    // folder cannot be opened or locked: the operator has then been told through `dialogos` (under
    // `titulo`; the second case naming the folder) and the program must end.
    static std::unique_ptr<CopiaUnica> ocuparEstacion(const Estacion& estacion, Dialogos& dialogos,
                                                      const QString& titulo);

    // Steps 2 to 8: HidEventTarget, RutaTemplates, the data source of de1, the schema upgrade,
    // ResponsableActual from the command line. False with a message for the operator when the
    // database cannot be reached or upgraded (the message names the data source, never the
    // password).
    static bool Main(const Estacion& estacion, const ArchivoIni& ini, De1& de1, const QString& lineaComandos,
                     QString* error);

    // The templates folder from "Red" (Windows form), or the program folder's when that is missing.
    static QString rutaTemplates(const Estacion& estacion, const ArchivoIni& ini);
    // The command line read as a number, half to even; 0 when none or beyond 32 bits.
    static qint32 responsable(const QString& lineaComandos);
};
