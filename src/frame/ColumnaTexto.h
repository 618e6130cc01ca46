#pragma once

#include <QString>

// What a text column of the catalog takes (De1::columnaTexto reads it) and the one rule that says
// whether a text fits it. Every save asks it before it writes anything, so that the server never
// refuses a row halfway with its own "would be truncated", and never turns, without a word, the
// letters a column's code page lacks into "?" (a city stored so is then not found again).
class ColumnaTexto {
public:
    // ancho: what the column takes, 0 any length: UTF-16 code units in a Unicode column (as the
    // server counts nvarchar), bytes in a column kept in a code page. paginaCodigos: 0 for a
    // Unicode column or one that holds no text; else the Windows code page of its collation.
    explicit ColumnaTexto(int ancho = 0, int paginaCodigos = 0) : m_ancho(ancho), m_pagina(paginaCodigos) {}

    int ancho() const { return m_ancho; }
    int paginaCodigos() const { return m_pagina; }

    // Why a text does not fit; it fits when falla is Ninguna.
    struct Encaje {
        enum class Falla { Ninguna, Largo, Caracter };
        Falla falla = Falla::Ninguna;
        int ancho = 0;    // what the column takes (Largo)
        QString caracter; // the first character the column's code page has no byte for (Caracter)
        explicit operator bool() const { return falla == Falla::Ninguna; }
        // What the field admits, to follow its name in a message: "admite hasta 40 caracteres",
        // "no admite el carácter "Ł"". Empty when the text fits.
        QString motivo() const;
    };
    // A text of a code-page column is checked letter by letter in that page (glibc's iconv), its
    // width in the bytes the page gives it; a page iconv does not know admits only ASCII.
    Encaje encaje(const QString& texto) const;

private:
    int m_ancho;
    int m_pagina;
};
