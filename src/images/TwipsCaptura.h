#pragma once

#include "Numeros.h"

#include <QRect>

// The webcam and fingerprint windows are designed in twips; on screen they are pixels at 15 twips
// each, rounded half to even.
namespace TwipsCaptura {
inline int px(int twips) {
    return int(Numeros::RedondearPar(twips / 15.0));
}
inline QRect rect(int izquierda, int arriba, int ancho, int alto) {
    return QRect(px(izquierda), px(arriba), px(ancho), px(alto));
}
} // namespace TwipsCaptura
