#include "CompletarPersona.h"

#include "FrmNMPersona.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

namespace {

template <class T> T* control(FrmNMPersona& f, const char* nombre) {
    T* c = f.findChild<T*>(QLatin1String(nombre));
    if (!c)
        qFatal("no control %s", nombre);
    return c;
}

// Typed key by key; QTest types ASCII only, so any other letter is put in as an input method does.
void teclear(QLineEdit* caja, const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x80)
            QTest::keyClick(caja, char(c.unicode()));
        else
            caja->insert(QString(c));
    }
}

} // namespace

void CompletarPersona(FrmNMPersona& f, const PersonaPorCompletar& persona) {
    control<QComboBox>(f, "ComboDocumento")->setCurrentIndex(0);
    teclear(control<QLineEdit>(f, "TxtDocumento"), persona.documento);
    teclear(control<QLineEdit>(f, "TxtNombre"), persona.nombre);
    control<QComboBox>(f, "ComboSexo")->setCurrentIndex(1);
    control<QComboBox>(f, "ComboSangre")->setEditText(persona.sangre);
    auto* ciudad = control<QComboBox>(f, "ComboCiudad");
    ciudad->setCurrentIndex(persona.ciudad.isEmpty() ? 0 : ciudad->findText(persona.ciudad));
    if (!persona.nacimiento.isNull())
        control<QDateEdit>(f, "DtNac")->setDate(persona.nacimiento);
}

PersonaPorCompletar PersonaDelRegistro() {
    PersonaPorCompletar persona;
    persona.nombre = QStringLiteral("ruiz ana");
    persona.sangre = QStringLiteral("0 +");
    persona.ciudad.clear();
    persona.nacimiento = QDate();
    return persona;
}
