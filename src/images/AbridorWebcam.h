#pragma once

#include <QString>

class QWidget;

// How the photograph dialog reaches the webcam window. The call shows the window modally over
// `propietario` and returns after it has closed: the path of the frame file it saved when the
// operator captured a frame, an empty text when nothing was captured (cancel, close, no camera or a
// failed grab). A failed grab leaves any earlier frame file as it was.
class AbridorWebcam {
public:
    virtual ~AbridorWebcam();
    virtual QString abrirWebcam(QWidget& propietario) = 0;
};
