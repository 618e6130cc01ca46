// The program: start-up, then the main menu until its exit picture ends the process.

#include "AbridorDialogosPrograma.h"
#include "Aplicacion.h"
#include "ArchivoIni.h"
#include "Arranque.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "MenuPrincipal.h"
#include "ReceptorHid.h"
#include "Reloj.h"
#include "SonidoEfecto.h"
#include "TraduccionQt.h"
#include "TuberiaRota.h"

int main(int argc, char* argv[]) {
    IgnorarTuberiaRota();
    Aplicacion app(argc, argv);
    Aplicacion::setApplicationName(QStringLiteral("Test de trevimo"));
    CargarTraduccionQt();

    Estacion estacion(Estacion::raizPorDefecto());
    ArchivoIni ini(estacion.aLocal(Arranque::rutaArchivoIni()));
    De1 de1;
    DialogosQt dialogos;
    const QString titulo = QStringLiteral("Test de trevimo");
    // A second copy on this program folder would share its hand-off files with the first.
    const std::unique_ptr<CopiaUnica> copia = Arranque::ocuparEstacion(estacion, dialogos, titulo);
    if (!copia)
        return 1;

    // The whole command line, as one text, is the responsible person's number.
    const QString lineaComandos = Aplicacion::arguments().mid(1).join(QLatin1Char(' '));
    QString error;
    if (!Arranque::Main(estacion, ini, de1, lineaComandos, &error)) {
        dialogos.aviso(nullptr, error, Dialogos::Icono::Critico, titulo);
        return 1;
    }

    RelojSistema reloj;
    SonidoEfecto sonido;
    const std::unique_ptr<ReceptorHid> receptor = crearReceptor();
    Entorno entorno{estacion, ini, de1, dialogos, reloj, sonido};
    app.fijarDialogos(&dialogos);
    AbridorDialogosPrograma abridor(entorno, *receptor);
    try {
        MenuPrincipal menu(entorno, abridor);
        menu.show();
        return app.exec();
    } catch (const ErrorBaseDatos& e) {
        dialogos.aviso(
            nullptr,
            QStringLiteral("Error de la base de datos %1.\n\n%2").arg(de1.origenDatos(), e.mensaje()),
            Dialogos::Icono::Critico, titulo);
        return 1;
    }
}
