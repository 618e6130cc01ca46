/*
 * Two modal dialogs built from the camera's own lists: a format chooser that applies the choice
 * only on acceptance, and a controls page whose editors write each change straight to the camera
 * through handlers that hold it by reference, so the camera must outlive the open dialog.
 */
#include "DialogosCamara.h"

#include "Camara.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace DialogosCamara {

bool elegirFormato(Camara& camara, QWidget* padre) {
    const QList<Camara::Formato> formatos = camara.formatos();
    // With no formats, no dialog is shown and false means nothing changed.
    if (formatos.isEmpty())
        return false;
    QDialog d(padre);
    d.setObjectName(QStringLiteral("FormatoCamara"));
    d.setWindowTitle(QStringLiteral("Formato"));
    auto* lista = new QComboBox(&d);
    lista->setObjectName(QStringLiteral("cmbFormato"));
    const std::optional<Camara::Formato> actual = camara.formatoActual();
    for (const Camara::Formato& f : formatos)
        lista->addItem(
            QStringLiteral("%1 - %2 x %3").arg(f.descripcion).arg(f.tamano.width()).arg(f.tamano.height()));
    // indexOf gives -1 when the current format is not in the list, leaving nothing selected;
    // accepting with nothing selected returns false below.
    lista->setCurrentIndex(actual ? int(formatos.indexOf(*actual)) : -1);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* capa = new QVBoxLayout(&d);
    capa->addWidget(lista);
    capa->addWidget(botones);
    if (d.exec() != QDialog::Accepted || lista->currentIndex() < 0)
        return false;
    const Camara::Formato elegido = formatos.at(lista->currentIndex());
    // The camera is asked to switch only when there is no current format or the choice differs
    // from it; choosing the current one returns false without a call.
    return (!actual || elegido != *actual) && camara.fijarFormato(elegido);
}

void ajustarControles(Camara& camara, QWidget* padre) {
    const QList<Camara::Control> controles = camara.controles();
    if (controles.isEmpty())
        return;
    QDialog d(padre);
    d.setObjectName(QStringLiteral("PropiedadesCamara"));
    d.setWindowTitle(QStringLiteral("Propiedades"));
    auto* filas = new QFormLayout;
    for (const Camara::Control& c : controles) {
        QWidget* editor = nullptr;
        switch (c.tipo) {
        case Camara::Control::Tipo::Booleano: {
            auto* casilla = new QCheckBox(&d);
            // Each editor gets its value before its signal is connected, so filling the dialog
            // sends nothing to the camera.
            casilla->setChecked(c.valor != 0);
            QObject::connect(casilla, &QCheckBox::toggled, &d,
                             [&camara, id = c.id](bool v) { camara.fijarControl(id, v ? 1 : 0); });
            editor = casilla;
            break;
        }
        case Camara::Control::Tipo::Menu: {
            auto* menu = new QComboBox(&d);
            menu->addItems(c.opciones);
            // The menu's index is the value's offset from the minimum: with minimum 1 and value 3
            // the third option, index 2, is selected, and index i writes minimum + i back.
            menu->setCurrentIndex(c.valor - c.minimo);
            QObject::connect(menu, &QComboBox::currentIndexChanged, &d,
                             [&camara, id = c.id, base = c.minimo](int i) {
                                 // An index of -1, sent when the menu has no current item, is not
                                 // passed on.
                                 if (i >= 0)
                                     camara.fijarControl(id, base + i);
                             });
            editor = menu;
            break;
        }
        case Camara::Control::Tipo::Entero: {
            auto* barra = new QSlider(Qt::Horizontal, &d);
            barra->setRange(c.minimo, c.maximo);
            barra->setSingleStep(c.paso);
            // The page step is a tenth of the range but never less than one step: 0 to 255 with
            // step 1 gives 25.
            barra->setPageStep(std::max(c.paso, (c.maximo - c.minimo) / 10));
            barra->setValue(c.valor);
            barra->setMinimumWidth(200);
            QObject::connect(barra, &QSlider::valueChanged, &d,
                             [&camara, id = c.id](int v) { camara.fijarControl(id, v); });
            editor = barra;
            break;
        }
        }
        filas->addRow(c.nombre, editor);
    }
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* capa = new QVBoxLayout(&d);
    capa->addLayout(filas);
    capa->addWidget(botones);
    // Closing only rejects: every change has already reached the driver, so nothing is applied or
    // undone here.
    d.exec();
}

} // namespace DialogosCamara
