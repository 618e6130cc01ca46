#pragma once

#include "Aplicacion.h"

#include <QtTest>

// The main of a test that needs the program's own application object: the tooltip's after calls
// run from its notify(), as a failure escaping a handler is shown there.
#define TREVIMO_MAIN_CON_APLICACION(Clase)                                                                   \
    int main(int argc, char** argv) {                                                                        \
        Aplicacion app(argc, argv);                                                                          \
        Clase prueba;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&prueba, argc, argv);                                                            \
    }
