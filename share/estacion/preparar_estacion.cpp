// Prepares a demo station on first run: drive folders, the settings file, the program folder with
// its assets, the templates folder and the embedded database with its demo data. A station that
// already has its settings file is left as it is.

#include "ArchivoIni.h"
#include "Arranque.h"
#include "De1.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "GuionSql.h"
#include "ImagenesPersonas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// The person image store's folders under the templates folder: the program stores into them but
// never creates them.
bool crearAlmacenImagenes(const Estacion& estacion, const QString& rutaTemplates) {
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos) {
        if (!QDir().mkpath(estacion.aLocal(rutaTemplates + tipo.carpeta)))
            return false;
    }
    return true;
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Folder names only: "--help" must not become a station in a folder of that name.
    for (const QString& a : args.mid(1)) {
        if (a.startsWith(QLatin1Char('-')) || args.size() > 3) {
            QTextStream(stderr) << "Uso: trevimo-estacion [RAIZ [CARPETA_SHARE]]\n"
                                   "Prepara una estación de demostración en RAIZ (por omisión "
                                   "$TREVIMO_ESTACION o ~/.local/share/trevimo/estacion) con los "
                                   "archivos de CARPETA_SHARE; una estación existente no se toca.\n";
            return 2;
        }
    }
    const QString raiz = args.size() > 1 ? args.at(1) : Estacion::raizPorDefecto();
    const QString share = args.size() > 2 ? args.at(2) : QStringLiteral(TREVIMO_SHARE_DIR);
    QTextStream salida(stdout);

    Estacion estacion(raiz);
    const QString rutaIni = estacion.aLocal(Arranque::rutaArchivoIni());
    if (QFileInfo::exists(rutaIni)) {
        // A station made before the store had its folders gets them now.
        crearAlmacenImagenes(estacion, Arranque::rutaTemplates(estacion, ArchivoIni(rutaIni)));
        salida << "Estación existente: " << raiz << Qt::endl;
        return 0;
    }
    if (!estacion.crearCarpetas() ||
        !crearAlmacenImagenes(estacion, QStringLiteral("C:\\Zunderbalk\\Templates"))) {
        salida << "No se pudo crear la estación en " << raiz << Qt::endl;
        return 1;
    }
    const QDir programa(share + QStringLiteral("/programa"));
    for (const QString& nombre : programa.entryList(QDir::Files)) {
        if (nombre.endsWith(QLatin1String(".md")))
            continue;
        const QString destino = estacion.carpetaPrograma() + QLatin1Char('/') + nombre;
        QFile::remove(destino);
        QFile::copy(programa.filePath(nombre), destino);
    }

    const QString base = QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.db");
    QFile::remove(estacion.aLocal(base));
    QFile vacia(estacion.aLocal(base)); // the database object opens only an existing file
    vacia.open(QIODevice::WriteOnly);
    vacia.close();
    try {
        De1 de1;
        de1.configurar(QLatin1String(De1::PrefijoSqlite) + base, QString(), estacion);
        GuionSql::ejecutarArchivo(de1, share + QStringLiteral("/esquema-sqlite.sql"));
        GuionSql::ejecutarArchivo(de1, share + QStringLiteral("/demo-datos.sql"));
        ActualizarBase(de1);
        GuionSql::ejecutarArchivo(de1, share + QStringLiteral("/demo-grupos.sql"));
    } catch (const ErrorBaseDatos& e) {
        salida << "No se pudo crear la base de demostración: " << e.mensaje() << Qt::endl;
        return 1;
    }

    // Written last: its presence marks a finished station.
    ArchivoIni ini(rutaIni);
    ini.EscribirIni(
        {{QStringLiteral("Control"), QStringLiteral("Red"), QStringLiteral("C:\\Zunderbalk")},
         {QStringLiteral("Control"), QStringLiteral("Server"), QLatin1String(De1::PrefijoSqlite) + base}});
    salida << "Estación de demostración creada en " << raiz << Qt::endl;
    return 0;
}
