/*
 * Points RutaTemplates at the templates folder, makes the folder of each image kind and writes a
 * small grey JPEG as the anonymous picture; m_valido ends false if any step failed.
 */
#include "PuestoPersonas.h"

#include "Globales.h"
#include "ImagenesPersonas.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

PuestoPersonas::PuestoPersonas() {
    RutaTemplates = QStringLiteral("C:\\Zunderbalk\\Templates");
    m_valido = true;
    for (const TipoImagenPersona& t : ImagenesPersonas::Todos)
        m_valido = QDir().mkpath(est().local(RutaTemplates + t.carpeta)) && m_valido;
    QImage anonimo(12, 10, QImage::Format_RGB32);
    anonimo.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    anonimo.save(&buffer, "JPG");
    m_valido = est().escribir(est().estacion().carpetaProgramaWindows() + ArchivoAnonimo, bytes) && m_valido;
}
