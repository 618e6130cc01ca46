#pragma once

#include "Dialogos.h"

#include <QString>
#include <optional>

// What the person dialog's "Aceptar" checks before it writes a new person, in the order the
// operator meets the fields. Kept apart from the dialog so the rules can be read and tested
// without a window.

// The fields as the dialog holds them. Indexes are the combo boxes' current index (-1: nothing
// selected). documento, nombre, domicilio and anteojos may be changed by the check (trimmed,
// normalised, "No" chosen), also when a later rule fails: the dialog shows them back.
struct DatosPersona {
    int tipoDocumento = -1;
    QString documento;
    QString nombre;
    int sexo = -1;
    int estadoCivil = -1;
    QString domicilio;
    QString sangre;
    int anteojos = -1;
    int ciudad = -1;
};

// What the check reads from outside the dialog: the settings file's "ChkCifras", "TxtCifras" and
// "Pais" (as read, "ERROR" when missing), the configuration items that make an image required (as read,
// empty when missing) and which hand-off files exist.
struct RequisitosPersona {
    QString chkCifras;
    QString txtCifras;
    QString pais;
    QString chkEFoto;
    QString chkEFirma;
    QString chkEHuella;
    bool hayFoto = false;
    bool hayFirma = false;
    bool hayHuella = false;
};

// The first rule that fails: its number (1 to 13), its message and icon, and the objectName of the
// control that takes the focus (empty when the focus stays where it is).
struct FalloValidacion {
    int regla = 0;
    QString mensaje;
    Dialogos::Icono icono = Dialogos::Icono::Critico;
    QString foco;
};

// ValidarPersona: nothing when every rule holds.
std::optional<FalloValidacion> ValidarPersona(DatosPersona& datos, const RequisitosPersona& requisitos);

// Index of "No" in ComboAnteojos ("Si", "No").
inline constexpr int IndiceAnteojosNo = 1;

// The longest document the settings allow (the document box takes no more; the length rule asks
// for no more either, or nobody could be registered): the fixed length of "ChkCifras"/"TxtCifras" (0, a
// negative or missing value meaning no limit), 9 in Chile, never beyond what the column holds.
int LargoMaximoDocumento(const QString& chkCifras, const QString& txtCifras, const QString& pais);
inline constexpr int LargoColumnaDocumento = 20;
