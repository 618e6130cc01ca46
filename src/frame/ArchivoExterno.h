#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading a file that somebody outside the program put in place: a hand-off file of the program
// folder, a picture the operator chose. Such a name may be a symbolic link planted to hand over a
// file this user may read but others may not (stored world-readable in the shared image store),
// or a FIFO or device that would block the program for ever on open or read.
//
// The name itself is opened, never followed when it is a link, without waiting for a writer, and
// only a regular file (as the open descriptor says, so nothing can be swapped in between) is read,
// up to a bound.
namespace ArchivoExterno {

enum class Resultado {
    Leido,
    NoSePuedeLeer,   // missing, a link, no regular file, or a read error: motivo says which
    DemasiadoGrande, // more than the bound
};

struct Lectura {
    Resultado resultado = Resultado::NoSePuedeLeer;
    QByteArray bytes; // the whole file, when Leido
    QString motivo;   // why not, for the operator (Spanish), when NoSePuedeLeer
    bool leido() const { return resultado == Resultado::Leido; }
};

// Reads the file at rutaLocal whole, when it is a regular file of at most maximoBytes bytes.
Lectura leer(const QString& rutaLocal, qint64 maximoBytes);

// What a picture file from outside may weigh: far beyond any picture the program keeps, enough
// for a photograph from a camera, and within what Qt itself agrees to decode (24 million 32-bit
// pixels take 96 MB; Qt refuses more than 128 MB).
inline constexpr qint64 MaximoBytesImagen = 16 * 1024 * 1024;
inline constexpr qint64 MaximoPixelesImagen = 24'000'000;

enum class ResultadoImagen { Leida, NoSePuedeLeer, NoEsImagen, DemasiadoGrande };

// Decodes picture bytes by their content, whatever name they came under; a picture whose header
// announces more than MaximoPixelesImagen is not decoded (null, demasiadoGrande set). Only the
// part inside recorte (from the top left corner) is decoded when the format allows it.
QImage decodificarImagen(const QByteArray& bytes, const QSize& recorte, bool& demasiadoGrande);

// Reads a picture file from outside as above (at most MaximoBytesImagen bytes) and decodes it.
// motivo (when given) says why NoSePuedeLeer.
ResultadoImagen leerImagen(const QString& rutaLocal, QImage& imagen, QString* motivo = nullptr);

} // namespace ArchivoExterno
