#pragma once

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class AbridorDialogos;
class FrmSecundario;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Entorno;
struct MiembroGrupo;

// The program's main window: the groups, the members of the selected group and the exams, the group
// search, and the commands that open every dialog. Borderless and maximized; all its controls lie
// on the centred panel PicFondo. Constructing it loads it: FrmSecundario is shown (where there is a
// monitor for it) and the group and exam lists are filled, the first group current.
//
// The dialogs read from it: the selected group (grupoSeleccionado), the members in list order
// (evaluados), the current exam (examenSeleccionado) and the latest desktop snapshot (PicTemporal).
// Every list item carries its row's database code as a qint32 in Qt::UserRole of column 0.
//
// Database failures of the loaders are not caught by them (ErrorBaseDatos leaves the call); the
// reloads after a command show theirs.
class MenuPrincipal final : public QWidget {
    Q_OBJECT
public:
    MenuPrincipal(Entorno& entorno, AbridorDialogos& abridor, QWidget* padre = nullptr);
    ~MenuPrincipal() override;

    // The latest snapshot of the desktop, taken at the end of each painting and before each dialog.
    const QImage& PicTemporal() const { return m_picTemporal; }
    // Takes a new snapshot into PicTemporal.
    void tomarInstantanea();

    // CodigoGrupo of the selected group; 0 when none is selected.
    qint32 grupoSeleccionado() const;
    // CodigoExamen of the current exam; 0 when none.
    qint32 examenSeleccionado() const;
    // CodigoPersona of every member listed, in list order.
    QVector<qint32> evaluados() const;

    // The loaders. CargarGrupos makes the first group current, which loads its members; the
    // member list follows the selected group from then on, and is empty when there is none.
    void CargarGrupos();
    void CargarEvaluados(qint32 grupo);
    void CargarExamenes();

    FrmSecundario* secundario() const { return m_secundario.get(); }

protected:
    bool event(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    using Comando = void (MenuPrincipal::*)();

    void crearControles();
    QLabel* crearComando(const QString& nombre, const QString& texto, int l, int t, int w, int h,
                         const QString& icono, Comando comando);
    QLabel* crearArea(const QString& nombre, int l, int t, int w, int h, Comando comando);
    void pintarFondo();
    void LvGrupos_ItemClick(QTreeWidgetItem* item);
    // The group the operator sees selected; none when none is.
    QTreeWidgetItem* grupoElegido() const;
    void mostrarEvaluados(const QVector<MiembroGrupo>& miembros);
    // A reload after a command: a database failure is shown (texto, then why), not thrown.
    void recargar(const QString& texto, const std::function<void()>& carga);

    void buscarGrupo();
    void nuevoGrupo();
    void modificarGrupo();
    void eliminarGrupo();
    void agregarPersonas();
    void asignarControles();
    void tomarTest();
    void nuevoExamen();
    void modificarExamen();
    void salir();

    Entorno& m_entorno;
    AbridorDialogos& m_abridor;
    std::unique_ptr<FrmSecundario> m_secundario;
    QImage m_picTemporal;
    QImage m_arte;
    QHash<QObject*, Comando> m_comandos;
    QIcon m_iconoGrupo;
    QIcon m_iconoEvaluado;
    QCursor m_cursorMano;
    QTimer m_temporizadorInstantanea;
    bool m_instantaneaPendiente = false; // a painting waits for its snapshot

    QWidget* m_picFondo = nullptr;
    QTreeWidget* m_lvGrupos = nullptr;
    QTreeWidget* m_lvEvaluados = nullptr;
    QLabel* m_label4 = nullptr;
    QTreeWidget* m_lvTiposExamenes = nullptr;
    QComboBox* m_comboBuscarGrupo = nullptr;
    QLineEdit* m_txtBuscarGrupo = nullptr;
    QPushButton* m_cmdBuscarGrupo = nullptr;
};
