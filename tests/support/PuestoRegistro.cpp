/*
 * Sets up the image store's folders and the anonymous picture, stopping the test at once on
 * failure, and makes the single-colour JPEGs that the capture dialogs would hand over.
 */
#include "PuestoRegistro.h"

#include "Globales.h"
#include "ImagenesPersonas.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtGlobal>

PuestoRegistro::PuestoRegistro() {
    RutaTemplates = QStringLiteral("C:\\Zunderbalk\\Templates");
    for (const TipoImagenPersona& t : ImagenesPersonas::Todos)
        if (!QDir().mkpath(est().local(RutaTemplates + t.carpeta)))
            qFatal("cannot create the image store's folders");
    if (!est().escribir(est().estacion().carpetaProgramaWindows() + ArchivoAnonimo, JpegDeColor(Qt::gray)))
        qFatal("cannot write the stand-in photograph");
}

// 12 x 10 pixels of one colour, so pictures are told apart by colour alone.
QByteArray JpegDeColor(const QColor& color) {
    QImage img(12, 10, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

bool EntregarFotoYFirma(EstacionTemporal& est) {
    const QString programa = est.estacion().carpetaProgramaWindows();
    // The signature is written only when the photograph was.
    return est.escribir(programa + ArchivosCaptura::Foto, JpegDeColor(Qt::green)) &&
           est.escribir(programa + ArchivosCaptura::Firma, JpegDeColor(Qt::black));
}
