#pragma once

#include <QDialog>
#include <QImage>

class AbridorWebcam;
class CuadroVista;
class Escaner;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct Entorno;

// "Obtener fotografía": the operator takes a person's photograph from the webcam, a picture file
// (the camera command) or the scanner, adjusts brightness and contrast (or lets them be set
// automatically), turns it a quarter turn, undoes the adjustments and frames it.
//
// What the opener may rely on:
// - Build it, show it modally (exec()), discard it. It needs nothing else from the opener and
//   returns nothing but the hand-off file "\Foto.jpg" of the program folder.
// - Building it deletes the dialog's working files ("\Foto.Bmp", "\Tmp.Bmp"), so nothing an
//   earlier person left behind can be handed over for this one. It also creates "\Fotos" on the
//   images drive when missing.
// - "Aceptar" replaces "\Foto.jpg" in one step with a 267 x 267 JPEG of the preview (the empty box
//   when nothing was obtained) and returns Accepted. If the file cannot be written the operator is
//   told and the dialog stays open. "Cancelar" and the close box return Rejected and write no
//   "\Foto.jpg"; an earlier one is left as it was.
// - The scanner, the webcam opener and everything in `entorno` must outlive the dialog.
class ObtenerFoto final : public QDialog {
    Q_OBJECT
public:
    ObtenerFoto(Entorno& entorno, Escaner& escaner, AbridorWebcam& webcam, QWidget* padre = nullptr);
    ~ObtenerFoto() override;

    // The picture as obtained (quarter turns and framing included) and as the preview shows it.
    QImage imagenSinAjustes() const { return m_imagen1; }
    QImage imagenVista() const;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    QString local(const QString& archivo) const;
    bool hayFoto() const;
    void borrarTrabajo();
    void sinFoto();
    void mostrarNueva(const QImage& imagen);
    void ajustesDeWebcam();
    void mostrarAjustes();

    void obtenerTwain();
    void obtenerWebcam();
    void obtenerCamara();
    void aplicarAjustes();
    void check1Click();
    void girar();
    void deshacer();
    void encuadrar();
    void aceptarFoto();

    Entorno& m_entorno;
    Escaner& m_escaner;
    AbridorWebcam& m_webcam;
    QImage m_imagen1;
    bool m_centrado = false;

    CuadroVista* m_p1;
    QPushButton* m_command1;
    QPushButton* m_command8;
    QPushButton* m_command6;
    QPushButton* m_command3;
    QFrame* m_frame1;
    QLabel* m_label2;
    QScrollBar* m_h1;
    QLabel* m_l1;
    QLabel* m_label3;
    QScrollBar* m_h2;
    QLabel* m_l2;
    QCheckBox* m_check1;
    QPushButton* m_command7;
    QPushButton* m_command4;
    QPushButton* m_command5;
    QPushButton* m_command2;
    QLineEdit* m_text1;
    QLabel* m_image1;
};
