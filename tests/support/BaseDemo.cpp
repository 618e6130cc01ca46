/*
 * Builds a test's SQLite database in the file the station maps the Windows path to: the file is
 * created empty, de1 is configured on it, and the share/ scripts for the chosen content run in
 * order. The other methods are thin helpers that send SQL through that De1, and declararColumna
 * rewrites a table's stored CREATE statement.
 */
#include "BaseDemo.h"

#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "EstacionTemporal.h"
#include "GuionSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

BaseDemo::BaseDemo(const Estacion& estacion, Contenido contenido, const QString& password) {
    construir(estacion, contenido, password);
}

// m_propia is declared before m_de1, so the station exists when construir runs and is destroyed
// after the De1.
BaseDemo::BaseDemo(Contenido contenido) : m_propia(std::make_unique<EstacionTemporal>()) {
    construir(m_propia->estacion(), contenido, QString::fromLatin1(De1::PasswordPorDefecto));
}

// Defined here, where EstacionTemporal is complete, so the unique_ptr can destroy it.
BaseDemo::~BaseDemo() = default;

void BaseDemo::construir(const Estacion& estacion, Contenido contenido, const QString& password) {
    m_archivo = estacion.aLocal(QLatin1String(RutaWindows));
    QDir().mkpath(QFileInfo(m_archivo).absolutePath());
    // Any earlier database at that path is removed, so each build starts empty.
    QFile::remove(m_archivo);
    // De1 opens only an existing file.
    QFile vacio(m_archivo);
    if (!vacio.open(QIODevice::WriteOnly))
        throw ErrorBaseDatos(QStringLiteral("No se puede crear \"%1\"").arg(m_archivo));
    vacio.close();

    m_de1 = std::make_unique<De1>();
    m_de1->configurar(servidor(), password, estacion);
    ejecutarArchivo(QStringLiteral("esquema-sqlite.sql"));
    if (contenido != Contenido::SoloEsquema)
        ejecutarArchivo(QStringLiteral("demo-datos.sql"));
    if (contenido == Contenido::DemoConGrupos) {
        // The upgrade runs before demo-grupos.sql because that script fills the Grupos tables
        // ActualizarBase creates.
        ActualizarBase(*m_de1);
        ejecutarArchivo(QStringLiteral("demo-grupos.sql"));
    }
    // The tests start from a connection that is not yet open, as the program does; the kept
    // recordsets opened by the upgrade are closed so they fetch again.
    m_de1->rsConfiguracion.cerrar();
    m_de1->rsItems.cerrar();
    m_de1->desconectar();
}

QString BaseDemo::enShare(const QString& nombre) {
    return QStringLiteral(TREVIMO_SHARE_DIR) + u'/' + nombre;
}

void BaseDemo::ejecutarArchivo(const QString& rutaONombre) {
    // Relative names resolve under TREVIMO_SHARE_DIR; absolute paths are used as given.
    const QString ruta = QFileInfo(rutaONombre).isAbsolute() ? rutaONombre : enShare(rutaONombre);
    GuionSql::ejecutarArchivo(*m_de1, ruta);
}

void BaseDemo::ejecutarSql(const QString& texto) {
    GuionSql::ejecutar(*m_de1, texto);
}

int BaseDemo::contar(const QString& tabla, const QString& condicion, const QVariantList& parametros) {
    // The table and condition go into the text as given; only parametros are bound.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabla;
    if (!condicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicion;
    return m_de1->valor(sql, parametros).toInt();
}

QVariant BaseDemo::valor(const QString& sql, const QVariantList& parametros) {
    return m_de1->valor(sql, parametros);
}

QVariant BaseDemo::insertar(const QString& tabla, const QVariantMap& columnas) {
    QStringList nombres, marcas;
    QVariantList valores;
    for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
        nombres << it.key();
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    // With no columns, DEFAULT VALUES is used; {Nombre: x, Edad: 3} gives INSERT INTO t (Edad,
    // Nombre) VALUES (?, ?), names in the map's key order with the values bound in that same
    // order.
    const QString sql =
        nombres.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING rowid").arg(tabla)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING rowid")
                  .arg(tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    return m_de1->valor(sql, valores);
}

void BaseDemo::declararColumna(const QString& tabla, const QString& columna, const QString& tipo) {
    const QString sql =
        m_de1
            ->valor(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                    {tabla})
            .toString();
    // Matches the column name as a whole word followed by a type with one number in parentheses,
    // such as Nombre nVarChar(50); the captured group keeps the name and its spacing, so only the
    // type is replaced. A type without a width is not matched.
    const QRegularExpression patron(
        QStringLiteral("(\\b%1\\s+)\\w+\\s*\\(\\s*\\d+\\s*\\)").arg(QRegularExpression::escape(columna)),
        QRegularExpression::CaseInsensitiveOption);
    QString nuevo = sql;
    nuevo.replace(patron, QStringLiteral("\\1") + tipo);
    // Unchanged text means the pattern found nothing.
    if (nuevo == sql)
        throw ErrorBaseDatos(QStringLiteral("no se encuentra la columna %1 de %2").arg(columna, tabla));
    // Only the declaration changes: SQLite keeps text in a column of any declared width alike.
    m_de1->ejecutar(QStringLiteral("PRAGMA writable_schema = ON"));
    m_de1->ejecutar(QStringLiteral("UPDATE sqlite_schema SET sql = ? WHERE type = 'table' AND name = ?"),
                    {nuevo, tabla});
    m_de1->ejecutar(QStringLiteral("PRAGMA writable_schema = OFF"));
    m_de1->desconectar();
}
