/*
 * Tests the group dialog FrmNMGrupo in its new ("N") and modify ("M") modes, each test against a
 * fresh demo database. Every test builds a Banco, which joins a temporary station, the demo data,
 * scripted message dialogs, a fixed clock and a silent sound into one Entorno, and opens the
 * dialog through it. The helpers find named child controls, fill them and press accept. The test
 * then checks the rows in Grupos and Responsables, the messages recorded and whether a transaction
 * stays open. Data-driven slots cover empty descriptions, responsibles added at most once,
 * responsibles not in the list and failed saves, and the last two slots check the layout and
 * opening from the main menu.
 */
#include "AbridorDialogosPrograma.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmNMGrupo.h"
#include "Globales.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "ReceptorSimulado.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The demo database: users "Marta Giménez", "Raúl Peña", "Operador" (active) and "Antiguo Usuario"
// (removed); responsibles 1 "Marta Giménez" and 2 "Raúl Peña"; groups 1 ("C-101", responsible 1)
// and 2 ("C-102", responsible 2).
struct Banco {
    // Members are built in declaration order, and the references depend on it: base uses the
    // station, de1 is taken from base, and entorno binds to every member above it. Moving a field
    // below its user would hand that user an unbuilt object.
    EstacionTemporal est;
    BaseDemo base{est.estacion(), BaseDemo::Contenido::DemoConGrupos};
    De1& de1 = base.de1();
    MensajesGuionados dialogos;
    // A fixed clock makes the "N" dialog's default date predictable: nuevoGrupo expects DtFecha to
    // show exactly this date.
    RelojFalso reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    // This image is handed to every dialog abrir opens. The constructor fills it before any dialog
    // exists.
    QImage instantanea;

    // ResponsableActual is a global standing for the command line's responsible, so each test sets
    // it again through its own Banco. The default 1 is Marta Giménez in the demo data. Other tests
    // pass 2, 0 and 77 to try a different, absent or unknown responsible.
    explicit Banco(qint32 responsableActual = 1) {
        ResponsableActual = responsableActual;
        instantanea = QImage(1280, 800, QImage::Format_RGB32);
        instantanea.fill(QColor(40, 90, 140));
    }
    // The dialog is shown, not executed, so the test can fill controls and read result() after
    // clicking. The unique_ptr destroys it at the end of the calling test. A group code of 0 suits
    // "N", which loads no group.
    std::unique_ptr<FrmNMGrupo> abrir(const QString& modo, qint32 grupo = 0) {
        auto d = std::make_unique<FrmNMGrupo>(entorno, instantanea, modo, grupo);
        d->show();
        return d;
    }
    // The condition's "?" placeholders are bound in order from valores, as in the checks that pass
    // a code or name.
    int contar(const QString& tabla, const QString& condicion = QString(), const QVariantList& valores = {}) {
        return base.contar(tabla, condicion, valores);
    }
    QVariant valor(const QString& sql, const QVariantList& valores = {}) { return base.valor(sql, valores); }
};

// qFatal ends the whole test run, not just the current test. A renamed or missing control
// therefore stops every slot at the first lookup.
template <typename T> T* hijo(QWidget& d, const char* nombre) {
    T* w = d.findChild<T*>(QLatin1String(nombre));
    if (!w)
        qFatal("no control %s", nombre);
    return w;
}

void escribir(QWidget& d, const char* nombre, const QString& texto) {
    hijo<QLineEdit>(d, nombre)->setText(texto);
}

// Picks by visible text, so it follows the combo's display names. If the name is absent, QVERIFY2
// records the failure and returns from this helper only.
void elegir(QWidget& d, const QString& usuario) {
    QComboBox* combo = hijo<QComboBox>(d, "ComboResponsable");
    const int i = combo->findText(usuario);
    QVERIFY2(i >= 0, qPrintable(usuario));
    combo->setCurrentIndex(i);
}

// click() emits clicked synchronously, so the save, or the message that refuses it, has finished
// when this returns.
void aceptar(QWidget& d) {
    hijo<QPushButton>(d, "CmdAceptar")->click();
}

} // namespace

// QtTest runs the private slots in declaration order, and each slot with a _data partner runs once
// per row that partner adds.
class TstFrmNMGrupo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nuevoGrupo();
    void modificarGrupo();
    void nombresSinDistinguirMayusculas();
    void cerrarSinGuardar_data();
    void cerrarSinGuardar();
    void descripcionVacia_data();
    void descripcionVacia();
    void responsableAgregadoUnaVez_data();
    void responsableAgregadoUnaVez();
    void responsableNoListado_data();
    void responsableNoListado();
    void fallaDeshaceTodo_data();
    void fallaDeshaceTodo();
    void controlesDentroDelPanel();
    void abridorMuestraDialogo();
};

// Runs once before every other slot. The caption-width and geometry checks in
// controlesDentroDelPanel are measured in this font.
void TstFrmNMGrupo::initTestCase() {
    // The program's own font (the application object sets it): the layout is judged with it.
    QFont fuente = QApplication::font();
    fuente.setPointSizeF(8.25);
    QApplication::setFont(fuente);
}

void TstFrmNMGrupo::nuevoGrupo() {
    Banco b;
    // Counted before opening, so the save can be checked as adding exactly one row.
    const int grupos = b.contar("Grupos");
    auto d = b.abrir("N");
    QCOMPARE(d->windowTitle(), QStringLiteral("Grupo"));
    QCOMPARE(hijo<QLabel>(*d, "LblTitulo")->text(), QStringLiteral("Nuevo grupo"));
    QCOMPARE(hijo<QDateEdit>(*d, "DtFecha")->date(), QDate(2026, 3, 14));
    QComboBox* combo = hijo<QComboBox>(*d, "ComboResponsable");
    // Active users only, in the order stored; the command line's responsible proposed.
    QCOMPARE(combo->count(), 3);
    QVERIFY(combo->findText("Antiguo Usuario") < 0);
    // Banco's default responsible 1 is named Marta Giménez, so that name is preselected.
    QCOMPARE(combo->currentText(), QStringLiteral("Marta Giménez"));
    QCOMPARE(hijo<QLineEdit>(*d, "TxtCurso")->maxLength(), 20);
    QCOMPARE(hijo<QLineEdit>(*d, "TxtDescripcion")->maxLength(), 40);

    // A date the shared database cannot keep cannot be chosen; the year is shown whole.
    QDateEdit* fecha = hijo<QDateEdit>(*d, "DtFecha");
    // The year 1700 is below the picker's minimum, so the picker holds the date at its bound. The
    // check only requires 1753 or later.
    fecha->setDate(QDate(1700, 1, 1));
    QVERIFY(fecha->date() >= QDate(1753, 1, 1));
    fecha->setDate(QDate(2026, 4, 1));
    QVERIFY2(fecha->text().contains("2026"), qPrintable(fecha->text()));
    // The spaces are kept: the check further down expects the description stored exactly as typed.
    escribir(*d, "TxtDescripcion", "  Curso noche  ");
    aceptar(*d);

    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(b.contar("Grupos"), grupos + 1);
    const qint32 codigo = d->grupoGuardado();
    // The demo data already uses codes 1 and 2, so a new group must get a higher code.
    QVERIFY(codigo > 2);
    // The course was left empty, and an empty course is stored as "-".
    QCOMPARE(b.valor("Select NroCurso From Grupos Where CodigoGrupo = ?", {codigo}).toString(),
             QStringLiteral("-"));
    QCOMPARE(b.valor("Select Descripcion From Grupos Where CodigoGrupo = ?", {codigo}).toString(),
             QStringLiteral("  Curso noche  "));
    QCOMPARE(b.valor("Select Responsable From Grupos Where CodigoGrupo = ?", {codigo}).toInt(), 1);
    QCOMPARE(b.valor("Select Fecha From Grupos Where CodigoGrupo = ?", {codigo}).toDateTime().date(),
             QDate(2026, 4, 1));
    // Responsible 1 already has a row, so saving adds no Responsables row.
    QCOMPARE(b.contar("Responsables"), 2);
    QVERIFY(!b.de1.enTransaccion());
}

void TstFrmNMGrupo::modificarGrupo() {
    // The command line's responsible is 2 here, yet the combo must show group 1's responsible (1).
    // This shows the "M" combo is loaded from the group.
    Banco b(2);
    // A stored time of 09:30 lets the later check prove that saving only the date keeps the time
    // part.
    b.de1.ejecutar("UPDATE Grupos SET Fecha = '2024-03-04 09:30:00' WHERE CodigoGrupo = 1");
    const int grupos = b.contar("Grupos");
    auto d = b.abrir("M", 1);
    QCOMPARE(hijo<QLabel>(*d, "LblTitulo")->text(), QStringLiteral("Modificar grupo"));
    QCOMPARE(hijo<QDateEdit>(*d, "DtFecha")->date(), QDate(2024, 3, 4));
    QCOMPARE(hijo<QLineEdit>(*d, "TxtCurso")->text(), QStringLiteral("C-101"));
    QCOMPARE(hijo<QLineEdit>(*d, "TxtDescripcion")->text(), QStringLiteral("Curso de manejo mañana"));
    // The group's responsible, not the command line's.
    QCOMPARE(hijo<QComboBox>(*d, "ComboResponsable")->currentText(), QStringLiteral("Marta Giménez"));

    escribir(*d, "TxtCurso", "C-201");
    escribir(*d, "TxtDescripcion", "Curso de la tarde");
    elegir(*d, "Raúl Peña");
    aceptar(*d);

    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->grupoGuardado(), 1);
    // The group count is unchanged because modifying updates row 1 and adds none.
    QCOMPARE(b.contar("Grupos"), grupos);
    QCOMPARE(b.contar("Grupos",
                      "CodigoGrupo = 1 AND NroCurso = 'C-201' AND Descripcion = 'Curso de la tarde' "
                      "AND Responsable = 2"),
             1);
    // The picker shows the date only: the time stored with it stays.
    QCOMPARE(b.valor("Select Fecha From Grupos Where CodigoGrupo = 1").toDateTime(),
             QDateTime(QDate(2024, 3, 4), QTime(9, 30)));
    // The other group is untouched.
    QCOMPARE(b.contar("Grupos", "CodigoGrupo = 2 AND NroCurso = 'C-102' AND Responsable = 2"), 1);
}

// The server compares names without regard to case: the stored name in capitals still proposes
// the listed user, and saving finds its row instead of adding another.
void TstFrmNMGrupo::nombresSinDistinguirMayusculas() {
    Banco b(1);
    // The name now differs from the user "Marta Giménez" only in case. Both the preselection and
    // the lookup on save must still match it.
    b.de1.ejecutar("UPDATE Responsables SET NombreResponsable = 'MARTA GIMÉNEZ' WHERE CodigoResponsable = 1");
    auto d = b.abrir("N");
    QCOMPARE(hijo<QComboBox>(*d, "ComboResponsable")->currentText(), QStringLiteral("Marta Giménez"));
    escribir(*d, "TxtDescripcion", "Mayusculas");
    aceptar(*d);
    QCOMPARE(b.contar("Grupos", "Descripcion = 'Mayusculas' AND Responsable = 1"), 1);
    // Still two rows: the capitalised row was reused, not duplicated.
    QCOMPARE(b.contar("Responsables"), 2);
}

void TstFrmNMGrupo::cerrarSinGuardar_data() {
    QTest::addColumn<QString>("control");
    // Both ways out are clicked with the mouse, so the row works whichever widget class ImgSalir
    // is.
    QTest::newRow("Cancelar") << "CmdCancelar";
    QTest::newRow("ImgSalir") << "ImgSalir";
}

void TstFrmNMGrupo::cerrarSinGuardar() {
    QFETCH(QString, control);
    Banco b;
    auto d = b.abrir("M", 1);
    // Every field is changed before closing, so the row check below proves none of the edits
    // reached the database.
    escribir(*d, "TxtCurso", "");
    escribir(*d, "TxtDescripcion", "Otra");
    elegir(*d, "Operador");
    QWidget* w = d->findChild<QWidget*>(control);
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(b.contar("Grupos",
                      "CodigoGrupo = 1 AND NroCurso = 'C-101' AND Descripcion = 'Curso de manejo mañana' "
                      "AND Responsable = 1"),
             1);
    QCOMPARE(b.contar("Responsables"), 2);
}

void TstFrmNMGrupo::descripcionVacia_data() {
    QTest::addColumn<QString>("curso");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("cursoDespues");
    // With course and description both empty, the refused save still turns the empty course into
    // "-".
    QTest::newRow("todo vacio") << ""
                                << ""
                                << "-";
    // Only an exactly empty course becomes "-".
    QTest::newRow("blancos") << "  "
                             << "   "
                             << "  ";
    // A written course with a blank description is refused and the course is left untouched.
    QTest::newRow("curso escrito") << "C-9"
                                   << " "
                                   << "C-9";
}

void TstFrmNMGrupo::descripcionVacia() {
    QFETCH(QString, curso);
    QFETCH(QString, descripcion);
    QFETCH(QString, cursoDespues);
    Banco b;
    const int grupos = b.contar("Grupos");
    auto d = b.abrir("N");
    // The window is activated and focus is put on DtFecha first, so the focus check below proves
    // the dialog itself moved focus to the description.
    d->activateWindow();
    escribir(*d, "TxtCurso", curso);
    escribir(*d, "TxtDescripcion", descripcion);
    hijo<QDateEdit>(*d, "DtFecha")->setFocus();
    aceptar(*d);

    // The scripted dialogs record each message instead of showing it, so exactly one entry means
    // one warning and no error message.
    QCOMPARE(b.dialogos.mensajes.size(), 1);
    const MensajesGuionados::Mensaje m = b.dialogos.mensajes.first();
    QCOMPARE(m.texto, QStringLiteral("Debe ingresar la descripcion del grupo"));
    QCOMPARE(m.icono, Dialogos::Icono::Exclamacion);
    QCOMPARE(m.botones, Dialogos::Botones::Aceptar);
    QCOMPARE(m.titulo, QString());
    QVERIFY(d->isVisible());
    QCOMPARE(hijo<QLineEdit>(*d, "TxtCurso")->text(), cursoDespues);
    // QTRY_COMPARE keeps retrying until focus arrives, because the move can take effect only after
    // queued events run.
    QTRY_COMPARE(QApplication::focusWidget(), hijo<QLineEdit>(*d, "TxtDescripcion"));
    QCOMPARE(b.contar("Grupos"), grupos);
    QCOMPARE(b.contar("Responsables"), 2);

    // Mended, the same dialog saves, with the "-" it already put in.
    escribir(*d, "TxtDescripcion", "Bien");
    aceptar(*d);
    // Still one message: the second accept raised no warning.
    QCOMPARE(b.dialogos.mensajes.size(), 1);
    // The course must be the cursoDespues value. For the empty-course row that is the "-" left by
    // the refused save.
    QCOMPARE(b.contar("Grupos", "NroCurso = ? AND Descripcion = 'Bien'", {cursoDespues}), 1);
}

void TstFrmNMGrupo::responsableAgregadoUnaVez_data() {
    QTest::addColumn<qint32>("responsableActual");
    QTest::addColumn<QString>("existente"); // a Responsables row added beforehand; null: none
    QTest::addColumn<QString>("usuario");   // an active user added beforehand; null: none
    QTest::addColumn<QString>("elegido");   // picked in the combo; empty: none picked
    QTest::addColumn<QString>("guardado");  // NombreResponsable the group points to
    QTest::addColumn<int>("agregados");     // Responsables rows added by the first save

    // Operador is an active user without a Responsables row. The first save adds one row and the
    // second save reuses it.
    QTest::newRow("usuario sin fila") << 1 << QString() << QString() << "Operador"
                                      << "Operador" << 1;
    // The server compares names without regard to case: this row is the user's.
    QTest::newRow("fila en mayusculas") << 1 << "OPERADOR" << QString() << "Operador"
                                        << "OPERADOR" << 0;
    // A name with a quote is a value like any other.
    QTest::newRow("comilla") << 1 << QString() << "O'Neill"
                             << "O'Neill"
                             << "O'Neill" << 1;
    // Nobody proposed and nobody picked: the empty name is what gets saved.
    QTest::newRow("sin responsable actual") << 0 << QString() << QString() << ""
                                            << "" << 1;
    // Responsible 77 is not in the list, so as with 0 nothing is preselected and an empty name is
    // saved under a new row.
    QTest::newRow("responsable actual sin fila") << 77 << QString() << QString() << ""
                                                 << "" << 1;
    // Here existente is "" rather than a null QString, so an empty-named row is inserted
    // beforehand. Both saves then find it and add nothing.
    QTest::newRow("fila de nombre vacio") << 0 << "" << QString() << ""
                                          << "" << 0;
}

void TstFrmNMGrupo::responsableAgregadoUnaVez() {
    QFETCH(qint32, responsableActual);
    QFETCH(QString, existente);
    QFETCH(QString, usuario);
    QFETCH(QString, elegido);
    QFETCH(QString, guardado);
    QFETCH(int, agregados);
    Banco b(responsableActual);
    // A null QString marks "none", so only non-null values insert a row. The last data row relies
    // on "" being inserted.
    if (!existente.isNull())
        b.base.insertar("Responsables", {{"NombreResponsable", existente}});
    if (!usuario.isNull())
        b.base.insertar("Usuarios", {{"NombreUsuario", usuario}, {"Eliminado", 0}});
    const int antes = b.contar("Responsables");

    qint32 primero = 0;
    // Two saves in a row: the second must reuse the row that the first added or found, and must
    // never add another.
    for (int vez = 0; vez < 2; ++vez) {
        auto d = b.abrir("N");
        QComboBox* combo = hijo<QComboBox>(*d, "ComboResponsable");
        // Only responsible 1 is a listed user. With 0 or 77 the combo opens with no current item.
        QCOMPARE(combo->currentIndex() >= 0, responsableActual == 1);
        if (!elegido.isEmpty())
            elegir(*d, elegido);
        escribir(*d, "TxtDescripcion", QStringLiteral("Grupo %1").arg(vez));
        aceptar(*d);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const qint32 codigo =
            b.valor("Select Responsable From Grupos Where CodigoGrupo = ?", {d->grupoGuardado()}).toInt();
        QCOMPARE(b.valor("Select NombreResponsable From Responsables Where CodigoResponsable = ?", {codigo})
                     .toString(),
                 guardado);
        // The second save finds the row the first one added or found.
        if (vez == 0)
            primero = codigo;
        else
            QCOMPARE(codigo, primero);
        // The count is checked after each save, so a duplicate added by the second save fails
        // here.
        QCOMPARE(b.contar("Responsables"), antes + agregados);
    }
}

void TstFrmNMGrupo::responsableNoListado_data() {
    QTest::addColumn<int>("responsableGrupo"); // Grupos.Responsable of group 2
    QTest::addColumn<QString>("placeholder");  // what the empty combo shows
    QTest::addColumn<QString>("elegido");      // picked by the operator; empty: none
    QTest::addColumn<int>("responsableFinal");

    // 3: "Antiguo Usuario", a removed user; 99: no Responsables row at all.
    QTest::newRow("usuario dado de baja") << 3 << "Antiguo Usuario"
                                          << "" << 3;
    // Code 99 has no Responsables row, so there is no name to show. The group's code is still kept
    // on save.
    QTest::newRow("sin fila de responsable") << 99 << ""
                                             << "" << 99;
    // Picking a listed user replaces the unlisted responsible with that user's code, 2.
    QTest::newRow("el operador elige otro") << 3 << "Antiguo Usuario"
                                            << "Raúl Peña" << 2;
}

void TstFrmNMGrupo::responsableNoListado() {
    QFETCH(int, responsableGrupo);
    QFETCH(QString, placeholder);
    QFETCH(QString, elegido);
    QFETCH(int, responsableFinal);
    // Responsible 3 is inserted under the removed user's name, so it exists in Responsables but
    // cannot appear among active users.
    Banco b(1); // the command line's responsible is listed: the combo must still not show him
    b.de1.ejecutar(
        "INSERT INTO Responsables (CodigoResponsable, NombreResponsable) VALUES (3, 'Antiguo Usuario')");
    b.de1.ejecutar("UPDATE Grupos SET Responsable = ? WHERE CodigoGrupo = 2", {responsableGrupo});
    const int responsables = b.contar("Responsables");

    auto d = b.abrir("M", 2);
    QComboBox* combo = hijo<QComboBox>(*d, "ComboResponsable");
    // -1 means no item is current. This holds even though ResponsableActual (1) is a listed user.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), placeholder);
    QCOMPARE(hijo<QLineEdit>(*d, "TxtCurso")->text(), QStringLiteral("C-102"));
    if (!elegido.isEmpty())
        elegir(*d, elegido);
    escribir(*d, "TxtDescripcion", "Cambiada");
    aceptar(*d);

    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(b.contar("Grupos", "CodigoGrupo = 2 AND Descripcion = 'Cambiada' AND Responsable = ?",
                      {responsableFinal}),
             1);
    // Keeping or replacing an unlisted responsible adds no Responsables row.
    QCOMPARE(b.contar("Responsables"), responsables);
}

void TstFrmNMGrupo::fallaDeshaceTodo_data() {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("estorbo"); // SQL run after the dialog loaded
    QTest::newRow("nuevo, la base rechaza el grupo")
        << "N"
        << "CREATE TRIGGER rechazo BEFORE INSERT ON Grupos BEGIN SELECT RAISE(ABORT, 'rechazado'); END";
    // Group 1 disappears after the dialog has loaded it, so the update has no row to change.
    QTest::newRow("modificar, borrado por otro") << "M"
                                                 << "DELETE FROM Grupos WHERE CodigoGrupo = 1";
}

// A save that fails after adding the responsible says so and leaves nothing behind, no transaction
// open and no pending row, and the dialog as it was for another try.
void TstFrmNMGrupo::fallaDeshaceTodo() {
    QFETCH(QString, modo);
    QFETCH(QString, estorbo);
    Banco b;
    // Group 1 is passed in both modes. For "N" it is passed to the dialog as for "M".
    auto d = b.abrir(modo, 1);
    const int grupos = b.contar("Grupos");
    b.de1.ejecutar(estorbo);
    // For the delete row gruposDespues is one less than grupos. For the trigger row the two are
    // equal.
    const int gruposDespues = b.contar("Grupos");
    // Operador has no Responsables row, so the save adds one first. The count of 2 checked below
    // proves that row was undone.
    elegir(*d, "Operador");
    escribir(*d, "TxtDescripcion", "No se guarda");

    aceptar(*d);
    QVERIFY2(b.dialogos.ultimoTexto().startsWith(QStringLiteral("No se pudo guardar el grupo.")),
             qPrintable(b.dialogos.ultimoTexto()));
    QCOMPARE(b.dialogos.mensajes.last().icono, Dialogos::Icono::Critico);

    QVERIFY(!b.de1.enTransaccion());
    // Both record sets must be closed after the failure, not left open for the next try.
    QVERIFY(!b.de1.rsResponsables.abierto());
    QVERIFY(!b.de1.rsGrupos.abierto());
    QCOMPARE(b.contar("Responsables"), 2);
    QCOMPARE(b.contar("Grupos"), gruposDespues);
    QVERIFY(gruposDespues <= grupos);
    QVERIFY(d->isVisible());
    QCOMPARE(hijo<QLineEdit>(*d, "TxtDescripcion")->text(), QStringLiteral("No se guarda"));
    QCOMPARE(hijo<QComboBox>(*d, "ComboResponsable")->currentText(), QStringLiteral("Operador"));

    // Once the obstacle is gone, the same dialog saves (a new group: the group of "M" is gone).
    if (modo == "N") {
        b.de1.ejecutar("DROP TRIGGER rechazo");
        aceptar(*d);
        QCOMPARE(b.contar("Grupos", "Descripcion = 'No se guarda'"), 1);
        QCOMPARE(b.contar("Responsables"), 3);
    }
}

void TstFrmNMGrupo::controlesDentroDelPanel() {
    Banco b;
    auto d = b.abrir("N");
    QWidget* panel = hijo<QWidget>(*d, "PicFondo");
    QTRY_VERIFY(panel->isVisible());
    // A fixed panel size, with the controls placed in pixels inside it.
    QCOMPARE(panel->size(), QSize(499, 157));
    // Centred on the dialog.
    const QPoint desvio = panel->geometry().center() - d->rect().center();
    // A tolerance of one pixel allows for halving an odd difference between the dialog and panel
    // sizes.
    QVERIFY2(qAbs(desvio.x()) <= 1 && qAbs(desvio.y()) <= 1, qPrintable(QString::number(desvio.x())));
    const QStringList nombres{"LblTitulo", "ImgSalir",       "Label1",     "DtFecha",
                              "Label2",    "TxtCurso",       "Label3",     "ComboResponsable",
                              "Label4",    "TxtDescripcion", "CmdAceptar", "CmdCancelar"};
    for (const QString& nombre : nombres) {
        QWidget* w = panel->findChild<QWidget*>(nombre);
        QVERIFY2(w, qPrintable(nombre));
        // Every named control must lie wholly within the panel's own rectangle, measured in panel
        // coordinates.
        QVERIFY2(panel->rect().contains(w->geometry()), qPrintable(nombre));
    }
    // Each caption wholly shown, clear of the control beside it.
    for (const char* par :
         {"Label1:DtFecha", "Label2:TxtCurso", "Label3:ComboResponsable", "Label4:TxtDescripcion"}) {
        const QStringList nombresPar = QString::fromLatin1(par).split(':');
        auto* etiqueta = hijo<QLabel>(*d, qPrintable(nombresPar[0]));
        // The caption's text advance in the current font must fit its width, so no characters are
        // clipped.
        QVERIFY2(etiqueta->fontMetrics().horizontalAdvance(etiqueta->text()) <= etiqueta->width(), par);
        // The caption's right edge must lie left of the control's x, so the two do not overlap.
        QVERIFY2(etiqueta->geometry().right() < hijo<QWidget>(*d, qPrintable(nombresPar[1]))->x(), par);
    }
    // Pixels from the design's twips.
    QCOMPARE(hijo<QWidget>(*d, "ComboResponsable")->geometry(), QRect(118, 90, 207, 21));
    QCOMPARE(hijo<QWidget>(*d, "CmdCancelar")->geometry(), QRect(370, 104, 101, 27));
    QCOMPARE(hijo<QWidget>(*d, "ImgSalir")->geometry(), QRect(472, 2, 20, 20));
}

// The main menu's "Nuevo Grupo" and "Modificar grupo" land here: a modal FrmNMGrupo over the menu.
void TstFrmNMGrupo::abridorMuestraDialogo() {
    Banco b;
    ReceptorSimulado receptor;
    AbridorDialogosPrograma abridor(b.entorno, receptor);
    MenuPrincipal menu(b.entorno, abridor);
    QString curso;
    bool modal = false;
    // The zero timer fires only once an event loop runs, which happens inside the modal dialog's
    // own loop. There it records the modality, parent and course, then cancels so abrirGrupo
    // returns. If no modal FrmNMGrupo is active at that point, modal stays false and the test
    // fails.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmNMGrupo*>(QApplication::activeModalWidget());
        if (!d)
            return;
        modal = d->isModal() && d->parentWidget() == &menu;
        curso = d->findChild<QLineEdit*>("TxtCurso")->text();
        d->findChild<QPushButton*>("CmdCancelar")->click();
    });
    // Group 2's course is C-102, which the timer reads from the loaded dialog.
    abridor.abrirGrupo(menu, "M", 2);
    QVERIFY(modal);
    QCOMPARE(curso, QStringLiteral("C-102"));
}

// QTEST_MAIN supplies main, builds the QApplication that the font and widgets need, and runs the
// slots. The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstFrmNMGrupo)
#include "tst_frmnmgrupo.moc"
