#include "EntregaEventos.h"

#include <vector>

namespace {
// Each thread delivers its own events; what a delivery asked for lies above its start mark.
thread_local std::vector<EntregaEventos::Despues> pendientes;
thread_local int entregasEnCurso = 0;
} // namespace

EntregaEventos::EntregaEventos() : m_inicio(pendientes.size()) {
    ++entregasEnCurso;
}

EntregaEventos::~EntregaEventos() {
    --entregasEnCurso;
    // Left only when the delivery or one of its calls threw.
    if (pendientes.size() > m_inicio)
        pendientes.erase(pendientes.begin() + std::ptrdiff_t(m_inicio), pendientes.end());
}

bool EntregaEventos::terminar(bool resultado) {
    // A call may itself send events; their deliveries keep to their own part of the list.
    while (pendientes.size() > m_inicio) {
        Despues despues = std::move(pendientes.back());
        pendientes.pop_back();
        despues(resultado);
    }
    return resultado;
}

bool EntregaEventos::alTerminar(Despues despues) {
    if (entregasEnCurso == 0)
        return false;
    pendientes.push_back(std::move(despues));
    return true;
}
