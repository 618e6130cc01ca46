#pragma once

#include <QString>
#include <QVector>

// The keys of one test run: one cell per candidate (list position from 0) and question (run order
// from 0), holding the one-character text of the key last received for that question, empty when
// none came. Sized anew, all cells empty, at the start of every run; it keeps its contents after the
// run so that the results can be saved (and saved again) from it.
class TablaTeclas {
public:
    void dimensionar(int candidatos, int preguntas);

    int candidatos() const { return m_candidatos; }
    int preguntas() const { return m_preguntas; }

    // Empty outside the table.
    QString celda(int candidato, int pregunta) const;
    // Ignored outside the table.
    void fijar(int candidato, int pregunta, const QString& tecla);

private:
    int m_candidatos = 0;
    int m_preguntas = 0;
    QVector<QString> m_celdas;
};
