#include "CamaraV4l2.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <linux/videodev2.h>

// The preview turns every frame the camera delivers into an image, one every 66 ms: a frame must
// convert in a small part of that. One core.

namespace {

void ConvertirYuyv(benchmark::State& estado, QSize tam) {
    QByteArray bytes(tam.width() * tam.height() * 2, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37) & 0xff);
    for (auto _ : estado) {
        QImage img = CamaraV4l2::convertir(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
                                           V4L2_PIX_FMT_YUYV, tam, tam.width() * 2);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(ConvertirYuyv, vga, QSize(640, 480))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertirYuyv, hd, QSize(1280, 720))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
