/*
 * Simulates the keypad receiver in memory. Devices sit in a map keyed by handles from a counter
 * that only grows, and each notice goes through the base class's avisar, so it reaches a window
 * only while connected. A report written to the receiver's IDs is sorted by ordenDe and may get a
 * scripted status answer, which recibirReporte queues and announces like any input report. Failure
 * counters set by fallarLecturas and fallarEscrituras are used up one per call before the normal
 * work.
 */
#include "ReceptorSimulado.h"

#include "NotificacionHid.h"

ReceptorSimulado::ReceptorSimulado(QObject* parent) : ReceptorHid(parent) {}

// A null window fails and leaves the receiver disconnected. Otherwise every device already plugged
// is announced as kind 1, then one kind 3 if there is at least one.
bool ReceptorSimulado::Connect(QObject* ventana) {
    if (!ventana) {
        Disconnect();
        return false;
    }
    empezarAvisos(ventana);
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it)
        avisar(NotificacionHid::Enchufado, it.key());
    if (!m_dispositivos.isEmpty())
        avisar(NotificacionHid::Cambiado, 0);
    return true;
}

bool ReceptorSimulado::Disconnect() {
    // Read notices are turned off, so reports arriving before the next SetReadNotify are dropped
    // by recibirReporte.
    terminarAvisos();
    for (auto& dispositivo : m_dispositivos) {
        dispositivo.avisoLectura = false;
        dispositivo.pendientes.clear();
    }
    return true;
}

quint16 ReceptorSimulado::GetVendorID(qint32 handle) {
    auto it = m_dispositivos.constFind(handle);
    return it != m_dispositivos.cend() ? it->vendorId : idsDeIdo(handle).first;
}

quint16 ReceptorSimulado::GetProductID(qint32 handle) {
    auto it = m_dispositivos.constFind(handle);
    return it != m_dispositivos.cend() ? it->productId : idsDeIdo(handle).second;
}

qint32 ReceptorSimulado::GetHandle(quint16 vendorId, quint16 productId) {
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it)
        if (it->vendorId == vendorId && it->productId == productId)
            return it.key();
    return 0;
}

void ReceptorSimulado::SetReadNotify(qint32 handle, bool activo) {
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end())
        return;
    it->avisoLectura = activo;
    if (!activo)
        it->pendientes.clear();
}

bool ReceptorSimulado::Read(qint32 handle, Reporte& reporte) {
    // The report is taken from the queue before the failure counter is checked. With one report
    // queued and fallarLecturas(1), the first Read fails and loses it, and a second Read finds
    // nothing.
    Reporte leido{};
    bool hay = false;
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end()) {
        hay = leerDeIdo(handle, leido);
    } else if (!it->pendientes.empty()) {
        leido = it->pendientes.front();
        it->pendientes.pop_front();
        hay = true;
    }
    // A failed read loses the report it would have read.
    if (m_lecturasFallidas > 0) {
        --m_lecturasFallidas;
        return false;
    }
    if (hay)
        reporte = leido;
    return hay;
}

bool ReceptorSimulado::WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) {
    // Recorded before any check, so escritos() also holds writes to absent devices and failed
    // writes.
    m_escritos.append({vendorId, productId, reporte});
    const qint32 handle = GetHandle(vendorId, productId);
    if (handle == 0)
        return false;
    // A device that is not the receiver accepts the write without answering.
    if (vendorId != VendorId || productId != ProductId)
        return true;
    const Orden orden = ordenDe(reporte);
    // operator[] adds a zero entry for an order that was never failed.
    if (int& fallidas = m_escriturasFallidas[orden]; fallidas > 0) {
        --fallidas;
        return false;
    }
    auto it = m_respuestas.find(orden);
    if (it == m_respuestas.end() || it->isEmpty())
        return true;
    Respuesta& respuesta = it->first();
    const quint8 estado = respuesta.estado;
    // A negative veces is never decremented, so that answer stays first for good. With veces 2,
    // the answer is given twice and then removed.
    if (respuesta.veces > 0 && --respuesta.veces == 0)
        it->removeFirst();
    // The answer is queued inside WriteEx, but its kind 4 notice is posted, so the dialog handles
    // it after WriteEx has returned.
    recibirReporte(reporteDeEstado(estado), handle);
    return true;
}

qint32 ReceptorSimulado::enchufar(quint16 vendorId, quint16 productId) {
    const qint32 handle = m_siguienteHandle++;
    Dispositivo dispositivo;
    dispositivo.vendorId = vendorId;
    dispositivo.productId = productId;
    m_dispositivos.insert(handle, std::move(dispositivo));
    // The handle is assigned even while disconnected; only the notices are lost then, and Connect
    // announces the device later.
    avisar(NotificacionHid::Enchufado, handle);
    avisar(NotificacionHid::Cambiado, 0);
    return handle;
}

bool ReceptorSimulado::desenchufar(qint32 handle) {
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end())
        return false;
    // Its queued reports move to the base class's record of gone devices, where Read still finds
    // them.
    recordarIdo(handle, it->vendorId, it->productId, std::move(it->pendientes));
    m_dispositivos.erase(it);
    avisar(NotificacionHid::Desenchufado, handle);
    avisar(NotificacionHid::Cambiado, 0);
    return true;
}

qint32 ReceptorSimulado::handleReceptor() const {
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it)
        if (it->vendorId == VendorId && it->productId == ProductId)
            return it.key();
    return 0;
}

bool ReceptorSimulado::recibirReporte(const Reporte& reporte, qint32 handle) {
    if (handle == 0)
        handle = handleReceptor();
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end())
        return false;
    // Without a read notice or a connection, the report is dropped, yet the call still returns
    // true.
    if (it->avisoLectura && conectado()) {
        it->pendientes.push_back(reporte);
        avisar(NotificacionHid::Leido, handle);
    }
    return true;
}

bool ReceptorSimulado::pulsarTecla(int posicion, char tecla) {
    return pulsarTeclas({{posicion, tecla}});
}

bool ReceptorSimulado::pulsarTeclas(const QList<std::pair<int, char>>& teclas) {
    Reporte reporte{};
    for (const auto& [posicion, tecla] : teclas) {
        // Byte posicion + 1 must stay inside the report: positions 1 to 54.
        if (posicion < 1 || posicion + 1 >= TamanoReporte)
            return false;
        reporte[static_cast<std::size_t>(posicion + 1)] = static_cast<quint8>(tecla);
    }
    return recibirReporte(reporte);
}

ReceptorHid::Reporte ReceptorSimulado::reporteDeEstado(quint8 estado) {
    Reporte reporte{};
    reporte[3] = estado;
    return reporte;
}

ReceptorSimulado::Orden ReceptorSimulado::ordenDe(const Reporte& reporte) {
    // Byte 2 chooses the order; a byte 2 of 1 is a search only when byte 1 is also 1.
    switch (reporte[2]) {
    case 0x52:
        return Orden::R;
    case 0x4D:
        return Orden::M;
    case 0x43:
        return Orden::C;
    case 0x53:
        return Orden::Parada;
    case 1:
        return reporte[1] == 1 ? Orden::Busqueda : Orden::Otra;
    default:
        return Orden::Otra;
    }
}

void ReceptorSimulado::programarRespuesta(Orden orden, quint8 estado, int veces) {
    // Zero times schedules nothing.
    if (veces == 0)
        return;
    m_respuestas[orden].append({estado, veces});
}

void ReceptorSimulado::borrarRespuestas() {
    m_respuestas.clear();
}

void ReceptorSimulado::fallarEscrituras(Orden orden, int n) {
    // A negative n is taken as zero.
    m_escriturasFallidas[orden] = qMax(0, n);
}

void ReceptorSimulado::fallarLecturas(int n) {
    m_lecturasFallidas = qMax(0, n);
}

int ReceptorSimulado::pendientes(qint32 handle) const {
    auto it = m_dispositivos.constFind(handle);
    return it == m_dispositivos.cend() ? 0 : static_cast<int>(it->pendientes.size());
}
