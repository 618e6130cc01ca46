#include "Aplicacion.h"

#include "Dialogos.h"
#include "EntregaEventos.h"
#include "ErrorBaseDatos.h"

#include <QDebug>
#include <QFont>
#include <QLocale>

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
    // Dates and numbers as the centre's regional settings show them.
    QLocale::setDefault(QLocale(QLocale::Spanish));
    // The screens were laid out for an 8-point system font.
    QFont fuente = font();
    fuente.setPointSizeF(8.25);
    setFont(fuente);
}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        // What the filters asked to run once this event is delivered runs here (the tooltip's
        // after calls, for one).
        EntregaEventos entrega;
        return entrega.terminar(QApplication::notify(receptor, evento));
    } catch (const ErrorBaseDatos& e) {
        qWarning().noquote() << "Error de la base de datos:" << e.mensaje();
        if (m_dialogos)
            m_dialogos->aviso(activeWindow(),
                              QStringLiteral("Error de la base de datos.\n\n%1").arg(e.mensaje()),
                              Dialogos::Icono::Critico, QStringLiteral("Test de trevimo"));
        return false;
    }
}
