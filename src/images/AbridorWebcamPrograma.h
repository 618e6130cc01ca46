#pragma once

#include "AbridorWebcam.h"

#include <QTemporaryDir>
#include <memory>

class Camara;
class Dialogos;
class Reloj;

// The webcam window as the photograph dialog opens it. The frame file lives in a folder of its own
// that only this user can read, made at the first opening and removed with this object; the
// photograph dialog holds the opener while it is open, so the path it was given stays valid that
// long. The file is apart from the program folder's hand-off files, so neither overwrites the
// other.
class AbridorWebcamPrograma final : public AbridorWebcam {
public:
    AbridorWebcamPrograma(Camara& camara, Dialogos& dialogos, Reloj& reloj);
    ~AbridorWebcamPrograma() override;

    QString abrirWebcam(QWidget& propietario) override;

    // Where the next frame goes (the folder is made on the first call); empty when no temporary
    // folder can be made.
    QString rutaFoto();

private:
    Camara& m_camara;
    Dialogos& m_dialogos;
    Reloj& m_reloj;
    std::unique_ptr<QTemporaryDir> m_carpeta;
};
