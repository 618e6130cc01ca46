/*
 * Storage for the shared globals: the codes start at 0 and the strings empty.
 */
#include "Globales.h"

QString RutaTemplates;
qint32 ResponsableActual = 0;
qint16 HidEventTarget = 0;
QString Modo;
