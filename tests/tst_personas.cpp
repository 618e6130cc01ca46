/*
 * Exercises the person dialog (FrmNMPersona) and the group-members dialog (FrmAddPersonas) through
 * Qt Test on a registration post that init builds fresh before every test function and cleanup
 * destroys after it. MensajesGuionados supplies the text typed into prompts and records every
 * message shown, while CapturasFalsas replaces the photo, signature and fingerprint capture
 * dialogs by writing preset bytes to the hand-off file in the program folder. Each test opens a
 * dialog with abrirPersona or abrirMiembros, drives its child widgets and buttons, then checks
 * database rows, stored image files and INI keys. Dialogs opened modally from another dialog are
 * driven by a zero-delay timer that fires inside the nested modal loop and acts on the active
 * modal widget.
 */
#include "AbridorCapturas.h"
#include "AbridorDialogosPrograma.h"
#include "ArchivoPlantado.h"
#include "BaseDemo.h"
#include "CompletarPersona.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmAddPersonas.h"
#include "FrmNMPersona.h"
#include "Globales.h"
#include "Hijo.h"
#include "ImagenesPersonas.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "MostrarGlobo.h"
#include "PruebaConAplicacion.h"
#include "PuestoRegistro.h"
#include "ReceptorSimulado.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The capture dialogs as the person dialog sees them: each leaves its hand-off file (or not).
class CapturasFalsas final : public AbridorCapturas {
public:
    // Keeps a reference to the temporary station, so this object must not outlive it; cleanup
    // resets m_capturas before m_puesto for that reason.
    explicit CapturasFalsas(EstacionTemporal& est) : m_est(est) {}
    // Tests fill these before clicking the matching label and clear them to make the next capture
    // of that kind act as cancelled.
    QByteArray foto, firma, huella; // empty: the dialog is cancelled and leaves nothing
    // Grows by one entry per capture opened, cancelled ones included, so tests can check the order
    // in which the dialog opened them.
    QStringList abiertas;
    // Overwritten on every fingerprint capture and read by capturasMuestranSuArchivo to see
    // whether the dialog deleted the earlier print first.
    bool huellaPresenteAlAbrir = false;

    void obtenerFoto(QWidget&) override { dejar("Foto", ArchivosCaptura::Foto, foto); }
    void obtenerFirma(QWidget&) override { dejar("Firma", ArchivosCaptura::Firma, firma); }
    void obtenerHuella(QWidget&) override {
        // Checked before dejar writes anything, so a file written by this same call is never
        // counted as present.
        huellaPresenteAlAbrir = QFileInfo::exists(m_est.estacion().enPrograma(ArchivosCaptura::Huella));
        dejar("Huella", ArchivosCaptura::Huella, huella);
    }

private:
    // Logs the capture's name first, so a cancel still shows in abiertas, then writes the bytes
    // only when there are some. A failed write fails the test, but QVERIFY returns only from this
    // helper.
    void dejar(const char* que, QLatin1String nombre, const QByteArray& bytes) {
        abiertas << QLatin1String(que);
        if (!bytes.isEmpty())
            QVERIFY(m_est.escribir(m_est.estacion().carpetaProgramaWindows() + nombre, bytes));
    }
    // Bound once at construction; all three captures write through this station.
    EstacionTemporal& m_est;
};

} // namespace

// The person dialog and the group-members dialog on a temporary demo station, answered by a script.
class TstPersonas : public QObject {
    Q_OBJECT
private slots:
    // Builds a new PuestoRegistro for every test function so that no database row, INI key or file
    // carries over between tests.
    void init();
    // Tears down in reverse order of init.
    void cleanup();

    // Tests of the person dialog on its own, up to configuracionIlegibleNoGuarda.
    void personaAlAbrir();
    void limitesDelDocumento();
    void nuevaCiudad();
    void ciudadDeOtraEstacion();
    void sangreComoSeEscribe();
    void capturasMuestranSuArchivo();
    void registroCompleto();
    void validacionFallidaNoGuarda();
    void falloAlGuardarImagenesNoDejaNada();
    void capturaQueNoEsArchivoNoSeGuarda_data();
    void capturaQueNoEsArchivoNoSeGuarda();
    void configuracionIlegibleNoGuarda();

    // Tests of the group-members dialog, ending with the opening of that dialog from the main
    // menu.
    void miembrosAlAbrir();
    void filtro_data();
    void filtro();
    void agregarQuitarYAceptar();
    void aceptarNoBorraLoQueOtraEstacionAgrego();
    void aceptarDevuelveLoQueOtraEstacionQuito();
    void cancelarNoEscribeYGuardaElFiltro();
    void nuevaPersonaApareceAlFiltrar();
    void abridorMuestraDialogo();

private:
    // Opens the dialog without a modal loop, so the test can keep driving it; the caller owns it,
    // and the dialog goes when that pointer leaves scope.
    std::unique_ptr<FrmNMPersona> abrirPersona();
    // Same as abrirPersona for the members dialog of the given group code.
    std::unique_ptr<FrmAddPersonas> abrirMiembros(qint32 grupo);
    // Valid only between init and cleanup, while m_base points into a live m_puesto.
    EstacionTemporal& est() { return *m_base->estacionTemporal(); }
    // Full path of a capture hand-off file inside the program folder of the temporary station.
    QString programa(QLatin1String nombre) { return est().estacion().enPrograma(nombre); }
    // Fills every field the rules need.
    void completar(FrmNMPersona& f);
    // Column 0 of each top-level row, in view order, so tests can compare both order and content.
    QStringList nombres(QTreeView* lista);
    QStringList nombres(QTreeWidget* lista);

    // Owns the database, the scripted messages and the environment; the three raw pointers below
    // point into it and dangle once it is reset.
    std::unique_ptr<PuestoRegistro> m_puesto;
    BaseDemo* m_base = nullptr;
    MensajesGuionados* m_mensajes = nullptr;
    Entorno* m_entorno = nullptr;
    // Must be destroyed before m_puesto because it holds a reference to the station that m_puesto
    // owns.
    std::unique_ptr<CapturasFalsas> m_capturas;
};

void TstPersonas::init() {
    // Must come first: est(), used below for m_capturas, goes through m_base.
    m_puesto = std::make_unique<PuestoRegistro>();
    m_base = &m_puesto->base;
    m_mensajes = &m_puesto->mensajes;
    m_entorno = &m_puesto->entorno;
    // Built last, once m_base is set, since its constructor takes est().
    m_capturas = std::make_unique<CapturasFalsas>(est());
}

void TstPersonas::cleanup() {
    // Released before the post, in reverse order of init.
    m_capturas.reset();
    m_puesto.reset();
}

std::unique_ptr<FrmNMPersona> TstPersonas::abrirPersona() {
    // Passed an empty image; each test adds captures itself through m_capturas.
    auto f = std::make_unique<FrmNMPersona>(*m_entorno, *m_capturas, QImage());
    f->show();
    return f;
}

std::unique_ptr<FrmAddPersonas> TstPersonas::abrirMiembros(qint32 grupo) {
    // The two callables given to the dialog: one returns an empty image, the other does nothing.
    FrmAddPersonas::Instantanea inst{[] { return QImage(); }, [] {}};
    auto f = std::make_unique<FrmAddPersonas>(*m_entorno, *m_capturas, grupo, inst);
    f->show();
    return f;
}

QStringList TstPersonas::nombres(QTreeView* lista) {
    QStringList r;
    // Walks only top-level rows of the model; child rows, if any, are not listed.
    for (int i = 0; i < lista->model()->rowCount(); ++i)
        r << lista->model()->index(i, 0).data().toString();
    return r;
}

QStringList TstPersonas::nombres(QTreeWidget* lista) {
    QStringList r;
    // Walks only top-level items, reading column 0 of each one.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0);
    return r;
}

void TstPersonas::completar(FrmNMPersona& f) {
    // Blanks around the document and the blood group, which the rules trim.
    PersonaPorCompletar persona;
    // Trimmed on save, so registroCompleto expects "31222333" in the Documento column.
    persona.documento = QStringLiteral(" 31222333 ");
    // Worked example: trimmed it becomes "AB +  extra", and its first five characters give the
    // stored "AB + ".
    persona.sangre = QStringLiteral("  AB +  extra ");
    // CompletarPersona fills every other field the save rules check.
    CompletarPersona(f, persona);
}

void TstPersonas::personaAlAbrir() {
    // Hand-off files of an earlier person go when the dialog opens.
    for (QLatin1String n : {ArchivosCaptura::Foto, ArchivosCaptura::Firma, ArchivosCaptura::Huella})
        QVERIFY(est().escribir(est().estacion().carpetaProgramaWindows() + n, JpegDeColor(Qt::red)));
    // Opening the dialog must delete all three files written just above.
    auto f = abrirPersona();
    for (QLatin1String n : {ArchivosCaptura::Foto, ArchivosCaptura::Firma, ArchivosCaptura::Huella})
        QVERIFY2(!QFileInfo::exists(programa(n)), qPrintable(n));

    QCOMPARE(f->windowTitle(), QStringLiteral("Administracion de personas"));
    QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
    // Fields that are not required start as "Sin Datos" or "Sin datos", with the capital that each
    // assertion here expects.
    QCOMPARE(hijo<QComboBox>(*f, "ComboEstadoCivil")->currentText(), QStringLiteral("Sin Datos"));
    QCOMPARE(hijo<QLineEdit>(*f, "TxtDomicilio")->text(), QStringLiteral("Sin Datos"));
    for (const char* n : {"TxtTelefono", "TxtCelular", "TxtEmail", "TxtOcupacion"})
        QCOMPARE(hijo<QLineEdit>(*f, n)->text(), QStringLiteral("Sin datos"));
    // The required choices start with nothing selected, so the user must pick each one.
    for (const char* n : {"ComboDocumento", "ComboSexo", "ComboAnteojos", "ComboCiudad"})
        QVERIFY2(hijo<QComboBox>(*f, n)->currentIndex() == -1, n);
    QCOMPARE(hijo<QComboBox>(*f, "ComboSangre")->currentText(), QString());
    QCOMPARE(hijo<QComboBox>(*f, "ComboDocumento")->itemText(0), QStringLiteral("Cédula de identidad"));
    // The first document type shown is stored under code 3, the value registroCompleto finds in
    // TipoDocumento.
    QCOMPARE(hijo<QComboBox>(*f, "ComboDocumento")->itemData(0).toInt(), 3);
    // The birth date starts at today, so the age reads zero years.
    QCOMPARE(hijo<QDateEdit>(*f, "DtNac")->date(), QDate::currentDate());
    QCOMPARE(hijo<QLabel>(*f, "LblEdad")->text(), QStringLiteral("0 años de edad."));
    // Forty days old still reads zero years: the age label counts whole years only.
    hijo<QDateEdit>(*f, "DtNac")->setDate(QDate::currentDate().addDays(-40));
    QCOMPARE(hijo<QLabel>(*f, "LblEdad")->text(), QStringLiteral("0 años de edad."));
    QVERIFY(hijo<QPushButton>(*f, "CmdNCiudad")->isVisibleTo(f.get())); // "ChkNCiudades" is 1 in the demo
    // Caps on typed length; saving relies on these limits for the name and the occupation.
    QCOMPARE(hijo<QLineEdit>(*f, "TxtNombre")->maxLength(), 100);
    QCOMPARE(hijo<QLineEdit>(*f, "TxtOcupacion")->maxLength(), 40);

    // The panel lies wholly inside the dialog and every control wholly inside the panel.
    QWidget* panel = hijo<QWidget>(*f, "PicFondo");
    QVERIFY(panel->isVisible());
    // The panel's whole geometry must fit inside the dialog's rectangle, not just overlap it.
    QVERIFY(f->rect().contains(panel->geometry()));
    QCOMPARE(panel->size(), QSize(655, 431));
    // Only direct children of the panel are checked, and Image1 is left out of the containment
    // check. In the caption check below, 2550 twips over 15 twips per pixel gives 170 pixels.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() != QLatin1String("Image1"))
            QVERIFY2(panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
    // Every field caption ends before the fields begin (2550 twips).
    for (QLabel* l : f->findChildren<QLabel*>("Label4"))
        QVERIFY2(l->x() + l->fontMetrics().horizontalAdvance(l->text()) <= 2550 / 15, qPrintable(l->text()));
}

void TstPersonas::limitesDelDocumento() {
    // With ChkCifras on, TxtCifras caps the document's length: 8 gives maxLength 8.
    est().ini().EscribirIni("Control", "ChkCifras", "1");
    est().ini().EscribirIni("Control", "TxtCifras", "8");
    {
        auto f = abrirPersona();
        QCOMPARE(hijo<QLineEdit>(*f, "TxtDocumento")->maxLength(), 8);
        // Twelve captions named Label4 exist; the Chile case below looks among them for one by its
        // Index property.
        QCOMPARE(f->findChildren<QLabel*>("Label4").size(), 12);
    }
    // With Pais set to Chile the same settings give a limit of 9 and relabel the caption with
    // Index 5.
    est().ini().EscribirIni("Control", "Pais", "Chile");
    auto f = abrirPersona();
    QCOMPARE(hijo<QLineEdit>(*f, "TxtDocumento")->maxLength(), 9);
    // Set with |= across all the captions, so it ends true if any one of them matches both
    // conditions.
    bool comuna = false;
    for (QLabel* l : f->findChildren<QLabel*>("Label4"))
        comuna |= l->property("Index").toInt() == 5 && l->text() == QStringLiteral("Municipalidad / Comuna");
    QVERIFY(comuna);
}

void TstPersonas::nuevaCiudad() {
    auto f = abrirPersona();
    QComboBox* ciudad = hijo<QComboBox>(*f, "ComboCiudad");
    QPushButton* nueva = hijo<QPushButton>(*f, "CmdNCiudad");
    // Row count before the test, used at the end to show that exactly one city was added.
    const int antes = m_base->contar("Ciudades");

    // Queued answer to the next text prompt. Worked example: outer blanks go, inner blanks stay,
    // and each word's first letter is raised, giving "Villa   O'higgins".
    m_mensajes->textos << QStringLiteral("  villa   o'higgins ");
    nueva->click();
    QCOMPARE(m_mensajes->preguntasTexto.last(), QStringLiteral("Ingrese el nombre de la nueva ciudad."));
    QCOMPARE(ciudad->currentText(), QStringLiteral("Villa   O'higgins"));
    // The new row is stored under Provincia 1 with the normalised name, and is not found by the
    // raw text.
    QCOMPARE(m_base->contar("Ciudades", "DescripcionCiudad = ? And Provincia = 1", {"Villa   O'higgins"}), 1);
    QCOMPARE(
        ciudad->currentData().toInt(),
        m_base->valor("select CodigoCiudad from Ciudades where DescripcionCiudad = ?", {"Villa   O'higgins"})
            .toInt());

    // An existing city (any case) is only chosen; cancel and blanks do nothing.
    m_mensajes->textos << QStringLiteral("rosario") << QString() << QStringLiteral("   ");
    // "rosario" matches the existing "Rosario" whatever the case: it is chosen and no row is
    // added.
    nueva->click();
    QCOMPARE(ciudad->currentText(), QStringLiteral("Rosario"));
    // The empty answer acts as cancel and the blank one is ignored; both leave "Rosario" chosen.
    nueva->click();
    nueva->click();
    QCOMPARE(ciudad->currentText(), QStringLiteral("Rosario"));
    // Of the four prompts, only the first added a row.
    QCOMPARE(m_base->contar("Ciudades"), antes + 1);
}

void TstPersonas::ciudadDeOtraEstacion() {
    auto f = abrirPersona();
    QComboBox* ciudad = hijo<QComboBox>(*f, "ComboCiudad");
    // Another station adds the city after the list was filled, spelt in capitals.
    const qint32 codigo =
        m_base->insertar("Ciudades", {{"DescripcionCiudad", "ÑUÑOA"}, {"Provincia", 1}}).toInt();
    // Counted after the other station's insert, so equality below means the prompt added no second
    // row.
    const int antes = m_base->contar("Ciudades");
    // Lower-case answer for a row stored in capitals; the match ignores case on accented letters
    // such as Ñ too.
    m_mensajes->textos << QStringLiteral("ñuñoa");
    hijo<QPushButton>(*f, "CmdNCiudad")->click();
    // The same city for every letter's case: no second row; it joins the list, chosen.
    QCOMPARE(m_base->contar("Ciudades"), antes);
    QCOMPARE(ciudad->currentText(), QStringLiteral("ÑUÑOA"));
    QCOMPARE(ciudad->currentData().toInt(), codigo);
    // The city, missing from the list when it was filled, is appended as the last item.
    QCOMPARE(ciudad->findData(codigo), ciudad->count() - 1);
    // Asked again: the item already listed is chosen, not added twice.
    m_mensajes->textos << QStringLiteral("Ñuñoa");
    const int items = ciudad->count();
    // Moves the selection away first, so the check at the end proves that the click chose the
    // listed item again.
    ciudad->setCurrentIndex(0);
    hijo<QPushButton>(*f, "CmdNCiudad")->click();
    QCOMPARE(ciudad->count(), items);
    QCOMPARE(ciudad->currentData().toInt(), codigo);
}

void TstPersonas::sangreComoSeEscribe() {
    auto f = abrirPersona();
    QComboBox* sangre = hijo<QComboBox>(*f, "ComboSangre");
    completar(*f);
    // Clears what completar put in, so typing starts from an empty edit.
    sangre->setEditText(QString());
    sangre->setFocus();
    // Typed from the keyboard and confirmed with Enter: kept as typed, nothing added to the list,
    // the dialog still open.
    QTest::keyClicks(sangre->lineEdit(), "a");
    QCOMPARE(sangre->currentText(), QStringLiteral("a"));
    // Return neither adds an item to the editable combo nor accepts the dialog; the typed text
    // stays.
    QTest::keyClick(sangre->lineEdit(), Qt::Key_Return);
    QCOMPARE(sangre->currentText(), QStringLiteral("a"));
    QTest::keyClicks(sangre->lineEdit(), "b +");
    QTest::keyClick(sangre->lineEdit(), Qt::Key_Enter);
    // Keys typed after Return extend the same text: "a" then "b +" gives "ab +".
    QCOMPARE(sangre->currentText(), QStringLiteral("ab +"));
    // Escape must not close the dialog either.
    QTest::keyClick(sangre->lineEdit(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    // The list still holds only its own nine entries; nothing typed was inserted.
    QCOMPARE(sangre->count(), 9);
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    // The blood group is stored as typed, in lower case, because it matches no entry of the list.
    QCOMPARE(
        m_base->valor("select Sangre from Personas where CodigoPersona = ?", {f->personaGuardada().codigo})
            .toString(),
        QStringLiteral("ab +"));
}

void TstPersonas::capturasMuestranSuArchivo() {
    auto f = abrirPersona();
    QLabel* huella = hijo<QLabel>(*f, "ImgHuella");
    m_capturas->huella = JpegDeColor(Qt::blue);
    // A click on the label opens the fingerprint capture, which writes the blue JPEG before the
    // dialog reads it back.
    QTest::mouseClick(hijo<QLabel>(*f, "LblHuella"), Qt::LeftButton);
    QVERIFY(!huella->pixmap().isNull());
    // The earlier print is deleted before the reader opens; a capture that leaves no file leaves
    // no picture either (it would not be stored).
    m_capturas->huella.clear();
    QTest::mouseClick(hijo<QLabel>(*f, "LblHuella"), Qt::LeftButton);
    QVERIFY(!m_capturas->huellaPresenteAlAbrir);
    QVERIFY(huella->pixmap().isNull());

    m_capturas->foto = JpegDeColor(Qt::green);
    QTest::mouseClick(hijo<QLabel>(*f, "LblFoto"), Qt::LeftButton);
    QVERIFY(!hijo<QLabel>(*f, "ImgFoto")->pixmap().isNull());
    // A cancelled signature leaves the picture empty.
    QTest::mouseClick(hijo<QLabel>(*f, "Lblfirma"), Qt::LeftButton);
    QVERIFY(hijo<QLabel>(*f, "ImgFirma")->pixmap().isNull());
    // Both fingerprint clicks are logged, cancelled one included, then the photo and the
    // signature.
    QCOMPARE(m_capturas->abiertas, QStringList({"Huella", "Huella", "Foto", "Firma"}));
}

void TstPersonas::registroCompleto() {
    auto f = abrirPersona();
    completar(*f);
    m_capturas->foto = JpegDeColor(Qt::green);
    m_capturas->huella = JpegDeColor(Qt::blue);
    QTest::mouseClick(hijo<QLabel>(*f, "LblFoto"), Qt::LeftButton);
    QTest::mouseClick(hijo<QLabel>(*f, "LblHuella"), Qt::LeftButton);
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    // On failure the message shows the text of the last unexpected message.
    QVERIFY2(m_mensajes->mensajes.isEmpty(), qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(f->result(), int(QDialog::Accepted));

    const qint32 codigo = f->personaGuardada().codigo;
    // The demo holds twelve people (miembrosAlAbrir lists 12), and the new code must be above 12.
    QVERIFY(codigo > 12);
    BaseDemo& b = *m_base;
    // Splices the column name into the query; only the literal names below are passed, and the
    // person code is bound as a parameter.
    auto col = [&](const char* c) {
        return b.valor(QStringLiteral("select %1 from Personas where CodigoPersona = ?").arg(c), {codigo});
    };
    QCOMPARE(col("TipoDocumento").toInt(), 3);
    QCOMPARE(col("Documento").toString(), QStringLiteral("31222333"));
    QCOMPARE(col("NombrePersona").toString(), QStringLiteral("Ruiz Ana María"));
    QCOMPARE(col("Sexo").toString(), QStringLiteral("F"));
    QCOMPARE(col("EstadoCivil").toString(), QStringLiteral("Sin Datos"));
    QCOMPARE(col("Sangre").toString(), QStringLiteral("AB + ")); // trimmed, then cut to 5
    QCOMPARE(col("Domicilio").toString(), QStringLiteral("Sin Datos"));
    QCOMPARE(col("Ciudad").toString(), QStringLiteral("Rosario"));
    QCOMPARE(col("Telefono").toString(), QStringLiteral("Sin datos"));
    QCOMPARE(col("Anteojos").toString(), QStringLiteral("No"));
    // The fingerprint goes to a file, checked below, and not into this column, which stays null.
    QVERIFY(col("Huella").isNull());
    // Only the date part is compared, whatever time suffix the stored value carries.
    QVERIFY(col("FechaNac").toString().startsWith(QStringLiteral("1990-05-01")));

    // The photograph and the fingerprint are stored byte for byte, read-only; no signature.
    const QString foto = est().local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Foto, codigo));
    // The name pads the code to eight digits with zeros: for code 13 the file is
    // "~pha$00000013.pha".
    QVERIFY(foto.endsWith(QStringLiteral("/~pha/~pha$%1.pha").arg(codigo, 8, 10, QLatin1Char('0'))));
    QFile ff(foto);
    QVERIFY(ff.open(QIODevice::ReadOnly));
    QCOMPARE(ff.readAll(), JpegDeColor(Qt::green));
    // The stored photo must have the owner's write permission cleared.
    QVERIFY(!(QFileInfo(foto).permissions() & QFile::WriteOwner));
    QVERIFY(
        QFileInfo::exists(est().local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Huella, codigo))));
    // No signature was captured, so no signature file exists for this person.
    QVERIFY(
        !QFileInfo::exists(est().local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Firma, codigo))));
    // Saving copies the hand-off files and leaves them in place.
    QVERIFY(QFileInfo::exists(programa(ArchivosCaptura::Foto))); // the hand-off files stay
}

void TstPersonas::validacionFallidaNoGuarda() {
    // Marks the photograph as required in the Configuracion table before the dialog opens.
    m_base->ejecutarSql("update Configuracion set Valor = '1' where Item = 'ChkEFoto'");
    auto f = abrirPersona();
    completar(*f);
    const int antes = m_base->contar("Personas");
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    // No photo was captured, so the save stops at this message and adds no row.
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("Debe ingresar la fotografía de la  persona."));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Exclamacion);
    QCOMPARE(m_mensajes->mensajes.last().titulo, QString());
    QVERIFY(f->isVisible());
    // The failed save still leaves the trimmed document in the field and the other entered values
    // as they were.
    QCOMPARE(hijo<QLineEdit>(*f, "TxtDocumento")->text(), QStringLiteral("31222333"));
    QCOMPARE(hijo<QComboBox>(*f, "ComboAnteojos")->currentText(), QStringLiteral("No"));
    QCOMPARE(m_base->contar("Personas"), antes);

    // The photo is still missing, yet the sex message is the one shown, so sex is checked before
    // the photograph; focus goes to the field at fault.
    hijo<QComboBox>(*f, "ComboSexo")->setCurrentIndex(-1);
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("Debe seleccionar el sexo de la persona."));
    QCOMPARE(f->focusWidget(), hijo<QComboBox>(*f, "ComboSexo"));
}

void TstPersonas::falloAlGuardarImagenesNoDejaNada() {
    // The signature's store folder is missing: neither the person nor any of his images is kept.
    QVERIFY(QDir(est().local(RutaTemplates + ImagenesPersonas::Firma.carpeta)).removeRecursively());
    auto f = abrirPersona();
    completar(*f);
    m_capturas->foto = JpegDeColor(Qt::green);
    m_capturas->firma = JpegDeColor(Qt::black);
    QTest::mouseClick(hijo<QLabel>(*f, "LblFoto"), Qt::LeftButton);
    QTest::mouseClick(hijo<QLabel>(*f, "Lblfirma"), Qt::LeftButton);
    const int antes = m_base->contar("Personas");
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QVERIFY(m_mensajes->ultimoTexto().startsWith(QStringLiteral("No se pudo registrar la persona.")));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QVERIFY(f->isVisible());
    // The person row is not kept when an image fails to store.
    QCOMPARE(m_base->contar("Personas"), antes);
    // The photo folder holds no file at all, hidden ones included.
    QVERIFY(QDir(est().local(RutaTemplates + ImagenesPersonas::Foto.carpeta))
                .entryList(QDir::Files | QDir::Hidden)
                .isEmpty());
    // No transaction is left open after the failure, which the retry below depends on.
    QVERIFY(!m_base->de1().enTransaccion());

    // Once the folder is back the same dialog saves.
    QVERIFY(QDir().mkpath(est().local(RutaTemplates + ImagenesPersonas::Firma.carpeta)));
    // Same dialog and same captures: the retry stores the person once the folder exists.
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(m_base->contar("Personas"), antes + 1);
}

void TstPersonas::capturaQueNoEsArchivoNoSeGuarda_data() {
    // Supplies the rows and the bool column fifo read below by QFETCH.
    filasEnlaceYFifo();
}

// Something planted under the photograph's hand-off name after the capture: the new person is
// refused with the reason, and nothing of him is stored, nor does the save wait on a FIFO.
void TstPersonas::capturaQueNoEsArchivoNoSeGuarda() {
    QFETCH(bool, fifo);
    // A real JPEG outside the program folder, passed to plantar together with the fifo flag.
    const QString ajeno = est().local(QStringLiteral("C:\\Privado\\carnet.jpg"));
    QVERIFY(est().escribir(QStringLiteral("C:\\Privado\\carnet.jpg"), JpegDeColor(Qt::red)));
    const QString foto = programa(ArchivosCaptura::Foto);
    m_capturas->foto = JpegDeColor(Qt::green);
    const int antes = m_base->contar("Personas");

    // The person dialog is opened modally from the members dialog's LblNuevaPersona; group 2 is
    // used.
    auto f = abrirMiembros(2);
    bool visto = false, libre = true, mostradaTrasPlantar = true;
    // Zero delay: the lambda runs once the nested modal loop started by the click below processes
    // events, and it returns early if the active modal widget is not a person dialog.
    QTimer::singleShot(0, this, [&] {
        auto* p = qobject_cast<FrmNMPersona*>(QApplication::activeModalWidget());
        if (!p)
            return;
        visto = true;
        completar(*p);
        QTest::mouseClick(hijo<QLabel>(*p, "LblFoto"), Qt::LeftButton);
        // Removes the genuine capture so plantar can put something else under the same name.
        QVERIFY(QFile::remove(foto));
        QVERIFY(plantar(foto, fifo, ajeno));
        // A capture cancelled now leaves that under the name: the picture shown is what would be
        // stored, nothing.
        QVERIFY(!hijo<QLabel>(*p, "ImgFoto")->pixmap().isNull());
        m_capturas->foto.clear();
        {
            // Each VigiaFifo watches the hand-off path only for its own scope; libre stays true
            // only if terminar returns false for both watched clicks.
            VigiaFifo vigia(foto);
            QTest::mouseClick(hijo<QLabel>(*p, "LblFoto"), Qt::LeftButton);
            libre = !vigia.terminar();
        }
        // Recorded after the cancelled capture: the picture must now be empty, matching what a
        // save would store.
        mostradaTrasPlantar = !hijo<QLabel>(*p, "ImgFoto")->pixmap().isNull();
        {
            VigiaFifo vigia(foto);
            hijo<QPushButton>(*p, "CmdAceptar")->click();
            libre = !vigia.terminar() && libre;
        }
        // Cancels when the save failed, so the modal loop ends and the click below returns.
        if (p->isVisible())
            hijo<QPushButton>(*p, "CmdCancelar")->click();
    });
    // Blocks in the person dialog's modal loop until the timer's lambda closes it.
    QTest::mouseClick(hijo<QLabel>(*f, "LblNuevaPersona"), Qt::LeftButton);
    QVERIFY(visto);
    QVERIFY2(libre, "el diálogo esperó a quien escribiera en la FIFO");
    QVERIFY(!mostradaTrasPlantar);
    QVERIFY(m_mensajes->ultimoTexto().startsWith(QStringLiteral("No se pudo registrar la persona.")));
    // The reason names the hand-off path with native separators.
    QVERIFY2(m_mensajes->ultimoTexto().contains(QStringLiteral("no se puede leer ") +
                                                QDir::toNativeSeparators(foto)),
             qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QCOMPARE(m_base->contar("Personas"), antes);
    // Every image folder stays empty, system entries included, so nothing of the refused person is
    // stored.
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos)
        QVERIFY(QDir(est().local(RutaTemplates + tipo.carpeta))
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .isEmpty());
}

void TstPersonas::configuracionIlegibleNoGuarda() {
    // The configuration table cannot be read (and no copy of it is kept yet): which images are
    // required is unknown, so the person is not saved without them.
    m_base->de1().rsConfiguracion.cerrar();
    m_base->ejecutarSql("alter table Configuracion rename to ConfiguracionAusente");
    auto f = abrirPersona();
    completar(*f);
    const int antes = m_base->contar("Personas");
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QVERIFY2(m_mensajes->ultimoTexto().startsWith(QStringLiteral("No se pudo registrar la persona")),
             qPrintable(m_mensajes->ultimoTexto()));
    // The error names the unreadable table.
    QVERIFY(m_mensajes->ultimoTexto().contains(QStringLiteral("Configuracion")));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QVERIFY(f->isVisible());
    QCOMPARE(m_base->contar("Personas"), antes);

    // Readable again: the same dialog saves.
    m_base->ejecutarSql("alter table ConfiguracionAusente rename to Configuracion");
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QCOMPARE(m_base->contar("Personas"), antes + 1);
}

void TstPersonas::miembrosAlAbrir() {
    // Group 1 is the morning driving course with five members.
    auto f = abrirMiembros(1);
    QCOMPARE(f->windowTitle(), QStringLiteral("Agregar personas al grupo"));
    QCOMPARE(hijo<QLabel>(*f, "LblGrupo")->text(), QStringLiteral("Grupo Curso de manejo mañana"));
    // No "Filtro" key: "Documento".
    QCOMPARE(hijo<QComboBox>(*f, "ComboFiltro")->currentIndex(), 1);
    // All twelve demo people are listed before any filter is applied.
    QCOMPARE(nombres(hijo<QTreeView>(*f, "LvPersonas")).size(), 12);
    // Members are listed by name in alphabetical order.
    QCOMPARE(nombres(hijo<QTreeWidget>(*f, "LvEvaluados")),
             QStringList({"Acosta Juan Carlos", "Benítez María Laura", "Castro Pablo", "Díaz Lucía",
                          "Echeverría Tomás"}));
    QVERIFY(hijo<QPushButton>(*f, "CmdQuitar")->isEnabled());
    QVERIFY(hijo<QPushButton>(*f, "CmdAgregar")->isEnabled());
    QVERIFY(!hijo<QLabel>(*f, "ImgFoto")->pixmap().isNull()); // the stand-in photograph

    QWidget* panel = hijo<QWidget>(*f, "PicFondo");
    // The panel size is fixed, and every direct child except Image1 fits inside it.
    QCOMPARE(panel->size(), QSize(975, 377));
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() != QLatin1String("Image1"))
            QVERIFY2(panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
}

void TstPersonas::filtro_data() {
    // Index into ComboFiltro: 0 filters on the name and 1 on the document.
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperados");
    // Only the two people with 55 in their document are listed.
    QTest::newRow("documento con dos cifras") << 1 << "55" << QStringList({"Fernández Ana", "Gómez Ramiro"});
    QTest::newRow("nombre en mayusculas") << 0 << "PABLO" << QStringList({"Castro Pablo"});
    // Blank text lists everyone; filtro checks the count of 14 instead of this empty list.
    QTest::newRow("blancos: todos") << 0 << "   " << QStringList();
    QTest::newRow("blanco delante cuenta") << 0 << " juan" << QStringList({"Acosta Juan Carlos"});
    // The quote, % and _ are taken as literal characters, not as SQL quoting or wildcards.
    QTest::newRow("comilla literal") << 0 << "o'h" << QStringList({"Villa O'higgins"});
    QTest::newRow("porcentaje literal") << 0 << "%" << QStringList({"Ciento%Por"});
    // No document holds an underscore, so nothing is listed; an _ taken as a wildcard would have
    // matched documents.
    QTest::newRow("guion bajo literal") << 1 << "_" << QStringList();
}

void TstPersonas::filtro() {
    QFETCH(int, eleccion);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperados);
    // Two extra people, named with a quote and a percent sign, bring the list to 14.
    m_base->insertar("Personas", {{"NombrePersona", "Villa O'higgins"}, {"Documento", "1"}});
    m_base->insertar("Personas", {{"NombrePersona", "Ciento%Por"}, {"Documento", "2"}});
    auto f = abrirMiembros(2);
    QComboBox* combo = hijo<QComboBox>(*f, "ComboFiltro");
    combo->setCurrentIndex(eleccion);
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(texto);
    // Reloads the list with the choice and the text set above.
    f->CargarPersonas();
    const QStringList vistos = nombres(hijo<QTreeView>(*f, "LvPersonas"));
    // A filter of only blanks lists all 12 demo people plus the 2 added above.
    if (texto.trimmed().isEmpty())
        QCOMPARE(vistos.size(), 14);
    else
        QCOMPARE(vistos, esperados);
    // Add is enabled only while the list has at least one person.
    QCOMPARE(hijo<QPushButton>(*f, "CmdAgregar")->isEnabled(), !vistos.isEmpty());
}

void TstPersonas::agregarQuitarYAceptar() {
    auto f = abrirMiembros(1);
    QTreeView* personas = hijo<QTreeView>(*f, "LvPersonas");
    QTreeWidget* evaluados = hijo<QTreeWidget>(*f, "LvEvaluados");
    // Filters on the name.
    hijo<QComboBox>(*f, "ComboFiltro")->setCurrentIndex(0);
    // A person already in the group: his member row is selected, nothing is added.
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("Castro"));
    // Castro is already a member: the click selects his row, and the member count stays at 5.
    hijo<QPushButton>(*f, "CmdAgregar")->click();
    QCOMPARE(evaluados->topLevelItemCount(), 5);
    QCOMPARE(evaluados->currentItem()->text(0), QStringLiteral("Castro Pablo"));
    // ... and the balloon watches the add button.
    QVERIFY(GloboVigilando());

    // The filter leaves one match and selects it at row 0, so Add needs no click in the list.
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("Núñez"));
    QCOMPARE(personas->currentIndex().row(), 0);
    hijo<QPushButton>(*f, "CmdAgregar")->click();
    // The new member goes in at row 5, after the five existing ones, with the document in column
    // 1.
    QCOMPARE(evaluados->topLevelItem(5)->text(1), QStringLiteral("29000111"));
    // Take out Benítez; take out Díaz and put him back (he keeps his row).
    evaluados->setCurrentItem(evaluados->topLevelItem(1));
    hijo<QPushButton>(*f, "CmdQuitar")->click();
    evaluados->setCurrentItem(evaluados->topLevelItem(2)); // Díaz
    hijo<QPushButton>(*f, "CmdQuitar")->click();
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("Díaz"));
    hijo<QPushButton>(*f, "CmdAgregar")->click();

    // Benítez is also a member of group 2 there: that membership stays.
    m_base->insertar("GruposPersonas", {{"Grupo", 2}, {"Persona", 2}});
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!GloboActual()); // the notice goes with the dialog
    BaseDemo& b = *m_base;
    // Worked count: 5 members, less Benítez, plus Núñez, with Díaz taken out and put back, leaves
    // 5.
    QCOMPARE(b.contar("GruposPersonas", "Grupo = 1"), 5);
    QCOMPARE(b.contar("GruposPersonas", "Grupo = 1 And Persona = 2"), 0);
    QCOMPARE(b.contar("GruposPersonas", "Grupo = 2 And Persona = 2"), 1);
    // Person 12's membership row has no Remoto value.
    QVERIFY(b.valor("select Remoto from GruposPersonas where Grupo = 1 and Persona = 12").isNull());
    // Kept members keep their row and keypad.
    QCOMPARE(b.valor("select CodigoGrupoPersona from GruposPersonas where Grupo = 1 and Persona = 4").toInt(),
             4);
    QCOMPARE(b.valor("select Remoto from GruposPersonas where Grupo = 1 and Persona = 5").toInt(), 7);
    QCOMPARE(b.valor("select Remoto from GruposPersonas where Grupo = 1 and Persona = 1").toInt(), 3);
}

void TstPersonas::aceptarNoBorraLoQueOtraEstacionAgrego() {
    // Group 2 starts with four members.
    auto f = abrirMiembros(2);
    // Meanwhile another station adds person 10 and person 11 to the group.
    m_base->insertar("GruposPersonas", {{"Grupo", 2}, {"Persona", 10}});
    // Added elsewhere with Remoto 9, which the merge below must keep.
    m_base->insertar("GruposPersonas", {{"Grupo", 2}, {"Persona", 11}, {"Remoto", 9}});
    // Here person 11 is added too.
    hijo<QComboBox>(*f, "ComboFiltro")->setCurrentIndex(0);
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("López"));
    hijo<QPushButton>(*f, "CmdAgregar")->click();
    // Accepting adds only what is missing: 4 members plus persons 10 and 11 gives 6, and person 11
    // still has one row.
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 2 And Persona = 10"), 1);
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 2 And Persona = 11"), 1);
    QCOMPARE(m_base->valor("select Remoto from GruposPersonas where Grupo = 2 and Persona = 11").toInt(), 9);
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 2"), 6);
}

void TstPersonas::aceptarDevuelveLoQueOtraEstacionQuito() {
    auto f = abrirMiembros(1);
    // Meanwhile another station takes Castro (person 3) out; the list accepted here still shows him.
    m_base->ejecutarSql("delete from GruposPersonas where Grupo = 1 and Persona = 3");
    hijo<QPushButton>(*f, "CmdAceptar")->click();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    // Accepting writes back every listed member, so Castro's membership returns and the group has
    // 5 again.
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1 And Persona = 3"), 1);
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1"), 5);
}

void TstPersonas::cancelarNoEscribeYGuardaElFiltro() {
    {
        auto f = abrirMiembros(1);
        QTreeWidget* evaluados = hijo<QTreeWidget>(*f, "LvEvaluados");
        // Empties the member list by always removing the first row.
        while (evaluados->topLevelItemCount() > 0) {
            evaluados->setCurrentItem(evaluados->topLevelItem(0));
            hijo<QPushButton>(*f, "CmdQuitar")->click();
        }
        // Remove is disabled once the list is empty.
        QVERIFY(!hijo<QPushButton>(*f, "CmdQuitar")->isEnabled());
        hijo<QComboBox>(*f, "ComboFiltro")->setCurrentIndex(0);
        hijo<QPushButton>(*f, "CmdCancelar")->click();
    }
    // Cancel writes no membership change: all five remain.
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1"), 5);
    // Cancel still stores the filter choice under VantorDesk/Filtro.
    QCOMPARE(est().ini().LeerIni("VantorDesk", "Filtro"), QStringLiteral("0"));
    // A stored choice beyond the list is taken to the list.
    est().ini().EscribirIni("VantorDesk", "Filtro", "7");
    auto f = abrirMiembros(1);
    QCOMPARE(hijo<QComboBox>(*f, "ComboFiltro")->currentIndex(), 1);
}

void TstPersonas::nuevaPersonaApareceAlFiltrar() {
    auto f = abrirMiembros(2);
    QTreeView* personas = hijo<QTreeView>(*f, "LvPersonas");
    // Enter and Esc answer nothing.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());

    // Runs inside the modal person dialog opened by the click below, where the global Modo must
    // read "Z".
    QTimer::singleShot(0, this, [&] {
        auto* p = qobject_cast<FrmNMPersona*>(QApplication::activeModalWidget());
        QVERIFY(p);
        QCOMPARE(Modo, QStringLiteral("Z"));
        completar(*p);
        hijo<QPushButton>(*p, "CmdAceptar")->click();
    });
    QTest::mouseClick(hijo<QLabel>(*f, "LblNuevaPersona"), Qt::LeftButton);
    // Twelve demo people plus the one saved inside the modal dialog.
    QCOMPARE(m_base->contar("Personas"), 13);
    // The list is not reloaded when the person dialog closes; the new person shows only once the
    // filter changes.
    QVERIFY(!nombres(personas).contains(QStringLiteral("Ruiz Ana María")));
    // "3122" matches the start of the new document "31222333" under the document filter, index 1
    // when the dialog opened.
    hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("3122"));
    QCOMPARE(nombres(personas), QStringList({"Ruiz Ana María"}));
    // Not a member until added.
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 2"), 4);
}

// The main menu's "Agregar personas al grupo" lands here: a modal FrmAddPersonas over the menu, for
// the group asked, the person dialog's capture commands on the program's own openers.
void TstPersonas::abridorMuestraDialogo() {
    // The main menu's real dialog opener is built over a simulated receiver.
    ReceptorSimulado receptor;
    AbridorDialogosPrograma abridor(*m_entorno, receptor);
    MenuPrincipal menu(*m_entorno, abridor);
    QString grupo;
    bool modal = false;
    // No context object is given; the lambda returns early when the active modal widget is not the
    // members dialog, and it cancels it so the call below returns.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmAddPersonas*>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Records both that the dialog is modal and that the menu is its parent.
        modal = d->isModal() && d->parentWidget() == &menu;
        grupo = d->findChild<QLabel*>("LblGrupo")->text();
        d->findChild<QPushButton*>("CmdCancelar")->click();
    });
    // Blocks until the lambda cancels the dialog.
    abridor.abrirMiembrosGrupo(menu, 2);
    QVERIFY(modal);
    // Group 2's label, unlike group 1's morning course.
    QCOMPARE(grupo, QStringLiteral("Grupo Curso de manejo tarde"));
}

TREVIMO_MAIN_CON_APLICACION(TstPersonas)
#include "tst_personas.moc"
