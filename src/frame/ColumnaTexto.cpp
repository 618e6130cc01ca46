/*
 * Decides whether a text fits a catalog column. A Unicode column is checked by its UTF-16 length
 * alone. A code-page column converts each character on its own through iconv, adds up the bytes
 * each yields and stops at the first character the page cannot hold. motivo turns the resulting
 * Encaje into the wording a message shows.
 */
#include "ColumnaTexto.h"

#include <QList>
#include <QScopeGuard>

#include <iconv.h>

namespace {

// The name iconv knows a Windows code page by.
QByteArray nombreIconv(int pagina) {
    // Every other page is named by its number, so 1252 gives "CP1252".
    if (pagina == 65001)
        return QByteArrayLiteral("UTF-8");
    return "CP" + QByteArray::number(pagina);
}

// The character at i (a surrogate pair whole).
qsizetype largoCaracter(const QString& texto, qsizetype i) {
    // A lone surrogate counts as one unit, so iconv gets half a pair and fails on it.
    return (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ? 2
                                                                                                       : 1;
}

} // namespace

QString ColumnaTexto::Encaje::motivo() const {
    switch (falla) {
    case Falla::Ninguna:
        break;
    case Falla::Largo:
        return QStringLiteral("admite hasta %1 caracteres").arg(ancho);
    case Falla::Caracter: {
        QString nombre = QStringLiteral("\"%1\"").arg(caracter);
        // One that shows nothing is named by its code too.
        const char32_t codigo = caracter.isEmpty() ? 0 : caracter.toUcs4().value(0);
        if (!QChar::isPrint(codigo) || QChar::isSpace(codigo))
            nombre += QStringLiteral(" (U+%1)").arg(
                QString::number(uint(codigo), 16).toUpper().rightJustified(4, u'0'));
        return QStringLiteral("no admite el carácter %1").arg(nombre);
    }
    }
    return QString();
}

ColumnaTexto::Encaje ColumnaTexto::encaje(const QString& texto) const {
    Encaje e;
    e.ancho = m_ancho;
    if (m_pagina == 0) {
        // size() counts UTF-16 units, so a character outside the BMP counts 2.
        if (m_ancho > 0 && texto.size() > m_ancho)
            e.falla = Encaje::Falla::Largo;
        return e;
    }
    iconv_t cd = iconv_open(nombreIconv(m_pagina).constData(), "UTF-16LE");
    const bool conIconv = cd != reinterpret_cast<iconv_t>(-1);
    const auto cerrar = qScopeGuard([&] {
        if (conIconv)
            iconv_close(cd);
    });
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = largoCaracter(texto, i);
        qsizetype salidos = 0;
        if (!conIconv) {
            // Without a converter each non-ASCII unit fails, including the high half of a
            // surrogate pair.
            salidos = texto.at(i).unicode() < 0x80 ? 1 : -1;
        } else {
            char* entrada = const_cast<char*>(reinterpret_cast<const char*>(texto.constData() + i));
            size_t quedanEntrada = size_t(n) * 2;
            char salida[16];
            char* fin = salida;
            size_t quedanSalida = sizeof salida;
            // Resets the shift state so that each character is measured as if it stood alone.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A character the page has no byte for stops the conversion (EILSEQ); so does half a
            // surrogate pair (EINVAL).
            if (iconv(cd, &entrada, &quedanEntrada, &fin, &quedanSalida) != size_t(-1) &&
                quedanEntrada == 0 && iconv(cd, nullptr, nullptr, &fin, &quedanSalida) != size_t(-1))
                salidos = fin - salida;
            else
                salidos = -1;
        }
        if (salidos < 0) {
            e.falla = Encaje::Falla::Caracter;
            e.caracter = texto.mid(i, n);
            return e;
        }
        bytes += salidos;
        i += n;
    }
    // The limit is in bytes: "Ñandú" in CP1252 is 5 bytes and fails against ancho 4, and in UTF-8
    // "ñ" alone takes 2.
    if (m_ancho > 0 && bytes > m_ancho)
        e.falla = Encaje::Falla::Largo;
    return e;
}
