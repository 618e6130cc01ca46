#pragma once

#include "De1.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class Estacion;
class EstacionTemporal;

// A station's embedded database for a test, built from share/:
//   SoloEsquema     esquema-sqlite.sql (the shared tables, empty; no Grupos tables)
//   Demo            + demo-datos.sql (documents, cities, users, responsibles, 12 persons, exam 1
//                     with 5 questions, configuration items)
//   DemoConGrupos   + ActualizarBase (creates Grupos, GruposPersonas, level "2") + demo-grupos.sql
//                     (groups 1 and 2 with members)
// The file is "C:\Zunderbalk\ZunderbalkEVX.db" of the station (servidor() gives the settings value
// that names it), replaced when it exists. de1() is configured on it, not yet connected.
//
//     EstacionTemporal est;
//     BaseDemo base(est.estacion(), BaseDemo::Contenido::DemoConGrupos);
//     QCOMPARE(base.contar("GruposPersonas", "Grupo = ?", {1}), 5);
//
// Every helper throws ErrorBaseDatos on failure (Qt Test reports it as a failed test).
class BaseDemo {
public:
    enum class Contenido { SoloEsquema, Demo, DemoConGrupos };

    static constexpr const char* RutaWindows = "C:\\Zunderbalk\\ZunderbalkEVX.db";

    explicit BaseDemo(const Estacion& estacion, Contenido contenido = Contenido::DemoConGrupos,
                      const QString& password = QString::fromLatin1(De1::PasswordPorDefecto));
    // With a temporary station of its own (estacionTemporal()).
    explicit BaseDemo(Contenido contenido = Contenido::DemoConGrupos);
    ~BaseDemo();

    De1& de1() { return *m_de1; }
    // The "Server" value of the settings file that names this database.
    static QString servidor() { return QStringLiteral("sqlite:") + QLatin1String(RutaWindows); }
    QString archivo() const { return m_archivo; }
    // Only with the constructor that made its own station; null otherwise.
    EstacionTemporal* estacionTemporal() { return m_propia.get(); }

    // A file of share/ by name ("demo-grupos.sql").
    static QString enShare(const QString& nombre);
    // Runs a SQL file (a path, or a name of share/) or a SQL text on de1().
    void ejecutarArchivo(const QString& rutaONombre);
    void ejecutarSql(const QString& texto);

    // Rows of a table, optionally with a condition ("Grupo = ?") and its bound values.
    int contar(const QString& tabla, const QString& condicion = QString(),
               const QVariantList& parametros = {});
    // The first column of the first row of a query (null when no row).
    QVariant valor(const QString& sql, const QVariantList& parametros = {});
    // Inserts one row (column -> value, all bound) and returns the key the database gave it
    // (the row id: the auto-numbered key of the tables that have one).
    QVariant insertar(const QString& tabla, const QVariantMap& columnas);
    // Declares a text column of a table anew ("nVarChar(30)"), as another centre's catalog has it;
    // the rows stay. Leaves de1() disconnected, so that it reads the schema again.
    void declararColumna(const QString& tabla, const QString& columna, const QString& tipo);

private:
    void construir(const Estacion& estacion, Contenido contenido, const QString& password);

    std::unique_ptr<EstacionTemporal> m_propia;
    std::unique_ptr<De1> m_de1;
    QString m_archivo;
};
