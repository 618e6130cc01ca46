#pragma once

#include <QString>
#include <stdexcept>

// A database failure: the statement or connection that failed, in words an operator can read.
// Never carries the password.
class ErrorBaseDatos : public std::runtime_error {
public:
    explicit ErrorBaseDatos(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    // breve: the same failure without the text of the statement that failed, for a question put to
    // the operator; enlacePerdido: the link to the server was lost, and the connection has been
    // closed (the next command opens a new one).
    ErrorBaseDatos(const QString& mensaje, const QString& breve, bool enlacePerdido)
        : std::runtime_error(mensaje.toStdString()), m_breve(breve), m_enlacePerdido(enlacePerdido) {}
    QString mensaje() const { return QString::fromStdString(what()); }
    QString breve() const { return m_breve.isEmpty() ? mensaje() : m_breve; }
    bool enlacePerdido() const { return m_enlacePerdido; }

private:
    QString m_breve;
    bool m_enlacePerdido = false;
};
