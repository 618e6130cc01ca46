// Linked into every test executable. QtTest's main installs a crash handler for SIGPIPE over
// whatever was set before (an ignored SIGPIPE included); that handler forks a debugger to print a
// stack and can deadlock the process at exit. Device libraries (SANE's test backend) write to
// pipes whose reader has already closed, from threads of their own. So besides ignoring SIGPIPE
// as the program does at start-up, it is blocked here, before any thread exists: every thread
// inherits the mask, such a write fails with EPIPE, and the signal never reaches the handler.
#include "TuberiaRota.h"

#include <csignal>
#include <pthread.h>

namespace {
bool bloquearTuberiaRota() {
    IgnorarTuberiaRota();
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &senales, nullptr) == 0;
}
const bool bloqueada = bloquearTuberiaRota();
} // namespace
