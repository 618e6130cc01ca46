#pragma once

#include <QDialog>
#include <QTimer>

class Camara;
class Dialogos;
class Reloj;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPushButton;

// The webcam window ("Obtener Fotografía"): the capture window with the connected driver's live
// preview, "Capturar" and "Cancelar", and the "&Control" menu with the driver's format and source
// dialogs, the choice of another driver and preview scaling. Shown modally; it connects driver 0
// when it opens and lets the camera go when it closes.
//
// "Capturar" takes the first frame the camera finishes after the click (frames already waiting are
// older than the click and are passed over), waiting for it at most EsperaCuadroMs on the clock
// given, and saves it, as a BMP bitmap, to the path given, replacing what was there only once a
// frame is in hand; exec() then returns Accepted and fotoGuardada() is that path. Without a frame
// (no driver, a failed connect, nothing delivered in time) nothing is written, an earlier file
// stays as it was, and the window closes all the same; an error the camera reports meanwhile is
// shown first. While it waits, the buttons and the menu are disabled.
//
// The preview runs whenever a driver is connected: at the opening, and after every connection made
// through "Seleccionar webcam". A driver that fails to connect there is reported, and the window
// then names that driver, previews nothing and offers the menu as for a driver that never
// connected.
class FrmWebcam : public QDialog {
    Q_OBJECT
public:
    static constexpr int IntervaloVistaMs = 66;
    static constexpr int EsperaCuadroMs = 2000;

    FrmWebcam(Camara& camara, Dialogos& dialogos, Reloj& reloj, QString rutaFoto, QWidget* padre = nullptr);
    ~FrmWebcam() override;

    // The saved frame's path after a capture; empty otherwise.
    QString fotoGuardada() const { return m_fotoGuardada; }
    // The capture window (objectName "VentanaCaptura"): titled with the driver's name.
    QMdiSubWindow* ventanaCaptura() const { return m_ventanaCaptura; }
    bool escala() const;
    // Whether the preview timer runs.
    bool vistaActiva() const { return m_vista.isActive(); }
    // Whether "Capturar" is waiting for a frame.
    bool capturando() const { return m_capturando; }
    // One preview step: picks up the camera's newest frame (and, while "Capturar" waits, takes it
    // or gives up once the clock says so); the timer calls it.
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
    void terminarCaptura();
    void mostrarErrores();
    void conectado(const QString& nombre);
    void noConectado(const QString& nombre);
    void seleccionarWebcam();
    void cambiarEscala(bool escala);
    void liberar();

    Camara& m_camara;
    Dialogos& m_dialogos;
    Reloj& m_reloj;
    QString m_rutaFoto;
    QString m_fotoGuardada;
    QTimer m_vista;
    bool m_liberada = false;
    bool m_capturando = false;
    qint64 m_limiteCaptura = 0;

    QMenuBar* m_menu = nullptr;
    QAction* m_mnuDisplay = nullptr;
    QAction* m_mnuFormat = nullptr;
    QAction* m_mnuSource = nullptr;
    QAction* m_mnuCompression = nullptr;
    QAction* m_mnuScale = nullptr;
    QMenu* m_mnuControl = nullptr;
    QMdiArea* m_area = nullptr;
    QMdiSubWindow* m_ventanaCaptura = nullptr;
    QWidget* m_picture1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
