/*
 * Exercises the photo window FrmWebcam, the driver picker FrmSelectCam and the opener
 * AbridorWebcamPrograma against CamaraFalsa, whose drivers, frames and errors each test sets up.
 * MensajesGuionados records every message box instead of showing it. RelojFalso stands in for
 * time, and the tests call refrescarVista by hand to drive the preview steps. Modal dialogs are
 * answered from inside their exec() through AlAbrirseModal. The last slots run CamaraV4l2 on
 * temporary directories and /dev/null, and feed raw frames to its static conversion.
 */
#include "AbridorWebcamPrograma.h"
#include "CamaraFalsa.h"
#include "CamaraV4l2.h"
#include "FrmSelectCam.h"
#include "FrmWebcam.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "RelojFalso.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImageReader>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/videodev2.h>

// The webcam window and the driver choice on the scripted camera; the V4L2 layer where it can run
// without a camera: no capture nodes, nodes that are not cameras, and its frame conversion.
class TstWebcam : public QObject {
    Q_OBJECT
private slots:
    void init();

    void pantallaComoSuDiseno();
    void conexionAlAbrir_data();
    void conexionAlAbrir();
    void seleccionarOtroControlador();
    void seleccionarReanudaLaVista();
    void capturaTomaUnCuadroPosteriorAlClic();
    void errorDuranteLaCapturaSeMuestraYNoSigue();
    void seleccionListaLosControladores();
    void escalaQuitaElBordeYAjusta();
    void capturarGuardaElCuadro();
    void capturaFallidaNoTocaElCuadroAnterior_data();
    void capturaFallidaNoTocaElCuadroAnterior();
    void cancelarNoTocaNada();
    void errorDeLaCamaraSeMuestraUnaVez();
    void formatoYPropiedades();
    void abridorGuardaEnCarpetaPrivada();

    void v4l2SinCamaras();
    void v4l2Conversion_data();
    void v4l2Conversion();

private:
    // Builds a scripted driver with two YUYV formats: the given video size first, which the window
    // starts with, and 640x480 second. It has one integer control, "Brillo", running 0 to 255 in
    // steps of 1 with a default of 128. The format dialog is always offered; the source dialog
    // only when fuente is set.
    static CamaraFalsa::Controlador controlador(const QString& nombre, QSize video, bool fuente = true);
    // Answers the next modal dialog from inside its exec().
    static void alAbrirseModal(std::function<void(QDialog*)> f) {
        // Adapts the caller's pointer-taking lambda to the reference form AlAbrirseModal expects.
        AlAbrirseModal<QDialog>([f](QDialog& d) { f(&d); });
    }
    QAction* accion(FrmWebcam& w, const char* nombre) { return w.findChild<QAction*>(QLatin1String(nombre)); }
    // The area the video is drawn in, which the window fits to the driver's video size while a
    // driver is connected.
    QSize areaVideo(FrmWebcam& w) { return w.ventanaCaptura()->widget()->size(); }
    // Clicks "Capturar"; the frame comes with a later preview step.
    static void capturar(FrmWebcam& w);

    // Created once for the whole test object; each test's photo path lies inside it.
    QTemporaryDir m_dir;
    QString m_ruta;
    CamaraFalsa m_camara;
    MensajesGuionados m_mensajes;
    RelojFalso m_reloj;
};

CamaraFalsa::Controlador TstWebcam::controlador(const QString& nombre, QSize video, bool fuente) {
    CamaraFalsa::Controlador c;
    c.nombre = nombre;
    c.capacidades.dialogoFuente = fuente;
    c.capacidades.dialogoFormato = true;
    c.formatos = {{V4L2_PIX_FMT_YUYV, QStringLiteral("YUYV"), video},
                  {V4L2_PIX_FMT_YUYV, QStringLiteral("YUYV"), QSize(640, 480)}};
    c.controles = {{1, QStringLiteral("Brillo"), Camara::Control::Tipo::Entero, 0, 255, 1, 128, {}}};
    return c;
}

// Runs before each test. It removes any leftover photo so the file-existence checks start from
// false, replaces the camera with one connectable 320x240 driver that has a source dialog, and
// empties the recorded messages. The clock is not reset, so tests only advance it relative to
// where it stands.
void TstWebcam::init() {
    QVERIFY(m_dir.isValid());
    m_ruta = m_dir.filePath(QStringLiteral("Foto.jpg"));
    QFile::remove(m_ruta);
    m_camara = CamaraFalsa();
    m_camara.lista = {controlador(QStringLiteral("Cámara USB"), QSize(320, 240))};
    m_mensajes = MensajesGuionados();
}

void TstWebcam::capturar(FrmWebcam& w) {
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
}

void TstWebcam::pantallaComoSuDiseno() {
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    const int menu = w.findChild<QMenuBar*>()->height();
    // 10740 x 7005 twips of client area below the menu.
    QCOMPARE(w.size(), QSize(716, 467 + menu));
    QCOMPARE(w.windowTitle(), QStringLiteral("Obtener Fotografía"));
    auto* picture1 = w.findChild<QWidget*>(QStringLiteral("Picture1"));
    // Picture1 fills the right edge below the menu: x = 716 - 114 = 602, with the full client
    // height of 467.
    QCOMPARE(picture1->geometry(), QRect(716 - 114, menu, 114, 467));
    auto* command1 = w.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* command2 = w.findChild<QPushButton*>(QStringLiteral("Command2"));
    QCOMPARE(command1->geometry(), QRect(4, 4, 101, 29));
    QCOMPARE(command2->geometry(), QRect(4, 48, 101, 29));
    QCOMPARE(command1->text(), QStringLiteral("Capturar"));
    QCOMPARE(command2->text(), QStringLiteral("Cancelar"));
    QCOMPARE(command1->nextInFocusChain(), command2);

    // mnuDisplay and mnuCompression also appear in the disabled list below: their captions are
    // kept even though they are turned off.
    const QList<QPair<const char*, QString>> captions{{"mnuControl", "&Control"},
                                                      {"mnuDisplay", "&Display"},
                                                      {"mnuFormat", "&Formato"},
                                                      {"mnuSource", "Pr&opiedades"},
                                                      {"mnuCompression", "Co&mpresion"},
                                                      {"mnuSelect", "&Seleccionar webcam"},
                                                      {"mnuScale", "Esc&ala"}};
    for (const auto& [nombre, texto] : captions)
        QCOMPARE(accion(w, nombre)->text(), texto);
    QCOMPARE(accion(w, "mnuFormat")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(accion(w, "mnuSelect")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(accion(w, "mnuScale")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(accion(w, "mnuScale")->isChecked());
    // Turned off by the design, and without a counterpart here.
    for (const char* apagado : {"mnuFile", "mnuEdit", "mnuStart", "mnuPreview", "mnuAlwaysVisible", "mnuCopy",
                                "mnuDisplay", "mnuCompression"})
        QVERIFY2(!accion(w, apagado)->isEnabled(), apagado);

    FrmSelectCam s(m_camara, &w);
    QCOMPARE(s.windowTitle(), QStringLiteral("Video Source"));
    QCOMPARE(s.size(), QSize(277, 72));
    QCOMPARE(s.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->geometry(), QRect(144, 48, 60, 20));
    QCOMPARE(s.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->geometry(), QRect(208, 48, 60, 20));
    QVERIFY(s.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->isDefault());
    // Every control of the picker must lie inside its 277x72 client area.
    for (QWidget* hijo : s.findChildren<QWidget*>())
        QVERIFY2(s.rect().contains(hijo->geometry()), qPrintable(hijo->objectName()));
}

void TstWebcam::conexionAlAbrir_data() {
    QTest::addColumn<int>("controladores");
    QTest::addColumn<bool>("conecta");
    // The third row has drivers, but driver 0 refuses to connect.
    QTest::newRow("conecta el controlador 0") << 2 << true;
    QTest::newRow("ningún controlador") << 0 << false;
    QTest::newRow("el controlador 0 no conecta") << 2 << false;
}

void TstWebcam::conexionAlAbrir() {
    QFETCH(int, controladores);
    QFETCH(bool, conecta);
    m_camara.lista.clear();
    for (int i = 0; i < controladores; ++i)
        m_camara.lista << controlador(QStringLiteral("Cámara %1").arg(i), QSize(320 + i * 32, 240), false);
    if (controladores)
        m_camara.lista[0].conecta = conecta;
    m_camara.proximoCuadro = QImage(320, 240, QImage::Format_RGB32);
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    // Opening always tries driver 0 exactly once, even when the list is empty.
    QCOMPARE(m_camara.conexiones, QList<int>{0});
    QCOMPARE(w.ventanaCaptura()->windowTitle(), controladores ? QStringLiteral("Cámara 0") : QString());
    QCOMPARE(m_camara.conectada(), conecta);
    if (conecta) {
        // Fitted to the video, the preview running, the source dialog off for a driver without one.
        QCOMPARE(areaVideo(w), QSize(320, 240));
        QVERIFY(!accion(w, "mnuSource")->isEnabled());
        QVERIFY(accion(w, "mnuFormat")->isEnabled());
        QVERIFY(!m_camara.cuadroActual().isNull());
    } else {
        // An empty capture window at its first size; the menu stays as designed.
        QCOMPARE(w.ventanaCaptura()->size(), QSize(160, 120));
        QVERIFY(accion(w, "mnuSource")->isEnabled());
        QVERIFY(accion(w, "mnuFormat")->isEnabled());
    }
    // A failed connection on opening is not reported: no message is recorded in any row.
    QVERIFY(m_mensajes.mensajes.isEmpty());
}

void TstWebcam::seleccionarOtroControlador() {
    m_camara.lista = {controlador(QStringLiteral("Sin propiedades"), QSize(320, 240), false),
                      controlador(QStringLiteral("Con propiedades"), QSize(352, 288), true)};
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    QVERIFY(!accion(w, "mnuSource")->isEnabled());
    alAbrirseModal([](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("cmboSource"))->setCurrentIndex(1);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    });
    // The picker connects index 1, and the window refits to that driver's 352x288 and enables the
    // source dialog it offers.
    accion(w, "mnuSelect")->trigger();
    QCOMPARE(m_camara.conectado(), 1);
    QVERIFY(accion(w, "mnuSource")->isEnabled());
    QCOMPARE(w.ventanaCaptura()->windowTitle(), QStringLiteral("Con propiedades"));
    QCOMPARE(areaVideo(w), QSize(352, 288));

    // A driver that does not connect is reported; the one before is gone, and nothing goes on
    // naming it: the window names the driver chosen, previews nothing, and offers the menu as for
    // a driver that never connected.
    m_camara.lista[0].conecta = false;
    // The format dialog is removed from driver 1, so reselecting it shows that capabilities are
    // read again on every selection.
    m_camara.lista[1].capacidades.dialogoFormato = false;
    alAbrirseModal([](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("cmboSource"))->setCurrentIndex(1);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    });
    accion(w, "mnuSelect")->trigger();
    QVERIFY(!accion(w, "mnuFormat")->isEnabled());
    QVERIFY(w.vistaActiva());
    alAbrirseModal([](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("cmboSource"))->setCurrentIndex(0);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    });
    // Selecting driver 0 now fails. The failure is reported once, the title names driver 0, the
    // menu returns to its design state and the preview stops.
    accion(w, "mnuSelect")->trigger();
    QVERIFY(!m_camara.conectada());
    QCOMPARE(m_mensajes.mensajes.size(), 1);
    QCOMPARE(m_mensajes.mensajes.at(0).texto, QStringLiteral("No se pudo conectar el controlador 0"));
    QCOMPARE(m_mensajes.mensajes.at(0).titulo, QStringLiteral("Error"));
    QCOMPARE(w.ventanaCaptura()->windowTitle(), QStringLiteral("Sin propiedades"));
    QVERIFY(accion(w, "mnuSource")->isEnabled());
    QVERIFY(accion(w, "mnuFormat")->isEnabled());
    QVERIFY(!w.vistaActiva());
}

void TstWebcam::seleccionarReanudaLaVista() {
    // An error notice stops the preview of a camera that went away; selecting a driver again
    // brings the preview back, whatever stopped it.
    m_camara.proximoCuadro = QImage(320, 240, QImage::Format_RGB32);
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    QVERIFY(w.vistaActiva());
    // A pending error plus a disconnect imitate a camera that went away; the next preview step
    // reports the error and stops the preview.
    m_camara.errorPendiente = QStringLiteral("No such device");
    m_camara.desconectar();
    w.refrescarVista();
    QVERIFY(!w.vistaActiva());
    QCOMPARE(m_mensajes.mensajes.size(), 1);
    alAbrirseModal([](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("cmboSource"))->setCurrentIndex(0);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    });
    accion(w, "mnuSelect")->trigger();
    QVERIFY(m_camara.conectada());
    QVERIFY(w.vistaActiva());
    QVERIFY(!m_camara.cuadroActual().isNull());
    // Reconnecting does not report the old error again.
    QCOMPARE(m_mensajes.mensajes.size(), 1);
}

void TstWebcam::capturaTomaUnCuadroPosteriorAlClic() {
    // The frame waiting at the click is older than the click: the one saved comes after it.
    QImage viejo(320, 240, QImage::Format_RGB32);
    viejo.fill(Qt::red);
    QImage nuevo(320, 240, QImage::Format_RGB32);
    nuevo.fill(Qt::blue);
    m_camara.proximoCuadro = viejo;
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    capturar(w);
    // An empty next frame means the camera delivers nothing on this step, so the capture keeps
    // waiting.
    m_camara.proximoCuadro = QImage(); // the camera has nothing newer yet
    w.refrescarVista();
    QVERIFY(w.capturando());
    // Waiting: nothing closes the window meanwhile.
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    // Escape and close are both ignored while the capture is waiting for its frame.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    QVERIFY(w.isVisible());
    QVERIFY(!QFile::exists(m_ruta));
    m_camara.proximoCuadro = nuevo;
    w.refrescarVista();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The saved file is read back and compared after conversion to RGB32, since the file need not
    // keep the in-memory format.
    QCOMPARE(QImage(m_ruta).convertToFormat(QImage::Format_RGB32), nuevo);
}

void TstWebcam::errorDuranteLaCapturaSeMuestraYNoSigue() {
    m_camara.proximoCuadro = QImage(320, 240, QImage::Format_RGB32);
    {
        FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
        w.show();
        capturar(w);
        m_camara.errorPendiente = QStringLiteral("No such device");
        m_camara.desconectar();
        // The error arrives while the capture is waiting: the window closes as rejected and shows
        // the camera's own error text.
        w.refrescarVista();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(m_mensajes.mensajes.size(), 1);
        QCOMPARE(m_mensajes.mensajes.at(0).texto, QStringLiteral("No such device"));
        QVERIFY(!QFile::exists(m_ruta));
    }
    // The next opening starts clean.
    FrmWebcam otra(m_camara, m_mensajes, m_reloj, m_ruta);
    otra.show();
    otra.refrescarVista();
    QCOMPARE(m_mensajes.mensajes.size(), 1);
    QVERIFY(otra.vistaActiva());
}

void TstWebcam::seleccionListaLosControladores() {
    m_camara.lista = {controlador(QStringLiteral("Uno"), QSize(320, 240)),
                      controlador(QStringLiteral("Dos"), QSize(320, 240)),
                      controlador(QStringLiteral("Tres"), QSize(320, 240))};
    // Connecting index 1 beforehand makes the picker preselect it. That direct call is the only
    // entry in conexiones, so Cancel adds none.
    QVERIFY(m_camara.conectar(1));
    FrmSelectCam s(m_camara);
    auto* lista = s.findChild<QComboBox*>(QStringLiteral("cmboSource"));
    QCOMPARE(lista->count(), 3);
    QCOMPARE(lista->itemText(2), QStringLiteral("Tres"));
    QCOMPARE(lista->currentIndex(), 1);
    // Cancel connects nothing.
    QTest::mouseClick(s.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    QCOMPARE(m_camara.conexiones, QList<int>{1});

    // Nothing connected: nothing selected; with no driver at all "Select" only closes.
    m_camara.desconectar();
    m_camara.lista.clear();
    FrmSelectCam vacio(m_camara);
    // The spy counts conectado signals; with no drivers, Select must close the picker without
    // emitting one.
    QSignalSpy conectado(&vacio, &FrmSelectCam::conectado);
    QCOMPARE(vacio.findChild<QComboBox*>(QStringLiteral("cmboSource"))->currentIndex(), -1);
    vacio.show();
    QTest::mouseClick(vacio.findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
    QVERIFY(!vacio.isVisible());
    QCOMPARE(conectado.count(), 0);
}

void TstWebcam::escalaQuitaElBordeYAjusta() {
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    QVERIFY(w.escala());
    // With scaling on, which the checked menu item gives by default, the capture window is
    // resizable.
    QVERIFY(!(w.ventanaCaptura()->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
    accion(w, "mnuScale")->trigger();
    QVERIFY(!w.escala());
    QVERIFY(w.ventanaCaptura()->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    // With scaling off, the window's minimum and maximum sizes are equal, fixing it at the size of
    // the video.
    QCOMPARE(w.ventanaCaptura()->minimumSize(), w.ventanaCaptura()->maximumSize());
    QCOMPARE(areaVideo(w), QSize(320, 240));
    accion(w, "mnuScale")->trigger();
    QVERIFY(w.escala());
    QVERIFY(w.ventanaCaptura()->minimumSize() != w.ventanaCaptura()->maximumSize());
    // In both states the video area stays at the driver's 320x240.
    QCOMPARE(areaVideo(w), QSize(320, 240));
}

void TstWebcam::capturarGuardaElCuadro() {
    // Two rounds reuse the same path, checking that the second photo replaces the first.
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage cuadro(320, 240, QImage::Format_RGB32);
        cuadro.fill(color);
        m_camara.proximoCuadro = cuadro;
        FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
        w.show();
        capturar(w);
        // QTRY_VERIFY lets the event loop run until the window has closed, since the frame arrives
        // on a later preview step.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.fotoGuardada(), m_ruta);
        // Closing after a capture leaves the camera disconnected.
        QVERIFY(!m_camara.conectada());
        // A bitmap under the ".jpg" name, the second capture replacing the first.
        QImageReader lector(m_ruta);
        lector.setDecideFormatFromContent(true);
        QCOMPARE(lector.format(), QByteArray("bmp"));
        QCOMPARE(lector.read().convertToFormat(QImage::Format_RGB32), cuadro);
    }
}

void TstWebcam::capturaFallidaNoTocaElCuadroAnterior_data() {
    QTest::addColumn<bool>("conecta");
    QTest::newRow("ningún cuadro entregado") << true;
    QTest::newRow("el controlador no conectó") << false;
}

void TstWebcam::capturaFallidaNoTocaElCuadroAnterior() {
    QFETCH(bool, conecta);
    // A known text is written to the photo path first, so any write by a failed capture would
    // show.
    QFile anterior(m_ruta);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("cuadro anterior");
    anterior.close();
    m_camara.lista[0].conecta = conecta;
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    capturar(w);
    if (conecta) {
        // Waits for a frame newer than the click, as long as the clock allows.
        QVERIFY(w.capturando());
        // One millisecond short of EsperaCuadroMs the window still waits; at exactly
        // EsperaCuadroMs it gives up.
        m_reloj.avanzar(FrmWebcam::EsperaCuadroMs - 1);
        w.refrescarVista();
        QVERIFY(w.isVisible());
        m_reloj.avanzar(1);
        w.refrescarVista();
    }
    // The window closes all the same, saying nothing was captured.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.fotoGuardada().isEmpty());
    QVERIFY(anterior.open(QIODevice::ReadOnly));
    QCOMPARE(anterior.readAll(), QByteArray("cuadro anterior"));
}

void TstWebcam::cancelarNoTocaNada() {
    m_camara.proximoCuadro = QImage(320, 240, QImage::Format_RGB32);
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    // Command2 is "Cancelar": the window closes, saves nothing and disconnects the camera.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(w.fotoGuardada().isEmpty());
    QVERIFY(!QFile::exists(m_ruta));
    QVERIFY(!m_camara.conectada());
}

void TstWebcam::errorDeLaCamaraSeMuestraUnaVez() {
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    m_camara.errorPendiente = QStringLiteral("No such device");
    m_camara.desconectar();
    w.refrescarVista();
    // A second preview step after the same error must not add a second message.
    w.refrescarVista();
    QCOMPARE(m_mensajes.mensajes.size(), 1);
    QCOMPARE(m_mensajes.mensajes.at(0).texto, QStringLiteral("No such device"));
    QCOMPARE(m_mensajes.mensajes.at(0).titulo, QStringLiteral("Error"));
    QCOMPARE(m_mensajes.mensajes.at(0).icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes.mensajes.at(0).botones, Dialogos::Botones::Aceptar);
}

void TstWebcam::formatoYPropiedades() {
    FrmWebcam w(m_camara, m_mensajes, m_reloj, m_ruta);
    w.show();
    QCOMPARE(areaVideo(w), QSize(320, 240));
    alAbrirseModal([](QDialog* d) {
        auto* lista = d->findChild<QComboBox*>(QStringLiteral("cmbFormato"));
        // The format dialog opens on the driver's current format, index 0, and choosing index 1
        // switches to 640x480.
        QCOMPARE(lista->currentIndex(), 0);
        lista->setCurrentIndex(1);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    accion(w, "mnuFormat")->trigger();
    QCOMPARE(m_camara.tamanoVideo(), QSize(640, 480));
    QCOMPARE(areaVideo(w), QSize(640, 480));

    alAbrirseModal([](QDialog* d) {
        auto* barra = d->findChild<QSlider*>();
        QCOMPARE(barra->value(), 128);
        // The new control value reaches the camera although the dialog is left with Close, not Ok.
        barra->setValue(200);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    accion(w, "mnuSource")->trigger();
    QCOMPARE(m_camara.controles().at(0).valor, 200);
}

void TstWebcam::abridorGuardaEnCarpetaPrivada() {
    QString ruta;
    QImage cuadro(320, 240, QImage::Format_RGB32);
    cuadro.fill(Qt::green);
    m_camara.proximoCuadro = cuadro;
    QWidget propietario;
    {
        // The opener owns the private folder for its photos; its scope ends before the last check.
        AbridorWebcamPrograma abridor(m_camara, m_mensajes, m_reloj);
        alAbrirseModal([](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("FrmWebcam"));
            capturar(*qobject_cast<FrmWebcam*>(d));
        });
        ruta = abridor.abrirWebcam(propietario);
        QVERIFY(!ruta.isEmpty());
        QCOMPARE(QImage(ruta).convertToFormat(QImage::Format_RGB32), cuadro);
        // A folder of its own that only this user can enter, the same for every opening.
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        // Neither group nor others may read or enter the folder.
        QCOMPARE(carpeta.permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(abridor.rutaFoto(), ruta);

        alAbrirseModal([](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        });
        // A cancelled opening returns an empty path but leaves the earlier photo in place.
        QVERIFY(abridor.abrirWebcam(propietario).isEmpty());
        QVERIFY(QFile::exists(ruta));
    }
    // Gone with the opener.
    QVERIFY(!QFile::exists(ruta));
}

void TstWebcam::v4l2SinCamaras() {
    QTemporaryDir vacia;
    // Pointed at an empty directory, CamaraV4l2 finds no capture nodes, so every query fails.
    CamaraV4l2 sinNodos(vacia.path());
    QVERIFY(sinNodos.controladores().isEmpty());
    QVERIFY(!sinNodos.conectar(0));
    QVERIFY(!sinNodos.capacidades());
    QVERIFY(!sinNodos.leerCuadro());

    // Capture nodes that are not cameras (the null device answers ENOTTY) are not drivers.
    QVERIFY(!CamaraV4l2::esCamara(QStringLiteral("/dev/null")));
    QTemporaryDir falsos;
    // The nodes video0 and video3 leave a gap in the numbering. Both point at /dev/null, so
    // esCamara rejects them.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), falsos.filePath(QStringLiteral("video0"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), falsos.filePath(QStringLiteral("video3"))));
    CamaraV4l2 noCamaras(falsos.path());
    QVERIFY(noCamaras.controladores().isEmpty());
    QVERIFY(!noCamaras.conectar(0));
    QVERIFY(!noCamaras.conectada());
    QVERIFY(noCamaras.tamanoVideo().isEmpty());

    // The window on such a system stays empty and a capture writes nothing.
    MensajesGuionados mensajes;
    // With no usable driver the window shows nothing, and a capture closes it straight away
    // without writing a file.
    FrmWebcam w(noCamaras, mensajes, m_reloj, m_ruta);
    w.show();
    capturar(w);
    QVERIFY(!w.isVisible());
    QVERIFY(w.fotoGuardada().isEmpty());
    QVERIFY(!QFile::exists(m_ruta));
}

void TstWebcam::v4l2Conversion_data() {
    QTest::addColumn<quint32>("codigo");
    QTest::addColumn<QByteArray>("bytes");
    // The line stride in bytes; the rows that give 0 have their pixels packed with no padding.
    QTest::addColumn<int>("bytesPorLinea");
    QTest::addColumn<QList<QRgb>>("esperado"); // a frame one row high; empty: no frame
    QTest::addColumn<int>("ancho");
    using L = QList<QRgb>;
    QTest::newRow("YUYV negro y blanco") << quint32(V4L2_PIX_FMT_YUYV) << QByteArray("\x10\x80\xeb\x80", 4)
                                         << 0 << L{qRgb(0, 0, 0), qRgb(255, 255, 255)} << 2;
    QTest::newRow("YUYV rojo") << quint32(V4L2_PIX_FMT_YUYV) << QByteArray("\x51\x5a\x51\xf0", 4) << 0
                               << L{qRgb(255, 0, 0), qRgb(255, 0, 0)} << 2;
    // The RGB24 and BGR24 rows use the same bytes, so only the channel order tells them apart.
    QTest::newRow("RGB24") << quint32(V4L2_PIX_FMT_RGB24) << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << 0
                           << L{qRgb(1, 2, 3), qRgb(4, 5, 6)} << 2;
    QTest::newRow("BGR24") << quint32(V4L2_PIX_FMT_BGR24) << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << 0
                           << L{qRgb(3, 2, 1), qRgb(6, 5, 4)} << 2;
    // GREY uses one byte per pixel; a stride of 4 for two pixels makes the conversion skip the
    // rest of the line.
    QTest::newRow("gris con relleno de línea")
        << quint32(V4L2_PIX_FMT_GREY) << QByteArray("\x07\x09\x00\x00", 4) << 4
        << L{qRgb(7, 7, 7), qRgb(9, 9, 9)} << 2;
    // RGB24 needs 6 bytes for two pixels, and only 3 are given, so no frame comes out.
    QTest::newRow("cuadro corto") << quint32(V4L2_PIX_FMT_RGB24) << QByteArray("\x01\x02\x03", 3) << 0 << L{}
                                  << 2;
    // NV12 has no conversion, so the result is a null image.
    QTest::newRow("formato desconocido")
        << quint32(V4L2_PIX_FMT_NV12) << QByteArray(16, '\0') << 0 << L{} << 2;
    // A corrupt MJPEG frame gives a null image instead of a partial one.
    QTest::newRow("MJPEG dañado") << quint32(V4L2_PIX_FMT_MJPEG) << QByteArray("\xff\xd8 roto", 7) << 0 << L{}
                                  << 2;
    // Three pixels take two whole pairs; the second pair's second pixel is not shown.
    QTest::newRow("YUYV de ancho impar")
        << quint32(V4L2_PIX_FMT_YUYV) << QByteArray("\x10\x80\xeb\x80\xeb\x80\x10\x80", 8) << 0
        << L{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255)} << 3;
    // Three pixels need two whole pairs, which is 8 bytes; with 6 the frame is refused.
    QTest::newRow("YUYV de ancho impar, corto")
        << quint32(V4L2_PIX_FMT_YUYV) << QByteArray("\x10\x80\xeb\x80\xeb\x80", 6) << 0 << L{} << 3;
}

void TstWebcam::v4l2Conversion() {
    QFETCH(quint32, codigo);
    QFETCH(QByteArray, bytes);
    QFETCH(int, bytesPorLinea);
    QFETCH(QList<QRgb>, esperado);
    QFETCH(int, ancho);
    // The bytes in a block of exactly their size, so that the sanitizer build catches a read past
    // them.
    const std::vector<uchar> bloque(bytes.begin(), bytes.end());
    // The arguments are the data, its size, the V4L2 pixel code, the frame size and the stride.
    const QImage img = CamaraV4l2::convertir(bloque.data(), qsizetype(bloque.size()), codigo, QSize(ancho, 1),
                                             bytesPorLinea);
    if (esperado.isEmpty()) {
        // A null image is the only result accepted for rows that expect no frame.
        QVERIFY(img.isNull());
        return;
    }
    QCOMPARE(img.size(), QSize(ancho, 1));
    for (int x = 0; x < ancho; ++x) {
        const QRgb p = img.pixel(x, 0);
        // Integer YUV arithmetic: within one step of the exact colour.
        QVERIFY2(qAbs(qRed(p) - qRed(esperado[x])) <= 1 && qAbs(qGreen(p) - qGreen(esperado[x])) <= 1 &&
                     qAbs(qBlue(p) - qBlue(esperado[x])) <= 1,
                 qPrintable(QString::number(p, 16)));
    }
}

QTEST_MAIN(TstWebcam)
#include "tst_webcam.moc"
