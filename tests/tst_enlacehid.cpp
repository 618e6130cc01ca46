/*
 * Tests the HID link that carries receiver notices to a device dialog. OpenHidLink connects a
 * receiver (here ReceptorSimulado) to a window that implements DestinoHid. Notices arrive as
 * posted NotificacionHid events and are routed to OnPlugged, OnUnplugged, OnChanged or OnRead only
 * when the window's object name matches what nombreDestino gives for the global HidEventTarget.
 * Each test provokes notices and then delivers them synchronously through entregar, so the calls
 * the dialog recorded can be compared in order. Only one link may be open at a time, CloseHidLink
 * drops whatever is still queued, and a notice stamped with an earlier receiver generation is not
 * routed.
 */
#include "EnlaceHid.h"
#include "Globales.h"
#include "HIDDLLInterface.h"
#include "NotificacionHid.h"
#include "ReceptorSimulado.h"

#include <QCoreApplication>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace {

// A device dialog as the link sees it: it does what both device dialogs do in their callbacks
// (count the receiver by its IDs, switch reads on at a change, read at each report) and keeps
// every call made, in order. It also counts the notices that reach its own event handling.
class DialogoDePrueba : public QWidget, public DestinoHid {
public:
    // The object name is what the link compares with nombreDestino(HidEventTarget), so it alone
    // decides whether notices are routed to this dialog.
    DialogoDePrueba(ReceptorHid& receptor, const QString& nombre) : m_receptor(receptor) {
        setObjectName(nombre);
    }

    void OnPlugged(qint32 pHandle) override {
        llamadas << QStringLiteral("OnPlugged:%1").arg(pHandle);
        if (esReceptor(pHandle))
            conectado = true;
    }
    void OnUnplugged(qint32 pHandle) override {
        llamadas << QStringLiteral("OnUnplugged:%1").arg(pHandle);
        if (esReceptor(pHandle))
            conectado = false;
    }
    void OnChanged() override {
        llamadas << QStringLiteral("OnChanged");
        // As in the device dialogs, a change switches reads on for whichever handle carries the
        // receiver's IDs, so key presses that come later can arrive as OnRead.
        m_receptor.SetReadNotify(m_receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), true);
    }
    void OnRead(qint32 pHandle) override {
        llamadas << QStringLiteral("OnRead:%1").arg(pHandle);
        ReceptorHid::Reporte reporte{};
        // Only a successful Read is kept, so leidos holds just the reports that were actually
        // obtained.
        if (m_receptor.Read(pHandle, reporte))
            leidos << reporte;
        // The hook lets a test act from inside a callback; cerrarDesdeUnaLlamada uses it to close
        // the link while routing is under way.
        if (alLeer)
            alLeer();
    }

    QStringList llamadas;
    QList<ReceptorHid::Reporte> leidos;
    bool conectado = false;
    int avisosPropios = 0; // notices that went on to the window's own handling
    std::function<void()> alLeer;

protected:
    bool event(QEvent* evento) override {
        // Counts the notice before it is passed on, so a test can tell whether the notice reached
        // the window at all, routed or not.
        if (evento->type() == NotificacionHid::tipoEvento())
            ++avisosPropios;
        return QWidget::event(evento);
    }

private:
    // A handle counts as the receiver only when both IDs match, so a foreign device plugged in or
    // out leaves conectado unchanged.
    bool esReceptor(qint32 handle) {
        const quint16 vendor = m_receptor.GetVendorID(handle);
        const quint16 product = m_receptor.GetProductID(handle);
        return vendor == ReceptorHid::VendorId && product == ReceptorHid::ProductId;
    }
    ReceptorHid& m_receptor;
};

// Delivers, synchronously and for every object, only the queued NotificacionHid events; the tests
// call it after each step.
void entregar() {
    QCoreApplication::sendPostedEvents(nullptr, NotificacionHid::tipoEvento());
}

const QString AddControles = QStringLiteral("FrmAddControles");
const QString Inteligencia = QStringLiteral("FrmInteligencia");

} // namespace

class TstEnlaceHid : public QObject {
    Q_OBJECT
private slots:
    // HidEventTarget is global and survives the link (see hidEventTargetNoSeRestablace below), so
    // each test starts again from 0.
    void init() { HidEventTarget = 0; }
    void cleanup() {
        // A failed check must not leave the link open for the next test.
        CloseHidLink();
    }

    void tablaDeEncaminado_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("llamada");
        QTest::newRow("1") << 1 << "OnPlugged:77";
        QTest::newRow("2") << 2 << "OnUnplugged:77";
        QTest::newRow("3") << 3 << "OnChanged";
        QTest::newRow("4") << 4 << "OnRead:77";
        // Types outside 1 to 4, such as 0, 5, -1 or 200, reach no callback at all.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("200") << 200 << "";
    }
    void tablaDeEncaminado() {
        QFETCH(int, tipo);
        QFETCH(QString, llamada);
        ReceptorSimulado receptor;
        DialogoDePrueba dialogo(receptor, AddControles);
        HidEventTarget = 1;
        QVERIFY(OpenHidLink(receptor, &dialogo));
        // Stamped with the receiver's current generation, so it counts as a notice of this
        // connection; nothing is plugged in, so it is the only notice and avisosPropios ends at 1.
        QCoreApplication::postEvent(&dialogo, new NotificacionHid(tipo, 77, receptor.generacion()));
        entregar();
        QCOMPARE(dialogo.llamadas, llamada.isEmpty() ? QStringList() : QStringList{llamada});
        // Routed or not, the notice also goes on to the window itself.
        QCOMPARE(dialogo.avisosPropios, 1);
    }

    void dialogoQueNombraHidEventTarget_data() {
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("encaminado");
        QTest::newRow("1 a la asignacion") << 1 << AddControles << true;
        QTest::newRow("2 a la prueba") << 2 << Inteligencia << true;
        QTest::newRow("0 a la prueba") << 0 << Inteligencia << true;
        QTest::newRow("-3 a la prueba") << -3 << Inteligencia << true;
        QTest::newRow("1 no va a la prueba") << 1 << Inteligencia << false;
        QTest::newRow("2 no va a la asignacion") << 2 << AddControles << false;
    }
    void dialogoQueNombraHidEventTarget() {
        QFETCH(int, destino);
        QFETCH(QString, nombre);
        QFETCH(bool, encaminado);
        // nombreDestino gives AddControles for 1 and Inteligencia for every other value in these
        // rows (2, 0 and -3).
        QCOMPARE(EnlaceHid::nombreDestino(qint16(destino)), destino == 1 ? AddControles : Inteligencia);
        ReceptorSimulado receptor;
        const qint32 h = receptor.enchufar();
        DialogoDePrueba dialogo(receptor, nombre);
        HidEventTarget = qint16(destino);
        QVERIFY(OpenHidLink(receptor, &dialogo));
        if (!encaminado) // once per link, not once per notice
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Enlace HID"));
        entregar();
        QCOMPARE(dialogo.llamadas, encaminado
                                       ? QStringList({QStringLiteral("OnPlugged:%1").arg(h), "OnChanged"})
                                       : QStringList());
        // The plug and change notices of the opening both reach the window whether they were
        // routed or not.
        QCOMPARE(dialogo.avisosPropios, 2);
    }

    // The road of a device dialog: receiver attached at opening, a foreign device comes and goes,
    // keypads report, the receiver is unplugged.
    void enchufarCambiarLeerDesenchufar() {
        ReceptorSimulado receptor;
        const qint32 h = receptor.enchufar();
        DialogoDePrueba dialogo(receptor, Inteligencia);
        HidEventTarget = 2;
        QVERIFY(OpenHidLink(receptor, &dialogo));
        QVERIFY(dialogo.llamadas.isEmpty()); // nothing before OpenHidLink has returned
        // OpenHidLink queued a plug and a change for the receiver that was already attached; they
        // arrive only here.
        entregar();
        QCOMPARE(dialogo.llamadas, QStringList({QStringLiteral("OnPlugged:%1").arg(h), "OnChanged"}));
        QVERIFY(dialogo.conectado);

        // A device with other IDs: its plug and unplug are routed like the receiver's, each
        // followed by OnChanged.
        const qint32 ajeno = receptor.enchufar(0x046D, 0xC52B);
        // Both keys come in one report, read in a single OnRead, with '3' at byte 2 and '1' at
        // byte 3.
        receptor.pulsarTeclas({{1, '3'}, {2, '1'}});
        receptor.desenchufar(ajeno);
        entregar();
        QVERIFY(dialogo.conectado); // the foreign device does not count
        // mid(2) skips the two calls from the opening; the rest follow the order in which the
        // events happened.
        QCOMPARE(dialogo.llamadas.mid(2),
                 QStringList({QStringLiteral("OnPlugged:%1").arg(ajeno), "OnChanged",
                              QStringLiteral("OnRead:%1").arg(h), QStringLiteral("OnUnplugged:%1").arg(ajeno),
                              "OnChanged"}));
        QCOMPARE(dialogo.leidos.size(), 1);
        QCOMPARE(dialogo.leidos[0][2], quint8('3'));
        QCOMPARE(dialogo.leidos[0][3], quint8('1'));

        receptor.desenchufar(h);
        entregar();
        QVERIFY(!dialogo.conectado);
        QCOMPARE(dialogo.llamadas.last(2),
                 QStringList({QStringLiteral("OnUnplugged:%1").arg(h), "OnChanged"}));
    }

    void loEncoladoAlCerrarSeDescarta() {
        ReceptorSimulado receptor;
        const qint32 h = receptor.enchufar();
        DialogoDePrueba dialogo(receptor, AddControles);
        HidEventTarget = 1;
        QVERIFY(OpenHidLink(receptor, &dialogo));
        entregar();
        receptor.pulsarTecla(1, '2');
        receptor.desenchufar(h);
        // antes is 2 here, the plug and change of the opening, which were also both counted in
        // avisosPropios.
        const int antes = dialogo.llamadas.size();
        QVERIFY(CloseHidLink());
        entregar();
        // The key and the unplug queued before closing are dropped entirely: they are neither
        // routed nor passed to the window.
        QCOMPARE(dialogo.llamadas.size(), antes);
        QCOMPARE(dialogo.avisosPropios, antes);
        // The unplug never arrived, so the dialog still takes the receiver as attached.
        QVERIFY(dialogo.conectado);

        // A notice of the earlier connection that still finds its way in is not routed either.
        const quint64 vieja = receptor.generacion();
        QVERIFY(OpenHidLink(receptor, &dialogo));
        QCoreApplication::postEvent(&dialogo, new NotificacionHid(2, h, vieja));
        entregar();
        QCOMPARE(dialogo.llamadas.size(), antes);
    }

    void segundaAperturaRechazada() {
        ReceptorSimulado receptor;
        const qint32 h = receptor.enchufar();
        DialogoDePrueba dialogo(receptor, Inteligencia);
        DialogoDePrueba otro(receptor, Inteligencia);
        HidEventTarget = 2;
        QVERIFY(OpenHidLink(receptor, &dialogo));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OpenHidLink"));
        // A second open is refused with a warning, whether it names the same window or another;
        // the first link keeps its target.
        QVERIFY(!OpenHidLink(receptor, &dialogo));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OpenHidLink"));
        QVERIFY(!OpenHidLink(receptor, &otro));
        entregar();
        // Each notice once, to the first window only.
        QCOMPARE(dialogo.llamadas, QStringList({QStringLiteral("OnPlugged:%1").arg(h), "OnChanged"}));
        QVERIFY(otro.llamadas.isEmpty());
        QVERIFY(HidLinkOpen());
        QVERIFY(CloseHidLink());
        QVERIFY(!HidLinkOpen());
        // CloseHidLink returns true only when it actually closed an open link.
        QVERIFY(!CloseHidLink());
        // Closed, it opens again, on another window too.
        QVERIFY(OpenHidLink(receptor, &otro));
        entregar();
        QCOMPARE(otro.llamadas, QStringList({QStringLiteral("OnPlugged:%1").arg(h), "OnChanged"}));
        // The first dialog keeps the two calls from its own link and gets nothing from the new
        // one.
        QCOMPARE(dialogo.llamadas.size(), 2);
    }

    void ventanaQueNoRecibeAvisos() {
        ReceptorSimulado receptor;
        QWidget sinDestino;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OpenHidLink"));
        // A window that is not a DestinoHid, or a null pointer, is refused, and the receiver is
        // left unconnected.
        QVERIFY(!OpenHidLink(receptor, &sinDestino));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OpenHidLink"));
        QVERIFY(!OpenHidLink(receptor, nullptr));
        QVERIFY(!HidLinkOpen());
        QVERIFY(!receptor.conectado());
    }

    // A dialog that closes from inside a callback (the test closes when it is done) takes the link
    // away under the routing: what is still queued is not delivered.
    void cerrarDesdeUnaLlamada() {
        ReceptorSimulado receptor;
        const qint32 h = receptor.enchufar();
        DialogoDePrueba dialogo(receptor, Inteligencia);
        HidEventTarget = 2;
        QVERIFY(OpenHidLink(receptor, &dialogo));
        entregar();
        dialogo.alLeer = [] { CloseHidLink(); };
        receptor.pulsarTecla(1, '1');
        receptor.pulsarTecla(1, '2');
        entregar();
        // Two presses queue two reads; the second was still queued when the first OnRead closed
        // the link, so it is dropped.
        QCOMPARE(dialogo.llamadas.count(QStringLiteral("OnRead:%1").arg(h)), 1);
        QVERIFY(!HidLinkOpen());
    }

    void ventanaDestruidaAntesDeCerrar() {
        ReceptorSimulado receptor;
        receptor.enchufar();
        auto dialogo = std::make_unique<DialogoDePrueba>(receptor, Inteligencia);
        HidEventTarget = 2;
        QVERIFY(OpenHidLink(receptor, dialogo.get()));
        // The window is destroyed while the link is open; Qt discards events posted to a deleted
        // object, and CloseHidLink still closes the link and disconnects the receiver.
        dialogo.reset();
        entregar();
        QVERIFY(CloseHidLink());
        QVERIFY(!receptor.conectado());
    }

    void receptorDestruidoAntesDeCerrar() {
        auto receptor = std::make_unique<ReceptorSimulado>();
        receptor->enchufar();
        DialogoDePrueba dialogo(*receptor, Inteligencia);
        HidEventTarget = 2;
        QVERIFY(OpenHidLink(*receptor, &dialogo));
        // With the receiver gone, nothing is routed, and CloseHidLink returns false even though it
        // leaves the link closed.
        receptor.reset();
        entregar();
        QVERIFY(dialogo.llamadas.isEmpty());
        QVERIFY(!CloseHidLink()); // nothing left to disconnect, but the link is gone
        QVERIFY(!HidLinkOpen());
    }

    void hidEventTargetNoSeRestablece() {
        ReceptorSimulado receptor;
        DialogoDePrueba dialogo(receptor, AddControles);
        HidEventTarget = 1;
        OpenHidLink(receptor, &dialogo);
        CloseHidLink();
        // Closing leaves HidEventTarget as it was; only init puts it back to 0.
        QCOMPARE(HidEventTarget, qint16(1));
    }
};

QTEST_MAIN(TstEnlaceHid)
#include "tst_enlacehid.moc"
