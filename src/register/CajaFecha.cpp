#include "CajaFecha.h"

#include "Numeros.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString Formato = QStringLiteral("dd/MM/yyyy");

// Longer than any way of writing a date: a paste of anything else is not taken.
constexpr int LargoMaximo = 30;

// A key that puts text in: a character typed, or a paste.
bool EsEscritura(const QKeyEvent* evento) {
    if (evento->matches(QKeySequence::Paste))
        return true;
    const QString texto = evento->text();
    return !texto.isEmpty() && texto.at(0).isPrint() &&
           !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool EsEdicion(const QKeyEvent* evento) {
    return EsEscritura(evento) || evento->key() == Qt::Key_Backspace || evento->key() == Qt::Key_Delete ||
           evento->matches(QKeySequence::Cut) || evento->matches(QKeySequence::Undo) ||
           evento->matches(QKeySequence::Redo);
}

} // namespace

CajaFecha::CajaFecha(QWidget* padre) : QDateEdit(padre) {
    // Day first, the whole year: what the operator types is read in this order, and a two-digit
    // year would be read in 1900-1999.
    setDisplayFormat(Formato);
    setCalendarPopup(true);
}

std::optional<QDate> CajaFecha::LeerFecha(const QString& texto) {
    static const QRegularExpression conSeparadores(
        QStringLiteral("^([0-9]{1,2})[/-]([0-9]{1,2})[/-]([0-9]{4})$"));
    static const QRegularExpression ochoCifras(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4})$"));
    const QString t = Numeros::QuitarBlancos(texto);
    QRegularExpressionMatch m = conSeparadores.match(t);
    if (!m.hasMatch())
        m = ochoCifras.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate fecha(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

std::optional<QDate> CajaFecha::fechaEscrita() const {
    const std::optional<QDate> fecha = LeerFecha(text());
    if (!fecha || *fecha < minimumDate() || *fecha > maximumDate())
        return std::nullopt;
    return fecha;
}

bool CajaFecha::tieneFecha() const {
    return fechaEscrita().has_value();
}

QString CajaFecha::motivoRechazo(const QString& campo) const {
    if (tieneFecha())
        return {};
    if (LeerFecha(text()))
        return QStringLiteral("La fecha de \"%1\" (%2) está fuera de las fechas admitidas: del %3 al %4.")
            .arg(campo, Numeros::QuitarBlancos(text()), minimumDate().toString(Formato),
                 maximumDate().toString(Formato));
    return QStringLiteral("La fecha de \"%1\" no es válida: \"%2\".\nEscríbala como día/mes/año, por "
                          "ejemplo 15/06/1987.")
        .arg(campo, text());
}

// While the operator types, the text is his, not the date box's: the box's own reading of it,
// part by part, would move on by itself after a two-digit day and put the old date back at every
// move of the cursor. The editor's signals stay off until the text is a date again.
bool CajaFecha::textoLibre() const {
    QLineEdit* editor = lineEdit();
    if (editor->signalsBlocked() && text() == textFromDateTime(dateTime()))
        editor->blockSignals(false); // set from outside meanwhile
    return editor->signalsBlocked();
}

void CajaFecha::escribir(QKeyEvent* evento) {
    QLineEdit* editor = lineEdit();
    if (!textoLibre()) {
        // A date shown whole is replaced by what is typed; a part the operator selected, only
        // that part.
        const bool parte = editor->hasSelectedText() && editor->selectedText() != editor->text();
        if (!parte && EsEscritura(evento))
            editor->selectAll();
        editor->blockSignals(true);
    }
    QAbstractSpinBox::keyPressEvent(evento);
    if (fechaEscrita())
        volverAlFormato();
    emit textoEditado();
}

void CajaFecha::volverAlFormato() {
    QLineEdit* editor = lineEdit();
    // The date written, or the box's own when what was typed is none: shown in the box's format.
    setDate(fechaEscrita().value_or(date()));
    editor->blockSignals(false);
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
}

QValidator::State CajaFecha::validate(QString& texto, int& posicion) const {
    Q_UNUSED(posicion)
    if (texto.size() > LargoMaximo)
        return QValidator::Invalid;
    const std::optional<QDate> fecha = LeerFecha(texto);
    return fecha && *fecha >= minimumDate() && *fecha <= maximumDate() ? QValidator::Acceptable
                                                                       : QValidator::Intermediate;
}

void CajaFecha::fixup(QString& texto) const {
    // Nothing is completed or corrected: a text that is no date stays as typed.
    Q_UNUSED(texto)
}

QDateTime CajaFecha::dateTimeFromText(const QString& texto) const {
    QDateTime momento = dateTime();
    const std::optional<QDate> fecha = LeerFecha(texto);
    if (fecha && *fecha >= minimumDate() && *fecha <= maximumDate())
        momento.setDate(*fecha);
    return momento;
}

void CajaFecha::stepBy(int pasos) {
    // The arrows and the wheel step from the last date.
    if (textoLibre())
        volverAlFormato();
    QDateEdit::stepBy(pasos);
}

void CajaFecha::keyPressEvent(QKeyEvent* evento) {
    const bool libre = textoLibre();
    switch (evento->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Enter would put the last date back over a text that is none: it stays for "Aceptar".
        if (libre) {
            evento->ignore();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Within the text, also by words: Ctrl+arrow is no way out of the box.
        if (libre || (evento->modifiers() & Qt::ControlModifier)) {
            QAbstractSpinBox::keyPressEvent(evento);
            return;
        }
        break;
    default:
        if (EsEdicion(evento)) {
            escribir(evento);
            return;
        }
        break;
    }
    QDateEdit::keyPressEvent(evento);
}

void CajaFecha::mousePressEvent(QMouseEvent* evento) {
    // Outside the text there is only the calendar's button: it opens on the last date.
    if (textoLibre())
        volverAlFormato();
    QDateEdit::mousePressEvent(evento);
}

void CajaFecha::focusInEvent(QFocusEvent* evento) {
    if (textoLibre()) {
        // The date box would show its last date again: the text typed stays, to be mended.
        QCoreApplication::sendEvent(lineEdit(), evento);
        QWidget::focusInEvent(evento);
        lineEdit()->selectAll();
        return;
    }
    QDateEdit::focusInEvent(evento);
    // From the keyboard the whole date is selected, so that a date typed replaces it.
    if (evento->reason() != Qt::MouseFocusReason && evento->reason() != Qt::PopupFocusReason)
        lineEdit()->selectAll();
}

void CajaFecha::focusOutEvent(QFocusEvent* evento) {
    if (textoLibre()) {
        QCoreApplication::sendEvent(lineEdit(), evento);
        QWidget::focusOutEvent(evento);
        return;
    }
    QDateEdit::focusOutEvent(evento);
}

bool CajaFecha::focusNextPrevChild(bool siguiente) {
    // Tab and Shift+Tab leave the box instead of walking day, month and year.
    return QWidget::focusNextPrevChild(siguiente);
}
