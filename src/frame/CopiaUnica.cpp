#include "CopiaUnica.h"

#include "Estacion.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CopiaUnica::CopiaUnica(const Estacion& estacion) {
    const QByteArray ruta = QFile::encodeName(estacion.enPrograma(archivoWindows()));
    // Not through a link planted under its name, and never waiting on a FIFO. Not inherited by
    // programs this copy starts, so none of them keeps the folder once this copy has ended.
    int fd;
    do {
        fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    // A lock of the open file, not of the process: a second copy inside one process is kept out
    // too, and the kernel drops it with the last descriptor, at any end of the process.
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        m_descriptor = fd;
        return;
    }
    m_ocupada = errno == EWOULDBLOCK;
    ::close(fd);
}

CopiaUnica::~CopiaUnica() {
    // The file stays: removing it could let a copy starting now lock a file nobody else sees.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}
