#pragma once

#include "MiembrosGrupo.h"

#include <QString>
#include <QVector>

// A candidate whose stored keypad number is not the one his place in the list answers on. The
// test reads the key of the candidate at position p from keypad p + 1's byte, the keypad the
// assignment programs for that position; a number stored for another place means his answers
// would be read from someone else's keypad.
struct RemotoFueraDeLugar {
    int posicion = 0; // in the candidates' list, from 1
    QString nombre;
    int guardado = 0; // GruposPersonas.Remoto
    int lugar = 0;    // the number the assignment gives his place (its "Remoto" cell)
};

// candidatos: CodigoPersona in the order the test reads their keys; miembros: the group's rows as
// stored. A candidate with no stored number (null or 0), or no longer in the group, is left out:
// stations that seat candidates by list order on fixed keypads never store numbers.
QVector<RemotoFueraDeLugar> RemotosFueraDeLugar(const QVector<qint32>& candidatos,
                                                const QVector<MiembroGrupo>& miembros);
