#pragma once

#include <cstddef>
#include <functional>

// What runs once the application has delivered an event. An event filter sees an event before its
// window does; the application's notify() is the one public place that sees the delivery end
// (every filter, the window, and the parents an unaccepted input event goes on to). The application
// object wraps each delivery in an EntregaEventos; a filter that must act after the event it is
// looking at has been delivered asks for it with alTerminar().
//
// Callers may rely on:
// - What alTerminar() asks for runs once, when the innermost delivery under way on that thread ends,
//   given notify()'s result; several run newest first. A delivery nested inside another (an event
//   sent while one is handled) runs its own at its own end.
// - A delivery that ends with an exception drops what was asked for during it.
class EntregaEventos {
public:
    using Despues = std::function<void(bool resultado)>;

    EntregaEventos();
    ~EntregaEventos();
    EntregaEventos(const EntregaEventos&) = delete;
    EntregaEventos& operator=(const EntregaEventos&) = delete;

    // Runs what was asked for during this delivery and hands its result back.
    bool terminar(bool resultado);

    // False, and nothing is kept, when no delivery is under way on this thread: the application
    // object does not deliver through here.
    static bool alTerminar(Despues despues);

private:
    std::size_t m_inicio;
};
