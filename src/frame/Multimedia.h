#pragma once

#include <QString>

class Estacion;
class Sonido;

// ReproducirSonido: plays the file named nombreArchivo of the program folder (the program folder, a
// "/" and the name, as the program writes it, e.g. "Bien.wav"), without waiting. Returns 1 when the
// file exists and was handed to the sound output, 0 otherwise (no caller relies on it). A missing
// file plays nothing and reports nothing.
int ReproducirSonido(Sonido& sonido, const Estacion& estacion, const QString& nombreArchivo);
