#pragma once

#include <QObject>
#include <array>

// The keypad receiver, in place of the closed USB HID library the program was written against.
// Every operation the dialogs call is here, with what they rely on:
// - Connect(ventana): from then on device events are posted to that object's event queue as
//   NotificacionHid events (kind 1 plugged, 2 unplugged, 3 the set of devices changed, 4 an input
//   report is waiting; the device handle with 1, 2 and 4), always after the call that caused them
//   has returned. A receiver already attached shows up as kinds 1 and 3 right after Connect.
// - Disconnect(): no further notifications; those already queued are dropped.
// - Read copies the waiting report into a 56-byte buffer, byte 0 the report number (0); false
//   when nothing was copied (no report, a handle that went away).
// - WriteEx sends a 56-byte output report, byte 0 the report number.
class ReceptorHid : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 VendorId = 0x0461;
    static constexpr quint16 ProductId = 0x0021;
    static constexpr int TamanoReporte = 56;
    using Reporte = std::array<quint8, TamanoReporte>;

    using QObject::QObject;
    ~ReceptorHid() override = default;

    virtual bool Connect(QObject* ventana) = 0;
    virtual bool Disconnect() = 0;
    virtual quint16 GetVendorID(qint32 handle) = 0;
    virtual quint16 GetProductID(qint32 handle) = 0;
    virtual qint32 GetHandle(quint16 vendorId, quint16 productId) = 0;
    virtual void SetReadNotify(qint32 handle, bool activo) = 0;
    virtual bool Read(qint32 handle, Reporte& reporte) = 0;
    virtual bool WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) = 0;
};

// What a linked dialog implements: the four calls the link makes for the notifications.
class DestinoHid {
public:
    virtual ~DestinoHid() = default;
    virtual void OnPlugged(qint32 pHandle) = 0;
    virtual void OnUnplugged(qint32 pHandle) = 0;
    virtual void OnChanged() = 0;
    virtual void OnRead(qint32 pHandle) = 0;
};
