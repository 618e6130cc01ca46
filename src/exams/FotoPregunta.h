#pragma once

#include "ArchivoExterno.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// The picture of one question row, as the editor keeps it until the save.
//
// A stored picture stays the bytes it was stored as (whatever format they hold) until the operator
// chooses another one: saving an exam must not re-encode, shrink or blank pictures nobody touched.
// Stored bytes are read from the bank only when the picture is first shown, and decoded in memory
// then: opening an exam costs the same whatever its pictures weigh.
class FotoPregunta {
public:
    // The inner size of every question picture: 2655 twips square.
    static constexpr int Lado = 2655 / 15;
    static QSize tamano() { return {Lado, Lado}; }

    FotoPregunta() = default;
    // A stored question whose Foto is not null and not read yet.
    static FotoPregunta porLeer(qint32 codigoPregunta);

    bool pendiente() const { return m_codigoPorLeer != 0; }
    qint32 codigoPorLeer() const { return m_codigoPorLeer; }
    // The stored bytes, once read.
    void fijarGuardados(const QByteArray& bytes);

    // The operator's choice: the picture stretched over the whole box, which replaces what was there.
    void reemplazar(const QImage& elegida);

    bool reemplazada() const { return m_reemplazada; }
    // The bytes stored with the question (null when none or not read yet); meaningful while not
    // replaced.
    const QByteArray& bytesGuardados() const { return m_guardados; }
    // What the box shows, at its size: the replacement, or the stored picture at its own size from
    // the top left corner, cut off at the edges, over the box's background; only the background when
    // there is neither (or the stored bytes are no picture, or are not read yet).
    QImage imagen(const QColor& fondo) const;
    // The Foto to store for a replaced picture: the box as a Windows bitmap file.
    QByteArray bitmapReemplazo() const;

    // Decodes picture bytes by their content, whatever name they were stored under. A picture
    // whose header announces more than MaximoPixeles is not decoded (null).
    static QImage decodificar(const QByteArray& bytes, const QSize& recorte = QSize());

    // What a picture file chosen for a question may weigh (any picture file from outside).
    static constexpr qint64 MaximoBytesArchivo = ArchivoExterno::MaximoBytesImagen;
    static constexpr qint64 MaximoPixeles = ArchivoExterno::MaximoPixelesImagen;

    enum class Lectura { Leida, NoEsImagen, DemasiadoGrande };
    // Reads a chosen picture file as a file from outside (ArchivoExterno): at most
    // MaximoBytesArchivo bytes are read, and the picture is decoded already reduced to the least
    // size, proportions kept, that still covers the box (the box then stretches it), within the
    // decoder's bounds. NoEsImagen also covers a file that cannot be read: a link, a FIFO or
    // anything else that is no regular file. *motivo (when given) says why not Leida.
    static Lectura leerArchivo(const QString& ruta, QImage& imagen, QString* motivo = nullptr);

private:
    QByteArray m_guardados;
    qint32 m_codigoPorLeer = 0;
    QImage m_reemplazo;
    bool m_reemplazada = false;
    mutable QImage m_decodificada;
    mutable bool m_decodificadaLista = false;
};
