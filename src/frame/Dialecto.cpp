#include "Dialecto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

QString Dialecto::claveAutonumerica(Motor motor) {
    return motor == Motor::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                  : QStringLiteral("Int Primary Key IDENTITY");
}

QString Dialecto::texto(Motor motor, int largo) {
    const QString tipo = QStringLiteral("nVarChar(%1)").arg(largo);
    return motor == Motor::SQLite ? tipo + QStringLiteral(" COLLATE NOCASE") : tipo;
}

QString Dialecto::insertar(Motor motor, const QString& tablaEscapada, const QStringList& columnasEscapadas,
                           const QStringList& devolverEscapadas) {
    QString devolver;
    if (!devolverEscapadas.isEmpty()) {
        if (motor == Motor::SQLite) {
            devolver = QStringLiteral(" RETURNING ") + devolverEscapadas.join(QStringLiteral(", "));
        } else {
            QStringList insertadas;
            for (const QString& c : devolverEscapadas)
                insertadas << QStringLiteral("INSERTED.") + c;
            devolver = QStringLiteral(" OUTPUT ") + insertadas.join(QStringLiteral(", "));
        }
    }
    QString sql = QStringLiteral("INSERT INTO ") + tablaEscapada;
    if (columnasEscapadas.isEmpty()) {
        // SQL Server puts OUTPUT before DEFAULT VALUES, SQLite puts RETURNING after it.
        return motor == Motor::SQLite ? sql + QStringLiteral(" DEFAULT VALUES") + devolver
                                      : sql + devolver + QStringLiteral(" DEFAULT VALUES");
    }
    QStringList marcas;
    for (qsizetype i = 0; i < columnasEscapadas.size(); ++i)
        marcas << QStringLiteral("?");
    sql += QStringLiteral(" (") + columnasEscapadas.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (motor == Motor::SqlServer)
        sql += devolver;
    sql += QStringLiteral(" VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (motor == Motor::SQLite)
        sql += devolver;
    return sql;
}

QString Dialecto::textoFecha(const QDateTime& fecha) {
    const QTime hora = fecha.time();
    return fecha.toString(hora.msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime Dialecto::fechaDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    static const char* const formatos[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                                           "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                           "yyyy-MM-dd HH:mm",        "yyyy-MM-ddTHH:mm"};
    for (const char* f : formatos) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QDate dia = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (dia.isValid())
        return dia.startOfDay();
    return QDateTime();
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
