#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QVector>

class De1;
class FiltroPersonas;

// The register of persons as the group-members dialog lists it: name and document of every
// person, read once, and the rows that pass the current filter. A register of a hundred thousand
// persons is read in one query of three columns and filtered in memory, so a keystroke in the
// filter box costs no database round trip.
//
// Rows keep the order the query returns them in; a person registered while the dialog is open is
// appended and shows from the next filter on.
class ModeloPersonas final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Persona {
        qint32 codigo = 0;
        QString nombre;
        QString documento;
    };

    explicit ModeloPersonas(QObject* padre = nullptr);

    // Reads every person (throws ErrorBaseDatos). The filter shows every row afterwards.
    void cargar(De1& de1);
    // Keeps only the rows the filter lets pass (every row when it is not active).
    void filtrar(const FiltroPersonas& filtro);
    void agregar(const Persona& persona);

    const Persona& persona(int fila) const { return m_personas[m_visibles[fila]]; }
    void ponerIcono(const QIcon& icono) { m_icono = icono; }

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QVector<Persona> m_personas;
    QVector<int> m_visibles;
    QIcon m_icono;
};
