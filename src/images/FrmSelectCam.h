#pragma once

#include <QDialog>

class Camara;
class QComboBox;

// "Video Source": the installed capture drivers, the connected one selected. "Select" connects the
// chosen driver and announces whether it connected (the driver connected before is let go either
// way; the reason of a failure waits in the camera's tomarError()); both buttons close the dialog.
class FrmSelectCam : public QDialog {
    Q_OBJECT
public:
    explicit FrmSelectCam(Camara& camara, QWidget* padre = nullptr);

signals:
    // The driver of that list entry is now connected.
    void conectado(int indice, const QString& nombre);
    // The driver of that list entry did not connect; none is connected now.
    void noConectado(int indice, const QString& nombre);

private:
    void seleccionar();

    Camara& m_camara;
    QComboBox* m_cmboSource = nullptr;
};
