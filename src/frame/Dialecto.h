#pragma once

#include "De1.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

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
    // The query (one parameter: the table's name) that gives the table's identity column; empty
    // where the engine has no such thing to ask (SQLite returns the row instead).
    static QString consultaIdentidad(Motor motor);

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

    // The greatest value of a key column, read so that the caller can hand out the next one. Run in
    // order inside a transaction, these statements leave the table locked for writing until the
    // transaction ends, so a second station waits and then reads the greater value instead of the
    // same one. Every statement but the last takes the lock; the last returns the value (null on an
    // empty table) in its first column, so a check run between them is already under the lock.
    // Table and column are names written in the program, never values typed by the operator.
    static QStringList maximoConBloqueo(Motor motor, const QString& tabla, const QString& columna);
};
