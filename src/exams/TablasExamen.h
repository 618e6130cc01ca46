#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// TablaPreguntas and TablaRespuestas: the exam being edited, one row per question or answer that
// has been listed since the editor opened, in the order they entered. Rows are numbered from 1 and
// never removed while the editor is open; a row deleted in the editor keeps its place, marked
// deleted, so the save still knows which stored row to delete.
//
// "Deleted" is a mark of its own, never an empty text: another program may have stored a question
// or an answer with an empty text or none at all (NULL), and saving such an exam unchanged must keep
// those rows, and the positions the keypads score against, as they were.
//
// Each row's key ("K" followed by its row number) is also the key of its list item and never
// changes: the commands find rows by key, because positions in the lists stop matching row numbers
// as soon as a question is removed.
class TablasExamen {
public:
    // The code of a row added in the editor (never stored yet).
    static inline const QString Nueva = QStringLiteral("new");

    struct Pregunta {
        QString texto;
        QString codigo; // CodigoPregunta as decimal text, or Nueva
        QString clave;  // "K" + row number
        bool eliminada = false;
        bool textoNulo = false; // stored without a text (NULL) and not given one since
        // Added in this opening, or its text or its answers changed since: only such a question is
        // held to the editor's rules at the save; a stored one left alone is written back as it is.
        bool cambiada = false;
    };
    struct Respuesta {
        QString texto;
        QString codigo;   // CodigoRespuesta as decimal text, or Nueva
        QString clave;    // "K" + row number
        QString correcta; // "1" correct, "0" not
        QString pregunta; // the key of the question it belongs to
        bool eliminada = false;
        bool textoNulo = false;    // stored without a text (NULL) and not given one since
        bool correctaNula = false; // stored without a flag (NULL: not correct) and not given one since
    };

    // The answers a question may have: the test shows five in its panel.
    static constexpr int MaximoRespuestas = 5;

    // Back to no rows (the editor does this when it opens and when it closes).
    void vaciar();

    // The last row number; 0 when there is none.
    int ultimaPregunta() const { return int(m_preguntas.size()); }
    int ultimaRespuesta() const { return int(m_respuestas.size()); }
    // Row fila, from 1 to the last.
    const Pregunta& pregunta(int fila) const { return m_preguntas.at(fila - 1); }
    const Respuesta& respuesta(int fila) const { return m_respuestas.at(fila - 1); }

    // Adds a row at the end and returns its key.
    QString agregarPregunta(const QString& texto, const QString& codigo);
    QString agregarRespuesta(const QString& texto, const QString& codigo, bool correcta,
                             const QString& clavePregunta);
    // A stored row as read: a null value (an invalid or null QVariant) is kept as such.
    QString agregarPreguntaGuardada(const QVariant& texto, const QString& codigo);
    QString agregarRespuestaGuardada(const QVariant& texto, const QString& codigo, const QVariant& correcta,
                                     const QString& clavePregunta);

    // The row of a key; 0 when no row has it.
    int filaPregunta(const QString& clave) const { return m_filasPreguntas.value(clave, 0); }
    int filaRespuesta(const QString& clave) const { return m_filasRespuestas.value(clave, 0); }

    // Changes of the row named by its key; an unknown key changes nothing. Code and owner stay. A
    // change that alters a text or a flag, and every answer added or deleted, marks its question
    // changed.
    void modificarPregunta(const QString& clave, const QString& texto);
    void eliminarPregunta(const QString& clave);
    void modificarRespuesta(const QString& clave, const QString& texto, bool correcta);
    void eliminarRespuesta(const QString& clave);

    // The rows of the answers of a question that are not deleted, in row order.
    QVector<int> respuestasDe(const QString& clavePregunta) const;

    // The first question row, in row order, added or changed in this opening (see Pregunta::cambiada)
    // and not deleted, whose kept answers do not have exactly one marked correct (no answers at all
    // included); 0 when every such question has one. The test scores a question against one answer
    // only (the last marked), so none marked counts silence as right and two mark wrong a candidate
    // who chose the first. Stored questions left alone are not looked at: another program may have
    // saved one so, and the exam must still save.
    int preguntaSinUnaCorrecta() const;
    // How many of the question's kept answers are marked correct.
    int correctasDe(const QString& clavePregunta) const;

    static bool eliminada(const Pregunta& p) { return p.eliminada; }
    static bool eliminada(const Respuesta& r) { return r.eliminada; }
    static bool esCorrecta(const Respuesta& r) { return r.correcta == QLatin1String("1"); }
    static bool esNueva(const QString& codigo) { return codigo == Nueva; }

private:
    void marcarCambiada(const QString& clavePregunta);

    QVector<Pregunta> m_preguntas;
    QVector<Respuesta> m_respuestas;
    QHash<QString, int> m_filasPreguntas;
    QHash<QString, int> m_filasRespuestas;
};
