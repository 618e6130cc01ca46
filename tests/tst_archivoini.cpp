#include "ArchivoIni.h"
#include "EstacionTemporal.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

class TstArchivoIni : public QObject {
    Q_OBJECT

    QByteArray contenido(const ArchivoIni& ini) {
        QFile f(ini.ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void fijar(const ArchivoIni& ini, const QByteArray& bytes) {
        QFile f(ini.ruta());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void lectura_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        const QByteArray base = "[Control]\r\nServer=  mi servidor  \r\nRed=\r\nQ=\"entre comillas\"\r\n"
                                "S='simples'\r\nSolo=\"\r\n[Otra]\r\nServer=otro\r\n";
        QTest::newRow("valor sin blancos") << base << "Control"
                                           << "Server"
                                           << "mi servidor";
        QTest::newRow("sin distinguir mayúsculas") << base << "CONTROL"
                                                   << "server"
                                                   << "mi servidor";
        QTest::newRow("valor vacío") << base << "Control"
                                     << "Red"
                                     << "";
        QTest::newRow("comillas dobles") << base << "Control"
                                         << "Q"
                                         << "entre comillas";
        QTest::newRow("comillas simples") << base << "Control"
                                          << "S"
                                          << "simples";
        QTest::newRow("una comilla sola queda") << base << "Control"
                                                << "Solo"
                                                << "\"";
        QTest::newRow("otra sección") << base << "Otra"
                                      << "Server"
                                      << "otro";
        QTest::newRow("clave ausente") << base << "Control"
                                       << "Pais"
                                       << "ERROR";
        QTest::newRow("sección ausente") << base << "Foto"
                                         << "Brillo"
                                         << "ERROR";
        QTest::newRow("clave de otra sección") << base << "Otra"
                                               << "Red"
                                               << "ERROR";
        QTest::newRow("secciones repetidas: gana la primera")
            << QByteArray("[A]\nk=1\n[a]\nk=2\nj=3\n") << "A"
            << "k"
            << "1";
        QTest::newRow("segunda sección repetida no se lee") << QByteArray("[A]\nk=1\n[a]\nj=3\n") << "A"
                                                            << "j"
                                                            << "ERROR";
        QTest::newRow("líneas basura") << QByteArray("\x01\x02"
                                                     "basura\n[[raro\n[A]\nsin igual\n=x\nk = v \n")
                                       << "A"
                                       << "k"
                                       << "v";
        QTest::newRow("ansi 1252") << QByteArray("[A]\nn=Jos\xe9 Pe\xf1"
                                                 "a \x80\n")
                                   << "A"
                                   << "n" << QString::fromUtf8("José Peña €");
        QTest::newRow("corte a 127") << QByteArray("[A]\nk=" + QByteArray(200, 'x') + "\n") << "A"
                                     << "k" << QString(127, QLatin1Char('x'));
        QTest::newRow("valor de 10000") << QByteArray("[A]\nk=" + QByteArray(10000, 'y') + "\nj=2\n") << "A"
                                        << "j"
                                        << "2";
    }
    void lectura() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        EstacionTemporal est;
        fijar(est.ini(), archivo);
        QCOMPARE(est.ini().LeerIni(seccion, clave), esperado);
    }

    void archivoAusenteOIlegible() {
        EstacionTemporal est;
        QCOMPARE(est.ini().LeerIni("Control", "Red"), QStringLiteral("ERROR"));
        if (::geteuid() == 0)
            return; // root reads anything; the missing-file case above still holds
        fijar(est.ini(), "[Control]\nRed=x\n");
        QFile::setPermissions(est.ini().ruta(), QFileDevice::Permissions());
        QCOMPARE(est.ini().LeerIni("Control", "Red"), QStringLiteral("ERROR"));
        QVERIFY(!est.ini().EscribirIni("Control", "Red", "y"));
    }

    void escrituraConservaLoDemas() {
        EstacionTemporal est;
        const QByteArray antes = "; comentario\r\n[Control]\r\nRed=\\\\servidor\\red\r\nServer=viejo\r\n\r\n"
                                 "[VantorDesk]\r\nFiltro=1\r\n";
        fijar(est.ini(), antes);
        QVERIFY(est.ini().EscribirIni("control", "SERVER", "nuevo"));
        QVERIFY(est.ini().EscribirIni("Control", "Pais", "Bolivia"));
        QVERIFY(est.ini().EscribirIni("Evaluado1", "Pregunta1", " 3"));
        QCOMPARE(contenido(est.ini()),
                 QByteArray(
                     "; comentario\r\n[Control]\r\nRed=\\\\servidor\\red\r\nSERVER=nuevo\r\nPais=Bolivia\r\n"
                     "\r\n[VantorDesk]\r\nFiltro=1\r\n[Evaluado1]\r\nPregunta1= 3\r\n"));
        QCOMPARE(est.ini().LeerIni("Evaluado1", "Pregunta1"), QStringLiteral("3"));
    }

    void escrituraCreaArchivoPeroNoCarpeta() {
        EstacionTemporal est;
        QVERIFY(est.ini().EscribirIni("Control", "Server", "x"));
        QCOMPARE(contenido(est.ini()), QByteArray("[Control]\r\nServer=x\r\n"));
        ArchivoIni sinCarpeta(est.local("C:\\NoExiste\\a.ini"));
        QVERIFY(!sinCarpeta.EscribirIni("A", "k", "v"));
        QVERIFY(!QFile::exists(sinCarpeta.ruta()));
    }

    void saltosDeLineaNoFalsificanClaves() {
        EstacionTemporal est;
        QVERIFY(est.ini().EscribirIni("A", "k", "v\r\n[Control]\r\nServer=malicioso"));
        QCOMPARE(est.ini().LeerIni("Control", "Server"), QStringLiteral("ERROR"));
        QCOMPARE(est.ini().LeerIni("A", "k"), QStringLiteral("v  [Control]  Server=malicioso"));
    }

    void idaYVuelta_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("comilla y comodines") << "O'Brien 100% a_b"
                                             << "O'Brien 100% a_b";
        QTest::newRow("acentos") << QString::fromUtf8("Ñandú José ¿qué? €")
                                 << QString::fromUtf8("Ñandú José ¿qué? €");
        QTest::newRow("fuera de 1252") << QString::fromUtf8("Ελλάδα 😀") << "?????? ?";
    }
    void idaYVuelta() {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        EstacionTemporal est;
        QVERIFY(est.ini().EscribirIni("Sección", "Clave", valor));
        QCOMPARE(est.ini().LeerIni(QString::fromUtf8("SECCIÓN"), "clave"), esperado);
    }

    void variasDeUnaVezComoUnaTrasOtra() {
        EstacionTemporal a;
        EstacionTemporal b;
        fijar(a.ini(), "[Evaluado1]\nPregunta1= 9\nPregunta7= 1\n");
        fijar(b.ini(), "[Evaluado1]\nPregunta1= 9\nPregunta7= 1\n");
        QVector<ArchivoIni::Entrada> entradas;
        for (int i = 1; i <= 3; ++i)
            for (int q = 1; q <= 4; ++q)
                entradas.append({QStringLiteral("Evaluado%1").arg(i), QStringLiteral("Pregunta%1").arg(q),
                                 QStringLiteral(" %1").arg(i * q)});
        QVERIFY(a.ini().EscribirIni(entradas));
        for (const auto& e : entradas)
            QVERIFY(b.ini().EscribirIni(e.seccion, e.clave, e.valor));
        QCOMPARE(contenido(a.ini()), contenido(b.ini()));
        QCOMPARE(a.ini().LeerIni("Evaluado1", "Pregunta7"), QStringLiteral("1"));
    }

    void valorLargoSeEscribeEnteroYSeLeeCortado() {
        EstacionTemporal est;
        const QString largo(10000, QLatin1Char('z'));
        QVERIFY(est.ini().EscribirIni("A", "k", largo));
        QVERIFY(est.ini().EscribirIni("A", "j", "2"));
        QCOMPARE(est.ini().LeerIni("A", "k"), largo.left(127));
        QCOMPARE(est.ini().LeerIni("A", "j"), QStringLiteral("2"));
        QCOMPARE(contenido(est.ini()), "[A]\r\nk=" + largo.toLatin1() + "\r\nj=2\r\n");
    }

    void escrituraRespetaSoloLectura() {
        // A settings file marked read-only is not written (as the profile call fails on one), even
        // though a rename in its folder would replace it, and whoever runs the program, root too.
        EstacionTemporal est;
        fijar(est.ini(), "[A]\nk=1\n");
        QVERIFY(Estacion::marcarSoloLectura(est.ini().ruta()));
        const QFileDevice::Permissions antes = QFile::permissions(est.ini().ruta());
        QVERIFY(!est.ini().EscribirIni("A", "k", "2"));
        QCOMPARE(contenido(est.ini()), QByteArray("[A]\nk=1\n"));
        QCOMPARE(QFile::permissions(est.ini().ruta()), antes);
        QCOMPARE(est.ini().LeerIni("A", "k"), QStringLiteral("1"));
    }

    void escrituraConservaLosPermisos() {
        // A new file gets the usual mode of a new file, not that of a private temporary one; an
        // existing file keeps its own.
        const auto modo = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                          QFile::ExeOther;
        EstacionTemporal est;
        const mode_t mascara = ::umask(0022);
        const bool escrito = est.ini().EscribirIni("A", "k", "1");
        ::umask(mascara);
        QVERIFY(escrito);
        QCOMPARE(QFile::permissions(est.ini().ruta()) & modo,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const auto propios = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(est.ini().ruta(), propios));
        QVERIFY(est.ini().EscribirIni("A", "k", "2"));
        QCOMPARE(QFile::permissions(est.ini().ruta()) & modo, propios);
    }

    void escrituraAtomica() {
        // Whatever happens while writing, the file is either the old one or the new one: the new
        // text goes to a temporary file renamed over the old. No stray temporary stays behind.
        EstacionTemporal est;
        fijar(est.ini(), "[A]\nk=1\n");
        QVERIFY(est.ini().EscribirIni("A", "k", "2"));
        const QDir carpeta = QFileInfo(est.ini().ruta()).dir();
        QCOMPARE(carpeta.entryList(QDir::Files | QDir::Hidden), QStringList{"ZunderbalkEVX.ini"});
    }
};

QTEST_GUILESS_MAIN(TstArchivoIni)
#include "tst_archivoini.moc"
