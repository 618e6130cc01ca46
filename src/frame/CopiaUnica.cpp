#include "CopiaUnica.h"

#include "Estacion.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CopiaUnica::CopiaUnica(const Estacion& estacion) {
    const QString carpeta = estacion.carpetaPrograma();
    const QByteArray ruta = QFile::encodeName(carpeta);
    auto fallar = [&](int error) {
        m_error = QStringLiteral("No se puede bloquear la carpeta del programa \"%1\" (%2).")
                      .arg(QDir::toNativeSeparators(carpeta), QString::fromLocal8Bit(std::strerror(error)));
    };
    // A folder only (never a FIFO to wait on or a device to act on). Not inherited by programs this
    // copy starts, so none of them keeps the folder once this copy has ended.
    int fd;
    do {
        fd = ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fallar(errno);
        return;
    }
    // A lock of the open folder, not of the process: a second copy inside one process is kept out
    // too, and the kernel drops it with the last descriptor, at any end of the process. A shared
    // read of the folder is all it takes, so a copy of another user is kept out like one's own.
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        m_descriptor = fd;
        return;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        m_ocupada = true;
    else
        fallar(error);
}

CopiaUnica::~CopiaUnica() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}
