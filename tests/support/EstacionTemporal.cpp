/*
 * Sets up a throwaway station under a QTemporaryDir: Windows paths are translated through the
 * Estacion to local files under that root, which the helpers read, write and fill with the program
 * assets.
 */
#include "EstacionTemporal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Member order matters: m_dir is declared first, so its path exists when m_estacion is built from
// it, and m_ini takes its path from m_estacion.
EstacionTemporal::EstacionTemporal(const QString& carpetaProgramaWindows)
    : m_estacion(m_dir.path(), carpetaProgramaWindows),
      m_ini(m_estacion.aLocal(QStringLiteral("C:\\Zunderbalk\\ZunderbalkEVX.ini"))) {
    m_estacion.crearCarpetas();
}

bool EstacionTemporal::escribir(const QString& rutaWindows, const QByteArray& bytes) const {
    const QString ruta = local(rutaWindows);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // True only when every byte was written; an existing file is truncated first.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray EstacionTemporal::leer(const QString& rutaWindows) const {
    QFile f(local(rutaWindows));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool EstacionTemporal::copiarActivosPrograma() const {
    const QString destino = m_estacion.carpetaPrograma();
    if (!QDir().mkpath(destino))
        return false;
    const QDir activos(QStringLiteral(TREVIMO_SHARE_DIR "/programa"));
    for (const QString& nombre : activos.entryList(QDir::Files))
        if (!nombre.endsWith(QLatin1String(".md")) &&
            !QFile::copy(activos.filePath(nombre), destino + u'/' + nombre))
            return false;
    return true;
}
