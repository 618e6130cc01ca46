/*
 * Reads files placed from outside the program and decodes pictures from them. leer inspects the
 * name with stat or lstat, opens only a regular file without blocking, checks with fstat that the
 * open descriptor has the same device and inode, then reads at most one byte past the bound.
 * leerImagen takes leer's bytes and checks the header's pixel count against the limits before
 * decoding; decodificarImagen applies the same header check to bytes already in memory. hay and
 * esArchivoComun only inspect the name.
 */
#include "ArchivoExterno.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchivoExterno {

namespace {

QString textoErrno(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on every way out.
struct Descriptor {
    // A negative fd is a failed open and is not closed.
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Widened to 64 bits: 50000 × 50000 is 2.5 billion, which overflows a 32-bit int.
qint64 pixeles(const QSize& t) {
    return qint64(t.width()) * t.height();
}

// Whole millions, truncated: 24,000,000 gives "24".
QString textoMillones(qint64 pixeles) {
    return QString::number(pixeles / 1'000'000);
}

} // namespace

Lectura leer(const QString& rutaLocal, qint64 maximoBytes, Enlaces enlaces) {
    Lectura lectura;
    // Every failure drops any bytes already read; error stays 0 when the reason is not a system
    // error.
    auto fallar = [&](const QString& motivo, int error = 0) {
        lectura.resultado = Resultado::NoSePuedeLeer;
        lectura.bytes.clear();
        lectura.motivo = motivo;
        lectura.error = error;
        return lectura;
    };
    auto demasiado = [&] {
        lectura.resultado = Resultado::DemasiadoGrande;
        lectura.bytes.clear();
        lectura.motivo = QStringLiteral("pesa más de %1 bytes").arg(maximoBytes);
        return lectura;
    };

    const QByteArray ruta = QFile::encodeName(rutaLocal);
    const bool seguir = enlaces == Enlaces::Seguir;
    // Looked at before it is opened: opening a device can act on it, and opening a FIFO waits.
    struct stat antes {};
    // With Seguir, stat follows the link, so the S_ISLNK test below can only succeed when lstat is
    // used.
    if ((seguir ? ::stat(ruta.constData(), &antes) : ::lstat(ruta.constData(), &antes)) != 0) {
        const int error = errno;
        return fallar(textoErrno(error), error);
    }
    if (S_ISLNK(antes.st_mode))
        return fallar(QStringLiteral("es un enlace simbólico"));
    if (!S_ISREG(antes.st_mode))
        return fallar(QStringLiteral("no es un archivo común"));
    if (antes.st_size > maximoBytes)
        return demasiado();

    // O_NONBLOCK keeps the open from waiting on a FIFO that was swapped in after the stat;
    // O_NOFOLLOW refuses a link at the last component.
    const int banderas = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (seguir ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::open(ruta.constData(), banderas);
    } while (fd < 0 && errno == EINTR);
    const Descriptor archivo{fd};
    if (archivo.fd < 0) {
        const int error = errno;
        // O_NOFOLLOW refuses a link at the name with ELOOP.
        if (error == ELOOP)
            return fallar(QStringLiteral("es un enlace simbólico"), error);
        return fallar(textoErrno(error), error);
    }
    // What was opened must be what was looked at: a name swapped in between is refused.
    struct stat datos {};
    if (::fstat(archivo.fd, &datos) != 0)
        return fallar(textoErrno(errno), errno);
    // The same device and inode as the stat before the open proves it is the file that was
    // checked.
    if (!S_ISREG(datos.st_mode) || datos.st_dev != antes.st_dev || datos.st_ino != antes.st_ino)
        return fallar(QStringLiteral("fue reemplazado mientras se abría"));
    // The size is checked again on the opened file, which may differ from the one first looked at.
    if (datos.st_size > maximoBytes)
        return demasiado();
    // A regular file: reads may wait for the disk like any other.
    const int estado = ::fcntl(archivo.fd, F_GETFL);
    if (estado < 0 || ::fcntl(archivo.fd, F_SETFL, estado & ~O_NONBLOCK) != 0)
        return fallar(textoErrno(errno), errno);

    // Up to one byte past the bound: the file may grow while it is read.
    const qint64 limite = maximoBytes + 1;
    // One byte past the known size lets a single read hit end-of-file, e.g. st_size 100 with bound
    // 1000 gives a 101-byte buffer.
    lectura.bytes.resize(qsizetype(std::min<qint64>(qint64(datos.st_size), maximoBytes) + 1));
    qint64 leidos = 0;
    for (;;) {
        if (leidos == lectura.bytes.size()) {
            if (leidos >= limite)
                break;
            // Growth doubles plus 4096, capped at limite: at 101 bytes read with a bound of 1000,
            // the buffer grows to 1001.
            lectura.bytes.resize(qsizetype(std::min<qint64>(limite, leidos * 2 + 4096)));
        }
        const ssize_t n =
            ::read(archivo.fd, lectura.bytes.data() + leidos, size_t(lectura.bytes.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fallar(textoErrno(errno), errno);
        if (n == 0)
            break;
        leidos += n;
    }
    // A byte past the bound means the file grew beyond it while being read.
    if (leidos > maximoBytes)
        return demasiado();
    lectura.bytes.truncate(qsizetype(leidos));
    lectura.resultado = Resultado::Leido;
    return lectura;
}

bool hay(const QString& rutaLocal) {
    struct stat datos {};
    // lstat, so a dangling link still counts as present.
    return ::lstat(QFile::encodeName(rutaLocal).constData(), &datos) == 0 && !S_ISDIR(datos.st_mode);
}

bool esArchivoComun(const QString& rutaLocal, qint64 maximoBytes, Enlaces enlaces) {
    const QByteArray ruta = QFile::encodeName(rutaLocal);
    struct stat datos {};
    const int r =
        enlaces == Enlaces::Seguir ? ::stat(ruta.constData(), &datos) : ::lstat(ruta.constData(), &datos);
    // Only a check: a library that later opens the name may find another file there.
    return r == 0 && S_ISREG(datos.st_mode) && datos.st_size <= maximoBytes;
}

QImage decodificarImagen(const QByteArray& bytes, const QSize& recorte, bool& demasiadoGrande) {
    demasiadoGrande = false;
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setDecideFormatFromContent(true);
    // The header's size, before any pixel is allocated. A reader that cannot tell decodes under
    // Qt's own allocation limit, and the result is measured instead.
    const QSize natural = lector.size();
    auto excede = [](const QSize& t) { return pixeles(t) > MaximoPixelesImagen; };
    if (natural.isValid() && excede(natural)) {
        demasiadoGrande = true;
        return QImage();
    }
    // A reader that can clip skips what is never shown.
    if (recorte.isValid() && natural.isValid() && lector.supportsOption(QImageIOHandler::ClipRect))
        lector.setClipRect(QRect(QPoint(0, 0), natural.boundedTo(recorte)));
    QImage imagen = lector.read();
    // Only when the header gave no size: the decoded result is measured instead.
    if (!natural.isValid() && excede(imagen.size())) {
        demasiadoGrande = true;
        return QImage();
    }
    return imagen;
}

ResultadoImagen leerImagen(const QString& rutaLocal, QImage& imagen, QString* motivo,
                           const TamanoDeUso& tamanoDeUso, Enlaces enlaces) {
    imagen = QImage();
    auto decir = [motivo](ResultadoImagen resultado, const QString& texto) {
        if (motivo)
            *motivo = texto;
        return resultado;
    };
    const Lectura lectura = leer(rutaLocal, MaximoBytesImagen, enlaces);
    if (lectura.resultado == Resultado::DemasiadoGrande)
        return decir(ResultadoImagen::DemasiadoGrande,
                     QStringLiteral("el archivo pesa más de %1 MB").arg(MaximoBytesImagen / (1024 * 1024)));
    if (!lectura.leido())
        return decir(ResultadoImagen::NoSePuedeLeer, lectura.motivo);
    const QString noEsImagen = QStringLiteral("no es una imagen BMP, JPEG o GIF que se pueda leer");

    QBuffer buffer;
    buffer.setData(lectura.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setDecideFormatFromContent(true);
    // The header's size, before any pixel is allocated.
    const QSize natural = lector.size();
    if (natural.isValid()) {
        // libjpeg scales while it decodes; the other readers decode the whole picture first.
        const qint64 maximoNatural = lector.format() == "jpeg" ? MaximoPixelesJpeg : MaximoPixelesImagen;
        if (pixeles(natural) > maximoNatural)
            return decir(
                ResultadoImagen::DemasiadoGrande,
                QStringLiteral("la imagen tiene %1 × %2 píxeles, más de los %3 millones que se admiten")
                    .arg(natural.width())
                    .arg(natural.height())
                    .arg(textoMillones(maximoNatural)));
        const QSize uso =
            tamanoDeUso ? tamanoDeUso(natural).boundedTo(natural).expandedTo(QSize(1, 1)) : natural;
        if (pixeles(uso) > MaximoPixelesImagen)
            return decir(
                ResultadoImagen::DemasiadoGrande,
                QStringLiteral("la imagen tiene %1 × %2 píxeles, más de los %3 millones que se admiten")
                    .arg(uso.width())
                    .arg(uso.height())
                    .arg(textoMillones(MaximoPixelesImagen)));
        // Scaling is requested only when the size actually changes.
        if (uso != natural)
            lector.setScaledSize(uso);
    }
    // A reader that cannot tell the size first decodes under Qt's own allocation limit.
    imagen = lector.read();
    if (imagen.isNull())
        return decir(ResultadoImagen::NoEsImagen, noEsImagen);
    if (!natural.isValid() && pixeles(imagen.size()) > MaximoPixelesImagen) {
        imagen = QImage();
        return decir(ResultadoImagen::DemasiadoGrande,
                     QStringLiteral("la imagen tiene más de %1 millones de píxeles")
                         .arg(textoMillones(MaximoPixelesImagen)));
    }
    return ResultadoImagen::Leida;
}

QString mensajeImagenRechazada(const QString& rutaLocal, const QString& motivo) {
    return QStringLiteral("No se puede usar la imagen \"%1\": %2.")
        .arg(QDir::toNativeSeparators(rutaLocal), motivo);
}

} // namespace ArchivoExterno
