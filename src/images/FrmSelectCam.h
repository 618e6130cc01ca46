#pragma once

#include <QDialog>

class Camara;
class QComboBox;

// "Video Source": the installed capture drivers, the connected one selected. "Select" connects the
// chosen driver (the preview is left as it was) and announces it; both buttons close the dialog.
class FrmSelectCam : public QDialog {
    Q_OBJECT
public:
    explicit FrmSelectCam(Camara& camara, QWidget* padre = nullptr);

signals:
    // The driver of that list entry is now connected.
    void conectado(int indice, const QString& nombre);

private:
    void seleccionar();

    Camara& m_camara;
    QComboBox* m_cmboSource = nullptr;
};
