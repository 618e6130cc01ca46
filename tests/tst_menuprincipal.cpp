/*
 * Tests the main menu window against a scratch station and a SQLite database filled per test, with
 * a recording dialog opener in place of real dialogs. Each test builds a Fixture, adds rows
 * through its helpers, constructs MenuPrincipal from the fixture's Entorno and AbridorGrabador,
 * then drives it by clicks, keys or direct calls. It checks the tree lists, the messages recorded
 * by MensajesGuionados and the dialog calls recorded by the opener. Two tests need a process of
 * their own: main re-runs this executable with an environment variable set, the child path prints
 * one line and exits, and the parent reads its exit code and output.
 */
#include "AbridorDialogos.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "EstacionTemporal.h"
#include "FrmSecundario.h"
#include "Globales.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "MiembrosGrupo.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

namespace {

// Records every dialog the menu opens, with what the menu had set up at that moment; `alAbrir`
// plays the dialog's part (writing to the database) when a test needs it.
class AbridorGrabador final : public AbridorDialogos {
public:
    // One recorded dialog opening; each open method fills only the fields its dialog takes, and
    // the rest keep their zero or empty defaults, so a test checks only the fields that belong to
    // dialogo.
    struct Llamada {
        QString dialogo;
        QString modo;       // the group dialog's argument
        // Copied from the global Modo at the moment of the call, so a test can check the mode the
        // menu set before opening the dialog, apart from the argument it passed.
        QString modoGlobal; // Modo as the dialog would read it
        qint32 grupo = 0;
        qint16 llamador = 0;
        qint32 examen = 0;
        QVector<qint32> candidatos;
        // Set by registrar: true only when the menu holds a non-null snapshot whose cacheKey
        // differs from instantaneaPrevia, that is, the menu took a new snapshot before opening
        // this dialog.
        bool conInstantanea = false; // a snapshot newer than instantaneaPrevia
    };
    // In call order; tests read it by index and by last().
    QList<Llamada> llamadas;
    // Runs after each call is recorded, while the menu is still inside its command; a test uses it
    // to write rows as the real dialog would, so the menu's reload after the dialog sees them.
    // Empty by default, and then nothing runs.
    std::function<void(const Llamada&)> alAbrir;
    // A test sets it to the key of the painting's snapshot just before clicking; conInstantanea
    // then proves the command took a snapshot of its own.
    qint64 instantaneaPrevia = 0; // cacheKey of PicTemporal before the command

    // Records both the mode argument and the global Modo, because guardas tells the new-group and
    // modify-group commands apart by them.
    void abrirGrupo(MenuPrincipal& menu, const QString& modo, qint32 grupo) override {
        Llamada l;
        l.dialogo = QStringLiteral("grupo");
        l.modo = modo;
        l.modoGlobal = Modo;
        l.grupo = grupo;
        registrar(menu, l);
    }
    void abrirMiembrosGrupo(MenuPrincipal& menu, qint32 grupo) override {
        Llamada l;
        l.dialogo = QStringLiteral("miembros");
        l.grupo = grupo;
        registrar(menu, l);
    }
    void abrirAsignacionControles(MenuPrincipal& menu, qint32 grupo) override {
        Llamada l;
        l.dialogo = QStringLiteral("controles");
        l.grupo = grupo;
        registrar(menu, l);
    }
    void abrirPrueba(MenuPrincipal& menu, const QVector<qint32>& candidatos, qint32 examen) override {
        Llamada l;
        l.dialogo = QStringLiteral("prueba");
        l.candidatos = candidatos;
        l.examen = examen;
        registrar(menu, l);
    }
    void abrirEditorExamenes(MenuPrincipal& menu, qint16 llamador, qint32 examen) override {
        Llamada l;
        l.dialogo = QStringLiteral("examenes");
        l.llamador = llamador;
        l.examen = examen;
        registrar(menu, l);
    }

private:
    // Takes the call by value so the snapshot flag is set on the copy before it is stored; the
    // callback runs last, so when it runs llamadas already holds this call.
    void registrar(MenuPrincipal& menu, Llamada l) {
        l.conInstantanea = !menu.PicTemporal().isNull() && menu.PicTemporal().cacheKey() != instantaneaPrevia;
        llamadas.append(l);
        if (alAbrir)
            alAbrir(l);
    }
};

// A station with its own SQLite database built from the schema (with the group tables of the
// schema upgrade); rows are added per test.
struct Fixture {
    // Members are built in declaration order: est must precede base, which takes est.estacion(),
    // and entorno, whose initializer uses est, de1, dialogos, reloj and sonido, must follow all of
    // them.
    EstacionTemporal est;
    BaseDemo base;
    // Bound in the constructor's list to base.de1(), which works only because base is declared,
    // and so built, before it.
    De1& de1;
    // Records each message shown in mensajes and answers from respuestas, which a test fills
    // before the click that asks the question.
    MensajesGuionados dialogos;
    RelojFalso reloj;
    SonidoFalso sonido;
    Entorno entorno{est.estacion(), est.ini(), de1, dialogos, reloj, sonido};
    // Passed to the menu by reference, so everything the menu opens lands in abridor.llamadas.
    AbridorGrabador abridor;

    // Only a schema-only base gets ActualizarBase, which brings the group tables; Modo is a global
    // and is cleared so a value left by an earlier test cannot pass guardas's mode checks.
    explicit Fixture(BaseDemo::Contenido contenido = BaseDemo::Contenido::SoloEsquema)
        : base(est.estacion(), contenido), de1(base.de1()) {
        if (contenido == BaseDemo::Contenido::SoloEsquema)
            ActualizarBase(de1);
        Modo.clear();
    }
    // Runs a statement through de1 with its values bound by position, in the order of the list.
    void sql(const QString& texto, const QVariantList& valores = {}) { de1.ejecutar(texto, valores); }
    // Returns the first column of the first row as int, or -1 when the query does not run or
    // yields no row, so a broken query cannot pass for a count of 0.
    int contar(const QString& texto, const QVariantList& valores = {}) {
        QSqlQuery q(de1.C1());
        q.prepare(texto);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    // Each row helper inserts one row; the order of the values list matches the column order of
    // its INSERT.
    void responsable(int codigo, const QString& nombre) {
        sql(QStringLiteral("INSERT INTO Responsables (CodigoResponsable, NombreResponsable) VALUES (?, ?)"),
            {codigo, nombre});
    }
    // The default date is the one listasDesdeLaBase expects to see, formatted, in the list's third
    // column.
    void grupo(int codigo, const QString& curso, const QString& descripcion, int responsable,
               const QString& fecha = QStringLiteral("2026-03-14")) {
        sql(QStringLiteral("INSERT INTO Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {codigo, curso, responsable, descripcion, fecha});
    }
    void persona(int codigo, const QString& nombre, const QString& documento) {
        sql(QStringLiteral("INSERT INTO Personas (CodigoPersona, NombrePersona, Documento) VALUES (?, ?, ?)"),
            {codigo, nombre, documento});
    }
    // With the default null QVariant, Remoto is stored as NULL, which the members list shows as
    // "no asignado".
    void miembro(int codigo, int grupoDe, int personaDe, const QVariant& remoto = QVariant()) {
        sql(QStringLiteral("INSERT INTO GruposPersonas (CodigoGrupoPersona, Grupo, Persona, Remoto) "
                           "VALUES (?, ?, ?, ?)"),
            {codigo, grupoDe, personaDe, remoto});
    }
    void examen(int codigo, const QString& descripcion, const QString& tipo = QStringLiteral("T")) {
        sql(QStringLiteral(
                "INSERT INTO Examenes (CodigoExamen, DescripcionExamen, TipoExamen) VALUES (?, ?, ?)"),
            {codigo, descripcion, tipo});
    }

    // Three groups of two responsibles, members in an order their person codes do not follow,
    // and two theory exams among others.
    void poblar() {
        // Most expected numbers in the tests follow from these rows: groups 12, 11 and 10 are
        // listed in that order, and group 13 is left out because its responsible 77 has no row.
        responsable(1, QStringLiteral("Ana Ruiz"));
        responsable(2, QStringLiteral("Luis Paz"));
        grupo(10, QStringLiteral("101"), QStringLiteral("Mañana lunes"), 1);
        grupo(11, QStringLiteral("102"), QStringLiteral("Tarde MARTES"), 2);
        grupo(12, QStringLiteral("203"), QStringLiteral("noche martes"), 1);
        grupo(13, QStringLiteral("999"), QStringLiteral("sin responsable"), 77); // not listed
        persona(1, QStringLiteral("Pérez, Juan"), QStringLiteral("111"));
        persona(2, QStringLiteral("Gómez, Eva"), QStringLiteral("222"));
        persona(3, QStringLiteral("Díaz, Leo"), QStringLiteral("333"));
        // Group 12's members get CodigoGrupoPersona 1, 2, 3 for persons 3, 1, 2, so a list in 3,
        // 1, 2 order shows it follows CodigoGrupoPersona and not the person code; Remoto 5, NULL
        // and 0 show as "5", "no asignado", "no asignado".
        miembro(1, 12, 3, 5);
        miembro(2, 12, 1);
        miembro(3, 12, 2, 0);
        // Group 11's only member is person 2; group 10 has none, which the tests use for an empty
        // members list.
        miembro(4, 11, 2, 7);
        examen(5, QStringLiteral("Teórico A"));
        // The only exam of type P; the theory list shows exams 5 and 7 and leaves this one out.
        examen(6, QStringLiteral("Práctico"), QStringLiteral("P"));
        examen(7, QStringLiteral("Teórico B"));
    }
};

// Texts of one column of the top-level items, in list order.
QStringList Columna(const QTreeWidget* lista, int columna) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(columna);
    return textos;
}

// Reads the code each row keeps under Qt::UserRole in column 0 (group, person or exam code), in
// list order.
QList<int> Etiquetas(const QTreeWidget* lista) {
    QList<int> codigos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        codigos << lista->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return codigos;
}

// QVERIFY in a void helper returns only from the helper: a missing control is reported as a
// failure, but the calling test goes on.
void Clic(QWidget* control) {
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Items are not widgets, so the click goes to the viewport at the centre of the item's visual
// rectangle; the list must be laid out for that rectangle to be real.
void ClicItem(QTreeWidget* lista, int fila) {
    QTreeWidgetItem* item = lista->topLevelItem(fila);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(item).center());
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without that ending.
class TstMenuPrincipal : public QObject {
    Q_OBJECT

private slots:
    void listasDesdeLaBase();
    void listasDeLaDemo();
    void disposicion();
    void guardas_data();
    void guardas();
    void eliminarGrupo_data();
    void eliminarGrupo();
    void eliminarSinGrupoNoHaceNada();
    void buscarYEliminar_data();
    void buscarYEliminar();
    void busquedaVacia();
    void miembrosSiguenAlGrupoActual();
    void modificarVuelveAlGrupo();
    void miembrosVaciosSinGrupos();
    void tituloDeMiembrosSigueALaLista();
    void pantallaALaDerecha_data();
    void pantallaALaDerecha();
    void salirTerminaElProceso();
    void secundarioTomaSuMonitor();
    void cerrarTerminaElPrograma();
};

// The menu is never shown here: the lists are expected to be filled already when the constructor
// returns.
void TstMenuPrincipal::listasDesdeLaBase() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    auto* examenes = menu.findChild<QTreeWidget*>(QStringLiteral("LvTiposExamenes"));
    QVERIFY(grupos && evaluados && examenes);

    // Newest first; a group whose responsible is missing is not listed.
    QCOMPARE(Etiquetas(grupos), (QList<int>{12, 11, 10}));
    // Column 0 holds only an icon, checked below; its text stays empty.
    QCOMPARE(Columna(grupos, 0), (QStringList{"", "", ""}));
    QCOMPARE(Columna(grupos, 1), (QStringList{"203", "102", "101"}));
    QCOMPARE(Columna(grupos, 3), (QStringList{"noche martes", "Tarde MARTES", "Mañana lunes"}));
    QCOMPARE(Columna(grupos, 4), (QStringList{"Ana Ruiz", "Luis Paz", "Ana Ruiz"}));
    // The date is expected in the default locale's short format, so the test builds the expected
    // text the same way instead of spelling it out.
    QCOMPARE(grupos->topLevelItem(0)->text(2), QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat));
    QVERIFY(!grupos->topLevelItem(0)->icon(0).isNull());

    // The first group is current and its members shown in CodigoGrupoPersona order.
    QCOMPARE(menu.grupoSeleccionado(), 12);
    QCOMPARE(Etiquetas(evaluados), (QList<int>{3, 1, 2}));
    QCOMPARE(menu.evaluados(), (QVector<qint32>{3, 1, 2}));
    QCOMPARE(Columna(evaluados, 1), (QStringList{"Díaz, Leo", "Pérez, Juan", "Gómez, Eva"}));
    QCOMPARE(Columna(evaluados, 2), (QStringList{"333", "111", "222"}));
    QCOMPARE(Columna(evaluados, 3), (QStringList{"5", "no asignado", "no asignado"}));
    QVERIFY(!evaluados->topLevelItem(0)->icon(0).isNull());

    // Theory exams only.
    QCOMPARE(Etiquetas(examenes), (QList<int>{5, 7}));
    QCOMPARE(Columna(examenes, 0), (QStringList{"Teórico A", "Teórico B"}));

    // The shared query gives the same rows in the same order.
    const QVector<MiembroGrupo> miembros = CargarMiembrosGrupo(f.de1, 12);
    QCOMPARE(miembros.size(), 3);
    QCOMPARE(miembros[0].codigoGrupoPersona, 1);
    QCOMPARE(miembros[2].codigoPersona, 2);
    // A null value, integer 0 and the string "0" all give "no asignado"; any other value, such as
    // 17, gives its own text.
    QCOMPARE(TextoRemoto(QVariant()), QStringLiteral("no asignado"));
    QCOMPARE(TextoRemoto(QVariant(0)), QStringLiteral("no asignado"));
    QCOMPARE(TextoRemoto(QVariant(QStringLiteral("0"))), QStringLiteral("no asignado"));
    QCOMPARE(TextoRemoto(QVariant(17)), QStringLiteral("17"));
}

// The demo data set: every group with a responsible, its members as the shared query gives them.
void TstMenuPrincipal::listasDeLaDemo() {
    // Compares against counts taken straight from the demo database, with the same inner join that
    // leaves out groups lacking a responsible.
    Fixture f(BaseDemo::Contenido::DemoConGrupos);
    MenuPrincipal menu(f.entorno, f.abridor);
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    auto* evaluados = menu.findChild<QTreeWidget*>(QStringLiteral("LvEvaluados"));
    auto* examenes = menu.findChild<QTreeWidget*>(QStringLiteral("LvTiposExamenes"));
    QCOMPARE(grupos->topLevelItemCount(),
             f.base
                 .valor(QStringLiteral("SELECT COUNT(*) FROM Grupos INNER JOIN Responsables "
                                       "ON Grupos.Responsable = Responsables.CodigoResponsable"))
                 .toInt());
    // Keeps the loop below from passing vacuously on an empty demo set.
    QVERIFY(grupos->topLevelItemCount() > 0);
    QCOMPARE(
        examenes->topLevelItemCount(),
        f.base.contar(QStringLiteral("Examenes"), QStringLiteral("TipoExamen = ?"), {QStringLiteral("T")}));
    // Each group is made current in turn; the members list must then match CargarMiembrosGrupo row
    // by row, in rising CodigoGrupoPersona order.
    for (int i = 0; i < grupos->topLevelItemCount(); ++i) {
        grupos->setCurrentItem(grupos->topLevelItem(i));
        const qint32 grupo = menu.grupoSeleccionado();
        const QVector<MiembroGrupo> miembros = CargarMiembrosGrupo(f.de1, grupo);
        QCOMPARE(evaluados->topLevelItemCount(), miembros.size());
        QCOMPARE(miembros.size(),
                 f.base.contar(QStringLiteral("GruposPersonas"), QStringLiteral("Grupo = ?"), {grupo}));
        for (int m = 0; m < miembros.size(); ++m) {
            QCOMPARE(Etiquetas(evaluados).at(m), miembros[m].codigoPersona);
            QCOMPARE(evaluados->topLevelItem(m)->text(1), miembros[m].nombrePersona);
            QCOMPARE(evaluados->topLevelItem(m)->text(3), TextoRemoto(miembros[m].remoto));
            if (m > 0)
                QVERIFY(miembros[m - 1].codigoGrupoPersona < miembros[m].codigoGrupoPersona);
        }
    }
}

void TstMenuPrincipal::disposicion() {
    Fixture f;
    MenuPrincipal menu(f.entorno, f.abridor);
    QCOMPARE(menu.windowTitle(), QStringLiteral("Test de trevimo"));
    QVERIFY(menu.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(menu.windowState() & Qt::WindowMaximized);

    auto* panel = menu.findChild<QWidget*>(QStringLiteral("PicFondo"));
    QVERIFY(panel);
    // Hidden until the menu first paints, so it must be shown and exposed before its geometry
    // means anything.
    QVERIFY(panel->isHidden()); // until its first painting
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(panel->isVisible());
    menu.setWindowState(Qt::WindowNoState);
    menu.resize(1200, 800);
    // The 1004 by 600 panel is centred: (1200 - 1004) / 2 = 98 and (800 - 600) / 2 = 100.
    QCOMPARE(panel->geometry(), QRect(98, 100, 1004, 600));
    menu.resize(1101, 700);
    // (1101 - 1004) / 2 = 48.5 and (700 - 600) / 2 = 50.
    QCOMPARE(panel->geometry(), QRect(48, 50, 1004, 600)); // 48.5 rounds to the even 48

    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    QCOMPARE(grupos->geometry(), QRect(48, 84, 461, 303));
    QCOMPARE(grupos->headerItem()->text(3), QStringLiteral("Descripción"));
    QCOMPARE(grupos->columnWidth(1), 55);
    QCOMPARE(grupos->headerItem()->textAlignment(1) & Qt::AlignHCenter, int(Qt::AlignHCenter));
    auto* combo = menu.findChild<QComboBox*>(QStringLiteral("ComboBuscarGrupo"));
    // Index 1 is the description search, the same index buscarYEliminar_data uses for
    // "Descripcion".
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Descripcion"));
    QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
             QStringLiteral("Evaluados en el grupo (0 personas)"));
    auto* eliminar = menu.findChild<QLabel*>(QStringLiteral("LblEliminarGrupo"));
    // At its design place, never narrower than its design width nor than its text.
    QCOMPARE(eliminar->pos(), QPoint(336, 440));
    // With the design width of 83, the label keeps at least max(83, its size hint), so a longer
    // text is never cut.
    QVERIFY(eliminar->width() >= std::max(83, eliminar->sizeHint().width()));
    QCOMPARE(eliminar->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // A cursor built from a pixmap on the labels that act as commands, here LblEliminarGrupo and
    // Image6.
    QCOMPARE(eliminar->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("Image6"))->cursor().shape(), Qt::BitmapCursor);
    auto* icono = menu.findChild<QLabel*>(QStringLiteral("IconoLblEliminarGrupo"));
    QVERIFY(icono);
    // 16 by 16 at x 315, ending at 331, five pixels left of the label at x 336 on the same row.
    QCOMPARE(icono->geometry(), QRect(315, 440, 16, 16));
    QVERIFY(!icono->pixmap().isNull());
    // The painting ends with a snapshot: the primary screen plus 5 pixels each way.
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    // 5 pixels are added to each dimension of the screen's geometry, so a 1920 by 1080 screen
    // gives 1925 by 1085.
    QCOMPARE(menu.PicTemporal().size(), menu.screen()->geometry().size() + QSize(5, 5));
    // At x 956 with width 37 it ends at 993.
    QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("ImgSalir"))->geometry(), QRect(956, 0, 37, 39));
}

// Each command on a menu short of groups, members or exams.
void TstMenuPrincipal::guardas_data() {
    // estado names the data set: sinGrupos, sinMiembros, sinExamenes or completo.
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("dialogo"); // empty: none opens

    const QString sinGrupo = QStringLiteral("Debe seleccionar un grupo para agregar personas.");
    const QString sinEvaluados = QStringLiteral("No hay Evaluados para la asignacion de controles.");
    const QString sinTest = QStringLiteral("Debe seleccionar un test.");
    // An empty dialogo means the command must open nothing; an empty mensaje means it must show no
    // message.
    struct Fila {
        const char* estado;
        const char* comando;
        QString mensaje;
        const char* dialogo;
    };
    // A command can be refused with a message, refused silently, or open its dialog; the list
    // pairs each state with the outcome expected.
    const QList<Fila> filas = {
        {"sinGrupos", "LblNGrupo", {}, "grupo"},
        {"sinGrupos", "LblModificarGrupo", {}, ""},
        {"sinGrupos", "LblEliminarGrupo", {}, ""},
        {"sinGrupos", "LblAgregarPersonas", sinGrupo, ""},
        {"sinGrupos", "Image4", sinEvaluados, ""},
        {"sinGrupos", "Image6", sinTest, ""},
        {"sinGrupos", "Label7", {}, "examenes"},
        {"sinGrupos", "Label6", {}, "examenes"},
        {"sinMiembros", "LblModificarGrupo", {}, "grupo"},
        {"sinMiembros", "LblAgregarPersonas", {}, "miembros"},
        {"sinMiembros", "Image4", sinEvaluados, ""},
        {"sinMiembros", "Image6", sinTest, ""},
        {"sinExamenes", "Image4", {}, "controles"},
        {"sinExamenes", "Image6", sinTest, ""},
        {"sinExamenes", "Label6", {}, "examenes"},
        {"completo", "Image6", {}, "prueba"},
    };
    for (const Fila& fila : filas)
        QTest::addRow("%s/%s", fila.estado, fila.comando)
            << QString::fromLatin1(fila.estado) << QString::fromLatin1(fila.comando) << fila.mensaje
            << QString::fromLatin1(fila.dialogo);
}

// For each state and command, checks the single message shown or its absence, that the group count
// is unchanged, and the one dialog opened with its arguments.
void TstMenuPrincipal::guardas() {
    QFETCH(QString, estado);
    QFETCH(QString, comando);
    QFETCH(QString, mensaje);
    QFETCH(QString, dialogo);

    Fixture f;
    // sinGrupos adds no group or person; sinMiembros adds group 20 and two persons without
    // members; the other states also make both persons members of group 20.
    if (estado != QLatin1String("sinGrupos")) {
        f.responsable(1, QStringLiteral("Ana"));
        f.grupo(20, QStringLiteral("1"), QStringLiteral("uno"), 1);
        f.persona(1, QStringLiteral("Uno"), QStringLiteral("1"));
        f.persona(2, QStringLiteral("Dos"), QStringLiteral("2"));
        if (estado != QLatin1String("sinMiembros")) {
            // Person 2 joins first, so the candidates passed to the test dialog are expected as
            // {2, 1}.
            f.miembro(1, 20, 2);
            f.miembro(2, 20, 1);
        }
    }
    // Every state but sinExamenes gets theory exam 9, the one Label6 and Image6 are expected to
    // pass on.
    if (estado != QLatin1String("sinExamenes"))
        f.examen(9, QStringLiteral("Teórico"));

    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    // Waits for the painting's snapshot so that instantaneaPrevia holds its key and only a
    // snapshot taken for the dialog counts.
    QTRY_VERIFY(!menu.PicTemporal().isNull()); // the painting's: each dialog needs a fresh one
    // Counted before the click to show that no command here adds or deletes a group.
    const int gruposAntes = f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos"));
    f.abridor.instantaneaPrevia = menu.PicTemporal().cacheKey();
    Clic(menu.findChild<QLabel*>(comando));

    if (mensaje.isEmpty()) {
        QVERIFY(f.dialogos.mensajes.isEmpty());
    } else {
        QCOMPARE(f.dialogos.mensajes.size(), 1);
        QCOMPARE(f.dialogos.mensajes[0].texto, mensaje);
        // Refusals are informational, with no title and only an OK button.
        QCOMPARE(f.dialogos.mensajes[0].icono, Dialogos::Icono::Informacion);
        QCOMPARE(f.dialogos.mensajes[0].titulo, QString());
        QCOMPARE(f.dialogos.mensajes[0].botones, Dialogos::Botones::Aceptar);
    }
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos")), gruposAntes);

    if (dialogo.isEmpty()) {
        QVERIFY(f.abridor.llamadas.isEmpty());
        return;
    }
    QCOMPARE(f.abridor.llamadas.size(), 1);
    const AbridorGrabador::Llamada& l = f.abridor.llamadas[0];
    QCOMPARE(l.dialogo, dialogo);
    QVERIFY(l.conInstantanea);
    // Per command: the new-group command passes "N" both ways, modify sets Modo to "M" for group
    // 20, Label7 calls the exam editor as caller 1, Label6 as caller 2 with exam 9 or 0 when there
    // is none, and the rest pass group 20.
    if (comando == QLatin1String("LblNGrupo")) {
        QCOMPARE(l.modo, QStringLiteral("N"));
        QCOMPARE(l.modoGlobal, QStringLiteral("N"));
    } else if (comando == QLatin1String("LblModificarGrupo")) {
        QCOMPARE(l.modoGlobal, QStringLiteral("M"));
        QCOMPARE(l.grupo, 20);
    } else if (comando == QLatin1String("Label7")) {
        QCOMPARE(l.llamador, qint16(1));
    } else if (comando == QLatin1String("Label6")) {
        QCOMPARE(l.llamador, qint16(2));
        QCOMPARE(l.examen, estado == QLatin1String("sinExamenes") ? 0 : 9);
    } else if (comando == QLatin1String("Image6")) {
        QCOMPARE(l.candidatos, (QVector<qint32>{2, 1}));
        QCOMPARE(l.examen, 9);
    } else {
        QCOMPARE(l.grupo, 20);
    }
}

void TstMenuPrincipal::eliminarGrupo_data() {
    QTest::addColumn<bool>("si");
    QTest::newRow("Si") << true;
    QTest::newRow("No") << false;
}

// Checks the question text, its buttons, icon, title and safe answer, then that Si deletes group
// 11 and its one membership and No deletes nothing.
void TstMenuPrincipal::eliminarGrupo() {
    QFETCH(bool, si);
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    // Row 1 of the list 12, 11, 10 is group 11.
    grupos->setCurrentItem(grupos->topLevelItem(1)); // group 11

    // Queued before the click, because the question is asked and answered inside it.
    f.dialogos.respuestas << (si ? Dialogos::Respuesta::Si : Dialogos::Respuesta::No);
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblEliminarGrupo")));

    QCOMPARE(f.dialogos.mensajes.size(), 1);
    const MensajesGuionados::Mensaje& m = f.dialogos.mensajes[0];
    QCOMPARE(m.texto, QStringLiteral("¿Está seguro de eliminar este grupo?\nEsta acción no eliminará las "
                                     "personas, solo desaparecerá el grupo\n\nCurso: 102\nFecha: ") +
                          grupos->topLevelItem(1)->text(2) + QStringLiteral("\nDescripción: Tarde MARTES"));
    QCOMPARE(m.botones, Dialogos::Botones::SiNo);
    QCOMPARE(m.icono, Dialogos::Icono::Critico);
    QCOMPARE(m.titulo, QStringLiteral("Advertencia!"));
    // The answer recorded as the safe choice is No.
    QCOMPARE(m.segura, Dialogos::Respuesta::No);

    const int grupo11 = f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE CodigoGrupo = 11"));
    const int miembros11 = f.contar(QStringLiteral("SELECT COUNT(*) FROM GruposPersonas WHERE Grupo = 11"));
    QCOMPARE(grupo11, si ? 0 : 1);
    QCOMPARE(miembros11, si ? 0 : 1);
    // Nothing else goes: the other groups, their members, the persons.
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos")), si ? 3 : 4);
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM GruposPersonas WHERE Grupo = 12")), 3);
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Personas")), 3);
    if (si) {
        // After a deletion group 12, now first, is selected again and its members are shown.
        QCOMPARE(Etiquetas(grupos), (QList<int>{12, 10}));
        QCOMPARE(menu.grupoSeleccionado(), 12);
        QCOMPARE(menu.evaluados(), (QVector<qint32>{3, 1, 2}));
    } else {
        QCOMPARE(Etiquetas(grupos), (QList<int>{12, 11, 10}));
        QCOMPARE(menu.grupoSeleccionado(), 11);
    }
}

// A group that is current but not selected is not chosen: delete and modify then do nothing, and
// the queued Si is never asked for.
void TstMenuPrincipal::eliminarSinGrupoNoHaceNada() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    // Ctrl+click takes the selection off the group: still current, no longer chosen.
    QTest::mouseClick(grupos->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grupos->visualItemRect(grupos->topLevelItem(0)).center());
    // grupoSeleccionado is expected to follow the selection, not the current item, so it drops to
    // 0 and the members empty.
    QVERIFY(grupos->selectedItems().isEmpty());
    QCOMPARE(menu.grupoSeleccionado(), 0);
    QVERIFY(menu.evaluados().isEmpty());

    f.dialogos.respuestas << Dialogos::Respuesta::Si;
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblEliminarGrupo")));
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblModificarGrupo")));
    QVERIFY(f.dialogos.mensajes.isEmpty());
    QVERIFY(f.abridor.llamadas.isEmpty());
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos")), 4);
}

// Each row gives the search field, the typed text, the group expected selected afterwards, the
// parts of the delete question that name it, and the members shown.
void TstMenuPrincipal::buscarYEliminar_data() {
    QTest::addColumn<int>("eleccion"); // 0 "Curso", 1 "Descripcion"
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("grupo");        // selected after the search; 12 is before it
    QTest::addColumn<QString>("nombrado"); // how the deletion question names it
    QTest::addColumn<QVector<qint32>>("miembros");
    // Groups 12, 11, 10 in list order.
    QTest::newRow("descripción, dos coincidencias")
        << 1 << "martes" << 11 << "Curso: 102|Tarde MARTES" << QVector<qint32>{2};
    // "MAÑANA" finds "Mañana lunes", so case is ignored for Ñ as well.
    QTest::newRow("descripción, otra caja")
        << 1 << "MAÑANA" << 10 << "Curso: 101|Mañana lunes" << QVector<qint32>{};
    // "10" occurs in both "102" and "101"; the last of them in list order is group 10.
    QTest::newRow("curso") << 0 << "10" << 10 << "Curso: 101|Mañana lunes" << QVector<qint32>{};
    // As typed, blanks included: no course holds "10 ".
    QTest::newRow("sin coincidencia")
        << 0 << "10 " << 12 << "Curso: 203|noche martes" << QVector<qint32>{3, 1, 2};
}

// Searches, checks that exactly one row is selected and current with its members shown, then
// deletes it and checks the question names it and both its group and membership rows are gone.
void TstMenuPrincipal::buscarYEliminar() {
    // One group selected at a time: the search leaves the last match selected, its members shown,
    // and "Eliminar grupo" deletes that one, named in the question.
    QFETCH(int, eleccion);
    QFETCH(QString, texto);
    QFETCH(int, grupo);
    QFETCH(QString, nombrado);
    QFETCH(QVector<qint32>, miembros);
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    QCOMPARE(menu.grupoSeleccionado(), 12);

    menu.findChild<QComboBox*>(QStringLiteral("ComboBuscarGrupo"))->setCurrentIndex(eleccion);
    QTest::keyClicks(menu.findChild<QLineEdit*>(QStringLiteral("TxtBuscarGrupo")), texto);
    Clic(menu.findChild<QPushButton*>(QStringLiteral("CmdBuscarGrupo")));
    QCOMPARE(grupos->selectedItems().size(), 1);
    QCOMPARE(grupos->selectedItems().first()->data(0, Qt::UserRole).toInt(), grupo);
    QCOMPARE(grupos->currentItem(), grupos->selectedItems().first());
    QCOMPARE(menu.grupoSeleccionado(), grupo);
    QCOMPARE(menu.evaluados(), miembros);
    QVERIFY(f.dialogos.mensajes.isEmpty());

    f.dialogos.respuestas << Dialogos::Respuesta::Si;
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblEliminarGrupo")));
    QCOMPARE(f.dialogos.mensajes.size(), 1);
    const QString pregunta = f.dialogos.mensajes[0].texto;
    QVERIFY2(pregunta.startsWith(QStringLiteral("¿Está seguro de eliminar este grupo?\nEsta acción no "
                                                "eliminará las personas, solo desaparecerá el grupo\n\n")),
             qPrintable(pregunta));
    for (const QString& parte : nombrado.split(u'|'))
        QVERIFY2(pregunta.contains(parte), qPrintable(pregunta));
    // Bound values make the same count work for whichever group the row selected.
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE CodigoGrupo = ?"), {grupo}), 0);
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM GruposPersonas WHERE Grupo = ?"), {grupo}), 0);
    QCOMPARE(f.contar(QStringLiteral("SELECT COUNT(*) FROM Grupos")), 3);
    QVERIFY(!Etiquetas(grupos).contains(grupo));
}

// Text of blanks only counts as empty: one informational message, and focus goes back to the
// search field.
void TstMenuPrincipal::busquedaVacia() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    // The window must be active for the focus check at the end to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    auto* texto = menu.findChild<QLineEdit*>(QStringLiteral("TxtBuscarGrupo"));
    texto->setText(QStringLiteral("   "));
    auto* buscar = menu.findChild<QPushButton*>(QStringLiteral("CmdBuscarGrupo"));
    buscar->setFocus();
    QTest::mouseClick(buscar, Qt::LeftButton);
    QCOMPARE(f.dialogos.mensajes.size(), 1);
    QCOMPARE(f.dialogos.mensajes[0].texto, QStringLiteral("Debe ingresar el texto a buscar"));
    QCOMPARE(f.dialogos.mensajes[0].icono, Dialogos::Icono::Informacion);
    QCOMPARE(f.dialogos.mensajes[0].titulo, QString());
    QCOMPARE(QApplication::focusWidget(), texto);
}

// The members list must follow the current group whether it changes by mouse or by keyboard.
void TstMenuPrincipal::miembrosSiguenAlGrupoActual() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));

    // Mouse.
    ClicItem(grupos, 1);
    QCOMPARE(menu.grupoSeleccionado(), 11);
    QCOMPARE(menu.evaluados(), (QVector<qint32>{2}));
    ClicItem(grupos, 2);
    QCOMPARE(menu.grupoSeleccionado(), 10);
    QVERIFY(menu.evaluados().isEmpty());

    // Keyboard.
    grupos->setFocus();
    QTest::keyClick(grupos, Qt::Key_Home);
    QCOMPARE(menu.grupoSeleccionado(), 12);
    QCOMPARE(menu.evaluados(), (QVector<qint32>{3, 1, 2}));
    QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
             QStringLiteral("Evaluados en el grupo (3 personas)"));
    QTest::keyClick(grupos, Qt::Key_Down);
    QCOMPARE(menu.grupoSeleccionado(), 11);
    QCOMPARE(menu.evaluados(), (QVector<qint32>{2}));

    // The keypad and test commands act on the group whose members are shown.
    Clic(menu.findChild<QLabel*>(QStringLiteral("Image4")));
    Clic(menu.findChild<QLabel*>(QStringLiteral("Image6")));
    QCOMPARE(f.abridor.llamadas.size(), 2);
    QCOMPARE(f.abridor.llamadas[0].grupo, 11);
    QCOMPARE(f.abridor.llamadas[1].candidatos, (QVector<qint32>{2}));
    QCOMPARE(f.abridor.llamadas[1].examen, 5);

    // The members dialog adds a member: the list shows it after it closes.
    f.abridor.alAbrir = [&f](const AbridorGrabador::Llamada& l) {
        if (l.dialogo == QLatin1String("miembros"))
            f.miembro(9, l.grupo, 3, 4);
    };
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblAgregarPersonas")));
    QCOMPARE(f.abridor.llamadas.last().grupo, 11);
    QCOMPARE(menu.evaluados(), (QVector<qint32>{2, 3}));
}

// After the modify dialog the list is reloaded with the change and new group 14, and group 11
// stays selected although its row moves from 1 to 2.
void TstMenuPrincipal::modificarVuelveAlGrupo() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    auto* grupos = menu.findChild<QTreeWidget*>(QStringLiteral("LvGrupos"));
    grupos->setCurrentItem(grupos->topLevelItem(1)); // group 11

    // The dialog writes its change, and a new group appears meanwhile.
    f.abridor.alAbrir = [&f](const AbridorGrabador::Llamada&) {
        f.sql(QStringLiteral("UPDATE Grupos SET Descripcion = ? WHERE CodigoGrupo = 11"),
              {QStringLiteral("cambiado")});
        f.grupo(14, QStringLiteral("300"), QStringLiteral("nuevo"), 2);
    };
    Clic(menu.findChild<QLabel*>(QStringLiteral("LblModificarGrupo")));
    QCOMPARE(f.abridor.llamadas.size(), 1);
    QCOMPARE(f.abridor.llamadas[0].grupo, 11);
    QCOMPARE(f.abridor.llamadas[0].modoGlobal, QStringLiteral("M"));
    QCOMPARE(Etiquetas(grupos), (QList<int>{14, 12, 11, 10}));
    QCOMPARE(grupos->topLevelItem(2)->text(3), QStringLiteral("cambiado"));
    QCOMPARE(menu.grupoSeleccionado(), 11);
    QVERIFY(grupos->topLevelItem(2)->isSelected());
    QCOMPARE(menu.evaluados(), (QVector<qint32>{2}));
}

void TstMenuPrincipal::miembrosVaciosSinGrupos() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    auto* titulo = menu.findChild<QLabel*>(QStringLiteral("Label4"));
    QCOMPARE(menu.evaluados(), (QVector<qint32>{3, 1, 2}));
    QCOMPARE(titulo->text(), QStringLiteral("Evaluados en el grupo (3 personas)"));
    // Every group goes (another station deleted them): the reload leaves no members behind, nor
    // their count in the caption.
    f.sql(QStringLiteral("DELETE FROM Grupos"));
    // Called directly as a refresh would be; membership rows stay in GruposPersonas, yet the
    // members list must still be emptied along with its caption.
    menu.CargarGrupos();
    QCOMPARE(menu.grupoSeleccionado(), 0);
    QVERIFY(menu.evaluados().isEmpty());
    QCOMPARE(titulo->text(), QStringLiteral("Evaluados en el grupo (0 personas)"));
}

// The caption's count follows the members list, including after a failed load and with the
// singular for one person.
void TstMenuPrincipal::tituloDeMiembrosSigueALaLista() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    auto* titulo = menu.findChild<QLabel*>(QStringLiteral("Label4"));
    QCOMPARE(titulo->text(), QStringLiteral("Evaluados en el grupo (3 personas)"));
    // A member load that fails leaves an empty list, and says so.
    f.sql(QStringLiteral("ALTER TABLE GruposPersonas RENAME TO Otra"));
    // The load throws ErrorBaseDatos, and the list and caption are still expected to be cleared.
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, menu.CargarEvaluados(12));
    QVERIFY(menu.evaluados().isEmpty());
    QCOMPARE(titulo->text(), QStringLiteral("Evaluados en el grupo (0 personas)"));
    f.sql(QStringLiteral("ALTER TABLE Otra RENAME TO GruposPersonas"));
    menu.CargarEvaluados(11);
    QCOMPARE(titulo->text(), QStringLiteral("Evaluados en el grupo (1 persona)"));
}

void TstMenuPrincipal::pantallaALaDerecha_data() {
    QTest::addColumn<QRect>("primaria");
    QTest::addColumn<QList<QRect>>("pantallas");
    // A null QRect means no monitor is expected to be found.
    QTest::addColumn<QRect>("esperada"); // null: none

    const QRect p(0, 0, 1920, 1080);
    QTest::newRow("sola") << p << QList<QRect>{p} << QRect();
    QTest::newRow("derecha") << p << QList<QRect>{p, QRect(1920, 0, 1280, 1024)}
                             << QRect(1920, 0, 1280, 1024);
    // Screens to the left of or below the primary one are not taken.
    QTest::newRow("izquierda") << p << QList<QRect>{QRect(-1280, 0, 1280, 1024), p} << QRect();
    QTest::newRow("debajo") << p << QList<QRect>{p, QRect(0, 1080, 1920, 1080)} << QRect();
    // The primary screen ends at 1280 + 1920 = 3200, so the screen starting at x 3200 is to its
    // right even though its top is at 200.
    QTest::newRow("primaria a la derecha")
        << QRect(1280, 0, 1920, 1080)
        << QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080), QRect(3200, 200, 800, 600)}
        << QRect(3200, 200, 800, 600);
}

void TstMenuPrincipal::pantallaALaDerecha() {
    QFETCH(QRect, primaria);
    QFETCH(QList<QRect>, pantallas);
    QFETCH(QRect, esperada);
    const std::optional<QRect> r = FrmSecundario::pantallaALaDerecha(primaria, pantallas);
    // A found screen and a non-null expected rectangle must go together, and a found one must
    // equal it.
    QCOMPARE(r.has_value(), !esperada.isNull());
    if (r)
        QCOMPARE(*r, esperada);
}

// The exit picture ends the process at once, whatever is still open.
void TstMenuPrincipal::salirTerminaElProceso() {
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TRV_MENU_SALIR"), QStringLiteral("1"));
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(hijo.waitForFinished(30000));
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(hijo.exitCode(), 0);
    // Shows the child reached the click, so the exit code 0 came from it and not from an earlier
    // stop.
    QVERIFY2(hijo.readAllStandardOutput().contains("clic"), "the child never reached the click");
}

// With a monitor to the right of the primary screen, FrmSecundario asks for that monitor's whole
// area itself: without a window manager the maximized state is only a wish, and the window would
// show at its design size. Two monitors need a platform of their own: a child process.
void TstMenuPrincipal::secundarioTomaSuMonitor() {
    // The file holds the offscreen platform's two-screen layout and stays in the temporary folder
    // until the child has finished.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("pantallas.json")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The second screen starts at x 1280, where the 1280-wide primary screen ends, so it lies to
    // its right.
    config.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "primaria", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
        {"name": "segunda", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1}]})");
    config.close();
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TRV_MENU_SECUNDARIO"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + config.fileName());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(hijo.waitForFinished(30000));
    QCOMPARE(hijo.exitCode(), 0);
    const QString salida = QString::fromUtf8(hijo.readAllStandardOutput()).trimmed();
    // The child prints the window's screen name, its normal geometry and whether it is visible;
    // the whole second monitor is expected.
    QCOMPARE(salida, QStringLiteral("segunda 1280 0 800 600 visible"));
}

// A window manager's close (there is no close box) ends the program like the exit picture.
void TstMenuPrincipal::cerrarTerminaElPrograma() {
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Posted with a zero timer so the close event arrives once exec below is running its event
    // loop.
    QTimer::singleShot(0, &menu, [&menu] {
        QCloseEvent cierre;
        QCoreApplication::sendEvent(menu.windowHandle(), &cierre);
    });
    QTimer seguido; // the program went on: leave with 7 (gone with this test)
    seguido.setSingleShot(true);
    // If the close did not end the program, this exits the loop with 7 after 20 seconds, so the
    // test fails on the comparison below instead of hanging.
    connect(&seguido, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    seguido.start(20000);
    // Exit code 0 from exec shows the close quit the application; afterwards both the menu and its
    // secondary window must be hidden.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!menu.isVisible());
    QVERIFY(!menu.secundario()->isVisible());
}

// The child of salirTerminaElProceso: a menu with an open window over it, then a click on ImgSalir.
// Returning from here (exit code 3) means the process survived the click.
static int SalirEnHijo(int argc, char* argv[]) {
    // The menu and another open window are shown first, so the click is tested with windows still
    // open.
    QApplication app(argc, argv);
    Fixture f;
    f.poblar();
    MenuPrincipal menu(f.entorno, f.abridor);
    menu.show();
    QWidget otra;
    otra.show();
    // Flushed before the click so the line reaches the parent even if the process ends within the
    // click without flushing stdio.
    std::fputs("clic\n", stdout);
    std::fflush(stdout);
    QTest::mouseClick(menu.findChild<QLabel*>(QStringLiteral("ImgSalir")), Qt::LeftButton);
    return 3;
}

// The child of secundarioTomaSuMonitor: the window's own geometry (what shows where no window
// manager maximizes it) on a platform of two monitors.
static int SecundarioEnHijo(int argc, char* argv[]) {
    // No Fixture or database: only the secondary window is built, on the two-screen platform the
    // parent set through QT_QPA_PLATFORM.
    QApplication app(argc, argv);
    EstacionTemporal est;
    FrmSecundario secundario(est.estacion());
    secundario.cargar();
    // normalGeometry is the geometry the window itself set, the one that shows where no window
    // manager maximizes it.
    const QRect r = secundario.normalGeometry();
    std::printf("%s %d %d %d %d %s\n", qPrintable(secundario.screen()->name()), r.x(), r.y(), r.width(),
                r.height(), secundario.isVisible() ? "visible" : "oculta");
    return 0;
}

// A main of its own instead of QTEST_MAIN, so the environment variables route a child run to its
// path before any test runs; each path builds its own QApplication.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet("TRV_MENU_SALIR"))
        return SalirEnHijo(argc, argv);
    if (qEnvironmentVariableIsSet("TRV_MENU_SECUNDARIO"))
        return SecundarioEnHijo(argc, argv);
    QApplication app(argc, argv);
    TstMenuPrincipal prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_menuprincipal.moc"
