#pragma once

#include <QString>

class QSqlDatabase;

// Runs a file of SQL statements (the schema and demo data under share/) on a connection, one
// statement at a time: statements end with ";" outside quotes; "--" comments are skipped.
// Throws ErrorBaseDatos naming the statement that failed.
void EjecutarScriptSql(QSqlDatabase& db, const QString& texto);
void EjecutarArchivoSql(QSqlDatabase& db, const QString& rutaLocal);
