#pragma once

#include <QString>

// Sound output. A caller hands over a local file path and returns at once; the sound plays in the
// background and a new sound cuts the one still playing. A file that cannot be played, or a station
// without a sound device, gives silence: nothing is reported and nothing is thrown.
class Sonido {
public:
    virtual ~Sonido() = default;
    virtual void reproducir(const QString& rutaLocal) = 0;
};
