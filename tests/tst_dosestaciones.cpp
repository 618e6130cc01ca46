/*
 * Runs saves against the demo database while a second connection holds its write lock, and checks
 * how failures that the engine ends on its own are reported and cleaned up. init builds, for every
 * test, a fresh demo base with a fake clock, scripted messages and fake sound, and wraps them in
 * an Entorno. cleanup drops the open dialog, then the environment, then the base.
 * guardarEsperaAOtraEstacion is data-driven: for each row, preparar does the setup before the lock
 * and returns two closures, one that saves and one that checks the rows written. The test then
 * runs the save while OtraEstacionEscribiendo holds the lock. The remaining tests cover the
 * locking FROM text per engine, item lookup from a second connection, and the disk-full path
 * forced through SQLite's max_page_count.
 */
#include "AbridorCapturas.h"
#include "BancoExamenes.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Dialecto.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "EstacionTemporal.h"
#include "FrmAddPersonas.h"
#include "FrmNMPersona.h"
#include "Hijo.h"
#include "MensajesGuionados.h"
#include "OtraEstacionEscribiendo.h"
#include "RegistroGrupo.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

// Capture opener whose three capture hooks return without touching the widget, so the person and
// group forms can be built and saved with no capture step.
class SinCapturas final : public AbridorCapturas {
public:
    void obtenerFoto(QWidget&) override {}
    void obtenerFirma(QWidget&) override {}
    void obtenerHuella(QWidget&) override {}
};

} // namespace

// Several stations on one database: a save meets another station's write and waits for it, a
// check-then-insert holds its lock, and a failure the engine ends on its own reaches the operator.
class TstDosEstaciones : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guardarEsperaAOtraEstacion_data();
    void guardarEsperaAOtraEstacion();
    void comprobarAntesDeInsertarBloquea_data();
    void comprobarAntesDeInsertarBloquea();
    void itemAgregadoPorOtraEstacionNoSeDuplica();
    void discoLlenoMuestraLaCausa();
    void transaccionTerminadaPorElMotorCuentaComoDeshecha();

private:
    // The save of each row of guardarEsperaAOtraEstacion: it prepares what it needs, returns the
    // function that saves (true on success), and the check of what it wrote.
    struct Guardado {
        std::function<bool()> guardar;
        // Counts rows in the shared file, so it is called only after the other station has
        // finished.
        std::function<bool()> escribio;
    };
    // Any name that matches none of the named branches falls through to the item case at the end.
    Guardado preparar(const QString& cual);

    std::unique_ptr<BaseDemo> m_base;
    std::unique_ptr<RelojFalso> m_reloj;
    std::unique_ptr<MensajesGuionados> m_mensajes;
    std::unique_ptr<SonidoFalso> m_sonido;
    std::unique_ptr<Entorno> m_entorno;
    SinCapturas m_capturas;
    // Owns the form opened by preparar until cleanup, because the save closure keeps only a raw
    // pointer to it.
    std::unique_ptr<QDialog> m_dialogo;
};

// Each test starts from a freshly built demo base with groups. Nothing written by one test reaches
// the next.
void TstDosEstaciones::init() {
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::DemoConGrupos);
    m_reloj = std::make_unique<RelojFalso>(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    m_mensajes = std::make_unique<MensajesGuionados>();
    m_sonido = std::make_unique<SonidoFalso>();
    EstacionTemporal& est = *m_base->estacionTemporal();
    m_entorno.reset(new Entorno{est.estacion(), est.ini(), m_base->de1(), *m_mensajes, *m_reloj, *m_sonido});
}

// The dialog goes first because it was built from *m_entorno, and the environment goes before the
// base whose de1 it was given.
void TstDosEstaciones::cleanup() {
    m_dialogo.reset();
    m_entorno.reset();
    m_base.reset();
}

TstDosEstaciones::Guardado TstDosEstaciones::preparar(const QString& cual) {
    De1& de1 = m_base->de1();
    BaseDemo& b = *m_base;
    if (cual == QLatin1String("grupo nuevo") || cual == QLatin1String("grupo modificado")) {
        // "grupo nuevo" passes 0 and "grupo modificado" passes 1, a group that the demo data
        // already holds (the disk-full test reads group 1).
        const qint32 codigo = cual == QLatin1String("grupo nuevo") ? 0 : 1;
        return {[&de1, codigo] {
                    RegistroGrupo::Cambios c{QDateTime(QDate(2026, 3, 14), QTime(0, 0)),
                                             QStringLiteral("C-9"), QStringLiteral("Grupo de la tarde"),
                                             QStringLiteral("Nuevo Responsable")};
                    // GuardarGrupo returns nothing here. A failure arrives as ErrorBaseDatos,
                    // which the test catches to report its message.
                    RegistroGrupo::GuardarGrupo(de1, codigo, c);
                    return true;
                },
                [&b] {
                    // Each value must appear exactly once, so an insert that runs twice also fails
                    // the check.
                    return b.contar("Grupos", "Descripcion = 'Grupo de la tarde'") == 1 &&
                           b.contar("Responsables", "NombreResponsable = 'Nuevo Responsable'") == 1;
                }};
    }
    if (cual == QLatin1String("integrantes")) {
        // Nobody removed: the save reads (the count) before it writes.
        FrmAddPersonas::Instantanea inst{[] { return QImage(); }, [] {}};
        // The 2 here is the group whose GruposPersonas rows are counted below.
        auto f = std::make_unique<FrmAddPersonas>(*m_entorno, m_capturas, 2, inst);
        f->show();
        hijo<QComboBox>(*f, "ComboFiltro")->setCurrentIndex(0);
        hijo<QLineEdit>(*f, "TxtFiltro")->setText(QStringLiteral("López"));
        // The filter and the add click happen now, before the other station locks, so only
        // CmdAceptar runs under the lock.
        hijo<QPushButton>(*f, "CmdAgregar")->click();
        FrmAddPersonas* dialogo = f.get();
        m_dialogo = std::move(f);
        // Counted before the lock, so the check expects exactly one more membership row for group
        // 2.
        const int antes = b.contar("GruposPersonas", "Grupo = 2");
        return {[this, dialogo] {
                    hijo<QPushButton>(*dialogo, "CmdAceptar")->click();
                    // An accepted dialog is the form's success. A rejected one makes the row fail,
                    // and the last scripted message is added to the report.
                    return dialogo->result() == QDialog::Accepted;
                },
                [&b, antes] { return b.contar("GruposPersonas", "Grupo = 2") == antes + 1; }};
    }
    if (cual == QLatin1String("persona")) {
        auto f = std::make_unique<FrmNMPersona>(*m_entorno, m_capturas, QImage());
        f->show();
        hijo<QComboBox>(*f, "ComboDocumento")->setCurrentIndex(0);
        hijo<QLineEdit>(*f, "TxtDocumento")->setText(QStringLiteral("40111222"));
        hijo<QLineEdit>(*f, "TxtNombre")->setText(QStringLiteral("Vera Luis"));
        hijo<QComboBox>(*f, "ComboSexo")->setCurrentIndex(0);
        // The blood-group combo takes typed text, so it is set with setEditText instead of an
        // index.
        hijo<QComboBox>(*f, "ComboSangre")->setEditText(QStringLiteral("0+"));
        hijo<QComboBox>(*f, "ComboCiudad")->setCurrentIndex(0);
        FrmNMPersona* dialogo = f.get();
        m_dialogo = std::move(f);
        return {[this, dialogo] {
                    hijo<QPushButton>(*dialogo, "CmdAceptar")->click();
                    return dialogo->result() == QDialog::Accepted;
                },
                [&b] { return b.contar("Personas", "Documento = '40111222'") == 1; }};
    }
    if (cual == QLatin1String("examen modificado")) {
        // Read before the lock and held in a shared_ptr, so the closure's copy keeps tables and
        // fotos alive while d points into them.
        auto examen = std::make_shared<BancoExamenes::Examen>(BancoExamenes::leer(de1, 1));
        examen->tablas.agregarPregunta(QStringLiteral("¿Pregunta agregada?"), TablasExamen::Nueva);
        return {[&de1, examen] {
                    BancoExamenes::Datos d;
                    d.llamador = 2;
                    d.codigoExamen = 1;
                    d.descripcion = examen->descripcion;
                    d.tablas = &examen->tablas;
                    d.fotos = &examen->fotos;
                    // Only Resultado::Guardado counts as success. Any other result fails the row
                    // without an exception.
                    return BancoExamenes::guardar(de1, d) == BancoExamenes::Resultado::Guardado;
                },
                [&b] { return b.contar("Preguntas", "Pregunta = '¿Pregunta agregada?'") == 1; }};
    }
    // The result item: missing from the kept copy, so it is looked for under the lock first.
    return {[&de1] { return CodigoDeItem(de1, QStringLiteral("Ítem nuevo")) > 0; },
            [&b] { return b.contar("Items", "DescripcionItem = 'Ítem nuevo'") == 1; }};
}

// One row per branch of preparar. "ítem" matches none of the named strings, so it reaches the item
// branch.
void TstDosEstaciones::guardarEsperaAOtraEstacion_data() {
    QTest::addColumn<QString>("cual");
    for (const char* c :
         {"grupo nuevo", "grupo modificado", "integrantes", "persona", "examen modificado", "ítem"})
        QTest::newRow(c) << QString::fromUtf8(c);
}

void TstDosEstaciones::guardarEsperaAOtraEstacion() {
    QFETCH(QString, cual);
    De1& de1 = m_base->de1();
    // Whatever the save reads of its kept copies is read before the other station writes.
    QCOMPARE(LeerConfiguracion(de1, QStringLiteral("ChkEFoto")), QStringLiteral("0"));
    QVERIFY(CodigoDeItem(de1, QStringLiteral("Porcentaje de Respuestas")) > 0);
    const Guardado g = preparar(cual);

    // Opens the same file on a separate connection. bloqueoTomado confirms that the lock is
    // already held before the save starts, so the save really meets it.
    OtraEstacionEscribiendo otra(m_base->archivo());
    QVERIFY(otra.bloqueoTomado());
    bool guardado = false;
    QString error;
    // Catching the database error keeps its message for the failure report instead of ending the
    // test at the throw.
    try {
        guardado = g.guardar();
    } catch (const ErrorBaseDatos& e) {
        error = e.mensaje();
    }
    // An empty string means the other station's own write went through. It finishes here, before
    // anything is counted.
    QCOMPARE(otra.terminar(), QString());
    QVERIFY2(guardado, qPrintable(error + m_mensajes->ultimoTexto()));
    QVERIFY(g.escribio());
    // Both stations' rows are there.
    QCOMPARE(m_base->contar("Ciudades", "DescripcionCiudad = ?",
                            {QString::fromUtf8(OtraEstacionEscribiendo::CiudadPorDefecto)}),
             1);
    // Waiting on the lock must not leave a transaction open on this connection.
    QVERIFY(!de1.enTransaccion());
}

void TstDosEstaciones::comprobarAntesDeInsertarBloquea_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("SQL Server") << true << "GruposPersonas WITH (UPDLOCK, HOLDLOCK)";
    // The transaction took the write lock when it began.
    QTest::newRow("SQLite") << false << "GruposPersonas";
}

// Checks the FROM text per engine. SQL Server gets UPDLOCK with HOLDLOCK, so that a read done
// before an insert keeps its lock until the insert. SQLite gets the bare table name.
void TstDosEstaciones::comprobarAntesDeInsertarBloquea() {
    QFETCH(bool, sqlServer);
    QFETCH(QString, esperada);
    const De1::Motor motor = sqlServer ? De1::Motor::SqlServer : De1::Motor::SQLite;
    QCOMPARE(Dialecto::tablaBloqueada(motor, QStringLiteral("GruposPersonas")), esperada);
}

void TstDosEstaciones::itemAgregadoPorOtraEstacionNoSeDuplica() {
    De1& a = m_base->de1();
    // A second De1 on the same server and station stands for the other station, with its own
    // connection and kept copies.
    De1 b;
    b.configurar(BaseDemo::servidor(), QString(), m_base->estacionTemporal()->estacion());
    // Both stations hold their kept copy of the items; then the first adds one.
    const qint32 porcentaje = CodigoDeItem(b, QStringLiteral("Porcentaje de Respuestas"));
    const qint32 nuevo = CodigoDeItem(a, QStringLiteral("Tiempo de respuesta"));
    // The second finds it in the table, not in its copy, and adds nothing.
    QCOMPARE(CodigoDeItem(b, QStringLiteral("tiempo de respuesta")), nuevo);
    QCOMPARE(m_base->contar("Items", "DescripcionItem = 'Tiempo de respuesta'"), 1);
    // The table lookup leaves the codes of items already in b's copy unchanged.
    QCOMPARE(CodigoDeItem(b, QStringLiteral("Porcentaje de Respuestas")), porcentaje);
    QVERIFY(!b.enTransaccion());
}

void TstDosEstaciones::discoLlenoMuestraLaCausa() {
    De1& de1 = m_base->de1();
    const RegistroGrupo::Grupo antes = *RegistroGrupo::LeerGrupo(de1, 1);
    const int responsables = m_base->contar("Responsables");
    // No page may be added: the new responsible still fits, the grown group row does not, and
    // SQLite ends the whole transaction on that update.
    const int paginas = m_base->valor("PRAGMA page_count").toInt();
    // Caps the file at its current page count, so any write that needs a new page fails.
    de1.ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas));
    RegistroGrupo::Cambios c{QDateTime(QDate(2026, 3, 14), QTime(0, 0)), QStringLiteral("C-1"),
                             QString(8000, QLatin1Char('x')), QStringLiteral("Otro Responsable")};
    QString error;
    try {
        RegistroGrupo::GuardarGrupo(de1, 1, c);
    } catch (const ErrorBaseDatos& e) {
        error = e.mensaje();
    }
    QVERIFY2(error.contains(QStringLiteral("database or disk is full")), qPrintable(error));
    // The message reported is the engine's own cause, not an error from a later rollback attempt
    // on a transaction that had already ended.
    QVERIFY2(!error.contains(QStringLiteral("rollback")), qPrintable(error));
    QVERIFY(!de1.enTransaccion());
    // Both recordsets that the save used are closed after the failure.
    QVERIFY(!de1.rsGrupos.abierto());
    QVERIFY(!de1.rsResponsables.abierto());
    // Nothing of the failed save stays: no new responsible, and the description is unchanged.
    QCOMPARE(m_base->contar("Responsables"), responsables);
    QCOMPARE(RegistroGrupo::LeerGrupo(de1, 1)->descripcion, antes.descripcion);

    // With room again the same save goes through.
    de1.ejecutar(QStringLiteral("PRAGMA max_page_count = 1000000"));
    // Same Cambios with the cap lifted. The save succeeds, which shows the connection is still
    // usable.
    RegistroGrupo::GuardarGrupo(de1, 1, c);
    QCOMPARE(RegistroGrupo::LeerGrupo(de1, 1)->descripcion, c.descripcion);
}

void TstDosEstaciones::transaccionTerminadaPorElMotorCuentaComoDeshecha() {
    De1& de1 = m_base->de1();
    Recordset& rs = de1.rsCiudades;
    rs.abrir(QStringLiteral("Select * From Ciudades"));
    // Row count of the kept recordset before the transaction, compared again after the rollback.
    const int ciudades = rs.cantidad();
    de1.ejecutar(
        QStringLiteral("PRAGMA max_page_count = %1").arg(m_base->valor("PRAGMA page_count").toInt()));
    de1.comenzarTransaccion();
    // The new short city fits into the existing pages. The 8000-character update that follows does
    // not, and the engine ends the whole transaction.
    rs.agregarNuevo();
    rs.fijar(QStringLiteral("DescripcionCiudad"), QStringLiteral("Jujuy"));
    rs.actualizar();
    QString primero;
    try {
        de1.ejecutar(QStringLiteral("update Ciudades set DescripcionCiudad = ? where CodigoCiudad = 1"),
                     {QString(8000, QLatin1Char('y'))});
    } catch (const ErrorBaseDatos& e) {
        primero = e.mensaje();
    }
    QVERIFY2(primero.contains(QStringLiteral("database or disk is full")), qPrintable(primero));
    de1.deshacerTransaccion(); // throws nothing: the engine already rolled it back
    QVERIFY(!de1.enTransaccion());
    QCOMPARE(rs.cantidad(), ciudades); // the kept rows as before the transaction
    QCOMPARE(m_base->contar("Ciudades"), ciudades);
    // The connection goes on working.
    de1.ejecutar(QStringLiteral("PRAGMA max_page_count = 1000000"));
    // A full begin, add, commit cycle on the same recordset after the failure. The count rises by
    // exactly one.
    de1.comenzarTransaccion();
    rs.agregarNuevo();
    rs.fijar(QStringLiteral("DescripcionCiudad"), QStringLiteral("Jujuy"));
    rs.actualizar();
    de1.confirmarTransaccion();
    QCOMPARE(m_base->contar("Ciudades"), ciudades + 1);
    // rsCiudades belongs to de1, so it is closed here and not left open after this test.
    rs.cerrar();
}

QTEST_MAIN(TstDosEstaciones)
#include "tst_dosestaciones.moc"
