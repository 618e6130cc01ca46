/*
 * The clock reads a base moment plus the milliseconds the test advanced.
 */
#pragma once

#include "Reloj.h"

// A clock that moves only when the test says so.
class RelojFalso final : public Reloj {
public:
    explicit RelojFalso(QDateTime ahora = QDateTime(QDate(2026, 3, 14), QTime(10, 0)))
        : m_ahora(std::move(ahora)) {}

    qint64 milisegundos() const override { return m_ms; }
    QDateTime ahora() const override { return m_ahora.addMSecs(m_ms); }

    void avanzar(qint64 ms) { m_ms += ms; }
    // Subtracts the time already advanced, so ahora() returns exactly the given moment while
    // milisegundos() keeps its count.
    void fijarFecha(const QDateTime& ahora) { m_ahora = ahora.addMSecs(-m_ms); }

private:
    qint64 m_ms = 0;
    QDateTime m_ahora;
};
