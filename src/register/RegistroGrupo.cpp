#include "RegistroGrupo.h"

#include "De1.h"
#include "ErrorBaseDatos.h"

#include <QSqlQuery>

namespace RegistroGrupo {

QString TextoGrupoBorrado() {
    return QStringLiteral("El grupo ya no existe: otro puesto lo borró.");
}

QStringList UsuariosActivos(De1& de1) {
    FilasLeidas q = de1.consulta(QStringLiteral("Select * From Usuarios where Eliminado = 0"));
    QStringList nombres;
    while (q.next())
        nombres << q.value(QStringLiteral("NombreUsuario")).toString();
    return nombres;
}

QString NombreResponsable(De1& de1, qint32 codigoResponsable) {
    const QVariant nombre =
        de1.valor(QStringLiteral("Select NombreResponsable From Responsables Where CodigoResponsable = ?"),
                  {codigoResponsable});
    return nombre.isNull() ? QString() : nombre.toString();
}

std::optional<Grupo> LeerGrupo(De1& de1, qint32 codigoGrupo) {
    // A left join: a group whose responsible row is gone can still be opened and mended.
    Recordset& rs = de1.rsGrupos;
    rs.abrir(QStringLiteral("Select * From Grupos LEFT JOIN Responsables on Grupos.Responsable = "
                            "Responsables.CodigoResponsable where CodigoGrupo = ?"),
             {codigoGrupo});
    if (rs.eof()) {
        rs.cerrar();
        return std::nullopt;
    }
    Grupo g;
    const QDateTime fecha = rs.campo(QStringLiteral("Fecha")).toDateTime();
    g.fecha = fecha.date();
    g.hora = fecha.isValid() ? fecha.time() : QTime(0, 0);
    g.nroCurso = rs.campo(QStringLiteral("NroCurso")).toString();
    g.descripcion = rs.campo(QStringLiteral("Descripcion")).toString();
    g.responsable = rs.campo(QStringLiteral("Responsable"));
    const QVariant nombre = rs.campo(QStringLiteral("NombreResponsable"));
    if (!rs.esNulo(QStringLiteral("CodigoResponsable")))
        g.nombreResponsable = nombre.isNull() ? QStringLiteral("") : nombre.toString();
    rs.cerrar();
    return g;
}

namespace {

// The CodigoResponsable of a name, the row added when no name matches. Runs inside the group's
// transaction: the rows are read under the lock, so another station adding the same name waits.
qint32 CodigoResponsable(De1& de1, const QString& nombre) {
    Recordset& rs = de1.rsResponsables;
    // The name is a bound value: a quote in it is just a character.
    BuscarOAgregarConBloqueo(de1, rs, QStringLiteral("NombreResponsable"), nombre);
    const qint32 codigo = rs.campo(QStringLiteral("CodigoResponsable")).toInt();
    rs.cerrar();
    return codigo;
}

} // namespace

qint32 GuardarGrupo(De1& de1, qint32 codigoGrupo, const Cambios& cambios) {
    Recordset& rs = de1.rsGrupos;
    de1.comenzarTransaccion();
    try {
        if (codigoGrupo != 0) {
            rs.abrir(QStringLiteral("Select * From Grupos where CodigoGrupo = ?"), {codigoGrupo});
            if (rs.eof())
                de1.fallar(QStringLiteral("No se puede modificar el grupo %1").arg(codigoGrupo),
                           QStringLiteral("otro programa lo borró"));
        } else {
            rs.abrir(QStringLiteral("Select * From Grupos where CodigoGrupo = 0"));
            rs.agregarNuevo();
        }
        if (cambios.responsable)
            rs.fijar(QStringLiteral("Responsable"),
                     CodigoResponsable(de1, cambios.responsable->isNull() ? QStringLiteral("")
                                                                          : *cambios.responsable));
        rs.fijar(QStringLiteral("Fecha"), cambios.fecha);
        rs.fijar(QStringLiteral("NroCurso"), cambios.nroCurso);
        rs.fijar(QStringLiteral("Descripcion"), cambios.descripcion);
        rs.actualizar();
        const qint32 codigo = rs.campo(QStringLiteral("CodigoGrupo")).toInt();
        de1.confirmarTransaccion();
        rs.cerrar();
        return codigo;
    } catch (...) {
        // Closing drops whatever the failed step left pending in the recordsets.
        de1.deshacerTrasFallo();
        rs.cerrar();
        de1.rsResponsables.cerrar();
        throw;
    }
}

} // namespace RegistroGrupo
