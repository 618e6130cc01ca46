#pragma once

#include "BusquedaRemoto.h"
#include "HIDDLLInterface.h"
#include "MiembrosGrupo.h"
#include "ReceptorHid.h"

#include <QDialog>
#include <QImage>
#include <QVector>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Entorno;

// The keypad assignment of one group: its members with their stored keypad numbers, a search for
// a keypad that programs the selected member's number into it, and "Aceptar" storing the numbers
// shown into GruposPersonas.Remoto.
//
// A member's number follows from his position in the group's whole member list (the order the
// menu and the test share), never from his row in the filtered list: the test reads keypad
// p + 1's key for the candidate at position p.
//
// The numbers found and the cells cleared in this opening are kept per member, not in the list:
// a refill of the list (the filter) shows them again, a keypad confirmed for a member the filter
// hides is kept for him, and "Aceptar" stores them all.
//
// One object per opening: the receiver state and the report buffers start afresh each time.
class FrmAddControles : public QDialog, public DestinoHid {
    Q_OBJECT
public:
    // grupo: CodigoGrupo of the group; picTemporal: the desktop snapshot behind the backdrop.
    // Reads the group and its members; throws ErrorBaseDatos when it cannot.
    FrmAddControles(Entorno& entorno, ReceptorHid& receptor, qint32 grupo, const QImage& picTemporal,
                    QWidget* padre = nullptr);
    ~FrmAddControles() override;

    void OnPlugged(qint32 pHandle) override;
    void OnUnplugged(qint32 pHandle) override;
    void OnChanged() override;
    void OnRead(qint32 pHandle) override;

    bool conectado() const { return m_conectado; }
    BusquedaRemoto& busqueda() { return m_busqueda; }

    // The filter procedure: the list again from the members that pass the filter, with their
    // stored numbers.
    void FiltrarEvaluados();

public slots:
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void construir();
    void mostrarEstado();
    void mostrarEstado2(const QString& texto);
    void mostrarFoto(QTreeWidgetItem* item);
    int posicionSeleccionada() const;
    void ponerNumero(int posicion, int numero);
    void limpiarAsignacion();
    void aceptar();
    // What "Aceptar" found: every member loaded still in the group. False when another station
    // removed a member or the group meanwhile (positions, and so keypads, have moved).
    bool miembrosIntactos();
    void recargar();
    // The text of a member's "Remoto" cell: the number set in this opening, else the stored one.
    QString textoCelda(int indice) const;
    void comenzarBusqueda();

    Entorno& m_entorno;
    ReceptorHid& m_receptor;
    qint32 m_grupo;
    QImage m_picTemporal;
    QVector<MiembroGrupo> m_miembros; // the whole group, in the shared member order
    // Per member, what this opening set in his cell: a number found, 0 once cleared; nothing while
    // the cell shows the stored number.
    QVector<std::optional<int>> m_celdas;
    BusquedaRemoto m_busqueda;
    bool m_conectado = false;
    EnlaceDialogo m_enlace;
    bool m_cerrado = false;

    QWidget* m_picFondo = nullptr;
    QLabel* m_lblGrupo = nullptr;
    QTreeWidget* m_lvEvaluados = nullptr;
    QLabel* m_imgFoto = nullptr;
    QComboBox* m_comboFiltro = nullptr;
    QLineEdit* m_txtFiltro = nullptr;
    QLabel* m_lblEstado = nullptr;
    QPushButton* m_cmdAgregar = nullptr;
    QLabel* m_lblEstado2 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
