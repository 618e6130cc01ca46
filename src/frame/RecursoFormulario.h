#pragma once

#include <QString>

class Estacion;

// The pictures stored with the forms (panel artwork, icons, pointer): a station may keep its own in
// the program folder; otherwise the installation's. nombre is the bare file name ("EVALUADO.png").
QString RecursoFormulario(const Estacion& estacion, const QString& nombre);
