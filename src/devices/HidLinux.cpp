#include "HidLinux.h"

#include <QFile>
#include <QtDebug>

#include <linux/hidraw.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace HidLinux {

namespace {

// Calls cada(prefix, data) for every short item of a HID report descriptor, in order: the prefix
// byte (size, type and tag) and the item's data as an unsigned little-endian number. Long items
// are skipped; an item cut short by the end of the descriptor ends the walk.
template <typename Cada> void recorrerItems(const quint8* descriptor, qsizetype largo, Cada cada) {
    qsizetype i = 0;
    while (i < largo) {
        const quint8 prefijo = descriptor[i];
        if (prefijo == 0xFE) {
            // Long item: size in the next byte, then the tag, then the data.
            if (i + 1 >= largo)
                break;
            i += 3 + descriptor[i + 1];
            continue;
        }
        const int tamano = (prefijo & 0x03) == 3 ? 4 : (prefijo & 0x03);
        if (i + tamano >= largo)
            break;
        quint32 dato = 0;
        for (int b = 0; b < tamano; ++b)
            dato |= quint32(descriptor[i + 1 + b]) << (8 * b);
        i += 1 + tamano;
        cada(prefijo, dato);
    }
}

} // namespace

std::optional<Nodo> abrirNodo(const QString& ruta) {
    Nodo nodo;
    nodo.fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (nodo.fd < 0) {
        qWarning() << "Receptor USB: no se puede abrir" << ruta << std::strerror(errno)
                   << "(falta la regla de udev 70-trevimo-receptor.rules?)";
        return std::nullopt;
    }
    int tamano = 0;
    hidraw_report_descriptor descriptor{};
    bool leido =
        ::ioctl(nodo.fd, HIDIOCGRDESCSIZE, &tamano) == 0 && tamano >= 0 && tamano <= HID_MAX_DESCRIPTOR_SIZE;
    if (leido) {
        descriptor.size = static_cast<__u32>(tamano);
        leido = ::ioctl(nodo.fd, HIDIOCGRDESC, &descriptor) == 0;
    }
    if (!leido) {
        qWarning() << "Receptor USB: no se puede leer el descriptor de informes de" << ruta
                   << std::strerror(errno);
        ::close(nodo.fd);
        return std::nullopt;
    }
    nodo.numerados = usaNumerosDeReporte(descriptor.value, tamano);
    nodo.largosSalida = largosDeSalida(descriptor.value, tamano);
    return nodo;
}

bool coincide(const Dispositivo& dispositivo, quint16 vendorId, quint16 productId) {
    return dispositivo.vendorId == vendorId && dispositivo.productId == productId;
}

QList<Dispositivo> filtrar(const QList<Dispositivo>& dispositivos, quint16 vendorId, quint16 productId) {
    QList<Dispositivo> elegidos;
    for (const Dispositivo& d : dispositivos)
        if (coincide(d, vendorId, productId))
            elegidos.append(d);
    return elegidos;
}

Cambios comparar(const QList<Dispositivo>& antes, const QList<Dispositivo>& ahora,
                 const QList<Dispositivo>& rotos) {
    Cambios cambios;
    for (const Dispositivo& d : antes)
        if (!ahora.contains(d) || rotos.contains(d))
            cambios.desenchufados.append(d);
    for (const Dispositivo& d : ahora)
        if (!antes.contains(d) || rotos.contains(d))
            cambios.enchufados.append(d);
    return cambios;
}

int tipoDeAccionUdev(QByteArrayView accion) {
    if (accion == QByteArrayView("add"))
        return 1;
    if (accion == QByteArrayView("remove"))
        return 2;
    return 0;
}

bool usaNumerosDeReporte(const quint8* descriptor, qsizetype largo) {
    bool numerados = false;
    recorrerItems(descriptor, largo, [&](quint8 prefijo, quint32) {
        // Report ID: global item (type 1), tag 8.
        if ((prefijo & 0xFC) == 0x84)
            numerados = true;
    });
    return numerados;
}

LargosSalida largosDeSalida(const quint8* descriptor, qsizetype largo) {
    // The global items an Output item reads; Push and Pop save and restore them.
    struct Globales {
        quint32 tamano = 0;   // Report Size, in bits
        quint32 cantidad = 0; // Report Count
        quint8 numero = 0;    // Report ID
    };
    Globales actuales;
    std::vector<Globales> pila;
    // Counted up to just past the largest usable report and no further: a hostile descriptor's
    // sizes and counts (up to 2^32 - 1 each, item after item) would otherwise wrap the sum.
    constexpr quint64 TopeBits = quint64(MaximoReporteSalida) * 8;
    QMap<quint8, quint64> bits;
    recorrerItems(descriptor, largo, [&](quint8 prefijo, quint32 dato) {
        switch (prefijo & 0xFC) {
        case 0x90: { // Output (main)
            // Both factors are below 2^32, so their product fits 64 bits.
            const quint64 item = std::min(quint64(actuales.tamano) * actuales.cantidad, TopeBits);
            quint64& suma = bits[actuales.numero];
            suma = std::min(suma + item, TopeBits);
            break;
        }
        case 0x74: // Report Size (global)
            actuales.tamano = dato;
            break;
        case 0x84: // Report ID (global)
            actuales.numero = quint8(dato);
            break;
        case 0x94: // Report Count (global)
            actuales.cantidad = dato;
            break;
        case 0xA4: // Push (global)
            pila.push_back(actuales);
            break;
        case 0xB4: // Pop (global)
            if (!pila.empty()) {
                actuales = pila.back();
                pila.pop_back();
            }
            break;
        default:
            break;
        }
    });
    LargosSalida largos;
    for (auto it = bits.cbegin(); it != bits.cend(); ++it) {
        const quint64 bytes = 1 + (it.value() + 7) / 8;
        if (it.value() > 0 && bytes <= quint64(MaximoReporteSalida))
            largos.insert(it.key(), qsizetype(bytes));
    }
    return largos;
}

std::optional<QByteArray> reporteDeSalida(const ReceptorHid::Reporte& reporte, const LargosSalida& largos) {
    const auto it = largos.constFind(reporte[0]);
    if (it == largos.cend())
        return std::nullopt;
    QByteArray datos(it.value(), '\0');
    std::memcpy(datos.data(), reporte.data(),
                std::min<std::size_t>(reporte.size(), std::size_t(datos.size())));
    return datos;
}

ReceptorHid::Reporte enmarcarEntrada(const quint8* datos, qsizetype largo, bool numerados) {
    ReceptorHid::Reporte reporte{};
    if (!datos || largo <= 0)
        return reporte;
    const qsizetype desde = numerados ? 0 : 1;
    const qsizetype copiar = std::min<qsizetype>(largo, ReceptorHid::TamanoReporte - desde);
    std::memcpy(reporte.data() + desde, datos, static_cast<std::size_t>(copiar));
    return reporte;
}

Lectura leerReportes(int fd, bool numerados, std::deque<ReceptorHid::Reporte>& cola, std::size_t maximo) {
    // Larger than any HID report, so that the kernel never cuts one.
    quint8 datos[4096];
    Lectura lectura;
    for (;;) {
        const ssize_t n = ::read(fd, datos, sizeof datos);
        if (n > 0) {
            if (cola.size() >= maximo && !cola.empty())
                cola.pop_front();
            cola.push_back(enmarcarEntrada(datos, n, numerados));
            ++lectura.reportes;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return lectura;
        lectura.terminado = true;
        return lectura;
    }
}

} // namespace HidLinux
