#include "ArchivoExterno.h"

#include <QBuffer>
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
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Lectura leer(const QString& rutaLocal, qint64 maximoBytes) {
    Lectura lectura;
    auto fallar = [&](const QString& motivo) {
        lectura.resultado = Resultado::NoSePuedeLeer;
        lectura.bytes.clear();
        lectura.motivo = motivo;
        return lectura;
    };
    auto demasiado = [&] {
        lectura.resultado = Resultado::DemasiadoGrande;
        lectura.bytes.clear();
        lectura.motivo = QStringLiteral("pesa más de %1 bytes").arg(maximoBytes);
        return lectura;
    };

    const QByteArray ruta = QFile::encodeName(rutaLocal);
    const Descriptor archivo{::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (archivo.fd < 0) {
        const int error = errno;
        // O_NOFOLLOW refuses a link at the name with ELOOP.
        if (error == ELOOP)
            return fallar(QStringLiteral("es un enlace simbólico"));
        return fallar(textoErrno(error));
    }
    struct stat datos {};
    if (::fstat(archivo.fd, &datos) != 0)
        return fallar(textoErrno(errno));
    if (!S_ISREG(datos.st_mode))
        return fallar(QStringLiteral("no es un archivo común"));
    if (datos.st_size > maximoBytes)
        return demasiado();

    // Up to one byte past the bound: the file may grow while it is read.
    const qint64 limite = maximoBytes + 1;
    lectura.bytes.resize(qsizetype(std::min<qint64>(qint64(datos.st_size), maximoBytes) + 1));
    qint64 leidos = 0;
    for (;;) {
        if (leidos == lectura.bytes.size()) {
            if (leidos >= limite)
                break;
            lectura.bytes.resize(qsizetype(std::min<qint64>(limite, leidos * 2 + 4096)));
        }
        const ssize_t n =
            ::read(archivo.fd, lectura.bytes.data() + leidos, size_t(lectura.bytes.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fallar(textoErrno(errno));
        if (n == 0)
            break;
        leidos += n;
    }
    if (leidos > maximoBytes)
        return demasiado();
    lectura.bytes.truncate(qsizetype(leidos));
    lectura.resultado = Resultado::Leido;
    return lectura;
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
    auto excede = [](const QSize& t) { return qint64(t.width()) * t.height() > MaximoPixelesImagen; };
    if (natural.isValid() && excede(natural)) {
        demasiadoGrande = true;
        return QImage();
    }
    // A reader that can clip skips what is never shown.
    if (recorte.isValid() && natural.isValid() && lector.supportsOption(QImageIOHandler::ClipRect))
        lector.setClipRect(QRect(QPoint(0, 0), natural.boundedTo(recorte)));
    QImage imagen = lector.read();
    if (!natural.isValid() && excede(imagen.size())) {
        demasiadoGrande = true;
        return QImage();
    }
    return imagen;
}

ResultadoImagen leerImagen(const QString& rutaLocal, QImage& imagen, QString* motivo) {
    imagen = QImage();
    const Lectura lectura = leer(rutaLocal, MaximoBytesImagen);
    if (lectura.resultado == Resultado::DemasiadoGrande)
        return ResultadoImagen::DemasiadoGrande;
    if (!lectura.leido()) {
        if (motivo)
            *motivo = lectura.motivo;
        return ResultadoImagen::NoSePuedeLeer;
    }
    bool demasiadoGrande = false;
    imagen = decodificarImagen(lectura.bytes, QSize(), demasiadoGrande);
    if (demasiadoGrande)
        return ResultadoImagen::DemasiadoGrande;
    return imagen.isNull() ? ResultadoImagen::NoEsImagen : ResultadoImagen::Leida;
}

} // namespace ArchivoExterno
