#include "AbridorDialogosPrograma.h"
#include "Aplicacion.h"
#include "BancoExamenes.h"
#include "BaseDemo.h"
#include "CompletarPersona.h"
#include "Cuestionario.h"
#include "De1.h"
#include "ErrorBaseDatos.h"
#include "EstacionTemporal.h"
#include "FrmAddControles.h"
#include "FrmAddExamenes.h"
#include "FrmAddPersonas.h"
#include "FrmInteligencia.h"
#include "FrmNMGrupo.h"
#include "FrmNMPersona.h"
#include "Globales.h"
#include "Hijo.h"
#include "ImagenesPersonas.h"
#include "MenuPrincipal.h"
#include "MiembrosGrupo.h"
#include "ModalGuionado.h"
#include "OtraEstacionEscribiendo.h"
#include "PruebaConAplicacion.h"
#include "PuestoRegistro.h"
#include "ReceptorSimulado.h"
#include "RegistroGrupo.h"
#include "RegistroResultados.h"
#include "RelojFalso.h"
#include "ServidorTds.h"
#include "Sistema.h"
#include "TablaTeclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

// The SQL Server path: the program's own data layer through Qt's ODBC driver and FreeTDS to a TDS
// stand-in that keeps its rows in an SQLite file, beside the same road on the embedded engine.
class TstSqlServer : public QObject {
    Q_OBJECT
private slots:
    void caminoPrincipal_data();
    void caminoPrincipal();
    void filaCambiadaPorOtroProgramaConNocount_data();
    void filaCambiadaPorOtroProgramaConNocount();
    void corridaIgualEnAmbosMotores();
    void dialogosDelRegistroIgualEnAmbosMotores();
    void ciudadDeDosEstacionesALaVez_data();
    void ciudadDeDosEstacionesALaVez();
    void ciudadAlAnchoDelCatalogo_data();
    void ciudadAlAnchoDelCatalogo();
    void sentenciasDeCadaConexion();
    void loginConOtraClaveNoEntra();
    void elDriverSinLasMedidasDelPrograma();
    void anchosDelCatalogo_data();
    void anchosDelCatalogo();
    void examenConTextosAlAnchoDeSusColumnas_data();
    void examenConTextosAlAnchoDeSusColumnas();
    void examenDeOtroProgramaSeGuardaComoEsta_data();
    void examenDeOtroProgramaSeGuardaComoEsta();
    void prefijoDeCarpetaQueNoCabe_data();
    void prefijoDeCarpetaQueNoCabe();
    void personaConLosAnchosDelCatalogo_data();
    void personaConLosAnchosDelCatalogo();
    void catalogoEnPaginaDeCodigos_data();
    void catalogoEnPaginaDeCodigos();
    void grupoDelCatalogoSeMuestraEntero_data();
    void grupoDelCatalogoSeMuestraEntero();
    void rechazaLoQueRechazaElServidor_data();
    void rechazaLoQueRechazaElServidor();
    void textoQueLlenaSusColumnasSeLeeEntero_data();
    void textoQueLlenaSusColumnasSeLeeEntero();
    void textoLargoSeguidoDeOtraColumna_data();
    void textoLargoSeguidoDeOtraColumna();
    void unaDeclaracionPorSentencia();
    void identidadesSinClavePrimaria();
    void claveQueNoSeNumeraNoGuarda_data();
    void claveQueNoSeNumeraNoGuarda();
    void textoLargoEnVariasPartes_data();
    void textoLargoEnVariasPartes();
    void transaccionPerdidaHastaElNivelExterior_data();
    void transaccionPerdidaHastaElNivelExterior();
    void grupoGuardadoTrasPerderseElEnlace_data();
    void grupoGuardadoTrasPerderseElEnlace();
};

namespace {

// A station whose shared database is either the embedded file or the stand-in over a copy of it.
struct Puesto {
    explicit Puesto(bool sqlServer, BaseDemo::Contenido contenido = BaseDemo::Contenido::Demo)
        : base(est.estacion(), contenido) {
        if (!sqlServer)
            return;
        base.de1().desconectar();
        servidor = std::make_unique<ServidorTds>(base.archivo(), QLatin1String(De1::Usuario),
                                                 QLatin1String(De1::PasswordPorDefecto));
        de1remoto = std::make_unique<De1>();
        de1remoto->configurar(servidor->servidor(), QLatin1String(De1::PasswordPorDefecto), est.estacion());
    }
    De1& de1() { return de1remoto ? *de1remoto : base.de1(); }

    EstacionTemporal est;
    BaseDemo base;
    std::unique_ptr<ServidorTds> servidor;
    std::unique_ptr<De1> de1remoto;
};

// Rows of a query on the file itself, whichever engine wrote them: pictures by their size.
QStringList filasDelArchivo(const QString& archivo, const QString& sql) {
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("volcado"));
        db.setDatabaseName(archivo);
        if (!db.open())
            return {QStringLiteral("no abre: ") + db.lastError().text()};
        QSqlQuery q(db);
        if (!q.exec(sql))
            return {QStringLiteral("falla: ") + q.lastError().text()};
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                campos << (v.isNull() ? QStringLiteral("NULL")
                           : v.typeId() == QMetaType::QByteArray
                               ? QStringLiteral("<%1>").arg(v.toByteArray().size())
                               : v.toString());
            }
            r << campos.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("volcado"));
    return r;
}

// The register's station whose dialogs work on the embedded file or on the stand-in over it, opened
// by the program's own opener from the main menu.
struct PuestoDialogos {
    explicit PuestoDialogos(bool sqlServer) {
        if (sqlServer) {
            registro.base.de1().desconectar();
            servidor = std::make_unique<ServidorTds>(registro.base.archivo(), QLatin1String(De1::Usuario),
                                                     QLatin1String(De1::PasswordPorDefecto));
            de1remoto = std::make_unique<De1>();
            de1remoto->configurar(servidor->servidor(), QLatin1String(De1::PasswordPorDefecto),
                                  registro.est().estacion());
        }
        entorno = std::make_unique<Entorno>(Entorno{registro.est().estacion(), registro.est().ini(), de1(),
                                                    registro.mensajes, registro.reloj, registro.sonido});
        abridor = std::make_unique<AbridorDialogosPrograma>(*entorno, receptor);
        menu = std::make_unique<MenuPrincipal>(*entorno, *abridor);
        static_cast<Aplicacion*>(qApp)->fijarDialogos(&registro.mensajes);
    }
    ~PuestoDialogos() { static_cast<Aplicacion*>(qApp)->fijarDialogos(nullptr); }
    De1& de1() { return de1remoto ? *de1remoto : registro.base.de1(); }

    PuestoRegistro registro;
    std::unique_ptr<ServidorTds> servidor;
    std::unique_ptr<De1> de1remoto;
    std::unique_ptr<Entorno> entorno;
    ReceptorSimulado receptor;
    std::unique_ptr<AbridorDialogosPrograma> abridor;
    std::unique_ptr<MenuPrincipal> menu;
};

// n characters of Spanish words with accents, the kind of text that fills a column: the words
// capitalised as NombrePropio leaves them, never a blank at either end.
QString textoAcentuado(int n) {
    const QString frase = QStringLiteral("Ñuñoa Pérez Güemes Íñiguez Ándres Óscar Úrsula Peñalolén ");
    QString t;
    while (t.size() < n)
        t += frase;
    t.truncate(n);
    if (t.endsWith(u' '))
        t[n - 1] = u'ñ';
    return t;
}

void dosMotores() {
    QTest::addColumn<bool>("sqlServer");
    QTest::newRow("SQLite") << false;
    QTest::newRow("SQL Server (FreeTDS)") << true;
}

// The exam saved by the exam bank; its code, 0 when it was not saved.
qint32 guardarExamen(De1& de1, BancoExamenes::Examen& e) {
    BancoExamenes::Datos d;
    d.descripcion = e.descripcion;
    d.tablas = &e.tablas;
    d.fotos = &e.fotos;
    qint32 codigo = 0;
    return BancoExamenes::guardar(de1, d, &codigo) == BancoExamenes::Resultado::Guardado ? codigo : 0;
}

// The catalog of a centre that keeps its settings' values in an ntext column; and a table with a
// binary column of its own width, for the checks of the server's types.
void catalogoConNtext(BaseDemo& base) {
    base.ejecutarSql(QStringLiteral(
        "CREATE TABLE ConfiguracionNtext (Item nVarChar(50) COLLATE NOCASE NOT NULL PRIMARY KEY, Valor "
        "ntext);"
        "INSERT INTO ConfiguracionNtext (Item, Valor) SELECT Item, Valor FROM Configuracion;"
        "DROP TABLE Configuracion;"
        "ALTER TABLE ConfiguracionNtext RENAME TO Configuracion;"
        "CREATE TABLE Binarios (Codigo INTEGER PRIMARY KEY AUTOINCREMENT, Datos varbinary(16));"));
    base.de1().desconectar();
}

// The table rebuilt with its key column declared as a plain Int that the database does not number,
// as in a centre's catalog whose codes another program hands out; its rows stay. False when the
// column is not an auto-numbered key of the table.
bool claveSinNumerar(BaseDemo& base, const QString& tabla, const QString& columna) {
    const QString sql =
        base.valor(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"), {tabla})
            .toString();
    QString nueva = sql;
    nueva.replace(
        QRegularExpression(QStringLiteral("\\b%1\\s+INTEGER PRIMARY KEY AUTOINCREMENT").arg(columna),
                           QRegularExpression::CaseInsensitiveOption),
        columna + QStringLiteral(" Int"));
    if (nueva == sql)
        return false;
    nueva.replace(QRegularExpression(QStringLiteral("^CREATE TABLE\\s+\\w+")),
                  QStringLiteral("CREATE TABLE Reconstruida"));
    base.ejecutarSql(nueva + QStringLiteral("; INSERT INTO Reconstruida SELECT * FROM %1; DROP TABLE %1; "
                                            "ALTER TABLE Reconstruida RENAME TO %1;")
                                 .arg(tabla));
    base.de1().desconectar();
    return true;
}

// The person dialog opened from the members dialog of group 2, filled with a photograph and
// accepted; his code, 0 when the dialog stayed open (it is then cancelled).
qint32 personaNueva(PuestoDialogos& p) {
    qint32 nueva = 0;
    EstacionTemporal& est = p.registro.est();
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            CompletarPersona(f);
            // What the photograph's capture dialog would have handed over.
            est.escribir(est.estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto,
                         JpegDeColor(Qt::green));
            QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
            if (f.isVisible())
                QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
            else
                nueva = f.personaGuardada().codigo;
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, 2);
    return nueva;
}

// The test of exam 1 (five questions) for the candidates, opened by the program's opener and run
// to its end with no key pressed, so that the dialog saves the results; whether it closed.
bool pruebaHastaGuardar(PuestoDialogos& p, const QVector<qint32>& candidatos) {
    bool cerrada = false;
    AlAbrirseModal<FrmInteligencia>([&](FrmInteligencia& f) {
        QTest::keyClick(&f, Qt::Key_Space);
        for (int i = 0; i < 10 && f.isVisible(); ++i) {
            p.registro.reloj.avanzar(60000);
            f.cuentaRegresiva().tick();
        }
        cerrada = !f.isVisible();
    });
    p.abridor->abrirPrueba(*p.menu, candidatos, 1);
    return cerrada;
}

QByteArray bytesAlAzar(qsizetype n, quint32 semilla) {
    QRandomGenerator g(semilla);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

} // namespace

void TstSqlServer::caminoPrincipal_data() {
    dosMotores();
}

// The main road through the program's own code: schema upgrade, settings, a group with members, a
// person with a name outside Latin-1 and a fingerprint, question pictures of 94 and 300 KB read
// back byte for byte.
void TstSqlServer::caminoPrincipal() {
    QFETCH(bool, sqlServer);
    Puesto p(sqlServer);
    if (sqlServer)
        QVERIFY(p.servidor->puerto() > 0);
    De1& de1 = p.de1();
    QCOMPARE(de1.motor(), sqlServer ? De1::Motor::SqlServer : De1::Motor::SQLite);

    // Schema upgrade: the two tables and the version write through the settings recordset.
    ActualizarBase(de1);
    QVERIFY(de1.existeTabla(QStringLiteral("Grupos")));
    QVERIFY(de1.existeTabla(QStringLiteral("GruposPersonas")));
    QCOMPARE(de1.infoTabla(QStringLiteral("Grupos")).clave, QStringList{"CodigoGrupo"});
    QCOMPARE(de1.infoTabla(QStringLiteral("Grupos")).identidad, QStringLiteral("CodigoGrupo"));
    QCOMPARE(LeerConfiguracion(de1, QStringLiteral("DBVersionVantorDesk")), QStringLiteral("2"));

    // Settings: a change and a new item.
    GuardarConfiguracion(de1, QStringLiteral("Prefijo Carpetas"), QStringLiteral("Ș-"));
    GuardarConfiguracion(de1, QStringLiteral("Nuevo ajuste"), QStringLiteral("valor"));
    De1 otra;
    if (sqlServer)
        otra.configurar(p.servidor->servidor(), QLatin1String(De1::PasswordPorDefecto), p.est.estacion());
    else
        otra.configurar(BaseDemo::servidor(), QLatin1String(De1::PasswordPorDefecto), p.est.estacion());
    QCOMPARE(LeerConfiguracion(otra, QStringLiteral("Prefijo Carpetas")), QStringLiteral("Ș-"));
    QCOMPARE(LeerConfiguracion(otra, QStringLiteral("Nuevo ajuste")), QStringLiteral("valor"));
    otra.desconectar();

    // A group with a responsible added on the way, and two members.
    RegistroGrupo::Cambios cambios;
    cambios.fecha = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    cambios.nroCurso = QStringLiteral("C-7");
    cambios.descripcion = QStringLiteral("Grupo de Ștefan");
    cambios.responsable = QStringLiteral("Łukasz Nowak");
    const qint32 grupo = RegistroGrupo::GuardarGrupo(de1, 0, cambios);
    QVERIFY(grupo > 0);
    const auto leido = RegistroGrupo::LeerGrupo(de1, grupo);
    QVERIFY(leido.has_value());
    QCOMPARE(leido->descripcion, cambios.descripcion);
    QCOMPARE(leido->nombreResponsable, QStringLiteral("Łukasz Nowak"));
    QCOMPARE(leido->fecha, QDate(2026, 3, 14));
    QCOMPARE(leido->hora, QTime(9, 30));

    // A person with a name outside the database's code page and a fingerprint.
    const QByteArray huella = bytesAlAzar(20000, 7);
    Recordset& rs = de1.rsPersonas;
    rs.abrir(QStringLiteral("Select * From Personas Where CodigoPersona = 0"));
    rs.agregarNuevo();
    rs.fijar(QStringLiteral("NombrePersona"), QStringLiteral("Ștefan Pop"));
    rs.fijar(QStringLiteral("FechaNac"), QDate(1990, 5, 17));
    rs.fijar(QStringLiteral("Huella"), huella);
    rs.actualizar();
    const qint32 persona = rs.campo(QStringLiteral("CodigoPersona")).toInt();
    QVERIFY(persona > 0);
    rs.cerrar();
    for (const qint32 miembro : {1, persona})
        de1.ejecutar(QStringLiteral("Insert Into GruposPersonas (Grupo, Persona) Values (?, ?)"),
                     {grupo, miembro});
    const QVector<MiembroGrupo> miembros = CargarMiembrosGrupo(de1, grupo);
    QCOMPARE(miembros.size(), 2);
    QCOMPARE(miembros.at(1).nombrePersona, QStringLiteral("Ștefan Pop"));
    rs.abrir(QStringLiteral("Select * From Personas Where CodigoPersona = ?"), {persona});
    QCOMPARE(rs.cantidad(), 1);
    QCOMPARE(rs.campo(QStringLiteral("NombrePersona")).toString(), QStringLiteral("Ștefan Pop"));
    QCOMPARE(rs.campo(QStringLiteral("FechaNac")).toDateTime(), QDate(1990, 5, 17).startOfDay());
    QCOMPARE(rs.campo(QStringLiteral("Huella")).toByteArray(), huella);
    // An edit of the same row by its key, a picture column included.
    rs.fijar(QStringLiteral("Documento"), QStringLiteral("ȘP-1"));
    rs.actualizar();
    rs.cerrar();
    QCOMPARE(de1.valor(QStringLiteral("Select Documento From Personas Where CodigoPersona = ?"), {persona})
                 .toString(),
             QStringLiteral("ȘP-1"));

    // An exam with a chosen picture (the box as a bitmap), saved by the exam bank.
    BancoExamenes::Examen e;
    e.descripcion = QStringLiteral("Señales de Ștefan");
    const QString a = e.tablas.agregarPregunta(QStringLiteral("¿Qué indica?"), TablasExamen::Nueva);
    e.tablas.agregarRespuesta(QStringLiteral("Ceda el paso"), TablasExamen::Nueva, true, a);
    e.fotos.resize(2);
    QImage imagen(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            imagen.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    e.fotos[1].reemplazar(imagen);
    const qint32 codigoExamen = guardarExamen(de1, e);
    QVERIFY(codigoExamen > 0);
    const BancoExamenes::Examen guardado = BancoExamenes::leer(de1, codigoExamen);
    QVERIFY(guardado.existe);
    QCOMPARE(guardado.descripcion, e.descripcion);
    QCOMPARE(guardado.fotos.size(), 2);
    QVERIFY(guardado.fotos[1].pendiente());
    const QByteArray bitmap = e.fotos[1].bitmapReemplazo();
    QVERIFY(bitmap.size() > 4096);
    QCOMPARE(BancoExamenes::leerFoto(de1, guardado.fotos[1].codigoPorLeer()), bitmap);

    // A 300 KB picture written through the questions' recordset and read back whole.
    const QByteArray grande = bytesAlAzar(300 * 1024, 11);
    Recordset& rp = de1.rsPreguntas;
    rp.abrir(QStringLiteral("Select * From Preguntas Where CodigoPregunta = ?"),
             {guardado.fotos[1].codigoPorLeer()});
    QCOMPARE(rp.cantidad(), 1);
    QCOMPARE(rp.campo(QStringLiteral("Foto")).toByteArray(), bitmap);
    rp.fijar(QStringLiteral("Foto"), grande);
    rp.actualizar();
    rp.cerrar();
    QCOMPARE(BancoExamenes::leerFoto(de1, guardado.fotos[1].codigoPorLeer()), grande);

    // What the stand-in's file holds is what the embedded engine would hold.
    QCOMPARE(filasDelArchivo(p.base.archivo(),
                             QStringLiteral("select NombrePersona, Documento, FechaNac, "
                                            "length(Huella) from Personas where CodigoPersona = %1")
                                 .arg(persona)),
             QStringList{"Ștefan Pop|ȘP-1|1990-05-17 00:00:00|20000"});

    // The fingerprint taken away: the null goes as a picture, which the column takes.
    rs.abrir(QStringLiteral("Select * From Personas Where CodigoPersona = ?"), {persona});
    rs.fijar(QStringLiteral("Huella"), QVariant());
    rs.actualizar();
    rs.cerrar();
    QCOMPARE(filasDelArchivo(
                 p.base.archivo(),
                 QStringLiteral("select Huella is null from Personas where CodigoPersona = %1").arg(persona)),
             QStringList{"1"});
}

void TstSqlServer::filaCambiadaPorOtroProgramaConNocount_data() {
    QTest::addColumn<bool>("sinCuenta");
    QTest::newRow("NOCOUNT OFF") << false;
    QTest::newRow("NOCOUNT ON al entrar") << true;
}

// A save over a row another station changed after it was read is refused, and the counter's
// update that finds its row adds none, whatever NOCOUNT the server or the login starts with.
void TstSqlServer::filaCambiadaPorOtroProgramaConNocount() {
    QFETCH(bool, sinCuenta);
    Puesto p(true);
    p.servidor->sinCuentaAlEntrar(sinCuenta);
    De1& de1 = p.de1();
    QCOMPARE(LeerConfiguracion(de1, QStringLiteral("PrefijoExamenCons")), QStringLiteral("A-"));
    De1 otra;
    otra.configurar(p.servidor->servidor(), QLatin1String(De1::PasswordPorDefecto), p.est.estacion());
    GuardarConfiguracion(otra, QStringLiteral("PrefijoExamenCons"), QStringLiteral("B-"));
    try {
        GuardarConfiguracion(de1, QStringLiteral("PrefijoExamenCons"), QStringLiteral("C-"));
        QFAIL("guardó sobre la fila que otro programa cambió");
    } catch (const ErrorBaseDatos& e) {
        QVERIFY2(e.mensaje().contains(QStringLiteral("otro programa")), qPrintable(e.mensaje()));
    }
    QCOMPARE(
        otra.valor(QStringLiteral("Select Valor From Configuracion Where Item = ?"), {"PrefijoExamenCons"})
            .toString(),
        QStringLiteral("B-"));
    QCOMPARE(de1.ejecutar(QStringLiteral("Update Configuracion Set Valor = ? Where Item = ?"),
                          {"7", "TxtNroExamenCons"}),
             1);
    QCOMPARE(
        de1.ejecutar(QStringLiteral("Update Configuracion Set Valor = ? Where Item = ?"), {"7", "No existe"}),
        0);
}

// A test run of 54 candidates writes the same folder, detail and result rows on both engines.
void TstSqlServer::corridaIgualEnAmbosMotores() {
    QStringList volcados[2];
    for (const bool sqlServer : {false, true}) {
        Puesto p(sqlServer);
        De1& de1 = p.de1();
        QVector<qint32> candidatos;
        QStringList teclasTexto;
        for (int k = 0; k < 54; ++k) {
            QVariantMap persona{{"NombrePersona", QStringLiteral("Evaluado %1").arg(k)}};
            if (k % 5 != 0)
                persona.insert(
                    "FechaNac",
                    QStringLiteral("%1-0%2-1%3 00:00:00").arg(1960 + k).arg(1 + k % 9).arg(k % 10));
            // The stand-in serves the file: rows go in through the embedded connection first.
            candidatos << p.base.insertar(QStringLiteral("Personas"), persona).toInt();
            QString t;
            for (int j = 0; j < 5; ++j)
                t += QString::number(1 + (k + j) % 3);
            teclasTexto << t;
        }
        p.base.de1().desconectar();
        TablaTeclas teclas;
        teclas.dimensionar(54, 5);
        for (int k = 0; k < 54; ++k)
            for (int j = 0; j < 5; ++j)
                teclas.fijar(k, j, teclasTexto.at(k).mid(j, 1));
        RelojFalso reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
        RegistroResultados r(de1, p.est.ini(), reloj, 1, 0);
        r.cargarExamen();
        r.calificar(candidatos, teclas);
        QVERIFY(r.guardarPendientes());
        for (const auto& c : r.candidatos())
            QCOMPARE(c.estado, RegistroResultados::Estado::Guardado);
        de1.desconectar();
        const QString archivo = p.base.archivo();
        QStringList& v = volcados[sqlServer ? 1 : 0];
        v << filasDelArchivo(archivo, QStringLiteral("select * from Carpetas order by CodigoCarpeta"));
        v << filasDelArchivo(archivo,
                             QStringLiteral("select * from DetalleExamenes order by CodigoDetalleExamen"));
        v << filasDelArchivo(archivo,
                             QStringLiteral("select * from Resultados order by DetalleExamen, Item"));
        v << filasDelArchivo(archivo, QStringLiteral("select * from Configuracion order by Item"));
        QVERIFY(v.size() > 3 * 54);
    }
    QCOMPARE(volcados[1], volcados[0]);
}

// The register's dialogs, opened from the menu by the program's opener and saved through their own
// "Aceptar", write the same rows on both engines: a new person with a name outside Latin-1 and a
// photograph, from the members dialog; that person and another added to the group; the keypads.
void TstSqlServer::dialogosDelRegistroIgualEnAmbosMotores() {
    QStringList volcados[2];
    for (const bool sqlServer : {false, true}) {
        PuestoDialogos p(sqlServer);
        EstacionTemporal& est = p.registro.est();
        MensajesGuionados& mensajes = p.registro.mensajes;
        ResponsableActual = 1;
        const int antes =
            p.registro.base.contar(QStringLiteral("GruposPersonas"), QStringLiteral("Grupo = 2"));
        if (sqlServer)
            p.servidor->borrarRegistro();

        bool personaGuardada = false;
        bool miembrosGuardados = false;
        qint32 nueva = 0;
        QStringList listados;
        AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
            AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
                hijo<QComboBox>(f, "ComboDocumento")->setCurrentIndex(0);
                QTest::keyClicks(hijo<QLineEdit>(f, "TxtDocumento"), QStringLiteral("31222333"));
                // Put in as an input method would: QTest's key clicks take ASCII only.
                hijo<QLineEdit>(f, "TxtNombre")->insert(QStringLiteral("pop ștefan"));
                hijo<QComboBox>(f, "ComboSexo")->setCurrentIndex(1);
                hijo<QComboBox>(f, "ComboSangre")->setEditText(QStringLiteral("0 +"));
                hijo<QDateEdit>(f, "DtNac")->setDate(QDate(1990, 5, 17));
                hijo<QComboBox>(f, "ComboCiudad")->setCurrentIndex(0);
                // What the photograph's capture dialog would have handed over.
                est.escribir(est.estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto,
                             JpegDeColor(Qt::green));
                QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
                personaGuardada = !f.isVisible();
                if (f.isVisible())
                    QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
                else
                    nueva = f.personaGuardada().codigo;
            });
            QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
            QTreeWidget* evaluados = hijo<QTreeWidget>(d, "LvEvaluados");
            for (const QString& nombre : {QStringLiteral("Pop Ștefan"), QStringLiteral("Núñez")}) {
                hijo<QComboBox>(d, "ComboFiltro")->setCurrentIndex(0);
                hijo<QLineEdit>(d, "TxtFiltro")->setText(nombre);
                QTest::mouseClick(hijo<QPushButton>(d, "CmdAgregar"), Qt::LeftButton);
            }
            for (int i = 0; i < evaluados->topLevelItemCount(); ++i)
                listados << evaluados->topLevelItem(i)->text(0);
            QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
            miembrosGuardados = !d.isVisible();
            if (d.isVisible())
                QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
        });
        p.abridor->abrirMiembrosGrupo(*p.menu, 2);
        QVERIFY2(personaGuardada && miembrosGuardados, qPrintable(mensajes.ultimoTexto()));
        QVERIFY(nueva > 0);
        QCOMPARE(listados.size(), antes + 2);
        QVERIFY2(listados.contains(QStringLiteral("Pop Ștefan")) &&
                     listados.contains(QStringLiteral("Núñez Patricia")),
                 qPrintable(listados.join(u',')));

        bool controlesGuardados = false;
        AlAbrirseModal<FrmAddControles>([&](FrmAddControles& f) {
            QTest::mouseClick(hijo<QPushButton>(f, "Command1"), Qt::LeftButton);
            controlesGuardados = !f.isVisible();
            if (f.isVisible())
                f.reject();
        });
        p.abridor->abrirAsignacionControles(*p.menu, 2);
        QVERIFY2(controlesGuardados, qPrintable(mensajes.ultimoTexto()));
        QVERIFY2(mensajes.mensajes.isEmpty(), qPrintable(mensajes.ultimoTexto()));
        QVERIFY(!p.de1().enTransaccion());

        if (sqlServer) {
            // The checks before the inserts and the re-read of the keypads' save take their locks
            // on the server itself.
            const QStringList bloqueos = p.servidor->pedidos(QStringLiteral("WITH (UPDLOCK, HOLDLOCK)"));
            const QString todo = p.servidor->registro().join(u'\n');
            for (const QString& tabla :
                 {QStringLiteral("From Grupos WITH"), QStringLiteral("From GruposPersonas WITH"),
                  QStringLiteral("FROM GruposPersonas WITH")})
                QVERIFY2(std::any_of(bloqueos.cbegin(), bloqueos.cend(),
                                     [&](const QString& b) { return b.contains(tabla); }),
                         qPrintable(todo));
            QCOMPARE(p.servidor->pedidos(QStringLiteral("UPDATE GruposPersonas SET Remoto")).size(),
                     antes + 2);
            QVERIFY2(p.servidor->pedidos(QStringLiteral("error:")).isEmpty(), qPrintable(todo));
        }
        p.de1().desconectar();
        p.registro.base.de1().desconectar();

        const QString archivo = p.registro.base.archivo();
        QCOMPARE(
            filasDelArchivo(archivo, QStringLiteral("select NombrePersona, Documento, FechaNac from Personas "
                                                    "where CodigoPersona = %1")
                                         .arg(nueva)),
            QStringList{"Pop Ștefan|31222333|1990-05-17 00:00:00"});
        QCOMPARE(
            filasDelArchivo(archivo, QStringLiteral("select count(*) from GruposPersonas where Grupo = 2 "
                                                    "and Remoto is not null")),
            QStringList{QString::number(antes + 2)});
        QVERIFY(
            QFileInfo(est.local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Foto, nueva))).isFile());
        QStringList& v = volcados[sqlServer ? 1 : 0];
        v << filasDelArchivo(archivo, QStringLiteral("select * from Personas order by CodigoPersona"));
        v << filasDelArchivo(archivo,
                             QStringLiteral("select * from GruposPersonas order by CodigoGrupoPersona"));
    }
    QCOMPARE(volcados[1], volcados[0]);
}

void TstSqlServer::ciudadDeDosEstacionesALaVez_data() {
    dosMotores();
}

// The person dialog's "Agregar ciudad" while another station is adding the same city, its row
// written but not yet committed: the dialog waits for it and chooses that row; the city is not
// added twice.
void TstSqlServer::ciudadDeDosEstacionesALaVez() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    const QString ciudad = QStringLiteral("Villa Ñuñoa De La Estación");
    const QString archivo = p.registro.base.archivo();
    if (sqlServer)
        p.servidor->borrarRegistro();
    bool corrio = false;
    QString otraEstacion = QStringLiteral("no corrió");
    QVariant codigoElegido;
    QString textoElegido;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            corrio = true;
            OtraEstacionEscribiendo otra(archivo, ciudad);
            QVERIFY(otra.bloqueoTomado());
            p.registro.mensajes.textos << QStringLiteral("villa ñuñoa de la estación");
            QTest::mouseClick(hijo<QPushButton>(f, "CmdNCiudad"), Qt::LeftButton);
            otraEstacion = otra.terminar();
            QComboBox* combo = hijo<QComboBox>(f, "ComboCiudad");
            codigoElegido = combo->currentData();
            textoElegido = combo->currentText();
            QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, 2);
    QVERIFY(corrio);
    QCOMPARE(otraEstacion, QString());
    QVERIFY2(p.registro.mensajes.mensajes.isEmpty(), qPrintable(p.registro.mensajes.ultimoTexto()));
    QVERIFY(!p.de1().enTransaccion());
    p.de1().desconectar();
    const QStringList filas = filasDelArchivo(
        archivo,
        QStringLiteral("select CodigoCiudad from Ciudades where DescripcionCiudad = '%1'").arg(ciudad));
    QCOMPARE(filas.size(), 1);
    QCOMPARE(codigoElegido.toString(), filas.first());
    QCOMPARE(textoElegido, ciudad);
    if (sqlServer) {
        // The look-up ran in the transaction that added nothing, and took its lock on the server.
        const QString todo = p.servidor->registro().join(u'\n');
        QVERIFY2(!p.servidor->pedidos(QStringLiteral("From Ciudades WITH (UPDLOCK, HOLDLOCK)")).isEmpty(),
                 qPrintable(todo));
        QVERIFY2(!p.servidor->pedidos(QStringLiteral("tm: begin")).isEmpty(), qPrintable(todo));
    }
}

void TstSqlServer::ciudadAlAnchoDelCatalogo_data() {
    dosMotores();
}

// "Agregar ciudad" takes a name as long as the catalog's column holds, here wider than the demo's:
// one that fills it is added whole, one letter more is refused with that width and adds nothing.
void TstSqlServer::ciudadAlAnchoDelCatalogo() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    base.declararColumna(QStringLiteral("Ciudades"), QStringLiteral("DescripcionCiudad"),
                         QStringLiteral("nVarChar(60)"));
    const int ciudades = base.contar(QStringLiteral("Ciudades"));
    base.de1().desconectar();
    p.de1().desconectar();
    // NombrePropio leaves a name of one word in lower case after its first letter.
    const QString llena = QStringLiteral("Ñ") + QString(59, u'ñ');
    QStringList avisos;
    QString elegida;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            for (const QString& nombre : {llena + QStringLiteral("ñ"), llena}) {
                p.registro.mensajes.mensajes.clear();
                p.registro.mensajes.textos << nombre;
                QTest::mouseClick(hijo<QPushButton>(f, "CmdNCiudad"), Qt::LeftButton);
                avisos << (p.registro.mensajes.mensajes.isEmpty() ? QString()
                                                                  : p.registro.mensajes.ultimoTexto());
            }
            elegida = hijo<QComboBox>(f, "ComboCiudad")->currentText();
            QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, 2);
    QCOMPARE(avisos,
             (QStringList{QStringLiteral("El nombre de la ciudad admite hasta 60 caracteres."), QString()}));
    QCOMPARE(elegida, llena);
    p.de1().desconectar();
    QCOMPARE(base.contar(QStringLiteral("Ciudades")), ciudades + 1);
    QCOMPARE(filasDelArchivo(base.archivo(),
                             QStringLiteral("select DescripcionCiudad from Ciudades order by CodigoCiudad desc "
                                            "limit 1")),
             QStringList{llena});
}

// Every connection asks for pictures and long texts whole and for row counts, before anything else.
void TstSqlServer::sentenciasDeCadaConexion() {
    Puesto p(true);
    De1& de1 = p.de1();
    QCOMPARE(LeerConfiguracion(de1, QStringLiteral("DBVersionVantorDesk")), QString());
    const QStringList r = p.servidor->registro();
    auto donde = [&r](const QString& texto) {
        for (qsizetype i = 0; i < r.size(); ++i)
            if (r.at(i).contains(texto))
                return i;
        return qsizetype(-1);
    };
    const qsizetype tamano = donde(QStringLiteral("SET TEXTSIZE 2147483647"));
    const qsizetype cuenta = donde(QStringLiteral("SET NOCOUNT OFF"));
    const qsizetype primera = donde(QStringLiteral("Configuracion"));
    QVERIFY2(tamano >= 0 && cuenta >= 0 && primera > tamano && primera > cuenta, qPrintable(r.join(u'\n')));
    // Descriptions by the program's own query, never the driver's catalog calls.
    QVERIFY2(p.servidor->pedidos(QStringLiteral("sp_columns")).isEmpty(), qPrintable(r.join(u'\n')));
    QVERIFY(!p.servidor->pedidos(QStringLiteral("sys.columns")).isEmpty());
    // Again after the connection is closed and opened again.
    de1.desconectar();
    p.servidor->borrarRegistro();
    GuardarConfiguracion(de1, QStringLiteral("Otro"), QStringLiteral("1"));
    QVERIFY(!p.servidor->pedidos(QStringLiteral("SET TEXTSIZE 2147483647")).isEmpty());
}

// The stand-in checks the login: the password setting is what gets the program in.
void TstSqlServer::loginConOtraClaveNoEntra() {
    Puesto p(true);
    De1 ajena;
    ajena.configurar(p.servidor->servidor(), QStringLiteral("otra"), p.est.estacion());
    try {
        ajena.valor(QStringLiteral("select 1"));
        QFAIL("entró con otra clave");
    } catch (const ErrorBaseDatos& e) {
        QVERIFY2(e.mensaje().contains(QStringLiteral("Login failed")), qPrintable(e.mensaje()));
        QVERIFY(!e.mensaje().contains(QStringLiteral("otra")));
    }
}

// What the program guards against, as Qt's ODBC driver and FreeTDS meet the stand-in on a bare
// connection: a picture cut to 4,096 bytes, a name outside the code page refused, the table of a
// picture column named with what followed its NUL, no second command while rows are pending.
void TstSqlServer::elDriverSinLasMedidasDelPrograma() {
    Puesto p(true);
    const QByteArray foto = bytesAlAzar(10000, 3);
    p.base.de1().ejecutar(QStringLiteral("Update Preguntas Set Foto = ? Where CodigoPregunta = 3"), {foto});
    p.base.de1().ejecutar(QStringLiteral("Update Personas Set Ocupacion = ? Where CodigoPersona = 2"),
                          {QString(40, u'ñ')});
    p.base.de1().desconectar();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("desnuda"));
        db.setDatabaseName(De1::cadenaOdbc(p.servidor->servidor(), QLatin1String(De1::PasswordPorDefecto)));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVERIFY(q.exec(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")));
        const QString tabla = q.record().field(0).tableName();
        QVERIFY2(tabla.startsWith(QStringLiteral("Preguntas")) && tabla.size() > 9, qPrintable(tabla));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toByteArray(), foto.left(4096));
        // The rows of q are not all read: the connection takes no other command.
        QSqlQuery otra(db);
        otra.setForwardOnly(true);
        QVERIFY(!otra.exec(QStringLiteral("select 1")));
        q.finish();
        // Text that fills its nvarchar(40) with accents overruns the driver's narrow buffer of 41
        // bytes: Qt's own reading gives it back empty.
        QSqlQuery ocupacion(db);
        ocupacion.setForwardOnly(true);
        QVERIFY(ocupacion.exec(
            QStringLiteral("select Ocupacion, CodigoPersona from Personas where CodigoPersona = 2")));
        QVERIFY(ocupacion.next());
        QCOMPARE(ocupacion.value(1).toInt(), 2);
        QVERIFY(ocupacion.value(0).toString().isEmpty());
        ocupacion.finish();
        QSqlQuery nombre(db);
        nombre.setForwardOnly(true);
        QVERIFY(
            nombre.prepare(QStringLiteral("Update Personas Set NombrePersona = ? Where CodigoPersona = 1")));
        nombre.addBindValue(QStringLiteral("Ștefan Pop"));
        QVERIFY(!nombre.exec());
        QVERIFY2(nombre.lastError().text().contains(QStringLiteral("character set")),
                 qPrintable(nombre.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("desnuda"));
}

void TstSqlServer::anchosDelCatalogo_data() {
    dosMotores();
}

// The widths come from the catalog the program reaches, not from the demo schema: a column declared
// wider, or of any length, is read so, the same on both engines (a width no server column can
// declare is any length); so is the code page of a column that keeps one. Once per table and
// connection.
void TstSqlServer::anchosDelCatalogo() {
    QFETCH(bool, sqlServer);
    Puesto p(sqlServer);
    p.base.declararColumna(QStringLiteral("Personas"), QStringLiteral("Documento"),
                           QStringLiteral("nVarChar(30)"));
    p.base.declararColumna(QStringLiteral("Carpetas"), QStringLiteral("Observaciones"),
                           QStringLiteral("nText"));
    p.base.declararColumna(QStringLiteral("Carpetas"), QStringLiteral("Factura"),
                           QStringLiteral("nVarChar(5000)"));
    p.base.declararColumna(QStringLiteral("Carpetas"), QStringLiteral("TipoTramite"),
                           QStringLiteral("VarChar(8000)"));
    p.base.declararColumna(QStringLiteral("Carpetas"), QStringLiteral("Licencia"),
                           QStringLiteral("VarChar(20)"));
    De1& de1 = p.de1();
    const QList<std::tuple<const char*, const char*, int, int>> casos{
        {"Examenes", "DescripcionExamen", 100, 0},
        {"Preguntas", "Pregunta", 255, 0},
        {"Respuestas", "Respuesta", 255, 0},
        {"personas", "DOCUMENTO", 30, 0},
        {"Carpetas", "NumeroCarpetaCons", 30, 0},
        {"Carpetas", "Observaciones", 0, 0},
        {"Carpetas", "Factura", 0, 0},
        {"Carpetas", "TipoTramite", 8000, 1252},
        {"Carpetas", "Licencia", 20, 1252},
        {"Preguntas", "Foto", 0, 0},
        {"Examenes", "CodigoExamen", 0, 0},
        {"Personas", "NoExiste", 0, 0},
        {"NoExiste", "Pregunta", 0, 0},
    };
    for (const auto& [tabla, columna, ancho, pagina] : casos) {
        const ColumnaTexto c = de1.columnaTexto(QLatin1String(tabla), QLatin1String(columna));
        QVERIFY2(c.ancho() == ancho && c.paginaCodigos() == pagina,
                 qPrintable(QStringLiteral("%1.%2: %3, página %4")
                                .arg(tabla, columna)
                                .arg(c.ancho())
                                .arg(c.paginaCodigos())));
    }
    QVERIFY(de1.cabeEnColumna(QStringLiteral("Personas"), QStringLiteral("Documento"), textoAcentuado(30)));
    QVERIFY(!de1.cabeEnColumna(QStringLiteral("Personas"), QStringLiteral("Documento"), textoAcentuado(31)));
    QCOMPARE(
        de1.cabeEnColumna(QStringLiteral("Carpetas"), QStringLiteral("Licencia"), QStringLiteral("Ștefan"))
            .motivo(),
        QStringLiteral("no admite el carácter \"Ș\""));
    if (!sqlServer)
        return;
    const QString descripcion = QStringLiteral("FROM \"Personas\" WHERE 1 = 0");
    QCOMPARE(p.servidor->pedidos(descripcion).size(), 1);
    de1.desconectar();
    QCOMPARE(de1.anchoColumna(QStringLiteral("Personas"), QStringLiteral("Documento")), 30);
    QCOMPARE(p.servidor->pedidos(descripcion).size(), 2);
}

void TstSqlServer::examenConTextosAlAnchoDeSusColumnas_data() {
    dosMotores();
}

// The editor's boxes take what their columns hold; a description longer than its column (the boxes'
// limits unknown when the editor opened) is refused naming it, with nothing written; accented texts
// that fill each column are saved whole.
void TstSqlServer::examenConTextosAlAnchoDeSusColumnas() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    MensajesGuionados& mensajes = p.registro.mensajes;
    const int examenes = p.registro.base.contar(QStringLiteral("Examenes"));
    p.registro.base.de1().desconectar();
    const QString descripcion = textoAcentuado(100);
    const QString pregunta = textoAcentuado(255);
    const QString respuesta = QStringLiteral("¿") + textoAcentuado(254);
    bool visto = false, rechazada = false, guardado = false;
    QStringList limites;
    AlAbrirseModal<FrmAddExamenes>([&](FrmAddExamenes& f) {
        visto = true;
        auto* txtDescripcion = hijo<QLineEdit>(f, "TxtDescripcion");
        for (const char* caja : {"TxtDescripcion", "txtPregunta", "txtRespuesta"})
            limites << QString::number(hijo<QLineEdit>(f, caja)->maxLength());
        txtDescripcion->setFocus();
        QTest::keyClicks(txtDescripcion, QString(101, u'x'));
        limites << QString::number(txtDescripcion->text().size());

        hijo<QLineEdit>(f, "txtPregunta")->setText(pregunta);
        QTest::mouseClick(hijo<QPushButton>(f, "Command1"), Qt::LeftButton);
        hijo<QCheckBox>(f, "Check1")->setChecked(true);
        hijo<QLineEdit>(f, "txtRespuesta")->setText(respuesta);
        QTest::mouseClick(hijo<QPushButton>(f, "Command6"), Qt::LeftButton);

        txtDescripcion->setMaxLength(32767);
        txtDescripcion->setText(descripcion + QStringLiteral("ñ"));
        QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
        rechazada = f.isVisible();

        txtDescripcion->setText(descripcion);
        QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
        guardado = !f.isVisible();
        if (f.isVisible())
            QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
    });
    if (sqlServer)
        p.servidor->borrarRegistro();
    p.abridor->abrirEditorExamenes(*p.menu, 1, 0);
    QVERIFY(visto);
    QCOMPARE(limites, (QStringList{"100", "255", "255", "100"}));
    QVERIFY(rechazada);
    QVERIFY(mensajes.mensajes.size() >= 1);
    QCOMPARE(mensajes.mensajes.first().texto,
             QStringLiteral("ERROR: La descripcion del examen admite hasta 100 caracteres"));
    QCOMPARE(mensajes.mensajes.first().icono, Dialogos::Icono::Critico);
    QVERIFY2(guardado && mensajes.mensajes.size() == 1, qPrintable(mensajes.ultimoTexto()));
    if (sqlServer) {
        // The refusal sent nothing: the one exam written is the one saved afterwards.
        QCOMPARE(p.servidor->pedidos(QStringLiteral("INSERT INTO \"Examenes\"")).size(), 1);
        QVERIFY2(p.servidor->pedidos(QStringLiteral("error:")).isEmpty(),
                 qPrintable(p.servidor->registro().join(u'\n')));
    }
    p.de1().desconectar();
    const QString archivo = p.registro.base.archivo();
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select count(*) from Examenes")),
             QStringList{QString::number(examenes + 1)});
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select DescripcionExamen, Ejecutable from Examenes "
                                                     "order by CodigoExamen desc limit 1")),
             QStringList{descripcion + u'|' + descripcion});
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select p.Pregunta, r.Respuesta, r.Correcta from "
                                                     "Preguntas p join Respuestas r on r.Pregunta = "
                                                     "p.CodigoPregunta where p.Valoracion = %1")
                                          .arg(examenes + 1)),
             QStringList{pregunta + u'|' + respuesta + QStringLiteral("|1")});
}

void TstSqlServer::examenDeOtroProgramaSeGuardaComoEsta_data() {
    dosMotores();
}

// An exam another program stored with a question without a correct answer (a practice one among
// them) and one with six answers: opened from the menu's opener, its description changed, saved with
// every question as it was. A question added or changed in the opening is still held to the rules.
void TstSqlServer::examenDeOtroProgramaSeGuardaComoEsta() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    MensajesGuionados& mensajes = p.registro.mensajes;
    BaseDemo& base = p.registro.base;
    base.ejecutarSql(QStringLiteral(
        "update Respuestas set Correcta = 0 where Pregunta in (2, 5);"
        "update Preguntas set Ensayo = 1 where CodigoPregunta = 5;"
        "insert into Respuestas (Pregunta, Respuesta, Correcta, Orden) values (4, 'Tercera', 0, 3), "
        "(4, 'Cuarta', 0, 4), "
        "(4, 'Quinta', 0, 5), (4, 'Sexta', 1, 6);"));
    base.de1().desconectar();
    const QString archivo = base.archivo();
    const QString preguntas = QStringLiteral(
        "select CodigoPregunta, Pregunta, Orden from Preguntas where Valoracion = 1 order by Orden");
    const QString respuestas = QStringLiteral(
        "select r.CodigoRespuesta, r.Pregunta, r.Respuesta, r.Correcta, r.Orden from Respuestas r join "
        "Preguntas p on p.CodigoPregunta = r.Pregunta where p.Valoracion = 1 order by r.Pregunta, r.Orden");
    const QStringList preguntasAntes = filasDelArchivo(archivo, preguntas);
    const QStringList respuestasAntes = filasDelArchivo(archivo, respuestas);
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select count(*) from Respuestas where Pregunta = 4")),
             QStringList{"6"});

    auto abrir = [&p](const std::function<void(FrmAddExamenes&)>& accion) {
        bool visto = false;
        AlAbrirseModal<FrmAddExamenes>([&](FrmAddExamenes& f) {
            visto = true;
            accion(f);
            if (f.isVisible())
                QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
        });
        p.abridor->abrirEditorExamenes(*p.menu, 2, 1);
        return visto;
    };
    bool guardado = false;
    QVERIFY(abrir([&](FrmAddExamenes& f) {
        hijo<QLineEdit>(f, "TxtDescripcion")->setText(QStringLiteral("Examen teórico corregido"));
        QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
        guardado = !f.isVisible();
    }));
    QVERIFY2(guardado && mensajes.mensajes.isEmpty(), qPrintable(mensajes.ultimoTexto()));
    p.de1().desconectar();
    QCOMPARE(filasDelArchivo(archivo,
                             QStringLiteral("select DescripcionExamen from Examenes where CodigoExamen = 1")),
             QStringList{"Examen teórico corregido"});
    QCOMPARE(filasDelArchivo(archivo, preguntas), preguntasAntes);
    QCOMPARE(filasDelArchivo(archivo, respuestas), respuestasAntes);

    // Worked on in this opening, the same question is refused, and so is a new one; a seventh
    // answer too. Nothing is written.
    struct Caso {
        std::function<void(FrmAddExamenes&)> editar;
        QString mensaje;
    };
    auto elegir = [](FrmAddExamenes& f, int fila) {
        auto* lista = hijo<QTreeWidget>(f, "LvPreguntas");
        QTreeWidgetItem* item = lista->topLevelItem(fila);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(item).center());
    };
    const QList<Caso> casos{
        {[&](FrmAddExamenes& f) {
             elegir(f, 1);
             hijo<QLineEdit>(f, "txtPregunta")->setText(QStringLiteral("¿Qué indica esta señal?"));
             QTest::mouseClick(hijo<QPushButton>(f, "Command2"), Qt::LeftButton);
         },
         QStringLiteral(
             "ERROR: La pregunta 2 (\"¿Qué indica esta señal?\") no tiene ninguna respuesta correcta")},
        {[&](FrmAddExamenes& f) {
             hijo<QLineEdit>(f, "txtPregunta")->setText(QStringLiteral("Nueva pregunta"));
             QTest::mouseClick(hijo<QPushButton>(f, "Command1"), Qt::LeftButton);
             hijo<QCheckBox>(f, "Check1")->setChecked(false);
             hijo<QLineEdit>(f, "txtRespuesta")->setText(QStringLiteral("Ninguna"));
             QTest::mouseClick(hijo<QPushButton>(f, "Command6"), Qt::LeftButton);
         },
         QStringLiteral("ERROR: La pregunta 6 (\"Nueva pregunta\") no tiene ninguna respuesta correcta")},
    };
    for (const Caso& caso : casos) {
        mensajes.mensajes.clear();
        bool abierta = false;
        QVERIFY(abrir([&](FrmAddExamenes& f) {
            caso.editar(f);
            QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
            abierta = f.isVisible();
        }));
        QVERIFY(abierta);
        QVERIFY(!mensajes.mensajes.isEmpty());
        QCOMPARE(mensajes.ultimoTexto(), caso.mensaje);
    }
    mensajes.mensajes.clear();
    int listadas = 0;
    QVERIFY(abrir([&](FrmAddExamenes& f) {
        elegir(f, 3);
        listadas = hijo<QTreeWidget>(f, "LvRespuestas")->topLevelItemCount();
        hijo<QLineEdit>(f, "txtRespuesta")->setText(QStringLiteral("Séptima"));
        QTest::mouseClick(hijo<QPushButton>(f, "Command6"), Qt::LeftButton);
        listadas = listadas * 10 + hijo<QTreeWidget>(f, "LvRespuestas")->topLevelItemCount();
    }));
    QCOMPARE(listadas, 66);
    QCOMPARE(mensajes.ultimoTexto(), QStringLiteral("ERROR: Una pregunta admite hasta 5 respuestas"));
    p.de1().desconectar();
    QCOMPARE(filasDelArchivo(archivo, preguntas), preguntasAntes);
    QCOMPARE(filasDelArchivo(archivo, respuestas), respuestasAntes);
}

void TstSqlServer::prefijoDeCarpetaQueNoCabe_data() {
    dosMotores();
}

// A folder prefix that leaves the number no room in its column is refused for each candidate before
// anything of his is written, naming the setting; shortened, the same run saves, accented prefix and
// all.
void TstSqlServer::prefijoDeCarpetaQueNoCabe() {
    QFETCH(bool, sqlServer);
    Puesto p(sqlServer);
    auto fijarPrefijo = [&p](const QString& prefijo) {
        p.base.de1().ejecutar(
            QStringLiteral("update Configuracion set Valor = ? where Item = 'PrefijoExamenCons'"), {prefijo});
        p.base.de1().desconectar();
    };
    const QString prefijo = textoAcentuado(22);
    fijarPrefijo(prefijo + QStringLiteral("-"));
    De1& de1 = p.de1();
    RelojFalso reloj{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    TablaTeclas teclas;
    teclas.dimensionar(2, 5);
    RegistroResultados r(de1, p.est.ini(), reloj, 1, 0);
    r.cargarExamen();
    r.calificar({1, 2}, teclas);
    QVERIFY(!r.guardarPendientes());
    for (const auto& c : r.candidatos()) {
        QCOMPARE(c.estado, RegistroResultados::Estado::Pendiente);
        QVERIFY2(c.error.contains(QStringLiteral("PrefijoExamenCons")) &&
                     c.error.contains(QStringLiteral("30")),
                 qPrintable(c.error));
    }
    de1.desconectar();
    const QString archivo = p.base.archivo();
    for (const char* tabla : {"Carpetas", "DetalleExamenes", "Resultados"})
        QCOMPARE(
            filasDelArchivo(archivo, QStringLiteral("select count(*) from %1").arg(QLatin1String(tabla))),
            QStringList{"0"});
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select Valor from Configuracion where Item = "
                                                     "'TxtNroExamenCons'")),
             QStringList{" 0"});

    fijarPrefijo(prefijo);
    QVERIFY(r.guardarPendientes());
    de1.desconectar();
    QCOMPARE(
        filasDelArchivo(archivo, QStringLiteral("select NumeroCarpetaCons from Carpetas order by Persona")),
        (QStringList{prefijo + QStringLiteral("00000001"), prefijo + QStringLiteral("00000002")}));
}

void TstSqlServer::personaConLosAnchosDelCatalogo_data() {
    dosMotores();
}

// The person dialog's boxes take their limits from the catalog: a centre whose Documento takes 30
// asks for its 25 digits and gets them. A city name longer than the person's column is refused
// naming the field, with nothing written; accented texts that fill every box are saved whole.
void TstSqlServer::personaConLosAnchosDelCatalogo() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    EstacionTemporal& est = p.registro.est();
    MensajesGuionados& mensajes = p.registro.mensajes;
    base.declararColumna(QStringLiteral("Personas"), QStringLiteral("Documento"),
                         QStringLiteral("nVarChar(30)"));
    base.declararColumna(QStringLiteral("Personas"), QStringLiteral("Ciudad"),
                         QStringLiteral("nVarChar(12)"));
    const int personas = base.contar(QStringLiteral("Personas"));
    base.de1().desconectar();
    p.de1().desconectar();
    QVERIFY(
        est.ini().EscribirIni(QStringLiteral("Control"), QStringLiteral("ChkCifras"), QStringLiteral("1")));
    QVERIFY(
        est.ini().EscribirIni(QStringLiteral("Control"), QStringLiteral("TxtCifras"), QStringLiteral("25")));

    const QMap<QString, int> anchos{{"TxtDocumento", 25}, {"TxtNombre", 100},  {"TxtDomicilio", 100},
                                    {"TxtEmail", 100},    {"TxtTelefono", 50}, {"TxtCelular", 50},
                                    {"TxtOcupacion", 40}};
    QMap<QString, int> limites;
    QStringList pasos;
    bool guardada = false;
    qint32 nueva = 0;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            for (auto it = anchos.cbegin(); it != anchos.cend(); ++it)
                limites.insert(it.key(), hijo<QLineEdit>(f, qPrintable(it.key()))->maxLength());
            hijo<QComboBox>(f, "ComboDocumento")->setCurrentIndex(0);
            auto* documento = hijo<QLineEdit>(f, "TxtDocumento");
            documento->setFocus();
            QTest::keyClicks(documento, QStringLiteral("123456789012345678901234"));
            for (auto it = anchos.cbegin(); it != anchos.cend(); ++it)
                if (it.key() != QLatin1String("TxtDocumento"))
                    hijo<QLineEdit>(f, qPrintable(it.key()))->setText(textoAcentuado(it.value()));
            hijo<QComboBox>(f, "ComboSexo")->setCurrentIndex(0);
            hijo<QComboBox>(f, "ComboSangre")->setEditText(QStringLiteral("AB -"));
            auto* ciudad = hijo<QComboBox>(f, "ComboCiudad");
            ciudad->setCurrentIndex(ciudad->findText(QStringLiteral("San Miguel de Tucumán")));
            auto aceptar = [&] {
                mensajes.mensajes.clear();
                QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
                pasos << (f.isVisible() ? mensajes.ultimoTexto() : QStringLiteral("guardada"));
            };
            aceptar();
            QTest::keyClicks(documento, QStringLiteral("56"));
            aceptar();
            pasos << f.focusWidget()->objectName();
            ciudad->setCurrentIndex(ciudad->findText(QStringLiteral("Córdoba")));
            aceptar();
            if (f.isVisible())
                QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
            else
                nueva = f.personaGuardada().codigo;
            guardada = !f.isVisible() && nueva > 0;
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, 2);
    QCOMPARE(limites, anchos);
    QCOMPARE(pasos,
             (QStringList{"Debe ingresar el documento correctamente.",
                          "El campo \"Ciudad\" admite hasta 12 caracteres.", "ComboCiudad", "guardada"}));
    QVERIFY(guardada);
    p.de1().desconectar();
    const QString archivo = base.archivo();
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select count(*) from Personas")),
             QStringList{QString::number(personas + 1)});
    const QStringList esperada{
        QStringList{QStringLiteral("1234567890123456789012345"), NombrePropio(textoAcentuado(100)),
                    NombrePropio(textoAcentuado(100)), textoAcentuado(100), textoAcentuado(50),
                    textoAcentuado(50), textoAcentuado(40), QStringLiteral("Córdoba")}
            .join(u'|')};
    QCOMPARE(filasDelArchivo(
                 archivo, QStringLiteral("select Documento, NombrePersona, Domicilio, EMail, Telefono, "
                                         "Celular, Ocupacion, Ciudad from Personas where CodigoPersona = %1")
                              .arg(nueva)),
             esperada);
}

void TstSqlServer::catalogoEnPaginaDeCodigos_data() {
    dosMotores();
}

// A centre's catalog that keeps names and cities in varchar (code page 1252): a name or a city with
// a letter outside the page is refused naming its field, with nothing sent to the database, where
// the server would have stored "?" in its place; Spanish names are stored exactly.
void TstSqlServer::catalogoEnPaginaDeCodigos() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    MensajesGuionados& mensajes = p.registro.mensajes;
    for (const auto& [tabla, columna, tipo] : {std::tuple{"Personas", "NombrePersona", "VarChar(100)"},
                                               std::tuple{"Personas", "Ciudad", "VarChar(50)"},
                                               std::tuple{"Ciudades", "DescripcionCiudad", "VarChar(50)"}})
        base.declararColumna(QLatin1String(tabla), QLatin1String(columna), QLatin1String(tipo));
    const int personas = base.contar(QStringLiteral("Personas"));
    const int ciudades = base.contar(QStringLiteral("Ciudades"));
    base.de1().desconectar();
    p.de1().desconectar();
    if (sqlServer)
        p.servidor->borrarRegistro();

    QStringList pasos;
    qint32 nueva = 0;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            auto* ciudad = hijo<QComboBox>(f, "ComboCiudad");
            for (const QString& nombre : {QStringLiteral("Łódź"), QStringLiteral("Peñalolén")}) {
                mensajes.mensajes.clear();
                mensajes.textos << nombre;
                QTest::mouseClick(hijo<QPushButton>(f, "CmdNCiudad"), Qt::LeftButton);
                pasos << (mensajes.mensajes.isEmpty() ? ciudad->currentText() : mensajes.ultimoTexto());
            }
            hijo<QComboBox>(f, "ComboDocumento")->setCurrentIndex(0);
            hijo<QLineEdit>(f, "TxtDocumento")->setText(QStringLiteral("30111222"));
            hijo<QComboBox>(f, "ComboSexo")->setCurrentIndex(0);
            hijo<QComboBox>(f, "ComboSangre")->setEditText(QStringLiteral("0 +"));
            hijo<QLineEdit>(f, "TxtDomicilio")->setText(QStringLiteral("Avenida Grecia 1200"));
            auto* nombre = hijo<QLineEdit>(f, "TxtNombre");
            for (const QString& texto : {QStringLiteral("Łukasz Kowalski"), QStringLiteral("Peña Núñez")}) {
                nombre->setText(texto);
                mensajes.mensajes.clear();
                QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
                if (f.isVisible()) {
                    pasos << mensajes.ultimoTexto() << f.focusWidget()->objectName();
                } else {
                    pasos << QStringLiteral("guardada");
                    nueva = f.personaGuardada().codigo;
                }
            }
            if (f.isVisible())
                QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, 2);
    QCOMPARE(pasos, (QStringList{"El nombre de la ciudad no admite el carácter \"Ł\".", "Peñalolén",
                                 "El campo \"Apellidos y nombres\" no admite el carácter \"Ł\".", "TxtNombre",
                                 "guardada"}));
    QVERIFY(nueva > 0);
    if (sqlServer) {
        // Nothing refused ever reached the server.
        QVERIFY2(p.servidor->pedidos(QStringLiteral("Łódź")).isEmpty() &&
                     p.servidor->pedidos(QStringLiteral("Łukasz")).isEmpty(),
                 qPrintable(p.servidor->registro().join(u'\n')));
    }
    p.de1().desconectar();
    const QString archivo = base.archivo();
    QCOMPARE(base.contar(QStringLiteral("Personas")), personas + 1);
    QCOMPARE(base.contar(QStringLiteral("Ciudades")), ciudades + 1);
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select NombrePersona, Ciudad from Personas where "
                                                     "CodigoPersona = %1")
                                          .arg(nueva)),
             QStringList{QStringLiteral("Peña Núñez|Peñalolén")});
    QCOMPARE(filasDelArchivo(archivo, QStringLiteral("select DescripcionCiudad from Ciudades order by "
                                                     "CodigoCiudad desc limit 1")),
             QStringList{QStringLiteral("Peñalolén")});
    if (!sqlServer)
        return;
    // What the check spares the centre: written past it, the server keeps "?" without a word.
    p.de1().ejecutar(QStringLiteral("update Personas set NombrePersona = ? where CodigoPersona = ?"),
                     {QStringLiteral("Łukasz Kowalski"), nueva});
    p.de1().desconectar();
    QCOMPARE(filasDelArchivo(
                 archivo,
                 QStringLiteral("select NombrePersona from Personas where CodigoPersona = %1").arg(nueva)),
             QStringList{QStringLiteral("?ukasz Kowalski")});
}

void TstSqlServer::grupoDelCatalogoSeMuestraEntero_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<int>("anchoDescripcion");
    QTest::newRow("SQLite, descripción de 100") << false << 100;
    QTest::newRow("SQL Server (FreeTDS), descripción de 100") << true << 100;
    // Only a file can hold more than its column declares.
    QTest::newRow("SQLite, descripción de 50") << false << 50;
}

// A centre whose catalog gives a group a 30-character course and a 100-character description:
// "Modificar grupo", opened from the main menu, shows them whole, and "Aceptar" with no edit keeps
// them. A description longer than its column is still shown whole, and refused at the save with
// nothing written.
void TstSqlServer::grupoDelCatalogoSeMuestraEntero() {
    QFETCH(bool, sqlServer);
    QFETCH(int, anchoDescripcion);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    base.declararColumna(QStringLiteral("Grupos"), QStringLiteral("NroCurso"),
                         QStringLiteral("nVarChar(30)"));
    base.declararColumna(QStringLiteral("Grupos"), QStringLiteral("Descripcion"),
                         QStringLiteral("nVarChar(%1)").arg(anchoDescripcion));
    const QString curso = textoAcentuado(30);
    const QString descripcion = textoAcentuado(100);
    base.de1().ejecutar(QStringLiteral("update Grupos set NroCurso = ?, Descripcion = ?"),
                        {curso, descripcion});
    const QString archivo = base.archivo();
    const QString grupos =
        QStringLiteral("select CodigoGrupo, NroCurso, Descripcion, Responsable from Grupos "
                       "order by CodigoGrupo");
    base.de1().desconectar();
    const QStringList antes = filasDelArchivo(archivo, grupos);
    p.de1().desconectar();

    QStringList vistos;
    bool cerrado = false;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        for (const char* caja : {"TxtCurso", "TxtDescripcion"}) {
            auto* t = hijo<QLineEdit>(d, caja);
            vistos << t->text() << QString::number(t->maxLength());
        }
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        cerrado = !d.isVisible();
        if (!cerrado) {
            vistos << d.focusWidget()->objectName();
            QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
        }
    });
    QTest::mouseClick(hijo<QLabel>(*p.menu, "LblModificarGrupo"), Qt::LeftButton);
    QStringList esperados{curso, "30", descripcion, QString::number(qMax(anchoDescripcion, 100))};
    if (anchoDescripcion < descripcion.size()) {
        QVERIFY(!cerrado);
        QCOMPARE(
            p.registro.mensajes.ultimoTexto(),
            QStringLiteral("El campo \"Descripción\" admite hasta %1 caracteres.").arg(anchoDescripcion));
        esperados << QStringLiteral("TxtDescripcion");
    } else {
        QVERIFY2(cerrado && p.registro.mensajes.mensajes.isEmpty(),
                 qPrintable(p.registro.mensajes.ultimoTexto()));
    }
    QCOMPARE(vistos, esperados);
    p.de1().desconectar();
    QCOMPARE(filasDelArchivo(archivo, grupos), antes);
}

void TstSqlServer::rechazaLoQueRechazaElServidor_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("error");
    const QString truncado =
        QStringLiteral("String or binary data would be truncated in table 'ZunderbalkEVX.dbo.");
    QTest::newRow("texto más largo que su columna")
        << "Update Personas Set Ocupacion = ? Where CodigoPersona = 1" << QVariantList{QString(41, u'ñ')}
        << truncado + "Personas', column 'Ocupacion'. Truncated value: '" + QString(40, u'ñ') + "'.";
    QTest::newRow("fila nueva con texto largo")
        << "Insert Into Ciudades (DescripcionCiudad, Provincia) Values (?, ?)"
        << QVariantList{QString(51, u'á'), 1} << truncado + "Ciudades', column 'DescripcionCiudad'.";
    QTest::newRow("bytes más largos que su columna")
        << "Insert Into Binarios (Datos) Values (?)" << QVariantList{QByteArray(17, 'a')}
        << truncado + "Binarios', column 'Datos'.";
    QTest::newRow("texto en una imagen")
        << "Update Personas Set Huella = ? Where CodigoPersona = 1" << QVariantList{QStringLiteral("x")}
        << "Operand type clash: nvarchar is incompatible with image";
    QTest::newRow("texto en binario")
        << "Insert Into Binarios (Datos) Values (?)" << QVariantList{QStringLiteral("x")}
        << "Implicit conversion from data type nvarchar to varbinary is not allowed. Use the CONVERT "
           "function to run this query.";
    QTest::newRow("igual sobre ntext")
        << "Select Item From Configuracion Where Valor = ?" << QVariantList{QStringLiteral("A-")}
        << "The data types ntext and nvarchar are incompatible in the equal to operator.";
    QTest::newRow("distinto sobre imagen")
        << "Select CodigoPersona From Personas Where Huella <> ?" << QVariantList{QByteArray("ab")}
        << "The data types image and varbinary are incompatible in the not equal to operator.";
}

// The stand-in answers as the server: each column with its declared type, and what the server
// refuses refused with its own text, nothing written.
void TstSqlServer::rechazaLoQueRechazaElServidor() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    QFETCH(QString, error);
    Puesto p(true);
    catalogoConNtext(p.base);
    const QStringList antes = filasDelArchivo(p.base.archivo(), QStringLiteral("select * from Personas"));
    try {
        p.de1().ejecutar(sql, valores);
        QFAIL("el servidor lo tomó");
    } catch (const ErrorBaseDatos& e) {
        QVERIFY2(e.mensaje().contains(error), qPrintable(e.mensaje()));
    }
    p.de1().desconectar();
    QCOMPARE(filasDelArchivo(p.base.archivo(), QStringLiteral("select * from Personas")), antes);
    QCOMPARE(filasDelArchivo(p.base.archivo(), QStringLiteral("select count(*) from Binarios")),
             QStringList{"0"});
    QCOMPARE(
        filasDelArchivo(p.base.archivo(), QStringLiteral("select count(*) from Ciudades where Provincia = 1 "
                                                         "and length(DescripcionCiudad) > 50")),
        QStringList{"0"});
}

void TstSqlServer::textoQueLlenaSusColumnasSeLeeEntero_data() {
    caminoPrincipal_data();
}

// Accented text that fills its column, two bytes a letter in UTF-8, comes back whole through every
// reader of the program: the main menu's lists, the group dialog (which then saves the group), the
// members dialog and the person dialog's lists, a person's row, the exam editor and the test's
// question load.
void TstSqlServer::textoQueLlenaSusColumnasSeLeeEntero() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    De1& de1 = p.de1();
    MensajesGuionados& mensajes = p.registro.mensajes;
    auto lleno = [](QChar letra, int n) { return QString(n, letra); };

    // A group whose course, description and responsible fill their columns.
    RegistroGrupo::Cambios cambios;
    cambios.fecha = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    cambios.nroCurso = lleno(u'é', 20);
    cambios.descripcion = lleno(u'ñ', 40);
    cambios.responsable = lleno(u'ü', 50);
    // The responsible is one of the centre's users, whom the group dialog lists.
    de1.ejecutar(QStringLiteral("Insert Into Usuarios (NombreUsuario, Eliminado) Values (?, 0)"),
                 {*cambios.responsable});
    const qint32 grupo = RegistroGrupo::GuardarGrupo(de1, 0, cambios);
    // A person whose every text column is full.
    const QVariantMap textos = {{"Documento", lleno(u'Ñ', 20)}, {"NombrePersona", lleno(u'á', 100)},
                                {"Sexo", lleno(u'É', 1)},       {"EstadoCivil", lleno(u'í', 20)},
                                {"Sangre", lleno(u'Ó', 5)},     {"Domicilio", lleno(u'ú', 100)},
                                {"Ciudad", lleno(u'ö', 50)},    {"Ocupacion", lleno(u'ç', 40)},
                                {"Telefono", lleno(u'à', 50)},  {"Celular", lleno(u'è', 50)},
                                {"EMail", lleno(u'ì', 100)},    {"Anteojos", lleno(u'ò', 2)}};
    Recordset& rs = de1.rsPersonas;
    rs.abrir(QStringLiteral("Select * From Personas Where CodigoPersona = 0"));
    rs.agregarNuevo();
    for (auto it = textos.cbegin(); it != textos.cend(); ++it)
        rs.fijar(it.key(), it.value());
    rs.actualizar();
    const qint32 persona = rs.campo(QStringLiteral("CodigoPersona")).toInt();
    rs.cerrar();
    de1.ejecutar(QStringLiteral("Insert Into GruposPersonas (Grupo, Persona) Values (?, ?)"),
                 {grupo, persona});
    de1.ejecutar(QStringLiteral("Insert Into Ciudades (DescripcionCiudad, Provincia) Values (?, 1)"),
                 {lleno(u'ó', 50)});
    de1.ejecutar(QStringLiteral("Insert Into Documentos (DescripcionDocumento) Values (?)"),
                 {lleno(u'ú', 50)});
    // An exam whose description, question and answer fill theirs.
    BancoExamenes::Examen e;
    e.descripcion = lleno(u'ã', 100);
    const QString pregunta = QStringLiteral("¿") + lleno(u'á', 253) + QStringLiteral("?");
    const QString respuesta = lleno(u'õ', 255);
    const QString clave = e.tablas.agregarPregunta(pregunta, TablasExamen::Nueva);
    e.tablas.agregarRespuesta(respuesta, TablasExamen::Nueva, true, clave);
    const qint32 examen = guardarExamen(de1, e);
    QVERIFY(examen > 0);

    // The person's row through a recordset.
    rs.abrir(QStringLiteral("Select * From Personas Where CodigoPersona = ?"), {persona});
    for (auto it = textos.cbegin(); it != textos.cend(); ++it)
        QCOMPARE(rs.campo(it.key()).toString(), it.value().toString());
    rs.cerrar();

    // The main menu: the group's row, then its members.
    p.menu->CargarGrupos();
    QTreeWidget* grupos = hijo<QTreeWidget>(*p.menu, "LvGrupos");
    QTreeWidgetItem* fila = nullptr;
    for (int i = 0; i < grupos->topLevelItemCount(); ++i)
        if (grupos->topLevelItem(i)->data(0, Qt::UserRole).toInt() == grupo)
            fila = grupos->topLevelItem(i);
    QVERIFY(fila);
    QCOMPARE(fila->text(1), cambios.nroCurso);
    QCOMPARE(fila->text(3), cambios.descripcion);
    QCOMPARE(fila->text(4), *cambios.responsable);
    grupos->setCurrentItem(fila);
    QTreeWidget* evaluados = hijo<QTreeWidget>(*p.menu, "LvEvaluados");
    QCOMPARE(evaluados->topLevelItemCount(), 1);
    QCOMPARE(evaluados->topLevelItem(0)->text(1), textos.value("NombrePersona").toString());
    QCOMPARE(evaluados->topLevelItem(0)->text(2), textos.value("Documento").toString());
    p.menu->CargarExamenes();
    QVERIFY(
        !hijo<QTreeWidget>(*p.menu, "LvTiposExamenes")->findItems(e.descripcion, Qt::MatchExactly).isEmpty());

    // The group dialog shows it and saves it: the description it read is the one stored.
    QString descripcionLeida, cursoLeido, responsableLeido;
    bool grupoGuardado = false;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& f) {
        descripcionLeida = hijo<QLineEdit>(f, "TxtDescripcion")->text();
        cursoLeido = hijo<QLineEdit>(f, "TxtCurso")->text();
        responsableLeido = hijo<QComboBox>(f, "ComboResponsable")->currentText();
        QLineEdit* curso = hijo<QLineEdit>(f, "TxtCurso");
        curso->selectAll();
        QTest::keyClicks(curso, QStringLiteral("C-9"));
        QTest::mouseClick(hijo<QPushButton>(f, "CmdAceptar"), Qt::LeftButton);
        grupoGuardado = !f.isVisible();
        if (f.isVisible())
            QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirGrupo(*p.menu, QStringLiteral("M"), grupo);
    QCOMPARE(descripcionLeida, cambios.descripcion);
    QCOMPARE(cursoLeido, cambios.nroCurso);
    QCOMPARE(responsableLeido, *cambios.responsable);
    QVERIFY2(grupoGuardado && mensajes.mensajes.isEmpty(), qPrintable(mensajes.ultimoTexto()));

    // The members dialog's person list, and the person dialog's lists of documents and cities.
    QStringList personasListadas, documentos, ciudades;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& m) {
        const QAbstractItemModel* modelo = hijo<QTreeView>(m, "LvPersonas")->model();
        for (int i = 0; i < modelo->rowCount(); ++i)
            personasListadas << modelo->index(i, 0).data().toString() + u'|' +
                                    modelo->index(i, 1).data().toString();
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& f) {
            for (const char* nombre : {"ComboDocumento", "ComboCiudad"}) {
                QComboBox* combo = hijo<QComboBox>(f, nombre);
                for (int i = 0; i < combo->count(); ++i)
                    (qstrcmp(nombre, "ComboCiudad") == 0 ? ciudades : documentos) << combo->itemText(i);
            }
            QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(m, "LblNuevaPersona"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(m, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirMiembrosGrupo(*p.menu, grupo);
    QVERIFY2(personasListadas.contains(textos.value("NombrePersona").toString() + u'|' +
                                       textos.value("Documento").toString()),
             qPrintable(personasListadas.join(u',')));
    QVERIFY(documentos.contains(lleno(u'ú', 50)));
    QVERIFY(ciudades.contains(lleno(u'ó', 50)));

    // The exam editor lists the question and its answer; the test loads them.
    QString descripcionEditor;
    QStringList preguntasEditor, respuestasEditor;
    AlAbrirseModal<FrmAddExamenes>([&](FrmAddExamenes& f) {
        descripcionEditor = hijo<QLineEdit>(f, "TxtDescripcion")->text();
        QTreeWidget* lista = hijo<QTreeWidget>(f, "LvPreguntas");
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            preguntasEditor << lista->topLevelItem(i)->text(0);
        if (lista->topLevelItemCount() > 0)
            lista->setCurrentItem(lista->topLevelItem(0));
        QTreeWidget* respuestas = hijo<QTreeWidget>(f, "LvRespuestas");
        for (int i = 0; i < respuestas->topLevelItemCount(); ++i)
            respuestasEditor << respuestas->topLevelItem(i)->text(0);
        QTest::mouseClick(hijo<QPushButton>(f, "CmdCancelar"), Qt::LeftButton);
    });
    p.abridor->abrirEditorExamenes(*p.menu, 2, examen);
    QCOMPARE(descripcionEditor, e.descripcion);
    QCOMPARE(preguntasEditor, QStringList{pregunta});
    QCOMPARE(respuestasEditor, QStringList{respuesta});
    const QVector<Cuestionario::Pregunta> cargadas = Cuestionario::cargar(de1, examen);
    QCOMPARE(cargadas.size(), 1);
    QCOMPARE(cargadas[0].texto, pregunta);
    QCOMPARE(cargadas[0].respuestas, QStringList{respuesta});

    p.de1().desconectar();
    p.registro.base.de1().desconectar();
    QCOMPARE(
        filasDelArchivo(
            p.registro.base.archivo(),
            QStringLiteral("select NroCurso, Descripcion from Grupos where CodigoGrupo = %1").arg(grupo)),
        QStringList{QStringLiteral("C-9|") + cambios.descripcion});
}

void TstSqlServer::textoLargoSeguidoDeOtraColumna_data() {
    caminoPrincipal_data();
}

// A text of over 4,000 characters in an nvarchar(max) (SQLite's file says so with a width beyond the
// server's limit) or ntext column, read with a column after it:
// the menu's group list (a catalog whose group descriptions are nvarchar(max)), a setting kept in
// ntext, and the settings' recordset, which then changes it twice.
void TstSqlServer::textoLargoSeguidoDeOtraColumna() {
    QFETCH(bool, sqlServer);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    catalogoConNtext(base);
    base.ejecutarSql(QStringLiteral(
        "CREATE TABLE GruposMax (CodigoGrupo INTEGER PRIMARY KEY AUTOINCREMENT, NroCurso nVarChar(20), "
        "Responsable Int, Descripcion nVarChar(1073741823), Fecha datetime);"
        "INSERT INTO GruposMax SELECT CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha FROM Grupos;"
        "DROP TABLE Grupos;"
        "ALTER TABLE GruposMax RENAME TO Grupos;"));
    base.de1().desconectar();
    De1& de1 = p.de1();
    const QString larga = QString(4500, u'ñ') + QStringLiteral("fin");
    de1.ejecutar(QStringLiteral("Update Grupos Set Descripcion = ? Where CodigoGrupo = 2"), {larga});
    if (sqlServer)
        p.servidor->borrarRegistro(); // what the driver asks on connecting is not the program's

    p.menu->CargarGrupos();
    QTreeWidget* grupos = hijo<QTreeWidget>(*p.menu, "LvGrupos");
    QTreeWidgetItem* fila = nullptr;
    for (int i = 0; i < grupos->topLevelItemCount(); ++i)
        if (grupos->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 2)
            fila = grupos->topLevelItem(i);
    QVERIFY(fila);
    QCOMPARE(fila->text(3), larga);
    const QString responsable =
        de1.valor(QStringLiteral("Select NombreResponsable From Responsables Where CodigoResponsable = "
                                 "(Select Responsable From Grupos Where CodigoGrupo = 2)"))
            .toString();
    QVERIFY(!responsable.isEmpty());
    QCOMPARE(fila->text(4), responsable);

    // A setting in ntext: read whole with the item after it, and changed twice by the program.
    const QString valor = QString(4200, u'á');
    GuardarConfiguracion(de1, QStringLiteral("PrefijoExamenCons"), valor);
    const FilasLeidas leidas =
        de1.consulta(QStringLiteral("Select Valor, Item From Configuracion Where Item = ?"),
                     {QStringLiteral("PrefijoExamenCons")});
    QCOMPARE(leidas.cantidadFilas(), 1);
    QCOMPARE(leidas.filas().at(0).at(0).toString(), valor);
    QCOMPARE(leidas.filas().at(0).at(1).toString(), QStringLiteral("PrefijoExamenCons"));
    GuardarConfiguracion(de1, QStringLiteral("PrefijoExamenCons"), QStringLiteral("B-"));
    GuardarConfiguracion(de1, QStringLiteral("PrefijoExamenCons"), QStringLiteral("C-"));
    if (sqlServer)
        QVERIFY2(p.servidor->pedidos(QStringLiteral("error:")).isEmpty(),
                 qPrintable(p.servidor->pedidos(QStringLiteral("error:")).join(u'\n')));
    De1 otra;
    otra.configurar(sqlServer ? p.servidor->servidor() : BaseDemo::servidor(),
                    QLatin1String(De1::PasswordPorDefecto), p.registro.est().estacion());
    QCOMPARE(LeerConfiguracion(otra, QStringLiteral("PrefijoExamenCons")), QStringLiteral("C-"));
}

// A statement run again with texts of other lengths keeps its one declaration, so that the server
// keeps one plan for it: texts as nvarchar(4000), not each value's length.
void TstSqlServer::unaDeclaracionPorSentencia() {
    Puesto p(true);
    De1& de1 = p.de1();
    const QString sql = QStringLiteral("Update Configuracion Set Valor = ? Where Item = ?");
    for (const QString& valor : {QStringLiteral("a"), QStringLiteral("bbbbbbbbbb"), QString(40, u'é')})
        QCOMPARE(de1.ejecutar(sql, {valor, QStringLiteral("PrefijoExamenCons")}), 1);
    const QStringList pedidos = p.servidor->pedidos(QStringLiteral("Set Valor = @P1 Where Item = @P2"));
    QCOMPARE(pedidos.size(), 3);
    for (const QString& pedido : pedidos)
        QVERIFY2(pedido.endsWith(QStringLiteral("{@P1 NVARCHAR(4000),@P2 NVARCHAR(4000)}")),
                 qPrintable(pedido));
}

void TstSqlServer::transaccionPerdidaHastaElNivelExterior_data() {
    QTest::addColumn<bool>("corte");
    QTest::addColumn<QStringList>("rechazos");
    QTest::addColumn<bool>("deshacerAlRechazar");
    QTest::addColumn<bool>("cierra");
    const QStringList rollback{QStringLiteral("tm: rollback")};
    QTest::newRow("servidor que se va y vuelve") << true << QStringList() << false << true;
    QTest::newRow("rollback fallido, @@TRANCOUNT falla")
        << false << QStringList{QStringLiteral("tm: rollback"), QStringLiteral("@@TRANCOUNT")} << false
        << true;
    QTest::newRow("rollback fallido, transacción abierta") << false << rollback << false << true;
    QTest::newRow("rollback fallido, transacción cerrada") << false << rollback << true << false;
}

// A transaction lost with its link, or whose rollback failed while the server still holds it open
// or cannot say, is gone whole: the connection is closed (the server rolls it back). A server that
// says it holds none keeps the connection, back in autocommit. Either way the levels still open
// refuse writes as after a rollback until the outermost ends, and the same De1 then reads and
// writes on its own.
void TstSqlServer::transaccionPerdidaHastaElNivelExterior() {
    QFETCH(bool, corte);
    QFETCH(QStringList, rechazos);
    QFETCH(bool, deshacerAlRechazar);
    QFETCH(bool, cierra);
    Puesto p(true);
    De1& de1 = p.de1();
    const QString actualizar = QStringLiteral("Update Configuracion Set Valor = ? Where Item = ?");
    const auto escribir = [&](const QString& item) {
        try {
            de1.ejecutar(actualizar, {QStringLiteral("escrito"), item});
            return QString();
        } catch (const ErrorBaseDatos& e) {
            return e.mensaje();
        }
    };
    de1.comenzarTransaccion();
    QCOMPARE(escribir(QStringLiteral("PrefijoExamenCons")), QString());
    de1.comenzarTransaccion();
    QCOMPARE(escribir(QStringLiteral("TxtNroExamenCons")), QString());
    if (corte) {
        p.servidor->detener();
        QVERIFY(p.servidor->reanudar());
        try {
            de1.ejecutar(actualizar, {QStringLiteral("escrito"), QStringLiteral("DBVersionVantorDesk")});
            QFAIL("escribió sobre un enlace perdido");
        } catch (const ErrorBaseDatos& e) {
            QVERIFY(e.enlacePerdido());
            QVERIFY2(
                e.breve().startsWith(QStringLiteral("Se perdió la conexión con el servidor de la base de "
                                                    "datos: ")),
                qPrintable(e.breve()));
            QVERIFY2(!e.breve().contains(QStringLiteral("Update")), qPrintable(e.breve()));
        }
    } else {
        p.servidor->rechazar(rechazos, deshacerAlRechazar);
        de1.deshacerTransaccion(); // the inner level: its rollback fails on the server
        p.servidor->rechazar({});
        // The stand-in answered the question of whether the transaction is still open, or refused it.
        QCOMPARE(p.servidor->pedidos(QStringLiteral("pedido rechazado")).isEmpty(),
                 !rechazos.contains(QStringLiteral("@@TRANCOUNT")));
        QVERIFY(!p.servidor->pedidos(QStringLiteral("@@TRANCOUNT")).isEmpty());
    }
    QCOMPARE(de1.conectado(), !cierra);
    QVERIFY(de1.enTransaccion());
    // The level still open writes nothing, and nothing joins a transaction left on the server.
    QVERIFY(escribir(QStringLiteral("ChkNCiudades")).contains(QStringLiteral("ya fue deshecha")));
    if (corte)
        de1.deshacerTransaccion();
    QVERIFY(de1.enTransaccion());
    QVERIFY(escribir(QStringLiteral("ChkNCiudades")).contains(QStringLiteral("ya fue deshecha")));
    try {
        de1.confirmarTransaccion();
        QFAIL("confirmó una transacción deshecha");
    } catch (const ErrorBaseDatos&) {
    }
    QVERIFY(!de1.enTransaccion());

    QCOMPARE(de1.valor(QStringLiteral("Select Valor From Configuracion Where Item = ?"),
                       {QStringLiteral("PrefijoExamenCons")})
                 .toString(),
             QStringLiteral("A-"));
    GuardarConfiguracion(de1, QStringLiteral("ChkNCiudades"), QStringLiteral("después"));
    QCOMPARE(filasDelArchivo(p.base.archivo(),
                             QStringLiteral("select Item, Valor from Configuracion where Item in "
                                            "('PrefijoExamenCons', 'TxtNroExamenCons', 'ChkNCiudades', "
                                            "'DBVersionVantorDesk') order by Item")),
             (QStringList{"ChkNCiudades|después", "PrefijoExamenCons|A-", "TxtNroExamenCons| 0"}));
}

void TstSqlServer::grupoGuardadoTrasPerderseElEnlace_data() {
    QTest::addColumn<QString>("corteEn");
    QTest::addColumn<bool>("trasEjecutar");
    QTest::addColumn<QString>("causa");
    QTest::addColumn<int>("reintentados"); // result rows sent again by the retry
    const QString perdida = QStringLiteral("Se perdió la conexión con el servidor de la base de datos: ");
    // The first candidate's commit cut off: before the server runs it (nothing of his stays), or
    // after (he is saved, and the client does not know).
    QTest::newRow("enlace cortado antes de confirmar")
        << QStringLiteral("tm: commit") << false << perdida << 1;
    QTest::newRow("enlace cortado tras confirmar") << QStringLiteral("tm: commit") << true << perdida << 0;
    // Gone before the save, back while the operator reads the question.
    QTest::newRow("servidor caído al guardar")
        << QString() << false << QStringLiteral("No se puede abrir la base de datos: ") << 0;
}

// A group's test whose server went away during the run and whose save then loses its link: the
// test dialog, opened from the menu, asks once with the cause in Spanish and the driver's text,
// never a statement; its retry saves every candidate once, with the same rows as on the embedded
// engine; and the same De1 reads and writes settings afterwards.
void TstSqlServer::grupoGuardadoTrasPerderseElEnlace() {
    QFETCH(QString, corteEn);
    QFETCH(bool, trasEjecutar);
    QFETCH(QString, causa);
    QFETCH(int, reintentados);
    // Keys of the four members of the group the menu shows first, one report per question
    // (position, key).
    const QList<QList<std::pair<int, char>>> teclas = {
        {{1, '1'}, {2, '2'}, {3, '1'}}, {{1, '1'}, {2, '1'}, {4, '3'}},
        {{1, '3'}, {3, '3'}, {4, '3'}}, {{1, '2'}, {2, '2'}, {3, '1'}, {4, '2'}},
        {{1, '3'}, {2, '1'}, {4, '3'}},
    };
    QStringList volcados[2];
    for (const bool sqlServer : {false, true}) {
        PuestoDialogos p(sqlServer);
        MensajesGuionados& mensajes = p.registro.mensajes;
        ResponsableActual = 3;
        p.receptor.enchufar();
        if (sqlServer) {
            if (!corteEn.isEmpty())
                p.servidor->cortarEn(corteEn, trasEjecutar);
            mensajes.respuestas = {Dialogos::Respuesta::Si};
            mensajes.alMostrar = [&p] { p.servidor->reanudar(); };
        }
        QTreeWidget* examenes = hijo<QTreeWidget>(*p.menu, "LvTiposExamenes");
        QVERIFY(examenes->topLevelItemCount() > 0);
        examenes->setCurrentItem(examenes->topLevelItem(0));
        const QVector<qint32> candidatos = p.menu->evaluados();
        QCOMPARE(candidatos.size(), 4);

        int preguntas = 0;
        bool guardado = false;
        AlAbrirseModal<FrmInteligencia>([&](FrmInteligencia& f) {
            QCoreApplication::sendPostedEvents(); // the receiver's notices
            QTest::keyClick(&f, Qt::Key_Space);
            for (int q = 0; q < teclas.size() && f.enCurso(); ++q, ++preguntas) {
                p.receptor.pulsarTeclas(teclas.at(q));
                QCoreApplication::sendPostedEvents();
                // The server goes away in the middle of the test; it comes back at once, or only
                // while the question of the save is shown.
                if (sqlServer && q == 2) {
                    p.servidor->detener();
                    if (!corteEn.isEmpty())
                        p.servidor->reanudar();
                }
                p.registro.reloj.avanzar(17000);
                f.cuentaRegresiva().tick();
            }
            guardado = !f.isVisible() && f.result() == QDialog::Accepted;
            if (f.isVisible())
                f.reject();
        });
        QLabel* image6 = hijo<QLabel>(*p.menu, "Image6");
        QTest::mouseClick(image6, Qt::LeftButton, {}, image6->rect().center());
        QCOMPARE(preguntas, 5);
        QVERIFY2(guardado, qPrintable(mensajes.ultimoTexto()));

        if (sqlServer) {
            QCOMPARE(mensajes.mensajes.size(), 1);
            const MensajesGuionados::Mensaje& m = mensajes.mensajes.first();
            QCOMPARE(m.titulo, QStringLiteral("Guardar resultados"));
            QCOMPARE(m.icono, Dialogos::Icono::Critico);
            QVERIFY2(
                m.texto.startsWith(QStringLiteral("No se pudieron guardar los resultados de 4 evaluado(s).")),
                qPrintable(m.texto));
            // The cause, then the driver's own text; no statement anywhere.
            const qsizetype donde = m.texto.indexOf(causa);
            QVERIFY2(donde > 0, qPrintable(m.texto));
            const QString detalle = m.texto.mid(donde + causa.size()).section(u'\n', 0, 0);
            QVERIFY2(detalle.indexOf(QStringLiteral(" [origen de datos: SQL Server")) > 0,
                     qPrintable(m.texto));
            static const QRegularExpression sentencia(QStringLiteral("\\b(select|insert|update|delete)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(!m.texto.contains(sentencia), qPrintable(m.texto));
            for (int i = 0; i < candidatos.size(); ++i)
                QVERIFY2(m.texto.contains(
                             QStringLiteral("Evaluado %1 (código %2)").arg(i + 1).arg(candidatos.at(i))),
                         qPrintable(m.texto));
            QVERIFY2(m.texto.contains(QStringLiteral("Ningún evaluado quedó guardado.")),
                     qPrintable(m.texto));
            // Each candidate's result row sent once, and again only where his first try was undone.
            QCOMPARE(p.servidor->pedidos(QStringLiteral("INSERT INTO \"Resultados\"")).size(),
                     int(candidatos.size()) + reintentados);
        } else {
            QVERIFY2(mensajes.mensajes.isEmpty(), qPrintable(mensajes.ultimoTexto()));
        }
        // The same De1 goes on: a read, and a settings write.
        De1& de1 = p.de1();
        QVERIFY(!de1.enTransaccion());
        QCOMPARE(de1.valor(QStringLiteral("Select Valor From Configuracion Where Item = ?"),
                           {QStringLiteral("TxtNroExamenCons")})
                     .toString(),
                 QStringLiteral(" 4"));
        GuardarConfiguracion(de1, QStringLiteral("ChkNCiudades"), QStringLiteral("1"));
        de1.desconectar();
        p.registro.base.de1().desconectar();

        const QString archivo = p.registro.base.archivo();
        QStringList& v = volcados[sqlServer ? 1 : 0];
        v << filasDelArchivo(
            archivo, QStringLiteral(
                         "select c.Persona, c.DescripcionCarpeta, c.FechaCarpeta, c.Bloq, c.Resultado, "
                         "c.EdadCarpeta, c.Lugar, c.Empresa, c.NroCurso, c.NroInforme, c.Observaciones, "
                         "c.TipoTramite, c.Factura, c.Licencia, c.TipoExamen, c.NumeroCarpetaCons, d.Fecha, "
                         "d.Examen, d.Resultado, d.Responsable, r.Item, r.Resultado, r.Valor, r.Percentil, "
                         "r.Orden from Carpetas c join DetalleExamenes d on d.Carpeta = c.CodigoCarpeta "
                         "join Resultados r on r.DetalleExamen = d.CodigoDetalleExamen order by c.Persona"));
        for (const char* tabla : {"Carpetas", "DetalleExamenes", "Resultados"})
            v << filasDelArchivo(archivo,
                                 QStringLiteral("select '%1', count(*) from %1").arg(QLatin1String(tabla)));
        v << filasDelArchivo(archivo, QStringLiteral("select * from Configuracion order by Item"));
        QCOMPARE(v.size(),
                 4 + 3 + filasDelArchivo(archivo, QStringLiteral("select * from Configuracion")).size());
    }
    QCOMPARE(volcados[1], volcados[0]);
}

// An older centre's catalog declares its identity columns without a PRIMARY KEY: a new person saved
// by the person dialog and a test's results saved by the test dialog take the codes the server
// numbered, and every row links to them, row for row as on the embedded engine.
void TstSqlServer::identidadesSinClavePrimaria() {
    QStringList volcados[2];
    for (const bool sqlServer : {false, true}) {
        PuestoDialogos p(sqlServer);
        ResponsableActual = 1;
        if (sqlServer) {
            p.servidor->identidadesSinClavePrimaria(true);
            p.de1().desconectar();
            for (const char* tabla : {"Personas", "Carpetas", "DetalleExamenes"}) {
                const De1::InfoTabla& info = p.de1().infoTabla(QLatin1String(tabla));
                QVERIFY2(info.clave.isEmpty() && !info.identidad.isEmpty(), tabla);
            }
        }
        EstacionTemporal& est = p.registro.est();
        MensajesGuionados& mensajes = p.registro.mensajes;
        const qint32 nueva = personaNueva(p);
        QVERIFY2(nueva > 12, qPrintable(mensajes.ultimoTexto()));
        QVERIFY(pruebaHastaGuardar(p, {nueva, 1}));
        QVERIFY2(mensajes.mensajes.isEmpty(), qPrintable(mensajes.ultimoTexto()));

        p.de1().desconectar();
        p.registro.base.de1().desconectar();
        const QString archivo = p.registro.base.archivo();
        QVERIFY(
            QFileInfo(est.local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Foto, nueva))).isFile());
        QCOMPARE(filasDelArchivo(
                     archivo, QStringLiteral("select c.Persona from Carpetas c join DetalleExamenes d on "
                                             "d.Carpeta = c.CodigoCarpeta join Resultados r on "
                                             "r.DetalleExamen = d.CodigoDetalleExamen order by c.Persona")),
                 (QStringList{QStringLiteral("1"), QString::number(nueva)}));
        QStringList& v = volcados[sqlServer ? 1 : 0];
        v << filasDelArchivo(archivo, QStringLiteral("select * from Personas order by CodigoPersona"));
        v << filasDelArchivo(archivo, QStringLiteral("select * from Carpetas order by CodigoCarpeta"));
        v << filasDelArchivo(archivo,
                             QStringLiteral("select * from DetalleExamenes order by CodigoDetalleExamen"));
        v << filasDelArchivo(archivo, QStringLiteral("select * from Resultados order by DetalleExamen"));
    }
    QCOMPARE(volcados[1], volcados[0]);
}

void TstSqlServer::claveQueNoSeNumeraNoGuarda_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::newRow("SQLite, personas") << false << "Personas"
                                      << "CodigoPersona";
    QTest::newRow("SQL Server, personas") << true << "Personas"
                                          << "CodigoPersona";
    QTest::newRow("SQLite, carpetas") << false << "Carpetas"
                                      << "CodigoCarpeta";
    // The folder is written before the detail row fails: the rollback takes it back.
    QTest::newRow("SQL Server, detalles") << true << "DetalleExamenes"
                                          << "CodigoDetalleExamen";
}

// A catalog whose key the database does not number gives a new row no code: the person dialog's
// save and the test dialog's save say that they failed, naming the column, and write nothing (no
// row, no image, no folder number spent).
void TstSqlServer::claveQueNoSeNumeraNoGuarda() {
    QFETCH(bool, sqlServer);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    PuestoDialogos p(sqlServer);
    BaseDemo& base = p.registro.base;
    EstacionTemporal& est = p.registro.est();
    MensajesGuionados& mensajes = p.registro.mensajes;
    ResponsableActual = 1;
    QVERIFY(claveSinNumerar(base, tabla, columna));
    p.de1().desconectar();
    const QString archivo = base.archivo();
    auto volcado = [&archivo] {
        QStringList v;
        for (const char* nombre : {"Personas", "Carpetas", "DetalleExamenes", "Resultados", "Configuracion"})
            v << filasDelArchivo(archivo, QStringLiteral("select * from %1").arg(QLatin1String(nombre)));
        return v;
    };
    const QStringList antes = volcado();

    if (tabla == QLatin1String("Personas")) {
        QCOMPARE(personaNueva(p), 0);
        QCOMPARE(mensajes.mensajes.size(), 1);
        QVERIFY2(mensajes.ultimoTexto().startsWith(QStringLiteral("No se pudo registrar la persona.")) &&
                     mensajes.ultimoTexto().contains(columna),
                 qPrintable(mensajes.ultimoTexto()));
        QVERIFY(QDir(est.local(RutaTemplates + ImagenesPersonas::Foto.carpeta))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
    } else {
        // Asked whether to try again: No.
        mensajes.respuestas = {Dialogos::Respuesta::No};
        QVERIFY(pruebaHastaGuardar(p, {1, 2}));
        // The question, then what "No" leaves the operator to write down.
        QCOMPARE(mensajes.mensajes.size(), 2);
        const QString aviso = mensajes.mensajes.first().texto;
        QVERIFY2(aviso.contains(QStringLiteral("No se pudieron guardar los resultados de 2 evaluado(s)")) &&
                     aviso.contains(columna) &&
                     aviso.contains(QStringLiteral("Ningún evaluado quedó guardado")),
                 qPrintable(aviso));
        QVERIFY2(mensajes.ultimoTexto().startsWith(QStringLiteral("Estos resultados no quedaron guardados")),
                 qPrintable(mensajes.ultimoTexto()));
    }
    QVERIFY(!p.de1().enTransaccion());
    p.de1().desconectar();
    QCOMPARE(volcado(), antes);
}

void TstSqlServer::textoLargoEnVariasPartes_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<QString>("tipo");
    // Single-byte text turned into wide characters: the driver cannot tell the length of what is
    // left, and says so for every part but the last.
    QTest::newRow("SQL Server, text") << true << "text";
    QTest::newRow("SQL Server, varchar(max)") << true << "varchar(1073741823)";
    QTest::newRow("SQL Server, nvarchar(max)") << true << "nVarChar(1073741823)";
    QTest::newRow("SQLite, text") << false << "text";
}

// A text several times longer than the reader's 64 KiB part, written by a recordset and read back
// whole by another, with the column after it.
void TstSqlServer::textoLargoEnVariasPartes() {
    QFETCH(bool, sqlServer);
    QFETCH(QString, tipo);
    Puesto p(sqlServer);
    p.base.ejecutarSql(QStringLiteral("CREATE TABLE Largos (Codigo INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "Texto %1, Despues nVarChar(10))")
                           .arg(tipo));
    p.base.de1().desconectar();
    De1& de1 = p.de1();
    QString largo;
    while (largo.size() < 100000)
        largo += QStringLiteral("Peña Núñez ");
    largo += QStringLiteral("fin");
    Recordset rs(de1, QStringLiteral("Largos"));
    rs.abrir(QStringLiteral("Select * From Largos Where 1 = 0"));
    rs.agregarNuevo();
    rs.fijar(QStringLiteral("Texto"), largo);
    rs.fijar(QStringLiteral("Despues"), QStringLiteral("después"));
    rs.actualizar();
    const QVariant codigo = rs.claveAsignada(QStringLiteral("Codigo"));
    rs.abrir(QStringLiteral("Select Texto, Despues From Largos Where Codigo = ?"), {codigo});
    const QString leido = rs.campo(QStringLiteral("Texto")).toString();
    QCOMPARE(leido.size(), largo.size());
    QVERIFY(leido == largo);
    QCOMPARE(rs.campo(QStringLiteral("Despues")).toString(), QStringLiteral("después"));
}

TREVIMO_MAIN_CON_APLICACION(TstSqlServer)
#include "tst_sqlserver.moc"
