#include "BancoExamenes.h"
#include "BaseDemo.h"
#include "De1.h"
#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "EstacionTemporal.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The exam-bank save on a demo station: exam 1 has five questions (the third with a stored bitmap)
// and fifteen answers.
class TstBancoExamenes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void examenNuevo();
    void codigoNuevo_data();
    void codigoNuevo();
    void descripcionRepetida_data();
    void descripcionRepetida();
    void edicionBorraYRenumera();
    void edicionSinExamenGuardadoSeGuardaComoNuevo();
    void falloAMitadDejaElBancoComoEstaba();
    void codigoSerializadoEntreEstaciones();
    void bloqueoAntesDeLeer_data();
    void bloqueoAntesDeLeer();
    void guardarSinCambiosConservaTodo();

private:
    BancoExamenes::Resultado guardar(BancoExamenes::Examen& e, qint16 llamador, qint32 codigo,
                                     qint32* guardado = nullptr) {
        BancoExamenes::Datos d;
        d.llamador = llamador;
        d.codigoExamen = codigo;
        d.descripcion = e.descripcion;
        d.tablas = &e.tablas;
        d.fotos = &e.fotos;
        return BancoExamenes::guardar(m_base->de1(), d, guardado);
    }
    // Every row of the three exam tables, pictures by their hash: "the bank as it was".
    QStringList volcado();
    QStringList filas(const QString& sql, const QVariantList& parametros = {});
    void sinRecordsetsAbiertos() {
        De1& de1 = m_base->de1();
        QVERIFY(!de1.rsExamenes.abierto() && !de1.rsPreguntas.abierto() && !de1.rsRespuestas.abierto());
        QVERIFY(!de1.enTransaccion());
    }

    std::unique_ptr<BaseDemo> m_base;
};

void TstBancoExamenes::init() {
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::Demo);
}

void TstBancoExamenes::cleanup() {
    m_base.reset();
}

QStringList TstBancoExamenes::filas(const QString& sql, const QVariantList& parametros) {
    FilasLeidas q = m_base->de1().consulta(sql, parametros);
    QStringList r;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.cantidadColumnas(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                campos << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QByteArray)
                campos << QString::fromLatin1(
                    QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex().left(12));
            else
                campos << v.toString();
        }
        r << campos.join(u'|');
    }
    return r;
}

QStringList TstBancoExamenes::volcado() {
    return filas(QStringLiteral("select * from Examenes order by CodigoExamen")) +
           filas(QStringLiteral("select * from Preguntas order by CodigoPregunta")) +
           filas(QStringLiteral("select * from Respuestas order by CodigoRespuesta"));
}

// A new exam: the next code, the questions in row order with their answers, a chosen picture as a
// bitmap of the box, no picture as a null Foto, and nothing of what was added and removed again.
void TstBancoExamenes::examenNuevo() {
    m_base->insertar(QStringLiteral("Examenes"), {{"CodigoExamen", 7}, {"DescripcionExamen", "Otro"}});
    BancoExamenes::Examen e;
    e.descripcion = QStringLiteral("Señales 'viales'");
    TablasExamen& t = e.tablas;
    const QString a = t.agregarPregunta(QStringLiteral("A"), TablasExamen::Nueva);
    const QString b = t.agregarPregunta(QStringLiteral("B"), TablasExamen::Nueva);
    const QString c = t.agregarPregunta(QStringLiteral("C"), TablasExamen::Nueva);
    e.fotos.resize(4);
    QImage roja(300, 120, QImage::Format_RGB32);
    roja.fill(Qt::red);
    e.fotos[1].reemplazar(roja);
    t.agregarRespuesta(QStringLiteral("a1"), TablasExamen::Nueva, true, a);
    t.agregarRespuesta(QStringLiteral("b1"), TablasExamen::Nueva, false, b);
    t.agregarRespuesta(QStringLiteral("c1"), TablasExamen::Nueva, true, c);
    t.agregarRespuesta(QStringLiteral("a2"), TablasExamen::Nueva, false, a);
    t.agregarRespuesta(QStringLiteral("b2"), TablasExamen::Nueva, true, b);
    t.eliminarRespuesta(QStringLiteral("K5"));
    t.eliminarPregunta(c);

    qint32 codigo = 0;
    QCOMPARE(guardar(e, 1, 0, &codigo), BancoExamenes::Resultado::Guardado);
    QCOMPARE(codigo, 8);
    sinRecordsetsAbiertos();
    QCOMPARE(
        filas(QStringLiteral("select DescripcionExamen, TipoExamen, Disponible, Ejecutable from Examenes "
                             "where CodigoExamen = 8")),
        QStringList{"Señales 'viales'|T|1|Señales 'viales'"});
    QCOMPARE(filas(QStringLiteral("select Pregunta, Ensayo, Tiempo, Tipo, Orden, Foto is null from Preguntas "
                                  "where Valoracion = 8 order by Orden")),
             (QStringList{"A|0|16|T|1|0", "B|0|16|T|2|1"}));
    const QImage guardada = QImage::fromData(
        m_base->valor(QStringLiteral("select Foto from Preguntas where Pregunta = 'A'")).toByteArray(),
        "BMP");
    QCOMPARE(guardada.size(), QSize(177, 177));
    QCOMPARE(guardada.pixelColor(176, 176), QColor(Qt::red));
    QCOMPARE(
        filas(QStringLiteral("select p.Pregunta, r.Respuesta, r.Correcta, r.Orden from Respuestas r join "
                             "Preguntas p on p.CodigoPregunta = r.Pregunta where p.Valoracion = 8 "
                             "order by p.Orden, r.Orden")),
        (QStringList{"A|a1|1|1", "A|a2|0|2", "B|b1|0|1"}));
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Respuesta = 'c1'")), 0);
}

void TstBancoExamenes::codigoNuevo_data() {
    QTest::addColumn<QList<int>>("codigos");
    QTest::addColumn<int>("esperado"); // 0: refused
    QTest::newRow("banco vacío") << QList<int>{} << 1;
    QTest::newRow("mayor más uno aunque haya huecos") << QList<int>{1, 7} << 8;
    QTest::newRow("el último código de 16 bits") << QList<int>{32766} << 32767;
    QTest::newRow("sin códigos libres") << QList<int>{32767} << 0;
}

void TstBancoExamenes::codigoNuevo() {
    QFETCH(QList<int>, codigos);
    QFETCH(int, esperado);
    m_base->ejecutarSql(
        QStringLiteral("delete from Respuestas; delete from Preguntas; delete from Examenes;"));
    for (int c : codigos)
        m_base->insertar(QStringLiteral("Examenes"),
                         {{"CodigoExamen", c}, {"DescripcionExamen", QStringLiteral("E%1").arg(c)}});
    BancoExamenes::Examen e;
    e.descripcion = QStringLiteral("Nuevo");
    e.tablas.agregarPregunta(QStringLiteral("P"), TablasExamen::Nueva);
    e.fotos.resize(2);
    const QStringList antes = volcado();
    qint32 codigo = -1;
    const BancoExamenes::Resultado r = guardar(e, 1, 0, &codigo);
    sinRecordsetsAbiertos();
    if (esperado == 0) {
        QCOMPARE(r, BancoExamenes::Resultado::CodigosAgotados);
        QCOMPARE(volcado(), antes);
        return;
    }
    QCOMPARE(r, BancoExamenes::Resultado::Guardado);
    QCOMPARE(codigo, esperado);
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"), QStringLiteral("Valoracion = ?"), {esperado}), 1);
}

void TstBancoExamenes::descripcionRepetida_data() {
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<bool>("repetida");
    QTest::newRow("igual") << "Examen teórico general" << true;
    QTest::newRow("mayúsculas, también las acentuadas") << "EXAMEN TEÓRICO GENERAL" << true;
    QTest::newRow("blancos al final") << "Examen teórico general  " << true;
    QTest::newRow("sin acento es otra") << "Examen teorico general" << false;
    QTest::newRow("blanco al comienzo es otra") << " Examen teórico general" << false;
}

// A new exam named like a stored one is refused and nothing is written.
void TstBancoExamenes::descripcionRepetida() {
    QFETCH(QString, descripcion);
    QFETCH(bool, repetida);
    BancoExamenes::Examen e;
    e.descripcion = descripcion;
    e.tablas.agregarPregunta(QStringLiteral("P"), TablasExamen::Nueva);
    e.fotos.resize(2);
    const QStringList antes = volcado();
    const BancoExamenes::Resultado r = guardar(e, 1, 0);
    sinRecordsetsAbiertos();
    QCOMPARE(r,
             repetida ? BancoExamenes::Resultado::DescripcionExistente : BancoExamenes::Resultado::Guardado);
    if (repetida)
        QCOMPARE(volcado(), antes);
    else
        QCOMPARE(m_base->contar(QStringLiteral("Examenes")), 2);
}

// Deleting the first question takes its answers with it; the rest are renumbered from 1; pictures
// nobody replaced stay byte for byte, a missing one stays null.
void TstBancoExamenes::edicionBorraYRenumera() {
    const QByteArray fotoAntes =
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")).toByteArray();
    QVERIFY(!fotoAntes.isEmpty());
    // A practice question is edited and saved with the rest.
    m_base->ejecutarSql(
        QStringLiteral("update Preguntas set Ensayo = 1, Tiempo = 30 where CodigoPregunta = 5"));

    BancoExamenes::Examen e = BancoExamenes::leer(m_base->de1(), 1);
    QVERIFY(e.existe);
    QCOMPARE(e.tablas.ultimaPregunta(), 5);
    QCOMPARE(e.tablas.ultimaRespuesta(), 15);
    // Pictures are read when shown, not with the exam.
    QVERIFY(!e.fotos.at(1).pendiente());
    QCOMPARE(e.fotos.at(3).codigoPorLeer(), 3);
    QCOMPARE(BancoExamenes::leerFoto(m_base->de1(), 3), fotoAntes);
    TablasExamen& t = e.tablas;
    t.eliminarPregunta(QStringLiteral("K1"));
    t.eliminarRespuesta(QStringLiteral("K5")); // "60 km/h" of question 2
    t.modificarPregunta(QStringLiteral("K4"), QStringLiteral("¿Prioridad en la rotonda?"));
    t.agregarRespuesta(QStringLiteral("Ceda el paso"), TablasExamen::Nueva, false, QStringLiteral("K3"));
    e.descripcion = QStringLiteral("Examen teórico general (revisado)");

    QCOMPARE(guardar(e, 2, 1), BancoExamenes::Resultado::Guardado);
    sinRecordsetsAbiertos();
    QCOMPARE(filas(QStringLiteral("select DescripcionExamen from Examenes")),
             QStringList{"Examen teórico general (revisado)"});
    QCOMPARE(filas(QStringLiteral("select CodigoPregunta, Orden, Ensayo, Tiempo, Foto is null from Preguntas "
                                  "order by Orden")),
             (QStringList{"2|1|0|16|1", "3|2|0|16|0", "4|3|0|16|1", "5|4|0|16|1"}));
    QCOMPARE(
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")).toByteArray(),
        fotoAntes);
    QCOMPARE(
        m_base->valor(QStringLiteral("select Pregunta from Preguntas where CodigoPregunta = 4")).toString(),
        QStringLiteral("¿Prioridad en la rotonda?"));
    QCOMPARE(
        filas(QStringLiteral("select Pregunta, Respuesta, Orden from Respuestas where Pregunta in (1, 2, 3) "
                             "order by Pregunta, Orden")),
        (QStringList{"2|40 km/h|1", "2|80 km/h|2", "3|Contramano|1", "3|Prohibido estacionar|2", "3|Pare|3",
                     "3|Ceda el paso|4"}));
}

// The menu opens the editor with code 0 when no exam is listed: what is typed there becomes a new
// exam rather than being lost.
void TstBancoExamenes::edicionSinExamenGuardadoSeGuardaComoNuevo() {
    BancoExamenes::Examen e = BancoExamenes::leer(m_base->de1(), 0);
    QVERIFY(!e.existe);
    e.descripcion = QStringLiteral("Desde cero");
    e.tablas.agregarPregunta(QStringLiteral("P"), TablasExamen::Nueva);
    e.fotos.resize(2);
    qint32 codigo = 0;
    QCOMPARE(guardar(e, 2, 0, &codigo), BancoExamenes::Resultado::Guardado);
    QCOMPARE(codigo, 2);
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"), QStringLiteral("Valoracion = 2")), 1);
    // Still under the new-exam rule: a second one with that name is refused.
    e.descripcion = QStringLiteral("DESDE CERO");
    QCOMPARE(guardar(e, 2, 0), BancoExamenes::Resultado::DescripcionExistente);
}

// A statement that fails in the middle (here a trigger refusing one answer) leaves every table as
// it was, and the same edits can be saved once the cause is gone.
void TstBancoExamenes::falloAMitadDejaElBancoComoEstaba() {
    m_base->de1().ejecutar(QStringLiteral("create trigger rechazo before insert on Respuestas when "
                                          "new.Respuesta = 'Falla' begin select raise(abort, 'respuesta "
                                          "rechazada'); end"));
    BancoExamenes::Examen e = BancoExamenes::leer(m_base->de1(), 1);
    e.tablas.eliminarPregunta(QStringLiteral("K1"));
    e.tablas.modificarPregunta(QStringLiteral("K2"), QStringLiteral("Cambiada"));
    e.tablas.agregarRespuesta(QStringLiteral("Falla"), TablasExamen::Nueva, true, QStringLiteral("K4"));
    const QStringList antes = volcado();

    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, guardar(e, 2, 1));
    sinRecordsetsAbiertos();
    QCOMPARE(volcado(), antes);

    m_base->ejecutarSql(QStringLiteral("drop trigger rechazo;"));
    QCOMPARE(guardar(e, 2, 1), BancoExamenes::Resultado::Guardado);
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas")), 4);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Respuesta = 'Falla'")), 1);
}

// While one station is between reading the greatest code and committing, no other station can
// take the same lock; once it commits, the next station's exam gets the following code.
void TstBancoExamenes::codigoSerializadoEntreEstaciones() {
    De1& a = m_base->de1();
    a.comenzarTransaccion();
    const QStringList maximo =
        Dialecto::maximoConBloqueo(a.motor(), QStringLiteral("Examenes"), QStringLiteral("CodigoExamen"));
    for (qsizetype i = 0; i + 1 < maximo.size(); ++i)
        a.ejecutar(maximo.at(i));
    QCOMPARE(a.valor(maximo.last()).toInt(), 1);

    {
        QSqlDatabase otra =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otraEstacion"));
        otra.setDatabaseName(m_base->archivo());
        otra.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(otra.open());
        QVERIFY(otra.transaction());
        QSqlQuery q(otra);
        bool bloqueada = false;
        for (qsizetype i = 0; i < maximo.size() && !bloqueada; ++i)
            bloqueada = !q.exec(maximo.at(i));
        QVERIFY2(bloqueada, "la otra estación leyó el mayor código mientras la primera lo tenía");
        otra.rollback();
        otra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otraEstacion"));

    a.ejecutar(QStringLiteral("insert into Examenes (CodigoExamen, DescripcionExamen) values (2, 'De A')"));
    a.confirmarTransaccion();

    EstacionTemporal& est = *m_base->estacionTemporal();
    De1 b;
    b.configurar(BaseDemo::servidor(), QString(), est.estacion());
    BancoExamenes::Examen e;
    e.descripcion = QStringLiteral("De B");
    BancoExamenes::Datos d;
    d.descripcion = e.descripcion;
    d.tablas = &e.tablas;
    d.fotos = &e.fotos;
    qint32 codigo = 0;
    QCOMPARE(BancoExamenes::guardar(b, d, &codigo), BancoExamenes::Resultado::Guardado);
    QCOMPARE(codigo, 3);
}

void TstBancoExamenes::bloqueoAntesDeLeer_data() {
    QTest::addColumn<De1::Motor>("motor");
    QTest::addColumn<QStringList>("sentencias");
    // SQLite: a write that changes nothing takes the database's write lock.
    QTest::newRow("SQLite") << De1::Motor::SQLite
                            << QStringList{"update Examenes set CodigoExamen = CodigoExamen where 1 = 0",
                                           "select max(CodigoExamen) as Max from Examenes"};
    // SQL Server: update locks to the end of the key range, held to the end of the transaction; a
    // second station's same read waits.
    QTest::newRow("SQL Server")
        << De1::Motor::SqlServer
        << QStringList{"select max(CodigoExamen) as Max from Examenes with (updlock, holdlock)",
                       "select max(CodigoExamen) as Max from Examenes"};
}

// The new-exam save runs every statement but the last before it looks for the description, so on
// either engine the lock must come with those, not with the final read of the greatest code.
void TstBancoExamenes::bloqueoAntesDeLeer() {
    QFETCH(De1::Motor, motor);
    QFETCH(QStringList, sentencias);
    QCOMPARE(Dialecto::maximoConBloqueo(motor, QStringLiteral("Examenes"), QStringLiteral("CodigoExamen")),
             sentencias);
}

// Rows written by another program: an empty question, a question and an answer with no text, an
// answer with no flag. Saving the exam unchanged writes back exactly what was read.
void TstBancoExamenes::guardarSinCambiosConservaTodo() {
    m_base->ejecutarSql(QStringLiteral("update Preguntas set Pregunta = '' where CodigoPregunta = 2;"
                                       "update Preguntas set Pregunta = null where CodigoPregunta = 4;"
                                       "update Respuestas set Respuesta = null where CodigoRespuesta = 8;"
                                       "update Respuestas set Correcta = null where CodigoRespuesta = 13;"));
    const QStringList antes = volcado();
    BancoExamenes::Examen e = BancoExamenes::leer(m_base->de1(), 1);
    QCOMPARE(guardar(e, 2, 1), BancoExamenes::Resultado::Guardado);
    sinRecordsetsAbiertos();
    QCOMPARE(volcado(), antes);

    // Renumbered from 1 over what is kept, whatever Orden held.
    m_base->ejecutarSql(QStringLiteral("update Preguntas set Orden = Orden * 10 + 5;"
                                       "update Respuestas set Orden = Orden + 7 where Pregunta = 3;"));
    e = BancoExamenes::leer(m_base->de1(), 1);
    QCOMPARE(guardar(e, 2, 1), BancoExamenes::Resultado::Guardado);
    QCOMPARE(volcado(), antes);
}

QTEST_MAIN(TstBancoExamenes)
#include "tst_bancoexamenes.moc"
