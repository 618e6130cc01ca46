#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Video4Linux2 capture nodes of our own, for the camera layer's tests: the executable that links
// this file takes over open, close, ioctl, mmap and munmap. A file registered here answers as a
// capture node with streaming and memory-mapped buffers the way a driver does (a frame fills the
// oldest queued buffer and is dropped when none is queued; dequeuing hands out the oldest filled
// one); every other file, and any open that creates (O_CREAT), goes to the system as usual. Nodes
// are driven from the test's own thread.
namespace NodoV4l2Falso {

struct Nodo {
    std::string ruta; // the file that stands for the node (it must exist for a directory listing)
    std::string nombre = "Nodo falso";
    uint32_t codigo = 0; // pixel format; GREY when left 0
    uint32_t ancho = 4;
    uint32_t alto = 2;
    uint32_t bytesPorLinea = 0;
    uint32_t buffersMax = 4;
    uint32_t largoBuffer = 4096;
    // The bytes of frame n (1, 2, ...); by default a grey frame whose every pixel is n.
    std::function<std::vector<uint8_t>(int)> contenido;
    // Added to the bytes a frame says it used (a driver that reports more than its buffer holds).
    uint32_t usadosDeMas = 0;

    // What the test switches.
    bool desenchufado = false; // every call on it fails with ENODEV
    bool eio = false;          // every dequeue fails with EIO
    int fallosQbuf = 0;        // the next n queuing calls once streaming fail with EINVAL

    // What the test reads.
    int producidos = 0;
    int descartados = 0;  // frames dropped for want of a queued buffer
    int descriptores = 0; // open file descriptors on it
    bool enFlujo = false;
    uint32_t buffers = 0; // buffers requested and granted
    std::deque<uint32_t> enCola;
    std::deque<uint32_t> listos;
    std::vector<uint32_t> usados; // bytes used of each filled buffer
    std::vector<void*> mapas;     // where each buffer is mapped (null when not)
};

// Registers a node answering at that path (replacing one there).
Nodo& agregar(const std::string& ruta);
// Forgets every node (their descriptors then behave as plain files).
void quitarTodos();
// The driver finishes n frames.
void producir(Nodo& nodo, int n = 1);
// Buffers of all nodes mapped now.
int mapeos();

} // namespace NodoV4l2Falso
