#include "ReceptorHid.h"

#include "NotificacionHid.h"
#include "ReceptorHidapi.h"
#include "ReceptorSimulado.h"

#include <QCoreApplication>
#include <QtDebug>

ReceptorHid::~ReceptorHid() {
    terminarAvisos();
}

void ReceptorHid::empezarAvisos(QObject* ventana) {
    terminarAvisos();
    m_destino = ventana;
    ++m_generacion;
}

void ReceptorHid::terminarAvisos() {
    // Notices still queued belong to a dialog that is going away: take them out of the queue.
    // The generation also changes, so a notice that escaped this is told apart by the link.
    if (m_destino)
        QCoreApplication::removePostedEvents(m_destino, NotificacionHid::tipoEvento());
    m_destino = nullptr;
    ++m_generacion;
    // Their notices are gone with the connection: so are the reports they announced.
    for (Ido& ido : m_idos)
        ido.pendientes.clear();
}

void ReceptorHid::avisar(int wParam, qint32 lParam) {
    if (m_destino)
        QCoreApplication::postEvent(m_destino, new NotificacionHid(wParam, lParam, m_generacion));
}

void ReceptorHid::recordarIdo(qint32 handle, quint16 vendorId, quint16 productId,
                              std::deque<Reporte> pendientes) {
    m_idos.insert(handle, Ido{vendorId, productId, std::move(pendientes)});
}

std::pair<quint16, quint16> ReceptorHid::idsDeIdo(qint32 handle) const {
    const auto it = m_idos.constFind(handle);
    return it == m_idos.cend() ? std::pair<quint16, quint16>{0, 0} : std::pair{it->vendorId, it->productId};
}

bool ReceptorHid::leerDeIdo(qint32 handle, Reporte& reporte) {
    const auto it = m_idos.find(handle);
    if (it == m_idos.end() || it->pendientes.empty())
        return false;
    reporte = it->pendientes.front();
    it->pendientes.pop_front();
    return true;
}

std::unique_ptr<ReceptorHid> crearReceptor() {
    const QString eleccion = qEnvironmentVariable("TREVIMO_RECEPTOR").trimmed();
    if (eleccion.compare(QLatin1String("simulado"), Qt::CaseInsensitive) == 0) {
        auto simulado = std::make_unique<ReceptorSimulado>();
        // Something to try the program with: a receiver attached from the start whose searches
        // find a keypad and whose programming goes through.
        simulado->enchufar();
        simulado->programarRespuesta(ReceptorSimulado::Orden::Busqueda, 10, -1);
        simulado->programarRespuesta(ReceptorSimulado::Orden::C, 2, -1);
        return simulado;
    }
    if (!eleccion.isEmpty())
        qWarning() << "TREVIMO_RECEPTOR: valor desconocido" << eleccion << "- se usa el receptor USB";
    return std::make_unique<ReceptorHidapi>();
}
