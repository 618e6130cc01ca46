/*
 * Exercises the ObtenerFoto photograph dialog through its named child widgets, driving it with a
 * fake scanner, a fake webcam opener and a Puesto built anew for each test. Each test clicks
 * commands by object name, then checks the working files Foto.Bmp, Tmp.Bmp and Foto.jpg, the ini
 * keys, the brightness and contrast bars, and the dialog's two pictures: the unadjusted one and
 * the view. File choices and messages come from the station's scripted mensajes. Framing editors
 * are driven by callbacks registered with AlAbrirseModal before the click that opens them. The
 * last tests plant links and FIFOs where pictures are read or written, and check that nothing
 * waits on them or takes content from their targets.
 */
#include "AbridorWebcam.h"
#include "ArchivoPlantado.h"
#include "De1.h"
#include "Entorno.h"
#include "EscanerFalso.h"
#include "EstacionTemporal.h"
#include "FrmEncuadre.h"
#include "Imagen.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "ObtenerFoto.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "ImagenesPrueba.h"
#include "Puesto.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Webcam opener whose run returns the path in cuadro; an empty cuadro is what
// webcamCanceladaNoCambiaNada uses as a cancelled capture.
class WebcamFalsa final : public AbridorWebcam {
public:
    QString cuadro; // what the next run hands back
    // Counts every abrirWebcam call, so tests can prove the command ran exactly once even when it
    // changed nothing.
    int llamadas = 0;
    QString abrirWebcam(QWidget&) override {
        ++llamadas;
        return cuadro;
    }
};

// Builds a single-colour RGB32 picture, used as scanner input and as files to save.
QImage lisa(int ancho, int alto, QColor color) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    return imagen;
}

// Reads a file back through Imagen, the same loader the dialog uses, so sizes and pixels compare
// on equal terms.
QImage leer(const QString& ruta) {
    Imagen imagen;
    imagen.cargar(ruta);
    return imagen.imagen();
}

// Compares two colours channel by channel within a tolerance of 6. It is used on Foto.jpg, where
// JPEG compression shifts values slightly.
bool parecido(QRgb a, QRgb b, int tolerancia = 6) {
    return qAbs(qRed(a) - qRed(b)) <= tolerancia && qAbs(qGreen(a) - qGreen(b)) <= tolerancia &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerancia;
}

} // namespace

class TstCapturaFoto : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void disenoDentroDeLaVentana();
    void aceptarSinFotoGuardaLaCajaVacia();
    void cancelarYCierreNoEscriben();
    void abrirBorraLoQueDejoOtraPersona();
    void escanerReduce_data();
    void escanerReduce();
    void escanerFallidoConservaLaFoto();
    void escanerSinFuenteNoCambiaNada();
    void webcamAjustes_data();
    void webcamAjustes();
    void webcamConLosMismosValoresMuestraLaNueva();
    void webcamCanceladaNoCambiaNada();
    void ajustesSiempreDesdeImage1();
    void giroYDeshacer();
    void encuadrarParteDeLaFotoSinGirar();
    void encuadreCanceladoQuedaAutomatico();
    void aceptarGuardaLaVistaSinMostrarse();
    void camaraDesdeArchivo();
    void camaraArchivoQueNoEsArchivo_data();
    void camaraArchivoQueNoEsArchivo();
    void archivoDeTrabajoPlantado_data();
    void archivoDeTrabajoPlantado();

private:
    // Resolves a backslash name such as "\\Foto.jpg" through the station's program folder, where
    // the dialog keeps its working files.
    QString local(const QString& archivo) { return m_puesto->est.estacion().enPrograma(archivo); }
    // Looks a child up by objectName; findChild yields nullptr for an unknown name, so a misspelt
    // name crashes the test at the call.
    template <typename T> T* hijo(const char* nombre) {
        return m_dialogo->findChild<T*>(QString::fromLatin1(nombre));
    }
    // Queues one picture in the fake scanner and clicks Command2, the scanner command, so the next
    // acquisition returns that picture.
    void escanear(const QImage& imagen) {
        m_escaner.imagenes = {imagen};
        hijo<QPushButton>("Command2")->click();
    }

    std::unique_ptr<Puesto> m_puesto;
    EscanerFalso m_escaner;
    WebcamFalsa m_webcam;
    // Built after the fakes in init because its constructor receives the station's environment,
    // the scanner and the webcam.
    std::unique_ptr<ObtenerFoto> m_dialogo;
};

// Gives every test a fresh station, fresh fakes and a fresh dialog, so no file, ini key or counter
// carries over between tests.
void TstCapturaFoto::init() {
    m_puesto = std::make_unique<Puesto>();
    QVERIFY(m_puesto->est.valida());
    m_escaner = EscanerFalso();
    m_webcam = WebcamFalsa();
    m_dialogo = std::make_unique<ObtenerFoto>(m_puesto->entorno, m_escaner, m_webcam);
}

// Destroys the dialog before the station it was built from.
void TstCapturaFoto::cleanup() {
    m_dialogo.reset();
    m_puesto.reset();
}

// Checks the layout at its fixed pixel sizes. Every visible control must fit in the window and
// every adjustment control in Frame1. Command2, Text1 and Image1 must sit below the bottom edge.
void TstCapturaFoto::disenoDentroDeLaVentana() {
    // 8745 x 4095 twips at 15 to the pixel.
    QCOMPARE(m_dialogo->size(), QSize(583, 273));
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral("Obtener fotografía"));
    QCOMPARE(hijo<QWidget>("P1")->geometry(), QRect(12, 4, 267, 267));
    QCOMPARE(hijo<QWidget>("Command4")->geometry(), QRect(390, 236, 87, 33));
    QCOMPARE(hijo<QWidget>("H1")->geometry(), QRect(62, 16, 189, 19));
    const QRect ventana = m_dialogo->rect();
    for (const char* nombre :
         {"P1", "Command1", "Command8", "Command6", "Command3", "Frame1", "Command4", "Command5"})
        QVERIFY2(ventana.contains(hijo<QWidget>(nombre)->geometry()), nombre);
    const QRect marco = hijo<QWidget>("Frame1")->rect();
    for (const char* nombre : {"Label2", "H1", "L1", "Label3", "H2", "L2", "Check1", "Command7"})
        QVERIFY2(marco.contains(hijo<QWidget>(nombre)->geometry()), nombre);
    // Each caption ends before the scroll bar beside it, which lies over the end of its label.
    for (const char* nombre : {"Label2", "Label3"}) {
        auto* l = hijo<QLabel>(nombre);
        QVERIFY2(l->x() + l->fontMetrics().horizontalAdvance(l->text()) < hijo<QWidget>("H1")->x(), nombre);
    }
    // The scanner command, the source text and the unadjusted picture lie below the visible area,
    // the scanner command still enabled.
    for (const char* nombre : {"Command2", "Text1", "Image1"})
        QVERIFY2(hijo<QWidget>(nombre)->geometry().top() >= ventana.bottom(), nombre);
    QVERIFY(hijo<QWidget>("Command2")->isEnabled());
    // Command4 is the accept command; it must not be the default button, so Enter does not accept
    // on its own.
    QVERIFY(!hijo<QPushButton>("Command4")->isDefault());
    QCOMPARE(hijo<QScrollBar>("H1")->minimum(), -100);
    QCOMPARE(hijo<QScrollBar>("H1")->maximum(), 100);
    // Constructing the dialog is enough to create the C:\Fotos folder.
    QVERIFY(QDir(m_puesto->est.local(QStringLiteral("C:\\Fotos"))).exists());
}

// Accepting with nothing obtained still writes Foto.jpg, as a 267-pixel white square the size of
// P1. Its centre is checked within the JPEG tolerance.
void TstCapturaFoto::aceptarSinFotoGuardaLaCajaVacia() {
    QSignalSpy aceptado(m_dialogo.get(), &QDialog::accepted);
    hijo<QPushButton>("Command4")->click();
    QCOMPARE(aceptado.count(), 1);
    const QImage guardada = leer(local(QStringLiteral("\\Foto.jpg")));
    QCOMPARE(guardada.size(), QSize(267, 267));
    QVERIFY(parecido(guardada.pixel(130, 130), qRgb(255, 255, 255)));
}

// A Foto.jpg holding "anterior" must survive both Command5 and closing the window, even after a
// scan has given the dialog a picture.
void TstCapturaFoto::cancelarYCierreNoEscriben() {
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.jpg"), "anterior"));
    escanear(lisa(300, 300, Qt::red));
    QSignalSpy rechazado(m_dialogo.get(), &QDialog::rejected);
    hijo<QPushButton>("Command5")->click();
    QCOMPARE(rechazado.count(), 1);
    QCOMPARE(m_puesto->est.leer(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.jpg")), QByteArray("anterior"));

    // A second dialog is built and shown because key events and closing need an exposed window.
    m_dialogo = std::make_unique<ObtenerFoto>(m_puesto->entorno, m_escaner, m_webcam);
    m_dialogo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialogo.get()));
    // Esc is no cancel key here; the close box is.
    QTest::keyClick(m_dialogo.get(), Qt::Key_Escape);
    QVERIFY(m_dialogo->isVisible());
    m_dialogo->close();
    QVERIFY(!m_dialogo->isVisible());
    // Closing through close() leaves the result at Rejected, the same as Command5.
    QCOMPARE(m_dialogo->result(), int(QDialog::Rejected));
    QCOMPARE(m_puesto->est.leer(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.jpg")), QByteArray("anterior"));
}

// The dialog is reset first, so the new one is constructed only after leftover working files
// exist; its construction must delete Foto.Bmp and Tmp.Bmp.
void TstCapturaFoto::abrirBorraLoQueDejoOtraPersona() {
    m_dialogo.reset();
    QVERIFY(Imagen(lisa(300, 300, Qt::red))
                .guardar(local(QStringLiteral("\\Foto.Bmp")), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Tmp.Bmp"), "x"));
    m_dialogo = std::make_unique<ObtenerFoto>(m_puesto->entorno, m_escaner, m_webcam);
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Foto.Bmp"))));
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Tmp.Bmp"))));
    // A failed scan cannot bring the earlier person's photograph back either.
    m_escaner.imagenes.clear();
    hijo<QPushButton>("Command2")->click();
    // With the leftovers gone and the scan failing, the view stays null, and accepting falls back
    // to the white square.
    QVERIFY(m_dialogo->imagenVista().isNull());
    hijo<QPushButton>("Command4")->click();
    QVERIFY(parecido(leer(local(QStringLiteral("\\Foto.jpg"))).pixel(130, 130), qRgb(255, 255, 255)));
}

// Scanned size against expected size. Pictures wider than 600 come back reduced, for example
// 1000x750 gives 600x448 and 601x400 gives 595x396, while 600x450 is kept as it is.
void TstCapturaFoto::escanerReduce_data() {
    QTest::addColumn<QSize>("escaneada");
    QTest::addColumn<QSize>("esperada");
    QTest::newRow("1000") << QSize(1000, 750) << QSize(600, 448);
    QTest::newRow("601") << QSize(601, 400) << QSize(595, 396);
    QTest::newRow("600") << QSize(600, 450) << QSize(600, 450);
}

void TstCapturaFoto::escanerReduce() {
    QFETCH(QSize, escaneada);
    QFETCH(QSize, esperada);
    // H1 is moved beforehand so the test can show that a successful scan resets the bars to 0 and
    // leaves automatic levels off.
    hijo<QScrollBar>("H1")->setValue(40);
    escanear(lisa(escaneada.width(), escaneada.height(), Qt::darkGreen));
    QCOMPARE(m_escaner.fuentesElegidas, 1);
    QCOMPARE(leer(local(QStringLiteral("\\Foto.Bmp"))).size(), esperada);
    QCOMPARE(m_dialogo->imagenSinAjustes().size(), esperada);
    QCOMPARE(hijo<QLineEdit>("Text1")->text(), QStringLiteral("(Obtenida desde dispositivo twain)"));
    QCOMPARE(hijo<QScrollBar>("H1")->value(), 0);
    QVERIFY(!hijo<QCheckBox>("Check1")->isChecked());
    // With bars at 0 and automatic levels off, the view equals the unadjusted picture.
    QCOMPARE(m_dialogo->imagenVista(), m_dialogo->imagenSinAjustes());
}

void TstCapturaFoto::escanerFallidoConservaLaFoto() {
    // A failed scan with nothing obtained yet leaves nothing, and the turn then does nothing.
    hijo<QPushButton>("Command2")->click();
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Foto.Bmp"))));
    hijo<QPushButton>("Command6")->click();
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Tmp.Bmp"))));

    escanear(lisa(300, 300, Qt::red));
    hijo<QScrollBar>("H1")->setValue(30);
    const QImage vista = m_dialogo->imagenVista();
    // A source was chosen but the scan failed: the photograph obtained before stays as it was.
    m_escaner.imagenes.clear();
    hijo<QPushButton>("Command2")->click();
    // Three acquisitions: the first failed scan, the red scan and the failed scan just made. The
    // failure still reached acquisition, yet nothing changed.
    QCOMPARE(m_escaner.adquisiciones, 3);
    QCOMPARE(leer(local(QStringLiteral("\\Foto.Bmp"))).pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(m_dialogo->imagenSinAjustes().size(), QSize(300, 300));
    QCOMPARE(m_dialogo->imagenVista(), vista);
    QCOMPARE(hijo<QScrollBar>("H1")->value(), 30);
    QCOMPARE(hijo<QLineEdit>("Text1")->text(), QStringLiteral("(Obtenida desde dispositivo twain)"));
}

void TstCapturaFoto::escanerSinFuenteNoCambiaNada() {
    escanear(lisa(300, 200, Qt::red));
    // Once the source choice is cancelled, the dialog stops before acquiring, so the count stays
    // at 1 and the 300x200 picture remains.
    m_escaner.eleccion = Escaner::Eleccion::Cancelada;
    escanear(lisa(100, 100, Qt::blue));
    QCOMPARE(m_escaner.adquisiciones, 1);
    QCOMPARE(leer(local(QStringLiteral("\\Foto.Bmp"))).size(), QSize(300, 200));
    QCOMPARE(m_dialogo->imagenSinAjustes().size(), QSize(300, 200));
}

// Ini values for Foto/Brillo and Foto/Contraste, with the expected check box and bars. Without
// Brillo, levels are automatic and both bars read 0, even when Contraste is 30. "-10.6" rounds to
// -11 and "40abc" reads as 40. Values of 300 and -500 are clamped to 100 and -100. Text with no
// number gives 0 without turning on automatic mode.
void TstCapturaFoto::webcamAjustes_data() {
    QTest::addColumn<QString>("brillo");    // null: no key
    QTest::addColumn<QString>("contraste"); // null: no key
    QTest::addColumn<bool>("automatico");
    QTest::addColumn<int>("h1");
    QTest::addColumn<int>("h2");
    QTest::newRow("sin Brillo") << QString() << QStringLiteral("30") << true << 0 << 0;
    QTest::newRow("Brillo sin Contraste") << QStringLiteral("25") << QString() << false << 25 << 0;
    QTest::newRow("ambos") << QStringLiteral("-10.6") << QStringLiteral("40abc") << false << -11 << 40;
    QTest::newRow("fuera de rango") << QStringLiteral("300") << QStringLiteral("-500") << false << 100
                                    << -100;
    QTest::newRow("sin numero") << QStringLiteral("alto") << QStringLiteral("bajo") << false << 0 << 0;
}

void TstCapturaFoto::webcamAjustes() {
    QFETCH(QString, brillo);
    QFETCH(QString, contraste);
    QFETCH(bool, automatico);
    QFETCH(int, h1);
    QFETCH(int, h2);
    if (!brillo.isNull())
        m_puesto->est.ini().EscribirIni(QStringLiteral("Foto"), QStringLiteral("Brillo"), brillo);
    if (!contraste.isNull())
        m_puesto->est.ini().EscribirIni(QStringLiteral("Foto"), QStringLiteral("Contraste"), contraste);
    // The webcam's frame is a bitmap under a .jpg name.
    const QString cuadro = m_puesto->est.local(QStringLiteral("C:\\cuadro.jpg"));
    // A horizontal ramp, red rising from 60 to 109 across 200 columns, so that brightness,
    // contrast and automatic levels each give a picture that differs from the source.
    QImage fuente(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            fuente.setPixel(x, y, qRgb(60 + x / 4, 80, 100));
    QVERIFY(Imagen(fuente).guardar(cuadro, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    m_webcam.cuadro = cuadro;
    hijo<QPushButton>("Command8")->click();
    QCOMPARE(m_webcam.llamadas, 1);
    QCOMPARE(hijo<QLineEdit>("Text1")->text(), cuadro);
    // Text1 shows the frame's path and also keeps it in its "Tag" property.
    QCOMPARE(hijo<QLineEdit>("Text1")->property("Tag").toString(), cuadro);
    // The working file is a byte copy of the frame.
    QCOMPARE(m_puesto->est.leer(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.Bmp")),
             m_puesto->est.leer(QStringLiteral("C:\\cuadro.jpg")));
    QCOMPARE(hijo<QCheckBox>("Check1")->isChecked(), automatico);
    QCOMPARE(hijo<QScrollBar>("H1")->value(), h1);
    QCOMPARE(hijo<QScrollBar>("H2")->value(), h2);
    QCOMPARE(hijo<QScrollBar>("H1")->isEnabled(), !automatico);
    QCOMPARE(hijo<QLabel>("L1")->isVisibleTo(m_dialogo.get()), !automatico);
    // The expected view comes from applying the same Imagen operations to the source: automatic
    // levels alone, or brightness and then contrast.
    Imagen esperada(fuente);
    if (automatico) {
        esperada.nivelesAutomaticos();
    } else {
        esperada.brillo(h1);
        esperada.contraste(h2);
        QCOMPARE(hijo<QLabel>("L1")->text(), QString::number(h1));
        QCOMPARE(hijo<QLabel>("L2")->text(), QString::number(h2));
    }
    QCOMPARE(m_dialogo->imagenVista(), esperada.imagen());
    // The unadjusted picture stays the frame as read, whatever adjustments the view carries.
    QCOMPARE(m_dialogo->imagenSinAjustes(), Imagen(fuente).imagen());
}

// Two captures under the same Brillo of 25 leave the bars unchanged, so no bar signal fires; the
// view must still be rebuilt for the second frame.
void TstCapturaFoto::webcamConLosMismosValoresMuestraLaNueva() {
    m_puesto->est.ini().EscribirIni(QStringLiteral("Foto"), QStringLiteral("Brillo"), QStringLiteral("25"));
    const QString primero = m_puesto->est.raiz() + QStringLiteral("/uno.bmp");
    const QString segundo = m_puesto->est.raiz() + QStringLiteral("/dos.bmp");
    QVERIFY(Imagen(lisa(100, 100, QColor(50, 50, 50)))
                .guardar(primero, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    QVERIFY(Imagen(lisa(100, 100, QColor(90, 90, 90)))
                .guardar(segundo, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    // Had the first frame stayed in view, its pixel would read 50 + 64 = 114 instead of 154.
    m_webcam.cuadro = primero;
    hijo<QPushButton>("Command8")->click();
    m_webcam.cuadro = segundo;
    hijo<QPushButton>("Command8")->click();
    // The bars did not move, yet the new frame shows with brightness 25: 90 + 64.
    QCOMPARE(hijo<QScrollBar>("H1")->value(), 25);
    QCOMPARE(m_dialogo->imagenVista().pixel(50, 50), qRgb(154, 154, 154));
}

void TstCapturaFoto::webcamCanceladaNoCambiaNada() {
    // A scanned picture is in place first, so the test can show that a cancelled webcam run keeps
    // it, along with its working file and its source text.
    escanear(lisa(300, 200, Qt::red));
    m_webcam.cuadro.clear();
    hijo<QPushButton>("Command8")->click();
    QCOMPARE(m_webcam.llamadas, 1);
    QCOMPARE(m_dialogo->imagenSinAjustes().size(), QSize(300, 200));
    QVERIFY(QFile::exists(local(QStringLiteral("\\Foto.Bmp"))));
    QCOMPARE(hijo<QLineEdit>("Text1")->text(), QStringLiteral("(Obtenida desde dispositivo twain)"));
}

// Each adjustment starts from the unadjusted picture rather than the current view. On gray 100,
// brightness 20 adds 51 to give 151, and adding contrast 50 gives 174. Brightness -20 then gives
// 49, computed from 100 and not from 174.
void TstCapturaFoto::ajustesSiempreDesdeImage1() {
    escanear(lisa(50, 50, QColor(100, 100, 100)));
    auto* h1 = hijo<QScrollBar>("H1");
    auto* h2 = hijo<QScrollBar>("H2");
    h1->setValue(20);
    QCOMPARE(m_dialogo->imagenVista().pixel(5, 5), qRgb(151, 151, 151));
    // Setting the same value emits no valueChanged, so no adjustment runs a second time.
    h1->setValue(20 - 0); // unchanged: nothing runs, nothing piles up
    h2->setValue(50);
    QCOMPARE(m_dialogo->imagenVista().pixel(5, 5), qRgb(174, 174, 174));
    h1->setValue(0);
    h2->setValue(0);
    // Returning both bars to 0 must give back the unadjusted picture exactly, which proves that no
    // change piled up.
    QCOMPARE(m_dialogo->imagenVista(), m_dialogo->imagenSinAjustes());
    QCOMPARE(hijo<QLabel>("L1")->text(), QStringLiteral("0"));

    // Automatic mode: bars off, labels hidden; a bar changed by code still applies the bars.
    auto* check1 = hijo<QCheckBox>("Check1");
    check1->setChecked(true);
    QVERIFY(!h1->isEnabled());
    QVERIFY(!hijo<QLabel>("L2")->isVisibleTo(m_dialogo.get()));
    h1->setValue(-20);
    QCOMPARE(m_dialogo->imagenVista().pixel(5, 5), qRgb(49, 49, 49));
    // Turning automatic off again keeps the view from the bars, still 49.
    check1->setChecked(false);
    QVERIFY(h1->isEnabled());
    QCOMPARE(m_dialogo->imagenVista().pixel(5, 5), qRgb(49, 49, 49));
}

void TstCapturaFoto::giroYDeshacer() {
    escanear(mitades(300, 200));
    hijo<QScrollBar>("H1")->setValue(30);
    hijo<QPushButton>("Command6")->click();
    const QImage girada = m_dialogo->imagenSinAjustes();
    QCOMPARE(girada.size(), QSize(200, 300));
    // Clockwise: the red left half ends on top.
    QCOMPARE(girada.pixel(100, 10), qRgb(255, 0, 0));
    QCOMPARE(girada.pixel(100, 290), qRgb(0, 0, 255));
    QCOMPARE(leer(local(QStringLiteral("\\Tmp.Bmp"))), girada);
    QCOMPARE(leer(local(QStringLiteral("\\Foto.Bmp"))).size(), QSize(300, 200));
    // The bars stay and apply to the turned picture.
    Imagen ajustada(girada);
    ajustada.brillo(30);
    QCOMPARE(m_dialogo->imagenVista(), ajustada.imagen());

    hijo<QCheckBox>("Check1")->setChecked(true);
    // Command7 resets the bars and automatic mode but keeps the turn: the view becomes the turned
    // picture without adjustments.
    hijo<QPushButton>("Command7")->click();
    QCOMPARE(hijo<QScrollBar>("H1")->value(), 0);
    QVERIFY(!hijo<QCheckBox>("Check1")->isChecked());
    QCOMPARE(m_dialogo->imagenVista(), girada);
}

void TstCapturaFoto::encuadrarParteDeLaFotoSinGirar() {
    // Framing does nothing while nothing was obtained.
    hijo<QPushButton>("Command3")->click();
    QVERIFY(m_dialogo->imagenSinAjustes().isNull());

    escanear(mitades(400, 300));
    hijo<QPushButton>("Command6")->click();
    bool abierto = false;
    // Registered before the click, because the editor is modal and the click blocks until it
    // closes; the callback accepts it through Command1.
    AlAbrirseModal<FrmEncuadre>([&](FrmEncuadre& editor) {
        abierto = true;
        // The editor starts from the unturned photograph, frame at its corner, the preview's size.
        QCOMPARE(editor.geometria().ancho(), 4000.0f);
        QCOMPARE(editor.geometria().izquierda(), 0.0f);
        editor.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    hijo<QPushButton>("Command3")->click();
    QVERIFY(abierto);
    const QImage recorte = m_dialogo->imagenSinAjustes();
    // The crop comes back at P1's 267x267 size, red on the left and blue on the right, which
    // matches the unturned orientation even though a turn was made.
    QCOMPARE(recorte.size(), QSize(267, 267));
    QCOMPARE(recorte.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(recorte.pixel(250, 10), qRgb(0, 0, 255));
    // Afterwards: bars at 0 and automatic levels over the crop.
    QVERIFY(hijo<QCheckBox>("Check1")->isChecked());
    QCOMPARE(hijo<QScrollBar>("H1")->value(), 0);
    Imagen automatica(recorte);
    automatica.nivelesAutomaticos();
    QCOMPARE(m_dialogo->imagenVista(), automatica.imagen());
}

// Escape closes the editor without a crop, yet the dialog still resets the bars and turns on
// automatic levels.
void TstCapturaFoto::encuadreCanceladoQuedaAutomatico() {
    escanear(mitades(400, 300));
    hijo<QScrollBar>("H2")->setValue(60);
    const QImage antes = m_dialogo->imagenSinAjustes();
    bool abierto = false;
    AlAbrirseModal<FrmEncuadre>([&](FrmEncuadre& editor) {
        abierto = true;
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    hijo<QPushButton>("Command3")->click();
    QVERIFY(abierto);
    QCOMPARE(m_dialogo->imagenSinAjustes(), antes);
    QCOMPARE(hijo<QScrollBar>("H2")->value(), 0);
    QVERIFY(hijo<QCheckBox>("Check1")->isChecked());
}

// Brightness is set to -100 and then to 20 to show that the saved picture carries only the final
// setting: red 255,0,0 plus 51 gives 255,51,51.
void TstCapturaFoto::aceptarGuardaLaVistaSinMostrarse() {
    // Never shown, so nothing of it is on a screen: what is stored comes from the picture itself.
    escanear(mitades(300, 300));
    hijo<QScrollBar>("H1")->setValue(-100);
    hijo<QScrollBar>("H1")->setValue(20);
    hijo<QPushButton>("Command4")->click();
    const QImage guardada = leer(local(QStringLiteral("\\Foto.jpg")));
    QCOMPARE(guardada.size(), QSize(267, 267));
    QVERIFY(parecido(guardada.pixel(40, 130), qRgb(255, 51, 51)));
    QVERIFY(parecido(guardada.pixel(230, 130), qRgb(51, 51, 255)));
    // Accepting removes the Foto.Bmp working file.
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Foto.Bmp"))));

    // A program folder that cannot take the file: the operator is told and the dialog stays.
    m_dialogo = std::make_unique<ObtenerFoto>(m_puesto->entorno, m_escaner, m_webcam);
    QFile::remove(local(QStringLiteral("\\Foto.jpg")));
    // A directory made under the Foto.jpg name makes the write fail; accepting must then show one
    // critical message and emit no accepted.
    QVERIFY(QDir().mkpath(local(QStringLiteral("\\Foto.jpg"))));
    QSignalSpy aceptado(m_dialogo.get(), &QDialog::accepted);
    hijo<QPushButton>("Command4")->click();
    QCOMPARE(aceptado.count(), 0);
    QCOMPARE(m_puesto->mensajes.mensajes.size(), 1);
    QCOMPARE(m_puesto->mensajes.mensajes.first().icono, Dialogos::Icono::Critico);
}

void TstCapturaFoto::camaraDesdeArchivo() {
    const QString archivo = m_puesto->est.raiz() + QStringLiteral("/camara.jpg");
    // A 640x480 camera picture comes back as 598x446. Its path is stored under Imagenes/Foto, and
    // only one open-file title is requested.
    QVERIFY(Imagen(lisa(640, 480, Qt::gray)).guardar(archivo, Imagen::Formato::Jpeg, Imagen::GuardadoFoto));
    m_puesto->mensajes.archivos = {archivo};
    hijo<QPushButton>("Command1")->click();
    QCOMPARE(m_puesto->mensajes.titulosArchivo, QStringList{QStringLiteral("Abrir archivo gráfico")});
    QCOMPARE(leer(local(QStringLiteral("\\Foto.Bmp"))).size(), QSize(598, 446));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Foto")), archivo);
    QCOMPARE(hijo<QLineEdit>("Text1")->text(), archivo);
    // No "Brillo": automatic, as after the webcam.
    QVERIFY(hijo<QCheckBox>("Check1")->isChecked());

    // A cancelled choice changes nothing.
    m_puesto->mensajes.archivos = {QString()};
    hijo<QPushButton>("Command1")->click();
    QCOMPARE(m_dialogo->imagenSinAjustes().size(), QSize(598, 446));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Foto")), archivo);
}

void TstCapturaFoto::camaraArchivoQueNoEsArchivo_data() {
    filasEnlaceYFifo();
}

// A camera picture is read only from a regular file under the chosen name: a link or a FIFO ends
// the command like a file that is no picture, without waiting for a writer.
void TstCapturaFoto::camaraArchivoQueNoEsArchivo() {
    // The fifo column comes from the rows that filasEnlaceYFifo adds: true plants a FIFO, false
    // plants a symbolic link to ajeno.
    QFETCH(bool, fifo);
    const QString ajeno = m_puesto->est.raiz() + QStringLiteral("/privado.jpg");
    QVERIFY(Imagen(lisa(64, 48, Qt::gray)).guardar(ajeno, Imagen::Formato::Jpeg, Imagen::GuardadoFoto));
    const QString archivo = m_puesto->est.raiz() + QStringLiteral("/camara.jpg");
    QVERIFY(plantar(archivo, fifo, ajeno));
    const QString antes = m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Foto"));
    m_puesto->mensajes.archivos = {archivo};
    {
        // The check fails if the click waited for a writer on the FIFO, as its message states; the
        // watcher is scoped so it ends before the assertions.
        VigiaFifo vigia(archivo);
        hijo<QPushButton>("Command1")->click();
        QVERIFY2(!vigia.terminar(), "la elección esperó a quien escribiera en la FIFO");
    }
    QCOMPARE(m_puesto->mensajes.titulosArchivo.size(), 1);
    QVERIFY(m_dialogo->imagenSinAjustes().isNull());
    QVERIFY(!QFileInfo::exists(local(QStringLiteral("\\Foto.Bmp"))));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Foto")), antes);
    QVERIFY(hijo<QLineEdit>("Text1")->text().isEmpty());
    // Why, with the name chosen.
    QCOMPARE(m_puesto->mensajes.mensajes.size(), 1);
    // The message names the chosen path and the reason, which differs between a FIFO and a link.
    QCOMPARE(m_puesto->mensajes.ultimoTexto(),
             QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                 .arg(archivo, fifo ? QStringLiteral("no es un archivo común")
                                    : QStringLiteral("es un enlace simbólico")));
}

// Each working file paired with each kind of planted entry, giving four rows.
void TstCapturaFoto::archivoDeTrabajoPlantado_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("fifo");
    QTest::newRow("enlace en Foto.Bmp") << QStringLiteral("\\Foto.Bmp") << false;
    QTest::newRow("FIFO en Foto.Bmp") << QStringLiteral("\\Foto.Bmp") << true;
    QTest::newRow("enlace en Tmp.Bmp") << QStringLiteral("\\Tmp.Bmp") << false;
    QTest::newRow("FIFO en Tmp.Bmp") << QStringLiteral("\\Tmp.Bmp") << true;
}

// A link or a FIFO planted at a working file after a scan: the turn (which writes "\Tmp.Bmp") and
// the framing (which reads "\Foto.Bmp") neither wait nor reach the linked picture, which stays as
// it was, and the accepted photograph holds nothing of it.
void TstCapturaFoto::archivoDeTrabajoPlantado() {
    QFETCH(QString, archivo);
    QFETCH(bool, fifo);
    // A green picture that the dialog must never read from or write to; its bytes are compared
    // before and after.
    const QString ajeno = m_puesto->est.raiz() + QStringLiteral("/privado.bmp");
    QVERIFY(Imagen(lisa(400, 300, Qt::green)).guardar(ajeno, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    auto bytesDe = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray ajenoAntes = bytesDe(ajeno);
    QVERIFY(!ajenoAntes.isEmpty());
    // The scan comes first, so the planted entry replaces a working file that the dialog has just
    // written.
    escanear(mitades(400, 300));
    const QString trabajo = local(archivo);
    QFile::remove(trabajo);
    QVERIFY(plantar(trabajo, fifo, ajeno));
    // The flag is captured by value through a shared pointer, so it lives as long as the callback
    // does; in the Foto.Bmp rows the editor never opens.
    auto abierto = std::make_shared<bool>(false);
    AlAbrirseModal<FrmEncuadre>(
        [abierto](FrmEncuadre& e) {
            *abierto = true;
            e.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        },
        200);
    {
        VigiaFifo vigia(trabajo);
        hijo<QPushButton>("Command6")->click();
        hijo<QPushButton>("Command3")->click();
        // The wait gives an editor that did open time to run its callback before the watcher ends.
        QTest::qWait(300);
        QVERIFY2(!vigia.terminar(), "la foto esperó a quien escribiera en la FIFO");
    }
    // The framing opens only on the photograph's own working file.
    QCOMPARE(*abierto, archivo == QLatin1String("\\Tmp.Bmp"));
    QVERIFY(bytesDe(ajeno) == ajenoAntes);
    hijo<QPushButton>("Command4")->click();
    const QImage entregada = leer(local(QStringLiteral("\\Foto.jpg")));
    QVERIFY(!entregada.isNull());
    // The scan holds only red and blue, so any strongly green pixel in Foto.jpg would have come
    // from the planted target.
    int verdes = 0;
    for (int y = 0; y < entregada.height(); ++y)
        for (int x = 0; x < entregada.width(); ++x) {
            const QRgb p = entregada.pixel(x, y);
            verdes += qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100;
        }
    QCOMPARE(verdes, 0);
}

QTEST_MAIN(TstCapturaFoto)
#include "tst_capturafoto.moc"
