/*
 * Checks ArchivoIni, the reader and writer of settings files in sections and keys, against files
 * planted byte by byte in a temporary station (EstacionTemporal). fijar writes raw bytes to the
 * ini path and contenido reads them back, so each test plants a file, calls LeerIni or
 * EscribirIni, and compares either the exact bytes or the value read. Lookups that find nothing
 * give the text ERROR, and refused writes return false and must leave the file as it was. Tests
 * that need a second user fork and drop to nobody through comoEscritor, and they skip when not run
 * as root.
 */
#include "ArchivoIni.h"
#include "ArchivoPlantado.h"
#include "EstacionTemporal.h"

#include <QFile>
#include <QtTest>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TstArchivoIni : public QObject {
    Q_OBJECT

    static constexpr uid_t Nadie = 65534; // nobody, and its group nogroup

    // fn's result (0 or 1), run as nobody in a child process when root, else here as this user;
    // 200 when the child could not become nobody.
    static int comoEscritor(bool root, const std::function<int()>& fn) {
        // Without root there is no other user to become, so fn runs in this process and its 0 or 1
        // comes back directly.
        if (!root)
            return fn();
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            // The child drops its supplementary groups and sets the group before the user, because
            // once it is nobody it may no longer change its group. Any failure exits with 200, a
            // code that fn's 0 or 1 cannot give.
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nadie) != 0 || ::setuid(Nadie) != 0)
                ::_exit(200);
            ::_exit(fn());
        }
        int estado = 0;
        // A failed fork, a failed wait or a child ended by a signal also gives 200, which the
        // caller rejects as neither outcome.
        if (hijo < 0 || ::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado))
            return 200;
        return WEXITSTATUS(estado);
    }

    // Gives the file's raw bytes, or an empty array when it cannot be opened.
    QByteArray contenido(const ArchivoIni& ini) {
        QFile f(ini.ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the file's bytes exactly, with no line-ending translation, so each case sees the
    // CR, LF and NUL bytes it lists. A failing QVERIFY here returns only from this helper, not
    // from the calling test.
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
        // Control holds a padded value, an empty one, values in double and single quotes, and a
        // lone quote. Otra repeats Server, so a lookup must stay inside its own section.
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
        // A single double quote has no partner, so it is kept as the whole value rather than
        // stripped.
        QTest::newRow("una comilla sola queda") << base << "Control"
                                                << "Solo"
                                                << "\"";
        QTest::newRow("otra sección") << base << "Otra"
                                      << "Server"
                                      << "otro";
        // A missing key or section reads as the text ERROR, not as the empty string that the empty
        // Red value gives.
        QTest::newRow("clave ausente") << base << "Control"
                                       << "Pais"
                                       << "ERROR";
        QTest::newRow("sección ausente") << base << "Foto"
                                         << "Brillo"
                                         << "ERROR";
        QTest::newRow("clave de otra sección") << base << "Otra"
                                               << "Red"
                                               << "ERROR";
        // Sections match without regard to case, so [a] repeats [A]. Only the first one is
        // searched, which is why j in the second [a] is not found in the next row.
        QTest::newRow("secciones repetidas: gana la primera")
            << QByteArray("[A]\nk=1\n[a]\nk=2\nj=3\n") << "A"
            << "k"
            << "1";
        QTest::newRow("segunda sección repetida no se lee") << QByteArray("[A]\nk=1\n[a]\nj=3\n") << "A"
                                                            << "j"
                                                            << "ERROR";
        // Stray bytes before any section, an unclosed bracket, a line with no equals sign and one
        // with an empty key are all passed over. The blanks around k and v are trimmed.
        QTest::newRow("líneas basura") << QByteArray("\x01\x02"
                                                     "basura\n[[raro\n[A]\nsin igual\n=x\nk = v \n")
                                       << "A"
                                       << "k"
                                       << "v";
        // Bytes above 127 are read as code page 1252 and come back as the expected letters.
        QTest::newRow("ansi 1252") << QByteArray("[A]\nn=Jos\xe9 Pe\xf1"
                                                 "a \x80\n")
                                   << "A"
                                   << "n" << QString::fromUtf8("José Peña €");
        // A value of 200 x characters comes back as its first 127.
        QTest::newRow("corte a 127") << QByteArray("[A]\nk=" + QByteArray(200, 'x') + "\n") << "A"
                                     << "k" << QString(127, QLatin1Char('x'));
        // A name is compared whole: a NUL byte inside it does not end it.
        QTest::newRow("sección con NUL")
            << QByteArray("[A\0x]\nk=1\n", 10) << QString::fromLatin1("A\0y", 3) << "k"
            << "ERROR";
        QTest::newRow("clave con NUL")
            << QByteArray("[A]\nk\0x=1\n", 10) << "A" << QString::fromLatin1("k\0y", 3) << "ERROR";
        // A line of 10000 bytes does not spill into the next one: j after it still reads 2.
        QTest::newRow("valor de 10000") << QByteArray("[A]\nk=" + QByteArray(10000, 'y') + "\nj=2\n") << "A"
                                        << "j"
                                        << "2";
    }
    void lectura() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        // Each row gets its own temporary station, so rows never see each other's files.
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
        // Clearing every permission makes the file unreadable for a user other than root, so both
        // the read and the write must fail.
        QFile::setPermissions(est.ini().ruta(), QFileDevice::Permissions());
        QCOMPARE(est.ini().LeerIni("Control", "Red"), QStringLiteral("ERROR"));
        QVERIFY(!est.ini().EscribirIni("Control", "Red", "y"));
    }

    void noEsUnArchivoComun_data() {
        QTest::addColumn<QString>("plantado");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("FIFO") << "fifo"
                              << "no es un archivo común";
        QTest::newRow("enlace a una FIFO") << "enlace a fifo"
                                           << "no es un archivo común";
        QTest::newRow("enlace a un dispositivo") << "enlace a /dev/zero"
                                                 << "no es un archivo común";
        // The motive text names the bound, and the planted file exceeds it only by its short
        // header.
        QTest::newRow("más de un mega") << "grande"
                                        << "pesa más de 1048576 bytes";
    }
    // Only a regular file (through a link too) within its bound is read, never waiting on a FIFO or
    // opening a device; anything else reads as no settings file, says why, and is not written.
    void noEsUnArchivoComun() {
        QFETCH(QString, plantado);
        QFETCH(QString, motivo);
        EstacionTemporal est;
        const QString ruta = est.ini().ruta();
        // The FIFO is made in every row so the watchdog always has one to watch. In the grande row
        // nothing refers to it.
        const QString fifo = est.raiz() + QStringLiteral("/tuberia");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QByteArray grande = "[Control]\r\nRed=x\r\n";
        if (plantado == QLatin1String("fifo"))
            QVERIFY(QFile::rename(fifo, ruta));
        else if (plantado == QLatin1String("enlace a fifo"))
            QVERIFY(QFile::link(fifo, ruta));
        else if (plantado == QLatin1String("enlace a /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ruta));
        else
            fijar(est.ini(), grande.append(ArchivoIni::MaximoBytes, ' '));
        // Only in the fifo row is the FIFO at the settings path itself. In the link rows a link
        // reaches the FIFO made above, and in grande nothing uses it.
        const QString vigilada = plantado == QLatin1String("fifo") ? ruta : fifo;
        // The watchdog starts after the planting and before any access, so a read blocked on
        // opening the FIFO is released after the grace period and recorded instead of hanging the
        // test.
        VigiaFifo vigia(vigilada);
        QCOMPARE(est.ini().LeerIni("Control", "Red"), QStringLiteral("ERROR"));
        QVERIFY(!est.ini().EscribirIni("Control", "Red", "y"));
        QCOMPARE(est.ini().leer().motivo, motivo);
        // terminar is true only when the watchdog managed to open the FIFO for writing without
        // blocking, which succeeds only while a reader has it open.
        QVERIFY2(!vigia.terminar(), "la lectura esperó a quien escribiera en la FIFO");
        // An oversized regular file must keep its bytes. In the other rows the path must still not
        // be a regular file, so the refused write did not put one in place of the FIFO or link.
        if (plantado == QLatin1String("grande"))
            QCOMPARE(contenido(est.ini()), grande);
        else
            QVERIFY(!QFileInfo(ruta).isFile());
    }

    void escrituraConservaLoDemas() {
        EstacionTemporal est;
        // A comment before any section, a value with backslashes and a blank line before the next
        // section must all survive the writes byte for byte.
        const QByteArray antes = "; comentario\r\n[Control]\r\nRed=\\\\servidor\\red\r\nServer=viejo\r\n\r\n"
                                 "[VantorDesk]\r\nFiltro=1\r\n";
        fijar(est.ini(), antes);
        // Section and key match without regard to case. The existing line is rewritten in place,
        // with the key as written now (SERVER) and the new value.
        QVERIFY(est.ini().EscribirIni("control", "SERVER", "nuevo"));
        // A new key goes at the end of its section, before the blank line that separates it from
        // VantorDesk.
        QVERIFY(est.ini().EscribirIni("Control", "Pais", "Bolivia"));
        // A section not yet present is appended at the end of the file. The value keeps its
        // leading blank when written and loses it when read back.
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
        // est.local maps a Windows-style path into the station. The folder NoExiste is never made,
        // so the write fails and no file is created.
        ArchivoIni sinCarpeta(est.local("C:\\NoExiste\\a.ini"));
        QVERIFY(!sinCarpeta.EscribirIni("A", "k", "v"));
        QVERIFY(!QFile::exists(sinCarpeta.ruta()));
    }

    void saltosDeLineaNoFalsificanClaves() {
        EstacionTemporal est;
        // The CR LF inside the value must not start new lines in the file; otherwise the read of
        // Control/Server below would find the section carried in the value.
        QVERIFY(est.ini().EscribirIni("A", "k", "v\r\n[Control]\r\nServer=malicioso"));
        QCOMPARE(est.ini().LeerIni("Control", "Server"), QStringLiteral("ERROR"));
        // Each line-break character comes back as a blank, so the value reads with two blanks
        // where CR LF stood.
        QCOMPARE(est.ini().LeerIni("A", "k"), QStringLiteral("v  [Control]  Server=malicioso"));
    }

    void idaYVuelta_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("comilla y comodines") << "O'Brien 100% a_b"
                                             << "O'Brien 100% a_b";
        QTest::newRow("acentos") << QString::fromUtf8("Ñandú José ¿qué? €")
                                 << QString::fromUtf8("Ñandú José ¿qué? €");
        // Characters outside code page 1252 are stored as ?: the six Greek letters give six, and
        // the emoji, which is two UTF-16 units, gives one.
        QTest::newRow("fuera de 1252") << QString::fromUtf8("Ελλάδα 😀") << "?????? ?";
    }
    void idaYVuelta() {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        EstacionTemporal est;
        QVERIFY(est.ini().EscribirIni("Sección", "Clave", valor));
        // The name is read back with the section in capitals and the key in lower case, so the
        // round trip also checks case-insensitive matching of a name with an accent.
        QCOMPARE(est.ini().LeerIni(QString::fromUtf8("SECCIÓN"), "clave"), esperado);
    }

    void variasDeUnaVezComoUnaTrasOtra_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("escrituras"); // section, key, value, ...
        QStringList corrida;
        // This builds twelve entries: three sections of four questions each. Each value carries a
        // leading blank, such as " 6" for Evaluado2/Pregunta3 (2 × 3 = 6).
        for (int i = 1; i <= 3; ++i)
            for (int q = 1; q <= 4; ++q)
                corrida << QStringLiteral("Evaluado%1").arg(i) << QStringLiteral("Pregunta%1").arg(q)
                        << QStringLiteral(" %1").arg(i * q);
        QTest::newRow("una corrida") << QByteArray("[Evaluado1]\nPregunta1= 9\nPregunta7= 1\n") << corrida;
        QTest::newRow("archivo nuevo") << QByteArray() << corrida;
        QTest::newRow("sin salto final") << QByteArray("[Evaluado2]\r\nPregunta1=0") << corrida;
        QTest::newRow("solo un preámbulo") << QByteArray("; nada\r\nk=1") << corrida;
        QTest::newRow("sección vacía al final") << QByteArray("[X]\r\n[Evaluado3]") << corrida;
        // New lines end in a lone CR; put before an LF-ended blank line they get their own LF.
        QTest::newRow("CR solo y LF después")
            << QByteArray("[A]\rk=1\n\n\n[B]\nj=2\n\n")
            << QStringList{"A", "x", "1", "B", "y", "2", "a", "z", "3", "A", "k", "4", "C", "w", "5"};
        // Blank and blank-looking lines between sections, and a comment line, sit in the file.
        // Writes to A and B must land in the same places whether batched or not.
        QTest::newRow("blancos entre secciones")
            << QByteArray("[A]\r\nk=1\r\n  \r\n\r\n[B]\r\n; nota\r\n\r\n")
            << QStringList{"B", "j", "1", "A", "x", "2", "b", "J", "3", "A", "K", "4"};
        // The first section and the first key of a name win; names match without regard to case.
        QTest::newRow("repetidas") << QByteArray("[A]\nk=1\nK=2\n[a]\nk=3\nj=4\n")
                                   << QStringList{"a", "K", "x", "A", "j", "y", "A", "J", "z"};
        // The names carry an embedded NUL; some match the file's names up to it and differ after
        // it, and some differ only in case after it.
        QTest::newRow("NUL en los nombres")
            << QByteArray("[A\0x]\nk\0x=1\n", 12)
            << QStringList{QString::fromLatin1("A\0y", 3), QString::fromLatin1("k\0y", 3), "1",
                           QString::fromLatin1("A\0x", 3), QString::fromLatin1("k\0X", 3), "2",
                           QString::fromLatin1("A\0x", 3), QString::fromLatin1("k\0y", 3), "3",
                           QString::fromLatin1("A\0y", 3), QString::fromLatin1("k\0y", 3), "4"};
        // Names written differently from how they read back: each write of them adds again.
        QTest::newRow("nombres raros")
            << QByteArray("[A]\nk=1\n")
            << QStringList{"A", " k", "1",   "A", " k",  "2",   "A", "k=x", "3",   "A", "k=x", "4", "A\nB",
                           "k", "5",  "A B", "k", "6",   "A]C", "k", "7",   "A",   "",  "8",   "A", "",
                           "9", " A", "k",   "0", "A\r", "k",   "1", "A",   "k\r", "2", "a",   "K", "3"};
        // Not plain ASCII, or a key that would start a section: entry by entry.
        QTest::newRow("acentos") << QByteArray("[Secci\xf3n]\nClave=1\n") /* code page 1252 */
                                 << QStringList{QString::fromUtf8("SECCIÓN"),
                                                "clave",
                                                "2",
                                                QString::fromUtf8("Año"),
                                                "k",
                                                "3",
                                                "A",
                                                "k",
                                                "4"};
        QTest::newRow("clave con corchete")
            << QByteArray("[A]\nk=1\n")
            << QStringList{"A", "[B]", "1", "B", "j", "2", "A", " [C", "3", "C", "k", "4"};
    }
    // A batch gives the same bytes as its entries written one by one.
    void variasDeUnaVezComoUnaTrasOtra() {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, escrituras);
        EstacionTemporal a;
        EstacionTemporal b;
        if (!archivo.isEmpty()) {
            fijar(a.ini(), archivo);
            fijar(b.ini(), archivo);
        }
        QVector<ArchivoIni::Entrada> entradas;
        // Entries are taken three strings at a time; a trailing incomplete group is dropped by the
        // i + 2 bound.
        for (int i = 0; i + 2 < escrituras.size(); i += 3)
            entradas.append({escrituras.at(i), escrituras.at(i + 1), escrituras.at(i + 2)});
        // a writes the whole list in one call and b gets the same entries one call each. The two
        // files must end up equal byte for byte.
        QVERIFY(a.ini().EscribirIni(entradas));
        for (const auto& e : entradas)
            QVERIFY(b.ini().EscribirIni(e.seccion, e.clave, e.valor));
        QCOMPARE(contenido(a.ini()), contenido(b.ini()));
        const ArchivoIni::Entrada& ultima = entradas.last();
        // A section with a line break or a key with a leading blank does not read back under the
        // same name, so only other last entries are checked by reading. The expected value is
        // trimmed because reading drops the blanks.
        if (!ultima.seccion.contains(QLatin1Char('\n')) && !ultima.clave.startsWith(QLatin1Char(' ')))
            QCOMPARE(a.ini().LeerIni(ultima.seccion, ultima.clave), ultima.valor.trimmed());
    }

    void valorLargoSeEscribeEnteroYSeLeeCortado() {
        EstacionTemporal est;
        const QString largo(10000, QLatin1Char('z'));
        QVERIFY(est.ini().EscribirIni("A", "k", largo));
        QVERIFY(est.ini().EscribirIni("A", "j", "2"));
        QCOMPARE(est.ini().LeerIni("A", "k"), largo.left(127));
        QCOMPARE(est.ini().LeerIni("A", "j"), QStringLiteral("2"));
        // The file keeps all 10000 characters, uses CR LF line ends for a new file, and keeps the
        // keys in the order they were written.
        QCOMPARE(contenido(est.ini()), "[A]\r\nk=" + largo.toLatin1() + "\r\nj=2\r\n");
    }

    void escrituraRespetaSoloLectura() {
        // A settings file marked read-only is not written (as the profile call fails on one), even
        // though a rename in its folder would replace it, and whoever runs the program, root too.
        EstacionTemporal est;
        fijar(est.ini(), "[A]\nk=1\n");
        QVERIFY(Estacion::marcarSoloLectura(est.ini().ruta()));
        // The permissions are recorded so the check below can show that the refused write left
        // them unchanged.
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
        // A umask of 0022 makes the expected mode of a new file 0644: read and write for the
        // owner, read for the rest, and no execute bits.
        const mode_t mascara = ::umask(0022);
        const bool escrito = est.ini().EscribirIni("A", "k", "1");
        ::umask(mascara);
        // The umask is restored before QVERIFY, because a failing QVERIFY returns from the test at
        // once and would otherwise leave 0022 in force.
        QVERIFY(escrito);
        QCOMPARE(QFile::permissions(est.ini().ruta()) & modo,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const auto propios = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        // An existing file set by hand to 0660 must keep exactly that mode after a rewrite.
        QVERIFY(QFile::setPermissions(est.ini().ruta(), propios));
        QVERIFY(est.ini().EscribirIni("A", "k", "2"));
        QCOMPARE(QFile::permissions(est.ini().ruta()) & modo, propios);
    }

    void lineaEnBlancoTrasCrSolo() {
        // The first line ends in a lone CR, so new lines end in CR; one put before an LF-ended blank
        // line must not join that LF into a CR LF, which would swallow the blank line.
        EstacionTemporal est;
        fijar(est.ini(), "[A]\rk=1\n\n[B]\nm=2\n");
        QVERIFY(est.ini().EscribirIni("A", "j", "2"));
        // The new line j=2 ends in CR followed by its own LF. The blank line's original LF
        // therefore still stands alone, and [B] stays separated.
        QCOMPARE(contenido(est.ini()), QByteArray("[A]\rk=1\nj=2\r\n\n[B]\nm=2\n"));
        QCOMPARE(est.ini().LeerIni("B", "m"), QStringLiteral("2"));
    }

    void propietarioYCarpeta_data() {
        // Who may write: the file decides, not its folder. As root the write runs as another user
        // (nobody); otherwise as this user, where the case needs no file of someone else.
        QTest::addColumn<bool>("delEscritor"); // the file belongs to the user who writes
        QTest::addColumn<int>("modoArchivo");
        QTest::addColumn<int>("modoCarpeta");
        QTest::addColumn<bool>("escribe");
        // A folder of 0555 forbids creating files in it, yet a file writable by the writer is
        // still written. A 0644 file of root in a writable folder is refused, even though a rename
        // there would succeed.
        QTest::newRow("0666 ajeno en carpeta sin escritura") << false << 0666 << 0555 << true;
        QTest::newRow("0666 propio en carpeta sin escritura") << true << 0666 << 0555 << true;
        QTest::newRow("0644 ajeno en carpeta escribible") << false << 0644 << 0777 << false;
        QTest::newRow("0666 ajeno en carpeta escribible") << false << 0666 << 0777 << true;
        QTest::newRow("0640 propio en carpeta escribible") << true << 0640 << 0777 << true;
    }
    void propietarioYCarpeta() {
        QFETCH(bool, delEscritor);
        QFETCH(int, modoArchivo);
        QFETCH(int, modoCarpeta);
        QFETCH(bool, escribe);
        const bool root = ::geteuid() == 0;
        if (!root && !delEscritor)
            QSKIP("a file of another user needs root to set up");
        // Under root the writer is nobody. Otherwise it is this user, and only the rows with
        // delEscritor can run.
        const uid_t escritor = root ? Nadie : ::geteuid();
        const gid_t grupoEscritor = root ? Nadie : ::getegid();

        EstacionTemporal est;
        const QByteArray ruta = QFile::encodeName(est.ini().ruta());
        const QByteArray carpeta = QFile::encodeName(QFileInfo(est.ini().ruta()).absolutePath());
        // The station root is opened to everyone so that nobody can reach the settings folder
        // under it.
        QVERIFY(::chmod(QFile::encodeName(est.raiz()).constData(), 0755) == 0);
        fijar(est.ini(), "[A]\nk=1\n");
        // Someone else's file: root's, group root.
        const uid_t dueno = delEscritor ? escritor : 0;
        const gid_t grupo = delEscritor ? grupoEscritor : 0;
        QVERIFY(::chown(ruta.constData(), dueno, grupo) == 0);
        QVERIFY(::chmod(ruta.constData(), mode_t(modoArchivo)) == 0);
        // The folder belongs to the writer, so its mode alone decides whether the writer may
        // create or rename entries there.
        QVERIFY(::chown(carpeta.constData(), escritor, grupoEscritor) == 0);
        QVERIFY(::chmod(carpeta.constData(), mode_t(modoCarpeta)) == 0);

        const ArchivoIni ini = est.ini();
        const int resultado = comoEscritor(root, [&ini] { return ini.EscribirIni("A", "k", "2") ? 1 : 0; });
        ::chmod(carpeta.constData(), 0755);
        // The folder's mode was put back to 0755 just before this, ahead of any check, since a
        // failing check returns from the test at once.
        QVERIFY2(resultado == 0 || resultado == 1, "the writer could not become another user");
        QCOMPARE(resultado == 1, escribe);

        QCOMPARE(contenido(est.ini()), escribe ? QByteArray("[A]\nk=2\n") : QByteArray("[A]\nk=1\n"));
        struct stat despues {};
        QVERIFY(::stat(ruta.constData(), &despues) == 0);
        // Owner, group and the full mode, special bits included, must be unchanged whether or not
        // the write went through.
        QCOMPARE(despues.st_uid, dueno);
        QCOMPARE(despues.st_gid, grupo);
        QCOMPARE(int(despues.st_mode & 07777), modoArchivo);
        const QDir dir(QString::fromLocal8Bit(carpeta));
        // Only the settings file may be in the folder. No temporary file, hidden ones included,
        // may be left behind.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"ZunderbalkEVX.ini"});
    }

    void rootConservaDuenoYGrupo() {
        // Root replaces the file through a new one: it must come out with the old owner and group.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        EstacionTemporal est;
        fijar(est.ini(), "[A]\nk=1\n");
        const QByteArray ruta = QFile::encodeName(est.ini().ruta());
        // The file becomes nobody's with mode 0640. Root's write replaces it and must bring back
        // this owner, group and mode.
        QVERIFY(::chown(ruta.constData(), Nadie, Nadie) == 0);
        QVERIFY(::chmod(ruta.constData(), 0640) == 0);
        QVERIFY(est.ini().EscribirIni("A", "k", "2"));
        struct stat despues {};
        QVERIFY(::stat(ruta.constData(), &despues) == 0);
        QCOMPARE(despues.st_uid, Nadie);
        QCOMPARE(despues.st_gid, Nadie);
        QCOMPARE(int(despues.st_mode & 07777), 0640);
        QCOMPARE(est.ini().LeerIni("A", "k"), QStringLiteral("2"));
    }

    void enlaces() {
        EstacionTemporal est;
        const QString compartido = est.local("C:\\Compartido\\comun.ini");
        QVERIFY(QDir().mkpath(QFileInfo(compartido).absolutePath()));
        {
            QFile f(compartido);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Control]\nServer=viejo\n");
        }
        // A relative symbolic link: the link stays, the file it names gets the value, and both read it.
        QVERIFY(QFile::link(QStringLiteral("../Compartido/comun.ini"), est.ini().ruta()));
        QVERIFY(est.ini().EscribirIni("Control", "Server", "nuevo"));
        // The path is still a symbolic link after the write, so the write went to the file the
        // link names and did not replace the link.
        QVERIFY(QFileInfo(est.ini().ruta()).isSymLink());
        QCOMPARE(ArchivoIni(compartido).LeerIni("Control", "Server"), QStringLiteral("nuevo"));
        QCOMPARE(est.ini().LeerIni("Control", "Server"), QStringLiteral("nuevo"));

        // A hard link: both names see the change.
        const QString otroNombre = est.local("C:\\Compartido\\otro.ini");
        // This makes a second hard link to the same file. Writing through one name must change
        // what the other reads, so both names keep sharing one file.
        QVERIFY(::link(QFile::encodeName(compartido).constData(),
                       QFile::encodeName(otroNombre).constData()) == 0);
        QVERIFY(ArchivoIni(otroNombre).EscribirIni("Control", "Server", "tercero"));
        QCOMPARE(ArchivoIni(compartido).LeerIni("Control", "Server"), QStringLiteral("tercero"));

        // A link to a file not there yet creates that file.
        ArchivoIni colgante(est.local("C:\\Zunderbalk\\colgante.ini"));
        // The link names nuevo.ini, which does not exist yet. The write must create it at the
        // target and leave the link in place.
        QVERIFY(QFile::link(QStringLiteral("../Compartido/nuevo.ini"), colgante.ruta()));
        QVERIFY(colgante.EscribirIni("A", "k", "1"));
        QVERIFY(QFileInfo(colgante.ruta()).isSymLink());
        QCOMPARE(ArchivoIni(est.local("C:\\Compartido\\nuevo.ini")).LeerIni("A", "k"), QStringLiteral("1"));
    }

    void passwordSoloParaElDueno() {
        // A new file that holds the database password is the owner's alone; an existing file keeps
        // the mode its owner gave it.
        EstacionTemporal est;
        const mode_t mascara = ::umask(0022);
        // The batch creates the file and includes a password key written in lower case.
        const bool nuevo =
            est.ini().EscribirIni({{"Control", "Server", "srv"}, {"Control", "password", "x"}});
        ArchivoIni otro(est.local("C:\\Zunderbalk\\otro.ini"));
        const bool sinPassword = otro.EscribirIni("Control", "Server", "srv");
        // Password is added to an existing file that was made without one. That file keeps the
        // 0644 it got when created.
        const bool agregado = otro.EscribirIni("Control", "Password", "x");
        ::umask(mascara);
        QVERIFY(nuevo && sinPassword && agregado);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(est.ini().ruta()).constData(), &st) == 0);
        // The new file holding a password comes out 0600 despite the umask of 0022.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(::stat(QFile::encodeName(otro.ruta()).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0644);
    }

    void escrituraAtomica() {
        // Whatever happens while writing, the file is either the old one or the new one: the new
        // text goes to a temporary file renamed over the old. No stray temporary stays behind.
        EstacionTemporal est;
        fijar(est.ini(), "[A]\nk=1\n");
        QVERIFY(est.ini().EscribirIni("A", "k", "2"));
        const QDir carpeta = QFileInfo(est.ini().ruta()).dir();
        // Hidden files are listed too, so a left-over temporary file with a dot name would make
        // the list longer.
        QCOMPARE(carpeta.entryList(QDir::Files | QDir::Hidden), QStringList{"ZunderbalkEVX.ini"});
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstArchivoIni)
#include "tst_archivoini.moc"
