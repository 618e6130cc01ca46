/*
 * Loads an exam for a run through the two recordsets that De1 shares: all the questions first,
 * then each question's answers. Calificacion::posicionCorrecta derives the correct position from
 * the answers.
 */
#include "Cuestionario.h"

#include "Calificacion.h"
#include "De1.h"

QVector<Cuestionario::Pregunta> Cuestionario::cargar(De1& de1, qint32 codigoExamen) {
    QVector<Pregunta> preguntas;
    Recordset& rsPreguntas = de1.rsPreguntas;
    Recordset& rsRespuestas = de1.rsRespuestas;
    // A recordset left open by an earlier use, such as a load that threw, is closed so that abrir
    // starts on a closed recordset.
    if (rsPreguntas.abierto())
        rsPreguntas.cerrar();
    rsPreguntas.abrir(
        QStringLiteral("Select * From Preguntas where Ensayo = 0 and Valoracion = ? order by Orden"),
        {codigoExamen});
    for (; !rsPreguntas.eof(); rsPreguntas.moverSiguiente()) {
        Pregunta p;
        p.codigo = rsPreguntas.campo(QStringLiteral("CodigoPregunta")).toInt();
        p.texto = rsPreguntas.campo(QStringLiteral("Pregunta")).toString();
        p.tiempo = rsPreguntas.campo(QStringLiteral("Tiempo"));
        const QVariant foto = rsPreguntas.campo(QStringLiteral("Foto"));
        // A null Foto leaves foto as a null QByteArray, which marks a question with no picture.
        if (!foto.isNull())
            p.foto = foto.toByteArray();
        preguntas << p;
    }
    rsPreguntas.cerrar();
    for (Pregunta& p : preguntas) {
        if (rsRespuestas.abierto())
            rsRespuestas.cerrar();
        rsRespuestas.abrir(QStringLiteral("Select * From Respuestas where Pregunta = ? order by Orden"),
                           {p.codigo});
        QVector<bool> correctas;
        for (; !rsRespuestas.eof(); rsRespuestas.moverSiguiente()) {
            p.respuestas << rsRespuestas.campo(QStringLiteral("Respuesta")).toString();
            correctas << rsRespuestas.campo(QStringLiteral("Correcta")).toBool();
        }
        rsRespuestas.cerrar();
        // A question with no correct answer gets 0.
        p.posicionCorrecta = Calificacion::posicionCorrecta(correctas);
    }
    return preguntas;
}
