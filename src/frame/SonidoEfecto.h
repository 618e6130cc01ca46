#pragma once

#include "Sonido.h"

#include <QObject>

class QSoundEffect;

// Sonido through QSoundEffect (PCM WAV files). The effect is created on the first sound, so a
// program that never plays anything never opens the audio device.
class SonidoEfecto final : public QObject, public Sonido {
    Q_OBJECT
public:
    explicit SonidoEfecto(QObject* parent = nullptr);
    ~SonidoEfecto() override;

    void reproducir(const QString& rutaLocal) override;

private:
    QSoundEffect* m_efecto = nullptr;
};
