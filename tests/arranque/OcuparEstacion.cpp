// Another copy of the program for the start-up test: it takes the program folder of the station
// root it is given, as a running copy does, says "tomada" and waits until it is killed. When it
// cannot, it says why and ends: 1 when another copy holds the folder, 3 when it could not try.
#include "CopiaUnica.h"
#include "Estacion.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 2)
        return 2;
    const CopiaUnica copia(Estacion(QString::fromLocal8Bit(argv[1])));
    if (copia.ocupada()) {
        std::puts("ocupada");
        return 1;
    }
    if (!copia.tomada()) {
        std::puts(copia.error().toLocal8Bit().constData());
        return 3;
    }
    std::puts("tomada");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
