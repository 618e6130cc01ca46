#include "CamaraV4l2.h"
#include "FrmSelectCam.h"
#include "FrmWebcam.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "NodoV4l2Falso.h"
#include "RelojFalso.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/videodev2.h>

// The Video4Linux2 layer on capture nodes of our own (tests/nodov4l2 answers the ioctls, the buffer
// mappings and the file descriptors as a driver does): the streaming life cycle from the request
// for buffers to the unplugged camera and the driver chosen again, a driver's odd answers, and the
// webcam window over it.
class TstCamaraV4l2 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cicloDeVida();
    void otroControladorSueltaElAnterior();
    void usadosDeMasSeRecortanAlBuffer();
    void colaEnEioTerminaEnError();
    void qbufFallidoNoPierdeElBuffer();
    void ventanaSobreElNodo();

private:
    NodoV4l2Falso::Nodo& nodo(const QString& nombreArchivo, const std::string& nombre = "Cámara falsa");
    static int numeroDe(const QImage& cuadro) { return qGray(cuadro.pixel(0, 0)); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstCamaraV4l2::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstCamaraV4l2::cleanup() {
    QCOMPARE(NodoV4l2Falso::mapeos(), 0);
    NodoV4l2Falso::quitarTodos();
    m_dir.reset();
}

NodoV4l2Falso::Nodo& TstCamaraV4l2::nodo(const QString& nombreArchivo, const std::string& nombre) {
    const QString ruta = m_dir->filePath(nombreArchivo);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        qFatal("no node file");
    NodoV4l2Falso::Nodo& n = NodoV4l2Falso::agregar(QFile::encodeName(ruta).toStdString());
    n.nombre = nombre;
    return n;
}

void TstCamaraV4l2::cicloDeVida() {
    NodoV4l2Falso::Nodo& n = nodo(QStringLiteral("video0"));
    CamaraV4l2 camara(m_dir->path());
    QCOMPARE(camara.controladores(), QStringList{QStringLiteral("Cámara falsa")});
    QVERIFY(camara.conectar(0));
    // Buffers requested, every one mapped and queued, the stream on.
    QCOMPARE(n.buffers, 4u);
    QCOMPARE(NodoV4l2Falso::mapeos(), 4);
    QCOMPARE(n.enCola.size(), size_t(4));
    QVERIFY(n.enFlujo);
    QCOMPARE(camara.tamanoVideo(), QSize(4, 2));
    QVERIFY(!camara.leerCuadro());

    NodoV4l2Falso::producir(n);
    QVERIFY(camara.leerCuadro());
    QCOMPARE(numeroDe(camara.cuadroActual()), 1);
    QCOMPARE(n.enCola.size(), size_t(4));
    // Nobody looked for a while: the driver kept the first four frames and dropped the rest; the
    // newest kept is shown, and every buffer goes back.
    NodoV4l2Falso::producir(n, 6);
    QCOMPARE(n.descartados, 2);
    QVERIFY(camara.leerCuadro());
    QCOMPARE(numeroDe(camara.cuadroActual()), 5);
    QCOMPARE(n.enCola.size(), size_t(4));
    QVERIFY(!camara.leerCuadro());

    // Unplugged: said once, and the node let go.
    n.desenchufado = true;
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("video0"))));
    QVERIFY(!camara.leerCuadro());
    QVERIFY(!camara.conectada());
    QCOMPARE(camara.tomarError(), qt_error_string(ENODEV));
    QCOMPARE(camara.tomarError(), QString());
    QCOMPARE(NodoV4l2Falso::mapeos(), 0);
    QCOMPARE(n.descriptores, 0);
    QVERIFY(!camara.leerCuadro());

    // Plugged in again: found and connected anew.
    n.desenchufado = false;
    QFile archivo(m_dir->filePath(QStringLiteral("video0")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    QCOMPARE(camara.controladores().size(), 1);
    QVERIFY(camara.conectar(0));
    NodoV4l2Falso::producir(n);
    QVERIFY(camara.leerCuadro());
    QCOMPARE(numeroDe(camara.cuadroActual()), n.producidos);
    camara.desconectar();
    QCOMPARE(NodoV4l2Falso::mapeos(), 0);
    QCOMPARE(n.descriptores, 0);
    QCOMPARE(n.buffers, 0u);
}

void TstCamaraV4l2::otroControladorSueltaElAnterior() {
    NodoV4l2Falso::Nodo& uno = nodo(QStringLiteral("video0"), "Uno");
    NodoV4l2Falso::Nodo& dos = nodo(QStringLiteral("video2"), "Dos");
    CamaraV4l2 camara(m_dir->path());
    QCOMPARE(camara.controladores(), (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos")}));
    QVERIFY(camara.conectar(1));
    QVERIFY(dos.enFlujo);
    QCOMPARE(camara.capacidades()->indice, 1);
    QVERIFY(camara.conectar(0));
    QCOMPARE(dos.descriptores, 0);
    QCOMPARE(dos.buffers, 0u);
    QVERIFY(uno.enFlujo);
    QCOMPARE(NodoV4l2Falso::mapeos(), 4);

    // A driver that does not connect: the one before is gone all the same, and the reason waits.
    dos.desenchufado = true;
    QVERIFY(!camara.conectar(1));
    QVERIFY(!camara.conectada());
    QCOMPARE(uno.descriptores, 0);
    QCOMPARE(camara.tomarError(), qt_error_string(ENOENT));
    // A connection that works again drops what an earlier one left.
    dos.desenchufado = false;
    dos.buffersMax = 0;
    QVERIFY(!camara.conectar(1));
    QVERIFY(camara.conectar(0));
    QCOMPARE(camara.tomarError(), QString());
}

void TstCamaraV4l2::usadosDeMasSeRecortanAlBuffer() {
    // A driver that says it used more than the buffer holds: only the buffer is read.
    NodoV4l2Falso::Nodo& n = nodo(QStringLiteral("video0"));
    n.codigo = V4L2_PIX_FMT_MJPEG;
    n.usadosDeMas = 1u << 24;
    // A frame without its end marker: the decoder reads on to the end of the bytes it is given.
    n.contenido = [](int) {
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 255));
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG", 100);
        jpeg.chop(2);
        return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
    };
    CamaraV4l2 camara(m_dir->path());
    camara.controladores();
    QVERIFY(camara.conectar(0));
    NodoV4l2Falso::producir(n);
    QVERIFY(camara.leerCuadro());
    const QColor c = camara.cuadroActual().pixelColor(1, 1);
    QVERIFY2(c.blue() > 200 && c.red() < 50, qPrintable(c.name()));
}

void TstCamaraV4l2::colaEnEioTerminaEnError() {
    // One EIO is a frame lost; a queue that keeps answering it is broken and ends in an error.
    NodoV4l2Falso::Nodo& n = nodo(QStringLiteral("video0"));
    CamaraV4l2 camara(m_dir->path());
    camara.controladores();
    QVERIFY(camara.conectar(0));
    n.eio = true;
    QVERIFY(!camara.leerCuadro());
    QVERIFY(camara.conectada());
    QCOMPARE(camara.tomarError(), QString());
    int vueltas = 1;
    while (camara.conectada() && vueltas < 1000) {
        camara.leerCuadro();
        ++vueltas;
    }
    QVERIFY(!camara.conectada());
    QCOMPARE(camara.tomarError(), qt_error_string(EIO));
    QCOMPARE(n.descriptores, 0);
}

void TstCamaraV4l2::qbufFallidoNoPierdeElBuffer() {
    // Each of the first four buffers is refused once on its way back: offered again, none is lost
    // and the stream goes on.
    NodoV4l2Falso::Nodo& n = nodo(QStringLiteral("video0"));
    CamaraV4l2 camara(m_dir->path());
    camara.controladores();
    QVERIFY(camara.conectar(0));
    n.fallosQbuf = 4;
    for (int i = 1; i <= 8; ++i) {
        NodoV4l2Falso::producir(n);
        QVERIFY2(camara.leerCuadro(), qPrintable(QString::number(i)));
        QCOMPARE(numeroDe(camara.cuadroActual()), i);
    }
    QCOMPARE(n.descartados, 0);
    QVERIFY(camara.conectada());
    QCOMPARE(camara.tomarError(), QString());
}

void TstCamaraV4l2::ventanaSobreElNodo() {
    // The webcam window on the node: the preview comes back with each connection, and "Capturar"
    // saves the first frame the camera finishes after the click, not one that waited in a buffer.
    NodoV4l2Falso::Nodo& n = nodo(QStringLiteral("video0"));
    CamaraV4l2 camara(m_dir->path());
    MensajesGuionados mensajes;
    RelojFalso reloj;
    const QString ruta = m_dir->filePath(QStringLiteral("Foto.jpg"));
    FrmWebcam w(camara, mensajes, reloj, ruta);
    w.show();
    QVERIFY(w.vistaActiva());
    NodoV4l2Falso::producir(n);
    w.refrescarVista();
    QCOMPARE(numeroDe(camara.cuadroActual()), 1);

    // Unplugged during the preview: one notice, the preview stops.
    n.desenchufado = true;
    w.refrescarVista();
    w.refrescarVista();
    QCOMPARE(mensajes.mensajes.size(), 1);
    QCOMPARE(mensajes.mensajes.at(0).texto, qt_error_string(ENODEV));
    QVERIFY(!w.vistaActiva());

    // Plugged in again and chosen in "Seleccionar webcam": streaming, and the preview runs.
    n.desenchufado = false;
    AlAbrirseModal<FrmSelectCam>([](FrmSelectCam& s) {
        s.findChild<QComboBox*>(QStringLiteral("cmboSource"))->setCurrentIndex(0);
        QTest::mouseClick(s.findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    });
    w.findChild<QAction*>(QStringLiteral("mnuSelect"))->trigger();
    QVERIFY(camara.conectada());
    QVERIFY(n.enFlujo);
    QVERIFY(w.vistaActiva());
    QCOMPARE(mensajes.mensajes.size(), 1);

    // Frames wait in the buffers when the click comes; the one saved is finished after it.
    NodoV4l2Falso::producir(n, 3);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(w.capturando());
    w.refrescarVista();
    QVERIFY(w.isVisible());
    NodoV4l2Falso::producir(n);
    w.refrescarVista();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.fotoGuardada(), ruta);
    QCOMPARE(numeroDe(QImage(ruta)), n.producidos);
    QCOMPARE(n.descriptores, 0);
}

QTEST_MAIN(TstCamaraV4l2)
#include "tst_camarav4l2.moc"
