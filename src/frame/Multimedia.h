#pragma once

#include <QString>

class Estacion;
class Sonido;

// ReproducirSonido: plays the file named nombreArchivo of the program folder (the program folder, a
// "/" and the name, as the program writes it, e.g. "Bien.wav"), without waiting. Returns 1 when the
// file exists and was handed to the sound output, 0 otherwise (no caller relies on it). A missing
// file, or one that is no regular file of at most MaximoBytesSonido, plays nothing and reports
// nothing.
inline constexpr qint64 MaximoBytesSonido = 16 * 1024 * 1024;
int ReproducirSonido(Sonido& sonido, const Estacion& estacion, const QString& nombreArchivo);
