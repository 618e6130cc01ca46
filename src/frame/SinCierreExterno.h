#pragma once

#include <QObject>

class QWidget;

// For the borderless dialogs, which have no close box: a close request from the window system
// (Alt+F4 under a window manager, a taskbar's "close") is refused, so what was typed is not lost
// without a word; the dialog's own commands ("Cancelar", its exit picture) stay the way out. The
// program's own closes (close(), accept(), reject()) go through as before.
class SinCierreExterno final : public QObject {
public:
    // Watches `ventana` for as long as it lives (it owns the watcher).
    static void instalar(QWidget* ventana);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit SinCierreExterno(QObject* padre) : QObject(padre) {}
};
