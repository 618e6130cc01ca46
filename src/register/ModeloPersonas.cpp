/*
 * Holds every person in memory and exposes a filtered view of them as a two-column table. cargar
 * reads the rows and shows them all, filtrar rebuilds m_visibles, the list of indices into
 * m_personas that pass, and rowCount, data and persona map each view row through that list.
 */
#include "ModeloPersonas.h"

#include "De1.h"
#include "FiltroPersonas.h"

#include <QSqlQuery>

ModeloPersonas::ModeloPersonas(QObject* padre) : QAbstractTableModel(padre) {}

// Rows are gathered before beginResetModel, so a query that throws leaves the model untouched.
void ModeloPersonas::cargar(De1& de1) {
    QVector<Persona> personas;
    FilasLeidas q =
        de1.consulta(QStringLiteral("Select CodigoPersona, NombrePersona, Documento From Personas"));
    while (q.next())
        personas.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    beginResetModel();
    m_personas = std::move(personas);
    // Identity mapping: three persons give visible rows {0, 1, 2}.
    m_visibles.resize(m_personas.size());
    for (int i = 0; i < m_personas.size(); ++i)
        m_visibles[i] = i;
    endResetModel();
}

void ModeloPersonas::filtrar(const FiltroPersonas& filtro) {
    beginResetModel();
    m_visibles.clear();
    for (int i = 0; i < m_personas.size(); ++i)
        if (filtro.coincide(m_personas[i].nombre, m_personas[i].documento))
            m_visibles.append(i);
    endResetModel();
}

void ModeloPersonas::agregar(const Persona& persona) {
    // Only m_personas grows and no model signal is emitted, so rowCount, which counts m_visibles,
    // stays the same.
    m_personas.append(persona);
}

int ModeloPersonas::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(m_visibles.size());
}

int ModeloPersonas::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : 2;
}

QVariant ModeloPersonas::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= m_visibles.size())
        return {};
    const Persona& p = persona(indice.row());
    switch (rol) {
    case Qt::DisplayRole:
        return indice.column() == 0 ? p.nombre : p.documento;
    case Qt::DecorationRole:
        return indice.column() == 0 ? QVariant(m_icono) : QVariant();
    case Qt::UserRole:
        // Any column yields the person's code.
        return p.codigo;
    default:
        return {};
    }
}

QVariant ModeloPersonas::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return {};
    // Every section other than 0 is labelled "Documento".
    return seccion == 0 ? QStringLiteral("Nombre") : QStringLiteral("Documento");
}
