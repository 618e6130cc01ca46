#include "NotificacionHid.h"

NotificacionHid::NotificacionHid(int wParam, qint32 lParam, quint64 generacion)
    : QEvent(tipoEvento()), m_wParam(wParam), m_lParam(lParam), m_generacion(generacion) {}

QEvent::Type NotificacionHid::tipoEvento() {
    // The old message number is asked for as a hint only; Qt gives another free number if taken.
    static const auto tipo = static_cast<QEvent::Type>(QEvent::registerEventType(HidNotifyMessage));
    return tipo;
}
