#include "FotoPregunta.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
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
    m_decodificadaLista = false;
}

void FotoPregunta::reemplazar(const QImage& elegida) {
    m_reemplazo = elegida.scaled(tamano(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    m_reemplazada = true;
}

QImage FotoPregunta::decodificar(const QByteArray& bytes, const QSize& recorte) {
    bool demasiadoGrande = false;
    return decodificar(bytes, recorte, demasiadoGrande);
}

QImage FotoPregunta::decodificar(const QByteArray& bytes, const QSize& recorte, bool& demasiadoGrande) {
    demasiadoGrande = false;
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setDecideFormatFromContent(true);
    // The header's size, before any pixel is allocated. A reader that cannot tell decodes under
    // Qt's own allocation limit, and the result is measured instead.
    const QSize natural = lector.size();
    auto excede = [](const QSize& t) { return qint64(t.width()) * t.height() > MaximoPixeles; };
    if (natural.isValid() && excede(natural)) {
        demasiadoGrande = true;
        return QImage();
    }
    if (recorte.isValid()) {
        // Only the top left corner is ever shown: a reader that can clip skips the rest.
        if (natural.isValid() && lector.supportsOption(QImageIOHandler::ClipRect))
            lector.setClipRect(QRect(QPoint(0, 0), natural.boundedTo(recorte)));
    }
    QImage imagen = lector.read();
    if (!natural.isValid() && excede(imagen.size())) {
        demasiadoGrande = true;
        return QImage();
    }
    return imagen;
}

FotoPregunta::Lectura FotoPregunta::leerArchivo(const QString& ruta, QImage& imagen) {
    imagen = QImage();
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return Lectura::NoEsImagen;
    // Read up to one byte past the bound: the size the file system gives may be stale or absent.
    if (archivo.size() > MaximoBytesArchivo)
        return Lectura::DemasiadoGrande;
    const QByteArray bytes = archivo.read(MaximoBytesArchivo + 1);
    if (bytes.size() > MaximoBytesArchivo)
        return Lectura::DemasiadoGrande;
    bool demasiadoGrande = false;
    imagen = decodificar(bytes, QSize(), demasiadoGrande);
    if (demasiadoGrande)
        return Lectura::DemasiadoGrande;
    return imagen.isNull() ? Lectura::NoEsImagen : Lectura::Leida;
}

QImage FotoPregunta::imagen(const QColor& fondo) const {
    if (m_reemplazada)
        return m_reemplazo;
    QImage caja(tamano(), QImage::Format_RGB32);
    caja.fill(fondo);
    if (!m_decodificadaLista) {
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
