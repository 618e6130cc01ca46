#pragma once

#include <QString>
#include <optional>

// How the program reads numbers out of texts and rounds them, the same everywhere.
namespace Numeros {

// The number at the start of a text: blanks skipped, an optional sign, digits with an optional
// decimal part (and exponent), read up to the first character that cannot continue it; 0 when the
// text has no leading number.
double NumeroInicial(const QString& texto);

// Rounded to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RedondearPar(double valor);

// RedondearPar into a whole number of a given width; nothing when it does not fit.
std::optional<qint16> A16(double valor);
std::optional<qint32> A32(double valor);

// Leading and trailing blanks removed; tabs and line ends are kept.
QString QuitarBlancos(const QString& texto);

// A whole number as a text with a leading blank when not negative (" 42", "-3").
QString ConSigno(qint64 valor);

} // namespace Numeros
