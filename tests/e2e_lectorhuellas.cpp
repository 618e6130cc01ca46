// The fingerprint dialog on a real libfprint device: the library's virtual image reader, fed through
// its socket, on a real X display. A plain picture has no ridges and is refused as a poor scan, so
// the dialog asks again; a generated ridge pattern is taken, and the hand-off file is made from the
// image the library returned.

#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "ImagenesPersonas.h"
#include "LectorHuellasFprint.h"
#include "MensajesGuionados.h"
#include "ObtenerHuella.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "Puesto.h"

#include <QLabel>
#include <QLocalSocket>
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

} // namespace

class E2eLectorHuellas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void huellaDelLectorVirtual();
    void cancelarSueltaElLector();
    void sinLector();

private:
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
    m_socket = m_dir.filePath(QStringLiteral("lector-cancelado"));
    qputenv("FP_VIRTUAL_IMAGE", QFile::encodeName(m_socket));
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
    if (lector.estado() == 0)
        QSKIP("a fingerprint reader is attached to this machine");
    QCOMPARE(lector.estado(), 1);
    auto* titulo = dialogo.findChild<QLabel*>(QStringLiteral("LblTitulo"));
    QCOMPARE(titulo->text(), QStringLiteral("Error al inicilalizar el lector."));
    if (const QByteArray carpeta = qgetenv("TREVIMO_CAPTURAS"); !carpeta.isEmpty())
        dialogo.grab().save(QString::fromLocal8Bit(carpeta) + QStringLiteral("/huella-sin-lector.png"));
    reloj.avanzar(ObtenerHuella::Rondas * ObtenerHuella::DuracionRondaMs);
    dialogo.tick();
    QTRY_VERIFY(!dialogo.isVisible());
    QVERIFY(!QFile::exists(est.estacion().enPrograma(ArchivosCaptura::Huella)));
}

QTEST_MAIN(E2eLectorHuellas)
#include "e2e_lectorhuellas.moc"
