#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The scanner as the capture dialogs use it: the operator chooses a source, then one image is
// taken from it. Both calls block until they are done (the dialogs wait for them).
class Escaner {
public:
    virtual ~Escaner();

    // Lets the operator choose the source that adquirir() uses (over `propietario`). False when
    // there is no source or the operator cancels; the earlier choice, if any, stays.
    virtual bool elegirFuente(QWidget* propietario) = 0;

    // One image from the chosen source (the first source when none was chosen); a null image when
    // there is no source, the device fails or the scan is cancelled. ultimoError() then says why.
    virtual QImage adquirir() = 0;

    virtual QString ultimoError() const = 0;
};
