#pragma once

#include "ReceptorHid.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class Reloj;

// The keypad number programmed for the member at position posicion of the group's member list
// (1 for the first, in the order every member list shares): the first two digits of posicion + 2,
// or of posicion + 3 once those reach 17, so that no keypad gets 17. Byte 3 of the R and M reports.
int NumeroRemoto(int posicion);
// The number the member's "Remoto" cell shows once his keypad is programmed: posicion + 2.
int NumeroCelda(int posicion);

// The keypad search of the assignment dialog, without the dialog: the receiver is asked to find a
// keypad, its status (byte 3 of the last input report) is polled every 100 ms, and a keypad found
// is programmed with R, M and C reports for the member selected at that moment; the data-sent
// status then numbers that member. Any other status from 1 to 9 ends the search with its caption.
// While the found status persists, every poll after a sequence runs a new one.
//
// A data-sent status answers the sequence whose C report went out last before the report holding
// it arrived: a late answer to an earlier sequence numbers that sequence's member with the number
// his keypad received, never the member a later sequence was programming. A status in a report
// that came before any C report of this search numbers nobody.
//
// The R, M, C sequence is a chain of steps 100 ms apart on the clock; the poll does nothing while
// a chain waits, so a sequence never runs inside another. Stopping (the dialog closing) ends the
// chain and the poll without a stop report.
//
// Every report goes out through WriteEx with the receiver's IDs; only the bytes the report names
// are set, the others keep what the last report left there. A report the receiver does not take
// (no receiver attached, a failed write) ends the search with TextoFalloEnvio: the stop report is
// still tried, nothing more is sent, and a sequence under way numbers nobody. A stop report not
// taken after the receiver's answer changes nothing: that search has ended already.
class BusquedaRemoto : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervaloMs = 100;
    static constexpr quint8 EstadoEnviado = 2;
    static constexpr quint8 EstadoEncontrado = 10;
    // lblEstado2 when a report could not be written to the receiver.
    static inline const QString TextoFalloEnvio = QStringLiteral("Error al enviar datos al receptor");

    // seleccion: the position (from 1, in the unfiltered member list) of the member selected now;
    // 0 when none. Asked when a keypad is found.
    BusquedaRemoto(ReceptorHid& receptor, Reloj& reloj, std::function<int()> seleccion,
                   QObject* padre = nullptr);

    // The caption of a receiver status; a null string for a value outside 1 to 10.
    static QString textoEstado(int estado);

    // Clicking "Asignar control remoto". The status and the number of an earlier search are
    // cleared first, so that only what the receiver answers now can number a member.
    void comenzar();
    // The poll (Timer2's tick).
    void tick();
    // The chain's wait has run out when the clock says so: the next step. Timer-driven; tests call
    // it after moving a fake clock.
    void continuar();
    // The dialog is closing: poll and chain end, nothing more is sent.
    void detener();

    // Where OnRead copies the receiver's reports; reporteLeido() after each report copied.
    ReceptorHid::Reporte& inputReport() { return m_inputReport; }
    void reporteLeido();
    const ReceptorHid::Reporte& outputReport() const { return m_outputReport; }
    bool buscando() const { return m_timer2.isActive(); }
    bool enCadena() const { return m_paso != Paso::Ninguno; }
    const QTimer& timer2() const { return m_timer2; }

signals:
    // A caption for lblEstado2.
    void estadoCambiado(const QString& texto);
    // The receiver confirmed the programming of the member at posicion: his cell shows numero.
    void numeroConfirmado(int posicion, int numero);
    void comenzada();
    void terminada();

private:
    enum class Paso { Ninguno, R, M, C, Fin };
    // One programming sequence: the member's position and the number his cell shows; 0 when none.
    struct Programacion {
        int posicion = 0;
        int numero = 0;
    };

    void TerminarBusqueda();
    bool enviarParada();
    void falloAlEnviar();
    bool enviar();
    void esperar(Paso siguiente);

    ReceptorHid& m_receptor;
    Reloj& m_reloj;
    std::function<int()> m_seleccion;
    ReceptorHid::Reporte m_inputReport{};
    ReceptorHid::Reporte m_outputReport{};
    QTimer m_timer2;
    QTimer m_espera;
    Paso m_paso = Paso::Ninguno;
    qint64 m_marca = 0;
    Programacion m_cadena;     // the sequence being sent
    Programacion m_ultimaC;    // the sequence whose C report went out last
    Programacion m_respondida; // the sequence the report in m_inputReport answers
};
