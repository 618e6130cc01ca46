#include "Recordset.h"

#include "De1.h"
#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "FilasLeidas.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool esNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Find's comparison: texts without regard to case (as the server compares them), numbers as
// numbers, a criterion text against a number column read as a number; a null never matches.
bool iguales(const QVariant& columna, const QVariant& valor) {
    if (columna.isNull() || valor.isNull())
        return false;
    if (columna.typeId() == QMetaType::Bool || valor.typeId() == QMetaType::Bool)
        return columna.toBool() == valor.toBool();
    if (esNumero(columna) || esNumero(valor)) {
        bool ok1 = false, ok2 = false;
        const double a = columna.toDouble(&ok1);
        const double b = valor.toDouble(&ok2);
        if (ok1 && ok2)
            return a == b;
    }
    if (columna.typeId() == QMetaType::QDateTime || valor.typeId() == QMetaType::QDateTime ||
        valor.typeId() == QMetaType::QDate)
        return columna.toDateTime() == valor.toDateTime();
    if (columna.typeId() == QMetaType::QByteArray)
        return columna.toByteArray() == valor.toByteArray();
    return QString::compare(columna.toString(), valor.toString(), Qt::CaseInsensitive) == 0;
}

// Columns that cannot serve to find a row again: pictures, floating-point values and dates (the
// server keeps dates at a precision of its own, so an exact comparison may miss the row).
bool sirveDeCriterio(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QByteArray:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return false;
    default:
        return true;
    }
}

bool esBinario(const QString& tipoDeclarado) {
    return tipoDeclarado.contains(QLatin1String("blob")) || tipoDeclarado.contains(QLatin1String("binary")) ||
           tipoDeclarado.contains(QLatin1String("image")) ||
           tipoDeclarado.contains(QLatin1String("bytearray"));
}

// Columns the server cannot compare with "=" (text, ntext, image, xml): an old value of theirs
// finds no row again, so only their nullness is checked.
bool sinComparacion(const QString& tipoDeclarado) {
    return tipoDeclarado == QLatin1String("text") || tipoDeclarado == QLatin1String("ntext") ||
           tipoDeclarado == QLatin1String("image") || tipoDeclarado == QLatin1String("xml");
}

// A null goes with its column's declared type: bound without one, it travels as text, which
// picture and binary columns refuse.
QVariant conTipo(const QVariant& valor, const QString& tipoDeclarado) {
    if (!valor.isNull())
        return valor;
    const QString& t = tipoDeclarado;
    if (esBinario(t))
        return QVariant(QMetaType::fromType<QByteArray>());
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return QVariant(QMetaType::fromType<QDateTime>());
    if (t == QLatin1String("bit") || t.startsWith(QLatin1String("bool")))
        return QVariant(QMetaType::fromType<bool>());
    if (t.contains(QLatin1String("int")))
        return QVariant(QMetaType::fromType<int>());
    if (t.contains(QLatin1String("float")) || t.contains(QLatin1String("real")) ||
        t.contains(QLatin1String("doub")) || t.contains(QLatin1String("dec")) ||
        t.contains(QLatin1String("num")) || t.contains(QLatin1String("money")))
        return QVariant(QMetaType::fromType<double>());
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t == QLatin1String("xml") ||
        !valor.metaType().isValid())
        return QVariant(QMetaType::fromType<QString>());
    return valor;
}

} // namespace

Recordset::Recordset(De1& de1, QString tabla, QString comandoIncorporado)
    : m_de1(de1), m_tabla(std::move(tabla)), m_comandoIncorporado(std::move(comandoIncorporado)) {}

Recordset::~Recordset() {
    m_de1.olvidar(this);
}

QString Recordset::nombre() const {
    return m_tabla.isEmpty() ? QStringLiteral("la consulta") : QStringLiteral("la tabla %1").arg(m_tabla);
}

void Recordset::abrir() {
    if (m_comandoIncorporado.isEmpty())
        m_de1.fallar(QStringLiteral("No se puede abrir %1").arg(nombre()),
                     QStringLiteral("no tiene una consulta propia"));
    abrir(m_comandoIncorporado);
}

// The table a driver names as a column's own. Some ODBC drivers give the name with a NUL and
// whatever followed it in their buffer; the name ends at the NUL.
static QString tablaDeOrigen(const QString& dada) {
    const qsizetype nul = dada.indexOf(QChar(u'\0'));
    return (nul < 0 ? dada : dada.left(nul)).trimmed();
}

void Recordset::abrir(const QString& sql, const QVariantList& parametros) {
    cerrar();
    const De1::Motor motor = m_de1.motor();
    // Descriptions are read only while the connection is idle: SQL Server takes no other command
    // while the query's rows are unread. The base table's before the query, the other tables'
    // after its rows are all fetched.
    const De1::InfoTabla base = m_tabla.isEmpty() ? De1::InfoTabla{} : m_de1.infoTabla(m_tabla);
    QStringList origenes;
    {
        const auto consulta =
            m_de1.ejecutada(m_de1.C1(), sql, parametros, QStringLiteral("la consulta"), true);
        QSqlQuery& q = *consulta;
        // A kept statement left active would hold its read lock: it is finished however this ends.
        const auto terminar = qScopeGuard([&q] { q.finish(); });
        FilasLeidas leidas;
        QString detalle;
        if (!FilasLeidas::leer(q, motor == De1::Motor::SqlServer, leidas, &detalle)) {
            cerrar();
            m_de1.fallarComando(QStringLiteral("Falló la lectura de"), &q, detalle, sql);
        }
        m_columnas = leidas.columnas();
        for (const QString& t : leidas.tablas())
            origenes << tablaDeOrigen(t);
        for (const QVector<QVariant>& valores : leidas.filas()) {
            Fila f;
            f.valores = valores;
            m_filas.append(std::move(f));
        }
    }
    QSet<QString> yaDeBase;
    for (int i = 0; i < m_columnas.size(); ++i) {
        const QString llave = m_columnas[i].toLower();
        QString origen = origenes[i];
        // A name that is not the base table's and names no table of the catalog says nothing.
        De1::InfoTabla otra;
        if (!origen.isEmpty() && origen.compare(m_tabla, Qt::CaseInsensitive) != 0) {
            otra = m_de1.infoTabla(origen);
            if (otra.columnas.isEmpty())
                origen.clear();
        }
        // Where the driver names the column's own table, that decides; otherwise the first column of
        // that name that the base table has (the base table comes first in the program's joins).
        const bool deBase = base.tipos.contains(llave) && !yaDeBase.contains(llave) &&
                            (origen.isEmpty() || origen.compare(m_tabla, Qt::CaseInsensitive) == 0);
        if (deBase)
            yaDeBase.insert(llave);
        m_deBase << deBase;
        m_tipos << (deBase ? base.tipos.value(llave) : otra.tipos.value(llave));
    }
    const int n = int(m_columnas.size());
    for (Fila& f : m_filas) {
        for (int i = 0; i < n; ++i)
            f.valores[i] = Dialecto::desdeBase(motor, f.valores[i], m_tipos[i]);
        f.originales = f.valores;
        f.cambiados.fill(false, n);
    }
    m_visibles.resize(m_filas.size());
    for (int i = 0; i < m_filas.size(); ++i)
        m_visibles[i] = i;
    m_actual = 0;
    m_abierto = true;
}

void Recordset::cerrar() {
    m_de1.olvidar(this);
    descartarRespaldo();
    m_abierto = false;
    m_columnas.clear();
    m_deBase.clear();
    m_tipos.clear();
    m_filas.clear();
    m_visibles.clear();
    m_actual = -1;
}

int Recordset::cantidad() const {
    return int(m_visibles.size());
}

bool Recordset::hayFilaActual() const {
    return m_abierto && m_actual >= 0 && m_actual < m_visibles.size();
}

int Recordset::posicion() const {
    return hayFilaActual() ? m_actual + 1 : 0;
}

bool Recordset::eof() const {
    return m_visibles.isEmpty() || m_actual >= m_visibles.size();
}

bool Recordset::bof() const {
    return m_visibles.isEmpty() || m_actual < 0;
}

Recordset::Fila& Recordset::filaActual() {
    if (!hayFilaActual())
        m_de1.fallar(QStringLiteral("No hay fila actual en %1").arg(nombre()),
                     m_abierto ? QStringLiteral("está al principio o al final")
                               : QStringLiteral("está cerrada"));
    return m_filas[m_visibles[m_actual]];
}

const Recordset::Fila& Recordset::filaActual() const {
    return const_cast<Recordset*>(this)->filaActual();
}

bool Recordset::hayCambios() const {
    if (!hayFilaActual())
        return false;
    const Fila& f = m_filas[m_visibles[m_actual]];
    return f.nueva || f.cambiados.contains(true);
}

// Leaving the current row: its changes are saved; a new row without any value goes away.
void Recordset::guardarPendiente() {
    if (!hayFilaActual())
        return;
    const Fila& f = m_filas[m_visibles[m_actual]];
    if (f.nueva && !f.cambiados.contains(true))
        cancelarCambios();
    else if (hayCambios())
        actualizar();
}

void Recordset::cancelarCambios() {
    if (!hayFilaActual())
        return;
    const int i = m_visibles[m_actual];
    Fila& f = m_filas[i];
    if (f.nueva) {
        m_filas.remove(i);
        m_visibles.remove(m_actual);
        for (int& v : m_visibles)
            if (v > i)
                --v;
        return;
    }
    f.valores = f.originales;
    f.cambiados.fill(false);
}

static void exigirAbierto(const Recordset& rs, De1& de1, const QString& nombre) {
    if (!rs.abierto())
        de1.fallar(QStringLiteral("La operación no se puede hacer con %1 cerrada").arg(nombre), QString());
}

void Recordset::moverPrimero() {
    exigirAbierto(*this, m_de1, nombre());
    guardarPendiente();
    m_actual = 0;
}

void Recordset::moverUltimo() {
    exigirAbierto(*this, m_de1, nombre());
    guardarPendiente();
    m_actual = int(m_visibles.size()) - 1;
}

void Recordset::moverSiguiente() {
    exigirAbierto(*this, m_de1, nombre());
    if (eof())
        m_de1.fallar(QStringLiteral("No se puede avanzar en %1").arg(nombre()),
                     QStringLiteral("ya está al final"));
    const int destino = m_actual + 1;
    guardarPendiente();
    m_actual = qMin(destino, int(m_visibles.size()));
}

void Recordset::moverAnterior() {
    exigirAbierto(*this, m_de1, nombre());
    if (bof())
        m_de1.fallar(QStringLiteral("No se puede retroceder en %1").arg(nombre()),
                     QStringLiteral("ya está al principio"));
    const int destino = m_actual - 1;
    guardarPendiente();
    m_actual = qMin(destino, int(m_visibles.size()));
}

void Recordset::moverA(int posicion1) {
    exigirAbierto(*this, m_de1, nombre());
    guardarPendiente();
    m_actual = qBound(-1, posicion1 - 1, int(m_visibles.size()));
}

int Recordset::indice(const QString& columna) const {
    for (int i = 0; i < m_columnas.size(); ++i)
        if (m_columnas[i].compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    m_de1.fallar(QStringLiteral("El campo \"%1\" no existe en %2").arg(columna, nombre()), QString());
}

QVariant Recordset::campo(const QString& columna) const {
    const int i = indice(columna);
    return filaActual().valores[i];
}

void Recordset::fijar(const QString& columna, const QVariant& valor) {
    const int i = indice(columna);
    Fila& f = filaActual();
    // Dates are kept the way they come back, so a value reads the same before and after a save.
    f.valores[i] = valor.typeId() == QMetaType::QDate
                       ? (valor.isNull() ? QVariant(QMetaType::fromType<QDateTime>())
                                         : QVariant(valor.toDate().startOfDay()))
                       : valor;
    f.cambiados[i] = true;
}

void Recordset::agregarNuevo() {
    exigirAbierto(*this, m_de1, nombre());
    if (m_tabla.isEmpty())
        m_de1.fallar(QStringLiteral("No se pueden agregar filas a %1").arg(nombre()),
                     QStringLiteral("es de solo lectura"));
    guardarPendiente();
    Fila f;
    const int n = int(m_columnas.size());
    f.valores.resize(n);
    f.originales.resize(n);
    f.cambiados.fill(false, n);
    f.nueva = true;
    m_filas.append(f);
    m_visibles.append(int(m_filas.size()) - 1);
    m_actual = int(m_visibles.size()) - 1;
}

void Recordset::actualizar() {
    if (m_tabla.isEmpty())
        m_de1.fallar(QStringLiteral("No se puede guardar en %1").arg(nombre()),
                     QStringLiteral("es de solo lectura"));
    Fila& f = filaActual();
    if (!f.nueva && !f.cambiados.contains(true))
        return;
    if (!m_deBase.contains(true))
        m_de1.fallar(QStringLiteral("No se puede guardar en %1").arg(nombre()),
                     QStringLiteral("la consulta no trae ninguna de sus columnas"));
    m_de1.verificarEscritura();
    m_de1.anotarEscritura(this);
    Fila& fila = filaActual(); // the backup above copied the rows; take the row again
    try {
        if (fila.nueva)
            insertar(fila);
        else
            modificar(fila);
    } catch (...) {
        // Outside a transaction the refused change is dropped: left pending, every later move or
        // save of this recordset would send it again and fail the same way (a kept recordset for
        // the rest of the run). Inside one, the rollback puts the rows back.
        if (!m_de1.enTransaccion())
            cancelarCambios();
        throw;
    }
    fila.originales = fila.valores;
    fila.cambiados.fill(false);
    fila.nueva = false;
}

void Recordset::insertar(Fila& fila) {
    QSqlDatabase& db = m_de1.C1();
    const De1::Motor motor = m_de1.motor();
    QSqlDriver* drv = db.driver();
    const De1::InfoTabla& info = m_de1.infoTabla(m_tabla);
    QStringList columnas, devolver;
    QVariantList valores;
    QVector<int> indicesDevueltos;
    for (int i = 0; i < m_columnas.size(); ++i) {
        if (!m_deBase[i])
            continue;
        const QString esc = drv->escapeIdentifier(m_columnas[i], QSqlDriver::FieldName);
        // Only the key is read back, as a client cursor knows it after an insert: every other
        // column holds what was just written. The column the database numbers is read back
        // whatever the primary key: an older catalog declares its identity without one.
        const bool numerada = m_columnas[i].compare(info.identidad, Qt::CaseInsensitive) == 0;
        if ((numerada || info.clave.contains(m_columnas[i], Qt::CaseInsensitive)) && !esBinario(m_tipos[i])) {
            devolver << esc;
            indicesDevueltos << i;
        }
        if (fila.cambiados[i]) {
            columnas << esc;
            valores << conTipo(fila.valores[i], m_tipos[i]);
        }
    }
    const QString identidad =
        info.identidad.isEmpty() ? QString() : drv->escapeIdentifier(info.identidad, QSqlDriver::FieldName);
    const Dialecto::Insercion insercion = Dialecto::insertar(
        motor, drv->escapeIdentifier(m_tabla, QSqlDriver::TableName), columnas, devolver, identidad);
    const QString error = QStringLiteral("No se puede agregar la fila a %1").arg(nombre());
    const auto sentencia = m_de1.preparada(insercion.sql, error);
    QSqlQuery& q = *sentencia;
    const auto terminar = qScopeGuard([&q] { q.finish(); });
    const auto enlace = Dialecto::enlazar(motor, q, valores);
    if (!enlace->ok || !q.exec())
        m_de1.fallarComando(error, &q, QString());
    if (!insercion.devuelveFila)
        return; // nothing assigned by the database: the row holds what was written
    // In a batch the insert's own count (and those of the table's triggers) come first.
    while (!q.isSelect() && q.nextResult()) {
    }
    FilasLeidas devuelta;
    QString detalle;
    if (!FilasLeidas::leer(q, motor == De1::Motor::SqlServer, devuelta, &detalle) || !devuelta.next())
        m_de1.fallarComando(QStringLiteral("No se puede leer la fila agregada a %1").arg(nombre()), &q,
                            detalle);
    for (int k = 0; k < indicesDevueltos.size(); ++k) {
        const int i = indicesDevueltos[k];
        fila.valores[i] = Dialecto::desdeBase(motor, devuelta.value(k), m_tipos[i]);
    }
}

QVariant Recordset::claveAsignada(const QString& columna) const {
    const QVariant v = campo(columna);
    if (v.isNull())
        m_de1.fallar(QStringLiteral("No se puede agregar la fila a %1").arg(nombre()),
                     QStringLiteral("la base de datos no le asignó el código %1: en este catálogo la "
                                    "columna no es una clave que la base de datos numere")
                         .arg(columna));
    return v;
}

void Recordset::modificar(Fila& fila) {
    QSqlDatabase& db = m_de1.C1();
    const De1::Motor motor = m_de1.motor();
    QSqlDriver* drv = db.driver();
    const De1::InfoTabla info = m_de1.infoTabla(m_tabla);

    QStringList asignaciones;
    QVariantList valores;
    QVector<int> criterios;
    for (int i = 0; i < m_columnas.size(); ++i) {
        if (!m_deBase[i] || !fila.cambiados[i])
            continue;
        asignaciones << drv->escapeIdentifier(m_columnas[i], QSqlDriver::FieldName) + QStringLiteral(" = ?");
        valores << conTipo(fila.valores[i], m_tipos[i]);
        criterios << i;
    }
    if (asignaciones.isEmpty())
        return; // only columns of the other tables of a join changed

    // The row: by its key when the recordset has every key column, else by every column it has.
    QVector<int> clave;
    for (const QString& c : info.clave) {
        int j = -1;
        for (int k = 0; k < m_columnas.size(); ++k)
            if (m_deBase[k] && m_columnas[k].compare(c, Qt::CaseInsensitive) == 0)
                j = k;
        if (j < 0) {
            clave.clear();
            break;
        }
        clave << j;
    }
    if (info.clave.isEmpty() || clave.isEmpty()) {
        clave.clear();
        for (int i = 0; i < m_columnas.size(); ++i)
            if (m_deBase[i])
                clave << i;
    }
    QVector<int> donde = clave;
    for (int i : criterios)
        if (!donde.contains(i))
            donde << i;

    QStringList condiciones;
    QVariantList valoresDonde;
    for (int i : donde) {
        const QVariant& original = fila.originales[i];
        const bool esClave = clave.contains(i) && !info.clave.isEmpty();
        if (!esClave && !original.isNull() && (!sirveDeCriterio(original) || sinComparacion(m_tipos[i])))
            continue;
        const QString esc = drv->escapeIdentifier(m_columnas[i], QSqlDriver::FieldName);
        if (original.isNull()) {
            condiciones << esc + QStringLiteral(" IS NULL");
        } else {
            condiciones << esc + QStringLiteral(" = ?");
            valoresDonde << original;
        }
    }
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(drv->escapeIdentifier(m_tabla, QSqlDriver::TableName),
                 asignaciones.join(QStringLiteral(", ")), condiciones.join(QStringLiteral(" AND ")));
    const auto sentencia =
        m_de1.preparada(sql, QStringLiteral("No se puede guardar la fila de %1").arg(nombre()));
    QSqlQuery& q = *sentencia;
    const auto terminar = qScopeGuard([&q] { q.finish(); });
    const auto enlace = Dialecto::enlazar(motor, q, valores + valoresDonde);
    if (!enlace->ok || !q.exec())
        m_de1.fallarComando(QStringLiteral("No se puede guardar la fila de %1").arg(nombre()), &q, QString());
    const int filas = q.numRowsAffected();
    q.finish();
    if (filas == 0)
        m_de1.fallar(QStringLiteral("No se puede guardar la fila de %1").arg(nombre()),
                     QStringLiteral("otro programa la cambió o la borró después de leerla"));
}

bool Recordset::buscar(const QString& columna, const QVariant& valor) {
    exigirAbierto(*this, m_de1, nombre());
    const int i = indice(columna);
    if (eof())
        return false;
    const int desde = qMax(m_actual, 0);
    guardarPendiente();
    for (int k = desde; k < m_visibles.size(); ++k) {
        if (iguales(m_filas[m_visibles[k]].valores[i], valor)) {
            m_actual = k;
            return true;
        }
    }
    m_actual = int(m_visibles.size());
    return false;
}

void Recordset::filtrar(const QString& columna, const QString& texto) {
    exigirAbierto(*this, m_de1, nombre());
    const int i = indice(columna);
    guardarPendiente();
    m_visibles.clear();
    for (int k = 0; k < m_filas.size(); ++k) {
        const QVariant& v = m_filas[k].valores[i];
        if (texto.isEmpty() || (!v.isNull() && v.toString().contains(texto, Qt::CaseInsensitive)))
            m_visibles << k;
    }
    m_actual = 0;
}

void Recordset::quitarFiltro() {
    exigirAbierto(*this, m_de1, nombre());
    guardarPendiente();
    m_visibles.resize(m_filas.size());
    for (int k = 0; k < m_filas.size(); ++k)
        m_visibles[k] = k;
    m_actual = 0;
}

// The rows as the database holds them: unsaved changes and unsaved new rows are left out, so that
// after a rollback nothing pending is written by a later move or save.
void Recordset::respaldar() {
    m_conRespaldo = true;
    m_respaldoFilas.clear();
    m_respaldoVisibles.clear();
    QVector<int> nuevoIndice(m_filas.size(), -1);
    for (int i = 0; i < m_filas.size(); ++i) {
        if (m_filas[i].nueva)
            continue;
        Fila f = m_filas[i];
        f.valores = f.originales;
        f.cambiados.fill(false);
        nuevoIndice[i] = int(m_respaldoFilas.size());
        m_respaldoFilas.append(std::move(f));
    }
    for (int v : m_visibles)
        if (nuevoIndice[v] >= 0)
            m_respaldoVisibles.append(nuevoIndice[v]);
    m_respaldoActual = qMin(m_actual, int(m_respaldoVisibles.size()));
}

void Recordset::restaurarRespaldo() {
    if (!m_conRespaldo)
        return;
    m_filas = std::exchange(m_respaldoFilas, {});
    m_visibles = std::exchange(m_respaldoVisibles, {});
    m_actual = m_respaldoActual;
    m_conRespaldo = false;
}

void Recordset::descartarRespaldo() {
    m_conRespaldo = false;
    m_respaldoFilas.clear();
    m_respaldoVisibles.clear();
}
