/*
 * Registers a SQLite rollback hook on de1's connection for the object's lifetime, counting each
 * rollback and running the action; the destructor removes the hook.
 */
#include "AlDeshacer.h"

#include "De1.h"

#include <QSqlDriver>

#include <sqlite3.h>

AlDeshacer::AlDeshacer(De1& de1, std::function<void()> accion) : m_accion(std::move(accion)) {
    const QVariant h = de1.C1().driver()->handle();
    // Anything but a live SQLite handle leaves the hook unset, which enganchado() then reports.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return;
    auto* base = *static_cast<sqlite3* const*>(h.constData());
    if (!base)
        return;
    m_base = base;
    sqlite3_rollback_hook(base, &AlDeshacer::alDeshacer, this);
}

AlDeshacer::~AlDeshacer() {
    if (m_base)
        sqlite3_rollback_hook(static_cast<sqlite3*>(m_base), nullptr, nullptr);
}

void AlDeshacer::alDeshacer(void* yo) {
    auto* self = static_cast<AlDeshacer*>(yo);
    ++self->m_veces;
    if (self->m_accion)
        self->m_accion();
}
