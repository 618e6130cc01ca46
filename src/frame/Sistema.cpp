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

QString NombrePropio(const QString& texto) {
    const QString t = Numeros::QuitarBlancos(texto);
    if (t.isEmpty())
        return QString();
    QString resultado;
    for (const QString& bruta : t.split(QLatin1Char(' '))) {
        const QString parte = Numeros::QuitarBlancos(bruta);
        QString convertida;
        if (parte.size() > 1)
            convertida = parte.left(1).toUpper() + parte.mid(1).toLower();
        else
            convertida = parte.toLower();
        resultado += QLatin1Char(' ') + convertida;
    }
    return Numeros::QuitarBlancos(resultado);
}
