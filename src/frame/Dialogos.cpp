/*
 * Implements the Qt side of the dialog interface. Messages and questions share one helper that
 * builds a QMessageBox. It maps the interface's icons and buttons onto the box's and gives the
 * buttons Spanish labels. For a question, it makes the safe answer both the default and the escape
 * button. Text prompts and file choosers go straight to Qt's static dialogs.
 */
#include "Dialogos.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Turns an answer into the box's standard button so the safe answer can be looked up among the
// box's buttons; NoButton only for a value outside the enum.
QMessageBox::StandardButton boton(Dialogos::Respuesta r) {
    switch (r) {
    case Dialogos::Respuesta::Aceptar:
        return QMessageBox::Ok;
    case Dialogos::Respuesta::Cancelar:
        return QMessageBox::Cancel;
    case Dialogos::Respuesta::Si:
        return QMessageBox::Yes;
    case Dialogos::Respuesta::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// segura is empty for a plain message; when it is set, it decides both which button Enter and Esc
// press and what a close without a button returns.
Dialogos::Respuesta mostrar(QWidget* padre, const QString& texto, Dialogos::Botones botones,
                            Dialogos::Icono icono, const QString& titulo,
                            std::optional<Dialogos::Respuesta> segura) {
    using Botones = Dialogos::Botones;
    using Icono = Dialogos::Icono;
    using Respuesta = Dialogos::Respuesta;
    QMessageBox caja(padre);
    // Messages carry database texts (names, the engine's errors): never read as markup.
    caja.setTextFormat(Qt::PlainText);
    caja.setText(texto);
    caja.setWindowTitle(titulo);
    switch (icono) {
    case Icono::Ninguno:
        caja.setIcon(QMessageBox::NoIcon);
        break;
    case Icono::Informacion:
        caja.setIcon(QMessageBox::Information);
        break;
    case Icono::Exclamacion:
        caja.setIcon(QMessageBox::Warning);
        break;
    case Icono::Critico:
        caja.setIcon(QMessageBox::Critical);
        break;
    case Icono::Pregunta:
        caja.setIcon(QMessageBox::Question);
        break;
    }
    switch (botones) {
    case Botones::Aceptar:
        caja.setStandardButtons(QMessageBox::Ok);
        break;
    case Botones::AceptarCancelar:
        caja.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
        caja.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
        break;
    case Botones::SiNo:
        caja.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
        caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
        break;
    }
    // An OK-only box gets its Spanish label here, since its case in the switch only sets the
    // button.
    if (botones == Botones::Aceptar)
        caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    if (segura) {
        // The box's own rule makes Yes and OK the default: here the answer that loses nothing is.
        if (auto* b = qobject_cast<QPushButton*>(caja.button(boton(*segura)))) {
            caja.setDefaultButton(b);
            caja.setEscapeButton(b);
        }
    }
    switch (caja.exec()) {
    case QMessageBox::Yes:
        return Respuesta::Si;
    case QMessageBox::No:
        return Respuesta::No;
    case QMessageBox::Ok:
        return Respuesta::Aceptar;
    case QMessageBox::Cancel:
        return Respuesta::Cancelar;
    // With no safe answer, a close falls to the least binding answer: No for SiNo, Cancelar for
    // AceptarCancelar, Aceptar for an OK-only box.
    default: // closed without a button
        if (segura)
            return *segura;
        return botones == Botones::SiNo
                   ? Respuesta::No
                   : (botones == Botones::Aceptar ? Respuesta::Aceptar : Respuesta::Cancelar);
    }
}

} // namespace

Dialogos::Respuesta DialogosQt::mensaje(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                                        const QString& titulo) {
    return mostrar(padre, texto, botones, icono, titulo, std::nullopt);
}

Dialogos::Respuesta DialogosQt::preguntar(QWidget* padre, const QString& texto, Botones botones, Icono icono,
                                          const QString& titulo, Respuesta segura) {
    return mostrar(padre, texto, botones, icono, titulo, segura);
}

std::optional<QString> DialogosQt::pedirTexto(QWidget* padre, const QString& texto, const QString& titulo,
                                              const QString& inicial) {
    bool ok = false;
    const QString valor = QInputDialog::getText(padre, titulo, texto, QLineEdit::Normal, inicial, &ok);
    // Cancelling gives nothing, which callers can tell apart from an accepted empty text.
    if (!ok)
        return std::nullopt;
    return valor;
}

QString DialogosQt::elegirArchivo(QWidget* padre, const QString& titulo, const QString& carpeta,
                                  const QString& filtro) {
    // Qt's chooser returns an empty string on cancel, which is the interface's own signal for it.
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}
