#pragma once

#include <QDialog>

class CuadroVista;
class Escaner;
class QPushButton;
struct Entorno;

// "Obtener firma": the operator takes a person's signature from the pad (offered first), a picture
// file or the scanner, and may frame it.
//
// What the opener may rely on:
// - Build it and call exec(): the pad opens first, before the dialog shows, then the dialog runs
//   modally. It needs nothing else from the opener and returns nothing but the hand-off file
//   "\Firma.jpg" of the program folder.
// - Building it deletes the working file "\Firma.bmp", so nothing an earlier person left behind can
//   be handed over for this one.
// - "Aceptar" (Enter, unless the focus is on another command, which Enter then presses) replaces
//   "\Firma.jpg" in one step with a 233 x 133 JPEG of the preview (the
//   empty box when nothing was obtained) and returns Accepted; if the file cannot be written the
//   operator is told and the dialog stays open. "Cancelar" (Esc) and the close box return Rejected
//   and write no "\Firma.jpg".
// - The scanner and everything in `entorno` must outlive the dialog.
class ObtenerFirma final : public QDialog {
    Q_OBJECT
public:
    ObtenerFirma(Entorno& entorno, Escaner& escaner, QWidget* padre = nullptr);
    ~ObtenerFirma() override;

    int exec() override;

    QImage imagenVista() const;

    // The commands, as their buttons run them.
    void obtenerPad();
    void obtenerArchivo();
    void obtenerTwain();
    void encuadrar();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QString local(const QString& archivo) const;
    void mostrarTrabajo(const class Imagen& imagen);
    void sinFirma();
    void aceptarFirma();

    Entorno& m_entorno;
    Escaner& m_escaner;
    bool m_centrado = false;

    CuadroVista* m_p1;
    QPushButton* m_command6;
    QPushButton* m_command1;
    QPushButton* m_command3;
    QPushButton* m_command4;
    QPushButton* m_command5;
    QPushButton* m_command2;
};
