#include "De1.h"

#include "ArchivoIni.h"
#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cerrno>

namespace {

QAtomicInt g_conexiones;

const QString kSinServidor = QStringLiteral("ERROR");

bool esSqlite(const QString& server) {
    return server.startsWith(QLatin1String(De1::PrefijoSqlite), Qt::CaseInsensitive);
}

// Why the settings file cannot be read, with its path; empty when it can.
QString archivoIniIlegible(const ArchivoIni& ini) {
    const ArchivoExterno::Lectura lectura = ini.leer();
    if (lectura.leido())
        return QString();
    const QString ruta = QDir::toNativeSeparators(ini.ruta());
    if (lectura.error == ENOENT)
        return QStringLiteral("no existe el archivo de configuración \"%1\"").arg(ruta);
    return QStringLiteral("no se puede leer el archivo de configuración \"%1\" (%2)")
        .arg(ruta, lectura.motivo);
}

QString enTexto(const QSqlError& e) {
    QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("error desconocido") : t;
}

// A failed connection about which FreeTDS says nothing but that it failed (its message 20002, and
// the driver manager's "Unable to connect to data source"): what it does when it turns down a
// server before the login. A server it cannot reach, a login the server refused or a link closed
// after the pre-login each add a message of their own.
bool sinOtraCausa(const QSqlError& e) {
    if (e.nativeErrorCode() != QLatin1String("20002"))
        return false;
    static const QRegularExpression origen(QStringLiteral("\\[FreeTDS\\]\\[SQL Server\\]"));
    for (const QString& mensaje : e.databaseText().split(origen, Qt::SkipEmptyParts)) {
        const QString t = mensaje.trimmed();
        if (t != QLatin1String("Unable to connect to data source") &&
            t != QLatin1String("Adaptive Server connection failed"))
            return false;
    }
    return true;
}

} // namespace

De1::De1()
    : m_nombreConexion(QStringLiteral("De1.C1.%1").arg(g_conexiones.fetchAndAddRelaxed(1) + 1)),
      rsPersonas(*this, QStringLiteral("Personas")), rsGrupos(*this, QStringLiteral("Grupos")),
      rsGruposPersonas(*this, QStringLiteral("GruposPersonas")),
      rsResponsables(*this, QStringLiteral("Responsables"), QStringLiteral("Select * From Responsables")),
      rsCiudades(*this, QStringLiteral("Ciudades")),
      rsDocumentos(*this, QStringLiteral("Documentos"),
                   QStringLiteral("Select * From Documentos order by DescripcionDocumento")),
      rsUsuarios(*this, QStringLiteral("Usuarios")), rsExamenes(*this, QStringLiteral("Examenes")),
      rsPreguntas(*this, QStringLiteral("Preguntas")), rsRespuestas(*this, QStringLiteral("Respuestas")),
      rsCarpetas(*this, QStringLiteral("Carpetas")),
      rsDetalleExamenes(*this, QStringLiteral("DetalleExamenes"),
                        QStringLiteral("Select * From DetalleExamenes")),
      rsResultados(*this, QStringLiteral("Resultados"), QStringLiteral("Select * From Resultados")),
      rsItems(*this, QStringLiteral("Items"), QStringLiteral("Select * From Items")),
      rsConfiguracion(*this, QStringLiteral("Configuracion"), QStringLiteral("Select * From Configuracion")),
      // Read-only: no base table.
      rsMaxCodigoExamen(*this, QString(), QStringLiteral("select max(codigoexamen) as Max from examenes")) {}

De1::~De1() {
    m_escritosEnTransaccion.clear();
    desconectar();
}

QString De1::passwordDeAjuste(const QString& leido) {
    return leido == kSinServidor ? QString::fromLatin1(PasswordPorDefecto) : leido;
}

QString De1::cifradoDeAjuste(const QString& leido) {
    return leido == kSinServidor ? QString() : leido.trimmed();
}

void De1::configurarDesdeIni(const ArchivoIni& ini, const Estacion& estacion) {
    const QString server = ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Server"));
    configurar(server, passwordDeAjuste(ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Password"))),
               estacion,
               cifradoDeAjuste(ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Encryption"))));
    // Without its settings file the station names no data source at all: a missing key and a
    // server called "ERROR" would send the operator looking in the wrong place.
    if (server == kSinServidor) {
        const QString ilegible = archivoIniIlegible(ini);
        if (!ilegible.isEmpty()) {
            m_errorConfiguracion = ilegible;
            m_sinArchivoIni = true;
        }
    }
}

void De1::configurar(const QString& server, const QString& password, const Estacion& estacion,
                     const QString& cifrado) {
    desconectar();
    // Rows fetched from another data source mean nothing on this one.
    for (Recordset* rs : todos())
        rs->cerrar();
    m_server = server;
    m_password = password;
    m_cifrado = cifrado;
    m_archivoSqlite.clear();
    m_errorConfiguracion.clear();
    m_sinArchivoIni = false;
    m_infoTablas.clear();
    m_anchos.clear();
    m_configurado = true;
    if (esSqlite(server)) {
        m_motor = Motor::SQLite;
        const QString ruta = server.mid(int(qstrlen(PrefijoSqlite))).trimmed();
        if (ruta.isEmpty())
            m_errorConfiguracion =
                QStringLiteral("el valor \"Server\" no indica el archivo de la base de datos");
        else
            m_archivoSqlite = estacion.aLocal(ruta);
    } else {
        m_motor = Motor::SqlServer;
        if (server.trimmed().isEmpty() || server == kSinServidor) {
            m_errorConfiguracion = QStringLiteral("falta la clave \"Server\" de la sección \"Control\" del "
                                                  "archivo de configuración");
        } else {
            try {
                cadenaOdbc(server, password, cifrado);
            } catch (const ErrorBaseDatos& e) {
                m_errorConfiguracion = e.mensaje();
            }
        }
    }
}

QString De1::origenDatos() const {
    if (!m_configurado)
        return QStringLiteral("(sin configurar)");
    if (m_sinArchivoIni)
        return QStringLiteral("ninguno");
    if (m_motor == Motor::SQLite)
        return QStringLiteral("SQLite \"%1\" (Server=%2)").arg(m_archivoSqlite, m_server);
    return QStringLiteral("SQL Server \"%1\", base %2, usuario %3 (ODBC FreeTDS)")
        .arg(m_server, QLatin1String(Catalogo), QLatin1String(Usuario));
}

QString De1::cadenaOdbc(const QString& server, const QString& password, const QString& cifrado) {
    const QString s = server.trimmed();
    if (s.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("El servidor de la base de datos está vacío."));
    for (const QChar c : s) {
        if (c == u';' || c == u'{' || c == u'}' || c == u'=' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw ErrorBaseDatos(
                QStringLiteral("El servidor de la base de datos \"%1\" contiene caracteres no "
                               "permitidos (; { } = o de control).")
                    .arg(s));
    }
    // The password travels brace-quoted, so ';' and '=' stay part of it. FreeTDS ends a braced
    // value at the first '}' and does not undo a doubled one: a '}' can never reach the server as
    // typed, and what follows it would be read as further keywords. The message must not show it.
    if (password.contains(u'}'))
        throw ErrorBaseDatos(QStringLiteral("La contraseña de la base de datos (clave \"Password\" de la "
                                            "sección \"Control\") contiene el carácter }, que la "
                                            "conexión no admite."));
    QString texto = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;UID=%3;PWD={%4};TDS_Version=7.4;"
                                   "ClientCharset=UTF-8")
                        .arg(s, QLatin1String(Catalogo), QLatin1String(Usuario), password);
    // Without the setting FreeTDS decides, as it always has.
    if (!cifrado.isEmpty()) {
        const QString nivel = cifrado.trimmed().toLower();
        if (!ValoresCifrado.contains(nivel))
            throw ErrorBaseDatos(QStringLiteral("El valor \"%1\" de la clave \"Encryption\" de la sección "
                                                "\"Control\" no es válido (off, request o require).")
                                     .arg(cifrado));
        texto += QStringLiteral(";Encryption=") + nivel;
    }
    return texto;
}

void De1::fallar(const QString& contexto, const QString& detalle, const QString& sentencia) const {
    lanzar(contexto, detalle, sentencia, false);
}

void De1::lanzar(const QString& contexto, const QString& detalle, const QString& sentencia,
                 bool enlacePerdido) const {
    const QString origen = QStringLiteral(" [origen de datos: %1]").arg(origenDatos());
    const QString causa = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");
    QString texto = enlacePerdido ? causa + QStringLiteral(". ") + contexto : contexto;
    if (!sentencia.isEmpty())
        texto += QStringLiteral(" \"%1\"").arg(sentencia);
    if (!detalle.isEmpty())
        texto += QStringLiteral(": ") + detalle;
    texto += origen;
    // What the operator is asked about names the cause and the driver's text, not the statement.
    QString breve = enlacePerdido ? causa : contexto;
    if (!detalle.isEmpty())
        breve += QStringLiteral(": ") + detalle;
    breve += origen;
    // The driver's text should never hold the password; should one ever echo it, it is masked. A
    // very short one is not searched for: masking single letters would garble the message and
    // show where they are.
    if (m_password.size() >= 4) {
        texto.replace(m_password, QStringLiteral("***"));
        breve.replace(m_password, QStringLiteral("***"));
    }
    throw ErrorBaseDatos(texto, breve, enlacePerdido);
}

void De1::fallarComando(const QString& contexto, QSqlQuery* q, const QString& detalle,
                        const QString& sentencia) {
    const QString texto = !detalle.isEmpty() ? detalle
                          : q                ? enTexto(q->lastError())
                                             : enTexto(m_c1.lastError());
    const bool perdido = enlacePerdido(q);
    if (perdido)
        cerrarEnlace();
    lanzar(contexto, texto, sentencia, perdido);
}

bool De1::enlacePerdido(QSqlQuery* q) {
    // An embedded file has no link to lose.
    if (m_motor != Motor::SqlServer || !m_c1.isValid() || !m_c1.isOpen())
        return false;
    if (Dialecto::enlaceOdbcPerdido(m_c1, q))
        return true;
    // After a link is cut the driver does not always say so: a later command may fail only with
    // "Invalid cursor state" or "Could not change transaction status". A trivial statement tells;
    // the failed one is finished first, so that the connection has no rows pending.
    if (q)
        q->finish();
    QSqlQuery prueba(m_c1);
    prueba.setForwardOnly(true);
    const bool responde = preparar(prueba, QStringLiteral("SELECT 1")) && prueba.exec();
    prueba.finish();
    return !responde;
}

void De1::cerrarEnlace() {
    // The server rolls back whatever the session held open when it ends; the levels still open
    // learn it as after a rollback, until the outermost one ends.
    const int profundidad = m_profundidadTransaccion;
    desconectar();
    m_profundidadTransaccion = profundidad;
    m_transaccionDeshecha = profundidad > 0;
}

QSqlDatabase& De1::C1() {
    if (m_c1.isValid() && m_c1.isOpen())
        return m_c1;
    if (!m_configurado)
        fallar(QStringLiteral("No se puede abrir la base de datos"),
               QStringLiteral("la conexión no está configurada"));
    if (!m_errorConfiguracion.isEmpty())
        fallar(QStringLiteral("No se puede abrir la base de datos"), m_errorConfiguracion);
    if (!m_c1.isValid()) {
        if (m_motor == Motor::SQLite) {
            // The driver would create an empty file: a mistyped path must fail, not start anew.
            if (!QFileInfo(m_archivoSqlite).isFile())
                fallar(QStringLiteral("No se puede abrir la base de datos"),
                       QStringLiteral("no existe el archivo \"%1\"").arg(m_archivoSqlite));
            m_c1 = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nombreConexion);
            m_c1.setDatabaseName(m_archivoSqlite);
            // Other programs may hold the file: wait as long as a command may take.
            m_c1.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Dialecto::EsperaComandoSegundos * 1000));
        } else {
            m_c1 = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_nombreConexion);
            m_c1.setDatabaseName(cadenaOdbc(m_server, m_password, m_cifrado));
            m_c1.setConnectOptions(
                QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=15"));
        }
    }
    if (!m_c1.open()) {
        QString detalle = enTexto(m_c1.lastError());
        // FreeTDS only says that the connection failed: a server that offers no encryption is
        // refused before the login, and the operator must learn that the setting asked for it.
        // Any other failure (no server there, a link cut, a login refused) names its own cause.
        if (m_motor == Motor::SqlServer &&
            m_cifrado.compare(QLatin1String("require"), Qt::CaseInsensitive) == 0 &&
            sinOtraCausa(m_c1.lastError()))
            detalle += QStringLiteral(" (la configuración exige una conexión cifrada, Encryption=require: "
                                      "un servidor que no ofrece cifrado no la acepta)");
        fallar(QStringLiteral("No se puede abrir la base de datos"), detalle);
    }
    for (const QString& ajuste : Dialecto::ajustesConexion(m_motor)) {
        QSqlQuery q(m_c1);
        // A scrollable statement would make the ODBC driver open a server cursor for a SET.
        q.setForwardOnly(true);
        if (!q.exec(ajuste)) {
            const QString detalle = enTexto(q.lastError());
            q = QSqlQuery();
            desconectar();
            fallar(QStringLiteral("No se puede preparar la conexión con \"%1\"").arg(ajuste), detalle);
        }
    }
    return m_c1;
}

bool De1::conectado() const {
    return m_c1.isValid() && m_c1.isOpen();
}

QVector<Recordset*> De1::todos() {
    return {&rsPersonas,   &rsGrupos,   &rsGruposPersonas, &rsResponsables,   &rsCiudades, &rsDocumentos,
            &rsUsuarios,   &rsExamenes, &rsPreguntas,      &rsRespuestas,     &rsCarpetas, &rsDetalleExamenes,
            &rsResultados, &rsItems,    &rsConfiguracion,  &rsMaxCodigoExamen};
}

void De1::desconectar() {
    // Closing inside a transaction rolls it back: the snapshots go back with it.
    for (Recordset* rs : std::exchange(m_escritosEnTransaccion, {}))
        rs->restaurarRespaldo();
    olvidarPreparadas();
    if (m_c1.isValid()) {
        m_c1.close();
        m_c1 = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nombreConexion);
    }
    m_profundidadTransaccion = 0;
    m_transaccionDeshecha = false;
    m_escritosEnTransaccion.clear();
    // Another connection may reach a catalog of other widths.
    m_anchos.clear();
}

void De1::reconectar() {
    if (enTransaccion())
        fallar(QStringLiteral("No se puede volver a abrir la conexión"),
               QStringLiteral("hay una transacción en curso"));
    desconectar();
    C1();
}

void De1::verificarEscritura() const {
    if (m_transaccionDeshecha)
        fallar(QStringLiteral("No se puede escribir en la base de datos"),
               QStringLiteral("la transacción en curso ya fue deshecha"));
}

namespace {

// Statements that only read or write rows: they leave the tables' columns as they were.
bool soloFilas(const QString& sql) {
    const QString t = sql.trimmed();
    for (const char* verbo : {"select", "insert", "update", "delete"})
        if (t.startsWith(QLatin1String(verbo), Qt::CaseInsensitive) && t.size() > int(qstrlen(verbo)) &&
            t.at(int(qstrlen(verbo))).isSpace())
            return true;
    return false;
}

} // namespace

int De1::ejecutar(const QString& sql, const QVariantList& parametros) {
    verificarEscritura();
    QSqlDatabase& db = C1();
    // A statement may change the schema: the recordsets must see it, and the kept statements are
    // prepared afresh.
    if (!soloFilas(sql)) {
        m_infoTablas.clear();
        m_anchos.clear();
        olvidarPreparadas();
    }
    const auto q = ejecutada(db, sql, parametros, QStringLiteral("la instrucción"), true);
    const auto terminar = qScopeGuard([&q] { q->finish(); });
    return q->numRowsAffected();
}

bool De1::preparar(QSqlQuery& q, const QString& sql) {
    if (!q.prepare(sql))
        return false;
    // A driver that cannot limit the wait still runs the statement: it is no worse than before.
    Dialecto::limitarEspera(m_motor, q);
    return true;
}

std::shared_ptr<QSqlQuery> De1::preparada(const QString& sql, const QString& contexto) {
    QSqlDatabase& db = C1();
    auto it = m_preparadas.find(sql);
    if (it != m_preparadas.end())
        return *it;
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!preparar(*q, sql))
        fallarComando(contexto, q.get(), QString(), sql);
    // The program has a few dozen statements; texts built from changing columns are bounded too,
    // but a long session should not hold them all.
    constexpr qsizetype MaximoPreparadas = 256;
    if (it == m_preparadas.end() && m_preparadas.size() >= MaximoPreparadas)
        m_preparadas.clear();
    m_preparadas.insert(sql, q);
    return q;
}

void De1::olvidarPreparadas() {
    m_preparadas.clear();
}

std::shared_ptr<QSqlQuery> De1::ejecutada(QSqlDatabase& db, const QString& sql,
                                          const QVariantList& parametros, const QString& que,
                                          bool conservar) {
    const QString contexto = QStringLiteral("No se puede preparar %1").arg(que);
    std::shared_ptr<QSqlQuery> q;
    if (conservar && &db == &m_c1) {
        q = preparada(sql, contexto);
    } else {
        q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!preparar(*q, sql))
            fallarComando(contexto, q.get(), QString(), sql);
    }
    const auto enlace = Dialecto::enlazar(m_motor, *q, parametros);
    if (!enlace->ok || !q->exec())
        fallarComando(QStringLiteral("Falló %1").arg(que), q.get(), QString(), sql);
    return q;
}

FilasLeidas De1::leidas(QSqlQuery& q, const QString& sql) {
    FilasLeidas filas;
    QString error;
    if (!FilasLeidas::leer(q, m_motor == Motor::SqlServer, filas, &error))
        fallarComando(QStringLiteral("Falló la lectura de"), &q, error, sql);
    return filas;
}

FilasLeidas De1::consulta(const QString& sql, const QVariantList& parametros) {
    const auto q = ejecutada(C1(), sql, parametros, QStringLiteral("la consulta"), true);
    const auto terminar = qScopeGuard([&q] { q->finish(); });
    return leidas(*q, sql);
}

QVariant De1::valor(const QString& sql, const QVariantList& parametros) {
    const auto q = ejecutada(C1(), sql, parametros, QStringLiteral("la consulta"), true);
    const auto terminar = qScopeGuard([&q] { q->finish(); });
    const FilasLeidas filas = leidas(*q, sql);
    if (filas.cantidadFilas() == 0 || filas.cantidadColumnas() == 0)
        return QVariant();
    QString tipo;
    if (m_motor == Motor::SQLite && !filas.tablas().at(0).isEmpty())
        tipo = infoTabla(filas.tablas().at(0)).tipos.value(filas.columnas().at(0).toLower());
    return Dialecto::desdeBase(m_motor, filas.filas().at(0).at(0), tipo);
}

bool De1::existeTabla(const QString& tabla) {
    return !infoTabla(tabla).columnas.isEmpty();
}

const De1::InfoTabla& De1::infoTabla(const QString& tabla) {
    const QString llave = tabla.toLower();
    auto it = m_infoTablas.constFind(llave);
    if (it != m_infoTablas.constEnd())
        return *it;
    // A statement of its own on C1: the caller must have no rows pending on it (SQL Server takes no
    // new command while a result set is unread). A failure throws: an empty description would read
    // as "no such table" for the rest of the run.
    const Dialecto::Descripcion descripcion = Dialecto::descripcionTabla(m_motor);
    QVariantList parametros;
    for (int i = 0; i < descripcion.parametros; ++i)
        parametros << tabla;
    const auto q = ejecutada(C1(), descripcion.sql, parametros, QStringLiteral("la consulta"));
    FilasLeidas filas;
    QString error;
    if (!FilasLeidas::leer(*q, m_motor == Motor::SqlServer, filas, &error))
        fallarComando(QStringLiteral("No se pueden leer las columnas de la tabla %1").arg(tabla), q.get(),
                      error);
    InfoTabla info;
    QMap<int, QString> clave;
    while (filas.next()) {
        const QString nombre = filas.value(0).toString();
        info.columnas << nombre;
        info.tipos.insert(nombre.toLower(), filas.value(1).toString().toLower());
        if (filas.value(2).toInt() != 0)
            info.identidad = nombre;
        if (filas.value(3).toInt() > 0)
            clave.insert(filas.value(3).toInt(), nombre);
    }
    info.clave = clave.values();
    return *m_infoTablas.insert(llave, info);
}

namespace {

// The base name of a declared type: "nvarchar" of "nVarChar(40)".
QString tipoBase(const QString& tipo) {
    static const QRegularExpression patron(QStringLiteral("^\\s*([a-z]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return patron.match(tipo).captured(1).toLower();
}

// Text kept in the column's code page rather than in Unicode.
bool enPaginaCodigos(const QString& base) {
    return base == QLatin1String("varchar") || base == QLatin1String("char") || base == QLatin1String("text");
}

// The longest limited texts a server column can declare (nvarchar(4000), varchar(8000)): beyond them
// are the "max" and long types, which the driver reports as about a thousand million characters.
constexpr int AnchoMaximoUnicode = 4000;
constexpr int AnchoMaximoLimitado = 8000;

// The width in a type as SQLite keeps it declared: "nvarchar(40)", "varchar (40)", "nchar(5)"; 0 for
// one no server column could declare, which the server could only have as "max".
int anchoDeclarado(const QString& tipo) {
    static const QRegularExpression patron(QStringLiteral("^\\s*(n?)(?:var)?char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = patron.match(tipo);
    if (!m.hasMatch())
        return 0;
    const int ancho = m.captured(2).toInt();
    const int maximo = m.captured(1).isEmpty() ? AnchoMaximoLimitado : AnchoMaximoUnicode;
    return ancho > 0 && ancho <= maximo ? ancho : 0;
}

// The code page the usual Latin collations keep their text in.
constexpr int PaginaLatina = 1252;

} // namespace

ColumnaTexto De1::columnaTexto(const QString& tabla, const QString& columna) {
    const QString llave = tabla.toLower();
    auto it = m_anchos.constFind(llave);
    if (it == m_anchos.constEnd()) {
        QHash<QString, ColumnaTexto> columnas;
        const InfoTabla& info = infoTabla(tabla);
        if (m_motor == Motor::SQLite) {
            for (auto c = info.tipos.cbegin(); c != info.tipos.cend(); ++c)
                columnas.insert(c.key(),
                                ColumnaTexto(anchoDeclarado(c.value()),
                                             enPaginaCodigos(tipoBase(c.value())) ? PaginaLatina : 0));
        } else if (!info.columnas.isEmpty()) {
            const QHash<QString, QString> tipos = info.tipos; // the description may be read again below
            QHash<QString, int> anchos;
            {
                // The driver describes each column of a result as the server declares it, without a row.
                QSqlDatabase& db = C1();
                const auto q =
                    ejecutada(db,
                              QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                  .arg(db.driver()->escapeIdentifier(tabla, QSqlDriver::TableName)),
                              {}, QStringLiteral("la consulta"));
                const auto terminar = qScopeGuard([&q] { q->finish(); });
                const QSqlRecord registro = q->record();
                for (int i = 0; i < registro.count(); ++i) {
                    const QSqlField f = registro.field(i);
                    const bool limitado = f.metaType().id() == QMetaType::QString && f.length() > 0 &&
                                          f.length() <= AnchoMaximoLimitado;
                    anchos.insert(f.name().toLower(), limitado ? f.length() : 0);
                }
            }
            // The code page of the text kept in one (varchar, char, text), from its collation.
            QHash<QString, int> paginas;
            FilasLeidas filas = consulta(Dialecto::paginasCodigos(), {tabla});
            while (filas.next())
                paginas.insert(filas.value(0).toString().toLower(), filas.value(1).toInt());
            for (auto c = anchos.cbegin(); c != anchos.cend(); ++c) {
                // Unicode columns carry the collation too, but keep every letter.
                const int pagina =
                    enPaginaCodigos(tipoBase(tipos.value(c.key()))) ? paginas.value(c.key(), 0) : 0;
                columnas.insert(c.key(), ColumnaTexto(c.value(), pagina));
            }
        }
        it = m_anchos.insert(llave, columnas);
    }
    return it->value(columna.toLower());
}

void De1::comenzarTransaccion() {
    if (m_profundidadTransaccion == 0) {
        QSqlDatabase& db = C1();
        if (m_motor == Motor::SQLite) {
            // Every transaction of the program writes, and most read first. Begun deferred, the
            // first write would find another station's write lock and fail at once (a reader
            // cannot wait for it); begun immediate, it takes the write lock here and waits for it
            // as long as any command may.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                fallar(QStringLiteral("No se puede comenzar la transacción"), enTexto(q.lastError()));
        } else if (!db.transaction()) {
            fallarComando(QStringLiteral("No se puede comenzar la transacción"), nullptr,
                          enTexto(db.lastError()));
        }
        m_transaccionDeshecha = false;
    }
    ++m_profundidadTransaccion;
}

void De1::confirmarTransaccion(const std::function<void()>& antesDeDeshacer) {
    if (m_profundidadTransaccion == 0)
        fallar(QStringLiteral("No hay transacción que confirmar"), QString());
    if (m_transaccionDeshecha) {
        if (--m_profundidadTransaccion == 0)
            m_transaccionDeshecha = false;
        fallar(QStringLiteral("No se puede confirmar la transacción"),
               QStringLiteral("una parte de ella ya fue deshecha"));
    }
    if (--m_profundidadTransaccion > 0)
        return;
    terminarTransaccion(true, antesDeDeshacer);
}

void De1::deshacerTransaccion() {
    if (m_profundidadTransaccion == 0)
        return;
    --m_profundidadTransaccion;
    if (!m_transaccionDeshecha)
        terminarTransaccion(false);
    m_transaccionDeshecha = m_profundidadTransaccion > 0;
}

void De1::deshacerTrasFallo() noexcept {
    try {
        if (enTransaccion())
            deshacerTransaccion();
    } catch (const std::exception&) {
        // The caller is already reporting the failure that matters.
    }
}

std::optional<bool> De1::transaccionAbiertaEnMotor() {
    if (!m_c1.isValid() || !m_c1.isOpen())
        return false;
    if (m_motor == Motor::SQLite) {
        const QVariant h = m_c1.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            if (sqlite3* base = *static_cast<sqlite3* const*>(h.constData()))
                return sqlite3_get_autocommit(base) == 0;
        return std::nullopt;
    }
    QSqlQuery q(m_c1);
    q.setForwardOnly(true);
    if (!preparar(q, QStringLiteral("SELECT @@TRANCOUNT")) || !q.exec())
        return std::nullopt;
    FilasLeidas filas;
    if (!FilasLeidas::leer(q, true, filas, nullptr) || !filas.next())
        return std::nullopt;
    return filas.value(0).toInt() > 0;
}

void De1::terminarTransaccion(bool confirmar, const std::function<void()>& antesDeDeshacer) {
    const QVector<Recordset*> escritos = std::exchange(m_escritosEnTransaccion, {});
    if (confirmar && m_c1.commit()) {
        for (Recordset* rs : escritos)
            rs->descartarRespaldo();
        return;
    }
    // From here nothing of the transaction stays: the snapshots go back as they were before it.
    const auto restaurar = qScopeGuard([&escritos] {
        for (Recordset* rs : escritos)
            rs->restaurarRespaldo();
    });
    if (!confirmar) {
        deshacerEnMotor();
        return;
    }
    const QString detalle = enTexto(m_c1.lastError());
    const bool perdido = enlacePerdido(nullptr);
    if (antesDeDeshacer)
        antesDeDeshacer();
    if (perdido) {
        // Whether the server committed before the link went is not known here: the caller learns
        // that the link was lost, and may look for what it wrote once it reconnects.
        cerrarEnlace();
        lanzar(QStringLiteral("No se puede confirmar la transacción"), detalle, QString(), true);
    }
    deshacerEnMotor();
    fallar(QStringLiteral("No se puede confirmar la transacción"), detalle);
}

void De1::deshacerEnMotor() {
    if (m_c1.rollback())
        return;
    // The engine ends a transaction by itself on some failures (a full disk, an I/O error): the
    // rollback then finds none, and what the caller wanted, nothing of it written, is so.
    // The ODBC driver stays in manual-commit mode after a failed rollback: kept so, every later
    // statement would open a transaction of its own that nobody ends.
    const std::optional<bool> abierta = transaccionAbiertaEnMotor();
    if (abierta && !*abierta && (m_motor == Motor::SQLite || Dialecto::autocommitOdbc(m_c1)))
        return;
    // Still open, or the engine cannot say: left so, the session would keep the transaction and
    // its locks, and every later write would join it. Closed, the server rolls it back itself.
    cerrarEnlace();
}

void De1::anotarEscritura(Recordset* rs) {
    if (m_profundidadTransaccion == 0 || m_escritosEnTransaccion.contains(rs))
        return;
    rs->respaldar();
    m_escritosEnTransaccion.append(rs);
}

void De1::olvidar(Recordset* rs) {
    m_escritosEnTransaccion.removeAll(rs);
}
