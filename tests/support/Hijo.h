#pragma once

#include <QLatin1String>
#include <QWidget>
#include <QtGlobal>

// A control of a form by its name; a test that reaches for one the form lacks stops at once, naming
// it, rather than failing later on a null pointer.
template <class T> T* hijo(QWidget& w, const char* nombre) {
    T* c = w.findChild<T*>(QLatin1String(nombre));
    if (!c)
        qFatal("no control %s", nombre);
    return c;
}
