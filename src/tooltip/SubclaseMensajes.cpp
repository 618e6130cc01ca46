#include "SubclaseMensajes.h"

#include "EntregaEventos.h"

#include <QDebug>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The forwarding filter of one record. It reads its record's lists afresh at every message, so a
// change made by AddMsg or DelMsg (even from inside a callback) counts from the next message on.
class ReenvioMensajes final : public QObject {
public:
    ReenvioMensajes(SubclaseMensajes* dueno, int indice) : m_dueno(dueno), m_indice(indice) {}

    bool eventFilter(QObject* ventana, QEvent* evento) override;
    void despues(QObject* ventana, QEvent* evento, qint32 uMsg, bool resultado);

    // Set to null when the record is stopped: a dispatch still running finishes without callbacks.
    SubclaseMensajes* m_dueno;
    int m_indice;
    // Dispatches in progress through this filter; while above 0 the filter may not be deleted.
    int m_enCurso = 0;

private:
    // The record, while this filter still serves it.
    const SubclaseMensajes::SubclassRecord* registro() const {
        if (!m_dueno)
            return nullptr;
        const auto& r = m_dueno->m_registros.at(size_t(m_indice));
        return r.ForwardProc == this ? &r : nullptr;
    }
};

bool ReenvioMensajes::eventFilter(QObject* ventana, QEvent* evento) {
    if (!m_dueno)
        return false;
    ++m_enCurso;
    qint32 uMsg = SubclaseMensajes::NumeroMensaje(evento);
    bool bHandled = false;
    qint32 lReturn = 0;

    if (const auto* r = registro(); r && SubclaseMensajes::EnLista(uMsg, r->BeforeList, r->BeforeCount))
        m_dueno->zSubclass_Proc(true, bHandled, lReturn, ventana, uMsg, evento);
    --m_enCurso;
    if (bHandled)
        return true;

    const auto* r = registro();
    if (!r || !SubclaseMensajes::EnLista(uMsg, r->AfterList, r->AfterCount))
        return false;

    // The after call waits until Qt has delivered the event the usual way: to the filters the
    // window had before this one, to the window, and on to its parents when it is input nobody
    // accepted. Only the application sees that end; the filter and the window may be gone by then.
    QPointer<ReenvioMensajes> filtro(this);
    QPointer<QObject> vigilada(ventana);
    const bool pedida = EntregaEventos::alTerminar([filtro, vigilada, evento, uMsg](bool resultado) {
        if (filtro && vigilada)
            filtro->despues(vigilada, evento, uMsg, resultado);
    });
    if (!pedida) {
        static bool avisado = false;
        if (!avisado) {
            avisado = true;
            qWarning("SubclaseMensajes: la aplicación no entrega los eventos por EntregaEventos; las "
                     "llamadas posteriores no se hacen");
        }
    }
    return false;
}

void ReenvioMensajes::despues(QObject* ventana, QEvent* evento, qint32 uMsg, bool resultado) {
    if (!registro())
        return;
    ++m_enCurso;
    bool bHandled = false;
    qint32 lReturn = resultado ? 1 : 0;
    m_dueno->zSubclass_Proc(false, bHandled, lReturn, ventana, uMsg, evento);
    --m_enCurso;
}

SubclaseMensajes::~SubclaseMensajes() {
    for (int i = int(m_registros.size()) - 1; i >= 0; --i)
        if (m_registros[size_t(i)].enUso)
            Liberar(i, true);
}

qint32 SubclaseMensajes::NumeroMensaje(const QEvent* evento) {
    switch (evento->type()) {
    case QEvent::MouseMove:
        return MsgMouseMove;
    case QEvent::Timer:
        return MsgTimer;
    default:
        return OtrosEventos + qint32(evento->type());
    }
}

QObject* SubclaseMensajes::ventanaDe(int indice) const {
    const auto& r = m_registros.at(size_t(indice));
    return r.enUso ? r.hWnd.data() : nullptr;
}

int SubclaseMensajes::RecordIndex(const QObject* ventana, bool agregar) const {
    for (int i = int(m_registros.size()) - 1; i >= 0; --i) {
        const auto& r = m_registros[size_t(i)];
        const bool deLaVentana = r.enUso && r.hWnd == ventana;
        if (!agregar && deLaVentana)
            return i;
        if (agregar && !r.enUso)
            return i;
    }
    return -1;
}

qint32 SubclaseMensajes::Start(QObject* lng_hWnd) {
    if (!lng_hWnd)
        return -1;
    int indice = 0;
    if (!m_iniciado) {
        m_iniciado = true;
        m_registros.resize(1);
    } else {
        indice = RecordIndex(lng_hWnd, true);
        if (indice < 0) {
            m_registros.emplace_back();
            indice = int(m_registros.size()) - 1;
        }
    }

    auto& r = m_registros[size_t(indice)];
    r = SubclassRecord{};
    r.hWnd = lng_hWnd;
    r.enUso = true;
    r.ForwardProc = new ReenvioMensajes(this, indice);
    if (lng_hWnd->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(lng_hWnd);
        r.seguimientoPrevio = widget->hasMouseTracking();
        widget->setMouseTracking(true);
    }
    lng_hWnd->installEventFilter(r.ForwardProc);
    ReenvioMensajes* reenvio = r.ForwardProc;
    QObject::connect(lng_hWnd, &QObject::destroyed, reenvio, [reenvio] {
        if (reenvio->m_dueno)
            reenvio->m_dueno->Liberar(reenvio->m_indice, false);
    });
    return indice;
}

void SubclaseMensajes::Liberar(int indice, bool restaurarVentana) {
    auto& r = m_registros[size_t(indice)];
    ReenvioMensajes* reenvio = r.ForwardProc;
    QObject* ventana = r.hWnd.data();
    if (reenvio) {
        reenvio->m_dueno = nullptr;
        if (ventana) {
            ventana->removeEventFilter(reenvio);
            QObject::disconnect(ventana, nullptr, reenvio, nullptr);
        }
        // A dispatch still running through it returns into it: delete it once that is over.
        if (reenvio->m_enCurso > 0)
            reenvio->deleteLater();
        else
            delete reenvio;
    }
    if (restaurarVentana && ventana && ventana->isWidgetType())
        static_cast<QWidget*>(ventana)->setMouseTracking(r.seguimientoPrevio);
    r = SubclassRecord{};
}

bool SubclaseMensajes::StopWnd(QObject* lng_hWnd) {
    const int indice = RecordIndex(lng_hWnd, false);
    if (indice < 0)
        return false;
    Liberar(indice, true);
    return true;
}

void SubclaseMensajes::StopAll() {
    for (int i = int(m_registros.size()) - 1; i >= 0; --i)
        if (m_registros[size_t(i)].enUso)
            Liberar(i, true);
}

bool SubclaseMensajes::CambiarListas(QObject* ventana, qint32 uMsg, qint32 When, CambioLista cambio) {
    const int indice = RecordIndex(ventana, false);
    if (indice < 0)
        return false;
    auto& r = m_registros[size_t(indice)];
    if (When & MsgBefore)
        cambio(uMsg, r.BeforeList, r.BeforeCount);
    if (When & MsgAfter)
        cambio(uMsg, r.AfterList, r.AfterCount);
    return true;
}

bool SubclaseMensajes::AddMsg(QObject* lng_hWnd, qint32 uMsg, qint32 When) {
    return CambiarListas(lng_hWnd, uMsg, When, &MsgListAdd);
}

bool SubclaseMensajes::DelMsg(QObject* lng_hWnd, qint32 uMsg, qint32 When) {
    return CambiarListas(lng_hWnd, uMsg, When, &MsgListRemove);
}

void SubclaseMensajes::MsgListAdd(qint32 uMsg, QList<qint32>& lista, qint32& cuenta) {
    if (uMsg == TodosLosMensajes) {
        cuenta = TodosLosMensajes;
        return;
    }
    // A list that already takes every message has nothing to gain from one more entry.
    if (cuenta == TodosLosMensajes)
        return;
    for (qint32 i = 0; i < cuenta; ++i) {
        if (lista[i] == 0) {
            lista[i] = uMsg;
            return;
        }
        if (lista[i] == uMsg)
            return;
    }
    ++cuenta;
    lista.resize(cuenta);
    lista[cuenta - 1] = uMsg;
}

void SubclaseMensajes::MsgListRemove(qint32 uMsg, QList<qint32>& lista, qint32& cuenta) {
    if (uMsg == TodosLosMensajes) {
        cuenta = 0;
        return;
    }
    for (qint32 i = 0; i < cuenta; ++i) {
        if (lista[i] == uMsg) {
            lista[i] = 0;
            return;
        }
    }
}

bool SubclaseMensajes::EnLista(qint32 uMsg, const QList<qint32>& lista, qint32 cuenta) {
    if (cuenta == TodosLosMensajes)
        return true;
    for (qint32 i = 0; i < cuenta && i < lista.size(); ++i)
        if (lista[i] == uMsg)
            return true;
    return false;
}
