#pragma once

#include "HidLinux.h"
#include "ReceptorHid.h"

#include <QMap>
#include <deque>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// The receiver on the USB bus. hidapi (hidraw backend) finds the HID devices; a udev monitor on
// the hidraw subsystem tells when one comes or goes; the receiver's hidraw node is read without
// blocking when the kernel says a report is there. No threads: everything on the UI thread.
// Every HID device gets a handle (the dialogs tell the receiver by its IDs); one receiver may
// show as several nodes, GetHandle gives the first.
class ReceptorHidapi : public ReceptorHid {
    Q_OBJECT
public:
    explicit ReceptorHidapi(QObject* parent = nullptr);
    ~ReceptorHidapi() override;

    bool Connect(QObject* ventana) override;
    bool Disconnect() override;
    quint16 GetVendorID(qint32 handle) override;
    quint16 GetProductID(qint32 handle) override;
    qint32 GetHandle(quint16 vendorId, quint16 productId) override;
    void SetReadNotify(qint32 handle, bool activo) override;
    bool Read(qint32 handle, Reporte& reporte) override;
    bool WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) override;

    // The HID devices attached now that this user may read and write, as hidapi lists them.
    static QList<HidLinux::Dispositivo> enumerar();

private:
    struct Abierto {
        HidLinux::Dispositivo dispositivo;
        int fd = -1;
        bool numerados = false;
        HidLinux::LargosSalida largosSalida;
        bool roto = false; // its node stopped answering: nothing more will come from it
        QSocketNotifier* lector = nullptr;
        std::deque<Reporte> pendientes;
    };

    void actualizar();
    void alCambiarUdev();
    void leerDisponibles(qint32 handle);
    bool abrir(Abierto& abierto);
    void cerrar(Abierto& abierto);

    bool m_hidIniciado = false;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_avisoUdev = nullptr;
    QMap<qint32, Abierto> m_dispositivos;
    qint32 m_siguienteHandle = 1;
};
