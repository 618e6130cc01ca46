#pragma once

#include <QString>
#include <QtGlobal>

// The process-wide values that start-up fixes and the screens read. Nothing but start-up writes
// them, except HidEventTarget (set by the device dialogs) and Modo (set by an opener just before a
// dialog opens).

// The templates folder, root of the persons' stored images, as the program writes paths
// ("C:\Zunderbalk\Templates"); Estacion::aLocal opens it.
extern QString RutaTemplates;
// The CodigoResponsable given on the command line; 0 when none.
extern qint32 ResponsableActual;
// Which dialog receives the receiver's notifications: 1 the keypad assignment, otherwise the test.
extern qint16 HidEventTarget;
// "N" new group, "M" modify the selected group, "Z" new person from the group members.
extern QString Modo;
