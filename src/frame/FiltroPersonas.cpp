/*
 * Keeps a person-list filter, made of the typed text, the column it looks at and whether it is
 * active, and stores the column choice in the settings file. The constructor settles activity
 * once. coincide() tests rows in memory, and aplicar() hands the same column and text to a
 * Recordset.
 */
#include "FiltroPersonas.h"

#include "ArchivoIni.h"
#include "Numeros.h"
#include "Recordset.h"

#include <QtGlobal>

namespace {

const QString Seccion = QStringLiteral("VantorDesk");
const QString Clave = QStringLiteral("Filtro");

} // namespace

QStringList FiltroPersonas::opciones() {
    return {QStringLiteral("Nombre"), QStringLiteral("Documento")};
}

int FiltroPersonas::ajustarEleccion(qint64 eleccion) {
    return int(qBound<qint64>(0, eleccion, opciones().size() - 1));
}

int FiltroPersonas::eleccionGuardada(const ArchivoIni& ini) {
    const QString leido = ini.LeerIni(Seccion, Clave);
    if (leido == QLatin1String("ERROR"))
        return Documento;
    // Bounded before the conversion: a stored "1e30" must not overflow the whole number.
    const double numero = Numeros::RedondearPar(Numeros::NumeroInicial(leido));
    // Examples: "0.5" rounds half to even to 0, giving Nombre; "1e30" is bounded to 2 and then
    // taken to 1, Documento.
    return ajustarEleccion(qint64(qBound(-1.0, numero, double(opciones().size()))));
}

void FiltroPersonas::guardarEleccion(const ArchivoIni& ini, int eleccion) {
    ini.EscribirIni(Seccion, Clave, QString::number(ajustarEleccion(eleccion)));
}

FiltroPersonas::FiltroPersonas(QString texto, int eleccion)
    : m_texto(std::move(texto)), m_eleccion(eleccion), m_activo(!Numeros::QuitarBlancos(m_texto).isEmpty()) {}

QString FiltroPersonas::columna() const {
    return m_eleccion == Nombre ? QStringLiteral("NombrePersona") : QStringLiteral("Documento");
}

bool FiltroPersonas::coincide(const QString& nombrePersona, const QString& documento) const {
    if (!m_activo)
        return true;
    const QString& valor = m_eleccion == Nombre ? nombrePersona : documento;
    return !valor.isNull() && valor.contains(m_texto, Qt::CaseInsensitive);
}

void FiltroPersonas::aplicar(Recordset& rs) const {
    if (m_activo)
        rs.filtrar(columna(), m_texto);
    else
        rs.quitarFiltro();
}
