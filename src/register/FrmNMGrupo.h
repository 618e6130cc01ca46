#pragma once

#include <QDialog>
#include <QImage>
#include <QTime>
#include <QVariant>

class CajaFecha;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Entorno;

// The group dialog: a new group (modo "N", or anything but "M") or the given group (modo "M"):
// its date, course number, responsible person (among the active users) and description, written
// on "Aceptar". Borderless and maximized over the desktop snapshot it is given, its controls on
// the centred, frosted panel PicFondo.
//
// Loading reads the database in the constructor; a failure there leaves as ErrorBaseDatos (for the
// opener or the application to show). A failure on "Aceptar" undoes what it wrote, is shown, and
// leaves the dialog open, as it was.
class FrmNMGrupo final : public QDialog {
    Q_OBJECT
public:
    // picTemporal: the desktop snapshot the main menu took just before opening the dialog.
    // grupo: CodigoGrupo of the group to modify (modo "M").
    FrmNMGrupo(Entorno& entorno, const QImage& picTemporal, const QString& modo, qint32 grupo,
               QWidget* padre = nullptr);

    // False when the dialog must not be shown: the group to modify is gone (the operator has been
    // told).
    bool cargado() const { return m_cargado; }

    // CodigoGrupo written by the last "Aceptar"; 0 until then.
    qint32 grupoGuardado() const { return m_grupoGuardado; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir();
    void cargar();
    void seleccionarResponsable(const QString& nombre);
    void pintarFondo();
    void aceptar();

    Entorno& m_entorno;
    QImage m_picTemporal;
    bool m_modificar;
    qint32 m_grupo;
    qint32 m_grupoGuardado = 0;
    bool m_cargado = true;
    QTime m_hora{0, 0}; // the picker shows the date only; a modified group keeps its time of day
    // Modify: the group's responsible is none of the listed users, so the combo shows no one; the
    // group keeps him unless the operator picks someone.
    bool m_responsableNoListado = false;

    QWidget* m_picFondo = nullptr;
    QLabel* m_lblTitulo = nullptr;
    QLabel* m_imgSalir = nullptr;
    CajaFecha* m_dtFecha = nullptr;
    QLineEdit* m_txtCurso = nullptr;
    QComboBox* m_comboResponsable = nullptr;
    QLineEdit* m_txtDescripcion = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
