// SANE backends run their reader in a thread that they end with pthread_cancel after switching it
// to asynchronous cancellation. Cancelled at an arbitrary instruction, a reader can die inside
// malloc or free holding the allocator's lock, and the next allocation anywhere in the program then
// waits for ever (seen with SANE's test backend at the end of scans; the scan runs on the screen's
// thread, so the program froze). A backend's request for asynchronous cancellation is therefore
// kept deferred: its reader is still ended, at its next read or write of the pipe, which is where
// it spends its time, but never half-way through the allocator.
//
// Only callers inside a SANE backend (a loaded object named libsane-<backend>.so..., found from
// the caller's address) are changed; every other caller, and every other value, goes to the C
// library as it came. The executable exports the symbol (see CMakeLists.txt) so that backends
// loaded with dlopen bind to it.
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {

bool LlamadaDesdeBackendSane(const void* direccion) {
    Dl_info info{};
    if (!dladdr(direccion, &info) || !info.dli_fname)
        return false;
    const char* nombre = std::strrchr(info.dli_fname, '/');
    nombre = nombre ? nombre + 1 : info.dli_fname;
    return std::strncmp(nombre, "libsane-", 8) == 0;
}

} // namespace

extern "C" int pthread_setcanceltype(int tipo, int* anterior) {
    using Funcion = int (*)(int, int*);
    static const auto original = reinterpret_cast<Funcion>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (tipo == PTHREAD_CANCEL_ASYNCHRONOUS && LlamadaDesdeBackendSane(__builtin_return_address(0)))
        return original(PTHREAD_CANCEL_DEFERRED, anterior);
    return original(tipo, anterior);
}
