#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// The test function and data row running now ("" outside a test).
inline QByteArray PruebaEnCurso() {
    return QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
}

// Acts on a modal window the code under test is about to open: as soon as the active modal window
// is a T, `accion` runs on it once. The watch ends after that, or when
// `esperaMs` have passed without such a window (a test then finds that the
// action never ran), or once the test that set it is over.
template <typename T> void AlAbrirseModal(std::function<void(T&)> accion, int esperaMs = 10000) {
    auto* reloj = new QTimer(qApp);
    auto desde = std::make_shared<QElapsedTimer>();
    desde->start();
    const QByteArray prueba = PruebaEnCurso();
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, accion, desde, esperaMs, prueba] {
        // A watch left by an earlier test (its window never opened) acts on nothing of this one.
        if (PruebaEnCurso() != prueba) {
            reloj->stop();
            reloj->deleteLater();
            return;
        }
        auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget());
        if (ventana && ventana->isVisible()) {
            reloj->stop();
            reloj->deleteLater();
            accion(*ventana);
        } else if (desde->hasExpired(esperaMs)) {
            reloj->stop();
            reloj->deleteLater();
        }
    });
    reloj->start(5);
}
