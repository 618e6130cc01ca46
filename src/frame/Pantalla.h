#pragma once

#include <QImage>

class QWidget;

// SiempreVisible: keeps a window above all windows that are not top-most (true) or back among the
// others (false). The window keeps its position, size and state; a hidden window stays hidden and
// a shown one is never hidden on the way (a dialog in exec() goes on running). Where no window
// manager keeps it on top (a bare X server), it is raised when marked and whenever another of the
// program's windows is shown, the windows it owns (its dialogs) over it; other programs' windows
// are not watched.
void SiempreVisible(QWidget* ventana, bool siempre);

// CapturarEscritorio: a snapshot of the primary screen, the image the program keeps as PicTemporal.
// On X11 the screen itself is grabbed. Where the platform cannot grab the screen (Wayland, the
// offscreen platform of the tests) the program's own top window of ventanaPropia is grabbed and
// placed where it lies on the primary screen, over a black screen. With ajustar true the image is
// 5 pixels wider and taller than the screen, the margin in the colour relleno (the hidden picture
// box grows by 5 pixels each way and only the screen's area is copied into it).
// The result is Format_RGB32 with a device pixel ratio of 1, in the screen's logical pixels.
QImage CapturarEscritorio(bool ajustar, const QWidget* ventanaPropia = nullptr,
                          const QColor& relleno = QColor(240, 240, 240));
