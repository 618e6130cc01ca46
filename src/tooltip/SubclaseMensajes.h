#pragma once

#include <QList>
#include <QPointer>
#include <QtGlobal>
#include <vector>

class QEvent;
class QObject;
class ReenvioMensajes;

// Watching a window's messages from outside it. For every window given to Start a forwarding filter
// goes in front of what the window already had; for the messages named in the window's two lists it
// calls zSubclass_Proc: the "before" list before the window (and the filters installed before this
// one) see the message, the "after" list once the application has delivered it (EntregaEventos: the
// application object must deliver through it, as the program's does). The newest Start on a window
// runs first and its after call runs last, as nested window procedures do.
//
// Messages are numbered as the tooltip logic knows them: MsgMouseMove for a pointer move and MsgTimer
// for a timer event; any other event is numbered OtrosEventos + its QEvent type, so -1 (every message)
// still tells them apart. A window is a QObject; a watched QWidget gets mouse tracking for as long as
// it is watched, or no pointer move without a button would ever reach it.
//
// Callers may rely on:
// - Start returns the index of the record used: the highest free record, or a new one at the end;
//   the table never shrinks and a second Start on a window stacks a second record.
// - AddMsg, DelMsg and StopWnd on a window without a record change nothing and return false.
// - A StopWnd or StopAll (or the object's end) from inside zSubclass_Proc, or from anything the window
//   does with the message, does not disturb the dispatch in progress: that message still reaches the
//   window, and no callback of the stopped record runs after the stop.
// - A watched window that is destroyed frees its record, and gets no after call for the message it
//   was destroyed in.
// - A message on an after list still reaches every event filter (the application's, the window's
//   older and newer ones) and the window once, and an input event the window does not accept goes
//   on to its parent once. lReturn of an after call is the delivery's result (1 handled, 0 not).
class SubclaseMensajes {
public:
    static constexpr qint32 MsgMouseMove = 512;
    static constexpr qint32 MsgTimer = 275;
    static constexpr qint32 OtrosEventos = 0x10000;
    static constexpr qint32 TodosLosMensajes = -1;
    // Bits of AddMsg's and DelMsg's When.
    static constexpr qint32 MsgAfter = 1;
    static constexpr qint32 MsgBefore = 2;

    SubclaseMensajes() = default;
    SubclaseMensajes(const SubclaseMensajes&) = delete;
    SubclaseMensajes& operator=(const SubclaseMensajes&) = delete;
    virtual ~SubclaseMensajes();

    qint32 Start(QObject* lng_hWnd);
    bool StopWnd(QObject* lng_hWnd);
    void StopAll();
    bool AddMsg(QObject* lng_hWnd, qint32 uMsg, qint32 When = MsgAfter);
    bool DelMsg(QObject* lng_hWnd, qint32 uMsg, qint32 When = MsgAfter);
    // Kept for callers that ask; this build has no design-environment mode.
    bool InIDE() const { return false; }

    // Called for listed messages. bHandled set by a before call keeps the message from the window
    // (and from the after call); lReturn is the window's result (1 handled, 0 not).
    virtual void zSubclass_Proc(bool bBefore, bool& bHandled, qint32& lReturn, QObject* lng_hWnd,
                                qint32& uMsg, QEvent* evento) = 0;

    static qint32 NumeroMensaje(const QEvent* evento);

    // What a test may look at: the table's size and a record's window and lists.
    int registros() const { return int(m_registros.size()); }
    QObject* ventanaDe(int indice) const;
    qint32 cuentaBefore(int indice) const { return m_registros.at(size_t(indice)).BeforeCount; }
    qint32 cuentaAfter(int indice) const { return m_registros.at(size_t(indice)).AfterCount; }
    QList<qint32> listaBefore(int indice) const { return m_registros.at(size_t(indice)).BeforeList; }
    QList<qint32> listaAfter(int indice) const { return m_registros.at(size_t(indice)).AfterList; }

private:
    friend class ReenvioMensajes;

    struct SubclassRecord {
        QPointer<QObject> hWnd;
        bool enUso = false;
        ReenvioMensajes* ForwardProc = nullptr;
        bool seguimientoPrevio = false;
        qint32 AfterCount = 0;
        qint32 BeforeCount = 0;
        QList<qint32> AfterList;
        QList<qint32> BeforeList;
    };

    int RecordIndex(const QObject* ventana, bool agregar) const;
    void Liberar(int indice, bool restaurarVentana);
    using CambioLista = void (*)(qint32 uMsg, QList<qint32>& lista, qint32& cuenta);
    bool CambiarListas(QObject* ventana, qint32 uMsg, qint32 When, CambioLista cambio);
    static void MsgListAdd(qint32 uMsg, QList<qint32>& lista, qint32& cuenta);
    static void MsgListRemove(qint32 uMsg, QList<qint32>& lista, qint32& cuenta);
    static bool EnLista(qint32 uMsg, const QList<qint32>& lista, qint32 cuenta);

    std::vector<SubclassRecord> m_registros;
    bool m_iniciado = false;
};
