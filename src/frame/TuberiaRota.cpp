/*
 * Sets SIGPIPE to ignored so broken-pipe writes fail with EPIPE.
 */
#include "TuberiaRota.h"

#include <csignal>

void IgnorarTuberiaRota() {
    struct sigaction accion {};
    accion.sa_handler = SIG_IGN;
    sigemptyset(&accion.sa_mask);
    sigaction(SIGPIPE, &accion, nullptr);
}
