#include "Sistema.h"

#include "Estacion.h"
#include "Numeros.h"

#include <QStringList>

QString UnidadImagenes(const QString& carpetaProgramaWindows) {
    // Case matters: a program folder written "f:\..." does not count as drive F.
    if (Numeros::QuitarBlancos(carpetaProgramaWindows).startsWith(QLatin1String("F:"), Qt::CaseSensitive))
        return QStringLiteral("F:");
    return QStringLiteral("C:");
}

QString UnidadImagenes(const Estacion& estacion) {
    return UnidadImagenes(estacion.carpetaProgramaWindows());
}

namespace {

// The characters the platform's proper-case rule starts a new word after, besides the blank:
// NUL, tab, line feed, vertical tab, form feed and carriage return.
bool SeparaPalabras(QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || (u >= 9 && u <= 13);
}

// Proper case of one blank-free part: each word between separators gets its first letter upper
// case and the rest lower case; the separators stay where they are.
QString CasoPropio(const QString& parte) {
    QString r;
    r.reserve(parte.size());
    qsizetype desde = 0;
    for (qsizetype i = 0; i <= parte.size(); ++i) {
        if (i < parte.size() && !SeparaPalabras(parte.at(i)))
            continue;
        const QString palabra = parte.mid(desde, i - desde);
        r += palabra.left(1).toUpper() + palabra.mid(1).toLower();
        if (i < parte.size())
            r += parte.at(i);
        desde = i + 1;
    }
    return r;
}

} // namespace

QString NombrePropio(const QString& texto) {
    const QString t = Numeros::QuitarBlancos(texto);
    if (t.isEmpty())
        return QString();
    QString resultado;
    for (const QString& bruta : t.split(QLatin1Char(' '))) {
        const QString parte = Numeros::QuitarBlancos(bruta);
        QString convertida;
        if (parte.size() > 1)
            convertida = CasoPropio(parte);
        else
            convertida = parte.toLower();
        resultado += QLatin1Char(' ') + convertida;
    }
    return Numeros::QuitarBlancos(resultado);
}
