/*
 * Splits SQL text into statements at semicolons outside quotes, dropping "--" comments, then runs
 * the statements one at a time on a connection, stopping at the first that fails.
 */
#include "ScriptSql.h"

#include "ErrorBaseDatos.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QStringList partirSentencias(const QString& texto) {
    QStringList sentencias;
    QString actual;
    QChar comilla;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Inside quotes every character, semicolons and dashes included, is kept until the same
        // quote character closes it; a doubled quote closes and reopens at once.
        if (!comilla.isNull()) {
            actual += c;
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        // The comment is skipped through its line feed and replaced by a newline, so the tokens on
        // either side stay apart.
        if (c == QLatin1Char('-') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('-')) {
            while (i < texto.size() && texto.at(i) != QLatin1Char('\n'))
                ++i;
            actual += QLatin1Char('\n');
            continue;
        }
        // The opening quote goes on to be appended at the end of the loop.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            comilla = c;
        if (c == QLatin1Char(';')) {
            if (!actual.trimmed().isEmpty())
                sentencias << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        sentencias << actual.trimmed();
    return sentencias;
}

} // namespace

void EjecutarScriptSql(QSqlDatabase& db, const QString& texto) {
    for (const QString& sentencia : partirSentencias(texto)) {
        QSqlQuery q(db);
        if (!q.exec(sentencia))
            throw ErrorBaseDatos(QStringLiteral("%1\n%2").arg(q.lastError().text(), sentencia.left(200)));
    }
}

void EjecutarArchivoSql(QSqlDatabase& db, const QString& rutaLocal) {
    QFile f(rutaLocal);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorBaseDatos(QStringLiteral("No se pudo leer %1").arg(rutaLocal));
    EjecutarScriptSql(db, QString::fromUtf8(f.readAll()));
}
