#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "ImagenesPersonas.h"
#include "LectorHuellasFalso.h"
#include "MensajesGuionados.h"
#include "ModalGuionado.h"
#include "ObtenerHuella.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include "Puesto.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The fingerprint dialog on the scripted reader and the fake clock: the ten rounds with the lamp,
// the processing blink, the hand-off file taken from the reader's own sample, cancel in every form,
// a reader that does not start and a scan that has to be taken again.
class TstObtenerHuella : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pantallaComoSuDiseno();
    void lamparaPorRondas();
    void muestraALaRonda_data();
    void muestraALaRonda();
    void archivoSaleDeLaMuestraDelLector();
    void cancelarMientrasEspera_data();
    void cancelarMientrasEspera();
    void nadaLaDetieneMientrasProcesa();
    void lectorQueNoInicia_data();
    void lectorQueNoInicia();
    void escaneoPobreSeReintentaEnLasMismasRondas();
    void huellaQueNoSePuedeGuardarLoDice();

private:
    // Opens the dialog and waits until it is looking for a finger.
    void abrir();
    void avanzar(qint64 ms) {
        m_puesto->reloj.avanzar(ms);
        m_dialogo->tick();
    }
    // Advances until the clock reads `ms` since the capture began.
    void hasta(qint64 ms) { avanzar(ms - m_puesto->reloj.milisegundos()); }
    // The hand-off file, as the program names it and as it lies on disk.
    QString huellaWindows() const {
        return m_puesto->est.estacion().carpetaProgramaWindows() + ArchivosCaptura::Huella;
    }
    QString archivo() const { return m_puesto->est.estacion().enPrograma(ArchivosCaptura::Huella); }
    QLabel* etiqueta(const char* nombre) { return m_dialogo->findChild<QLabel*>(QLatin1String(nombre)); }
    QPushButton* cancelar() { return m_dialogo->findChild<QPushButton*>(QStringLiteral("Command1")); }
    static QImage muestraDePrueba();

    std::unique_ptr<Puesto> m_puesto;
    std::unique_ptr<LectorHuellasFalso> m_lector;
    std::unique_ptr<ObtenerHuella> m_dialogo;
};

void TstObtenerHuella::init() {
    m_puesto = std::make_unique<Puesto>();
    QVERIFY(m_puesto->est.valida());
    m_lector = std::make_unique<LectorHuellasFalso>();
    m_dialogo = std::make_unique<ObtenerHuella>(m_puesto->entorno, *m_lector);
}

void TstObtenerHuella::cleanup() {
    m_dialogo.reset();
    m_lector.reset();
    // No message box, whatever happened.
    QVERIFY(m_puesto->mensajes.mensajes.isEmpty());
}

void TstObtenerHuella::abrir() {
    m_dialogo->show();
    QTRY_COMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Esperando);
    QCOMPARE(m_dialogo->ronda(), 1);
}

QImage TstObtenerHuella::muestraDePrueba() {
    // Taller than wide, left half black and right half mid grey: where each lands in the saved
    // file tells whether the file came from this sample and how it was fitted.
    QImage m(150, 200, QImage::Format_Grayscale8);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            m.scanLine(y)[x] = x < 75 ? 0 : 128;
    return m;
}

void TstObtenerHuella::pantallaComoSuDiseno() {
    abrir();
    // 7725 x 2355 twips of client area; the print box 2055 twips square at 150, 180.
    QCOMPARE(m_dialogo->size(), QSize(515, 157));
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral(" "));
    QVERIFY(!(m_dialogo->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(m_dialogo->findChild<QWidget*>(QStringLiteral("PicHuella"))->geometry(),
             QRect(10, 12, 137, 137));
    QCOMPARE(cancelar()->geometry(), QRect(408, 122, 101, 21));
    QCOMPARE(cancelar()->text(), QStringLiteral("Cancelar"));
    QCOMPARE(m_dialogo->findChild<QWidget*>(QStringLiteral("Shape2"))->geometry(), QRect(476, 8, 15, 17));
    QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Leyendo huella dactilar..."));
    QCOMPARE(etiqueta("LblTitulo")->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    QVERIFY(etiqueta("LblTitulo")->font().bold());
    QVERIFY(!etiqueta("Image1")->isVisible());

    // Every text, the error texts included, wholly inside its label and the label inside the form.
    const QStringList descripciones{
        etiqueta("LblDescripcion")->text(),
        QStringLiteral(
            "Asegúrese de que el lector se encuentra correctamente instalado en alguno de los puertos "
            "USB de su pc y que los drivers se encuentran instalados.")};
    QLabel* d = etiqueta("LblDescripcion");
    for (const QString& t : descripciones) {
        const QRect necesario =
            QFontMetrics(d->font()).boundingRect(QRect(0, 0, d->width(), 1000), Qt::TextWordWrap, t);
        QVERIFY2(necesario.height() <= d->height(), qPrintable(QString::number(necesario.height())));
    }
    for (const char* n : {"LblTitulo", "LblDescripcion"})
        QVERIFY(m_dialogo->rect().contains(etiqueta(n)->geometry()));
    // The titles on one line.
    QLabel* titulo = etiqueta("LblTitulo");
    for (const QString& t : {titulo->text(), QStringLiteral("Error al inicilalizar el lector."),
                             QStringLiteral("Procesando huella")})
        QVERIFY2(QFontMetrics(titulo->font()).horizontalAdvance(t) <= titulo->width(), qPrintable(t));
}

void TstObtenerHuella::lamparaPorRondas() {
    abrir();
    // Each round: red for 100 ms, dark red for the other 500; the next round starts red again.
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoBrillante);
    hasta(99);
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoBrillante);
    hasta(100);
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoOscuro);
    hasta(599);
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoOscuro);
    QCOMPARE(m_dialogo->ronda(), 1);
    hasta(600);
    QCOMPARE(m_dialogo->ronda(), 2);
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoBrillante);
    // A stalled loop catches up: the rounds are counted from the clock, not from the ticks.
    hasta(5450);
    QCOMPARE(m_dialogo->ronda(), 10);
    QVERIFY(m_dialogo->isVisible());
    hasta(5999);
    QVERIFY(m_dialogo->isVisible());
    hasta(6000);
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Cerrando);
    QTRY_VERIFY(!m_dialogo->isVisible());
    QCOMPARE(m_dialogo->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(archivo()));
    QCOMPARE(m_lector->detenciones(), 1);
}

void TstObtenerHuella::muestraALaRonda_data() {
    QTest::addColumn<qint64>("dedoEn");
    QTest::addColumn<bool>("tomada");
    QTest::newRow("primera ronda") << qint64(0) << true;
    QTest::newRow("lista justo para la décima mirada") << qint64(5399) << true;
    QTest::newRow("después de la décima mirada") << qint64(5401) << false;
}

void TstObtenerHuella::muestraALaRonda() {
    QFETCH(qint64, dedoEn);
    QFETCH(bool, tomada);
    abrir();
    hasta(dedoEn);
    m_lector->ponerDedo(muestraDePrueba());
    QTRY_VERIFY(m_lector->muestraLista());
    // The sample is noticed at the start of the next round only.
    const qint64 mirada = (dedoEn / ObtenerHuella::DuracionRondaMs + 1) * ObtenerHuella::DuracionRondaMs;
    hasta(mirada - 1);
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Esperando);
    hasta(mirada);
    if (!tomada) {
        QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Cerrando);
        QTRY_VERIFY(!m_dialogo->isVisible());
        QVERIFY(!QFile::exists(archivo()));
        return;
    }
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Procesando);
    QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Procesando huella"));
    QVERIFY(!cancelar()->isEnabled());
    // About 1.3 s of blinking, then the file and the dialog closes by itself.
    avanzar(ObtenerHuella::ParpadeoMs - 1);
    QVERIFY(!QFile::exists(archivo()));
    avanzar(1);
    QVERIFY(QFile::exists(archivo()));
    QCOMPARE(m_dialogo->colorLampara(), ObtenerHuella::RojoOscuro);
    QTRY_VERIFY(!m_dialogo->isVisible());
    QCOMPARE(m_dialogo->result(), int(QDialog::Accepted));
    QCOMPARE(QImage(archivo()).size(), QSize(137, 137));
}

void TstObtenerHuella::archivoSaleDeLaMuestraDelLector() {
    // An earlier file is replaced whole.
    QVERIFY(m_puesto->est.escribir(huellaWindows(), QByteArray(5000, 'x')));
    abrir();
    m_lector->ponerDedo(muestraDePrueba());
    QTRY_VERIFY(m_lector->muestraLista());
    hasta(600);
    // The lamp flickers: ten slow switches, then sixty quick ones.
    QList<QColor> colores;
    for (int t = 0; t < ObtenerHuella::ParpadeoMs; t += 10) {
        colores << m_dialogo->colorLampara();
        avanzar(10);
    }
    int cambios = 0;
    for (int i = 1; i < colores.size(); ++i)
        cambios += colores.at(i) != colores.at(i - 1);
    QCOMPARE(cambios, 69); // the first switch happens as processing begins
    QTRY_VERIFY(!m_dialogo->isVisible());

    QImageReader lector(archivo());
    QCOMPARE(lector.format(), QByteArray("bmp"));
    const QImage h = lector.read();
    QCOMPARE(h.size(), QSize(137, 137));
    // 150 x 200 fitted into 137 x 137 is about 103 x 137, centred: the print box's own colour on
    // both sides, the sample's black left half and grey right half in between.
    const QColor fondo =
        m_dialogo->findChild<QWidget*>(QStringLiteral("PicHuella"))->palette().color(QPalette::Base);
    QCOMPARE(h.pixelColor(3, 68), fondo);
    QCOMPARE(h.pixelColor(133, 68), fondo);
    QVERIFY(qGray(h.pixel(40, 68)) < 10);
    QVERIFY(qAbs(qGray(h.pixel(96, 68)) - 128) < 10);
    // What the print box shows is what was saved.
    QCOMPARE(etiqueta("PicHuella")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             h.convertToFormat(QImage::Format_RGB32));
}

void TstObtenerHuella::cancelarMientrasEspera_data() {
    QTest::addColumn<int>("como");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("cierre de la ventana") << 2;
}

void TstObtenerHuella::cancelarMientrasEspera() {
    QFETCH(int, como);
    QVERIFY(m_puesto->est.escribir(huellaWindows(), "anterior"));
    abrir();
    hasta(1300);
    if (como == 0)
        QTest::mouseClick(cancelar(), Qt::LeftButton);
    else if (como == 1)
        QTest::keyClick(m_dialogo.get(), Qt::Key_Escape);
    else
        m_dialogo->close();
    // At once, without waiting for the clock.
    QTRY_VERIFY(!m_dialogo->isVisible());
    QCOMPARE(m_dialogo->result(), int(QDialog::Rejected));
    QCOMPARE(m_lector->detenciones(), 1);
    QVERIFY(!m_lector->esperando());
    // A finger arriving now changes nothing.
    m_lector->ponerDedo(muestraDePrueba());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_puesto->est.leer(huellaWindows()), QByteArray("anterior"));

    // The next opening waits for a finger again, from its own first round.
    abrir();
    QCOMPARE(m_lector->capturas(), 2);
    QVERIFY(m_lector->esperando());
    QCOMPARE(cancelar()->isEnabled(), true);
}

void TstObtenerHuella::nadaLaDetieneMientrasProcesa() {
    abrir();
    m_lector->ponerDedo(muestraDePrueba());
    QTRY_VERIFY(m_lector->muestraLista());
    hasta(600);
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Procesando);
    QTest::keyClick(m_dialogo.get(), Qt::Key_Escape);
    m_dialogo->close();
    m_dialogo->reject();
    QTest::mouseClick(cancelar(), Qt::LeftButton);
    QVERIFY(m_dialogo->isVisible());
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Procesando);
    avanzar(ObtenerHuella::ParpadeoMs);
    QTRY_VERIFY(!m_dialogo->isVisible());
    QCOMPARE(m_dialogo->result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(archivo()));
}

void TstObtenerHuella::lectorQueNoInicia_data() {
    QTest::addColumn<bool>("alAbrir");
    QTest::newRow("estado distinto de 0 al abrir") << true;
    QTest::newRow("falla después de abrir") << false;
}

void TstObtenerHuella::lectorQueNoInicia() {
    QFETCH(bool, alAbrir);
    if (alAbrir)
        m_lector->fijarEstado(1);
    abrir();
    if (!alAbrir) {
        hasta(700);
        m_lector->fallar(false);
        QTRY_COMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Error al inicilalizar el lector."));
    }
    QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Error al inicilalizar el lector."));
    QCOMPARE(etiqueta("LblTitulo")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(etiqueta("LblDescripcion")->text().startsWith(QStringLiteral("Asegúrese de que el lector")));
    QVERIFY(etiqueta("Image1")->isVisible());
    QVERIFY(!etiqueta("PicHuella")->isVisible());
    // The rounds run all the same, and the dialog closes by itself, without a file.
    hasta(5999);
    QCOMPARE(m_dialogo->ronda(), 10);
    QVERIFY(m_dialogo->isVisible());
    hasta(6000);
    QTRY_VERIFY(!m_dialogo->isVisible());
    QVERIFY(!QFile::exists(archivo()));

    // The next opening starts from the design again.
    m_lector->fijarEstado(0);
    abrir();
    QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Leyendo huella dactilar..."));
    QCOMPARE(etiqueta("LblTitulo")->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    QVERIFY(!etiqueta("Image1")->isVisible());
    QVERIFY(etiqueta("PicHuella")->isVisible());
}

void TstObtenerHuella::escaneoPobreSeReintentaEnLasMismasRondas() {
    abrir();
    hasta(1000);
    m_lector->fallar(true);
    QTRY_COMPARE(m_lector->capturas(), 2);
    QVERIFY(m_lector->esperando());
    QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Leyendo huella dactilar..."));
    // The rounds go on where they were.
    hasta(1200);
    QCOMPARE(m_dialogo->ronda(), 3);
    m_lector->ponerDedo(muestraDePrueba());
    QTRY_VERIFY(m_lector->muestraLista());
    hasta(1800);
    QCOMPARE(m_dialogo->fase(), ObtenerHuella::Fase::Procesando);
    avanzar(ObtenerHuella::ParpadeoMs);
    QTRY_VERIFY(!m_dialogo->isVisible());
    QVERIFY(QFile::exists(archivo()));
}

// The program folder cannot take the file (a folder stands at its name): the operator is told, as
// the photograph and signature dialogs tell it, and the dialog, still open, waits for a finger
// again. Once the folder takes it, the next finger gives the file. Run modally, as the person
// dialog runs it.
void TstObtenerHuella::huellaQueNoSePuedeGuardarLoDice() {
    QVERIFY(QDir().mkpath(archivo()));
    bool corrio = false;
    AlAbrirseModal<ObtenerHuella>([&](ObtenerHuella& d) {
        corrio = true;
        QTRY_COMPARE(d.fase(), ObtenerHuella::Fase::Esperando);
        m_lector->ponerDedo(muestraDePrueba());
        QTRY_VERIFY(m_lector->muestraLista());
        hasta(600);
        QCOMPARE(d.fase(), ObtenerHuella::Fase::Procesando);
        avanzar(ObtenerHuella::ParpadeoMs);
        QCOMPARE(m_puesto->mensajes.mensajes.size(), 1);
        const MensajesGuionados::Mensaje aviso = m_puesto->mensajes.mensajes.first();
        QCOMPARE(aviso.texto, QStringLiteral("No se pudo guardar la huella en ") + archivo());
        QCOMPARE(aviso.icono, Dialogos::Icono::Critico);
        QCOMPARE(aviso.titulo, QString());
        m_puesto->mensajes.mensajes.clear();
        // Waiting again from the first round, as when it opened, Cancelar usable.
        QVERIFY(d.isVisible());
        QCOMPARE(d.fase(), ObtenerHuella::Fase::Esperando);
        QCOMPARE(d.ronda(), 1);
        QVERIFY(m_lector->esperando());
        QVERIFY(cancelar()->isEnabled());
        QCOMPARE(etiqueta("LblTitulo")->text(), QStringLiteral("Leyendo huella dactilar..."));
        QCOMPARE(d.colorLampara(), ObtenerHuella::RojoBrillante);
        QVERIFY(QFileInfo(archivo()).isDir());

        QVERIFY(QDir(archivo()).removeRecursively());
        const qint64 inicio = m_puesto->reloj.milisegundos();
        m_lector->ponerDedo(muestraDePrueba());
        QTRY_VERIFY(m_lector->muestraLista());
        avanzar(inicio + 600 - m_puesto->reloj.milisegundos());
        QCOMPARE(d.fase(), ObtenerHuella::Fase::Procesando);
        avanzar(ObtenerHuella::ParpadeoMs);
    });
    QCOMPARE(m_dialogo->exec(), int(QDialog::Accepted));
    QVERIFY(corrio);
    QCOMPARE(QImage(archivo()).size(), QSize(137, 137));
}

QTEST_MAIN(TstObtenerHuella)
#include "tst_obtenerhuella.moc"
