#include "MostrarGlobo.h"

#include "ExToolTip.h"
#include "Reloj.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// How often the notice reads the clock for the end of its wait.
constexpr int ComprobacionMs = 50;

// The notice's own part of a tooltip object: its wait on the clock and its watch on the dialog.
class AvisoGlobo final : public QObject {
public:
    AvisoGlobo(ExToolTip& globo, QWidget* dialogo, Reloj& reloj)
        : QObject(&globo), m_globo(globo), m_reloj(reloj), m_inicioMs(reloj.milisegundos()) {
        m_espera.setInterval(ComprobacionMs);
        connect(&m_espera, &QTimer::timeout, this, &AvisoGlobo::comprobar);
        m_espera.start();
        if (dialogo)
            dialogo->installEventFilter(this);
    }
    bool vigilando() const { return m_espera.isActive(); }

protected:
    bool eventFilter(QObject*, QEvent* evento) override;

private:
    void comprobar() {
        if (m_reloj.milisegundos() - m_inicioMs < DuracionGloboMs)
            return;
        m_espera.stop();
        // The watching ends, and a balloon still on screen goes with it: no tick could ever take it
        // down any more, and it would sit over the dialog's controls, taking their clicks.
        m_globo.Terminar();
    }

    ExToolTip& m_globo;
    Reloj& m_reloj;
    qint64 m_inicioMs;
    QTimer m_espera;
};

QPointer<ExToolTip> Globo;
QPointer<AvisoGlobo> Aviso;

bool AvisoGlobo::eventFilter(QObject*, QEvent* evento) {
    // Hide, not Close: a close the dialog refuses leaves it, and its notice, where they were.
    if (evento->type() == QEvent::Hide)
        TerminarGlobo();
    return false;
}

} // namespace

void TerminarGlobo() {
    ExToolTip* anterior = Globo.data();
    Globo = nullptr;
    if (!anterior)
        return;
    // It may be the object whose callback or filter runs right now: end it now, free it later.
    anterior->Terminar();
    anterior->deleteLater();
}

void MostrarGlobo(QWidget* ventana, const QString& titulo, const QString& texto, const QPixmap& icono,
                  qint32 opacidad, Reloj& reloj, Puntero* puntero) {
    TerminarGlobo();
    QWidget* dialogo = ventana ? ventana->window() : nullptr;
    // Owned by the dialog, so it goes with it whatever happens to the notice.
    auto* globo = new ExToolTip(reloj, puntero, dialogo);
    Globo = globo;
    globo->setDelayTime(1);
    globo->setKillTime(100);
    QFont fuente = globo->Font();
    fuente.setFamily(QStringLiteral("Arial"));
    globo->setFont(fuente);
    globo->setShadow(true);
    globo->setToolTipStyle(1);
    globo->setIconSize(16);
    globo->ShowToolTip(ventana, titulo, texto, icono, opacidad);
    Aviso = new AvisoGlobo(*globo, dialogo, reloj);
}

ExToolTip* GloboActual() {
    return Globo.data();
}

bool GloboVigilando() {
    return Globo && Aviso && Aviso->vigilando();
}
