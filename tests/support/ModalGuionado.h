#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on a modal window the code under test is about to open: as soon as the active modal window
// is a T (other than `salvo`), `accion` runs on it once. The watch ends after that, or when
// `esperaMs` of event processing have passed without such a window (a test then finds that the
// action never ran).
template <typename T>
void AlAbrirseModal(std::function<void(T&)> accion, QWidget* salvo = nullptr, int esperaMs = 10000) {
    auto* reloj = new QTimer(qApp);
    auto restante = std::make_shared<int>(esperaMs / 5);
    QPointer<QWidget> excluida(salvo);
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, accion, restante, excluida] {
        auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget());
        if (ventana && ventana != excluida.data() && ventana->isVisible()) {
            reloj->stop();
            reloj->deleteLater();
            accion(*ventana);
        } else if (--*restante <= 0) {
            reloj->stop();
            reloj->deleteLater();
        }
    });
    reloj->start(5);
}
