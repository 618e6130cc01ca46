#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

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
