#pragma once

#include <QImage>

// The brightening and blurring of the frosted panels. Both change the image in place and work on
// the scanlines of 32-bit images (Format_RGB32, Format_ARGB32, Format_ARGB32_Premultiplied); any
// other format is converted to Format_RGB32 first. Alpha is left as it is.

// FoxBrightness: every colour channel c moves the fraction amount / 255 of the way towards white:
// c' = c + round((255 - c) * amount / 255). amount is clamped to 0..255; 0 changes nothing, 255 gives
// white. Alpha is left as it is. The program uses 60 for the main menu's panel and 170 to 185 for the
// dialogs' panels.
void FoxBrightness(QImage& imagen, int amount);

// FoxBlur: one pass of a binomial blur, down the columns and then along the rows, each output the
// weighted mean 1:4:6:4:1 of five pixels PasoFoxBlur(amount) apart (edges extended), which spreads
// a pixel over about +-amount/50 pixels: 125 (taps 1 pixel apart) for the main menu's panel, three
// passes; 225 (taps 2 pixels apart) for the dialogs' panels, three or six passes. Several passes
// approach a Gaussian. All four channels are blurred (an opaque image stays opaque); a flat image
// stays exactly as it is. amount <= 0 changes nothing.
void FoxBlur(QImage& imagen, int amount);

// The reach that FoxBlur gives an amount, amount / 50 (at least 1; 0 for no change), and the
// distance between its taps, (reach + 1) / 2.
int RadioFoxBlur(int amount);
int PasoFoxBlur(int amount);

// The widest vector instructions the blur may use, where the processor has them: 0 none beyond
// the baseline, 1 AVX2, 2 AVX-512 (the default). The bytes are the same whichever runs; this is
// for comparing them. Returns the limit before.
int FoxLimitarVectores(int maximo);

// FoxEsmerilar: the part of fuente under rect (zero where rect leaves it; a format other than the
// three above made Format_RGB32), brightened by brillo and then blurred pasadas times by amount: the
// same bytes as FoxBrightness followed by pasadas calls of FoxBlur, in the format of the source. The
// work is split into bands over up to hilos threads (0: one per core); the result does not depend
// on how many.
QImage FoxEsmerilar(const QImage& fuente, const QRect& rect, int brillo, int amount, int pasadas,
                    int hilos = 0);
