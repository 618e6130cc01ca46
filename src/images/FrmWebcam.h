#pragma once

#include <QDialog>
#include <QTimer>

class Camara;
class Dialogos;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QPushButton;

// The webcam window ("Obtener Fotografía"): the capture window with the connected driver's live
// preview, "Capturar" and "Cancelar", and the "&Control" menu with the driver's format and source
// dialogs, the choice of another driver and preview scaling. Shown modally; it connects driver 0
// when it opens and lets the camera go when it closes.
//
// "Capturar" takes the frame the camera delivered last and saves it, as a BMP bitmap, to the path
// given, replacing what was there only once a frame is in hand; exec() then returns Accepted and
// fotoGuardada() is that path. Without a frame (no driver, a failed connect, nothing delivered yet)
// nothing is written, an earlier file stays as it was, and the window closes all the same.
class FrmWebcam : public QDialog {
    Q_OBJECT
public:
    static constexpr int IntervaloVistaMs = 66;

    FrmWebcam(Camara& camara, Dialogos& dialogos, QString rutaFoto, QWidget* padre = nullptr);
    ~FrmWebcam() override;

    // The saved frame's path after a capture; empty otherwise.
    QString fotoGuardada() const { return m_fotoGuardada; }
    // The capture window (objectName "VentanaCaptura"): titled with the driver's name.
    QMdiSubWindow* ventanaCaptura() const { return m_ventanaCaptura; }
    bool escala() const;
    // One preview step: picks up the camera's newest frame; the timer calls it.
    void refrescarVista();

    // ResizeCaptureWindow: fits the capture window around the video size (nothing when the camera
    // reports none).
    void ajustarVentanaCaptura();
    // The menu items that follow the driver's capabilities.
    void aplicarCapacidades();

public slots:
    void done(int resultado) override;

private:
    void construir();
    void conectarInicial();
    void capturar();
    void mostrarErrores();
    void seleccionarWebcam();
    void cambiarEscala(bool escala);
    void liberar();

    Camara& m_camara;
    Dialogos& m_dialogos;
    QString m_rutaFoto;
    QString m_fotoGuardada;
    QTimer m_vista;
    bool m_liberada = false;

    QMenuBar* m_menu = nullptr;
    QAction* m_mnuDisplay = nullptr;
    QAction* m_mnuFormat = nullptr;
    QAction* m_mnuSource = nullptr;
    QAction* m_mnuCompression = nullptr;
    QAction* m_mnuScale = nullptr;
    QMdiArea* m_area = nullptr;
    QMdiSubWindow* m_ventanaCaptura = nullptr;
    QWidget* m_picture1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
