#pragma once

#include <QImage>
#include <QRect>

// The backdrop as it was first written (one image-wide sweep per step, one thread), kept only so
// that tests and benchmarks can hold the current code to the same bytes.
void FoxBrightnessAnterior(QImage& imagen, int amount);
void FoxBlurAnterior(QImage& imagen, int amount);
QImage FondoPanelDialogoAnterior(const QImage& fondoDialogo, const QRect& panel, int brillo, int pasadas);
