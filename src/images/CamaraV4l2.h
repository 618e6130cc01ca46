#pragma once

#include "Camara.h"

#include <QVector>

#include <utility>

// The camera through Video4Linux2. The drivers are the capture nodes video<N> of the device folder
// that answer as video capture devices with streaming, in the order of N (numbers may have gaps;
// the driver index does not). A connected node streams into a few memory-mapped buffers; frames in
// YUYV, MJPEG, RGB24, BGR24 or 8-bit grey are turned into images, and only those formats are
// offered. There is no display dialog here.
class CamaraV4l2 final : public Camara {
public:
    explicit CamaraV4l2(QString carpetaDispositivos = QStringLiteral("/dev"));
    ~CamaraV4l2() override;
    CamaraV4l2(const CamaraV4l2&) = delete;
    CamaraV4l2& operator=(const CamaraV4l2&) = delete;

    QStringList controladores() override;
    bool conectar(int indice) override;
    void desconectar() override;
    bool conectada() const override { return m_fd >= 0; }
    std::optional<Capacidades> capacidades() const override;
    QSize tamanoVideo() const override;
    bool leerCuadro() override;
    QImage cuadroActual() const override { return m_cuadro; }
    QList<Formato> formatos() const override;
    std::optional<Formato> formatoActual() const override;
    bool fijarFormato(const Formato& formato) override;
    QList<Control> controles() const override;
    bool fijarControl(quint32 id, int valor) override;
    QString tomarError() override { return std::exchange(m_error, QString()); }

    // Whether a node answers as a video capture device that streams (a node that is not a camera
    // answers ENOTTY); its name through nombre when it does.
    static bool esCamara(const QString& ruta, QString* nombre = nullptr);
    // Converts one frame of the given pixel format; null when the format is not known or the bytes
    // do not make a frame of that size.
    static QImage convertir(const uchar* datos, qsizetype largo, quint32 codigo, QSize tamano,
                            int bytesPorLinea);

private:
    struct Buffer {
        void* inicio = nullptr;
        size_t largo = 0;
    };
    // More buffers than a camera asks for is a driver not making sense.
    static constexpr quint32 MaxBuffers = 32;
    // Failed dequeues or requeues in a row (about two seconds of preview) that make a broken queue.
    static constexpr int MaxErroresSeguidos = 30;

    bool iniciarFlujo();
    void detenerFlujo();
    // Hands a buffer back to the driver; false when it refused (the stream is let go when that
    // cannot be mended).
    bool devolver(quint32 indice);
    // Keeps the error's text for tomarError() and lets the node go.
    void fallar(int causa);

    QString m_carpeta;
    QStringList m_rutas; // the capture nodes found by the last controladores()
    int m_fd = -1;
    int m_indice = -1;
    quint32 m_codigo = 0;
    QSize m_tamano;
    int m_bytesPorLinea = 0;
    QVector<Buffer> m_buffers;
    QVector<quint32> m_fueraDeCola; // buffers the driver refused to take back
    int m_erroresSeguidos = 0;
    bool m_enFlujo = false;
    QImage m_cuadro;
    QString m_error;
};
