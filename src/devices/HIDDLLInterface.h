#pragma once

#include "ReceptorHid.h"

class QWidget;

// The link between the receiver and one dialog window at a time (see EnlaceHid for the routing).
//
// OpenHidLink connects the receiver to ventana and puts the routing in front of the window's own
// event handling. ventana must implement DestinoHid. Returns Connect's result (the link stands
// even when Connect fails, so the dialog simply never sees its receiver); false, with nothing
// changed, while a link is already open or when ventana is null or not a DestinoHid.
// The receiver must outlive the link.
bool OpenHidLink(ReceptorHid& receptor, QWidget* ventana);

// Disconnects the receiver and takes the routing away; notices still queued are dropped.
// Returns Disconnect's result; false when no link is open.
bool CloseHidLink();

// True while a link is open.
bool HidLinkOpen();

// A dialog's hold on the link: abrir opens it for the dialog's window, cerrar (or the hold's end)
// closes it, but only when this hold opened it, so a dialog never closes another one's link.
class EnlaceDialogo {
public:
    EnlaceDialogo() = default;
    EnlaceDialogo(const EnlaceDialogo&) = delete;
    EnlaceDialogo& operator=(const EnlaceDialogo&) = delete;
    ~EnlaceDialogo() { cerrar(); }

    // Connect's result is not looked at: without a receiver the dialog works all the same and
    // simply never hears from it.
    void abrir(ReceptorHid& receptor, QWidget* ventana);
    void cerrar();
    bool abierto() const { return m_abierto; }

private:
    bool m_abierto = false;
};
