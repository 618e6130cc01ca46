#pragma once

class ArchivoIni;
class De1;
class Dialogos;
class Estacion;
class Reloj;
class Sonido;

// What a screen needs from the program around it, handed in by its opener.
struct Entorno {
    Estacion& estacion;
    ArchivoIni& ini;
    De1& de1;
    Dialogos& dialogos;
    Reloj& reloj;
    Sonido& sonido;
};
