#include "ObtenerHuella.h"

#include "AnimarVentana.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "Estacion.h"
#include "ImagenesPersonas.h"
#include "LectorHuellas.h"
#include "Pantalla.h"
#include "Reloj.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>

namespace {

// The form's drawn shapes: a rounded frame, the lamp's circles and its highlight.
class Figura final : public QWidget {
public:
    enum class Forma { RectanguloRedondeado, Circulo, Ovalo };
    Figura(Forma forma, const QColor& relleno, const QColor& borde, QWidget* padre)
        : QWidget(padre), m_forma(forma), m_relleno(relleno), m_borde(borde) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor relleno() const { return m_relleno; }
    void fijarRelleno(const QColor& c) {
        if (c == m_relleno)
            return;
        m_relleno = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_borde.isValid() ? QPen(m_borde) : QPen(Qt::NoPen));
        p.setBrush(m_relleno.isValid() ? QBrush(m_relleno) : QBrush(Qt::NoBrush));
        QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (m_forma) {
        case Forma::RectanguloRedondeado:
            p.drawRoundedRect(r, 8, 8);
            break;
        case Forma::Circulo: {
            // A circle keeps to the smaller side, centred, whatever the box.
            const qreal d = std::min(r.width(), r.height());
            p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
            break;
        }
        case Forma::Ovalo:
            p.drawEllipse(r);
            break;
        }
    }

private:
    Forma m_forma;
    QColor m_relleno;
    QColor m_borde;
};

// The error sign: a red disc with a white cross, 65 x 67 pixels.
QPixmap signoError() {
    QPixmap px(65, 67);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QRectF(2, 3, 61, 61));
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 21), QPointF(45, 46));
    p.drawLine(QPointF(45, 21), QPointF(20, 46));
    return px;
}

const QString TextoTitulo = QStringLiteral("Leyendo huella dactilar...");
const QString TextoDescripcion =
    QStringLiteral("Por favor coloque su dedo pulgar derecho sobre el lector de huellas, no olvide que para "
                   "desencriptar el archivo debe poner el mismo dedo que utilizó para encriptarlo.");

} // namespace

const QColor ObtenerHuella::RojoBrillante(255, 0, 0);
const QColor ObtenerHuella::RojoOscuro(128, 0, 0);

ObtenerHuella::ObtenerHuella(Entorno& entorno, LectorHuellas& lector, QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_entorno(entorno),
      m_lector(lector) {
    setObjectName(QStringLiteral("ObtenerHuella"));
    construir();
    m_timer.setInterval(10);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ObtenerHuella::tick);
    connect(&m_lector, &LectorHuellas::fallo, this, [this](bool reintentar) { alFallar(reintentar); });
}

ObtenerHuella::~ObtenerHuella() {
    if (m_fase == Fase::Esperando || m_fase == Fase::Procesando)
        m_lector.detener();
}

void ObtenerHuella::construir() {
    // A small title bar with a blank caption and no buttons.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(Twips::rect(0, 0, 7725, 2355).size());

    m_shape1 = new Figura(Figura::Forma::RectanguloRedondeado, QColor(), QColor(128, 128, 128), this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setGeometry(Twips::rect(0, 60, 2445, 2265));

    m_picHuella = new QLabel(this);
    m_picHuella->setObjectName(QStringLiteral("PicHuella"));
    m_picHuella->setGeometry(Twips::rect(150, 180, 2055, 2055));
    m_picHuella->setAutoFillBackground(true);
    m_picHuella->setBackgroundRole(QPalette::Base);
    m_picHuella->setAlignment(Qt::AlignCenter);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(Twips::rect(750, 720, 975, 1005));
    m_image1->setPixmap(signoError());

    m_lblTitulo = new QLabel(this);
    m_lblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    // Designed 2445 twips wide, too narrow for "Error al inicilalizar el lector." in this font: it
    // reaches to the lamp instead, so the error shows whole.
    m_lblTitulo->setGeometry(Twips::rect(3120, 360, 3990, 240));
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPointSizeF(9.75);
    titulo.setBold(true);
    m_lblTitulo->setFont(titulo);

    m_lblDescripcion = new QLabel(this);
    m_lblDescripcion->setObjectName(QStringLiteral("LblDescripcion"));
    m_lblDescripcion->setGeometry(Twips::rect(3090, 660, 4545, 645));
    // The design's sizes fit the 8-point system font of the original, whose widths Arial shares.
    QFont descripcion(QStringLiteral("Arial"));
    descripcion.setPointSizeF(8.25);
    m_lblDescripcion->setFont(descripcion);
    m_lblDescripcion->setWordWrap(true);
    m_lblDescripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* shape3 = new Figura(Figura::Forma::Circulo, QColor(128, 128, 128), QColor(128, 128, 128), this);
    shape3->setObjectName(QStringLiteral("Shape3"));
    shape3->setGeometry(Twips::rect(7110, 90, 285, 315));
    m_shape2 = new Figura(Figura::Forma::Circulo, RojoBrillante, QColor(), this);
    m_shape2->setObjectName(QStringLiteral("Shape2"));
    m_shape2->setGeometry(Twips::rect(7140, 120, 225, 255));
    auto* shape4 = new Figura(Figura::Forma::Ovalo, QColor(192, 192, 192), QColor(), this);
    shape4->setObjectName(QStringLiteral("Shape4"));
    shape4->setGeometry(Twips::rect(7260, 180, 75, 135));

    m_command1 = new QPushButton(QStringLiteral("Cancelar"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Twips::rect(6120, 1830, 1515, 315));
    m_command1->setAutoDefault(false);
    connect(m_command1, &QPushButton::clicked, this, &ObtenerHuella::cancelar);
}

void ObtenerHuella::restablecer() {
    m_cancelado = false;
    m_ronda = 0;
    m_cambiosLampara = 0;
    m_resultado = QDialog::Rejected;
    m_muestra = QImage();
    m_picHuella->clear();
    m_picHuella->show();
    m_image1->hide();
    QPalette gris = m_lblTitulo->palette();
    gris.setColor(QPalette::WindowText, QColor(64, 64, 64));
    m_lblTitulo->setPalette(gris);
    m_lblTitulo->setText(TextoTitulo);
    m_lblDescripcion->setText(TextoDescripcion);
    m_command1->setEnabled(true);
    fijarLampara(RojoBrillante);
}

void ObtenerHuella::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (evento->spontaneous() || m_fase == Fase::Esperando || m_fase == Fase::Procesando)
        return;
    m_fase = Fase::Inicio;
    restablecer();
    if (QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect p = pantalla->geometry();
        move(p.left() + (p.width() - width()) / 2, p.top() + (p.height() - height()) / 2);
    }
    AnimarVentana(this, 1, 1);
    // The capture starts once the dialog is up, not from inside its showing.
    QTimer::singleShot(0, this, &ObtenerHuella::comenzarCaptura);
}

void ObtenerHuella::comenzarCaptura() {
    if (m_fase != Fase::Inicio || !isVisible())
        return;
    SiempreVisible(this, true);
    m_fase = Fase::Esperando;
    m_lector.capturar();
    if (m_lector.estado() != 0)
        mostrarErrorLector();
    m_inicioFaseMs = m_entorno.reloj.milisegundos();
    m_timer.start();
    tick();
}

void ObtenerHuella::mostrarErrorLector() {
    m_picHuella->hide();
    QPalette rojo = m_lblTitulo->palette();
    rojo.setColor(QPalette::WindowText, RojoBrillante);
    m_lblTitulo->setPalette(rojo);
    m_lblTitulo->setText(QStringLiteral("Error al inicilalizar el lector."));
    m_lblDescripcion->setText(QStringLiteral(
        "Asegúrese de que el lector se encuentra correctamente instalado en alguno de los puertos "
        "USB de su pc y que los drivers se encuentran instalados."));
    m_image1->show();
}

void ObtenerHuella::alFallar(bool reintentar) {
    if (m_fase != Fase::Esperando)
        return;
    // A scan too poor to use: the reader waits for the finger again, within the same rounds.
    if (reintentar)
        m_lector.capturar();
    else
        mostrarErrorLector();
}

void ObtenerHuella::tick() {
    const qint64 t = m_entorno.reloj.milisegundos() - m_inicioFaseMs;
    if (m_fase == Fase::Esperando) {
        if (m_cancelado) {
            cerrar(QDialog::Rejected);
            return;
        }
        // Each round starts with a look at the reader; a late tick catches up on the looks it missed.
        while (m_ronda < Rondas && t >= qint64(m_ronda) * DuracionRondaMs) {
            ++m_ronda;
            if (m_lector.muestraLista()) {
                procesar();
                return;
            }
        }
        if (t >= qint64(Rondas) * DuracionRondaMs) {
            cerrar(QDialog::Rejected);
            return;
        }
        const qint64 enRonda = t - qint64(m_ronda - 1) * DuracionRondaMs;
        fijarLampara(enRonda >= ApagadaDesdeMs ? RojoOscuro : RojoBrillante);
    } else if (m_fase == Fase::Procesando) {
        // Ten slow switches of the lamp (70 ms apart), then sixty quick ones (10 ms apart).
        const qint64 debidos = t < 700 ? t / 70 + 1 : std::min<qint64>(70, 10 + (t - 700) / 10 + 1);
        for (; m_cambiosLampara < debidos; ++m_cambiosLampara)
            fijarLampara(colorLampara() == RojoBrillante ? RojoOscuro : RojoBrillante);
        if (t >= ParpadeoMs) {
            if (!guardar()) {
                noGuardada();
                return;
            }
            fijarLampara(RojoOscuro);
            cerrar(QDialog::Accepted);
        }
    }
}

void ObtenerHuella::procesar() {
    m_fase = Fase::Procesando;
    m_muestra = m_lector.muestra();
    m_lector.detener();
    // The print box shows the reader's own sample, which is what gets saved.
    QImage caja(LadoHuella, LadoHuella, QImage::Format_RGB32);
    caja.fill(m_picHuella->palette().color(QPalette::Base));
    if (!m_muestra.isNull()) {
        const QImage ajustada = m_muestra.scaled(caja.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&caja);
        p.drawImage((caja.width() - ajustada.width()) / 2, (caja.height() - ajustada.height()) / 2, ajustada);
    }
    m_muestra = caja;
    m_picHuella->setPixmap(QPixmap::fromImage(caja));
    m_lblTitulo->setText(QStringLiteral("Procesando huella"));
    m_command1->setEnabled(false);
    m_cambiosLampara = 0;
    m_inicioFaseMs = m_entorno.reloj.milisegundos();
    tick();
}

bool ObtenerHuella::guardar() {
    // Written aside and renamed over the old file, so the person dialog never reads half a picture.
    QSaveFile archivo(m_entorno.estacion.enPrograma(ArchivosCaptura::Huella));
    if (!archivo.open(QIODevice::WriteOnly) || !m_muestra.save(&archivo, "BMP"))
        return false;
    return archivo.commit();
}

// The operator is told, as the other capture dialogs tell a picture they cannot store, and the
// dialog waits for a finger again: another try, or "Cancelar", is his. Nothing was written.
// While the message is up the dialog is still processing, so nothing closes it underneath.
void ObtenerHuella::noGuardada() {
    m_timer.stop();
    fijarLampara(RojoOscuro);
    m_entorno.dialogos.aviso(this,
                             QStringLiteral("No se pudo guardar la huella en ") +
                                 m_entorno.estacion.enPrograma(ArchivosCaptura::Huella),
                             Dialogos::Icono::Critico);
    m_fase = Fase::Inicio;
    restablecer();
    comenzarCaptura();
}

void ObtenerHuella::cancelar() {
    if (m_fase != Fase::Esperando && m_fase != Fase::Inicio)
        return;
    m_cancelado = true;
    if (m_fase == Fase::Inicio) {
        cerrar(QDialog::Rejected);
        return;
    }
    tick();
}

void ObtenerHuella::cerrar(int resultado) {
    m_timer.stop();
    if (m_fase == Fase::Esperando || m_fase == Fase::Procesando)
        m_lector.detener();
    m_fase = Fase::Cerrando;
    m_resultado = resultado;
    // The closing outlines end by closing the form.
    AnimarVentana(this, 0, 1);
}

void ObtenerHuella::reject() {
    switch (m_fase) {
    case Fase::Inicio:
    case Fase::Esperando:
        cancelar();
        break;
    case Fase::Procesando:
        break; // nothing stops the saving once it has begun
    case Fase::Cerrando:
        QDialog::done(m_resultado);
        break;
    }
}

void ObtenerHuella::closeEvent(QCloseEvent* evento) {
    switch (m_fase) {
    case Fase::Procesando:
        evento->ignore();
        return;
    case Fase::Inicio:
    case Fase::Esperando:
        // Closed from outside while waiting: a cancel, at once, since the window is going anyway.
        m_timer.stop();
        m_lector.detener();
        m_fase = Fase::Cerrando;
        m_resultado = QDialog::Rejected;
        break;
    case Fase::Cerrando:
        break;
    }
    QDialog::closeEvent(evento);
}

QColor ObtenerHuella::colorLampara() const {
    return static_cast<Figura*>(m_shape2)->relleno();
}

void ObtenerHuella::fijarLampara(const QColor& color) {
    static_cast<Figura*>(m_shape2)->fijarRelleno(color);
}
