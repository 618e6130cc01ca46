#pragma once

#include "Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class ArchivoIni;
class Estacion;

// The data-access object: the connection C1 to the centre's shared database and one reusable
// recordset per table. It lives for the whole run.
//
// The engine follows the settings file's "Server" value (section "Control"):
//   "sqlite:" followed by a path (a Windows path of the station, e.g.
//   "sqlite:C:\Zunderbalk\ZunderbalkEVX.db") opens that embedded SQLite file;
//   anything else is a SQL Server data source reached through ODBC (FreeTDS), login and catalog
//   fixed, the password from the settings key "Password" of section "Control" (its default when
//   missing). A value that would add connection-string keywords is refused.
// The connection opens at the first statement or recordset, not before.
class De1 {
public:
    enum class Motor { SQLite, SqlServer };

    De1();
    ~De1();
    De1(const De1&) = delete;
    De1& operator=(const De1&) = delete;

    // Main step 6: the data source from "Server" and the password setting. Does not connect.
    void configurar(const QString& server, const QString& password, const Estacion& estacion);
    // Where the connection goes, without the password: for messages.
    QString origenDatos() const;
    Motor motor() const { return m_motor; }

    // The connection, opened on first use. Throws ErrorBaseDatos when it cannot open.
    QSqlDatabase& C1();

    // A direct statement with bound parameters; rows it returns are discarded.
    void ejecutar(const QString& sql, const QVariantList& parametros = {});

    // Several writes that stand or fall together. Nested calls join the outer transaction.
    void comenzarTransaccion();
    void confirmarTransaccion();
    void deshacerTransaccion();

    Recordset rsPersonas, rsGrupos, rsGruposPersonas, rsResponsables, rsCiudades, rsDocumentos, rsUsuarios,
        rsExamenes, rsPreguntas, rsRespuestas, rsCarpetas, rsDetalleExamenes, rsResultados, rsItems,
        rsConfiguracion, rsMaxCodigoExamen;

private:
    QString m_nombreConexion;
    QString m_cadena;       // without the password
    QString m_password;
    Motor m_motor = Motor::SQLite;
    int m_profundidadTransaccion = 0;
    bool m_configurado = false;
};

// The configuration table and the result items, on recordsets kept open for the run.
QString LeerConfiguracion(De1& de1, const QString& item);
void GuardarConfiguracion(De1& de1, const QString& item, const QString& valor);
qint32 CodigoDeItem(De1& de1, const QString& descripcion);

// The schema upgrade that creates Grupos and GruposPersonas.
void ActualizarBase(De1& de1);
