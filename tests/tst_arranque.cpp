#include "Arranque.h"
#include "BaseDemo.h"
#include "De1.h"
#include "EstacionTemporal.h"
#include "Globales.h"

#include <QDir>
#include <QtTest>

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
