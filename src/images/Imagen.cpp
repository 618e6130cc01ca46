#include "Imagen.h"

#include "ArchivoExterno.h"
#include "Numeros.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Tabla = std::array<uchar, 256>;

uchar acotar(double v) {
    return static_cast<uchar>(std::clamp(Numeros::RedondearPar(v), 0.0, 255.0));
}

// One lookup table per channel, applied along the scanlines of a 32-bit image.
void aplicar(QImage& imagen, const Tabla& rojo, const Tabla& verde, const Tabla& azul) {
    for (int y = 0; y < imagen.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = fila[x];
            fila[x] = qRgb(rojo[qRed(p)], verde[qGreen(p)], azul[qBlue(p)]);
        }
    }
}

void aplicar(QImage& imagen, const Tabla& tabla) {
    aplicar(imagen, tabla, tabla, tabla);
}

} // namespace

bool Imagen::cargar(const QString& rutaLocal) {
    QImage leida;
    ArchivoExterno::leerImagen(rutaLocal, leida);
    cargar(leida);
    return !vacia();
}

bool Imagen::cargarElegido(const QString& rutaLocal, int limite, QString* motivo) {
    QImage leida;
    if (ArchivoExterno::leerImagen(rutaLocal, leida, motivo, [limite](const QSize& natural) {
            return reducir(natural, limite);
        }) != ArchivoExterno::ResultadoImagen::Leida)
        return false;
    Imagen nueva;
    nueva.cargar(leida);
    if (nueva.vacia()) {
        if (motivo)
            *motivo = QStringLiteral("no hay memoria para la imagen");
        return false;
    }
    *this = std::move(nueva);
    return true;
}

void Imagen::cargar(const QImage& imagen) {
    if (imagen.isNull()) {
        m_imagen = QImage();
        return;
    }
    if (!imagen.hasAlphaChannel()) {
        m_imagen = imagen.convertToFormat(QImage::Format_RGB32);
        m_imagen.setDevicePixelRatio(1.0);
        return;
    }
    // Each pixel over white: c * a + 255 * (1 - a), per channel.
    const QImage fuente = imagen.convertToFormat(QImage::Format_ARGB32);
    m_imagen = QImage(fuente.size(), QImage::Format_RGB32);
    if (m_imagen.isNull())
        return;
    for (int y = 0; y < fuente.height(); ++y) {
        const auto* origen = reinterpret_cast<const QRgb*>(fuente.constScanLine(y));
        auto* destino = reinterpret_cast<QRgb*>(m_imagen.scanLine(y));
        for (int x = 0; x < fuente.width(); ++x) {
            const QRgb p = origen[x];
            const int a = qAlpha(p);
            const auto sobreBlanco = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            destino[x] = qRgb(sobreBlanco(qRed(p)), sobreBlanco(qGreen(p)), sobreBlanco(qBlue(p)));
        }
    }
}

bool Imagen::guardar(const QString& rutaLocal, Formato formato, ValoresGuardado) const {
    if (m_imagen.isNull())
        return false;
    // The save replaces what is under the name, never what a link planted there points to (the
    // replacement would otherwise go to the link's target).
    const QByteArray nombre = QFile::encodeName(rutaLocal);
    struct stat datos {};
    if (::lstat(nombre.constData(), &datos) == 0 && S_ISLNK(datos.st_mode) &&
        ::unlink(nombre.constData()) != 0)
        return false;
    QSaveFile archivo(rutaLocal);
    if (!archivo.open(QIODevice::WriteOnly))
        return false;
    QImageWriter escritor(&archivo, formato == Formato::Bmp ? "bmp" : "jpeg");
    if (formato == Formato::Jpeg)
        escritor.setQuality(CalidadJpeg);
    // 24-bit pixels: readers of the hand-off files expect no alpha channel.
    if (!escritor.write(m_imagen.convertToFormat(QImage::Format_RGB888))) {
        archivo.cancelWriting();
        return false;
    }
    return archivo.commit();
}

void Imagen::redimensionar(int ancho, int alto) {
    if (m_imagen.isNull() || ancho <= 0 || alto <= 0)
        return;
    m_imagen = m_imagen.scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
}

void Imagen::rotar90() {
    if (m_imagen.isNull())
        return;
    m_imagen = m_imagen.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32);
}

// Brightness is an offset: each channel moves by cantidad% of the full range (255), clamped.
void Imagen::brillo(int cantidad) {
    cantidad = std::clamp(cantidad, -100, 100);
    if (cantidad == 0 || m_imagen.isNull())
        return;
    Tabla tabla;
    for (int v = 0; v < 256; ++v)
        tabla[v] = acotar(v + cantidad * 255.0 / 100.0);
    aplicar(m_imagen, tabla);
}

// Contrast is a linear stretch about mid-grey (128): a factor of (100 + c) / 100 below 0, which
// reaches flat grey at -100, and 100 / (100 - c) above 0, which reaches a hard threshold at 100.
void Imagen::contraste(int cantidad) {
    cantidad = std::clamp(cantidad, -100, 100);
    if (cantidad == 0 || m_imagen.isNull())
        return;
    const double factor = cantidad < 0 ? (100.0 + cantidad) / 100.0 : 100.0 / std::max(1, 100 - cantidad);
    Tabla tabla;
    for (int v = 0; v < 256; ++v)
        tabla[v] = acotar((v - 128) * factor + 128);
    aplicar(m_imagen, tabla);
}

// Automatic levels stretch each channel on its own so that its 0.5th percentile becomes 0 and its
// 99.5th becomes 255 (the outermost half per cent at each end is clipped, so a few stray pixels do
// not decide the stretch). A channel whose values all lie at one level is left alone.
void Imagen::nivelesAutomaticos() {
    if (m_imagen.isNull())
        return;
    std::array<std::array<qint64, 256>, 3> histogramas{};
    for (int y = 0; y < m_imagen.height(); ++y) {
        const auto* fila = reinterpret_cast<const QRgb*>(m_imagen.constScanLine(y));
        for (int x = 0; x < m_imagen.width(); ++x) {
            ++histogramas[0][qRed(fila[x])];
            ++histogramas[1][qGreen(fila[x])];
            ++histogramas[2][qBlue(fila[x])];
        }
    }
    const qint64 total = qint64(m_imagen.width()) * m_imagen.height();
    const qint64 corte = total / 200;
    std::array<Tabla, 3> tablas;
    for (int c = 0; c < 3; ++c) {
        int bajo = 0;
        for (qint64 suma = 0; bajo < 255; ++bajo) {
            suma += histogramas[c][bajo];
            if (suma > corte)
                break;
        }
        int alto = 255;
        for (qint64 suma = 0; alto > 0; --alto) {
            suma += histogramas[c][alto];
            if (suma > corte)
                break;
        }
        for (int v = 0; v < 256; ++v)
            tablas[c][v] = alto > bajo ? acotar((v - bajo) * 255.0 / (alto - bajo)) : uchar(v);
    }
    aplicar(m_imagen, tablas[0], tablas[1], tablas[2]);
}

QSize Imagen::reducir(QSize tamano, int limite) {
    int ancho = tamano.width();
    int alto = tamano.height();
    while (ancho > limite) {
        // Below 50 pixels a 1% step rounds back to itself; no limit the dialogs use gets there.
        ancho = std::min(ancho - 1, static_cast<int>(Numeros::RedondearPar(ancho * 0.99)));
        alto = static_cast<int>(Numeros::RedondearPar(alto * 0.99));
    }
    return QSize(ancho, alto);
}

void Imagen::reducirA(int limite) {
    if (m_imagen.isNull() || m_imagen.width() <= limite)
        return;
    const QSize nuevo = reducir(m_imagen.size(), limite);
    redimensionar(nuevo.width(), nuevo.height());
}

QImage Imagen::recorte(const QRect& bloque, const QColor& fondo) const {
    const QRect dentro = bloque.intersected(m_imagen.rect());
    if (dentro.isEmpty())
        return QImage();
    QImage resultado(bloque.size(), QImage::Format_RGB32);
    if (resultado.isNull())
        return QImage();
    if (dentro != bloque)
        resultado.fill(fondo);
    const QPoint desde = dentro.topLeft() - bloque.topLeft();
    const qsizetype bytes = qsizetype(dentro.width()) * qsizetype(sizeof(QRgb));
    for (int y = dentro.top(); y <= dentro.bottom(); ++y) {
        const auto* origen = reinterpret_cast<const QRgb*>(m_imagen.constScanLine(y)) + dentro.left();
        auto* destino = reinterpret_cast<QRgb*>(resultado.scanLine(y - bloque.top())) + desde.x();
        std::memcpy(destino, origen, size_t(bytes));
    }
    return resultado;
}
