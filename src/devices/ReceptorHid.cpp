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
}

void ReceptorHid::avisar(int wParam, qint32 lParam) {
    if (m_destino)
        QCoreApplication::postEvent(m_destino, new NotificacionHid(wParam, lParam, m_generacion));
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
