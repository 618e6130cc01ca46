/*
 * A signature pad dialog: a toolbar holding Limpiar, five mutually exclusive pen-width buttons,
 * Aceptar and Cancelar sits above a SuperficieFirma that paints mouse drags into a white image.
 * Every resize lays out both parts again and re-checks the pen button stored in the settings file.
 * Turning on a pen button sets the width and cursor and writes the choice back. Aceptar saves the
 * image as a bitmap in the program folder and closes only if the save worked.
 */
#include "FrmPad.h"

#include "ArchivoIni.h"
#include "ArchivosTrabajoImagen.h"
#include "ControlesCaptura.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "Estacion.h"
#include "Iconos.h"
#include "Imagen.h"
#include "Numeros.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <optional>

namespace {

constexpr int AltoBarra = 615;      // the tool bar, twips
constexpr int MargenInferior = 500; // what the surface leaves free under it, twips

} // namespace

// The drawing surface: a picture that keeps the strokes through repaints and resizes.
class SuperficieFirma final : public QWidget {
public:
    // resizeEvent keeps the picture the same size as the widget, so every paint covers the whole
    // surface and no background clearing is needed.
    explicit SuperficieFirma(QWidget* padre) : QWidget(padre) {
        setObjectName(QStringLiteral("P1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QImage dibujo;
    // 11 matches the middle button, index 2 plus 9.
    int ancho = 11;
    // The previous point of the current drag; it stays empty until a press records one.
    std::optional<QPoint> ultimo;

    void limpiar() {
        dibujo.fill(Qt::white);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The picture grows with the surface (new parts white) and keeps what was drawn.
        const QSize nuevo = size().expandedTo(QSize(1, 1));
        if (dibujo.size() == nuevo)
            return;
        QImage mayor(nuevo, QImage::Format_RGB32);
        mayor.fill(Qt::white);
        // When the surface shrinks, strokes outside the new size are cut off for good.
        QPainter(&mayor).drawImage(0, 0, dibujo);
        dibujo = mayor;
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, dibujo); }
    // A press only records the point, so a click without movement leaves no mark.
    void mousePressEvent(QMouseEvent* e) override { ultimo = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Moves with no button held, as with mouse tracking, draw nothing.
        if (e->buttons() == Qt::NoButton)
            return;
        const QPoint punto = e->position().toPoint();
        QPainter p(&dibujo);
        p.setPen(
            QPen(palette().color(QPalette::ButtonText), ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // If no point was recorded, the line starts and ends at the current point.
        p.drawLine(ultimo.value_or(punto), punto);
        ultimo = punto;
        update();
    }
};

FrmPad::FrmPad(Entorno& entorno, QWidget* padre) : QDialog(padre), m_entorno(entorno) {
    setObjectName(QStringLiteral("FrmPad"));
    setWindowTitle(QStringLiteral("Editor de firmas"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    ControlesCaptura::maximizar(this);

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_command1 =
        ControlesCaptura::boton(m_picture1, "Command1", QStringLiteral("Limpiar"), {90, 90, 1005, 405});
    // Left edges of the pen buttons in twips, 405 apart; button i shows stroke icon 3 + 2i.
    const int lefts[5] = {1740, 2145, 2550, 2955, 3360};
    for (int i = 0; i < 5; ++i) {
        auto* op = new QToolButton(m_picture1);
        op->setObjectName(QStringLiteral("Op%1").arg(i));
        op->setCheckable(true);
        op->setAutoExclusive(true);
        op->setIcon(Iconos::botonTrazo(3 + 2 * i));
        op->setIconSize(QSize(Iconos::LadoBotonTrazo, Iconos::LadoBotonTrazo));
        op->setGeometry(Twips::rect(lefts[i], 90, 315, 315));
        // Exclusive buttons also emit toggled(false) for the button turning off, and only the one
        // turning on may act.
        connect(op, &QToolButton::toggled, this, [this, i](bool elegido) {
            if (elegido)
                elegirTrazo(i);
        });
        m_op[i] = op;
    }
    m_command3 =
        ControlesCaptura::boton(m_picture1, "Command3", QStringLiteral("Aceptar"), {8700, 90, 1005, 405});
    m_command2 =
        ControlesCaptura::boton(m_picture1, "Command2", QStringLiteral("Cancelar"), {9810, 90, 1005, 405});
    // The surface is a child of the dialog, not the toolbar; resizeEvent places it under the bar.
    m_p1 = new SuperficieFirma(this);

    connect(m_command1, &QPushButton::clicked, this, [this] { m_p1->limpiar(); });
    connect(m_command3, &QPushButton::clicked, this, &FrmPad::aceptarFirma);
    connect(m_command2, &QPushButton::clicked, this, &FrmPad::reject);
}

FrmPad::~FrmPad() = default;

QImage FrmPad::dibujo() const {
    return m_p1->dibujo;
}

int FrmPad::anchoTrazo() const {
    return m_p1->ancho;
}

void FrmPad::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // A minimised window has no usable size, so the layout waits until it is restored.
    if (isMinimized())
        return;
    const int barra = Twips::aPixeles(AltoBarra);
    m_picture1->setGeometry(0, 0, width(), barra);
    // A window made too small leaves no surface rather than a negative one.
    const int alto = std::max(0, frameGeometry().height() - barra - Twips::aPixeles(MargenInferior));
    m_p1->setGeometry(0, barra, width(), alto);
    // A missing width, or one outside the five, is the middle one.
    const QString trazo = m_entorno.ini.LeerIni(QStringLiteral("Configuracion"), QStringLiteral("Trazo"));
    // For example, a stored "4" checks the widest button, while "7" falls back to index 2.
    int indice = 2;
    if (trazo != QLatin1String("ERROR")) {
        const auto n = Numeros::A32(Numeros::NumeroInicial(trazo));
        if (n && *n >= 0 && *n <= 4)
            indice = int(*n);
    }
    // setChecked emits toggled only when the button was not already checked. So the first resize
    // sets the width and cursor and writes the setting back, and later resizes with the same
    // choice do nothing more.
    m_op[indice]->setChecked(true);
}

void FrmPad::keyPressEvent(QKeyEvent* evento) {
    // Only "Cancelar" and the close box end the pad: Esc must not throw the drawing away.
    if (evento->key() == Qt::Key_Escape) {
        // Accepting the event keeps QDialog from treating Esc as a reject.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmPad::elegirTrazo(int indice) {
    // Indexes 0 to 4 give widths of 9 to 13 pixels. The cursor is the matching stroke image with
    // its hot spot at 15,16.
    m_p1->ancho = indice + 9;
    m_p1->setCursor(QCursor(QPixmap::fromImage(Iconos::trazo(3 + 2 * indice)), 15, 16));
    m_entorno.ini.EscribirIni(QStringLiteral("Configuracion"), QStringLiteral("Trazo"),
                              Numeros::ConSigno(indice));
}

void FrmPad::aceptarFirma() {
    const QString destino = m_entorno.estacion.enPrograma(ArchivosTrabajoImagen::Firma);
    // A failed save keeps the dialog open with the drawing intact, so the person can try again.
    if (!Imagen(m_p1->dibujo).guardar(destino, Imagen::Formato::Bmp, Imagen::GuardadoTrabajo)) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo guardar la firma en ") + destino,
                                 Dialogos::Icono::Critico);
        return;
    }
    accept();
}
