/*
 * Unit tests for the test run's pure logic: the seconds countdown, reading keypad keys out of HID
 * reports into a key table, scoring and numbering, finding stored keypads in the wrong place, and
 * fitting question and answer text. Each `_data` slot declares columns and rows, and the slot of
 * the same name runs once per row and reads that row with QFETCH. The countdown tests never use
 * real time. They move a RelojFalso by hand and call `tick()` so the countdown reads it, then
 * check its number and its signals through QSignalSpy. The text-fitting tests check every font
 * size and place they get back with TextoEntero against the screen's font and design places, which
 * the helpers below build.
 */
#include "AjusteTexto.h"
#include "Calificacion.h"
#include "CuentaRegresiva.h"
#include "LectorTeclas.h"
#include "RelojFalso.h"
#include "RemotosFueraDeLugar.h"
#include "TablaTeclas.h"
#include "TextoEntero.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

// The test run's logic without a window or a database: the countdown, the keys out of a report and
// the scoring rules.
class TstTestrun : public QObject {
    Q_OBJECT
private slots:
    void cuentaRegresiva_data();
    void cuentaRegresiva();
    void espacio_data();
    void espacio();
    void tiempoEfectivo_data();
    void tiempoEfectivo();
    void cuentaNoSeReiniciaPorUnTickTardio();
    void pausaGuardaElTiempoRestante();

    void lectorGuardaLaUltimaTecla();
    void lectorIgnoraSinPreguntaYMasAllaDe54();

    void calificar_data();
    void calificar();
    void posicionCorrecta();
    void valorIni_data();
    void valorIni();
    void edad_data();
    void edad();
    void numeracion_data();
    void numeracion();

    void remotosFueraDeLugar_data();
    void remotosFueraDeLugar();

    void fuenteQueCabe_data();
    void fuenteQueCabe();
    void ubicarRespuestas_data();
    void ubicarRespuestas();
};

namespace {

// The test screen's font of questions and answers, and its places: the question label, and the
// answers laid out one line each from the panel's top, with the zone they must stay in (in view,
// 20 pixels short of the picture frame).
QFont fuenteDePantalla() {
    QFont f(QStringLiteral("Arial"));
    // 21.75 points is the size the dialog test expects on LblPregunta, so "propia" below means the
    // screen's own size.
    f.setPointSizeF(21.75);
    f.setBold(true);
    return f;
}
// QRect(QPoint, QPoint) counts both corners, so the zone spans x 72..563 and y 13..205: 492 by 193
// pixels.
const QSize LugarPregunta(469, 243);
const QRect ZonaRespuestas(QPoint(72, 13), QPoint(563, 205));
// Design tops are in twips divided by 15 and rounded. For i = 1, 200 / 15 gives 13; for i = 2, 730
// / 15 gives 49; for i = 6, 2850 / 15 gives 190. Each label is 717 wide, so it runs to x 788, well
// past the zone's right edge at 563.
QVector<QRect> respuestasComoDiseno(int n) {
    QVector<QRect> r;
    for (int i = 1; i <= n; ++i)
        r << QRect(72, int(std::nearbyint((-330 + 530 * i) / 15.0)), 717, 34);
    return r;
}
const QString Larga = QStringLiteral(
    "¿Qué debe hacer el conductor que se acerca a un cruce peatonal sin semáforo en el que hay "
    "peatones esperando para cruzar, mientras detrás de él circula una ambulancia con la sirena "
    "encendida y un agente de tránsito le indica con el brazo que continúe la marcha sin detenerse?");
// Joins n copies with single spaces. With "Uno\n" and 8 this gives eight lines, each after the
// first starting with a space.
QString repetida(const QString& t, int n) {
    return QStringList(n, t).join(QLatin1Char(' '));
}

} // namespace

// The rows follow shown = time + 1 − ceil(elapsed s), and the countdown ends only once elapsed
// exceeds the time. For 16 s: 1000 ms gives 17 − 1 = 16, 1001 ms gives 17 − 2 = 15, and 16000 ms
// still shows 1.
void TstTestrun::cuentaRegresiva_data() {
    QTest::addColumn<double>("tiempo");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("mostrado"); // -1: the countdown has ended
    QTest::newRow("reloj quieto") << 16.0 << qint64(0) << 17;
    QTest::newRow("primer tick") << 16.0 << qint64(50) << 16;
    QTest::newRow("casi un segundo") << 16.0 << qint64(999) << 16;
    QTest::newRow("un segundo justo") << 16.0 << qint64(1000) << 16;
    QTest::newRow("pasado un segundo") << 16.0 << qint64(1001) << 15;
    QTest::newRow("mitad") << 16.0 << qint64(8500) << 8;
    QTest::newRow("ultimo segundo") << 16.0 << qint64(15500) << 1;
    QTest::newRow("fin justo") << 16.0 << qint64(16000) << 1;
    QTest::newRow("agotado") << 16.0 << qint64(16001) << -1;
    QTest::newRow("5 s") << 5.0 << qint64(0) << 6;
    QTest::newRow("5 s agotado") << 5.0 << qint64(5050) << -1;
}

void TstTestrun::cuentaRegresiva() {
    QFETCH(double, tiempo);
    QFETCH(qint64, ms);
    QFETCH(int, mostrado);
    RelojFalso reloj;
    reloj.avanzar(123456); // the clock's origin must not matter
    CuentaRegresiva cuenta(reloj);
    QSignalSpy fin(&cuenta, &CuentaRegresiva::terminada);
    QSignalSpy numeros(&cuenta, &CuentaRegresiva::numeroCambiado);
    cuenta.iniciar(tiempo);
    // Starting emits numeroCambiado at once with time + 1, before any tick.
    QCOMPARE(numeros.last().at(0).toInt(), int(tiempo) + 1);
    // Walk there in ticks, as the timer does.
    for (qint64 t = 0; t < ms; t += qMin<qint64>(50, ms - t)) {
        reloj.avanzar(qMin<qint64>(50, ms - t));
        cuenta.tick();
    }
    // An ended countdown must emit terminada exactly once and report itself inactive. A running
    // one must show the expected number both through numero() and through its last numeroCambiado
    // signal.
    if (mostrado < 0) {
        QCOMPARE(fin.count(), 1);
        QVERIFY(!cuenta.activa());
    } else {
        QCOMPARE(fin.count(), 0);
        QCOMPARE(cuenta.numero(), mostrado);
        QCOMPARE(numeros.last().at(0).toInt(), mostrado);
    }
}

// The press restarts only up to exactly 1000 ms into the countdown. From 1001 ms on, it ends the
// question, and terminada counts that.
void TstTestrun::espacio_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("reinicia");
    QTest::newRow("al empezar") << qint64(0) << true;
    QTest::newRow("medio segundo") << qint64(500) << true;
    QTest::newRow("un segundo justo") << qint64(1000) << true;
    QTest::newRow("pasado el primer segundo") << qint64(1001) << false;
    QTest::newRow("a mitad") << qint64(9000) << false;
    QTest::newRow("ultimo segundo") << qint64(15999) << false;
}

void TstTestrun::espacio() {
    QFETCH(qint64, ms);
    QFETCH(bool, reinicia);
    RelojFalso reloj;
    CuentaRegresiva cuenta(reloj);
    QSignalSpy fin(&cuenta, &CuentaRegresiva::terminada);
    QSignalSpy otraVez(&cuenta, &CuentaRegresiva::reiniciada);
    cuenta.iniciar(16);
    reloj.avanzar(ms);
    cuenta.tick();
    cuenta.espacio();
    QCOMPARE(otraVez.count(), reinicia ? 1 : 0);
    QCOMPARE(fin.count(), reinicia ? 0 : 1);
    QCOMPARE(cuenta.activa(), reinicia);
    if (reinicia) {
        // Started over from the full time at the moment of the press.
        QCOMPARE(cuenta.numero(), 17);
        // After the restart the countdown starts again from 16 s. 15900 ms shows 17 − 16 = 1 and
        // has not ended. 200 ms more makes 16100, past 16000, so it ends.
        reloj.avanzar(15900);
        cuenta.tick();
        QCOMPARE(cuenta.numero(), 1);
        QCOMPARE(fin.count(), 0);
        reloj.avanzar(200);
        cuenta.tick();
        QCOMPARE(fin.count(), 1);
    }
    // Nothing after the end.
    cuenta.espacio();
    cuenta.tick();
    QCOMPARE(fin.count(), 1);
}

// Rows show the fallback of 16 for null, non-numeric text, 1, 0 and negatives. Numeric text such
// as "20" and fractions such as 1.5 are kept.
void TstTestrun::tiempoEfectivo_data() {
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<double>("efectivo");
    QTest::newRow("16") << QVariant(16) << 16.0;
    QTest::newRow("30") << QVariant(30) << 30.0;
    QTest::newRow("texto 20") << QVariant(QStringLiteral("20")) << 20.0;
    QTest::newRow("1.5") << QVariant(1.5) << 1.5;
    QTest::newRow("nulo") << QVariant() << 16.0;
    QTest::newRow("1") << QVariant(1) << 16.0;
    QTest::newRow("0") << QVariant(0) << 16.0;
    QTest::newRow("negativo") << QVariant(-5) << 16.0;
    QTest::newRow("texto sin numero") << QVariant(QStringLiteral("abc")) << 16.0;
    // The countdown shows the time plus one: the largest time whose number still fits is kept,
    // larger ones count as the default.
    QTest::newRow("mayor que cabe") << QVariant(2147483646) << 2147483646.0;
    QTest::newRow("2147483647") << QVariant(2147483647) << 16.0;
    QTest::newRow("texto 5e9") << QVariant(QStringLiteral("5e9")) << 16.0;
    QTest::newRow("entero de 64 bits") << QVariant(qint64(5000000000)) << 16.0;
}

void TstTestrun::tiempoEfectivo() {
    QFETCH(QVariant, guardado);
    QFETCH(double, efectivo);
    QCOMPARE(CuentaRegresiva::tiempoEfectivo(guardado), efectivo);
    // Every row must give a positive number at zero elapsed. A kept 2147483647 would need
    // 2147483648 as its first number, which does not fit an int.
    QVERIFY(CuentaRegresiva::numeroMostrado(CuentaRegresiva::tiempoEfectivo(guardado), 0) > 0);
}

void TstTestrun::cuentaNoSeReiniciaPorUnTickTardio() {
    // A busy machine may skip ticks for longer than a second; the question still ends on time out.
    RelojFalso reloj;
    CuentaRegresiva cuenta(reloj);
    QSignalSpy fin(&cuenta, &CuentaRegresiva::terminada);
    QSignalSpy otraVez(&cuenta, &CuentaRegresiva::reiniciada);
    cuenta.iniciar(16);
    reloj.avanzar(400);
    cuenta.tick();
    // One tick covers 20400 ms in total, past the 16000 ms end. It must emit terminada once, and
    // no reiniciada, even though the previous tick was within the first second.
    reloj.avanzar(20000);
    cuenta.tick();
    QCOMPARE(fin.count(), 1);
    QCOMPARE(otraVez.count(), 0);
}

void TstTestrun::pausaGuardaElTiempoRestante() {
    RelojFalso reloj;
    CuentaRegresiva cuenta(reloj);
    QSignalSpy fin(&cuenta, &CuentaRegresiva::terminada);
    cuenta.iniciar(16);
    reloj.avanzar(5500);
    cuenta.tick();
    QCOMPARE(cuenta.numero(), 11);
    // While paused, the 60 s of clock, the tick and the space press must neither end nor restart
    // the question.
    cuenta.pausar();
    reloj.avanzar(60000); // the operator takes his time to answer
    cuenta.tick();
    cuenta.espacio();
    QCOMPARE(fin.count(), 0);
    cuenta.reanudar();
    QCOMPARE(cuenta.numero(), 11);
    // Counted time excludes the pause: 5500 + 10500 = 16000 ms still shows 1, and the next 100 ms
    // passes the end.
    reloj.avanzar(10500);
    cuenta.tick();
    QCOMPARE(fin.count(), 0);
    reloj.avanzar(100);
    cuenta.tick();
    QCOMPARE(fin.count(), 1);
}

void TstTestrun::lectorGuardaLaUltimaTecla() {
    TablaTeclas tabla;
    // Three candidates by two questions. Cells are read as celda(candidate, question), both
    // zero-based.
    tabla.dimensionar(3, 2);
    ReceptorHid::Reporte r{};
    // Candidate k's key sits at byte k + 2 of the report. 51 is ASCII '3', stored as the text "3".
    r[2] = 51; // '3' from the first candidate
    // The notice names the zero-based candidate and question and the key character.
    QCOMPARE(LectorTeclas::aplicar(r, 3, 0, tabla), QStringLiteral("Control0Pregunta0Tecla3"));
    QCOMPARE(tabla.celda(0, 0), QStringLiteral("3"));
    QVERIFY(tabla.celda(1, 0).isEmpty());

    // Later key wins, a 0 byte keeps the earlier key; the notice is the last key of the report.
    ReceptorHid::Reporte r2{};
    r2[2] = '1';
    r2[4] = '2';
    QCOMPARE(LectorTeclas::aplicar(r2, 3, 0, tabla), QStringLiteral("Control2Pregunta0Tecla2"));
    ReceptorHid::Reporte vacio{};
    // An all-zero report stores nothing and returns a null notice; earlier cells stay as they
    // were.
    QVERIFY(LectorTeclas::aplicar(vacio, 3, 0, tabla).isNull());
    QCOMPARE(tabla.celda(0, 0), QStringLiteral("1"));
    QVERIFY(tabla.celda(1, 0).isEmpty());
    QCOMPARE(tabla.celda(2, 0), QStringLiteral("2"));

    // The next question has cells of its own.
    ReceptorHid::Reporte r3{};
    r3[3] = '4';
    QCOMPARE(LectorTeclas::aplicar(r3, 3, 1, tabla), QStringLiteral("Control1Pregunta1Tecla4"));
    QCOMPARE(tabla.celda(1, 1), QStringLiteral("4"));
    QCOMPARE(tabla.celda(0, 0), QStringLiteral("1"));

    // Bytes beyond the group are not keys.
    ReceptorHid::Reporte r4{};
    r4[5] = '1';
    // Byte 5 would be candidate 3, but the group has only three (0..2), so the key is dropped and
    // no notice is returned.
    QVERIFY(LectorTeclas::aplicar(r4, 3, 1, tabla).isNull());
}

void TstTestrun::lectorIgnoraSinPreguntaYMasAllaDe54() {
    TablaTeclas tabla;
    // Sixty candidates are sized, but only 54 can be read from a report.
    tabla.dimensionar(60, 1);
    ReceptorHid::Reporte r;
    r.fill('7');
    // No question shown yet: nothing stored.
    QVERIFY(LectorTeclas::aplicar(r, 60, -1, tabla).isNull());
    QVERIFY(tabla.celda(0, 0).isEmpty());
    // The last byte is the 54th candidate's; nothing is read past the report.
    QCOMPARE(LectorTeclas::aplicar(r, 60, 0, tabla), QStringLiteral("Control53Pregunta0Tecla7"));
    QCOMPARE(tabla.celda(53, 0), QStringLiteral("7"));
    QVERIFY(tabla.celda(54, 0).isEmpty());
}

void TstTestrun::calificar_data() {
    QTest::addColumn<QVector<int>>("correctas");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<int>("bien");
    QTest::addColumn<int>("mal");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ini");
    // Correct answer positions per question, 1-based: question 0 expects key 2, question 1 key 1,
    // question 2 key 3.
    const QVector<int> tres{2, 1, 3};
    QTest::newRow("dos de tres") << tres << QStringList{"2", "1", "1"} << 2 << 1 << "Aprobado"
                                 << QStringList{" 2", " 1", " 1"};
    QTest::newRow("ninguna") << tres << QStringList{"1", "2", "4"} << 0 << 3 << "Reprobado"
                             << QStringList{" 1", " 2", " 4"};
    QTest::newRow("sin teclas") << tres << QStringList{"", "", ""} << 0 << 3 << "Reprobado"
                                << QStringList{" 0", " 0", " 0"};
    const QVector<int> cinco{1, 1, 1, 1, 1};
    // Three right of five is 60 %, which passes. In the next row, five of nine (about 55.6 %)
    // fails, so the boundary is inclusive at 60 %. A missing key counts as wrong here.
    QTest::newRow("60 % justo") << cinco << QStringList{"1", "1", "1", "2", ""} << 3 << 2 << "Aprobado"
                                << QStringList{" 1", " 1", " 1", " 2", " 0"};
    const QVector<int> nueve(9, 1);
    QTest::newRow("5 de 9") << nueve << QStringList{"1", "1", "1", "1", "1", "", "", "", ""} << 5 << 4
                            << "Reprobado"
                            << QStringList{" 1", " 1", " 1", " 1", " 1", " 0", " 0", " 0", " 0"};
    // No correct answer: no key is right, any digit key but 0 is wrong; a key that is not a digit
    // names no answer and is wrong everywhere.
    QTest::newRow("sin correcta") << QVector<int>{0, 0, 0, 2} << QStringList{"", "0", "3", "*"} << 2 << 2
                                  << "Reprobado" << QStringList{" 0", " 0", " 3", " 0"};
}

void TstTestrun::calificar() {
    QFETCH(QVector<int>, correctas);
    QFETCH(QStringList, teclas);
    QFETCH(int, bien);
    QFETCH(int, mal);
    QFETCH(QString, texto);
    QFETCH(QStringList, ini);
    // Beyond the counts and the pass text, valoresIni gives one entry per question in valorIni's
    // form, a space before the digit.
    const Calificacion::Resultado r = Calificacion::calificar(correctas, teclas);
    QCOMPARE(r.bien, bien);
    QCOMPARE(r.mal, mal);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.valoresIni, ini);
}

void TstTestrun::posicionCorrecta() {
    // Returns the 1-based index of the last true flag, or 0 when there is none or the list is
    // empty.
    QCOMPARE(Calificacion::posicionCorrecta({}), 0);
    QCOMPARE(Calificacion::posicionCorrecta({false, false}), 0);
    QCOMPARE(Calificacion::posicionCorrecta({false, true, false}), 2);
    // Two marked correct: the later one counts.
    QCOMPARE(Calificacion::posicionCorrecta({true, false, true, false}), 3);
}

void TstTestrun::valorIni_data() {
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QString>("ini");
    // Only a digit key is kept. An empty key and a letter both become " 0".
    QTest::newRow("3") << "3"
                       << " 3";
    QTest::newRow("0") << "0"
                       << " 0";
    QTest::newRow("vacia") << ""
                           << " 0";
    QTest::newRow("letra") << "A"
                           << " 0";
}

void TstTestrun::valorIni() {
    QFETCH(QString, tecla);
    QFETCH(QString, ini);
    QCOMPARE(Calificacion::valorIni(tecla), ini);
}

void TstTestrun::edad_data() {
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("edad");
    // 6575 days before 2026-03-14 is 18 × 365 + 5 leap days, landing on the 18th birthday, so it
    // gives 18. One day fewer gives 17.
    QTest::newRow("18 años con 4 bisiestos") << 6574 << 17;
    QTest::newRow("18 años con 5 bisiestos") << 6575 << 18;
    QTest::newRow("recien nacido") << 0 << 0;
    QTest::newRow("un año") << 366 << 1;
}

void TstTestrun::edad() {
    QFETCH(int, dias);
    QFETCH(int, edad);
    const QDate hoy(2026, 3, 14);
    QCOMPARE(Calificacion::edad(hoy.addDays(-dias), hoy), std::optional<int>(edad));
    // An invalid birth date gives no age instead of a number.
    QCOMPARE(Calificacion::edad(QDate(), hoy), std::nullopt);
}

void TstTestrun::numeracion_data() {
    QTest::addColumn<QString>("contador");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QString>("nuevoContador");
    // " 41" goes up by one to 42. The folder is the prefix plus 8 zero-padded digits, and the
    // counter text is a space then the number.
    QTest::newRow("41") << " 41"
                        << "A-"
                        << "A-00000042"
                        << " 42";
    QTest::newRow("vacio") << ""
                           << ""
                           << "00000001"
                           << " 1";
    QTest::newRow("sin numero") << "x"
                                << "B"
                                << "B00000001"
                                << " 1";
    // 123456790 has nine digits, so only its last eight appear in the folder number.
    QTest::newRow("nueve cifras") << " 123456789"
                                  << "A-"
                                  << "A-23456790"
                                  << " 123456790";
    QTest::newRow("hasta quince cifras") << " 999999999999998"
                                         << "A-"
                                         << "A-99999999"
                                         << " 999999999999999";
    // Beyond fifteen digits the counter no longer advances by one: no number (empty folder number).
    QTest::newRow("más de quince cifras") << " 999999999999999"
                                          << "A-"
                                          << ""
                                          << "";
    QTest::newRow("veinte cifras") << "99999999999999999999"
                                   << "A-"
                                   << ""
                                   << "";
    QTest::newRow("negativo enorme") << "-1e16"
                                     << "A-"
                                     << ""
                                     << "";
}

void TstTestrun::numeracion() {
    QFETCH(QString, contador);
    QFETCH(QString, prefijo);
    QFETCH(QString, carpeta);
    QFETCH(QString, nuevoContador);
    const std::optional<qint64> n = Calificacion::siguienteNumero(contador);
    // By the rows' convention an empty expected folder means siguienteNumero returns no value, and
    // the slot stops there.
    QCOMPARE(n.has_value(), !carpeta.isEmpty());
    if (!n)
        return;
    QCOMPARE(Calificacion::numeroCarpeta(prefijo, *n), carpeta);
    QCOMPARE(Calificacion::textoContador(*n), nuevoContador);
}

void TstTestrun::fuenteQueCabe_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QSize>("lugar");
    // "vacía" uses a null QString, which must keep the screen's font.
    QTest::addColumn<QString>("esperado"); // "propia", "menor" (the largest that fits) or "piso"
    QTest::newRow("corta") << QStringLiteral("¿Qué indica esta señal?") << LugarPregunta << "propia";
    QTest::newRow("vacía") << QString() << LugarPregunta << "propia";
    QTest::newRow("255 caracteres") << Larga.left(255) << LugarPregunta << "menor";
    QTest::newRow("una palabra más ancha que el lugar")
        << QStringLiteral("Desoxirribonucleicoanticonstitucional") << LugarPregunta << "menor";
    QTest::newRow("más líneas que el alto")
        << repetida(QStringLiteral("Uno\n"), 8) << LugarPregunta << "menor";
    // 200 by 40 is too small for the long text even at the floor size.
    QTest::newRow("ni en el piso") << Larga << QSize(200, 40) << "piso";
}

// A text that fits keeps its font; one that does not is drawn at the largest size that shows it
// whole, never below the floor.
void TstTestrun::fuenteQueCabe() {
    QFETCH(QString, texto);
    QFETCH(QSize, lugar);
    QFETCH(QString, esperado);
    const QFont propia = fuenteDePantalla();
    const QFont f = AjusteTexto::fuenteQueCabe(texto, propia, lugar);
    // The family and boldness must survive the fitting; only the point size may change.
    QCOMPARE(f.family(), propia.family());
    QCOMPARE(f.bold(), true);
    if (esperado == QLatin1String("propia")) {
        QCOMPARE(f.pointSizeF(), propia.pointSizeF());
        QVERIFY(TextoEntero(texto, f, lugar, true));
    } else if (esperado == QLatin1String("menor")) {
        QVERIFY(!TextoEntero(texto, propia, lugar, true));
        QVERIFY2(f.pointSizeF() < propia.pointSizeF() && f.pointSizeF() >= AjusteTexto::PisoPuntos,
                 qPrintable(QString::number(f.pointSizeF())));
        QVERIFY(TextoEntero(texto, f, lugar, true));
        // One step above the result must not fit, so the chosen size is the largest that fits at
        // PasoPuntos granularity.
        QFont mayor = f;
        mayor.setPointSizeF(f.pointSizeF() + AjusteTexto::PasoPuntos);
        QVERIFY(!TextoEntero(texto, mayor, lugar, true));
    } else {
        // At the floor the text is still not whole; the size never drops below PisoPuntos to make
        // it fit.
        QCOMPARE(f.pointSizeF(), AjusteTexto::PisoPuntos);
        QVERIFY(!TextoEntero(texto, f, lugar, true));
    }
}

void TstTestrun::ubicarRespuestas_data() {
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("esperado"); // "diseno", "enteras" (wrapped, each whole) or "piso"
    // A 60-character slice of the long question, the answer length used in these rows.
    const QString sesenta = Larga.mid(20, 60);
    QTest::newRow("cortas") << QStringList{"Sí", "No", "A veces", "Nunca", "Siempre"} << "diseno";
    QTest::newRow("ninguna") << QStringList{} << "diseno";
    QTest::newRow("una vacía") << QStringList{"Sí", QString()} << "diseno";
    // This answer fits its 717-wide design label but passes the zone's right edge at x 563, so it
    // must be adjusted.
    QTest::newRow("cabe en su etiqueta pero llega al marco")
        << QStringList{"Sí", "Ceder el paso a los peatones que cruzan"} << "enteras";
    QTest::newRow("una de 60 entre cortas") << QStringList{"Sí", sesenta, "No"} << "enteras";
    QTest::newRow("cinco de 60") << QStringList(5, sesenta) << "enteras";
    // A sixth design label would start at y 190 and end at 223, below the zone's bottom at 205;
    // five short answers still fit.
    QTest::newRow("seis cortas, más abajo que el panel")
        << QStringList{"1", "2", "3", "4", "5", "6"} << "enteras";
    QTest::newRow("con un salto de línea") << QStringList{"Sí", "No\nlo sé"} << "enteras";
    QTest::newRow("cinco de 255") << QStringList(5, Larga.left(255)) << "piso";
}

// Answers that fit keep the screen's font and places; otherwise all take one smaller size and
// stack within the zone, each shown whole, and at the floor each keeps a share of the zone.
void TstTestrun::ubicarRespuestas() {
    QFETCH(QStringList, textos);
    QFETCH(QString, esperado);
    const QFont propia = fuenteDePantalla();
    // One design place per answer, so an empty list gives no places, and the result must have none
    // either.
    const QVector<QRect> diseno = respuestasComoDiseno(int(textos.size()));
    const AjusteTexto::Respuestas r = AjusteTexto::ubicarRespuestas(textos, propia, diseno, ZonaRespuestas);
    QCOMPARE(r.lugares.size(), textos.size());
    if (esperado == QLatin1String("diseno")) {
        QVERIFY(!r.ajustadas);
        QCOMPARE(r.fuente, propia);
        QCOMPARE(r.lugares, diseno);
        return;
    }
    QVERIFY(r.ajustadas);
    const double puntos = r.fuente.pointSizeF();
    // Wrapped, a long answer among short ones may still fit at the screen's size.
    if (esperado == QLatin1String("piso"))
        QCOMPARE(puntos, AjusteTexto::PisoPuntos);
    else
        QVERIFY2(puntos <= propia.pointSizeF() && puntos >= AjusteTexto::PisoPuntos,
                 qPrintable(QString::number(puntos)));
    for (int i = 0; i < r.lugares.size(); ++i) {
        const QRect& l = r.lugares.at(i);
        // Each place must lie inside ZonaRespuestas, which leaves the answers clear of the picture
        // frame.
        QVERIFY2(ZonaRespuestas.contains(l), qPrintable(QStringLiteral("respuesta %1").arg(i + 1)));
        QVERIFY(l.height() > 0);
        if (i > 0)
            QVERIFY(l.top() > r.lugares.at(i - 1).bottom() + 1);
        if (esperado == QLatin1String("enteras"))
            QVERIFY2(TextoEntero(textos.at(i), r.fuente, l.size(), true),
                     qPrintable(QStringLiteral("respuesta %1").arg(i + 1)));
    }
}

// Generates main for this class. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TstTestrun)
#include "tst_testrun.moc"

void TstTestrun::remotosFueraDeLugar_data() {
    // Null and 0 are the rows where no keypad is stored.
    QTest::addColumn<QVariant>("remoto"); // stored for the candidate at that place
    QTest::addColumn<int>("posicion");
    QTest::addColumn<bool>("fuera");
    QTest::newRow("null") << QVariant() << 1 << false;
    QTest::newRow("0") << QVariant(0) << 2 << false;
    QTest::newRow("its place") << QVariant(3) << 1 << false;
    QTest::newRow("another place") << QVariant(3) << 2 << true;
    QTest::newRow("as text") << QVariant(QStringLiteral("6")) << 4 << false;
    // The cell of place 15 shows 17, though its keypad is programmed with 18.
    QTest::newRow("15th as its cell shows") << QVariant(17) << 15 << false;
    QTest::newRow("15th as its keypad holds") << QVariant(18) << 15 << true;
}

void TstTestrun::remotosFueraDeLugar() {
    QFETCH(QVariant, remoto);
    QFETCH(int, posicion);
    QFETCH(bool, fuera);
    // The group's rows stored in another order than the candidates' list: only the list's places
    // count. Place 1 holds a person no longer in the group: he is no cause.
    QVector<qint32> candidatos;
    QVector<MiembroGrupo> miembros;
    for (int p = 1; p <= posicion; ++p) {
        candidatos << 100 + p;
        MiembroGrupo m;
        m.codigoPersona = 100 + p;
        m.nombrePersona = QStringLiteral("Persona %1").arg(p);
        m.remoto = p == posicion ? remoto : QVariant();
        miembros.prepend(m);
    }
    // Place 1's list entry becomes 500, so member 101 has no place in the list. With a single
    // place there is no one to replace.
    if (posicion > 1)
        candidatos[0] = 500;
    const QVector<RemotoFueraDeLugar> r = RemotosFueraDeLugar(candidatos, miembros);
    QCOMPARE(r.size(), fuera ? 1 : 0);
    if (fuera) {
        QCOMPARE(r.first().posicion, posicion);
        QCOMPARE(r.first().nombre, QStringLiteral("Persona %1").arg(posicion));
        QCOMPARE(r.first().guardado, remoto.toInt());
        // The reported place is always posicion + 2: keypad 3 for place 1, and 17 for place 15.
        QCOMPARE(r.first().lugar, posicion + 2);
    }
}
