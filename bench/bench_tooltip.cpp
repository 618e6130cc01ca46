#include "DibujoTip.h"

#include <QGuiApplication>

#include "PrincipalBench.h"

#include <benchmark/benchmark.h>

// A balloon is drawn and mixed with the screen in the tick that shows it: it must not be felt.

namespace {

DibujoTip::DatosTip Aviso(int alfa) {
    DibujoTip::DatosTip d;
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSize(8);
    d.Font = fuente;
    d.TipTitle = QStringLiteral("La persona ya está en el grupo");
    d.TipText = QStringLiteral("La persona que intenta cargar ya se encuentra en el grupo.");
    d.conIcono = true;
    d.IconSize = 16;
    QPixmap icono(16, 16);
    icono.fill(Qt::yellow);
    d.icono = icono;
    const QSize cuerpo = DibujoTip::MedirTip(d.Font, d.TipTitle, d.TipText, true, 16);
    d.TipWidth = cuerpo.width();
    d.TipHeight = cuerpo.height();
    d.VOffset = -DibujoTip::Tallo;
    d.HOffset = DibujoTip::Tallo;
    d.ToolTipStyle = 1;
    d.BackStyle = 1;
    d.BackColor = QColor(255, 255, 225);
    d.TextColor = Qt::black;
    d.TipAlpha = alfa;
    return d;
}

void Globo(benchmark::State& estado, int alfa) {
    const DibujoTip::DatosTip d = Aviso(alfa);
    QImage pantalla(d.TipWidth, d.TipHeight + DibujoTip::Tallo, QImage::Format_RGB32);
    pantalla.fill(QColor(90, 120, 160));
    for (auto _ : estado) {
        DibujoTip::TipDibujado r = DibujoTip::RenderTip(d, pantalla);
        benchmark::DoNotOptimize(r.imagen.constBits());
    }
}

void Mezcla(benchmark::State& estado) {
    QImage tip(400, 120, QImage::Format_RGB32);
    tip.fill(QColor(255, 255, 225));
    QImage pantalla(400, 120, QImage::Format_RGB32);
    pantalla.fill(QColor(90, 120, 160));
    for (auto _ : estado) {
        DibujoTip::MezclarConPantalla(tip, pantalla, 50);
        benchmark::ClobberMemory();
    }
}

} // namespace

// Targets: the notice's balloon drawn whole (shape, border, icon, texts, mix) in under 2 ms; the mix
// of a 400 x 120 tip in under 0.5 ms.
BENCHMARK_CAPTURE(Globo, opaco, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Globo, mitad, 50)->Unit(benchmark::kMicrosecond);
BENCHMARK(Mezcla)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return CorrerBenchmarks<QGuiApplication>(argc, argv);
}
