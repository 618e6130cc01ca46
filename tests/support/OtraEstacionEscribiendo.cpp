/*
 * Runs a second SQLite writer on a thread of its own. The constructor starts correr and blocks on
 * a promise until the insert has either taken the lock or failed. terminar or the destructor then
 * joins the thread once the commit is over.
 */
#include "OtraEstacionEscribiendo.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>

OtraEstacionEscribiendo::OtraEstacionEscribiendo(const QString& archivo, const QString& ciudad) {
    // The future is taken before the thread starts, and get() returns only after correr's
    // set_value, which every path of correr reaches exactly once.
    std::future<bool> alTomar = m_tomada.get_future();
    m_hilo = std::thread([this, archivo, ciudad] { correr(archivo, ciudad); });
    m_bloqueoTomado = alTomar.get();
}

OtraEstacionEscribiendo::~OtraEstacionEscribiendo() {
    terminar();
}

QString OtraEstacionEscribiendo::terminar() {
    if (m_hilo.joinable())
        m_hilo.join();
    return m_error;
}

void OtraEstacionEscribiendo::correr(const QString& archivo, const QString& ciudad) {
    // Connection names are process-wide, so each instance takes a number of its own from an atomic
    // counter.
    static QAtomicInt siguiente;
    const QString nombre = QStringLiteral("otraEstacion%1").arg(siguiente.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(archivo);
        QSqlQuery q(db);
        const bool ok =
            db.open() && q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
            q.prepare(QStringLiteral("insert into Ciudades (DescripcionCiudad, Provincia) values (?, 1)"));
        bool insertada = false;
        if (ok) {
            q.addBindValue(ciudad);
            insertada = q.exec();
        }
        if (!insertada)
            m_error = q.lastError().text() + db.lastError().text();
        m_tomada.set_value(insertada);
        if (insertada) {
            // The lock is held about two seconds, then committed.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            if (!q.exec(QStringLiteral("COMMIT")))
                m_error = q.lastError().text();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}
