#include "Pantalla.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool EsSiempreVisible(const QWidget* w) {
    return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The shown top-most window that w's window is or belongs to, if any.
QWidget* DuenoSiempreVisible(QWidget* w) {
    for (w = w ? w->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (EsSiempreVisible(w))
            return w;
    return nullptr;
}

// A window manager keeps a top-most window above the others. Without one (a bare X server) nothing
// does: a window mapped later covers it. So whenever one of the program's windows is shown, its
// top-most windows are raised again, each followed by the windows it owns (the dialogs it opens stay
// over it), the modal one last. Popups and tips are left alone: they go over everything anyway.
class GuardiaSiempreVisible final : public QObject {
public:
    explicit GuardiaSiempreVisible(QObject* padre) : QObject(padre) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType() || m_pendiente)
            return false;
        const auto* w = static_cast<QWidget*>(objeto);
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        // Show comes before the window is mapped: the raise waits until the mapping was asked for.
        m_pendiente = true;
        QMetaObject::invokeMethod(this, &GuardiaSiempreVisible::elevar, Qt::QueuedConnection);
        return false;
    }

    void elevar() {
        m_pendiente = false;
        const QWidgetList ventanas = QApplication::topLevelWidgets();
        QWidget* modal = QApplication::activeModalWidget();
        for (QWidget* superior : ventanas) {
            if (!EsSiempreVisible(superior) || DuenoSiempreVisible(superior->parentWidget()))
                continue;
            superior->raise();
            for (QWidget* propia : ventanas)
                if (propia != superior && propia != modal && propia->isVisible() &&
                    DuenoSiempreVisible(propia) == superior)
                    propia->raise();
            if (modal && DuenoSiempreVisible(modal) == superior)
                modal->raise();
        }
    }

private:
    bool m_pendiente = false;
};

GuardiaSiempreVisible* Guardia() {
    static QPointer<GuardiaSiempreVisible> guardia;
    if (!guardia && qApp) {
        guardia = new GuardiaSiempreVisible(qApp);
        qApp->installEventFilter(guardia);
    }
    return guardia;
}

} // namespace

void SiempreVisible(QWidget* ventana, bool siempre) {
    if (!ventana)
        return;
    QWidget* w = ventana->window();
    Qt::WindowFlags banderas = w->windowFlags();
    if (banderas.testFlag(Qt::WindowStaysOnTopHint) != siempre) {
        banderas.setFlag(Qt::WindowStaysOnTopHint, siempre);
        if (QWindow* nativa = w->windowHandle()) {
            // QWidget::setWindowFlags would recreate the native window, hiding it on the way, and
            // hiding a dialog ends its exec(). The widget only records the flag; the native window
            // takes it as it is (under X11 the window manager is told through _NET_WM_STATE, without
            // unmapping the window).
            w->overrideWindowFlags(banderas);
            nativa->setFlags(banderas);
        } else {
            // No native window yet: the flag is simply taken when the window is first shown.
            w->setWindowFlags(banderas);
        }
    }
    if (!siempre)
        return;
    // A shown window goes over the others at once, as where the flag alone does it.
    GuardiaSiempreVisible* guardia = Guardia();
    if (guardia && w->isVisible())
        guardia->elevar();
}

QImage CapturarEscritorio(bool ajustar, const QWidget* ventanaPropia, const QColor& relleno) {
    QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect(0, 0, 1, 1);

    QImage captura;
    if (pantalla && QGuiApplication::platformName() == QLatin1String("xcb"))
        captura = pantalla->grabWindow(0).toImage();
    if (captura.isNull()) {
        // No screen grab here: the program's own window stands for the screen, where it lies.
        captura = QImage(area.size(), QImage::Format_RGB32);
        captura.fill(Qt::black);
        if (ventanaPropia) {
            const QWidget* superior = ventanaPropia->window();
            const QPixmap propia = const_cast<QWidget*>(superior)->grab();
            QPainter p(&captura);
            p.drawPixmap(superior->mapToGlobal(QPoint(0, 0)) - area.topLeft(), propia);
        }
    }
    // Logical pixels, as the windows that paint it measure themselves.
    if (captura.size() != area.size())
        captura = captura.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    captura.setDevicePixelRatio(1.0);
    captura.convertTo(QImage::Format_RGB32);
    if (!ajustar)
        return captura;

    QImage caja(area.width() + 5, area.height() + 5, QImage::Format_RGB32);
    caja.fill(relleno);
    QPainter p(&caja);
    p.drawImage(0, 0, captura);
    p.end();
    return caja;
}
