/*
 * Checks the program's helper procedures under QtTest: proper-case names, which drive images are
 * taken from, playing sounds from the program folder, clearing a file's read-only attribute, the
 * stay-on-top toggle, and how the dialogs show text, read in Spanish and resist the window
 * system's close. Tests that use Windows-style paths build them inside an EstacionTemporal, whose
 * local() gives the matching local file and whose escribir() creates it. Dialog tests arm a timer
 * or a zero-delay single shot before the blocking call, because exec() and the dialog helpers
 * return only once something inside their event loop closes the window.
 */
#include "Dialogos.h"
#include "EstacionTemporal.h"
#include "Module1.h"
#include "Multimedia.h"
#include "Pantalla.h"
#include "SinCierreExterno.h"
#include "Sistema.h"
#include "SonidoEfecto.h"
#include "SonidoFalso.h"
#include "TraduccionQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

// Each private slot is a QtTest test function; a slot ending in _data supplies the rows that its
// namesake reads with QFETCH, one run per row.
class TstProcedimientos : public QObject {
    Q_OBJECT
private slots:
    void nombrePropio_data();
    void nombrePropio();
    void unidadImagenes_data();
    void unidadImagenes();
    void reproducirSonidoEnCarpetaPrograma();
    void reproducirSonidoArchivoAusenteCalla();
    void sonidoEfectoSinArchivoNoFalla();
    void quitarAtributos();
    void siempreVisibleNoMueveNiRedimensiona();
    void siempreVisibleNoTerminaElDialogoModal();
    void mensajeMuestraElTextoTalCual();
    void dialogosDeQtEnEspanol_data();
    void dialogosDeQtEnEspanol();
    void ventanaSinBordeNoLaCierraElSistema();
};

// Rows pair an input with the expected NombrePropio result: each word gets its first letter up and
// the rest down, accented letters included, while a one-letter word stays lower-case even at the
// start ("Y LUEGO" gives "y Luego"). Blanks at both ends are trimmed, but runs of blanks inside
// are kept as typed.
void TstProcedimientos::nombrePropio_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("blancos dobles interiores") << "  juan  PEREZ y de la rosa "
                                               << "Juan  Perez y De La Rosa";
    QTest::newRow("una letra") << "a"
                               << "a";
    QTest::newRow("una letra al principio") << "Y LUEGO"
                                            << "y Luego";
    QTest::newRow("dos letras") << "de LA"
                                << "De La";
    QTest::newRow("acentos") << "JOSÉ ÑANDÚ"
                             << "José Ñandú";
    // Only blanks are trimmed: a text made of nothing but blanks ends empty, while the tab and CR
    // at the edges of the last row survive.
    QTest::newRow("solo blancos") << "   "
                                  << "";
    QTest::newRow("vacio") << ""
                           << "";
    QTest::newRow("tres blancos seguidos") << "ana   MARIA"
                                           << "Ana   Maria";
    // Only blanks split the text into words; inside one a tab, CR or LF starts a capitalised word
    // too, as the platform's proper case does.
    QTest::newRow("tabulador") << "ana\tmaria"
                               << "Ana\tMaria";
    QTest::newRow("fin de linea") << "SAN\r\nJUAN de\nla rosa"
                                  << "San\r\nJuan De\nLa Rosa";
    // "y\t" is two characters long: not a one-letter word.
    QTest::newRow("separadores al borde") << "\tjose\r y\t"
                                          << "\tJose\r Y\t";
}

void TstProcedimientos::nombrePropio() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(NombrePropio(texto), esperado);
}

// Only an upper-case F drive gives "F:", with surrounding blanks ignored; a lower-case f, another
// drive, a network path or a bare "F" without its colon all fall back to "C:".
void TstProcedimientos::unidadImagenes_data() {
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("unidad F") << "F:\\Zunderbalk\\EVX"
                              << "F:";
    QTest::newRow("unidad F con blancos") << "  F:\\EVX  "
                                          << "F:";
    QTest::newRow("f minuscula") << "f:\\Zunderbalk\\EVX"
                                 << "C:";
    QTest::newRow("unidad C") << "C:\\Zunderbalk\\EVX"
                              << "C:";
    QTest::newRow("unidad D") << "D:\\EVX"
                              << "C:";
    QTest::newRow("ruta de red") << "\\\\servidor\\EVX"
                                 << "C:";
    QTest::newRow("solo F") << "F"
                            << "C:";
}

void TstProcedimientos::unidadImagenes() {
    QFETCH(QString, carpeta);
    QFETCH(QString, esperado);
    QCOMPARE(UnidadImagenes(carpeta), esperado);
    // The folder is also passed through an EstacionTemporal built from it, and est.estacion() must
    // give the same drive.
    EstacionTemporal est(carpeta);
    QCOMPARE(UnidadImagenes(est.estacion()), esperado);
}

// ReproducirSonido returns 1 when the named file exists in the station's program folder, and it
// hands the player that file's local path; the fake player only records each path it receives.
void TstProcedimientos::reproducirSonidoEnCarpetaPrograma() {
    EstacionTemporal est;
    // Only the path that reaches the player is compared, so the body just has to exist.
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Bien.wav"), QByteArray("RIFF")));
    SonidoFalso sonido;
    QCOMPARE(ReproducirSonido(sonido, est.estacion(), QStringLiteral("Bien.wav")), 1);
    QCOMPARE(sonido.reproducidos(),
             QStringList{QFileInfo(est.local(QStringLiteral("C:\\Zunderbalk\\EVX\\Bien.wav"))).filePath()});
    // The recorded path must name an existing file, not merely a string built from the station.
    QVERIFY(QFileInfo(sonido.reproducidos().first()).isFile());
}

void TstProcedimientos::reproducirSonidoArchivoAusenteCalla() {
    EstacionTemporal est;
    SonidoFalso sonido;
    // A missing file gives 0, and the player is not called at all.
    QCOMPARE(ReproducirSonido(sonido, est.estacion(), QStringLiteral("Bien.wav")), 0);
    QVERIFY(sonido.reproducidos().isEmpty());
}

void TstProcedimientos::sonidoEfectoSinArchivoNoFalla() {
    // The real backend with nothing to play, and with a file that is not a sound: no device is
    // needed and nothing is thrown or reported.
    EstacionTemporal est;
    const QString basura = est.local(QStringLiteral("C:\\Zunderbalk\\EVX\\Mal.wav"));
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Mal.wav"), QByteArray("no es un sonido")));
    SonidoEfecto sonido;
    sonido.reproducir(est.local(QStringLiteral("C:\\Zunderbalk\\EVX\\NoEsta.wav")));
    QVERIFY(sonido.findChildren<QObject*>().isEmpty()); // nothing opened for a missing file
    sonido.reproducir(basura);
    // Gives the event loop 50 ms after the non-sound file is handed over; the test passes as long
    // as nothing fails in that time.
    QTest::qWait(50);
}

// Round trip of the read-only attribute: a fresh file starts writable, marcarSoloLectura takes
// away its owner write bit, and QuitarAtributos gives the bit back and returns the path it was
// given.
void TstProcedimientos::quitarAtributos() {
    EstacionTemporal est;
    const QString ruta = est.local(QStringLiteral("C:\\Templates\\~pha\\~pha$00000001.pha"));
    QVERIFY(est.escribir(QStringLiteral("C:\\Templates\\~pha\\~pha$00000001.pha"), QByteArray("x")));
    QVERIFY(!Estacion::esSoloLectura(ruta));
    QVERIFY(Estacion::marcarSoloLectura(ruta));
    // The attribute is the file's owner write bit, whoever asks: root may write anyway, yet the
    // file is read-only all the same.
    QVERIFY(!(QFile::permissions(ruta) & QFile::WriteOwner));
    QVERIFY(Estacion::esSoloLectura(ruta));
    QCOMPARE(QuitarAtributos(ruta), ruta);
    QVERIFY(QFile::permissions(ruta) & QFile::WriteOwner);
    QVERIFY(!Estacion::esSoloLectura(ruta));
    QFile f(ruta);
    // Opening the file for writing shows the bit really allows writing again, beyond the flag
    // reading back as set.
    QVERIFY(f.open(QIODevice::WriteOnly));

    // A missing path is returned as given, and no file is created for it.
    const QString ausente = est.local(QStringLiteral("C:\\NoEsta.pha"));
    QCOMPARE(QuitarAtributos(ausente), ausente);
    QVERIFY(!QFileInfo::exists(ausente));
}

// Qt's setWindowFlags hides a widget, so these checks catch a toggle that leaves a shown window
// hidden or moved, in either direction.
void TstProcedimientos::siempreVisibleNoMueveNiRedimensiona() {
    QWidget ventana;
    ventana.setGeometry(120, 90, 300, 200);
    ventana.show();
    // The geometry is read only after the window is exposed, so the window manager's placement is
    // already part of antes.
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const QRect antes = ventana.geometry();
    SiempreVisible(&ventana, true);
    QVERIFY(ventana.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(ventana.isVisible());
    QCOMPARE(ventana.geometry(), antes);
    SiempreVisible(&ventana, false);
    QVERIFY(!ventana.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(ventana.isVisible());
    QCOMPARE(ventana.geometry(), antes);

    // A window that was never shown gets the flag, but the toggle must not show it.
    QWidget oculta;
    SiempreVisible(&oculta, true);
    QVERIFY(oculta.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!oculta.isVisible());
}

void TstProcedimientos::siempreVisibleNoTerminaElDialogoModal() {
    // A dialog puts itself on top from inside its exec(): hiding it on the way would end exec().
    QDialog dialogo;
    dialogo.resize(200, 100);
    bool seguia = false;
    // The zero-delay shot fires once exec() has started its loop, so the flag is set from inside
    // the modal run.
    QTimer::singleShot(0, &dialogo, [&] {
        SiempreVisible(&dialogo, true);
        // The check 50 ms later records whether the dialog outlived the toggle; reject() then ends
        // exec(), which must return Rejected.
        QTimer::singleShot(50, &dialogo, [&] {
            seguia = dialogo.isVisible();
            dialogo.reject();
        });
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Rejected));
    QVERIFY(seguia);
    QVERIFY(dialogo.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The flag must also reach the native window, not only the widget's flags.
    QVERIFY(dialogo.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TstProcedimientos::mensajeMuestraElTextoTalCual() {
    // A message may carry a name or an error from the database: markup in it is shown as typed.
    DialogosQt dialogos;
    Qt::TextFormat formato = Qt::AutoText;
    // aviso blocks until its box closes, so a 5 ms polling timer waits for the active modal
    // QMessageBox, records its text format and clicks OK to let aviso return.
    QTimer buscar;
    buscar.setInterval(5);
    QObject::connect(&buscar, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja)
            return;
        buscar.stop();
        formato = caja->textFormat();
        caja->button(QMessageBox::Ok)->click();
    });
    buscar.start();
    // The text carries an image tag; with the PlainText format it stays visible characters instead
    // of being rendered as markup.
    dialogos.aviso(nullptr, QStringLiteral("<img src=\"/etc/hostname\"> Pérez"), Dialogos::Icono::Critico);
    QCOMPARE(formato, Qt::PlainText);
}

void TstProcedimientos::dialogosDeQtEnEspanol_data() {
    QTest::addColumn<bool>("archivo");
    QTest::addColumn<QStringList>("botones");
    QTest::newRow("pedir un texto") << false
                                    << QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
    QTest::newRow("elegir un archivo")
        << true << QStringList{QStringLiteral("Abrir"), QStringLiteral("Cancelar")};
}

// Qt's own dialogs, as the program opens them, once start-up has loaded Qt's translation: their
// buttons read in Spanish (in English without it).
void TstProcedimientos::dialogosDeQtEnEspanol() {
    QFETCH(bool, archivo);
    QFETCH(QStringList, botones);
    // The guard removes and deletes every QTranslator child of qApp when the row ends, so each row
    // starts from Qt's untranslated state.
    QVERIFY(CargarTraduccionQt());
    const auto quitar = qScopeGuard([] {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    });
    DialogosQt dialogos;
    QStringList leidos;
    QTimer buscar;
    buscar.setInterval(5);
    QObject::connect(&buscar, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        buscar.stop();
        // Only visible buttons count, and '&' mnemonic markers are stripped, so hidden buttons and
        // accelerators do not upset the comparison.
        for (QPushButton* b : d->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            if (b->isVisible())
                leidos << b->text().remove(QLatin1Char('&'));
        // Rejecting makes both calls give their cancel result: an empty file name, or a value that
        // tests false.
        d->reject();
    });
    buscar.start();
    if (archivo)
        QVERIFY(dialogos
                    .elegirArchivo(nullptr, QStringLiteral("Abrir archivo gráfico"), QDir::tempPath(),
                                   QStringLiteral("Archivos de imágenes (*.jpg *.gif *.bmp)"))
                    .isEmpty());
    else
        QVERIFY(!dialogos.pedirTexto(nullptr, QStringLiteral("Ciudad:"), QStringLiteral("Agregar ciudad"),
                                     QString()));
    // Sorting makes the comparison ignore the order in which findChildren returns the buttons; the
    // expected lists are already written in sorted order.
    leidos.sort();
    QCOMPARE(leidos, botones);
}

// A borderless dialog run modally: the window system's close request (Alt+F4) leaves it open with
// what was typed; its own way out, and the program's own close, still close it.
void TstProcedimientos::ventanaSinBordeNoLaCierraElSistema() {
    QDialog dialogo(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    // SinCierreExterno is installed before exec(), so it is in place when the close request below
    // arrives.
    SinCierreExterno::instalar(&dialogo);
    auto* texto = new QLineEdit(&dialogo);
    bool abierto = false;
    QString tecleado;
    QTimer::singleShot(0, &dialogo, [&] {
        QTest::keyClicks(texto, "Curso de noche");
        // What the window system sends the window on Alt+F4.
        QCloseEvent pedido;
        // The event goes to the QWindow, where a window-system close arrives, and
        // pedido.isAccepted() then tells whether the close was let through.
        QCoreApplication::sendEvent(dialogo.windowHandle(), &pedido);
        abierto = dialogo.isVisible() && !pedido.isAccepted();
        tecleado = texto->text();
        // Escape is the dialog's own way out: QDialog rejects on it, which ends exec() with
        // Rejected.
        QTest::keyClick(texto, Qt::Key_Escape);
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Rejected));
    QVERIFY(abierto);
    QCOMPARE(tecleado, QStringLiteral("Curso de noche"));

    // The program's own close() goes through.
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    // close() returns true only if the widget really closed.
    QVERIFY(dialogo.close());
    QVERIFY(!dialogo.isVisible());
}

QTEST_MAIN(TstProcedimientos)
#include "tst_procedimientos.moc"
