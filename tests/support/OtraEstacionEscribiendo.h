#pragma once

#include <QString>

#include <future>
#include <thread>

// Another station writing to the same database file: from a thread and a connection of its own it
// takes the write lock, adds a city and keeps the lock for about two seconds before it commits.
// The constructor returns once the lock is held (or the attempt failed: bloqueoTomado()).
class OtraEstacionEscribiendo {
public:
    static constexpr const char* CiudadPorDefecto = "Ciudad de otra estacion";

    explicit OtraEstacionEscribiendo(const QString& archivo,
                                     const QString& ciudad = QString::fromUtf8(CiudadPorDefecto));
    ~OtraEstacionEscribiendo();
    OtraEstacionEscribiendo(const OtraEstacionEscribiendo&) = delete;
    OtraEstacionEscribiendo& operator=(const OtraEstacionEscribiendo&) = delete;

    bool bloqueoTomado() const { return m_bloqueoTomado; }
    // Waits for the other station to finish; its error, empty when it committed.
    QString terminar();

private:
    void correr(const QString& archivo, const QString& ciudad);

    std::promise<bool> m_tomada;
    std::thread m_hilo;
    bool m_bloqueoTomado = false;
    QString m_error;
};
