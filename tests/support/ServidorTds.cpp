/*
 * Speaks the TDS protocol on a loopback port and answers a client's login, batches, RPC calls and
 * transaction requests by running them on an SQLite file. ServidorTds accepts each connection on a
 * thread of its own, where a ConexionTds reads whole messages, dispatches them by packet type and
 * writes token streams back. Batches and RPC calls both reach ejecutar, which translates the SQL,
 * refuses parameters as the server would, binds values and hands rows to escribirResultado. The
 * log, rejection fragments and one-shot cut are shared by all connections under one mutex, and a
 * deadline fixed at construction bounds every wait.
 */
#include "ServidorTds.h"

#include "ArchivoIni.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTime>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Packet types.
constexpr quint8 PaqueteLote = 0x01, PaqueteRpc = 0x03, PaqueteRespuesta = 0x04, PaqueteAtencion = 0x06,
                 PaqueteTransaccion = 0x0E, PaqueteLogin7 = 0x10, PaquetePrelogin = 0x12;
// Tokens.
constexpr quint8 TokRetorno = 0x79, TokColumnas = 0x81, TokError = 0xAA, TokValorRetorno = 0xAC,
                 TokLoginAck = 0xAD, TokFila = 0xD1, TokFilaNulos = 0xD2, TokEntorno = 0xE3, TokHecho = 0xFD,
                 TokHechoProc = 0xFE, TokHechoEnProc = 0xFF;
// DONE status bits.
constexpr quint16 HechoMas = 0x0001, HechoError = 0x0002, HechoCuenta = 0x0010, HechoAtencion = 0x0020;
// Types.
constexpr quint8 TipoImagen = 0x22, TipoTexto = 0x23, TipoGuid = 0x24, TipoIntN = 0x26, TipoFechaN = 0x28,
                 TipoHoraN = 0x29, TipoFecha2N = 0x2A, TipoFechaZonaN = 0x2B, TipoInt1 = 0x30, TipoBit = 0x32,
                 TipoInt2 = 0x34, TipoInt4 = 0x38, TipoFecha4 = 0x3A, TipoFlt4 = 0x3B, TipoDinero = 0x3C,
                 TipoFecha = 0x3D, TipoFlt8 = 0x3E, TipoDecimal = 0x37, TipoNumerico = 0x3F,
                 TipoNTexto = 0x63, TipoBitN = 0x68, TipoDecimalN = 0x6A, TipoNumericoN = 0x6C,
                 TipoFltN = 0x6D, TipoDineroN = 0x6E, TipoFechaHoraN = 0x6F, TipoDinero4 = 0x7A,
                 TipoInt8 = 0x7F, TipoVarBinario = 0xA5, TipoVarChar = 0xA7, TipoBinario = 0xAD,
                 TipoChar = 0xAF, TipoNVarChar = 0xE7, TipoNChar = 0xEF, TipoNulo = 0x1F;
// SQL_Latin1_General_CP1_CI_AS: code page 1252.
const QByteArray kCollation = QByteArray::fromHex("0904d00034");
// The cap, in bytes, on a max, text, ntext or image value sent back, until SET TEXTSIZE changes
// it; escribirResultado cuts longer values, so a 10,000-byte picture arrives as 4,096 bytes on a
// connection that never set TEXTSIZE.
constexpr quint32 TextSizeInicial = 4096;

// The connection is dropped at once, without an answer.
struct Corte {};

// An error the server would report: atender, lote and rpc catch it and send its number and text as
// an ERROR token, and the connection stays open for the next request, unlike Corte.
class Fallo : public std::runtime_error {
public:
    Fallo(int n, const QString& texto) : std::runtime_error(texto.toStdString()), numero(n) {}
    int numero;
};

// Little-endian reader over a request; running past its end is a protocol error.
class Lector {
public:
    // Holds a reference to the request bytes, so the QByteArray must outlive the reader; pos lets
    // login start a reader at a field's offset.
    explicit Lector(const QByteArray& d, qsizetype pos = 0) : m_d(d), m_pos(pos) {}
    bool fin() const { return m_pos >= m_d.size(); }
    qsizetype pos() const { return m_pos; }
    void saltar(qsizetype n) { bytes(n); }
    QByteArray bytes(qsizetype n) {
        // Every read goes through this check, so a short or negative count ends the request with
        // error 4002 instead of reading past the message.
        if (n < 0 || m_pos + n > m_d.size())
            throw Fallo(4002, QStringLiteral("petición truncada"));
        const QByteArray r = m_d.mid(m_pos, n);
        m_pos += n;
        return r;
    }
    quint64 entero(int n) {
        const QByteArray b = bytes(n);
        quint64 v = 0;
        // Little-endian: bytes 0x34 0x12 with n = 2 give 0x12 first, then (0x12 << 8) | 0x34 =
        // 0x1234.
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(b[i]);
        return v;
    }
    quint8 u8() { return quint8(entero(1)); }
    quint16 u16() { return quint16(entero(2)); }
    quint32 u32() { return quint32(entero(4)); }
    QString ucs2(qsizetype caracteres) {
        // The length counts UTF-16 characters, as the protocol does, so twice as many bytes are
        // read.
        const QByteArray b = bytes(caracteres * 2);
        return QString(reinterpret_cast<const QChar*>(b.constData()), caracteres);
    }

private:
    const QByteArray& m_d;
    qsizetype m_pos;
};

class Escritor {
public:
    QByteArray d;
    void u8(quint8 v) { d.append(char(v)); }
    void entero(quint64 v, int n) {
        // Writes the n low bytes of v, least significant first; higher bytes are dropped, so
        // entero(0x1234, 1) writes 0x34 only.
        for (int i = 0; i < n; ++i)
            d.append(char((v >> (8 * i)) & 0xff));
    }
    void u16(quint16 v) { entero(v, 2); }
    void u32(quint32 v) { entero(v, 4); }
    void ucs2(const QString& s) { d.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
    void bVarchar(const QString& s) {
        // B_VARCHAR: a one-byte length in characters, then the UTF-16 text; usVarchar below takes
        // a two-byte length instead.
        u8(quint8(s.size()));
        ucs2(s);
    }
    void usVarchar(const QString& s) {
        u16(quint16(s.size()));
        ucs2(s);
    }
    void hecho(quint8 token, quint16 estado, quint64 filas) {
        // A token of the DONE family: token, status bits, current command and an 8-byte row count
        // that the client heeds only when HechoCuenta is set.
        u8(token);
        u16(estado);
        u16(0xC1); // current command: SELECT, as the server reports it
        entero(filas, 8);
    }
};

// A value taken from a request, ready to bind on SQLite.
struct Valor {
    // The classes are SQLite's storage classes, so ejecutar binds each with its own sqlite3_bind
    // call and reads result cells back into the same five.
    enum Clase { Nulo, Entero, Real, Texto, Binario } clase = Nulo;
    qint64 entero = 0;
    double real = 0;
    QString texto;
    QByteArray binario;
    QString tipo; // a parameter's declared type, lower case ("nvarchar(4000)"); empty in a batch
    // Text for the request log, and for a non-text value sent in a character column; text is cut
    // to 60 characters and binary shows only its size.
    QString comoTexto() const {
        switch (clase) {
        case Nulo:
            return QStringLiteral("NULL");
        case Entero:
            return QString::number(entero);
        case Real:
            return QString::number(real);
        case Texto:
            return QStringLiteral("'%1'").arg(texto.left(60));
        case Binario:
            return QStringLiteral("<%1 bytes>").arg(binario.size());
        }
        return QString();
    }
};

QString textoFecha(const QDateTime& f) {
    // Milliseconds appear only when non-zero, so a time of whole seconds gives the 19-character
    // form that escribirResultado parses first; a fraction adds up to three digits after the
    // point.
    return f.toString(f.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Day zero of datetime and smalldatetime; kBase0001 is day zero of date, datetime2 and
// datetimeoffset, as the protocol counts their days.
const QDate kBase1900(1900, 1, 1);
const QDate kBase0001(1, 1, 1);

// A value sent as bytes: UTF-16 text, single-byte text (code page 1252, read as Latin-1) or binary.
Valor deBytes(const QByteArray& datos, bool ucs2, bool caracteres) {
    Valor v;
    if (ucs2) {
        v.clase = Valor::Texto;
        // Half the byte count is taken, so an odd trailing byte is dropped.
        v.texto = QString(reinterpret_cast<const QChar*>(datos.constData()), datos.size() / 2);
    } else if (caracteres) {
        v.clase = Valor::Texto;
        v.texto = QString::fromLatin1(datos);
    } else {
        v.clase = Valor::Binario;
        v.binario = datos;
    }
    return v;
}

// A parameter's TYPE_INFO and value (RPC), as a value to bind. The collation of character types
// is read and left: the driver sends VARCHAR in code page 1252, read here as Latin-1.
Valor leerValor(Lector& l) {
    Valor v;
    const quint8 tipo = l.u8();
    // PLP: an 8-byte total (all ones for NULL, which returns false), then chunks each led by a
    // 4-byte length, until a zero length; the total is not checked against the chunks, which are
    // joined in order, so chunks of 6 and 4 bytes give one 10-byte value.
    auto leerPlp = [&l](QByteArray& datos) -> bool {
        const quint64 total = l.entero(8);
        if (total == 0xFFFFFFFFFFFFFFFFull)
            return false;
        for (;;) {
            const quint32 trozo = l.u32();
            if (trozo == 0)
                break;
            datos += l.bytes(trozo);
        }
        return true;
    };
    // Reads n little-endian bytes as the fixed type t; the narrowing casts carry the sign, so an
    // int2 of 0xFFFF becomes -1, not 65535.
    auto desdeFijo = [&](int n, quint8 t) {
        const quint64 x = l.entero(n);
        switch (t) {
        case TipoInt1:
        case TipoBit:
            v.clase = Valor::Entero;
            v.entero = qint64(x);
            break;
        case TipoInt2:
            v.clase = Valor::Entero;
            v.entero = qint64(qint16(x));
            break;
        case TipoInt4:
            v.clase = Valor::Entero;
            v.entero = qint64(qint32(x));
            break;
        case TipoInt8:
            v.clase = Valor::Entero;
            v.entero = qint64(x);
            break;
        case TipoFlt4: {
            const quint32 y = quint32(x);
            float f;
            memcpy(&f, &y, 4);
            v.clase = Valor::Real;
            v.real = f;
            break;
        }
        case TipoFlt8: {
            double f;
            memcpy(&f, &x, 8);
            v.clase = Valor::Real;
            v.real = f;
            break;
        }
        case TipoDinero:
            v.clase = Valor::Real;
            // Money travels as its high 4 bytes then its low 4 bytes, so reading 8 bytes
            // little-endian leaves the halves swapped; swapping back gives units of 1/10000: 1.5
            // is 15000, sent as 00000000 983A0000, read as 0x00003A9800000000 and swapped to
            // 0x3A98.
            v.real = double(qint64((x >> 32) | (x << 32))) / 10000.0;
            break;
        case TipoDinero4:
            v.clase = Valor::Real;
            v.real = double(qint32(x)) / 10000.0;
            break;
        case TipoFecha: {
            // The low 4 bytes are signed days from kBase1900, the high 4 bytes ticks of 1/300
            // second since midnight, so 300 ticks become round(300 * 10 / 3) = 1000 ms.
            const qint32 dias = qint32(x & 0xffffffff);
            const quint32 tics = quint32(x >> 32);
            const qint64 ms = std::llround(tics * 10.0 / 3.0);
            v.clase = Valor::Texto;
            v.texto = textoFecha(QDateTime(kBase1900.addDays(dias), QTime(0, 0).addMSecs(int(ms))));
            break;
        }
        case TipoFecha4: {
            v.clase = Valor::Texto;
            v.texto =
                textoFecha(QDateTime(kBase1900.addDays(x & 0xffff), QTime(0, 0).addSecs(int(x >> 16) * 60)));
            break;
        }
        // Any other type ends the request with 4003, naming the type in hex.
        default:
            throw Fallo(4003,
                        QStringLiteral("tipo de parámetro 0x%1 no previsto").arg(t, 2, 16, QChar(u'0')));
        }
    };
    switch (tipo) {
    case TipoNulo:
        return v;
    case TipoInt1:
        desdeFijo(1, tipo);
        return v;
    case TipoBit:
        desdeFijo(1, tipo);
        return v;
    case TipoInt2:
        desdeFijo(2, tipo);
        return v;
    case TipoInt4:
    case TipoFlt4:
    case TipoFecha4:
    case TipoDinero4:
        desdeFijo(4, tipo);
        return v;
    case TipoInt8:
    case TipoFlt8:
    case TipoFecha:
    case TipoDinero:
        desdeFijo(8, tipo);
        return v;
    case TipoIntN:
    case TipoBitN:
    case TipoFltN:
    case TipoDineroN:
    case TipoFechaHoraN: {
        // Nullable fixed types: a maximum length, then the value's length, where 0 is NULL; the
        // actual length picks the fixed type, so an IntN of length 2 reads as int2 and a FltN of
        // length 4 as a 4-byte float.
        l.u8(); // maximum length
        const quint8 n = l.u8();
        if (n == 0)
            return v;
        quint8 t = tipo;
        if (tipo == TipoIntN)
            t = n == 1 ? TipoInt1 : n == 2 ? TipoInt2 : n == 4 ? TipoInt4 : TipoInt8;
        else if (tipo == TipoBitN)
            t = TipoBit;
        else if (tipo == TipoFltN)
            t = n == 4 ? TipoFlt4 : TipoFlt8;
        else if (tipo == TipoDineroN)
            t = n == 4 ? TipoDinero4 : TipoDinero;
        else
            t = n == 4 ? TipoFecha4 : TipoFecha;
        desdeFijo(n, t);
        return v;
    }
    // A GUID keeps its 16 bytes as sent, as binary, in wire byte order.
    case TipoGuid: {
        l.u8();
        const quint8 n = l.u8();
        if (n) {
            v.clase = Valor::Binario;
            v.binario = l.bytes(n);
        }
        return v;
    }
    case TipoDecimal:
    case TipoNumerico:
    case TipoDecimalN:
    case TipoNumericoN: {
        // Decimal and numeric: length, precision, scale, then the value's length (0 for NULL); the
        // value is a sign byte, zero for negative, and a little-endian magnitude divided by
        // 10^scale. Scale 2 with magnitude bytes 39 30 00 00 gives 12345 / 100 = 123.45, a Real;
        // scale 0 gives an Entero.
        l.u8(); // length
        l.u8(); // precision
        const quint8 escala = l.u8();
        const quint8 n = l.u8();
        if (n == 0)
            return v;
        const quint8 signo = l.u8();
        const QByteArray b = l.bytes(n - 1);
        double x = 0;
        for (qsizetype i = b.size() - 1; i >= 0; --i)
            x = x * 256 + quint8(b[i]);
        x /= std::pow(10.0, escala);
        v.clase = escala == 0 ? Valor::Entero : Valor::Real;
        v.entero = qint64(signo ? x : -x);
        v.real = signo ? x : -x;
        return v;
    }
    case TipoFechaN: {
        const quint8 n = l.u8();
        if (n == 0)
            return v;
        v.clase = Valor::Texto;
        // Date: 3 bytes of days from kBase0001, taken at midnight.
        v.texto = textoFecha(kBase0001.addDays(qint64(l.entero(3))).startOfDay());
        return v;
    }
    case TipoFecha2N:
    case TipoHoraN:
    case TipoFechaZonaN: {
        const quint8 escala = l.u8();
        const quint8 n = l.u8();
        if (n == 0)
            return v;
        // The time part's width follows the scale (0-2: 3 bytes, 3-4: 4, 5-7: 5) and counts units
        // of 10^-scale seconds: at scale 7, 10,000,000 units give 1000 ms. A time alone sits on
        // kBase1900; datetimeoffset's 2-byte offset is read and dropped, keeping the local value.
        const int bytesHora = escala <= 2 ? 3 : escala <= 4 ? 4 : 5;
        const quint64 unidades = l.entero(bytesHora);
        const qint64 ms = qint64(double(unidades) / std::pow(10.0, escala) * 1000.0 + 0.5);
        QDate dia = kBase1900;
        if (tipo != TipoHoraN)
            dia = kBase0001.addDays(qint64(l.entero(3)));
        if (tipo == TipoFechaZonaN)
            l.u16();
        v.clase = Valor::Texto;
        v.texto = textoFecha(QDateTime(dia, QTime(0, 0).addMSecs(int(ms))));
        return v;
    }
    case TipoVarBinario:
    case TipoBinario:
    case TipoVarChar:
    case TipoChar:
    case TipoNVarChar:
    case TipoNChar: {
        // A two-byte maximum length, where 0xFFFF marks a max type sent as PLP; character types
        // then carry a 5-byte collation, skipped; otherwise a 2-byte length follows, where 0xFFFF
        // is NULL.
        const quint16 maximo = l.u16();
        const bool caracteres =
            tipo == TipoVarChar || tipo == TipoChar || tipo == TipoNVarChar || tipo == TipoNChar;
        if (caracteres)
            l.saltar(5);
        QByteArray datos;
        if (maximo == 0xFFFF) {
            if (!leerPlp(datos))
                return v;
        } else {
            const quint16 n = l.u16();
            if (n == 0xFFFF)
                return v;
            datos = l.bytes(n);
        }
        return deBytes(datos, tipo == TipoNVarChar || tipo == TipoNChar, caracteres);
    }
    case TipoImagen:
    case TipoTexto:
    case TipoNTexto: {
        // Text, ntext and image: a 4-byte maximum, a collation for the two text kinds, then a
        // 4-byte length where all ones is NULL.
        l.u32();
        if (tipo != TipoImagen)
            l.saltar(5);
        const quint32 n = l.u32();
        if (n == 0xFFFFFFFF)
            return v;
        const QByteArray datos = l.bytes(n);
        return deBytes(datos, tipo == TipoNTexto, tipo != TipoImagen);
    }
    default:
        throw Fallo(4003, QStringLiteral("tipo de parámetro 0x%1 no previsto").arg(tipo, 2, 16, QChar(u'0')));
    }
}

// SQLite functions for the SQL Server ones the program's statements use.
void funcionObjectId(sqlite3_context* ctx, int, sqlite3_value** args) {
    // OBJECT_ID(name) gives the table's rowid in sqlite_schema, matched without regard to case, or
    // NULL; the catalog views use that same rowid as object_id, so a lookup joins with them.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                       -1, &st, nullptr);
    sqlite3_bind_value(st, 1, args[0]);
    if (sqlite3_step(st) == SQLITE_ROW)
        sqlite3_result_int64(ctx, sqlite3_column_int64(st, 0));
    else
        sqlite3_result_null(ctx);
    sqlite3_finalize(st);
}

void funcionIdentidad(sqlite3_context* ctx, int, sqlite3_value**) {
    // SCOPE_IDENTITY() is this connection's last inserted rowid, which for an INTEGER PRIMARY KEY
    // AUTOINCREMENT table is the new identity value.
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

void funcionIgual(sqlite3_context* ctx, int, sqlite3_value** args) {
    // TYPE_NAME returns its argument, since sys_columns already holds the type's name in
    // system_type_id.
    sqlite3_result_value(ctx, args[0]);
}

// Every collation here is the one of kCollation: code page 1252.
void funcionPropiedadIntercalacion(sqlite3_context* ctx, int, sqlite3_value** args) {
    // NULL for a NULL collation name; any other name, with any property, gives 1252.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 1252);
}

// The catalog views the program reads, over SQLite's own description of its tables. A column is
// the identity when it is the table's INTEGER PRIMARY KEY and the table numbers it itself.
const char* kVistasCatalogo = R"sql(
CREATE TEMP VIEW IF NOT EXISTS sys_columns AS
  SELECT m.rowid AS object_id, p.cid + 1 AS column_id, p.name AS name,
         CASE WHEN lower(p.type) GLOB '*char*' OR lower(p.type) GLOB '*text*'
              THEN 'SQL_Latin1_General_CP1_CI_AS' END AS collation_name,
         CASE lower(trim(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1)
                              WHEN instr(p.type, ' ') > 0 THEN substr(p.type, 1, instr(p.type, ' ') - 1)
                              ELSE p.type END))
              WHEN 'blob' THEN 'image' WHEN 'integer' THEN 'int' WHEN 'boolean' THEN 'bit'
              ELSE lower(trim(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1)
                                   WHEN instr(p.type, ' ') > 0 THEN substr(p.type, 1, instr(p.type, ' ') - 1)
                                   ELSE p.type END)) END AS system_type_id,
         (p.pk = 1 AND lower(p.type) = 'integer' AND upper(m.sql) LIKE '%AUTOINCREMENT%') AS is_identity
  FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type = 'table';
CREATE TEMP VIEW IF NOT EXISTS sys_indexes AS
  SELECT rowid AS object_id, 1 AS index_id, 1 AS is_primary_key FROM sqlite_schema WHERE type = 'table';
CREATE TEMP VIEW IF NOT EXISTS sys_index_columns AS
  SELECT m.rowid AS object_id, 1 AS index_id, p.cid + 1 AS column_id, p.pk AS key_ordinal
  FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type = 'table' AND p.pk > 0;
CREATE TEMP VIEW IF NOT EXISTS sys_identity_columns AS
  SELECT object_id, name, column_id FROM sys_columns WHERE is_identity;
)sql";

// The primary keys of a catalog whose identity columns were declared without one.
const char* kClavesSinIdentidad = R"sql(
DROP VIEW IF EXISTS temp.sys_index_columns;
CREATE TEMP VIEW sys_index_columns AS
  SELECT m.rowid AS object_id, 1 AS index_id, p.cid + 1 AS column_id, p.pk AS key_ordinal
  FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type = 'table' AND p.pk > 0
  AND NOT (p.pk = 1 AND lower(p.type) = 'integer' AND upper(m.sql) LIKE '%AUTOINCREMENT%');
)sql";

// The SQL Server forms of the program's statements in SQLite's words.
QString traducir(QString sql) {
    static const QRegularExpression pistas(
        QStringLiteral("\\bwith\\s*\\(\\s*(updlock|holdlock|rowlock|nolock|tablock|tablockx|xlock|readpast|"
                       "serializable)(\\s*,\\s*\\w+)*\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression catalogo(QStringLiteral("\\bsys\\.(\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identidad(
        QStringLiteral("\\bint\\s+primary\\s+key\\s+identity(\\s*\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    // The server compares text without regard to case.
    static const QRegularExpression texto(
        QStringLiteral("\\b(n?varchar|n?char)\\s*\\(\\s*(\\d+|max)\\s*\\)(?!\\s*collate)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unicode(QStringLiteral("\\bN'"));
    // ISNULL is an operator of SQLite's own.
    static const QRegularExpression siNulo(QStringLiteral("\\bISNULL\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    // Lock hints are dropped, as transaccion takes the write lock with BEGIN IMMEDIATE; catalog
    // names become the sys_ views, identity columns the AUTOINCREMENT form sys_columns reads as
    // identity, and text types get COLLATE NOCASE unless a COLLATE already follows. "select name
    // from sys.columns with (nolock) where x = N'a'" becomes "select name from sys_columns  where
    // x = 'a'".
    sql.replace(pistas, QString());
    sql.replace(catalogo, QStringLiteral("sys_\\1"));
    sql.replace(identidad, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(texto, QStringLiteral("\\1(\\2) COLLATE NOCASE"));
    sql.replace(unicode, QStringLiteral("'"));
    sql.replace(siNulo, QStringLiteral("IFNULL("));
    return sql;
}

// The statements of a batch, split at the semicolons outside quotes and brackets.
QStringList sentencias(const QString& lote) {
    QStringList r;
    QString actual;
    QChar cierre;
    // cierre holds the quote or bracket awaited; while it is set, semicolons are kept as text. A
    // doubled quote closes and reopens at once, so 'it''s' stays whole. "set nocount on; select
    // 'a;b';" gives two statements, each trimmed, and empty ones are dropped.
    for (const QChar c : lote) {
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
        } else if (c == u'\'') {
            cierre = u'\'';
        } else if (c == u'"') {
            cierre = u'"';
        } else if (c == u'[') {
            cierre = u']';
        } else if (c == u';') {
            if (!actual.trimmed().isEmpty())
                r << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        r << actual.trimmed();
    return r;
}

// The parameters of an sp_executesql/sp_prepare declaration ("@P1 int,@P2 decimal(9,2)"), each as
// its name and its declared type.
QVector<QPair<QString, QString>> declaraciones(const QString& declaracion) {
    // Commas split only outside parentheses, so "@P1 int,@P2 decimal(9,2)" gives (@P1, int) and
    // (@P2, decimal(9,2)); the name keeps its case, the type is lower-cased, and an empty
    // declaration gives no pairs.
    QVector<QPair<QString, QString>> r;
    int parentesis = 0;
    QString actual;
    auto cerrar = [&] {
        const QString t = actual.trimmed();
        if (!t.isEmpty())
            r.append({t.section(QChar(u' '), 0, 0, QString::SectionSkipEmpty),
                      t.section(QChar(u' '), 1, -1, QString::SectionSkipEmpty).toLower()});
        actual.clear();
    };
    for (const QChar c : declaracion) {
        if (c == u'(')
            ++parentesis;
        else if (c == u')')
            --parentesis;
        if (c == u',' && parentesis == 0)
            cerrar();
        else
            actual += c;
    }
    cerrar();
    return r;
}

// A declared type as the server knows it: its base name, and its width in characters or bytes (0
// when it has none, -1 for max). SQLite's own names of the schema file become the server's: BLOB
// is image, the type the centre's catalog gives its pictures.
struct TipoDeclarado {
    // base is lower case with SQLite's names mapped to the server's; largo is 0 for types without
    // a width; the predicates below are what comprobarTipos tests for clashes and ejecutar for
    // result types.
    QString base;
    int largo = 0;
    bool max() const { return largo < 0; }
    bool esTextoLargo() const { return base == QLatin1String("text") || base == QLatin1String("ntext"); }
    bool esLargo() const { return esTextoLargo() || base == QLatin1String("image"); }
    bool esTexto() const {
        return esTextoLargo() || base == QLatin1String("nvarchar") || base == QLatin1String("nchar") ||
               base == QLatin1String("varchar") || base == QLatin1String("char");
    }
    bool esUnicode() const {
        return base == QLatin1String("nvarchar") || base == QLatin1String("nchar") ||
               base == QLatin1String("ntext");
    }
    bool esBinario() const {
        return base == QLatin1String("image") || base == QLatin1String("varbinary") ||
               base == QLatin1String("binary");
    }
    bool esNumero() const {
        static const QStringList numeros = {"int",  "bigint",  "smallint", "tinyint", "bit",       "float",
                                            "real", "decimal", "numeric",  "money",   "smallmoney"};
        return numeros.contains(base);
    }
    bool esFecha() const {
        return base == QLatin1String("datetime") || base == QLatin1String("smalldatetime") ||
               base == QLatin1String("datetime2") || base == QLatin1String("date") ||
               base == QLatin1String("time") || base == QLatin1String("datetimeoffset");
    }
    // As the server names it in its messages.
    QString nombre() const {
        if (max())
            return base + QStringLiteral("(max)");
        return base;
    }
};

TipoDeclarado tipoDeclarado(const QString& declarado) {
    // One or more words of letters and spaces, then an optional width or max and an optional
    // scale, which is ignored; text that does not match gives an empty base, which every caller
    // treats as unknown and skips. "Decimal(9, 2)" gives base decimal, largo 9.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([a-z ]+?)\\s*(?:\\(\\s*(\\d+|max)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    TipoDeclarado t;
    const QRegularExpressionMatch m = forma.match(declarado);
    if (!m.hasMatch())
        return t;
    t.base = m.captured(1).toLower().simplified();
    const QString largo = m.captured(2).toLower();
    t.largo = largo == QLatin1String("max") ? -1 : largo.toInt();
    static const QHash<QString, QString> nombres = {
        {QStringLiteral("blob"), QStringLiteral("image")},
        {QStringLiteral("integer"), QStringLiteral("int")},
        {QStringLiteral("boolean"), QStringLiteral("bit")},
        {QStringLiteral("double"), QStringLiteral("float")},
        {QStringLiteral("double precision"), QStringLiteral("float")},
        {QStringLiteral("memo"), QStringLiteral("ntext")},
    };
    t.base = nombres.value(t.base, t.base);
    // SQLite takes no "(max)" in a type: a width beyond the server's limit (4,000 characters, 8,000
    // bytes) can only mean max.
    const bool unicode = t.base == QLatin1String("nvarchar") || t.base == QLatin1String("nchar");
    const bool porBytes = t.base == QLatin1String("varchar") || t.base == QLatin1String("char") ||
                          t.base == QLatin1String("varbinary") || t.base == QLatin1String("binary");
    // SQLite's schema spells max as a plain width: nvarchar(8000) becomes nvarchar(max), while
    // varchar(8000) stays varchar(8000); a plain "varchar" then becomes varchar(1), so a
    // two-character value into it is refused as too long.
    if ((unicode && t.largo > 4000) || (porBytes && t.largo > 8000))
        t.largo = -1;
    // A width left out is the server's default of one.
    if (t.largo == 0 && (t.base == QLatin1String("nvarchar") || t.base == QLatin1String("nchar") ||
                         t.base == QLatin1String("varchar") || t.base == QLatin1String("char") ||
                         t.base == QLatin1String("varbinary") || t.base == QLatin1String("binary")))
        t.largo = 1;
    return t;
}

// How a result column travels.
struct ColumnaSalida {
    QString nombre;
    QString tabla; // image and ntext columns name their table
    // Until ejecutar picks the type, a column travels as nvarchar of 8000 bytes.
    quint8 tipo = TipoNVarChar;
    int largo = 8000; // bytes; 0xFFFF for a max type (sent in parts)
};

struct Resultado {
    bool conFilas = false; // a query (COLMETADATA), even with no row
    QVector<ColumnaSalida> columnas;
    QVector<QVector<Valor>> filas;
    // Rows changed for a statement without columns, rows returned for a query; sent in the DONE
    // token only when conCuenta is set.
    qint64 cuenta = 0;
    bool conCuenta = false;
};

// The parts of a list at its top-level commas.
QStringList partesLista(const QString& lista) {
    // Like sentencias, but splits at commas outside parentheses and single quotes, and keeps every
    // part: "a, f(b,c), 'x,y'" gives three parts, and an empty list gives one empty part.
    QStringList r;
    int parentesis = 0;
    QChar cierre;
    QString actual;
    for (const QChar c : lista) {
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
        } else if (c == u'\'') {
            cierre = c;
        } else if (c == u'(') {
            ++parentesis;
        } else if (c == u')') {
            --parentesis;
        } else if (c == u',' && parentesis == 0) {
            r << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual.trimmed();
    return r;
}

QString sinCorchetes(QString nombre) {
    // Strips one pair of brackets or double quotes after trimming, so " [Nombre] " gives Nombre; a
    // name quoted on one side only is kept as it is.
    nombre = nombre.trimmed();
    if ((nombre.startsWith(u'[') && nombre.endsWith(u']')) ||
        (nombre.startsWith(u'"') && nombre.endsWith(u'"')))
        nombre = nombre.mid(1, nombre.size() - 2);
    return nombre;
}

// The tables a statement names, by their name and by their alias (lower case).
QHash<QString, QString> tablasDe(const QString& sql) {
    // Each table after FROM, JOIN, UPDATE or INTO is entered under its lower-case name and under
    // the word after it (with or without AS) unless that word is a keyword: "from Personas p join
    // Grupos as g" maps personas and p to Personas, grupos and g to Grupos, while "from Personas
    // where" adds no alias.
    static const QRegularExpression re(QStringLiteral("\\b(?:from|join|update|into)\\s+[\\[\"]?(\\w+)[\\]\"]?"
                                                      "(?:\\s+(?:as\\s+)?[\\[\"]?(\\w+)[\\]\"]?)?"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QStringList reservadas = {"where",  "on",    "set",     "inner",  "left",   "right", "outer",
                                           "join",   "order", "group",   "with",   "values", "cross", "full",
                                           "having", "union", "default", "output", "select"};
    QHash<QString, QString> r;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString tabla = m.captured(1);
        r.insert(tabla.toLower(), tabla);
        const QString alias = m.captured(2).toLower();
        if (!alias.isEmpty() && !reservadas.contains(alias))
            r.insert(alias, tabla);
    }
    return r;
}

// An operator as the server names it in its messages.
QString nombreOperador(const QString& op) {
    if (op == QLatin1String("="))
        return QStringLiteral("equal to");
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return QStringLiteral("not equal to");
    if (op == QLatin1String("<"))
        return QStringLiteral("less than");
    if (op == QLatin1String(">"))
        return QStringLiteral("greater than");
    if (op == QLatin1String("<="))
        return QStringLiteral("less than or equal to");
    // Only >= reaches here, as the comparison pattern of comprobarTipos allows no other operator.
    return QStringLiteral("greater than or equal to");
}

} // namespace

// One client: its own SQLite connection, its settings and its prepared statements.
class ConexionTds {
public:
    // NOCOUNT starts as the server's setting at the moment of connecting; a later SET NOCOUNT
    // changes it for this connection only.
    ConexionTds(ServidorTds& servidor, int socket)
        : m_servidor(servidor), m_socket(socket), m_sinCuenta(servidor.m_sinCuentaAlEntrar.load()) {}
    ~ConexionTds() {
        // Closing the SQLite connection rolls back a transaction left open, so a dropped client
        // leaves no lock behind.
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    void atender();

private:
    bool recibir(quint8& tipo, QByteArray& datos);
    bool leerExacto(char* destino, qsizetype n);
    void enviar(quint8 tipo, const QByteArray& datos);
    void prelogin();
    bool login(const QByteArray& datos);
    void lote(const QByteArray& datos);
    void rpc(const QByteArray& datos);
    void transaccion(const QByteArray& datos);
    static qsizetype saltarEncabezados(const QByteArray& datos);
    // Runs one statement of the program (already split), with named values.
    Resultado ejecutar(const QString& sql, const QHash<QString, Valor>& valores);
    void escribirResultado(Escritor& e, const Resultado& r, bool enProcedimiento);
    void escribirError(Escritor& e, int numero, const QString& texto);
    void sqlite(const char* sql);
    [[noreturn]] void rechazarPedido();
    // What the server refuses before it runs a statement with parameters: a value of a type the
    // column cannot take, a comparison of text, ntext or image, a text or binary value longer than
    // its column. Throws the server's error. Returns the parameters (lower case) that go into a column
    // kept in the code page (varchar, char, text).
    QStringList comprobarTipos(const QString& sql, const QHash<QString, Valor>& valores);
    TipoDeclarado tipoColumna(const QString& tabla, const QString& columna);

    ServidorTds& m_servidor;
    int m_socket;
    sqlite3* m_db = nullptr;
    // The packet size the client asked for at login, if between 512 and 32767; enviar splits every
    // answer by it.
    int m_paquete = 4096;
    quint32 m_textSize = TextSizeInicial;
    bool m_sinCuenta;
    bool m_enTransaccion = false;
    // Handles for sp_prepare and sp_prepexec start at 1; m_preparadas maps each to its SQL and
    // declared parameters until sp_unprepare.
    int m_siguienteManejador = 1;
    QHash<int, QPair<QString, QVector<QPair<QString, QString>>>> m_preparadas;
    QString m_base; // the catalog the login named, for the server's messages
};

bool ConexionTds::leerExacto(char* destino, qsizetype n) {
    qsizetype leidos = 0;
    while (leidos < n) {
        // Polls in 100 ms slices so that a stop or the deadline ends a wait within about that
        // long; an error, a closed peer (recv of 0) or a stop gives false, and a partial read is
        // lost.
        if (m_servidor.m_parar.load() || std::chrono::steady_clock::now() > m_servidor.m_limite)
            return false;
        pollfd p{m_socket, POLLIN, 0};
        const int listo = ::poll(&p, 1, 100);
        if (listo < 0)
            return false;
        if (listo == 0)
            continue;
        const ssize_t r = ::recv(m_socket, destino + leidos, size_t(n - leidos), 0);
        if (r <= 0)
            return false;
        leidos += r;
    }
    return true;
}

// A whole message: its packets joined until the one that ends it.
bool ConexionTds::recibir(quint8& tipo, QByteArray& datos) {
    datos.clear();
    for (;;) {
        char cabecera[8];
        if (!leerExacto(cabecera, 8))
            return false;
        // The 8-byte header: type, status (bit 0 ends the message), a big-endian length that
        // includes the header, then fields not read here. A length under 8 drops the connection;
        // bodies are joined until the end bit, so a 10,000-byte message in 4,096-byte packets
        // arrives as 4,088 + 4,088 + 1,824 bytes.
        tipo = quint8(cabecera[0]);
        const int largo = (quint8(cabecera[2]) << 8) | quint8(cabecera[3]);
        if (largo < 8)
            return false;
        QByteArray cuerpo(largo - 8, Qt::Uninitialized);
        if (!leerExacto(cuerpo.data(), cuerpo.size()))
            return false;
        datos += cuerpo;
        // A bound on one message: the biggest the tests send is a few hundred kilobytes.
        if (datos.size() > 64 * 1024 * 1024)
            return false;
        if (quint8(cabecera[1]) & 0x01)
            return true;
    }
}

void ConexionTds::enviar(quint8 tipo, const QByteArray& datos) {
    // Each packet holds at most m_paquete bytes with its header, so 5,000 bytes at 4,096 go as
    // 4,088 then 912; the do-while sends even an empty answer as one header-only packet. The
    // packet number starts at 1 and wraps at 256; a failed send gives up quietly and the next read
    // then fails.
    const qsizetype porPaquete = m_paquete - 8;
    qsizetype pos = 0;
    quint8 numero = 1;
    do {
        const qsizetype n = qMin(porPaquete, datos.size() - pos);
        const bool ultimo = pos + n >= datos.size();
        QByteArray p;
        p.append(char(tipo));
        p.append(char(ultimo ? 0x01 : 0x00));
        p.append(char(((n + 8) >> 8) & 0xff));
        p.append(char((n + 8) & 0xff));
        p.append(char(0));
        p.append(char(0x33)); // server process id
        p.append(char(numero++));
        p.append(char(0));
        p.append(datos.mid(pos, n));
        qsizetype enviados = 0;
        while (enviados < p.size()) {
            const ssize_t r =
                ::send(m_socket, p.constData() + enviados, size_t(p.size() - enviados), MSG_NOSIGNAL);
            if (r <= 0)
                return;
            enviados += r;
        }
        pos += n;
    } while (pos < datos.size());
}

void ConexionTds::atender() {
    quint8 tipo = 0;
    QByteArray datos;
    // The order is fixed: a prelogin, then a LOGIN7, then any number of requests; a packet of
    // another type at either of the first two steps ends the connection without an answer.
    if (!recibir(tipo, datos) || tipo != PaquetePrelogin)
        return;
    prelogin();
    if (!recibir(tipo, datos) || tipo != PaqueteLogin7 || !login(datos))
        return;
    while (recibir(tipo, datos)) {
        try {
            switch (tipo) {
            case PaqueteLote:
                lote(datos);
                break;
            case PaqueteRpc:
                rpc(datos);
                break;
            case PaqueteTransaccion:
                transaccion(datos);
                break;
            case PaqueteAtencion: {
                // Everything asked was already answered: the cancel only needs its acknowledgement.
                m_servidor.anotar(QStringLiteral("attention"));
                Escritor e;
                e.hecho(TokHecho, HechoAtencion, 0);
                enviar(PaqueteRespuesta, e.d);
                break;
            }
            default:
                m_servidor.anotar(QStringLiteral("error: paquete 0x%1").arg(tipo, 2, 16, QChar(u'0')));
                return;
            }
        } catch (const Fallo& f) {
            // A Fallo answers the request with an ERROR and a DONE carrying the error bit and
            // keeps the connection; a Corte ends it with nothing sent, so the client finds a
            // closed socket instead of an answer.
            m_servidor.anotar(QStringLiteral("error: %1").arg(QString::fromStdString(f.what())));
            Escritor e;
            escribirError(e, f.numero, QString::fromStdString(f.what()));
            e.hecho(TokHecho, HechoError, 0);
            enviar(PaqueteRespuesta, e.d);
        } catch (const Corte&) {
            m_servidor.anotar(QStringLiteral("cut"));
            return;
        }
    }
}

void ConexionTds::prelogin() {
    // VERSION, ENCRYPTION (not supported: the login travels in clear), INSTOPT, THREADID, MARS (off).
    Escritor e;
    const QVector<QPair<quint8, QByteArray>> opciones = {
        {0x00, QByteArray::fromHex("100003e80000")}, {0x01, QByteArray(1, char(0x02))},
        {0x02, QByteArray(1, char(0x00))},           {0x03, QByteArray()},
        {0x04, QByteArray(1, char(0x00))},
    };
    // Option entries are 5 bytes each (token, 2-byte big-endian offset, 2-byte length) plus the
    // 0xFF terminator, and offsets count from the start of the message, so with five options the
    // first value lies at 26 and the next at 26 plus its length.
    quint16 pos = quint16(opciones.size() * 5 + 1);
    QByteArray cuerpo;
    for (const auto& [token, valor] : opciones) {
        e.u8(token);
        e.d.append(char(pos >> 8));
        e.d.append(char(pos & 0xff));
        e.d.append(char(valor.size() >> 8));
        e.d.append(char(valor.size() & 0xff));
        cuerpo += valor;
        pos = quint16(pos + valor.size());
    }
    e.u8(0xFF);
    e.d += cuerpo;
    enviar(PaqueteRespuesta, e.d);
}

bool ConexionTds::login(const QByteArray& datos) {
    Lector l(datos);
    l.saltar(8);
    // LOGIN7 starts with a 4-byte length and a 4-byte version; the packet size follows, and a
    // value outside 512-32767 keeps the default 4096.
    const quint32 paquete = l.u32();
    if (paquete >= 512 && paquete <= 32767)
        m_paquete = int(paquete);
    // Each string field is an offset and a length in characters, both 2 bytes, at a fixed place:
    // 40 for the user, 44 the password, 68 the database.
    auto cadena = [&datos](int desplazamientoCampo) {
        Lector c(datos, desplazamientoCampo);
        const quint16 inicio = c.u16();
        const quint16 largo = c.u16();
        return Lector(datos, inicio).bytes(largo * 2);
    };
    auto texto = [](const QByteArray& b) {
        return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
    };
    const QString usuario = texto(cadena(40));
    // The password travels with each byte's nibbles swapped and XORed with 0xA5.
    QByteArray clave = cadena(44);
    // The encoding undone in reverse: a sent byte 0xB3 XORs to 0x16 and swaps to 0x61, the letter
    // a.
    for (char& c : clave) {
        const quint8 x = quint8(c) ^ 0xA5;
        c = char(((x << 4) & 0xf0) | (x >> 4));
    }
    const QString base = texto(cadena(68));
    // An empty database name means master, as on the server.
    m_base = base.isEmpty() ? QStringLiteral("master") : base;
    m_servidor.anotar(QStringLiteral("login %1 %2").arg(usuario, base));
    Escritor e;
    // Wrong credentials answer 18456 and end the connection before any SQLite file is opened.
    if (usuario != m_servidor.m_usuario || texto(clave) != m_servidor.m_password) {
        escribirError(e, 18456, QStringLiteral("Login failed for user '%1'.").arg(usuario));
        e.hecho(TokHecho, HechoError, 0);
        enviar(PaqueteRespuesta, e.d);
        return false;
    }
    // Opened read-write without create, so a missing file drops the connection after the
    // credentials passed, with no answer.
    if (sqlite3_open_v2(m_servidor.m_archivo.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return false;
    // A writer on another connection (another session, or OtraEstacionEscribiendo holding the lock
    // for two seconds) makes this one wait up to 30 s instead of failing at once; past that
    // ejecutar reports 1222.
    sqlite3_busy_timeout(m_db, 30000);
    sqlite3_create_function(m_db, "OBJECT_ID", 1, SQLITE_UTF8, nullptr, funcionObjectId, nullptr, nullptr);
    sqlite3_create_function(m_db, "SCOPE_IDENTITY", 0, SQLITE_UTF8, nullptr, funcionIdentidad, nullptr,
                            nullptr);
    sqlite3_create_function(m_db, "TYPE_NAME", 1, SQLITE_UTF8, nullptr, funcionIgual, nullptr, nullptr);
    sqlite3_create_function(m_db, "COLLATIONPROPERTY", 2, SQLITE_UTF8, nullptr, funcionPropiedadIntercalacion,
                            nullptr, nullptr);
    // The functions and TEMP views exist only on this connection, so every login creates them
    // again; m_identidadesSinClave swaps in a sys_index_columns that leaves identity columns out
    // of the primary keys.
    sqlite3_exec(m_db, kVistasCatalogo, nullptr, nullptr, nullptr);
    if (m_servidor.m_identidadesSinClave)
        sqlite3_exec(m_db, kClavesSinIdentidad, nullptr, nullptr, nullptr);

    // ENVCHANGE: token, 2-byte length, then the change type and the new and old values as
    // B_VARCHAR; types 1, 2 and 4 below are the database, language and packet size.
    auto entorno = [&e](quint8 tipo, const QString& nuevo, const QString& viejo) {
        Escritor t;
        t.u8(tipo);
        t.bVarchar(nuevo);
        t.bVarchar(viejo);
        e.u8(TokEntorno);
        e.u16(quint16(t.d.size()));
        e.d += t.d;
    };
    entorno(1, base.isEmpty() ? QStringLiteral("master") : base, QStringLiteral("master"));
    {
        // The collation change carries bytes, not text: type 7, the collation's length and bytes,
        // and an empty old value.
        e.u8(TokEntorno);
        e.u16(quint16(1 + 1 + kCollation.size() + 1));
        e.u8(7);
        e.u8(quint8(kCollation.size()));
        e.d += kCollation;
        e.u8(0);
    }
    entorno(2, QStringLiteral("us_english"), QString());
    entorno(4, QString::number(m_paquete), QString::number(m_paquete));
    Escritor ack;
    // LOGINACK: an interface byte, fixed version bytes around the program name the client reports;
    // the DONE after it ends the login answer.
    ack.u8(1);
    ack.d += QByteArray::fromHex("74000004");
    ack.bVarchar(QStringLiteral("Microsoft SQL Server"));
    ack.d += QByteArray::fromHex("10000fa0");
    e.u8(TokLoginAck);
    e.u16(quint16(ack.d.size()));
    e.d += ack.d;
    e.hecho(TokHecho, 0, 0);
    enviar(PaqueteRespuesta, e.d);
    return true;
}

qsizetype ConexionTds::saltarEncabezados(const QByteArray& datos) {
    Lector l(datos);
    const quint32 total = l.u32();
    // ALL_HEADERS: a 4-byte total that counts itself, so a total of 22 puts the SQL text or RPC
    // call at byte 22; a total under 4 or past the message is 4002.
    if (total < 4 || total > quint32(datos.size()))
        throw Fallo(4002, QStringLiteral("encabezados de la petición no válidos"));
    return qsizetype(total);
}

void ConexionTds::sqlite(const char* sql) {
    char* error = nullptr;
    // For control statements; a failure, such as BEGIN IMMEDIATE still locked after the busy
    // time-out, becomes error 1205 with SQLite's message.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString t = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        throw Fallo(1205, t);
    }
}

void ConexionTds::rechazarPedido() {
    // A request matching a rejection fragment fails with 50000; when the test asked for it, an
    // open transaction is rolled back first, so a later commit finds none.
    if (m_enTransaccion && m_servidor.deshacerAlRechazar()) {
        sqlite("ROLLBACK");
        m_enTransaccion = false;
    }
    throw Fallo(50000, QStringLiteral("pedido rechazado"));
}

void ConexionTds::transaccion(const QByteArray& datos) {
    Lector l(datos, saltarEncabezados(datos));
    const quint16 pedido = l.u16();
    Escritor e;
    // Transaction ENVCHANGE: 8 begin, 9 commit, 10 rollback, each with one fixed 8-byte
    // descriptor, as the new value when a transaction starts and as the old one when it ends; a
    // connection has at most one transaction.
    auto entornoTransaccion = [&e](quint8 tipo, bool nueva) {
        e.u8(TokEntorno);
        e.u16(1 + 1 + 8 + 1);
        e.u8(tipo);
        if (nueva) {
            e.u8(8);
            e.d += QByteArray::fromHex("0100000000000000");
            e.u8(0);
        } else {
            e.u8(0);
            e.u8(8);
            e.d += QByteArray::fromHex("0100000000000000");
        }
    };
    auto comenzar = [&] {
        // The write lock from the start: translated lock hints cannot take it later.
        sqlite("BEGIN IMMEDIATE");
        m_enTransaccion = true;
        entornoTransaccion(8, true);
    };
    if (pedido == 5) { // TM_BEGIN_XACT
        m_servidor.anotar(QStringLiteral("tm: begin"));
        if (!m_enTransaccion)
            comenzar();
    } else if (pedido == 7 || pedido == 8) { // TM_COMMIT_XACT, TM_ROLLBACK_XACT
        const bool confirmar = pedido == 7;
        const quint8 largoNombre = l.u8();
        l.saltar(largoNombre * 2);
        // Commit and rollback carry a name, skipped, and optional flags whose bit 0 asks for a new
        // transaction at once.
        const bool otra = !l.fin() && (l.u8() & 0x01);
        const QString pedidoTm = confirmar ? QStringLiteral("tm: commit") : QStringLiteral("tm: rollback");
        m_servidor.anotar(pedidoTm);
        // A cut armed before execution drops the connection with the transaction still open, so
        // closing it rolls the work back.
        if (m_servidor.cortar(pedidoTm, false))
            throw Corte();
        // By case: rejected inside a transaction with undo set, it rolls back and tells the
        // client; rejected without undo, 3998 leaves any transaction open; rejected outside a
        // transaction with undo set (rechazarPedido already rolled back), it goes on, so a commit
        // meets 3902 and a rollback a plain DONE.
        if (m_servidor.rechazado(pedidoTm) && (m_enTransaccion || !m_servidor.deshacerAlRechazar())) {
            const QString texto =
                QStringLiteral("Uncommittable transaction is detected at the end of the batch.");
            if (!m_enTransaccion || !m_servidor.deshacerAlRechazar())
                throw Fallo(3998, texto);
            // Rolled back all the same, and the client is told so, as the server does.
            sqlite("ROLLBACK");
            m_enTransaccion = false;
            m_servidor.anotar(QStringLiteral("error: %1").arg(texto));
            entornoTransaccion(10, false);
            escribirError(e, 3998, texto);
            e.hecho(TokHecho, HechoError, 0);
            enviar(PaqueteRespuesta, e.d);
            return;
        }
        if (m_enTransaccion) {
            sqlite(confirmar ? "COMMIT" : "ROLLBACK");
            m_enTransaccion = false;
            // A cut armed for after execution drops the connection once the commit is done, so the
            // data stays although the client never hears of it.
            if (m_servidor.cortar(pedidoTm, true))
                throw Corte();
            entornoTransaccion(confirmar ? 9 : 10, false);
        } else if (confirmar) {
            // A commit without a transaction gets 3902; a rollback without one falls through to a
            // plain DONE.
            escribirError(e, 3902,
                          QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN "
                                         "TRANSACTION."));
            e.hecho(TokHecho, HechoError, 0);
            enviar(PaqueteRespuesta, e.d);
            return;
        }
        // The chained transaction starts after the ENVCHANGE of the one that ended, when there was
        // one, so the client sees both in order.
        if (otra)
            comenzar();
    } else {
        throw Fallo(4004, QStringLiteral("pedido de transacción %1 no previsto").arg(pedido));
    }
    e.hecho(TokHecho, 0, 0);
    enviar(PaqueteRespuesta, e.d);
}

void ConexionTds::lote(const QByteArray& datos) {
    const qsizetype inicio = saltarEncabezados(datos);
    // The batch is UTF-16 after the headers; the whole text is checked against the rejection
    // fragments before any statement runs.
    const QString texto =
        QString(reinterpret_cast<const QChar*>(datos.constData() + inicio), (datos.size() - inicio) / 2);
    m_servidor.anotar(QStringLiteral("batch: %1").arg(texto));
    if (m_servidor.rechazado(QStringLiteral("batch: %1").arg(texto)))
        rechazarPedido();
    Escritor e;
    const QStringList partes = sentencias(texto);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const bool ultima = i == partes.size() - 1;
        try {
            const Resultado r = ejecutar(partes[i], {});
            escribirResultado(e, r, false);
            // Each statement's DONE carries MORE except the last; the first failure writes an
            // ERROR and an error DONE and skips the rest, while the statements before it stay
            // done.
            const quint16 estado = quint16((ultima ? 0 : HechoMas) | (r.conCuenta ? HechoCuenta : 0));
            e.hecho(TokHecho, estado, quint64(r.cuenta));
        } catch (const Fallo& f) {
            m_servidor.anotar(QStringLiteral("error: %1").arg(QString::fromStdString(f.what())));
            escribirError(e, f.numero, QString::fromStdString(f.what()));
            e.hecho(TokHecho, HechoError, 0);
            break;
        }
    }
    // An empty batch still gets one DONE, so the client finds the end of the answer.
    if (partes.isEmpty())
        e.hecho(TokHecho, 0, 0);
    enviar(PaqueteRespuesta, e.d);
}

void ConexionTds::rpc(const QByteArray& datos) {
    Lector l(datos, saltarEncabezados(datos));
    Escritor e;
    while (!l.fin()) {
        // A call names its procedure either by 0xFFFF and a number or by name, lower-cased here
        // and mapped to the same numbers by porNombre.
        const quint16 largoNombre = l.u16();
        int id = 0;
        QString procedimiento;
        if (largoNombre == 0xFFFF)
            id = l.u16();
        else
            procedimiento = l.ucs2(largoNombre).toLower();
        l.u16(); // option flags
        QVector<QPair<QString, Valor>> parametros;
        while (!l.fin()) {
            // Peeks without consuming: 0x80 or 0xFF separates the next call of the same request
            // and is then consumed; any other byte starts a parameter, read as name, status and
            // TYPE_INFO with value.
            const quint8 marca = quint8(datos.at(l.pos()));
            if (marca == 0x80 || marca == 0xFF) { // the next call of the batch
                l.u8();
                break;
            }
            const quint8 largo = l.u8();
            const QString nombre = l.ucs2(largo);
            l.u8(); // status: by reference (output) or not
            parametros.append({nombre, leerValor(l)});
        }
        static const QHash<QString, int> porNombre = {{QStringLiteral("sp_executesql"), 10},
                                                      {QStringLiteral("sp_prepare"), 11},
                                                      {QStringLiteral("sp_execute"), 12},
                                                      {QStringLiteral("sp_prepexec"), 13},
                                                      {QStringLiteral("sp_unprepare"), 15}};
        if (id == 0)
            id = porNombre.value(procedimiento, 0);
        QString sql;
        QVector<QPair<QString, QString>> nombres; // name and declared type
        qsizetype primerValor = 0;
        int manejador = 0;
        const bool devuelveManejador = id == 11 || id == 13;
        auto texto = [&](int i) { return i < parametros.size() ? parametros[i].second.texto : QString(); };
        // Where the SQL, declarations and values sit depends on the procedure: sp_executesql (10)
        // has them at 0, 1 and from 2; sp_prepare (11) and sp_prepexec (13) get a new handle and
        // store the statement; sp_execute (12) and sp_unprepare (15) find it by the handle in the
        // first value, 15 then forgetting it, and an unknown handle is 8179.
        switch (id) {
        case 10: // @stmt, @params, values
            sql = texto(0);
            nombres = declaraciones(texto(1));
            primerValor = 2;
            break;
        case 11:
        case 13: // @handle OUTPUT, @params, @stmt, values
            manejador = m_siguienteManejador++;
            nombres = declaraciones(texto(1));
            sql = texto(2);
            m_preparadas.insert(manejador, {sql, nombres});
            primerValor = 3;
            break;
        case 12: // @handle, values
        case 15: {
            manejador = parametros.isEmpty() ? 0 : int(parametros[0].second.entero);
            if (!m_preparadas.contains(manejador))
                throw Fallo(
                    8179, QStringLiteral("Could not find prepared statement with handle %1.").arg(manejador));
            sql = m_preparadas.value(manejador).first;
            nombres = m_preparadas.value(manejador).second;
            primerValor = 1;
            if (id == 15)
                m_preparadas.remove(manejador);
            break;
        }
        default: {
            // Any other procedure is logged with its values and refused with 2812.
            QStringList textos;
            for (const auto& par : std::as_const(parametros))
                textos << par.second.comoTexto();
            m_servidor.anotar(
                QStringLiteral("rpc %1 (%2): %3").arg(procedimiento).arg(id).arg(textos.join(u", ")));
            throw Fallo(
                2812,
                QStringLiteral("Could not find stored procedure '%1' (%2).").arg(procedimiento).arg(id));
        }
        }
        static const QHash<int, QString> nombresProc = {{10, QStringLiteral("sp_executesql")},
                                                        {11, QStringLiteral("sp_prepare")},
                                                        {12, QStringLiteral("sp_execute")},
                                                        {13, QStringLiteral("sp_prepexec")},
                                                        {15, QStringLiteral("sp_unprepare")}};
        QHash<QString, Valor> valores;
        QStringList anotados;
        for (qsizetype i = primerValor; i < parametros.size(); ++i) {
            const qsizetype k = i - primerValor;
            // A value is named by its own name, else by its place among the declarations, else @P
            // and its place; the key is lower case. Values for "@P1 int,@P2 nvarchar(10)" sent
            // without names become @p1 with type int and @p2 with type nvarchar(10).
            const QString nombre = !parametros[i].first.isEmpty() ? parametros[i].first
                                   : k < nombres.size()           ? nombres[k].first
                                                                  : QStringLiteral("@P%1").arg(k + 1);
            Valor v = parametros[i].second;
            for (const auto& [declarado, tipo] : std::as_const(nombres))
                if (declarado.compare(nombre, Qt::CaseInsensitive) == 0)
                    v.tipo = tipo;
            valores.insert(nombre.toLower(), v);
            anotados << parametros[i].second.comoTexto();
        }
        m_servidor.anotar(
            QStringLiteral("rpc %1: %2%3%4")
                .arg(nombresProc.value(id), id == 15 ? QStringLiteral("#%1").arg(manejador) : sql,
                     anotados.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(anotados.join(u", ")),
                     (id == 10 || id == 11 || id == 13) && !texto(1).isEmpty()
                         ? QStringLiteral(" {%1}").arg(texto(1))
                         : QString()));
        // The rejection text is "rpc <procedure>: <sql>", so a fragment of the SQL rejects any
        // call carrying that SQL, whether executed, prepared or run by handle.
        if (m_servidor.rechazado(QStringLiteral("rpc %1: %2").arg(nombresProc.value(id), sql)))
            rechazarPedido();
        bool fallo = false;
        // sp_prepare and sp_unprepare run nothing; the others run each statement of the SQL with
        // the same values, ending each with DONEINPROC and stopping at the first failure.
        if (id != 11 && id != 15) {
            const QStringList partes = sentencias(sql);
            for (const QString& parte : partes) {
                try {
                    const Resultado r = ejecutar(parte, valores);
                    escribirResultado(e, r, true);
                    e.hecho(TokHechoEnProc, quint16(HechoMas | (r.conCuenta ? HechoCuenta : 0)),
                            quint64(r.cuenta));
                } catch (const Fallo& f) {
                    m_servidor.anotar(QStringLiteral("error: %1").arg(QString::fromStdString(f.what())));
                    escribirError(e, f.numero, QString::fromStdString(f.what()));
                    fallo = true;
                    break;
                }
            }
        }
        // The return status is 1 after a failure, else 0; a prepare also returns the handle as an
        // output parameter, and DONEPROC sets MORE while calls remain.
        e.u8(TokRetorno);
        e.u32(fallo ? 1 : 0);
        if (devuelveManejador) {
            // RETURNVALUE: ordinal, @handle, the output status, user type, flags and the TYPE_INFO
            // of a 4-byte nullable int, then its length and value.
            e.u8(TokValorRetorno);
            e.u16(0);
            e.bVarchar(QStringLiteral("@handle"));
            e.u8(0x01); // output parameter
            e.u32(0);   // user type
            e.u16(0x0001);
            e.u8(TipoIntN);
            e.u8(4);
            e.u8(4);
            e.u32(quint32(manejador));
        }
        const bool hayMas = !l.fin();
        e.hecho(TokHechoProc, quint16((hayMas ? HechoMas : 0) | (fallo ? HechoError : 0)), 0);
    }
    enviar(PaqueteRespuesta, e.d);
}

Resultado ConexionTds::ejecutar(const QString& sentencia, const QHash<QString, Valor>& valores) {
    Resultado r;
    static const QRegularExpression ajuste(QStringLiteral("^set\\s+(\\w+)\\s+(\\S+)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ajuste.match(sentencia);
    // Two-word SET statements are handled here and never reach SQLite: TEXTSIZE sets the cap, at
    // most 2147483647, NOCOUNT on or off sets the counts, and any other option is accepted with no
    // effect.
    if (m.hasMatch()) {
        const QString que = m.captured(1).toLower();
        const QString valor = m.captured(2).toLower();
        if (que == QLatin1String("textsize")) {
            const qint64 t = valor.toLongLong();
            // 0 or a negative value goes back to the default, as on the server.
            m_textSize = t <= 0 ? TextSizeInicial : quint32(qMin<qint64>(t, 2147483647));
        } else if (que == QLatin1String("nocount")) {
            m_sinCuenta = valor == QLatin1String("on");
        }
        return r;
    }
    static const QRegularExpression cuentaTransacciones(QStringLiteral("@@TRANCOUNT"),
                                                        QRegularExpression::CaseInsensitiveOption);
    // @@TRANCOUNT becomes 1 or 0 by this connection's state, before translation.
    const QString sql =
        traducir(QString(sentencia).replace(cuentaTransacciones, QLatin1String(m_enTransaccion ? "1" : "0")));
    QStringList enPagina;
    // Types are checked only when there are parameters, so a batch's literals are never refused
    // here.
    if (!valores.isEmpty())
        enPagina = comprobarTipos(sql, valores);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK || !st) {
        const QString t = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        // A statement SQLite cannot prepare is 102 with SQLite's message and the translated SQL,
        // which shows what traducir made of it.
        throw Fallo(102, QStringLiteral("%1 (\"%2\")").arg(t, sql));
    }
    // Finalizes the statement on every way out, including the errors thrown below.
    const auto liberar = qScopeGuard([st] { sqlite3_finalize(st); });
    const int nParametros = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= nParametros; ++i) {
        const char* nombre = sqlite3_bind_parameter_name(st, i);
        if (!nombre)
            throw Fallo(137, QStringLiteral("parámetro sin nombre en \"%1\"").arg(sql));
        // SQLite keeps the @ in a named parameter, so @P1 looks up the key @p1; a parameter with
        // no value is 137, as an undeclared variable on the server.
        const auto it = valores.constFind(QString::fromUtf8(nombre).toLower());
        if (it == valores.constEnd())
            throw Fallo(
                137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(QLatin1String(nombre)));
        const Valor& v = *it;
        switch (v.clase) {
        case Valor::Nulo:
            sqlite3_bind_null(st, i);
            break;
        case Valor::Entero:
            sqlite3_bind_int64(st, i, v.entero);
            break;
        case Valor::Real:
            sqlite3_bind_double(st, i, v.real);
            break;
        case Valor::Texto: {
            // A column kept in the code page stores "?" for what the page lacks, without a word.
            const QByteArray t =
                (enPagina.contains(it.key()) ? ArchivoIni::desdeAnsi(ArchivoIni::aAnsi(v.texto)) : v.texto)
                    .toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case Valor::Binario:
            sqlite3_bind_blob(st, i, v.binario.constData(), int(v.binario.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    const int n = sqlite3_column_count(st);
    // Columns are known before stepping, so a query with no rows still sends its COLMETADATA; a
    // declared type exists only for a column read straight from a table.
    r.conFilas = n > 0;
    QVector<QString> declarados(n);
    for (int i = 0; i < n; ++i) {
        ColumnaSalida c;
        c.nombre = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* tabla = sqlite3_column_table_name(st, i);
        c.tabla = tabla ? QString::fromUtf8(tabla) : QString();
        const char* decl = sqlite3_column_decltype(st, i);
        declarados[i] = decl ? QString::fromUtf8(decl).toLower() : QString();
        r.columnas << c;
    }
    QVector<QVector<int>> clases(n);
    for (;;) {
        const int paso = sqlite3_step(st);
        if (paso == SQLITE_DONE)
            break;
        // A step error ends the statement; the rows already read are discarded with the throw.
        if (paso != SQLITE_ROW) {
            const int extendido = sqlite3_extended_errcode(m_db);
            const QString t = QString::fromUtf8(sqlite3_errmsg(m_db));
            // The server's numbers for what the program may meet: a duplicate key, a lock time-out.
            const int numero =
                (extendido == SQLITE_CONSTRAINT_PRIMARYKEY || extendido == SQLITE_CONSTRAINT_UNIQUE) ? 2627
                : (paso == SQLITE_BUSY || paso == SQLITE_LOCKED)                                     ? 1222
                                                                                                     : 50000;
            throw Fallo(numero, t);
        }
        // A NULL cell keeps the default class Nulo.
        QVector<Valor> fila(n);
        for (int i = 0; i < n; ++i) {
            Valor& v = fila[i];
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                v.clase = Valor::Entero;
                v.entero = sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                v.clase = Valor::Real;
                v.real = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT:
                v.clase = Valor::Texto;
                v.texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                            sqlite3_column_bytes(st, i));
                break;
            case SQLITE_BLOB:
                v.clase = Valor::Binario;
                v.binario = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                       sqlite3_column_bytes(st, i));
                break;
            default:
                break;
            }
        }
        r.filas << fila;
    }
    // The columns' server types: by the declared type, else by what the rows hold.
    for (int i = 0; i < n; ++i) {
        // The declared type wins; without one the rows decide. COUNT(*) holding 7 has no declared
        // type and only integers up to 2147483647, so it goes as a 4-byte int; an expression
        // holding a text over 4000 characters goes as nvarchar(max); a column of only NULLs goes
        // as nvarchar.
        ColumnaSalida& c = r.columnas[i];
        const QString& d = declarados[i];
        bool enteros = true, reales = true, binarios = false, largos = false, alguno = false;
        qint64 mayor = 0;
        for (const auto& fila : std::as_const(r.filas)) {
            const Valor& v = fila[i];
            if (v.clase == Valor::Nulo)
                continue;
            alguno = true;
            enteros = enteros && v.clase == Valor::Entero;
            reales = reales && (v.clase == Valor::Entero || v.clase == Valor::Real);
            binarios = binarios || v.clase == Valor::Binario;
            largos = largos || (v.clase == Valor::Texto && v.texto.size() > 4000);
            if (v.clase == Valor::Entero)
                mayor = qMax(mayor, qAbs(v.entero));
        }
        const TipoDeclarado t = tipoDeclarado(d);
        const QString& base = t.base;
        // nvarchar(50) gives 100 bytes, and a width past 4000 characters was already turned into
        // max; a declared type the chain does not know goes as nvarchar, or ntext when a value is
        // over 4000 characters.
        if (base == QLatin1String("bigint"))
            c.tipo = TipoIntN, c.largo = 8;
        else if (base == QLatin1String("int"))
            c.tipo = TipoIntN, c.largo = 4;
        else if (base == QLatin1String("smallint"))
            c.tipo = TipoIntN, c.largo = 2;
        else if (base == QLatin1String("tinyint"))
            c.tipo = TipoIntN, c.largo = 1;
        else if (base == QLatin1String("bit"))
            c.tipo = TipoBitN, c.largo = 1;
        else if (base == QLatin1String("datetime2"))
            c.tipo = TipoFecha2N, c.largo = 7; // the scale
        else if (base == QLatin1String("date"))
            c.tipo = TipoFechaN, c.largo = 3;
        else if (t.esFecha())
            c.tipo = TipoFechaHoraN, c.largo = 8;
        else if (base == QLatin1String("real"))
            c.tipo = TipoFltN, c.largo = 4;
        else if (t.esNumero())
            c.tipo = TipoFltN, c.largo = 8;
        else if (base == QLatin1String("nvarchar") || base == QLatin1String("nchar"))
            c.tipo = base == QLatin1String("nchar") ? TipoNChar : TipoNVarChar,
            c.largo = t.max() ? 0xFFFF : qMin(t.largo * 2, 8000);
        else if (base == QLatin1String("varchar") || base == QLatin1String("char"))
            c.tipo = base == QLatin1String("char") ? TipoChar : TipoVarChar,
            c.largo = t.max() ? 0xFFFF : qMin(t.largo, 8000);
        else if (base == QLatin1String("varbinary") || base == QLatin1String("binary"))
            c.tipo = base == QLatin1String("binary") ? TipoBinario : TipoVarBinario,
            c.largo = t.max() ? 0xFFFF : qMin(t.largo, 8000);
        else if (base == QLatin1String("ntext"))
            c.tipo = TipoNTexto;
        else if (base == QLatin1String("text"))
            c.tipo = TipoTexto;
        else if (base == QLatin1String("image"))
            c.tipo = TipoImagen;
        else if (!d.isEmpty())
            c.tipo = largos ? TipoNTexto : TipoNVarChar;
        else if (alguno && enteros)
            c.tipo = TipoIntN, c.largo = mayor > 2147483647 ? 8 : 4;
        else if (alguno && reales)
            c.tipo = TipoFltN, c.largo = 8;
        else if (binarios)
            c.tipo = TipoImagen;
        else // an expression's text: nvarchar(4000), or nvarchar(max) when longer
            c.tipo = TipoNVarChar, c.largo = largos ? 0xFFFF : 8000;
    }
    // A statement without columns counts the rows SQLite changed; a query counts the rows it
    // returned.
    if (n == 0)
        r.cuenta = sqlite3_changes(m_db);
    else
        r.cuenta = r.filas.size();
    // Insert, update and delete keep their count so the client sees rows affected; other
    // statements without columns send none.
    r.conCuenta = !m_sinCuenta;
    // Statements of no rows (CREATE, ALTER) report no count on the server either.
    if (n == 0 && !sentencia.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive) &&
        !sentencia.trimmed().startsWith(QLatin1String("update"), Qt::CaseInsensitive) &&
        !sentencia.trimmed().startsWith(QLatin1String("delete"), Qt::CaseInsensitive))
        r.conCuenta = false;
    return r;
}

TipoDeclarado ConexionTds::tipoColumna(const QString& tabla, const QString& columna) {
    sqlite3_stmt* st = nullptr;
    TipoDeclarado t;
    // An empty base when the table or column is not found or the lookup cannot be prepared;
    // comprobarTipos then leaves that value unchecked.
    if (sqlite3_prepare_v2(m_db, "SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1,
                           &st, nullptr) != SQLITE_OK)
        return t;
    const QByteArray a = tabla.toUtf8(), b = columna.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
        t = tipoDeclarado(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return t;
}

QStringList ConexionTds::comprobarTipos(const QString& sql, const QHash<QString, Valor>& valores) {
    // An INSERT checks each column's value and no comparisons; an UPDATE checks its SET
    // assignments and then its WHERE comparisons; any other statement checks the comparisons of
    // its whole text.
    const QHash<QString, QString> tablas = tablasDe(sql);
    QStringList enPagina;
    // A column of the statement's tables: its table (as the statement names it) and its type.
    auto columna = [&](const QString& operando, QString* tabla) -> TipoDeclarado {
        // A qualified operand looks up its table by name or alias; an unqualified one tries the
        // statement's tables in hash order and takes the first that has the column.
        const QString calificador = sinCorchetes(operando.section(u'.', -2, -2));
        const QString nombre = sinCorchetes(operando.section(u'.', -1));
        QStringList candidatas;
        if (!calificador.isEmpty())
            candidatas << tablas.value(calificador.toLower());
        else
            candidatas = tablas.values();
        for (const QString& t : std::as_const(candidatas)) {
            const TipoDeclarado tipo = t.isEmpty() ? TipoDeclarado{} : tipoColumna(t, nombre);
            if (!tipo.base.isEmpty()) {
                if (tabla)
                    *tabla = t;
                return tipo;
            }
        }
        return {};
    };
    auto parametro = [&](const QString& operando) -> TipoDeclarado {
        const auto it = valores.constFind(operando.trimmed().toLower());
        // A parameter's type is the one declared for it; a value with no declaration gives an
        // empty base and is skipped.
        return it == valores.constEnd() ? TipoDeclarado{} : tipoDeclarado(it->tipo);
    };
    // A value into a column, as INSERT and UPDATE's SET write it.
    auto asignar = [&](const QString& tabla, const QString& nombre, const QString& marca) {
        const TipoDeclarado c = tipoColumna(tabla, nombre);
        const auto it = valores.constFind(marca.trimmed().toLower());
        if (c.base.isEmpty() || it == valores.constEnd())
            return;
        const Valor& v = *it;
        // Any text going into a varchar, char or text column is listed for the code page round
        // trip, whether or not its type was declared.
        if (c.esTexto() && !c.esUnicode() && v.clase == Valor::Texto)
            enPagina << it.key();
        const TipoDeclarado p = tipoDeclarado(v.tipo);
        if (p.base.isEmpty())
            return;
        const bool pCaracteres = p.esTexto() && !p.esTextoLargo();
        const bool fechaNueva =
            c.esFecha() && c.base != QLatin1String("datetime") && c.base != QLatin1String("smalldatetime");
        const bool pFechaNueva =
            p.esFecha() && p.base != QLatin1String("datetime") && p.base != QLatin1String("smalldatetime");
        // A parameter declared nvarchar(4000) into an image column is 206, "nvarchar is
        // incompatible with image"; the name shows (max) only for a max type.
        const bool choque = (c.base == QLatin1String("image") && !p.esBinario()) ||
                            (p.base == QLatin1String("image") && !c.esBinario()) ||
                            (c.esTextoLargo() && (p.esBinario() || p.esNumero() || p.esFecha())) ||
                            (p.esTextoLargo() && (c.esNumero() || c.esFecha() || c.esBinario())) ||
                            (fechaNueva && (p.esNumero() || p.esBinario())) ||
                            (pFechaNueva && (c.esNumero() || c.esBinario()));
        if (choque)
            throw Fallo(
                206,
                QStringLiteral("Operand type clash: %1 is incompatible with %2").arg(p.nombre(), c.nombre()));
        // A value declared as a character or date type into a binary column, or a date into a
        // number, is 257.
        const bool implicita =
            (c.esBinario() && (pCaracteres || p.esFecha())) || (c.esNumero() && p.esFecha());
        if (implicita)
            throw Fallo(257,
                        QStringLiteral("Implicit conversion from data type %1 to %2 is not allowed. Use the "
                                       "CONVERT function to run this query.")
                            .arg(p.nombre(), c.nombre()));
        // No length check for max or long columns, columns of unknown width, or NULL values.
        if (c.max() || c.esLargo() || c.largo <= 0 || v.clase == Valor::Nulo)
            return;
        QString cortado;
        // An nvarchar(10) column given 12 characters is 2628 showing the first 10; a varbinary(4)
        // given 6 bytes shows 0x and its first 4 bytes in hex.
        if (c.esTexto() && v.clase == Valor::Texto && v.texto.size() > c.largo)
            cortado = v.texto.left(c.largo);
        else if (c.esBinario() && v.clase == Valor::Binario && v.binario.size() > c.largo)
            cortado = QStringLiteral("0x") + QString::fromLatin1(v.binario.left(c.largo).toHex().toUpper());
        else
            return;
        throw Fallo(2628,
                    QStringLiteral("String or binary data would be truncated in table '%1.dbo.%2', column "
                                   "'%3'. Truncated value: '%4'.")
                        .arg(m_base, tabla, nombre, cortado));
    };

    static const QRegularExpression insercion(
        QStringLiteral(
            "^\\s*insert\\s+(?:into\\s+)?[\\[\"]?(\\w+)[\\]\"]?\\s*\\(([^)]*)\\)\\s*values\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cambio(
        QStringLiteral("^\\s*update\\s+[\\[\"]?(\\w+)[\\]\"]?\\s+set\\s+(.*?)(?:\\s+where\\s+(.*))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression asignacion(QStringLiteral("^[\\[\"]?(\\w+)[\\]\"]?\\s*=\\s*(@\\w+)$"));
    QString comparaciones = sql;
    if (const QRegularExpressionMatch m = insercion.match(sql); m.hasMatch()) {
        const QStringList columnas = partesLista(m.captured(2));
        // The values' list: up to its closing parenthesis.
        int parentesis = 1;
        // The values list runs from after "values (" to its matching parenthesis, counting
        // nesting, so in "values (@P1, f(@P2))" the marks are @P1 and f(@P2), and only a mark that
        // is a bare parameter is checked; fin stops one past the closing parenthesis.
        qsizetype fin = m.capturedEnd(0);
        for (; fin < sql.size() && parentesis > 0; ++fin)
            parentesis += sql.at(fin) == u'(' ? 1 : sql.at(fin) == u')' ? -1 : 0;
        const QStringList marcas = partesLista(sql.mid(m.capturedEnd(0), fin - 1 - m.capturedEnd(0)));
        for (qsizetype i = 0; i < qMin(columnas.size(), marcas.size()); ++i)
            if (marcas[i].startsWith(u'@'))
                asignar(m.captured(1), sinCorchetes(columnas[i]), marcas[i]);
        comparaciones.clear();
    } else if (const QRegularExpressionMatch u = cambio.match(sql); u.hasMatch()) {
        // Only SET parts of the form column = @parameter are checked; without WHERE the
        // comparisons are empty.
        for (const QString& parte : partesLista(u.captured(2)))
            if (const QRegularExpressionMatch a = asignacion.match(parte); a.hasMatch())
                asignar(u.captured(1), a.captured(1), a.captured(2));
        comparaciones = u.captured(3);
    }
    static const QRegularExpression comparacion(QStringLiteral(
        "((?:[\\[\"]?\\w+[\\]\"]?\\.)?[\\[\"]?@?\\w+[\\]\"]?)\\s*(<>|!=|<=|>=|=|<|>)\\s*((?:\\[?\\w+\\]?\\.)?"
        "\\[?@?\\w+\\]?)"));
    for (auto it = comparacion.globalMatch(comparaciones); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto tipo = [&](const QString& operando) {
            return operando.trimmed().startsWith(u'@') ? parametro(operando) : columna(operando, nullptr);
        };
        const TipoDeclarado a = tipo(m.captured(1)), b = tipo(m.captured(3));
        // A side whose type cannot be told is skipped; text, ntext or image on either side is 402,
        // so "where Notas = @P1" against an ntext column names ntext, nvarchar and equal to.
        if (a.base.isEmpty() || b.base.isEmpty())
            continue;
        if (a.esLargo() || b.esLargo())
            throw Fallo(402, QStringLiteral("The data types %1 and %2 are incompatible in the %3 operator.")
                                 .arg(a.nombre(), b.nombre(), nombreOperador(m.captured(2))));
    }
    return enPagina;
}

void ConexionTds::escribirResultado(Escritor& e, const Resultado& r, bool) {
    // Statements without columns send nothing here; their DONE alone answers them.
    if (!r.conFilas)
        return;
    auto esTextoOBinario = [](quint8 tipo) {
        return tipo == TipoNVarChar || tipo == TipoNChar || tipo == TipoVarChar || tipo == TipoChar ||
               tipo == TipoVarBinario || tipo == TipoBinario;
    };
    e.u8(TokColumnas);
    e.u16(quint16(r.columnas.size()));
    for (const ColumnaSalida& c : r.columnas) {
        e.u32(0);      // user type
        e.u16(0x0009); // nullable, updatable
        e.u8(c.tipo);
        // TYPE_INFO by kind: a one-byte length for the nullable fixed types, a two-byte length
        // plus collation for character types (binary has none), and for long types a 4-byte
        // length, the collation of the text kinds and the table name in parts.
        if (c.tipo == TipoIntN || c.tipo == TipoBitN || c.tipo == TipoFltN || c.tipo == TipoFechaHoraN ||
            c.tipo == TipoFecha2N) {
            e.u8(quint8(c.largo));
        } else if (esTextoOBinario(c.tipo)) {
            e.u16(quint16(c.largo));
            if (c.tipo != TipoVarBinario && c.tipo != TipoBinario)
                e.d += kCollation;
        } else if (c.tipo == TipoNTexto || c.tipo == TipoTexto || c.tipo == TipoImagen) {
            e.u32(c.tipo == TipoImagen ? 0x7FFFFFFF : c.tipo == TipoNTexto ? 0x7FFFFFFE : 0x7FFFFFFF);
            if (c.tipo != TipoImagen)
                e.d += kCollation;
            // The table travels with these columns, in parts (schema, table).
            if (c.tabla.isEmpty()) {
                e.u8(0);
            } else {
                e.u8(2);
                e.usVarchar(QStringLiteral("dbo"));
                e.usVarchar(c.tabla);
            }
        }
        e.bVarchar(c.nombre);
    }
    for (const auto& fila : r.filas) {
        const bool conNulos =
            std::any_of(fila.begin(), fila.end(), [](const Valor& v) { return v.clase == Valor::Nulo; });
        // A row with any NULL goes as NBCROW: one bit per column, lowest bit first, and the NULL
        // values themselves are left out; with 10 columns and the tenth NULL, the map is 2 bytes
        // with bit 1 of the second set.
        if (conNulos) {
            e.u8(TokFilaNulos);
            QByteArray mapa((fila.size() + 7) / 8, '\0');
            for (qsizetype i = 0; i < fila.size(); ++i)
                if (fila[i].clase == Valor::Nulo)
                    mapa[i / 8] = char(quint8(mapa[i / 8]) | (1 << (i % 8)));
            e.d += mapa;
        } else {
            e.u8(TokFila);
        }
        for (qsizetype i = 0; i < fila.size(); ++i) {
            const Valor& v = fila[i];
            const ColumnaSalida& c = r.columnas[i];
            const bool nulo = v.clase == Valor::Nulo;
            if (nulo && conNulos)
                continue;
            switch (c.tipo) {
            case TipoIntN:
            case TipoBitN: {
                if (nulo) {
                    e.u8(0);
                    break;
                }
                // A cell whose class differs from the column's type is converted: a real is
                // truncated, text parsed, so text that is not a number sends 0; a bit sends 1 for
                // any non-zero value.
                const qint64 x = v.clase == Valor::Entero ? v.entero
                                 : v.clase == Valor::Real ? qint64(v.real)
                                                          : v.texto.toLongLong();
                e.u8(quint8(c.largo));
                e.entero(c.tipo == TipoBitN ? (x != 0) : quint64(x), c.largo);
                break;
            }
            case TipoFltN: {
                if (nulo) {
                    e.u8(0);
                    break;
                }
                const double x = v.clase == Valor::Entero ? double(v.entero)
                                 : v.clase == Valor::Real ? v.real
                                                          : v.texto.toDouble();
                e.u8(quint8(c.largo));
                // A 4-byte column sends the value narrowed to float.
                if (c.largo == 4) {
                    const float f = float(x);
                    quint32 bits;
                    memcpy(&bits, &f, 4);
                    e.u32(bits);
                } else {
                    quint64 bits;
                    memcpy(&bits, &x, 8);
                    e.entero(bits, 8);
                }
                break;
            }
            case TipoFechaHoraN:
            case TipoFecha2N:
            case TipoFechaN: {
                const QString t = v.texto.trimmed();
                // Dates are parsed from the stored text; anything that parses neither as date and
                // time nor as a date goes as NULL. A fraction ".5" after the seconds is padded to
                // 500 ms.
                QDateTime f = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!f.isValid())
                    f = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
                if (nulo || !f.isValid()) {
                    e.u8(0);
                    break;
                }
                if (t.size() > 20)
                    f = f.addMSecs(QStringView(t).mid(20).left(3).toString().leftJustified(3, u'0').toInt());
                const qint64 ms = f.time().msecsSinceStartOfDay();
                if (c.tipo == TipoFechaHoraN) {
                    e.u8(8);
                    // datetime: days from kBase1900, then ms * 0.3 ticks of 1/300 second, so 1000
                    // ms is 300 ticks.
                    e.u32(quint32(qint32(kBase1900.daysTo(f.date()))));
                    e.u32(quint32(std::llround(ms * 0.3)));
                } else if (c.tipo == TipoFecha2N) {
                    e.u8(8);
                    // datetime2 at scale 7: 5 bytes of 100 ns units, then 3 bytes of days from
                    // kBase0001, 8 bytes in all.
                    e.entero(quint64(ms) * 10000, 5); // units of 100 ns at scale 7
                    e.entero(quint64(kBase0001.daysTo(f.date())), 3);
                } else {
                    e.u8(3);
                    e.entero(quint64(kBase0001.daysTo(f.date())), 3);
                }
                break;
            }
            case TipoNVarChar:
            case TipoNChar:
            case TipoVarChar:
            case TipoChar:
            case TipoVarBinario:
            case TipoBinario: {
                const bool maximo = c.largo == 0xFFFF;
                // NULL is all ones in the 8-byte PLP length for a max column, 0xFFFF in the 2-byte
                // length otherwise.
                if (nulo) {
                    if (maximo)
                        e.entero(0xFFFFFFFFFFFFFFFFull, 8);
                    else
                        e.u16(0xFFFF);
                    break;
                }
                QByteArray datos;
                // Fixed-width types are padded to their width: binary with zero bytes, nchar with
                // spaces to half its byte width, char with spaces.
                if (c.tipo == TipoVarBinario || c.tipo == TipoBinario) {
                    datos = v.clase == Valor::Binario ? v.binario : v.texto.toUtf8();
                    if (c.tipo == TipoBinario)
                        datos = datos.leftJustified(c.largo, '\0');
                } else {
                    QString t = v.clase == Valor::Texto ? v.texto : v.comoTexto();
                    if (c.tipo == TipoNVarChar || c.tipo == TipoNChar) {
                        if (c.tipo == TipoNChar)
                            t = t.leftJustified(c.largo / 2, u' ');
                        datos = QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
                    } else {
                        // Code page 1252: what it cannot hold becomes '?'.
                        if (c.tipo == TipoChar)
                            t = t.leftJustified(c.largo, u' ');
                        datos = ArchivoIni::aAnsi(t);
                    }
                }
                if (maximo) {
                    // What the server does with TEXTSIZE: the value is cut, without a word.
                    if (quint32(datos.size()) > m_textSize)
                        datos.truncate(m_textSize);
                    // PLP: the total, chunks of 4000 bytes and a zero terminator; 9000 bytes under
                    // a large TEXTSIZE go as 4000, 4000 and 1000, while under the default they are
                    // first cut to 4096 and go as 4000 and 96.
                    e.entero(quint64(datos.size()), 8);
                    for (qsizetype pos = 0; pos < datos.size(); pos += 4000) {
                        const QByteArray trozo = datos.mid(pos, 4000);
                        e.u32(quint32(trozo.size()));
                        e.d += trozo;
                    }
                    e.u32(0);
                } else {
                    e.u16(quint16(datos.size()));
                    e.d += datos;
                }
                break;
            }
            case TipoNTexto:
            case TipoTexto:
            case TipoImagen: {
                if (nulo) {
                    e.u8(0);
                    break;
                }
                QByteArray datos =
                    c.tipo == TipoImagen ? (v.clase == Valor::Binario ? v.binario : v.texto.toUtf8())
                    : c.tipo == TipoTexto
                        ? ArchivoIni::aAnsi(v.clase == Valor::Texto ? v.texto : v.comoTexto())
                        : QByteArray(reinterpret_cast<const char*>(v.texto.utf16()), v.texto.size() * 2);
                // What the server does with TEXTSIZE: the value is cut, without a word.
                if (quint32(datos.size()) > m_textSize)
                    datos.truncate(m_textSize);
                // A value of a long type is led by a 16-byte text pointer and an 8-byte timestamp
                // of filler bytes; a pointer length of 0 is NULL.
                e.u8(16);
                e.d += QByteArray(16, '\x01'); // text pointer
                e.d += QByteArray(8, '\x02');  // timestamp
                e.u32(quint32(datos.size()));
                e.d += datos;
                break;
            }
            default:
                break;
            }
        }
    }
}

void ConexionTds::escribirError(Escritor& e, int numero, const QString& texto) {
    Escritor t;
    t.u32(quint32(numero));
    t.u8(1);  // state
    t.u8(16); // class: an error of the statement
    t.usVarchar(texto.left(4000));
    t.bVarchar(QStringLiteral("STANDIN"));
    t.bVarchar(QString());
    t.u32(1);
    e.u8(TokError);
    e.u16(quint16(t.d.size()));
    e.d += t.d;
}

// The deadline is fixed here and bounds every wait of the server and its connections; port 0 lets
// the system pick a free port, which escuchar reads back.
ServidorTds::ServidorTds(const QString& archivoSqlite, const QString& usuario, const QString& password,
                         int limiteSegundos)
    : m_archivo(archivoSqlite), m_usuario(usuario), m_password(password),
      m_limite(std::chrono::steady_clock::now() + std::chrono::seconds(limiteSegundos)) {
    escuchar(0);
}

bool ServidorTds::escuchar(int puerto) {
    m_escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_escucha < 0)
        return false;
    // Coming back on the same port while the connections it dropped linger in TIME_WAIT.
    const int si = 1;
    ::setsockopt(m_escucha, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    // Loopback only, backlog 8; the accepting thread starts only after bind, listen and
    // getsockname succeed, and on failure the socket is closed and escuchar gives false.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = htons(quint16(puerto));
    socklen_t largo = sizeof dir;
    if (::bind(m_escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(m_escucha, 8) != 0 ||
        ::getsockname(m_escucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) {
        ::close(m_escucha);
        m_escucha = -1;
        return false;
    }
    m_puerto = ntohs(dir.sin_port);
    m_aceptador = std::thread([this] { aceptar(); });
    return true;
}

void ServidorTds::detener() {
    // m_pausa stops aceptar within its 100 ms poll without setting m_parar, so connections keep
    // running until shut down below; it is cleared once the thread has ended so that reanudar can
    // start another.
    m_pausa = true;
    if (m_aceptador.joinable())
        m_aceptador.join();
    m_pausa = false;
    if (m_escucha >= 0)
        ::close(m_escucha);
    m_escucha = -1;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Shutting down the client sockets ends their reads with 0, so each ConexionTds returns;
        // the descriptors stay in m_sockets until the destructor closes them.
        for (int s : m_sockets)
            ::shutdown(s, SHUT_RDWR);
    }
    // Gone means gone: every session has ended (and rolled back) before this returns.
    while (m_abiertas.load() > 0 && std::chrono::steady_clock::now() < m_limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool ServidorTds::reanudar() {
    // Only after detener and only when a port was known: the same port keeps the client's server
    // string valid.
    return m_escucha < 0 && m_puerto > 0 && escuchar(m_puerto);
}

void ServidorTds::cortarEn(const QString& fragmento, bool trasEjecutar) {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    // One cut at a time: a new call replaces the armed one.
    m_corte = fragmento;
    m_corteTras = trasEjecutar;
}

bool ServidorTds::cortar(const QString& texto, bool ejecutado) {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    // Matches at most once: the first request whose text contains the fragment, at the chosen
    // stage, disarms it. transaccion asks with "tm: commit" or "tm: rollback", before executing
    // (false) and after committing or rolling back (true).
    if (m_corte.isEmpty() || m_corteTras != ejecutado || !texto.contains(m_corte, Qt::CaseInsensitive))
        return false;
    m_corte.clear();
    return true;
}

ServidorTds::~ServidorTds() {
    // For whoever wants to read what the program sent: every request, appended to a file.
    const QByteArray destino = qgetenv("TREVIMO_TDS_REGISTRO");
    if (!destino.isEmpty()) {
        QFile f(QString::fromLocal8Bit(destino));
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write((registro().join(u'\n') + QStringLiteral("\n----\n")).toUtf8());
    }
    // The stop flag ends aceptar and every leerExacto within a 100 ms poll, and shutting the
    // sockets wakes connections at once; threads are joined before their sockets are closed.
    m_parar = true;
    if (m_aceptador.joinable())
        m_aceptador.join();
    {
        std::lock_guard<std::mutex> g(m_mutex);
        for (int s : m_sockets)
            ::shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : m_conexiones)
        if (t.joinable())
            t.join();
    for (int s : m_sockets)
        ::close(s);
    if (m_escucha >= 0)
        ::close(m_escucha);
}

QString ServidorTds::servidor() const {
    // FreeTDS reads "host,port" as a host and its port.
    return QStringLiteral("127.0.0.1,%1").arg(m_puerto);
}

void ServidorTds::aceptar() {
    // Accepting ends on stop, pause or the deadline; each connection gets its own thread, and
    // m_mutex keeps m_sockets and m_conexiones steady against detener and the destructor.
    while (!m_parar.load() && !m_pausa.load() && std::chrono::steady_clock::now() < m_limite) {
        pollfd p{m_escucha, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int s = ::accept4(m_escucha, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0)
            continue;
        std::lock_guard<std::mutex> g(m_mutex);
        m_sockets.push_back(s);
        ++m_abiertas;
        m_conexiones.emplace_back([this, s] {
            {
                // The ConexionTds, and its SQLite connection with it, is destroyed before the
                // socket is shut and the count lowered, so detener seeing zero means every session
                // is closed.
                ConexionTds c(*this, s);
                c.atender();
            }
            ::shutdown(s, SHUT_RDWR);
            --m_abiertas;
        });
    }
}

void ServidorTds::anotar(const QString& texto) {
    // Entries from every connection thread in arrival order: login, batch, rpc, tm, attention, cut
    // and error lines.
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    m_registro << texto;
}

void ServidorTds::rechazar(const QStringList& fragmentos, bool deshacer) {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    // Replaces the fragments; an empty list rejects nothing. They are matched without regard to
    // case against "batch: <text>", "rpc <procedure>: <sql>" and "tm: commit" or "tm: rollback";
    // deshacer chooses whether a rejection also rolls back the open transaction.
    m_rechazos = fragmentos;
    m_deshacerAlRechazar = deshacer;
}

bool ServidorTds::deshacerAlRechazar() const {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    return m_deshacerAlRechazar;
}

bool ServidorTds::rechazado(const QString& texto) const {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    for (const QString& f : m_rechazos)
        if (texto.contains(f, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList ServidorTds::registro() const {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    // A copy taken under the lock, so the caller can read it while connections keep logging.
    return m_registro;
}

void ServidorTds::borrarRegistro() {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    m_registro.clear();
}

QStringList ServidorTds::pedidos(const QString& fragmento) const {
    std::lock_guard<std::mutex> g(m_mutexRegistro);
    QStringList r;
    // Entries containing the fragment, without regard to case, in log order.
    for (const QString& t : m_registro)
        if (t.contains(fragmento, Qt::CaseInsensitive))
            r << t;
    return r;
}
