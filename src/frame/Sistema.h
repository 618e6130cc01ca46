#pragma once

#include <QString>

class Estacion;

// The drive that holds the pictures of the capture dialogs ("\Fotos", "\Firmas"): "F:" when the
// program folder's Windows path, blanks trimmed, starts with exactly "F:" (upper case), else "C:".
QString UnidadImagenes(const Estacion& estacion);
// The same rule on a Windows path of the program folder.
QString UnidadImagenes(const QString& carpetaProgramaWindows);

// A name as persons, addresses and cities are stored: trimmed, words of two or more letters with
// their first letter upper case and the rest lower case, one-letter words lower case. Words are
// split at single blanks, so a run of blanks inside the text keeps its length. Inside a word of
// two or more characters a tab, CR, LF (or NUL, VT, FF) also starts a capitalised word, as the
// platform's proper case does ("ana\tmaria" gives "Ana\tMaria").
QString NombrePropio(const QString& texto);
