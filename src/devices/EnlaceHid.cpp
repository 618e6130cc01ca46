#include "EnlaceHid.h"

#include "Globales.h"
#include "NotificacionHid.h"
#include "ReceptorHid.h"

#include <QWidget>
#include <QtDebug>

#include <utility>

EnlaceHid::EnlaceHid(ReceptorHid& receptor, QWidget* ventana) : m_receptor(&receptor), m_ventana(ventana) {
    if (m_ventana)
        m_ventana->installEventFilter(this);
}

EnlaceHid::~EnlaceHid() {
    if (m_ventana)
        m_ventana->removeEventFilter(this);
}

QString EnlaceHid::nombreDestino(qint16 hidEventTarget) {
    return hidEventTarget == 1 ? QStringLiteral("FrmAddControles") : QStringLiteral("FrmInteligencia");
}

bool EnlaceHid::despachar(DestinoHid& destino, int wParam, qint32 lParam) {
    switch (wParam) {
    case NotificacionHid::Enchufado:
        destino.OnPlugged(lParam);
        return true;
    case NotificacionHid::Desenchufado:
        destino.OnUnplugged(lParam);
        return true;
    case NotificacionHid::Cambiado:
        destino.OnChanged();
        return true;
    case NotificacionHid::Leido:
        destino.OnRead(lParam);
        return true;
    default:
        return false;
    }
}

QWidget* EnlaceHid::ventana() const {
    return m_ventana.data();
}

bool EnlaceHid::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == NotificacionHid::tipoEvento() && objeto == m_ventana)
        encaminar(*static_cast<NotificacionHid*>(evento));
    // Every event, notices included, goes on to the window. Nothing here may touch members
    // after encaminar: the dialog's callback may close the link, which deletes this object.
    return false;
}

void EnlaceHid::encaminar(const NotificacionHid& aviso) {
    // A notice of an earlier connection belongs to a dialog that has closed since.
    if (!m_receptor || aviso.generacion() != m_receptor->generacion() ||
        m_receptor->destino() != m_ventana.data())
        return;
    // Only the dialog that HidEventTarget names takes the calls, and only when it is the one
    // linked; another dialog of that name is not opened behind the user's back.
    if (m_ventana->objectName() != nombreDestino(HidEventTarget)) {
        if (!std::exchange(m_nombreAvisado, true))
            qWarning() << "Enlace HID: la ventana enlazada" << m_ventana->objectName() << "no es"
                       << nombreDestino(HidEventTarget) << "(HidEventTarget" << HidEventTarget << ")";
        return;
    }
    if (auto* destino = dynamic_cast<DestinoHid*>(m_ventana.data()))
        despachar(*destino, aviso.wParam(), aviso.lParam());
}
