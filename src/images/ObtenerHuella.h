#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QTimer>

class LectorHuellas;
class QLabel;
class QPushButton;
struct Entorno;

// The fingerprint capture dialog. Opened modally (exec()) by the person dialog, it starts waiting
// for a finger as soon as it shows: ten rounds of about 0.6 s with the lamp blinking, then it closes
// by itself. A sample taken in time is shown in the print box during a short processing blink and
// saved, 137 x 137 pixels as the box shows it, as the program folder's "\Huella.bmp"; the dialog then
// closes by itself.
//
// What the opener may rely on:
// - the only result is that file: written whole (never half) when, and only when, exec() returns
//   QDialog::Accepted; an earlier file is replaced then and left alone otherwise (the opener deletes
//   it beforehand when it wants none);
// - "Cancelar", Esc and closing the window while waiting all end it without a file and without a
//   message; during the processing blink none of them does anything;
// - a reader that does not start shows the error texts and the dialog still closes by itself after
//   the ten rounds;
// - a print that cannot be written is told in a message box (the only one the dialog opens); the
//   dialog then waits for a finger again, as when it opened, with no file written;
// - the reader is the opener's: the dialog starts a capture when it shows and stops it when it
//   closes, and the same reader serves any number of openings;
// - the waits read entorno.reloj, so a test's fake clock drives them (tick() after moving it).
class ObtenerHuella : public QDialog {
    Q_OBJECT
public:
    enum class Fase { Inicio, Esperando, Procesando, Cerrando };

    // The print box's side, 2055 twips at 15 twips a pixel.
    static constexpr int LadoHuella = 137;
    static constexpr int Rondas = 10;
    static constexpr int DuracionRondaMs = 600;
    static constexpr int ApagadaDesdeMs = 100; // within a round, the lamp is dark from here on
    static constexpr int ParpadeoMs = 1300;
    static const QColor RojoBrillante;
    static const QColor RojoOscuro;

    ObtenerHuella(Entorno& entorno, LectorHuellas& lector, QWidget* padre = nullptr);
    ~ObtenerHuella() override;

    Fase fase() const { return m_fase; }
    // The rounds counted so far in this opening (1 to 10 while waiting).
    int ronda() const { return m_ronda; }
    QColor colorLampara() const;
    // The reader it drives (the opener's).
    const LectorHuellas& lector() const { return m_lector; }
    // Reads the clock and moves the waiting or the blinking on; the timer calls it.
    void tick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void construir();
    void restablecer();
    void comenzarCaptura();
    void mostrarErrorLector();
    void alFallar(bool reintentar);
    void cancelar();
    void procesar();
    bool guardar();
    void noGuardada();
    void cerrar(int resultado);
    void fijarLampara(const QColor& color);

    Entorno& m_entorno;
    LectorHuellas& m_lector;
    QTimer m_timer;
    Fase m_fase = Fase::Inicio;
    bool m_cancelado = false;
    int m_ronda = 0;
    int m_cambiosLampara = 0;
    qint64 m_inicioFaseMs = 0;
    int m_resultado = QDialog::Rejected;
    QImage m_muestra;

    QWidget* m_shape1 = nullptr;
    QLabel* m_picHuella = nullptr;
    QLabel* m_image1 = nullptr;
    QLabel* m_lblTitulo = nullptr;
    QLabel* m_lblDescripcion = nullptr;
    QWidget* m_shape2 = nullptr;
    QPushButton* m_command1 = nullptr;
};
