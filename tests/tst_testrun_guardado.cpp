/*
 * Tests how RegistroResultados grades candidates' key rows against exam 1 and saves them. The
 * saved state is a folder (Carpetas), a detail row (DetalleExamenes) and a result row (Resultados)
 * for each person, the folder counter TxtNroExamenCons in Configuracion, and one settings-file
 * section per candidate. Every test follows the same order: construct, cargarExamen, calificar,
 * then one or more guardarPendientes calls, then inspect candidatos() and copiasIniEscritas().
 * Each test gets a fresh demo database and shares one fake clock fixed at 14/03/2026 10:00.
 * Failures are injected with SQLite triggers, a read-only settings file, another connection or an
 * oversized counter.
 */
#include "BaseDemo.h"
#include "EstacionTemporal.h"
#include "RegistroResultados.h"
#include "RelojFalso.h"
#include "TablaTeclas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The result records on the demo database: exam 1 has five questions whose correct answers are
// at positions 1, 1, 3, 2, 3; the folder prefix is "A-" and the counter " 0".
class TstTestrunGuardado : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void escribeCarpetaDetalleYResultado();
    void carpetaDelDiaReutilizada();
    void fallaAMitadDeshaceSoloEseCandidato();
    void numeroLeidoDeLaBaseAlGuardar();
    void examenSinPreguntasNoEscribeNada();
    void copiaIniFallidaSigueHastaEscribirse();
    void contadorQueNoAvanzaNoGuardaNada();

private:
    TablaTeclas teclas(const QStringList& filas) const;
    std::unique_ptr<BaseDemo> m_base;
    // Fixed at 10:00 on 2026-03-14, so the folder description "Teorico 14/03/2026", the folder and
    // detail dates and the ages checked below all follow from this one day.
    RelojFalso m_reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
};

TablaTeclas TstTestrunGuardado::teclas(const QStringList& filas) const {
    // One text per candidate, one character per question; '.' for no key.
    TablaTeclas t;
    // Always five columns, one per question of exam 1; cells for '.' are never set, so such a
    // question has no key for that candidate.
    t.dimensionar(int(filas.size()), 5);
    for (int k = 0; k < filas.size(); ++k)
        for (int j = 0; j < filas.at(k).size(); ++j)
            if (filas.at(k).at(j) != QLatin1Char('.'))
                t.fijar(k, j, filas.at(k).mid(j, 1));
    return t;
}

void TstTestrunGuardado::init() {
    // A new demo database before every test, so counters, triggers and inserted rows never carry
    // over from one test to another.
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::Demo);
}
void TstTestrunGuardado::cleanup() {
    m_base.reset();
}

void TstTestrunGuardado::escribeCarpetaDetalleYResultado() {
    BaseDemo& b = *m_base;
    ArchivoIni& ini = b.estacionTemporal()->ini();
    // Person 1 born 1980-04-12: 45 on 2026-03-14. A person born 6574 days ago (18 years with four
    // leap days) is 17; one without a birth date gets no age.
    const QVariant joven = b.insertar(QStringLiteral("Personas"),
                                      {{"NombrePersona", "Joven"}, {"FechaNac", "2008-03-14 00:00:00"}});
    QCOMPARE(QDate(2008, 3, 14).daysTo(QDate(2026, 3, 14)), 6574);
    const QVariant sinFecha = b.insertar(QStringLiteral("Personas"), {{"NombrePersona", "Sin fecha"}});

    // Exam 1; the 7 comes back as DetalleExamenes.Responsable, as checked in the row loop below.
    RegistroResultados r(b.de1(), ini, m_reloj, 1, 7);
    r.cargarExamen();
    QCOMPARE(r.posicionesCorrectas(), (QVector<int>{1, 1, 3, 2, 3}));
    // Against 1,1,3,2,3: "11323" gets five right; "....." gets none; person 999 has no row and
    // ends SinPersona; "1132A" gets four right, since 'A' misses question 5.
    r.calificar({1, joven.toInt(), 999, sinFecha.toInt()}, teclas({"11323", ".....", "11111", "1132A"}));
    QVERIFY(r.guardarPendientes());
    QVERIFY(r.copiasIniEscritas());
    const auto& c = r.candidatos();
    QCOMPARE(c.at(0).estado, RegistroResultados::Estado::Guardado);
    QCOMPARE(c.at(2).estado, RegistroResultados::Estado::SinPersona);

    // Settings-file copies, also for the candidate without a person row.
    QCOMPARE(ini.LeerIni("Evaluado1", "Pregunta3"), QStringLiteral("3"));
    // The value keeps its leading blank in the file ("Pregunta1= 0"), which LeerIni trims.
    const QString archivo =
        QString::fromLatin1(b.estacionTemporal()->leer("C:\\Zunderbalk\\ZunderbalkEVX.ini"));
    QVERIFY(archivo.contains(QStringLiteral("[Evaluado2]")));
    // A question with no key is written as 0.
    QVERIFY(archivo.contains(QStringLiteral("Pregunta1= 0")));
    QVERIFY(archivo.contains(QStringLiteral("Pregunta3= 3")));
    QCOMPARE(ini.LeerIni("Evaluado3", "Pregunta5"), QStringLiteral("1"));
    // The non-digit key 'A' is copied as 0, the same as no key.
    QCOMPARE(ini.LeerIni("Evaluado4", "Pregunta5"), QStringLiteral("0"));

    // Person 999 gets no rows, so three of each, not four; the counter moves from " 0" to " 3" and
    // keeps its leading blank.
    QCOMPARE(b.contar("Carpetas"), 3);
    QCOMPARE(b.contar("DetalleExamenes"), 3);
    QCOMPARE(b.contar("Resultados"), 3);
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 3"));

    const QString sql = QStringLiteral(
        "select c.Persona, c.DescripcionCarpeta, c.FechaCarpeta, c.Bloq, c.Resultado, c.EdadCarpeta, "
        "c.Lugar, "
        "c.Empresa, c.NroCurso, c.NroInforme, c.Observaciones, c.TipoTramite, c.Factura, c.Licencia, "
        "c.TipoExamen, "
        "c.NumeroCarpetaCons, d.Fecha, d.Examen, d.Resultado, d.Responsable, r.Item, r.Resultado, r.Valor, "
        "r.Percentil, r.Orden from Carpetas c join DetalleExamenes d on d.Carpeta = c.CodigoCarpeta "
        "join Resultados r on r.DetalleExamen = d.CodigoDetalleExamen where c.Persona = ?");
    struct Esperado {
        QVariant persona;
        QString resultado;
        QVariant edad;
        QString numero;
        int bien;
    };
    // Numbers go to saved candidates in order, so the person without a birth date gets the third
    // one although he is the fourth candidate; each is "A-" plus eight zero-padded digits.
    const QList<Esperado> esperados{{1, "Aprobado", 45, "A-00000001", 5},
                                    {joven, "Reprobado", 17, "A-00000002", 0},
                                    {sinFecha, "Aprobado", QVariant(), "A-00000003", 4}};
    for (const Esperado& e : esperados) {
        QSqlQuery q(b.de1().C1());
        QVERIFY(q.prepare(sql));
        q.addBindValue(e.persona);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Teorico 14/03/2026"));
        QCOMPARE(q.value(2).toString().left(10), QStringLiteral("2026-03-14"));
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(q.value(4).toString(), e.resultado);
        QCOMPARE(q.value(5).isNull(), e.edad.isNull());
        if (!e.edad.isNull())
            QCOMPARE(q.value(5).toInt(), e.edad.toInt());
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toInt(), 1);
        QCOMPARE(q.value(8).toString(), QString(""));
        // NroCurso is written as an empty string, not left null.
        QVERIFY(!q.value(8).isNull());
        QCOMPARE(q.value(9).toInt(), 0);
        QCOMPARE(q.value(10).toString(), QString(""));
        QCOMPARE(q.value(11).toString(), QStringLiteral("Sin datos"));
        QCOMPARE(q.value(12).toString(), QString(""));
        QCOMPARE(q.value(13).toString(), QStringLiteral("N/A"));
        QCOMPARE(q.value(14).toString(), QStringLiteral("G"));
        QCOMPARE(q.value(15).toString(), e.numero);
        QCOMPARE(q.value(16).toString().left(10), QStringLiteral("2026-03-14"));
        QCOMPARE(q.value(17).toInt(), 1);
        QCOMPARE(q.value(18).toString(), e.resultado);
        QCOMPARE(q.value(19).toInt(), 7);
        QCOMPARE(q.value(20).toInt(), 1); // "Porcentaje de Respuestas"
        QCOMPARE(q.value(21).toString(), e.resultado);
        QCOMPARE(q.value(22).toInt(), e.bien);
        // Valor holds the right answers and Percentil the rest of the five; for example, four
        // right leaves one.
        QCOMPARE(q.value(23).toInt(), 5 - e.bien);
        QCOMPARE(q.value(24).toInt(), 1);
        // Exactly one folder, detail and result row for each person.
        QVERIFY(!q.next());
    }
}

void TstTestrunGuardado::carpetaDelDiaReutilizada() {
    BaseDemo& b = *m_base;
    b.ejecutarSql("update Configuracion set Valor = ' 41' where Item = 'TxtNroExamenCons'");
    // Today's folders: person 1's with a number, person 2's without; person 3's is of another day.
    b.insertar("Carpetas", {{"Persona", 1},
                            {"DescripcionCarpeta", "Teorico 14/03/2026"},
                            {"NumeroCarpetaCons", "X-7"},
                            {"Resultado", "Reprobado"}});
    b.insertar("Carpetas", {{"Persona", 2}, {"DescripcionCarpeta", "Teorico 14/03/2026"}});
    b.insertar("Carpetas",
               {{"Persona", 3}, {"DescripcionCarpeta", "Teorico 13/03/2026"}, {"NumeroCarpetaCons", "X-8"}});

    // A new RegistroResultados each time, so the second run can only find the first run's folders
    // through the database.
    for (int vez = 1; vez <= 2; ++vez) {
        RegistroResultados r(b.de1(), b.estacionTemporal()->ini(), m_reloj, 1, 0);
        r.cargarExamen();
        r.calificar({1, 2, 3}, teclas({"11323", "11323", "....."}));
        QVERIFY(r.guardarPendientes());
    }
    // Only one new folder is made: person 3's for today. Persons 1 and 2 reuse theirs, and so does
    // every person on the second run.
    QCOMPARE(b.contar("Carpetas"), 4);
    QCOMPARE(b.valor("select NumeroCarpetaCons from Carpetas where Persona = 1").toString(),
             QStringLiteral("X-7"));
    // Reuse overwrites the folder's Resultado but keeps its existing number.
    QCOMPARE(b.valor("select Resultado from Carpetas where Persona = 1").toString(),
             QStringLiteral("Aprobado"));
    // The folder without a number gets one, 42, the next after 41.
    QCOMPARE(b.valor("select NumeroCarpetaCons from Carpetas where Persona = 2").toString(),
             QStringLiteral("A-00000042"));
    // Person 3 now has two folders, so the query picks today's by description.
    QCOMPARE(b.valor("select NumeroCarpetaCons from Carpetas where Persona = 3 and DescripcionCarpeta = ?",
                     {"Teorico 14/03/2026"})
                 .toString(),
             QStringLiteral("A-00000043"));
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 43"));
    // Two runs: two detail and result rows for each person, on the one folder.
    QCOMPARE(b.contar("DetalleExamenes d join Carpetas c on c.CodigoCarpeta = d.Carpeta", "c.Persona = 1"),
             2);
    // Three candidates times two runs; person 3 with no keys still gets a result row each time.
    QCOMPARE(b.contar("Resultados"), 6);
}

void TstTestrunGuardado::fallaAMitadDeshaceSoloEseCandidato() {
    BaseDemo& b = *m_base;
    // The second result row cannot be written.
    b.de1().ejecutar(
        "create trigger falla before insert on Resultados when (select count(*) from Resultados) >= 1 "
        "begin select raise(abort, 'disco lleno'); end");
    RegistroResultados r(b.de1(), b.estacionTemporal()->ini(), m_reloj, 1, 0);
    r.cargarExamen();
    r.calificar({1, 2, 3}, teclas({"11323", "11111", "....."}));
    QVERIFY(!r.guardarPendientes());
    const auto& c = r.candidatos();
    QCOMPARE(c.at(0).estado, RegistroResultados::Estado::Guardado);
    QCOMPARE(c.at(1).estado, RegistroResultados::Estado::Pendiente);
    QCOMPARE(c.at(2).estado, RegistroResultados::Estado::Pendiente);
    // The candidate's error keeps the database's message text.
    QVERIFY2(c.at(1).error.contains(QStringLiteral("disco lleno")), qPrintable(c.at(1).error));
    // Nothing of the failed candidates stays, and their folder numbers were not spent.
    QCOMPARE(b.contar("Carpetas"), 1);
    QCOMPARE(b.contar("DetalleExamenes"), 1);
    QCOMPARE(b.contar("Resultados"), 1);
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 1"));

    // Tried again once the fault is gone: only those not yet saved are written.
    b.ejecutarSql("drop trigger falla");
    // The saved candidate is skipped; only the two pending ones are written now.
    QVERIFY(r.guardarPendientes());
    QCOMPARE(b.contar("Carpetas"), 3);
    QCOMPARE(b.contar("DetalleExamenes"), 3);
    QCOMPARE(b.contar("Resultados"), 3);
    // Person 2 gets number 2, the one left unspent by the failed attempt.
    QCOMPARE(b.valor("select NumeroCarpetaCons from Carpetas where Persona = 2").toString(),
             QStringLiteral("A-00000002"));
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 3"));
    // "11111" matches questions 1 and 2 only, so two right.
    QCOMPARE(b.valor("select Valor from Resultados r join DetalleExamenes d on d.CodigoDetalleExamen = "
                     "r.DetalleExamen join Carpetas c on c.CodigoCarpeta = d.Carpeta where c.Persona = 2")
                 .toInt(),
             2);
}

void TstTestrunGuardado::numeroLeidoDeLaBaseAlGuardar() {
    BaseDemo& b = *m_base;
    // This station read the counter earlier in the run...
    QCOMPARE(LeerConfiguracion(b.de1(), "TxtNroExamenCons"), QStringLiteral(" 0"));
    // ...then another station handed out numbers up to 10.
    De1 otra;
    otra.configurar(BaseDemo::servidor(), QString::fromLatin1(De1::PasswordPorDefecto),
                    b.estacionTemporal()->estacion());
    otra.ejecutar("update Configuracion set Valor = ' 10' where Item = 'TxtNroExamenCons'");
    otra.desconectar();

    RegistroResultados r(b.de1(), b.estacionTemporal()->ini(), m_reloj, 1, 0);
    r.cargarExamen();
    r.calificar({4}, teclas({"....."}));
    QVERIFY(r.guardarPendientes());
    // 11 shows the counter is read from the database when saving, not taken from the " 0" read
    // earlier.
    QCOMPARE(b.valor("select NumeroCarpetaCons from Carpetas where Persona = 4").toString(),
             QStringLiteral("A-00000011"));
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 11"));
}

void TstTestrunGuardado::examenSinPreguntasNoEscribeNada() {
    BaseDemo& b = *m_base;
    // All questions marked Ensayo leave the exam with no gradable question.
    b.ejecutarSql("update Preguntas set Ensayo = 1");
    RegistroResultados r(b.de1(), b.estacionTemporal()->ini(), m_reloj, 1, 0);
    r.cargarExamen();
    QCOMPARE(r.preguntas(), 0);
    r.calificar({1, 2}, TablaTeclas());
    // Reports success although nothing is written, neither rows nor settings copies.
    QVERIFY(r.guardarPendientes());
    QCOMPARE(b.contar("Carpetas"), 0);
    QCOMPARE(b.contar("DetalleExamenes"), 0);
    // No copy was made, so LeerIni finds no entry and returns the "ERROR" this test expects.
    QCOMPARE(b.estacionTemporal()->ini().LeerIni("Evaluado1", "Pregunta1"), QStringLiteral("ERROR"));
}

void TstTestrunGuardado::copiaIniFallidaSigueHastaEscribirse() {
    BaseDemo& b = *m_base;
    EstacionTemporal& est = *b.estacionTemporal();
    // First attempt: the settings file is read-only and the second candidate's rows fail.
    QVERIFY(est.escribir("C:\\Zunderbalk\\ZunderbalkEVX.ini", "[Control]\r\nRed=x\r\n"));
    QVERIFY(Estacion::marcarSoloLectura(est.ini().ruta()));
    b.de1().ejecutar(
        "create trigger falla before insert on Resultados when (select count(*) from Resultados) >= 1 "
        "begin select raise(abort, 'disco lleno'); end");
    RegistroResultados r(b.de1(), est.ini(), m_reloj, 1, 0);
    r.cargarExamen();
    r.calificar({1, 2}, teclas({"11323", "11111"}));
    QVERIFY(!r.guardarPendientes());
    // The first candidate's rows are kept even though the save as a whole failed.
    QCOMPARE(r.candidatos().at(0).estado, RegistroResultados::Estado::Guardado);
    // The read-only file blocks the copies, which are reported apart from the row result.
    QVERIFY(!r.copiasIniEscritas());

    // The retry writes the copies of both, the first candidate's too although his rows are saved.
    QVERIFY(Estacion::quitarAtributos(est.ini().ruta()));
    b.ejecutarSql("drop trigger falla");
    // Now both the rows and the copies of all candidates succeed.
    QVERIFY(r.guardarPendientes());
    QVERIFY(r.copiasIniEscritas());
    QCOMPARE(est.ini().LeerIni("Evaluado1", "Pregunta3"), QStringLiteral("3"));
    // The second candidate's key at question 3 was "1".
    QCOMPARE(est.ini().LeerIni("Evaluado2", "Pregunta3"), QStringLiteral("1"));

    // A copy still failing is reported however the rows went.
    RegistroResultados otra(b.de1(), est.ini(), m_reloj, 1, 0);
    otra.cargarExamen();
    otra.calificar({3}, teclas({"22222"}));
    QVERIFY(Estacion::marcarSoloLectura(est.ini().ruta()));
    // The rows save fine, so guardarPendientes succeeds while the copy result alone reports the
    // failure.
    QVERIFY(otra.guardarPendientes());
    QVERIFY(!otra.copiasIniEscritas());
}

void TstTestrunGuardado::contadorQueNoAvanzaNoGuardaNada() {
    BaseDemo& b = *m_base;
    // Twenty nines, beyond the range of any 64-bit integer, a counter value this test expects the
    // save to refuse to advance.
    b.ejecutarSql("update Configuracion set Valor = '99999999999999999999' where Item = 'TxtNroExamenCons'");
    // Person 1's folder of today has its number: he needs no new one and is saved.
    b.insertar("Carpetas",
               {{"Persona", 1}, {"DescripcionCarpeta", "Teorico 14/03/2026"}, {"NumeroCarpetaCons", "X-7"}});
    RegistroResultados r(b.de1(), b.estacionTemporal()->ini(), m_reloj, 1, 0);
    r.cargarExamen();
    r.calificar({1, 2}, teclas({"11323", "11323"}));
    // Person 1 needs no new number and is saved; person 2 needs one and fails, so the save as a
    // whole fails.
    QVERIFY(!r.guardarPendientes());
    const auto& c = r.candidatos();
    QCOMPARE(c.at(0).estado, RegistroResultados::Estado::Guardado);
    QCOMPARE(c.at(1).estado, RegistroResultados::Estado::Pendiente);
    QVERIFY2(c.at(1).error.contains(QStringLiteral("TxtNroExamenCons")), qPrintable(c.at(1).error));
    QCOMPARE(b.contar("Carpetas"), 1);
    QCOMPARE(b.contar("DetalleExamenes"), 1);
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral("99999999999999999999"));
    // Even after this failure the folder recordset is not left open on the connection.
    QVERIFY(!b.de1().rsCarpetas.abierto());
}

// Runs every private slot as a test, with init and cleanup around each one.
QTEST_MAIN(TstTestrunGuardado)
#include "tst_testrun_guardado.moc"
