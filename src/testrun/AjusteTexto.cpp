#include "AjusteTexto.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// Tall enough for any text of the database at any size tried.
constexpr int SinLimite = 1 << 20;

// The size of texto as a label draws it within ancho.
QRect medida(const QFontMetrics& m, const QString& texto, int ancho, bool envolver) {
    return m.boundingRect(QRect(0, 0, ancho, SinLimite), envolver ? int(Qt::TextWordWrap) : 0, texto);
}

QFont conTamano(QFont fuente, double puntos) {
    fuente.setPointSizeF(puntos);
    return fuente;
}

// The sizes to try, from the font's own down to the floor (just the font's own when it is already
// at or below the floor, or is given in pixels).
QVector<double> tamanos(const QFont& fuente) {
    const double propio = fuente.pointSizeF();
    QVector<double> t{propio};
    if (propio <= AjusteTexto::PisoPuntos)
        return t;
    for (int paso = 1;; ++paso) {
        const double p = propio - paso * AjusteTexto::PasoPuntos;
        if (p <= AjusteTexto::PisoPuntos)
            break;
        t << p;
    }
    t << AjusteTexto::PisoPuntos;
    return t;
}

// Heights that fit in disponible: those that fit in an equal share keep their own, the rest share
// what is left equally.
QVector<int> repartir(QVector<int> altos, int disponible) {
    QVector<bool> fijo(altos.size(), false);
    int pendientes = int(altos.size());
    bool cambio = true;
    while (cambio && pendientes > 0) {
        cambio = false;
        const int cuota = std::max(0, disponible) / pendientes;
        for (int i = 0; i < altos.size(); ++i) {
            if (!fijo[i] && altos[i] <= cuota) {
                fijo[i] = true;
                disponible -= altos[i];
                --pendientes;
                cambio = true;
            }
        }
    }
    if (pendientes > 0) {
        const int cuota = std::max(0, disponible) / pendientes;
        for (int i = 0; i < altos.size(); ++i)
            if (!fijo[i])
                altos[i] = cuota;
    }
    return altos;
}

} // namespace

bool AjusteTexto::cabe(const QString& texto, const QFont& fuente, const QSize& lugar, bool envolver) {
    const QRect r = medida(QFontMetrics(fuente), texto, lugar.width(), envolver);
    return r.width() <= lugar.width() && r.height() <= lugar.height();
}

QFont AjusteTexto::fuenteQueCabe(const QString& texto, const QFont& fuente, const QSize& lugar) {
    const QVector<double> t = tamanos(fuente);
    for (const double p : t) {
        const QFont f = conTamano(fuente, p);
        if (cabe(texto, f, lugar, true))
            return f;
    }
    return conTamano(fuente, t.last());
}

AjusteTexto::Respuestas AjusteTexto::ubicarRespuestas(const QStringList& textos, const QFont& fuente,
                                                      const QVector<QRect>& comoDiseno, const QRect& zona) {
    const int n = int(std::min(textos.size(), comoDiseno.size()));
    Respuestas r{fuente, comoDiseno.mid(0, n), false};
    bool todasCaben = true;
    for (int i = 0; i < n && todasCaben; ++i) {
        const QRect& d = comoDiseno.at(i);
        // The text may run as far as the zone's right edge; the label itself may be wider.
        const QRect lugar(d.left(), d.top(), zona.right() + 1 - d.left(), d.height());
        todasCaben = zona.contains(lugar) && cabe(textos.at(i), fuente, lugar.size(), false);
    }
    if (todasCaben)
        return r;

    r.ajustadas = true;
    const int ancho = zona.width();
    const QVector<double> t = tamanos(fuente);
    QVector<int> altos(n);
    int separacion = 0;
    bool caben = false;
    for (const double p : t) {
        r.fuente = conTamano(fuente, p);
        const QFontMetrics m(r.fuente);
        separacion = m.lineSpacing() / 3;
        int total = separacion * std::max(0, n - 1);
        bool anchoBien = true;
        for (int i = 0; i < n; ++i) {
            const QRect medido = medida(m, textos.at(i), ancho, true);
            anchoBien = anchoBien && medido.width() <= ancho;
            // An empty answer still takes its line, as it does in the design.
            altos[i] = std::max(medido.height(), m.height());
            total += altos[i];
        }
        if (anchoBien && total <= zona.height()) {
            caben = true;
            break;
        }
    }
    if (!caben)
        altos = repartir(altos, zona.height() - separacion * std::max(0, n - 1));
    int arriba = zona.top();
    for (int i = 0; i < n; ++i) {
        r.lugares[i] = QRect(zona.left(), arriba, ancho, altos.at(i));
        arriba += altos.at(i) + separacion;
    }
    return r;
}
