#include "Fondo.h"
#include "Fox.h"
#include "FoxAnterior.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include "PrincipalBench.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

// The backdrops are painted at every resize, so a frame budget is the measure. Each case runs the
// dialog's brightness and six blur passes and is set beside two references on the same pixels:
// OpenCV's 5 x 5 Gaussian blur (its own brightness step and six passes, its default threads) and
// a plain copy of the image as many times as there are steps (what memory alone costs). The
// first implementation runs alongside for the before-and-after figure.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true and read medians.

namespace {

constexpr int Brillo = 185;
constexpr int Pasadas = 6;

QImage fondo(const QSize& tam, QImage::Format formato) {
    QImage img(tam, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QLinearGradient g(0, 0, tam.width(), tam.height());
    g.setColorAt(0, QColor(20, 60, 110, 255));
    g.setColorAt(1, QColor(200, 170, 120, 140));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    for (int i = 0; i < tam.height(); i += 17)
        p.drawLine(0, i, tam.width(), tam.height() - i);
    p.end();
    return img.convertToFormat(formato);
}

QSize tamano(benchmark::State& estado) {
    return QSize(int(estado.range(0)), int(estado.range(1)));
}

QImage::Format formato(benchmark::State& estado) {
    return estado.range(2) ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

void Actual(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    for (auto _ : estado) {
        QImage r = FoxEsmerilar(img, img.rect(), Brillo, BlurFondoDialogo, Pasadas);
        benchmark::DoNotOptimize(r.constBits());
    }
}

// The same on the calling thread alone: what one core does.
void ActualUnHilo(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    for (auto _ : estado) {
        QImage r = FoxEsmerilar(img, img.rect(), Brillo, BlurFondoDialogo, Pasadas, 1);
        benchmark::DoNotOptimize(r.constBits());
    }
}

// The dialog's panel over 1 to 8 threads: how the time falls with cores (a 2-core machine is the
// second line).
void ActualHilos(benchmark::State& estado) {
    const QImage img = fondo(QSize(975, 415), QImage::Format_RGB32);
    for (auto _ : estado) {
        QImage r = FoxEsmerilar(img, img.rect(), Brillo, BlurFondoDialogo, Pasadas, int(estado.range(0)));
        benchmark::DoNotOptimize(r.constBits());
    }
}
BENCHMARK(ActualHilos)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with AVX2 at most, as on a processor without AVX-512.
void ActualAvx2(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    const int antes = FoxLimitarVectores(1);
    for (auto _ : estado) {
        QImage r = FoxEsmerilar(img, img.rect(), Brillo, BlurFondoDialogo, Pasadas);
        benchmark::DoNotOptimize(r.constBits());
    }
    FoxLimitarVectores(antes);
}

void Anterior(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    for (auto _ : estado) {
        QImage r = img.copy();
        FoxBrightnessAnterior(r, Brillo);
        for (int i = 0; i < Pasadas; ++i)
            FoxBlurAnterior(r, BlurFondoDialogo);
        benchmark::DoNotOptimize(r.constBits());
    }
}

void OpenCV(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    const cv::Mat fuente(img.height(), img.width(), CV_8UC4, const_cast<uchar*>(img.constBits()),
                         size_t(img.bytesPerLine()));
    cv::Mat a, b;
    for (auto _ : estado) {
        fuente.convertTo(a, -1, 1.0 - Brillo / 255.0, Brillo);
        for (int i = 0; i < Pasadas; ++i) {
            cv::GaussianBlur(a, b, cv::Size(5, 5), 0, 0, cv::BORDER_REPLICATE);
            std::swap(a, b);
        }
        benchmark::DoNotOptimize(a.data);
    }
    estado.counters["hilos"] = cv::getNumThreads();
}

void Copia(benchmark::State& estado) {
    const QImage img = fondo(tamano(estado), formato(estado));
    QImage a = img.copy(), b = img.copy();
    const size_t bytes = size_t(img.sizeInBytes());
    for (auto _ : estado) {
        std::memcpy(a.bits(), img.constBits(), bytes);
        for (int i = 0; i < Pasadas; ++i) {
            std::memcpy(b.bits(), a.constBits(), bytes);
            std::swap(a, b);
        }
        benchmark::DoNotOptimize(a.constBits());
    }
}

void Casos(benchmark::internal::Benchmark* b) {
    b->ArgNames({"ancho", "alto", "argb"});
    for (int argb : {0, 1}) {
        b->Args({975, 415, argb});
        b->Args({1920, 1080, argb});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(Actual)->Apply(Casos);
BENCHMARK(ActualUnHilo)->Apply(Casos);
BENCHMARK(ActualAvx2)->Apply(Casos);
BENCHMARK(OpenCV)->Apply(Casos);
BENCHMARK(Copia)->Apply(Casos);
BENCHMARK(Anterior)->Apply(Casos);

int main(int argc, char** argv) {
    return CorrerBenchmarks<QGuiApplication>(argc, argv);
}
