/*
 * Checks a new person's fields rule by rule and stops at the first that fails, returning its
 * number, message, icon and the control to focus. ValidarPersona also cleans the texts it checks
 * and writes them back into the caller's data. LargoMaximoDocumento derives the longest document
 * from the settings and the catalog column, and ValidarPersona caps its own length rule with it.
 * ValidarAnchos checks texts against what their columns take, and TextosCabenEnTabla runs it on a
 * table's catalog and tells the operator the outcome over the dialog.
 */
#include "ValidacionPersona.h"

#include "De1.h"
#include "ErrorBaseDatos.h"
#include "Numeros.h"
#include "Sistema.h"

#include <QWidget>

#include <algorithm>

using Numeros::NumeroInicial;
using Numeros::QuitarBlancos;
using Numeros::RedondearPar;
using Icono = Dialogos::Icono;

namespace {

// Messages are UTF-8 literals because they carry accented letters, while control names are
// converted as Latin-1.
FalloValidacion fallo(int regla, const char* mensaje, Icono icono, const char* foco) {
    return FalloValidacion{regla, QString::fromUtf8(mensaje), icono, QString::fromLatin1(foco)};
}

// The photograph is required by the value 1 only; the signature and the fingerprint by any value
// that does not round to 0.
bool exigeExacto(const QString& item) {
    // An item whose leading number is 2 does not require the photograph, though the same value
    // would require the signature or the fingerprint.
    return NumeroInicial(item) == 1.0;
}
bool exigeRedondeado(const QString& item) {
    return RedondearPar(NumeroInicial(item)) != 0.0;
}

} // namespace

std::optional<FalloValidacion> ValidarPersona(DatosPersona& d, const RequisitosPersona& r) {
    if (d.tipoDocumento < 0)
        return fallo(1, "Debe seleccionar el tipo de documento.", Icono::Exclamacion, "ComboDocumento");
    // The trimmed document is written back before the empty check, so blanks alone count as empty,
    // and the dialog shows the trimmed text even when a later rule fails.
    d.documento = QuitarBlancos(d.documento);
    if (d.documento.isEmpty())
        return fallo(2, "Debe ingresar el documento correctamente.", Icono::Critico, "TxtDocumento");
    // The fixed length, but never more than the document box lets the operator type.
    if (NumeroInicial(r.chkCifras) == 1.0) {
        // Example: TxtCifras "12", país "Chile", no column limit: caben is 9, so a 9-character
        // document passes instead of being held to 12, which the box would not let the operator
        // type.
        double exigido = NumeroInicial(r.txtCifras);
        if (const int caben = LargoMaximoDocumento(r.chkCifras, r.txtCifras, r.pais, r.anchoDocumento);
            caben > 0)
            exigido = std::min(exigido, double(caben));
        // The size is compared with a double, so a fractional requirement such as 7.5 asks for 8
        // characters.
        if (d.documento.size() < exigido)
            return fallo(3, "Debe ingresar el documento correctamente.", Icono::Critico, "TxtDocumento");
    }
    // Rule 4 judges the normalised name, which replaces the operator's text whatever the later
    // rules decide.
    d.nombre = NombrePropio(d.nombre);
    if (d.nombre.isEmpty())
        return fallo(4, "Debe ingresar el nombre de la persona", Icono::Critico, "TxtNombre");
    if (d.sexo < 0)
        return fallo(5, "Debe seleccionar el sexo de la persona.", Icono::Critico, "ComboSexo");
    if (d.estadoCivil < 0)
        return fallo(6, "Debe seleccionar el estado civil.", Icono::Critico, "ComboEstadoCivil");
    d.domicilio = NombrePropio(d.domicilio);
    if (d.domicilio.isEmpty())
        return fallo(7, "Debe ingresar el domicilio.", Icono::Critico, "TxtDomicilio");
    // Only this check trims the blood group; d.sangre itself is left as it came.
    if (QuitarBlancos(d.sangre).isEmpty())
        return fallo(8, "Debe seleccionar el grupo sanguineo de la persona.", Icono::Exclamacion,
                     "ComboSangre");
    if (d.anteojos < 0)
        d.anteojos = IndiceAnteojosNo;
    if (d.ciudad < 0)
        return fallo(10, "Debe seleccionar la ciudad.", Icono::Exclamacion, "ComboCiudad");
    // The image rules name no control, so the focus stays where it is.
    if (exigeExacto(r.chkEFoto) && !r.hayFoto)
        return fallo(11, "Debe ingresar la fotografía de la  persona.", Icono::Exclamacion, "");
    if (exigeRedondeado(r.chkEFirma) && !r.hayFirma)
        return fallo(12, "Debe ingresar la firma de la  persona.", Icono::Exclamacion, "");
    if (exigeRedondeado(r.chkEHuella) && !r.hayHuella)
        return fallo(13, "Debe ingresar las huellas digitales de la  persona.", Icono::Exclamacion, "");
    return std::nullopt;
}

// Example: ChkCifras "1", TxtCifras "8", país "Chile", anchoColumna 20: largo becomes 8, then 9
// for Chile, and 9 fits in 20. With anchoColumna 6 the result is 6.
int LargoMaximoDocumento(const QString& chkCifras, const QString& txtCifras, const QString& pais,
                         int anchoColumna) {
    int largo = 0;
    if (NumeroInicial(chkCifras) == 1.0) {
        // Rounded here, unlike the length ValidarPersona reads, and kept only between 0 and 1e9 so
        // the cast to int stays in range; 0, a negative value or a missing one leaves largo at 0.
        const double cifras = RedondearPar(NumeroInicial(txtCifras));
        // Beyond any column: no limit of its own.
        if (cifras > 0 && cifras < 1e9)
            largo = static_cast<int>(cifras);
    }
    // Chile sets 9 even when ChkCifras is off.
    if (pais == QLatin1String("Chile"))
        largo = 9;
    // A length the column cannot hold would let the operator type what the database refuses.
    if (anchoColumna > 0 && (largo <= 0 || largo > anchoColumna))
        largo = anchoColumna;
    return largo;
}

std::optional<FalloValidacion> ValidarAnchos(const QVector<TextoPersona>& textos,
                                             const std::function<ColumnaTexto(const QString&)>& columna) {
    // Each text asks columna for its own column. The loop stops at the first text that does not
    // fit, and that failure carries rule number 0.
    for (const TextoPersona& t : textos) {
        if (const ColumnaTexto::Encaje e = columna(t.columna).encaje(t.texto); !e)
            return FalloValidacion{0, QStringLiteral("El campo \"%1\" %2.").arg(t.rotulo, e.motivo()),
                                   Icono::Exclamacion, t.foco};
    }
    return std::nullopt;
}

bool TextosCabenEnTabla(De1& de1, Dialogos& dialogos, QWidget* dialogo, const QString& tabla,
                        const QVector<TextoPersona>& textos, const QString& queNo) {
    std::optional<FalloValidacion> fallo;
    // Only the catalog read can throw here. Its failure is told as queNo, a line break and the
    // database's message, and it counts as not fitting.
    try {
        fallo =
            ValidarAnchos(textos, [&](const QString& columna) { return de1.columnaTexto(tabla, columna); });
    } catch (const ErrorBaseDatos& e) {
        dialogos.aviso(dialogo, queNo + QStringLiteral("\n") + e.mensaje(), Icono::Critico);
        return false;
    }
    if (!fallo)
        return true;
    dialogos.aviso(dialogo, fallo->mensaje, fallo->icono);
    // The control is looked up by objectName among the dialog's descendants; when no widget has
    // that name, the focus stays where it is.
    if (QWidget* w = dialogo->findChild<QWidget*>(fallo->foco))
        w->setFocus();
    return false;
}
