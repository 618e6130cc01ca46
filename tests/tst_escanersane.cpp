#include "AbridorCapturasPrograma.h"
#include "AbridorWebcam.h"
#include "De1.h"
#include "Entorno.h"
#include "EscanerSane.h"
#include "EstacionTemporal.h"
#include "FrmPad.h"
#include "Imagen.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "ObtenerFirma.h"
#include "ObtenerFoto.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "Puesto.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// The scanner through SANE's own test device: SANE_CONFIG_DIR points at a folder of ours whose
// dll.conf lists only the "test" backend.
class TstEscanerSane : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unaFuenteSinPreguntar();
    void variasFuentesPreguntan();
    void adquirir_data();
    void adquirir();
    void lecturaFallida();
    void opcionInexistente();
    void fotoDeExtremoAExtremo();
    void tuberiaCerrada();
    void cancelacionSegunLaBiblioteca_data();
    void cancelacionSegunLaBiblioteca();
    void sinEscanerLoDice_data();
    void sinEscanerLoDice();
    void fotoEnColorFirmaComoElDispositivo_data();
    void fotoEnColorFirmaComoElDispositivo();

private:
    // The capture dialog (signature or photograph) opened by the person dialog's own opener, with
    // `accion` run on it once it is up; for the signature the pad, which comes first, is closed.
    static void porElAbridor(Puesto& puesto, bool firma, std::function<void(QDialog&)> accion) {
        AbridorCapturasPrograma capturas(puesto.entorno);
        QWidget propietario;
        if (firma) {
            AlAbrirseModal<FrmPad>([](FrmPad& pad) { pad.reject(); });
            AlAbrirseModal<ObtenerFirma>(accion);
            capturas.obtenerFirma(propietario);
        } else {
            AlAbrirseModal<ObtenerFoto>(accion);
            capturas.obtenerFoto(propietario);
        }
    }
    static void filasFotoYFirma() {
        QTest::addColumn<bool>("firma");
        QTest::newRow("fotografía") << false;
        QTest::newRow("firma") << true;
    }
    void dispositivos(int cuantos) {
        QFile conf(m_dir.filePath(QStringLiteral("test.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("number_of_devices " + QByteArray::number(cuantos) + "\n");
    }
    QTemporaryDir m_dir;
};

void TstEscanerSane::initTestCase() {
    QVERIFY(m_dir.isValid());
    QFile dll(m_dir.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write("test\n");
    dll.close();
    dispositivos(1);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    // SANE unloads its backends at sane_exit. The test backend's reader thread never frees one of
    // its buffers; kept mapped, the backend is named in that leak's stack, which the sanitizer run
    // then recognises as the library's own (scripts/sanitizers/lsan.supp).
    dlopen(TREVIMO_SANE_BACKENDS "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
}

void TstEscanerSane::unaFuenteSinPreguntar() {
    int preguntas = 0;
    EscanerSane escaner([&](QWidget*, const QStringList&) { return ++preguntas, 0; });
    QCOMPARE(escaner.fuentes(), QStringList{QStringLiteral("test:0")});
    QCOMPARE(escaner.elegirFuente(nullptr), Escaner::Eleccion::Elegida);
    QCOMPARE(preguntas, 0);
    QCOMPARE(escaner.fuenteElegida(), QStringLiteral("test:0"));
}

void TstEscanerSane::variasFuentesPreguntan() {
    dispositivos(2);
    int respuesta = 1;
    QStringList ofrecidas;
    EscanerSane escaner([&](QWidget*, const QStringList& fuentes) {
        ofrecidas = fuentes;
        return respuesta;
    });
    QCOMPARE(escaner.elegirFuente(nullptr), Escaner::Eleccion::Elegida);
    QCOMPARE(ofrecidas, (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));
    QCOMPARE(escaner.fuenteElegida(), QStringLiteral("test:1"));
    respuesta = -1;
    QCOMPARE(escaner.elegirFuente(nullptr), Escaner::Eleccion::Cancelada);
    QCOMPARE(escaner.fuenteElegida(), QStringLiteral("test:1"));
    dispositivos(1);
}

void TstEscanerSane::adquirir_data() {
    QTest::addColumn<QByteArray>("modo");
    QTest::addColumn<int>("profundidad");
    QTest::addColumn<bool>("tresPasadas");
    QTest::newRow("gris 8") << QByteArray("Gray") << 8 << false;
    QTest::newRow("gris 16") << QByteArray("Gray") << 16 << false;
    QTest::newRow("lineas 1") << QByteArray("Gray") << 1 << false;
    QTest::newRow("color 8") << QByteArray("Color") << 8 << false;
    QTest::newRow("color 16") << QByteArray("Color") << 16 << false;
    QTest::newRow("color en tres pasadas") << QByteArray("Color") << 8 << true;
}

void TstEscanerSane::adquirir() {
    QFETCH(QByteArray, modo);
    QFETCH(int, profundidad);
    QFETCH(bool, tresPasadas);
    // A white page, then a black one, so that neither can come out by accident.
    for (const auto& [dibujo, color] :
         {std::pair{"Solid white", qRgb(255, 255, 255)}, {"Solid black", qRgb(0, 0, 0)}}) {
        EscanerSane escaner;
        escaner.fijarOpcion("mode", modo);
        escaner.fijarOpcion("depth", profundidad);
        if (tresPasadas)
            escaner.fijarOpcion("three-pass", true);
        escaner.fijarOpcion("resolution", 200);
        escaner.fijarOpcion("test-picture", QByteArray(dibujo));
        const QImage imagen = escaner.adquirir(Escaner::Modo::DelDispositivo);
        QVERIFY2(!imagen.isNull(), qPrintable(escaner.ultimoError()));
        QCOMPARE(imagen.size(), QSize(629, 787));
        QCOMPARE(imagen.pixel(0, 0), color);
        QCOMPARE(imagen.pixel(628, 786), color);
        QCOMPARE(imagen.pixel(300, 400), color);
    }
}

void TstEscanerSane::lecturaFallida() {
    EscanerSane escaner;
    escaner.fijarOpcion("enable-test-options", true);
    escaner.fijarOpcion("read-return-value", QByteArray("SANE_STATUS_IO_ERROR"));
    QVERIFY(escaner.adquirir(Escaner::Modo::DelDispositivo).isNull());
    QVERIFY(!escaner.ultimoError().isEmpty());
}

void TstEscanerSane::opcionInexistente() {
    EscanerSane escaner;
    escaner.fijarOpcion("no-such-option", 1);
    QVERIFY(escaner.adquirir(Escaner::Modo::DelDispositivo).isNull());
    QVERIFY(escaner.ultimoError().contains(QStringLiteral("no-such-option")));
}

namespace {
class SinWebcam final : public AbridorWebcam {
public:
    QString abrirWebcam(QWidget&) override { return QString(); }
};
} // namespace

void TstEscanerSane::fotoDeExtremoAExtremo() {
    Puesto puesto;
    EstacionTemporal& est = puesto.est;
    EscanerSane escaner;
    escaner.fijarOpcion("mode", QByteArray("Color"));
    escaner.fijarOpcion("resolution", 200);
    escaner.fijarOpcion("test-picture", QByteArray("Color pattern"));
    SinWebcam webcam;
    const QString foto = est.estacion().enPrograma(QStringLiteral("\\Foto.Bmp"));
    const QString entrega = est.estacion().enPrograma(QStringLiteral("\\Foto.jpg"));

    ObtenerFoto dialogo(puesto.entorno, escaner, webcam);
    auto* twain = dialogo.findChild<QPushButton*>(QStringLiteral("Command2"));
    twain->click();
    Imagen trabajo;
    QVERIFY(trabajo.cargar(foto));
    QCOMPARE(QSize(trabajo.ancho(), trabajo.alto()), QSize(599, 747));
    QCOMPARE(dialogo.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
             QStringLiteral("(Obtenida desde dispositivo twain)"));

    // The next scan fails while reading: the photograph already obtained stays, file and view.
    escaner.fijarOpcion("enable-test-options", true);
    escaner.fijarOpcion("read-return-value", QByteArray("SANE_STATUS_IO_ERROR"));
    twain->click();
    QVERIFY(trabajo.cargar(foto));
    QCOMPARE(QSize(trabajo.ancho(), trabajo.alto()), QSize(599, 747));
    QVERIFY(!dialogo.imagenVista().isNull());

    // A good scan again, then "Aceptar".
    escaner.fijarOpcion("read-return-value", QByteArray("Default"));
    twain->click();
    QVERIFY(QFile::exists(foto));
    dialogo.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    Imagen guardada;
    QVERIFY(guardada.cargar(entrega));
    QCOMPARE(QSize(guardada.ancho(), guardada.alto()), QSize(267, 267));
    QVERIFY(!QFile::exists(foto));
}

// SANE's test backend writes, from a thread of its own, to a pipe whose reader may already be
// closed. Such a write must come back to the writer as EPIPE and never reach the crash handler
// (which would print a stack through a debugger and reset its own disposition).
void TstEscanerSane::tuberiaCerrada() {
    struct sigaction antes {};
    QCOMPARE(sigaction(SIGPIPE, nullptr, &antes), 0);
    int extremos[2];
    QCOMPARE(pipe(extremos), 0);
    close(extremos[0]);
    ssize_t escritos = 0;
    int error = 0;
    std::thread escritor([&] {
        errno = 0;
        escritos = write(extremos[1], "x", 1);
        error = errno;
    });
    escritor.join();
    close(extremos[1]);
    QCOMPARE(escritos, ssize_t(-1));
    QCOMPARE(error, EPIPE);
    struct sigaction despues {};
    QCOMPARE(sigaction(SIGPIPE, nullptr, &despues), 0);
    QVERIFY(despues.sa_handler == antes.sa_handler);
    QCOMPARE(despues.sa_flags, antes.sa_flags);
}

void TstEscanerSane::cancelacionSegunLaBiblioteca_data() {
    QTest::addColumn<QByteArray>("biblioteca");
    QTest::addColumn<bool>("asincrona");
    QTest::newRow("otra biblioteca") << QByteArray(TREVIMO_HILO_CANCELABLE) << true;
    QTest::newRow("backend de SANE") << QByteArray(TREVIMO_HILO_SANE) << false;
}

// A library loaded into the program that asks for asynchronous cancellation gets it: its thread,
// spinning with no cancellation point, ends when cancelled. A SANE backend's reader is kept on
// deferred cancellation (cancelled inside the allocator it would leave its lock held): it goes on
// spinning, and ends at its next cancellation point. The joins are bounded, so a thread that is not
// ended fails the test instead of hanging it.
void TstEscanerSane::cancelacionSegunLaBiblioteca() {
    QFETCH(QByteArray, biblioteca);
    QFETCH(bool, asincrona);
    void* modulo = dlopen(biblioteca.constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(modulo, dlerror());
    using Hilo = void* (*)(void*);
    const auto hilo = reinterpret_cast<Hilo>(dlsym(modulo, "hiloSinPuntosDeCancelacion"));
    QVERIFY(hilo);
    std::atomic<int> estado[2] = {0, 0};
    pthread_t id;
    QCOMPARE(pthread_create(&id, nullptr, hilo, estado), 0);
    QTRY_COMPARE_WITH_TIMEOUT(estado[0].load(), 1, 10000);
    QCOMPARE(pthread_cancel(id), 0);
    const auto unirEn = [&](int segundos, void** resultado) {
        timespec limite{};
        clock_gettime(CLOCK_REALTIME, &limite);
        limite.tv_sec += segundos;
        return pthread_timedjoin_np(id, resultado, &limite);
    };
    void* resultado = nullptr;
    const int unido = unirEn(asincrona ? 10 : 1, &resultado);
    if (unido == ETIMEDOUT) {
        // Still spinning: let it out to its cancellation point.
        estado[1].store(1);
        QCOMPARE(unirEn(10, &resultado), 0);
    }
    QCOMPARE(unido, asincrona ? 0 : ETIMEDOUT);
    QCOMPARE(resultado, PTHREAD_CANCELED);
}

void TstEscanerSane::sinEscanerLoDice_data() {
    filasFotoYFirma();
}

// On a machine without a scanner the TWAIN command of each capture dialog, opened by the person
// dialog's own opener, says so; the dialog stays open with nothing obtained.
void TstEscanerSane::sinEscanerLoDice() {
    QFETCH(bool, firma);
    // No backend listed: SANE finds no device at all.
    QFile dll(m_dir.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dll.close();
    const auto restaurar = qScopeGuard([&] {
        if (dll.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dll.write("test\n");
    });
    Puesto puesto;
    bool abierto = false;
    bool sigueAbierto = false;
    // For the signature the operator closes the pad and turns to the scanner.
    porElAbridor(puesto, firma, [&](QDialog& d) {
        abierto = true;
        d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        sigueAbierto = d.isVisible();
        d.findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    });
    QVERIFY(abierto && sigueAbierto);
    QCOMPARE(puesto.mensajes.mensajes.size(), 1);
    QCOMPARE(puesto.mensajes.ultimoTexto(), QStringLiteral("No se encontró ningún escáner."));
    QCOMPARE(puesto.mensajes.mensajes.last().icono, Dialogos::Icono::Exclamacion);
    QCOMPARE(puesto.mensajes.mensajes.last().titulo, QString());
    const QString trabajo = firma ? QStringLiteral("\\Firma.bmp") : QStringLiteral("\\Foto.Bmp");
    QVERIFY(!QFile::exists(puesto.est.estacion().enPrograma(trabajo)));
}

void TstEscanerSane::fotoEnColorFirmaComoElDispositivo_data() {
    filasFotoYFirma();
}

// A device that starts in grey, as the test device does: no dialog sets it, so the photograph asks
// it for colour itself, while the signature is taken as the device is set. Each dialog opened by
// the person dialog's own opener; the picture is the device's colour pattern.
void TstEscanerSane::fotoEnColorFirmaComoElDispositivo() {
    QFETCH(bool, firma);
    QFile conf(m_dir.filePath(QStringLiteral("test.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("number_of_devices 1\nmode Gray\nresolution 50\ntest-picture \"Color pattern\"\n");
    conf.close();
    const auto restaurar = qScopeGuard([&] { dispositivos(1); });
    Puesto puesto;
    const QString trabajo = puesto.est.estacion().enPrograma(firma ? QStringLiteral("\\Firma.bmp")
                                                                   : QStringLiteral("\\Foto.Bmp"));
    QImage escaneada;
    porElAbridor(puesto, firma, [&](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        escaneada = QImage(trabajo);
        d.findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    });
    QVERIFY2(!escaneada.isNull(), qPrintable(puesto.mensajes.ultimoTexto()));
    int enColor = 0;
    for (int y = 0; y < escaneada.height(); y += 4)
        for (int x = 0; x < escaneada.width(); x += 4) {
            const QRgb p = escaneada.pixel(x, y);
            enColor += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    if (firma)
        QCOMPARE(enColor, 0);
    else
        QVERIFY(enColor > 0);
}

QTEST_MAIN(TstEscanerSane)
#include "tst_escanersane.moc"
