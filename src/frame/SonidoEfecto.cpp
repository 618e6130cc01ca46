#include "SonidoEfecto.h"

#include "ArchivoExterno.h"
#include "Multimedia.h"

#include <QSoundEffect>
#include <QUrl>

SonidoEfecto::SonidoEfecto(QObject* parent) : QObject(parent) {}

SonidoEfecto::~SonidoEfecto() = default;

void SonidoEfecto::reproducir(const QString& rutaLocal) {
    if (!ArchivoExterno::esArchivoComun(rutaLocal, MaximoBytesSonido, ArchivoExterno::Enlaces::Seguir))
        return;
    if (!m_efecto)
        m_efecto = new QSoundEffect(this);
    // Like an asynchronous system sound: the new one replaces whatever is still playing. A source
    // that fails to load (no device, not a WAV) only leaves the effect in its Error status.
    m_efecto->stop();
    const QUrl fuente = QUrl::fromLocalFile(rutaLocal);
    if (m_efecto->source() != fuente)
        m_efecto->setSource(fuente);
    m_efecto->play();
}
