#pragma once

#include <QDate>
#include <QString>

class FrmNMPersona;

// What a test types into the person dialog; the defaults pass every rule of a station without
// settings of its own.
struct PersonaPorCompletar {
    QString documento = QStringLiteral("31222333");
    QString nombre = QStringLiteral("ruiz ana maría");
    QString sangre = QStringLiteral("AB +");
    QString ciudad = QStringLiteral("Rosario"); // empty: the first of the list
    QDate nacimiento = QDate(1990, 5, 1);       // null: the dialog's own
};

// Fills every field the dialog's rules need: the first document type, the second sex, the
// document and the name typed key by key.
void CompletarPersona(FrmNMPersona& f, const PersonaPorCompletar& persona = {});

// What the register's tests type: a name without accents, blood "0 +", the first city; the birth
// date stays as the dialog (or the test) has it.
PersonaPorCompletar PersonaDelRegistro();
