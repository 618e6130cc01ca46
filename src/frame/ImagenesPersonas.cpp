#include "ImagenesPersonas.h"

#include "ArchivoExterno.h"
#include "Estacion.h"
#include "Fondo.h"
#include "Module1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryFile>
#include <QVector>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace {

QString prefijoError() {
    return QStringLiteral("No se pudieron guardar las imágenes de la persona: ");
}

} // namespace

QString TextoCodigoPersona(qint64 codigo) {
    if (codigo < 0 || codigo > ImagenesPersonas::CodigoMaximo)
        return QString();
    return QStringLiteral("%1").arg(codigo, 8, 10, QLatin1Char('0'));
}

QString RutaImagenPersona(const QString& rutaTemplates, const TipoImagenPersona& tipo, qint64 codigo) {
    const QString texto = TextoCodigoPersona(codigo);
    if (texto.isEmpty())
        return QString();
    return rutaTemplates + tipo.carpeta + tipo.prefijo + texto + tipo.terminacion;
}

bool GuardarImagenesPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo,
                            QString* error) {
    auto fallar = [&](const QString& motivo) {
        if (error)
            *error = prefijoError() + motivo;
        return false;
    };

    struct Copia {
        QString destino;
        std::unique_ptr<QTemporaryFile> temporal;
    };
    QVector<TipoImagenPersona> tipos;
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos) {
        if (ArchivoExterno::hay(estacion.enPrograma(tipo.archivoCaptura)))
            tipos << tipo;
    }
    if (tipos.isEmpty())
        return true;
    // A longer code would keep only its last 8 digits and write over another person's images.
    if (TextoCodigoPersona(codigo).isEmpty())
        return fallar(QStringLiteral("el código de persona %1 no cabe en los nombres de archivo de 8 cifras.")
                          .arg(codigo));
    for (const TipoImagenPersona& tipo : tipos) {
        const QString carpeta = estacion.aLocal(rutaTemplates + tipo.carpeta);
        if (!QFileInfo(carpeta).isDir())
            return fallar(QStringLiteral("falta la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
    }

    // Everything is read and written beside its target first, so that a failure on the way (a
    // hand-off file that cannot be read, a full disk) replaces nothing.
    std::vector<Copia> copias;
    for (const TipoImagenPersona& tipo : tipos) {
        const QString origen = estacion.enPrograma(tipo.archivoCaptura);
        // Only the capture itself is stored: a link planted under its name would hand the shared
        // store a file its owner keeps from others, and a FIFO would never end the read.
        const ArchivoExterno::Lectura lectura =
            ArchivoExterno::leer(origen, ArchivoExterno::MaximoBytesImagen);
        if (!lectura.leido())
            return fallar(QStringLiteral("no se puede leer %1 (%2).").arg(origen, lectura.motivo));
        const QByteArray& bytes = lectura.bytes;

        Copia copia;
        copia.destino = estacion.aLocal(RutaImagenPersona(rutaTemplates, tipo, codigo));
        copia.temporal = std::make_unique<QTemporaryFile>(copia.destino + QStringLiteral(".XXXXXX"));
        QTemporaryFile& temporal = *copia.temporal;
        if (!temporal.open() || temporal.write(bytes) != bytes.size() || !temporal.flush())
            return fallar(QStringLiteral("no se puede escribir en %1 (%2).")
                              .arg(QFileInfo(copia.destino).path(), temporal.errorString()));
        // The store is shared by the centre's stations: every one of them reads it. The stored
        // file's marks are set here, on the new file's own handle: set by name after the rename,
        // they would reach whatever sits under that name by then.
        if (::fchmod(temporal.handle(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) != 0 ||
            !Estacion::marcarSoloLecturaAbierto(temporal.handle()))
            return fallar(
                QStringLiteral("no se puede marcar %1 como de solo lectura.").arg(temporal.fileName()));
        temporal.close();
        copias.push_back(std::move(copia));
    }

    for (Copia& copia : copias) {
        // Only a regular file of that name loses its mark; a link is replaced, never followed.
        QuitarAtributos(copia.destino);
        // rename() replaces the earlier file (or link) in one step, whatever its own read-only mark.
        const QByteArray desde = QFile::encodeName(copia.temporal->fileName());
        const QByteArray hacia = QFile::encodeName(copia.destino);
        if (std::rename(desde.constData(), hacia.constData()) != 0)
            return fallar(QStringLiteral("no se puede reemplazar %1.").arg(copia.destino));
        copia.temporal->setAutoRemove(false);
    }
    return true;
}

namespace {

// Deletes every entry of the program folder named `nombre` in any spelling: the station finds a
// file without regard to case when its exact name is missing, so a "foto.jpg" left beside a deleted
// "Foto.jpg" would be read as the next capture. What stays (a file that cannot be deleted, a folder
// under that name) is added to `quedan`.
void borrarCaptura(const Estacion& estacion, QLatin1String nombre, QStringList& quedan) {
    const QString carpeta = estacion.carpetaPrograma();
    const QString buscado = QString(nombre).mid(1); // without the leading backslash
    const QStringList entradas =
        QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entrada : entradas) {
        if (entrada.compare(buscado, Qt::CaseInsensitive) != 0)
            continue;
        const QString ruta = carpeta + QLatin1Char('/') + entrada;
        const QFileInfo info(ruta);
        // A folder is not a capture, but no capture can be handed over under its name either.
        if ((info.isDir() && !info.isSymLink()) || !QFile::remove(ruta))
            quedan << QDir::toNativeSeparators(ruta);
    }
}

bool informarQuedan(const QStringList& quedan, QString* error) {
    if (quedan.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("No se pudieron borrar las imágenes capturadas antes: %1.")
                     .arg(quedan.join(QStringLiteral(", ")));
    return false;
}

} // namespace

bool BorrarArchivoCaptura(const Estacion& estacion, QLatin1String nombre, QString* error) {
    QStringList quedan;
    borrarCaptura(estacion, nombre, quedan);
    return informarQuedan(quedan, error);
}

bool BorrarArchivosCaptura(const Estacion& estacion, QString* error) {
    QStringList quedan;
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos)
        borrarCaptura(estacion, tipo.archivoCaptura, quedan);
    return informarQuedan(quedan, error);
}

QString RutaFotoPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo) {
    const QString guardada = RutaImagenPersona(rutaTemplates, ImagenesPersonas::Foto, codigo);
    if (!guardada.isEmpty()) {
        const QString local = estacion.aLocal(guardada);
        if (QFileInfo(local).isFile())
            return local;
    }
    return estacion.enPrograma(ArchivoAnonimo);
}

QImage CargarFotoPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo) {
    const QString ruta = RutaFotoPersona(estacion, rutaTemplates, codigo);
    QImage imagen = CargarImagen(ruta);
    const QString anonimo = estacion.enPrograma(ArchivoAnonimo);
    if (imagen.isNull() && ruta != anonimo)
        imagen = CargarImagen(anonimo);
    return imagen;
}

void CargarFotoPersona(QLabel* destino, const Estacion& estacion, const QString& rutaTemplates,
                       qint64 codigo) {
    destino->setScaledContents(true);
    destino->setPixmap(QPixmap::fromImage(CargarFotoPersona(estacion, rutaTemplates, codigo)));
}
