#pragma once

#include "LectorHuellas.h"

#include <functional>

struct _FpContext;
struct _FpDevice;
struct _GCancellable;

// The reader through libfprint 2: the first device that can capture images. Its calls are
// asynchronous and complete on the GLib main context, which is the loop Qt runs here, so no thread
// is needed (with QT_NO_GLIB set Qt would run a loop of its own and no capture would ever end).
//
// - Devices are looked up anew whenever no usable one is held, never from inside capturar():
//   libfprint's enumeration runs the main loop until its devices are set up, so it is posted and
//   runs from the event loop, where no caller's handler is on the stack. A stop that arrives
//   meanwhile is honoured once the enumeration ends.
// - The device is held with a reference of its own. When libfprint reports it removed (a reader
//   unplugged) the capture running on it fails (estado 3), the device is closed and let go, and
//   the next capturar() looks for devices again: a reader plugged in again serves without
//   restarting the program.
// - One libfprint operation at a time: a capture asked while the device is still opening,
//   capturing or closing (a close takes a while) waits for that to end and then goes on.
// - The device stays open between captures and is closed by detener() and on destruction; an
//   operation still running then is cancelled and the device closed once libfprint lets go of it.
//
// estado(): 1 when no reader that captures images is found, 2 when it could not be opened, 3
// when it failed while capturing (or was removed).
class LectorHuellasFprint final : public LectorHuellas {
    Q_OBJECT
public:
    explicit LectorHuellasFprint(QObject* padre = nullptr);
    ~LectorHuellasFprint() override;

    qint32 estado() const override { return m_estado; }
    void capturar() override;
    void detener() override;
    bool muestraLista() const override { return m_lista; }
    QImage muestra() const override { return m_lista ? m_muestra : QImage(); }

    // The reader's name as libfprint gives it; empty before the first capture finds one.
    QString nombre() const { return m_nombre; }
    // Whether libfprint holds the device open now.
    bool dispositivoAbierto() const;
    // Whether a device is held (found and not yet let go after a removal).
    bool tieneDispositivo() const { return m_lector != nullptr; }
    // Operations started in libfprint, by any reader, whose completion has not yet come back; a
    // reader destroyed meanwhile leaves its own to finish and close the device.
    static int operacionesPendientes();

private:
    enum class Operacion { Ninguna, Buscando, Abriendo, Capturando, Cerrando };
    struct Solicitud;
    friend struct Solicitud;
    static void abierto(void* origen, void* resultado, void* datos);
    static void capturado(void* origen, void* resultado, void* datos);
    static void cerrado(void* origen, void* resultado, void* datos);
    static void retirado(void* datos, void* dispositivo);
    // Starts whatever the wanted state needs next, when no operation is running.
    void avanzar();
    void buscar();
    void abrir();
    void iniciarCaptura();
    void cerrar();
    void soltarLector();
    void fallar(qint32 estado, bool reintentar, const QString& detalle);
    void publicar(std::function<void()> aviso);

    _FpContext* m_contexto = nullptr;
    _FpDevice* m_lector = nullptr; // a reference of our own
    unsigned long m_senalRetirado = 0;
    bool m_retirado = false;
    Operacion m_operacion = Operacion::Ninguna;
    bool m_busquedaPublicada = false;
    bool m_quiere = false; // a capture is asked for and not yet answered
    bool m_soltar = false; // the device is to be closed once idle
    _GCancellable* m_cancelar = nullptr;
    quint64 m_generacion = 0;
    qint32 m_estado = 0;
    bool m_lista = false;
    QImage m_muestra;
    QString m_nombre;
};
