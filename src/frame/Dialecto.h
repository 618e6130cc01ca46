#pragma once

#include "De1.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// What differs between the two engines, kept in one place: the auto-numbered key, text columns,
// how an insert hands back what it stored, and how dates and flags travel.
//
// SQLite keeps a date as the text "yyyy-MM-dd HH:mm:ss" (the form its date functions read) and a
// flag as 0/1 in a column declared BIT; values come back converted by the declared type of their
// column, so callers see QDateTime and bool on either engine.
class Dialecto {
public:
    using Motor = De1::Motor;

    // "INTEGER PRIMARY KEY AUTOINCREMENT" / "Int Primary Key IDENTITY".
    static QString claveAutonumerica(Motor motor);
    // A text column of at most largo characters; on SQLite compared without regard to case, as
    // the server does.
    static QString texto(Motor motor, int largo);

    // An INSERT of the given columns (all placeholders) and, where the engine can say, the
    // columns devolver of the row it stored, as the first result set with columns. SQLite says it
    // with RETURNING. SQL Server refuses OUTPUT on a table with a trigger, so the row is read back
    // in the same batch by its identity column (identidadEscapada) and SCOPE_IDENTITY(), which
    // the table's triggers do not move; a table without one assigns nothing and is not read back.
    struct Insercion {
        QString sql;
        bool devuelveFila = false;
    };
    static Insercion insertar(Motor motor, const QString& tablaEscapada, const QStringList& columnasEscapadas,
                              const QStringList& devolverEscapadas, const QString& identidadEscapada);
    // The program's own query for a table's description: one row per column, in order, with its
    // name, its declared type (lower case on SQL Server: the base type's name), 1 for the column
    // the database numbers itself (SQL Server's identity, whether or not it is in the primary key;
    // SQLite's INTEGER PRIMARY KEY, which stands for the row id) and its place in the primary key
    // (0 when not in it). No row: no such table.
    // The parameters are the table's name, as many times as parametros says.
    struct Descripcion {
        QString sql;
        int parametros = 1;
    };
    static Descripcion descripcionTabla(Motor motor);
    // SQL Server's query for the code page of each column of a table that has a collation: its
    // name and the collation's code page (0 when the server names none). The parameter is the
    // table's name.
    static QString paginasCodigos();

    // Statements run once on every new connection, before anything else: SQL Server hands back
    // at most its default TEXTSIZE (4,096 bytes) of a picture or a long text unless told otherwise,
    // and with NOCOUNT on (a server's or a login's default) every row count reads -1, so the checks
    // on them would pass silently. Empty for SQLite.
    static QStringList ajustesConexion(Motor motor);

    // The values of a prepared statement, bound by position, as paraBase() gives them. On SQL
    // Server they go straight to the ODBC statement: Qt binds every text of a FreeTDS connection
    // as single-byte VARCHAR, which the driver converts to the database's code page and so cannot
    // carry a name outside it; bound here, text travels as Unicode (SQL_WVARCHAR). The returned
    // object holds the buffers the driver reads when the statement runs: keep it until exec()
    // has returned. False (with nothing bound) when the driver refuses a value.
    class Enlace {
    public:
        bool ok = true;

    private:
        friend class Dialecto;
        QVector<QByteArray> m_datos;
        QByteArray m_indicadores;
    };
    static std::unique_ptr<Enlace> enlazar(Motor motor, QSqlQuery& consulta, const QVariantList& valores);
    // The ODBC statement handle of a prepared query (SQLHSTMT); null for another driver.
    static void* instruccionOdbc(QSqlQuery& consulta);
    // Whether an ODBC connection says it has lost its link to the server: a diagnostic of class 08
    // on the failed statement (when given) or on the connection, or the driver's connection-dead
    // attribute. False for another driver. To be asked right after the failure, before anything
    // else runs on those handles (which clears their diagnostics).
    static bool enlaceOdbcPerdido(QSqlDatabase& db, QSqlQuery* consulta);
    // Puts an ODBC connection back in autocommit mode, as a rollback that went through would have
    // left it (the driver keeps it in manual mode when the rollback fails). False when it cannot.
    static bool autocommitOdbc(QSqlDatabase& db);

    // A command waits at most this long for a lock or a busy server, so that no screen hangs.
    static constexpr int EsperaComandoSegundos = 30;
    // Sets that limit on a prepared statement. SQLite has it on the connection (its busy time-out);
    // an ODBC statement carries its own. False when the driver refuses it.
    static bool limitarEspera(Motor motor, QSqlQuery& consulta);

    // A value as it is bound for the engine.
    static QVariant paraBase(Motor motor, const QVariant& valor);
    // A value as the engine gave it, converted by its column's declared type (lower case; empty
    // when unknown).
    static QVariant desdeBase(Motor motor, const QVariant& valor, const QString& tipoDeclarado);

    // SQLite's date text.
    static QString textoFecha(const QDateTime& fecha);
    static QDateTime fechaDeTexto(const QString& texto);

    // The table as a check names it when what the check finds must still hold at the commit: a
    // check-then-insert (a count, a lookup by name), so that two stations cannot both find nothing
    // and both insert, or a check that rows are still there (another station's deletion waits).
    // SQL Server: with the hints that keep what the check read, and the gap where the row would go,
    // locked until the transaction ends; the other station's check waits there. SQLite: the bare
    // name; the transaction took the database's write lock when it began, before the check. Only
    // inside a transaction does it lock anything. The table is a name written in the program, never
    // a value typed by the operator.
    static QString tablaBloqueada(Motor motor, const QString& tabla);

    // The greatest value of a key column, read so that the caller can hand out the next one. Run in
    // order inside a transaction, these statements leave the table locked for writing until the
    // transaction ends, so a second station waits and then reads the greater value instead of the
    // same one. Every statement but the last takes the lock; the last returns the value (null on an
    // empty table) in its first column, so a check run between them is already under the lock.
    // Table and column are names written in the program, never values typed by the operator.
    static QStringList maximoConBloqueo(Motor motor, const QString& tabla, const QString& columna);

    // A statement (one parameter: the key's value) that takes the write lock of a table's row by
    // its key until the transaction ends, so that a station that then reads the row and writes it
    // (or adds it) keeps a second one waiting until it commits. It holds when the row is missing
    // as well: the second station cannot add it meanwhile. Table and column are names written in
    // the program.
    static QString bloqueoDeFila(Motor motor, const QString& tabla, const QString& columnaClave);
};
