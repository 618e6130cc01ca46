/*
 * Tests the HID receiver layer: a simulated receiver that posts plug, unplug, end-of-batch and
 * report-ready notices to a QObject, the HidLinux helpers that filter devices, frame reports,
 * parse report descriptors and compare enumerations, and the USB backend on whatever machine runs
 * the test. Notices are posted events of NotificacionHid's type; Buzon records each one as
 * "kind:handle", and entregar() delivers the queued ones on demand, so every test decides when
 * they arrive. The expectations show that kind 1 is a plugged device, 2 an unplugged one, 3 with
 * handle 0 closes each batch, and 4 is a report waiting to be Read. Reports travel as
 * ReceptorHid::Reporte, whose byte 0 is the report number and whose later bytes carry the data.
 */
#include "HidLinux.h"
#include "NotificacionHid.h"
#include "ReceptorHidapi.h"
#include "ReceptorSimulado.h"

#include <QCoreApplication>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Keeps the notices that reach it, in order, as "kind:handle".
class Buzon : public QObject {
public:
    QStringList avisos;

protected:
    // Only notices of NotificacionHid's type are recorded and consumed; any other event gets
    // QObject's default handling.
    bool event(QEvent* evento) override {
        if (evento->type() == NotificacionHid::tipoEvento()) {
            const auto* aviso = static_cast<NotificacionHid*>(evento);
            avisos << QStringLiteral("%1:%2").arg(aviso->wParam()).arg(aviso->lParam());
            return true;
        }
        return QObject::event(evento);
    }
};

// Passing nullptr with the notice type delivers the posted notices for every receiver, and leaves
// events of other types queued.
void entregar() {
    QCoreApplication::sendPostedEvents(nullptr, NotificacionHid::tipoEvento());
}

// Builds the same "kind:handle" string that Buzon records, so expected lists can be written as
// calls.
QString aviso(int tipo, qint32 handle) {
    return QStringLiteral("%1:%2").arg(tipo).arg(handle);
}

using Teclas = QList<std::pair<int, char>>;

// IDs of a device other than the receiver, used to check that filtering by vendor and product
// leaves it out.
constexpr quint16 VendorAjeno = 0x046D;
constexpr quint16 ProductAjeno = 0xC52B;

} // namespace

// Each test builds its own ReceptorSimulado and Buzon, so the only state shared between tests is
// the environment variable that init() clears.
class TstReceptorHid : public QObject {
    Q_OBJECT
private slots:
    // init() runs before every test; clearing TREVIMO_RECEPTOR makes crearReceptor return the USB
    // backend unless a test sets the variable.
    void init() { qunsetenv("TREVIMO_RECEPTOR"); }

    void connectAnunciaLoQueYaEstaEnchufado() {
        ReceptorSimulado receptor;
        const qint32 ajeno = receptor.enchufar(VendorAjeno, ProductAjeno);
        const qint32 propio = receptor.enchufar();
        Buzon buzon;
        QVERIFY(receptor.Connect(&buzon));
        // Nothing inside Connect: the dialog must be able to finish its own loading first.
        QVERIFY(buzon.avisos.isEmpty());
        entregar();
        // Devices plugged before Connect are announced in plug order, the foreign one included,
        // and one kind-3 notice closes the batch.
        QCOMPARE(buzon.avisos, QStringList({aviso(1, ajeno), aviso(1, propio), aviso(3, 0)}));
    }

    void connectSinDispositivosNoAnuncia() {
        ReceptorSimulado receptor;
        Buzon buzon;
        QVERIFY(receptor.Connect(&buzon));
        entregar();
        // With nothing plugged, not even the closing kind-3 notice is posted.
        QVERIFY(buzon.avisos.isEmpty());
    }

    void enchufarDesenchufarEnOrden() {
        ReceptorSimulado receptor;
        Buzon buzon;
        receptor.Connect(&buzon);
        const qint32 h = receptor.enchufar();
        // After Connect, plugging posts its notices, but they wait in the queue until entregar().
        QVERIFY(buzon.avisos.isEmpty());
        QVERIFY(receptor.desenchufar(h));
        const qint32 h2 = receptor.enchufar();
        entregar();
        // Each plug or unplug is its own batch with its own closing kind-3 notice, delivered in
        // the order of the calls.
        QCOMPARE(buzon.avisos, QStringList({aviso(1, h), aviso(3, 0), aviso(2, h), aviso(3, 0), aviso(1, h2),
                                            aviso(3, 0)}));
        // A replugged receiver gets a fresh handle, so a late notice about h cannot be taken for
        // one about h2.
        QVERIFY(h2 != h);
        // The IDs stay known after the device left: the unplugged notice is handled afterwards.
        QCOMPARE(receptor.GetVendorID(h), ReceptorHid::VendorId);
        QCOMPARE(receptor.GetProductID(h), ReceptorHid::ProductId);
        // An unknown handle reads back 0 for its vendor.
        QCOMPARE(receptor.GetVendorID(h + 100), quint16(0));
        // GetHandle finds the device plugged now, not the one that left.
        QCOMPARE(receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), h2);
        // Unplugging a handle that has already left fails.
        QVERIFY(!receptor.desenchufar(h));
    }

    void filtroDeVendedorYProducto() {
        ReceptorSimulado receptor;
        Buzon buzon;
        receptor.Connect(&buzon);
        // GetHandle answers 0 while no device with those IDs is plugged.
        QCOMPARE(receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), 0);
        const qint32 ajeno = receptor.enchufar(VendorAjeno, ProductAjeno);
        // Same vendor, another product: GetHandle for the receiver must still pass it over.
        const qint32 otroProducto = receptor.enchufar(ReceptorHid::VendorId, 0x0022);
        const qint32 propio = receptor.enchufar();
        QCOMPARE(receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), propio);
        QCOMPARE(receptor.GetVendorID(ajeno), VendorAjeno);
        QCOMPARE(receptor.GetProductID(ajeno), ProductAjeno);
        QCOMPARE(receptor.GetProductID(otroProducto), quint16(0x0022));
        QCOMPARE(receptor.GetVendorID(propio), ReceptorHid::VendorId);
        QCOMPARE(receptor.GetProductID(propio), ReceptorHid::ProductId);

        // A report written to the receiver's IDs goes to the receiver, not to the other devices.
        receptor.SetReadNotify(propio, true);
        // A scripted reply to the search order lets the write below leave exactly one pending
        // report, on the receiver alone.
        receptor.programarRespuesta(ReceptorSimulado::Orden::Busqueda, 10);
        ReceptorHid::Reporte busqueda{};
        // Bytes 1 and 2 set to 1 form the search command, the same bytes as the "busqueda" row in
        // respuestasGuionadas.
        busqueda[1] = 1;
        busqueda[2] = 1;
        QVERIFY(receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, busqueda));
        QCOMPARE(receptor.pendientes(propio), 1);
        QCOMPARE(receptor.pendientes(otroProducto), 0);
    }

    void filtroDeLaEnumeracion() {
        const QList<HidLinux::Dispositivo> lista{{"/dev/hidraw0", 0x046D, 0xC52B},
                                                 {"/dev/hidraw1", 0x0461, 0x0022},
                                                 {"/dev/hidraw2", 0x0461, 0x0021},
                                                 {"/dev/hidraw3", 0x0461, 0x0021}};
        // filtrar keeps every node matching both IDs, in list order, so two nodes of the same
        // device both stay.
        const auto elegidos = HidLinux::filtrar(lista, 0x0461, 0x0021);
        QCOMPARE(elegidos, (QList<HidLinux::Dispositivo>{lista[2], lista[3]}));
        // Swapping vendor and product matches nothing: the two arguments are not interchangeable.
        QVERIFY(HidLinux::filtrar(lista, 0x0021, 0x0461).isEmpty());
    }

    // Each pair is a key position and the character it carries. Positions 1 to 54 are accepted; 0,
    // 55 and beyond are refused, and a single bad position refuses the whole press, good keys
    // included.
    void teclasEnSuByte_data() {
        QTest::addColumn<Teclas>("teclas");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("primer candidato") << Teclas{{1, '3'}} << true;
        QTest::newRow("ultimo candidato") << Teclas{{54, '1'}} << true;
        QTest::newRow("varios") << Teclas{{1, '2'}, {7, '4'}, {30, '1'}} << true;
        QTest::newRow("posicion 0") << Teclas{{0, '1'}} << false;
        QTest::newRow("posicion 55") << Teclas{{55, '1'}} << false;
        QTest::newRow("una fuera entre buenas") << Teclas{{2, '1'}, {60, '1'}} << false;
    }
    void teclasEnSuByte() {
        QFETCH(Teclas, teclas);
        QFETCH(bool, aceptado);
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        // Plugging before Connect makes the first two notices h's announcement and its closing
        // kind 3.
        receptor.Connect(&buzon);
        receptor.SetReadNotify(h, true);
        QCOMPARE(receptor.pulsarTeclas(teclas), aceptado);
        entregar();
        ReceptorHid::Reporte reporte;
        // Pre-filling with 0xEE shows, on success, that Read wrote every byte, zeros included, not
        // only the keys.
        reporte.fill(0xEE);
        QCOMPARE(receptor.Read(h, reporte), aceptado);
        if (!aceptado) {
            QCOMPARE(buzon.avisos, QStringList({aviso(1, h), aviso(3, 0)}));
            return;
        }
        QCOMPARE(buzon.avisos, QStringList({aviso(1, h), aviso(3, 0), aviso(4, h)}));
        ReceptorHid::Reporte esperado{};
        for (const auto& [posicion, tecla] : teclas)
            esperado[static_cast<std::size_t>(posicion + 1)] = static_cast<quint8>(tecla);
        QCOMPARE(reporte, esperado);
        QCOMPARE(reporte[0], quint8(0));
    }

    void lecturaAvisadaEnOrdenYFallos() {
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&buzon);
        // Before the read notice is on, reports are neither kept nor announced.
        QVERIFY(receptor.pulsarTecla(1, '9'));
        receptor.SetReadNotify(h, true);
        for (char tecla : {'1', '2', '3', '4'})
            QVERIFY(receptor.pulsarTecla(1, tecla));
        entregar();
        // Four keys pressed after the notice was turned on give four kind-4 notices; the earlier
        // '9' adds none.
        QCOMPARE(buzon.avisos.count(aviso(4, h)), 4);

        ReceptorHid::Reporte reporte{};
        // Reports come out oldest first, so the first read gives '1'.
        QVERIFY(receptor.Read(h, reporte));
        QCOMPARE(reporte[2], quint8('1'));
        receptor.fallarLecturas(1);
        // fallarLecturas(1) makes exactly the next Read fail, and the report it would have given,
        // '2', is used up: the following read yields '3'.
        QVERIFY(!receptor.Read(h, reporte));
        QCOMPARE(reporte[2], quint8('1')); // a failed read leaves the buffer alone
        QVERIFY(receptor.Read(h, reporte));
        QCOMPARE(reporte[2], quint8('3'));
        // A read on a handle with no device fails without touching the queue, so the next read on
        // h still gets '4', and after it nothing is left.
        QVERIFY(!receptor.Read(h + 100, reporte));
        QVERIFY(receptor.Read(h, reporte));
        QVERIFY(!receptor.Read(h, reporte)); // nothing waiting
    }

    void lecturaDeUnHandleQueSeFue() {
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&buzon);
        receptor.SetReadNotify(h, true);
        receptor.pulsarTecla(3, '2');
        receptor.desenchufar(h);
        entregar();
        // The first two notices are the announcement from Connect; after them come the report, the
        // unplug and its closing notice, in that order.
        QCOMPARE(buzon.avisos.mid(2), QStringList({aviso(4, h), aviso(2, h), aviso(3, 0)}));
        // The key reached the receiver before it was pulled out: its announced report is still read,
        // once, and the IDs are still known.
        ReceptorHid::Reporte reporte{};
        QVERIFY(receptor.Read(h, reporte));
        QCOMPARE(reporte[4], quint8('2'));
        QVERIFY(!receptor.Read(h, reporte));
        QCOMPARE(receptor.GetVendorID(h), ReceptorHid::VendorId);

        // A closed connection takes its announced reports with it.
        const qint32 h2 = receptor.enchufar();
        receptor.SetReadNotify(h2, true);
        receptor.pulsarTecla(1, '4');
        receptor.desenchufar(h2);
        receptor.Disconnect();
        QVERIFY(!receptor.Read(h2, reporte));
        // h2's IDs stay known after both the unplug and Disconnect.
        QCOMPARE(receptor.GetProductID(h2), ReceptorHid::ProductId);
    }

    // Each row holds the three command bytes written after byte 0 and the status expected in byte
    // 3 of the reply; the last row is a command for which no reply is scripted.
    void respuestasGuionadas_data() {
        QTest::addColumn<QList<quint8>>("comando"); // bytes 1, 2, 3
        QTest::addColumn<int>("estado");            // -1: no reply
        QTest::newRow("busqueda") << QList<quint8>{1, 1, 0} << 10;
        QTest::newRow("R") << QList<quint8>{0, 0x52, 5} << 9;
        QTest::newRow("M") << QList<quint8>{0, 0x4D, 5} << 3;
        QTest::newRow("C") << QList<quint8>{1, 0x43, 128} << 2;
        QTest::newRow("parada") << QList<quint8>{0, 0x53, 0} << 1;
        QTest::newRow("otra") << QList<quint8>{0, 0x01, 0} << -1;
    }
    void respuestasGuionadas() {
        QFETCH(QList<quint8>, comando);
        QFETCH(int, estado);
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&buzon);
        receptor.SetReadNotify(h, true);
        receptor.programarRespuesta(ReceptorSimulado::Orden::Busqueda, 10);
        receptor.programarRespuesta(ReceptorSimulado::Orden::R, 9);
        receptor.programarRespuesta(ReceptorSimulado::Orden::M, 3);
        receptor.programarRespuesta(ReceptorSimulado::Orden::C, 2);
        receptor.programarRespuesta(ReceptorSimulado::Orden::Parada, 1);
        ReceptorHid::Reporte salida{};
        // Command bytes go to positions 1 to 3, leaving byte 0 as report number 0.
        salida[1] = comando[0];
        salida[2] = comando[1];
        salida[3] = comando[2];
        QVERIFY(receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, salida));
        // escritos() records each written report, whether or not a reply follows.
        QCOMPARE(receptor.escritos().size(), 1);
        QCOMPARE(receptor.escritos().front().reporte, salida);
        entregar();
        ReceptorHid::Reporte entrada{};
        // A reply can be read only when one was scripted for the command.
        QCOMPARE(receptor.Read(h, entrada), estado >= 0);
        if (estado >= 0)
            QCOMPARE(int(entrada[3]), estado);
        // One-shot replies: the same report again gets none.
        receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, salida);
        QVERIFY(!receptor.Read(h, entrada));
    }

    void respuestasEnSecuenciaYPermanentes() {
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&buzon);
        receptor.SetReadNotify(h, true);
        // The results show how the third argument works: the first reply is given twice, then the
        // one with -1 answers every later search.
        receptor.programarRespuesta(ReceptorSimulado::Orden::Busqueda, 1, 2);
        receptor.programarRespuesta(ReceptorSimulado::Orden::Busqueda, 10, -1);
        ReceptorHid::Reporte busqueda{};
        busqueda[1] = 1;
        busqueda[2] = 1;
        QList<int> estados;
        for (int i = 0; i < 5; ++i) {
            receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, busqueda);
            ReceptorHid::Reporte entrada{};
            QVERIFY(receptor.Read(h, entrada));
            estados << entrada[3];
        }
        QCOMPARE(estados, (QList<int>{1, 1, 10, 10, 10}));
    }

    // With only a foreign device plugged, WriteEx to the receiver's IDs fails, yet escritos()
    // still logs the attempt with the IDs that were asked for.
    void escrituraSinReceptor() {
        ReceptorSimulado receptor;
        receptor.enchufar(VendorAjeno, ProductAjeno);
        ReceptorHid::Reporte salida{};
        salida[2] = 0x53;
        QVERIFY(!receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, salida));
        QCOMPARE(receptor.escritos().size(), 1);
        QCOMPARE(receptor.escritos().front().vendorId, ReceptorHid::VendorId);
    }

    // Disconnect discards notices that were posted but not yet delivered, and nothing after it,
    // neither a key press nor an unplug, posts new ones.
    void disconnectDescartaLoEncolado() {
        ReceptorSimulado receptor;
        Buzon buzon;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&buzon);
        receptor.SetReadNotify(h, true);
        receptor.pulsarTecla(1, '1');
        QVERIFY(receptor.Disconnect());
        receptor.pulsarTecla(1, '2');
        receptor.desenchufar(h);
        entregar();
        QVERIFY(buzon.avisos.isEmpty());
        QVERIFY(!receptor.conectado());
    }

    // A second Connect moves the target and changes generacion(); only one announcement is
    // delivered, and it goes to the second Buzon.
    void connectDeNuevoCambiaDeDestino() {
        ReceptorSimulado receptor;
        Buzon primero;
        Buzon segundo;
        const qint32 h = receptor.enchufar();
        receptor.Connect(&primero);
        const quint64 generacion = receptor.generacion();
        receptor.Connect(&segundo);
        QVERIFY(receptor.generacion() != generacion);
        entregar();
        QVERIFY(primero.avisos.isEmpty());
        QCOMPARE(segundo.avisos, QStringList({aviso(1, h), aviso(3, 0)}));
    }

    // In every row enmarcarEntrada gives 56 bytes. Without report numbers a 0 goes first as byte 0
    // and at most 55 data bytes follow; with numbers the data already starts with its number and
    // is taken as it is, up to 56 bytes. Shorter input is padded with zeros, and empty input gives
    // 56 zeros.
    void marcoDeEntrada_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<bool>("numerados");
        QTest::addColumn<QByteArray>("esperado"); // the 56 bytes
        // Data bytes 1, 2, 3 and so on make a shift of one position show up in the comparison.
        QByteArray datos55(55, 0);
        for (int i = 0; i < 55; ++i)
            datos55[i] = char(i + 1);
        QTest::newRow("sin numero, 55 bytes") << datos55 << false << (QByteArray(1, 0) + datos55);
        QByteArray datos64(64, 0);
        for (int i = 0; i < 64; ++i)
            datos64[i] = char(i + 1);
        QTest::newRow("sin numero, 64 bytes: se corta")
            << datos64 << false << (QByteArray(1, 0) + datos64.left(55));
        QTest::newRow("sin numero, corto") << QByteArray("\x07\x00\x33", 3) << false
                                           << (QByteArray("\x00\x07\x00\x33", 4) + QByteArray(52, 0));
        QTest::newRow("numerado") << QByteArray("\x02\x09", 2) << true
                                  << (QByteArray("\x02\x09", 2) + QByteArray(54, 0));
        QTest::newRow("numerado, 100 bytes") << QByteArray(100, 'x') << true << QByteArray(56, 'x');
        QTest::newRow("vacio") << QByteArray() << false << QByteArray(56, 0);
    }
    void marcoDeEntrada() {
        QFETCH(QByteArray, datos);
        QFETCH(bool, numerados);
        QFETCH(QByteArray, esperado);
        const auto reporte = HidLinux::enmarcarEntrada(reinterpret_cast<const quint8*>(datos.constData()),
                                                       datos.size(), numerados);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(reporte.data()), int(reporte.size())), esperado);
    }

    void numerosDeReporte_data() {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("numerados");
        // Usage Page (vendor), Usage, Collection, Report Size 8, Report Count 55, Input, End.
        const QByteArray sinId("\x06\x00\xFF\x09\x01\xA1\x01\x75\x08\x95\x37\x81\x02\xC0", 14);
        // Only a Report ID item counts, so the parser has to step through items by their declared
        // sizes instead of searching for the byte.
        QTest::newRow("sin Report ID") << sinId << false;
        QTest::newRow("con Report ID")
            << (QByteArray("\x06\x00\xFF\x09\x01\xA1\x01\x85\x01", 9) + sinId.mid(7)) << true;
        // 0x85 as the data of another item is not a Report ID.
        QTest::newRow("0x85 como dato") << QByteArray("\x26\x85\x00\x75\x08\xC0", 6) << false;
        // A long item's data is skipped whole, including the 0x85 bytes inside it.
        QTest::newRow("item largo con 0x85 dentro") << QByteArray("\xFE\x02\x10\x85\x85\xC0", 6) << false;
        // A truncated item and an empty descriptor both read as not numbered.
        QTest::newRow("cortado") << QByteArray("\x27\x01", 2) << false;
        QTest::newRow("vacio") << QByteArray() << false;
    }
    void numerosDeReporte() {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, numerados);
        QCOMPARE(HidLinux::usaNumerosDeReporte(reinterpret_cast<const quint8*>(descriptor.constData()),
                                               descriptor.size()),
                 numerados);
    }

    void reporteDeSalida_data() {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("numero"); // byte 0 of the report written
        QTest::addColumn<int>("largo");  // bytes written, report number included; 0: none
        // Usage Page (vendor), Usage, Collection ... End Collection.
        auto coleccion = [](const char* items, int n) {
            return QByteArray("\x06\x00\xFF\x09\x01\xA1\x01", 7) + QByteArray(items, n) +
                   QByteArray("\xC0", 1);
        };
        // Report Size 8, Report Count 55, Input.
        const char* entrada55 = "\x75\x08\x95\x37\x81\x02";
        // Without numbers, the length written is the declared output bytes plus one for the
        // leading 0: 8 gives 9, and 64 gives 65.
        QTest::newRow("sin números, salida de 8") << coleccion("\x75\x08\x95\x08\x91\x02", 6) << 0 << 9;
        QTest::newRow("sin números, salida de 64")
            << coleccion((QByteArray(entrada55, 6) + QByteArray("\x95\x40\x91\x02", 4)).constData(), 10) << 0
            << 65;
        // Report 1 input only, report 2 output of 63 bytes.
        const QByteArray numerados = coleccion("\x85\x01\x75\x08\x95\x37\x81\x02"
                                               "\x85\x02\x75\x08\x95\x3F\x91\x02",
                                               16);
        // Report 2 declares 63 bytes, so 64 go out with its number; number 0, or a report with no
        // output part, leaves nothing to write.
        QTest::newRow("numerados, su informe de salida") << numerados << 2 << 64;
        QTest::newRow("numerados, el número 0") << numerados << 0 << 0;
        QTest::newRow("numerados, un informe solo de entrada") << numerados << 1 << 0;
        // 5 bits and 3 of padding: one byte.
        QTest::newRow("bits sueltos")
            << coleccion("\x75\x01\x95\x05\x91\x02\x75\x03\x95\x01\x91\x01", 12) << 0 << 2;
        // Push keeps Report Count 8 across an input of 32.
        QTest::newRow("Push y Pop") << coleccion("\x75\x08\x95\x08\xA4\x95\x20\x81\x02\xB4\x91\x02", 12) << 0
                                    << 9;
        // Report Count 64 given in two bytes.
        QTest::newRow("dato de dos bytes") << coleccion("\x96\x40\x00\x75\x08\x91\x02", 7) << 0 << 65;
        QTest::newRow("sin salida") << coleccion(entrada55, 6) << 0 << 0;
        QTest::newRow("cortado en la salida") << QByteArray("\x75\x08\x95\x08\x91", 5) << 0 << 0;
        // The kernel takes at most 16384 bytes in one write, report number included: exactly that
        // is a report, one byte more is none. Report Count in two bytes: 16383, then 16384.
        QTest::newRow("al límite del núcleo") << coleccion("\x75\x08\x96\xFF\x3F\x91\x02", 7) << 0 << 16384;
        QTest::newRow("un byte más allá") << coleccion("\x75\x08\x96\x00\x40\x91\x02", 7) << 0 << 0;
        // Hostile sizes and counts in four-byte items: alone, their product is about 2.3 x 10^18
        // bytes; a few of them overflow an unbounded 64-bit sum.
        const QByteArray enorme("\x77\xFF\xFF\xFF\xFF\x97\xFF\xFF\xFF\xFF\x91\x02", 12);
        // Both the single hostile report and the overflowing sum are expected to give no report at
        // all, rather than some small length.
        QTest::newRow("tamaño y cantidad máximos") << coleccion(enorme.constData(), 12) << 0 << 0;
        QByteArray cuatro = enorme;
        for (int i = 0; i < 3; ++i)
            cuatro += QByteArray("\x91\x02", 2);
        cuatro += QByteArray("\x75\x08\x95\x08\x91\x02", 6);
        QTest::newRow("suma desbordada") << coleccion(cuatro.constData(), int(cuatro.size())) << 0 << 0;
        // Many small items add up past the limit too: 300 x 64 bytes.
        QByteArray muchos("\x75\x08\x95\x40", 4);
        for (int i = 0; i < 300; ++i)
            muchos += QByteArray("\x91\x02", 2);
        QTest::newRow("muchos informes pequeños")
            << coleccion(muchos.constData(), int(muchos.size())) << 0 << 0;
        // Numbered: report 3 is hostile, report 2 beside it keeps its own length.
        const QByteArray mixto = coleccion("\x85\x03\x77\xFF\xFF\xFF\xFF\x97\xFF\xFF\xFF\xFF\x91\x02"
                                           "\x85\x02\x75\x08\x95\x3F\x91\x02",
                                           22);
        QTest::newRow("numerados, el hostil") << mixto << 3 << 0;
        // A hostile report does not spoil the length of another report in the same descriptor.
        QTest::newRow("numerados, el de al lado") << mixto << 2 << 64;
    }
    // An output report goes at the length the device's descriptor declares for its number: its 56
    // bytes cut or followed by zeros.
    void reporteDeSalida() {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, numero);
        QFETCH(int, largo);
        ReceptorHid::Reporte reporte{};
        // Byte i holds i, so the check can tell which bytes were copied and where the zero fill
        // starts.
        for (std::size_t i = 1; i < reporte.size(); ++i)
            reporte[i] = quint8(i);
        reporte[0] = quint8(numero);
        const std::optional<QByteArray> datos = HidLinux::reporteDeSalida(
            reporte, HidLinux::largosDeSalida(reinterpret_cast<const quint8*>(descriptor.constData()),
                                              descriptor.size()));
        if (largo == 0) {
            QVERIFY(!datos);
            return;
        }
        QVERIFY(datos);
        QCOMPARE(datos->size(), largo);
        // Up to TamanoReporte, the bytes written must be the report itself, number included, and
        // zeros after that; a largo below that size means the report is cut.
        for (int i = 0; i < largo; ++i)
            QCOMPARE(quint8(datos->at(i)),
                     i < ReceptorHid::TamanoReporte ? reporte[std::size_t(i)] : quint8(0));
    }

    void nodoSinDescriptorNoSeAbre() {
        // A node whose report descriptor cannot be read (here a plain file, which answers no HID
        // request) fails to open like one that cannot be opened at all: guessing "no report
        // numbers" would shift every key to the neighbouring candidate.
        QTemporaryFile archivo;
        QVERIFY(archivo.open());
        QVERIFY(!HidLinux::abrirNodo(archivo.fileName()));
        QVERIFY(!HidLinux::abrirNodo(QStringLiteral("/no/existe/hidraw0")));
        // The descriptor opened for the failed read is closed again.
        const int siguiente = ::dup(0);
        QVERIFY(siguiente >= 0);
        ::close(siguiente);
        QVERIFY(!HidLinux::abrirNodo(archivo.fileName()));
        const int despues = ::dup(0);
        ::close(despues);
        QCOMPARE(despues, siguiente);
    }

    void accionesDeUdev_data() {
        QTest::addColumn<QByteArray>("accion");
        QTest::addColumn<int>("tipo");
        QTest::newRow("add") << QByteArray("add") << 1;
        QTest::newRow("remove") << QByteArray("remove") << 2;
        QTest::newRow("change") << QByteArray("change") << 0;
        QTest::newRow("bind") << QByteArray("bind") << 0;
        QTest::newRow("vacia") << QByteArray() << 0;
    }
    // Only "add" and "remove" map to kinds 1 and 2; any other action, or an empty one, gives 0.
    void accionesDeUdev() {
        QFETCH(QByteArray, accion);
        QFETCH(int, tipo);
        QCOMPARE(HidLinux::tipoDeAccionUdev(accion), tipo);
    }

    void cambiosEntreEnumeraciones() {
        const HidLinux::Dispositivo teclado{"/dev/hidraw0", 0x046D, 0xC52B};
        const HidLinux::Dispositivo receptor{"/dev/hidraw1", 0x0461, 0x0021};
        const HidLinux::Dispositivo otroEnElMismoNodo{"/dev/hidraw1", 0x1234, 0x5678};
        // comparar(before, now) treats a device as its node path together with its IDs, and
        // ignores the order of either list.
        auto cambios = HidLinux::comparar({teclado}, {teclado, receptor});
        QCOMPARE(cambios.enchufados, QList<HidLinux::Dispositivo>{receptor});
        QVERIFY(cambios.desenchufados.isEmpty());
        cambios = HidLinux::comparar({teclado, receptor}, {teclado});
        QCOMPARE(cambios.desenchufados, QList<HidLinux::Dispositivo>{receptor});
        QVERIFY(cambios.enchufados.isEmpty());
        QVERIFY(HidLinux::comparar({teclado, receptor}, {receptor, teclado}).vacios());
        // A node number taken over by another device between two events is a new device.
        cambios = HidLinux::comparar({receptor}, {otroEnElMismoNodo});
        QCOMPARE(cambios.desenchufados, QList<HidLinux::Dispositivo>{receptor});
        QCOMPARE(cambios.enchufados, QList<HidLinux::Dispositivo>{otroEnElMismoNodo});

        // Pulled out and back in on the same node before the removal was handled: the node that
        // stopped answering is gone and the one listed is new, so its reading starts again.
        cambios = HidLinux::comparar({teclado, receptor}, {teclado, receptor}, {receptor});
        QCOMPARE(cambios.desenchufados, QList<HidLinux::Dispositivo>{receptor});
        QCOMPARE(cambios.enchufados, QList<HidLinux::Dispositivo>{receptor});
        // A device that stopped answering and is also missing from the new list is reported
        // unplugged once and not plugged again.
        cambios = HidLinux::comparar({teclado, receptor}, {teclado}, {receptor});
        QCOMPARE(cambios.desenchufados, QList<HidLinux::Dispositivo>{receptor});
        QVERIFY(cambios.enchufados.isEmpty());
    }

    // The read loop of the USB receiver on a descriptor that keeps message bounds like hidraw.
    void lecturaSinBloquear() {
        int par[2];
        // A SOCK_SEQPACKET pair keeps each write as one message, as hidraw does, and SOCK_NONBLOCK
        // lets a read with nothing waiting return at once.
        QCOMPARE(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, par), 0);
        std::deque<ReceptorHid::Reporte> cola;
        // The last argument bounds the queue; false means reports without numbers, so each message
        // is framed behind a leading 0.
        auto lectura = HidLinux::leerReportes(par[0], false, cola, 3);
        QCOMPARE(lectura.reportes, 0); // nothing waiting: returns at once
        QVERIFY(!lectura.terminado);

        for (char c : {'a', 'b', 'c', 'd'}) {
            // 'd' is 64 bytes long, so framing keeps only its first 55 behind the 0 byte.
            const QByteArray reporte(c == 'd' ? 64 : 55, c);
            QCOMPARE(::write(par[1], reporte.constData(), size_t(reporte.size())), ssize_t(reporte.size()));
        }
        lectura = HidLinux::leerReportes(par[0], false, cola, 3);
        QCOMPARE(lectura.reportes, 4);
        QVERIFY(!lectura.terminado);
        QCOMPARE(cola.size(), size_t(3)); // the oldest went beyond the bound
        QCOMPARE(cola.front()[0], quint8(0));
        QCOMPARE(cola.front()[1], quint8('b'));
        // Byte 55, the last one, shows that a 55-byte message fills the whole report.
        QCOMPARE(cola.front()[55], quint8('b'));
        QCOMPARE(cola.back()[55], quint8('d'));

        const QByteArray ultimo(10, 'e');
        QCOMPARE(::write(par[1], ultimo.constData(), 10), ssize_t(10));
        ::close(par[1]);
        // Closing the peer ends the stream, and the same read both returns the last message and
        // sets terminado.
        lectura = HidLinux::leerReportes(par[0], false, cola, 10);
        QCOMPARE(lectura.reportes, 1); // what came before the end is kept
        QVERIFY(lectura.terminado);
        // The 10-byte message fills bytes 1 to 10 and leaves byte 11 onward at zero.
        QCOMPARE(cola.back()[10], quint8('e'));
        QCOMPARE(cola.back()[11], quint8(0));
        ::close(par[0]);
    }

    // Without the variable, crearReceptor gives the USB backend; with "simulado" it gives a
    // simulated one that already has a receiver attached.
    void fabricaSegunElEntorno() {
        QVERIFY(dynamic_cast<ReceptorHidapi*>(crearReceptor().get()));
        qputenv("TREVIMO_RECEPTOR", "simulado");
        auto receptor = crearReceptor();
        auto* simulado = dynamic_cast<ReceptorSimulado*>(receptor.get());
        QVERIFY(simulado);
        // Like an attached receiver: announced at Connect; a search finds a keypad, C goes through.
        Buzon buzon;
        receptor->Connect(&buzon);
        entregar();
        // handleReceptor() is the handle of that built-in receiver.
        const qint32 h = simulado->handleReceptor();
        QCOMPARE(buzon.avisos, QStringList({aviso(1, h), aviso(3, 0)}));
        receptor->SetReadNotify(receptor->GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), true);
        ReceptorHid::Reporte salida{};
        salida[1] = 1;
        salida[2] = 1;
        receptor->WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, salida);
        // The same buffer is reused for the second command: bytes 2 and 3 change, and byte 1 stays
        // 1.
        salida[2] = 0x43;
        salida[3] = 128;
        receptor->WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, salida);
        ReceptorHid::Reporte entrada{};
        QVERIFY(receptor->Read(h, entrada));
        // Replies are read in write order: 10 for the search, then 2 for C.
        QCOMPARE(entrada[3], quint8(10));
        QVERIFY(receptor->Read(h, entrada));
        QCOMPARE(entrada[3], quint8(2));
        qunsetenv("TREVIMO_RECEPTOR");
    }

    // The USB backend on this machine: whatever HID devices there are get announced as kinds 1
    // and 3 after Connect, and nothing is read or written on a receiver that is not there.
    void receptorUsbSinReceptor() {
        ReceptorHidapi receptor;
        Buzon buzon;
        QVERIFY(receptor.Connect(&buzon));
        // As with the simulated receiver, nothing is delivered during Connect itself.
        QVERIFY(buzon.avisos.isEmpty());
        entregar();
        const auto dispositivos = ReceptorHidapi::enumerar();
        // With a real receiver plugged in, the expectations below would not hold, so the test
        // stops here.
        if (!HidLinux::filtrar(dispositivos, ReceptorHid::VendorId, ReceptorHid::ProductId).isEmpty())
            QSKIP("a real receiver is attached");
        QStringList esperados;
        for (const auto& dispositivo : dispositivos)
            esperados << aviso(1, receptor.GetHandle(dispositivo.vendorId, dispositivo.productId));
        if (!dispositivos.isEmpty())
            esperados << aviso(3, 0);
        // Only the count and the last notice are compared; the order of the kind-1 notices follows
        // the enumeration and is not checked.
        QCOMPARE(buzon.avisos.size(), esperados.size());
        QCOMPARE(buzon.avisos.isEmpty() ? QString() : buzon.avisos.last(),
                 esperados.isEmpty() ? QString() : esperados.last());
        QCOMPARE(receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), 0);
        ReceptorHid::Reporte reporte{};
        // Handle 0, which is what GetHandle answered, gives nothing to read.
        QVERIFY(!receptor.Read(0, reporte));
        QVERIFY(!receptor.WriteEx(ReceptorHid::VendorId, ReceptorHid::ProductId, reporte));
        QVERIFY(receptor.Disconnect());
        // After Disconnect the backend reports that it is no longer connected.
        QVERIFY(!receptor.conectado());
    }
};

QTEST_MAIN(TstReceptorHid)
#include "tst_receptorhid.moc"
