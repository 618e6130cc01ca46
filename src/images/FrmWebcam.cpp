#include "FrmWebcam.h"

#include "Camara.h"
#include "Dialogos.h"
#include "DialogosCamara.h"
#include "FrmSelectCam.h"
#include "Reloj.h"
#include "Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>

namespace {

// What the capture window shows: the camera's newest frame, stretched to the window when scaling
// is on, at its own size from the top-left corner otherwise.
class VistaCaptura final : public QWidget {
public:
    VistaCaptura(Camara& camara, QWidget* padre) : QWidget(padre), m_camara(camara) {
        setObjectName(QStringLiteral("VistaCaptura"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool escala = true;
    QSize video; // the size the window is fitted to

    QSize sizeHint() const override { return video.isValid() ? video : QSize(160, 120); }
    QSize minimumSizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QImage cuadro = m_camara.conectada() ? m_camara.cuadroActual() : QImage();
        if (cuadro.isNull())
            return;
        if (escala)
            p.drawImage(rect(), cuadro);
        else
            p.drawImage(0, 0, cuadro);
    }

private:
    Camara& m_camara;
};

VistaCaptura* vista(QMdiSubWindow* ventana) {
    return static_cast<VistaCaptura*>(ventana->widget());
}

} // namespace

FrmWebcam::FrmWebcam(Camara& camara, Dialogos& dialogos, Reloj& reloj, QString rutaFoto, QWidget* padre)
    : QDialog(padre), m_camara(camara), m_dialogos(dialogos), m_reloj(reloj),
      m_rutaFoto(std::move(rutaFoto)) {
    setObjectName(QStringLiteral("FrmWebcam"));
    construir();
    m_vista.setInterval(IntervaloVistaMs);
    connect(&m_vista, &QTimer::timeout, this, &FrmWebcam::refrescarVista);
    conectarInicial();
}

FrmWebcam::~FrmWebcam() {
    liberar();
}

void FrmWebcam::construir() {
    setWindowTitle(QStringLiteral("Obtener Fotografía"));

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MenuFrmWebcam"));
    m_menu->setNativeMenuBar(false);
    // Menus the design keeps switched off: shown greyed, their shortcuts do nothing.
    auto apagado = [](QAction* a, const char* nombre) {
        a->setObjectName(QLatin1String(nombre));
        a->setEnabled(false);
        return a;
    };
    QMenu* mnuFile = m_menu->addMenu(QStringLiteral("&File"));
    mnuFile->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->setEnabled(false);
    apagado(mnuFile->addAction(QStringLiteral("&Allocate")), "mnuAllocate");
    apagado(mnuFile->addAction(QStringLiteral("E&xit")), "mnuExit");
    QMenu* mnuEdit = m_menu->addMenu(QStringLiteral("&Edit"));
    mnuEdit->menuAction()->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->setEnabled(false);
    apagado(mnuEdit->addAction(QStringLiteral("&Copy")), "mnuCopy")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));

    QMenu* mnuControl = m_menu->addMenu(QStringLiteral("&Control"));
    m_mnuControl = mnuControl;
    mnuControl->menuAction()->setObjectName(QStringLiteral("mnuControl"));
    apagado(mnuControl->addAction(QStringLiteral("&Start")), "mnuStart");
    m_mnuDisplay = mnuControl->addAction(QStringLiteral("&Display"));
    m_mnuDisplay->setObjectName(QStringLiteral("mnuDisplay"));
    // No capture driver here has a display dialog.
    m_mnuDisplay->setEnabled(false);
    m_mnuFormat = mnuControl->addAction(QStringLiteral("&Formato"));
    m_mnuFormat->setObjectName(QStringLiteral("mnuFormat"));
    m_mnuFormat->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    m_mnuSource = mnuControl->addAction(QStringLiteral("Pr&opiedades"));
    m_mnuSource->setObjectName(QStringLiteral("mnuSource"));
    m_mnuCompression = mnuControl->addAction(QStringLiteral("Co&mpresion"));
    m_mnuCompression->setObjectName(QStringLiteral("mnuCompression"));
    // Nothing is recorded to video here, so there is no compressor to choose.
    m_mnuCompression->setEnabled(false);
    mnuControl->addSeparator()->setObjectName(QStringLiteral("mnuLine1"));
    QAction* mnuSelect = mnuControl->addAction(QStringLiteral("&Seleccionar webcam"));
    mnuSelect->setObjectName(QStringLiteral("mnuSelect"));
    mnuSelect->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_mnuScale = mnuControl->addAction(QStringLiteral("Esc&ala"));
    m_mnuScale->setObjectName(QStringLiteral("mnuScale"));
    m_mnuScale->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    m_mnuScale->setCheckable(true);
    m_mnuScale->setChecked(true);
    QAction* mnuPreview = apagado(mnuControl->addAction(QStringLiteral("&Preview")), "mnuPreview");
    mnuPreview->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    mnuPreview->setCheckable(true);
    mnuPreview->setChecked(true);
    apagado(mnuControl->addSeparator(), "mnuLine2")->setVisible(false);
    apagado(mnuControl->addAction(QStringLiteral("Al&ways Visible")), "mnuAlwaysVisible")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    for (QAction* a : m_menu->findChildren<QAction*>())
        addAction(a); // shortcuts act anywhere in the window

    // Their shortcuts act even while the menu is disabled: nothing changes the stream while
    // "Capturar" waits for its frame.
    connect(m_mnuFormat, &QAction::triggered, this, [this] {
        if (m_capturando)
            return;
        if (m_camara.conectada() && DialogosCamara::elegirFormato(m_camara, this))
            ajustarVentanaCaptura();
        mostrarErrores();
    });
    connect(m_mnuSource, &QAction::triggered, this, [this] {
        if (m_capturando)
            return;
        if (m_camara.conectada())
            DialogosCamara::ajustarControles(m_camara, this);
        mostrarErrores();
    });
    connect(mnuSelect, &QAction::triggered, this, &FrmWebcam::seleccionarWebcam);
    connect(m_mnuScale, &QAction::toggled, this, &FrmWebcam::cambiarEscala);

    const int alturaMenu = m_menu->sizeHint().height();
    const QSize cliente = Twips::rect(0, 0, 10740, 7005).size();
    setFixedSize(cliente.width(), cliente.height() + alturaMenu);
    m_menu->setGeometry(0, 0, cliente.width(), alturaMenu);

    // Picture1 keeps to the right edge, the full height of the client area.
    const int anchoPicture1 = Twips::aPixeles(1710);
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(cliente.width() - anchoPicture1, alturaMenu, anchoPicture1, cliente.height());
    m_command1 = new QPushButton(QStringLiteral("Capturar"), m_picture1);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Twips::rect(60, 60, 1515, 435));
    m_command2 = new QPushButton(QStringLiteral("Cancelar"), m_picture1);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(Twips::rect(60, 720, 1515, 435));
    setTabOrder(m_command1, m_command2);
    connect(m_command1, &QPushButton::clicked, this, &FrmWebcam::capturar);
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);

    // The capture window: a child window with a caption and a sizing border, 160 x 120 pixels at
    // first, later fitted to the video.
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("AreaCaptura"));
    m_area->setGeometry(0, alturaMenu, cliente.width() - anchoPicture1, cliente.height());
    m_area->setBackground(palette().window());
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ventanaCaptura =
        new QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_ventanaCaptura->setObjectName(QStringLiteral("VentanaCaptura"));
    m_ventanaCaptura->setWidget(new VistaCaptura(m_camara, m_ventanaCaptura));
    m_ventanaCaptura->setAttribute(Qt::WA_DeleteOnClose, false);
    m_area->addSubWindow(m_ventanaCaptura);
    m_ventanaCaptura->setGeometry(0, 0, 160, 120);
    m_ventanaCaptura->show();
}

void FrmWebcam::conectarInicial() {
    const QStringList nombres = m_camara.controladores();
    m_ventanaCaptura->setWindowTitle(nombres.value(0));
    // With no driver, or one that does not connect, the window stays empty and nothing previews;
    // nothing is said either, and no reason of this (or of an earlier opening) is kept to be shown
    // later.
    if (!m_camara.conectar(0)) {
        m_camara.tomarError();
        return;
    }
    aplicarCapacidades();
    cambiarEscala(true);
    m_vista.start();
    refrescarVista();
}

void FrmWebcam::aplicarCapacidades() {
    const auto caps = m_camara.capacidades();
    if (!caps)
        return;
    m_mnuSource->setEnabled(caps->dialogoFuente);
    m_mnuFormat->setEnabled(caps->dialogoFormato);
}

void FrmWebcam::refrescarVista() {
    const bool nuevo = m_camara.leerCuadro();
    if (nuevo)
        m_ventanaCaptura->widget()->update();
    if (m_capturando) {
        if (nuevo || !m_camara.conectada() || m_reloj.milisegundos() >= m_limiteCaptura)
            terminarCaptura();
        return;
    }
    mostrarErrores();
}

void FrmWebcam::mostrarErrores() {
    const QString error = m_camara.tomarError();
    if (!m_camara.conectada())
        m_vista.stop();
    if (error.isEmpty())
        return;
    m_ventanaCaptura->widget()->update();
    m_dialogos.aviso(this, error, Dialogos::Icono::Critico, QStringLiteral("Error"));
}

bool FrmWebcam::escala() const {
    return m_mnuScale->isChecked();
}

void FrmWebcam::cambiarEscala(bool activa) {
    vista(m_ventanaCaptura)->escala = activa;
    // Without scaling the window loses its sizing border: it can only show the video at its size.
    m_ventanaCaptura->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, !activa);
    m_ventanaCaptura->show();
    ajustarVentanaCaptura();
}

void FrmWebcam::ajustarVentanaCaptura() {
    const QSize video = m_camara.tamanoVideo();
    if (!video.isValid() || video.isEmpty())
        return;
    vista(m_ventanaCaptura)->video = video;
    const QSize marco = m_ventanaCaptura->size() - m_ventanaCaptura->contentsRect().size();
    m_ventanaCaptura->resize(video + marco);
    if (!escala())
        m_ventanaCaptura->setFixedSize(m_ventanaCaptura->size());
    else {
        m_ventanaCaptura->setMinimumSize(0, 0);
        m_ventanaCaptura->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    m_ventanaCaptura->widget()->update();
}

void FrmWebcam::seleccionarWebcam() {
    if (m_capturando)
        return;
    FrmSelectCam seleccion(m_camara, this);
    connect(&seleccion, &FrmSelectCam::conectado, this,
            [this](int, const QString& nombre) { conectado(nombre); });
    connect(&seleccion, &FrmSelectCam::noConectado, this,
            [this](int, const QString& nombre) { noConectado(nombre); });
    seleccion.exec();
    mostrarErrores();
}

void FrmWebcam::conectado(const QString& nombre) {
    aplicarCapacidades();
    m_ventanaCaptura->setWindowTitle(nombre);
    ajustarVentanaCaptura();
    // Whatever stopped the preview before (an error notice, a driver that failed), it runs again.
    m_vista.start();
    refrescarVista();
}

void FrmWebcam::noConectado(const QString& nombre) {
    // The driver connected before was let go: nothing may go on naming it or offering its dialogs.
    m_vista.stop();
    m_ventanaCaptura->setWindowTitle(nombre);
    m_mnuSource->setEnabled(true);
    m_mnuFormat->setEnabled(true);
    m_ventanaCaptura->widget()->update();
}

void FrmWebcam::capturar() {
    if (m_capturando)
        return;
    if (!m_camara.conectada()) {
        done(QDialog::Rejected);
        return;
    }
    // Frames already waiting were taken before the click: picked up here and passed over, so the
    // frame saved is the first one the camera finishes after it.
    m_camara.leerCuadro();
    m_capturando = true;
    m_limiteCaptura = m_reloj.milisegundos() + EsperaCuadroMs;
    m_command1->setEnabled(false);
    m_command2->setEnabled(false);
    m_mnuControl->setEnabled(false);
    if (!m_vista.isActive())
        m_vista.start();
    if (!m_camara.conectada())
        terminarCaptura();
}

void FrmWebcam::terminarCaptura() {
    m_capturando = false;
    m_vista.stop();
    // What went wrong while waiting is said here, before the window goes with the camera.
    mostrarErrores();
    // The old file goes only once a new frame is in hand, and the new one is written aside and
    // renamed over it, so a failed grab or save leaves the photograph dialog's earlier frame as it
    // was.
    const QImage cuadro = m_camara.conectada() ? m_camara.cuadroActual() : QImage();
    if (!cuadro.isNull()) {
        QSaveFile archivo(m_rutaFoto);
        if (archivo.open(QIODevice::WriteOnly) && cuadro.save(&archivo, "BMP") && archivo.commit())
            m_fotoGuardada = m_rutaFoto;
    }
    done(m_fotoGuardada.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void FrmWebcam::liberar() {
    if (m_liberada)
        return;
    m_liberada = true;
    m_vista.stop();
    m_camara.desconectar();
}

void FrmWebcam::done(int resultado) {
    // Nothing closes the window while "Capturar" waits for its frame but the wait's own end.
    if (m_capturando)
        return;
    // Closing the window in any way lets the camera go.
    liberar();
    QDialog::done(resultado);
}
