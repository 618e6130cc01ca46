#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// A fingerprint reader as the capture dialog drives it. One capture at a time: capturar() starts
// waiting for a finger (opening the reader when needed) and returns at once; the outcome arrives
// later, always through the event loop and never from inside the call that started it, as
// muestraObtenida (the sample is then kept until the next capture) or as fallo.
//
// estado() is 0 while the reader works or is still starting, and another value from the moment
// it is known not to start (no reader, or it could not be opened); a reader that has failed stays
// failed until the next capturar(), which tries again.
class LectorHuellas : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LectorHuellas() override;

    virtual qint32 estado() const = 0;
    virtual void capturar() = 0;
    // Stops waiting and lets the reader go; nothing is signalled for the capture it stops. Safe to
    // call at any time, and more than once.
    virtual void detener() = 0;
    // True once the reader holds a finger's sample, until the next capturar().
    virtual bool muestraLista() const = 0;
    // The sample in the reader's own pixels (8-bit grey); null before one is ready.
    virtual QImage muestra() const = 0;

signals:
    void muestraObtenida();
    // reintentar: the scan was too poor to use and a new capture may well succeed; otherwise the
    // reader failed and estado() is no longer 0. detalle is the library's own text, for the log.
    void fallo(bool reintentar, const QString& detalle);
};
