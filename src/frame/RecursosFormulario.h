#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

class Estacion;

// The pictures the screens were designed with (panel artwork, icons, pointer, title bars).

// A picture stored with the forms, by file name ("mano.png"): a station may keep its own in the
// program folder; otherwise the installation's.
QString RecursoFormulario(const Estacion& estacion, const QString& nombre);

// The hand pointer of the clickable pictures; the platform's pointing hand when the picture is
// missing.
QCursor CursorMano(const Estacion& estacion);

// The title bar of the dialogs with a backdrop: 1024 x 24 pixels, wider than any of their panels,
// which show its left part.
QImage BarraTituloDialogo();

// The close mark of those dialogs' ImgSalir: 20 x 20 pixels, transparent around it.
QImage MarcaCerrar();
