#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class De1;

// A client-side snapshot of a query, as the screens use it: the whole result is fetched when it
// opens; the row count and the current position are known; Find and Filter run on the fetched
// rows; a row can be added (agregarNuevo) or changed (fijar) and written back to its base table
// (actualizar), after which a key assigned by the database can be read from the row.
//
// The base table is the table the recordset is named after (rsCarpetas -> Carpetas); on a join
// only that table's columns are written back (changes to the other columns stay in the snapshot).
// A recordset without a base table is read-only. Every value travels as a bound parameter.
// Failures throw ErrorBaseDatos.
//
// Rows other programs add or change after the recordset opened are not seen until it opens again.
// An update finds its row by the base table's primary key (by every column when it has none) and
// by the old values of the columns it changes: a row changed or deleted meanwhile by another
// program is not overwritten; the update throws. Columns the server cannot compare (declared
// text, ntext, image or xml; pictures, dates and floating-point values) are checked only for
// being null. A null is written with its column's declared type.
//
// Moving away from a row with unsaved changes (or adding
// another row) saves it first; closing drops unsaved changes.
class Recordset {
public:
    // tabla: the base table (empty: read-only); comandoIncorporado: the text used by abrir()
    // without one of its own.
    Recordset(De1& de1, QString tabla, QString comandoIncorporado = QString());
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    QString tabla() const { return m_tabla; }
    bool abierto() const { return m_abierto; }
    // Opens on the built-in command text. An open recordset is closed first.
    void abrir();
    // Opens on sql with its ? placeholders bound, in order, to parametros.
    void abrir(const QString& sql, const QVariantList& parametros = {});
    void cerrar();

    int cantidad() const; // rows fetched (and added) that pass the filter
    int posicion() const; // 1-based position of the current row; 0 when none
    bool eof() const;     // past the last row (also when empty)
    bool bof() const;     // before the first row (also when empty)
    void moverPrimero();
    void moverUltimo();
    void moverSiguiente();
    void moverAnterior();
    void moverA(int posicion1); // 1-based; outside 1..cantidad() stands at EOF or BOF

    // The current row's value of a column (name matched without regard to case); null QVariant for
    // SQL NULL. Dates come back as QDateTime, bit/boolean columns as bool, Int columns as int,
    // pictures as QByteArray; computed columns (max(), count()) as the engine gives them. Throws
    // without a current row or for an unknown column.
    QVariant campo(const QString& columna) const;
    bool esNulo(const QString& columna) const { return campo(columna).isNull(); }
    void fijar(const QString& columna, const QVariant& valor);

    // AddNew: a new empty row becomes current (the last one); actualizar() inserts it.
    void agregarNuevo();
    // Update: writes the current row's changes to the base table (INSERT for a new row, UPDATE
    // otherwise) and reads back what the database stored for a new row (its assigned key). When
    // the database refuses it outside a transaction, the row's changes are dropped (a new row goes
    // away) before the failure is thrown.
    void actualizar();
    // The current row's key as the database assigned it, read after actualizar(). Throws, naming
    // the column, when the row has none: a catalog whose key column the database does not number
    // leaves it null, and rows linked to it would point at nothing. Inside a transaction the
    // caller's rollback then takes the row back.
    QVariant claveAsignada(const QString& columna) const;
    // Drops the current row's unsaved changes (a new unsaved row goes away).
    void cancelarCambios();
    bool hayCambios() const;

    // Find forwards from the current row (included) the first row whose column equals valor
    // (texts compared without regard to case, like the server; a null never matches); the found
    // row becomes current. False, standing past the last row, when none (also from EOF).
    bool buscar(const QString& columna, const QVariant& valor);

    // Filter: only the rows whose column's text contains texto (without regard to case; every
    // character taken literally) stay visible; the first becomes current. An empty texto shows
    // every row. Rows added afterwards stay visible until the next filter.
    void filtrar(const QString& columna, const QString& texto);
    void quitarFiltro();

    QStringList columnas() const { return m_columnas; }

private:
    friend class De1;
    struct Fila {
        QVector<QVariant> valores;
        QVector<QVariant> originales;
        QVector<bool> cambiados;
        bool nueva = false;
    };
    int indice(const QString& columna) const;
    Fila& filaActual();
    const Fila& filaActual() const;
    bool hayFilaActual() const;
    void guardarPendiente();
    void insertar(Fila& fila);
    void modificar(Fila& fila);
    QString nombre() const;
    // Transactions: the rows as they were before the first write of the transaction.
    void respaldar();
    void restaurarRespaldo();
    void descartarRespaldo();

    De1& m_de1;
    QString m_tabla;
    QString m_comandoIncorporado;
    bool m_abierto = false;
    QStringList m_columnas;
    QVector<bool> m_deBase;   // the column is a column of the base table
    QVector<QString> m_tipos; // declared type of the column's own table (lower case), if known
    QVector<Fila> m_filas;
    QVector<int> m_visibles; // indexes into m_filas that pass the filter, in order
    int m_actual = -1;       // index into m_visibles; -1 BOF, m_visibles.size() EOF
    bool m_conRespaldo = false;
    QVector<Fila> m_respaldoFilas;
    QVector<int> m_respaldoVisibles;
    int m_respaldoActual = -1;
};
