/*
 * Reads every row of a query that has run into memory, then lets callers walk the rows with next()
 * and value(). leer() first takes the column and table names from the query's record. Without an
 * ODBC statement handle it copies values through QSqlQuery. With one, it asks each column's type
 * once, fetches rows with SQLFetch, and lets leerValor choose between a fixed-size read (leerFijo)
 * and a read in parts (leerPartes), all parts going through one 64 KiB buffer. On any failure
 * fallo clears the rows and reports the driver's diagnostics.
 */
#include "FilasLeidas.h"

#include "Dialecto.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <iterator>

namespace {

// The text buffers below are reinterpreted as QChar arrays, which only holds when a SQLWCHAR is
// two bytes.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

// Joins the statement's diagnostic records with spaces, asking for records 1, 2, ... until
// SQLGetDiagRecW stops succeeding; when there are none, the fixed message is returned.
QString diagnostico(SQLHANDLE instruccion) {
    QStringList textos;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[6] = {};
        SQLWCHAR texto[1024] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        const SQLRETURN r = SQLGetDiagRecW(SQL_HANDLE_STMT, instruccion, i, estado, &nativo, texto,
                                           SQLSMALLINT(std::size(texto)), &largo);
        if (!SQL_SUCCEEDED(r))
            break;
        // largo is the message's full length even when it was cut, so it is limited to the buffer
        // less its terminator: 1023 characters at most.
        textos << QString(reinterpret_cast<const QChar*>(texto), qMin<int>(largo, int(std::size(texto)) - 1));
    }
    return textos.isEmpty() ? QStringLiteral("el driver no pudo leer el valor") : textos.join(u' ');
}

// A long value in parts: text as UTF-16, bytes as they are. The driver says how much it holds in
// total, or that it does not know (SQL_NO_TOTAL); either way the next part follows until it
// reports no more data.
// parte: the buffer of the parts, one for the whole read.
bool leerPartes(SQLHANDLE instruccion, SQLUSMALLINT columna, bool texto, QByteArray& parte,
                QByteArray& destino, bool& nulo) {
    const SQLSMALLINT tipoC = texto ? SQL_C_WCHAR : SQL_C_BINARY;
    // Text ends with a terminator the driver writes into every part.
    const SQLLEN terminador = texto ? SQLLEN(sizeof(SQLWCHAR)) : 0;
    // With the 65536-byte buffer, a text part carries 65534 bytes of characters (one terminator)
    // and a binary part all 65536.
    const SQLLEN util = SQLLEN(parte.size()) - terminador;
    nulo = false;
    destino.clear();
    for (bool primera = true;; primera = false) {
        SQLLEN indicador = 0;
        const SQLRETURN r =
            SQLGetData(instruccion, columna, tipoC, parte.data(), SQLLEN(parte.size()), &indicador);
        if (r == SQL_NO_DATA)
            return true; // the previous part was the last (or the value is empty)
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicador == SQL_NULL_DATA) {
            // A null is only reported on the first part; on a later part it just ends the value
            // with what was read.
            nulo = primera;
            return true;
        }
        // Example: a text of 100000 bytes first reports 100000 > 65534, so 65534 bytes are kept
        // and the loop goes on; the next call reports the 34466 bytes left, which fit, so they are
        // appended whole and the read ends.
        const bool entera = indicador != SQL_NO_TOTAL && indicador <= util;
        destino.append(parte.constData(), entera ? indicador : util);
        // SQL_SUCCESS means this part was the last; otherwise the loop only continues while the
        // value was cut.
        if (r == SQL_SUCCESS || entera)
            return true;
    }
}

// A value of fixed size, converted to what the program reads; a null keeps that type.
template <class T, class Convertir>
bool leerFijo(SQLHANDLE instruccion, SQLUSMALLINT columna, SQLSMALLINT tipoC, QVariant& valor,
              Convertir convertir) {
    T x{};
    SQLLEN indicador = 0;
    if (!SQL_SUCCEEDED(SQLGetData(instruccion, columna, tipoC, &x, sizeof x, &indicador)))
        return false;
    using R = decltype(convertir(x));
    // A null becomes a null QVariant of the converter's result type, so a null bigint still
    // reports qlonglong.
    valor =
        indicador == SQL_NULL_DATA ? QVariant(QMetaType::fromType<R>()) : QVariant::fromValue(convertir(x));
    return true;
}

bool leerValor(SQLHANDLE instruccion, SQLUSMALLINT columna, SQLLEN tipo, QByteArray& parte, QVariant& valor) {
    switch (tipo) {
    case SQL_BIT:
        return leerFijo<unsigned char>(instruccion, columna, SQL_C_BIT, valor,
                                       [](unsigned char b) { return b != 0; });
    case SQL_TINYINT:
    case SQL_SMALLINT:
    // TINYINT and SMALLINT are widened into the same 32-bit read, so all three come back as int.
    case SQL_INTEGER:
        return leerFijo<SQLINTEGER>(instruccion, columna, SQL_C_SLONG, valor,
                                    [](SQLINTEGER x) { return int(x); });
    case SQL_BIGINT:
        return leerFijo<SQLBIGINT>(instruccion, columna, SQL_C_SBIGINT, valor,
                                   [](SQLBIGINT x) { return qlonglong(x); });
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // DECIMAL and NUMERIC are read as double, so digits beyond a double's precision are rounded.
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return leerFijo<double>(instruccion, columna, SQL_C_DOUBLE, valor, [](double x) { return x; });
    // The driver may give the ODBC 2 codes of the date types.
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return leerFijo<SQL_DATE_STRUCT>(
            instruccion, columna, SQL_C_TYPE_DATE, valor,
            [](const SQL_DATE_STRUCT& d) { return QDate(d.year, d.month, d.day); });
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return leerFijo<SQL_TIME_STRUCT>(
            instruccion, columna, SQL_C_TYPE_TIME, valor,
            [](const SQL_TIME_STRUCT& t) { return QTime(t.hour, t.minute, t.second); });
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return leerFijo<SQL_TIMESTAMP_STRUCT>(
            instruccion, columna, SQL_C_TYPE_TIMESTAMP, valor, [](const SQL_TIMESTAMP_STRUCT& t) {
                // fraction is in nanoseconds; dividing by 1000000 keeps milliseconds, e.g.
                // 123456789 gives 123.
                return QDateTime(QDate(t.year, t.month, t.day),
                                 QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
            });
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        QByteArray datos;
        bool nulo = false;
        if (!leerPartes(instruccion, columna, false, parte, datos, nulo))
            return false;
        valor = nulo ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(datos);
        return true;
    }
    default: {
        // Text of every kind, and whatever else the driver can give as text.
        QByteArray datos;
        bool nulo = false;
        if (!leerPartes(instruccion, columna, true, parte, datos, nulo))
            return false;
        valor = nulo ? QVariant(QMetaType::fromType<QString>())
                     : QVariant(QString(reinterpret_cast<const QChar*>(datos.constData()),
                                        datos.size() / qsizetype(sizeof(SQLWCHAR))));
        return true;
    }
    }
}

} // namespace

bool FilasLeidas::leer(QSqlQuery& q, bool odbc, FilasLeidas& destino, QString* error) {
    // Resets a reused destination: no rows, and positioned before the first row.
    destino = FilasLeidas();
    const QSqlRecord registro = q.record();
    const int n = registro.count();
    for (int i = 0; i < n; ++i) {
        destino.m_columnas << registro.field(i).name();
        // Names and tables stay filled even when the read fails, since fallo only clears the rows.
        destino.m_tablas << registro.field(i).tableName();
    }
    // The error text is trimmed; a blank one becomes "error desconocido".
    auto fallo = [&](const QString& texto) {
        destino.m_filas.clear();
        if (error)
            *error = texto.trimmed().isEmpty() ? QStringLiteral("error desconocido") : texto.trimmed();
        return false;
    };
    // Without a handle (not ODBC, or none given by Dialecto), values come through QSqlQuery.
    SQLHANDLE instruccion = odbc ? Dialecto::instruccionOdbc(q) : nullptr;
    if (!instruccion) {
        while (q.next()) {
            QVector<QVariant> fila(n);
            for (int i = 0; i < n; ++i)
                fila[i] = q.value(i);
            destino.m_filas.append(std::move(fila));
        }
        // q.next() returns false both at the end and on an error; lastError tells them apart.
        if (q.lastError().isValid())
            return fallo(q.lastError().text());
        return true;
    }
    QVector<SQLLEN> tipos(n);
    for (int i = 0; i < n; ++i)
        if (!SQL_SUCCEEDED(SQLColAttribute(instruccion, SQLUSMALLINT(i + 1), SQL_DESC_CONCISE_TYPE, nullptr,
                                           0, nullptr, &tipos[i])))
            return fallo(diagnostico(instruccion));
    // Left uninitialized: every part is written by the driver before any of it is appended.
    QByteArray parte(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const SQLRETURN r = SQLFetch(instruccion);
        // SQL_NO_DATA after the last row, or at once for an empty result, ends the read
        // successfully.
        if (r == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(r))
            return fallo(diagnostico(instruccion));
        QVector<QVariant> fila(n);
        for (int i = 0; i < n; ++i)
            if (!leerValor(instruccion, SQLUSMALLINT(i + 1), tipos[i], parte, fila[i]))
                return fallo(diagnostico(instruccion));
        destino.m_filas.append(std::move(fila));
    }
}

bool FilasLeidas::next() {
    // The position stops one past the last row, so calls past the end stay false and never
    // overflow; the first call moves from -1 to 0.
    if (m_actual < m_filas.size())
        ++m_actual;
    return m_actual < m_filas.size();
}

QVariant FilasLeidas::value(int columna) const {
    // Out-of-range positions or columns, including before the first next(), give an invalid
    // QVariant.
    if (m_actual < 0 || m_actual >= m_filas.size() || columna < 0 || columna >= m_columnas.size())
        return QVariant();
    return m_filas[m_actual][columna];
}

QVariant FilasLeidas::value(const QString& columna) const {
    // When two names differ only in case, the first column wins.
    for (int i = 0; i < m_columnas.size(); ++i)
        if (m_columnas[i].compare(columna, Qt::CaseInsensitive) == 0)
            return value(i);
    return QVariant();
}
