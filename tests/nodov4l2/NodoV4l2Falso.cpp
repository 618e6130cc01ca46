/*
 * Fakes Video4Linux2 capture nodes inside the test executable by defining open, open64, close,
 * ioctl, mmap, mmap64 and munmap itself, and passing any call it does not take over to the next
 * definition found through dlsym(RTLD_NEXT). An open of a registered path hands out a real
 * descriptor on /dev/null and records which node it stands for. ioctl on such a descriptor is
 * answered by responder from the node's fields, and mmap gives anonymous memory with a guard page,
 * recorded both in the shared table and in the node. The test drives frames with producir, which
 * moves a queued buffer index into the filled queue that VIDIOC_DQBUF drains. One mutex guards the
 * three tables; the node's own fields are not locked.
 */
#include "NodoV4l2Falso.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Looks the name up past this executable, so a wrapper reaches the definition it hides; each
// caller keeps the result in a function-local static, so the lookup happens once.
template <typename F> F real(const char* nombre) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

using FnOpen = int (*)(const char*, int, ...);
using FnClose = int (*)(int);
using FnIoctl = int (*)(int, unsigned long, ...);
using FnMmap = void* (*)(void*, size_t, int, int, int, off_t);
using FnMunmap = int (*)(void*, size_t);

// The nodes, the descriptors open on them and the buffers mapped. Other threads of the test (Qt's,
// GLib's) call open and close too: the tables are guarded.
struct Estado {
    // Held only while touching the maps, never while calling the real functions or responder.
    std::mutex cerrojo;
    // Owns the nodes by path; replacing or clearing an entry frees the Nodo.
    std::map<std::string, std::unique_ptr<NodoV4l2Falso::Nodo>> nodos;
    // Maps each descriptor number handed out for a node to that node; the pointer is not owned.
    std::map<int, NodoV4l2Falso::Nodo*> descriptores;
    // One mapping: the node and buffer index it serves, and its whole length including the guard
    // page, which munmap uses instead of the caller's length.
    struct Mapa {
        NodoV4l2Falso::Nodo* nodo;
        uint32_t indice;
        size_t largo;
    };
    // Keyed by the address the fake mmap returned.
    std::map<void*, Mapa> mapas;
};

Estado& estado() {
    static Estado* e = new Estado; // never destroyed: the wrappers may run during exit
    return *e;
}

// Returns the node a descriptor was opened on, or null for any other descriptor; the lock is
// released before the caller uses the node.
NodoV4l2Falso::Nodo* nodoDe(int fd) {
    std::lock_guard<std::mutex> g(estado().cerrojo);
    const auto i = estado().descriptores.find(fd);
    return i == estado().descriptores.end() ? nullptr : i->second;
}

// Sets errno and returns -1, the way the system calls report failure, so each case can end in one
// line.
int fallar(int causa) {
    errno = causa;
    return -1;
}

uint32_t codigoDe(const NodoV4l2Falso::Nodo& n) {
    return n.codigo ? n.codigo : V4L2_PIX_FMT_GREY;
}

// Zero-fills the field and copies at most largo - 1 bytes, so the text always ends with a NUL: a
// 32-byte card field keeps the first 31 characters of a 40-character name.
void copiarTexto(uint8_t* destino, size_t largo, const std::string& texto) {
    std::memset(destino, 0, largo);
    std::memcpy(destino, texto.data(), std::min(largo - 1, texto.size()));
}

// What the last close does: streaming stops and the buffer count and both queues are emptied;
// usados and mapas keep their size until the next VIDIOC_REQBUFS.
void liberarBuffers(NodoV4l2Falso::Nodo& n) {
    n.enFlujo = false;
    n.buffers = 0;
    n.enCola.clear();
    n.listos.clear();
}

// Answers one ioctl from the node's fields; arg points to the structure the request names. An
// unplugged node fails everything with ENODEV first, and unknown requests fail with ENOTTY.
int responder(NodoV4l2Falso::Nodo& n, unsigned long pedido, void* arg) {
    if (n.desenchufado)
        return fallar(ENODEV);
    switch (pedido) {
    case VIDIOC_QUERYCAP: {
        auto* c = static_cast<v4l2_capability*>(arg);
        std::memset(c, 0, sizeof *c);
        copiarTexto(c->driver, sizeof c->driver, "falso");
        copiarTexto(c->card, sizeof c->card, n.nombre);
        c->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        c->capabilities = c->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_G_FMT:
    // Both requests answer with the node's one format: S_FMT ignores what was asked and writes the
    // node's values back, and while streaming it fails with EBUSY.
    case VIDIOC_S_FMT: {
        auto* f = static_cast<v4l2_format*>(arg);
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fallar(EINVAL);
        if (pedido == VIDIOC_S_FMT && n.enFlujo)
            return fallar(EBUSY);
        f->fmt.pix.pixelformat = codigoDe(n);
        f->fmt.pix.width = n.ancho;
        f->fmt.pix.height = n.alto;
        f->fmt.pix.bytesperline = n.bytesPorLinea;
        f->fmt.pix.field = V4L2_FIELD_NONE;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* f = static_cast<v4l2_fmtdesc*>(arg);
        // Only one format, at index 0; index 1 ends the enumeration with EINVAL.
        if (f->index != 0)
            return fallar(EINVAL);
        f->pixelformat = codigoDe(n);
        copiarTexto(f->description, sizeof f->description, "formato falso");
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* t = static_cast<v4l2_frmsizeenum*>(arg);
        // One discrete size, offered only for the node's own format.
        if (t->index != 0 || t->pixel_format != codigoDe(n))
            return fallar(EINVAL);
        t->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        t->discrete.width = n.ancho;
        t->discrete.height = n.alto;
        return 0;
    }
    // Grants min(count, buffersMax): asking for 8 with the default 4 grants 4 and writes 4 back. A
    // count of 0 grants none, which STREAMON then refuses.
    case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        if (r->memory != V4L2_MEMORY_MMAP)
            return fallar(EINVAL);
        if (n.enFlujo)
            return fallar(EBUSY);
        liberarBuffers(n);
        n.buffers = std::min(r->count, n.buffersMax);
        n.usados.assign(n.buffers, 0);
        // mapas only grows, so an address still mapped from an earlier, larger request keeps its
        // slot until munmap clears it.
        n.mapas.resize(std::max<size_t>(n.mapas.size(), n.buffers), nullptr);
        r->count = n.buffers;
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->index >= n.buffers)
            return fallar(EINVAL);
        b->length = n.largoBuffer;
        // Buffer i sits at offset i pages: with 4096-byte pages, index 2 is at 8192; mmap divides
        // the offset back into the index.
        b->m.offset = b->index * uint32_t(sysconf(_SC_PAGESIZE));
        return 0;
    }
    case VIDIOC_QBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->index >= n.buffers)
            return fallar(EINVAL);
        // A buffer already queued or already filled cannot be queued again.
        if (std::find(n.enCola.begin(), n.enCola.end(), b->index) != n.enCola.end() ||
            std::find(n.listos.begin(), n.listos.end(), b->index) != n.listos.end())
            return fallar(EINVAL);
        // Injected failures are used up only while streaming, so queuing before STREAMON never
        // consumes them.
        if (n.enFlujo && n.fallosQbuf > 0) {
            --n.fallosQbuf;
            return fallar(EINVAL);
        }
        n.enCola.push_back(b->index);
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (!n.enFlujo)
            return fallar(EINVAL);
        if (n.eio)
            return fallar(EIO);
        // Nothing filled yet gives EAGAIN, as a non-blocking descriptor reports; this call does
        // not wait.
        if (n.listos.empty())
            return fallar(EAGAIN);
        b->index = n.listos.front();
        n.listos.pop_front();
        // The size producir recorded, including usadosDeMas, so it may exceed length.
        b->bytesused = n.usados.at(b->index);
        b->flags = 0;
        b->length = n.largoBuffer;
        return 0;
    }
    case VIDIOC_STREAMON:
        if (n.buffers == 0)
            return fallar(EINVAL);
        n.enFlujo = true;
        return 0;
    case VIDIOC_STREAMOFF:
        // The driver takes every buffer back out of its queues.
        n.enFlujo = false;
        n.enCola.clear();
        n.listos.clear();
        return 0;
    // No controls: the first query already ends the enumeration.
    case VIDIOC_QUERYCTRL:
        return fallar(EINVAL);
    default:
        return fallar(ENOTTY);
    }
}

} // namespace

namespace NodoV4l2Falso {

// The returned reference stays valid until the path is registered again or quitarTodos runs, both
// of which free the node.
Nodo& agregar(const std::string& ruta) {
    std::lock_guard<std::mutex> g(estado().cerrojo);
    auto& n = estado().nodos[ruta];
    n = std::make_unique<Nodo>();
    n->ruta = ruta;
    return *n;
}

// Afterwards ioctl on a descriptor opened here reaches the real ioctl on /dev/null.
void quitarTodos() {
    std::lock_guard<std::mutex> g(estado().cerrojo);
    estado().descriptores.clear();
    estado().mapas.clear();
    estado().nodos.clear();
}

// Stands for the driver completing cuantos frames, counting each one in producidos whether kept or
// dropped; that running count is the frame number given to contenido, so numbering continues
// across calls.
void producir(Nodo& n, int cuantos) {
    for (int i = 0; i < cuantos; ++i) {
        const int numero = ++n.producidos;
        // Dropped without using a buffer unless streaming, plugged in and a buffer is queued; the
        // frame number is still used up.
        if (!n.enFlujo || n.desenchufado || n.enCola.empty()) {
            ++n.descartados;
            continue;
        }
        const uint32_t indice = n.enCola.front();
        n.enCola.pop_front();
        std::vector<uint8_t> bytes;
        // Without contenido, ancho*alto bytes of the frame number: the default 4x2 node gives
        // frame 3 as eight bytes of 3.
        if (n.contenido)
            bytes = n.contenido(numero);
        else
            bytes.assign(size_t(n.ancho) * n.alto, uint8_t(numero));
        // Copied only when the buffer is mapped, and never more than largoBuffer bytes; an
        // unmapped buffer is still reported filled.
        if (void* destino = indice < n.mapas.size() ? n.mapas[indice] : nullptr)
            std::memcpy(destino, bytes.data(), std::min<size_t>(bytes.size(), n.largoBuffer));
        // The reported size is the whole frame plus usadosDeMas even when the copy was cut to
        // largoBuffer.
        n.usados.at(indice) = uint32_t(bytes.size()) + n.usadosDeMas;
        n.listos.push_back(indice);
    }
}

// Counts the table's entries across all nodes.
int mapeos() {
    std::lock_guard<std::mutex> g(estado().cerrojo);
    return int(estado().mapas.size());
}

} // namespace NodoV4l2Falso

// The mode argument open takes only with O_CREAT or O_TMPFILE.
#define MODO_DE(banderas)                                                                                    \
    mode_t modo = 0;                                                                                         \
    if (((banderas)&O_CREAT) || ((banderas)&O_TMPFILE) == O_TMPFILE) {                                       \
        va_list args;                                                                                        \
        va_start(args, banderas);                                                                            \
        modo = mode_t(va_arg(args, int));                                                                    \
        va_end(args);                                                                                        \
    }

extern "C" {

// Only a path without O_CREAT that names a registered node gets a descriptor recorded against it;
// every other open goes to the real one with the same flags and mode.
int open(const char* ruta, int banderas, ...) {
    MODO_DE(banderas);
    static const auto abrir = real<FnOpen>("open");
    NodoV4l2Falso::Nodo* nodo = nullptr;
    // Making the node's file (O_CREAT) is a plain file operation; a camera is opened without it.
    if (!(banderas & O_CREAT)) {
        std::lock_guard<std::mutex> g(estado().cerrojo);
        const auto i = estado().nodos.find(ruta);
        if (i != estado().nodos.end())
            nodo = i->second.get();
    }
    if (!nodo)
        return abrir(ruta, banderas, modo);
    // An unplugged node answers as a device file that is gone: ENOENT.
    if (nodo->desenchufado)
        return fallar(ENOENT);
    // A real descriptor, so that it is unique and close works on it.
    const int fd = abrir("/dev/null", O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return fd;
    // The node is looked up under one lock and recorded under a second, with the real open in
    // between.
    std::lock_guard<std::mutex> g(estado().cerrojo);
    estado().descriptores[fd] = nodo;
    // Counted so close knows when the last descriptor goes.
    ++nodo->descriptores;
    return fd;
}

// Same treatment under the 64-bit-offset name, so callers reaching either get the fake node.
int open64(const char* ruta, int banderas, ...) {
    MODO_DE(banderas);
    return open(ruta, banderas, modo);
}

// The descriptor is forgotten before the real close, so a number the system hands out again is
// never still tied to the node.
int close(int fd) {
    static const auto cerrar = real<FnClose>("close");
    {
        std::lock_guard<std::mutex> g(estado().cerrojo);
        const auto i = estado().descriptores.find(fd);
        if (i != estado().descriptores.end()) {
            NodoV4l2Falso::Nodo* n = i->second;
            estado().descriptores.erase(i);
            // The last descriptor gone: the driver lets the buffers go.
            if (--n->descriptores == 0)
                liberarBuffers(*n);
        }
    }
    return cerrar(fd);
}

// Reads one pointer-sized argument for every request, the form V4L2 requests take, and passes that
// same value to the real ioctl for other descriptors.
int ioctl(int fd, unsigned long pedido, ...) noexcept {
    va_list args;
    va_start(args, pedido);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (NodoV4l2Falso::Nodo* n = nodoDe(fd))
        return responder(*n, pedido, arg);
    static const auto real_ioctl = real<FnIoctl>("ioctl");
    return real_ioctl(fd, pedido, arg);
}

// For a node's descriptor, checks that the offset names a granted buffer and the length equals
// largoBuffer, then returns fresh anonymous memory; producir writes into it through the address
// kept in the node.
void* mmap(void* direccion, size_t largo, int proteccion, int banderas, int fd,
           off_t desplazamiento) noexcept {
    static const auto mapear = real<FnMmap>("mmap");
    NodoV4l2Falso::Nodo* n = fd >= 0 ? nodoDe(fd) : nullptr;
    if (!n)
        return mapear(direccion, largo, proteccion, banderas, fd, desplazamiento);
    const auto pagina = off_t(sysconf(_SC_PAGESIZE));
    const auto indice = uint32_t(desplazamiento / pagina);
    // With 4096-byte pages: offset 8192 is buffer 2, offset 100 is refused as unaligned, and any
    // length other than largoBuffer is refused.
    if (n->desenchufado || desplazamiento % pagina || indice >= n->buffers || largo != n->largoBuffer) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    // A page no one may touch right after the buffer: reading past it crashes at once.
    const size_t redondeado = (largo + size_t(pagina) - 1) / size_t(pagina) * size_t(pagina);
    void* p = mapear(nullptr, redondeado + size_t(pagina), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return p;
    mprotect(static_cast<char*>(p) + redondeado, size_t(pagina), PROT_NONE);
    std::lock_guard<std::mutex> g(estado().cerrojo);
    // The recorded length includes the guard page, so munmap frees both; mapping the same buffer
    // twice leaves the node pointing at the later address.
    estado().mapas[p] = {n, indice, redondeado + size_t(pagina)};
    n->mapas.at(indice) = p;
    return p;
}

void* mmap64(void* direccion, size_t largo, int proteccion, int banderas, int fd,
             off_t desplazamiento) noexcept {
    return mmap(direccion, largo, proteccion, banderas, fd, desplazamiento);
}

// An address from the fake mmap loses its table entry, and its node slot only while that slot
// still holds this address, so unmapping an older duplicate leaves a newer mapping in place; every
// call then reaches the real munmap.
int munmap(void* direccion, size_t largo) noexcept {
    static const auto desmapear = real<FnMunmap>("munmap");
    {
        std::lock_guard<std::mutex> g(estado().cerrojo);
        const auto i = estado().mapas.find(direccion);
        if (i != estado().mapas.end()) {
            largo = i->second.largo; // the guard page goes too
            auto& mapas = i->second.nodo->mapas;
            if (i->second.indice < mapas.size() && mapas[i->second.indice] == direccion)
                mapas[i->second.indice] = nullptr;
            estado().mapas.erase(i);
        }
    }
    return desmapear(direccion, largo);
}

} // extern "C"
