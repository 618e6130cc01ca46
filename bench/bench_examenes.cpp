// The exam editor's costs on a bank of 100 exams of 40 questions, each question with a picture of
// about 300 KB: opening one exam in the editor, and saving it unchanged.
#include "BancoExamenes.h"
#include "BaseDemo.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmAddExamenes.h"
#include "MensajesGuionados.h"
#include "Reloj.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include "PrincipalBench.h"

#include <benchmark/benchmark.h>

namespace {

// 100 exams x 40 questions gives 4000 questions, each with its own copy of the picture, and 16000
// answers.
constexpr int Examenes = 100;
constexpr int Preguntas = 40;
constexpr int Respuestas = 4;
// Exam 50, in the middle of the bank, is the one opened, read and saved.
constexpr qint32 ExamenMedido = 50;

// A JPEG of noise, which compresses badly: about 300 KB at this size.
QByteArray fotoGrande(quint32 semilla) {
    // Random pixels leave the JPEG little to compress, which keeps the file large.
    QImage img(660, 520, QImage::Format_RGB32);
    QRandomGenerator azar(semilla);
    for (int y = 0; y < img.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            fila[x] = azar.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 90);
    return bytes;
}

// Members are initialised in declaration order, so base, mensajes, sonido and reloj already exist
// when entorno is built from them.
struct Banco {
    BaseDemo base{BaseDemo::Contenido::SoloEsquema};
    MensajesGuionados mensajes;
    SonidoFalso sonido;
    RelojSistema reloj;
    Entorno entorno{base.estacionTemporal()->estacion(),
                    base.estacionTemporal()->ini(),
                    base.de1(),
                    mensajes,
                    reloj,
                    sonido};
    qint64 bytesFoto = 0;

    Banco() {
        // The fixed seed 7 makes every run store the same bytes, and all 4000 questions hold this
        // one picture.
        const QByteArray foto = fotoGrande(7);
        bytesFoto = foto.size();
        De1& de1 = base.de1();
        // All inserts run in one transaction, confirmed after the last exam.
        de1.comenzarTransaccion();
        // Question codes run across the whole bank, so exam e holds codes (e-1)*40+1 to e*40; for
        // example, exam 50 holds 1961 to 2000. Valoracion stores the exam number e.
        int codigoPregunta = 0;
        for (int e = 1; e <= Examenes; ++e) {
            de1.ejecutar("insert into Examenes (CodigoExamen, DescripcionExamen, TipoExamen, Disponible, "
                         "Ejecutable) values (?, ?, 'T', 1, ?)",
                         {e, QStringLiteral("Examen %1").arg(e), QStringLiteral("Examen %1").arg(e)});
            for (int p = 1; p <= Preguntas; ++p) {
                de1.ejecutar(
                    "insert into Preguntas (CodigoPregunta, Valoracion, Pregunta, Ensayo, Tiempo, Tipo, "
                    "Orden, Foto) values (?, ?, ?, 0, 16, 'T', ?, ?)",
                    {++codigoPregunta, e, QStringLiteral("Pregunta %1").arg(p), p, foto});
                // Answer 1 is marked correct and the other three are not.
                for (int r = 1; r <= Respuestas; ++r)
                    de1.ejecutar(
                        "insert into Respuestas (Pregunta, Respuesta, Correcta, Orden) values (?, ?, ?, ?)",
                        {codigoPregunta, QStringLiteral("Respuesta %1").arg(r), r == 1 ? 1 : 0, r});
            }
        }
        de1.confirmarTransaccion();
    }
};

// The static local builds the bank on first use. All four benchmarks share it, so exams saved by
// one stay in the bank for those that run later.
Banco& banco() {
    static Banco b;
    return b;
}

// From the menu's command to the editor on screen with the last question and its picture shown.
void BM_AbrirExamen(benchmark::State& state) {
    Banco& b = banco();
    QImage escritorio(1280, 1024, QImage::Format_RGB32);
    escritorio.fill(QColor(40, 90, 140));
    for (auto _ : state) {
        // The editor is built, shown and destroyed inside each timed pass, so every iteration pays
        // for a full opening.
        FrmAddExamenes editor(b.entorno, 2, ExamenMedido, escritorio);
        editor.show();
        // Processing events lets the work queued by show() run before the check.
        QCoreApplication::processEvents();
        // A read that did not reach question 40 marks the run as failed.
        if (editor.tablas().ultimaPregunta() != Preguntas)
            state.SkipWithError("no se leyeron las preguntas");
    }
    state.counters["kb_por_foto"] = double(b.bytesFoto) / 1024.0;
}
BENCHMARK(BM_AbrirExamen)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reading alone, for comparison with the whole opening.
void BM_LeerExamen(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        if (BancoExamenes::leer(b.base.de1(), ExamenMedido).tablas.ultimaPregunta() != Preguntas)
            state.SkipWithError("no se leyeron las preguntas");
    }
}
BENCHMARK(BM_LeerExamen)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Aceptar" with nothing changed: every question and answer rewritten, no picture touched.
void BM_GuardarSinCambios(benchmark::State& state) {
    Banco& b = banco();
    // The exam is read once, outside the loop, and each pass saves the same unchanged data.
    BancoExamenes::Examen examen = BancoExamenes::leer(b.base.de1(), ExamenMedido);
    BancoExamenes::Datos datos;
    datos.llamador = 2;
    datos.codigoExamen = ExamenMedido;
    datos.descripcion = examen.descripcion;
    // datos holds pointers into examen, so examen must stay alive for the whole loop.
    datos.tablas = &examen.tablas;
    datos.fotos = &examen.fotos;
    for (auto _ : state) {
        if (BancoExamenes::guardar(b.base.de1(), datos) != BancoExamenes::Resultado::Guardado)
            state.SkipWithError("no se guardó");
    }
    // The counter is the number of Preguntas rows once the loop ends.
    state.counters["preguntas_en_banco"] = b.base.contar("Preguntas");
}
BENCHMARK(BM_GuardarSinCambios)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new exam of 40 questions, each with a chosen picture, added to the full bank.
void BM_GuardarExamenNuevo(benchmark::State& state) {
    Banco& b = banco();
    BancoExamenes::Examen examen;
    // Seed 11 gives a picture unlike the stored one. It is decoded once and set into each of the
    // 40 FotoPregunta entries.
    QImage elegida = QImage::fromData(fotoGrande(11));
    for (int p = 1; p <= Preguntas; ++p) {
        const QString clave =
            examen.tablas.agregarPregunta(QStringLiteral("Nueva %1").arg(p), TablasExamen::Nueva);
        FotoPregunta foto;
        foto.reemplazar(elegida);
        examen.fotos.append(foto);
        for (int r = 1; r <= Respuestas; ++r)
            examen.tablas.agregarRespuesta(QStringLiteral("R%1").arg(r), TablasExamen::Nueva, r == 2, clave);
    }
    int vuelta = 0;
    for (auto _ : state) {
        // A fresh Datos is used on each pass, with llamador and codigoExamen left at their
        // defaults, unlike the save of the existing exam.
        BancoExamenes::Datos datos;
        // vuelta gives each saved exam its own description: "Nuevo 1", "Nuevo 2", and so on.
        datos.descripcion = QStringLiteral("Nuevo %1").arg(++vuelta);
        datos.tablas = &examen.tablas;
        datos.fotos = &examen.fotos;
        if (BancoExamenes::guardar(b.base.de1(), datos) != BancoExamenes::Resultado::Guardado)
            state.SkipWithError("no se guardó");
    }
}
// Five passes add five exams of 40 questions each to the shared bank.
BENCHMARK(BM_GuardarExamenNuevo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return CorrerBenchmarks(argc, argv);
}
