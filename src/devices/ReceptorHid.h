#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <array>
#include <deque>
#include <memory>
#include <utility>

// The keypad receiver, in place of the closed USB HID library the program was written against.
// Every operation the dialogs call is here, with what they rely on:
// - Connect(ventana): from then on device events are posted to that object's event queue as
//   NotificacionHid events (kind 1 plugged, 2 unplugged, 3 the set of devices changed, 4 an input
//   report is waiting; the device handle with 1, 2 and 4), always after the call that caused them
//   has returned. A receiver already attached shows up as kinds 1 and 3 right after Connect.
//   Connect while connected moves the notices to the new window.
// - Disconnect(): no further notifications; those already queued are dropped.
// - GetVendorID/GetProductID: the IDs of a device of a kind 1 or 2 notice, also once it has gone
//   (the unplugged notice is handled after the device has left); 0 for an unknown handle.
// - GetHandle: the handle of the first device with those IDs; 0 when none is attached.
// - SetReadNotify(handle, true): from then on every input report of that device is announced by
//   one kind 4 notice; reports that came while it was off are not kept.
// - Read copies the oldest announced report into a 56-byte buffer, byte 0 the report number (0);
//   false when nothing was copied (no report waiting, an unknown handle, a failed read). Reports
//   announced before their device went away can still be read, until Connect or Disconnect: they
//   hold keys that reached the receiver before it was pulled out.
// - WriteEx sends a 56-byte output report, byte 0 the report number, at the length the device
//   gives that report (cut or followed by zeros); false when no device with those IDs is attached,
//   it declares no output report of that number, or the write failed.
// Handles are never reused while the receiver object lives. All calls on the UI thread.
class ReceptorHid : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 VendorId = 0x0461;
    static constexpr quint16 ProductId = 0x0021;
    static constexpr int TamanoReporte = 56;
    using Reporte = std::array<quint8, TamanoReporte>;

    using QObject::QObject;
    // Takes its queued notices back out of the window's queue.
    ~ReceptorHid() override;

    virtual bool Connect(QObject* ventana) = 0;
    virtual bool Disconnect() = 0;
    virtual quint16 GetVendorID(qint32 handle) = 0;
    virtual quint16 GetProductID(qint32 handle) = 0;
    virtual qint32 GetHandle(quint16 vendorId, quint16 productId) = 0;
    virtual void SetReadNotify(qint32 handle, bool activo) = 0;
    virtual bool Read(qint32 handle, Reporte& reporte) = 0;
    virtual bool WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) = 0;

    // Whether the device of a plugged or unplugged notice is the keypad receiver: both its IDs are
    // asked, and both must match.
    bool esReceptor(qint32 handle) {
        const quint16 vendorId = GetVendorID(handle);
        const quint16 productId = GetProductID(handle);
        return vendorId == VendorId && productId == ProductId;
    }

    // The connection the notices now posted belong to; it changes at every Connect and Disconnect.
    quint64 generacion() const { return m_generacion; }
    bool conectado() const { return !m_destino.isNull(); }
    QObject* destino() const { return m_destino.data(); }

protected:
    // For the backends: start posting to ventana (dropping what an earlier connection queued),
    // stop posting, and post one notice of the current connection.
    void empezarAvisos(QObject* ventana);
    void terminarAvisos();
    void avisar(int wParam, qint32 lParam);

    // A device that went away: its IDs stay to be asked (the unplugged notice is handled after it
    // has gone) and the reports already announced for it stay to be read, until the next Connect
    // or Disconnect. idsDeIdo gives {0, 0} for a handle never unplugged.
    void recordarIdo(qint32 handle, quint16 vendorId, quint16 productId, std::deque<Reporte> pendientes);
    std::pair<quint16, quint16> idsDeIdo(qint32 handle) const;
    bool leerDeIdo(qint32 handle, Reporte& reporte);
    void olvidarIdos() { m_idos.clear(); }

private:
    struct Ido {
        quint16 vendorId = 0;
        quint16 productId = 0;
        std::deque<Reporte> pendientes;
    };

    QPointer<QObject> m_destino;
    quint64 m_generacion = 0;
    QMap<qint32, Ido> m_idos;
};

// The receiver the program uses: the simulated one when the environment variable TREVIMO_RECEPTOR
// is "simulado" (a receiver attached from the start, whose searches find a keypad and whose
// programming succeeds), otherwise the one on the USB bus (hidraw and udev).
std::unique_ptr<ReceptorHid> crearReceptor();

// What a linked dialog implements: the four calls the link makes for the notifications.
class DestinoHid {
public:
    virtual ~DestinoHid() = default;
    virtual void OnPlugged(qint32 pHandle) = 0;
    virtual void OnUnplugged(qint32 pHandle) = 0;
    virtual void OnChanged() = 0;
    virtual void OnRead(qint32 pHandle) = 0;
};
