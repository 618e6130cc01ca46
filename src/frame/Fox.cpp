#include "Fox.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// These run at every resize of the main menu and of five dialogs, over areas up to a full screen.
// Six passes over a full-screen image, each written back to memory, cost far more than the
// arithmetic, so a frosted panel is made row by row: each step keeps only the few rows the next
// step still needs, and every row goes through brightness and all the passes while it is in cache.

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

// Every intermediate below fits in 16 bits (at most 16 * 255 + 8 for the blur, 255 * 255 + 128 for
// the brightness), so the sums are written in 16-bit lanes: twice the pixels per vector instruction
// of 32-bit ones. One build for any x86-64 and one for AVX2, chosen at run time.
#pragma GCC push_options
#pragma GCC optimize("O3")

namespace {

// c + round((255 - c) * a / 255) on every byte; the alpha byte of an opaque pixel (255) stays 255.
[[gnu::target_clones("avx2", "default")]] void aclararBytes(const quint8* __restrict src,
                                                            quint8* __restrict dst, int n, quint16 a) {
    for (int i = 0; i < n; ++i) {
        const quint16 m = quint16(quint16(255 - src[i]) * a + 128);
        dst[i] = quint8(src[i] + quint16(quint16(m + (m >> 8)) >> 8));
    }
}

[[gnu::target_clones("avx2", "default")]] void devolverAlfa(const quint32* __restrict src,
                                                            quint32* __restrict dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = (dst[i] & ~MascaraAlfa) | (src[i] & MascaraAlfa);
}

[[gnu::target_clones("avx2", "default")]] void barridoVertical(const quint8* a2, const quint8* a1,
                                                               const quint8* c, const quint8* b1,
                                                               const quint8* b2, quint8* __restrict dst,
                                                               int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const quint16 suma =
            quint16(quint16(a2[i]) + quint16(b2[i]) + quint16(4 * (a1[i] + b1[i])) + quint16(6 * c[i]) + 8);
        dst[i] = quint8(suma >> 4);
    }
}

// Bytes [desde, hasta) of a row whose taps stay inside it; paso is the tap distance in bytes.
[[gnu::target_clones("avx2", "default")]] void
barridoHorizontal(const quint8* __restrict src, quint8* __restrict dst, int desde, int hasta, int paso) {
    for (int i = desde; i < hasta; ++i) {
        const quint16 suma = quint16(quint16(src[i - 2 * paso]) + quint16(src[i + 2 * paso]) +
                                     quint16(4 * (src[i - paso] + src[i + paso])) + quint16(6 * src[i]) + 8);
        dst[i] = quint8(suma >> 4);
    }
}

} // namespace

#pragma GCC pop_options

namespace {

// One row brightened; src and dst may be the same row. The colour bytes of RGB32 and the alpha byte
// alike go through the formula there (the alpha of such a pixel is 255, which it keeps); the other
// formats keep their alpha as it was.
void aclararFila(const quint32* src, quint32* dst, int ancho, quint16 a, bool conservarAlfa) {
    constexpr int Trozo = 256;
    quint32 copia[Trozo];
    for (int x = 0; x < ancho; x += Trozo) {
        const int n = std::min(Trozo, ancho - x);
        std::memcpy(copia, src + x, size_t(n) * 4);
        aclararBytes(reinterpret_cast<const quint8*>(copia), reinterpret_cast<quint8*>(dst + x), n * 4, a);
        if (conservarAlfa)
            devolverAlfa(copia, dst + x, n);
    }
}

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

void blurFila(const quint32* src, quint32* dst, int ancho, int s) {
    if (ancho > 4 * s) {
        bordesHorizontal(src, dst, ancho, s, 0, 2 * s);
        barridoHorizontal(reinterpret_cast<const quint8*>(src), reinterpret_cast<quint8*>(dst), 8 * s,
                          ancho * 4 - 8 * s, 4 * s);
        bordesHorizontal(src, dst, ancho, s, ancho - 2 * s, ancho);
    } else {
        bordesHorizontal(src, dst, ancho, s, 0, ancho);
    }
}

struct Esmerilado {
    const QImage& fuente;
    QPoint origen;
    QImage& destino;
    int brillo;
    int s;
    int pasadas;
    bool conservarAlfa;
};

// Rows [y0, y1) of the result. Step 0 is the brightness, step k the k-th blur pass; step k must make
// the rows of step k + 1 plus the reach r = 2 s on each side, so a band starts pasadas * r rows early
// and ends as many late (less at the image's edges, where the rows are extended as in a whole-image
// pass). Each step keeps its last 2 r + 1 rows in a ring, which is all the next step reads: the band
// computes the same bytes as the whole image would, whatever its limits.
void esmerilarBanda(const Esmerilado& e, int y0, int y1) {
    const int ancho = e.destino.width();
    const int alto = e.destino.height();
    const int pasos = e.pasadas + 1;
    const int r = 2 * e.s;
    const int tamAnillo = 2 * r + 1;
    const bool brilloDirecto = e.brillo == 0 && e.pasadas > 0;

    std::vector<int> hasta(static_cast<size_t>(pasos)), siguiente(static_cast<size_t>(pasos));
    for (int k = pasos - 1, lo = y0, hi = y1; k >= 0;
         --k, lo = std::max(0, lo - r), hi = std::min(alto, hi + r)) {
        siguiente[size_t(k)] = lo;
        hasta[size_t(k)] = hi;
    }
    // The last step writes into the result; the others into their rings.
    // Kept per thread between calls: a fresh buffer of this size would be mapped and faulted in
    // page by page at every call.
    thread_local std::vector<quint32> anillos, columnas;
    anillos.resize(size_t(pasos - 1) * size_t(tamAnillo) * size_t(ancho));
    columnas.resize(size_t(ancho));

    auto filaFuente = [&](int y) {
        return reinterpret_cast<const quint32*>(e.fuente.constScanLine(e.origen.y() + y)) + e.origen.x();
    };
    auto filaPaso = [&](int k, int y) -> quint32* {
        if (k == pasos - 1)
            return reinterpret_cast<quint32*>(e.destino.scanLine(y));
        return anillos.data() + (size_t(k) * size_t(tamAnillo) + size_t(y % tamAnillo)) * size_t(ancho);
    };
    auto salida = [&](int k, int y) -> const quint32* {
        return k == 0 && brilloDirecto ? filaFuente(y) : filaPaso(k, y);
    };

    std::function<void(int, int)> asegurar = [&](int k, int fila) {
        fila = std::min(fila, hasta[size_t(k)] - 1);
        for (int& y = siguiente[size_t(k)]; y <= fila; ++y) {
            if (k == 0) {
                if (!brilloDirecto)
                    aclararFila(filaFuente(y), filaPaso(0, y), ancho, quint16(e.brillo), e.conservarAlfa);
                continue;
            }
            asegurar(k - 1, y + r);
            auto en = [&](int d) {
                return reinterpret_cast<const quint8*>(salida(k - 1, std::clamp(y + d * e.s, 0, alto - 1)));
            };
            barridoVertical(en(-2), en(-1), en(0), en(1), en(2), reinterpret_cast<quint8*>(columnas.data()),
                            ancho * 4);
            blurFila(columnas.data(), filaPaso(k, y), ancho, e.s);
        }
    };
    asegurar(pasos - 1, y1 - 1);
}

// Runs banda(0 .. bandas - 1) on the calling thread and the shared pool. A pool thread that starts
// late finds nothing left and leaves; the call returns once every band it took is finished.
void repartir(int bandas, const std::function<void(int)>& banda) {
    struct Estado {
        std::atomic<int> siguiente{0};
        int hechas = 0;
        std::mutex mutex;
        std::condition_variable listo;
        const std::function<void(int)>* banda = nullptr;
        int total = 0;
    };
    auto estado = std::make_shared<Estado>();
    estado->banda = &banda;
    estado->total = bandas;
    auto trabajar = [estado] {
        for (int b; (b = estado->siguiente.fetch_add(1)) < estado->total;) {
            (*estado->banda)(b);
            std::lock_guard lock(estado->mutex);
            if (++estado->hechas == estado->total)
                estado->listo.notify_all();
        }
    };
    for (int i = 1; i < bandas; ++i)
        QThreadPool::globalInstance()->start(trabajar);
    trabajar();
    std::unique_lock lock(estado->mutex);
    estado->listo.wait(lock, [&] { return estado->hechas == estado->total; });
}

void esmerilar(const Esmerilado& e, int hilos) {
    const int alto = e.destino.height();
    if (hilos <= 0)
        hilos = QThread::idealThreadCount();
    // A band recomputes the reach of all its passes at both ends; below this height that would
    // cost more than another thread saves.
    const int minimo = std::max(32, 2 * e.pasadas * e.s);
    const int bandas = std::clamp(alto / minimo, 1, std::max(1, hilos));
    if (bandas == 1) {
        esmerilarBanda(e, 0, alto);
        return;
    }
    repartir(bandas, [&](int b) {
        esmerilarBanda(e, int(qint64(alto) * b / bandas), int(qint64(alto) * (b + 1) / bandas));
    });
}

} // namespace

void FoxBrightness(QImage& imagen, int amount) {
    amount = std::clamp(amount, 0, 255);
    if (amount == 0 || !asegurar32(imagen))
        return;
    const bool conservarAlfa = imagen.format() != QImage::Format_RGB32;
    for (int y = 0; y < imagen.height(); ++y) {
        auto* linea = reinterpret_cast<quint32*>(imagen.scanLine(y));
        aclararFila(linea, linea, imagen.width(), quint16(amount), conservarAlfa);
    }
}

int RadioFoxBlur(int amount) {
    return amount <= 0 ? 0 : std::max(1, amount / 50);
}

int PasoFoxBlur(int amount) {
    const int r = RadioFoxBlur(amount);
    return r == 0 ? 0 : (r + 1) / 2;
}

void FoxBlur(QImage& imagen, int amount) {
    if (PasoFoxBlur(amount) == 0 || !asegurar32(imagen))
        return;
    imagen = FoxEsmerilar(imagen, imagen.rect(), 0, amount, 1);
}

QImage FoxEsmerilar(const QImage& fuente, const QRect& rect, int brillo, int amount, int pasadas, int hilos) {
    brillo = std::clamp(brillo, 0, 255);
    const int s = PasoFoxBlur(amount);
    if (s == 0)
        pasadas = 0;
    pasadas = std::max(0, pasadas);
    const bool formato32 = fuente.format() == QImage::Format_RGB32 ||
                           fuente.format() == QImage::Format_ARGB32 ||
                           fuente.format() == QImage::Format_ARGB32_Premultiplied;
    if (rect.isEmpty())
        return QImage();
    // Read the source in place when the rectangle lies inside it; otherwise work on the copy that
    // QImage::copy gives (zero outside the source, any format made 32-bit).
    QImage copia;
    const QImage* origen = &fuente;
    QPoint desde = rect.topLeft();
    if (!formato32 || !fuente.rect().contains(rect)) {
        copia = fuente.copy(rect);
        if (!asegurar32(copia))
            return copia;
        origen = &copia;
        desde = QPoint(0, 0);
    }
    QImage destino(rect.size(), origen->format());
    if (destino.isNull())
        return destino;
    if (brillo == 0 && pasadas == 0) {
        for (int y = 0; y < destino.height(); ++y)
            std::memcpy(destino.scanLine(y), origen->constScanLine(desde.y() + y) + 4 * desde.x(),
                        size_t(destino.width()) * 4);
        return destino;
    }
    const Esmerilado e{*origen, desde, destino, brillo, s, pasadas, origen->format() != QImage::Format_RGB32};
    esmerilar(e, hilos);
    return destino;
}
