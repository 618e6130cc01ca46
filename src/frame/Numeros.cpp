/*
 * Reads a leading number out of a text, rounds halves to even, checks whether a value fits a 16-
 * or 32-bit integer, trims blanks and formats a sign column.
 */
#include "Numeros.h"

#include <cmath>
#include <limits>

namespace Numeros {

double NumeroInicial(const QString& texto) {
    int i = 0;
    const int n = texto.size();
    while (i < n && texto.at(i) == QLatin1Char(' '))
        ++i;
    QString numero;
    if (i < n && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-')))
        numero += texto.at(i++);
    bool digitos = false;
    // Only the ASCII digits 0-9 are taken, because isDigit alone also accepts digits of other
    // scripts.
    while (i < n && texto.at(i).isDigit() && texto.at(i).unicode() < 128) {
        numero += texto.at(i++);
        digitos = true;
    }
    if (i < n && texto.at(i) == QLatin1Char('.')) {
        numero += texto.at(i++);
        while (i < n && texto.at(i).isDigit() && texto.at(i).unicode() < 128) {
            numero += texto.at(i++);
            digitos = true;
        }
    }
    // A sign or a lone point with no digit is not a number, so "-.x" gives 0.
    if (!digitos)
        return 0.0;
    // An exponent is appended only when it has digits: "2e" and "2e+" read as 2, and "1.5e3x"
    // reads as 1500.
    if (i < n && (texto.at(i) == QLatin1Char('e') || texto.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponente = QStringLiteral("e");
        if (j < n && (texto.at(j) == QLatin1Char('+') || texto.at(j) == QLatin1Char('-')))
            exponente += texto.at(j++);
        bool expDigitos = false;
        while (j < n && texto.at(j).isDigit() && texto.at(j).unicode() < 128) {
            exponente += texto.at(j++);
            expDigitos = true;
        }
        if (expDigitos)
            numero += exponente;
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    // An overflowing text such as "1e999" returns 0, like text that cannot be read.
    return ok && std::isfinite(v) ? v : 0.0;
}

double RedondearPar(double valor) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed.
    return std::nearbyint(valor);
}

template <typename T> static std::optional<T> enRango(double valor) {
    const double r = RedondearPar(valor);
    // The rounded value is checked against the range before the cast: 32767.5 rounds to 32768 and
    // is refused for qint16, while 32766.5 rounds to 32766 and fits.
    if (!std::isfinite(r) || r < double(std::numeric_limits<T>::min()) ||
        r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

std::optional<qint16> A16(double valor) {
    return enRango<qint16>(valor);
}
std::optional<qint32> A32(double valor) {
    return enRango<qint32>(valor);
}

QString QuitarBlancos(const QString& texto) {
    int inicio = 0;
    int fin = texto.size();
    while (inicio < fin && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    // This loop stops at inicio, so an all-blank text gives an empty string.
    while (fin > inicio && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString ConSigno(qint64 valor) {
    return valor < 0 ? QString::number(valor) : QLatin1Char(' ') + QString::number(valor);
}

} // namespace Numeros
