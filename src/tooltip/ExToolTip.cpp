#include "ExToolTip.h"

#include "Numeros.h"
#include "Puntero.h"
#include "Reloj.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <cstdlib>

namespace {

// Colours of a new tooltip: button text, tooltip background and desktop, as system colours.
constexpr quint32 ColorTextoBoton = 0x80000012u;
constexpr quint32 ColorFondoTip = 0x80000018u;
constexpr quint32 ColorEscritorio = 0x80000001u;

// How much of the screen under the shadow stays: the rest goes dark.
constexpr int LuzSombra = 65;
constexpr int DesplazamientoSombra = 4;

// A borderless top-level window that shows a picture made beforehand. It never takes the focus, and
// it paints the same picture again whenever the window system asks.
class VentanaTip final : public QWidget {
public:
    explicit VentanaTip(bool transparenteAlPuntero)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               (transparenteAlPuntero ? Qt::WindowTransparentForInput : Qt::WindowFlags())) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents, transparenteAlPuntero);
        setWindowTitle(QStringLiteral("KWZ-EXTOOLTIP"));
        setObjectName(QStringLiteral("KWZ-EXTOOLTIP"));
    }
    void setImagen(const QImage& imagen) {
        m_imagen = imagen;
        update();
    }
    const QImage& imagen() const { return m_imagen; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_imagen);
    }

private:
    QImage m_imagen;
};

QFont FuenteEstandar() {
    QFont fuente = QApplication::font();
    fuente.setPointSize(8);
    fuente.setBold(false);
    return fuente;
}

// The screen under a rectangle of screen pixels, before the tip covers it; null where the platform
// cannot grab the screen (the tip is then drawn as painted).
QImage CapturarDebajo(const QRect& rect) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QScreen* pantalla = QGuiApplication::screenAt(rect.center());
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return {};
    const QPoint origen = rect.topLeft() - pantalla->geometry().topLeft();
    QImage captura = pantalla->grabWindow(0, origen.x(), origen.y(), rect.width(), rect.height()).toImage();
    if (captura.isNull())
        return {};
    if (captura.size() != rect.size())
        captura = captura.scaled(rect.size());
    captura.setDevicePixelRatio(1.0);
    return captura.convertToFormat(QImage::Format_RGB32);
}

} // namespace

ExToolTip::ExToolTip(Reloj& reloj, Puntero* puntero, QObject* padre)
    : QObject(padre), m_reloj(reloj), m_punteroPropio(puntero ? nullptr : new PunteroSistema),
      m_puntero(puntero ? *puntero : *m_punteroPropio) {
    Class_Initialize();
}

ExToolTip::~ExToolTip() {
    Terminar();
}

void ExToolTip::Class_Initialize() {
    m_Font = FuenteEstandar();
    m_DelayTime = 100;
    m_KillTime = 500;
    m_BackStyle = 1;
    m_ToolTipStyle = 0;
    m_Shadow = false;
    m_IconSize = 16;
    m_TextColor = ColorTextoBoton;
    m_BackColor = ColorFondoTip;
    m_GradientColorStart = ColorFondoTip;
    m_GradientColorEnd = ColorEscritorio;
}

void ExToolTip::Terminar() {
    StopAll();
    DetenerHover();
    DestruirTip();
}

void ExToolTip::ShowToolTip(QWidget* aWnd, const QString& Title, const QString& Text, qint32 cIcon,
                            qint32 TransparentAlpha) {
    m_iconoPropio = QPixmap();
    StopAll();
    if (m_WatchedWnd)
        disconnect(m_WatchedWnd, nullptr, this, nullptr);
    m_WatchedWnd = aWnd;
    m_TipTitle = Title;
    m_TipText = Text;
    // Outside 0..100 the mixing tables have no entry: the nearest opacity they have.
    m_TipAlpha = std::clamp(TransparentAlpha, 0, 100);
    m_TipIcon = cIcon;
    if (m_TipTitle.isEmpty())
        m_TipTitle = QStringLiteral(" ");
    MeasureTipText();
    if (aWnd) {
        // A target that goes takes its tip along: nothing else would ever take it down.
        connect(aWnd, &QObject::destroyed, this, [this] {
            DestruirTip();
            m_timerId = 0;
            m_PointerInside = false;
            m_TipShown = false;
        });
    }
    ToggleWatch();
}

void ExToolTip::ShowToolTip(QWidget* aWnd, const QString& Title, const QString& Text, const QPixmap& cIcon,
                            qint32 TransparentAlpha) {
    ShowToolTip(aWnd, Title, Text, cIcon.isNull() ? 0 : IconoPropio, TransparentAlpha);
    m_iconoPropio = cIcon;
}

void ExToolTip::ToggleWatch() {
    if (m_tip) {
        DetenerHover();
        DestruirTip();
        return;
    }
    m_PointerInside = false;
    m_TipShown = false;
    if (!m_WatchedWnd)
        return;
    Start(m_WatchedWnd);
    AddMsg(m_WatchedWnd, MsgMouseMove, MsgAfter);
    AddMsg(m_WatchedWnd, MsgTimer, MsgAfter);
}

bool ExToolTip::PointerOverWindow(const QWidget* ventana) const {
    return ventana && m_puntero.ventanaEn(m_puntero.posicion()) == ventana;
}

void ExToolTip::IniciarHover() {
    DetenerHover();
    if (!m_WatchedWnd)
        return;
    m_timerEn = m_WatchedWnd;
    m_timerId = m_WatchedWnd->startTimer(IntervaloTickMs, Qt::PreciseTimer);
    m_ultimoTickMs = m_reloj.milisegundos();
}

void ExToolTip::DetenerHover() {
    if (m_timerId != 0 && m_timerEn)
        m_timerEn->killTimer(m_timerId);
    m_timerId = 0;
    m_timerEn = nullptr;
}

bool ExToolTip::EsTick() {
    // The clock reads whole milliseconds: a timer that fires on time may read one short.
    const qint64 ahora = m_reloj.milisegundos();
    if (ahora - m_ultimoTickMs < IntervaloTickMs - 1)
        return false;
    m_ultimoTickMs = ahora;
    return true;
}

void ExToolTip::zSubclass_Proc(bool, bool&, qint32&, QObject*, qint32& uMsg, QEvent*) {
    if (uMsg == MsgMouseMove) {
        if (PointerOverWindow(m_WatchedWnd)) {
            if (!m_PointerInside) {
                m_PointerInside = true;
                IniciarHover();
            }
        } else {
            m_PointerInside = false;
        }
        return;
    }
    // Widgets run timers of their own (a caret, an animation); only while the hover timer runs is a
    // timer event a tick, or one of them could reset a tip's settings before the pointer ever came.
    if (uMsg != MsgTimer || m_timerId == 0 || !EsTick())
        return;

    if (m_PointerInside && !m_TipShown) {
        m_PointerBefore = m_PointerNow;
        m_PointerNow = m_puntero.posicion();
        if (m_PointerNow == m_PointerBefore) {
            ++m_TickCount;
            if (m_TickCount > m_DelayTime) {
                m_TickCount = 0;
                // Set first: nothing the creation does may start a second tip.
                m_TipShown = true;
                CreateTipWindow();
                return;
            }
        } else {
            m_TickCount = 0;
        }
    }
    if (!PointerOverWindow(m_WatchedWnd)) {
        DetenerHover();
        DestruirTip();
        m_PointerInside = false;
        m_TipShown = false;
        Class_Initialize();
        return;
    }
    if (m_TickCount >= m_KillTime) {
        DestruirTip();
        Class_Initialize();
        return;
    }
    if (m_PointerInside && m_tip)
        ++m_TickCount;
}

void ExToolTip::MeasureTipText() {
    const QSize cuerpo = DibujoTip::MedirTip(m_Font, m_TipTitle, m_TipText, m_TipIcon != 0, m_IconSize);
    m_TipWidth = cuerpo.width();
    m_TipHeight = cuerpo.height();
}

QPixmap ExToolTip::IconoDibujado() const {
    if (m_TipIcon == IconoPropio)
        return m_iconoPropio;
    if (m_TipIcon < 1 || m_TipIcon > 3)
        return {};
    static constexpr QStyle::StandardPixmap iconos[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    QStyle* estilo = QApplication::style();
    const int lado =
        estilo->pixelMetric(m_IconSize <= 24 ? QStyle::PM_SmallIconSize : QStyle::PM_LargeIconSize);
    return estilo->standardIcon(iconos[m_TipIcon - 1]).pixmap(lado, lado);
}

bool ExToolTip::CreateTipWindow() {
    // Measured with the font and icon size it is drawn with: a tip shown again after a hide has
    // its default properties back, and a body measured for the earlier font would cut its text.
    MeasureTipText();
    QScreen* primaria = QGuiApplication::primaryScreen();
    const QSize pantalla = primaria ? primaria->geometry().size() : QSize();
    const auto lugar =
        DibujoTip::ColocarTip(m_PointerNow, m_TipWidth, m_TipHeight, pantalla, m_ToolTipStyle != 0);
    m_TipX = lugar.TipX;
    m_TipY = lugar.TipY;
    m_HOffset = lugar.HOffset;
    m_VOffset = lugar.VOffset;
    m_TipRect = lugar.ventana;

    DibujoTip::DatosTip d;
    d.TipWidth = m_TipWidth;
    d.TipHeight = m_TipHeight;
    d.VOffset = m_VOffset;
    d.HOffset = m_HOffset;
    d.ToolTipStyle = m_ToolTipStyle;
    d.BackStyle = m_BackStyle;
    d.BackColor = DibujoTip::ColorDeValor(m_BackColor);
    d.TextColor = DibujoTip::ColorDeValor(m_TextColor);
    d.GradientColorStart = DibujoTip::ColorDeValor(m_GradientColorStart);
    d.GradientColorEnd = DibujoTip::ColorDeValor(m_GradientColorEnd);
    if (m_BackStyle != 1 && m_BackStyle != 4) {
        // The gradient's colours stay as the colours they were drawn in.
        m_GradientColorStart = DibujoTip::ValorDeColor(d.GradientColorStart);
        m_GradientColorEnd = DibujoTip::ValorDeColor(d.GradientColorEnd);
    }
    d.Picture = m_Picture;
    d.Font = m_Font;
    d.TipTitle = m_TipTitle;
    d.TipText = m_TipText;
    d.conIcono = m_TipIcon != 0;
    d.icono = IconoDibujado();
    d.IconSize = m_IconSize;
    d.TipAlpha = m_TipAlpha;

    // Both grabs come before either window shows, so each holds only what lies behind the tip.
    const QRect rectSombra = m_TipRect.translated(DesplazamientoSombra, DesplazamientoSombra);
    const QImage debajoSombra = m_Shadow ? CapturarDebajo(rectSombra) : QImage();
    const DibujoTip::TipDibujado dibujo = DibujoTip::RenderTip(d, CapturarDebajo(m_TipRect));

    if (m_Shadow) {
        auto sombra = std::make_unique<VentanaTip>(true);
        QImage oscuro = debajoSombra;
        if (oscuro.isNull()) {
            oscuro = QImage(m_TipRect.size(), QImage::Format_RGB32);
            oscuro.fill(Qt::black);
        }
        QImage negro(oscuro.size(), QImage::Format_RGB32);
        negro.fill(Qt::black);
        DibujoTip::MezclarConPantalla(oscuro, negro, LuzSombra);
        sombra->setImagen(oscuro);
        sombra->setGeometry(rectSombra);
        if (!dibujo.forma.isEmpty())
            sombra->setMask(dibujo.forma);
        sombra->show();
        m_sombra = std::move(sombra);
    }

    auto tip = std::make_unique<VentanaTip>(false);
    tip->setImagen(dibujo.imagen);
    tip->setGeometry(m_TipRect);
    if (!dibujo.forma.isEmpty())
        tip->setMask(dibujo.forma);
    tip->show();
    m_tip = std::move(tip);
    return true;
}

void ExToolTip::DestruirTip() {
    m_tip.reset();
    m_sombra.reset();
}
