#include "FoxAnterior.h"
#include "Fox.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool asegurar32(QImage& imagen) {
    if (imagen.isNull())
        return false;
    switch (imagen.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        imagen.convertTo(QImage::Format_RGB32);
        return !imagen.isNull();
    }
}

// Alpha is the high byte of each 32-bit pixel whatever the byte order.
constexpr quint32 MascaraAlfa = 0xFF000000u;

} // namespace

#pragma GCC push_options
#pragma GCC optimize("O3")
namespace {
// c + round((255 - c) * a / 255) on every byte; the alpha byte of an opaque pixel (255) stays 255.
[[gnu::target_clones("avx2", "default")]] void aclararBytes(quint8* bytes, int n, unsigned a) {
    for (int i = 0; i < n; ++i) {
        const unsigned m = (255u - bytes[i]) * a + 128u;
        bytes[i] = quint8(bytes[i] + ((m + (m >> 8)) >> 8));
    }
}
} // namespace
#pragma GCC pop_options

void FoxBrightnessAnterior(QImage& imagen, int amount) {
    amount = std::clamp(amount, 0, 255);
    if (amount == 0 || !asegurar32(imagen))
        return;
    const int ancho = imagen.width();
    const int alto = imagen.height();
    if (imagen.format() == QImage::Format_RGB32) {
        for (int y = 0; y < alto; ++y)
            aclararBytes(imagen.scanLine(y), ancho * 4, unsigned(amount));
        return;
    }
    quint8 tabla[256];
    for (int c = 0; c < 256; ++c)
        tabla[c] = quint8(c + ((255 - c) * amount + 127) / 255);
    for (int y = 0; y < alto; ++y) {
        auto* linea = reinterpret_cast<quint32*>(imagen.scanLine(y));
        for (int x = 0; x < ancho; ++x) {
            const quint32 p = linea[x];
            linea[x] = (p & MascaraAlfa) | (quint32(tabla[(p >> 16) & 0xFF]) << 16) |
                       (quint32(tabla[(p >> 8) & 0xFF]) << 8) | tabla[p & 0xFF];
        }
    }
}

// The blur is a binomial filter [1 4 6 4 1] / 16 whose taps lie s = (radius + 1) / 2 pixels apart,
// run down the columns and then along the rows. Every output byte depends only on input bytes, so
// both sweeps are straight loops over scanlines that the compiler turns into wide vector code (one
// build for any x86-64, one for AVX2, chosen at run time). A flat run gives (16 c + 8) >> 4 = c.
#pragma GCC push_options
#pragma GCC optimize("O3")

namespace {

[[gnu::target_clones("avx2", "default")]] void barridoVertical(const quint8* a2, const quint8* a1,
                                                               const quint8* c, const quint8* b1,
                                                               const quint8* b2, quint8* dst, int bytes) {
    for (int i = 0; i < bytes; ++i)
        dst[i] = quint8((unsigned(a2[i]) + 4u * (unsigned(a1[i]) + unsigned(b1[i])) + 6u * unsigned(c[i]) +
                         unsigned(b2[i]) + 8u) >>
                        4);
}

// Bytes [desde, hasta) of a row whose taps stay inside it; paso is the tap distance in bytes.
[[gnu::target_clones("avx2", "default")]] void barridoHorizontal(const quint8* src, quint8* dst, int desde,
                                                                 int hasta, int paso) {
    for (int i = desde; i < hasta; ++i)
        dst[i] =
            quint8((unsigned(src[i - 2 * paso]) + 4u * (unsigned(src[i - paso]) + unsigned(src[i + paso])) +
                    6u * unsigned(src[i]) + unsigned(src[i + 2 * paso]) + 8u) >>
                   4);
}

} // namespace

#pragma GCC pop_options

namespace {

// The pixels near the ends of a row, with the taps that fall outside it moved to the end pixel.
void bordesHorizontal(const quint32* src, quint32* dst, int n, int s, int desde, int hasta) {
    auto px = [&](int i) { return src[std::clamp(i, 0, n - 1)]; };
    for (int x = desde; x < hasta; ++x) {
        const quint32 a2 = px(x - 2 * s), a1 = px(x - s), c = px(x), b1 = px(x + s), b2 = px(x + 2 * s);
        quint32 salida = 0;
        for (int k = 0; k < 32; k += 8) {
            auto ch = [k](quint32 p) { return (p >> k) & 0xFFu; };
            salida |= ((ch(a2) + 4 * (ch(a1) + ch(b1)) + 6 * ch(c) + ch(b2) + 8) >> 4) << k;
        }
        dst[x] = salida;
    }
}

} // namespace

void FoxBlurAnterior(QImage& imagen, int amount) {
    const int s = PasoFoxBlur(amount);
    if (s == 0 || !asegurar32(imagen))
        return;
    const int ancho = imagen.width();
    const int alto = imagen.height();
    const int bytesFila = ancho * 4;

    // The columns go into a buffer kept between calls (a backdrop runs up to six passes in a row,
    // and a fresh full-screen buffer would cost more than the pass), the rows come back in place.
    thread_local std::vector<quint32> intermedio;
    intermedio.resize(size_t(ancho) * size_t(alto));
    auto fila = [&](int y) { return imagen.constScanLine(std::clamp(y, 0, alto - 1)); };
    for (int y = 0; y < alto; ++y)
        barridoVertical(fila(y - 2 * s), fila(y - s), fila(y), fila(y + s), fila(y + 2 * s),
                        reinterpret_cast<quint8*>(intermedio.data() + size_t(y) * size_t(ancho)), bytesFila);

    const int borde = std::min(2 * s, ancho);
    for (int y = 0; y < alto; ++y) {
        const quint32* src = intermedio.data() + size_t(y) * size_t(ancho);
        auto* dst = reinterpret_cast<quint32*>(imagen.scanLine(y));
        if (ancho > 4 * s) {
            bordesHorizontal(src, dst, ancho, s, 0, borde);
            barridoHorizontal(reinterpret_cast<const quint8*>(src), reinterpret_cast<quint8*>(dst), 8 * s,
                              bytesFila - 8 * s, 4 * s);
            bordesHorizontal(src, dst, ancho, s, ancho - 2 * s, ancho);
        } else {
            bordesHorizontal(src, dst, ancho, s, 0, ancho);
        }
    }
}

QImage FondoPanelDialogoAnterior(const QImage& fondoDialogo, const QRect& panel, int brillo, int pasadas) {
    QImage imagen = fondoDialogo.copy(panel);
    if (imagen.format() != QImage::Format_RGB32)
        imagen.convertTo(QImage::Format_RGB32);
    FoxBrightnessAnterior(imagen, brillo);
    for (int i = 0; i < pasadas; ++i)
        FoxBlurAnterior(imagen, 225);
    return imagen;
}
