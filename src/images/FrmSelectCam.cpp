/*
 * A fixed-size driver picker for a Camara. The combo lists the camera's drivers and preselects the
 * connected one by index. Select tries to connect the chosen index and announces the outcome
 * through conectado or noConectado. Select and Cancel both close the dialog.
 */
#include "FrmSelectCam.h"

#include "Camara.h"
#include "Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

FrmSelectCam::FrmSelectCam(Camara& camara, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_camara(camara) {
    setObjectName(QStringLiteral("FrmSelectCam"));
    setWindowTitle(QStringLiteral("Video Source"));
    // The client size comes from the design in twips and cannot be changed by the user.
    setFixedSize(Twips::rect(0, 0, 4155, 1080).size());

    auto* lblDriver = new QLabel(QStringLiteral("Installed Drivers:"), this);
    lblDriver->setObjectName(QStringLiteral("lblDriver"));
    // As designed the label runs past the right edge; it stops at the edge instead.
    const QRect etiqueta = Twips::rect(120, 120, 4095, 255);
    lblDriver->setGeometry(etiqueta.x(), etiqueta.y(), width() - etiqueta.x(), etiqueta.height());

    m_cmboSource = new QComboBox(this);
    m_cmboSource->setObjectName(QStringLiteral("cmboSource"));
    const QRect lista = Twips::rect(120, 360, 3975, 315);
    // Position and width come from the design, while the height follows the combo's own size hint.
    m_cmboSource->setGeometry(lista.x(), lista.y(), lista.width(), m_cmboSource->sizeHint().height());

    auto* cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setGeometry(Twips::rect(2160, 720, 900, 300));
    cmdSelect->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::rect(3120, 720, 900, 300));
    connect(cmdSelect, &QPushButton::clicked, this, &FrmSelectCam::seleccionar);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The drivers, by index; the list has no gaps even where the device numbers do.
    m_cmboSource->addItems(m_camara.controladores());
    // Starting with no selection means a camera that reports no capabilities leaves nothing
    // chosen, and Select then connects nothing.
    m_cmboSource->setCurrentIndex(-1);
    // An index at or past the end of the list leaves nothing selected instead of pointing at a
    // missing entry.
    if (const auto caps = m_camara.capacidades(); caps && caps->indice < m_cmboSource->count())
        m_cmboSource->setCurrentIndex(caps->indice);
}

void FrmSelectCam::seleccionar() {
    const int indice = m_cmboSource->currentIndex();
    // With no entry chosen, neither signal is sent and the current connection is left alone.
    if (indice >= 0) {
        if (m_camara.conectar(indice))
            emit conectado(indice, m_cmboSource->itemText(indice));
        else
            emit noConectado(indice, m_cmboSource->itemText(indice));
    }
    // The dialog is accepted even when the connection fails; only the signals tell the caller what
    // happened.
    accept();
}
