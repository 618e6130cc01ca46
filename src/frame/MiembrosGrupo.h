#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class De1;

// One member of a group as the member lists show it: the GruposPersonas row joined with its
// Personas row.
struct MiembroGrupo {
    qint32 codigoGrupoPersona = 0;
    qint32 codigoPersona = 0;
    QString nombrePersona;
    QString documento;
    QVariant remoto; // GruposPersonas.Remoto as stored; null when none
};

// The members of group `grupo`, always in CodigoGrupoPersona order. The main menu's member list,
// the keypad assignment and the test all rely on this one order: a member's position in it is what
// ties him to his keypad, so every list of members must come from here.
// Throws ErrorBaseDatos when the query fails.
QVector<MiembroGrupo> CargarMiembrosGrupo(De1& de1, qint32 grupo);

// The keypad column of a member: "no asignado" when Remoto is null or reads as the number 0,
// otherwise the stored number as text.
QString TextoRemoto(const QVariant& remoto);
