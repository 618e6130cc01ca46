#pragma once

#include "ColumnaTexto.h"
#include "Dialogos.h"

#include <QString>
#include <QVector>

#include <functional>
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
    int anchoDocumento = 0; // what the catalog's Personas.Documento takes; 0 any length
};

// The first rule that fails: its number (1 to 13; 0 for a text its column cannot hold), its message and
// icon, and the objectName of the control that takes the focus (empty when the focus stays where it is).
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
// negative or missing value meaning no limit), 9 in Chile, never beyond anchoColumna, what the
// catalog's column holds (0: any length). 0 when nothing limits it.
int LargoMaximoDocumento(const QString& chkCifras, const QString& txtCifras, const QString& pais,
                         int anchoColumna);

// A text as it is to be written, with the column it goes to, the caption of its field and the
// objectName of its control (a new person's; the group dialog's too).
struct TextoPersona {
    QString columna;
    QString texto;
    QString rotulo;
    QString foco;
};
// The first text its column cannot hold (columna gives what a column takes, ColumnaTexto): "El
// campo "<caption>" admite hasta n caracteres." or "... no admite el carácter "Ł".", so that the
// server never refuses the row halfway with its own message nor stores "?" for a letter. Nothing
// when every text fits.
std::optional<FalloValidacion> ValidarAnchos(const QVector<TextoPersona>& textos,
                                             const std::function<ColumnaTexto(const QString&)>& columna);

class De1;
class QWidget;
// ValidarAnchos on the columns of tabla, for a dialog's "Aceptar": what does not fit is told over
// dialogo and the box that holds it takes the focus; a catalog that cannot be read is told as
// queNo followed by why. True when every text fits.
bool TextosCabenEnTabla(De1& de1, Dialogos& dialogos, QWidget* dialogo, const QString& tabla,
                        const QVector<TextoPersona>& textos, const QString& queNo);
