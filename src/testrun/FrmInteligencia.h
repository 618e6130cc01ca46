#pragma once

#include "CuentaRegresiva.h"
#include "Cuestionario.h"
#include "HIDDLLInterface.h"
#include "LectorTeclas.h"
#include "ReceptorHid.h"
#include "TablaTeclas.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QFrame;
class RegistroResultados;
class QLabel;
class QPushButton;
class QWidget;
struct Entorno;

// The group test: the exam's questions one by one, each with its picture, its answers and its
// countdown, while every keypad's last key for the current question is kept in TablaTeclas; after
// the last question every candidate is scored and his result rows are written.
//
// Candidates and keypads meet by list position only: the candidate at position p (from 1) answers
// with byte p + 1 of the receiver's report, so a run takes at most 54 candidates. The keypad numbers
// stored for the group are not read to take keys; they are only compared with the candidates'
// places before a run, so that the operator hears of a keypad programmed for another place before
// anyone answers on it.
class FrmInteligencia : public QDialog, public DestinoHid {
    Q_OBJECT
public:
    // candidatos: CodigoPersona of the group's members in list order; codigoExamen: the exam.
    FrmInteligencia(Entorno& entorno, ReceptorHid& receptor, QVector<qint32> candidatos, qint32 codigoExamen,
                    QWidget* padre = nullptr);
    ~FrmInteligencia() override;

    // The group the candidates are the members of. Before each run their stored keypad numbers are
    // compared with the numbers their places answer on; where one differs the operator is asked
    // whether to start (not to start unless he says so). Without a group (0) nothing is compared.
    void usarGrupo(qint32 grupo) { m_grupo = grupo; }

    // The receiver's notifications.
    void OnPlugged(qint32 pHandle) override;
    void OnUnplugged(qint32 pHandle) override;
    void OnChanged() override;
    void OnRead(qint32 pHandle) override;

    const TablaTeclas& tablaTeclas() const { return m_tablaTeclas; }
    bool enCurso() const { return m_enCurso; }
    bool conectado() const { return m_conectado; }
    // The question shown, from 0 in the run's order; -1 before the first and while saving.
    int preguntaActual() const { return m_preguntaActual; }
    // The countdown of the question shown; tests drive it with a fake clock.
    CuentaRegresiva& cuentaRegresiva() { return m_cuenta; }

    // One report carries the keys of this many keypads.
    static constexpr int MaximoCandidatos = LectorTeclas::MaximoCandidatos;

public slots:
    void done(int resultado) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void construir();
    void ubicar();
    void mostrarEstado();
    void comenzar();
    // False when the run must not start: a stored keypad number differs from its place and the
    // operator does not confirm, or the numbers cannot be read.
    bool remotosEnSuLugar();
    void mostrarPregunta();
    // Where answers may be drawn in the answers panel: in view and clear of the picture frame.
    QRect zonaRespuestas() const;
    void quitarRespuestas();
    void cargarImagen(const QByteArray& foto);
    void finDePregunta();
    void GuardarResultados();
    // The question after a failed save attempt: each failure once (without statements), with the
    // candidates it left pending; and, when the operator gives up, what was not saved, to note down.
    QString textoReintento(const RegistroResultados& registro) const;
    QString textoNoGuardados(const RegistroResultados& registro) const;
    void terminarCorrida();
    void reproducirSonido();

    Entorno& m_entorno;
    ReceptorHid& m_receptor;
    QVector<qint32> m_candidatos;
    qint32 m_codigoExamen;
    qint32 m_grupo = 0;
    CuentaRegresiva m_cuenta;
    TablaTeclas m_tablaTeclas;
    QVector<Cuestionario::Pregunta> m_preguntas;
    ReceptorHid::Reporte m_inputReport{};
    bool m_enCurso = false;
    bool m_guardando = false;
    bool m_conectado = false;
    EnlaceDialogo m_enlace;
    int m_preguntaActual = -1;

    QWidget* m_picture2 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_lblEstado = nullptr;
    QFrame* m_picFondo = nullptr;
    QLabel* m_lblPregunta = nullptr;
    QLabel* m_imgPregunta = nullptr;
    QFrame* m_shape1 = nullptr;
    QFrame* m_shpTiempo = nullptr;
    QLabel* m_lblTiempo = nullptr;
    QWidget* m_picRespuestas = nullptr;
    QLabel* m_lblRespuestaPlantilla = nullptr;
    QVector<QLabel*> m_lblRespuestas; // elements 1, 2, ... of the answer labels
    QLabel* m_imgRespuesta = nullptr;
    QFrame* m_shape2 = nullptr;
    QWidget* m_picture3 = nullptr;
    QLabel* m_lblTitulo = nullptr;
    QWidget* m_picture1 = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
};
