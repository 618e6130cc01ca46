#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// Time as the program reads it. Countdowns read the monotonic milliseconds (they never wrap at
// midnight and never jump with the wall clock); dates written to the database read the calendar.
// Tests pass a fake that they advance by hand.
class Reloj {
public:
    virtual ~Reloj() = default;
    // Milliseconds since some fixed moment; never goes back.
    virtual qint64 milisegundos() const = 0;
    // The local date and time of the calendar.
    virtual QDateTime ahora() const = 0;
    QDate hoy() const { return ahora().date(); }
};

class RelojSistema final : public Reloj {
public:
    RelojSistema() { m_inicio.start(); }
    qint64 milisegundos() const override { return m_inicio.elapsed(); }
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_inicio;
};
