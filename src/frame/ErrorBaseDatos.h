#pragma once

#include <QString>
#include <stdexcept>

// A database failure: the statement or connection that failed, in words an operator can read.
// Never carries the password.
class ErrorBaseDatos : public std::runtime_error {
public:
    explicit ErrorBaseDatos(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString mensaje() const { return QString::fromStdString(what()); }
};
