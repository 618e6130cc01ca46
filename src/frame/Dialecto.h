#pragma once

#include "De1.h"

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

    // INSERT of the given columns (all placeholders) that returns the columns devolver.
    static QString insertar(Motor motor, const QString& tablaEscapada, const QStringList& columnasEscapadas,
                            const QStringList& devolverEscapadas);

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
    // same one. The last statement returns the value (null on an empty table) in its first column.
    // Table and column are names written in the program, never values typed by the operator.
    static QStringList maximoConBloqueo(Motor motor, const QString& tabla, const QString& columna);
};
