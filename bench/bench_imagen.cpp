#include "Imagen.h"

#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

// Each move of the brightness or contrast bar, and the automatic mode, runs again from the
// unadjusted photograph (at most 600 pixels wide after the reduction); the preview must follow at
// once, so one run should stay well under a frame (16 ms). The reduction of a large scan runs once
// per acquisition.

namespace {

QImage foto(QSize tam) {
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, tam.width(), tam.height());
    g.setColorAt(0, QColor(40, 60, 110));
    g.setColorAt(1, QColor(220, 180, 130));
    p.fillRect(img.rect(), g);
    return img;
}

void BrilloYContraste(benchmark::State& estado) {
    const QImage fuente = foto(QSize(600, 450));
    for (auto _ : estado) {
        Imagen imagen(fuente);
        imagen.brillo(25);
        imagen.contraste(-30);
        benchmark::DoNotOptimize(imagen.imagen().constBits());
    }
}

void NivelesAutomaticos(benchmark::State& estado) {
    const QImage fuente = foto(QSize(600, 450));
    for (auto _ : estado) {
        Imagen imagen(fuente);
        imagen.nivelesAutomaticos();
        benchmark::DoNotOptimize(imagen.imagen().constBits());
    }
}

void ReduccionDeUnEscaneo(benchmark::State& estado) {
    const QImage fuente = foto(QSize(2550, 3300));
    for (auto _ : estado) {
        Imagen imagen(fuente);
        imagen.reducirA(600);
        benchmark::DoNotOptimize(imagen.imagen().constBits());
    }
}

} // namespace

BENCHMARK(BrilloYContraste)->Unit(benchmark::kMillisecond);
BENCHMARK(NivelesAutomaticos)->Unit(benchmark::kMillisecond);
BENCHMARK(ReduccionDeUnEscaneo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
