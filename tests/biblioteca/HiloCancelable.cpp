// A library that the scanner tests load themselves with dlopen, as the program loads scanner
// backends (it is built twice: once under a name of its own, once named as a SANE backend). Its
// thread asks for asynchronous cancellation and then spins without a cancellation point, so only
// an asynchronous cancel ends it there; once let go it reaches one, where a deferred cancel ends it.
#include <atomic>
#include <pthread.h>

extern "C" {

// estado[0]: 1 once the thread spins with the cancellation type it asked for;
// estado[1]: set by the test to let the thread out of its loop.
__attribute__((visibility("default"))) void* hiloSinPuntosDeCancelacion(void* argumento) {
    auto* estado = static_cast<std::atomic<int>*>(argumento);
    int anterior = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    if (pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &anterior) != 0)
        return nullptr;
    estado[0].store(1);
    while (estado[1].load(std::memory_order_relaxed) == 0) {
    }
    pthread_testcancel();
    return nullptr;
}
}
