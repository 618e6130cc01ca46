#include "Fondo.h"
#include "Fox.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

// The backdrops are painted at every resize; a frame budget is the measure. One core.

namespace {

QImage fondo(const QSize& tam) {
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, tam.width(), tam.height());
    g.setColorAt(0, QColor(20, 60, 110));
    g.setColorAt(1, QColor(200, 170, 120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    for (int i = 0; i < tam.height(); i += 17)
        p.drawLine(0, i, tam.width(), tam.height() - i);
    return img;
}

void FondoDialogo(benchmark::State& estado, QSize panel) {
    const QImage snapshot = fondo(QSize(1925, 1085));
    const QRect rect = CentrarPanel(QSize(1920, 1080), panel);
    for (auto _ : estado) {
        QImage r = FondoPanelDialogo(snapshot, rect, 185, 6);
        benchmark::DoNotOptimize(r.constBits());
    }
}

void PanelMenu(benchmark::State& estado) {
    const QImage ventana = fondo(QSize(1920, 1080));
    QImage arte(1004, 603, QImage::Format_RGB32);
    arte.fill(QColor(230, 235, 240));
    const QRect rect = CentrarPanel(ventana.size(), QSize(1004, 600));
    for (auto _ : estado) {
        QImage r = PintarPanelMenu(ventana, rect, arte);
        benchmark::DoNotOptimize(r.constBits());
    }
}

void UnaPasada(benchmark::State& estado) {
    QImage img = fondo(QSize(1920, 1080));
    for (auto _ : estado) {
        FoxBlur(img, 225);
        benchmark::ClobberMemory();
    }
}

void Brillo(benchmark::State& estado) {
    QImage img = fondo(QSize(1920, 1080));
    for (auto _ : estado) {
        FoxBrightness(img, 1);
        benchmark::ClobberMemory();
    }
}

} // namespace

// Targets: 3 ms for a 975 x 415 dialog panel and 15 ms for a full 1920 x 1080 one (6 passes);
// 10 ms for the main menu's 1004 x 600 panel (3 passes and the artwork).
BENCHMARK_CAPTURE(FondoDialogo, panel_975x415_6_pasadas, QSize(975, 415))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FondoDialogo, pantalla_1920x1080_6_pasadas, QSize(1920, 1080))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PanelMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(UnaPasada)->Unit(benchmark::kMillisecond);
BENCHMARK(Brillo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
