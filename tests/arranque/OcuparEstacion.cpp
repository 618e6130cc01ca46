// Another copy of the program for the start-up test: it takes the program folder of the station
// root it is given, as a running copy does, says "ocupada" and waits until it is killed.
#include "CopiaUnica.h"
#include "Estacion.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 2)
        return 2;
    const CopiaUnica copia(Estacion(QString::fromLocal8Bit(argv[1])));
    if (!copia.tomada())
        return 1;
    std::puts("ocupada");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
