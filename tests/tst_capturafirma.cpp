#include "De1.h"
#include "Entorno.h"
#include "EscanerFalso.h"
#include "EstacionTemporal.h"
#include "FrmEncuadreF.h"
#include "FrmPad.h"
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

QImage lisa(int ancho, int alto, QColor color) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    return imagen;
}

QImage leer(const QString& ruta) {
    Imagen imagen;
    imagen.cargar(ruta);
    return imagen.imagen();
}

bool todaBlanca(const QImage& imagen) {
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (imagen.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return !imagen.isNull();
}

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
    void escanerConservaTamanoYFalloNoDejaArchivo();
    void encuadrar();
    void cancelarNoEscribe();

    void padTrazo_data();
    void padTrazo();
    void padDibujarLimpiarAceptar();

private:
    QString local(const QString& archivo) { return m_puesto->est.estacion().enPrograma(archivo); }
    template <typename T> T* hijo(QObject* o, const char* nombre) {
        return o->findChild<T*>(QString::fromLatin1(nombre));
    }

    std::unique_ptr<Puesto> m_puesto;
    EscanerFalso m_escaner;
    std::unique_ptr<ObtenerFirma> m_dialogo;
};

void TstCapturaFirma::init() {
    m_puesto = std::make_unique<Puesto>();
    QVERIFY(m_puesto->est.valida());
    m_escaner = EscanerFalso();
    m_dialogo = std::make_unique<ObtenerFirma>(m_puesto->entorno, m_escaner);
}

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
    QVERIFY(hijo<QWidget>(m_dialogo.get(), "Command2")->geometry().top() >= ventana.bottom());
    QVERIFY(hijo<QPushButton>(m_dialogo.get(), "Command4")->isDefault());
}

void TstCapturaFirma::abrirMuestraElPadPrimeroYAceptarGuardaLaVista() {
    bool padPrimero = false;
    AlAbrirseModal<FrmPad>([&](FrmPad& pad) {
        padPrimero = !m_dialogo->isVisible();
        QCOMPARE(pad.windowTitle(), QStringLiteral("Editor de firmas"));
        hijo<QPushButton>(&pad, "Command3")->click();
    });
    QImage vista;
    AlAbrirseModal<ObtenerFirma>([&](ObtenerFirma& d) {
        vista = d.imagenVista();
        QTest::keyClick(&d, Qt::Key_Return);
    });
    QCOMPARE(m_dialogo->exec(), int(QDialog::Accepted));
    QVERIFY(padPrimero);
    // An empty pad gives a white signature no wider than 700.
    QVERIFY(todaBlanca(vista));
    QVERIFY(vista.width() <= 700);
    const QImage guardada = leer(local(QStringLiteral("\\Firma.jpg")));
    QCOMPARE(guardada.size(), QSize(233, 133));
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.bmp"))));
}

void TstCapturaFirma::padAnchoSeReduceA700() {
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
    QVERIFY(lisa(640, 200, Qt::darkBlue).save(archivo, "gif") ||
            lisa(640, 200, Qt::darkBlue).save(archivo, "png"));
    m_puesto->mensajes.archivos = {archivo};
    m_dialogo->obtenerArchivo();
    QCOMPARE(m_puesto->mensajes.titulosArchivo, QStringList{QStringLiteral("Abrir archivo gráfico")});
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(598, 186));
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).size(), QSize(598, 186));
    QCOMPARE(m_puesto->est.ini().LeerIni(QStringLiteral("Imagenes"), QStringLiteral("Firma")), archivo);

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

void TstCapturaFirma::escanerConservaTamanoYFalloNoDejaArchivo() {
    m_escaner.imagenes = {lisa(900, 300, Qt::black)};
    m_dialogo->obtenerTwain();
    QCOMPARE(m_dialogo->imagenVista().size(), QSize(900, 300));
    QCOMPARE(leer(local(QStringLiteral("\\Firma.bmp"))).size(), QSize(900, 300));

    m_dialogo->obtenerTwain();
    QCOMPARE(m_escaner.adquisiciones, 2);
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.bmp"))));
    QVERIFY(m_dialogo->imagenVista().isNull());
}

void TstCapturaFirma::encuadrar() {
    bool abierto = false;
    AlAbrirseModal<FrmEncuadreF>(
        [&](FrmEncuadreF& e) {
            abierto = true;
            e.reject();
        },
        200);
    m_dialogo->encuadrar();
    QTest::qWait(300);
    QVERIFY2(!abierto, "the editor opened without a working file");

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
    QCOMPARE(recorte.size(), QSize(233, 133));
    QCOMPARE(recorte.pixel(0, 0), fuente.pixel(7, 7));
    QCOMPARE(recorte.pixel(232, 132), fuente.pixel(239, 139));
}

void TstCapturaFirma::cancelarNoEscribe() {
    m_dialogo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialogo.get()));
    QTest::keyClick(m_dialogo.get(), Qt::Key_Escape);
    QCOMPARE(m_dialogo->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(local(QStringLiteral("\\Firma.jpg"))));
}

void TstCapturaFirma::padTrazo_data() {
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
    QCOMPARE(p1->geometry(), QRect(0, 41, pad.width(), pad.frameGeometry().height() - 41 - 33));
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
    QCOMPARE(pad.dibujo().pixel(70, 30 + 5), qRgb(0, 0, 0)); // width 11: 5 each side
    QCOMPARE(pad.dibujo().pixel(70, 30 + 8), qRgb(255, 255, 255));
    // Moving without a button draws nothing.
    QTest::mouseMove(p1, QPoint(70, 100));
    QCOMPARE(pad.dibujo().pixel(70, 80), qRgb(255, 255, 255));

    hijo<QPushButton>(&pad, "Command1")->click();
    QVERIFY(todaBlanca(pad.dibujo()));
    arrastrar(p1, QPoint(10, 10), QPoint(40, 40));
    hijo<QPushButton>(&pad, "Command3")->click();
    QCOMPARE(pad.result(), int(QDialog::Accepted));
    const QImage guardada = leer(local(QStringLiteral("\\Firma.bmp")));
    QCOMPARE(guardada.size(), p1->size());
    QCOMPARE(guardada.pixel(25, 25), qRgb(0, 0, 0));
}

QTEST_MAIN(TstCapturaFirma)
#include "tst_capturafirma.moc"
