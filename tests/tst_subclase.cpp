// Watching a window's messages through per-window message lists: the order of the before and after
// calls around the window and the filters it already had, the record table's reuse, the lists, and
// stopping from inside a callback.

#include "PruebaConAplicacion.h"
#include "SubclaseMensajes.h"

#include <QMouseEvent>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace {

// A custom event that no list names by itself: numbered OtrosEventos + its type.
const QEvent::Type EventoPrueba = QEvent::Type(QEvent::User + 7);
qint32 MsgPrueba() {
    return SubclaseMensajes::OtrosEventos + qint32(EventoPrueba);
}

QStringList Bitacora;

class VentanaPrueba : public QWidget {
public:
    using QWidget::QWidget;
    int recibidos = 0;
    std::function<void()> alRecibir;

protected:
    bool event(QEvent* e) override {
        if (e->type() == EventoPrueba || e->type() == QEvent::MouseMove) {
            ++recibidos;
            Bitacora << QStringLiteral("ventana %1").arg(objectName());
            if (alRecibir)
                alRecibir();
        }
        return QWidget::event(e);
    }
};

// A filter that the window had before anyone watched it.
class FiltroPrevio : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == EventoPrueba)
            Bitacora << QStringLiteral("filtro previo");
        return false;
    }
};

class Vigia : public SubclaseMensajes {
public:
    explicit Vigia(QString nombre) : m_nombre(std::move(nombre)) {}
    std::function<void(bool bBefore, bool& bHandled)> accion;

    void zSubclass_Proc(bool bBefore, bool& bHandled, qint32& lReturn, QObject* ventana, qint32& uMsg,
                        QEvent*) override {
        Bitacora << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(m_nombre, bBefore ? QStringLiteral("before") : QStringLiteral("after"))
                        .arg(uMsg)
                        .arg(ventana->objectName())
                        .arg(bBefore ? QString() : QString::number(lReturn))
                        .trimmed();
        if (accion)
            accion(bBefore, bHandled);
    }

private:
    QString m_nombre;
};

void Enviar(QObject* ventana) {
    QEvent e(EventoPrueba);
    QCoreApplication::sendEvent(ventana, &e);
}

} // namespace

class TstSubclase : public QObject {
    Q_OBJECT
private slots:
    void init() { Bitacora.clear(); }

    void ordenAlrededorDeLaVentana() {
        // Two records on one window (the second Start stacks) plus a filter the window already had:
        // the newest before call runs first, then the older one, the old filter, the window itself,
        // and the after calls in the opposite order. The window sees the message once.
        // Two objects watching one window (the second Start stacks on the first) plus a filter the
        // window already had: the newest before call runs first, then the older one, the old filter,
        // the window itself, and the after calls in the opposite order. The window sees it once.
        FiltroPrevio previo;
        VentanaPrueba x;
        x.setObjectName("x");
        x.installEventFilter(&previo);
        Vigia abajo("abajo");
        Vigia arriba("arriba");
        abajo.Start(&x);
        abajo.AddMsg(&x, MsgPrueba(), SubclaseMensajes::MsgBefore | SubclaseMensajes::MsgAfter);
        arriba.Start(&x);
        arriba.AddMsg(&x, MsgPrueba(), SubclaseMensajes::MsgBefore | SubclaseMensajes::MsgAfter);
        Enviar(&x);
        const QString m = QString::number(MsgPrueba());
        const QStringList esperado{
            "arriba before " + m + " x", "abajo before " + m + " x",  "filtro previo", "ventana x",
            "abajo after " + m + " x 1", "arriba after " + m + " x 1"};
        QCOMPARE(Bitacora, esperado);
        QCOMPARE(x.recibidos, 1);

        // Two records of one object on one window: AddMsg changes the newest only.
        VentanaPrueba w;
        w.setObjectName("w");
        Vigia v("v");
        QCOMPARE(v.Start(&w), 0);
        QCOMPARE(v.Start(&w), 1);
        QVERIFY(v.AddMsg(&w, MsgPrueba(), SubclaseMensajes::MsgAfter));
        QCOMPARE(v.cuentaAfter(0), 0);
        QCOMPARE(v.cuentaAfter(1), 1);
        Bitacora.clear();
        Enviar(&w);
        QCOMPARE(Bitacora, (QStringList{"ventana w", "v after " + m + " w 1"}));
    }

    void envioAnidadoTerminaPrimero() {
        // A window that, handling a watched message, sends one to another watched window: the inner
        // message's after call comes at the end of its own delivery, before the outer one's.
        VentanaPrueba x, y;
        x.setObjectName("x");
        y.setObjectName("y");
        Vigia v("v");
        for (VentanaPrueba* w : {&x, &y}) {
            v.Start(w);
            v.AddMsg(w, MsgPrueba(), SubclaseMensajes::MsgAfter);
        }
        x.alRecibir = [&] { Enviar(&y); };
        Enviar(&x);
        const QString m = QString::number(MsgPrueba());
        QCOMPARE(Bitacora,
                 (QStringList{"ventana x", "ventana y", "v after " + m + " y 1", "v after " + m + " x 1"}));
    }

    void movimientoQueNadieAceptaLlegaUnaVezAlPadre() {
        // A pointer move the watched child does not accept goes on to its parent, once, even though
        // the after call made the child handle it before the usual delivery.
        VentanaPrueba padre;
        padre.setObjectName("padre");
        padre.setMouseTracking(true);
        auto* hijo = new VentanaPrueba(&padre);
        hijo->setObjectName("hijo");
        Vigia v("v");
        v.Start(hijo);
        v.AddMsg(hijo, SubclaseMensajes::MsgMouseMove, SubclaseMensajes::MsgAfter);
        QVERIFY(hijo->hasMouseTracking());
        QMouseEvent mov(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(hijo, &mov);
        QCOMPARE(hijo->recibidos, 1);
        QCOMPARE(padre.recibidos, 1);
        QCOMPARE(Bitacora.filter("v after 512 hijo").size(), 1);
        // The child's own setting comes back when the watching ends.
        v.StopAll();
        QVERIFY(!hijo->hasMouseTracking());
    }

    void filtrosPosterioresYDeAplicacionUnaVez() {
        // Filters that run before this watching (one installed on the window after Start, one on
        // the whole application) see a message of the after list once, as without the watching.
        struct Contador : QObject {
            QEvent::Type tipo;
            int vistos = 0;
            explicit Contador(QEvent::Type t) : tipo(t) {}
            bool eventFilter(QObject*, QEvent* e) override {
                vistos += e->type() == tipo;
                return false;
            }
        };
        for (QEvent::Type tipo : {EventoPrueba, QEvent::MouseMove}) {
            FiltroPrevio previo;
            VentanaPrueba x;
            x.installEventFilter(&previo);
            Vigia v("v");
            v.Start(&x);
            v.AddMsg(&x, tipo == EventoPrueba ? MsgPrueba() : SubclaseMensajes::MsgMouseMove,
                     SubclaseMensajes::MsgAfter);
            Contador posterior(tipo), deAplicacion(tipo);
            x.installEventFilter(&posterior);
            qApp->installEventFilter(&deAplicacion);
            if (tipo == EventoPrueba) {
                Enviar(&x);
            } else {
                QMouseEvent mov(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&x, &mov);
            }
            qApp->removeEventFilter(&deAplicacion);
            QCOMPARE(x.recibidos, 1);
            QCOMPARE(posterior.vistos, 1);
            QCOMPARE(deAplicacion.vistos, 1);
            QCOMPARE(Bitacora.filter(QStringLiteral("v after")).size(), 1);
            Bitacora.clear();
        }
    }

    void tablaDeRegistros() {
        VentanaPrueba a, b, c;
        Vigia v("v");
        v.StopAll(); // nothing started: nothing happens
        QCOMPARE(v.registros(), 0);
        QCOMPARE(v.Start(&a), 0);
        QCOMPARE(v.Start(&b), 1);
        QVERIFY(v.StopWnd(&a));
        QCOMPARE(v.Start(&c), 0); // the freed record
        QCOMPARE(v.registros(), 2);
        QCOMPARE(v.ventanaDe(0), &c);
        QCOMPARE(v.ventanaDe(1), &b);

        // A second Start on one window stacks; StopWnd takes the newest first.
        QCOMPARE(v.Start(&c), 2);
        QVERIFY(v.StopWnd(&c));
        QCOMPARE(v.ventanaDe(2), nullptr);
        QCOMPARE(v.ventanaDe(0), &c);
        v.StopAll();
        QCOMPARE(v.ventanaDe(0), nullptr);
        QCOMPARE(v.ventanaDe(1), nullptr);
        QCOMPARE(v.registros(), 3); // the table never shrinks

        // No record: nothing changes and the caller is told.
        QVERIFY(!v.StopWnd(&a));
        QVERIFY(!v.AddMsg(&a, 512, 1));
        QVERIFY(!v.DelMsg(&a, 512, 1));
        QCOMPARE(v.Start(nullptr), -1);
    }

    void ventanaDestruidaLiberaSuRegistro() {
        Vigia v("v");
        VentanaPrueba queda;
        auto* efimera = new VentanaPrueba;
        v.Start(&queda);
        QCOMPARE(v.Start(efimera), 1);
        v.AddMsg(efimera, MsgPrueba(), 3);
        delete efimera;
        QCOMPARE(v.ventanaDe(1), nullptr);
        VentanaPrueba otra;
        QCOMPARE(v.Start(&otra), 1);
    }

    void listas_data() {
        QTest::addColumn<QStringList>("operaciones");
        QTest::addColumn<qint32>("cuentaBefore");
        QTest::addColumn<QList<qint32>>("before");
        QTest::addColumn<qint32>("cuentaAfter");
        QTest::addColumn<QList<qint32>>("after");

        // "A512:1" = AddMsg(512, When 1), "D512:1" = DelMsg(512, When 1).
        QTest::newRow("repetido no crece")
            << QStringList{"A512:1", "A512:1"} << 0 << QList<qint32>{} << 1 << QList<qint32>{512};
        QTest::newRow("when 3 en ambas")
            << QStringList{"A512:3"} << 1 << QList<qint32>{512} << 1 << QList<qint32>{512};
        QTest::newRow("borrar libera y se reusa") << QStringList{"A512:1", "A275:1", "D512:1", "A7:1"} << 0
                                                  << QList<qint32>{} << 2 << QList<qint32>{7, 275};
        QTest::newRow("borrar lo que no esta")
            << QStringList{"A512:1", "D7:1"} << 0 << QList<qint32>{} << 1 << QList<qint32>{512};
        // Every message: the entries stay but are not consulted.
        QTest::newRow("todos") << QStringList{"A512:2", "A-1:2"} << -1 << QList<qint32>{512} << 0
                               << QList<qint32>{};
        QTest::newRow("uno mas sobre todos sigue todos")
            << QStringList{"A-1:1", "A512:1"} << 0 << QList<qint32>{} << -1 << QList<qint32>{};
        QTest::newRow("ninguno deja las entradas") << QStringList{"A512:1", "A275:1", "D-1:1"} << 0
                                                   << QList<qint32>{} << 0 << QList<qint32>{512, 275};
        QTest::newRow("tras ninguno empieza de nuevo") << QStringList{"A512:1", "A275:1", "D-1:1", "A9:1"}
                                                       << 0 << QList<qint32>{} << 1 << QList<qint32>{9};
    }

    void listas() {
        QFETCH(QStringList, operaciones);
        VentanaPrueba w;
        Vigia v("v");
        v.Start(&w);
        for (const QString& op : operaciones) {
            const QStringList partes = op.mid(1).split(':');
            const qint32 msg = partes[0].toInt();
            const qint32 when = partes[1].toInt();
            QVERIFY(op.startsWith('A') ? v.AddMsg(&w, msg, when) : v.DelMsg(&w, msg, when));
        }
        QTEST(v.cuentaBefore(0), "cuentaBefore");
        QTEST(v.listaBefore(0), "before");
        QTEST(v.cuentaAfter(0), "cuentaAfter");
        QTEST(v.listaAfter(0), "after");
    }

    void listasDecidenQuienLlama() {
        VentanaPrueba w;
        w.setObjectName("w");
        Vigia v("v");
        v.Start(&w);
        Enviar(&w); // no list yet
        QCOMPARE(Bitacora, QStringList{"ventana w"});

        Bitacora.clear();
        v.AddMsg(&w, SubclaseMensajes::TodosLosMensajes, SubclaseMensajes::MsgBefore);
        Enviar(&w);
        QVERIFY(Bitacora.contains("v before " + QString::number(MsgPrueba()) + " w"));

        Bitacora.clear();
        v.DelMsg(&w, SubclaseMensajes::TodosLosMensajes, SubclaseMensajes::MsgBefore);
        Enviar(&w);
        QCOMPARE(Bitacora, QStringList{"ventana w"});

        // After StopWnd the window gets its messages straight, the callback never.
        v.AddMsg(&w, MsgPrueba(), 3);
        v.StopWnd(&w);
        Bitacora.clear();
        Enviar(&w);
        QCOMPARE(Bitacora, QStringList{"ventana w"});
    }

    void manejadoAntesNoLlegaALaVentana() {
        VentanaPrueba w;
        w.setObjectName("w");
        Vigia v("v");
        v.Start(&w);
        v.AddMsg(&w, MsgPrueba(), 3);
        v.accion = [](bool bBefore, bool& bHandled) { bHandled = bBefore; };
        Enviar(&w);
        QCOMPARE(w.recibidos, 0);
        QCOMPARE(Bitacora, QStringList{"v before " + QString::number(MsgPrueba()) + " w"});
    }

    void pararDesdeElCallback_data() {
        QTest::addColumn<bool>("enBefore");
        QTest::addColumn<bool>("todo");
        QTest::newRow("StopWnd antes") << true << false;
        QTest::newRow("StopAll antes") << true << true;
        QTest::newRow("StopWnd despues") << false << false;
    }

    void pararDesdeElCallback() {
        // A stop from inside the callback: the message still reaches the window, no callback of
        // the stopped record follows, and what the running dispatch used is freed only after it.
        QFETCH(bool, enBefore);
        QFETCH(bool, todo);
        VentanaPrueba w;
        w.setObjectName("w");
        Vigia v("v");
        v.Start(&w);
        v.AddMsg(&w, MsgPrueba(), 3);
        v.accion = [&](bool bBefore, bool&) {
            if (bBefore != enBefore)
                return;
            if (todo)
                v.StopAll();
            else
                v.StopWnd(&w);
        };
        Enviar(&w);
        QCOMPARE(w.recibidos, 1);
        // Stopped in the before call: that was the only call; in the after call: nothing follows it.
        QCOMPARE(Bitacora.filter("v ").size(), enBefore ? 1 : 2);
        QCOMPARE(v.ventanaDe(0), nullptr);
        QVERIFY(!w.hasMouseTracking());

        // The freed record serves a new Start at once, and the old filter's late deletion leaves the
        // new watching alone.
        Bitacora.clear();
        QCOMPARE(v.Start(&w), 0);
        v.AddMsg(&w, MsgPrueba(), SubclaseMensajes::MsgAfter);
        v.accion = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Enviar(&w);
        QCOMPARE(Bitacora.filter("v after").size(), 1);
        QCOMPARE(w.recibidos, 2);
    }

    void finDelObjetoDesdeSuCallback() {
        // The watching object itself goes while one of its callbacks runs.
        VentanaPrueba w;
        w.setObjectName("w");
        auto* v = new Vigia("v");
        v->Start(&w);
        v->AddMsg(&w, MsgPrueba(), 3);
        v->accion = [&](bool bBefore, bool&) {
            if (bBefore) {
                Vigia* muerto = v;
                v = nullptr;
                delete muerto;
            }
        };
        Enviar(&w);
        QCOMPARE(w.recibidos, 1);
        QCOMPARE(Bitacora.filter("v ").size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Enviar(&w);
        QCOMPARE(w.recibidos, 2);
    }
};

TREVIMO_MAIN_CON_APLICACION(TstSubclase)
#include "tst_subclase.moc"
