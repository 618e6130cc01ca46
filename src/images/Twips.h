#pragma once

#include "Numeros.h"

#include <QRect>

// The capture dialogs and the framing editors are laid out in twips. The screen has 15 twips to the
// pixel across and down; a position or size becomes the nearest whole pixel, a half to the even one.
namespace Twips {

constexpr double PorPixel = 15.0;

inline int aPixeles(double twips) {
    return static_cast<int>(Numeros::RedondearPar(twips / PorPixel));
}

inline QRect rect(double izquierda, double arriba, double ancho, double alto) {
    return QRect(aPixeles(izquierda), aPixeles(arriba), aPixeles(ancho), aPixeles(alto));
}

} // namespace Twips
