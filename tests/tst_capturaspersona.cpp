#include "AbridorCapturas.h"
#include "AbridorWebcam.h"
#include "EscanerFalso.h"
#include "FrmEncuadre.h"
#include "FrmEncuadreF.h"
#include "FrmNMPersona.h"
#include "FrmPad.h"
#include "Globales.h"
#include "Imagen.h"
#include "ImagenesPersonas.h"
#include "LectorHuellasFalso.h"
#include "ModalGuionado.h"
#include "ObtenerFirma.h"
#include "ObtenerFoto.h"
#include "ObtenerHuella.h"

#include "CompletarPersona.h"
#include "ImagenesPrueba.h"
#include "PuestoRegistro.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A webcam that never captures: the photograph here comes from the scanner.
class SinWebcam final : public AbridorWebcam {
public:
    QString abrirWebcam(QWidget&) override { return QString(); }
};

// The person dialog's opener of the capture dialogs, as the program's own but on scripted devices:
// the dialogs themselves are the program's.
class CapturasConDispositivosFalsos final : public AbridorCapturas {
public:
    CapturasConDispositivosFalsos(Entorno& entorno, Escaner& escaner, LectorHuellas& lector)
        : m_entorno(entorno), m_escaner(escaner), m_lector(lector) {}

    void obtenerFoto(QWidget& propietario) override {
        ObtenerFoto dialogo(m_entorno, m_escaner, m_webcam, &propietario);
        dialogo.exec();
    }
    void obtenerFirma(QWidget& propietario) override {
        ObtenerFirma dialogo(m_entorno, m_escaner, &propietario);
        dialogo.exec();
    }
    void obtenerHuella(QWidget& propietario) override {
        ObtenerHuella dialogo(m_entorno, m_lector, &propietario);
        dialogo.exec();
    }

private:
    Entorno& m_entorno;
    Escaner& m_escaner;
    LectorHuellas& m_lector;
    SinWebcam m_webcam;
};

QImage decodificar(const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    QImageReader lector(&buf);
    lector.setDecideFormatFromContent(true);
    return lector.read();
}

bool parecido(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

int oscuros(const QImage& imagen) {
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            n += qGray(imagen.pixel(x, y)) < 100;
    return n;
}

// The smallest rectangle holding every dark pixel.
QRect zonaOscura(const QImage& imagen) {
    QRect zona;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (qGray(imagen.pixel(x, y)) < 100)
                zona |= QRect(x, y, 1, 1);
    return zona;
}

// A black square on light grey, smaller than either preview box.
QImage conCuadrado(int ancho, int alto, int lado) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(qRgb(200, 200, 200));
    for (int y = 10; y < 10 + lado; ++y)
        for (int x = 20; x < 20 + lado; ++x)
            imagen.setPixel(x, y, qRgb(0, 0, 0));
    return imagen;
}

// Each side of a dark square after JPEG: within a pixel of `lado`.
bool cuadradoDeLado(const QRect& zona, int lado) {
    return qAbs(zona.width() - lado) <= 1 && qAbs(zona.height() - lado) <= 1;
}

} // namespace

// What the operator accepts in a capture dialog is what the person dialog stores for the person:
// each capture dialog runs for real, through the person dialog's own command, and the person is
// then saved.
class TstCapturasPersona : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void capturaHastaElAlmacen_data();
    void capturaHastaElAlmacen();
    void encuadreSinCambiosHastaElAlmacen_data();
    void encuadreSinCambiosHastaElAlmacen();
    void archivoDeCamara_data();
    void archivoDeCamara();

private:
    EstacionTemporal& est() { return m_puesto->est(); }
    template <class T> T* hijo(QObject& o, const char* nombre) {
        T* c = o.findChild<T*>(QLatin1String(nombre));
        if (!c)
            qFatal("no control %s", nombre);
        return c;
    }
    // The scripted operator in each capture dialog; they run once the dialog is open.
    void foto();
    void firma();
    void huella();
    // A scan of `imagen`, framed as the editor opens, then "Aceptar" in the capture dialog.
    template <class Dialogo, class Editor> void escanearEncuadrarYAceptar(const QImage& imagen);
    // Once the photograph (esFoto) or signature dialog opens: its file command, what the dialog
    // then shows into vista (the unadjusted photograph), then "Aceptar" when acepta, else "Cancelar".
    void elegirArchivo(bool esFoto, bool acepta, QImage& vista);
    // Saves the person and gives back what the store holds for `tipo`, after checking that it is
    // byte for byte the hand-off file the capture dialog wrote.
    QImage guardarYLeerAlmacen(FrmNMPersona& f, const TipoImagenPersona& tipo);

    std::unique_ptr<PuestoRegistro> m_puesto;
    std::unique_ptr<EscanerFalso> m_escaner;
    std::unique_ptr<LectorHuellasFalso> m_lector;
    std::unique_ptr<CapturasConDispositivosFalsos> m_capturas;
};

void TstCapturasPersona::init() {
    m_puesto = std::make_unique<PuestoRegistro>();
    m_escaner = std::make_unique<EscanerFalso>();
    m_lector = std::make_unique<LectorHuellasFalso>();
    m_capturas = std::make_unique<CapturasConDispositivosFalsos>(m_puesto->entorno, *m_escaner, *m_lector);
}

void TstCapturasPersona::cleanup() {
    m_capturas.reset();
    m_lector.reset();
    m_escaner.reset();
    m_puesto.reset();
}

// A scan, then "Aceptar".
void TstCapturasPersona::foto() {
    m_escaner->imagenes = {mitades(400, 300)};
    AlAbrirseModal<ObtenerFoto>([this](ObtenerFoto& d) {
        hijo<QPushButton>(d, "Command2")->click();
        hijo<QPushButton>(d, "Command4")->click();
    });
}

// A stroke on the pad, "Aceptar" there, then "Aceptar" in the dialog.
void TstCapturasPersona::firma() {
    AlAbrirseModal<FrmPad>([this](FrmPad& pad) {
        QWidget* p1 = hijo<QWidget>(pad, "P1");
        const QPoint desde(20, 30), hasta(300, 30);
        QTest::mousePress(p1, Qt::LeftButton, Qt::NoModifier, desde);
        QMouseEvent mover(QEvent::MouseMove, hasta, p1->mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(p1, &mover);
        QTest::mouseRelease(p1, Qt::LeftButton, Qt::NoModifier, hasta);
        hijo<QPushButton>(pad, "Command3")->click();
    });
    AlAbrirseModal<ObtenerFirma>([this](ObtenerFirma& d) { hijo<QPushButton>(d, "Command4")->click(); });
}

// Both dialogs: Command2 scans, Command3 frames, Command4 accepts.
template <class Dialogo, class Editor>
void TstCapturasPersona::escanearEncuadrarYAceptar(const QImage& imagen) {
    m_escaner->imagenes = {imagen};
    AlAbrirseModal<Dialogo>([this](Dialogo& d) {
        hijo<QPushButton>(d, "Command2")->click();
        bool encuadrado = false;
        AlAbrirseModal<Editor>([&](Editor& e) {
            encuadrado = true;
            hijo<QPushButton>(e, "Command1")->click();
        });
        hijo<QPushButton>(d, "Command3")->click();
        QVERIFY(encuadrado);
        hijo<QPushButton>(d, "Command4")->click();
    });
}

void TstCapturasPersona::elegirArchivo(bool esFoto, bool acepta, QImage& vista) {
    const char* cierre = acepta ? "Command4" : "Command5";
    if (esFoto) {
        AlAbrirseModal<ObtenerFoto>([this, cierre, &vista](ObtenerFoto& d) {
            hijo<QPushButton>(d, "Command1")->click();
            vista = d.imagenSinAjustes();
            hijo<QPushButton>(d, cierre)->click();
        });
    } else {
        // The pad comes first: cancelled.
        AlAbrirseModal<FrmPad>([this](FrmPad& pad) { hijo<QPushButton>(pad, "Command2")->click(); });
        AlAbrirseModal<ObtenerFirma>([this, cierre, &vista](ObtenerFirma& d) {
            hijo<QPushButton>(d, "Command1")->click();
            vista = d.imagenVista();
            hijo<QPushButton>(d, cierre)->click();
        });
    }
}

// A finger on the reader; the fake clock then runs until the dialog has taken it and closed.
void TstCapturasPersona::huella() {
    AlAbrirseModal<ObtenerHuella>([this](ObtenerHuella& d) {
        auto* paso = new QTimer(&d);
        QObject::connect(paso, &QTimer::timeout, &d, [this, paso] {
            if (m_lector->esperando() && !m_lector->muestraLista()) {
                QImage muestra(150, 200, QImage::Format_Grayscale8);
                muestra.fill(0);
                m_lector->ponerDedo(muestra);
            }
            m_puesto->reloj.avanzar(50);
            // Ten rounds of 600 ms and the blinking are far less than this.
            if (m_puesto->reloj.milisegundos() > 60000)
                paso->stop();
        });
        paso->start(1);
    });
}

void TstCapturasPersona::capturaHastaElAlmacen_data() {
    QTest::addColumn<QString>("captura");
    QTest::newRow("fotografía") << QStringLiteral("Foto");
    QTest::newRow("firma") << QStringLiteral("Firma");
    QTest::newRow("huella") << QStringLiteral("Huella");
}

void TstCapturasPersona::capturaHastaElAlmacen() {
    QFETCH(QString, captura);
    const TipoImagenPersona tipo = captura == QLatin1String("Foto")    ? ImagenesPersonas::Foto
                                   : captura == QLatin1String("Firma") ? ImagenesPersonas::Firma
                                                                       : ImagenesPersonas::Huella;
    FrmNMPersona f(m_puesto->entorno, *m_capturas, QImage());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    CompletarPersona(f);
    const char* etiqueta = "LblFoto";
    const char* imagen = "ImgFoto";
    if (captura == QLatin1String("Foto")) {
        foto();
    } else if (captura == QLatin1String("Firma")) {
        firma();
        etiqueta = "Lblfirma";
        imagen = "ImgFirma";
    } else {
        huella();
        etiqueta = "LblHuella";
        imagen = "ImgHuella";
    }
    QTest::mouseClick(hijo<QLabel>(f, etiqueta), Qt::LeftButton);
    QVERIFY2(m_puesto->mensajes.mensajes.isEmpty(), qPrintable(m_puesto->mensajes.ultimoTexto()));
    QVERIFY(!hijo<QLabel>(f, imagen)->pixmap().isNull());
    // The store holds what was captured.
    const QImage almacenada = guardarYLeerAlmacen(f, tipo);
    QVERIFY(!almacenada.isNull());
    if (captura == QLatin1String("Foto")) {
        QCOMPARE(almacenada.size(), QSize(267, 267));
        QVERIFY(parecido(almacenada.pixel(60, 130), qRgb(255, 0, 0)));
        QVERIFY(parecido(almacenada.pixel(200, 130), qRgb(0, 0, 255)));
    } else if (captura == QLatin1String("Firma")) {
        QCOMPARE(almacenada.size(), QSize(233, 133));
        // The stroke, on white.
        QVERIFY(oscuros(almacenada) > 50);
        QVERIFY(parecido(almacenada.pixel(230, 130), qRgb(255, 255, 255)));
    } else {
        QCOMPARE(almacenada.size(), QSize(ObtenerHuella::LadoHuella, ObtenerHuella::LadoHuella));
        QVERIFY(oscuros(almacenada) > 50);
    }
}

QImage TstCapturasPersona::guardarYLeerAlmacen(FrmNMPersona& f, const TipoImagenPersona& tipo) {
    QFile entregado(est().estacion().enPrograma(tipo.archivoCaptura));
    if (!entregado.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = entregado.readAll();
    entregado.close();

    hijo<QPushButton>(f, "CmdAceptar")->click();
    if (!m_puesto->mensajes.mensajes.isEmpty() || f.result() != QDialog::Accepted) {
        qWarning("not saved: %s", qPrintable(m_puesto->mensajes.ultimoTexto()));
        return QImage();
    }
    // Byte for byte the accepted hand-off file.
    QFile guardado(est().local(RutaImagenPersona(RutaTemplates, tipo, f.personaGuardada().codigo)));
    if (!guardado.open(QIODevice::ReadOnly) || guardado.readAll() != bytes) {
        qWarning("store differs: %s", qPrintable(guardado.fileName()));
        return QImage();
    }
    return decodificar(bytes);
}

void TstCapturasPersona::encuadreSinCambiosHastaElAlmacen_data() {
    QTest::addColumn<bool>("esFoto");
    QTest::addColumn<QSize>("imagen"); // smaller than the preview box, so the frame passes its edges
    QTest::addColumn<QSize>("almacenada");
    QTest::newRow("fotografía") << true << QSize(120, 90) << QSize(267, 267);
    QTest::newRow("firma") << false << QSize(120, 60) << QSize(233, 133);
}

// A small picture framed as the editor opens it: its frame, the size of the preview box, passes the
// picture's edges. The preview shows the crop pixel for pixel, so a square is stored square and as
// large as it was.
void TstCapturasPersona::encuadreSinCambiosHastaElAlmacen() {
    QFETCH(bool, esFoto);
    QFETCH(QSize, imagen);
    QFETCH(QSize, almacenada);
    const int lado = 30;
    FrmNMPersona f(m_puesto->entorno, *m_capturas, QImage());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    CompletarPersona(f);
    const QImage fuente = conCuadrado(imagen.width(), imagen.height(), lado);
    if (esFoto) {
        escanearEncuadrarYAceptar<ObtenerFoto, FrmEncuadre>(fuente);
    } else {
        // The pad is cancelled: the signature comes from the scanner, which keeps its size.
        AlAbrirseModal<FrmPad>([this](FrmPad& pad) { hijo<QPushButton>(pad, "Command2")->click(); });
        escanearEncuadrarYAceptar<ObtenerFirma, FrmEncuadreF>(fuente);
    }
    QTest::mouseClick(hijo<QLabel>(f, esFoto ? "LblFoto" : "Lblfirma"), Qt::LeftButton);
    QVERIFY2(m_puesto->mensajes.mensajes.isEmpty(), qPrintable(m_puesto->mensajes.ultimoTexto()));
    const QImage guardada = guardarYLeerAlmacen(f, esFoto ? ImagenesPersonas::Foto : ImagenesPersonas::Firma);
    QCOMPARE(guardada.size(), almacenada);
    const QRect zona = zonaOscura(guardada);
    QVERIFY2(cuadradoDeLado(zona, lado),
             qPrintable(QStringLiteral("%1 x %2").arg(zona.width()).arg(zona.height())));
    // Where the frame passes the picture, the window colour: white, as the empty preview.
    QVERIFY(parecido(guardada.pixel(almacenada.width() - 3, almacenada.height() - 3), qRgb(255, 255, 255)));
}

void TstCapturasPersona::archivoDeCamara_data() {
    QTest::addColumn<bool>("esFoto");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("dice"); // empty: taken
    const QByteArray camara = jpegMitades(6000, 4500);
    const QString noEsImagen = QStringLiteral("no es una imagen BMP, JPEG o GIF que se pueda leer");
    const QString enorme =
        QStringLiteral("la imagen tiene 12000 × 12000 píxeles, más de los 24 millones que se admiten");
    QTest::newRow("fotografía de 6000 x 4500") << true << camara << QString();
    QTest::newRow("firma de 6000 x 4500") << false << camara << QString();
    QTest::newRow("fotografía: no es imagen") << true << QByteArray("texto") << noEsImagen;
    QTest::newRow("firma: no es imagen") << false << QByteArray("texto") << noEsImagen;
    QTest::newRow("fotografía: demasiados píxeles") << true << bitmapEnorme(12000, 12000) << enorme;
    QTest::newRow("firma: demasiados píxeles") << false << bitmapEnorme(12000, 12000) << enorme;
}

// A camera's picture chosen through either dialog's file command, the dialog opened by the person
// dialog: a 27-megapixel photograph is taken at the size the dialog reduces every picture to, and
// handed over; a picture that is not taken says why and hands over nothing.
void TstCapturasPersona::archivoDeCamara() {
    QFETCH(bool, esFoto);
    QFETCH(QByteArray, contenido);
    QFETCH(QString, dice);
    const QString archivo = est().local(QStringLiteral("C:\\Fotos\\camara.jpg"));
    QVERIFY(est().escribir(QStringLiteral("C:\\Fotos\\camara.jpg"), contenido));
    m_puesto->mensajes.archivos = {archivo};
    FrmNMPersona f(m_puesto->entorno, *m_capturas, QImage());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QImage vista;
    elegirArchivo(esFoto, dice.isEmpty(), vista);
    QTest::mouseClick(hijo<QLabel>(f, esFoto ? "LblFoto" : "Lblfirma"), Qt::LeftButton);
    const QString entregado =
        est().estacion().enPrograma(esFoto ? ArchivosCaptura::Foto : ArchivosCaptura::Firma);
    if (!dice.isEmpty()) {
        QCOMPARE(m_puesto->mensajes.mensajes.size(), 1);
        QCOMPARE(m_puesto->mensajes.ultimoTexto(),
                 QStringLiteral("No se puede usar la imagen \"%1\": %2.").arg(archivo, dice));
        QVERIFY(vista.isNull());
        QVERIFY(!QFileInfo::exists(entregado));
        return;
    }
    QVERIFY2(m_puesto->mensajes.mensajes.isEmpty(), qPrintable(m_puesto->mensajes.ultimoTexto()));
    // Never smaller than what the dialog keeps of it, and the whole picture.
    QCOMPARE(vista.size(), Imagen::reducir(QSize(6000, 4500), 600));
    for (int y : {2, vista.height() / 2, vista.height() - 3}) {
        QVERIFY(parecido(vista.pixel(2, y), qRgb(255, 0, 0)));
        QVERIFY(parecido(vista.pixel(vista.width() - 3, y), qRgb(0, 0, 255)));
    }
    QVERIFY(QFileInfo(entregado).isFile());
    QVERIFY(!hijo<QLabel>(f, esFoto ? "ImgFoto" : "ImgFirma")->pixmap().isNull());
}

QTEST_MAIN(TstCapturasPersona)
#include "tst_capturaspersona.moc"
