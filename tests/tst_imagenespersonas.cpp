#include "ArchivoExterno.h"
#include "ArchivoPlantado.h"
#include "EstacionTemporal.h"
#include "ImagenesPersonas.h"
#include "Module1.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const QString Templates = QStringLiteral("C:\\Zunderbalk\\Templates");

// A picture of one colour as BMP bytes, whatever name it is stored under.
QByteArray bmp(QRgb color) {
    QImage imagen(4, 4, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "BMP");
    return bytes;
}

// The kinds selected by a mask: 1 photograph, 2 signature, 4 fingerprint.
QVector<TipoImagenPersona> tipos(int mascara) {
    QVector<TipoImagenPersona> r;
    for (int i = 0; i < 3; ++i) {
        if (mascara & (1 << i))
            r << ImagenesPersonas::Todos[i];
    }
    return r;
}

QStringList archivosEn(const EstacionTemporal& est, const TipoImagenPersona& tipo) {
    return QDir(est.local(Templates + tipo.carpeta)).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TstImagenesPersonas : public QObject {
    Q_OBJECT
private slots:
    void archivoExterno_data();
    void archivoExterno();
    void nombres_data();
    void nombres();
    void guardar_data();
    void guardar();
    void guardarReemplazaArchivoSoloLectura();
    void enlaceNoCambiaArchivoAjeno_data();
    void enlaceNoCambiaArchivoAjeno();
    void borrarArchivosCaptura();
    void cargarFoto_data();
    void cargarFoto();
    void imagenesMostradasQueNoSonArchivo_data();
    void imagenesMostradasQueNoSonArchivo();
};

void TstImagenesPersonas::archivoExterno_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("hay"); // counts as a capture file
    using R = ArchivoExterno::Resultado;
    QTest::newRow("archivo común") << "archivo" << int(R::Leido) << QString() << true;
    QTest::newRow("justo en el límite") << "limite" << int(R::Leido) << QString() << true;
    QTest::newRow("un byte de más") << "grande" << int(R::DemasiadoGrande) << QString() << true;
    QTest::newRow("enlace a un archivo ajeno")
        << "enlace" << int(R::NoSePuedeLeer) << "es un enlace simbólico" << true;
    QTest::newRow("FIFO") << "fifo" << int(R::NoSePuedeLeer) << "no es un archivo común" << true;
    QTest::newRow("dispositivo") << "dispositivo" << int(R::NoSePuedeLeer) << "no es un archivo común"
                                 << true;
    QTest::newRow("carpeta") << "carpeta" << int(R::NoSePuedeLeer) << "no es un archivo común" << false;
    QTest::newRow("no existe") << "ninguno" << int(R::NoSePuedeLeer) << QString() << false;
}

// A file from outside is read only when its name holds a regular file itself, up to its bound; a
// link is not followed and a FIFO does not stop the program.
void TstImagenesPersonas::archivoExterno() {
    QFETCH(QString, clase);
    QFETCH(int, resultado);
    QFETCH(QString, motivo);
    QFETCH(bool, hay);
    EstacionTemporal est;
    const QString ruta = est.estacion().enPrograma(ArchivosCaptura::Foto);
    const QByteArray diez("0123456789");
    const QString ajeno = est.local(QStringLiteral("C:\\Ajeno\\datos.jpg"));
    QVERIFY(est.escribir(QStringLiteral("C:\\Ajeno\\datos.jpg"), diez));
    if (clase == QLatin1String("archivo") || clase == QLatin1String("limite"))
        QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto,
                             clase == QLatin1String("archivo") ? QByteArray("abc") : diez));
    else if (clase == QLatin1String("grande"))
        QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto, diez + "!"));
    else if (clase == QLatin1String("enlace") || clase == QLatin1String("fifo"))
        QVERIFY(plantar(ruta, clase == QLatin1String("fifo"), ajeno));
    else if (clase == QLatin1String("carpeta"))
        QVERIFY(QDir().mkpath(ruta));
    else if (clase == QLatin1String("dispositivo") &&
             ::mknod(QFile::encodeName(ruta).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("making a device node (the null device) needs root");
    QCOMPARE(ArchivoExterno::hay(ruta), hay);

    VigiaFifo vigia(ruta);
    const ArchivoExterno::Lectura lectura = ArchivoExterno::leer(ruta, diez.size());
    QVERIFY2(!vigia.terminar(), "la lectura esperó a quien escribiera en la FIFO");
    QCOMPARE(int(lectura.resultado), resultado);
    if (lectura.leido())
        QCOMPARE(lectura.bytes, clase == QLatin1String("archivo") ? QByteArray("abc") : diez);
    else
        QVERIFY(lectura.bytes.isEmpty());
    if (!motivo.isEmpty())
        QCOMPARE(lectura.motivo, motivo);
}

void TstImagenesPersonas::nombres_data() {
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("foto");
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("huella");
    const QString t = Templates;
    QTest::newRow("7") << qint64(7) << t + "\\~pha\\~pha$00000007.pha" << t + "\\~sia\\~sia$00000007.sia"
                       << t + "\\~fia\\~fia$00000007.fia";
    QTest::newRow("0") << qint64(0) << t + "\\~pha\\~pha$00000000.pha" << t + "\\~sia\\~sia$00000000.sia"
                       << t + "\\~fia\\~fia$00000000.fia";
    QTest::newRow("8 cifras") << qint64(99999999) << t + "\\~pha\\~pha$99999999.pha"
                              << t + "\\~sia\\~sia$99999999.sia" << t + "\\~fia\\~fia$99999999.fia";
    // Keeping the last 8 digits would name another person's files.
    QTest::newRow("9 cifras") << qint64(123456789) << QString() << QString() << QString();
    QTest::newRow("negativo") << qint64(-5) << QString() << QString() << QString();
}

void TstImagenesPersonas::nombres() {
    QFETCH(qint64, codigo);
    QFETCH(QString, foto);
    QFETCH(QString, firma);
    QFETCH(QString, huella);
    QCOMPARE(RutaImagenPersona(Templates, ImagenesPersonas::Foto, codigo), foto);
    QCOMPARE(RutaImagenPersona(Templates, ImagenesPersonas::Firma, codigo), firma);
    QCOMPARE(RutaImagenPersona(Templates, ImagenesPersonas::Huella, codigo), huella);
}

void TstImagenesPersonas::guardar_data() {
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<int>("capturas");  // hand-off files present
    QTest::addColumn<int>("carpetas");  // store folders present
    QTest::addColumn<QString>("error"); // part of the message; empty when it succeeds

    QTest::newRow("1, las tres") << qint64(1) << 7 << 7 << QString();
    // Only the kinds present are stored: the other folders are not even needed.
    QTest::newRow("12345678, solo la foto") << qint64(12345678) << 1 << 1 << QString();
    QTest::newRow("1, solo la huella") << qint64(1) << 4 << 4 << QString();
    QTest::newRow("1, ninguna") << qint64(1) << 0 << 0 << QString();
    QTest::newRow("123456789, la foto") << qint64(123456789) << 1 << 7 << QStringLiteral("123456789");
    QTest::newRow("123456789, ninguna") << qint64(123456789) << 0 << 7 << QString();
    // The photograph's folder is there, the signature's is not: nothing at all is stored.
    QTest::newRow("falta ~sia") << qint64(1) << 3 << 5 << QStringLiteral("~sia");
    QTest::newRow("falta la carpeta de plantillas") << qint64(1) << 1 << 0 << QStringLiteral("~pha");
}

void TstImagenesPersonas::guardar() {
    QFETCH(qint64, codigo);
    QFETCH(int, capturas);
    QFETCH(int, carpetas);
    QFETCH(QString, error);
    EstacionTemporal est;
    for (const TipoImagenPersona& tipo : tipos(carpetas))
        QVERIFY(QDir().mkpath(est.local(Templates + tipo.carpeta)));
    QHash<QString, QByteArray> contenidos;
    QRgb color = 0xFF102030;
    for (const TipoImagenPersona& tipo : tipos(capturas)) {
        contenidos[tipo.archivoCaptura] = bmp(color += 0x101010);
        QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX") + tipo.archivoCaptura,
                             contenidos[tipo.archivoCaptura]));
    }

    QString mensaje;
    const bool ok = GuardarImagenesPersona(est.estacion(), Templates, codigo, &mensaje);

    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        QVERIFY2(mensaje.contains(error), qPrintable(mensaje));
        for (const TipoImagenPersona& tipo : tipos(carpetas))
            QCOMPARE(archivosEn(est, tipo), QStringList());
        // A missing folder is reported, never made.
        for (const TipoImagenPersona& tipo : tipos(7 & ~carpetas))
            QVERIFY(!QFileInfo::exists(est.local(Templates + tipo.carpeta)));
        return;
    }
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos) {
        if (!contenidos.contains(tipo.archivoCaptura)) {
            QCOMPARE(archivosEn(est, tipo), QStringList());
            continue;
        }
        const QString destino = est.local(RutaImagenPersona(Templates, tipo, codigo));
        QCOMPARE(archivosEn(est, tipo), QStringList{QFileInfo(destino).fileName()});
        QCOMPARE(est.leer(RutaImagenPersona(Templates, tipo, codigo)), contenidos[tipo.archivoCaptura]);
        QVERIFY(Estacion::esSoloLectura(destino));
        const QFile::Permissions permisos = QFileInfo(destino).permissions();
        QVERIFY(permisos & QFile::ReadGroup);
        QVERIFY(permisos & QFile::ReadOther);
        QVERIFY(!(permisos & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        // The hand-off file stays.
        QVERIFY(QFileInfo::exists(est.estacion().enPrograma(tipo.archivoCaptura)));
    }
}

void TstImagenesPersonas::guardarReemplazaArchivoSoloLectura() {
    EstacionTemporal est;
    const QString nombre = RutaImagenPersona(Templates, ImagenesPersonas::Foto, 7);
    QVERIFY(est.escribir(nombre, "antes"));
    QVERIFY(Estacion::marcarSoloLectura(est.local(nombre)));
    const QByteArray nueva = bmp(0xFFFF0000);
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.jpg"), nueva));

    QString mensaje;
    QVERIFY2(GuardarImagenesPersona(est.estacion(), Templates, 7, &mensaje), qPrintable(mensaje));
    QCOMPARE(est.leer(nombre), nueva);
    QVERIFY(Estacion::esSoloLectura(est.local(nombre)));
    // No temporary file is left beside it.
    QCOMPARE(archivosEn(est, ImagenesPersonas::Foto), QStringList{"~pha$00000007.pha"});
}

void TstImagenesPersonas::enlaceNoCambiaArchivoAjeno_data() {
    QTest::addColumn<bool>("guardar"); // else only QuitarAtributos, as the person deletion does
    QTest::newRow("guardar") << true;
    QTest::newRow("quitar atributos") << false;
}

void TstImagenesPersonas::enlaceNoCambiaArchivoAjeno() {
    QFETCH(bool, guardar);
    // A read-only file outside the store, and a link to it planted under a stored file's name.
    EstacionTemporal est;
    const QString ajeno = est.local(QStringLiteral("C:\\Ajeno\\datos.txt"));
    QVERIFY(est.escribir(QStringLiteral("C:\\Ajeno\\datos.txt"), "ajeno"));
    QVERIFY(QFile::setPermissions(ajeno, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions permisos = QFileInfo(ajeno).permissions();
    const QString nombre = RutaImagenPersona(Templates, ImagenesPersonas::Foto, 77);
    QVERIFY(QDir().mkpath(est.local(Templates + ImagenesPersonas::Foto.carpeta)));
    QVERIFY(QFile::link(ajeno, est.local(nombre)));

    if (guardar) {
        const QByteArray nueva = bmp(0xFF00FF00);
        QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Foto.jpg"), nueva));
        QString mensaje;
        QVERIFY2(GuardarImagenesPersona(est.estacion(), Templates, 77, &mensaje), qPrintable(mensaje));
        // The store holds the new image in a file of its own, the link replaced.
        QVERIFY(!QFileInfo(est.local(nombre)).isSymLink());
        QCOMPARE(est.leer(nombre), nueva);
        QVERIFY(Estacion::esSoloLectura(est.local(nombre)));
    } else {
        QCOMPARE(QuitarAtributos(est.local(nombre)), est.local(nombre));
        QVERIFY(!Estacion::quitarAtributos(est.local(nombre)));
        QVERIFY(!Estacion::marcarSoloLectura(est.local(nombre)));
    }
    QCOMPARE(QFileInfo(ajeno).permissions(), permisos);
    QFile f(ajeno);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ajeno"));
}

void TstImagenesPersonas::borrarArchivosCaptura() {
    EstacionTemporal est;
    const Estacion& estacion = est.estacion();
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos)
        QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX") + tipo.archivoCaptura, "x"));
    QVERIFY(Estacion::marcarSoloLectura(estacion.enPrograma(ArchivosCaptura::Firma)));
    // Only the three hand-off files go; the program's own files stay.
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Anonimo.jpg"), "y"));

    QString mensaje;
    QVERIFY2(BorrarArchivosCaptura(estacion, &mensaje), qPrintable(mensaje));
    for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos)
        QVERIFY(!QFileInfo::exists(estacion.enPrograma(tipo.archivoCaptura)));
    QVERIFY(QFileInfo::exists(estacion.enPrograma(ArchivoAnonimo)));
    // Nothing left to delete is no failure.
    QVERIFY(BorrarArchivosCaptura(estacion, &mensaje));

    // Names are compared without regard to case: every spelling goes, or the station would find the
    // one left for the next capture.
    // (Written by their exact local names: the station would find the first spelling again.)
    auto dejar = [&](const char* nombre) {
        QFile f(estacion.carpetaPrograma() + QLatin1Char('/') + QLatin1String(nombre));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    for (const char* nombre : {"Foto.jpg", "foto.jpg", "FOTO.JPG", "huella.bmp", "Huella.BMP"})
        QVERIFY(dejar(nombre));
    QVERIFY2(BorrarArchivosCaptura(estacion, &mensaje), qPrintable(mensaje));
    QCOMPARE(QDir(estacion.carpetaPrograma()).entryList(QDir::Files), QStringList{"Anonimo.jpg"});
    QVERIFY(!QFileInfo::exists(estacion.enPrograma(ArchivosCaptura::Foto)));

    // What cannot go is reported, by name, and the rest still goes.
    QVERIFY(dejar("Foto.jpg"));
    QVERIFY(QDir().mkpath(estacion.carpetaPrograma() + QStringLiteral("/FIRMA.jpg/dentro")));
    QVERIFY(!BorrarArchivosCaptura(estacion, &mensaje));
    QVERIFY2(mensaje.contains(QStringLiteral("FIRMA.jpg")), qPrintable(mensaje));
    QVERIFY(!mensaje.contains(QStringLiteral("Foto.jpg")));
    QVERIFY(!QFileInfo::exists(estacion.enPrograma(ArchivosCaptura::Foto)));
    // One kind alone, as "Obtener huella" clears the fingerprint before the reader opens.
    QVERIFY(dejar("HUELLA.bmp"));
    QVERIFY(BorrarArchivoCaptura(estacion, ArchivosCaptura::Huella, &mensaje));
    QVERIFY(!QFileInfo::exists(estacion.enPrograma(ArchivosCaptura::Huella)));
}

void TstImagenesPersonas::cargarFoto_data() {
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("guardada"); // Windows path of a stored file, or empty
    QTest::addColumn<bool>("esImagen");    // the stored file holds a picture
    QTest::addColumn<bool>("propia");      // the person's own photograph is shown

    const QString foto7 = RutaImagenPersona(Templates, ImagenesPersonas::Foto, 7);
    QTest::newRow("guardada") << qint64(7) << foto7 << true << true;
    QTest::newRow("sin foto") << qint64(7) << QString() << true << false;
    QTest::newRow("foto ilegible") << qint64(7) << foto7 << false << false;
    // Person 123456789 must not be shown with the photograph of person 23456789.
    QTest::newRow("9 cifras") << qint64(123456789)
                              << RutaImagenPersona(Templates, ImagenesPersonas::Foto, 23456789) << true
                              << false;
}

void TstImagenesPersonas::cargarFoto() {
    QFETCH(qint64, codigo);
    QFETCH(QString, guardada);
    QFETCH(bool, esImagen);
    QFETCH(bool, propia);
    EstacionTemporal est;
    const QRgb rojo = 0xFFFF0000;
    const QRgb azul = 0xFF0000FF;
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Anonimo.jpg"), bmp(azul)));
    if (!guardada.isEmpty()) {
        QVERIFY(est.escribir(guardada, esImagen ? bmp(rojo) : QByteArray("no es una imagen")));
        QVERIFY(Estacion::marcarSoloLectura(est.local(guardada)));
    }

    const QImage imagen = CargarFotoPersona(est.estacion(), Templates, codigo);
    QVERIFY(!imagen.isNull());
    QCOMPARE(imagen.pixel(0, 0), propia ? rojo : azul);

    QLabel destino;
    destino.resize(40, 40);
    CargarFotoPersona(&destino, est.estacion(), Templates, codigo);
    QVERIFY(destino.hasScaledContents());
    QCOMPARE(destino.pixmap().toImage().pixel(0, 0), propia ? rojo : azul);
}

void TstImagenesPersonas::imagenesMostradasQueNoSonArchivo_data() {
    QTest::addColumn<QString>("fifo"); // Windows path of the FIFO
    QTest::addColumn<bool>("anonimo"); // the stand-in is shown
    QTest::newRow("foto guardada") << RutaImagenPersona(Templates, ImagenesPersonas::Foto, 7) << true;
    QTest::newRow("Anonimo.jpg") << QStringLiteral("C:\\Zunderbalk\\EVX\\Anonimo.jpg") << false;
}

// A person's photograph shown in a list never waits on a FIFO: a stored one that is no regular file
// shows the stand-in, a stand-in that is none shows nothing.
void TstImagenesPersonas::imagenesMostradasQueNoSonArchivo() {
    QFETCH(QString, fifo);
    QFETCH(bool, anonimo);
    EstacionTemporal est;
    QVERIFY(est.escribir(QStringLiteral("C:\\Zunderbalk\\EVX\\Anonimo.jpg"), bmp(0xFF0000FF)));
    QVERIFY(QDir().mkpath(QFileInfo(est.local(fifo)).path()));
    QFile::remove(est.local(fifo));
    QVERIFY(::mkfifo(QFile::encodeName(est.local(fifo)).constData(), 0666) == 0);
    QImage imagen;
    {
        VigiaFifo vigia(est.local(fifo));
        imagen = CargarFotoPersona(est.estacion(), Templates, 7);
        QVERIFY2(!vigia.terminar(), "la lista esperó a quien escribiera en la FIFO");
    }
    if (anonimo)
        QCOMPARE(imagen.pixel(0, 0), 0xFF0000FF);
    else
        QVERIFY(imagen.isNull());
}

QTEST_MAIN(TstImagenesPersonas)
#include "tst_imagenespersonas.moc"
