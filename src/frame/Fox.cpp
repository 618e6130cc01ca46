#include "Fox.h"

#include <QThread>
#include <QThreadPool>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// These run at every resize of the main menu and of five dialogs, over areas up to a full screen,
// so a frosted panel is shared out among the cores: each takes bands of rows through every step,
// and a band stays in its core's cache from one step to the next.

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

// One output byte of the 1:4:6:4:1 mean from its five taps, for any byte order of the pixels.
[[gnu::target_clones("avx2", "default")]] void cincoTomasBase(const quint8* a2, const quint8* a1,
                                                              const quint8* c, const quint8* b1,
                                                              const quint8* b2, quint8* __restrict dst,
                                                              int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const quint16 suma =
            quint16(quint16(a2[i]) + quint16(b2[i]) + quint16(4 * (a1[i] + b1[i])) + quint16(6 * c[i]) + 8);
        dst[i] = quint8(suma >> 4);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same with pairs of taps multiplied and added in one instruction: the taps are interleaved
// byte by byte and weighed (1, 4), (6, 4) and (1, 8) against a lane of ones, which also brings the
// rounding 8 in. No sum exceeds 16 * 255 + 8, far from the instruction's signed 16-bit limit.
[[gnu::target("avx2")]] void cincoTomasAvx2(const quint8* a2, const quint8* a1, const quint8* c,
                                            const quint8* b1, const quint8* b2, quint8* __restrict dst,
                                            int bytes) {
    const __m256i pesoA = _mm256_set1_epi16(0x0401);
    const __m256i pesoC = _mm256_set1_epi16(0x0406);
    const __m256i pesoB = _mm256_set1_epi16(0x0801);
    const __m256i unos = _mm256_set1_epi8(1);
    int i = 0;
    for (; i + 32 <= bytes; i += 32) {
        auto carga = [i](const quint8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)); };
        const __m256i va2 = carga(a2), va1 = carga(a1), vc = carga(c), vb1 = carga(b1), vb2 = carga(b2);
        __m256i bajo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(va2, va1), pesoA),
                             _mm256_maddubs_epi16(_mm256_unpacklo_epi8(vc, vb1), pesoC)),
            _mm256_maddubs_epi16(_mm256_unpacklo_epi8(vb2, unos), pesoB));
        __m256i alto = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(va2, va1), pesoA),
                             _mm256_maddubs_epi16(_mm256_unpackhi_epi8(vc, vb1), pesoC)),
            _mm256_maddubs_epi16(_mm256_unpackhi_epi8(vb2, unos), pesoB));
        bajo = _mm256_srli_epi16(bajo, 4);
        alto = _mm256_srli_epi16(alto, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(bajo, alto));
    }
    if (i < bytes)
        cincoTomasBase(a2 + i, a1 + i, c + i, b1 + i, b2 + i, dst + i, bytes - i);
}
#endif

void cincoTomas(const quint8* a2, const quint8* a1, const quint8* c, const quint8* b1, const quint8* b2,
                quint8* __restrict dst, int bytes) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        cincoTomasAvx2(a2, a1, c, b1, b2, dst, bytes);
        return;
    }
#endif
    cincoTomasBase(a2, a1, c, b1, b2, dst, bytes);
}

// Bytes [desde, hasta) of a row whose taps stay inside it; paso is the tap distance in bytes.
void barridoHorizontal(const quint8* __restrict src, quint8* __restrict dst, int desde, int hasta, int paso) {
    const quint8* c = src + desde;
    cincoTomas(c - 2 * paso, c - paso, c, c + paso, c + 2 * paso, dst + desde, hasta - desde);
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

// Step 0 is the brightness, step k the k-th blur pass. Every step reads the whole output of the
// one before (a blur row needs rows r = 2 s away on each side), so a step starts once the step
// before is finished everywhere; within a step the rows are split in bands that any thread may
// take, and a thread takes first the band it had in the step before, whose rows are still in its
// cache. Each row is computed from the same rows whatever the split: the bytes do not depend on it.
class Pasos {
public:
    Pasos(const Esmerilado& e, quint32* intermedio) : e_(e), intermedio_(intermedio) {}

    int cantidad() const { return e_.pasadas + 1; }
    bool omitido(int k) const { return k == 0 && e_.brillo == 0 && e_.pasadas > 0; }

    void hacer(int k, int y0, int y1) const {
        const int ancho = e_.destino.width();
        if (k == 0) {
            for (int y = y0; y < y1; ++y)
                aclararFila(filaFuente(y), salida(0, y), ancho, quint16(e_.brillo), e_.conservarAlfa);
            return;
        }
        thread_local std::vector<quint32> columnas;
        columnas.resize(size_t(ancho));
        const int alto = e_.destino.height();
        for (int y = y0; y < y1; ++y) {
            auto en = [&](int d) {
                return reinterpret_cast<const quint8*>(entrada(k, std::clamp(y + d * e_.s, 0, alto - 1)));
            };
            cincoTomas(en(-2), en(-1), en(0), en(1), en(2), reinterpret_cast<quint8*>(columnas.data()),
                            ancho * 4);
            blurFila(columnas.data(), salida(k, y), ancho, e_.s);
        }
    }

private:
    const quint32* filaFuente(int y) const {
        return reinterpret_cast<const quint32*>(e_.fuente.constScanLine(e_.origen.y() + y)) + e_.origen.x();
    }
    // The steps alternate between the result and one intermediate image so that the last one
    // writes the result.
    quint32* salida(int k, int y) const {
        if ((e_.pasadas - k) % 2 == 0)
            return reinterpret_cast<quint32*>(e_.destino.scanLine(y));
        return intermedio_ + size_t(y) * size_t(e_.destino.width());
    }
    const quint32* entrada(int k, int y) const { return omitido(k - 1) ? filaFuente(y) : salida(k - 1, y); }

    const Esmerilado& e_;
    quint32* intermedio_;
};

void esperarUnPoco(int& vueltas) {
#if defined(__x86_64__) || defined(__i386__)
    if (++vueltas < 4000) {
        _mm_pause();
        return;
    }
#else
    ++vueltas;
#endif
    std::this_thread::yield();
}

// Runs the steps over bandas bands each, on the calling thread and the shared pool. A pool thread
// that starts late joins at the step under way, or finds nothing left and leaves: the calling
// thread alone can do all the work, so the call never waits for a thread that does not come.
void repartir(const Pasos& pasos, int alto, int bandas, int hilos) {
    struct Estado {
        // Only read after a band is taken: a thread that comes after the call has returned takes
        // none, and must not reach the caller's objects.
        const Pasos* pasos = nullptr;
        int primero = 0;
        int alto = 0;
        int bandas = 0;
        int hilos = 0;
        int cantidad = 0;
        std::atomic<int> participantes{0};
        std::unique_ptr<std::atomic<bool>[]> tomada;
        std::unique_ptr<std::atomic<int>[]> hechas;
    };
    auto estado = std::make_shared<Estado>();
    estado->pasos = &pasos;
    estado->primero = pasos.omitido(0) ? 1 : 0;
    estado->alto = alto;
    estado->bandas = bandas;
    estado->hilos = hilos;
    estado->cantidad = pasos.cantidad();
    estado->tomada.reset(new std::atomic<bool>[size_t(bandas) * size_t(estado->cantidad)]());
    estado->hechas.reset(new std::atomic<int>[size_t(estado->cantidad)]());

    auto trabajar = [estado] {
        Estado& st = *estado;
        const int propia = (st.participantes.fetch_add(1) % st.hilos) * st.bandas / st.hilos;

        for (int k = st.primero; k < st.cantidad; ++k) {
            for (int i = 0; i < st.bandas; ++i) {
                const int b = (propia + i) % st.bandas;
                if (st.tomada[size_t(k) * size_t(st.bandas) + size_t(b)].exchange(true, std::memory_order_acq_rel))
                    continue;
                st.pasos->hacer(k, int(qint64(st.alto) * b / st.bandas), int(qint64(st.alto) * (b + 1) / st.bandas));
                st.hechas[size_t(k)].fetch_add(1, std::memory_order_release);
            }
            for (int vueltas = 0; st.hechas[size_t(k)].load(std::memory_order_acquire) < st.bandas;)
                esperarUnPoco(vueltas);
        }
    };
    for (int i = 1; i < hilos; ++i)
        QThreadPool::globalInstance()->start(trabajar);
    trabajar();
}

void esmerilar(const Esmerilado& e, int hilos) {
    const int alto = e.destino.height();
    const size_t pixeles = size_t(e.destino.width()) * size_t(alto);
    // Kept between calls on the calling thread: a fresh buffer of a screen's size would be mapped
    // and faulted in page by page at every resize.
    thread_local std::vector<quint32> intermedio;
    const bool conIntermedio = e.pasadas > 1 || (e.pasadas == 1 && e.brillo > 0);
    if (conIntermedio && intermedio.size() < pixeles)
        intermedio.resize(pixeles);
    const Pasos pasos(e, intermedio.data());
    if (hilos <= 0)
        hilos = QThread::idealThreadCount();
    // Below this many rows a band costs more in waking a thread and in waiting at every step than
    // it saves.
    constexpr int Minimo = 32;
    hilos = std::clamp(alto / Minimo, 1, std::max(1, hilos));
    if (hilos == 1) {
        for (int k = 0; k < pasos.cantidad(); ++k)
            if (!pasos.omitido(k))
                pasos.hacer(k, 0, alto);
        return;
    }
    repartir(pasos, alto, std::clamp(alto / 8, hilos, 4 * hilos), hilos);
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
