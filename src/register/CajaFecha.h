#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include <optional>

// A date box that takes a date the way people type one: whole, "15/06/1987", "1-2-2003" or
// "29021988" (day, month, four-digit year), instead of part by part. A text that is a date within
// the box's range becomes the box's date at once and is shown in the box's own format; any other
// text stays shown as it was typed while date() keeps the last date, and tieneFecha() is false
// until the text is mended, so the form refuses it (motivoRechazo) rather than save another date.
//
// The arrow keys, the wheel and the calendar still step and choose dates as in any date box;
// Tab and Shift+Tab leave the box, as they leave every other field. The first character typed
// into a date shown whole replaces it (a selected part only, when the operator selected one).
class CajaFecha final : public QDateEdit {
    Q_OBJECT
public:
    explicit CajaFecha(QWidget* padre = nullptr);

    // The date a text names: day, month and year separated by "/" or "-" (day and month of one or
    // two digits, a four-digit year), or eight digits ddmmyyyy; blanks around it are ignored.
    // Empty when the text names no date of the calendar.
    static std::optional<QDate> LeerFecha(const QString& texto);

    // The text shown is a date within the box's range (and so is date()).
    bool tieneFecha() const;

    // Why the text shown is refused, naming the field by its caption; empty when tieneFecha().
    QString motivoRechazo(const QString& campo) const;

signals:
    // The operator changed the text (typed, deleted, pasted); also when it became a date.
    void textoEditado();

protected:
    QValidator::State validate(QString& texto, int& posicion) const override;
    void fixup(QString& texto) const override;
    QDateTime dateTimeFromText(const QString& texto) const override;
    void stepBy(int pasos) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    std::optional<QDate> fechaEscrita() const;
    bool textoLibre() const;
    void escribir(QKeyEvent* evento);
    void volverAlFormato();
};
