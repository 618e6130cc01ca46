#pragma once

#include <QDialog>
#include <QImage>

#include <array>

class QPushButton;
class QToolButton;
class QWidget;
class SuperficieFirma;
struct Entorno;

// "Editor de firmas": the person signs with the mouse on a white surface, with one of five pen
// widths (the choice kept under "Trazo" of "Configuracion" in the settings file).
//
// What the opener may rely on: exec() shows it maximized; "Aceptar" replaces "\Firma.bmp" of the
// program folder in one step with the surface (white background and strokes, at the surface's
// size) and returns Accepted; if the file cannot be written the pad stays open. "Cancelar" and the
// close box write nothing and return Rejected; Esc does nothing.
class FrmPad final : public QDialog {
    Q_OBJECT
public:
    explicit FrmPad(Entorno& entorno, QWidget* padre = nullptr);
    ~FrmPad() override;

    // The surface's picture and the pen width in pixels (9 to 13).
    QImage dibujo() const;
    int anchoTrazo() const;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void elegirTrazo(int indice);
    void aceptarFirma();

    Entorno& m_entorno;
    QWidget* m_picture1;
    QPushButton* m_command1;
    std::array<QToolButton*, 5> m_op;
    QPushButton* m_command3;
    QPushButton* m_command2;
    SuperficieFirma* m_p1;
};
