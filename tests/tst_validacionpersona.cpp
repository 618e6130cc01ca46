/*
 * Drives ValidarPersona, LargoMaximoDocumento and FrmNMPersona::Edad with table data. Each reglas
 * row starts from a person who passes every rule and from settings that require nothing. A lambda
 * then changes only the fields under test, so the row's rule number, message, icon and focus name
 * the first check that fails; 0 means none fails. The other slots check three things: the fields
 * ValidarPersona leaves trimmed and recased through its reference argument, how the document's
 * length limit and minimum follow from the digit settings, country and column width, and how the
 * age is rounded.
 */
#include "FrmNMPersona.h"
#include "ValidacionPersona.h"

#include <QtTest>
#include <functional>

using Ajuste = std::function<void(DatosPersona&, RequisitosPersona&)>;
// Registers the lambda type with Qt's meta-type system. Without it, QTest::addColumn and QFETCH
// could not carry an Ajuste through the data table.
Q_DECLARE_METATYPE(Ajuste)
using Icono = Dialogos::Icono;

// The person's rules without a window: which rule fails first, with its exact message, icon and
// the control that takes the focus; what the rules leave in the fields.
class TstValidacionPersona : public QObject {
    Q_OBJECT
private slots:
    void reglas_data();
    void reglas();
    void camposNormalizados();
    void largoDocumento_data();
    void largoDocumento();
    void edad_data();
    void edad();

private:
    // A person every rule accepts. Combo fields hold an index, and the rows use -1 for nothing
    // chosen. Because each row changes only what it tests, any failure can be traced to that
    // change.
    static DatosPersona valida() {
        DatosPersona d;
        d.tipoDocumento = 0;
        d.documento = QStringLiteral("28456123");
        d.nombre = QStringLiteral("acosta juan");
        d.sexo = 0;
        d.estadoCivil = 0;
        d.domicilio = QStringLiteral("Sin Datos");
        d.sangre = QStringLiteral("0 +");
        d.anteojos = 0;
        d.ciudad = 2;
        return d;
    }
    static RequisitosPersona sinRequisitos() {
        RequisitosPersona r;
        // "ERROR" in both digit settings acts as no setting at all: the "sin ajustes" length row
        // gets the column's width as the limit and a minimum of 1.
        r.chkCifras = r.txtCifras = QStringLiteral("ERROR");
        return r;
    }
};

void TstValidacionPersona::reglas_data() {
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<int>("regla"); // 0: every rule holds
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("icono");
    QTest::addColumn<QString>("foco");

    // Icons are kept as plain ints so the column needs no extra metatype; reglas compares them
    // through int(fallo->icono).
    const int excl = int(Icono::Exclamacion), crit = int(Icono::Critico);
    const QString doc = QStringLiteral("Debe ingresar el documento correctamente.");
    auto fila = [](const char* nombre, Ajuste a, int regla, const QString& mensaje, int icono,
                   const char* foco) {
        QTest::newRow(nombre) << a << regla << mensaje << icono << QString::fromLatin1(foco);
    };
    fila(
        "todo bien", [](DatosPersona&, RequisitosPersona&) {}, 0, QString(), 0, "");
    // The document is cleared as well, so this row only passes if the document-type rule is
    // checked before the blank-document rule.
    fila(
        "sin tipo de documento",
        [](DatosPersona& d, RequisitosPersona&) {
            d.tipoDocumento = -1;
            d.documento.clear();
        },
        1, QStringLiteral("Debe seleccionar el tipo de documento."), excl, "ComboDocumento");
    // Blanks alone count as an empty document, so the value is trimmed before it is checked.
    fila(
        "documento de blancos", [](DatosPersona& d, RequisitosPersona&) { d.documento = "   "; }, 2, doc,
        crit, "TxtDocumento");
    fila(
        "7 cifras de 8",
        [](DatosPersona& d, RequisitosPersona& r) {
            d.documento = "1234567";
            r.chkCifras = "1";
            r.txtCifras = "8";
        },
        3, doc, crit, "TxtDocumento");
    // Surrounding blanks do not count towards the eight digits: the trimmed eight characters pass.
    fila(
        "8 cifras de 8",
        [](DatosPersona& d, RequisitosPersona& r) {
            d.documento = " 12345678 ";
            r.chkCifras = "1";
            r.txtCifras = "8";
        },
        0, QString(), 0, "");
    // With chkCifras "0" the digit count is ignored, so a one-character document passes even
    // though txtCifras asks for 8.
    fila(
        "cifras sin ChkCifras",
        [](DatosPersona& d, RequisitosPersona& r) {
            d.documento = "1";
            r.chkCifras = "0";
            r.txtCifras = "8";
        },
        0, QString(), 0, "");
    fila(
        "sin nombre", [](DatosPersona& d, RequisitosPersona&) { d.nombre = "  "; }, 4,
        QStringLiteral("Debe ingresar el nombre de la persona"), crit, "TxtNombre");
    // Marital status is also unset, yet rule 5 is reported, so sex is checked first.
    fila(
        "sin sexo",
        [](DatosPersona& d, RequisitosPersona&) {
            d.sexo = -1;
            d.estadoCivil = -1;
        },
        5, QStringLiteral("Debe seleccionar el sexo de la persona."), crit, "ComboSexo");
    fila(
        "sin estado civil", [](DatosPersona& d, RequisitosPersona&) { d.estadoCivil = -1; }, 6,
        QStringLiteral("Debe seleccionar el estado civil."), crit, "ComboEstadoCivil");
    fila(
        "sin domicilio", [](DatosPersona& d, RequisitosPersona&) { d.domicilio = " "; }, 7,
        QStringLiteral("Debe ingresar el domicilio."), crit, "TxtDomicilio");
    fila(
        "sin grupo sanguineo", [](DatosPersona& d, RequisitosPersona&) { d.sangre = "  "; }, 8,
        QStringLiteral("Debe seleccionar el grupo sanguineo de la persona."), excl, "ComboSangre");
    // Rule 9 never fails; camposNormalizados shows that -1 is replaced by 1.
    fila(
        "anteojos sin elegir no falla", [](DatosPersona& d, RequisitosPersona&) { d.anteojos = -1; }, 0,
        QString(), 0, "");
    fila(
        "sin ciudad", [](DatosPersona& d, RequisitosPersona&) { d.ciudad = -1; }, 10,
        QStringLiteral("Debe seleccionar la ciudad."), excl, "ComboCiudad");
    // The double space before "persona" belongs to the messages and is compared exactly.
    const QString foto = QStringLiteral("Debe ingresar la fotografía de la  persona.");
    const QString firma = QStringLiteral("Debe ingresar la firma de la  persona.");
    const QString huella = QStringLiteral("Debe ingresar las huellas digitales de la  persona.");
    // The photo, signature and fingerprint rules name no focus control. The rows expect the photo
    // to be required with "1" but not with "2", and the signature with "2" and "0.6" but not with
    // "0.4".
    fila(
        "foto exigida con 1", [](DatosPersona&, RequisitosPersona& r) { r.chkEFoto = "1"; }, 11, foto, excl,
        "");
    fila(
        "foto presente",
        [](DatosPersona&, RequisitosPersona& r) {
            r.chkEFoto = "1";
            r.hayFoto = true;
        },
        0, QString(), 0, "");
    fila(
        "foto no exigida con 2", [](DatosPersona&, RequisitosPersona& r) { r.chkEFoto = "2"; }, 0, QString(),
        0, "");
    fila(
        "firma exigida con 2", [](DatosPersona&, RequisitosPersona& r) { r.chkEFirma = "2"; }, 12, firma,
        excl, "");
    fila(
        "firma no exigida con 0.4", [](DatosPersona&, RequisitosPersona& r) { r.chkEFirma = "0.4"; }, 0,
        QString(), 0, "");
    fila(
        "firma exigida con 0.6", [](DatosPersona&, RequisitosPersona& r) { r.chkEFirma = "0.6"; }, 12, firma,
        excl, "");
    fila(
        "huella exigida con 1", [](DatosPersona&, RequisitosPersona& r) { r.chkEHuella = "1"; }, 13, huella,
        excl, "");
    fila(
        "huella presente",
        [](DatosPersona&, RequisitosPersona& r) {
            r.chkEHuella = "1";
            r.hayHuella = true;
        },
        0, QString(), 0, "");
    // Blood group (8), city (10) and photo (11) all fail here; only the lowest-numbered rule is
    // reported.
    fila(
        "primera regla que falla gana",
        [](DatosPersona& d, RequisitosPersona& r) {
            d.sangre.clear();
            d.ciudad = -1;
            r.chkEFoto = "1";
        },
        8, QStringLiteral("Debe seleccionar el grupo sanguineo de la persona."), excl, "ComboSangre");
}

void TstValidacionPersona::reglas() {
    QFETCH(Ajuste, ajuste);
    QFETCH(int, regla);
    DatosPersona d = valida();
    RequisitosPersona r = sinRequisitos();
    ajuste(d, r);
    const std::optional<FalloValidacion> fallo = ValidarPersona(d, r);
    if (regla == 0) {
        // On an unexpected failure the rule's message is printed, to show which rule fired.
        QVERIFY2(!fallo, fallo ? qPrintable(fallo->mensaje) : "");
        return;
    }
    QVERIFY(fallo);
    QCOMPARE(fallo->regla, regla);
    QTEST(fallo->mensaje, "mensaje");
    QTEST(int(fallo->icono), "icono");
    QTEST(fallo->foco, "foco");
}

// Rule 10 is made to fail after every field before it has been reached, so the normalised values
// are still written back through the reference.
void TstValidacionPersona::camposNormalizados() {
    // What the rules reached is kept trimmed and normalised even when a later rule fails.
    DatosPersona d = valida();
    d.documento = QStringLiteral("  AB 12  ");
    d.nombre = QStringLiteral("  pérez  de la  mota ");
    d.domicilio = QStringLiteral(" av colón 12 ");
    d.anteojos = -1;
    d.ciudad = -1;
    const std::optional<FalloValidacion> fallo = ValidarPersona(d, sinRequisitos());
    QVERIFY(fallo);
    QCOMPARE(fallo->regla, 10);
    QCOMPARE(d.documento, QStringLiteral("AB 12"));
    // Each word starts with a capital, and the inner double spaces are kept.
    QCOMPARE(d.nombre, QStringLiteral("Pérez  De La  Mota"));
    QCOMPARE(d.domicilio, QStringLiteral("Av Colón 12"));
    // Unset glasses (-1) are replaced by 1 rather than failing.
    QCOMPARE(d.anteojos, 1); // "No"
}

void TstValidacionPersona::largoDocumento_data() {
    QTest::addColumn<QString>("chkCifras");
    QTest::addColumn<QString>("txtCifras");
    QTest::addColumn<QString>("pais");
    QTest::addColumn<int>("ancho");  // what the catalog's column takes (0: any length)
    QTest::addColumn<int>("largo");  // what the document box takes (0: no limit)
    QTest::addColumn<int>("minimo"); // the shortest document the length rule lets pass
    auto fila = [](const char* nombre, const char* chk, const char* cifras, const char* pais, int largo,
                   int minimo, int ancho = 20) {
        QTest::newRow(nombre) << QString::fromLatin1(chk) << QString::fromLatin1(cifras)
                              << QString::fromLatin1(pais) << ancho << largo << minimo;
    };
    // ancho defaults to 20, so these rows see a catalog column of 20 characters.
    fila("sin ajustes", "ERROR", "ERROR", "ERROR", 20, 1);
    fila("8 cifras", "1", "8", "ERROR", 8, 8);
    // A digit count of 0 means no limit from the setting, so the column's 20 applies and any
    // length of 1 or more passes.
    fila("0 sin limite", "1", "0", "ERROR", 20, 1);
    fila("sin ChkCifras", "0", "8", "ERROR", 20, 1);
    // "Chile", with exactly that case, gives a box of 9 whatever digits are asked: 10 and 5 both
    // give 9. The minimum is the digits asked, capped by the box: 10 gives 9, 5 gives 5.
    fila("Chile manda", "1", "8", "Chile", 9, 8);
    fila("chile en minusculas no", "1", "8", "chile", 8, 8);
    // Asking for more than the box takes would refuse every document: the box's limit wins.
    fila("mas que la columna", "1", "30", "ERROR", 20, 20);
    fila("21 cifras", "1", "21", "ERROR", 20, 20);
    fila("Chile con 10", "1", "10", "Chile", 9, 9);
    fila("Chile con 5", "1", "5", "Chile", 9, 5);
    // The box reads a whole number (half to even), the rule the number itself: 8.4 asks for 9
    // characters where the box takes 8.
    fila("8,4", "1", "8.4", "ERROR", 8, 8);
    fila("8,5", "1", "8.5", "ERROR", 8, 8);
    fila("8,6", "1", "8.6", "ERROR", 9, 9);
    // The column is the catalog's, not the demo's: a centre whose column takes 30 gets the 25 it asks.
    fila("25 cifras, columna de 30", "1", "25", "ERROR", 25, 25, 30);
    fila("25 cifras, columna de 25", "1", "25", "ERROR", 25, 25, 25);
    fila("sin ajustes, columna de 30", "ERROR", "ERROR", "ERROR", 30, 1, 30);
    // An ancho of 0 means the column sets no limit, so the 25 asked is the box's whole limit.
    fila("25 cifras, columna sin limite", "1", "25", "ERROR", 25, 25, 0);
    fila("sin ajustes ni limite", "ERROR", "ERROR", "ERROR", 0, 1, 0);
    // Even for Chile the column's width caps the box: 9 becomes 8.
    fila("Chile, columna de 8", "1", "8", "Chile", 8, 8, 8);
}

void TstValidacionPersona::largoDocumento() {
    QFETCH(QString, chkCifras);
    QFETCH(QString, txtCifras);
    QFETCH(QString, pais);
    QFETCH(int, ancho);
    QFETCH(int, largo);
    QFETCH(int, minimo);
    QCOMPARE(LargoMaximoDocumento(chkCifras, txtCifras, pais, ancho), largo);

    RequisitosPersona r = sinRequisitos();
    r.chkCifras = chkCifras;
    r.txtCifras = txtCifras;
    r.pais = pais;
    r.anchoDocumento = ancho;
    // A document as long as the box takes always passes; one shorter than the minimum does not.
    DatosPersona d = valida();
    // When the box has no limit (largo 0), a 60-character document stands in for any length.
    d.documento = QString(largo > 0 ? largo : 60, QLatin1Char('7'));
    const std::optional<FalloValidacion> lleno = ValidarPersona(d, r);
    QVERIFY2(!lleno, lleno ? qPrintable(lleno->mensaje) : "");
    d = valida();
    d.documento = QString(minimo, QLatin1Char('7'));
    QVERIFY(!ValidarPersona(d, r));
    // With a minimum of 1 there is no shorter non-empty document to try.
    if (minimo > 1) {
        d = valida();
        d.documento = QString(minimo - 1, QLatin1Char('7'));
        const std::optional<FalloValidacion> corto = ValidarPersona(d, r);
        QVERIFY(corto);
        // Documents that are too short fail the length rule (3), never the blank rule (2).
        QCOMPARE(corto->regla, 3);
    }
}

void TstValidacionPersona::edad_data() {
    QTest::addColumn<QDate>("nacimiento");
    QTest::addColumn<int>("edad");
    // A fixed "today" keeps the rows independent of the machine's date.
    const QDate hoy(2026, 12, 13);
    QTest::newRow("hace 40 dias") << hoy.addDays(-40) << 0;
    // The rows expect the day count divided by 365.25 and rounded down: 10957 days gives 29.998,
    // so 29. Tomorrow gives -1 rather than 0, so the rounding goes downward, not towards zero.
    QTest::newRow("un dia antes de los 30") << QDate(1996, 12, 14) << 29;
    QTest::newRow("cumple 30 hoy") << QDate(1996, 12, 13) << 29; // 10957 days / 365.25 = 29.998
    QTest::newRow("30 y un dia") << QDate(1996, 12, 12) << 30;
    QTest::newRow("manana") << hoy.addDays(1) << -1;
}

void TstValidacionPersona::edad() {
    QFETCH(QDate, nacimiento);
    // Today's date is passed in, so Edad does not read the system clock.
    QTEST(FrmNMPersona::Edad(nacimiento, QDate(2026, 12, 13)), "edad");
}

QTEST_MAIN(TstValidacionPersona)
#include "tst_validacionpersona.moc"
