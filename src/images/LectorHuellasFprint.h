#pragma once

#include "LectorHuellas.h"

struct _FpContext;
struct _FpDevice;
struct _GCancellable;

// The reader through libfprint 2: the first device that can capture images. Its calls are
// asynchronous and complete on the GLib main context, which is the loop Qt runs here, so no thread
// is needed (with QT_NO_GLIB set Qt would run a loop of its own and no capture would ever end). The device
// stays open between captures and is closed by detener() and on destruction; a capture still running then is
// cancelled and the device closed once libfprint lets go of it.
//
// estado(): 1 when no reader that captures images is found, 2 when it could not be opened, 3
// when it failed while capturing.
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
    // Operations started in libfprint, by any reader, whose completion has not yet come back; a
    // reader destroyed meanwhile leaves its own to finish and close the device.
    static int operacionesPendientes();

private:
    struct Solicitud;
    friend struct Solicitud;
    static void abierto(void* origen, void* resultado, void* datos);
    static void capturado(void* origen, void* resultado, void* datos);
    // Common end of a libfprint operation; false when the capture was stopped meanwhile (the
    // device is then closed if open) or the reader is gone.
    static bool terminada(Solicitud* s, _FpDevice* lector);
    void abrir();
    void iniciarCaptura();
    void fallar(qint32 estado, bool reintentar, const QString& detalle);

    _FpContext* m_contexto = nullptr;
    _FpDevice* m_lector = nullptr;
    _GCancellable* m_cancelar = nullptr;
    bool m_abierto = false;
    bool m_ocupado = false; // an open or a capture is running in libfprint
    qint32 m_estado = 0;
    bool m_lista = false;
    QImage m_muestra;
    QString m_nombre;
};
