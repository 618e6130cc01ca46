#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

// Pictures whose content shows what became of them.

// Left half red, right half blue: shows turns and crops.
inline QImage mitades(int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho / 2; ++x)
            imagen.setPixel(x, y, qRgb(255, 0, 0));
    return imagen;
}

// A camera's photograph: JPEG bytes of ancho x alto pixels, left half red, right half blue.
inline QByteArray jpegMitades(int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QPainter(&imagen).fillRect(0, 0, ancho / 2, alto, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPEG", 80);
    return bytes;
}

// A bitmap header that announces ancho x alto 24-bit pixels over 64 bytes of data: a picture far
// beyond any bound, in a few bytes.
inline QByteArray bitmapEnorme(quint32 ancho, quint32 alto) {
    QByteArray bmp("BM");
    auto u32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&bmp](quint16 v) {
        bmp.append(char(v & 0xff));
        bmp.append(char(v >> 8));
    };
    u32(54 + 64);
    u32(0);
    u32(54);
    u32(40);
    u32(ancho);
    u32(alto);
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i)
        u32(0);
    bmp.append(64, '\0');
    return bmp;
}
