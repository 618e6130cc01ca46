#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class De1;

// The questions of an exam as a run shows them: those not marked as practice (Ensayo 0), in Orden
// order, each with its answers in Orden order and the position of its last correct answer.
class Cuestionario {
public:
    struct Pregunta {
        qint32 codigo = 0;
        QString texto;
        QVariant tiempo; // as stored; may be null
        QByteArray foto; // picture file bytes; null when the question has none
        QStringList respuestas;
        int posicionCorrecta = 0; // from 1; 0 when no answer is correct
    };

    // Reads the whole exam, the answers once per question. Throws ErrorBaseDatos.
    static QVector<Pregunta> cargar(De1& de1, qint32 codigoExamen);
};
