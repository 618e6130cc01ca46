#pragma once

#include "ArchivoIni.h"
#include "Estacion.h"

#include <QTemporaryDir>

// A station of its own for one test: a temporary root with its drive folders, the program
// folder and the settings file path "C:\Zunderbalk\ZunderbalkEVX.ini" (not created).
class EstacionTemporal {
public:
    explicit EstacionTemporal(const QString& carpetaProgramaWindows = QStringLiteral("C:\\Zunderbalk\\EVX"));

    bool valida() const { return m_dir.isValid(); }
    Estacion& estacion() { return m_estacion; }
    ArchivoIni& ini() { return m_ini; }
    QString raiz() const { return m_dir.path(); }
    // A Windows path of this station, local.
    QString local(const QString& rutaWindows) const { return m_estacion.aLocal(rutaWindows); }
    // Writes a file (folders created) with the given bytes.
    bool escribir(const QString& rutaWindows, const QByteArray& bytes) const;
    QByteArray leer(const QString& rutaWindows) const;
    // Copies the installation's program-folder assets (wap.bin, Anonimo.jpg, the icons...) into the
    // station's program folder, as the demo station holds them.
    bool copiarActivosPrograma() const;

private:
    QTemporaryDir m_dir;
    Estacion m_estacion;
    ArchivoIni m_ini;
};
