#pragma once

#include <QIcon>
#include <QImage>

// The small pictures of the capture dialogs and the framing editors, drawn here rather than shipped
// as files so they cannot go missing from a program folder.
namespace Iconos {

// A green arrow turning clockwise (the quarter turn).
QIcon giro();
// Outward and inward arrows (grow and shrink the frame).
QIcon crecer();
QIcon encoger();
// The pad's pen: 32 x 32, a filled black disc of `diametro` pixels centred on column 15 and row
// 16, transparent around it. Also the pointer over the drawing surface.
QImage trazo(int diametro);
// The pen's picture for its option button, which is smaller than 32 pixels: the middle of trazo()
// around the disc, so that the button shows the disc at its own size instead of shrinking the whole
// picture into the button.
QIcon botonTrazo(int diametro);
// The side of botonTrazo()'s picture, the size the buttons draw it at.
inline constexpr int LadoBotonTrazo = 16;

} // namespace Iconos
