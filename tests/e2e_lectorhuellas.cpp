// The fingerprint dialog on a real libfprint device: the library's virtual image reader, fed through
// its socket, on a real X display (and offscreen as well: CTest runs this twice). A plain picture
// has no ridges and is refused as a poor scan, so the dialog asks again; a generated ridge pattern
// is taken, and the hand-off file is made from the image the library returned. The program's own
// opener shows the dialog with exec() over the person dialog, which must take input afterwards; a
// reader unplugged (the virtual device's removal command) and reopened at once must neither crash
// nor refuse to open.

#include "AbridorCapturasPrograma.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmNMPersona.h"
#include "Globales.h"
#include "ImagenesPersonas.h"
#include "LectorHuellasFprint.h"
#include "MensajesGuionados.h"
#include "ObtenerHuella.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "ModalGuionado.h"
#include "Puesto.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Concentric ridges about 9 pixels apart, bent a little and cut along a few rays, so that the
// library finds ridge endings in it.
QImage crestas(int ancho, int alto) {
    QImage img(ancho, alto, QImage::Format_Grayscale8);
    const double cx = ancho / 2.0;
    const double cy = alto / 2.2;
    for (int y = 0; y < alto; ++y) {
        uchar* linea = img.scanLine(y);
        for (int x = 0; x < ancho; ++x) {
            const double dx = x - cx;
            const double dy = (y - cy) * 0.85;
            const double r = std::hypot(dx, dy);
            const double a = std::atan2(dy, dx);
            const double fase = 2 * M_PI * r / 9.0 + 0.9 * std::sin(x / 23.0) + 0.6 * std::sin(y / 31.0);
            bool cresta = std::sin(fase) > 0;
            for (int k = 0; k < 7; ++k)
                if (std::fabs(std::remainder(a - k * 0.9, 2 * M_PI)) * r < 4 && int(r / 9) % 2 == k % 2)
                    cresta = false;
            linea[x] = cresta ? 30 : 225;
        }
    }
    return img;
}

QByteArray paquete(const QImage& gris) {
    QByteArray b;
    const qint32 w = gris.width();
    const qint32 h = gris.height();
    b.append(reinterpret_cast<const char*>(&w), sizeof w);
    b.append(reinterpret_cast<const char*>(&h), sizeof h);
    for (int y = 0; y < h; ++y)
        b.append(reinterpret_cast<const char*>(gris.constScanLine(y)), w);
    return b;
}

// A command of the virtual device: a header with a negative width.
QByteArray orden(qint32 codigo, qint32 valor) {
    QByteArray b;
    b.append(reinterpret_cast<const char*>(&codigo), sizeof codigo);
    b.append(reinterpret_cast<const char*>(&valor), sizeof valor);
    return b;
}

// Connects to the virtual device's socket, which listens once libfprint has opened the device.
bool conectar(QLocalSocket& cliente, const QString& socket) {
    QElapsedTimer reloj;
    reloj.start();
    while (!reloj.hasExpired(10000)) {
        cliente.abort();
        cliente.connectToServer(socket);
        if (cliente.waitForConnected(100))
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Counts the times a fingerprint dialog is hidden before it has begun to close: hiding a dialog
// ends its exec().
class VigiaOcultar final : public QObject {
public:
    int ocultadas = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Hide)
            if (auto* d = qobject_cast<ObtenerHuella*>(objeto);
                d && d->fase() != ObtenerHuella::Fase::Cerrando)
                ++ocultadas;
        return false;
    }
};

const LectorHuellasFprint& lectorDe(const ObtenerHuella& d) {
    return static_cast<const LectorHuellasFprint&>(d.lector());
}

} // namespace

class E2eLectorHuellas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void huellaDelLectorVirtual();
    void cancelarSueltaElLector();
    void sinLector();
    void abridorDelProgramaSobreLaPersona();
    void desenchufadoYVueltoAEnchufar();
    void reabrirEnSeguidaEsperaElCierre();
    void capturarNoCorreElBucle();

private:
    // Acts on the next fingerprint dialog once its reader is open. The wait does not hold the
    // loop: the reader's search for devices may be running it underneath. A failed check cancels
    // the dialog, so that a failing test does not hang.
    static std::shared_ptr<bool> alAbrirseConLector(std::function<void(ObtenerHuella&)> accion) {
        auto corrio = std::make_shared<bool>(false);
        AlAbrirseModal<ObtenerHuella>([accion, corrio](ObtenerHuella& d) {
            *corrio = true;
            esperarLector(&d, accion, 0);
        });
        return corrio;
    }
    static void esperarLector(QPointer<ObtenerHuella> d, std::function<void(ObtenerHuella&)> accion,
                              int vueltas) {
        if (!d)
            return;
        if (!lectorDe(*d).dispositivoAbierto() && vueltas < 500) {
            QTimer::singleShot(20, d, [d, accion, vueltas] { esperarLector(d, accion, vueltas + 1); });
            return;
        }
        [&] {
            QVERIFY(lectorDe(*d).dispositivoAbierto());
            accion(*d);
        }();
        if (QTest::currentTestFailed() && d && d->isVisible())
            d->reject();
    }
    // Opens the fingerprint dialog through the program's opener, acting on it as above; false when
    // the dialog never showed.
    static bool abrirConAbridor(AbridorCapturasPrograma& abridor,
                                std::function<void(ObtenerHuella&)> accion) {
        const auto corrio = alAbrirseConLector(std::move(accion));
        QWidget propietario;
        abridor.obtenerHuella(propietario);
        return *corrio;
    }
    // The virtual reader, on a socket of its own (the device leaves its file behind when it closes).
    void lectorVirtual(const QString& socket) {
        m_socket = m_dir.filePath(socket);
        qputenv("FP_VIRTUAL_IMAGE", QFile::encodeName(m_socket));
    }
    // A finger on the virtual reader of an opening that waits for one, and the rounds and the blink
    // run on the fake clock: the dialog takes it, saves the file and closes.
    void ponerDedo(RelojFalso& reloj, ObtenerHuella& d) {
        QTRY_VERIFY_WITH_TIMEOUT(lectorDe(d).dispositivoAbierto(), 10000);
        QCOMPARE(d.lector().estado(), 0);
        QCOMPARE(d.fase(), ObtenerHuella::Fase::Esperando);
        QLocalSocket cliente;
        QVERIFY(conectar(cliente, m_socket));
        cliente.write(paquete(crestas(256, 300)));
        cliente.flush();
        QTRY_VERIFY_WITH_TIMEOUT(d.lector().muestraLista(), 20000);
        reloj.avanzar(ObtenerHuella::DuracionRondaMs);
        d.tick();
        QCOMPARE(d.fase(), ObtenerHuella::Fase::Procesando);
        reloj.avanzar(ObtenerHuella::ParpadeoMs);
        d.tick();
    }
    // Ends the waiting of an opening driven by the fake clock: ten rounds, no file.
    static void agotarRondas(Puesto& p, ObtenerHuella& d) {
        p.reloj.avanzar(ObtenerHuella::Rondas * ObtenerHuella::DuracionRondaMs);
        d.tick();
    }
    QTemporaryDir m_dir;
    QString m_socket;
};

void E2eLectorHuellas::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_socket = m_dir.filePath(QStringLiteral("lector"));
}

void E2eLectorHuellas::huellaDelLectorVirtual() {
    // The virtual reader is then the only device libfprint offers.
    qputenv("FP_VIRTUAL_IMAGE", QFile::encodeName(m_socket));
    Puesto p;
    EstacionTemporal& est = p.est;
    RelojFalso& reloj = p.reloj;
    LectorHuellasFprint lector;
    QSignalSpy fallos(&lector, &LectorHuellas::fallo);
    ObtenerHuella dialogo(p.entorno, lector);
    dialogo.show();
    QTRY_COMPARE(dialogo.fase(), ObtenerHuella::Fase::Esperando);
    QCOMPARE(lector.estado(), 0);

    // The device listens once libfprint has opened it.
    QLocalSocket cliente;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (cliente.state() != QLocalSocket::ConnectedState) {
                cliente.abort();
                cliente.connectToServer(m_socket);
                cliente.waitForConnected(100);
            }
            return cliente.state() == QLocalSocket::ConnectedState;
        }(),
        10000);

    if (const QByteArray carpeta = qgetenv("TREVIMO_CAPTURAS"); !carpeta.isEmpty())
        dialogo.grab().save(QString::fromLocal8Bit(carpeta) + QStringLiteral("/huella-esperando.png"));

    QImage plana(256, 300, QImage::Format_Grayscale8);
    plana.fill(200);
    cliente.write(paquete(plana));
    cliente.flush();
    QTRY_VERIFY_WITH_TIMEOUT(!fallos.isEmpty(), 10000);
    QCOMPARE(fallos.first().at(0).toBool(), true);
    QVERIFY(!lector.muestraLista());
    QCOMPARE(dialogo.fase(), ObtenerHuella::Fase::Esperando);

    const QImage huella = crestas(256, 300);
    cliente.write(paquete(huella));
    cliente.flush();
    QTRY_VERIFY_WITH_TIMEOUT(lector.muestraLista(), 15000);
    QCOMPARE(fallos.size(), 1);
    const QImage muestra = lector.muestra();
    QCOMPARE(muestra.size(), huella.size());

    reloj.avanzar(ObtenerHuella::DuracionRondaMs);
    dialogo.tick();
    QCOMPARE(dialogo.fase(), ObtenerHuella::Fase::Procesando);
    if (const QByteArray carpeta = qgetenv("TREVIMO_CAPTURAS"); !carpeta.isEmpty())
        dialogo.grab().save(QString::fromLocal8Bit(carpeta) + QStringLiteral("/huella-procesando.png"));
    reloj.avanzar(ObtenerHuella::ParpadeoMs);
    dialogo.tick();
    QTRY_VERIFY(!dialogo.isVisible());
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));

    const QImage archivo(est.estacion().enPrograma(ArchivosCaptura::Huella));
    QCOMPARE(archivo.size(), QSize(137, 137));
    // The file is the library's image fitted to the box: its middle row follows the sample's.
    const QImage esperado = muestra.scaled(117, 137, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    int iguales = 0;
    for (int x = 0; x < esperado.width(); ++x)
        iguales += qAbs(qGray(archivo.pixel(10 + x, 68)) - qGray(esperado.pixel(x, 68))) < 40;
    QVERIFY2(iguales > esperado.width() * 9 / 10, qPrintable(QString::number(iguales)));
    // The reader was let go.
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 5000);
    QVERIFY(!lector.dispositivoAbierto());
}

void E2eLectorHuellas::cancelarSueltaElLector() {
    // A socket of its own: the device leaves its file behind when it closes.
    lectorVirtual(QStringLiteral("lector-cancelado"));
    Puesto p;
    LectorHuellasFprint lector;
    {
        ObtenerHuella dialogo(p.entorno, lector);
        dialogo.show();
        QTRY_COMPARE(dialogo.fase(), ObtenerHuella::Fase::Esperando);
        QTRY_VERIFY_WITH_TIMEOUT(lector.dispositivoAbierto(), 10000);
        // Cancelled while libfprint waits for a finger: the device is closed once it lets go.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QTRY_VERIFY(!dialogo.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 5000);
        QVERIFY(!lector.dispositivoAbierto());

        // The same reader serves the next opening.
        dialogo.show();
        QTRY_COMPARE(dialogo.fase(), ObtenerHuella::Fase::Esperando);
        QTRY_VERIFY_WITH_TIMEOUT(lector.dispositivoAbierto(), 10000);
        QCOMPARE(lector.estado(), 0);
    }
    // The dialog stopped the capture as it went.
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 5000);
    QVERIFY(!lector.dispositivoAbierto());

    // A reader destroyed while its device is still opening: its callback finds it gone and closes
    // the device (a crash here is what this guards against).
    auto efimero = std::make_unique<LectorHuellasFprint>();
    efimero->capturar();
    QTRY_VERIFY(efimero->tieneDispositivo());
    QVERIFY(LectorHuellasFprint::operacionesPendientes() > 0);
    efimero.reset();
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 10000);
}

void E2eLectorHuellas::sinLector() {
    // No virtual device and (on these machines) no USB reader: the dialog shows its error texts.
    qunsetenv("FP_VIRTUAL_IMAGE");
    Puesto p;
    EstacionTemporal& est = p.est;
    RelojFalso& reloj = p.reloj;
    LectorHuellasFprint lector;
    ObtenerHuella dialogo(p.entorno, lector);
    dialogo.show();
    QTRY_COMPARE(dialogo.fase(), ObtenerHuella::Fase::Esperando);
    // The devices are looked up from the event loop, after the dialog asked.
    QTRY_VERIFY(lector.estado() != 0 || lector.tieneDispositivo());
    if (lector.tieneDispositivo())
        QSKIP("a fingerprint reader is attached to this machine");
    QCOMPARE(lector.estado(), 1);
    auto* titulo = dialogo.findChild<QLabel*>(QStringLiteral("LblTitulo"));
    QTRY_COMPARE(titulo->text(), QStringLiteral("Error al inicilalizar el lector."));
    if (const QByteArray carpeta = qgetenv("TREVIMO_CAPTURAS"); !carpeta.isEmpty())
        dialogo.grab().save(QString::fromLocal8Bit(carpeta) + QStringLiteral("/huella-sin-lector.png"));
    reloj.avanzar(ObtenerHuella::Rondas * ObtenerHuella::DuracionRondaMs);
    dialogo.tick();
    QTRY_VERIFY(!dialogo.isVisible());
    QVERIFY(!QFile::exists(est.estacion().enPrograma(ArchivosCaptura::Huella)));
}

void E2eLectorHuellas::abridorDelProgramaSobreLaPersona() {
    // The road of the person dialog: "Obtener huella" opens the dialog through the program's opener
    // with exec(); it stays up for its rounds, takes the finger and closes by itself, and the
    // person dialog then takes typing and "Cancelar" as before.
    lectorVirtual(QStringLiteral("lector-persona"));
    BaseDemo base(BaseDemo::Contenido::DemoConGrupos);
    EstacionTemporal& est = *base.estacionTemporal();
    RutaTemplates = QStringLiteral("C:\\Zunderbalk\\Templates");
    for (const TipoImagenPersona& t : ImagenesPersonas::Todos)
        QVERIFY(QDir().mkpath(est.local(RutaTemplates + t.carpeta)));
    QImage anonimo(12, 10, QImage::Format_RGB32);
    anonimo.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && anonimo.save(&buffer, "JPG"));
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + ArchivoAnonimo, jpeg));
    RelojFalso reloj(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    MensajesGuionados mensajes;
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), base.de1(), mensajes, reloj, sonido};
    AbridorCapturasPrograma capturas(entorno);
    FrmNMPersona persona(entorno, capturas, QImage());

    bool seguiaArriba = false;
    bool encima = false;
    int resultadoHuella = -1;
    const auto huellaAbierta = alAbrirseConLector([&](ObtenerHuella& d) {
        connect(&d, &QDialog::finished, [&](int r) { resultadoHuella = r; });
        // Up and waiting for a finger once the reader is open: long past the moment the dialog
        // used to leave exec() by itself.
        seguiaArriba = d.isVisible() && QApplication::activeModalWidget() == &d;
        encima = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ponerDedo(reloj, d);
    });
    bool escrito = false;
    AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
        QTest::mouseClick(f.findChild<QLabel*>(QStringLiteral("LblHuella")), Qt::LeftButton);
        // Back from the fingerprint dialog's exec(): the person dialog is the modal window again.
        QVERIFY(*huellaAbierta);
        QCOMPARE(QApplication::activeModalWidget(), &f);
        auto* nombre = f.findChild<QLineEdit*>(QStringLiteral("TxtNombre"));
        nombre->setFocus();
        nombre->selectAll();
        QTest::keyClicks(nombre, QStringLiteral("ruiz ana"));
        QCOMPARE(nombre->text(), QStringLiteral("ruiz ana"));
        escrito = true;
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    });
    VigiaOcultar vigia;
    qApp->installEventFilter(&vigia);
    QCOMPARE(persona.exec(), int(QDialog::Rejected));
    qApp->removeEventFilter(&vigia);
    QCOMPARE(vigia.ocultadas, 0);
    QVERIFY(escrito);
    QVERIFY(seguiaArriba);
    QVERIFY(encima);
    QCOMPARE(resultadoHuella, int(QDialog::Accepted));
    QCOMPARE(QImage(est.estacion().enPrograma(ArchivosCaptura::Huella)).size(), QSize(137, 137));
    QVERIFY(mensajes.mensajes.isEmpty());
}

void E2eLectorHuellas::desenchufadoYVueltoAEnchufar() {
    lectorVirtual(QStringLiteral("lector-desenchufado"));
    Puesto p;
    AbridorCapturasPrograma abridor(p.entorno);
    // Unplugged while the dialog waits: the Part's error texts, and the dialog closes by itself.
    QVERIFY(abrirConAbridor(abridor, [&](ObtenerHuella& d) {
        QLocalSocket cliente;
        QVERIFY(conectar(cliente, m_socket));
        cliente.write(orden(-5, 0));
        cliente.flush();
        auto* titulo = d.findChild<QLabel*>(QStringLiteral("LblTitulo"));
        QTRY_COMPARE_WITH_TIMEOUT(titulo->text(), QStringLiteral("Error al inicilalizar el lector."), 10000);
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("Image1"))->isVisible());
        agotarRondas(p, d);
    }));
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 10000);

    // Plugged in again (the virtual device comes back at the next enumeration): the next opening
    // finds it, without restarting, and takes a finger.
    QVERIFY(abrirConAbridor(abridor, [&](ObtenerHuella& d) { ponerDedo(p.reloj, d); }));
    QVERIFY(QFile::exists(p.est.estacion().enPrograma(ArchivosCaptura::Huella)));
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 10000);
}

void E2eLectorHuellas::reabrirEnSeguidaEsperaElCierre() {
    // Cancelled, then opened again at once, while libfprint still closes the device.
    lectorVirtual(QStringLiteral("lector-reabierto"));
    Puesto p;
    AbridorCapturasPrograma abridor(p.entorno);
    QVERIFY(abrirConAbridor(abridor, [&](ObtenerHuella& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
    QVERIFY(abrirConAbridor(abridor, [&](ObtenerHuella& d) {
        // The capture waited for the close and then opened the device: no error shown.
        QTRY_COMPARE(LectorHuellasFprint::operacionesPendientes(), 1); // the capture, alone
        QCOMPARE(d.lector().estado(), 0);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("LblTitulo"))->text(),
                 QStringLiteral("Leyendo huella dactilar..."));
        agotarRondas(p, d);
    }));
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 10000);
}

void E2eLectorHuellas::capturarNoCorreElBucle() {
    // Looking for devices runs the main loop: never from inside capturar(), which a dialog's
    // handler calls. A stop that comes before the search has run leaves nothing started.
    lectorVirtual(QStringLiteral("lector-bucle"));
    LectorHuellasFprint lector;
    QSignalSpy fallos(&lector, &LectorHuellas::fallo);
    bool corrio = false;
    QTimer::singleShot(0, &lector, [&] { corrio = true; });
    lector.capturar();
    QVERIFY(!corrio);
    lector.detener();
    QTRY_VERIFY(corrio);
    QTest::qWait(300);
    QVERIFY(!lector.tieneDispositivo());
    QCOMPARE(LectorHuellasFprint::operacionesPendientes(), 0);
    QVERIFY(fallos.isEmpty());

    // Asked again, it finds the device and opens it.
    lector.capturar();
    QTRY_VERIFY_WITH_TIMEOUT(lector.dispositivoAbierto(), 10000);
    lector.detener();
    QTRY_COMPARE_WITH_TIMEOUT(LectorHuellasFprint::operacionesPendientes(), 0, 10000);
    QVERIFY(!lector.dispositivoAbierto());
    QVERIFY(fallos.isEmpty());
}

QTEST_MAIN(E2eLectorHuellas)
#include "e2e_lectorhuellas.moc"
