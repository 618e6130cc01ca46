#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A stand-in for SQL Server that the tests start themselves: it listens on 127.0.0.1 on a free port,
// speaks TDS 7.4 to the FreeTDS ODBC driver (no encryption, login, SQL batches, RPC calls as the
// driver sends them for prepared statements, transaction requests, attention) and runs what it
// receives on an SQLite file, translating the SQL Server forms the program sends (lock hints,
// SCOPE_IDENTITY(), the catalog views it reads, IDENTITY, SET statements).
//
// Where the program depends on SQL Server's behaviour it behaves the same: a connection gets at
// most TEXTSIZE bytes (4,096 until a SET TEXTSIZE) of an image or ntext value, nVarChar columns hold
// any letter (text parameters in a single-byte code page are converted by the driver to the
// collation's code page, 1252) while varchar, char and text columns keep that code page (a letter
// outside it is stored as "?", without a word), NOCOUNT is off, and the driver sees the base table of image
// and ntext columns as the server gives it. Only the login Usuario with the given password gets in.
//
// It stops when destroyed, and by itself after limiteSegundos, so a test that hangs cannot keep it.
// Every request is logged (registro()) for the assertions on what the program sent; with the
// environment variable TREVIMO_TDS_REGISTRO naming a file, the log is appended to it at the end.
class ServidorTds {
public:
    ServidorTds(const QString& archivoSqlite, const QString& usuario, const QString& password,
                int limiteSegundos = 300);
    ~ServidorTds();
    ServidorTds(const ServidorTds&) = delete;
    ServidorTds& operator=(const ServidorTds&) = delete;

    // The port it listens on (127.0.0.1); 0 when it could not start.
    int puerto() const { return m_puerto; }
    // The "Server" value of the settings file that reaches it through FreeTDS.
    QString servidor() const;

    // Each request as text: "batch: <sql>", "rpc <procedure>: <sql> [<values>] {<declaration>}",
    // "tm: begin|commit|rollback",
    // "attention", "login <user> <database>", "error: <text>".
    QStringList registro() const;
    void borrarRegistro();
    // Requests whose text contains fragmento (without regard to case).
    QStringList pedidos(const QString& fragmento) const;
    int conexionesAbiertas() const { return m_abiertas.load(); }
    // New connections start with NOCOUNT on, as on a server or login configured so ("user options"):
    // row counts then come back only after a SET NOCOUNT OFF.
    void sinCuentaAlEntrar(bool si) { m_sinCuentaAlEntrar = si; }
    // For the connections opened from then on, the catalog of an older centre whose identity
    // columns carry no PRIMARY KEY constraint: the catalog views name no primary key for them
    // (they still number their rows).
    void identidadesSinClavePrimaria(bool si) { m_identidadesSinClave = si; }
    // Requests whose text (as registro() gives it: "tm: rollback", "batch: SELECT @@TRANCOUNT")
    // contains one of the fragments (without regard to case) fail with an error instead of running,
    // as on a server whose session has gone wrong. With deshacer, the refusal first rolls back the
    // session's transaction, as the server does after an error that dooms it (and a transaction
    // request of a session that holds none is not refused). SELECT @@TRANCOUNT
    // itself answers 1 while the session holds a transaction, else 0.
    void rechazar(const QStringList& fragmentos, bool deshacer = false);
    // Going away and coming back on the same port: detener() stops listening and drops every live
    // connection (what they held uncommitted is rolled back); reanudar() listens again, false when
    // the port cannot be taken again.
    void detener();
    bool reanudar();
    // The next transaction request whose text contains fragmento ("tm: commit") drops its
    // connection without an answer: before it runs, or after (a commit then stands, unknown to the
    // client).
    void cortarEn(const QString& fragmento, bool trasEjecutar);

private:
    friend class ConexionTds;
    void anotar(const QString& texto);
    bool rechazado(const QString& texto) const;
    bool deshacerAlRechazar() const;
    // Whether a request is to be cut now (taken once).
    bool cortar(const QString& texto, bool ejecutado);
    bool escuchar(int puerto);
    void aceptar();

    QString m_archivo;
    QString m_usuario;
    QString m_password;
    int m_escucha = -1;
    int m_puerto = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_pausa{false};
    std::atomic<int> m_abiertas{0};
    std::atomic<bool> m_sinCuentaAlEntrar{false};
    std::atomic<bool> m_identidadesSinClave{false};
    std::thread m_aceptador;
    std::mutex m_mutex;
    std::vector<std::thread> m_conexiones;
    std::vector<int> m_sockets;
    mutable std::mutex m_mutexRegistro;
    QStringList m_registro;
    QStringList m_rechazos;
    bool m_deshacerAlRechazar = false;
    QString m_corte;
    bool m_corteTras = false;
    std::chrono::steady_clock::time_point m_limite;
};
