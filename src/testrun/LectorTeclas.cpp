/*
 * Turns one receiver report into stored keys: each candidate's byte is read, and every non-zero
 * code is written to that candidate's table cell for the shown question, the last one also forming
 * the returned notice.
 */
#include "LectorTeclas.h"

#include "TablaTeclas.h"

QString LectorTeclas::aplicar(const ReceptorHid::Reporte& reporte, int candidatos, int pregunta,
                              TablaTeclas& tabla) {
    QString aviso;
    if (pregunta < 0)
        return aviso;
    const int n = qMin(candidatos, MaximoCandidatos);
    for (int p = 1; p <= n; ++p) {
        // Candidate p reads byte p + 1, and n is capped at MaximoCandidatos (TamanoReporte - 2),
        // so the highest byte read is TamanoReporte - 1.
        const quint8 codigo = reporte[std::size_t(p + 1)];
        if (codigo == 0)
            continue;
        // The receiver sends the key's character code; one byte, so Latin-1 is its character.
        const QString tecla(QChar::fromLatin1(char(codigo)));
        tabla.fijar(p - 1, pregunta, tecla);
        aviso = QStringLiteral("Control") + QString::number(p - 1) + QStringLiteral("Pregunta") +
                QString::number(pregunta) + QStringLiteral("Tecla") + tecla;
    }
    return aviso;
}
