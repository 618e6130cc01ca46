#pragma once

#include <QImage>
#include <QLatin1String>
#include <QString>

class Estacion;
class QLabel;

// A person's photograph, signature and fingerprint live as plain files, never in the database:
//
// - the hand-off files (ArchivosCaptura): one fixed file per kind in the program folder, where a
//   capture dialog leaves the image it accepted for the person being entered;
// - the image store (ImagenesPersonas): one file per kind and person under the templates folder,
//   named after the person's CodigoPersona padded to 8 digits, a byte copy of the hand-off file,
//   marked read-only.
//
// Linux names are case-sensitive: every writer and reader of one of these files uses the constant
// below, never a spelling of its own (the fingerprint dialog included).
//
// Hidden and system attributes mean nothing here (see Estacion), so the two lookups of the Windows
// program, "ordinary files" for the hand-off files and "also hidden, system and read-only" for the
// store, are one lookup: a regular file of that name exists. Folders never count. When a new
// person is saved, though, anything else under a hand-off file's name (a link, a FIFO) counts as
// a capture that cannot be read, never as no capture: the save is refused.

// The hand-off files of the program folder, as the program writes paths.
namespace ArchivosCaptura {
inline constexpr QLatin1String Foto("\\Foto.jpg");
inline constexpr QLatin1String Firma("\\Firma.jpg");
inline constexpr QLatin1String Huella("\\Huella.bmp");
} // namespace ArchivosCaptura

// The program folder's stand-in photograph of a person who has none.
inline constexpr QLatin1String ArchivoAnonimo("\\Anonimo.jpg");

// One kind of stored image: its hand-off file and where the store keeps it. The stored file of
// person c is RutaTemplates + carpeta + prefijo + TextoCodigoPersona(c) + terminacion.
struct TipoImagenPersona {
    QLatin1String archivoCaptura; // one of ArchivosCaptura
    QLatin1String carpeta;        // "\~pha": must exist; nothing here creates it
    QLatin1String prefijo;        // "\~pha$"
    QLatin1String terminacion;    // ".pha"
};

namespace ImagenesPersonas {
inline constexpr TipoImagenPersona Foto{ArchivosCaptura::Foto, QLatin1String("\\~pha"),
                                        QLatin1String("\\~pha$"), QLatin1String(".pha")};
inline constexpr TipoImagenPersona Firma{ArchivosCaptura::Firma, QLatin1String("\\~sia"),
                                         QLatin1String("\\~sia$"), QLatin1String(".sia")};
inline constexpr TipoImagenPersona Huella{ArchivosCaptura::Huella, QLatin1String("\\~fia"),
                                          QLatin1String("\\~fia$"), QLatin1String(".fia")};
// In the order they are stored.
inline constexpr TipoImagenPersona Todos[] = {Foto, Firma, Huella};

// The largest code that has a store name of its own: names keep 8 digits, so a longer code would
// share its files with another person.
inline constexpr qint64 CodigoMaximo = 99999999;
} // namespace ImagenesPersonas

// The person code as the store names carry it: 8 digits, leading zeros ("00000123"). Empty for a
// code outside 0..CodigoMaximo, which has no name of its own.
QString TextoCodigoPersona(qint64 codigo);

// The stored file of one kind for a person, as the program writes paths (rutaTemplates is the
// Windows form, like RutaTemplates). Empty when the code has no name of its own.
QString RutaImagenPersona(const QString& rutaTemplates, const TipoImagenPersona& tipo, qint64 codigo);

// GuardarImagenesPersona: copies each hand-off file that exists into the store under `codigo`,
// replacing an earlier stored file of that name, and marks each copy read-only. The hand-off files
// stay where they are.
//
// All or nothing as far as the file system allows: every check (the code fits 8 digits, each
// needed store folder exists, each hand-off file reads as a file from outside: a regular file,
// not through a link, see ArchivoExterno) and every write to a temporary file beside
// its target happen before any stored file is replaced, each replacement then being one rename.
// On false, *error (when given) holds a message for the operator; the caller that wrote the
// person's row is expected to undo it. Only a rename refused after the earlier ones went through
// leaves those earlier kinds stored. With no hand-off file there is nothing to store: true,
// nothing checked.
bool GuardarImagenesPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo,
                            QString* error = nullptr);

// BorrarArchivosCaptura: deletes the three hand-off files, each in every spelling of its name
// (names are compared without regard to case), whatever their read-only mark. False, with *error
// naming what stayed, when one could not be deleted or a folder holds the name: the caller must not
// let it pass for a capture of the next person.
bool BorrarArchivosCaptura(const Estacion& estacion, QString* error = nullptr);
// The same for one hand-off file (one of ArchivosCaptura).
bool BorrarArchivoCaptura(const Estacion& estacion, QLatin1String nombre, QString* error = nullptr);

// The file CargarFotoPersona shows for a person: the stored photograph when there is one, else the
// program folder's ArchivoAnonimo (also for a code without a name of its own). Local path.
QString RutaFotoPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo);

// CargarFotoPersona: the person's stored photograph, or the program's stand-in when there is none or
// the stored file is not a readable picture. Pictures are recognised by content (the store's
// names say nothing of it). A null image only when the stand-in is missing too.
QImage CargarFotoPersona(const Estacion& estacion, const QString& rutaTemplates, qint64 codigo);
// The same, shown in `destino`, stretched to its size; a null picture clears it.
void CargarFotoPersona(QLabel* destino, const Estacion& estacion, const QString& rutaTemplates,
                       qint64 codigo);
