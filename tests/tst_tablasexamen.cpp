/*
 * Applies scripts of text edits to a fresh TablasExamen and compares both tables, flattened to
 * pipe-joined rows, against expected lists. aplicar turns each step into one call on the table,
 * and preguntas and respuestas read every row from 1 to the last one, deleted rows included, so a
 * test sees marks as well as texts. filasPorClave and filasGuardadasConservanSusNulos call the
 * table directly to check key lookup, row order and the null marks of stored rows.
 * preguntaSinUnaCorrecta reuses the same scripts to check which question breaks the
 * one-correct-answer rule.
 */
#include "TablasExamen.h"

#include <QtTest>

// The exam tables driven by scripts of edits, checked row by row.
//
// Script steps: "p Texto" adds a question; "p=K2 Texto" changes row K2's text; "p-K2" deletes it;
// "r K1 1 Texto" adds an answer to question K1 (1 correct, 0 not); "r=K3 0 Texto" changes an answer;
// "r-K3" deletes it; "vaciar" empties both tables. Rows come back as "texto|codigo|clave" and
// "texto|codigo|clave|correcta|pregunta", followed by "|borrada" when deleted.
class TstTablasExamen : public QObject {
    Q_OBJECT
private slots:
    void ediciones_data();
    void ediciones();
    void filasPorClave();
    void filasGuardadasConservanSusNulos();
    void preguntaSinUnaCorrecta_data();
    void preguntaSinUnaCorrecta();
};

namespace {

// The first word picks the call and the rest holds its arguments. For "r K1 1 Si", resto is "K1 1
// Si": section 0 gives the question key "K1", section 1 gives the flag "1", and section 2 onward
// gives the text, spaces included.
void aplicar(TablasExamen& t, const QString& paso) {
    const QString orden = paso.section(u' ', 0, 0);
    // With no end index, section keeps everything after the first space, so a multi-word text
    // stays whole; for "vaciar" or "p-K1" it is empty.
    const QString resto = paso.section(u' ', 1);
    // Bare orders are compared exactly, so "p" never takes "p=K1". Stored rows get the code 100
    // plus the current last row, read before the row is added, so the first stored question gets
    // "100". QFAIL returns only from aplicar, so the caller's loop keeps going after the failure
    // is recorded.
    if (orden == QLatin1String("p"))
        t.agregarPregunta(resto, TablasExamen::Nueva);
    // As the editor reads them from the bank: "g Texto", "gr K1 1 Texto".
    else if (orden == QLatin1String("g"))
        t.agregarPreguntaGuardada(resto, QString::number(100 + t.ultimaPregunta()));
    else if (orden == QLatin1String("gr"))
        t.agregarRespuestaGuardada(resto.section(u' ', 2), QString::number(100 + t.ultimaRespuesta()),
                                   resto.section(u' ', 1, 1) == "1", resto.section(u' ', 0, 0));
    else if (orden.startsWith(QLatin1String("p=")))
        t.modificarPregunta(orden.mid(2), resto);
    else if (orden.startsWith(QLatin1String("p-")))
        t.eliminarPregunta(orden.mid(2));
    else if (orden == QLatin1String("r"))
        t.agregarRespuesta(resto.section(u' ', 2), TablasExamen::Nueva, resto.section(u' ', 1, 1) == "1",
                           resto.section(u' ', 0, 0));
    else if (orden.startsWith(QLatin1String("r=")))
        t.modificarRespuesta(orden.mid(2), resto.section(u' ', 1), resto.section(u' ', 0, 0) == "1");
    else if (orden.startsWith(QLatin1String("r-")))
        t.eliminarRespuesta(orden.mid(2));
    else if (orden == QLatin1String("vaciar"))
        t.vaciar();
    else
        QFAIL(qPrintable("paso desconocido: " + paso));
}

// Deleted rows are listed too, tagged at the end, for example "Uno|new|K1|borrada", so a deletion
// never shifts later rows.
QStringList preguntas(const TablasExamen& t) {
    QStringList filas;
    for (int i = 1; i <= t.ultimaPregunta(); ++i)
        filas << QStringList{t.pregunta(i).texto, t.pregunta(i).codigo, t.pregunta(i).clave}.join(u'|') +
                     (TablasExamen::eliminada(t.pregunta(i)) ? QStringLiteral("|borrada") : QString());
    return filas;
}

// Rows are read by 1-based index up to ultimaRespuesta, in the order the answers were added,
// whatever question they belong to.
QStringList respuestas(const TablasExamen& t) {
    QStringList filas;
    for (int i = 1; i <= t.ultimaRespuesta(); ++i) {
        const TablasExamen::Respuesta& r = t.respuesta(i);
        filas << QStringList{r.texto, r.codigo, r.clave, r.correcta, r.pregunta}.join(u'|') +
                     (TablasExamen::eliminada(r) ? QStringLiteral("|borrada") : QString());
    }
    return filas;
}

} // namespace

void TstTablasExamen::ediciones_data() {
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("preguntas");
    QTest::addColumn<QStringList>("respuestas");

    // Each table numbers its own keys by row, so the answer "Si" gets K1 and points at question
    // K2, and "No" gets K2 and points at K1. Rows added as Nueva show the code "new".
    QTest::newRow("altas: claves por fila, bandera 1/0, clave de su pregunta")
        << QStringList{"p Uno", "p Dos", "r K2 1 Si", "r K1 0 No"} << QStringList{"Uno|new|K1", "Dos|new|K2"}
        << QStringList{"Si|new|K1|1|K2", "No|new|K2|0|K1"};
    // Only the question row is marked; answer A keeps K1 as its question and is not marked.
    QTest::newRow("una baja marca la fila; su texto y sus respuestas quedan")
        << QStringList{"p Uno", "p Dos", "r K1 1 A", "p-K1"}
        << QStringList{"Uno|new|K1|borrada", "Dos|new|K2"} << QStringList{"A|new|K1|1|K1"};
    QTest::newRow("el texto de una pregunta quitada vuelve como fila nueva")
        << QStringList{"p Uno", "p-K1", "p Uno"} << QStringList{"Uno|new|K1|borrada", "Uno|new|K2"}
        << QStringList{};
    QTest::newRow("una respuesta quitada queda marcada con su texto y su bandera")
        << QStringList{"p Uno", "r K1 1 A", "r K1 0 B", "r-K1"} << QStringList{"Uno|new|K1"}
        << QStringList{"A|new|K1|1|K1|borrada", "B|new|K2|0|K1"};
    QTest::newRow("corregir cambia texto y bandera, no la clave ni la pregunta")
        << QStringList{"p Uno", "r K1 0 A", "r=K1 1 B", "p=K1 Otra"} << QStringList{"Otra|new|K1"}
        << QStringList{"B|new|K1|1|K1"};
    // None of K9, K7 or K0 names a row, since keys start at K1 and stop at the last row.
    QTest::newRow("claves desconocidas no cambian nada")
        << QStringList{"p Uno", "r K1 1 A", "p-K9", "r-K7", "r=K0 0 X"} << QStringList{"Uno|new|K1"}
        << QStringList{"A|new|K1|1|K1"};
    // After vaciar the next question takes row 1 and so the key K1 again.
    QTest::newRow("vaciar: la numeración vuelve a empezar")
        << QStringList{"p Uno", "r K1 1 A", "vaciar", "p Dos"} << QStringList{"Dos|new|K1"} << QStringList{};
}

void TstTablasExamen::ediciones() {
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, preguntas);
    QFETCH(QStringList, respuestas);
    TablasExamen t;
    for (const QString& paso : pasos)
        aplicar(t, paso);
    QCOMPARE(::preguntas(t), preguntas);
    QCOMPARE(::respuestas(t), respuestas);
}

// Rows are found by key, whatever the lists show; a question's answers are its kept rows in order.
void TstTablasExamen::filasPorClave() {
    TablasExamen t;
    t.agregarPregunta(QStringLiteral("Uno"), QStringLiteral("31"));
    t.agregarPregunta(QStringLiteral("Dos"), QStringLiteral("32"));
    t.agregarPregunta(QStringLiteral("Tres"), TablasExamen::Nueva);
    t.eliminarPregunta(QStringLiteral("K1"));
    QCOMPARE(t.filaPregunta(QStringLiteral("K3")), 3);
    QCOMPARE(t.filaPregunta(QStringLiteral("K4")), 0);
    QCOMPARE(t.pregunta(2).codigo, QStringLiteral("32"));

    // Answers a to d take keys K1 to K4 under question K2, and "ajena" takes K5 under K3. Deleting
    // K2 drops b, so K2 keeps rows 1, 3 and 4.
    for (const char* texto : {"a", "b", "c", "d"})
        t.agregarRespuesta(QLatin1String(texto), TablasExamen::Nueva, false, QStringLiteral("K2"));
    t.agregarRespuesta(QStringLiteral("ajena"), TablasExamen::Nueva, true, QStringLiteral("K3"));
    t.eliminarRespuesta(QStringLiteral("K2"));
    QCOMPARE(t.respuestasDe(QStringLiteral("K2")), (QVector<int>{1, 3, 4}));
    QCOMPARE(t.respuestasDe(QStringLiteral("K3")), (QVector<int>{5}));
    QCOMPARE(t.filaRespuesta(QStringLiteral("K5")), 5);
}

// A text or a flag stored as NULL is neither "deleted" nor an empty text: it stays NULL until the
// operator gives the row another one. An empty stored text is kept as such.
void TstTablasExamen::filasGuardadasConservanSusNulos() {
    TablasExamen t;
    // A QVariant typed as QString but holding no value stands for a stored NULL text. The returned
    // key is used below to attach an answer.
    const QString nula =
        t.agregarPreguntaGuardada(QVariant(QMetaType::fromType<QString>()), QStringLiteral("4"));
    const QString vacia = t.agregarPreguntaGuardada(QString(QLatin1String("")), QStringLiteral("2"));
    // An invalid QVariant is a NULL answer text, while the flag true is still stored and counts as
    // correct.
    t.agregarRespuestaGuardada(QVariant(), QStringLiteral("8"), true, nula);
    // A bool-typed QVariant with no value is a NULL flag, which esCorrecta does not count as
    // correct.
    t.agregarRespuestaGuardada(QStringLiteral("Pare"), QStringLiteral("9"),
                               QVariant(QMetaType::fromType<bool>()), vacia);
    for (int fila : {1, 2})
        QVERIFY(!TablasExamen::eliminada(t.pregunta(fila)));
    QVERIFY(t.pregunta(1).textoNulo);
    QVERIFY(!t.pregunta(2).textoNulo);
    QVERIFY(t.pregunta(2).texto.isEmpty());
    QCOMPARE(t.respuestasDe(nula), QVector<int>{1});
    QVERIFY(t.respuesta(1).textoNulo && !t.respuesta(1).correctaNula);
    QVERIFY(TablasExamen::esCorrecta(t.respuesta(1)));
    QVERIFY(!t.respuesta(2).textoNulo && t.respuesta(2).correctaNula);
    QVERIFY(!TablasExamen::esCorrecta(t.respuesta(2)));

    // Giving the row a real text or flag clears its NULL mark, as the checks that follow show.
    t.modificarPregunta(nula, QStringLiteral("Ahora con texto"));
    t.modificarRespuesta(QStringLiteral("K2"), QStringLiteral("Pare"), false);
    QVERIFY(!t.pregunta(1).textoNulo);
    QVERIFY(!t.respuesta(2).correctaNula);
    // Deleting leaves the marks of what was stored alone; the save only deletes the row.
    t.eliminarRespuesta(QStringLiteral("K1"));
    QVERIFY(TablasExamen::eliminada(t.respuesta(1)) && t.respuesta(1).textoNulo);
}

// fila is what preguntaSinUnaCorrecta should return, 0 when every question passes. The first
// offending row is reported: in "la primera de varias", K1 has no answers, so the result is 1 even
// though K2 is fine.
void TstTablasExamen::preguntaSinUnaCorrecta_data() {
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("correctas"); // of the question found
    QTest::newRow("todas con una correcta")
        << QStringList{"p Uno", "r K1 0 A", "r K1 1 B", "p Dos", "r K2 1 C"} << 0 << 0;
    // K1 has its one correct answer; K2 has none, so row 2 is reported.
    QTest::newRow("sin respuestas") << QStringList{"p Uno", "r K1 1 A", "p Dos"} << 2 << 0;
    QTest::newRow("ninguna marcada") << QStringList{"p Uno", "r K1 0 A", "r K1 0 B"} << 1 << 0;
    QTest::newRow("su correcta quitada") << QStringList{"p Uno", "r K1 1 A", "r K1 0 B", "r-K1"} << 1 << 0;
    QTest::newRow("corregida a no correcta") << QStringList{"p Uno", "r K1 1 A", "r=K1 0 A"} << 1 << 0;
    QTest::newRow("la primera de varias") << QStringList{"p Uno", "p Dos", "r K2 1 A"} << 1 << 0;
    // The deleted K1 has no answers but is skipped, leaving only K2, which passes.
    QTest::newRow("una pregunta quitada no cuenta")
        << QStringList{"p Uno", "p Dos", "r K2 1 A", "p-K1"} << 0 << 0;
    QTest::newRow("sin preguntas") << QStringList{} << 0 << 0;
    // A stored question is held to the rule only once it is changed in this opening.
    QTest::newRow("guardada sin correcta, intacta")
        << QStringList{"g Uno", "gr K1 0 A", "gr K1 0 B"} << 0 << 0;
    QTest::newRow("guardada sin respuestas, intacta") << QStringList{"g Uno"} << 0 << 0;
    QTest::newRow("guardada corregida") << QStringList{"g Uno", "gr K1 0 A", "p=K1 Uno bis"} << 1 << 0;
    // Rewriting the same text does not count as a change, so the stored question stays exempt.
    QTest::newRow("guardada corregida con su mismo texto")
        << QStringList{"g Uno", "gr K1 0 A", "p=K1 Uno"} << 0 << 0;
    QTest::newRow("guardada con una respuesta nueva") << QStringList{"g Uno", "r K1 0 B"} << 1 << 0;
    QTest::newRow("guardada con su respuesta corregida")
        << QStringList{"g Uno", "gr K1 0 A", "r=K1 0 Otra"} << 1 << 0;
    QTest::newRow("guardada con su respuesta corregida igual")
        << QStringList{"g Uno", "gr K1 0 A", "r=K1 0 A"} << 0 << 0;
    QTest::newRow("guardada con una respuesta quitada")
        << QStringList{"g Uno", "gr K1 0 A", "gr K1 0 B", "r-K2"} << 1 << 0;
    QTest::newRow("guardada intacta y una nueva sin correcta") << QStringList{"g Uno", "p Dos"} << 2 << 0;
    // Changing K2's answer brings only K2 under the rule; K1, untouched and without a correct
    // answer, is still exempt.
    QTest::newRow("el cambio de otra pregunta no la toca")
        << QStringList{"g Uno", "gr K1 0 A", "g Dos", "gr K2 1 B", "r=K2 1 C"} << 0 << 0;
    // Two marked: the test would score only the last one.
    QTest::newRow("dos marcadas") << QStringList{"p Uno", "r K1 1 A", "r K1 0 B", "r K1 1 C"} << 1 << 2;
    QTest::newRow("corregida a una segunda correcta")
        << QStringList{"p Uno", "r K1 1 A", "r K1 0 B", "r=K2 1 B"} << 1 << 2;
    QTest::newRow("una de las dos quitada") << QStringList{"p Uno", "r K1 1 A", "r K1 1 B", "r-K1"} << 0 << 0;
    // K1 passes with one correct answer, so the scan goes on to K2 and stops there with three
    // marked.
    QTest::newRow("tres marcadas tras una bien")
        << QStringList{"p Uno", "r K1 1 A", "p Dos", "r K2 1 B", "r K2 1 C", "r K2 1 D"} << 2 << 3;
    QTest::newRow("guardada con dos, intacta") << QStringList{"g Uno", "gr K1 1 A", "gr K1 1 B"} << 0 << 0;
    QTest::newRow("guardada con dos, corregida")
        << QStringList{"g Uno", "gr K1 1 A", "gr K1 1 B", "p=K1 Uno bis"} << 1 << 2;
}

void TstTablasExamen::preguntaSinUnaCorrecta() {
    QFETCH(QStringList, pasos);
    QFETCH(int, fila);
    QFETCH(int, correctas);
    TablasExamen t;
    for (const QString& paso : pasos)
        aplicar(t, paso);
    // correctasDe is checked only when a row was reported; with fila 0 the correctas column is not
    // read.
    QCOMPARE(t.preguntaSinUnaCorrecta(), fila);
    if (fila > 0)
        QCOMPARE(t.correctasDe(t.pregunta(fila).clave), correctas);
}

// The test runs without an application object; no test here creates one.
QTEST_APPLESS_MAIN(TstTablasExamen)
#include "tst_tablasexamen.moc"
