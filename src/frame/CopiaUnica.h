#pragma once

#include <QString>

class Estacion;

// One running copy of the program per program folder: two copies would share the folder's
// hand-off and working files, and one copy's scan would be stored as the other's person's. The
// hold is a lock on a file of the program folder that the system drops when the process ends,
// however it ends, so a copy that died never keeps the next one out; the file itself stays.
class CopiaUnica {
public:
    // Tries to take the program folder of `estacion` for this copy.
    explicit CopiaUnica(const Estacion& estacion);
    ~CopiaUnica();
    CopiaUnica(const CopiaUnica&) = delete;
    CopiaUnica& operator=(const CopiaUnica&) = delete;

    // Another running copy holds the program folder: this one must not go on. False also when the
    // lock file cannot be opened or locked at all (no program folder, a file system without locks):
    // nothing is then known of other copies, and the program runs as it did before the lock.
    bool ocupada() const { return m_ocupada; }
    // This copy holds the program folder until it is destroyed.
    bool tomada() const { return m_descriptor >= 0; }

    // The lock file, as the program writes it.
    static QString archivoWindows() { return QStringLiteral("\\Trevimo.lock"); }

private:
    int m_descriptor = -1;
    bool m_ocupada = false;
};
