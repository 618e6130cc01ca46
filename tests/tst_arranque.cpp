#include "ArchivoPlantado.h"
#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "EstacionTemporal.h"
#include "Globales.h"
#include "MensajesGuionados.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Titulo = QStringLiteral("Test de trevimo");

// Start-up as the program runs it, up to the main menu: the station first, then the rest. Null
// when it stopped; what it said is in `mensajes`.
std::unique_ptr<CopiaUnica> arrancar(EstacionTemporal& est, De1& de1, MensajesGuionados& mensajes) {
    auto copia = Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo);
    QString error;
    if (!copia || !Arranque::Main(est.estacion(), est.ini(), de1, "15", &error)) {
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return copia;
}

} // namespace

class TstArranque : public QObject {
    Q_OBJECT
private slots:
    void estadoFijadoYBaseActualizada() {
        EstacionTemporal est;
        BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
        QVERIFY(est.ini().EscribirIni("Control", "Server", BaseDemo::servidor()));
        HidEventTarget = 7;
        De1 de1;
        QString error;
        QVERIFY2(Arranque::Main(est.estacion(), est.ini(), de1, "15 abc", &error), qPrintable(error));
        QCOMPARE(HidEventTarget, qint16(0));
        QCOMPARE(ResponsableActual, 15);
        QCOMPARE(RutaTemplates, QStringLiteral("C:\\Zunderbalk\\EVX\\Templates"));
        QCOMPARE(LeerConfiguracion(de1, "DBVersionVantorDesk"), QStringLiteral("2"));
        QVERIFY(de1.existeTabla("Grupos"));
        QVERIFY(de1.existeTabla("GruposPersonas"));
    }

    void sinBaseParaConUnMensajeClaro_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("nombrado");
        QTest::newRow("sin clave Server") << QByteArray("[Control]\r\nPassword=Secreta1\r\n") << "ERROR";
        QTest::newRow("archivo inexistente")
            << QByteArray("[Control]\r\nServer=sqlite:C:\\NoHay\\x.db\r\nPassword=Secreta1\r\n") << "x.db";
        QTest::newRow("palabras clave inyectadas")
            << QByteArray("[Control]\r\nServer=srv;Trusted_Connection=yes\r\nPassword=Secreta1\r\n") << "srv";
    }
    void sinBaseParaConUnMensajeClaro() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, nombrado);
        EstacionTemporal est;
        QVERIFY(est.escribir("C:\\Zunderbalk\\ZunderbalkEVX.ini", ini));
        De1 de1;
        QString error;
        ResponsableActual = 99;
        QVERIFY(!Arranque::Main(est.estacion(), est.ini(), de1, "15", &error));
        QVERIFY2(error.contains(nombrado), qPrintable(error));
        QVERIFY2(!error.contains("Secreta1"), qPrintable(error));
        QCOMPARE(ResponsableActual, 99); // start-up stopped before reading the command line
    }

    // A second copy on the same station is refused before it touches anything; the first keeps
    // the station, and once it has ended the station is free again.
    void segundaCopiaNoArranca() {
        EstacionTemporal est;
        BaseDemo base(est.estacion(), BaseDemo::Contenido::Demo);
        QVERIFY(est.ini().EscribirIni("Control", "Server", BaseDemo::servidor()));
        MensajesGuionados mensajes;
        De1 primeraBase;
        auto primera = arrancar(est, primeraBase, mensajes);
        QVERIFY(primera);
        QVERIFY(mensajes.mensajes.isEmpty());

        De1 segundaBase;
        ResponsableActual = 99;
        QVERIFY(!arrancar(est, segundaBase, mensajes));
        QCOMPARE(mensajes.mensajes.size(), 1);
        QCOMPARE(mensajes.ultimoTexto(), QStringLiteral("El programa ya está abierto en esta estación."));
        QCOMPARE(mensajes.mensajes.last().icono, Dialogos::Icono::Exclamacion);
        QCOMPARE(mensajes.mensajes.last().botones, Dialogos::Botones::Aceptar);
        QCOMPARE(mensajes.mensajes.last().titulo, Titulo);
        QCOMPARE(ResponsableActual, 99); // stopped before the rest of start-up
        QVERIFY(!segundaBase.conectado());

        // The refused copy left the first one's hold as it was: a third is refused too.
        QVERIFY(primera->tomada());
        QVERIFY(!Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo));
        QCOMPARE(mensajes.mensajes.size(), 2);

        primera.reset();
        De1 terceraBase;
        QVERIFY(arrancar(est, terceraBase, mensajes));
        QCOMPARE(mensajes.mensajes.size(), 2);
    }

    // The hold is per program folder: another folder on the same station root is another station.
    void otraCarpetaDeProgramaArranca() {
        EstacionTemporal est;
        MensajesGuionados mensajes;
        const auto primera = Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo);
        QVERIFY(primera && primera->tomada());
        const Estacion otra(est.raiz(), QStringLiteral("C:\\Zunderbalk\\EVX2"));
        QVERIFY(QDir().mkpath(otra.carpetaPrograma()));
        const auto segunda = Arranque::ocuparEstacion(otra, mensajes, Titulo);
        QVERIFY(segunda && segunda->tomada());
        QVERIFY(mensajes.mensajes.isEmpty());
    }

    // A copy that died, killed outright, does not keep the next copy out; while it ran, it did.
    void copiaMuertaNoBloquea() {
        EstacionTemporal est;
        QProcess otra;
        otra.start(QStringLiteral(OCUPAR_ESTACION), {est.raiz()});
        QVERIFY2(otra.waitForReadyRead(30000), qPrintable(otra.errorString()));
        QCOMPARE(otra.readAllStandardOutput().trimmed(), QByteArray("tomada"));
        MensajesGuionados mensajes;
        QVERIFY(!Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo));
        QCOMPARE(mensajes.mensajes.size(), 1);

        otra.kill();
        QVERIFY(otra.waitForFinished(30000));
        const auto copia = Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo);
        QVERIFY(copia && copia->tomada());
        QCOMPARE(mensajes.mensajes.size(), 1);
    }

    void segundaCopiaRechazada_data() {
        QTest::addColumn<bool>("otroUsuario");
        QTest::addColumn<QString>("antiguoBloqueo"); // what the station holds where a lock file once was
        QTest::newRow("mismo usuario") << false << QString();
        QTest::newRow("otro usuario") << true << QString();
        QTest::newRow("otro usuario, enlace en Trevimo.lock") << true << QStringLiteral("enlace");
        QTest::newRow("otro usuario, Trevimo.lock borrado") << true << QStringLiteral("borrado");
    }
    // Whoever starts the second copy, and whatever was done to files in the program folder while
    // the first one runs, the second copy is refused.
    void segundaCopiaRechazada() {
        QFETCH(bool, otroUsuario);
        QFETCH(QString, antiguoBloqueo);
        if (otroUsuario && ::geteuid() != 0)
            QSKIP("running another user's copy needs root (setpriv to uid 65534)");
        EstacionTemporal est;
        const QString antiguo = est.estacion().carpetaPrograma() + QStringLiteral("/Trevimo.lock");
        QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Trevimo.lock"), QByteArray()));
        // A shared station: everybody may use the program folder.
        for (QString carpeta = est.estacion().carpetaPrograma(); carpeta.startsWith(est.raiz());
             carpeta = QFileInfo(carpeta).path())
            QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0777) == 0);
        MensajesGuionados mensajes;
        const auto primera = Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo);
        QVERIFY(primera && primera->tomada());
        QVERIFY(QFile::remove(antiguo));
        if (antiguoBloqueo == QLatin1String("enlace"))
            QVERIFY(QFile::link(est.raiz() + QStringLiteral("/otro.lock"), antiguo));

        QProcess otra;
        if (otroUsuario)
            otra.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral(OCUPAR_ESTACION), est.raiz()});
        else
            otra.start(QStringLiteral(OCUPAR_ESTACION), {est.raiz()});
        QVERIFY2(otra.waitForFinished(30000), qPrintable(otra.errorString()));
        QCOMPARE(otra.readAllStandardOutput().trimmed(), QByteArray("ocupada"));
        QCOMPARE(otra.exitCode(), 1);
        QVERIFY(mensajes.mensajes.isEmpty());
    }

    void carpetaDelProgramaInutilizable_data() {
        QTest::addColumn<bool>("comoArchivo");
        QTest::newRow("no existe") << false;
        QTest::newRow("un archivo en su lugar") << true;
    }
    // A program folder that cannot be locked stops start-up, naming the folder: nothing would keep
    // a second copy out.
    void carpetaDelProgramaInutilizable() {
        QFETCH(bool, comoArchivo);
        EstacionTemporal est;
        const QString carpeta = est.estacion().carpetaPrograma();
        QVERIFY(QDir(carpeta).removeRecursively());
        if (comoArchivo)
            QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX"), "no soy una carpeta"));
        MensajesGuionados mensajes;
        QVERIFY(!Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo));
        QCOMPARE(mensajes.mensajes.size(), 1);
        QVERIFY2(mensajes.ultimoTexto().startsWith(
                     QStringLiteral("No se puede bloquear la carpeta del programa \"%1\" (").arg(carpeta)),
                 qPrintable(mensajes.ultimoTexto()));
        QCOMPARE(mensajes.mensajes.last().icono, Dialogos::Icono::Critico);
        QCOMPARE(mensajes.mensajes.last().titulo, Titulo);
    }

    void sinArchivoDeConfiguracion_data() {
        QTest::addColumn<QString>("plantado");
        QTest::addColumn<QString>("dice");
        QTest::newRow("no existe") << QString() << "no existe el archivo de configuración";
        // Root reads any file: a folder under the file's name is unreadable for every user.
        QTest::newRow("no se puede leer") << "carpeta"
                                          << "no se puede leer el archivo de configuración";
        QTest::newRow("FIFO") << "fifo"
                              << "no se puede leer el archivo de configuración";
    }
    // Without a settings file to read, start-up says so and where it looked, not that one key is
    // missing, and names no server.
    void sinArchivoDeConfiguracion() {
        QFETCH(QString, plantado);
        QFETCH(QString, dice);
        EstacionTemporal est;
        if (plantado == QLatin1String("carpeta"))
            QVERIFY(QDir().mkpath(est.ini().ruta()));
        if (plantado == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(est.ini().ruta()).constData(), 0666) == 0);
        De1 de1;
        QString error;
        {
            // Start-up never waits on the settings file.
            VigiaFifo vigia(est.ini().ruta());
            QVERIFY(!Arranque::Main(est.estacion(), est.ini(), de1, "15", &error));
            QVERIFY2(!vigia.terminar(), "el arranque esperó a quien escribiera en la FIFO");
        }
        if (!plantado.isEmpty())
            QVERIFY2(error.contains(QStringLiteral("\" (no es un archivo común)")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("%1 \"%2\"").arg(dice, est.ini().ruta())), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("falta la clave")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("\"ERROR\"")), qPrintable(error));
        QVERIFY2(!de1.origenDatos().contains(QStringLiteral("ERROR")), qPrintable(de1.origenDatos()));
    }
};

QTEST_GUILESS_MAIN(TstArranque)
#include "tst_arranque.moc"
