#include "Estacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Estacion::Estacion(QString raiz, QString carpetaProgramaWindows)
    : m_raiz(QDir::cleanPath(std::move(raiz))), m_programaWindows(std::move(carpetaProgramaWindows)) {}

QString Estacion::aLocal(const QString& rutaWindows) const {
    QString ruta = rutaWindows.trimmed();
    ruta.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString base;
    if (ruta.startsWith(QLatin1String("\\\\"))) {
        // A network share ("\\servidor\carpeta") lives under a folder of its own.
        base = m_raiz + QStringLiteral("/UNC");
        ruta = ruta.mid(2);
    } else if (ruta.size() >= 2 && ruta.at(1) == QLatin1Char(':') && ruta.at(0).isLetter()) {
        base = m_raiz + QLatin1Char('/') + ruta.at(0).toUpper();
        ruta = ruta.mid(2);
    } else {
        base = carpetaPrograma();
    }
    QStringList partes;
    for (const QString& parte : ruta.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (parte == QLatin1String(".") || parte == QLatin1String(".."))
            continue;
        partes << parte;
    }
    return resolverMayusculas(base, partes);
}

// Windows finds "c:\zunderbalk\templates" in "C:\Zunderbalk\Templates": settings files and
// databases copied from its stations spell the same folders in any case. Each component whose exact
// name is missing takes the entry of its folder that differs only in case (the first by name when
// several do); from the first component with no such entry on, the rest is kept as written, for
// a file about to be created.
QString Estacion::resolverMayusculas(const QString& base, const QStringList& partes) {
    QString ruta = base;
    for (int i = 0; i < partes.size(); ++i) {
        const QString& parte = partes.at(i);
        QString siguiente = ruta + QLatin1Char('/') + parte;
        if (!QFileInfo::exists(siguiente)) {
            const QStringList entradas = QDir(ruta).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto igual = std::find_if(entradas.cbegin(), entradas.cend(), [&parte](const QString& e) {
                return e.compare(parte, Qt::CaseInsensitive) == 0;
            });
            if (igual == entradas.cend())
                return ruta + QLatin1Char('/') + partes.mid(i).join(QLatin1Char('/'));
            siguiente = ruta + QLatin1Char('/') + *igual;
        }
        ruta = siguiente;
    }
    return ruta;
}

QString Estacion::carpetaPrograma() const {
    QString ruta = m_programaWindows.trimmed();
    ruta.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if ((ruta.size() >= 2 && ruta.at(1) == QLatin1Char(':')) || ruta.startsWith(QLatin1String("\\\\")))
        return aLocal(ruta);
    // A program folder without a drive (a network path): keep it under a folder of its own.
    QStringList partes = ruta.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    partes.removeAll(QStringLiteral(".."));
    return m_raiz + QStringLiteral("/UNC/") + partes.join(QLatin1Char('/'));
}

QString Estacion::enPrograma(const QString& nombre) const {
    return aLocal(m_programaWindows + QLatin1Char('\\') + nombre);
}

bool Estacion::crearCarpetas() const {
    QDir d;
    return d.mkpath(m_raiz + QStringLiteral("/C")) && d.mkpath(m_raiz + QStringLiteral("/F")) &&
           d.mkpath(aLocal(QStringLiteral("C:\\Zunderbalk"))) && d.mkpath(carpetaPrograma());
}

bool Estacion::esSoloLectura(const QString& rutaLocal) {
    // The owner's bit, not whether this process may write: root may write any file, and the
    // attribute must read the same whoever asks.
    const QFileInfo info(rutaLocal);
    return info.exists() && !(info.permissions() & QFile::WriteOwner);
}

namespace {

constexpr mode_t BitsEscritura = S_IWUSR | S_IWGRP | S_IWOTH;

// Changes the mode of the regular file at the path itself, never through a symbolic link (a link
// planted in a shared folder would hand the change to a file elsewhere) and never of what is no
// regular file. The mode is read and changed through one handle, so the file cannot be swapped in
// between. quitar and poner: mode bits to clear and to set.
bool cambiarModo(const QString& rutaLocal, mode_t quitar, mode_t poner) {
    const QByteArray ruta = QFile::encodeName(rutaLocal);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != EACCES)
            return false;
        // A file its owner may not read can still have its mode changed; the link is refused here
        // as well.
        struct stat st {};
        if (::lstat(ruta.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        return ::fchmodat(AT_FDCWD, ruta.constData(), ((st.st_mode & 07777) & ~quitar) | poner,
                          AT_SYMLINK_NOFOLLOW) == 0;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ::fchmod(fd, ((st.st_mode & 07777) & ~quitar) | poner) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool Estacion::marcarSoloLectura(const QString& rutaLocal) {
    return cambiarModo(rutaLocal, BitsEscritura, 0);
}

bool Estacion::quitarAtributos(const QString& rutaLocal) {
    return cambiarModo(rutaLocal, 0, S_IWUSR);
}

bool Estacion::marcarSoloLecturaAbierto(int descriptor) {
    struct stat st {};
    return ::fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode) &&
           ::fchmod(descriptor, (st.st_mode & 07777) & ~BitsEscritura) == 0;
}

QString Estacion::raizPorDefecto() {
    const QString env = qEnvironmentVariable("TREVIMO_ESTACION");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share/trevimo/estacion");
}
