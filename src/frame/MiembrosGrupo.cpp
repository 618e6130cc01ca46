/*
 * Reads a group's members from GruposPersonas joined to Personas, one MiembroGrupo per row in
 * CodigoGrupoPersona order, and turns a member's Remoto value into the text of the keypad column.
 */
#include "MiembrosGrupo.h"

#include "De1.h"
#include "Numeros.h"

#include <QSqlQuery>

QVector<MiembroGrupo> CargarMiembrosGrupo(De1& de1, qint32 grupo) {
    const QString sql = QStringLiteral(
        "SELECT GruposPersonas.CodigoGrupoPersona, Personas.CodigoPersona, Personas.NombrePersona, "
        "Personas.Documento, GruposPersonas.Remoto "
        "FROM GruposPersonas INNER JOIN Personas ON GruposPersonas.Persona = Personas.CodigoPersona "
        "WHERE GruposPersonas.Grupo = ? ORDER BY GruposPersonas.CodigoGrupoPersona");
    FilasLeidas consulta = de1.consulta(sql, {grupo});

    QVector<MiembroGrupo> miembros;
    while (consulta.next()) {
        MiembroGrupo m;
        m.codigoGrupoPersona = consulta.value(0).toInt();
        m.codigoPersona = consulta.value(1).toInt();
        m.nombrePersona = consulta.value(2).toString();
        m.documento = consulta.value(3).toString();
        // Remoto stays the raw QVariant so that TextoRemoto can tell a null apart from a stored 0.
        m.remoto = consulta.value(4);
        miembros.append(std::move(m));
    }
    return miembros;
}

QString TextoRemoto(const QVariant& remoto) {
    if (remoto.isNull())
        return QStringLiteral("no asignado");
    const QString texto = remoto.toString();
    // A text whose leading number is 0, such as "0", or one with no leading number, such as "abc",
    // also reads as unassigned.
    if (Numeros::NumeroInicial(texto) == 0)
        return QStringLiteral("no asignado");
    return texto;
}
