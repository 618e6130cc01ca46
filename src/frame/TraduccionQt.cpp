#include "TraduccionQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtDebug>

bool CargarTraduccionQt() {
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* traduccion = new QTranslator(QCoreApplication::instance());
    // Named outright: the station's locale may well be C or English, the program is Spanish anyway.
    if (!traduccion->load(QStringLiteral("qtbase_es"), carpeta) ||
        !QCoreApplication::installTranslator(traduccion)) {
        qWarning() << "Sin la traducción de Qt al español en" << carpeta;
        delete traduccion;
        return false;
    }
    return true;
}
