/*
 * Tests the signature dialog (ObtenerFirma) and the windows it opens: the drawing pad, the framing
 * editor, the file chooser and the scanner. Each test gets a fresh Puesto, a fresh fake scanner
 * and a dialog built over both. Modal windows are answered by scripts registered with
 * AlAbrirseModal before the call that opens them. Results are checked on the dialog's view and on
 * two files in the program folder: the working \Firma.bmp and the delivered \Firma.jpg.
 */
#include "ArchivoPlantado.h"
#include "De1.h"
#include "Entorno.h"
#include "EscanerFalso.h"
#include "EstacionTemporal.h"
#include "FrmEncuadreF.h"
#include "FrmPad.h"
#include "Iconos.h"
#include "Imagen.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "ObtenerFirma.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "Puesto.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Builds a solid RGB32 picture, used as the source for files, for the scanner and for a leftover
// working file.
QImage lisa(int ancho, int alto, QColor color) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    return imagen;
}

// Reads through the program's own Imagen class, so files are loaded the way the dialog loads them.
QImage leer(const QString& ruta) {
    Imagen imagen;
    imagen.cargar(ruta);
    return imagen.imagen();
}

// The final check matters: a null image has no pixels, so the loops accept it and only isNull()
// makes it fail.
bool todaBlanca(const QImage& imagen) {
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (imagen.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return !imagen.isNull();
}

// The move is built by hand so it carries LeftButton among its held buttons; a move with no button
// held draws nothing on the pad.
void arrastrar(QWidget* w, QPoint desde, QPoint hasta) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, desde);
    QMouseEvent mover(QEvent::MouseMove, hasta, w->mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &mover);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, hasta);
}

} // namespace

class TstCapturaFirma : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void disenoDentroDeLaVentana();
    void abrirMuestraElPadPrimeroYAceptarGuardaLaVista();
    void padAnchoSeReduceA700();
    void padCanceladoNoTraeLaFirmaDeOtro();
    void archivoReduceYCancelarNoCambia();
    void archivoTransparenteQuedaBlanco();
    void archivoQueNoEsArchivo_data();
    void archivoQueNoEsArchivo();
    void archivoDeTrabajoPlantado_data();
    void archivoDeTrabajoPlantado();
    void escanerConservaTamanoYFalloConservaLaFirma();
    void encuadrar();
    void cancelarNoEscribe();
    void enterPulsaElBotonConFoco_data();
    void enterPulsaElBotonConFoco();

    void padTrazo_data();
    void padTrazo();
    void padDibujarLimpiarAceptar();
    void escNoCierraElPad();
    void iconosDeTrazoASuTamano();

private:
    // Maps a program-relative name such as "\\Firma.jpg" to its path in the temporary station.
    QString local(const QString& archivo) { return m_puesto->est.estacion().enPrograma(archivo); }
    template <typename T> T* hijo(QObject* o, const char* nombre) {
        return o->findChild<T*>(QString::fromLatin1(nombre));
    }

    // The station is on the heap so init() and cleanup() can build and destroy it for each test.
    std::unique_ptr<Puesto> m_puesto;
    // Held by value and reassigned in init(), so loaded pictures and the acquisition count start
    // fresh in each test.
    EscanerFalso m_escaner;
    std::unique_ptr<ObtenerFirma> m_dialogo;
};

// The station must be valid before the dialog is built over its environment and the fake scanner.
void TstCapturaFirma::init() {
    m_puesto = std::make_unique<Puesto>();
    QVERIFY(m_puesto->est.valida());
    m_escaner = EscanerFalso();
    m_dialogo = std::make_unique<ObtenerFirma>(m_puesto->entorno, m_escaner);
}

// The dialog goes first because it was built from the station's environment.
void TstCapturaFirma::cleanup() {
    m_dialogo.reset();
    m_puesto.reset();
}

void TstCapturaFirma::disenoDentroDeLaVentana() {
    QCOMPARE(m_dialogo->size(), QSize(432, 144));
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral("Obtener firma"));
    QCOMPARE(hijo<QWidget>(m_dialogo.get(), "P1")->geometry(), QRect(6, 4, 233, 133));
    const QRect ventana = m_dialogo->rect();
    for (const char* nombre : {"P1", "Command6", "Command1", "Command3", "Command4", "Command5"})
        QVERIFY2(ventana.contains(hijo<QWidget>(m_dialogo.get(), nombre)->geometry()), nombre);
    // "Command2" sits at or below the bottom edge, outside the visible window, while every other
    // command listed above lies inside it.
    QVERIFY(hijo<QWidget>(m_dialogo.get(), "Command2")->geometry().top() >= ventana.bottom());
    QVERIFY(hijo<QPushButton>(m_dialogo.get(), "Command4")->isDefault());
}

void TstCapturaFirma::abrirMuestraElPadPrimeroYAceptarGuardaLaVista() {
    bool padPrimero = false;
    // Opening the dialog shows the pad before the dialog itself, so the script records whether the
    // dialog was still hidden, then accepts the empty pad.
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) {
        padPrimero = !m_dialogo->isVisible();
        QCOMPARE(pad.windowTitle(), QStringLiteral("Editor de firmas"));
        hijo<QPushButton>(&pad, "Command3")->click();
    });
    QImage vista;
    AlAbrirseModal<ObtenerFirma>([&](ObtenerFirma& d) {
        vista = d.imagenVista();
        hijo<QPushButton>(&d, "Command4")->click();
    });
    QCOMPARE(m_dialogo->exec(), int(QDialog::Accepted));
    QVERIFY(padPrimero);
    // An empty pad gives a white signature no wider than 700.
    QVERIFY(todaBlanca(vista));
    QVERIFY(vista.width() <= 700);
    // The delivered JPEG takes P1's 233 by 133 size, whatever the width of the view; the working
    // BMP is gone after acceptance.
    const QImage guardada = leer(local(QStringLiteral("\\Firma.jpg")));
    QCOMPARE(guardada.size(), QSize(233, 133));
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.bmp"))));
}

void TstCapturaFirma::padAnchoSeReduceA700() {
    // The window state is cleared first so the resize takes effect and the drawing becomes 1000
    // wide; after acceptance it is 697 wide.
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) {
        pad.setWindowState(Qt::WindowNoState);
        pad.resize(1000, 600);
        QCOMPARE(pad.dibujo().width(), 1000);
        hijo<QPushButton>(&pad, "Command3")->click();
    });
    m_dialogo->obtenerPad();
    QCOMPARE(m_dialogo->imagenVista().width(), 697);
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).width(), 697);
}

void TstCapturaFirma::padCanceladoNoTraeLaFirmaDeOtro() {
    // The dialog is destroyed and rebuilt so the new one starts with a black working file already
    // on disk. A cancelled pad must then leave no view and remove that file.
    m_dialogo.reset();
    QVERIFY(
        Imagen(lisa(300, 100, Qt::black))
            .guardar(local(QStringLiteral("\\Firma.bmp")), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    m_dialogo = std::make_unique<ObtenerFirma>(m_puesto->entorno, m_escaner);
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) { hijo<QPushButton>(&pad, "Command2")->click(); });
    m_dialogo->obtenerPad();
    QVERIFY(m_dialogo->imagenVista().isNull());
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.bmp"))));
}

void TstCapturaFirma::archivoReduceYCancelarNoCambia() {
    const QString archivo = m_puesto->est.local(QStringLiteral("C:\\Firmas\\firma.gif"));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Firmas\\firma.gif"), QByteArray()));
    // Qt may have no GIF writer, so PNG data under the .gif name is accepted as well.
    QVERIFY(lisa(640, 200, Qt::darkBlue).save(archivo, "gif") ||
            lisa(640, 200, Qt::darkBlue).save(archivo, "png"));
    // The scripted chooser returns this path; titulosArchivo records each chooser title shown.
    m_puesto->mensajes.archivos = {archivo};
    m_dialogo->obtenerArchivo();
    QCOMPARE(m_puesto->mensajes.titulosArchivo, QStringList{QStringLiteral("Abrir archivo gráfico")});
    // The 640 by 200 picture comes back as 598 by 186, with its shape kept.
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(598, 186));
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).size(), QSize(598, 186));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Firma")), archivo);

    // An empty answer stands for a cancelled chooser: view and saved name stay as they were.
    m_puesto->mensajes.archivos = {QString()};
    m_dialogo->obtenerArchivo();
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(598, 186));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Firma")), archivo);

    // Not a picture: the name is kept, the signature shown stays.
    const QString basura = m_puesto->est.local(QStringLiteral("C:\\Firmas\\nota.jpg"));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Firmas\\nota.jpg"), "texto"));
    m_puesto->mensajes.archivos = {basura};
    m_dialogo->obtenerArchivo();
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Firma")), basura);
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(598, 186));
    QVERIFY(QFile::exists(local(QStringLiteral("\\Firma.bmp"))));
}

void TstCapturaFirma::archivoQueNoEsArchivo_data() {
    // Adds the rows whose "fifo" column picks a FIFO or a symbolic link.
    filasEnlaceYFifo();
}

// A signature picture is read only from a regular file under the chosen name: a link or a FIFO
// ends the command like a file that is no picture, without waiting for a writer.
void TstCapturaFirma::archivoQueNoEsArchivo() {
    QFETCH(bool, fifo);
    const QString ajeno = m_puesto->est.local(QStringLiteral("C:\\Privado\\firma.png"));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Privado\\firma.png"), QByteArray()));
    QVERIFY(lisa(640, 200, Qt::darkBlue).save(ajeno, "png"));
    const QString archivo = m_puesto->est.local(QStringLiteral("C:\\Firmas\\firma.png"));
    QVERIFY(QDir().mkpath(QFileInfo(archivo).path()));
    // The readable picture lies elsewhere; the chosen name only reaches it through the link, or is
    // a FIFO.
    QVERIFY(plantar(archivo, fifo, ajeno));
    m_puesto->mensajes.archivos = {archivo};
    {
        // The watcher lives only in this scope. terminar() reports whether the command waited on
        // the FIFO.
        VigiaFifo vigia(archivo);
        m_dialogo->obtenerArchivo();
        QVERIFY2(!vigia.terminar(), "la elección esperó a quien escribiera en la FIFO");
    }
    QCOMPARE(m_puesto->mensajes.titulosArchivo.size(), 1);
    QVERIFY(m_dialogo->imagenVista().isNull());
    QVERIFY(!QFileInfo::exists(local(QStringLiteral("\\Firma.bmp"))));
    // Why, with the name chosen.
    QCOMPARE(m_puesto->mensajes.mensajes.size(), 1);
    // The reason in the message depends on the row: a FIFO is "not a common file", a link is a
    // symbolic link.
    QCOMPARE(m_puesto->mensajes.ultimoTexto(),
             QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                 .arg(archivo, fifo ? QStringLiteral("no es un archivo común")
                                    : QStringLiteral("es un enlace simbólico")));
}

void TstCapturaFirma::archivoDeTrabajoPlantado_data() {
    filasEnlaceYFifo();
}

// A link or a FIFO planted at the signature's working file is never read: the framing editor does
// not open on it, nothing waits, and the accepted signature holds nothing of the linked picture.
void TstCapturaFirma::archivoDeTrabajoPlantado() {
    QFETCH(bool, fifo);
    const QString ajeno = m_puesto->est.local(QStringLiteral("C:\\Privado\\firma.bmp"));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Privado\\firma.bmp"), QByteArray()));
    QVERIFY(Imagen(lisa(300, 100, Qt::black)).guardar(ajeno, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo));
    const QString trabajo = local(QStringLiteral("\\Firma.bmp"));
    QVERIFY(plantar(trabajo, fifo, ajeno));
    // The flag is shared by value with the script, so a script that never fires still points at a
    // live flag after this function returns.
    auto abierto = std::make_shared<bool>(false);
    AlAbrirseModal<FrmEncuadreF>(
        [abierto](FrmEncuadreF& e) {
            *abierto = true;
            e.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        },
        200);
    {
        VigiaFifo vigia(trabajo);
        m_dialogo->encuadrar();
        // Processing events for 300 ms lets an editor that opens late still set the flag before
        // the check.
        QTest::qWait(300);
        QVERIFY2(!vigia.terminar(), "el encuadre esperó a quien escribiera en la FIFO");
    }
    QVERIFY2(!*abierto, "the editor opened on a planted working file");
    QVERIFY(m_dialogo->imagenVista().isNull());
    // Accepting with nothing framed must still deliver a JPEG, all white, with nothing of the
    // black linked picture in it.
    hijo<QPushButton>(m_dialogo.get(), "Command4")->click();
    const QImage entregada = leer(local(QStringLiteral("\\Firma.jpg")));
    QVERIFY(!entregada.isNull());
    QVERIFY(todaBlanca(entregada));
}

// A picture with a transparent background is a signature on white, not on black.
void TstCapturaFirma::archivoTransparenteQuedaBlanco() {
    // Transparent everywhere except a navy band over rows 40 to 59 and columns 20 to 179. So (5,5)
    // must turn white and (100,50) must stay navy.
    QImage transparente(200, 100, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    for (int y = 40; y < 60; ++y)
        for (int x = 20; x < 180; ++x)
            transparente.setPixel(x, y, qRgba(0, 0, 128, 255));
    const QString archivo = m_puesto->est.local(QStringLiteral("C:\\Firmas\\transparente.gif"));
    QVERIFY(m_puesto->est.escribir(QStringLiteral("C:\\Firmas\\transparente.gif"), QByteArray()));
    // PNG data under a .gif name: the picture is read by its content.
    QVERIFY(transparente.save(archivo, "png"));
    m_puesto->mensajes.archivos = {archivo};
    m_dialogo->obtenerArchivo();
    const QImage vista = m_dialogo->imagenVista();
    QCOMPARE(vista.size(), QSize(200, 100));
    QCOMPARE(vista.pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(vista.pixel(100, 50), qRgb(0, 0, 128));
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).pixel(5, 5), qRgb(255, 255, 255));
}

void TstCapturaFirma::escanerConservaTamanoYFalloConservaLaFirma() {
    // Unlike a chosen file, a scanned 900 by 300 picture is kept at its own size.
    m_escaner.imagenes = {lisa(900, 300, Qt::black)};
    m_dialogo->obtenerTwain();
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(900, 300));
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).size(), QSize(900, 300));

    // A source was chosen but the scan failed: the signature obtained before stays, shown and on file.
    m_dialogo->obtenerTwain();
    QCOMPARE(m_escaner.adquisiciones, 2);
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).size(), QSize(900, 300));
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(900, 300));
}

void TstCapturaFirma::encuadrar() {
    bool abierto = false;
    AlAbrirseModal<FrmEncuadreF>(
        [&](FrmEncuadreF& e) {
            abierto = true;
            e.reject();
        },
        200);
    // No working file exists yet, so the editor must not open.
    m_dialogo->encuadrar();
    QTest::qWait(300);
    QVERIFY2(!abierto, "the editor opened without a working file");

    // Every pixel encodes its position (red x mod 256, green y), so the crop's offset can be read
    // back.
    QImage fuente(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            fuente.setPixel(x, y, qRgb(x % 256, y, 7));
    m_escaner.imagenes = {fuente};
    m_dialogo->obtenerTwain();
    AlAbrirseModal<FrmEncuadreF>([&](FrmEncuadreF& e) {
        abierto = true;
        QCOMPARE(e.windowTitle(), QStringLiteral("Firma"));
        hijo<QPushButton>(&e, "Command1")->click();
    });
    m_dialogo->encuadrar();
    QVERIFY(abierto);
    const QImage recorte = m_dialogo->imagenVista();
    // The crop is 233 by 133 and starts at (7,7) of the source: its corner (232,132) is source
    // (7+232, 7+132) = (239,139).
    QCOMPARE(recorte.size(), QSize(233, 133));
    QCOMPARE(recorte.pixel(0, 0), fuente.pixel(7, 7));
    QCOMPARE(recorte.pixel(232, 132), fuente.pixel(239, 139));
}

void TstCapturaFirma::cancelarNoEscribe() {
    m_dialogo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialogo.get()));
    // Esc rejects the dialog, and a rejected dialog writes no JPEG.
    QTest::keyClick(m_dialogo.get(), Qt::Key_Escape);
    QCOMPARE(m_dialogo->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.jpg"))));
}

void TstCapturaFirma::enterPulsaElBotonConFoco_data() {
    // -1 in "resultado" marks a row where the dialog stays open; "elegirArchivo" tells whether the
    // file chooser must have been shown.
    QTest::addColumn<QString>("foco");  // empty: no control has the focus
    QTest::addColumn<int>("resultado"); // -1: the dialog stays open
    QTest::addColumn<bool>("firmaJpg");
    QTest::addColumn<bool>("elegirArchivo");
    // Enter on "Command1" opens the chooser, which is answered empty, so the dialog stays open and
    // the script rejects it.
    QTest::newRow("obtener desde archivo") << QStringLiteral("Command1") << -1 << false << true;
    QTest::newRow("cancelar") << QStringLiteral("Command5") << int(QDialog::Rejected) << false << false;
    QTest::newRow("aceptar") << QStringLiteral("Command4") << int(QDialog::Accepted) << true << false;
    QTest::newRow("sin foco") << QString() << int(QDialog::Accepted) << true << false;
}

// Enter presses the command that has the focus; only from elsewhere does it press "Aceptar".
void TstCapturaFirma::enterPulsaElBotonConFoco() {
    QFETCH(QString, foco);
    QFETCH(int, resultado);
    QFETCH(bool, firmaJpg);
    QFETCH(bool, elegirArchivo);
    // Any chooser that opens is answered as cancelled.
    m_puesto->mensajes.archivos = {QString()};
    // The pad opens first on exec() and is cancelled here, so the dialog itself is what Enter acts
    // on.
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) { hijo<QPushButton>(&pad, "Command2")->click(); });
    bool abierto = false;
    AlAbrirseModal<ObtenerFirma>([&](ObtenerFirma& d) {
        abierto = true;
        if (foco.isEmpty()) {
            // With no widget focused, Enter goes to the dialog and presses its default button,
            // "Command4".
            if (QWidget* w = QApplication::focusWidget())
                w->clearFocus();
            QTest::keyClick(&d, Qt::Key_Return);
        } else {
            auto* boton = hijo<QPushButton>(&d, qPrintable(foco));
            boton->setFocus();
            QTest::keyClick(boton, Qt::Key_Return);
        }
        QCOMPARE(d.isVisible(), resultado == -1);
        if (d.isVisible())
            d.reject();
    });
    const int devuelto = m_dialogo->exec();
    QVERIFY(abierto);
    // A row left open was closed by reject() in the script, so its return value is not checked.
    if (resultado != -1)
        QCOMPARE(devuelto, resultado);
    QCOMPARE(QFile::exists(local(QStringLiteral("\\Firma.jpg"))), firmaJpg);
    QCOMPARE(m_puesto->mensajes.titulosArchivo.size(), elegirArchivo ? 1 : 0);
}

void TstCapturaFirma::padTrazo_data() {
    // The table shows width = 9 + stored value, so " 4" gives 13 and "0" gives 9. Values out of
    // range or negative fall back to 2 (width 11); text reads as 0.
    QTest::addColumn<QString>("guardado"); // null: no key
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("sin clave") << QString() << 11 << " 2";
    QTest::newRow("4") << QStringLiteral(" 4") << 13 << " 4";
    QTest::newRow("0") << QStringLiteral("0") << 9 << " 0";
    QTest::newRow("fuera de rango") << QStringLiteral("9") << 11 << " 2";
    QTest::newRow("negativo") << QStringLiteral("-1") << 11 << " 2";
    QTest::newRow("texto") << QStringLiteral("grueso") << 9 << " 0";
}

void TstCapturaFirma::padTrazo() {
    QFETCH(QString, guardado);
    QFETCH(int, ancho);
    QFETCH(QString, escrito);
    // A null QString leaves the key unwritten, unlike a stored empty value.
    if (!guardado.isNull())
        m_puesto->est.ini().EscribirIni(QStringLiteral("Configuracion"), QStringLiteral("Trazo"), guardado);
    FrmPad pad(m_puesto->entorno);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    QCOMPARE(pad.anchoTrazo(), ancho);
    // Written with its leading blank (reading trims it, so look at the file).
    QVERIFY(m_puesto->est.leer(QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.ini"))
                .contains("Trazo=" + escrito.toLatin1()));
    // The surface fills the width, under the tool bar, 500 twips short of the window's height.
    auto* p1 = hijo<QWidget>(&pad, "P1");
    // The height is taken from frameGeometry(), which includes the window frame: 41 pixels above
    // the surface and 33 below come off it.
    QCOMPARE(p1->geometry(), QRect(0, 41, pad.width(), pad.frameGeometry().height() - 41 - 33));
    // "Op4" picks value 4: width 13, written back as " 4".
    hijo<QToolButton>(&pad, "Op4")->click();
    QCOMPARE(pad.anchoTrazo(), 13);
    QVERIFY(m_puesto->est.leer(QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.ini")).contains("Trazo= 4"));
}

void TstCapturaFirma::padDibujarLimpiarAceptar() {
    FrmPad pad(m_puesto->entorno);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    auto* p1 = hijo<QWidget>(&pad, "P1");
    arrastrar(p1, QPoint(20, 30), QPoint(120, 30));
    QCOMPARE(pad.dibujo().pixel(70, 30), qRgb(0, 0, 0));
    // Rows 35 and 38 lie on either side of the stroke's lower edge.
    QCOMPARE(pad.dibujo().pixel(70, 30 + 5), qRgb(0, 0, 0)); // width 11: 5 each side
    QCOMPARE(pad.dibujo().pixel(70, 30 + 8), qRgb(255, 255, 255));
    // Moving without a button draws nothing.
    QTest::mouseMove(p1, QPoint(70, 100));
    QCOMPARE(pad.dibujo().pixel(70, 80), qRgb(255, 255, 255));

    // "Command1" clears the drawing to white before a new diagonal stroke from (10,10) to (40,40).
    hijo<QPushButton>(&pad, "Command1")->click();
    QVERIFY(todaBlanca(pad.dibujo()));
    arrastrar(p1, QPoint(10, 10), QPoint(40, 40));
    hijo<QPushButton>(&pad, "Command3")->click();
    QCOMPARE(pad.result(), int(QDialog::Accepted));
    const QImage guardada = leer(local(QStringLiteral("\\Firma.bmp")));
    QCOMPARE(guardada.size(), p1->size());
    // (25,25) lies on that diagonal; the saved working file has the surface's own size.
    QCOMPARE(guardada.pixel(25, 25), qRgb(0, 0, 0));
}

// The pad ends only through "Cancelar" and its close box: Esc leaves the drawing alone.
void TstCapturaFirma::escNoCierraElPad() {
    bool seguia = false;
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) {
        auto* p1 = hijo<QWidget>(&pad, "P1");
        arrastrar(p1, QPoint(20, 30), QPoint(120, 30));
        QTest::keyClick(&pad, Qt::Key_Escape);
        // Esc is sent both to the window and to a focused button, so neither path closes the pad
        // or clears it.
        QTest::keyClick(hijo<QPushButton>(&pad, "Command1"), Qt::Key_Escape);
        seguia = pad.isVisible();
        hijo<QPushButton>(&pad, "Command3")->click();
    });
    // obtenerPad() runs the pad modally; the script accepts it after the Esc presses.
    m_dialogo->obtenerPad();
    QVERIFY(seguia);
    // The stroke reached the signature.
    QVERIFY(!todaBlanca(m_dialogo->imagenVista()));
}

// Each pen-width button shows its disc at its design size: as many dark pixels as the disc has.
void TstCapturaFirma::iconosDeTrazoASuTamano() {
    // Counts pixels that are both mostly opaque and dark, the disc's ink.
    const auto oscuros = [](const QImage& imagen) {
        int n = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                n += qAlpha(imagen.pixel(x, y)) > 128 && qGray(imagen.pixel(x, y)) < 40;
        return n;
    };
    FrmPad pad(m_puesto->entorno);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    // Buttons "Op0" to "Op4" show the discs for sizes 3, 5, 7, 9 and 11.
    for (int i = 0; i < 5; ++i) {
        auto* op = hijo<QToolButton>(&pad, qPrintable(QStringLiteral("Op%1").arg(i)));
        const int disco = oscuros(Iconos::trazo(3 + 2 * i));
        QCOMPARE(oscuros(op->grab().toImage()), disco);
    }
    // A fixed count for size 11 pins the disc itself, not only its match with the button.
    QCOMPARE(oscuros(Iconos::trazo(11)), 97);
}

QTEST_MAIN(TstCapturaFirma)
#include "tst_capturafirma.moc"
