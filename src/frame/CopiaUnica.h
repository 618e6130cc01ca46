#pragma once

#include <QString>

class Estacion;

// One running copy of the program per program folder: two copies would share the folder's
// hand-off and working files, and one copy's scan would be stored as the other's person's. The
// hold is a lock on the program folder itself, which every user who can use the folder can take
// and nobody can swap or delete under the running copy (a file in it could be); the system drops
// it when the process ends, however it ends, so a copy that died never keeps the next one out.
class CopiaUnica {
public:
    // Tries to take the program folder of `estacion` for this copy.
    explicit CopiaUnica(const Estacion& estacion);
    ~CopiaUnica();
    CopiaUnica(const CopiaUnica&) = delete;
    CopiaUnica& operator=(const CopiaUnica&) = delete;

    // Another running copy holds the program folder: this one must not go on.
    bool ocupada() const { return m_ocupada; }
    // This copy holds the program folder until it is destroyed.
    bool tomada() const { return m_descriptor >= 0; }
    // Neither: the folder could not be opened or locked (missing, not readable by this user, a file
    // system without locks). Nothing is known of other copies, so this one must not go on either;
    // why, in words for the operator, naming the folder.
    QString error() const { return m_error; }

private:
    int m_descriptor = -1;
    bool m_ocupada = false;
    QString m_error;
};
