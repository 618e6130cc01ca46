/*
 * Reports each candidate whose stored keypad number differs from the number NumeroCelda gives his
 * 1-based place in the list. Group rows are bucketed by CodigoPersona, and each candidate walks
 * the list in order and takes the next unused row of his code, so a person listed twice is paired
 * with his rows in order.
 */
#include "RemotosFueraDeLugar.h"

#include "BusquedaRemoto.h"
#include "Numeros.h"

#include <QHash>
#include <QList>

QVector<RemotoFueraDeLugar> RemotosFueraDeLugar(const QVector<qint32>& candidatos,
                                                const QVector<MiembroGrupo>& miembros) {
    // A person listed twice meets his rows in the same order.
    QHash<qint32, QList<const MiembroGrupo*>> filas;
    for (const MiembroGrupo& m : miembros)
        filas[m.codigoPersona].append(&m);

    QVector<RemotoFueraDeLugar> fuera;
    for (int i = 0; i < candidatos.size(); ++i) {
        auto it = filas.find(candidatos.at(i));
        if (it == filas.end() || it->isEmpty())
            continue;
        // takeFirst uses the row up, so a second listing of the same code gets the next row; when
        // the rows run out, that listing is skipped.
        const MiembroGrupo* m = it->takeFirst();
        if (m->remoto.isNull())
            continue;
        // When no number can be taken from the stored text, value_or gives 0, and a 0 is never
        // reported.
        const int guardado = Numeros::A32(Numeros::NumeroInicial(m->remoto.toString())).value_or(0);
        const int posicion = i + 1;
        if (guardado != 0 && guardado != NumeroCelda(posicion))
            fuera.append({posicion, m->nombrePersona, guardado, NumeroCelda(posicion)});
    }
    return fuera;
}
