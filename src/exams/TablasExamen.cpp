/*
 * Keeps the exam's question and answer rows in two vectors read from row 1, with a hash per table
 * from each row's key to its row number. Editor additions and edits set the owning question's
 * changed mark, while rows read from storage enter through the Guardada variants, which record
 * NULL values and leave that mark alone. Deletion only sets a mark, so row numbers and keys never
 * shift. preguntaSinUnaCorrecta walks the questions and counts correct answers through
 * respuestasDe.
 */
#include "TablasExamen.h"

namespace {

// Each table numbers its own keys, so a question and an answer can both be "K3"; each table looks
// them up in its own hash.
QString clave(int fila) {
    return QStringLiteral("K") + QString::number(fila);
}

QString bandera(bool correcta) {
    return correcta ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void TablasExamen::vaciar() {
    m_preguntas.clear();
    m_respuestas.clear();
    m_filasPreguntas.clear();
    m_filasRespuestas.clear();
}

QString TablasExamen::agregarPregunta(const QString& texto, const QString& codigo) {
    const QString k = agregarPreguntaGuardada(texto, codigo);
    marcarCambiada(k);
    return k;
}

// An unknown key gives row 0, which is false, so nothing is marked.
void TablasExamen::marcarCambiada(const QString& clavePregunta) {
    if (const int fila = filaPregunta(clavePregunta))
        m_preguntas[fila - 1].cambiada = true;
}

QString TablasExamen::agregarPreguntaGuardada(const QVariant& texto, const QString& codigo) {
    // Rows are never removed, so size plus one is always unused: with two questions listed the
    // next is row 3, key "K3".
    const int fila = ultimaPregunta() + 1;
    const QString k = clave(fila);
    Pregunta p{texto.toString(), codigo, k};
    // A null text becomes an empty string here, and textoNulo keeps the difference for the save.
    p.textoNulo = texto.isNull();
    m_preguntas.append(p);
    m_filasPreguntas.insert(k, fila);
    return k;
}

QString TablasExamen::agregarRespuesta(const QString& texto, const QString& codigo, bool correcta,
                                       const QString& clavePregunta) {
    const QString k = agregarRespuestaGuardada(texto, codigo, correcta, clavePregunta);
    marcarCambiada(clavePregunta);
    return k;
}

QString TablasExamen::agregarRespuestaGuardada(const QVariant& texto, const QString& codigo,
                                               const QVariant& correcta, const QString& clavePregunta) {
    const int fila = ultimaRespuesta() + 1;
    const QString k = clave(fila);
    // A null flag reads as false and is stored as "0"; correctaNula records that it was NULL.
    Respuesta r{texto.toString(), codigo, k, bandera(correcta.toBool()), clavePregunta};
    r.textoNulo = texto.isNull();
    r.correctaNula = correcta.isNull();
    m_respuestas.append(r);
    m_filasRespuestas.insert(k, fila);
    return k;
}

void TablasExamen::modificarPregunta(const QString& k, const QString& texto) {
    if (const int fila = filaPregunta(k)) {
        Pregunta& p = m_preguntas[fila - 1];
        // Rewriting the same text over a NULL still counts as a change, since the row now has a
        // text.
        if (p.texto != texto || p.textoNulo)
            p.cambiada = true;
        p.texto = texto;
        p.textoNulo = false;
    }
}

void TablasExamen::eliminarPregunta(const QString& k) {
    if (const int fila = filaPregunta(k))
        m_preguntas[fila - 1].eliminada = true;
}

void TablasExamen::modificarRespuesta(const QString& k, const QString& texto, bool correcta) {
    if (const int fila = filaRespuesta(k)) {
        Respuesta& r = m_respuestas[fila - 1];
        if (r.texto != texto || r.textoNulo || r.correcta != bandera(correcta) || r.correctaNula)
            marcarCambiada(r.pregunta);
        r.texto = texto;
        r.textoNulo = false;
        r.correcta = bandera(correcta);
        r.correctaNula = false;
    }
}

void TablasExamen::eliminarRespuesta(const QString& k) {
    if (const int fila = filaRespuesta(k)) {
        m_respuestas[fila - 1].eliminada = true;
        marcarCambiada(m_respuestas[fila - 1].pregunta);
    }
}

// A changed question whose kept answers are marked 1, 0, 1 counts 2 and returns its row.
int TablasExamen::preguntaSinUnaCorrecta() const {
    for (int fila = 1; fila <= ultimaPregunta(); ++fila) {
        const Pregunta& p = pregunta(fila);
        if (!eliminada(p) && p.cambiada && correctasDe(p.clave) != 1)
            return fila;
    }
    return 0;
}

int TablasExamen::correctasDe(const QString& clavePregunta) const {
    int correctas = 0;
    for (const int r : respuestasDe(clavePregunta))
        correctas += esCorrecta(respuesta(r)) ? 1 : 0;
    return correctas;
}

QVector<int> TablasExamen::respuestasDe(const QString& clavePregunta) const {
    QVector<int> filas;
    for (int i = 0; i < m_respuestas.size(); ++i) {
        const Respuesta& r = m_respuestas.at(i);
        if (r.pregunta == clavePregunta && !eliminada(r))
            filas << i + 1;
    }
    return filas;
}
