#pragma once

#include <QApplication>

class Dialogos;

// The application object. A database failure inside any screen's handler reaches here: the
// operator is told what failed (never the password) and the program goes on, where letting it
// through the event loop would end the process and everything on the screen with it.
class Aplicacion final : public QApplication {
    Q_OBJECT
public:
    Aplicacion(int& argc, char** argv);

    // Where the failures are shown; until set they are only logged.
    void fijarDialogos(Dialogos* dialogos) { m_dialogos = dialogos; }

    bool notify(QObject* receptor, QEvent* evento) override;

private:
    Dialogos* m_dialogos = nullptr;
};
