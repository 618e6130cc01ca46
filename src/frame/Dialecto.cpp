#include "Dialecto.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QTime>
#include <limits>

#include <sql.h>
#include <sqlext.h>

QString Dialecto::claveAutonumerica(Motor motor) {
    return motor == Motor::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                  : QStringLiteral("Int Primary Key IDENTITY");
}

QString Dialecto::texto(Motor motor, int largo) {
    const QString tipo = QStringLiteral("nVarChar(%1)").arg(largo);
    return motor == Motor::SQLite ? tipo + QStringLiteral(" COLLATE NOCASE") : tipo;
}

Dialecto::Insercion Dialecto::insertar(Motor motor, const QString& tablaEscapada,
                                       const QStringList& columnasEscapadas,
                                       const QStringList& devolverEscapadas,
                                       const QString& identidadEscapada) {
    QString sql = QStringLiteral("INSERT INTO ") + tablaEscapada;
    if (columnasEscapadas.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marcas;
        for (qsizetype i = 0; i < columnasEscapadas.size(); ++i)
            marcas << QStringLiteral("?");
        sql += QStringLiteral(" (") + columnasEscapadas.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    if (devolverEscapadas.isEmpty())
        return {sql, false};
    const QString devolver = devolverEscapadas.join(QStringLiteral(", "));
    if (motor == Motor::SQLite)
        return {sql + QStringLiteral(" RETURNING ") + devolver, true};
    if (identidadEscapada.isEmpty())
        return {sql, false};
    return {sql + QStringLiteral("; SELECT ") + devolver + QStringLiteral(" FROM ") + tablaEscapada +
                QStringLiteral(" WHERE ") + identidadEscapada + QStringLiteral(" = SCOPE_IDENTITY()"),
            true};
}

Dialecto::Descripcion Dialecto::descripcionTabla(Motor motor) {
    // SQLite numbers a row itself only through its row id: the column that stands for it is the
    // table's whole primary key, declared INTEGER.
    if (motor == Motor::SQLite)
        return {QStringLiteral("SELECT p.name, lower(p.type), p.pk = 1 AND lower(p.type) = 'integer' AND "
                               "(SELECT count(*) FROM pragma_table_info(?) k WHERE k.pk > 0) = 1, p.pk "
                               "FROM pragma_table_info(?) p ORDER BY p.cid"),
                2};
    // The catalog views rather than the driver's description calls: those go through sp_columns,
    // which some driver versions send with a malformed name and without the command time-out.
    return {QStringLiteral("SELECT c.name, LOWER(TYPE_NAME(c.system_type_id)), c.is_identity, "
                           "ISNULL(k.key_ordinal, 0) FROM sys.columns c LEFT JOIN (SELECT ic.column_id, "
                           "ic.key_ordinal FROM sys.indexes i JOIN sys.index_columns ic ON ic.object_id = "
                           "i.object_id AND ic.index_id = i.index_id WHERE i.is_primary_key = 1 AND "
                           "i.object_id = OBJECT_ID(?)) k ON k.column_id = c.column_id WHERE c.object_id = "
                           "OBJECT_ID(?) ORDER BY c.column_id"),
            2};
}

QString Dialecto::paginasCodigos() {
    return QStringLiteral(
        "SELECT c.name, ISNULL(CAST(COLLATIONPROPERTY(c.collation_name, 'CodePage') AS int), 0) "
        "FROM sys.columns c WHERE c.object_id = OBJECT_ID(?) AND c.collation_name IS NOT NULL");
}

QStringList Dialecto::ajustesConexion(Motor motor) {
    if (motor == Motor::SQLite)
        return {};
    return {QStringLiteral("SET TEXTSIZE 2147483647"), QStringLiteral("SET NOCOUNT OFF")};
}

void* Dialecto::instruccionOdbc(QSqlQuery& consulta) {
    const QVariant h = consulta.result() ? consulta.result()->handle() : QVariant();
    // The ODBC driver hands its statement handle as a void* (SQLHANDLE in older Qt versions).
    if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 && qstrcmp(h.typeName(), "void*") != 0))
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

namespace {

// A diagnostic of class 08 (connection exception: 08S01 communication link failure, 08003 not open,
// 08007 lost during the transaction...) among those the handle holds.
bool diagnosticoDeConexion(SQLSMALLINT tipo, SQLHANDLE manejador) {
    if (!manejador)
        return false;
    // Diagnostics are few; the bound guards against a driver that keeps answering.
    for (SQLSMALLINT i = 1; i <= 32; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLWCHAR texto[2];
        SQLSMALLINT largo = 0;
        const SQLRETURN r = SQLGetDiagRecW(tipo, manejador, i, estado, &nativo, texto, 2, &largo);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            return false;
        if (estado[0] == u'0' && estado[1] == u'8')
            return true;
    }
    return false;
}

} // namespace

// The ODBC connection handle (SQLHDBC) of an open connection; null for another driver.
static SQLHANDLE conexionOdbc(QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 && qstrcmp(h.typeName(), "void*") != 0))
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

bool Dialecto::autocommitOdbc(QSqlDatabase& db) {
    SQLHANDLE conexion = conexionOdbc(db);
    if (!conexion)
        return false;
    const SQLRETURN r = SQLSetConnectAttrW(conexion, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

bool Dialecto::enlaceOdbcPerdido(QSqlDatabase& db, QSqlQuery* consulta) {
    SQLHANDLE conexion = conexionOdbc(db);
    if (!conexion)
        return false;
    if (consulta && diagnosticoDeConexion(SQL_HANDLE_STMT, instruccionOdbc(*consulta)))
        return true;
    if (diagnosticoDeConexion(SQL_HANDLE_DBC, conexion))
        return true;
    SQLUINTEGER muerta = SQL_CD_FALSE;
    return SQLGetConnectAttrW(conexion, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr) == SQL_SUCCESS &&
           muerta == SQL_CD_TRUE;
}

namespace {

// The server's limits for a value that is not a "max" type.
constexpr qsizetype MaximoCaracteresCortos = 4000;
constexpr qsizetype MaximoBytesCortos = 8000;

} // namespace

std::unique_ptr<Dialecto::Enlace> Dialecto::enlazar(Motor motor, QSqlQuery& consulta,
                                                    const QVariantList& valores) {
    auto enlace = std::make_unique<Enlace>();
    const qsizetype n = valores.size();
    SQLHANDLE instruccion = motor == Motor::SqlServer ? instruccionOdbc(consulta) : nullptr;
    if (!instruccion) {
        // SQLite, or a driver that gives no statement handle: Qt binds them.
        for (qsizetype i = 0; i < n; ++i)
            consulta.bindValue(int(i), paraBase(motor, valores.at(i)));
        return enlace;
    }
    // Bindings of an earlier run point at buffers that are gone.
    SQLFreeStmt(instruccion, SQL_RESET_PARAMS);
    enlace->m_datos.resize(n);
    enlace->m_indicadores.resize(n * qsizetype(sizeof(SQLLEN)));
    auto* indicadores = reinterpret_cast<SQLLEN*>(enlace->m_indicadores.data());
    for (qsizetype i = 0; i < n; ++i) {
        const QVariant v = paraBase(motor, valores.at(i));
        QByteArray& datos = enlace->m_datos[i];
        SQLLEN& indicador = indicadores[i];
        SQLSMALLINT tipoC = SQL_C_WCHAR, tipoSql = SQL_WVARCHAR, decimales = 0;
        SQLULEN tamano = 1;
        const bool nulo = v.isNull();
        switch (v.typeId()) {
        case QMetaType::Bool:
            tipoC = SQL_C_BIT;
            tipoSql = SQL_BIT;
            datos = QByteArray(1, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            tipoC = SQL_C_SBIGINT;
            tipoSql = SQL_BIGINT;
            const qint64 x = v.toLongLong();
            datos = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
            // An int column compares and stores an int: a value that fits travels as one.
            if (x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max()) {
                tipoC = SQL_C_SLONG;
                tipoSql = SQL_INTEGER;
                const qint32 y = qint32(x);
                datos = QByteArray(reinterpret_cast<const char*>(&y), sizeof y);
            }
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            tipoC = SQL_C_DOUBLE;
            tipoSql = SQL_DOUBLE;
            const double x = v.toDouble();
            datos = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            tipoC = SQL_C_TYPE_TIMESTAMP;
            tipoSql = SQL_TYPE_TIMESTAMP;
            tamano = 23;
            decimales = 3;
            const QDateTime f = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            SQL_TIMESTAMP_STRUCT t{};
            t.year = SQLSMALLINT(f.date().year());
            t.month = SQLUSMALLINT(f.date().month());
            t.day = SQLUSMALLINT(f.date().day());
            t.hour = SQLUSMALLINT(f.time().hour());
            t.minute = SQLUSMALLINT(f.time().minute());
            t.second = SQLUSMALLINT(f.time().second());
            t.fraction = SQLUINTEGER(f.time().msec()) * 1000000u;
            datos = QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
            break;
        }
        case QMetaType::QByteArray:
            tipoC = SQL_C_BINARY;
            datos = v.toByteArray();
            tipoSql = datos.size() > MaximoBytesCortos ? SQL_LONGVARBINARY : SQL_VARBINARY;
            // Declared at the server's limit, not the value's size: the statement keeps one
            // declaration, and the server its one plan, whatever the sizes of later values.
            tamano = SQLULEN(qMax<qsizetype>(datos.size(), MaximoBytesCortos));
            break;
        default: {
            // Text, and anything else as its text. SQLWCHAR is UTF-16 with unixODBC.
            const QString texto = v.toString();
            static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
            datos = QByteArray(reinterpret_cast<const char*>(texto.utf16()),
                               texto.size() * qsizetype(sizeof(char16_t)));
            tipoSql = texto.size() > MaximoCaracteresCortos ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            // nvarchar(4000) up to the limit, like the pictures above.
            tamano = SQLULEN(qMax<qsizetype>(texto.size(), MaximoCaracteresCortos));
            break;
        }
        }
        indicador = nulo ? SQL_NULL_DATA : SQLLEN(datos.size());
        // A binding never points at an empty buffer's shared null.
        if (datos.isEmpty())
            datos = QByteArray(2, '\0');
        const SQLRETURN r =
            SQLBindParameter(instruccion, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, tipoC, tipoSql, tamano,
                             decimales, datos.data(), SQLLEN(datos.size()), &indicador);
        if (!SQL_SUCCEEDED(r)) {
            SQLFreeStmt(instruccion, SQL_RESET_PARAMS);
            enlace->ok = false;
            return enlace;
        }
    }
    return enlace;
}

bool Dialecto::limitarEspera(Motor motor, QSqlQuery& consulta) {
    if (motor == Motor::SQLite)
        return true; // the connection's busy time-out
    // The driver's statement handle exists from the prepare on; the attribute holds until it is
    // freed, for every execution.
    const SQLHANDLE instruccion = instruccionOdbc(consulta);
    if (!instruccion)
        return false;
    const SQLRETURN r = SQLSetStmtAttr(instruccion, SQL_ATTR_QUERY_TIMEOUT,
                                       reinterpret_cast<SQLPOINTER>(SQLULEN(EsperaComandoSegundos)), 0);
    return SQL_SUCCEEDED(r);
}

QString Dialecto::textoFecha(const QDateTime& fecha) {
    const QTime hora = fecha.time();
    return fecha.toString(hora.msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// n ASCII digits at t[i..i+n) as a number; -1 when any is not a digit.
int digitos(const QString& t, qsizetype i, qsizetype n) {
    int v = 0;
    for (qsizetype k = i; k < i + n; ++k) {
        const char16_t c = t.at(k).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

// Read by hand: every date column of every fetched row passes here, and QDateTime::fromString
// costs tens of microseconds a value (a parser per call, a time-zone lookup per attempt).
// Accepted: "yyyy-MM-dd", then optionally " HH:mm" or "THH:mm", ":ss", ".z" to ".zzz".
QDateTime Dialecto::fechaDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    const qsizetype n = t.size();
    if (n < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return QDateTime();
    const int anio = digitos(t, 0, 4), mes = digitos(t, 5, 2), dia = digitos(t, 8, 2);
    if (anio < 0 || mes < 0 || dia < 0 || !QDate::isValid(anio, mes, dia))
        return QDateTime();
    const QDate fecha(anio, mes, dia);
    if (n == 10)
        return fecha.startOfDay();

    int hora = -1, minuto = -1, segundo = 0, ms = 0;
    if (n < 16 || (t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':')
        return QDateTime();
    hora = digitos(t, 11, 2);
    minuto = digitos(t, 14, 2);
    if (n > 16) {
        if (n < 19 || t.at(16) != u':' || (segundo = digitos(t, 17, 2)) < 0)
            return QDateTime();
        if (n > 19) {
            // A fraction of one to three digits, in milliseconds.
            if (n > 23 || n == 20 || t.at(19) != u'.' || (ms = digitos(t, 20, n - 20)) < 0)
                return QDateTime();
            for (qsizetype k = n; k < 23; ++k)
                ms *= 10;
        }
    }
    if (hora < 0 || minuto < 0 || !QTime::isValid(hora, minuto, segundo, ms))
        return QDateTime();
    return QDateTime(fecha, QTime(hora, minuto, segundo, ms));
}

QVariant Dialecto::paraBase(Motor motor, const QVariant& valor) {
    if (valor.isNull())
        return valor;
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return motor == Motor::SQLite ? QVariant(textoFecha(valor.toDate().startOfDay()))
                                      : QVariant(valor.toDate().startOfDay());
    case QMetaType::QDateTime:
        return motor == Motor::SQLite ? QVariant(textoFecha(valor.toDateTime())) : valor;
    case QMetaType::Bool:
        return motor == Motor::SQLite ? QVariant(valor.toBool() ? 1 : 0) : valor;
    default:
        return valor;
    }
}

QVariant Dialecto::desdeBase(Motor motor, const QVariant& valor, const QString& tipoDeclarado) {
    if (motor == Motor::SqlServer) {
        // The driver types values itself; dates without time still come back as QDateTime.
        if (valor.typeId() == QMetaType::QDate)
            return valor.isNull() ? QVariant(QMetaType::fromType<QDateTime>())
                                  : QVariant(valor.toDate().startOfDay());
        return valor;
    }
    const QString& t = tipoDeclarado;
    const bool esFecha = t.contains(QLatin1String("date")) || t.contains(QLatin1String("time"));
    const bool esFlag = t == QLatin1String("bit") || t.startsWith(QLatin1String("bool"));
    const bool esEntero = !esFlag && t.contains(QLatin1String("int"));
    if (valor.isNull()) {
        if (esFecha)
            return QVariant(QMetaType::fromType<QDateTime>());
        if (esFlag)
            return QVariant(QMetaType::fromType<bool>());
        if (esEntero)
            return QVariant(QMetaType::fromType<int>());
        return valor;
    }
    if (esFecha && valor.typeId() == QMetaType::QString) {
        const QDateTime d = fechaDeTexto(valor.toString());
        return d.isValid() ? QVariant(d) : valor;
    }
    if (esFlag) {
        if (valor.typeId() == QMetaType::QString) {
            const QString s = valor.toString().trimmed().toLower();
            return QVariant(!(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false")));
        }
        return QVariant(valor.toLongLong() != 0);
    }
    if (esEntero && valor.typeId() == QMetaType::LongLong) {
        const qlonglong v = valor.toLongLong();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(v));
    }
    return valor;
}

QString Dialecto::tablaBloqueada(Motor motor, const QString& tabla) {
    return motor == Motor::SqlServer ? tabla + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : tabla;
}

QStringList Dialecto::maximoConBloqueo(Motor motor, const QString& tabla, const QString& columna) {
    const QString maximo = QStringLiteral("select max(%1) as Max from %2").arg(columna, tabla);
    // The first read takes update locks up to the end of the key range and keeps them to the end of
    // the transaction: another station's same read waits (plain readers do not), so whatever the
    // caller checks before the last statement (a description already taken) still holds when it
    // adds its row.
    if (motor == Motor::SqlServer)
        return {maximo + QStringLiteral(" with (updlock, holdlock)"), maximo};
    // A write that changes nothing still takes the database's write lock, as BEGIN IMMEDIATE
    // would have, in the transaction already begun; a plain read would only share it.
    return {QStringLiteral("update %1 set %2 = %2 where 1 = 0").arg(tabla, columna), maximo};
}

QString Dialecto::bloqueoDeFila(Motor motor, const QString& tabla, const QString& columnaClave) {
    // SQL Server: HOLDLOCK keeps the key's range locked when no row has it, UPDLOCK makes the lock
    // one that a second station's same statement waits for. SQLite: a write that changes nothing
    // still takes the database's write lock for the transaction.
    if (motor == Motor::SqlServer)
        return QStringLiteral("select %2 from %1 with (updlock, holdlock) where %2 = ?")
            .arg(tabla, columnaClave);
    return QStringLiteral("update %1 set %2 = %2 where %2 = ?").arg(tabla, columnaClave);
}
