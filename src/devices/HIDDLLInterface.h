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
