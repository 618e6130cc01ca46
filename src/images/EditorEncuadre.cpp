#include "EditorEncuadre.h"

#include "ControlesCaptura.h"
#include "Iconos.h"
#include "Reloj.h"
#include "Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

using Orden = GeometriaEncuadre::Orden;
using Regla = GeometriaEncuadre::Regla;

namespace {

constexpr int AnchoBarra = 1710; // the command panel, twips
constexpr int LadoBarras = 315;  // scroll bars and the corner between them, twips

} // namespace

// The picture at its natural size with the frame and the marks over it. It takes the mouse for the
// editor's drag.
class MapaEncuadre final : public QWidget {
public:
    MapaEncuadre(EditorEncuadre& editor, QWidget* padre) : QWidget(padre), m_editor(editor) {
        setObjectName(QStringLiteral("picMap"));
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_editor.m_imagen.imagen());
        const bool foto = m_editor.esFoto();
        // The signature's frame lies over its marks, the photograph's marks over its frame.
        if (!foto)
            pintarMarcas(p);
        pintarMarco(p);
        if (foto)
            pintarMarcas(p);
    }
    void mousePressEvent(QMouseEvent* e) override { m_editor.presionar(e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_editor.moverPuntero(e->position().toPoint(), e->buttons() != Qt::NoButton);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_editor.soltar(); }

private:
    void pintarMarco(QPainter& p) {
        const GeometriaEncuadre& g = m_editor.m_geometria;
        const QRectF marco(g.izquierda() / Twips::PorPixel, g.arriba() / Twips::PorPixel,
                           g.ancho() / Twips::PorPixel, g.alto() / Twips::PorPixel);
        const int borde = m_editor.m_anchoBorde;
        // The frame's extra drawing setting is taken as a cross-hatched inside, drawn faintly so
        // the picture under it stays readable.
        p.fillRect(marco, QBrush(QColor(255, 0, 0, 70), Qt::CrossPattern));
        QPen pluma(Qt::red, borde, borde == 1 ? Qt::DotLine : Qt::SolidLine);
        pluma.setJoinStyle(Qt::MiterJoin);
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        p.drawRect(marco.adjusted(borde / 2.0, borde / 2.0, -borde / 2.0, -borde / 2.0));
    }
    void pintarMarcas(QPainter& p) {
        if (!m_editor.m_marcasVisibles)
            return;
        for (const QRect& r : m_editor.marcasPixeles())
            p.fillRect(r, Qt::red);
    }

    EditorEncuadre& m_editor;
};

// A scroll bar whose Left and Right keys move toward the end they point to, as its arrow buttons do.
// Qt's bars invert their controls by default, so that the wheel turned toward the user scrolls
// toward the far end; on a horizontal bar that also turns Left and Right around.
class BarraEncuadre final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (orientation() == Qt::Horizontal && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            triggerAction(e->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
            e->accept();
            return;
        }
        QScrollBar::keyPressEvent(e);
    }
};

EditorEncuadre::EditorEncuadre(GeometriaEncuadre::Tipo tipo, Reloj& reloj, const QString& archivoLocal,
                               QSizeF vistaTwips, QWidget* padre)
    : QDialog(padre), m_geometria(tipo, vistaTwips, QSizeF()),
      m_regla(tipo == GeometriaEncuadre::Tipo::Foto ? Regla::B : Regla::A), m_reloj(reloj) {
    m_imagen.cargar(archivoLocal);
    m_geometria = GeometriaEncuadre(
        tipo, vistaTwips, QSizeF(m_imagen.ancho() * Twips::PorPixel, m_imagen.alto() * Twips::PorPixel));
    const bool foto = esFoto();
    setObjectName(foto ? QStringLiteral("FrmEncuadre") : QStringLiteral("FrmEncuadreF"));
    // The photograph's has no caption. Qt puts the program's name in a title bar whose title is
    // empty, so the blank is what leaves it empty.
    setWindowTitle(foto ? QStringLiteral(" ") : QStringLiteral("Firma"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    ControlesCaptura::maximizar(this);

    m_picContenedor = new QWidget(this);
    m_picContenedor->setObjectName(QStringLiteral("PicContenedor"));
    m_picContenedor->setAutoFillBackground(true);
    QPalette gris = m_picContenedor->palette();
    gris.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_picContenedor->setPalette(gris);
    m_picContenedor->setFocusPolicy(Qt::StrongFocus);
    m_picMap = new MapaEncuadre(*this, m_picContenedor);
    m_picMap->resize(m_imagen.imagen().size());

    m_vs1 = new BarraEncuadre(Qt::Vertical, this);
    m_vs1->setObjectName(QStringLiteral("Vs1"));
    m_vs2 = new BarraEncuadre(Qt::Horizontal, this);
    m_vs2->setObjectName(QStringLiteral("Vs2"));
    m_barraVs1.barra = m_vs1;
    m_barraVs2.barra = m_vs2;
    for (QScrollBar* b : {m_vs1, m_vs2}) {
        b->setRange(0, 32767);
        b->setValue(0);
        b->setSingleStep(10);
        b->setPageStep(100);
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QScrollBar::valueChanged, this, &EditorEncuadre::colocarMapa);
    }
    m_vertice = new QWidget(this);
    m_vertice->setObjectName(QStringLiteral("Vertice"));
    m_vertice->setFocusPolicy(Qt::StrongFocus);
    m_vertice->setAutoFillBackground(true);

    m_picBarra = new QWidget(this);
    m_picBarra->setObjectName(QStringLiteral("PicBarra"));
    m_picBarra->setFocusPolicy(Qt::StrongFocus);
    m_label1 = new QLabel(QStringLiteral("Tamaño"), m_picBarra);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The photograph's caption is designed 15 twips wider than its panel: kept inside it.
    m_label1->setGeometry(foto ? Twips::rect(120, 180, AnchoBarra - 120, 255)
                               : Twips::rect(180, 180, 1455, 255));
    m_picture4 = new QWidget(m_picBarra);
    m_picture4->setObjectName(QStringLiteral("Picture4"));
    m_picture4->setGeometry(foto ? Twips::rect(120, 450, 1515, 1125) : Twips::rect(150, 420, 1515, 1125));
    m_picture4->setFocusPolicy(Qt::StrongFocus);
    const QIcon iconos[2] = {Iconos::crecer(), Iconos::encoger()};
    for (int i = 0; i < 2; ++i) {
        m_cExp[i] = new QPushButton(m_picture4);
        m_cExp[i]->setObjectName(QStringLiteral("CExp%1").arg(i));
        m_cExp[i]->setIcon(iconos[i]);
        m_cExp[i]->setIconSize(QSize(20, 20));
        m_cExp[i]->setGeometry(Twips::rect(i == 0 ? 90 : 720, 90, 615, 405));
        m_cExp[i]->setAutoDefault(false);
        const Orden orden = i == 0 ? Orden::Crecer : Orden::Encoger;
        connect(m_cExp[i], &QPushButton::pressed, this, [this, orden] { iniciarOrden(orden); });
        connect(m_cExp[i], &QPushButton::released, this, [this] {
            if (m_pulsado)
                terminarOrden();
        });
    }
    // The size labels are kept inside their box, which is narrower than their design width.
    const int anchoEtiquetas = Twips::aPixeles(1515) - Twips::aPixeles(30);
    m_l3 = new QLabel(QStringLiteral(" Ancho: "), m_picture4);
    m_l3->setObjectName(QStringLiteral("L3"));
    m_l3->setGeometry(Twips::aPixeles(30), Twips::aPixeles(630), anchoEtiquetas, Twips::aPixeles(225));
    m_l4 = new QLabel(QStringLiteral(" Alto: "), m_picture4);
    m_l4->setObjectName(QStringLiteral("L4"));
    m_l4->setGeometry(Twips::aPixeles(30), Twips::aPixeles(840), anchoEtiquetas, Twips::aPixeles(225));
    m_command1 = new QPushButton(QStringLiteral("Aceptar"), m_picBarra);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Twips::rect(150, 3150, 1515, 345));
    m_command1->setAutoDefault(false);
    connect(m_command1, &QPushButton::clicked, this, &EditorEncuadre::aceptar);
    m_command2 = new QPushButton(QStringLiteral("Cancelar"), m_picBarra);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(Twips::rect(150, 3510, 1515, 345));
    m_command2->setAutoDefault(false);
    connect(m_command2, &QPushButton::clicked, this, &EditorEncuadre::reject);

    if (foto)
        ControlesCaptura::ordenTab({m_vs1, m_vs2, m_vertice, m_picContenedor, m_picMap, m_picBarra,
                                    m_command2, m_command1, m_picture4, m_cExp[0], m_cExp[1]});
    else
        ControlesCaptura::ordenTab({m_vertice, m_vs2, m_vs1, m_picContenedor, m_picMap, m_picBarra,
                                    m_command2, m_command1, m_picture4, m_cExp[0], m_cExp[1]});
    (foto ? static_cast<QWidget*>(m_vs1) : m_vertice)->setFocus();

    m_bucle.setTimerType(Qt::PreciseTimer);
    connect(&m_bucle, &QTimer::timeout, this, &EditorEncuadre::tic);

    // The editor sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

EditorEncuadre::~EditorEncuadre() = default;

std::array<QRect, GeometriaEncuadre::Marcas> EditorEncuadre::marcasPixeles() const {
    const double lado = esFoto() ? 110 : 90;
    const auto marcas = m_geometria.marcas(m_regla, QSizeF(lado, lado));
    std::array<QRect, GeometriaEncuadre::Marcas> r;
    for (int i = 0; i < GeometriaEncuadre::Marcas; ++i)
        r[i] = Twips::rect(marcas[i].left(), marcas[i].top(), marcas[i].width(), marcas[i].height());
    return r;
}

void EditorEncuadre::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    if (!isMinimized())
        disponer();
}

void EditorEncuadre::disponer() {
    const int barra = Twips::aPixeles(AnchoBarra);
    const int lado = Twips::aPixeles(LadoBarras);
    m_picBarra->setGeometry(width() - barra, 0, barra, height());
    m_picContenedor->setGeometry(0, 0, std::max(0, width() - barra), height());
    const int ancho = m_picContenedor->width();
    const int alto = m_picContenedor->height();
    m_vertice->setGeometry(ancho - lado, alto - lado, lado, lado);
    m_vs1->setGeometry(ancho - lado, 0, lado, std::max(0, alto - lado));
    m_vs2->setGeometry(0, alto - lado, std::max(0, ancho - lado), lado);
    fijarRango(m_barraVs1,
               GeometriaEncuadre::maximoBarra(m_picMap->height() * Twips::PorPixel, alto * Twips::PorPixel));
    fijarRango(m_barraVs2,
               GeometriaEncuadre::maximoBarra(m_picMap->width() * Twips::PorPixel, ancho * Twips::PorPixel));
    colocarMapa();
}

int EditorEncuadre::Barra::valor() const {
    return signo * barra->value();
}

int EditorEncuadre::valorVs1() const {
    return m_barraVs1.valor();
}

int EditorEncuadre::valorVs2() const {
    return m_barraVs2.valor();
}

// The bars' minimum 50 usually lies above their maximum: the bar then runs from 50 at its top (left)
// end down to the maximum, and the Qt bar holds the negated value so that its own left-to-right
// order is the rule's. The minimum is set before the maximum, each keeping the value between the two
// ends, so the first layout brings both values from 0 up to 50.
void EditorEncuadre::fijarRango(Barra& b, int maximo) {
    constexpr int Minimo = 50;
    int valor = b.valor();
    valor = std::clamp(valor, std::min(Minimo, b.maximo), std::max(Minimo, b.maximo));
    valor = std::clamp(valor, std::min(Minimo, maximo), std::max(Minimo, maximo));
    b.maximo = maximo;
    b.signo = maximo < Minimo ? -1 : 1;
    b.barra->blockSignals(true);
    b.barra->setRange(b.signo * Minimo, b.signo * maximo);
    b.barra->blockSignals(false);
    b.barra->setValue(b.signo * valor);
}

void EditorEncuadre::colocarMapa() {
    m_picMap->move(Twips::aPixeles(m_barraVs2.valor() * 10.0), Twips::aPixeles(m_barraVs1.valor() * 10.0));
}

void EditorEncuadre::colocarMarcas(Regla regla) {
    m_regla = regla;
    m_marcasVisibles = true;
}

bool EditorEncuadre::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(objeto);
    if (!widget || widget->window() != this || !isVisible())
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tipo == QEvent::KeyRelease) {
        // A held key repeats as release-and-press pairs; only the real release ends the command.
        if (!tecla->isAutoRepeat())
            soltarTecla();
        return false;
    }
    switch (tecla->key()) {
    case Qt::Key_Left:
        iniciarOrden(Orden::Izquierda);
        break;
    case Qt::Key_Up:
        iniciarOrden(Orden::Arriba);
        break;
    case Qt::Key_Right:
        iniciarOrden(Orden::Derecha);
        break;
    case Qt::Key_Down:
        iniciarOrden(Orden::Abajo);
        break;
    case Qt::Key_PageUp:
        iniciarOrden(Orden::Crecer);
        break;
    case Qt::Key_PageDown:
        iniciarOrden(Orden::Encoger);
        break;
    case Qt::Key_Escape:
        m_command2->click();
        return true;
    default:
        break;
    }
    // The key goes on to the focused control as usual (a focused scroll bar scrolls too).
    return false;
}

// A key held while the focus goes to another window has its release delivered there: the command
// would run on for ever. Leaving the active window ends it, as the release would.
void EditorEncuadre::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && m_pulsado)
        terminarOrden();
}

void EditorEncuadre::iniciarOrden(Orden orden) {
    // Repeats of a held key, and any other command while one runs, join the running command
    // instead of starting another.
    if (m_pulsado)
        return;
    m_pulsado = true;
    m_orden = orden;
    m_marcasVisibles = false;
    m_anchoBorde = 1;
    m_ultimoPasoMs = m_reloj.milisegundos();
    m_bucle.start(pausaMs(orden));
    m_picMap->update();
}

void EditorEncuadre::tic() {
    if (!m_pulsado)
        return;
    // One step per tick once its pause has passed, so the time spent repainting slows a held
    // command as it always did.
    const qint64 ahora = m_reloj.milisegundos();
    if (ahora - m_ultimoPasoMs < pausaMs(m_orden))
        return;
    m_ultimoPasoMs = ahora;
    pasoOrden();
}

int EditorEncuadre::pausaMs(Orden orden) {
    return orden == Orden::Crecer || orden == Orden::Encoger ? 2 : 1;
}

void EditorEncuadre::pasoOrden() {
    if (m_geometria.enBorde(m_orden) || !m_geometria.paso(m_orden)) {
        terminarOrden();
        return;
    }
    if (m_orden == Orden::Crecer || m_orden == Orden::Encoger) {
        m_l3->setText(QStringLiteral(" Ancho: ") + GeometriaEncuadre::textoNumero(m_geometria.ancho()));
        m_l4->setText(QStringLiteral(" Alto: ") + GeometriaEncuadre::textoNumero(m_geometria.alto()));
    }
    m_picMap->update();
}

void EditorEncuadre::terminarOrden() {
    m_bucle.stop();
    m_pulsado = false;
    colocarMarcas(Regla::A);
    m_anchoBorde = 3;
    m_picMap->update();
    update();
}

void EditorEncuadre::soltarTecla() {
    if (m_pulsado)
        terminarOrden();
    update();
}

void EditorEncuadre::presionar(QPoint punto) {
    const float x = float(punto.x() * Twips::PorPixel);
    const float y = float(punto.y() * Twips::PorPixel);
    m_difX = x - m_geometria.izquierda();
    m_difY = y - m_geometria.arriba();
    m_arrastrando = m_geometria.dentro(x, y);
    if (m_arrastrando) {
        m_marcasVisibles = false;
        m_anchoBorde = 1;
        if (!esFoto())
            m_picMap->setCursor(Qt::SizeAllCursor);
        m_picMap->update();
    }
}

void EditorEncuadre::moverPuntero(QPoint punto, bool boton) {
    Q_UNUSED(boton);
    const float x = float(punto.x() * Twips::PorPixel);
    const float y = float(punto.y() * Twips::PorPixel);
    const bool dentro = m_geometria.dentro(x, y);
    const auto cursor = m_picMap->cursor().shape();
    if (esFoto()) {
        // The photograph's frame follows only while the pointer is inside it.
        if (!dentro) {
            if (cursor != Qt::ArrowCursor)
                m_picMap->setCursor(Qt::ArrowCursor);
            return;
        }
        if (cursor != Qt::SizeAllCursor)
            m_picMap->setCursor(Qt::SizeAllCursor);
    } else if (!m_arrastrando) {
        const auto deseado = dentro ? Qt::SizeAllCursor : Qt::ArrowCursor;
        if (cursor != deseado)
            m_picMap->setCursor(deseado);
        return;
    }
    if (m_arrastrando) {
        m_geometria.mover(x - m_difX, y - m_difY);
        m_picMap->update();
    }
}

void EditorEncuadre::soltar() {
    m_arrastrando = false;
    m_picMap->setCursor(Qt::ArrowCursor);
    if (esFoto()) {
        colocarMarcas(Regla::C);
        m_anchoBorde = 2;
    } else {
        m_anchoBorde = 3;
        colocarMarcas(Regla::A);
    }
    m_picMap->update();
}

void EditorEncuadre::aceptar() {
    if (m_pulsado)
        terminarOrden();
    // The crop is as large as the frame, so the opener's preview shows it at one pixel per pixel
    // like the frame did: a frame reaching past the picture gets the window colour there rather
    // than a smaller crop the preview would stretch out of shape. The growth limit keeps it small.
    // A frame that covers none of the picture has nothing to give, and the opener keeps what it had.
    const QImage recorte = m_imagen.recorte(m_geometria.bloque(), palette().color(QPalette::Base));
    if (recorte.isNull()) {
        reject();
        return;
    }
    m_recorte = recorte;
    accept();
}

void EditorEncuadre::reject() {
    // A held command ends before the editor goes, so no step runs on a closing window.
    if (m_pulsado)
        terminarOrden();
    m_recorte = QImage();
    QDialog::reject();
}
