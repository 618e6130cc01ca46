#pragma once

class Camara;
class QWidget;

// The connected driver's own dialogs, as this platform offers them: its formats, and its adjustable
// controls. Both are modal and act on the camera directly.
namespace DialogosCamara {
// Lists the formats (pixel format and frame size) with the current one selected; "Aceptar" switches
// to the one chosen. true when the format was changed.
bool elegirFormato(Camara& camara, QWidget* padre);
// One row per control; each change goes to the driver at once, as a driver's property page does.
void ajustarControles(Camara& camara, QWidget* padre);
} // namespace DialogosCamara
