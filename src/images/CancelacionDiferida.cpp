// Scanner backends run their reader in a thread that they end with pthread_cancel after switching
// it to asynchronous cancellation. Cancelled at an arbitrary instruction, a reader can die inside
// malloc or free holding the allocator's lock, and the next allocation anywhere in the program
// then waits for ever (seen with SANE's test backend at the end of every scan). This definition
// takes the place of the C library's for the whole process and keeps every thread on deferred
// cancellation: a reader is still ended, at its next write or read of the pipe, which is where it
// spends its time, but never half-way through the allocator. The executable exports the symbol
// (see CMakeLists.txt) so that backends loaded with dlopen bind to it.
#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int tipo, int* anterior) {
    using Funcion = int (*)(int, int*);
    static const auto original = reinterpret_cast<Funcion>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (tipo != PTHREAD_CANCEL_ASYNCHRONOUS && tipo != PTHREAD_CANCEL_DEFERRED)
        return original(tipo, anterior);
    return original(PTHREAD_CANCEL_DEFERRED, anterior);
}
