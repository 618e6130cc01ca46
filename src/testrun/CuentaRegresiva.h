#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>

class Reloj;

// The countdown of one question. It shows the question's time plus one while the clock has not yet
// moved (17 for 16 s), then the whole seconds left plus one (16 during the first second, down to 1
// during the last) and ends when the time has run out. The space bar within the first second (while
// the number shown is still the full time or more) starts the question over; later it ends the
// question at once.
//
// It reads the monotonic clock on a coarse timer, so it costs nothing between ticks and never
// wraps at midnight; tests call tick() after moving a fake clock.
class CuentaRegresiva : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervaloMs = 50;
    // The editor's default, also used for a time that would never run out (see tiempoEfectivo).
    static constexpr double TiempoPorDefecto = 16.0;

    explicit CuentaRegresiva(Reloj& reloj, QObject* padre = nullptr);

    // A question's stored time in seconds. Null, not a number, or 1 s or less becomes 16 s: with
    // such a time the countdown would end still showing its full time and start over for ever. So
    // does a time too large for the countdown's number (2147483647 s or more).
    static double tiempoEfectivo(const QVariant& tiempo);
    // The number shown after `transcurridoMs` of a question of `tiempo` seconds.
    static int numeroMostrado(double tiempo, qint64 transcurridoMs);

    void iniciar(double tiempo);
    // The space bar during the countdown.
    void espacio();
    // Stops without ending the question (the dialog is closing).
    void detener();
    // Holds the time left (while the operator is asked something) and goes on from there.
    void pausar();
    void reanudar();
    // One reading of the clock; the timer calls it.
    void tick();

    bool activa() const { return m_activa; }
    double tiempo() const { return m_tiempo; }
    int numero() const { return m_numero; }

signals:
    void numeroCambiado(int numero);
    void reiniciada();
    void terminada();

private:
    void terminar();

    Reloj& m_reloj;
    QTimer m_timer;
    double m_tiempo = TiempoPorDefecto;
    qint64 m_inicioMs = 0;
    int m_numero = -1;
    bool m_activa = false;
    bool m_pausada = false;
    qint64 m_pausaMs = 0;
};
