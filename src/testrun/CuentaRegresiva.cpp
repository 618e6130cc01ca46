/*
 * Runs one question's countdown on a Reloj. iniciar stores the time and the starting instant, and
 * each tick recomputes the number from the elapsed milliseconds, emitting numeroCambiado on a
 * change and terminada once the time is up. espacio either restarts or ends the question. pausar
 * and reanudar shift the starting instant by the length of the pause, and detener stops without a
 * signal.
 */
#include "CuentaRegresiva.h"

#include "Numeros.h"
#include "Reloj.h"

#include <cmath>
#include <limits>

CuentaRegresiva::CuentaRegresiva(Reloj& reloj, QObject* padre) : QObject(padre), m_reloj(reloj) {
    m_timer.setInterval(IntervaloMs);
    // A coarse timer is enough because each tick recomputes from the clock, so a late tick loses
    // no time.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CuentaRegresiva::tick);
}

double CuentaRegresiva::tiempoEfectivo(const QVariant& tiempo) {
    if (tiempo.isNull())
        return TiempoPorDefecto;
    bool ok = false;
    double t = tiempo.toDouble(&ok);
    if (!ok)
        t = Numeros::NumeroInicial(tiempo.toString());
    // The number shown is the time plus one as a whole number: a time where that does not fit
    // (2147483647, "5e9") would wrap the countdown.
    if (!std::isfinite(t) || t <= 1.0 || t >= double(std::numeric_limits<int>::max()))
        return TiempoPorDefecto;
    return t;
}

int CuentaRegresiva::numeroMostrado(double tiempo, qint64 transcurridoMs) {
    // Example with 16 s: 0 ms gives 17, 500 ms gives 16 and 15999 ms gives 1. At 16000 ms it still
    // gives 1, because the end needs more than the full time.
    return int(std::floor(tiempo - double(transcurridoMs) / 1000.0)) + 1;
}

void CuentaRegresiva::iniciar(double tiempo) {
    m_tiempo = tiempo;
    m_inicioMs = m_reloj.milisegundos();
    // -1 makes the immediate tick emit the first number.
    m_numero = -1;
    m_activa = true;
    m_pausada = false;
    m_timer.start();
    tick();
}

void CuentaRegresiva::espacio() {
    if (!m_activa)
        return;
    const qint64 transcurrido = m_reloj.milisegundos() - m_inicioMs;
    if (double(transcurrido) / 1000.0 > m_tiempo) {
        terminar();
        return;
    }
    // This holds only within the first second: with 16 s, 500 ms shows 16 and restarts, while 1200
    // ms shows 15 and ends.
    if (m_tiempo <= numeroMostrado(m_tiempo, transcurrido)) {
        // m_numero is not reset, so the tick emits only if the restart changes the number, for
        // example from 16 back to 17.
        m_inicioMs = m_reloj.milisegundos();
        emit reiniciada();
        tick();
        return;
    }
    terminar();
}

void CuentaRegresiva::detener() {
    m_activa = false;
    m_pausada = false;
    m_timer.stop();
}

void CuentaRegresiva::pausar() {
    if (!m_activa)
        return;
    m_activa = false;
    m_pausada = true;
    m_pausaMs = m_reloj.milisegundos();
    m_timer.stop();
}

void CuentaRegresiva::reanudar() {
    if (!m_pausada)
        return;
    m_pausada = false;
    m_activa = true;
    // Moving the start forward by the length of the pause keeps the elapsed time as it was when
    // paused.
    m_inicioMs += m_reloj.milisegundos() - m_pausaMs;
    m_timer.start();
    tick();
}

void CuentaRegresiva::tick() {
    if (!m_activa)
        return;
    const qint64 transcurrido = m_reloj.milisegundos() - m_inicioMs;
    // Time out ends the question whatever was shown last: a stalled event loop must not turn a
    // late tick into a restart.
    if (double(transcurrido) / 1000.0 > m_tiempo) {
        terminar();
        return;
    }
    const int numero = numeroMostrado(m_tiempo, transcurrido);
    if (numero != m_numero) {
        m_numero = numero;
        emit numeroCambiado(numero);
    }
}

void CuentaRegresiva::terminar() {
    m_activa = false;
    m_pausada = false;
    m_timer.stop();
    emit terminada();
}
