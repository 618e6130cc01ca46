// 54 keypads, each reporting every 20 ms, through the simulated receiver and the HID link into a
// linked dialog that reads every report as the test dialog does. Checks that no report is lost
// and prints the time the UI thread spends per report: handling the notice (routing, OnRead,
// Read, the 54 key bytes) and, apart, producing it (the simulated receiver's side).
#include "Globales.h"
#include "HIDDLLInterface.h"
#include "NotificacionHid.h"
#include "ReceptorSimulado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int Teclados = 54;
constexpr int Periodo = 20; // ms
constexpr int Rondas = 50;  // one second of reports

// Times every notice the application delivers, routing included.
class AplicacionMedida : public QApplication {
public:
    using QApplication::QApplication;
    qint64 nanosAvisos = 0;
    qint64 avisos = 0;

    bool notify(QObject* receptor, QEvent* evento) override {
        if (evento->type() != NotificacionHid::tipoEvento())
            return QApplication::notify(receptor, evento);
        QElapsedTimer reloj;
        reloj.start();
        const bool resultado = QApplication::notify(receptor, evento);
        nanosAvisos += reloj.nsecsElapsed();
        ++avisos;
        return resultado;
    }
};

// Reads like the test dialog: each report's key bytes, one per keypad in list order.
class DialogoMedido : public QWidget, public DestinoHid {
public:
    explicit DialogoMedido(ReceptorHid& receptor) : m_receptor(receptor) {
        setObjectName(QStringLiteral("FrmInteligencia"));
    }
    void OnPlugged(qint32) override {}
    void OnUnplugged(qint32) override {}
    void OnChanged() override {
        m_receptor.SetReadNotify(m_receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), true);
    }
    void OnRead(qint32 pHandle) override {
        if (!m_receptor.Read(pHandle, m_reporte))
            return;
        for (int p = 1; p <= Teclados; ++p) {
            const quint8 tecla = m_reporte[static_cast<std::size_t>(p + 1)];
            if (tecla != 0) {
                ultima[static_cast<std::size_t>(p)] = tecla;
                ++teclas;
            }
        }
        ++leidos;
    }

    std::array<quint8, Teclados + 1> ultima{};
    qint64 teclas = 0;
    qint64 leidos = 0;

private:
    ReceptorHid& m_receptor;
    ReceptorHid::Reporte m_reporte{};
};

AplicacionMedida* aplicacion = nullptr;

struct Medida {
    qint64 enviados = 0;
    qint64 leidos = 0;
    qint64 teclas = 0;
    bool ultimasBien = true;
    qint64 nanosAvisos = 0;
    qint64 nanosEnvio = 0;
};

// tiempoReal: one round every 20 ms from a timer; otherwise all rounds at once (a UI thread that
// was busy for a second and then drains the backlog).
Medida correr(bool tiempoReal) {
    ReceptorSimulado receptor;
    receptor.enchufar();
    DialogoMedido dialogo(receptor);
    HidEventTarget = 2;
    OpenHidLink(receptor, &dialogo);
    QCoreApplication::sendPostedEvents(); // plugged and changed: reads on
    aplicacion->nanosAvisos = 0;
    aplicacion->avisos = 0;

    Medida medida;
    int ronda = 0;
    auto enviarRonda = [&] {
        QElapsedTimer reloj;
        reloj.start();
        const char tecla = char('1' + ronda % 4);
        for (int p = 1; p <= Teclados; ++p)
            medida.enviados += receptor.pulsarTecla(p, tecla) ? 1 : 0;
        medida.nanosEnvio += reloj.nsecsElapsed();
        ++ronda;
    };

    QEventLoop bucle;
    QTimer temporizador;
    if (tiempoReal) {
        temporizador.setTimerType(Qt::PreciseTimer);
        temporizador.setInterval(Periodo);
        QObject::connect(&temporizador, &QTimer::timeout, [&] {
            enviarRonda();
            if (ronda == Rondas) {
                temporizador.stop();
                QTimer::singleShot(0, &bucle, &QEventLoop::quit);
            }
        });
        temporizador.start();
    } else {
        while (ronda < Rondas)
            enviarRonda();
        QTimer::singleShot(0, &bucle, &QEventLoop::quit);
    }
    bucle.exec();
    QCoreApplication::sendPostedEvents(nullptr, NotificacionHid::tipoEvento());

    medida.leidos = dialogo.leidos;
    medida.teclas = dialogo.teclas;
    const quint8 final = quint8('1' + (Rondas - 1) % 4);
    for (int p = 1; p <= Teclados; ++p)
        medida.ultimasBien = medida.ultimasBien && dialogo.ultima[static_cast<std::size_t>(p)] == final;
    medida.nanosAvisos = aplicacion->nanosAvisos;
    CloseHidLink();
    return medida;
}

void informar(benchmark::State& state, const Medida& m) {
    const double reportes = double(m.enviados);
    state.SetIterationTime(double(m.nanosAvisos) * 1e-9);
    state.counters["reportes"] = reportes;
    state.counters["perdidos"] = reportes - double(m.leidos);
    state.counters["teclas_perdidas"] = reportes - double(m.teclas);
    state.counters["ultimas_teclas_bien"] = m.ultimasBien ? 1 : 0;
    state.counters["us_ui_por_reporte"] = double(m.nanosAvisos) / 1000.0 / reportes;
    state.counters["us_envio_por_reporte"] = double(m.nanosEnvio) / 1000.0 / reportes;
    if (m.leidos != m.enviados || !m.ultimasBien)
        state.SkipWithError("se perdieron reportes");
}

void BM_TecladosCada20ms(benchmark::State& state) {
    for (auto _ : state)
        informar(state, correr(true));
}
BENCHMARK(BM_TecladosCada20ms)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TecladosAtraso1s(benchmark::State& state) {
    for (auto _ : state)
        informar(state, correr(false));
}
BENCHMARK(BM_TecladosAtraso1s)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionMedida app(argc, argv);
    aplicacion = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
