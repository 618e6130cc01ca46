#include "BusquedaRemoto.h"

#include "Reloj.h"

#include <utility>

namespace {

int dosPrimerasCifras(int n) {
    return QString::number(n).left(2).toInt();
}

constexpr quint8 LetraR = 0x52;
constexpr quint8 LetraM = 0x4D;
constexpr quint8 LetraC = 0x43;
constexpr quint8 LetraS = 0x53;
constexpr quint8 ArgumentoC = 128;

} // namespace

int NumeroRemoto(int posicion) {
    const int v = dosPrimerasCifras(posicion + 2);
    return v >= 17 ? dosPrimerasCifras(posicion + 3) : v;
}

int NumeroCelda(int posicion) {
    return posicion + 2;
}

BusquedaRemoto::BusquedaRemoto(ReceptorHid& receptor, Reloj& reloj, std::function<int()> seleccion,
                               QObject* padre)
    : QObject(padre), m_receptor(receptor), m_reloj(reloj), m_seleccion(std::move(seleccion)) {
    m_timer2.setObjectName(QStringLiteral("Timer2"));
    m_timer2.setInterval(IntervaloMs);
    connect(&m_timer2, &QTimer::timeout, this, &BusquedaRemoto::tick);
    m_espera.setSingleShot(true);
    connect(&m_espera, &QTimer::timeout, this, &BusquedaRemoto::continuar);
}

QString BusquedaRemoto::textoEstado(int estado) {
    switch (estado) {
    case 1:
        return QStringLiteral("El control no responde");
    case 2:
        return QStringLiteral("Datos enviados exitosamente");
    case 3:
        return QStringLiteral("Valor fuera de rango");
    case 4:
        return QStringLiteral("La frecuencia no esta disponible");
    case 5:
        return QStringLiteral("Valo no permitido");
    case 6:
        return QStringLiteral("Activacion de buzzer");
    case 7:
        return QStringLiteral("Desactivacion de buzzer");
    case 8:
        return QStringLiteral("Error de comando");
    case 9:
        return QStringLiteral("Error inesperado");
    case 10:
        return QStringLiteral("Control remoto encontrado");
    default:
        return QString();
    }
}

void BusquedaRemoto::comenzar() {
    // A new search replaces one under way, chain included.
    m_espera.stop();
    m_paso = Paso::Ninguno;
    // The last report received may hold the status of an earlier search ("data sent"): read
    // again, it would number the member selected now with a keypad nobody programmed for him.
    m_inputReport.fill(0);
    m_cadena = {};
    m_ultimaC = {};
    m_respondida = {};
    emit comenzada();
    m_outputReport[0] = 0;
    m_outputReport[1] = 1;
    m_outputReport[2] = 1;
    emit estadoCambiado(QStringLiteral("Buscando Remoto..."));
    m_timer2.start();
    if (!enviar())
        falloAlEnviar();
}

void BusquedaRemoto::tick() {
    // A chain waiting between its reports is not started again from inside itself.
    if (!buscando() || enCadena())
        return;
    const int estado = m_inputReport[3];
    if (estado >= 1 && estado <= 9) {
        emit estadoCambiado(textoEstado(estado));
        if (estado == EstadoEnviado && m_respondida.numero > 0)
            emit numeroConfirmado(m_respondida.posicion, m_respondida.numero);
        TerminarBusqueda();
    } else if (estado == EstadoEncontrado) {
        emit estadoCambiado(textoEstado(estado));
        esperar(Paso::R);
    }
}

void BusquedaRemoto::continuar() {
    if (m_paso == Paso::Ninguno)
        return;
    const qint64 pasado = m_reloj.milisegundos() - m_marca;
    if (pasado < IntervaloMs) {
        m_espera.start(int(IntervaloMs - pasado));
        return;
    }
    switch (m_paso) {
    case Paso::R: {
        const int posicion = m_seleccion ? m_seleccion() : 0;
        if (posicion <= 0) {
            // Nobody to number: the keypad stays found, and the next tick tries again once the
            // operator has selected a member.
            m_paso = Paso::Ninguno;
            return;
        }
        // The whole sequence programs this one member, whatever is selected while it waits: the
        // number confirmed must be the one his keypad received.
        m_cadena = {posicion, NumeroCelda(posicion)};
        m_outputReport[0] = 0;
        m_outputReport[1] = 0;
        m_outputReport[2] = LetraR;
        m_outputReport[3] = quint8(NumeroRemoto(posicion));
        if (!enviar())
            return falloAlEnviar();
        esperar(Paso::M);
        return;
    }
    case Paso::M:
        m_outputReport[0] = 0;
        m_outputReport[1] = 0;
        m_outputReport[2] = LetraM;
        m_outputReport[3] = quint8(NumeroRemoto(m_cadena.posicion));
        if (!enviar())
            return falloAlEnviar();
        esperar(Paso::C);
        return;
    case Paso::C:
        m_outputReport[0] = 0;
        m_outputReport[1] = 1;
        m_outputReport[2] = LetraC;
        m_outputReport[3] = ArgumentoC;
        // Before the write: the answer may be on its way as soon as the report is out.
        m_ultimaC = m_cadena;
        if (!enviar())
            return falloAlEnviar();
        esperar(Paso::Fin);
        return;
    case Paso::Fin:
    case Paso::Ninguno:
        m_paso = Paso::Ninguno;
        return;
    }
}

void BusquedaRemoto::reporteLeido() {
    m_respondida = m_ultimaC;
}

void BusquedaRemoto::detener() {
    m_espera.stop();
    m_timer2.stop();
    m_paso = Paso::Ninguno;
}

void BusquedaRemoto::TerminarBusqueda() {
    // The search ends here whatever becomes of the stop report; the receiver's own answer stays
    // shown (a receiver pulled out cannot take the report, and its answer says more).
    enviarParada();
    m_timer2.stop();
    emit terminada();
}

bool BusquedaRemoto::enviarParada() {
    m_outputReport[0] = 0;
    m_outputReport[1] = 0;
    m_outputReport[2] = LetraS;
    return enviar();
}

void BusquedaRemoto::falloAlEnviar() {
    // The receiver did not take the report: its answer can never come, and polling for it would
    // keep the search on, and "Asignar control remoto" disabled, for ever.
    m_espera.stop();
    m_paso = Paso::Ninguno;
    emit estadoCambiado(TextoFalloEnvio);
    // It may still be searching from an earlier report: it is asked to stop, whatever comes of it.
    enviarParada();
    m_timer2.stop();
    emit terminada();
}

bool BusquedaRemoto::enviar() {
    // The receiver's answer to the report comes as an input report; this result only says
    // whether the report went out.
    return m_receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, m_outputReport);
}

void BusquedaRemoto::esperar(Paso siguiente) {
    m_paso = siguiente;
    m_marca = m_reloj.milisegundos();
    m_espera.start(IntervaloMs);
}
