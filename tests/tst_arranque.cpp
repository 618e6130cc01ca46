#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "EstacionTemporal.h"
#include "Globales.h"
#include "MensajesGuionados.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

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

    // A copy that died, killed outright, leaves its lock file behind but does not keep the next
    // copy out; while it ran, it did.
    void copiaMuertaNoBloquea() {
        EstacionTemporal est;
        QProcess otra;
        otra.start(QStringLiteral(OCUPAR_ESTACION), {est.raiz()});
        QVERIFY2(otra.waitForReadyRead(30000), qPrintable(otra.errorString()));
        QCOMPARE(otra.readAllStandardOutput().trimmed(), QByteArray("ocupada"));
        MensajesGuionados mensajes;
        QVERIFY(!Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo));
        QCOMPARE(mensajes.mensajes.size(), 1);

        otra.kill();
        QVERIFY(otra.waitForFinished(30000));
        QVERIFY(QFile::exists(est.estacion().enPrograma(CopiaUnica::archivoWindows())));
        const auto copia = Arranque::ocuparEstacion(est.estacion(), mensajes, Titulo);
        QVERIFY(copia && copia->tomada());
        QCOMPARE(mensajes.mensajes.size(), 1);
    }

    void sinArchivoDeConfiguracion_data() {
        QTest::addColumn<bool>("carpeta");
        QTest::addColumn<QString>("dice");
        QTest::newRow("no existe") << false << "no existe el archivo de configuración";
        // Root reads any file: a folder under the file's name is unreadable for every user.
        QTest::newRow("no se puede leer") << true << "no se puede leer el archivo de configuración";
    }
    // Without a settings file to read, start-up says so and where it looked, not that one key is
    // missing, and names no server.
    void sinArchivoDeConfiguracion() {
        QFETCH(bool, carpeta);
        QFETCH(QString, dice);
        EstacionTemporal est;
        if (carpeta)
            QVERIFY(QDir().mkpath(est.ini().ruta()));
        De1 de1;
        QString error;
        QVERIFY(!Arranque::Main(est.estacion(), est.ini(), de1, "15", &error));
        QVERIFY2(error.contains(QStringLiteral("%1 \"%2\"").arg(dice, est.ini().ruta())), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("falta la clave")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("\"ERROR\"")), qPrintable(error));
        QVERIFY2(!de1.origenDatos().contains(QStringLiteral("ERROR")), qPrintable(de1.origenDatos()));
    }
};

QTEST_GUILESS_MAIN(TstArranque)
#include "tst_arranque.moc"
