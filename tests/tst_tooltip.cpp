// The tooltip's hover logic on its 15 ms ticks (fake clock, fake pointer), and the balloon notice:
// its settings, its five-second watch, its end when the dialog goes, and a new notice started from
// inside the old one's own message handling.

#include "ExToolTip.h"
#include "MostrarGlobo.h"
#include "PruebaConAplicacion.h"
#include "PunteroFalso.h"
#include "RelojFalso.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimerEvent>
#include <QtTest>
#include <memory>

namespace {

// A timer id that no widget of the test owns: the hover logic counts any timer event as a tick.
constexpr int TimerAjeno = 77777;

int TipsVisibles() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("KWZ-EXTOOLTIP") && w->isVisible() &&
            !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            ++n;
    return n;
}

} // namespace

class TstToolTip : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_dialogo;
    QPushButton* m_boton = nullptr;
    QWidget* m_otro = nullptr;
    RelojFalso m_reloj;
    PunteroFalso m_puntero;

    QPoint sobreBoton(int dx = 0) const { return m_boton->mapToGlobal(QPoint(10 + dx, 8)); }

    // The pointer comes to (or moves within) the button: the button gets the pointer move.
    void moverSobreBoton(int dx = 0) {
        m_puntero.poner(sobreBoton(dx), m_boton);
        QMouseEvent mov(QEvent::MouseMove, QPointF(10 + dx, 8), QPointF(sobreBoton(dx)),
                        QPointF(sobreBoton(dx)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_boton, &mov);
    }
    void salir() { m_puntero.poner(m_otro->mapToGlobal(QPoint(5, 5)), m_otro); }
    // One tick: the clock moves one period and the button's hover timer fires.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m_reloj.avanzar(ExToolTip::IntervaloTickMs);
            QTimerEvent te(TimerAjeno);
            QApplication::sendEvent(m_boton, &te);
        }
    }

    // A tip of delay 1 shown over the button: the pointer rests there for three ticks.
    bool mostrarTip(ExToolTip& tt) {
        tt.setDelayTime(1);
        tt.ShowToolTip(m_boton, "T", "x", 0, 100);
        moverSobreBoton();
        tick(3);
        return tt.tipWnd() != nullptr;
    }

private slots:
    void init() {
        m_dialogo = std::make_unique<QWidget>();
        m_dialogo->resize(400, 300);
        m_boton = new QPushButton(QStringLiteral("Agregar"), m_dialogo.get());
        m_boton->setObjectName("CmdAgregar");
        m_boton->setGeometry(20, 20, 100, 30);
        m_otro = new QWidget(m_dialogo.get());
        m_otro->setGeometry(200, 200, 50, 50);
        m_dialogo->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialogo.get()));
    }
    void cleanup() {
        TerminarGlobo();
        m_dialogo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TipsVisibles(), 0);
    }

    void demoraYVida_data() {
        QTest::addColumn<int>("demora");
        QTest::addColumn<int>("vida");
        QTest::newRow("el aviso: 1 y 100") << 1 << 100;
        QTest::newRow("3 y 5") << 3 << 5;
    }

    void demoraYVida() {
        // The tip shows on tick demora + 2 after the pointer came to rest (the first tick compares
        // with where the pointer was before), stays vida + 1 ticks, and does not come back while the
        // pointer stays; every property is then back at its default.
        QFETCH(int, demora);
        QFETCH(int, vida);
        ExToolTip tt(m_reloj, &m_puntero);
        tt.setDelayTime(demora);
        tt.setKillTime(vida);
        tt.setToolTipStyle(1);
        tt.ShowToolTip(m_boton, "Titulo", "Texto", 0, 100);
        QVERIFY(!tt.hoverActivo());
        moverSobreBoton();
        QVERIFY(tt.PointerInside());
        QVERIFY(tt.hoverActivo());

        // Timer events with the clock standing still are not ticks.
        QTimerEvent te(TimerAjeno);
        for (int i = 0; i < 5; ++i)
            QApplication::sendEvent(m_boton, &te);
        QCOMPARE(tt.TickCount(), 0);

        tick(demora + 1);
        QVERIFY(!tt.tipWnd());
        tick();
        QVERIFY(tt.tipWnd());
        QVERIFY(tt.tipWnd()->isVisible());
        QVERIFY(tt.TipShown());
        QCOMPARE(tt.TipRect().size(), QSize(tt.TipWidth(), tt.TipHeight() + 17));

        // Moving within the target does not restart the tip's life.
        moverSobreBoton(3);
        tick(vida);
        QVERIFY(tt.tipWnd());
        tick();
        QVERIFY(!tt.tipWnd());
        QCOMPARE(tt.DelayTime(), 100);
        QCOMPARE(tt.KillTime(), 500);
        QCOMPARE(tt.ToolTipStyle(), 0);
        tick(demora + vida + 10);
        QVERIFY(!tt.tipWnd());

        // Away and back (elsewhere on the button): watched again, with the defaults (a 100-tick delay).
        salir();
        tick();
        QVERIFY(!tt.hoverActivo());
        QVERIFY(!tt.PointerInside());
        moverSobreBoton(5);
        tick(101);
        QVERIFY(!tt.tipWnd());
        tick();
        QVERIFY(tt.tipWnd());
        QCOMPARE(tt.VOffset(), 0); // a rectangle now
    }

    void moverReiniciaLaDemora() {
        ExToolTip tt(m_reloj, &m_puntero);
        tt.setDelayTime(4);
        tt.ShowToolTip(m_boton, "T", "x", 0, 100);
        moverSobreBoton();
        tick(5);
        QCOMPARE(tt.TickCount(), 4);
        moverSobreBoton(2);
        tick();
        QCOMPARE(tt.TickCount(), 0);
        tick(4);
        QVERIFY(!tt.tipWnd());
        tick();
        QVERIFY(tt.tipWnd());
    }

    void salirQuitaElTip() {
        // A pointer move off the target only clears the flag; the next tick that finds the pointer
        // elsewhere takes the tip down and stops the hover timer.
        ExToolTip tt(m_reloj, &m_puntero);
        tt.setDelayTime(1);
        tt.setShadow(true);
        tt.ShowToolTip(m_boton, "T", "x", 1, 100);
        moverSobreBoton();
        tick(3);
        QVERIFY(tt.tipWnd());
        QVERIFY(tt.sombraWnd());
        salir();
        QMouseEvent mov(QEvent::MouseMove, QPointF(-5, -5), QPointF(-5, -5), QPointF(-5, -5), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_boton, &mov);
        QVERIFY(!tt.PointerInside());
        QVERIFY(tt.tipWnd());
        tick();
        QVERIFY(!tt.tipWnd());
        QVERIFY(!tt.sombraWnd());
        QVERIFY(!tt.hoverActivo());
        QVERIFY(!tt.Shadow());
    }

    void segundoShowToolTipSoloOculta() {
        ExToolTip tt(m_reloj, &m_puntero);
        QVERIFY(mostrarTip(tt));
        tt.ShowToolTip(m_boton, "T", "x", 0, 100);
        QVERIFY(!tt.tipWnd());
        moverSobreBoton();
        QVERIFY(!tt.hoverActivo());
        QCOMPARE(tt.ventanaDe(0), nullptr);
    }

    void opacidadLimitada_data() {
        QTest::addColumn<int>("dada");
        QTest::addColumn<int>("guardada");
        QTest::newRow("250") << 250 << 100;
        QTest::newRow("-5") << -5 << 0;
        QTest::newRow("70") << 70 << 70;
    }

    void opacidadLimitada() {
        QFETCH(int, dada);
        ExToolTip tt(m_reloj, &m_puntero);
        tt.ShowToolTip(m_boton, "T", "x", 0, dada);
        QTEST(tt.TipAlpha(), "guardada");
    }

    void objetivoDestruidoSeLlevaElTip() {
        ExToolTip tt(m_reloj, &m_puntero);
        QVERIFY(mostrarTip(tt));
        delete m_boton;
        m_boton = nullptr;
        QVERIFY(!tt.tipWnd());
        QVERIFY(!tt.hoverActivo());
        QCOMPARE(tt.ventanaDe(0), nullptr);
        QCOMPARE(TipsVisibles(), 0);
    }

    void avisoConSusAjustes() {
        QPixmap icono(16, 16);
        icono.fill(Qt::red);
        MostrarGlobo(m_boton, QStringLiteral("La persona ya está en el grupo"),
                     QStringLiteral("La persona que intenta cargar ya se encuentra en el grupo."), icono, 100,
                     m_reloj, &m_puntero);
        ExToolTip* g = GloboActual();
        QVERIFY(g);
        QCOMPARE(g->DelayTime(), 1);
        QCOMPARE(g->KillTime(), 100);
        QCOMPARE(g->Font().family(), QStringLiteral("Arial"));
        QVERIFY(g->Shadow());
        QCOMPARE(g->ToolTipStyle(), 1);
        QCOMPARE(g->IconSize(), 16);
        QCOMPARE(g->TipAlpha(), 100);
        QCOMPARE(g->WatchedWnd(), m_boton);
        QVERIFY(GloboVigilando());

        // On the third tick at rest: a balloon with its stem towards the pointer.
        moverSobreBoton();
        tick(2);
        QVERIFY(!g->tipWnd());
        tick();
        QVERIFY(g->tipWnd());
        QCOMPARE(qAbs(g->VOffset()), 17);
        QVERIFY(!g->tipWnd()->mask().isEmpty());
        QCOMPARE(TipsVisibles(), 1);
    }

    void avisoTerminaALosCincoSegundos() {
        MostrarGlobo(m_boton, "T", "x", QPixmap(), 100, m_reloj, &m_puntero);
        ExToolTip* g = GloboActual();
        // Still watching just before the end: a rest shows the balloon.
        m_reloj.avanzar(DuracionGloboMs - 60);
        moverSobreBoton();
        tick(3);
        QVERIFY(g->tipWnd());
        m_reloj.avanzar(100);
        QTRY_VERIFY(!GloboVigilando());
        // Not watched any more, and the balloon goes with the watch: nothing could take it down
        // later, and it would lie over the dialog's controls.
        QCOMPARE(GloboActual(), g);
        QCOMPARE(g->ventanaDe(0), nullptr);
        QVERIFY(!g->tipWnd());
        QVERIFY(!g->sombraWnd());
        QVERIFY(!g->hoverActivo());
        QCOMPARE(TipsVisibles(), 0);
        moverSobreBoton();
        tick(3);
        QVERIFY(!g->tipWnd());

        // The dialog closes: the notice is over.
        m_dialogo->close();
        QVERIFY(!GloboActual());
        QCOMPARE(TipsVisibles(), 0);
    }

    void tipVueltoAMostrarSeMideConSuFuente() {
        // The notice's tip hides after its kill time; the pointer leaves and comes back within the
        // watch: the tip shows again with the default font, and is measured with that font.
        MostrarGlobo(m_boton, "La persona ya está en el grupo",
                     "La persona que intenta cargar ya se encuentra en el grupo.", QPixmap(), 100, m_reloj,
                     &m_puntero);
        ExToolTip* g = GloboActual();
        moverSobreBoton();
        tick(3);
        QVERIFY(g->tipWnd());
        tick(g->KillTime() + 2);
        QVERIFY(!g->tipWnd());
        QVERIFY(g->Font().family() != QStringLiteral("Arial"));
        salir();
        tick();
        moverSobreBoton();
        tick(g->DelayTime() + 2);
        QVERIFY(g->tipWnd());
        const QSize cuerpo = DibujoTip::MedirTip(g->Font(), "La persona ya está en el grupo",
                                                 "La persona que intenta cargar ya se encuentra en el grupo.",
                                                 false, g->IconSize());
        QCOMPARE(QSize(g->TipWidth(), g->TipHeight()), cuerpo);
    }

    void avisoSinReposoNoMuestraNada() {
        MostrarGlobo(m_boton, "T", "x", QPixmap(), 100, m_reloj, &m_puntero);
        m_reloj.avanzar(DuracionGloboMs);
        QTRY_VERIFY(!GloboVigilando());
        moverSobreBoton();
        tick(10);
        QCOMPARE(TipsVisibles(), 0);
    }

    void dialogoDestruidoDuranteElAviso() {
        MostrarGlobo(m_boton, "T", "x", QPixmap(), 100, m_reloj, &m_puntero);
        moverSobreBoton();
        tick(3);
        QCOMPARE(TipsVisibles(), 1);
        m_dialogo.reset();
        QVERIFY(!GloboActual());
        QCOMPARE(TipsVisibles(), 0);
        m_reloj.avanzar(DuracionGloboMs);
        QCoreApplication::sendPostedEvents();
    }

    void nuevoAvisoDesdeElManejoDelAnterior() {
        // The same button pressed again while its notice runs: here the new notice starts from a
        // handler of the button's own pointer move, which runs inside the old notice's dispatch of
        // that message (the handler was there before the watching began). The old balloon goes at
        // once, nothing of the old notice is called after that, and the new notice watches for its
        // own full five seconds.
        struct Relanzar : QObject {
            TstToolTip* t = nullptr;
            bool armado = false;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseMove && armado) {
                    armado = false;
                    MostrarGlobo(t->m_boton, "Segundo", "x", QPixmap(), 100, t->m_reloj, &t->m_puntero);
                }
                return false;
            }
        } relanzar;
        relanzar.t = this;
        m_boton->installEventFilter(&relanzar);

        MostrarGlobo(m_boton, "Primero", "x", QPixmap(), 100, m_reloj, &m_puntero);
        QPointer<ExToolTip> primero(GloboActual());
        moverSobreBoton();
        tick(3);
        QVERIFY(primero->tipWnd());

        m_reloj.avanzar(3000);
        relanzar.armado = true;
        moverSobreBoton(1);
        m_boton->removeEventFilter(&relanzar);
        QVERIFY(!relanzar.armado);
        ExToolTip* segundo = GloboActual();
        QVERIFY(segundo && segundo != primero);
        QVERIFY(!primero->tipWnd());
        QCOMPARE(TipsVisibles(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!primero);

        // Past the first notice's five seconds the second one still watches.
        m_reloj.avanzar(2500);
        moverSobreBoton(2);
        tick(3);
        QVERIFY(segundo->tipWnd());
        m_reloj.avanzar(DuracionGloboMs);
        QTRY_VERIFY(!GloboVigilando());
    }
};

TREVIMO_MAIN_CON_APLICACION(TstToolTip)
#include "tst_tooltip.moc"
