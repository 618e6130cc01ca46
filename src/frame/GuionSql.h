#pragma once

#include <QString>
#include <QStringList>

class De1;

// A SQL file of our own (the schema and demo data in share/) run statement by statement: the
// station builder and the tests use it. Statements end with ';' outside quotes; "--" comments and
// blank statements are dropped. Values stay inside the file's own text: nothing is spliced in.
class GuionSql {
public:
    static QStringList dividir(const QString& texto);
    // Runs every statement of the text in one transaction; throws ErrorBaseDatos (nothing applied).
    static void ejecutar(De1& de1, const QString& texto);
    // The same for a file (UTF-8); throws ErrorBaseDatos when it cannot be read.
    static void ejecutarArchivo(De1& de1, const QString& ruta);
};
