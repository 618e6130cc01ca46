#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// The rows of a query, read whole the moment it ran, and walked like a forward-only query:
// next() moves to the following row (false past the last), value(i) gives the current row's
// column i.
//
// Every reader of the program takes its rows through leer(): on SQL Server the ODBC statement is
// read directly, text as wide characters (SQL_C_WCHAR) in as many parts as it takes, so accented
// text that fills its column, or a long text followed by another column, comes back whole. Qt's own
// reading of a FreeTDS connection takes text as narrow characters into a buffer of the column's
// width plus one byte; UTF-8 text that overruns it comes back null. A value that cannot be fetched
// fails the whole read: it never comes back null or empty.
class FilasLeidas {
public:
    // Every remaining row of q, which has run (its current result set, on SQL Server read through
    // the statement handle when odbc). False with the driver's text in *error when a row or a
    // value cannot be fetched; the rows read until then are dropped.
    static bool leer(QSqlQuery& q, bool odbc, FilasLeidas& destino, QString* error);

    bool next();
    QVariant value(int columna) const;
    // By the column's name, without regard to case; null when there is no such column.
    QVariant value(const QString& columna) const;
    int cantidadColumnas() const { return int(m_columnas.size()); }
    int cantidadFilas() const { return int(m_filas.size()); }
    // As the driver names them; a column's table may be empty.
    const QStringList& columnas() const { return m_columnas; }
    const QStringList& tablas() const { return m_tablas; }
    const QVector<QVector<QVariant>>& filas() const { return m_filas; }

private:
    QStringList m_columnas;
    QStringList m_tablas;
    QVector<QVector<QVariant>> m_filas;
    int m_actual = -1;
};
