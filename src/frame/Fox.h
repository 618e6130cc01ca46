#pragma once

#include <QImage>

// The brightening and blurring of the frosted panels. Both change the image in place and work on
// the scanlines of 32-bit images (Format_RGB32, Format_ARGB32, Format_ARGB32_Premultiplied); any
// other format is converted to Format_RGB32 first. Alpha is left as it is.

// FoxBrightness: every colour channel c moves the fraction amount / 255 of the way towards white:
// c' = c + round((255 - c) * amount / 255). amount is clamped to 0..255; 0 changes nothing, 255 gives
// white. Alpha is left as it is. The program uses 60 for the main menu's panel and 170 to 185 for the dialogs' panels.
void FoxBrightness(QImage& imagen, int amount);

// FoxBlur: one pass of a box blur of radius amount / 50 pixels (at least 1), horizontally then
// vertically, edges extended. The program uses 125 (radius 2) for the main menu's panel, three
// passes, and 225 (radius 4) for the dialogs' panels, three or six passes; several passes of a
// box blur approach a Gaussian. All four channels are blurred (an opaque image stays opaque); a
// flat image stays exactly as it is. amount <= 0 changes nothing.
void FoxBlur(QImage& imagen, int amount);

// The radius that FoxBlur uses for an amount (0 for no change).
int RadioFoxBlur(int amount);
