#include "MiembrosGrupo.h"

#include "De1.h"
#include "Numeros.h"

#include <QSqlError>
#include <QSqlQuery>

QVector<MiembroGrupo> CargarMiembrosGrupo(De1& de1, qint32 grupo) {
    QSqlQuery consulta(de1.C1());
    consulta.setForwardOnly(true);
    const QString sql = QStringLiteral(
        "SELECT GruposPersonas.CodigoGrupoPersona, Personas.CodigoPersona, Personas.NombrePersona, "
        "Personas.Documento, GruposPersonas.Remoto "
        "FROM GruposPersonas INNER JOIN Personas ON GruposPersonas.Persona = Personas.CodigoPersona "
        "WHERE GruposPersonas.Grupo = ? ORDER BY GruposPersonas.CodigoGrupoPersona");
    bool ok = consulta.prepare(sql);
    if (ok) {
        consulta.addBindValue(grupo);
        ok = consulta.exec();
    }
    if (!ok)
        de1.fallar(QStringLiteral("No se pudo leer los miembros del grupo"), consulta.lastError().text());

    QVector<MiembroGrupo> miembros;
    while (consulta.next()) {
        MiembroGrupo m;
        m.codigoGrupoPersona = consulta.value(0).toInt();
        m.codigoPersona = consulta.value(1).toInt();
        m.nombrePersona = consulta.value(2).toString();
        m.documento = consulta.value(3).toString();
        m.remoto = consulta.value(4);
        miembros.append(std::move(m));
    }
    return miembros;
}

QString TextoRemoto(const QVariant& remoto) {
    if (remoto.isNull())
        return QStringLiteral("no asignado");
    const QString texto = remoto.toString();
    if (Numeros::NumeroInicial(texto) == 0)
        return QStringLiteral("no asignado");
    return texto;
}
