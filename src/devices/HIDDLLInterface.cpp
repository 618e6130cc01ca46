#include "HIDDLLInterface.h"

#include "EnlaceHid.h"

#include <QPointer>
#include <QWidget>
#include <QtDebug>

#include <utility>

namespace {
// One link for the whole process: the two device dialogs are never open together.
std::unique_ptr<EnlaceHid> enlace;
// A receiver destroyed while linked leaves nothing to disconnect.
QPointer<ReceptorHid> receptorEnlazado;
} // namespace

bool OpenHidLink(ReceptorHid& receptor, QWidget* ventana) {
    // A second link on top of the first would route through itself; the first must be closed.
    if (enlace) {
        qWarning() << "OpenHidLink: ya hay un enlace abierto; se rechaza";
        return false;
    }
    if (!ventana || !dynamic_cast<DestinoHid*>(ventana)) {
        qWarning() << "OpenHidLink: la ventana no recibe los avisos del receptor";
        return false;
    }
    const bool conectado = receptor.Connect(ventana);
    enlace = std::make_unique<EnlaceHid>(receptor, ventana);
    receptorEnlazado = &receptor;
    return conectado;
}

bool CloseHidLink() {
    if (!enlace)
        return false;
    // Taken out first: CloseHidLink may be called from inside a routed callback.
    std::unique_ptr<EnlaceHid> cerrado = std::move(enlace);
    QPointer<ReceptorHid> receptor = receptorEnlazado;
    receptorEnlazado = nullptr;
    const bool resultado = receptor && receptor->Disconnect();
    cerrado.reset();
    return resultado;
}

bool HidLinkOpen() {
    return enlace != nullptr;
}

void EnlaceDialogo::abrir(ReceptorHid& receptor, QWidget* ventana) {
    if (m_abierto || HidLinkOpen())
        return;
    OpenHidLink(receptor, ventana);
    m_abierto = HidLinkOpen();
}

void EnlaceDialogo::cerrar() {
    if (!std::exchange(m_abierto, false))
        return;
    CloseHidLink();
}
