#pragma once

#include "BancoExamenes.h"
#include "FotoPregunta.h"
#include "TablasExamen.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QVector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Entorno;

// The exam editor: an exam's description, its questions with one picture each, and the answers of
// each question marked correct or not. Every edit stays in memory (the exam tables, the two lists
// and the pictures) until "Aceptar" saves the whole exam at once; "Cancelar" drops it.
//
// Neither Enter nor Esc presses a button, and the close picture does nothing: the exam is left only
// through "Aceptar" or "Cancelar".
class FrmAddExamenes : public QDialog {
    Q_OBJECT
public:
    // llamador: 1 a new exam, 2 edit exam codigoExamen (0 when none is listed). picTemporal: the
    // desktop snapshot behind the backdrop. The exam is read here; when that fails the operator has
    // been told and cargado() is false: the editor must not be shown, since saving a half-read exam
    // would renumber it without the questions that were not read.
    FrmAddExamenes(Entorno& entorno, qint16 llamador, qint32 codigoExamen, QImage picTemporal,
                   QWidget* padre = nullptr);
    ~FrmAddExamenes() override;

    const qint16 Llamador;

    bool cargado() const { return m_cargado; }
    const TablasExamen& tablas() const { return m_tablas; }
    // The picture of a question row (element 0 is the blank template).
    const FotoPregunta& foto(int fila) const { return m_fotos.at(fila); }

public slots:
    void done(int resultado) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir();
    // The text boxes take no more than the catalog's columns hold.
    void limitarCajas();
    void cargar(qint32 codigoExamen);
    QTreeWidgetItem* agregarItemPregunta(const QString& clave, const QString& texto, const QString& etiqueta);
    QTreeWidgetItem* agregarItemRespuesta(const QString& clave, const QString& texto, bool correcta,
                                          const QString& etiqueta);
    QTreeWidgetItem* preguntaSeleccionada() const;
    QTreeWidgetItem* respuestaSeleccionada() const;
    void seleccionarPregunta(QTreeWidgetItem* item);
    void seleccionarRespuesta(QTreeWidgetItem* item);
    // No question chosen: no answers listed and a blank picture.
    void vaciarLadoRespuestas();
    void mostrarFoto(int fila);
    // Takes an item out of a list without letting the list pick a neighbour as the selection.
    void quitarItem(QTreeWidget* lista, QTreeWidgetItem* item);
    bool rechazar(const QString& texto, const QString& titulo);
    void rechazarTextoLargo(const BancoExamenes::Exceso& exceso);

    void nuevaPregunta();
    void modificarPregunta();
    void eliminarPregunta();
    void nuevaRespuesta();
    void modificarRespuesta();
    void eliminarRespuesta();
    void elegirFoto();
    void aceptar();

    Entorno& m_entorno;
    QImage m_picTemporal;
    TablasExamen m_tablas;
    QVector<FotoPregunta> m_fotos; // by question row; element 0 the template
    QIcon m_iconoEvaluado;
    bool m_cargado = true;
    bool m_sinSeleccion = false; // the lists are being changed by the editor itself
    qint32 m_codigoExamen = 0;

    QFrame* m_picFondo = nullptr;
    QLineEdit* m_txtDescripcion = nullptr;
    QTreeWidget* m_lvPreguntas = nullptr;
    QTreeWidget* m_lvRespuestas = nullptr;
    QLabel* m_picFoto = nullptr;
    QWidget* m_picImagenPregunta = nullptr;
    QLineEdit* m_txtPregunta = nullptr;
    QLineEdit* m_txtRespuesta = nullptr;
    QCheckBox* m_check1 = nullptr;
};
