/*
 * Splits SQL text into statements with a quote-aware scan of each character, then runs them in
 * order inside one transaction on De1. The first failure rolls back and rethrows. The file variant
 * only reads the bytes as UTF-8 and hands them on.
 */
#include "GuionSql.h"

#include "De1.h"
#include "ErrorBaseDatos.h"

#include <QFile>

// Example: "a; 'x;y' ;" yields "a" and "'x;y'". A ';' or "--" inside quotes stays as text.
QStringList GuionSql::dividir(const QString& texto) {
    QStringList sentencias;
    QString actual;
    QChar comilla; // the open quote (' or "), null outside quotes
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!comilla.isNull()) {
            actual += c;
            if (c == comilla)
                comilla = QChar(); // a doubled quote closes and reopens: same result
            continue;
        }
        if (c == u'-' && i + 1 < texto.size() && texto.at(i + 1) == u'-') {
            // Stops on the newline, which the for loop's ++i then skips. The added '\n' keeps the
            // words on either side apart.
            while (i < texto.size() && texto.at(i) != u'\n')
                ++i;
            actual += u'\n';
            continue;
        }
        if (c == u'\'' || c == u'"') {
            comilla = c;
            actual += c;
            continue;
        }
        if (c == u';') {
            if (!actual.trimmed().isEmpty())
                sentencias << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    // Keeps a last statement that has no closing ';'.
    if (!actual.trimmed().isEmpty())
        sentencias << actual.trimmed();
    return sentencias;
}

void GuionSql::ejecutar(De1& de1, const QString& texto) {
    const QStringList sentencias = dividir(texto);
    de1.comenzarTransaccion();
    try {
        for (const QString& s : sentencias)
            de1.ejecutar(s);
        de1.confirmarTransaccion();
    } catch (...) {
        // Undoes whatever ran before the failing statement, so none of the script stays applied.
        de1.deshacerTrasFallo();
        throw;
    }
}

void GuionSql::ejecutarArchivo(De1& de1, const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorBaseDatos(
            QStringLiteral("No se puede leer el archivo \"%1\": %2").arg(ruta, f.errorString()));
    ejecutar(de1, QString::fromUtf8(f.readAll()));
}
