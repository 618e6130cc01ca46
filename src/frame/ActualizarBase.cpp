// The schema upgrade and the kept recordsets of the configuration table and the result items.
#include "De1.h"

#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "Numeros.h"

#include <exception>

namespace {

const QString kVersion = QStringLiteral("DBVersionVantorDesk");

// The lookup on a kept recordset: opened at its first use with its built-in text and kept open;
// from the first row, forwards, the first row whose column equals the text. False at EOF.
bool buscarEnGuardado(Recordset& rs, const QString& columna, const QString& texto) {
    if (!rs.abierto())
        rs.abrir();
    if (rs.cantidad() > 0)
        rs.moverPrimero();
    return rs.buscar(columna, texto);
}

struct Columna {
    const char* nombre;
    QString tipo;
};

// One of the two tables of the upgrade: created with its key when missing, then every column it
// lacks added, one statement each. A table left half-built by an earlier run is completed instead
// of stopping the program.
void crearTabla(De1& de1, const QString& tabla, const char* clave, const QVector<Columna>& columnas) {
    const De1::Motor motor = de1.motor();
    if (!de1.existeTabla(tabla))
        de1.ejecutar(QStringLiteral("Create table %1 (%2 %3)")
                         .arg(tabla, QLatin1String(clave), Dialecto::claveAutonumerica(motor)));
    for (const Columna& c : columnas) {
        const QString nombre = QLatin1String(c.nombre);
        if (!de1.infoTabla(tabla).tipos.contains(nombre.toLower()))
            de1.ejecutar(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabla, nombre, c.tipo));
    }
}

} // namespace

std::optional<QString> LeerConfiguracionComprobada(De1& de1, const QString& item, QString* error) {
    QString resultado;
    if (item.isEmpty())
        return resultado;
    try {
        if (buscarEnGuardado(de1.rsConfiguracion, QStringLiteral("Item"), item)) {
            const QVariant v = de1.rsConfiguracion.campo(QStringLiteral("Valor"));
            if (!v.isNull())
                resultado = v.toString();
        }
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
    return resultado;
}

QString LeerConfiguracion(De1& de1, const QString& item) {
    // Nothing is ever reported here: callers take an empty text for a missing setting.
    return LeerConfiguracionComprobada(de1, item).value_or(QString());
}

void GuardarConfiguracion(De1& de1, const QString& item, const QString& valor) {
    if (item.isEmpty())
        return;
    Recordset& rs = de1.rsConfiguracion;
    if (!buscarEnGuardado(rs, QStringLiteral("Item"), item))
        rs.agregarNuevo();
    rs.fijar(QStringLiteral("Item"), item);
    rs.fijar(QStringLiteral("Valor"), valor);
    rs.actualizar();
}

void BuscarOAgregarConBloqueo(De1& de1, Recordset& rs, const QString& columna, const QString& valor,
                              const QVariantMap& otrasColumnas) {
    rs.abrir(QStringLiteral("Select * From ") + Dialecto::tablaBloqueada(de1.motor(), rs.tabla()));
    if (!rs.buscar(columna, valor)) {
        rs.agregarNuevo();
        rs.fijar(columna, valor);
        for (auto it = otrasColumnas.cbegin(); it != otrasColumnas.cend(); ++it)
            rs.fijar(it.key(), it.value());
        rs.actualizar();
    }
}

qint32 CodigoDeItem(De1& de1, const QString& descripcion) {
    Recordset& rs = de1.rsItems;
    if (!buscarEnGuardado(rs, QStringLiteral("DescripcionItem"), descripcion)) {
        // Missing from the kept copy is not missing from the table: another station may have added
        // it since. The table is read again under the write lock, so that of two stations adding it
        // at once the second waits and then finds the first one's row.
        de1.comenzarTransaccion();
        try {
            BuscarOAgregarConBloqueo(de1, rs, QStringLiteral("DescripcionItem"), descripcion);
            de1.confirmarTransaccion();
        } catch (...) {
            // The kept copy goes back to what was read under the lock.
            de1.deshacerTrasFallo();
            throw;
        }
    }
    const QVariant codigo = rs.campo(QStringLiteral("CodigoItem"));
    bool ok = false;
    const qlonglong v = codigo.toLongLong(&ok);
    if (codigo.isNull() || !ok || v < std::numeric_limits<qint32>::min() ||
        v > std::numeric_limits<qint32>::max())
        de1.fallar(QStringLiteral("El código del ítem \"%1\" no es válido").arg(descripcion),
                   codigo.toString());
    return static_cast<qint32>(v);
}

void ActualizarBase(De1& de1) {
    // A level beyond the 16-bit range is taken as 2 or more: nothing is done.
    const std::optional<qint16> leido =
        Numeros::A16(Numeros::NumeroInicial(LeerConfiguracion(de1, kVersion)));
    const int nivel = leido ? *leido : 2;
    const De1::Motor motor = de1.motor();
    if (nivel <= 0) {
        crearTabla(de1, QStringLiteral("Grupos"), "CodigoGrupo",
                   {{"NroCurso", Dialecto::texto(motor, 20)},
                    {"Responsable", QStringLiteral("Int")},
                    {"Descripcion", Dialecto::texto(motor, 40)},
                    {"Fecha", QStringLiteral("datetime")}});
    }
    if (nivel <= 1) {
        crearTabla(de1, QStringLiteral("GruposPersonas"), "CodigoGrupoPersona",
                   {{"Grupo", QStringLiteral("Int")},
                    {"Persona", QStringLiteral("Int")},
                    {"Remoto", QStringLiteral("Int")}});
    }
    if (nivel < 2)
        GuardarConfiguracion(de1, kVersion, QStringLiteral("2"));
}
