#pragma once

#include <functional>

class De1;

// Runs `accion` each time the embedded engine rolls back a transaction of de1's connection, as the
// rollback ends: what the transaction wrote is undone and the code that asked for it has not gone
// on yet, the first moment another station may take what the transaction held (a person code
// handed out again, say). For as long as it lives. The connection must be an SQLite one (it is
// opened here when it is not yet); `accion` must not use it.
class AlDeshacer {
public:
    AlDeshacer(De1& de1, std::function<void()> accion);
    ~AlDeshacer();
    AlDeshacer(const AlDeshacer&) = delete;
    AlDeshacer& operator=(const AlDeshacer&) = delete;

    bool enganchado() const { return m_base != nullptr; }
    int veces() const { return m_veces; }

private:
    static void alDeshacer(void* yo);

    void* m_base = nullptr; // sqlite3*
    std::function<void()> m_accion;
    int m_veces = 0;
};
