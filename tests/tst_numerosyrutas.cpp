/*
 * Data-driven Qt tests for four routines: reading a leading number from text, turning a line into
 * a 32-bit integer, mapping Windows paths to local ones under a temporary station root, and
 * choosing the templates folder from the station's ini. Each `_data` slot fills named columns with
 * rows, and its paired slot fetches those columns and compares. A new `EstacionTemporal` is built
 * in each test function, which QtTest runs once per row, so files created for one row don't leak
 * into the next.
 */
#include "Arranque.h"
#include "EstacionTemporal.h"
#include "Numeros.h"

#include <QDir>
#include <QtTest>

class TstNumerosYRutas : public QObject {
    Q_OBJECT
private slots:
    // Leading spaces are skipped but a tab is not. Reading stops at the first character that can't
    // continue a number, so "2e" keeps 2. Text with no number at all gives 0.
    void numeroInicial_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("esperado");
        QTest::newRow("vacío") << "" << 0.0;
        QTest::newRow("letras") << "abc" << 0.0;
        QTest::newRow("dígitos") << "15" << 15.0;
        QTest::newRow("dígitos y letras") << "15abc" << 15.0;
        QTest::newRow("blancos delante") << "   42 7" << 42.0;
        QTest::newRow("signo y decimales") << "-1.5x" << -1.5;
        QTest::newRow("solo punto") << "." << 0.0;
        QTest::newRow("exponente") << "2e3" << 2000.0;
        QTest::newRow("e sin dígitos") << "2e" << 2.0;
        QTest::newRow("tabulador no es blanco") << "\t5" << 0.0;
        QTest::newRow("contador con blanco") << " 41" << 41.0;
    }
    void numeroInicial() {
        QFETCH(QString, texto);
        QFETCH(double, esperado);
        QCOMPARE(Numeros::NumeroInicial(texto), esperado);
    }

    // Halves round to even: 2.5 gives 2 and 3.5 gives 4. A value beyond qint32 gives 0 rather than
    // wrapping, while 2147483647 is still accepted.
    void responsable_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<qint32>("esperado");
        QTest::newRow("nada") << "" << 0;
        QTest::newRow("15") << "15" << 15;
        QTest::newRow("15 y letras") << "15abc" << 15;
        QTest::newRow("letras") << "abc" << 0;
        QTest::newRow("media a par baja") << "2.5" << 2;
        QTest::newRow("media a par sube") << "3.5" << 4;
        QTest::newRow("negativo") << "-7" << -7;
        QTest::newRow("más de 32 bits") << "99999999999" << 0;
        QTest::newRow("límite") << "2147483647" << 2147483647;
    }
    void responsable() {
        QFETCH(QString, linea);
        QFETCH(qint32, esperado);
        QCOMPARE(Arranque::responsable(linea), esperado);
    }

    // Drive letters become upper-case top folders and UNC shares go under "UNC". A bare name is
    // resolved in the program folder C/Zunderbalk/EVX. ".." stops at the drive folder instead of
    // climbing out of the root.
    void rutasDeLaEstacion_data() {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("relativa");
        QTest::newRow("unidad C") << "C:\\Zunderbalk\\ZunderbalkEVX.ini"
                                  << "C/Zunderbalk/ZunderbalkEVX.ini";
        QTest::newRow("unidad minúscula") << "f:\\Fotos"
                                          << "F/Fotos";
        QTest::newRow("barras normales") << "C:/a/b"
                                         << "C/a/b";
        QTest::newRow("recurso de red") << "\\\\servidor\\red\\Templates"
                                        << "UNC/servidor/red/Templates";
        QTest::newRow("relativa al programa") << "Temp.jpg"
                                              << "C/Zunderbalk/EVX/Temp.jpg";
        QTest::newRow("sin salir de la estación") << "C:\\..\\..\\etc\\passwd"
                                                  << "C/etc/passwd";
    }
    void rutasDeLaEstacion() {
        QFETCH(QString, windows);
        QFETCH(QString, relativa);
        EstacionTemporal est;
        // The expected path joins the root with '/', so the mapping must give forward slashes even
        // for backslash input.
        QCOMPARE(est.estacion().aLocal(windows), est.raiz() + QLatin1Char('/') + relativa);
    }

    // Paths from a Windows station's settings or database, spelled in any case.
    void rutasSinDistinguirMayusculas_data() {
        QTest::addColumn<QStringList>("existentes"); // local, under the root; a final "/" is a folder
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("relativa");
        QTest::newRow("carpeta") << QStringList{"C/Zunderbalk/Templates/"} << "c:\\ZUNDERBALK\\templates"
                                 << "C/Zunderbalk/Templates";
        QTest::newRow("archivo del programa") << QStringList{"C/Zunderbalk/EVX/Huella.bmp"} << "\\huella.BMP"
                                              << "C/Zunderbalk/EVX/Huella.bmp";
        // Matching follows the existing spelling only up to the first part that isn't found on
        // disk. From there on the caller's spelling ("Nueva", "TEMPLATES") is kept.
        QTest::newRow("falta una parte")
            << QStringList{"C/Zunderbalk/Templates/"} << "c:\\zunderbalk\\Nueva\\TEMPLATES\\x.txt"
            << "C/Zunderbalk/Nueva/TEMPLATES/x.txt";
        // When two entries differ only in case, the one spelled exactly like the request wins over
        // the other.
        QTest::newRow("la exacta primero")
            << QStringList{"C/Zunderbalk/EVX/Foto.bmp", "C/Zunderbalk/EVX/foto.bmp"}
            << "C:\\zunderbalk\\evx\\foto.bmp"
            << "C/Zunderbalk/EVX/foto.bmp";
        QTest::newRow("recurso de red") << QStringList{"UNC/Srv/Red/Templates/"} << "\\\\srv\\red\\templates"
                                        << "UNC/Srv/Red/Templates";
        // With nothing on disk, only the drive letter is upper-cased and the rest keeps the
        // caller's spelling.
        QTest::newRow("nada existe") << QStringList() << "c:\\nada\\Otra.txt"
                                     << "C/nada/Otra.txt";
    }
    void rutasSinDistinguirMayusculas() {
        QFETCH(QStringList, existentes);
        QFETCH(QString, windows);
        QFETCH(QString, relativa);
        EstacionTemporal est;
        for (const QString& e : existentes) {
            const QString ruta = est.raiz() + QLatin1Char('/') + e;
            // A trailing '/' asks for a folder. Otherwise the parent is created and then an empty
            // file is made by opening it for writing.
            if (e.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(ruta));
            } else {
                QVERIFY(QDir().mkpath(QFileInfo(ruta).path()));
                QFile f(ruta);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(est.estacion().aLocal(windows), est.raiz() + QLatin1Char('/') + relativa);
    }

    // Red in [Control] is used only when its Templates folder exists locally. The result keeps the
    // ini's own spelling plus "\Templates". A missing key, file or folder falls back to
    // C:\Zunderbalk\EVX\Templates.
    void rutaTemplates_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("crear");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("red con Templates")
            << QByteArray("[Control]\nRed=\\\\srv\\red\n") << "\\\\srv\\red\\Templates"
            << "\\\\srv\\red\\Templates";
        QTest::newRow("red copiada de Windows en minúsculas")
            << QByteArray("[Control]\nRed=c:\\zunderbalk\n") << "C:\\Zunderbalk\\Templates"
            << "c:\\zunderbalk\\Templates";
        QTest::newRow("red sin Templates") << QByteArray("[Control]\nRed=\\\\srv\\red\n") << ""
                                           << "C:\\Zunderbalk\\EVX\\Templates";
        QTest::newRow("sin clave Red") << QByteArray("[Control]\nServer=x\n") << ""
                                       << "C:\\Zunderbalk\\EVX\\Templates";
        QTest::newRow("sin archivo") << QByteArray() << ""
                                     << "C:\\Zunderbalk\\EVX\\Templates";
    }
    void rutaTemplates() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, crear);
        QFETCH(QString, esperado);
        EstacionTemporal est;
        // An empty ini column writes no file, which covers the missing-file fallback.
        if (!ini.isEmpty())
            QVERIFY(est.escribir("C:\\Zunderbalk\\ZunderbalkEVX.ini", ini));
        if (!crear.isEmpty())
            QVERIFY(QDir().mkpath(est.local(crear)));
        QCOMPARE(Arranque::rutaTemplates(est.estacion(), est.ini()), esperado);
    }
};

// The GUI-less main is enough for these widget-free tests. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstNumerosYRutas)
#include "tst_numerosyrutas.moc"
