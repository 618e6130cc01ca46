#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What may be planted under a name where the program reads a file from outside, as the rows of a
// _data table: column "fifo", false for a link to a file others may not read.
inline void filasEnlaceYFifo() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("enlace a un archivo ajeno") << false;
    QTest::newRow("FIFO") << true;
}

// Plants at ruta a FIFO, or a link to ajeno after making ajeno readable by its owner and group
// only (0640). False when that could not be done.
inline bool plantar(const QString& ruta, bool fifo, const QString& ajeno) {
    if (::chmod(QFile::encodeName(ajeno).constData(), 0640) != 0)
        return false;
    if (fifo)
        return ::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0;
    return QFile::link(ajeno, ruta);
}

// Watches a FIFO while the UI thread does something that must not wait on it. When that takes
// longer than the grace period, the watchdog opens the FIFO for writing and closes it again, which
// lets a reader stuck in open or read go on (it reads nothing), and records it: the test then
// fails instead of hanging for ever.
class VigiaFifo {
public:
    explicit VigiaFifo(const QString& ruta, std::chrono::milliseconds gracia = std::chrono::seconds(5))
        : m_ruta(QFile::encodeName(ruta)), m_hilo([this, gracia] { vigilar(gracia); }) {}
    ~VigiaFifo() { terminar(); }
    VigiaFifo(const VigiaFifo&) = delete;
    VigiaFifo& operator=(const VigiaFifo&) = delete;

    // The watched step is over; true when the watchdog had to free it.
    bool terminar() {
        m_hecho = true;
        if (m_hilo.joinable())
            m_hilo.join();
        return m_intervino;
    }

private:
    void vigilar(std::chrono::milliseconds gracia) {
        const auto limite = std::chrono::steady_clock::now() + gracia;
        while (!m_hecho && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Until the step ends: a writer that opens and closes gives a blocked reader its end of file.
        while (!m_hecho) {
            const int fd = ::open(m_ruta.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_intervino = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray m_ruta;
    std::atomic<bool> m_hecho{false};
    std::atomic<bool> m_intervino{false};
    std::thread m_hilo;
};
