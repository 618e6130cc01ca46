#include "Fox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// These run at every resize of the main menu and of five dialogs, over areas up to a full screen,
// so both work on whole scanlines with running sums and SSE2 where the compiler offers it.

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

void FoxBrightness(QImage& imagen, int amount) {
    amount = std::clamp(amount, 0, 255);
    if (amount == 0 || !asegurar32(imagen))
        return;
    quint8 tabla[256];
    for (int c = 0; c < 256; ++c)
        tabla[c] = quint8(c + ((255 - c) * amount + 127) / 255);
    const int ancho = imagen.width();
    const int alto = imagen.height();
    for (int y = 0; y < alto; ++y) {
        auto* linea = reinterpret_cast<quint32*>(imagen.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        // (255 - c) * a / 255 rounded, as ((m + 128) + ((m + 128) >> 8)) >> 8 on 16-bit lanes.
        const __m128i cero = _mm_setzero_si128();
        const __m128i v255 = _mm_set1_epi16(255);
        const __m128i va = _mm_set1_epi16(short(amount));
        const __m128i v128 = _mm_set1_epi16(128);
        const __m128i alfa = _mm_set1_epi32(int(MascaraAlfa));
        auto aclarar = [&](__m128i c) {
            const __m128i m = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(v255, c), va), v128);
            return _mm_add_epi16(c, _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8));
        };
        for (; x + 4 <= ancho; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(linea + x));
            const __m128i bajo = aclarar(_mm_unpacklo_epi8(p, cero));
            const __m128i alto16 = aclarar(_mm_unpackhi_epi8(p, cero));
            const __m128i r = _mm_packus_epi16(bajo, alto16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(linea + x),
                             _mm_or_si128(_mm_and_si128(p, alfa), _mm_andnot_si128(alfa, r)));
        }
#endif
        for (; x < ancho; ++x) {
            const quint32 p = linea[x];
            linea[x] = (p & MascaraAlfa) | (quint32(tabla[(p >> 16) & 0xFF]) << 16) |
                       (quint32(tabla[(p >> 8) & 0xFF]) << 8) | tabla[p & 0xFF];
        }
    }
}

int RadioFoxBlur(int amount) { return amount <= 0 ? 0 : std::max(1, amount / 50); }

namespace {

// Box blur of one line of n pixels (4 bytes each, at byte stride paso) into dst (contiguous),
// the window 2r + 1 wide, edges extended. Sums are kept per channel in 32-bit numbers; the
// division is a multiplication by the rounded-up reciprocal, exact for flat runs.
void cajaLinea(const quint8* src, std::ptrdiff_t paso, int n, int r, quint32* dst, quint32 recip) {
    auto px = [&](int i) { return src + std::ptrdiff_t(std::clamp(i, 0, n - 1)) * paso; };
    quint32 s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int i = -r; i <= r; ++i) {
        const quint8* p = px(i);
        s0 += p[0];
        s1 += p[1];
        s2 += p[2];
        s3 += p[3];
    }
    for (int x = 0; x < n; ++x) {
        dst[x] = quint32((quint64(s0) * recip) >> 32) | quint32((quint64(s1) * recip) >> 32) << 8 |
                 quint32((quint64(s2) * recip) >> 32) << 16 | quint32((quint64(s3) * recip) >> 32) << 24;
        const quint8* entra = px(x + r + 1);
        const quint8* sale = px(x - r);
        s0 += entra[0] - sale[0];
        s1 += entra[1] - sale[1];
        s2 += entra[2] - sale[2];
        s3 += entra[3] - sale[3];
    }
}

#if defined(__SSE2__)
// Horizontal pass of four rows at once: each row's running sum of its 4 channels sits in 16-bit
// lanes (two rows per register), which holds for windows up to 257 pixels.
void horizontalCuatro(const quint32* const filas[4], quint32* const salidas[4], int n, int r, quint16 recip16) {
    const __m128i cero = _mm_setzero_si128();
    const __m128i vr = _mm_set1_epi16(short(recip16));
    auto cargar = [&](int i, int a, int b) {
        const int j = std::clamp(i, 0, n - 1);
        const __m128i pa = _mm_cvtsi32_si128(int(filas[a][j]));
        const __m128i pb = _mm_cvtsi32_si128(int(filas[b][j]));
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(pa, pb), cero);
    };
    __m128i s01 = cero, s23 = cero;
    for (int i = -r; i <= r; ++i) {
        s01 = _mm_add_epi16(s01, cargar(i, 0, 1));
        s23 = _mm_add_epi16(s23, cargar(i, 2, 3));
    }
    // Interior pixels need no clamping: the window never leaves the row there.
    auto paso = [&](int x, bool interior) {
        const __m128i q01 = _mm_mulhi_epu16(s01, vr);
        const __m128i q23 = _mm_mulhi_epu16(s23, vr);
        const __m128i empaquetado = _mm_packus_epi16(q01, q23);
        salidas[0][x] = quint32(_mm_cvtsi128_si32(empaquetado));
        salidas[1][x] = quint32(_mm_cvtsi128_si32(_mm_srli_si128(empaquetado, 4)));
        salidas[2][x] = quint32(_mm_cvtsi128_si32(_mm_srli_si128(empaquetado, 8)));
        salidas[3][x] = quint32(_mm_cvtsi128_si32(_mm_srli_si128(empaquetado, 12)));
        if (interior) {
            const int e = x + r + 1, s = x - r;
            const __m128i e01 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(filas[0][e])), _mm_cvtsi32_si128(int(filas[1][e]))), cero);
            const __m128i e23 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(filas[2][e])), _mm_cvtsi32_si128(int(filas[3][e]))), cero);
            const __m128i x01 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(filas[0][s])), _mm_cvtsi32_si128(int(filas[1][s]))), cero);
            const __m128i x23 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(filas[2][s])), _mm_cvtsi32_si128(int(filas[3][s]))), cero);
            s01 = _mm_sub_epi16(_mm_add_epi16(s01, e01), x01);
            s23 = _mm_sub_epi16(_mm_add_epi16(s23, e23), x23);
        } else {
            s01 = _mm_sub_epi16(_mm_add_epi16(s01, cargar(x + r + 1, 0, 1)), cargar(x - r, 0, 1));
            s23 = _mm_sub_epi16(_mm_add_epi16(s23, cargar(x + r + 1, 2, 3)), cargar(x - r, 2, 3));
        }
    };
    int x = 0;
    const int inicioInterior = std::min(r, n);
    const int finInterior = std::max(inicioInterior, n - r - 1);
    for (; x < inicioInterior; ++x)
        paso(x, false);
    for (; x < finInterior; ++x)
        paso(x, true);
    for (; x < n; ++x)
        paso(x, false);
}
#endif

} // namespace

void FoxBlur(QImage& imagen, int amount) {
    const int r = RadioFoxBlur(amount);
    if (r == 0 || !asegurar32(imagen))
        return;
    const int ancho = imagen.width();
    const int alto = imagen.height();
    const int d = 2 * r + 1;
    // Rounded-up reciprocals: sum * recip >> k gives sum / d exactly when sum is a multiple of d and
    // never more than 255 otherwise.
    const quint32 recip32 = quint32((quint64(1) << 32) / quint64(d) + 1);
    const quint16 recip16 = quint16((65536 + d - 1) / d);

    // The intermediate image between the two directions, kept between calls: a backdrop runs up to
    // six passes in a row and a fresh full-screen buffer would cost more than the pass itself.
    thread_local std::vector<quint32> intermedio;
    intermedio.resize(size_t(ancho) * size_t(alto));

    // Horizontal: image -> intermedio.
    int y = 0;
#if defined(__SSE2__)
    if (d <= 257) {
        for (; y + 4 <= alto; y += 4) {
            const quint32* filas[4];
            quint32* salidas[4];
            for (int k = 0; k < 4; ++k) {
                filas[k] = reinterpret_cast<const quint32*>(imagen.constScanLine(y + k));
                salidas[k] = intermedio.data() + size_t(y + k) * size_t(ancho);
            }
            horizontalCuatro(filas, salidas, ancho, r, recip16);
        }
    }
#endif
    for (; y < alto; ++y)
        cajaLinea(imagen.constScanLine(y), 4, ancho, r, intermedio.data() + size_t(y) * size_t(ancho), recip32);

    // Vertical: intermedio -> image, a running sum per byte of the row, whole rows at a time.
    const int bytesFila = ancho * 4;
    auto fila = [&](int i) {
        return reinterpret_cast<const quint8*>(intermedio.data() +
                                               size_t(std::clamp(i, 0, alto - 1)) * size_t(ancho));
    };
#if defined(__SSE2__)
    if (d <= 257) {
        // 16-bit sums: at most 255 * 257.
        thread_local std::vector<quint16> sumas16;
        sumas16.assign(size_t(bytesFila), 0);
        quint16* s = sumas16.data();
        for (int i = -r; i <= r; ++i) {
            const quint8* f = fila(i);
            for (int b = 0; b < bytesFila; ++b)
                s[b] = quint16(s[b] + f[b]);
        }
        const __m128i cero = _mm_setzero_si128();
        const __m128i vr = _mm_set1_epi16(short(recip16));
        for (y = 0; y < alto; ++y) {
            quint8* destino = imagen.scanLine(y);
            const quint8* entra = fila(y + r + 1);
            const quint8* sale = fila(y - r);
            int b = 0;
            for (; b + 16 <= bytesFila; b += 16) {
                auto* ps = reinterpret_cast<__m128i*>(s + b);
                __m128i lo = _mm_loadu_si128(ps);
                __m128i hi = _mm_loadu_si128(ps + 1);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + b),
                                 _mm_packus_epi16(_mm_mulhi_epu16(lo, vr), _mm_mulhi_epu16(hi, vr)));
                const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entra + b));
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sale + b));
                lo = _mm_sub_epi16(_mm_add_epi16(lo, _mm_unpacklo_epi8(e, cero)), _mm_unpacklo_epi8(x, cero));
                hi = _mm_sub_epi16(_mm_add_epi16(hi, _mm_unpackhi_epi8(e, cero)), _mm_unpackhi_epi8(x, cero));
                _mm_storeu_si128(ps, lo);
                _mm_storeu_si128(ps + 1, hi);
            }
            for (; b < bytesFila; ++b) {
                destino[b] = quint8((quint32(s[b]) * recip16) >> 16);
                s[b] = quint16(s[b] + entra[b] - sale[b]);
            }
        }
        return;
    }
#endif
    thread_local std::vector<quint32> sumas;
    sumas.assign(size_t(bytesFila), 0);
    quint32* s = sumas.data();
    for (int i = -r; i <= r; ++i) {
        const quint8* f = fila(i);
        for (int b = 0; b < bytesFila; ++b)
            s[b] += f[b];
    }
    for (y = 0; y < alto; ++y) {
        quint8* destino = imagen.scanLine(y);
        const quint8* entra = fila(y + r + 1);
        const quint8* sale = fila(y - r);
        for (int b = 0; b < bytesFila; ++b) {
            destino[b] = quint8((quint64(s[b]) * recip32) >> 32);
            s[b] = s[b] + entra[b] - sale[b];
        }
    }
}
