/*
 * Stores the keys row by row in one flat vector, cell candidato x preguntas + pregunta, so
 * dimensionar must come before celda and fijar.
 */
#include "TablaTeclas.h"

void TablaTeclas::dimensionar(int candidatos, int preguntas) {
    m_candidatos = qMax(0, candidatos);
    m_preguntas = qMax(0, preguntas);
    // Negative sizes become 0, and the new vector drops every earlier key.
    m_celdas = QVector<QString>(qsizetype(m_candidatos) * m_preguntas);
}

QString TablaTeclas::celda(int candidato, int pregunta) const {
    if (candidato < 0 || candidato >= m_candidatos || pregunta < 0 || pregunta >= m_preguntas)
        return QString();
    return m_celdas.at(qsizetype(candidato) * m_preguntas + pregunta);
}

void TablaTeclas::fijar(int candidato, int pregunta, const QString& tecla) {
    if (candidato < 0 || candidato >= m_candidatos || pregunta < 0 || pregunta >= m_preguntas)
        return;
    m_celdas[qsizetype(candidato) * m_preguntas + pregunta] = tecla;
}
