/*
 * Implements a question picture that is read lazily and left untouched unless replaced. porLeer
 * marks a stored picture still to fetch, fijarGuardados supplies its bytes, and imagen decodes
 * them once and caches the result. reemplazar and bitmapReemplazo handle a picture the operator
 * chooses. Chosen files are read through ArchivoExterno within its limits.
 */
#include "FotoPregunta.h"

#include "ArchivoExterno.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

FotoPregunta FotoPregunta::porLeer(qint32 codigoPregunta) {
    FotoPregunta f;
    f.m_codigoPorLeer = codigoPregunta;
    return f;
}

void FotoPregunta::fijarGuardados(const QByteArray& bytes) {
    m_guardados = bytes;
    m_codigoPorLeer = 0;
    // New bytes drop the cached decode, so imagen decodes them the next time it is called.
    m_decodificadaLista = false;
}

void FotoPregunta::reemplazar(const QImage& elegida) {
    // The replacement is stretched to exactly Lado by Lado pixels, ignoring aspect ratio, so it
    // always fills the box.
    m_reemplazo = elegida.scaled(tamano(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    m_reemplazada = true;
}

QImage FotoPregunta::decodificar(const QByteArray& bytes, const QSize& recorte) {
    bool demasiadoGrande = false;
    // The too-large flag is discarded; an oversized picture just gives a null image.
    return ArchivoExterno::decodificarImagen(bytes, recorte, demasiadoGrande);
}

FotoPregunta::Lectura FotoPregunta::leerArchivo(const QString& ruta, QImage& imagen, QString* motivo) {
    const auto cubrirCaja = [](const QSize& natural) {
        return natural.scaled(tamano(), Qt::KeepAspectRatioByExpanding);
    };
    switch (ArchivoExterno::leerImagen(ruta, imagen, motivo, cubrirCaja)) {
    case ArchivoExterno::ResultadoImagen::Leida:
        return Lectura::Leida;
    case ArchivoExterno::ResultadoImagen::DemasiadoGrande:
        return Lectura::DemasiadoGrande;
    case ArchivoExterno::ResultadoImagen::NoSePuedeLeer:
    case ArchivoExterno::ResultadoImagen::NoEsImagen:
        break;
    }
    return Lectura::NoEsImagen;
}

QImage FotoPregunta::imagen(const QColor& fondo) const {
    if (m_reemplazada)
        return m_reemplazo;
    QImage caja(tamano(), QImage::Format_RGB32);
    caja.fill(fondo);
    if (!m_decodificadaLista) {
        // Decoding happens once per set of bytes. A null result is cached too, so bytes that are
        // no picture show only the background.
        m_decodificada = decodificar(m_guardados, tamano());
        m_decodificadaLista = true;
    }
    if (!m_decodificada.isNull()) {
        QPainter p(&caja);
        p.drawImage(QPoint(0, 0), m_decodificada);
    }
    return caja;
}

QByteArray FotoPregunta::bitmapReemplazo() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "BMP");
    escritor.write(m_reemplazo.convertToFormat(QImage::Format_RGB888));
    return bytes;
}
