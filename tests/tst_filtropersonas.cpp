/*
 * Tests FiltroPersonas, the person filter. Its stored choice lives in the ini key
 * VantorDesk/Filtro, where 0 searches the name and any other value the document. eleccionGuardada
 * turns any stored text into 0 or 1, and guardarEleccion clamps what it writes. A filter built
 * from typed text and a choice either decides one name and document pair through coincide or
 * narrows a recordset through aplicar. recordsetYListaCoinciden checks that both routes pick the
 * same people from the demo database plus two rows with awkward characters.
 */
#include "BaseDemo.h"
#include "EstacionTemporal.h"
#include "FiltroPersonas.h"

#include <QSet>
#include <QTest>

class TstFiltroPersonas : public QObject {
    Q_OBJECT
private slots:
    void eleccionGuardada_data();
    void eleccionGuardada();
    void guardarEleccion();
    void coincide_data();
    void coincide();
    void recordsetYListaCoinciden_data();
    void recordsetYListaCoinciden();
};

void TstFiltroPersonas::eleccionGuardada_data() {
    QTest::addColumn<QString>("valor"); // null: no key
    QTest::addColumn<int>("eleccion");
    // With no key stored, the choice is 1, the document.
    QTest::newRow("sin clave") << QString() << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("vacio") << "" << 0;
    // Empty text and text that is not a number both give 0.
    QTest::newRow("texto") << "abc" << 0;
    // A number is rounded half to even: 0.5 gives 0, and 1.5 gives 2, which is then clamped to 1.
    QTest::newRow("medio, al par") << "0.5" << 0;
    QTest::newRow("uno y medio, al par") << "1.5" << 1;
    // Out-of-range values are clamped, so 7 and 1e30 give 1 and -3 gives 0.
    QTest::newRow("fuera por arriba") << "7" << 1;
    QTest::newRow("fuera por abajo") << "-3" << 0;
    QTest::newRow("enorme") << "1e30" << 1;
    // Leading blanks are skipped and the number is taken from the start of the text, so " 1xyz"
    // reads as 1.
    QTest::newRow("numero con resto") << " 1xyz" << 1;
}

void TstFiltroPersonas::eleccionGuardada() {
    QFETCH(QString, valor);
    QFETCH(int, eleccion);
    EstacionTemporal est;
    // A null valor leaves the key unwritten, which is not the same as "", which writes an empty
    // value.
    if (!valor.isNull())
        QVERIFY(est.ini().EscribirIni("VantorDesk", "Filtro", valor));
    QCOMPARE(FiltroPersonas::eleccionGuardada(est.ini()), eleccion);
}

void TstFiltroPersonas::guardarEleccion() {
    EstacionTemporal est;
    FiltroPersonas::guardarEleccion(est.ini(), 0);
    QCOMPARE(est.ini().LeerIni("VantorDesk", "Filtro"), QStringLiteral("0"));
    QCOMPARE(FiltroPersonas::eleccionGuardada(est.ini()), 0);
    FiltroPersonas::guardarEleccion(est.ini(), 1);
    QCOMPARE(est.ini().LeerIni("VantorDesk", "Filtro"), QStringLiteral("1"));
    // A combo without a selection (-1) or beyond its list never stores an index it cannot show.
    FiltroPersonas::guardarEleccion(est.ini(), -1);
    QCOMPARE(est.ini().LeerIni("VantorDesk", "Filtro"), QStringLiteral("0"));
    FiltroPersonas::guardarEleccion(est.ini(), 5);
    QCOMPARE(est.ini().LeerIni("VantorDesk", "Filtro"), QStringLiteral("1"));
    // opciones lists the combo entries in index order, 0 for the name and 1 for the document.
    QCOMPARE(FiltroPersonas::opciones(), (QStringList{"Nombre", "Documento"}));
}

void TstFiltroPersonas::coincide_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("activo");
    QTest::addColumn<bool>("pasa");

    // Empty or space-only text leaves the filter inactive, and an inactive filter lets every row
    // pass.
    QTest::newRow("vacio") << "" << 0 << "Ana"
                           << "1" << false << true;
    QTest::newRow("solo blancos") << "   " << 0 << "Ana"
                                  << "1" << false << true;
    // A tab is text, not a blank: the filter is on and nobody's name holds one.
    QTest::newRow("tabulador") << "\t" << 0 << "Ana Paz"
                               << "1" << true << false;
    // Matching is a case-insensitive search for the text anywhere in the name.
    QTest::newRow("nombre sin mayusculas") << "acosta" << 0 << "Acosta Juan"
                                           << "9" << true << true;
    QTest::newRow("nombre no esta") << "Zoe" << 0 << "Acosta Juan"
                                    << "9" << true << false;
    // The text goes as typed: a leading blank must be found too.
    QTest::newRow("blanco inicial encontrado") << " juan" << 0 << "Acosta Juan"
                                               << "9" << true << true;
    QTest::newRow("blanco inicial ausente") << " juan" << 0 << "Juana"
                                            << "9" << true << false;
    // Choice 1 searches the document, while choice 0 never looks at it.
    QTest::newRow("documento, dos cifras") << "45" << 1 << "X"
                                           << "28456123" << true << true;
    QTest::newRow("nombre no mira el documento") << "45" << 0 << "X"
                                                 << "28456123" << true << false;
    // Any choice other than 0, such as 5 or -1, searches the document.
    QTest::newRow("otra eleccion es documento") << "AB" << 5 << "Abel"
                                                << "ZZ" << true << false;
    QTest::newRow("eleccion negativa es documento") << "ZZ" << -1 << "Abel"
                                                    << "ZZ" << true << true;
    // %, _ and brackets match only themselves and never act as wildcards.
    QTest::newRow("porcentaje literal") << "%" << 0 << "Acosta"
                                        << "1" << true << false;
    QTest::newRow("porcentaje presente") << "0%" << 0 << "Rebaja 10%"
                                         << "1" << true << true;
    QTest::newRow("guion bajo literal") << "a_b" << 0 << "axb"
                                        << "1" << true << false;
    QTest::newRow("comilla") << "o'br" << 0 << "O'Brien"
                             << "1" << true << true;
    QTest::newRow("corchetes literales") << "[a]" << 0 << "a"
                                         << "1" << true << false;
    // Case folding also covers accented letters.
    QTest::newRow("acentos sin mayusculas") << "ÍÑIGO" << 0 << "íñigo"
                                            << "1" << true << true;
    // A null document never matches, even when the text is not empty.
    QTest::newRow("documento nulo") << "1" << 1 << "Ana" << QString() << true << false;
}

void TstFiltroPersonas::coincide() {
    QFETCH(QString, texto);
    QFETCH(int, eleccion);
    QFETCH(QString, nombre);
    QFETCH(QString, documento);
    QFETCH(bool, activo);
    QFETCH(bool, pasa);
    const FiltroPersonas filtro(texto, eleccion);
    QCOMPARE(filtro.activo(), activo);
    QCOMPARE(filtro.texto(), texto);
    QCOMPARE(filtro.coincide(nombre, documento), pasa);
}

void TstFiltroPersonas::recordsetYListaCoinciden_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<QSet<qint32>>("esperados");
    // Blank text leaves the filter off, so every row passes: all the demo rows and the two added
    // ones.
    QTest::newRow("sin filtro") << " " << 1 << QSet<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101};
    QTest::newRow("nombre") << "ez" << 0 << QSet<qint32>{2, 6, 7, 9, 10, 11, 12, 100};
    QTest::newRow("documento") << "44" << 1 << QSet<qint32>{4, 6, 11};
    // Only row 100 holds a percent sign, and only row 101 holds a quote.
    QTest::newRow("porcentaje") << "%" << 0 << QSet<qint32>{100};
    QTest::newRow("comilla") << "'" << 0 << QSet<qint32>{101};
    QTest::newRow("ninguno") << "zzz" << 0 << QSet<qint32>{};
}

// Both dialogs filter the same way, one through its recordset, the other through its own list:
// the two must agree, on the real database's rows.
void TstFiltroPersonas::recordsetYListaCoinciden() {
    QFETCH(QString, texto);
    QFETCH(int, eleccion);
    QFETCH(QSet<qint32>, esperados);
    BaseDemo base(BaseDemo::Contenido::Demo);
    // Row 100 carries % in the name and _ in the document, and row 101 carries a quote in the name
    // and a null document, so literal matching is checked on the real query path.
    base.insertar("Personas",
                  {{"CodigoPersona", 100}, {"NombrePersona", "Pérez 100%"}, {"Documento", "X_1"}});
    base.insertar("Personas",
                  {{"CodigoPersona", 101}, {"NombrePersona", "O'Brien Ana"}, {"Documento", QVariant()}});
    Recordset& rs = base.de1().rsPersonas;
    rs.abrir("Select * From Personas");

    QSet<qint32> enLista;
    for (rs.moverPrimero(); !rs.eof(); rs.moverSiguiente()) {
        // The list route checks each row of the unfiltered recordset one by one with coincide.
        if (FiltroPersonas(texto, eleccion)
                .coincide(rs.campo("NombrePersona").toString(), rs.campo("Documento").toString()))
            enLista << rs.campo("CodigoPersona").toInt();
    }
    // The loop below starts without moving to the first row, so aplicar must leave rs at the start
    // of the filtered rows.
    FiltroPersonas(texto, eleccion).aplicar(rs);
    QSet<qint32> enRecordset;
    for (; !rs.eof(); rs.moverSiguiente())
        enRecordset << rs.campo("CodigoPersona").toInt();

    QCOMPARE(enRecordset, esperados);
    // Both routes must give exactly the expected set, which also means they agree with each other.
    QCOMPARE(enLista, esperados);
    rs.cerrar();
}

QTEST_MAIN(TstFiltroPersonas)
#include "tst_filtropersonas.moc"
