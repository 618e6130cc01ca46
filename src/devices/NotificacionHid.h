#pragma once

#include <QEvent>
#include <QtGlobal>

// The receiver's device notice, posted to the connected window's event queue. It stands where the
// receiver library's window message stood: wParam the kind, lParam the device handle.
class NotificacionHid : public QEvent {
public:
    // The message number the receiver library used; also asked for as the event type.
    static constexpr int HidNotifyMessage = 0x80C8;

    // Kinds (wParam).
    static constexpr int Enchufado = 1;    // a device was plugged; lParam its handle
    static constexpr int Desenchufado = 2; // a device was unplugged; lParam its handle
    static constexpr int Cambiado = 3;     // the set of devices changed; lParam 0
    static constexpr int Leido = 4;        // an input report is waiting; lParam the handle

    // generacion: the connection of the receiver that posted it (ReceptorHid::generacion()), so
    // that a notice posted before a Disconnect can be told from a current one.
    NotificacionHid(int wParam, qint32 lParam, quint64 generacion);

    // The event type, registered once for the process.
    static QEvent::Type tipoEvento();

    int wParam() const { return m_wParam; }
    qint32 lParam() const { return m_lParam; }
    quint64 generacion() const { return m_generacion; }

private:
    int m_wParam;
    qint32 m_lParam;
    quint64 m_generacion;
};
