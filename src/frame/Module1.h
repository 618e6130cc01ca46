#pragma once

#include <QString>

// QuitarAtributos: makes an existing file (not a folder) at rutaLocal a normal, writable file so
// that a copy can replace it; a missing path is left alone. Returns rutaLocal unchanged.
QString QuitarAtributos(const QString& rutaLocal);
