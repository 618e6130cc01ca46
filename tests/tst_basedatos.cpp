/*
 * Exercises the database layer through Qt Test: schema upgrades, reads and writes of the
 * configuration table and items, the fit of a text in a column, recordset navigation, editing and
 * filtering, nested transactions, connection strings and connection failures, the SQL each engine
 * gets, date parsing and script splitting. Most slots build a BaseDemo with schema-only or demo
 * content, act through its data-access object and then check the result with direct queries
 * through valor and contar. Connection slots use a local socket listener that answers only the
 * first exchange and records the login's user and password, so the test can see what the driver
 * sent. Each slot makes its own objects, so no state carries from one slot to the next.
 * Data-driven slots get their rows from the _data function of the same name through QFETCH.
 */
#include "BaseDemo.h"
#include "De1.h"
#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "EstacionTemporal.h"
#include "GuionSql.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

// A stand-in SQL Server on 127.0.0.1 that takes one connection: it answers the client's pre-login
// saying it offers no encryption, then reads what comes next and, when it is a login, decodes its
// user and password. It never lets the login succeed.
class ServidorFalso {
public:
    // Binds to the loopback address with port 0, so the system picks a free port, and reads that
    // port back with getsockname. On any failure it returns early: m_puerto stays 0 and no thread
    // starts, which callers detect with puerto() > 0.
    ServidorFalso() {
        m_escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (m_escucha < 0 || ::bind(m_escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
            ::listen(m_escucha, 1) != 0 ||
            ::getsockname(m_escucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
            return;
        m_puerto = ntohs(dir.sin_port);
        // The thread captures this, so the object must outlive it; both the destructor and
        // terminar join it before anything it writes is read or freed.
        m_hilo = std::thread([this] { atender(); });
    }
    // Joins before closing the listening socket so the thread never polls a closed descriptor; if
    // no client ever connects, the join waits out the 20-second poll in esperar.
    ~ServidorFalso() {
        if (m_hilo.joinable())
            m_hilo.join();
        if (m_escucha >= 0)
            ::close(m_escucha);
    }
    int puerto() const { return m_puerto; }
    // Once the client is done: whether a login came, and what it carried.
    bool terminar() {
        if (m_hilo.joinable())
            m_hilo.join();
        return m_login;
    }
    // Set only when a login packet with a body of at least 48 bytes arrived; otherwise both stay
    // empty.
    QString usuario, password;

private:
    // Waits up to 20 seconds for data or a pending connection on one descriptor; poll returns 1
    // only when that descriptor is ready, so a timeout or an error both give false.
    static bool esperar(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 20000) == 1;
    }
    // Loops because recv may return fewer bytes than asked for; each round waits first, so a
    // silent peer ends the read after the time limit instead of blocking the thread forever. A
    // closed connection (recv returns 0) or an error ends it with false.
    static bool leerTodo(int fd, char* destino, size_t n) {
        while (n > 0) {
            if (!esperar(fd))
                return false;
            const ssize_t r = ::recv(fd, destino, n, 0);
            if (r <= 0)
                return false;
            destino += r;
            n -= size_t(r);
        }
        return true;
    }
    // One packet: its type, its payload.
    static bool paquete(int fd, quint8& tipo, QByteArray& cuerpo) {
        char cabecera[8];
        if (!leerTodo(fd, cabecera, 8))
            return false;
        tipo = quint8(cabecera[0]);
        const int largo = (quint8(cabecera[2]) << 8) | quint8(cabecera[3]);
        cuerpo.resize(largo - 8);
        return largo >= 8 && leerTodo(fd, cuerpo.data(), size_t(cuerpo.size()));
    }
    // Serves exactly one connection: waits for it, expects the first packet to be of the type
    // checked below, sends one reply, then reads one more packet and decodes it when it is a
    // login. It never answers the login; closing the socket is all the client gets. Any mismatch
    // along the way just closes.
    void atender() {
        if (!esperar(m_escucha))
            return;
        const int c = ::accept4(m_escucha, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return;
        quint8 tipo = 0;
        QByteArray cuerpo;
        if (paquete(c, tipo, cuerpo) && tipo == 0x12) {
            // Options VERSION and ENCRYPTION, then their data; encryption 2: not supported.
            const char datos[] = {0x00, 0, 11, 0, 6, 0x01, 0, 17, 0, 1, char(0xFF), 11, 0, 0, 0, 0, 0, 0x02};
            // The reply header is built by hand: two leading bytes, then the big-endian total
            // length, then four more header bytes.
            QByteArray respuesta("\x04\x01", 2);
            // The high length byte is always zero, so the whole reply must stay under 256 bytes.
            respuesta += char(0);
            // The length covers header and payload: datos holds 18 bytes, so this byte is 8 + 18 =
            // 26.
            respuesta += char(8 + sizeof datos);
            respuesta += QByteArray("\x00\x00\x01\x00", 4);
            respuesta += QByteArray(datos, sizeof datos);
            ::send(c, respuesta.constData(), size_t(respuesta.size()), MSG_NOSIGNAL);
            // The 48-byte minimum covers the two four-byte offset/length pairs read at positions
            // 40 and 44, which end at byte 48.
            if (paquete(c, tipo, cuerpo) && tipo == 0x10 && cuerpo.size() >= 48) {
                // Reads a little-endian 16-bit offset and a little-endian 16-bit length in UTF-16
                // units at pos, then takes 2 * length bytes from that offset of the body; mid
                // returns fewer bytes when the body ends first.
                auto campo = [&cuerpo](int pos) {
                    const int desde = quint8(cuerpo[pos]) | (quint8(cuerpo[pos + 1]) << 8);
                    const int n = quint8(cuerpo[pos + 2]) | (quint8(cuerpo[pos + 3]) << 8);
                    return cuerpo.mid(desde, 2 * n);
                };
                // The bytes are read as char16_t units in the machine's byte order; dividing the
                // size by 2 drops an odd trailing byte.
                usuario = QString::fromUtf16(reinterpret_cast<const char16_t*>(campo(40).constData()),
                                             campo(40).size() / 2);
                // Each byte of the password is sent nibble-swapped and XORed with 0xA5.
                QByteArray clave = campo(44);
                // Undoes the scrambling in reverse order, XOR first and then swap; for example a
                // received 0xB3 XORed with 0xA5 gives 0x16, and swapping its halves gives 0x61.
                for (char& b : clave) {
                    const quint8 x = quint8(b) ^ 0xA5;
                    b = char(quint8((x << 4) | (x >> 4)));
                }
                password = QString::fromUtf16(reinterpret_cast<const char16_t*>(clave.constData()),
                                              clave.size() / 2);
                // Set only after both fields are decoded; terminar returns this flag, so a login
                // packet that was too short counts as no login.
                m_login = true;
            }
        }
        ::close(c);
    }

    // -1 means no socket was made; the destructor closes the descriptor only when it is 0 or more.
    int m_escucha = -1;
    // Stays 0 when the constructor failed, which callers treat as the listener being unusable.
    int m_puerto = 0;
    bool m_login = false;
    std::thread m_hilo;
};

// Copies the column names that infoTabla reports, in the order it reports them, so tests can
// compare the exact order of the columns with QCOMPARE.
QStringList columnasDe(BaseDemo& base, const QString& tabla) {
    QStringList nombres;
    const De1::InfoTabla& info = base.de1().infoTabla(tabla);
    for (const QString& c : info.columnas)
        nombres << c;
    return nombres;
}

// Runs f and returns the message of the ErrorBaseDatos it throws; fails the test when it throws none.
template <typename F> QString errorDe(F f) {
    try {
        f();
    } catch (const ErrorBaseDatos& e) {
        return e.mensaje();
    }
    // When f returns normally the result is an empty string: the test fails only through the
    // caller's isEmpty or contains check, and exceptions of any other type pass through untouched.
    return QString();
}

} // namespace

// Each private slot is one test case; a slot ending in _data only declares columns and rows for
// the slot of the same name, which reads them with QFETCH.
class TstBaseDatos : public QObject {
    Q_OBJECT

private slots:
    // Schema upgrade
    void actualizarBase_data();
    void actualizarBase();
    void actualizarBaseCompletaTablasAMedioHacer();
    void actualizarBaseCreaClavesAutonumericas();

    // Configuration table and items
    void leerConfiguracion();
    void leerConfiguracionNuncaFalla();
    void guardarConfiguracion();
    void codigoDeItem();
    void recordsetsGuardadosSonUnaInstantanea();

    // What a text column takes
    void encajeEnColumna_data();
    void encajeEnColumna();

    // Recordset
    void recorridoYPosicion();
    void tiposDeLosValores();
    void buscarHaciaAdelante();
    void agregarYLeerLaClave();
    void modificarUnaFila();
    void joinEscribeSoloLaTablaBase();
    void soloLectura();
    void moverGuardaLosCambios();
    void filtrar();
    void textosEspecialesIdaYVuelta();
    void textosSinDistinguirMayusculas();
    void sentenciasConservadas();

    // Transactions
    void transaccionDeshechaNoDejaNada();
    void transaccionesAnidadas();
    void desconectarEnTransaccionDeshace();

    // Data source
    void cadenaOdbc_data();
    void cadenaOdbc();
    void cifradoOdbc_data();
    void cifradoOdbc();
    void servidorFaltanteFallaConMensajeClaro();
    void archivoSqliteInexistente();
    void servidorInalcanzableNoMuestraLaClave();
    void loginEnServidorFalso_data();
    void loginEnServidorFalso();
    void fraseDeCifradoSoloSiLoRechaza_data();
    void fraseDeCifradoSoloSiLoRechaza();
    void ajustesDelArchivoDeConfiguracion();
    void reconfigurarCierraLosRecordsets();
    void insercionPorMotor_data();
    void insercionPorMotor();
    void esperaDeLasInstruccionesOdbc();
    void fechaDeTexto_data();
    void fechaDeTexto();
    void guionSql();
};

// ---- Schema upgrade -------------------------------------------------------------------------------

void TstBaseDatos::actualizarBase_data() {
    // An invalid QVariant means no row is inserted at all, while a QVariant typed as QString but
    // null inserts a row whose Valor is NULL; the two are separate rows below.
    QTest::addColumn<QVariant>("nivel"); // null: no "DBVersionVantorDesk" row
    QTest::addColumn<bool>("creaGrupos");
    QTest::addColumn<bool>("creaGruposPersonas");
    QTest::addColumn<QString>("nivelFinal");

    // Read together, the rows expect this: no row, a null value, a text without a leading number
    // or any level below 1 creates both tables and stores 2; a level of 1 creates only
    // GruposPersonas and stores 2; a level of 2 or more creates nothing and keeps the stored text
    // exactly as it was. By the rows' own names, 1.5 and 2.5 count as 2 and 0.5 as 0, and both
    // values past 16 bits leave the text untouched.
    QTest::newRow("sin fila") << QVariant() << true << true << "2";
    QTest::newRow("valor nulo") << QVariant(QMetaType::fromType<QString>()) << true << true << "2";
    QTest::newRow("1") << QVariant("1") << false << true << "2";
    QTest::newRow("2") << QVariant("2") << false << false << "2";
    QTest::newRow("3") << QVariant("3") << false << false << "3";
    QTest::newRow("17") << QVariant("17") << false << false << "17";
    QTest::newRow("1.5 redondea a 2") << QVariant("1.5") << false << false << "1.5";
    QTest::newRow("0.5 redondea a 0") << QVariant("0.5") << true << true << "2";
    QTest::newRow("2.5 redondea a 2") << QVariant("2.5") << false << false << "2.5";
    QTest::newRow("1 con texto") << QVariant(" 1 versión") << false << true << "2";
    QTest::newRow("sin número") << QVariant("abc") << true << true << "2";
    QTest::newRow("negativo") << QVariant("-3") << true << true << "2";
    QTest::newRow("más allá de 16 bits") << QVariant("40000") << false << false << "40000";
    QTest::newRow("menos allá de 16 bits") << QVariant("-40000") << false << false << "-40000";
}

void TstBaseDatos::actualizarBase() {
    QFETCH(QVariant, nivel);
    QFETCH(bool, creaGrupos);
    QFETCH(bool, creaGruposPersonas);
    QFETCH(QString, nivelFinal);

    // Schema-only content has neither Grupos nor GruposPersonas, so their presence afterwards
    // shows what the upgrade created.
    BaseDemo base(BaseDemo::Contenido::SoloEsquema);
    // isValid separates the two null cases: only the invalid QVariant skips the insert.
    if (nivel.isValid())
        base.insertar("Configuracion", {{"Item", "DBVersionVantorDesk"}, {"Valor", nivel}});

    ::ActualizarBase(base.de1());

    // Checks both presence and absence: a table the level says is already there must not be
    // created.
    QCOMPARE(base.de1().existeTabla("Grupos"), creaGrupos);
    QCOMPARE(base.de1().existeTabla("GruposPersonas"), creaGruposPersonas);
    if (creaGrupos)
        QCOMPARE(columnasDe(base, "Grupos"),
                 QStringList({"CodigoGrupo", "NroCurso", "Responsable", "Descripcion", "Fecha"}));
    if (creaGruposPersonas)
        QCOMPARE(columnasDe(base, "GruposPersonas"),
                 QStringList({"CodigoGrupoPersona", "Grupo", "Persona", "Remoto"}));
    // Exactly one version row after the run, so the upgrade updates the row it found instead of
    // adding a second one.
    QCOMPARE(base.contar("Configuracion", "Item = 'DBVersionVantorDesk'"), 1);
    QCOMPARE(base.valor("SELECT Valor FROM Configuracion WHERE Item = 'DBVersionVantorDesk'").toString(),
             nivelFinal);
    // The stored level is seen by the next read of this run as well.
    QCOMPARE(LeerConfiguracion(base.de1(), "DBVersionVantorDesk"), nivelFinal);

    // A second run changes nothing more (and does not stop on the tables it made).
    ::ActualizarBase(base.de1());
    // The second run must not throw on tables it made itself, and must leave the same tables in
    // place.
    QCOMPARE(base.de1().existeTabla("Grupos"), creaGrupos);
}

void TstBaseDatos::actualizarBaseCompletaTablasAMedioHacer() {
    // An earlier upgrade stopped after creating Grupos and two of its columns, and GruposPersonas
    // with part of its columns; the level was never stored.
    BaseDemo base(BaseDemo::Contenido::Demo);
    // Builds the half-made state by script, including a row in Grupos; the later check on that row
    // shows that the upgrade adds the missing columns instead of dropping and recreating the
    // table.
    base.ejecutarSql("Create table Grupos (CodigoGrupo INTEGER PRIMARY KEY AUTOINCREMENT);"
                     "ALTER TABLE Grupos ADD NroCurso nVarChar(20) COLLATE NOCASE;"
                     "INSERT INTO Grupos (CodigoGrupo, NroCurso) VALUES (50, 'C-9');"
                     "Create table GruposPersonas (CodigoGrupoPersona INTEGER PRIMARY KEY AUTOINCREMENT);"
                     "ALTER TABLE GruposPersonas ADD Grupo Int;");

    ::ActualizarBase(base.de1());

    // The added columns come after the existing ones in the listed order, so the table ends up
    // with the same layout as one created whole.
    QCOMPARE(columnasDe(base, "Grupos"),
             QStringList({"CodigoGrupo", "NroCurso", "Responsable", "Descripcion", "Fecha"}));
    QCOMPARE(columnasDe(base, "GruposPersonas"),
             QStringList({"CodigoGrupoPersona", "Grupo", "Persona", "Remoto"}));
    QCOMPARE(base.valor("SELECT NroCurso FROM Grupos").toString(), QString("C-9"));
    QCOMPARE(LeerConfiguracion(base.de1(), "DBVersionVantorDesk"), QString("2"));

    // The completed tables take the demo groups.
    base.ejecutarArchivo("demo-grupos.sql");
    QCOMPARE(base.contar("GruposPersonas", "Grupo = ?", {1}), 5);

    // Complete tables with the level row lost: the upgrade runs again and keeps every row.
    base.ejecutarSql("DELETE FROM Configuracion WHERE Item = 'DBVersionVantorDesk'");
    // A second object of the same class on the same server text and station reads the level
    // straight from the database, without anything kept by the first object.
    De1 otraVez;
    otraVez.configurar(BaseDemo::servidor(), QString(), base.estacionTemporal()->estacion());
    ::ActualizarBase(otraVez);
    // 9 members and 3 groups are the counts left by the demo script, so the repeated upgrade
    // neither drops nor duplicates rows in complete tables.
    QCOMPARE(base.contar("GruposPersonas"), 9);
    QCOMPARE(base.contar("Grupos"), 3);
    QCOMPARE(LeerConfiguracion(otraVez, "DBVersionVantorDesk"), QString("2"));
}

void TstBaseDatos::actualizarBaseCreaClavesAutonumericas() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    ::ActualizarBase(base.de1());
    Recordset& rs = base.de1().rsGrupos;
    // CodigoGrupo 0 matches no row, so this opens an empty recordset used only to add rows.
    rs.abrir("Select * From Grupos where CodigoGrupo = 0");
    for (int i = 0; i < 2; ++i) {
        rs.agregarNuevo();
        rs.fijar("NroCurso", QString("C-%1").arg(i));
        rs.fijar("Responsable", 1);
        rs.fijar("Fecha", QDate(2024, 5, 6));
        rs.actualizar();
        // Keys 1 and 2 show that the key column the upgrade creates is assigned by the database,
        // starting at 1 in a new table.
        QCOMPARE(rs.campo("CodigoGrupo").toInt(), i + 1);
    }
    rs.cerrar();
    // A QDate stored through fijar comes back from a direct query as a QDateTime at midnight.
    QCOMPARE(base.valor("SELECT Fecha FROM Grupos WHERE CodigoGrupo = 2").toDateTime(),
             QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    // Like the server, the new text columns compare without regard to case.
    QCOMPARE(base.contar("Grupos", "NroCurso = ?", {"c-1"}), 1);
}

// ---- Configuration table and items ---------------------------------------------------------------

void TstBaseDatos::leerConfiguracion() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    // A typed null QString stores SQL NULL; the lookup on it must give an empty string, just like
    // a missing item.
    base.insertar("Configuracion", {{"Item", "Nulo"}, {"Valor", QVariant(QMetaType::fromType<QString>())}});
    base.insertar("Configuracion", {{"Item", "Comilla'Item"}, {"Valor", "con ' comilla"}});

    // An empty name returns an empty string without opening the configuration recordset, which the
    // next line checks.
    QCOMPARE(LeerConfiguracion(de1, ""), QString());
    QVERIFY2(!de1.rsConfiguracion.abierto(), "an empty name must not open the recordset");
    QCOMPARE(LeerConfiguracion(de1, "PrefijoExamenCons"), QString("A-"));
    QVERIFY(de1.rsConfiguracion.abierto());
    // The stored value keeps its leading blank: values come back untrimmed.
    QCOMPARE(LeerConfiguracion(de1, "TxtNroExamenCons"), QString(" 0"));
    QCOMPARE(LeerConfiguracion(de1, "prefijoexamencons"), QString("A-")); // the server's comparison
    QCOMPARE(LeerConfiguracion(de1, "NoExiste"), QString());
    QCOMPARE(LeerConfiguracion(de1, "Nulo"), QString());
    // A quote in the item name is matched as a plain value, not as part of the SQL text.
    QCOMPARE(LeerConfiguracion(de1, "Comilla'Item"), QString("con ' comilla"));
}

// Each block covers one way the lookup can have no database to read, and each must give an empty
// string instead of throwing.
void TstBaseDatos::leerConfiguracionNuncaFalla() {
    EstacionTemporal est;
    {
        De1 sinConfigurar;
        QCOMPARE(LeerConfiguracion(sinConfigurar, "ChkEFoto"), QString());
    }
    {
        De1 sinServidor;
        // "ERROR" as server text, with a password.
        sinServidor.configurar("ERROR", "x", est.estacion());
        QCOMPARE(LeerConfiguracion(sinServidor, "ChkEFoto"), QString());
    }
    {
        // A database without the configuration table.
        BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
        base.ejecutarSql("DROP TABLE Configuracion");
        // The missing table gives an empty answer, and the lookup after the table is recreated
        // must still succeed.
        QCOMPARE(LeerConfiguracion(base.de1(), "ChkEFoto"), QString());
        // A connection closed after the recordset was kept open: the snapshot still answers.
        base.ejecutarSql("CREATE TABLE Configuracion (Item nVarChar(50) COLLATE NOCASE, Valor nVarChar(255));"
                         "INSERT INTO Configuracion VALUES ('ChkEFoto', '1')");
        QCOMPARE(LeerConfiguracion(base.de1(), "ChkEFoto"), QString("1"));
        // After disconnecting, the same name is answered from the recordset kept open before, and
        // the lookup does not reconnect.
        base.de1().desconectar();
        QCOMPARE(LeerConfiguracion(base.de1(), "ChkEFoto"), QString("1"));
        QVERIFY(!base.de1().conectado());
    }
}

void TstBaseDatos::guardarConfiguracion() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    const int filas = base.contar("Configuracion");

    // An empty name writes nothing and does not open the recordset.
    GuardarConfiguracion(de1, "", "x");
    QCOMPARE(base.contar("Configuracion"), filas);
    QVERIFY(!de1.rsConfiguracion.abierto());

    // An existing item is updated in place: the row count stays the same and the leading blank is
    // kept.
    GuardarConfiguracion(de1, "TxtNroExamenCons", " 42");
    QCOMPARE(base.contar("Configuracion"), filas);
    QCOMPARE(base.valor("SELECT Valor FROM Configuracion WHERE Item = 'TxtNroExamenCons'").toString(),
             QString(" 42"));
    QCOMPARE(LeerConfiguracion(de1, "TxtNroExamenCons"), QString(" 42"));

    // LIKE wildcards and quotes in both name and value are stored literally and add exactly one
    // row.
    GuardarConfiguracion(de1, "Nuevo'Item", "50% _de_ 'todo'");
    QCOMPARE(base.contar("Configuracion"), filas + 1);
    QCOMPARE(base.valor("SELECT Valor FROM Configuracion WHERE Item = ?", {"Nuevo'Item"}).toString(),
             QString("50% _de_ 'todo'"));
    // Writing the same name again updates that row instead of adding another one.
    GuardarConfiguracion(de1, "Nuevo'Item", "otro");
    QCOMPARE(base.contar("Configuracion"), filas + 1);
    QCOMPARE(LeerConfiguracion(de1, "Nuevo'Item"), QString("otro"));
}

void TstBaseDatos::codigoDeItem() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    // The match ignores case, so both spellings give the code of the same demo row.
    QCOMPARE(CodigoDeItem(de1, "Porcentaje de Respuestas"), 1);
    QCOMPARE(CodigoDeItem(de1, "porcentaje de respuestas"), 1);

    // An unknown description adds a row to Items (1 row becomes 2) and returns its new code;
    // asking again gives that code without adding another row.
    const int nuevo = CodigoDeItem(de1, "Tiempo 'medio'");
    QCOMPARE(base.contar("Items"), 2);
    QCOMPARE(base.valor("SELECT CodigoItem FROM Items WHERE DescripcionItem = ?", {"Tiempo 'medio'"}).toInt(),
             nuevo);
    QVERIFY(nuevo != 1);
    QCOMPARE(CodigoDeItem(de1, "Tiempo 'medio'"), nuevo);
    QCOMPARE(base.contar("Items"), 2);

    // An empty description is searched like any other.
    const int vacio = CodigoDeItem(de1, "");
    QCOMPARE(CodigoDeItem(de1, ""), vacio);
    QCOMPARE(base.contar("Items"), 3);
}

void TstBaseDatos::recordsetsGuardadosSonUnaInstantanea() {
    EstacionTemporal est;
    BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    // These first reads keep the configuration and Items recordsets open for the rest of the slot.
    QCOMPARE(LeerConfiguracion(de1, "ChkEFoto"), QString("0"));
    QCOMPARE(CodigoDeItem(de1, "Porcentaje de Respuestas"), 1);

    // Another program on the same database, through a connection of its own.
    De1 otro;
    otro.configurar(BaseDemo::servidor(), QString(), est.estacion());
    otro.ejecutar("UPDATE Configuracion SET Valor = '1' WHERE Item = 'ChkEFoto'");
    otro.ejecutar("INSERT INTO Configuracion (Item, Valor) VALUES ('Agregado', 'si')");

    // The other program's update and insert are not seen, because answers come from the recordsets
    // read earlier.
    QCOMPARE(LeerConfiguracion(de1, "ChkEFoto"), QString("0"));
    QCOMPARE(LeerConfiguracion(de1, "Agregado"), QString());
    // Rows written through this run are seen.
    GuardarConfiguracion(de1, "ChkEFirma", "1");
    QCOMPARE(LeerConfiguracion(de1, "ChkEFirma"), QString("1"));

    // Writing over a row that the other program changed meanwhile does not overwrite it.
    const QString error = errorDe([&] { GuardarConfiguracion(de1, "ChkEFoto", "2"); });
    QVERIFY2(error.contains("otro programa"), qPrintable(error));
    QCOMPARE(otro.valor("SELECT Valor FROM Configuracion WHERE Item = 'ChkEFoto'").toString(), QString("1"));

    // The refused write does not stay pending in the kept recordset: every later lookup would
    // move off the row, send it again and fail, for the rest of the run.
    QVERIFY(!de1.rsConfiguracion.hayCambios());
    QCOMPARE(LeerConfiguracion(de1, "PrefijoExamenCons"), QString("A-"));
    QCOMPARE(LeerConfiguracion(de1, "ChkEFoto"), QString("0"));
    GuardarConfiguracion(de1, "ChkEFirma", "0");
    QCOMPARE(otro.valor("SELECT Valor FROM Configuracion WHERE Item = 'ChkEFirma'").toString(), QString("0"));
    QCOMPARE(otro.valor("SELECT Valor FROM Configuracion WHERE Item = 'ChkEFoto'").toString(), QString("1"));

    // An add-new the database refuses, in both kept recordsets.
    otro.ejecutar("CREATE TRIGGER sin_items BEFORE INSERT ON Items BEGIN SELECT RAISE(ABORT, 'lleno'); END");
    otro.ejecutar(
        "CREATE TRIGGER sin_conf BEFORE INSERT ON Configuracion BEGIN SELECT RAISE(ABORT, 'lleno'); "
        "END");
    const int items = base.contar("Items");
    // Remembers the kept Items recordset's row count, so the check below shows that the failed add
    // leaves no row in the snapshot.
    const int filasItems = de1.rsItems.cantidad();
    QVERIFY(errorDe([&] { CodigoDeItem(de1, "Tiempo medio"); }).contains("lleno"));
    QVERIFY(errorDe([&] { GuardarConfiguracion(de1, "Nueva", "x"); }).contains("lleno"));
    QCOMPARE(de1.rsItems.cantidad(), filasItems);
    // Existing codes and values are still answered after both failures.
    QCOMPARE(CodigoDeItem(de1, "Porcentaje de Respuestas"), 1);
    QCOMPARE(LeerConfiguracion(de1, "Nueva"), QString());
    QCOMPARE(LeerConfiguracion(de1, "PrefijoExamenCons"), QString("A-"));

    otro.ejecutar("DROP TRIGGER sin_items");
    otro.ejecutar("DROP TRIGGER sin_conf");
    // With the triggers gone, the same description is added once and then found: the earlier
    // failure did not leave a stale row in the way.
    const int nuevo = CodigoDeItem(de1, "Tiempo medio");
    QCOMPARE(base.contar("Items"), items + 1);
    QCOMPARE(CodigoDeItem(de1, "Tiempo medio"), nuevo);
    GuardarConfiguracion(de1, "Nueva", "x");
    QCOMPARE(LeerConfiguracion(de1, "Nueva"), QString("x"));
}

// ---- What a text column takes --------------------------------------------------------------------

void TstBaseDatos::encajeEnColumna_data() {
    // 0 means no limit, as the "sin límite" rows show.
    QTest::addColumn<int>("ancho");
    // 0 is a Unicode column that counts UTF-16 units; any other number is a code page whose width
    // counts bytes.
    QTest::addColumn<int>("pagina");
    // The text to fit.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("motivo"); // empty: it fits

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
    // Ten UTF-16 units fit a width of 10, and the same text fails at 9.
    QTest::newRow("Unicode al ancho") << 10 << 0 << QStringLiteral("Ñuñoa Łódź") << QString();
    QTest::newRow("Unicode uno de más")
        << 9 << 0 << QStringLiteral("Ñuñoa Łódź") << QStringLiteral("admite hasta 9 caracteres");
    // The pair is two UTF-16 units, so it is one too many for a width of 1.
    QTest::newRow("Unicode, un par cuenta dos")
        << 1 << 0 << emoji << QStringLiteral("admite hasta 1 caracteres");
    QTest::newRow("Unicode sin límite") << 0 << 0 << QString(9000, u'ł') << QString();
    QTest::newRow("1252 español") << 10 << 1252 << QStringLiteral("Peña Núñez") << QString();
    // €, Š and Œ are in code page 1252 though not in Latin-1, and must be accepted.
    QTest::newRow("1252 sus letras fuera de Latin-1")
        << 0 << 1252 << QStringLiteral("€ Šárka Œ") << QString();
    QTest::newRow("1252 una letra que no tiene")
        << 0 << 1252 << QStringLiteral("Łukasz") << QStringLiteral("no admite el carácter \"Ł\"");
    // The width 3 is far too small, yet the message names the first character the page lacks: the
    // character check comes before the width check.
    QTest::newRow("1252 la primera que no tiene")
        << 3 << 1252 << QStringLiteral("Ana Ștefan Łukasz") << QStringLiteral("no admite el carácter \"Ș\"");
    // A character outside the page that needs a surrogate pair is named whole, not as half a pair.
    QTest::newRow("1252 un par entero") << 0 << 1252 << QStringLiteral("a") + emoji
                                        << QStringLiteral("no admite el carácter \"%1\"").arg(emoji);
    // An invisible character is named along with its U+ code, so the message still shows it.
    QTest::newRow("1252 lo que no se ve, con su código")
        << 0 << 1252 << QStringLiteral("a\u200Bb")
        << QStringLiteral("no admite el carácter \"\u200B\" (U+200B)");
    QTest::newRow("1252 uno de más") << 4 << 1252 << QStringLiteral("Peñas")
                                     << QStringLiteral("admite hasta 4 caracteres");
    QTest::newRow("1252 sin límite") << 0 << 1252 << QString(9000, u'ñ') << QString();
    // Widths of a code page are its bytes.
    QTest::newRow("932 dos bytes por letra")
        << 3 << 932 << QStringLiteral("日本") << QStringLiteral("admite hasta 3 caracteres");
    QTest::newRow("932 al ancho") << 4 << 932 << QStringLiteral("日本") << QString();
    // In UTF-8, ñ takes two bytes and a one, so "ñañ" is 5 bytes against a width of 3.
    QTest::newRow("UTF-8") << 3 << 65001 << QStringLiteral("ñañ")
                           << QStringLiteral("admite hasta 3 caracteres");
    // An unknown page accepts plain ASCII and refuses any other letter.
    QTest::newRow("página desconocida, ASCII") << 0 << 99999 << QStringLiteral("Pena") << QString();
    QTest::newRow("página desconocida, otra letra")
        << 0 << 99999 << QStringLiteral("Peña") << QStringLiteral("no admite el carácter \"ñ\"");
}

// The one rule every save asks before it writes a text: the width in what the column counts, and
// in a code-page column every letter in the page.
void TstBaseDatos::encajeEnColumna() {
    QFETCH(int, ancho);
    QFETCH(int, pagina);
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    // encaje returns an object that converts to true when the text fits; motivo is then empty, and
    // otherwise it holds the refusal message.
    const ColumnaTexto::Encaje e = ColumnaTexto(ancho, pagina).encaje(texto);
    QCOMPARE(bool(e), motivo.isEmpty());
    QCOMPARE(e.motivo(), motivo);
}

// ---- Recordset ------------------------------------------------------------------------------------

void TstBaseDatos::recorridoYPosicion() {
    // Positions run from 1 to cantidad; 0 means no current row, at either end or on an empty
    // result.
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsPersonas;
    QVERIFY(!rs.abierto());
    rs.abrir("Select * From Personas order by CodigoPersona");
    QCOMPARE(rs.cantidad(), 12);
    QCOMPARE(rs.posicion(), 1);
    QVERIFY(!rs.bof() && !rs.eof());
    int vistas = 0;
    while (!rs.eof()) {
        ++vistas;
        QCOMPARE(rs.campo("CodigoPersona").toInt(), vistas);
        QCOMPARE(rs.posicion(), vistas);
        rs.moverSiguiente();
    }
    QCOMPARE(vistas, 12);
    // Moving past the last row leaves position 0, and then both another move forward and a field
    // read throw.
    QCOMPARE(rs.posicion(), 0);
    QVERIFY(!errorDe([&] { rs.moverSiguiente(); }).isEmpty());
    QVERIFY(!errorDe([&] { rs.campo("NombrePersona"); }).isEmpty());
    // moverA takes the same 1-based position, so position 5 holds code 5 in this ordered query.
    rs.moverA(5);
    QCOMPARE(rs.campo("CodigoPersona").toInt(), 5);
    rs.moverAnterior();
    QCOMPARE(rs.posicion(), 4);
    rs.moverUltimo();
    QCOMPARE(rs.posicion(), 12);
    rs.moverPrimero();
    // Moving back from the first row sets BOF only; EOF stays false.
    rs.moverAnterior();
    QVERIFY(rs.bof() && !rs.eof());
    QVERIFY(!errorDe([&] { rs.campo("NoExiste"); }).isEmpty());

    // An empty result sets both flags and leaves position 0.
    rs.abrir("Select * From Personas where CodigoPersona = ?", {999});
    QCOMPARE(rs.cantidad(), 0);
    QVERIFY(rs.eof() && rs.bof());
    QCOMPARE(rs.posicion(), 0);
    rs.cerrar();
    QVERIFY(!rs.abierto());
}

void TstBaseDatos::tiposDeLosValores() {
    BaseDemo base(BaseDemo::Contenido::DemoConGrupos);
    De1& de1 = base.de1();
    de1.rsPersonas.abrir("select * from personas where codigopersona = ?", {8});
    const QVariant nac = de1.rsPersonas.campo("FechaNac");
    // Dates come back typed as QDateTime and keys as int, whatever the engine keeps on disk.
    QCOMPARE(nac.typeId(), QMetaType::QDateTime);
    QCOMPARE(nac.toDateTime(), QDateTime(QDate(2000, 2, 29), QTime(0, 0)));
    QCOMPARE(de1.rsPersonas.campo("CodigoPersona").typeId(), QMetaType::Int);
    QVERIFY(de1.rsPersonas.esNulo("Huella"));
    de1.rsPersonas.cerrar();

    de1.rsExamenes.abrir("Select * From Examenes where TipoExamen='T'");
    // Flag columns come back as bool.
    QCOMPARE(de1.rsExamenes.campo("Disponible"), QVariant(true));
    de1.rsExamenes.cerrar();

    de1.rsRespuestas.abrir("select * from respuestas where Pregunta = ? order by orden", {3});
    QCOMPARE(de1.rsRespuestas.campo("Correcta"), QVariant(false));
    de1.rsRespuestas.moverA(3);
    QCOMPARE(de1.rsRespuestas.campo("Correcta"), QVariant(true));
    de1.rsRespuestas.cerrar();

    de1.rsPreguntas.abrir("select * from preguntas where Valoracion = ? order by orden", {1});
    QVERIFY(de1.rsPreguntas.esNulo("Foto"));
    de1.rsPreguntas.moverA(3);
    const QByteArray foto = de1.rsPreguntas.campo("Foto").toByteArray();
    // The stored picture comes back as the same bytes: a BMP header and a 4×4 image that QImage
    // can read.
    QVERIFY(foto.startsWith("BM"));
    QVERIFY(QImage::fromData(foto).size() == QSize(4, 4));
    de1.rsPreguntas.cerrar();

    de1.rsMaxCodigoExamen.abrir();
    // The maximum exam code in the demo is 1; after deleting every exam, MAX over no rows is null,
    // not 0.
    QCOMPARE(de1.rsMaxCodigoExamen.campo("Max").toInt(), 1);
    de1.rsMaxCodigoExamen.cerrar();
    base.ejecutarSql("DELETE FROM Examenes");
    de1.rsMaxCodigoExamen.abrir();
    QVERIFY(de1.rsMaxCodigoExamen.esNulo("Max"));
    de1.rsMaxCodigoExamen.cerrar();

    // A date and a flag written through a recordset come back as they went.
    Recordset& gr = de1.rsGrupos;
    gr.abrir("select * from grupos where CodigoGrupo = ?", {1});
    // Seconds are part of the value, so the write and the later read must keep them.
    const QDateTime cuando(QDate(2024, 7, 1), QTime(8, 30, 15));
    gr.fijar("Fecha", cuando);
    gr.actualizar();
    gr.cerrar();
    gr.abrir("select * from grupos where CodigoGrupo = ?", {1});
    QCOMPARE(gr.campo("Fecha").toDateTime(), cuando);
    gr.cerrar();
}

// buscar looks forward from the current row, the current row included; text matches ignore case
// but must be whole, and a failed search leaves the recordset at EOF.
void TstBaseDatos::buscarHaciaAdelante() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsCiudades;
    rs.abrir("Select * From Ciudades order by CodigoCiudad");
    QVERIFY(rs.buscar("DescripcionCiudad", "rosario"));
    QCOMPARE(rs.campo("CodigoCiudad").toInt(), 2);
    QVERIFY(rs.buscar("DescripcionCiudad", "ROSARIO")); // the current row is included
    QCOMPARE(rs.posicion(), 2);
    // Córdoba comes before Rosario in code order, so searching forward from Rosario's row finds
    // nothing.
    QVERIFY(!rs.buscar("DescripcionCiudad", "córdoba")); // behind the current row
    QVERIFY(rs.eof());
    QVERIFY(!rs.buscar("DescripcionCiudad", "Rosario")); // from EOF
    rs.moverPrimero();
    QVERIFY(rs.buscar("DescripcionCiudad", "córdoba"));
    QCOMPARE(rs.posicion(), 1);
    QVERIFY(rs.buscar("CodigoCiudad", 4));
    QCOMPARE(rs.campo("DescripcionCiudad").toString(), QString("San Miguel de Tucumán"));
    rs.moverPrimero();
    // The text "5" matches the integer key 5: the value is compared loosely.
    QVERIFY(rs.buscar("CodigoCiudad", "5"));
    QCOMPARE(rs.campo("DescripcionCiudad").toString(), QString("La Plata"));
    rs.moverPrimero();
    QVERIFY(!rs.buscar("DescripcionCiudad", "La Plat"));
    // A null value matches no row.
    QVERIFY(!rs.buscar("DescripcionCiudad", QVariant()));
    rs.cerrar();
}

void TstBaseDatos::agregarYLeerLaClave() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsCiudades;
    rs.abrir("Select * From Ciudades");
    const int antes = rs.cantidad();
    // The new row goes at the end: count and position both become antes + 1, and its key stays
    // null until actualizar.
    rs.agregarNuevo();
    QCOMPARE(rs.cantidad(), antes + 1);
    QCOMPARE(rs.posicion(), antes + 1);
    QVERIFY(rs.esNulo("CodigoCiudad"));
    rs.fijar("DescripcionCiudad", "Villa María");
    rs.fijar("Provincia", 1);
    rs.actualizar();
    // After actualizar the key the database assigned is read back into the row, and it equals the
    // table's new maximum.
    const int codigo = rs.campo("CodigoCiudad").toInt();
    QCOMPARE(codigo, base.valor("SELECT MAX(CodigoCiudad) FROM Ciudades").toInt());
    QCOMPARE(base.valor("SELECT DescripcionCiudad FROM Ciudades WHERE CodigoCiudad = ?", {codigo}).toString(),
             QString("Villa María"));
    // Two rows added one after the other get their own keys.
    rs.agregarNuevo();
    rs.fijar("DescripcionCiudad", "Río Cuarto");
    rs.actualizar();
    // Two adds in a row get consecutive keys, so each save reads its own key.
    QCOMPARE(rs.campo("CodigoCiudad").toInt(), codigo + 1);
    // The added rows stay in the snapshot and are found there.
    rs.moverPrimero();
    QVERIFY(rs.buscar("DescripcionCiudad", "villa maría"));
    QCOMPARE(rs.campo("CodigoCiudad").toInt(), codigo);
    rs.cerrar();

    // A row whose key is not assigned by the database (the exam code is computed).
    Recordset& ex = base.de1().rsExamenes;
    ex.abrir("Select * From Examenes");
    ex.agregarNuevo();
    // Here the key is given by the caller; the value set is what stays.
    ex.fijar("CodigoExamen", 2);
    ex.fijar("DescripcionExamen", "Segundo");
    ex.fijar("Disponible", true);
    ex.actualizar();
    QCOMPARE(ex.campo("CodigoExamen").toInt(), 2);
    QCOMPARE(ex.campo("Disponible"), QVariant(true));
    ex.cerrar();
    QCOMPARE(base.contar("Examenes", "Disponible = 1"), 2);

    // A question with its picture: the bytes stay as written and the key comes back.
    const QByteArray foto = QByteArray("BM") + QByteArray(64, '\0') + QByteArray("\xff\x01'", 3);
    Recordset& pr = base.de1().rsPreguntas;
    pr.abrir("select * from preguntas");
    pr.agregarNuevo();
    pr.fijar("Pregunta", "¿Con foto?");
    pr.fijar("Valoracion", 2);
    pr.fijar("Foto", foto);
    pr.actualizar();
    const int pregunta = pr.campo("CodigoPregunta").toInt();
    // The test expects the next key after the demo's questions, 6.
    QCOMPARE(pregunta, 6);
    QCOMPARE(pr.campo("Foto").toByteArray(), foto);
    pr.cerrar();
    QCOMPARE(base.valor("SELECT Foto FROM Preguntas WHERE CodigoPregunta = ?", {pregunta}).toByteArray(),
             foto);
}

void TstBaseDatos::modificarUnaFila() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsPersonas;
    rs.abrir("select * from personas where codigopersona = ?", {3});
    rs.fijar("Domicilio", "Nueva 1");
    // A typed null QDateTime writes SQL NULL to the date column.
    rs.fijar("FechaNac", QVariant(QMetaType::fromType<QDateTime>()));
    QVERIFY(rs.hayCambios());
    rs.actualizar();
    // actualizar clears the pending changes.
    QVERIFY(!rs.hayCambios());
    rs.cerrar();
    QCOMPARE(base.valor("SELECT Domicilio FROM Personas WHERE CodigoPersona = 3").toString(),
             QString("Nueva 1"));
    QVERIFY(base.valor("SELECT FechaNac FROM Personas WHERE CodigoPersona = 3").isNull());
    QCOMPARE(base.valor("SELECT Domicilio FROM Personas WHERE CodigoPersona = 4").toString(),
             QString("Mitre 77"));
    // The column that was not set keeps its value: only changed columns are written, and only to
    // row 3.
    QCOMPARE(base.valor("SELECT NombrePersona FROM Personas WHERE CodigoPersona = 3").toString(),
             QString("Castro Pablo"));

    // A table without a key: the row is found by its values; only that row changes.
    base.insertar("Resultados", {{"DetalleExamen", 1}, {"Item", 1}, {"Resultado", "Aprobado"}, {"Valor", 4}});
    base.insertar("Resultados", {{"DetalleExamen", 2}, {"Item", 1}, {"Resultado", "Aprobado"}, {"Valor", 5}});
    Recordset& res = base.de1().rsResultados;
    res.abrir();
    QVERIFY(res.buscar("DetalleExamen", 2));
    res.fijar("Resultado", "Reprobado");
    res.actualizar();
    res.cerrar();
    QCOMPARE(base.contar("Resultados", "Resultado = 'Reprobado'"), 1);
    QCOMPARE(base.contar("Resultados", "Resultado = 'Reprobado' AND DetalleExamen = 2"), 1);
}

void TstBaseDatos::joinEscribeSoloLaTablaBase() {
    BaseDemo base(BaseDemo::Contenido::DemoConGrupos);
    De1& de1 = base.de1();
    const QString miembros = "Select * From GruposPersonas INNER JOIN Personas on GruposPErsonas.Persona = "
                             "Personas.CodigoPersona Where Grupo = ?";
    Recordset& rs = de1.rsGruposPersonas;
    rs.abrir(miembros, {2});
    QCOMPARE(rs.cantidad(), 4);
    QVERIFY(rs.buscar("Persona", 6));
    QVERIFY(rs.esNulo("Remoto"));
    // A join column from Personas is set too; the checks below show that only the GruposPersonas
    // column reaches the database.
    rs.fijar("Remoto", 7);
    rs.fijar("NombrePersona", "No Debe Escribirse");
    rs.actualizar();
    // A new member through the join: only GruposPersonas gets a row.
    rs.agregarNuevo();
    rs.fijar("Grupo", 2);
    rs.fijar("Persona", 12);
    rs.fijar("Remoto", 9);
    rs.actualizar();
    const int nuevo = rs.campo("CodigoGrupoPersona").toInt();
    // The test expects a key above the 9 rows the table already holds.
    QVERIFY(nuevo > 9);
    rs.cerrar();

    QCOMPARE(base.valor("SELECT Remoto FROM GruposPersonas WHERE Grupo = 2 AND Persona = 6").toInt(), 7);
    QCOMPARE(base.valor("SELECT NombrePersona FROM Personas WHERE CodigoPersona = 6").toString(),
             QString("Fernández Ana"));
    QCOMPARE(base.contar("Personas"), 12);
    QCOMPARE(base.valor("SELECT Persona FROM GruposPersonas WHERE CodigoGrupoPersona = ?", {nuevo}).toInt(),
             12);
    // Reopening the join shows the new member with the joined person's name, though that column
    // was never written.
    rs.abrir(miembros, {2});
    QCOMPARE(rs.cantidad(), 5);
    QVERIFY(rs.buscar("CodigoGrupoPersona", nuevo));
    QCOMPARE(rs.campo("NombrePersona").toString(), QString("Núñez Patricia"));
    rs.cerrar();

    // The group join: a new group written to Grupos, its responsible's columns left alone.
    Recordset& gr = de1.rsGrupos;
    gr.abrir(
        "Select * From Grupos INNER JOIN Responsables on Grupos.Responsable = Responsables.CodigoResponsable "
        "where CodigoGrupo = ?",
        {0});
    gr.agregarNuevo();
    gr.fijar("NroCurso", "C-200");
    gr.fijar("Responsable", 2);
    gr.fijar("Descripcion", "Noche");
    gr.fijar("Fecha", QDate(2024, 9, 1));
    gr.actualizar();
    const int grupo = gr.campo("CodigoGrupo").toInt();
    QCOMPARE(grupo, 3);
    gr.cerrar();
    // Responsables keeps its 2 rows: nothing is written to the joined table.
    QCOMPARE(base.contar("Responsables"), 2);
    gr.abrir(
        "Select * From Grupos INNER JOIN Responsables on Grupos.Responsable = Responsables.CodigoResponsable "
        "order by CodigoGrupo DESC");
    QCOMPARE(gr.campo("CodigoGrupo").toInt(), 3);
    QCOMPARE(gr.campo("NombreResponsable").toString(), QString("Raúl Peña"));
    gr.cerrar();
}

void TstBaseDatos::soloLectura() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsMaxCodigoExamen;
    rs.abrir();
    // A recordset of this kind refuses to add a row; fijar itself does not throw, but the
    // actualizar that would save it does.
    QVERIFY(!errorDe([&] { rs.agregarNuevo(); }).isEmpty());
    rs.fijar("Max", 5);
    QVERIFY(!errorDe([&] { rs.actualizar(); }).isEmpty());
    rs.cerrar();
    QCOMPARE(base.contar("Examenes"), 1);

    // A query that brings none of its base table's columns (here: Grupos before the upgrade)
    // cannot save, and says so.
    Recordset& gr = base.de1().rsGrupos;
    // A constant column shares a name with a Grupos column but comes from no table, so the save
    // has no table to write to and must throw.
    gr.abrir("select 'C-1' as NroCurso");
    gr.fijar("NroCurso", "C-2");
    QVERIFY(!errorDe([&] { gr.actualizar(); }).isEmpty());
    gr.cerrar();
}

void TstBaseDatos::moverGuardaLosCambios() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    Recordset& rs = base.de1().rsCiudades;
    rs.abrir("Select * From Ciudades order by CodigoCiudad");
    // Setting a field and moving saves the change; setting and then cancelarCambios restores the
    // value read, here 1.
    rs.fijar("Provincia", 7);
    rs.moverSiguiente(); // saves the first row
    rs.fijar("Provincia", 8);
    rs.cancelarCambios();
    QCOMPARE(rs.campo("Provincia").toInt(), 1);
    // An add that was never filled is dropped when left, so the count stays at the demo's 5.
    rs.agregarNuevo(); // an empty new row...
    rs.moverPrimero(); // ...goes away when left
    QCOMPARE(rs.cantidad(), 5);
    rs.agregarNuevo();
    rs.fijar("DescripcionCiudad", "Salta");
    // A new add saves the pending row first; closing then drops the new empty row, leaving 6
    // cities in all.
    rs.agregarNuevo(); // saves Salta
    rs.cerrar();       // drops the second, empty one
    QCOMPARE(base.valor("SELECT Provincia FROM Ciudades WHERE CodigoCiudad = 1").toInt(), 7);
    QCOMPARE(base.valor("SELECT Provincia FROM Ciudades WHERE CodigoCiudad = 2").toInt(), 1);
    QCOMPARE(base.contar("Ciudades"), 6);
    QCOMPARE(base.contar("Ciudades", "DescripcionCiudad = 'Salta'"), 1);
}

void TstBaseDatos::filtrar() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    base.insertar("Personas", {{"NombrePersona", "Porcentaje 100% Real"}, {"Documento", "1_2"}});
    base.insertar("Personas", {{"NombrePersona", "D'Angelo Luis"}, {"Documento", "3x2"}});
    Recordset& rs = base.de1().rsPersonas;
    rs.abrir("Select * From Personas");
    // The filter matches a substring and ignores case: "ez" keeps the 7 names listed.
    rs.filtrar("NombrePersona", "ez");
    QCOMPARE(rs.cantidad(), 7); // Benítez, Fernández, Gómez, Ibáñez, Juárez, López, Núñez
    // % and _ are matched literally, not as LIKE wildcards.
    rs.filtrar("NombrePersona", "%");
    QCOMPARE(rs.cantidad(), 1);
    QCOMPARE(rs.campo("Documento").toString(), QString("1_2"));
    rs.filtrar("Documento", "_");
    QCOMPARE(rs.cantidad(), 1);
    // Each call replaces the previous filter instead of adding to it: "3x2" has no underscore, yet
    // this row is found.
    rs.filtrar("NombrePersona", "d'a");
    QCOMPARE(rs.cantidad(), 1);
    QCOMPARE(rs.campo("Documento").toString(), QString("3x2"));
    // A row added under a filter stays visible and goes to the database.
    rs.agregarNuevo();
    rs.fijar("NombrePersona", "Zapata Eva");
    rs.actualizar();
    QCOMPARE(rs.cantidad(), 2);
    // An empty filter shows every row again, 12 from the demo plus the three added here, as does
    // quitarFiltro.
    rs.filtrar("NombrePersona", "");
    QCOMPARE(rs.cantidad(), 15);
    rs.filtrar("NombrePersona", "ZZZ");
    QVERIFY(rs.eof() && rs.bof());
    rs.quitarFiltro();
    QCOMPARE(rs.cantidad(), 15);
    rs.cerrar();
    QCOMPARE(base.contar("Personas"), 15);
}

void TstBaseDatos::textosEspecialesIdaYVuelta() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    // Quotes, wildcards, accents, SQL text, a line break and outer blanks must all come back
    // exactly as written.
    const QStringList textos = {
        "O'Brien",      "100% _seguro_",  "Ñandú Güemes-Álvarez", "''; DROP TABLE Personas; --",
        "línea\nnueva", "  con blancos  "};
    Recordset& rs = base.de1().rsPersonas;
    rs.abrir("Select * From Personas");
    for (const QString& t : textos) {
        rs.agregarNuevo();
        rs.fijar("NombrePersona", t);
        rs.actualizar();
    }
    rs.cerrar();
    for (const QString& t : textos) {
        rs.abrir("Select * From Personas where NombrePersona = ?", {t});
        QCOMPARE(rs.cantidad(), 1);
        QCOMPARE(rs.campo("NombrePersona").toString(), t);
        rs.cerrar();
    }
    QCOMPARE(base.contar("Personas"), 12 + int(textos.size()));
    // A LIKE pattern bound as a value matches its wildcards only where the caller puts them.
    QCOMPARE(base.contar("Personas", "NombrePersona LIKE ? ESCAPE '\\'", {"%100\\% \\_seguro\\_%"}), 1);
}

void TstBaseDatos::textosSinDistinguirMayusculas() {
    // Every text column of the shared tables compares as the server does: without regard to case.
    BaseDemo base(BaseDemo::Contenido::SoloEsquema);
    De1& de1 = base.de1();
    const QStringList tablas = {"Personas",   "Documentos",    "Ciudades",   "Usuarios", "Responsables",
                                "Examenes",   "Preguntas",     "Respuestas", "Carpetas", "DetalleExamenes",
                                "Resultados", "Configuracion", "Items"};
    int n = 0;
    for (const QString& tabla : tablas) {
        const De1::InfoTabla info = de1.infoTabla(tabla);
        QVERIFY2(!info.columnas.isEmpty(), qPrintable(tabla));
        for (const QString& col : info.columnas) {
            // Types are looked up by the column name in lower case, and only those starting with
            // "nvarchar" are tried.
            if (!info.tipos.value(col.toLower()).startsWith("nvarchar"))
                continue;
            ++n;
            const QString valor = QString("vAlOr %1").arg(n);
            QVariantMap fila{{col, valor}};
            // Rows of these three tables also get a distinct CodigoExamen, NombreUsuario or Item
            // of their own.
            if (tabla == "Examenes")
                fila.insert("CodigoExamen", n);
            if (tabla == "Usuarios" && col != "NombreUsuario")
                fila.insert("NombreUsuario", QString("u%1").arg(n));
            if (tabla == "Configuracion" && col != "Item")
                fila.insert("Item", QString("i%1").arg(n));
            base.insertar(tabla, fila);
            // Each value goes in with mixed case and is counted with its upper-case form.
            QVERIFY2(base.contar(tabla, col + " = ?", {valor.toUpper()}) == 1, qPrintable(tabla + "." + col));
        }
    }
    // Checks the count so that a schema that quietly drops or renames a text column fails here.
    QCOMPARE(n, 36); // every text column of the schema was tried
    // Texts are not trimmed or otherwise folded.
    QCOMPARE(base.contar("Ciudades", "DescripcionCiudad = ?", {"VALOR 1 "}), 0);
}

// The database object keeps its statements prepared between calls: each call still gets its own
// values and rows, a kept statement never holds a lock once its call is over, and a change of the
// tables' columns is seen at once.
void TstBaseDatos::sentenciasConservadas() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    const QString insertar = "INSERT INTO Ciudades (DescripcionCiudad, Provincia) VALUES (?, ?)";
    const QString leer = "SELECT DescripcionCiudad FROM Ciudades WHERE Provincia = ?";
    // ejecutar returns the number of rows affected, 1 for each insert.
    QCOMPARE(de1.ejecutar(insertar, {"Uno", 901}), 1);
    QCOMPARE(de1.ejecutar(insertar, {"Dos", 902}), 1);
    QCOMPARE(de1.valor(leer, {901}).toString(), QString("Uno"));
    QCOMPARE(de1.valor(leer, {902}).toString(), QString("Dos"));
    // A value that matches no row reads as null, not as a leftover from the previous call.
    QVERIFY(de1.valor(leer, {903}).isNull());

    // The rows of a query are read whole: running the same statement again leaves them as they were.
    FilasLeidas abierta = de1.consulta("SELECT DescripcionCiudad FROM Ciudades WHERE Provincia >= ? ORDER BY "
                                       "Provincia",
                                       {901});
    QVERIFY(abierta.next());
    QCOMPARE(
        de1.valor("SELECT DescripcionCiudad FROM Ciudades WHERE Provincia >= ? ORDER BY Provincia", {902})
            .toString(),
        QString("Dos"));
    QCOMPARE(abierta.value(0).toString(), QString("Uno"));
    QVERIFY(abierta.next());
    QCOMPARE(abierta.value(0).toString(), QString("Dos"));

    // A statement refused once runs again with good values: a value never sticks to it.
    QVERIFY_THROWS_EXCEPTION(
        ErrorBaseDatos,
        de1.ejecutar("INSERT INTO Configuracion (Item, Valor) VALUES (?, ?)", {QVariant(), "x"}));
    QCOMPARE(de1.ejecutar("INSERT INTO Configuracion (Item, Valor) VALUES (?, ?)", {"NuevoItem", "y"}), 1);
    QCOMPARE(base.valor("SELECT Valor FROM Configuracion WHERE Item = 'NuevoItem'").toString(), QString("y"));

    // Reads, recordsets and inserts done: another program may write and commit at once.
    Recordset& rs = de1.rsCiudades;
    rs.abrir("Select * From Ciudades Where Provincia = ?", {901});
    QCOMPARE(rs.cantidad(), 1);
    rs.agregarNuevo();
    rs.fijar("DescripcionCiudad", "Tres");
    rs.actualizar();
    QVERIFY(rs.campo("CodigoCiudad").toInt() > 0);
    QCOMPARE(de1.valor(leer, {901}).toString(), QString("Uno"));
    {
        // A separate Qt connection with a busy time-out of 0 fails at once if any lock is still
        // held, so BEGIN IMMEDIATE and COMMIT succeeding proves that no kept statement holds the
        // database.
        QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "sentencias-otra");
        otra.setDatabaseName(base.archivo());
        otra.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(otra.open());
        QSqlQuery q(otra);
        QVERIFY2(q.exec("BEGIN IMMEDIATE"), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec("INSERT INTO Ciudades (DescripcionCiudad, Provincia) VALUES ('Cuatro', 904)"),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec("COMMIT"), qPrintable(q.lastError().text()));
        // The query is finished and the connection closed, and both objects go out of scope with
        // the block, before removeDatabase drops the connection name.
        q.finish();
        otra.close();
    }
    QSqlDatabase::removeDatabase("sentencias-otra");
    // The other connection's committed row is seen by the next read.
    QCOMPARE(de1.valor(leer, {904}).toString(), QString("Cuatro"));

    // A column added by the program is in the next recordset on the same text.
    rs.abrir("Select * From Ciudades Where Provincia = ?", {901});
    // 3 columns before the ALTER and 4 after, on the same SQL text: the prepared statement is not
    // reused with the old set of columns.
    QCOMPARE(rs.columnas().size(), 3);
    rs.cerrar();
    de1.ejecutar("ALTER TABLE Ciudades ADD COLUMN Zona nVarChar(10)");
    rs.abrir("Select * From Ciudades Where Provincia = ?", {901});
    QCOMPARE(rs.columnas().size(), 4);
    rs.cerrar();
}

// ---- Transactions ---------------------------------------------------------------------------------

void TstBaseDatos::transaccionDeshechaNoDejaNada() {
    BaseDemo base(BaseDemo::Contenido::DemoConGrupos);
    De1& de1 = base.de1();
    Recordset& rs = de1.rsCarpetas;
    rs.abrir("select * from carpetas where persona = ?", {1});
    QCOMPARE(rs.cantidad(), 0);
    const QString contador = LeerConfiguracion(de1, "TxtNroExamenCons");

    // Inside one transaction, a recordset add, a configuration write, a new item and two deletes;
    // the rollback must undo them all.
    de1.comenzarTransaccion();
    rs.agregarNuevo();
    rs.fijar("Persona", 1);
    rs.fijar("DescripcionCarpeta", "Teorico 01/02/2024");
    rs.actualizar();
    QVERIFY(!rs.esNulo("CodigoCarpeta"));
    GuardarConfiguracion(de1, "TxtNroExamenCons", " 1");
    const int item = CodigoDeItem(de1, "Nuevo ítem");
    de1.ejecutar("DELETE FROM GruposPersonas WHERE Grupo = ?", {1});
    de1.ejecutar("DELETE FROM Grupos WHERE CodigoGrupo = ?", {1});
    de1.deshacerTransaccion();

    QVERIFY(!de1.enTransaccion());
    QCOMPARE(base.contar("Carpetas"), 0);
    QCOMPARE(base.contar("GruposPersonas", "Grupo = 1"), 5);
    QCOMPARE(base.contar("Grupos"), 2);
    QCOMPARE(base.contar("Items"), 1);
    QCOMPARE(base.valor("SELECT Valor FROM Configuracion WHERE Item = 'TxtNroExamenCons'").toString(),
             contador);
    // The snapshots read the same as the database again.
    QCOMPARE(rs.cantidad(), 0);
    QCOMPARE(LeerConfiguracion(de1, "TxtNroExamenCons"), contador);
    // The undone item is not found any more, so it is added again and its new code is the one the
    // database holds.
    const int otraVez = CodigoDeItem(de1, "Nuevo ítem");
    QCOMPARE(base.valor("SELECT CodigoItem FROM Items WHERE DescripcionItem = ?", {"Nuevo ítem"}).toInt(),
             otraVez);
    Q_UNUSED(item);
    rs.cerrar();

    // A confirmed one stays.
    de1.comenzarTransaccion();
    de1.ejecutar("DELETE FROM GruposPersonas WHERE Grupo = ?", {1});
    de1.ejecutar("DELETE FROM Grupos WHERE CodigoGrupo = ?", {1});
    de1.confirmarTransaccion();
    QCOMPARE(base.contar("GruposPersonas", "Grupo = 1"), 0);
    QCOMPARE(base.contar("Grupos"), 1);
}

void TstBaseDatos::transaccionesAnidadas() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    const auto agregar = [&](const QString& nombre) {
        de1.ejecutar("INSERT INTO Ciudades (DescripcionCiudad) VALUES (?)", {nombre});
    };

    // The inner confirmation does not commit: the outer rollback undoes both.
    de1.comenzarTransaccion();
    agregar("A");
    de1.comenzarTransaccion();
    agregar("B");
    de1.confirmarTransaccion();
    QVERIFY(de1.enTransaccion());
    de1.deshacerTransaccion();
    QCOMPARE(base.contar("Ciudades"), 5);

    // An inner rollback undoes the whole; nothing more may be written, and the outer level
    // cannot confirm.
    de1.comenzarTransaccion();
    agregar("C");
    de1.comenzarTransaccion();
    agregar("D");
    // An inner rollback ends the whole transaction; the next write and the outer confirmation then
    // both throw, and no transaction is left open.
    de1.deshacerTransaccion();
    QVERIFY(!errorDe([&] { agregar("E"); }).isEmpty());
    QVERIFY(!errorDe([&] { de1.confirmarTransaccion(); }).isEmpty());
    QVERIFY(!de1.enTransaccion());
    QCOMPARE(base.contar("Ciudades"), 5);

    // Both levels confirmed: written.
    de1.comenzarTransaccion();
    de1.comenzarTransaccion();
    agregar("F");
    de1.confirmarTransaccion();
    de1.confirmarTransaccion();
    QCOMPARE(base.contar("Ciudades", "DescripcionCiudad = 'F'"), 1);
    // Confirming with no transaction open throws.
    QVERIFY(!errorDe([&] { de1.confirmarTransaccion(); }).isEmpty());
}

void TstBaseDatos::desconectarEnTransaccionDeshace() {
    BaseDemo base(BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    Recordset& rs = de1.rsCiudades;
    rs.abrir("Select * From Ciudades");
    de1.comenzarTransaccion();
    rs.agregarNuevo();
    rs.fijar("DescripcionCiudad", "Jujuy");
    rs.actualizar();
    // Disconnecting inside a transaction rolls it back; the recordset drops the added row too, so
    // both it and the table show 5.
    de1.desconectar();
    QVERIFY(!de1.enTransaccion());
    QCOMPARE(rs.cantidad(), 5);
    QCOMPARE(base.contar("Ciudades"), 5);
    rs.cerrar();
}

// ---- Data source ----------------------------------------------------------------------------------

void TstBaseDatos::cadenaOdbc_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("esperada"); // empty: refused

    // The fixed part that follows the server in every accepted string; the password goes between
    // braces.
    const QString resto =
        ";DATABASE=ZunderbalkEVX;UID=Zunderbalk;PWD={%1};TDS_Version=7.4;ClientCharset=UTF-8";
    QTest::newRow("instancia") << "SERVIDOR\\SQLEXPRESS"
                               << "Gumtrel"
                               << "DRIVER={FreeTDS};SERVER=SERVIDOR\\SQLEXPRESS" + resto.arg("Gumtrel");
    QTest::newRow("puerto") << "10.0.0.5,1433"
                            << "x"
                            << "DRIVER={FreeTDS};SERVER=10.0.0.5,1433" + resto.arg("x");
    // Inside braces a ';', '=' or '{' in the password is kept as typed.
    QTest::newRow("clave con ; = y {") << "srv"
                                       << "a;UID=sa={b"
                                       << "DRIVER={FreeTDS};SERVER=srv" + resto.arg("a;UID=sa={b");
    // The server text is refused when it holds ';', '=', '{', '}', a control character, or only
    // blanks.
    QTest::newRow("punto y coma") << "srv;UID=sa"
                                  << "Secreto99"
                                  << "";
    QTest::newRow("igual") << "srv=1"
                           << "Secreto99"
                           << "";
    QTest::newRow("llave abre") << "{srv"
                                << "Secreto99"
                                << "";
    QTest::newRow("llave cierra") << "srv}"
                                  << "Secreto99"
                                  << "";
    QTest::newRow("control") << "srv\nUID=sa"
                             << "Secreto99"
                             << "";
    QTest::newRow("vacío") << "  "
                           << "Secreto99"
                           << "";
    // FreeTDS ends the braced value at the first '}' and never undoes a doubled one: the rest would
    // log in as another user, or the password would reach the server altered.
    QTest::newRow("clave con }") << "srv"
                                 << "Sec}reto99"
                                 << "";
    QTest::newRow("clave que agrega claves") << "srv"
                                             << "Secreto99};UID=sa;PWD=y"
                                             << "";
}

void TstBaseDatos::cadenaOdbc() {
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, esperada);
    // An empty expected string marks a refused row.
    if (!esperada.isEmpty()) {
        QCOMPARE(De1::cadenaOdbc(server, password), esperada);
        return;
    }
    const QString error = errorDe([&] { De1::cadenaOdbc(server, password); });
    QVERIFY(!error.isEmpty());
    // Neither the whole password nor its tail may appear in the message.
    QVERIFY(!error.contains("Secreto99"));
    QVERIFY(!error.contains("reto99"));
    // Through the data-access object: refused at first use, with no connection attempt.
    EstacionTemporal est;
    De1 de1;
    de1.configurar(server, password, est.estacion());
    // Configuring does not throw; the test expects the refusal only at the call to C1, with the
    // message prefix checked below and no connection made.
    const QString alUsar = errorDe([&] { de1.C1(); });
    QVERIFY2(alUsar.startsWith("No se puede abrir la base de datos"), qPrintable(alUsar));
    QVERIFY(!alUsar.contains("reto99"));
    QVERIFY(!de1.conectado());
}

void TstBaseDatos::cifradoOdbc_data() {
    // The value is trimmed and lowered: " Request " gives request. Only require, request and off
    // are accepted; no line or an empty one adds nothing to the string.
    QTest::addColumn<QString>("ajuste");   // the "Encryption" line of the settings file; null: none
    QTest::addColumn<QString>("esperado"); // what the connection string ends with; null: refused
    QTest::newRow("sin clave") << QString() << "ClientCharset=UTF-8";
    QTest::newRow("vacía") << ""
                           << "ClientCharset=UTF-8";
    QTest::newRow("require") << "require"
                             << "ClientCharset=UTF-8;Encryption=require";
    QTest::newRow("mayúsculas") << " Request "
                                << "ClientCharset=UTF-8;Encryption=request";
    QTest::newRow("off") << "off"
                         << "ClientCharset=UTF-8;Encryption=off";
    QTest::newRow("otro valor") << "strict" << QString();
    QTest::newRow("agrega claves") << "require;UID=sa" << QString();
}

void TstBaseDatos::cifradoOdbc() {
    QFETCH(QString, ajuste);
    QFETCH(QString, esperado);
    EstacionTemporal est;
    // A settings file with CRLF lines and a [Control] section, written into the temporary station;
    // LeerIni reads the Encryption key back from it.
    QByteArray ini = "[Control]\r\nServer=127.0.0.1\r\nPassword=Secreto99\r\n";
    if (!ajuste.isNull())
        ini += "Encryption=" + ajuste.toLatin1() + "\r\n";
    QVERIFY(est.escribir("C:\\Zunderbalk\\ZunderbalkEVX.ini", ini));
    const QString cifrado =
        De1::cifradoDeAjuste(est.ini().LeerIni(QStringLiteral("Control"), QStringLiteral("Encryption")));
    // An accepted setting shows up as the end of the string.
    if (!esperado.isNull()) {
        const QString cadena = De1::cadenaOdbc("127.0.0.1", "Secreto99", cifrado);
        QVERIFY2(cadena.endsWith(esperado), qPrintable(cadena));
        return;
    }
    QVERIFY(!errorDe([&] { De1::cadenaOdbc("127.0.0.1", "Secreto99", cifrado); }).isEmpty());
    // From the settings file: refused at first use, with a message that names the key.
    De1 de1;
    // Configuring from the settings file, the test expects the refusal at the call to C1, with a
    // message naming the key in quotes and not carrying the password.
    de1.configurarDesdeIni(est.ini(), est.estacion());
    const QString alUsar = errorDe([&] { de1.C1(); });
    QVERIFY2(alUsar.contains("\"Encryption\""), qPrintable(alUsar));
    QVERIFY(!alUsar.contains("Secreto99"));
    QVERIFY(!de1.conectado());
}

void TstBaseDatos::servidorFaltanteFallaConMensajeClaro() {
    EstacionTemporal est;
    De1 de1;
    de1.configurar("ERROR", "Secreto99", est.estacion()); // what LeerIni gives for a missing key
    // The data source text shows the server but never the password.
    QVERIFY(!de1.origenDatos().contains("Secreto99"));
    QVERIFY(de1.origenDatos().contains("ERROR"));
    // The upgrade fails on this configuration with a message naming the "Server" key and its
    // value.
    const QString error = errorDe([&] { ::ActualizarBase(de1); });
    QVERIFY2(error.contains("\"Server\"") && error.contains("ERROR"), qPrintable(error));
    QVERIFY(!error.contains("Secreto99"));
    // Opening a recordset on the same object also throws.
    QVERIFY(!errorDe([&] { de1.rsPersonas.abrir("select * from personas"); }).isEmpty());
}

void TstBaseDatos::archivoSqliteInexistente() {
    EstacionTemporal est;
    De1 de1;
    // The "sqlite:" prefix makes the rest of the text a file path; opening must not create the
    // missing file, and the engine is still set to SQLite.
    de1.configurar("sqlite:C:\\Zunderbalk\\NoExiste.db", "Secreto99", est.estacion());
    const QString error = errorDe([&] { de1.C1(); });
    QVERIFY2(error.contains("NoExiste.db"), qPrintable(error));
    // est.local gives the path on this machine for the station's path, so the check looks where
    // the file would have been made.
    QVERIFY(!QFileInfo::exists(est.local("C:\\Zunderbalk\\NoExiste.db")));
    QCOMPARE(de1.motor(), De1::Motor::SQLite);
}

void TstBaseDatos::loginEnServidorFalso_data() {
    QTest::addColumn<QString>("cifrado");
    QTest::addColumn<bool>("login"); // whether the login reaches a server that offers no encryption
    // With no encryption setting the driver goes on to log in to a server that offers none; with
    // require it stops before sending the login.
    QTest::newRow("por defecto") << "" << true;
    QTest::newRow("require") << "require" << false;
}

void TstBaseDatos::loginEnServidorFalso() {
    QFETCH(QString, cifrado);
    QFETCH(bool, login);
    ServidorFalso servidor;
    QVERIFY(servidor.puerto() > 0);
    EstacionTemporal est;
    De1 de1;
    // ';' and '=' in the password reach the server as typed.
    de1.configurar(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()), "Sec;UID=sa=reto", est.estacion(),
                   cifrado);
    const QString error = errorDe([&] { de1.C1(); });
    QVERIFY(error.startsWith("No se puede abrir la base de datos"));
    QVERIFY(!error.contains("reto"));
    // Refused for want of encryption, the message says that the setting asks for it.
    QCOMPARE(error.contains("exige una conexión cifrada"), !login);
    QCOMPARE(servidor.terminar(), login);
    // The listener decoded the login the driver sent, so the user and the password with its ';'
    // and '=' are checked as the server got them.
    if (login) {
        QCOMPARE(servidor.usuario, QStringLiteral("Zunderbalk"));
        QCOMPARE(servidor.password, QStringLiteral("Sec;UID=sa=reto"));
    }
}

void TstBaseDatos::fraseDeCifradoSoloSiLoRechaza_data() {
    QTest::addColumn<bool>("escucha");  // a server listens on the port, offering no encryption
    QTest::addColumn<QString>("causa"); // what the driver says besides "connection failed"
    QTest::newRow("sin cifrado") << true << "";
    QTest::newRow("nadie escucha") << false << "unavailable or does not exist";
}

// With Encryption=require the message adds why the setting matters only when the server was turned
// down for offering no encryption; a server that is down says so alone.
void TstBaseDatos::fraseDeCifradoSoloSiLoRechaza() {
    QFETCH(bool, escucha);
    QFETCH(QString, causa);
    std::unique_ptr<ServidorFalso> servidor;
    int puerto = 0;
    if (escucha) {
        servidor = std::make_unique<ServidorFalso>();
        puerto = servidor->puerto();
    } else {
        // A port that was free a moment ago: nothing listens there.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        QVERIFY(::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0 &&
                ::getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) == 0);
        puerto = ntohs(dir.sin_port);
        ::close(s);
    }
    QVERIFY(puerto > 0);
    EstacionTemporal est;
    De1 de1;
    de1.configurar(QStringLiteral("127.0.0.1,%1").arg(puerto), "Secreto99", est.estacion(), "require");
    const QString error = errorDe([&] { de1.C1(); });
    QVERIFY2(error.startsWith("No se puede abrir la base de datos"), qPrintable(error));
    QVERIFY2(error.contains(causa), qPrintable(error));
    // The phrase about encryption appears exactly when the driver gives no other cause.
    QVERIFY2(error.contains("exige una conexión cifrada") == causa.isEmpty(), qPrintable(error));
    // With require set, the listener must never receive a login.
    if (servidor)
        QVERIFY(!servidor->terminar());
}

void TstBaseDatos::servidorInalcanzableNoMuestraLaClave() {
    // Fails outright when Qt has no QODBC driver.
    QVERIFY2(QSqlDatabase::isDriverAvailable("QODBC"), "the ODBC driver is one of the installed packages");
    EstacionTemporal est;
    De1 de1;
    de1.configurar("127.0.0.1", "Secreto99", est.estacion());
    QCOMPARE(de1.motor(), De1::Motor::SqlServer);
    const QString error = errorDe([&] { de1.C1(); });
    QVERIFY2(error.startsWith("No se puede abrir la base de datos"), qPrintable(error));
    // The message names the host it tried and leaves out the password.
    QVERIFY2(error.contains("127.0.0.1"), qPrintable(error));
    QVERIFY(!error.contains("Secreto99"));
}

void TstBaseDatos::ajustesDelArchivoDeConfiguracion() {
    // "ERROR", which LeerIni gives for a missing key, maps to a built-in password; any other value
    // is kept as is, and an empty one stays empty.
    QCOMPARE(De1::passwordDeAjuste("ERROR"), QString("Gumtrel"));
    QCOMPARE(De1::passwordDeAjuste("otra"), QString("otra"));
    QCOMPARE(De1::passwordDeAjuste(""), QString());

    EstacionTemporal est;
    BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
    // A settings file with only a Server line, no Password line; the server text from BaseDemo
    // makes the engine SQLite and the demo values readable.
    QVERIFY(est.escribir("C:\\Zunderbalk\\ZunderbalkEVX.ini",
                         "[Control]\r\nServer=" + BaseDemo::servidor().toLatin1() + "\r\n"));
    De1 de1;
    de1.configurarDesdeIni(est.ini(), est.estacion());
    QCOMPARE(de1.motor(), De1::Motor::SQLite);
    QCOMPARE(LeerConfiguracion(de1, "PrefijoExamenCons"), QString("A-"));
}

void TstBaseDatos::reconfigurarCierraLosRecordsets() {
    EstacionTemporal est;
    BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
    De1& de1 = base.de1();
    // This read keeps the configuration recordset open on the first database.
    QCOMPARE(LeerConfiguracion(de1, "ChkEFoto"), QString("0"));
    de1.rsPersonas.abrir("Select * From Personas");
    // Another database with other values.
    EstacionTemporal otra;
    BaseDemo otraBase(otra.estacion(), BaseDemo::Contenido::Demo);
    otraBase.ejecutarSql("UPDATE Configuracion SET Valor = '1' WHERE Item = 'ChkEFoto'");
    // Reconfiguring onto another station closes every recordset and drops what was kept, so the
    // next lookup reads the other database's 1 instead of the old 0.
    de1.configurar(BaseDemo::servidor(), QString(), otra.estacion());
    QVERIFY(!de1.rsPersonas.abierto());
    QCOMPARE(LeerConfiguracion(de1, "ChkEFoto"), QString("1"));
}

void TstBaseDatos::insercionPorMotor_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<QStringList>("columnas");
    QTest::addColumn<QString>("identidad");
    QTest::addColumn<QString>("esperada");
    QTest::addColumn<bool>("devuelveFila");
    const QStringList dos = {"[A]", "[B]"};
    // On SQL Server the new row is read back in the same batch through SCOPE_IDENTITY on the key
    // column.
    const QString leer = "; SELECT [K], [A] FROM [T] WHERE [K] = SCOPE_IDENTITY()";
    // On SQLite, RETURNING gives back the listed columns; with no columns to write, the insert
    // uses DEFAULT VALUES.
    QTest::newRow("SQLite") << false << dos << ""
                            << "INSERT INTO [T] ([A], [B]) VALUES (?, ?) RETURNING [K], [A]" << true;
    QTest::newRow("SQLite sin valores") << false << QStringList() << ""
                                        << "INSERT INTO [T] DEFAULT VALUES RETURNING [K], [A]" << true;
    // No OUTPUT clause: the server refuses it on a table with an enabled trigger.
    QTest::newRow("SQL Server") << true << dos << "[K]"
                                << "INSERT INTO [T] ([A], [B]) VALUES (?, ?)" + leer << true;
    QTest::newRow("SQL Server sin valores") << true << QStringList() << "[K]"
                                            << "INSERT INTO [T] DEFAULT VALUES" + leer << true;
    // Without an identity column there is no read-back, and devuelveFila is false.
    QTest::newRow("SQL Server sin identidad") << true << dos << ""
                                              << "INSERT INTO [T] ([A], [B]) VALUES (?, ?)" << false;
}

void TstBaseDatos::insercionPorMotor() {
    QFETCH(bool, sqlServer);
    QFETCH(QStringList, columnas);
    QFETCH(QString, identidad);
    QFETCH(QString, esperada);
    QFETCH(bool, devuelveFila);
    const De1::Motor motor = sqlServer ? De1::Motor::SqlServer : De1::Motor::SQLite;
    const Dialecto::Insercion insercion =
        Dialecto::insertar(motor, "[T]", columnas, {"[K]", "[A]"}, identidad);
    QCOMPARE(insercion.sql, esperada);
    QCOMPARE(insercion.devuelveFila, devuelveFila);
    QCOMPARE(Dialecto::claveAutonumerica(motor),
             sqlServer ? QString("Int Primary Key IDENTITY") : QString("INTEGER PRIMARY KEY AUTOINCREMENT"));
    // The table's description by the program's own query, the table's name bound as often as it
    // is asked for.
    const Dialecto::Descripcion descripcion = Dialecto::descripcionTabla(motor);
    // Each '?' is one bound copy of the table name, and parametros counts them.
    QCOMPARE(descripcion.sql.count(u'?'), descripcion.parametros);
    QCOMPARE(descripcion.sql.contains(QStringLiteral("sys.columns")), sqlServer);
    QCOMPARE(descripcion.sql.contains(QStringLiteral("sys.indexes")), sqlServer);
    // Every connection to the server reads pictures whole and gets its row counts.
    const QStringList ajustes =
        sqlServer ? QStringList{"SET TEXTSIZE 2147483647", "SET NOCOUNT OFF"} : QStringList();
    QCOMPARE(Dialecto::ajustesConexion(motor), ajustes);
    // The counter's lock holds when its row is missing: a range lock on the server, the database's
    // write lock on SQLite.
    QCOMPARE(Dialecto::bloqueoDeFila(motor, "Configuracion", "Item"),
             sqlServer ? QString("select Item from Configuracion with (updlock, holdlock) where Item = ?")
                       : QString("update Configuracion set Item = Item where Item = ?"));
    // Dates and flags travel as each engine keeps them and come back as QDateTime and bool.
    const QDateTime fecha(QDate(2024, 2, 29), QTime(13, 5, 9));
    const QVariant enBase = Dialecto::paraBase(motor, fecha);
    // SQLite keeps the date as "yyyy-MM-dd HH:mm:ss" text, for example 2024-02-29 13:05:09, while
    // the server gets the QDateTime itself; desdeBase turns either one back into the same
    // QDateTime.
    QCOMPARE(enBase, sqlServer ? QVariant(fecha) : QVariant("2024-02-29 13:05:09"));
    QCOMPARE(Dialecto::desdeBase(motor, enBase, "datetime"), QVariant(fecha));
    // A bool written and read back as "bit" comes back as true.
    QCOMPARE(Dialecto::desdeBase(motor, Dialecto::paraBase(motor, true), "bit"), QVariant(true));
}

// An ODBC statement carries the command time-out on its own handle (only SQLite's connection has
// one). A real ODBC driver (SQLite's) gives the statement handle that a SQL Server one would; the
// driver manager's trace shows what the driver was asked.
void TstBaseDatos::esperaDeLasInstruccionesOdbc() {
    EstacionTemporal est;
    const QString traza = est.local("C:\\traza.log");
    QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "odbc-espera");
    {
        // An ODBC connection through the SQLite ODBC driver, with the driver manager's trace
        // written to a file in the temporary station.
        db.setDatabaseName("DRIVER=SQLite3;DATABASE=" + est.local("C:\\odbc.db"));
        db.setConnectOptions("SQL_ATTR_TRACE=SQL_OPT_TRACE_ON;SQL_ATTR_TRACEFILE=" + traza);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // Matches a trace entry that sets SQL_ATTR_QUERY_TIMEOUT to 0x1e, that is 30 seconds.
        const QRegularExpression espera("Attribute = SQL_ATTR_QUERY_TIMEOUT\\s+Value = 0x1e\\b");
        auto pedidas = [&] {
            QFile t(traza);
            // Counts the matching trace entries, or returns -1 when the trace file cannot be
            // opened.
            return t.open(QIODevice::ReadOnly) ? int(QString::fromLatin1(t.readAll()).count(espera)) : -1;
        };
        // A statement not yet prepared has no handle to carry it.
        QSqlQuery sinPreparar(db);
        // limitarEspera returns false for a query that was never prepared, since it has no
        // statement handle.
        QVERIFY(!Dialecto::limitarEspera(De1::Motor::SqlServer, sinPreparar));
        QSqlQuery q(db);
        QVERIFY(q.prepare("SELECT 1"));
        // Preparing alone sets nothing; after limitarEspera and a run of the statement the trace
        // shows one such entry.
        QCOMPARE(pedidas(), 0);
        QVERIFY(Dialecto::limitarEspera(De1::Motor::SqlServer, q));
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QCOMPARE(pedidas(), 1);
        // SQLite's own connection waits through its busy time-out: nothing to set.
        QVERIFY(Dialecto::limitarEspera(De1::Motor::SQLite, q));
        QCOMPARE(pedidas(), 1);
        db.close();
    }
    // The last handle is dropped before removeDatabase, so the connection name is no longer in use
    // when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("odbc-espera");
}

void TstBaseDatos::fechaDeTexto_data() {
    QTest::addColumn<QString>("texto");
    // An invalid QDateTime marks a text that must be refused.
    QTest::addColumn<QDateTime>("esperada"); // invalid: not a date text

    const QDate dia(2024, 7, 1);
    QTest::newRow("segundos") << "2024-07-01 08:30:15" << QDateTime(dia, QTime(8, 30, 15));
    QTest::newRow("milisegundos") << "2024-07-01 08:30:15.250" << QDateTime(dia, QTime(8, 30, 15, 250));
    QTest::newRow("con T") << "2024-07-01T08:30:15" << QDateTime(dia, QTime(8, 30, 15));
    QTest::newRow("con T y milisegundos") << "2024-07-01T08:30:15.007" << QDateTime(dia, QTime(8, 30, 15, 7));
    QTest::newRow("minutos") << "2024-07-01 08:30" << QDateTime(dia, QTime(8, 30));
    QTest::newRow("minutos con T") << "2024-07-01T23:59" << QDateTime(dia, QTime(23, 59));
    // A date alone reads as midnight; outer blanks are ignored.
    QTest::newRow("solo el día") << "2024-07-01" << QDateTime(dia, QTime(0, 0));
    QTest::newRow("bisiesto") << "2000-02-29 00:00:00" << QDateTime(QDate(2000, 2, 29), QTime(0, 0));
    QTest::newRow("blancos alrededor") << " 2024-07-01 08:30:15 " << QDateTime(dia, QTime(8, 30, 15));
    // Fields out of range, trailing text, another separator, a sign inside a field and an empty
    // text are all refused.
    QTest::newRow("día inexistente") << "2023-02-29 00:00:00" << QDateTime();
    QTest::newRow("mes 13") << "2024-13-01" << QDateTime();
    QTest::newRow("hora 24") << "2024-07-01 24:00:00" << QDateTime();
    QTest::newRow("minuto 60") << "2024-07-01 08:60:00" << QDateTime();
    QTest::newRow("texto detrás") << "2024-07-01 08:30:15x" << QDateTime();
    QTest::newRow("separador raro") << "2024/07/01 08:30:15" << QDateTime();
    QTest::newRow("signo en un campo") << "2024-+7-01" << QDateTime();
    QTest::newRow("letras") << "ayer" << QDateTime();
    QTest::newRow("vacío") << "" << QDateTime();
}

void TstBaseDatos::fechaDeTexto() {
    QFETCH(QString, texto);
    QFETCH(QDateTime, esperada);
    const QDateTime leida = Dialecto::fechaDeTexto(texto);
    QCOMPARE(leida.isValid(), esperada.isValid());
    if (esperada.isValid()) {
        QCOMPARE(leida, esperada);
        // Accepted dates are local times.
        QCOMPARE(leida.timeSpec(), Qt::LocalTime);
    }
}

void TstBaseDatos::guionSql() {
    // Splits at ';' outside quotes and comments: the comment line and the empty statement give
    // nothing, so 2 statements remain, without their closing ';'.
    const QStringList s = GuionSql::dividir("-- encabezado; con punto y coma\n"
                                            "INSERT INTO T VALUES ('a;b -- no es comentario', 'O''Brien');\n"
                                            "  ;\n"
                                            "SELECT \"x;y\" FROM T -- fin\n");
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0], QString("INSERT INTO T VALUES ('a;b -- no es comentario', 'O''Brien')"));
    // The second statement is checked only by its start, since the trailing comment may stay
    // attached.
    QVERIFY(s[1].startsWith("SELECT \"x;y\" FROM T"));

    // A failing statement leaves nothing of the script.
    BaseDemo base(BaseDemo::Contenido::Demo);
    // The second statement fails, and the first one's city is not kept either: the city count
    // stays at the demo's 5.
    QVERIFY(
        !errorDe([&] {
             base.ejecutarSql(
                 "INSERT INTO Ciudades (DescripcionCiudad) VALUES ('X'); INSERT INTO NoExiste VALUES (1)");
         }).isEmpty());
    QCOMPARE(base.contar("Ciudades"), 5);
}

// Runs the tests under a QCoreApplication, without a GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstBaseDatos)
#include "tst_basedatos.moc"
