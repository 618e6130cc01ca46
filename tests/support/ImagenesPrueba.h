#pragma once

#include <QImage>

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
