#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// Reading a file that somebody outside the program put in place: a hand-off or working file of the
// program folder, one of its assets, a picture the operator chose, the settings file. Such a name
// may be a symbolic link planted to hand over a file this user may read but others may not (stored
// world-readable in the shared image store), or a FIFO or device that would block the program for
// ever on open or read, or act when opened.
//
// The name is looked at first without opening it, and only a regular file is opened, without
// waiting for a writer; the open file must then be that same file (nothing swapped in between), and
// it is read up to a bound.
namespace ArchivoExterno {

enum class Resultado {
    Leido,
    NoSePuedeLeer,   // missing, a link, no regular file, or a read error: motivo says which
    DemasiadoGrande, // more than the bound
};

// Whether a link under the name is refused (the default: hand-off, working and picture files) or
// followed to a regular file (the settings file, which the station may keep elsewhere).
enum class Enlaces { Rechazar, Seguir };

struct Lectura {
    Resultado resultado = Resultado::NoSePuedeLeer;
    QByteArray bytes; // the whole file, when Leido
    QString motivo;   // why not, for the operator (Spanish), when not Leido
    int error = 0;    // the system's error number when the name could not be looked at or opened
    bool leido() const { return resultado == Resultado::Leido; }
};

// Reads the file at rutaLocal whole, when it is a regular file of at most maximoBytes bytes.
Lectura leer(const QString& rutaLocal, qint64 maximoBytes, Enlaces enlaces = Enlaces::Rechazar);

// Whether anything but a folder holds the name itself (a link is not followed). The one answer to
// "is there a capture file": a link or a FIFO there is a capture that cannot be read, refused with
// its reason when it is read, never passed over as no capture.
bool hay(const QString& rutaLocal);

// Whether the name holds a regular file of at most maximoBytes bytes (a link refused or followed):
// for a file that a library opens by its name (the sound), which can only be looked at before.
bool esArchivoComun(const QString& rutaLocal, qint64 maximoBytes, Enlaces enlaces = Enlaces::Rechazar);

// What a picture file from outside may weigh: a camera's largest JPEG photographs.
inline constexpr qint64 MaximoBytesImagen = 64 * 1024 * 1024;
// What a decoded picture may hold: 24 million 32-bit pixels take 96 MB, within what Qt itself
// agrees to allocate (128 MB).
inline constexpr qint64 MaximoPixelesImagen = 24'000'000;
// What a JPEG picture may announce: it is decoded at a reduced size while it is read, so only the
// size it is used at takes memory.
inline constexpr qint64 MaximoPixelesJpeg = 200'000'000;

enum class ResultadoImagen { Leida, NoSePuedeLeer, NoEsImagen, DemasiadoGrande };

// The size a caller uses a picture at, given its natural size: the picture is decoded at that size
// (never larger than its own, proportions as the caller gives them). Empty: its natural size.
using TamanoDeUso = std::function<QSize(const QSize& natural)>;

// Decodes picture bytes by their content, whatever name they came under; a picture whose header
// announces more than MaximoPixelesImagen is not decoded (null, demasiadoGrande set). Only the
// part inside recorte (from the top left corner) is decoded when the format allows it.
QImage decodificarImagen(const QByteArray& bytes, const QSize& recorte, bool& demasiadoGrande);

// Reads a picture file from outside as above (at most MaximoBytesImagen bytes) and decodes it at
// the size tamanoDeUso gives, within MaximoPixelesImagen. motivo (when given) says why not Leida,
// in words for the operator.
ResultadoImagen leerImagen(const QString& rutaLocal, QImage& imagen, QString* motivo = nullptr,
                           const TamanoDeUso& tamanoDeUso = {}, Enlaces enlaces = Enlaces::Rechazar);

// What the operator is told when a picture file he chose is not taken (motivo from leerImagen).
QString mensajeImagenRechazada(const QString& rutaLocal, const QString& motivo);

} // namespace ArchivoExterno
