#include "TablasExamen.h"

namespace {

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
    const int fila = ultimaPregunta() + 1;
    const QString k = clave(fila);
    m_preguntas.append({texto, codigo, k});
    m_filasPreguntas.insert(k, fila);
    return k;
}

QString TablasExamen::agregarRespuesta(const QString& texto, const QString& codigo, bool correcta,
                                       const QString& clavePregunta) {
    const int fila = ultimaRespuesta() + 1;
    const QString k = clave(fila);
    m_respuestas.append({texto, codigo, k, bandera(correcta), clavePregunta});
    m_filasRespuestas.insert(k, fila);
    return k;
}

void TablasExamen::modificarPregunta(const QString& k, const QString& texto) {
    if (const int fila = filaPregunta(k))
        m_preguntas[fila - 1].texto = texto;
}

void TablasExamen::eliminarPregunta(const QString& k) {
    modificarPregunta(k, QString());
}

void TablasExamen::modificarRespuesta(const QString& k, const QString& texto, bool correcta) {
    if (const int fila = filaRespuesta(k)) {
        m_respuestas[fila - 1].texto = texto;
        m_respuestas[fila - 1].correcta = bandera(correcta);
    }
}

void TablasExamen::eliminarRespuesta(const QString& k) {
    if (const int fila = filaRespuesta(k))
        m_respuestas[fila - 1].texto.clear();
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
