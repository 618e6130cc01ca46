#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

// Whether texto shows whole in a place of the size lugar at fuente: laid out line by line as a
// label lays out plain text (broken at its line breaks, and at words within the width when envolver
// is set), every line within the width and all the lines within the height.
inline bool TextoEntero(QString texto, const QFont& fuente, const QSize& lugar, bool envolver) {
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout lineas(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(envolver ? QTextOption::WordWrap : QTextOption::ManualWrap);
    lineas.setTextOption(opcion);
    // Lines one under the other, the font's leading between them, each starting on a whole pixel.
    const qreal interlineado = QFontMetricsF(fuente).leading();
    qreal alto = 0;
    bool primera = true;
    bool anchoBien = true;
    lineas.beginLayout();
    for (QTextLine linea = lineas.createLine(); linea.isValid(); linea = lineas.createLine()) {
        linea.setLineWidth(envolver ? lugar.width() : 1e6);
        anchoBien = anchoBien && linea.naturalTextWidth() <= lugar.width();
        alto = std::ceil(primera ? alto : alto + interlineado) + linea.ascent() + linea.descent();
        primera = false;
    }
    lineas.endLayout();
    return anchoBien && std::ceil(alto) <= lugar.height();
}

// The same for what a label shows, at its font, in its inner area.
inline bool TextoEntero(const QLabel& etiqueta) {
    return TextoEntero(etiqueta.text(), etiqueta.font(), etiqueta.contentsRect().size(), etiqueta.wordWrap());
}
