#pragma once

#include "ColumnaTexto.h"
#include "FilasLeidas.h"
#include "Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class ArchivoIni;
class Estacion;

// The data-access object: the connection C1 to the centre's shared database and one reusable
// recordset per table. It lives for the whole run.
//
// The engine follows the settings file's "Server" value (section "Control"):
//   "sqlite:" followed by a path (a Windows path of the station, e.g.
//   "sqlite:C:\Zunderbalk\ZunderbalkEVX.db") opens that embedded SQLite file, which must exist;
//   anything else is a SQL Server data source reached through ODBC (FreeTDS), login and catalog
//   fixed, the password from the settings key "Password" of section "Control" (PasswordPorDefecto
//   when missing), FreeTDS's encryption from the key "Encryption" (off, request or require; when
//   missing FreeTDS's own default). A value that would add connection-string keywords is refused.
// The connection opens at the first statement or recordset, not before; a missing "Server" value
// ("ERROR") fails there, with a message that names the data source; when the settings file itself
// is missing or unreadable, the message says so with its path. No message ever carries the
// password.
class De1 {
public:
    enum class Motor { SQLite, SqlServer };

    // What the recordsets need to know of a table: its columns (as the database spells them), their
    // declared types (lower-case names as keys) and its primary key. Cached until the next direct
    // statement (which may change the schema). An unknown table gives no columns; a description
    // that cannot be read throws, and is not cached.
    struct InfoTabla {
        QStringList columnas;
        QHash<QString, QString> tipos;
        QStringList clave;
        // The column the database numbers itself: SQL Server's identity (in the primary key or
        // not), SQLite's INTEGER PRIMARY KEY; empty when none.
        QString identidad;
    };

private:
    // Declared before the recordsets, which reach them until they are destroyed.
    QString m_nombreConexion;
    QSqlDatabase m_c1;
    // The statements prepared on C1, by their text; see preparada().
    QHash<QString, std::shared_ptr<QSqlQuery>> m_preparadas;
    QString m_server;
    QString m_archivoSqlite; // local path, SQLite only
    QString m_password;
    QString m_cifrado;            // FreeTDS's Encryption value; empty: its default
    QString m_errorConfiguracion; // why the "Server" value cannot be used; empty when it can
    bool m_sinArchivoIni = false; // the settings file cannot be read: no data source is named
    Motor m_motor = Motor::SQLite;
    bool m_configurado = false;
    int m_profundidadTransaccion = 0;
    bool m_transaccionDeshecha = false;
    QVector<Recordset*> m_escritosEnTransaccion;
    QHash<QString, InfoTabla> m_infoTablas;
    // By table, then column (lower case); see columnaTexto.
    QHash<QString, QHash<QString, ColumnaTexto>> m_anchos;

public:
    // The password of the shared database when the settings file has none.
    static constexpr const char* PasswordPorDefecto = "Gumtrel";
    static constexpr const char* Usuario = "Zunderbalk";
    static constexpr const char* Catalogo = "ZunderbalkEVX";
    // The value that marks the embedded engine in "Server".
    static constexpr const char* PrefijoSqlite = "sqlite:";
    // The values of FreeTDS's Encryption: "require" refuses a server that offers no encryption.
    static inline const QStringList ValoresCifrado = {QStringLiteral("off"), QStringLiteral("request"),
                                                      QStringLiteral("require")};

    De1();
    ~De1();
    De1(const De1&) = delete;
    De1& operator=(const De1&) = delete;

    // Main step 6: the data source from "Server" and the password setting. Does not connect; an
    // earlier connection is closed, and so are the recordsets. A "Server" value that is refused
    // fails at the first use. cifrado: FreeTDS's encryption (see cadenaOdbc); empty for its default.
    void configurar(const QString& server, const QString& password, const Estacion& estacion,
                    const QString& cifrado = QString());
    // The same with "Server", "Password" and "Encryption" of section "Control" of the settings file.
    void configurarDesdeIni(const ArchivoIni& ini, const Estacion& estacion);
    // The password setting as read from the settings file: PasswordPorDefecto when the key is
    // missing ("ERROR"); an empty value stays empty.
    static QString passwordDeAjuste(const QString& leido);
    // The encryption setting as read: empty (FreeTDS's default) when the key is missing.
    static QString cifradoDeAjuste(const QString& leido);
    // Where the connection goes, without the password: for messages.
    QString origenDatos() const;
    Motor motor() const { return m_motor; }

    // The connection, opened on first use. Throws ErrorBaseDatos when it cannot open.
    QSqlDatabase& C1();
    bool conectado() const;
    // Closes the connection (a transaction in course is rolled back); the next use opens it again.
    // Recordsets keep their fetched rows.
    //
    // A command that fails because the link to the server is lost (a diagnostic of class 08, the
    // driver's connection-dead attribute, or a trivial statement that fails right after) closes the
    // connection itself, and its ErrorBaseDatos says so (enlacePerdido). A transaction in course is
    // then gone whole (the server rolls it back when the session ends): the recordsets' rows go back
    // as after a rollback, nothing more may be written at any of its levels, and its outermost
    // confirmation throws, until the outermost level has rolled back. The same holds when a
    // rollback fails while the engine still holds the transaction open or cannot say.
    void desconectar();
    // Closes the connection and opens it again, for work that must not start on a link that may
    // have been cut meanwhile. Throws ErrorBaseDatos when it cannot open, and inside a transaction
    // (closing would end it).
    void reconectar();

    // A direct statement with bound parameters (? placeholders, in order); rows it returns are
    // discarded. Returns the number of rows it changed (-1 when the engine does not say).
    int ejecutar(const QString& sql, const QVariantList& parametros = {});
    // The first column of the first row of a query; a null QVariant when it returns no row.
    QVariant valor(const QString& sql, const QVariantList& parametros = {});

    // Several writes that stand or fall together. Nested calls join the outer transaction: only
    // the outermost confirmation commits. A rollback at any depth undoes the whole transaction at
    // once (the rows written through recordsets come back as they were before it); the outer
    // levels must then roll back as well: their confirmation throws.
    // The outermost begin takes the database's write lock at once (SQLite), waiting for another
    // station's as long as a command may, so that a save that reads before it writes does not fail
    // on its first write. A transaction the engine has already ended itself (a full disk, an I/O
    // error) counts as rolled back: deshacerTransaccion restores the rows and throws nothing, so
    // the caller reports the failure that ended it; it throws only when the rollback failed.
    void comenzarTransaccion();
    // antesDeDeshacer, when given, runs when the commit fails, before the rollback that follows
    // releases the lock (what the transaction was to own is still this station's there); it must
    // not throw.
    void confirmarTransaccion(const std::function<void()>& antesDeDeshacer = {});
    void deshacerTransaccion();
    // For a failure path: rolls back when a transaction is in course, and keeps quiet should the
    // rollback itself fail, so that the failure that stopped the work is the one reported.
    void deshacerTrasFallo() noexcept;
    bool enTransaccion() const { return m_profundidadTransaccion > 0; }

    // The ODBC connection string of a SQL Server data source (FreeTDS, DSN-less). Throws
    // ErrorBaseDatos (without the password) when server is empty or holds ';', '{', '}', '=' or a
    // control character, when the password holds '}', or when cifrado is not one of
    // ValoresCifrado (any case); the password is brace-quoted (';' and '=' in it are kept).
    // cifrado empty: no Encryption keyword, FreeTDS's default.
    static QString cadenaOdbc(const QString& server, const QString& password,
                              const QString& cifrado = QString());

    // What the recordsets need to know of a table: see InfoTabla above.
    const InfoTabla& infoTabla(const QString& tabla);
    bool existeTabla(const QString& tabla);

    // What a text column of the catalog takes (ColumnaTexto), so that a box takes no more and a save
    // refuses, naming the field, a text the column cannot hold before it writes anything: the server
    // would refuse it only with its own "would be truncated", or store "?" for the letters its code
    // page lacks. The answer is the same on both engines. Width: nVarChar(40) takes 40; a column of
    // any length (nvarchar(max), ntext, text; on SQLite, also a width no server column can declare:
    // beyond 4,000 for Unicode, 8,000 for others), one that holds no text, or one not in the table
    // takes any. Code page: SQL Server's comes from the column's collation; on SQLite a column
    // declared varchar, char or text is taken as the usual Latin collation's, 1252, as the centre's
    // server would keep it. The catalog is read once per table and connection: SQL Server's widths
    // come with the columns of an empty query, SQLite's from the type its schema declares. Throws
    // ErrorBaseDatos when it cannot be read.
    ColumnaTexto columnaTexto(const QString& tabla, const QString& columna);
    int anchoColumna(const QString& tabla, const QString& columna) {
        return columnaTexto(tabla, columna).ancho();
    }
    // Whether texto fits that column, and why not.
    ColumnaTexto::Encaje cabeEnColumna(const QString& tabla, const QString& columna, const QString& texto) {
        return columnaTexto(tabla, columna).encaje(texto);
    }

    // A failure as an ErrorBaseDatos: what was attempted, the engine's text and the data source;
    // the password is masked wherever it might appear. sentencia, when given, is named after
    // contexto; the short form of the failure (ErrorBaseDatos::breve) leaves it out.
    [[noreturn]] void fallar(const QString& contexto, const QString& detalle,
                             const QString& sentencia = QString()) const;

    // The rows of a query on C1 with its values bound, read whole, for lists that only read; the
    // values come as the engine gives them (dates as stored). Throws ErrorBaseDatos, also when a
    // row or a value cannot be read.
    FilasLeidas consulta(const QString& sql, const QVariantList& parametros = {});

    Recordset rsPersonas, rsGrupos, rsGruposPersonas, rsResponsables, rsCiudades, rsDocumentos, rsUsuarios,
        rsExamenes, rsPreguntas, rsRespuestas, rsCarpetas, rsDetalleExamenes, rsResultados, rsItems,
        rsConfiguracion, rsMaxCodigoExamen;

private:
    friend class Recordset;
    // Every statement of the program is prepared here, so each carries the command time-out;
    // false (the driver's error in q) when it cannot be prepared.
    bool preparar(QSqlQuery& q, const QString& sql);
    // The statement sql prepared on C1, forward-only, kept for the life of the connection so that
    // a run of saves does not parse the same text again for every row. The caller binds every
    // value by position, reads what it returns and finishes it before it runs another statement of
    // the same text (an unfinished one holds its locks); readers take every row at once, so no
    // statement is ever run again under its own reader. Throws ErrorBaseDatos (contexto and the
    // driver's text) when sql cannot be prepared.
    std::shared_ptr<QSqlQuery> preparada(const QString& sql, const QString& contexto);
    void olvidarPreparadas();
    // Every remaining row of q, which ran sql; throws ErrorBaseDatos when one cannot be read.
    FilasLeidas leidas(QSqlQuery& q, const QString& sql);
    // A forward-only query on db, prepared with its parameters bound and executed; throws
    // ErrorBaseDatos naming que ("la consulta", "la instrucción") and the SQL text.
    // conservar: the statement is one of the kept ones (preparada()); the caller finishes it.
    std::shared_ptr<QSqlQuery> ejecutada(QSqlDatabase& db, const QString& sql, const QVariantList& parametros,
                                         const QString& que, bool conservar = false);
    // A recordset that writes inside a transaction keeps its rows as they were before the first
    // write, so a rollback can put them back.
    void anotarEscritura(Recordset* rs);
    void olvidar(Recordset* rs);
    // After a rollback inside a nested transaction nothing may be written until the outermost
    // level has rolled back too: the writes would no longer belong to a transaction.
    void verificarEscritura() const;
    void terminarTransaccion(bool confirmar, const std::function<void()>& antesDeDeshacer = {});
    // Rolls back on C1; closes the connection when that fails and the transaction is still open or
    // nobody can say.
    void deshacerEnMotor();
    // A command on C1 failed: q is its statement (when there is one) and detalle the driver's text
    // (empty: q's or the connection's last error). When the link is lost, the connection is closed
    // first (cerrarEnlace) and the failure says so.
    [[noreturn]] void fallarComando(const QString& contexto, QSqlQuery* q, const QString& detalle,
                                    const QString& sentencia = QString());
    [[noreturn]] void lanzar(const QString& contexto, const QString& detalle, const QString& sentencia,
                             bool enlacePerdido) const;
    // Whether the link to the server is lost; q, when given, is finished on the way.
    bool enlacePerdido(QSqlQuery* q);
    // Closes the connection, keeping the transaction's levels open as rolled back.
    void cerrarEnlace();
    // Whether the engine still holds a transaction open on C1; nothing when it cannot be asked.
    std::optional<bool> transaccionAbiertaEnMotor();
    QVector<Recordset*> todos();
};

// The configuration table and the result items, on recordsets kept open for the run (a snapshot:
// rows other programs change later in the run are not seen, rows written here are).
// LeerConfiguracion never fails: empty for an empty name, a missing row, a null value, or any
// failure (no connection included).
QString LeerConfiguracion(De1& de1, const QString& item);
// The same for a caller that must not take a failure for a missing setting: nothing when the
// table cannot be read (*error, when given, says why); an empty text for an empty name, a missing
// row or a null value.
std::optional<QString> LeerConfiguracionComprobada(De1& de1, const QString& item, QString* error = nullptr);
// Sets the Valor of the item's row, adding the row when missing; nothing for an empty name.
void GuardarConfiguracion(De1& de1, const QString& item, const QString& valor);
// A check-then-insert on a table: opens rs on its whole base table, read under the check's lock
// (Dialecto::tablaBloqueada), and makes current the first row whose columna equals valor (text
// compared without regard to case), adding it with that column and otrasColumnas set when there is
// none. To be called inside a transaction, which keeps the lock until it ends. Throws
// ErrorBaseDatos.
void BuscarOAgregarConBloqueo(De1& de1, Recordset& rs, const QString& columna, const QString& valor,
                              const QVariantMap& otrasColumnas = {});
// The CodigoItem of a description, adding the row first when missing. A description missing from
// the kept copy is looked for again in the table, under the write lock, before it is added (the
// kept copy is then read anew): two stations never add it twice.
qint32 CodigoDeItem(De1& de1, const QString& descripcion);

// The schema upgrade that creates Grupos and GruposPersonas, by the configuration item
// "DBVersionVantorDesk". A table already there only gets the columns it lacks.
void ActualizarBase(De1& de1);
