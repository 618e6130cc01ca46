#pragma once

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <functional>

class AbridorCapturas;
class ModeloPersonas;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
struct Entorno;

// The group-members dialog: every registered person on the left (filtered by name or document),
// the group's members on the right; persons move between the two, a new person can be registered,
// and "Aceptar" writes the membership.
//
// What "Aceptar" writes is the difference against the members this dialog loaded, in one
// transaction: members taken out are deleted, every listed person without a row gets one (one put
// in here, or a kept member another station took out meanwhile); members that stay keep their row,
// so their keypad number and their place in every member list. Members another station added while
// the dialog was open stay. A group deleted meanwhile gets nothing: the operator is told. A failure
// writes nothing, is shown, and leaves the dialog open with the edited lists. "Agregar" and
// "Quitar" act on the selected row of their list only (a current row is not a choice).
class FrmAddPersonas final : public QDialog {
    Q_OBJECT
public:
    // The desktop snapshot painted behind the panel, and how to take a new one (the person dialog
    // opened from here paints the desktop as it is then).
    struct Instantanea {
        std::function<QImage()> actual;
        std::function<void()> tomar;
    };

    FrmAddPersonas(Entorno& entorno, AbridorCapturas& capturas, qint32 grupo, Instantanea instantanea,
                   QWidget* padre = nullptr);
    ~FrmAddPersonas() override;

    // CargarPersonas: applies the filter box and choice to the person list and refills it.
    void CargarPersonas();

public slots:
    void done(int resultado) override;

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir();
    void cargar();
    void mostrarFotoSeleccionada();
    void agregar();
    void quitar();
    void nuevaPersona();
    void aceptar();
    void mostrarGlobo();
    void terminarGlobo();

    Entorno& m_entorno;
    AbridorCapturas& m_capturas;
    qint32 m_grupo;
    Instantanea m_instantanea;
    QSet<qint32> m_cargados; // the members as loaded: what "Aceptar" compares against
    QIcon m_iconoEvaluado;

    QWidget* m_picFondo = nullptr;
    QLabel* m_lblGrupo = nullptr;
    QTreeView* m_lvPersonas = nullptr;
    ModeloPersonas* m_modelo = nullptr;
    QLabel* m_imgFoto = nullptr;
    QTreeWidget* m_lvEvaluados = nullptr;
    QComboBox* m_comboFiltro = nullptr;
    QLineEdit* m_txtFiltro = nullptr;
    QPushButton* m_cmdAgregar = nullptr;
    QPushButton* m_cmdQuitar = nullptr;
    QLabel* m_picTool = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
