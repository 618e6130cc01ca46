#include "AbridorWebcamPrograma.h"

#include "FrmWebcam.h"

#include <QDir>

AbridorWebcamPrograma::AbridorWebcamPrograma(Camara& camara, Dialogos& dialogos, Reloj& reloj)
    : m_camara(camara), m_dialogos(dialogos), m_reloj(reloj) {}

AbridorWebcamPrograma::~AbridorWebcamPrograma() = default;

QString AbridorWebcamPrograma::rutaFoto() {
    if (!m_carpeta) {
        m_carpeta =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trevimo-webcam-XXXXXX"));
        if (!m_carpeta->isValid()) {
            m_carpeta.reset();
            return QString();
        }
    }
    // The frame is a bitmap under the name the photograph dialog has always been handed.
    return m_carpeta->filePath(QStringLiteral("Foto.jpg"));
}

QString AbridorWebcamPrograma::abrirWebcam(QWidget& propietario) {
    const QString ruta = rutaFoto();
    if (ruta.isEmpty())
        return QString(); // nowhere to save a frame: the window would only pretend
    FrmWebcam ventana(m_camara, m_dialogos, m_reloj, ruta, &propietario);
    ventana.exec();
    return ventana.fotoGuardada();
}
