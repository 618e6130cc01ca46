#pragma once

#include "ReceptorHid.h"

#include <QList>
#include <QMap>
#include <deque>

// A receiver without hardware, for tests and for trying the program: devices are plugged and
// unplugged by calls, keypads press keys by calls, and the receiver answers the keypad search
// and programming reports as scripted. It keeps every output report written.
class ReceptorSimulado : public ReceptorHid {
    Q_OBJECT
public:
    // What an output report asks the receiver, told by its bytes 1 and 2.
    enum class Orden { Busqueda, R, M, C, Parada, Otra };

    struct ReporteEscrito {
        quint16 vendorId;
        quint16 productId;
        Reporte reporte;
    };

    explicit ReceptorSimulado(QObject* parent = nullptr);

    bool Connect(QObject* ventana) override;
    bool Disconnect() override;
    quint16 GetVendorID(qint32 handle) override;
    quint16 GetProductID(qint32 handle) override;
    qint32 GetHandle(quint16 vendorId, quint16 productId) override;
    void SetReadNotify(qint32 handle, bool activo) override;
    bool Read(qint32 handle, Reporte& reporte) override;
    bool WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) override;

    // Plugs a device and returns its handle; while connected, kinds 1 and 3 follow. A device
    // plugged before Connect is announced by Connect.
    qint32 enchufar(quint16 vendorId = VendorId, quint16 productId = ProductId);
    // Unplugs it (kinds 2 and 3 while connected); its reports already announced can still be read.
    // False when unknown.
    bool desenchufar(qint32 handle);
    // The handle of the receiver (the first device with the receiver's IDs); 0 when none.
    qint32 handleReceptor() const;

    // A report arriving from the device (the receiver when handle is 0): kept and announced by
    // kind 4 when its read notice is on, dropped otherwise. False when there is no such device.
    bool recibirReporte(const Reporte& reporte, qint32 handle = 0);
    // The keypad of the candidate at list position posicion (1 to 54) sends tecla: a report with
    // the key at byte posicion + 1. With several keys, one report carries them all.
    bool pulsarTecla(int posicion, char tecla);
    bool pulsarTeclas(const QList<std::pair<int, char>>& teclas);

    // Report layouts of the keypad search: byte 3 the receiver status; byte posicion + 1 a key.
    static Reporte reporteDeEstado(quint8 estado);
    static Orden ordenDe(const Reporte& reporte);

    // When a report of that order is written to the receiver, it answers with a report whose
    // byte 3 is estado. Answers of one order are used in the order scripted; veces < 0 answers
    // every time from then on.
    void programarRespuesta(Orden orden, quint8 estado, int veces = 1);
    void borrarRespuestas();

    // The next n Reads fail (return false); the report each of them would have read is lost.
    void fallarLecturas(int n = 1);
    // The next n writes of reports of that order fail (WriteEx false, no answer); they are still
    // kept in escritos().
    void fallarEscrituras(Orden orden, int n = 1);

    // Every WriteEx, in order, also those with no device to go to.
    const QList<ReporteEscrito>& escritos() const { return m_escritos; }
    void borrarEscritos() { m_escritos.clear(); }

    // Reports waiting to be read on a device.
    int pendientes(qint32 handle) const;

private:
    struct Dispositivo {
        quint16 vendorId = 0;
        quint16 productId = 0;
        bool avisoLectura = false;
        std::deque<Reporte> pendientes;
    };
    struct Respuesta {
        quint8 estado;
        int veces;
    };

    QMap<qint32, Dispositivo> m_dispositivos;
    QMap<Orden, QList<Respuesta>> m_respuestas;
    QList<ReporteEscrito> m_escritos;
    qint32 m_siguienteHandle = 1;
    int m_lecturasFallidas = 0;
    QMap<Orden, int> m_escriturasFallidas;
};
