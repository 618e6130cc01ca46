#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Fits the texts of a question into their places on the candidates' screen. The exam editor takes
// questions and answers of up to 255 characters, more than their labels hold at the screen's font:
// a candidate must read every word he answers, so a text that does not fit is drawn smaller and
// wrapped, down to a size still readable from the candidates' seats. A text that fits keeps its
// font and its place.
//
// Measured as a QLabel draws plain text (QFontMetrics of the font on the screen, lines broken at
// words), so what is computed here is what the label shows.
class AjusteTexto {
public:
    // No text is drawn smaller than this.
    static constexpr double PisoPuntos = 12.0;
    // Sizes tried between the font's own and the floor.
    static constexpr double PasoPuntos = 0.25;

    // Whether texto fits in lugar at fuente, wrapped at words within its width when envolver is
    // set (otherwise broken only where it has line breaks): every line within the width and all
    // lines within the height.
    static bool cabe(const QString& texto, const QFont& fuente, const QSize& lugar, bool envolver);

    // The font to draw texto wrapped in lugar: fuente itself when it fits; otherwise fuente at the
    // largest size down to the floor at which it fits; the floor when none does (the label then
    // cuts what does not fit).
    static QFont fuenteQueCabe(const QString& texto, const QFont& fuente, const QSize& lugar);

    struct Respuestas {
        QFont fuente;
        QVector<QRect> lugares; // one per answer, in order
        bool ajustadas = false; // drawn smaller and wrapped, in lugares narrowed to the zone
    };

    // Places the answers of a question. comoDiseno: each answer's place as the screen lays it out,
    // one line at fuente each; zona: where answers may be drawn (inside the answers panel, clear
    // of the picture frame). When every answer fits on its one line within the zone, the answers
    // keep fuente and comoDiseno. Otherwise all of them take one smaller size (no answer stands
    // out from the others by its size), wrapped within the zone's width from its left edge and
    // stacked from its top, a third of a line apart; at the floor, when they still do not all fit,
    // the zone's height is shared out among them and each shows its first lines.
    static Respuestas ubicarRespuestas(const QStringList& textos, const QFont& fuente,
                                       const QVector<QRect>& comoDiseno, const QRect& zona);
};
