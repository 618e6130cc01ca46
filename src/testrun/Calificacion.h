#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Scoring of one candidate and the small rules of the result records, without a database.
class Calificacion {
public:
    struct Resultado {
        int bien = 0;
        int mal = 0;            // unanswered questions included
        QString texto;          // "Aprobado" or "Reprobado"
        QStringList valoresIni; // the settings-file copy of each key, in question order
    };

    // The position (from 1, in answer order) of the last correct answer; 0 when none is correct.
    static int posicionCorrecta(const QVector<bool>& correctas);

    // The number a key stands for: its digit, 0 for an empty cell; nothing for a key that is not a
    // digit, which can name no answer and is therefore scored wrong whatever the question.
    static std::optional<int> valorTecla(const QString& tecla);

    // The key as the settings file keeps it: a blank and the digit, " 0" for no key and for a key
    // that is not a digit.
    static QString valorIni(const QString& tecla);

    // "Aprobado" from 60 % of right answers on, else "Reprobado". No question: "Reprobado".
    static QString textoResultado(int bien, int preguntas);

    // Compares each key with the correct position of its question.
    static Resultado calificar(const QVector<int>& posicionesCorrectas, const QStringList& teclas);

    // Whole years: days from the birth date to today over 365.25, rounded down. Nothing when there is
    // no birth date.
    static std::optional<int> edad(const QDate& nacimiento, const QDate& hoy);

    // The folder numbering: the number that follows the counter's text (its leading number, 0 when
    // none), the folder number (prefix and the number's last 8 digits, zero-padded) and the
    // counter's new text (a blank before the digits).
    // Nothing when that number has more than 15 digits: beyond them the counter read as a number no
    // longer advances by one, and every later folder would get the same number.
    static constexpr qint64 NumeroMaximo = 999'999'999'999'999;
    static std::optional<qint64> siguienteNumero(const QString& contador);
    static QString numeroCarpeta(const QString& prefijo, qint64 numero);
    static QString textoContador(qint64 numero);

    // The folder of a day is found again by this description; one fixed date format, which the
    // centre's other programs read too.
    static QString descripcionCarpeta(const QDate& fecha);
};
