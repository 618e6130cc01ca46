/*
 * Fills the person dialog's fields, found by their object names, from a PersonaPorCompletar,
 * typing the text fields key by key so the dialog's key handling runs, and supplies the preset the
 * register's tests use.
 */
#include "CompletarPersona.h"

#include "FrmNMPersona.h"
#include "Hijo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

namespace {

// Typed key by key; QTest types ASCII only, so any other letter is put in as an input method does.
void teclear(QLineEdit* caja, const QString& texto) {
    for (const QChar c : texto) {
        // Characters below 0x80 go as key clicks; others, such as the í of maría, are inserted at
        // the cursor.
        if (c.unicode() < 0x80)
            QTest::keyClick(caja, char(c.unicode()));
        else
            caja->insert(QString(c));
    }
}

} // namespace

void CompletarPersona(FrmNMPersona& f, const PersonaPorCompletar& persona) {
    hijo<QComboBox>(f, "ComboDocumento")->setCurrentIndex(0);
    teclear(hijo<QLineEdit>(f, "TxtDocumento"), persona.documento);
    teclear(hijo<QLineEdit>(f, "TxtNombre"), persona.nombre);
    hijo<QComboBox>(f, "ComboSexo")->setCurrentIndex(1);
    hijo<QComboBox>(f, "ComboSangre")->setEditText(persona.sangre);
    auto* ciudad = hijo<QComboBox>(f, "ComboCiudad");
    // An empty city picks index 0; a name not in the list gives findText's -1, which leaves no
    // city selected.
    ciudad->setCurrentIndex(persona.ciudad.isEmpty() ? 0 : ciudad->findText(persona.ciudad));
    if (!persona.nacimiento.isNull())
        hijo<QDateEdit>(f, "DtNac")->setDate(persona.nacimiento);
}

PersonaPorCompletar PersonaDelRegistro() {
    PersonaPorCompletar persona;
    persona.nombre = QStringLiteral("ruiz ana");
    persona.sangre = QStringLiteral("0 +");
    // Empty city and null date leave those choices to CompletarPersona: the first city and the
    // dialog's own date.
    persona.ciudad.clear();
    persona.nacimiento = QDate();
    return persona;
}
