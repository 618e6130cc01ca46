#pragma once

#include <QString>
#include <QStringList>

class ArchivoIni;
class Recordset;

// The filter of the person lists (the group members' persons, the keypad assignment's members):
// by name or by document, from a text the operator types and a choice of a two-item combo.
//
// What callers may rely on:
// - A text that is empty or made of blanks only (spaces; tabs count as text) means no filter.
//   Otherwise the text is matched as typed, leading and trailing blanks included.
// - Choice 0 ("Nombre") matches NombrePersona; any other choice matches Documento.
// - A row passes when its column's text contains the filter text, without regard to case (as the
//   server's LIKE compares), every character taken literally: '%', '_', '\'' and '[' are plain
//   characters, never wildcards or quotes. A null column never passes. Recordset::filtrar applies
//   the same rule, so a list filtered on a Recordset and one filtered with coincide() agree.
// - The choice is kept under key "Filtro" of section "VantorDesk" of the settings file, shared by
//   both dialogs: a missing key reads as 1 ("Documento"); another value is read as the number at
//   its start, rounded half to even, and taken to the nearest item (below 0 gives 0, above 1
//   gives 1), so a combo can always show it.
class FiltroPersonas {
public:
    enum Eleccion { Nombre = 0, Documento = 1 };

    // The combo's items, in index order: "Nombre", "Documento".
    static QStringList opciones();
    // The stored choice, as described above; always a valid index of opciones().
    static int eleccionGuardada(const ArchivoIni& ini);
    // Writes the choice as its decimal text (taken to the list first, like a read).
    static void guardarEleccion(const ArchivoIni& ini, int eleccion);
    // Any number as an index of opciones(): below 0 gives 0, beyond the last gives the last.
    static int ajustarEleccion(qint64 eleccion);

    FiltroPersonas(QString texto, int eleccion);

    // False when the text is blank: every row shows.
    bool activo() const { return m_activo; }
    // The column the filter looks at: "NombrePersona" or "Documento" (also when not active).
    QString columna() const;
    // The text to look for, as typed.
    QString texto() const { return m_texto; }
    // Whether a person with this name and document passes (always, when not active).
    bool coincide(const QString& nombrePersona, const QString& documento) const;
    // Sets the filter of an open recordset that has the column (or removes it when not active);
    // the recordset stands on its first visible row. Throws ErrorBaseDatos like Recordset does.
    void aplicar(Recordset& rs) const;

private:
    QString m_texto;
    int m_eleccion;
    bool m_activo;
};
