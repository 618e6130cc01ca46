#pragma once

#include <QObject>
#include <QPointer>

class DestinoHid;
class NotificacionHid;
class ReceptorHid;
class QWidget;

// The routing of the receiver's notices, installed as an event filter on the linked window.
// A notice of the current connection with kind 1 to 4 becomes OnPlugged(handle),
// OnUnplugged(handle), OnChanged() or OnRead(handle) of the dialog that HidEventTarget names
// (1 "FrmAddControles", any other value "FrmInteligencia"), which is the linked window when its
// objectName is that name; the call is complete before the event goes on. Every event, notices
// included, then goes on to the window unchanged. Notices of an earlier connection and kinds
// outside 1 to 4 are not routed.
class EnlaceHid : public QObject {
    Q_OBJECT
public:
    EnlaceHid(ReceptorHid& receptor, QWidget* ventana);
    ~EnlaceHid() override;

    // The objectName of the dialog that a value of HidEventTarget names.
    static QString nombreDestino(qint16 hidEventTarget);

    // Calls the operation that a notice of that kind names; kinds outside 1 to 4 call nothing.
    // Returns whether a call was made.
    static bool despachar(DestinoHid& destino, int wParam, qint32 lParam);

    QWidget* ventana() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void encaminar(const NotificacionHid& aviso);

    QPointer<ReceptorHid> m_receptor;
    QPointer<QWidget> m_ventana;
    bool m_nombreAvisado = false;
};
