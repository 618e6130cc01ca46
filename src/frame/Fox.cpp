#include "Fox.h"

#include <QThread>
#include <QThreadPool>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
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
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void aclararBytes(const quint8* __restrict src,
                                                            quint8* __restrict dst, int n, quint16 a) {
    for (int i = 0; i < n; ++i) {
        const quint16 m = quint16(quint16(255 - src[i]) * a + 128);
        dst[i] = quint8(src[i] + quint16(quint16(m + (m >> 8)) >> 8));
    }
}

[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void devolverAlfa(const quint32* __restrict src,
                                                            quint32* __restrict dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = (dst[i] & ~MascaraAlfa) | (src[i] & MascaraAlfa);
}

// One output byte of the 1:4:6:4:1 mean from its five taps, for any byte order of the pixels.
void cincoTomasBase(const quint8* a2, const quint8* a1, const quint8* c, const quint8* b1, const quint8* b2,
                    quint8* __restrict dst, int bytes) {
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
#define TREVIMO_CINCO_TOMAS(V, P, ld, st)                                                               \
    const V pesoA = P##_set1_epi16(0x0401);                                                             \
    const V pesoC = P##_set1_epi16(0x0406);                                                             \
    const V pesoB = P##_set1_epi16(0x0801);                                                             \
    const V unos = P##_set1_epi8(1);                                                                    \
    const V va2 = ld(a2), va1 = ld(a1), vc = ld(c), vb1 = ld(b1), vb2 = ld(b2);                         \
    const V bajo = P##_add_epi16(P##_add_epi16(P##_maddubs_epi16(P##_unpacklo_epi8(va2, va1), pesoA),   \
                                               P##_maddubs_epi16(P##_unpacklo_epi8(vc, vb1), pesoC)),   \
                                 P##_maddubs_epi16(P##_unpacklo_epi8(vb2, unos), pesoB));               \
    const V alto = P##_add_epi16(P##_add_epi16(P##_maddubs_epi16(P##_unpackhi_epi8(va2, va1), pesoA),   \
                                               P##_maddubs_epi16(P##_unpackhi_epi8(vc, vb1), pesoC)),   \
                                 P##_maddubs_epi16(P##_unpackhi_epi8(vb2, unos), pesoB));               \
    st(P##_packus_epi16(P##_srli_epi16(bajo, 4), P##_srli_epi16(alto, 4)))

[[gnu::target("avx2")]] void cincoTomasAvx2(const quint8* a2, const quint8* a1, const quint8* c,
                                            const quint8* b1, const quint8* b2, quint8* __restrict dst,
                                            int bytes) {
#define TREVIMO_CARGA(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>((p) + i))
#define TREVIMO_GUARDA(v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v)
    int i = 0;
    for (; i + 32 <= bytes; i += 32) {
        TREVIMO_CINCO_TOMAS(__m256i, _mm256, TREVIMO_CARGA, TREVIMO_GUARDA);
    }
#undef TREVIMO_CARGA
#undef TREVIMO_GUARDA
    if (i < bytes)
        cincoTomasBase(a2 + i, a1 + i, c + i, b1 + i, b2 + i, dst + i, bytes - i);
}

// At most 64 bytes, through a mask: the lanes outside it are neither read nor written.
[[gnu::target("avx512bw,bmi2")]] void cincoTomasAvx512Mascara(const quint8* a2, const quint8* a1,
                                                              const quint8* c, const quint8* b1,
                                                              const quint8* b2, quint8* __restrict dst,
                                                              int bytes) {
    const __mmask64 mascara = _bzhi_u64(~0ull, unsigned(bytes));
#define TREVIMO_CARGA(p) _mm512_maskz_loadu_epi8(mascara, p)
#define TREVIMO_GUARDA(v) _mm512_mask_storeu_epi8(dst, mascara, v)
    TREVIMO_CINCO_TOMAS(__m512i, _mm512, TREVIMO_CARGA, TREVIMO_GUARDA);
#undef TREVIMO_CARGA
#undef TREVIMO_GUARDA
}

// Twice the bytes per instruction; the end of the row goes through the mask.
[[gnu::target("avx512bw,bmi2")]] void cincoTomasAvx512(const quint8* a2, const quint8* a1, const quint8* c,
                                                       const quint8* b1, const quint8* b2, quint8* __restrict dst,
                                                       int bytes) {
    int i = 0;
#define TREVIMO_CARGA(p) _mm512_loadu_si512((p) + i)
#define TREVIMO_GUARDA(v) _mm512_storeu_si512(dst + i, v)
    for (; i + 64 <= bytes; i += 64) {
        TREVIMO_CINCO_TOMAS(__m512i, _mm512, TREVIMO_CARGA, TREVIMO_GUARDA);
    }
#undef TREVIMO_CARGA
#undef TREVIMO_GUARDA
    if (i < bytes)
        cincoTomasAvx512Mascara(a2 + i, a1 + i, c + i, b1 + i, b2 + i, dst + i, bytes - i);
}
#undef TREVIMO_CINCO_TOMAS

enum class Vectores { Base, Avx2, Avx512 };

Vectores vectoresDelProcesador() {
    static const Vectores v = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2") ? Vectores::Avx512
                              : __builtin_cpu_supports("avx2")                                     ? Vectores::Avx2
                                                                                                   : Vectores::Base;
    return v;
}
#endif

std::atomic<int> limiteVectores{2};

#if defined(__x86_64__) || defined(__i386__)
Vectores vectores() {
    return Vectores(std::min(int(vectoresDelProcesador()), limiteVectores.load(std::memory_order_relaxed)));
}
#endif

void cincoTomas(const quint8* a2, const quint8* a1, const quint8* c, const quint8* b1, const quint8* b2,
                quint8* __restrict dst, int bytes) {
#if defined(__x86_64__) || defined(__i386__)
    switch (vectores()) {
    case Vectores::Avx512:
        cincoTomasAvx512(a2, a1, c, b1, b2, dst, bytes);
        return;
    case Vectores::Avx2:
        cincoTomasAvx2(a2, a1, c, b1, b2, dst, bytes);
        return;
    case Vectores::Base:
        break;
    }
#endif
    cincoTomasBase(a2, a1, c, b1, b2, dst, bytes);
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

// A row blurred along itself: fila holds it from pixel margen = 2 s on, with margen free pixels
// on each side, where the end pixels are repeated so that every tap falls inside.
void blurFila(quint32* fila, quint32* dst, int ancho, int s) {
    const int margen = 2 * s;
    std::fill(fila, fila + margen, fila[margen]);
    std::fill(fila + margen + ancho, fila + 2 * margen + ancho, fila[margen + ancho - 1]);
    const auto* c = reinterpret_cast<const quint8*>(fila + margen);
    const int paso = 4 * s;
    cincoTomas(c - 2 * paso, c - paso, c, c + paso, c + 2 * paso, reinterpret_cast<quint8*>(dst), ancho * 4);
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

// Step 0 is the brightness, step k the k-th blur pass; a row of step k is made from rows of step
// k - 1 (of the source for the first step done) up to r = 2 s away on each side, edges extended.
// Each row is computed from the same rows however the work is split, so the bytes never depend on
// it. There are two ways to split it. With few threads, each takes a tall band of the result on
// its own and makes it row by row: every step keeps in a ring only the 2 r + 1 rows the next
// step still reads, so all of it stays in cache, and a band computes again the rows its
// neighbours make at its edges (pasadas * r rows each side for the first step, fewer after).
// With many threads that repetition would outweigh the work, so every step is done over the
// whole image, in short bands that any thread may take, one step after another.
class Pasos {
public:
    Pasos(const Esmerilado& e, quint32* intermedio) : e_(e), intermedio_(intermedio) {}

    int cantidad() const { return e_.pasadas + 1; }
    int primero() const { return e_.brillo == 0 && e_.pasadas > 0 ? 1 : 0; }
    // Taps a whole row or column away or more all land on the edge pixel, as they do one row or
    // column away: the same bytes with steps no longer than the image, and buffers of its size.
    int pasoHorizontal() const { return std::min(e_.s, ancho()); }
    int pasoVertical() const { return std::min(e_.s, alto()); }
    int alcance() const { return 2 * pasoVertical(); }
    int ancho() const { return e_.destino.width(); }
    int alto() const { return e_.destino.height(); }

    // Row y of step k into salida; entrada(y) gives a row of the step before.
    template <typename Entrada>
    void fila(int k, int y, const Entrada& entrada, quint32* salida) const {
        if (k == 0) {
            aclararFila(filaFuente(y), salida, ancho(), quint16(e_.brillo), e_.conservarAlfa);
            return;
        }
        thread_local std::vector<quint32> columnas;
        const int sh = pasoHorizontal();
        const int sv = pasoVertical();
        columnas.resize(size_t(ancho() + 4 * sh));
        auto en = [&](int d) { return reinterpret_cast<const quint8*>(entrada(std::clamp(y + d * sv, 0, alto() - 1))); };
        cincoTomas(en(-2), en(-1), en(0), en(1), en(2), reinterpret_cast<quint8*>(columnas.data() + 2 * sh),
                   ancho() * 4);
        blurFila(columnas.data(), salida, ancho(), sh);
    }

    // Rows [y0, y1) of step k over the whole image.
    void hacer(int k, int y0, int y1) const {
        auto entrada = [&](int y) { return k - 1 < primero() ? filaFuente(y) : salidaEntera(k - 1, y); };
        for (int y = y0; y < y1; ++y)
            fila(k, y, entrada, salidaEntera(k, y));
    }

    // Rows [y0, y1) of the result, every step made here alone.
    void banda(int y0, int y1) const {
        const int ultimo = cantidad() - 1;
        const int r = alcance();
        const int tamAnillo = 2 * r + 1;
        // Step k makes rows [siguiente[k], hasta[k]): those of step k + 1 and r more each side.
        const auto pasos = size_t(cantidad());
        std::vector<int> hasta(pasos), siguiente(pasos);
        for (int k = ultimo, lo = y0, hi = y1; k >= primero(); --k) {
            siguiente[size_t(k)] = lo;
            hasta[size_t(k)] = hi;
            lo = std::max(0, lo - r);
            hi = std::min(alto(), hi + r);
        }
        thread_local std::vector<quint32> anillos;
        anillos.resize(size_t(ultimo) * size_t(tamAnillo) * size_t(ancho()));
        auto filaDe = [&](int k, int y) -> quint32* {
            if (k == ultimo)
                return reinterpret_cast<quint32*>(e_.destino.scanLine(y));
            return anillos.data() + (size_t(k) * size_t(tamAnillo) + size_t(y % tamAnillo)) * size_t(ancho());
        };
        // Each step goes as far as the step before has made its rows and as the step after lets it:
        // a row written to the ring replaces the one 2 r + 1 above, which the step after must
        // no longer need.
        while (siguiente[size_t(ultimo)] < hasta[size_t(ultimo)]) {
            for (int k = primero(); k <= ultimo; ++k) {
                for (int& y = siguiente[size_t(k)]; y < hasta[size_t(k)]; ++y) {
                    if (k > primero() && siguiente[size_t(k - 1)] <= std::min(y + r, hasta[size_t(k - 1)] - 1))
                        break;
                    if (k < ultimo && siguiente[size_t(k + 1)] < hasta[size_t(k + 1)] &&
                        y > siguiente[size_t(k + 1)] + r)
                        break;
                    auto entrada = [&](int yy) { return k - 1 < primero() ? filaFuente(yy) : filaDe(k - 1, yy); };
                    fila(k, y, entrada, filaDe(k, y));
                }
            }
        }
    }

private:
    const quint32* filaFuente(int y) const {
        return reinterpret_cast<const quint32*>(e_.fuente.constScanLine(e_.origen.y() + y)) + e_.origen.x();
    }
    // Over the whole image the steps alternate between the result and one intermediate image so
    // that the last one writes the result.
    quint32* salidaEntera(int k, int y) const {
        if ((e_.pasadas - k) % 2 == 0)
            return reinterpret_cast<quint32*>(e_.destino.scanLine(y));
        return intermedio_ + size_t(y) * size_t(ancho());
    }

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

// Runs tarea(etapa, i) for every i below tareas, etapa by etapa, on the calling thread and up to
// hilos - 1 threads of the shared pool; a thread takes first the tasks of its own share, whose rows
// are still in its cache from the etapa before. A pool thread that starts late joins at the etapa
// under way, or finds nothing left and leaves: the calling thread alone can do all the work, so
// the call never waits for a thread that does not come.
void repartir(int etapas, int tareas, int hilos, const std::function<void(int, int)>& tarea) {
    struct Estado {
        // Only used once a task is taken: a thread that comes after the call has returned takes
        // none, and must not reach the caller's objects.
        const std::function<void(int, int)>* tarea = nullptr;
        int etapas = 0;
        int tareas = 0;
        int hilos = 0;
        std::atomic<int> participantes{0};
        std::unique_ptr<std::atomic<bool>[]> tomada;
        std::unique_ptr<std::atomic<int>[]> hechas;
    };
    auto estado = std::make_shared<Estado>();
    estado->tarea = &tarea;
    estado->etapas = etapas;
    estado->tareas = tareas;
    estado->hilos = hilos;
    estado->tomada.reset(new std::atomic<bool>[size_t(etapas) * size_t(tareas)]());
    estado->hechas.reset(new std::atomic<int>[size_t(etapas)]());

    auto trabajar = [estado] {
        Estado& st = *estado;
        const int propia = (st.participantes.fetch_add(1) % st.hilos) * st.tareas / st.hilos;
        for (int etapa = 0; etapa < st.etapas; ++etapa) {
            for (int i = 0; i < st.tareas; ++i) {
                const int t = (propia + i) % st.tareas;
                if (st.tomada[size_t(etapa) * size_t(st.tareas) + size_t(t)].exchange(true, std::memory_order_acq_rel))
                    continue;
                (*st.tarea)(etapa, t);
                st.hechas[size_t(etapa)].fetch_add(1, std::memory_order_release);
            }
            for (int vueltas = 0; st.hechas[size_t(etapa)].load(std::memory_order_acquire) < st.tareas;)
                esperarUnPoco(vueltas);
        }
    };
    for (int i = 1; i < hilos; ++i)
        QThreadPool::globalInstance()->start(trabajar);
    trabajar();
}

void esmerilar(const Esmerilado& e, int hilos) {
    const int alto = e.destino.height();
    if (hilos <= 0)
        hilos = QThread::idealThreadCount();
    // Below this many rows a band costs more in waking a thread than it saves.
    constexpr int Minimo = 32;
    hilos = std::clamp(alto / Minimo, 1, std::max(1, hilos));
    auto limite = [alto](int i, int n) { return int(qint64(alto) * i / n); };

    // A band on its own repeats about pasadas * r rows per edge: worth it while that stays a small
    // part of the band.
    const qint64 repetidas = qint64(e.pasadas) * 2 * std::min(e.s, alto);
    if (hilos == 1 || alto / hilos >= 8 * repetidas) {
        const Pasos pasos(e, nullptr);
        if (hilos == 1) {
            pasos.banda(0, alto);
            return;
        }
        repartir(1, hilos, hilos, [&](int, int b) { pasos.banda(limite(b, hilos), limite(b + 1, hilos)); });
        return;
    }
    // Kept between calls on the calling thread: a fresh buffer of a screen's size would be mapped
    // and faulted in page by page at every resize.
    thread_local std::vector<quint32> intermedio;
    intermedio.resize(std::max(intermedio.size(), size_t(e.destino.width()) * size_t(alto)));
    const Pasos pasos(e, intermedio.data());
    const int bandas = std::clamp(alto / 8, hilos, 4 * hilos);
    repartir(pasos.cantidad() - pasos.primero(), bandas, hilos, [&](int etapa, int b) {
        pasos.hacer(pasos.primero() + etapa, limite(b, bandas), limite(b + 1, bandas));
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

int FoxLimitarVectores(int maximo) {
    return limiteVectores.exchange(std::clamp(maximo, 0, 2));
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
