#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

class De1;

// What the group dialog reads and writes, apart from its window. Every call throws ErrorBaseDatos
// when the database fails.
namespace RegistroGrupo {

// The oldest date the shared database's datetime columns take; the date picker starts there.
inline const QDate FechaMinima(1753, 1, 1);

// What the operator is told when the group he works on was deleted by another station meanwhile.
QString TextoGrupoBorrado();

// NombreUsuario of the active users (Eliminado = 0), in the order the database returns them.
QStringList UsuariosActivos(De1& de1);

// NombreResponsable of a CodigoResponsable; a null QString when there is no such row or no name.
QString NombreResponsable(De1& de1, qint32 codigoResponsable);

// A stored group as the dialog shows it.
struct Grupo {
    QDate fecha; // invalid when the row has none
    QTime hora;  // the time of day stored with it (midnight when none): a save keeps it
    QString nroCurso;
    QString descripcion;
    QVariant responsable;      // Grupos.Responsable as stored (null when none)
    QString nombreResponsable; // null when that code has no Responsables row
};
// Nothing when the group is gone (another station deleted it).
std::optional<Grupo> LeerGrupo(De1& de1, qint32 codigoGrupo);

// What "Aceptar" writes.
struct Cambios {
    QDateTime fecha;
    QString nroCurso;
    QString descripcion;
    // The responsible's name: found without regard to case among the Responsables rows (the first
    // that matches), or added when none does, an empty name included. Nothing: the group keeps the
    // responsible it has (only for an existing group).
    std::optional<QString> responsable;
};

// Writes the group: a new row when codigoGrupo is 0, else the existing row in place. The
// responsible added (if any) and the group stand or fall together: on failure nothing is written
// and the error leaves the call. Returns the group's CodigoGrupo.
qint32 GuardarGrupo(De1& de1, qint32 codigoGrupo, const Cambios& cambios);

} // namespace RegistroGrupo
