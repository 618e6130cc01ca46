#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class De1;

// A client-side snapshot of a query, as the screens use it: the whole result is fetched when it
// opens; the row count and the current position are known; Find runs on the fetched rows; a row
// can be added (agregarNuevo) or changed (fijar) and written back to its base table (actualizar),
// after which a key assigned by the database can be read from the row.
//
// The base table is the table the recordset is named after (rsCarpetas -> Carpetas); on a join
// only that table's columns are written back. Every value travels as a bound parameter.
// Failures throw ErrorBaseDatos.
class Recordset {
public:
    // tabla: the base table; comandoIncorporado: the text used by abrir() without one of its own.
    Recordset(De1& de1, QString tabla, QString comandoIncorporado = QString());

    bool abierto() const { return m_abierto; }
    // Opens on the built-in command text.
    void abrir();
    // Opens on sql with its ? placeholders bound, in order, to parametros.
    void abrir(const QString& sql, const QVariantList& parametros = {});
    void cerrar();

    int cantidad() const;            // rows fetched (and added)
    int posicion() const;            // 1-based position of the current row; 0 when none
    bool eof() const;                // past the last row (also when empty)
    bool bof() const;                // before the first row (also when empty)
    void moverPrimero();
    void moverSiguiente();
    void moverA(int posicion1);      // 1-based

    // The current row's value of a column (name matched without regard to case); null QVariant for
    // SQL NULL. Dates come back as QDateTime, bit/boolean columns as bool.
    QVariant campo(const QString& columna) const;
    bool esNulo(const QString& columna) const { return campo(columna).isNull(); }
    void fijar(const QString& columna, const QVariant& valor);

    // AddNew: a new empty row becomes current; actualizar() inserts it.
    void agregarNuevo();
    // Update: writes the current row's changes to the base table (INSERT for a new row, UPDATE by
    // its key columns otherwise) and reads back the key the database assigned to a new row.
    void actualizar();

    // Find forwards from the current row (included) the first row whose column equals valor
    // (texts compared without regard to case, like the server); the found row becomes current.
    // False, standing past the last row, when none.
    bool buscar(const QString& columna, const QVariant& valor);

    QStringList columnas() const;

private:
    struct Fila {
        QVector<QVariant> valores;
        QVector<bool> cambiados;
        bool nueva = false;
    };
    int indice(const QString& columna) const;

    De1& m_de1;
    QString m_tabla;
    QString m_comandoIncorporado;
    bool m_abierto = false;
    QStringList m_columnas;
    QVector<QMetaType> m_tipos;
    QVector<Fila> m_filas;
    int m_actual = -1;  // 0-based; m_filas.size() means past the last row
};
